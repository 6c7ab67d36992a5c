/*
 * Builds the card and letter pages as report items measured in millimetres, and runs them from the
 * editors' records. A card page holds a front and a back Face, each an 85 by 60 mm card. Face
 * shifts every rectangle given in card coordinates onto the shared page. Each card run first asks
 * for the copy number and stores it on the record, then fills a Cartao, builds the page from the
 * union's record and sends it to the screen preview or to a PDF. The letter fills copies of the
 * template lines with the tags replaced and draws them in a single detail band.
 */
#include "registries/members/Carteirinha.h"

#include "core/data/UnionRecord.h"
#include "core/forms/FormOpener.h"
#include "core/helpers/FuncoesRelatorio.h"
#include "core/helpers/FuncoesTexto.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/report/Output.h"
#include "platform/report/Report.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Prompter.h"
#include "registries/members/MemberRules.h"
#include "registries/members/ViaCarteirinha.h"

#include <QLocale>
#include <QSizeF>

#include <algorithm>
#include <optional>

namespace cards {

namespace {

// The card's size in mm. Both faces, their frames and the bar code widths are laid out inside this
// box.
constexpr double kLargura = 85;
constexpr double kAltura = 60;
constexpr double kTopo = 6; // the page's top margin
// The fill of the title box on the front.
const QColor kPrata(0xC0, 0xC0, 0xC0);

// The point size at which a wrapped text fits its box: the size asked for when it fits,
// otherwise smaller (not below 6 pt), so a long union or member name is never cut.
double tamanhoQueCabe(const QString& texto, const QSizeF& caixaMm, const report::Font& fonte)
{
    // 1 pt is 1/72 inch, about 0.3528 mm.
    constexpr double mmPorPonto = 25.4 / 72.0;
    // Sizes are tried downward in half-point steps. For example, 11 pt bold gives a character
    // width of 11 × 0.3528 × 0.58 ≈ 2.25 mm and a line height of about 4.58 mm. In the 51 × 9.79
    // mm union-name box that allows 22 characters per line and 2 lines; in the 15.346 mm box it
    // allows 3 lines.
    for (double pt = fonte.pointSize; pt > 6; pt -= 0.5) {
        // Average width of a character of Arial (bold a little wider) and the line height.
        const double largura = pt * mmPorPonto * (fonte.bold ? 0.58 : 0.52);
        const double altura = pt * mmPorPonto * 1.18;
        // Both counts are floored and kept at least 1, so a box narrower than one character still
        // counts one character per line.
        const int porLinha = std::max(1, int(caixaMm.width() / largura));
        const int linhas = std::max(1, int(caixaMm.height() / altura));
        // Words do not break: count the lines word by word.
        int usadas = 1, coluna = 0;
        for (const QString& palavra : texto.split(u' ', Qt::SkipEmptyParts)) {
            const int n = int(palavra.size());
            // A word that does not fit after a space starts a new line. A word longer than a whole
            // line still counts as one line.
            if (coluna > 0 && coluna + 1 + n > porLinha) {
                ++usadas;
                coluna = n;
            } else {
                coluna += (coluna > 0 ? 1 : 0) + n;
            }
        }
        if (usadas <= linhas)
            return pt;
    }
    // Reached when no tried size fits. A requested size of 6 pt or less also returns 6 without
    // being tested.
    return 6;
}

// Draws on one card face. Each rectangle is given in card millimetres and shifted by the face's
// top-left corner, so the front and back are drawn with the same coordinates. The page is held by
// reference and must outlive the Face.
class Face {
public:
    Face(report::Page& page, QRectF area) : m_page(page), m_area(area) { }

    void texto(const QRectF& r, const QString& t, const report::Font& f, Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter,
               bool quebra = false)
    {
        report::TextItem item;
        item.rect = r.translated(m_area.topLeft());
        item.text = t;
        item.font = f;
        // Only wrapped text shrinks to fit; text that does not wrap keeps the size it was given.
        if (quebra)
            item.font.pointSize = tamanhoQueCabe(t, r.size(), f);
        item.align = a;
        item.wordWrap = quebra;
        m_page.items.append({item});
    }
    void caixa(const QRectF& r, double pena, const QColor& fundo = QColor())
    {
        report::BoxItem item;
        item.rect = r.translated(m_area.topLeft());
        item.penMm = pena;
        item.fill = fundo;
        m_page.items.append({item});
    }
    void linha(double x1, double y, double x2)
    {
        report::LineItem item;
        item.from = QPointF(x1, y) + m_area.topLeft();
        item.to = QPointF(x2, y) + m_area.topLeft();
        item.widthMm = 0.2;
        m_page.items.append({item});
    }
    void imagem(const QRectF& r, const QByteArray& blob)
    {
        // An empty image field leaves its slot blank instead of adding an item.
        if (blob.isEmpty())
            return;
        // Bitmaps and JPEGs alike; what loads as neither is left out.
        const QImage img = QImage::fromData(blob);
        if (img.isNull())
            return;
        report::ImageItem item;
        item.rect = r.translated(m_area.topLeft());
        item.image = img;
        m_page.items.append({item});
    }
    void barras(const QRectF& r, const QString& codigo, bool digito)
    {
        report::BarcodeItem item;
        item.rect = r.translated(m_area.topLeft());
        // Code 39 with a 0.254 mm narrow bar (a hundredth of an inch) and wide bars three times as
        // wide. `digito` adds the check character.
        item.symbology = barcode::Symbology::Code39;
        item.data = codigo;
        item.options.checkCharacter = digito;
        item.options.narrowMm = 0.254;
        item.options.ratio = 3.0;
        m_page.items.append({item});
    }

private:
    report::Page& m_page;
    QRectF m_area;
};

QString dataBr(const QDate& d)
{
    // An invalid date prints as an empty field.
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// The front face: union, logos, photo, title, number, name and the president's signature.
void frente(Face& f, const QSqlRecord& s, const Cartao& c)
{
    using report::Font;
    // An outer frame of 0.3 mm, and an inner frame inset 1.5 mm on every side.
    f.caixa({0, 0, kLargura, kAltura}, 0.3);
    f.caixa({1.5, 1.5, kLargura - 3, kAltura - 3}, 0.2);
    f.imagem({3, 3, 14, 14}, s.value(QStringLiteral("Logotipo")).toByteArray());
    // When the union prints its address on the card, the name box shrinks from 15.346 to 9.79 mm
    // high. The address then wraps in the 5 mm box right below it, at 12.3 mm.
    const bool endereco = s.value(QStringLiteral("EnderecoCarteirinha")).toInt() != 0;
    f.texto({18.5, 2.5, 51, endereco ? 9.79 : 15.346}, s.value(QStringLiteral("NomeVorsoCart")).toString(), Font::arial(11, true),
            Qt::AlignCenter, true);
    if (endereco)
        f.texto({18.5, 12.3, 51, 5}, s.value(QStringLiteral("EndCompleto1")).toString(), Font::arial(6), Qt::AlignCenter, true);
    // The three logos are stacked in the right column at 5.1 mm steps. A missing logo or one that
    // fails to load leaves a gap.
    f.imagem({71, 2.5, 11.5, 4.8}, s.value(QStringLiteral("LogoFederacao")).toByteArray());
    f.imagem({71, 7.6, 11.5, 4.8}, s.value(QStringLiteral("Logo3")).toByteArray());
    f.imagem({71, 12.7, 11.5, 4.8}, s.value(QStringLiteral("LogoCentral")).toByteArray());

    // The photo in its frame.
    f.caixa({3, 18.5, 28, 38}, 0.2);
    f.imagem({3.3, 18.8, 27.4, 37.4}, c.foto);

    // Title, number and name beside it.
    f.caixa({33, 18.5, 49, 6}, 0.2, kPrata);
    // The title depends on whether the card is for a dependant and on the editor's type; see
    // tituloCartao.
    f.texto({33, 18.5, 49, 6}, tituloCartao(c.dependente, c.tipo), Font::arial(10, true), Qt::AlignCenter);
    f.caixa({33, 25.5, 22, 9}, 0.2);
    f.texto({34, 25.7, 20, 3.5}, QStringLiteral("Matrícula"), Font::arial(6));
    f.texto({34, 29.2, 20, 5}, QString::number(c.matricula), Font::arial(10, true), Qt::AlignCenter);
    const QString rotuloNome = c.dependente ? QStringLiteral("Nome: ") : QStringLiteral("Nome : ");
    f.texto({33, 35.5, 11, 5}, rotuloNome, Font::arial(8));
    // The name wraps from the top of a 39 × 10 mm box and shrinks until it fits.
    f.texto({43, 35.5, 39, 10}, c.nome, Font::arial(10, true), Qt::AlignLeft | Qt::AlignTop, true);

    // The president's signature over the line with the president's name.
    f.imagem({42, 45.5, 34, 7.5}, s.value(QStringLiteral("AssinaturaPresidente")).toByteArray());
    // The signature image sits above the line, and the president's name is printed under it.
    f.linha(37, 53.3, 81);
    f.texto({33, 53.6, 49, 3.8}, s.value(QStringLiteral("Presidente")).toString(), Font::arial(7), Qt::AlignCenter);
}

// The label column is `largura` wide, starting at x = 4. The value takes the rest of the card, up
// to 4 mm from the right edge. For example, with 24 the value box starts at 28 mm and is 85 − 8 −
// 24 = 53 mm wide.
void rotuloValor(Face& f, double y, double largura, const QString& rotulo, const QString& valor,
                 const report::Font& fonteValor = report::Font::arial(9))
{
    f.texto({4, y, largura, 5}, rotulo, report::Font::arial(8));
    f.texto({4 + largura, y, kLargura - 8 - largura, 5}, valor, fonteValor);
}

void codigoBarras(Face& f, const QString& codigo, bool digito)
{
    // The bar code spans the card less 6 mm on each side, starting 41 mm from the top, with its
    // code printed as text below it.
    f.barras({6, 41, kLargura - 12, 11}, codigo, digito);
    f.texto({6, 52.5, 50, 4}, codigo, report::Font::arial(8));
}

void versoSocio(Face& f, const QSqlRecord& s, const Cartao& c)
{
    using report::Font;
    f.caixa({0, 0, kLargura, kAltura}, 0.3);
    f.caixa({1.5, 1.5, kLargura - 3, kAltura - 3}, 0.2);
    // A TipoDocumentoCarteirinha of 2 prints the CPF; any other value prints the CTPS. The run
    // fills both fields.
    const bool cpf = s.value(QStringLiteral("TipoDocumentoCarteirinha")).toInt() == 2;
    rotuloValor(f, 4, 24, cpf ? QStringLiteral("CPF:") : QStringLiteral("Carteira Prof.:"), cpf ? c.cpf : c.ctps);
    // The joining date and the employer appear only on the members' own cards. User-member and
    // staff cards leave these rows empty.
    const bool empresa = mostraEmpresa(false, c.tipo);
    if (empresa) {
        rotuloValor(f, 10, 24, QStringLiteral("Data de Filiação :"), dataBr(c.filiacao));
        f.texto({4, 16, 16, 5}, QStringLiteral("Empresa :"), Font::arial(8));
        f.texto({20, 16, kLargura - 24, 10}, c.empresa, Font::arial(10, true), Qt::AlignLeft | Qt::AlignTop, true);
    }
    rotuloValor(f, 28, 24, QStringLiteral("Emissão :"), c.emissao);
    // Member cards carry the Code 39 check character; dependant cards do not.
    codigoBarras(f, c.codigo, true);
}

void versoDependente(Face& f, const Cartao& c)
{
    using report::Font;
    f.caixa({0, 0, kLargura, kAltura}, 0.3);
    f.caixa({1.5, 1.5, kLargura - 3, kAltura - 3}, 0.2);
    rotuloValor(f, 3.5, 27, QStringLiteral("Data de Emissão :"), c.emissao);
    rotuloValor(f, 8.5, 27, QStringLiteral("Data Nascimento :"), dataBr(c.nascimento));
    rotuloValor(f, 13.5, 27, c.tipo == members::Usuario ? QStringLiteral("Sócio Usuário:") : QStringLiteral("Sócio :"), c.socio);
    if (mostraEmpresa(true, c.tipo)) {
        f.texto({4, 18.5, 16, 5}, QStringLiteral("Empresa :"), Font::arial(8));
        f.texto({20, 18.5, kLargura - 24, 9}, c.empresa, Font::arial(10, true), Qt::AlignLeft | Qt::AlignTop, true);
    }
    // The dependant's card message wraps in a 12 mm box above the bar code.
    f.texto({4, 28, kLargura - 8, 12}, c.mensagem, Font::arial(10, true), Qt::AlignLeft | Qt::AlignTop, true);
    codigoBarras(f, c.codigo, false);
}

} // namespace

QString tituloCartao(bool dependente, int tipo)
{
    // Dependants of user members are titled "DEPENDENTE"; dependants of members and staff are
    // titled "SÓCIO DEPENDENTE".
    if (dependente)
        return tipo == members::Usuario ? QStringLiteral("DEPENDENTE") : QStringLiteral("SÓCIO DEPENDENTE");
    // Only the members' type gets "CREDENCIAL". Every other type, staff included, gets "SÓCIO
    // USUÁRIO".
    return tipo == members::Socio ? QStringLiteral("CREDENCIAL") : QStringLiteral("SÓCIO USUÁRIO");
}

bool mostraEmpresa(bool dependente, int tipo)
{
    // Dependant cards print the employer for every type except user members. Member cards print it
    // only for the members' type.
    return dependente ? tipo != members::Usuario : tipo == members::Socio;
}

QString textoEmissao(const QDate& dia, int via)
{
    // An invalid day gives just " - 2" for copy 2.
    return dataBr(dia) + QStringLiteral(" - ") + QString::number(via);
}

QRectF faceFrente()
{
    // The front spans x = 15 to 100 mm and the back x = 105 to 190 mm, both starting at kTopo.
    return {15, kTopo, kLargura, kAltura};
}

QRectF faceVerso()
{
    return {105, kTopo, kLargura, kAltura};
}

report::Document carteirinha(const QSqlRecord& sindicato, const Cartao& cartao)
{
    report::Document doc;
    doc.name = cartao.dependente ? QStringLiteral("Carteirinha dos dependentes") : QStringLiteral("Carteirinha dos Sócios");
    // All margins are zero except the top one, which is kTopo.
    doc.setup = report::PageSetup::a4().withMargins(0, kTopo, 0, 0);
    report::Page page;
    Face f(page, faceFrente());
    frente(f, sindicato, cartao);
    Face v(page, faceVerso());
    if (cartao.dependente)
        versoDependente(v, cartao);
    else
        versoSocio(v, sindicato, cartao);
    doc.pages.append(page);
    return doc;
}

// ---- The card runs

namespace {

// Asks the copy number into the record's ViaCarteirinha and stores it. False when the
// operator cancelled (the record's change is cancelled) or the record could not be saved.
bool confirmaVia(QWidget* dono, db::Dataset& registro)
{
    // The dialog is created only when no instance exists. The Libera guard deletes it and clears
    // its registry entry on every exit, including the early false returns.
    if (!forms::instance<TfrmViaCarteirinha>())
        forms::create<TfrmViaCarteirinha>(dono);
    struct Libera {
        ~Libera()
        {
            delete forms::instance<TfrmViaCarteirinha>();
            forms::forget<TfrmViaCarteirinha>();
        }
    } libera;
    // The record is put into edit mode if it is not already; if that fails, the run ends.
    if (!registro.isEditing() && !registro.edit())
        return false;
    forms::instance<TfrmViaCarteirinha>()->vincula(&registro, QStringLiteral("ViaCarteirinha"));
    // A rejected dialog cancels the record's edit, so the copy number that was typed is dropped.
    if (ui::execDialog(forms::instance<TfrmViaCarteirinha>()) != QDialog::Accepted) {
        if (registro.isEditing())
            registro.cancel();
        return false;
    }
    // The card is built only when the post succeeds.
    return registro.post();
}

void envia(QWidget* dono, const report::Document& doc, bool pdf, const QString& nome)
{
    // A PDF needs a file name from the operator. The offered name is the person's name with
    // invalid characters removed. An empty answer prints nothing, and a write failure is shown as
    // an error.
    if (pdf) {
        const QString arquivo = ui::prompter().saveFile(dono, QStringLiteral("Selecione onde o arquivo será salvo"),
                                                        RemoveCaracteresInvalidos(nome) + QStringLiteral(".pdf"),
                                                        QStringLiteral("Arquivo PDF (*.pdf)"));
        if (arquivo.isEmpty())
            return;
        const report::OutputResult r = report::writePdf(doc, arquivo);
        if (!r.ok)
            ui::error(r.error);
        return;
    }
    // Without `pdf`, the card goes to the screen preview, parented to `dono`.
    report::OutputOptions opcoes;
    opcoes.device = QStringLiteral("Screen");
    opcoes.parent = dono;
    report::output(doc, opcoes);
}

// The card of the record shown, after its copy number was asked and stored; none when there is
// no saved record or the operator cancelled.
std::optional<Cartao> iniciaCartao(QWidget* dono, db::Dataset& r, int tipo, bool dependente)
{
    // A closed or empty dataset, or a row still being inserted, has no saved record to print. The
    // copy number is not asked in these cases. A row in Edit state passes.
    if (!r.isOpen() || r.isEmpty() || r.state() == db::Dataset::Insert)
        return std::nullopt;
    if (!confirmaVia(dono, r))
        return std::nullopt;
    Cartao c;
    c.dependente = dependente;
    c.tipo = tipo;
    // On a dependant row this is the member's number. It is printed as "Matrícula" and is used
    // both for the card code and to look up the member's name.
    c.matricula = r.value(QStringLiteral("Socio_ID")).toLongLong();
    c.nome = r.value(QStringLiteral("Nome")).toString();
    c.foto = r.value(QStringLiteral("Foto")).toByteArray();
    return c;
}

QString empresaAtual(int tipo, qint64 socio)
{
    const auto e = members::currentEmployment(tipo, socio);
    // The legal name of the member's current employment, or empty when there is none.
    return e ? e->razaoSocial : QString();
}

} // namespace

void ImprimeCartaoSocio(QWidget* dono, db::Dataset& r, int tipo, const std::function<QString()>& empresa, bool pdf)
{
    std::optional<Cartao> cartao = iniciaCartao(dono, r, tipo, false);
    if (!cartao)
        return;
    Cartao& c = *cartao;
    c.ctps = r.value(QStringLiteral("CTPS")).toString();
    c.cpf = r.value(QStringLiteral("CPF")).toString();
    c.filiacao = dates::fromDb(r.value(QStringLiteral("DataCadastro")));
    // A member's own card code uses 0 as the dependant.
    c.codigo = members::cardCode(tipo, c.matricula, 0);
    // The copy number is read after the post, so it is the value the operator just entered.
    c.emissao = textoEmissao(sysclock::today(), r.value(QStringLiteral("ViaCarteirinha")).toInt());
    c.empresa = empresa ? empresa() : QString();
    envia(dono, carteirinha(registroSindicato(), c), pdf, c.nome);
}

void ImprimeCartaoDependente(QWidget* dono, db::Dataset& r, int tipo, bool pdf)
{
    std::optional<Cartao> cartao = iniciaCartao(dono, r, tipo, true);
    if (!cartao)
        return;
    Cartao& c = *cartao;
    c.nascimento = dates::fromDb(r.value(QStringLiteral("DataNascimento")));
    c.mensagem = r.value(QStringLiteral("MsgCarteirinha")).toString();
    c.codigo = members::cardCode(tipo, c.matricula, r.value(QStringLiteral("Dependente_ID")).toLongLong());
    c.emissao = textoEmissao(sysclock::today(), r.value(QStringLiteral("ViaCarteirinha")).toInt());
    // The member's name is looked up by both type and number, since the same number may exist
    // under another type.
    c.socio =
        db::scalar(QStringLiteral("SELECT Nome FROM Socios WHERE Tipo_ID = ? AND Socio_ID = ?"), {tipo, c.matricula}).toString();
    // The employment query runs only when the employer is printed, so dependant cards of user
    // members skip it.
    if (mostraEmpresa(true, tipo))
        c.empresa = empresaAtual(tipo, c.matricula);
    envia(dono, carteirinha(registroSindicato(), c), pdf, c.nome);
}

// ---- The letter

const QStringList& enderecoCarta()
{
    // Built once and shared. carta works on copies, so the template keeps its tags for the next
    // run.
    static const QStringList linhas{QStringLiteral("A"), QStringLiteral("<\\PATRONAL/>"), QStringLiteral("AT. DEPTO PESSOAL.")};
    return linhas;
}

const QStringList& textoCarta()
{
    // A five-space indent opens each paragraph.
    static const QString recuo(5, u' ');
    static const QStringList linhas{
        recuo
            + QStringLiteral("Vimos pela presente, informá-los que o funcionário (a) <\\FUNCIONARIO/> dessa empresa, tornou-se "
                             "sócio deste sindicato, portanto, solicitamos o devido desconto em folha de pagamento a partir "
                             "deste mês. "),
        recuo + QStringLiteral("Estamos enviando em anexo, a autorização devidamente assinada pelo mesmo."),
        recuo
            + QStringLiteral("Obs.: Solicitamos a especial gentileza, de quando houver desligamento ou afastamento do "
                             "funcionário, favor anotar na frente do nome da relação que enviamos mensalmente a referida "
                             "situação do funcionário."),
        recuo + QStringLiteral("Em caso de dúvidas ligar <\\FONEVORSO/>, com <\\CONTATOVORSO/>."),
        recuo + QStringLiteral("Sem mais, "),
        QString(),
        recuo + QStringLiteral("Atenciosamente, "),
        QString(),
        QString(),
        QString(),
    };
    return linhas;
}

QString trocaTag(const QString& linha, const QString& tag, const QString& valor)
{
    const qsizetype i = linha.indexOf(tag, 0, Qt::CaseSensitive);
    if (i < 0)
        return linha;
    QString out = linha;
    out.replace(i, tag.size(), valor);
    return out;
}

report::Document carta(const QSqlRecord& sindicato, const Carta& dados)
{
    using report::Font;
    report::Report r(QStringLiteral("Carta"), report::PageSetup::a4().withMargins(20, 10, 20, 10));
    // The union's PapelTimbradoCartaSocio setting is passed on as a flag. The header and footer
    // bands then draw the letterhead at its fixed heights.
    CustomizaCabecalhoRodape(r, sindicato.value(QStringLiteral("PapelTimbradoCartaSocio")).toInt() != 0, sindicato);
    r.pageHeader = {letterhead::headerHeightMm, [](report::Canvas& c) { letterhead::drawHeader(c); }};
    r.pageFooter = {letterhead::footerHeightMm, [](report::Canvas& c) { letterhead::drawFooter(c); }};

    // Each run starts from the template lines; the tags are replaced in copies.
    QStringList endereco = enderecoCarta();
    for (QString& l : endereco)
        l = trocaTag(l, QStringLiteral("<\\PATRONAL/>"), dados.patronal);
    QStringList texto = textoCarta();
    for (QString& l : texto) {
        l = trocaTag(l, QStringLiteral("<\\FUNCIONARIO/>"), dados.funcionario);
        l = trocaTag(l, QStringLiteral("<\\FONEVORSO/>"), sindicato.value(QStringLiteral("Fones")).toString());
        l = trocaTag(l, QStringLiteral("<\\CONTATOVORSO/>"), sindicato.value(QStringLiteral("Contato")).toString());
    }
    // The place line: the union's municipality, then the date in Brazilian Portuguese with the
    // month name spelled out.
    const QString local = sindicato.value(QStringLiteral("Municipio")).toString() + QStringLiteral(", ")
        + QLocale(QLocale::Portuguese, QLocale::Brazil).toString(dados.hoje, QStringLiteral("dd' de 'MMMM' de ' yyyy"));
    const QString escritorio = dados.escritorio;

    // A single empty row, so the detail band is drawn exactly once.
    r.rows = {report::Row{}};
    // The band takes the printable height less the header and footer, so the whole letter is one
    // band on one page.
    const double altura = r.page.printableMm().height() - letterhead::headerHeightMm - letterhead::footerHeightMm;
    // The lambda captures copies of the filled lines, the place line and the office code, so it
    // still works after carta returns.
    r.detail = {altura, [=](report::Canvas& c) {
                    const double w = c.width();
                    const Font normal = Font::arial(11);
                    double y = 8;
                    c.text({0, y, w, 6}, local, normal, Qt::AlignRight | Qt::AlignVCenter);
                    y += 14;
                    c.text({0, y, w, 6}, QStringLiteral("REFERENTE DESCONTO CONTRIBUIÇÃO SOCIAL"), Font::arial(11, true));
                    y += 14;
                    for (const QString& l : endereco) {
                        c.text({0, y, w, 6}, l, Font::arial(11, true));
                        y += 6;
                    }
                    y += 10;
                    for (const QString& l : texto) {
                        // An empty template line adds 6 mm of space instead of a text item.
                        if (l.isEmpty()) {
                            y += 6;
                            continue;
                        }
                        // Long paragraphs wrap; about 95 characters fit a line at this size.
                        const int linhas = int(l.size() / 95) + 1;
                        report::TextItem item;
                        item.rect = {0, y, w, 6.0 * linhas};
                        item.text = l;
                        item.font = normal;
                        item.align = Qt::AlignLeft | Qt::AlignTop;
                        item.wordWrap = true;
                        c.add(item);
                        y += 6.0 * linhas + 2;
                    }
                    c.text({w - 70, y, 70, 6}, QStringLiteral("DEPTO DE ARRECADAÇÃO."), Font::arial(11, true),
                           Qt::AlignRight | Qt::AlignVCenter);
                    // The office code sits at the bottom right of the band, 6 mm above its lower
                    // edge.
                    c.text({w - 30, c.height() - 6, 30, 5}, escritorio, Font::arial(7), Qt::AlignRight | Qt::AlignVCenter);
                }};
    return r.build();
}

void ImprimeCarta(QWidget* dono, const Carta& dados)
{
    report::OutputOptions opcoes;
    opcoes.device = QStringLiteral("Screen");
    opcoes.parent = dono;
    // The preview opens maximized and fitted to the page width.
    opcoes.previewMaximized = true;
    opcoes.previewPageWidth = true;
    report::output(carta(registroSindicato(), dados), opcoes);
}

} // namespace cards
