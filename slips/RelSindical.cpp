/*
 * Builds the union contribution's form: kind 0 with its own guide page only, the competence
 * control turned into an exercise year, and an option to print the office name in the footer.
 * Before any output, podeEmitir refuses when the union record has no usable entity code.
 * montaDocumento then reads the union record once and asks the engine for each employer's guide
 * code, giving one guide page per employer whose code is built.
 */
#include "slips/RelSindical.h"

#include "core/data/UnionRecord.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Prompter.h"
#include "slips/LayoutsSindical.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QSqlRecord>

namespace slips {

ConfigFormaGuia configSindical()
{
    ConfigFormaGuia c;
    c.guia = 0;
    // With guiaPropria set, no bank boletos, pre-printed forms or boleto rows are used, whatever
    // the union's settings, and the kind has no account.
    c.guiaPropria = true;
    c.palavra = QStringLiteral("Sindical");
    c.documento = QStringLiteral("Guia Sindical");
    c.assunto = QStringLiteral("Contribuição Sindical ref. ");
    // The mail subject shows the competence as a year only.
    c.formatoAssunto = QStringLiteral("yyyy");
    // The list needs a CNPJ/CEI and a CNAE other than '000', the two employer values the guide's
    // code is built from.
    c.condicaoLista = QStringLiteral("P.Sindical <> 0 AND P.\"CNPJ/CEI\" IS NOT NULL"
                                     " AND (P.CNAEID IS NOT NULL AND P.CNAEID <> '000')");
    c.textoPdfPatronal = QStringLiteral("Gerar PDF para empresas (um arquivo para cada empresa selecionada)");
    c.textoPdfEscritorio = QStringLiteral("Gerar PDF para escritório (um arquivo com todas empresas selecionadas)");
    c.documentoComDataHora = false;
    c.objeto = QStringLiteral("formRelSindical");
    c.titulo = QStringLiteral("Impressão de Guias Sindical");
    return c;
}

// Shared by podeEmitir as the warning shown when the union's entity code yields no digits.
QString semCodigoEntidade()
{
    return QStringLiteral("ATENÇÃO! É necessário indicar o Código da Entidade Sindical para poder imprimir a Guia Sindical");
}

TformRelSindical::TformRelSindical(QWidget* parent) : TformRelConfederativa(configSindical(), parent)
{
    // The competence control becomes the exercise: a year with an up-down control, this year at start;
    // the list does not depend on it.
    dtExercicio = dtCompetencia;
    // Drops every connection from the control's signals to this form, so changing the year no
    // longer runs the family form's handlers.
    dtExercicio->disconnect(this);
    dtExercicio->setObjectName(QStringLiteral("dtExercicio"));
    dtExercicio->setCalendarPopup(false);
    dtExercicio->setDisplayFormat(QStringLiteral("yyyy"));
    dtExercicio->setDate(sysclock::today());
    Label4->setText(QStringLiteral("Exercício"));
    ckNomeEscritorio = new QCheckBox(QStringLiteral("Imprimir nome do escritório no rodapé"), this);
    ckNomeEscritorio->setObjectName(QStringLiteral("ckNomeEscritorio"));
    // Inserted just before the row's last item.
    linhaDatas->insertWidget(linhaDatas->count() - 1, ckNomeEscritorio);
}

// Runs for every action; an empty digit result from the union's Codigo stops the output before
// anything is built.
bool TformRelSindical::podeEmitir(Acao)
{
    if (engine::digitosCodigoEntidade(registroSindicato().value(QStringLiteral("Codigo")).toString()).isEmpty()) {
        ui::message(semCodigoEntidade(), QStringLiteral("Alerta"), ui::Icon::Warning, ui::Ok, this);
        return false;
    }
    return true;
}

report::Document TformRelSindical::montaDocumento(const QList<LinhaImpressao>& linhas, QStringList* pulados, QString* erro) const
{
    report::Document doc;
    doc.name = config().documento;
    // A4 with zero margins; the guide page lays itself out.
    doc.setup = report::PageSetup::a4().withMargins(0, 0, 0, 0);
    const QSqlRecord s = registroSindicato();
    DadosEntidade e;
    e.NomeAbrv = s.value(QStringLiteral("NomeAbrv")).toString();
    e.Endereco = s.value(QStringLiteral("Endereco")).toString();
    e.Numero = s.value(QStringLiteral("Numero")).toString();
    e.Complemento = s.value(QStringLiteral("Complemento")).toString();
    e.CNPJ = s.value(QStringLiteral("CNPJ")).toString();
    e.Bairro = s.value(QStringLiteral("Bairro")).toString();
    e.CEP = s.value(QStringLiteral("CEP")).toString();
    e.Municipio = s.value(QStringLiteral("Municipio")).toString();
    e.UF = s.value(QStringLiteral("Estado")).toString();
    e.Codigo = s.value(QStringLiteral("Codigo")).toString();
    e.LocalPgto = s.value(QStringLiteral("LocalPgtoSindical")).toString();
    e.Instrucoes = s.value(QStringLiteral("InstrucoesSindical")).toString();
    // Null when no logo file for bank 104 is in the logos folder.
    e.logoBanco = logoDoBanco(QStringLiteral("104"));
    OpcoesGuiaSindical o;
    o.vencimento = dtVencimento->date();
    // Only the year of the exercise control reaches the guide.
    o.exercicio = dtExercicio->date().year();
    o.hoje = sysclock::today();
    o.nomeEscritorio = ckNomeEscritorio->isChecked();
    for (const LinhaImpressao& l : linhas) {
        engine::EntradaGuiaSindical g;
        g.codigoEntidade = e.Codigo;
        g.agenciaSindical = s.value(QStringLiteral("AgenciaSindical")).toString();
        g.formatarSindical = s.value(QStringLiteral("FormatarSindical")).toBool();
        g.cnpjCei = l.CNPJ;
        g.cnae = l.CNAEID;
        g.vencimento = o.vencimento;
        const engine::CodigoGuiaSindical c = engine::codigoGuiaSindical(g);
        if (!c.ok()) {
            // The union's code or the due date stop the whole output; an employer's own data only its guide.
            if (recusaFatal(c.recusa, {QStringLiteral("Codigo"), QStringLiteral("dtVencimento")}, l.Empresa, pulados, erro)) {
                // Clearing the pages returns the empty document with erro set, as montaDocumento's
                // contract asks.
                doc.pages.clear();
                return doc;
            }
            // The employer was named in pulados; the other employers still get their guides.
            continue;
        }
        doc.pages.append(paginaGuiaSindical(e, l, c, o));
    }
    // Empty without erro when every employer was skipped.
    return doc;
}

} // namespace slips
