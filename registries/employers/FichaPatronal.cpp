/*
 * Draws the employer's record sheet from a filled FichaPatronal: a title band with a rule under
 * it, then one detail band. In that band, rows of label-and-value pairs sit at fixed positions,
 * followed by the five contribution check marks and a word-wrapped observations box that takes the
 * rest of the band. Positions are in millimetres from the band's left edge, and kLinha is the row
 * step.
 */
#include "registries/employers/FichaPatronal.h"

#include "platform/report/Report.h"

namespace {

const report::Font kRotulo = report::Font::arial(9, true);
const report::Font kValor = report::Font::arial(9);
constexpr double kLinha = 7.0; // height of one row of the sheet, mm

// An invalid date, such as an empty Início or Baixa, prints as nothing.
QString data(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// A label and its value from x (mm) on the row; the value takes `largura` mm after the label.
void campo(report::Canvas& c, double y, double x, double larguraRotulo, const QString& rotulo, double largura,
           const QString& valor, Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter)
{
    // The label takes larguraRotulo mm from x and the value starts right after it: Código at x 0
    // with widths 14 and 16 puts the label at 0–14 and the value at 14–30.
    c.text({x, y, larguraRotulo, kLinha}, rotulo, kRotulo);
    c.text({x + larguraRotulo, y, largura, kLinha}, valor, kValor, alinhamento);
}

// A check mark: a small box with an X when ticked, and its caption.
void marca(report::Canvas& c, double y, double x, const QString& rotulo, bool marcado)
{
    // The 4 mm box sits 1.5 mm down so it is centred in the 7 mm row, and the caption starts 1.5
    // mm to its right, at x + 5.5.
    const QRectF caixa(x, y + 1.5, 4, 4);
    c.box(caixa, 0.2);
    if (marcado)
        c.text(caixa, QStringLiteral("X"), kRotulo, Qt::AlignCenter);
    c.text({x + 5.5, y, 30, kLinha}, rotulo, kValor);
}

} // namespace

report::Document fichaCadastroPatronal(const FichaPatronal& f)
{
    report::Report r(QStringLiteral("Ficha de Cadastro"), report::PageSetup::a4().withMargins(6.35, 6.35, 6.35, 6.35));
    // One row, for the one employer the detail band draws.
    r.rows = {report::Row{}};
    r.title = {
        16, [](report::Canvas& c) {
            c.text({0, 2, c.width(), 10}, QStringLiteral("Ficha de Cadastro"), report::Font::arial(16, true), Qt::AlignCenter);
            c.line(0, 14, c.width(), 14, 0.3);
        }};
    // The lambda holds its own copy of the record, so the band can draw after this function
    // returns.
    r.detail = {
        200, [f](report::Canvas& c) {
            double y = 2;
            campo(c, y, 0, 14, QStringLiteral("Código:"), 16, f.codigo, Qt::AlignCenter);
            campo(c, y, 34, 24, QStringLiteral("Razão Social:"), 139, f.razaoSocial);
            y += kLinha;
            campo(c, y, 0, 16, QStringLiteral("Fantasia:"), 90, f.fantasia);
            campo(c, y, 108, 16, QStringLiteral("Contato:"), 73, f.contato);
            y += kLinha;
            campo(c, y, 0, 10, QStringLiteral("CEP:"), 20, f.cep);
            campo(c, y, 32, 18, QStringLiteral("Endereço:"), 70, f.endereco);
            campo(c, y, 121, 8, QStringLiteral("Nro."), 12, f.numero);
            campo(c, y, 142, 24, QStringLiteral("Complemento:"), 31, f.complemento);
            y += kLinha;
            campo(c, y, 0, 13, QStringLiteral("Bairro:"), 80, f.bairro);
            campo(c, y, 95, 19, QStringLiteral("Município:"), 83, f.municipio);
            y += kLinha;
            // The registration label is the kind's text, trimmed, plus a colon, so " CPF " gives
            // "CPF:"; a blank kind falls back to "CNPJ:".
            campo(c, y, 0, 22, f.tipoInscricao.trimmed().isEmpty() ? QStringLiteral("CNPJ:") : f.tipoInscricao.trimmed() + u':',
                  38, f.inscricao);
            campo(c, y, 62, 28, QStringLiteral("Insc. Estadual:"), 30, f.inscEstadual);
            campo(c, y, 122, 11, QStringLiteral("Início:"), 20, data(f.inicio));
            campo(c, y, 155, 11, QStringLiteral("Baixa:"), 20, data(f.baixa));
            y += kLinha;
            campo(c, y, 0, 17, QStringLiteral("Telefone:"), 30, f.telefone);
            campo(c, y, 49, 9, QStringLiteral("FAX"), 30, f.fax);
            campo(c, y, 90, 18, QStringLiteral("Atividade:"), 40, f.atividade);
            y += kLinha;
            campo(c, y, 0, 11, QStringLiteral("CNAE:"), 186, f.cnae);
            y += kLinha;
            campo(c, y, 0, 20, QStringLiteral("Escritório:"), 80, f.escritorio);
            campo(c, y, 102, 17, QStringLiteral("Situação:"), 16, f.ativo ? QStringLiteral("Ativa") : QStringLiteral("Inativa"));
            y += kLinha;
            campo(c, y, 0, 38, QStringLiteral("Canc. Solicitado por:"), 100, f.baixaSolicitada);
            y += kLinha;
            marca(c, y, 0, QStringLiteral("Confederativa"), f.confederativa);
            marca(c, y, 40, QStringLiteral("Sindical"), f.sindical);
            marca(c, y, 80, QStringLiteral("Negocial"), f.negocial);
            marca(c, y, 120, QStringLiteral("Associativa"), f.associativa);
            marca(c, y, 160, QStringLiteral("Outras Guias"), f.outrasGuias);
            y += kLinha;
            campo(c, y, 0, 11, QStringLiteral("Setor:"), 50, f.setor);
            campo(c, y, 64, 13, QStringLiteral("E-mail:"), 55, f.email);
            campo(c, y, 134, 19, QStringLiteral("Categoria:"), 44, f.categoria);
            // Ten rows of 7 mm from y = 2 leave y at 72. The extra 2 mm gap puts the observations
            // label at 81 and their box from 88 down to the band's height.
            y += kLinha + 2;
            c.text({0, y, 30, kLinha}, QStringLiteral("Observações:"), kRotulo);
            report::TextItem obs;
            obs.rect = QRectF(0, y + kLinha, c.width(), c.height() - y - kLinha);
            obs.text = f.observacoes;
            obs.font = kValor;
            obs.align = Qt::AlignLeft | Qt::AlignTop;
            obs.wordWrap = true;
            c.add(obs);
        }};
    return r.build();
}
