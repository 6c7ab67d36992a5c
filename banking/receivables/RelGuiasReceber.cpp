/*
 * Builds the dot-matrix "RELACAO DE COBRANCA". PatronaisGuiasReceber selects the employers as held
 * rows, and GeraRelatorio pairs each row with the contributions loaded by cobranca::carrega. For
 * every employer that yields at least one line, it prints a nine-line block (imprimeBloco) and
 * then one line per kind and year (linhaDoAno). The member `linha` is the shared print cursor:
 * rpRelatorioNewPage prints the title and sets it to 4, and GeraRelatorio advances it, starting a
 * page before anything would pass kUltimaLinha. The small printers take a byte path for plain
 * ASCII text and a QString path otherwise.
 */
#include "banking/receivables/RelGuiasReceber.h"

#include "core/config/Settings.h"
#include "core/data/UnionRecord.h"
#include "core/forms/LookupCombo.h"
#include "platform/db/Database.h"
#include "platform/db/IsoDate.h"
#include "platform/db/SqlText.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/SelectOnEntry.h"
#include "registries/listings/RelEmpSoc1.h"
#include "registries/listings/RelRecebimentos.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace {

// The employer's block, as its lines print (counted from the block's first line): the rule, the
// sector and group, the employer's and its office's code, name, town and phone, their
// addresses, and the titles of the lines of kinds and years.
constexpr int kLinhasDoBloco = 9;
// The last line a block or year line may occupy on a page; anything that would pass it goes to a
// new page.
constexpr int kUltimaLinha = 59;

using Valor = db::HeldRows::Value;

// True when every byte is below 0x80, so the bytes read the same as Latin-1 and as UTF-8; an empty
// view is true.
bool ascii(QByteArrayView bytes)
{
    for (char c : bytes)
        if (uchar(c) >= 0x80)
            return false;
    return true;
}

// Matches the space and the characters '\t' through '\r' (tab, newline, vertical tab, form feed,
// carriage return), as isspace does in the C locale.
bool espaco(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// A value as stored (a number as the row shows it).
QString texto(const Valor& v)
{
    // Text is decoded as UTF-8 and null gives an empty string, which imprime then skips; other
    // kinds go through QVariant.
    return v.kind == Valor::Text ? QString::fromUtf8(v.bytes) : v.kind == Valor::Null ? QString() : v.variant().toString();
}

// Prints a text unless it is empty.
void imprime(textprint::TextReport& rp, int linha, int coluna, const QString& texto)
{
    if (!texto.isEmpty())
        rp.print(linha, coluna, texto);
}
// The bytes are handed over as Latin-1, so callers pass only ASCII or Latin-1 here.
void imprime(textprint::TextReport& rp, int linha, int coluna, QByteArrayView ascii)
{
    if (!ascii.isEmpty())
        rp.print(linha, coluna, QLatin1StringView(ascii));
}

// A value as stored, after a label, cut at a width (0: whole); plain ASCII without a label printed
// as it is held.
void imprimeValor(textprint::TextReport& rp, int linha, int coluna, const Valor& v, int largura = 0,
                  QLatin1StringView rotulo = {})
{
    // The byte path skips the UTF-8 decode. Cutting at `largura` bytes equals cutting at
    // characters only because each ASCII byte is one character; at width 4, "ACME LTDA" prints
    // "ACME".
    if (rotulo.isEmpty() && v.kind == Valor::Text && ascii(v.bytes)) {
        imprime(rp, linha, coluna, largura > 0 ? v.bytes.first(std::min<qsizetype>(largura, v.bytes.size())) : v.bytes);
        return;
    }
    // With a label, the width counts the label as well. "SETOR ==> " is 10 characters, so at width
    // 23 only 13 characters of the sector print.
    const QString t = rotulo + texto(v);
    imprime(rp, linha, coluna, largura > 0 ? t.left(largura) : t);
}

// A code with leading zeros ("0042"); nothing for none.
void imprimeCodigo(textprint::TextReport& rp, int linha, int coluna, const Valor& v)
{
    // "%04lld" sets a minimum width, so 42 prints "0042" and 12345 prints "12345". Negative and
    // non-integer values take the QString::arg path with the same zero padding of 4.
    if (v.kind == Valor::Integer && v.integer >= 0) {
        char digitos[24];
        const int n = std::snprintf(digitos, sizeof digitos, "%04lld", static_cast<long long>(v.integer));
        imprime(rp, linha, coluna, QByteArrayView(digitos, n));
    } else if (v.kind != Valor::Null) {
        imprime(rp, linha, coluna, QStringLiteral("%1").arg(v.variant().toLongLong(), 4, 10, QLatin1Char('0')));
    }
}

// The first 28 characters of the street, ", " and the first 5 of the number (trimmed); the street
// alone without a number.
void imprimeEndereco(textprint::TextReport& rp, int linha, int coluna, const Valor& rua, const Valor& numero)
{
    // The byte path runs only when both values are null or ASCII text; otherwise both go through
    // texto.
    const auto simples = [](const Valor& v) { return v.kind == Valor::Null || (v.kind == Valor::Text && ascii(v.bytes)); };
    if (simples(rua) && simples(numero)) {
        QByteArrayView n = numero.bytes;
        // Leading blanks are trimmed, the number is cut to 5 and trailing blanks are trimmed,
        // matching the QString path: " 12 A " becomes "12 A".
        while (!n.isEmpty() && espaco(n.front()))
            n = n.sliced(1);
        n = n.first(std::min<qsizetype>(5, n.size()));
        while (!n.isEmpty() && espaco(n.back()))
            n.chop(1);
        // The street is cut at 28 bytes. ", " and the number follow only when some number remains,
        // so "RUA DAS FLORES" with " 120" gives "RUA DAS FLORES, 120".
        const QByteArrayView r = rua.bytes.first(std::min<qsizetype>(28, rua.bytes.size()));
        // At most 28 + 2 + 5 = 35 bytes, within the inline capacity of 64.
        QVarLengthArray<char, 64> junto;
        junto.append(r.data(), r.size());
        if (!n.isEmpty()) {
            junto.append(", ", 2);
            junto.append(n.data(), n.size());
        }
        imprime(rp, linha, coluna, QByteArrayView(junto.data(), junto.size()));
        return;
    }
    const QString n = texto(numero).trimmed().left(5).trimmed();
    const QString r = texto(rua).left(28);
    imprime(rp, linha, coluna, n.isEmpty() ? r : r + QStringLiteral(", ") + n);
}

// "Inic:" and the stored day ("YYYY-MM-DD", a time may follow) as "dd/MM/yyyy"; "Inic:" alone
// when it is none.
void imprimeInicio(textprint::TextReport& rp, int linha, int coluna, const Valor& v)
{
    char out[] = "Inic:dd/MM/yyyy";
    db::DiaIso dia;
    // Day, month and year are zero-padded into the placeholder from offset 5, overwriting it in
    // place, so the 15 bytes before the terminator are the label and the date.
    if (v.kind == Valor::Text && db::leDiaIso(v.bytes, dia)) {
        std::snprintf(out + 5, sizeof out - 5, "%02d/%02d/%04d", dia.dia, dia.mes, dia.ano);
        imprime(rp, linha, coluna, QByteArrayView(out, 15));
        return;
    }
    // The fallback reads the first 10 characters as an ISO date. A null or unreadable value prints
    // "Inic:" alone.
    const QDate d = v.kind == Valor::Null ? QDate() : QDate::fromString(texto(v).left(10), Qt::ISODate);
    imprime(rp, linha, coluna, QStringLiteral("Inic:") + (d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString()));
}

// The columns of the employers' query the block prints, found once by name.
struct Colunas {
    // indexOf gives -1 for a name absent from the columns. The printers index the row with these
    // positions unchecked, so every name must be selected by PatronaisGuiasReceber.
    explicit Colunas(const QStringList& nomes)
    {
        const auto c = [&nomes](const char* nome) { return int(nomes.indexOf(QLatin1String(nome))); };
        setor = c("Setor");
        grupo = c("Grupo");
        id = c("Patronal_ID");
        razao = c("RazaoSocial");
        municipio = c("MunicipioPatronal");
        telefone = c("TelefonePatronal");
        rua = c("EnderecoPatronal");
        numero = c("NumeroPatronal");
        bairro = c("Bairro");
        inicio = c("InicioAtividade");
        categoria = c("Categoria_ID");
        escritorio = c("Escritorio_ID");
        nome = c("Nome");
        municipioEscritorio = c("MunicipioEscritorio");
        telefoneEscritorio = c("TelefoneEscritorio");
        ruaEscritorio = c("EnderecoEscritorio");
        numeroEscritorio = c("NumeroEscritorio");
        contato = c("Contato");
        fax = c("Fax");
    }
    int setor, grupo, id, razao, municipio, telefone, rua, numero, bairro, inicio, categoria, escritorio, nome,
        municipioEscritorio, telefoneEscritorio, ruaEscritorio, numeroEscritorio, contato, fax;
};

// The first line of the employer or of its office: code, name, town and phone.
void imprimeIdentificacao(textprint::TextReport& rp, int linha, const std::vector<Valor>& v, int codigo, int nome, int municipio,
                          int telefone)
{
    // Code at column 2, name at 9 cut to 35, town at 45 cut to 20, phone at 66 uncut.
    imprimeCodigo(rp, linha, 2, v[size_t(codigo)]);
    imprimeValor(rp, linha, 9, v[size_t(nome)], 35);
    imprimeValor(rp, linha, 45, v[size_t(municipio)], 20);
    imprimeValor(rp, linha, 66, v[size_t(telefone)]);
}

// Relative to `linha`: +0 the rule, +1 sector and group, +2 the employer, +3 its address, district
// and start, +5 the office, +6 its address, contact and fax, +8 the titles. Lines +4 and +7 stay
// blank, which makes the nine lines of kLinhasDoBloco. The sector, cut at 23 from column 2, ends
// at 24, just before the group at 25.
void imprimeBloco(textprint::TextReport& rp, int linha, const std::vector<Valor>& v, const Colunas& c)
{
    static const QByteArray regua(80, '=');
    // Each month title sits so that its second digit falls on a cell of linhaDoAno: "Ano" starts
    // at offset 12 under the year, "01" covers offsets 19 and 20, and "02" covers 24 and 25.
    static const QByteArray titulos = "Contrib.    Ano    01   02   03   04   05   06   07   08   09   10   11   12";
    imprime(rp, linha, 1, QByteArrayView(regua));
    imprimeValor(rp, linha + 1, 2, v[size_t(c.setor)], 23, QLatin1StringView("SETOR ==> "));
    imprimeValor(rp, linha + 1, 25, v[size_t(c.grupo)], 0, QLatin1StringView("GRUPO ==> "));
    imprimeIdentificacao(rp, linha + 2, v, c.id, c.razao, c.municipio, c.telefone);
    imprimeEndereco(rp, linha + 3, 9, v[size_t(c.rua)], v[size_t(c.numero)]);
    imprimeValor(rp, linha + 3, 45, v[size_t(c.bairro)], 20);
    imprimeInicio(rp, linha + 3, 66, v[size_t(c.inicio)]);
    imprimeIdentificacao(rp, linha + 5, v, c.escritorio, c.nome, c.municipioEscritorio, c.telefoneEscritorio);
    imprimeEndereco(rp, linha + 6, 9, v[size_t(c.ruaEscritorio)], v[size_t(c.numeroEscritorio)]);
    imprimeValor(rp, linha + 6, 45, v[size_t(c.contato)], 20);
    imprimeValor(rp, linha + 6, 66, v[size_t(c.fax)]);
    imprime(rp, linha + 8, 1, QByteArrayView(titulos));
}

// A line of a kind and year: the short name at column 1 (11 characters), the year at 13 and the
// twelve month cells at columns 21, 26, ... 76; plain Latin-1, written into `out`.
QLatin1StringView linhaDoAno(const QByteArray& nome, const cobranca::Linha& l, std::array<char, 76>& out)
{
    // Offsets 0 to 10 hold the name, 12 to 15 up to four digits of the year, and 20 + 5·m one
    // character per month. December's cell is 20 + 55 = 75, the array's last index. clamp keeps a
    // failed snprintf (negative) from copying anything.
    out.fill(' ');
    std::memcpy(out.data(), nome.constData(), size_t(std::min<qsizetype>(nome.size(), 11)));
    char ano[16];
    const int digitos = std::snprintf(ano, sizeof ano, "%d", l.ano);
    std::memcpy(out.data() + 12, ano, size_t(std::clamp(digitos, 0, 4)));
    for (size_t m = 0; m < l.meses.size(); ++m)
        out[20 + 5 * m] = l.meses[m];
    return QLatin1StringView(out.data(), qsizetype(out.size()));
}

} // namespace

// The end month is widened to its last day at 23:59:59, so an employer whose start falls anywhere
// in that month is kept; a 30-day month compares against its "-30 23:59:59". A null or invalid
// filter adds no condition.
db::HeldRows PatronaisGuiasReceber(const FiltroPatronais& f)
{
    // Each order ends with the employer's code, so equal sectors or names still come out in a
    // fixed order. The indexes 0 to 3 match the entries of "Ordenar por".
    static const QString ordens[] = {
        QStringLiteral("ORDER BY S.Setor_ID, P.Patronal_ID"),
        QStringLiteral("ORDER BY S.Setor_ID, P.RazaoSocial COLLATE PTBR, P.Patronal_ID"),
        QStringLiteral("ORDER BY P.Patronal_ID"),
        QStringLiteral("ORDER BY P.RazaoSocial COLLATE PTBR, P.Patronal_ID"),
    };
    const QDate fim(f.fim.year(), f.fim.month(), f.fim.daysInMonth());
    db::SqlText q;
    q.line(QStringLiteral("SELECT S.Descricao AS Setor, C.Descricao AS Grupo, P.Patronal_ID, P.RazaoSocial, "
                          "P.Endereco AS EnderecoPatronal, P.Numero AS NumeroPatronal, P.Bairro, P.InicioAtividade,"));
    q.line(QStringLiteral("M.Nome AS MunicipioPatronal, P.Telefone AS TelefonePatronal, P.Categoria_ID, E.Escritorio_ID, "
                          "E.Nome, P.Associativa, P.Confederativa, P.Negocial, P.Sindical, P.Orcamentaria,"));
    q.line(QStringLiteral("ME.Nome AS MunicipioEscritorio, E.Telefone AS TelefoneEscritorio, E.Endereco AS EnderecoEscritorio, "
                          "E.Numero AS NumeroEscritorio, E.Contato, E.FAX AS Fax"));
    q.line(QStringLiteral("FROM Patronais P LEFT JOIN Municipios M ON P.Municipio_ID = M.Municipio_ID"));
    q.line(QStringLiteral("LEFT JOIN Setores S ON P.Setor_ID = S.Setor_ID"));
    q.line(QStringLiteral("LEFT JOIN Categorias C ON C.Categoria_ID = P.Categoria_ID"));
    q.line(QStringLiteral("LEFT JOIN Escritorios E ON P.Escritorio_ID = E.Escritorio_ID"));
    q.line(QStringLiteral("LEFT JOIN Municipios ME ON ME.Municipio_ID = E.Municipio_ID"));
    q.line(QStringLiteral("WHERE P.Ativo = 1 AND (P.InicioAtividade <= ? OR P.InicioAtividade IS NULL)"),
           {fim.toString(Qt::ISODate) + QStringLiteral(" 23:59:59")});
    auto filtro = [&](const QVariant& v, const char* coluna) {
        if (v.isValid() && !v.isNull())
            q.line(QStringLiteral("AND %1 = ?").arg(QLatin1String(coluna)), {v});
    };
    filtro(f.categoria, "P.Categoria_ID");
    filtro(f.patronal, "P.Patronal_ID");
    filtro(f.setor, "P.Setor_ID");
    // An out-of-range index, such as -1, is clamped to the nearest order.
    q.line(ordens[std::clamp(f.ordem, 0, 3)]);
    try {
        return db::HeldRows(db::connection(), q.sql, q.values);
    } catch (const db::Error& e) {
        // The database's own text is carried into the new error beside the message.
        throw db::Error(QStringLiteral("Não foi possível ler os patronais."), e.databaseText());
    }
}

// ---------------------------------------------------------------- the form

namespace {

// Callers add widgets through the box's layout(), which is the horizontal layout made here.
QGroupBox* grupo(const QString& titulo, QWidget* pai)
{
    auto* g = new QGroupBox(titulo, pai);
    new QHBoxLayout(g);
    return g;
}

QDateEdit* mesAno(QWidget* pai, const char* nome, const QString& rotulo)
{
    // This start remains in the "De" fields only for the installation that FormCreate leaves
    // alone.
    auto* d = new QDateEdit(QDate(1999, 1, 1), pai);
    d->setObjectName(QLatin1String(nome));
    d->setDisplayFormat(QStringLiteral("MM/yyyy"));
    d->setCalendarPopup(true);
    ui::selectOnEntry(d);
    pai->layout()->addWidget(new QLabel(rotulo, pai));
    pai->layout()->addWidget(d);
    return d;
}

QDate primeiroDoMes(const QDate& d)
{
    return QDate(d.year(), d.month(), 1);
}

bool marcado(const QVariant& v)
{
    // Any nonzero number counts as set; null and non-numeric values give 0 and count as unset.
    return v.toLongLong() != 0;
}

} // namespace

TformRelGuiasReceber::TformRelGuiasReceber(QWidget* parent) : TformRelatorioPagina(parent)
{
    setObjectName(QStringLiteral("formRelGuiasReceber"));
    setWindowTitle(QStringLiteral("Contribuições a Receber"));
    setAttribute(Qt::WA_DeleteOnClose);
    pbProgresso->setObjectName(QStringLiteral("ProgressBar1"));
    rpRelatorio.setTitle(QStringLiteral("Contribuições a Receber"));
    auto* grid = new QGridLayout(Panel1);

    auto* guias = new QGroupBox(QStringLiteral("Guia"), Panel1);
    auto* gl = new QGridLayout(guias);
    int n = 0;
    // The six boxes start ticked and fill a three-column grid by n / 3 and n % 3, so two rows.
    auto marca = [&](QCheckBox*& ck, const char* nome, const QString& texto) {
        ck = new QCheckBox(texto, guias);
        ck->setObjectName(QLatin1String(nome));
        ck->setChecked(true);
        gl->addWidget(ck, n / 3, n % 3);
        ++n;
    };
    marca(ckAssociativa, "ckAssociativa", QStringLiteral("Associativa"));
    marca(ckConfederativa, "ckConfederativa", QStringLiteral("Confederativa"));
    marca(ckNegocial, "ckNegocial", QStringLiteral("Negocial"));
    marca(ckSindical, "ckSindical", QStringLiteral("Sindical"));
    marca(ckOutrasGuias, "ckOutrasGuias", QStringLiteral("Outras Guias"));
    marca(ckAcordo, "ckAcordo", QStringLiteral("Acordo"));
    grid->addWidget(guias, 0, 0, 1, 2);

    auto* periodo = grupo(QStringLiteral("Período (Associativa, Confederativa e Sindical)"), Panel1);
    dtInicio = mesAno(periodo, "dtInicio", QStringLiteral("De"));
    dtFim = mesAno(periodo, "dtFim", QStringLiteral("Até"));
    grid->addWidget(periodo, 1, 0);
    GroupBox7 = grupo(QStringLiteral("Período (Negocial)"), Panel1);
    GroupBox7->setObjectName(QStringLiteral("GroupBox7"));
    dtInicio1 = mesAno(GroupBox7, "dtInicio1", QStringLiteral("De"));
    dtFim1 = mesAno(GroupBox7, "dtFim1", QStringLiteral("Até"));
    grid->addWidget(GroupBox7, 1, 1);
    // Unticking Negocial disables its period, which then does not apply.
    connect(ckNegocial, &QCheckBox::toggled, GroupBox7, &QWidget::setEnabled);

    auto* setor = grupo(QStringLiteral("Setor (F2 - Pesquisa)"), Panel1);
    lcbSetor = new LookupCombo(setor);
    lcbSetor->setObjectName(QStringLiteral("lcbSetor"));
    setor->layout()->addWidget(lcbSetor);
    grid->addWidget(setor, 2, 0);
    auto* categoria = grupo(QStringLiteral("Categoria (F2 - Pesquisa)"), Panel1);
    lcbCategoria = new LookupCombo(categoria);
    lcbCategoria->setObjectName(QStringLiteral("lcbCategoria"));
    categoria->layout()->addWidget(lcbCategoria);
    grid->addWidget(categoria, 2, 1);

    auto* empresa = grupo(QStringLiteral("Empresa (F2 - Pesquisa)"), Panel1);
    txtCodEmp = new QLineEdit(empresa);
    txtCodEmp->setObjectName(QStringLiteral("txtCodEmp"));
    txtCodEmp->setMaximumWidth(70);
    lcbPatronal = new LookupCombo(empresa);
    lcbPatronal->setObjectName(QStringLiteral("lcbPatronal"));
    empresa->layout()->addWidget(txtCodEmp);
    empresa->layout()->addWidget(lcbPatronal);
    grid->addWidget(empresa, 3, 0, 1, 2);

    auto* tipoGrupo = grupo(QStringLiteral("Tipo"), Panel1);
    auto radio = [&](QRadioButton*& r, const char* nome, const QString& texto) {
        r = new QRadioButton(texto, tipoGrupo);
        r->setObjectName(QLatin1String(nome));
        tipoGrupo->layout()->addWidget(r);
    };
    radio(ckAmbas, "ckAmbas", QStringLiteral("Ambas"));
    radio(ckPagas, "ckPagas", QStringLiteral("Pagas"));
    radio(ckNaoPagas, "ckNaoPagas", QStringLiteral("Não Pagas"));
    // With no radio set otherwise, tipo() falls to NaoPagas, which is also the default here.
    ckNaoPagas->setChecked(true);
    grid->addWidget(tipoGrupo, 4, 0);

    auto* ordem = grupo(QStringLiteral("Ordenar por"), Panel1);
    cbOrdem = criaOrdem({QStringLiteral("Setor e Código do Patronal"), QStringLiteral("Setor e Razão Social"),
                         QStringLiteral("Código do Patronal"), QStringLiteral("Razão Social")},
                        -1, ordem);
    ordem->layout()->addWidget(cbOrdem);
    grid->addWidget(ordem, 4, 1);
    resize(640, 420);
}

void TformRelGuiasReceber::FormCreate()
{
    TformRelatorioPagina::FormCreate();
    PreparaComboSetor(lcbSetor);
    PreparaComboCategoria(lcbCategoria);
    PreparaComboPatronal(lcbPatronal);
    LigaCodigoPatronal(txtCodEmp, lcbPatronal);
    cbOrdem->setCurrentIndex(0);
    const QDate hoje = sysclock::today();
    // Both end months default to the first of the previous month. Elsewhere the start months go to
    // January of the current year.
    const QDate anterior = primeiroDoMes(hoje).addMonths(-1);
    // One installation keeps its report starting in January 1999.
    if (!settings::installationIs(QStringLiteral("CNPJCobrancaDesde1999"),
                                  registroSindicato().value(QStringLiteral("CNPJ")).toString())) {
        dtInicio->setDate(QDate(hoje.year(), 1, 1));
        dtInicio1->setDate(QDate(hoje.year(), 1, 1));
    }
    dtFim->setDate(anterior);
    dtFim1->setDate(anterior);
}

// Ambas wins. Otherwise anything but Pagas counts as NaoPagas.
cobranca::Tipo TformRelGuiasReceber::tipo() const
{
    if (ckAmbas->isChecked())
        return cobranca::Tipo::Ambas;
    return ckPagas->isChecked() ? cobranca::Tipo::Pagas : cobranca::Tipo::NaoPagas;
}

void TformRelGuiasReceber::rpRelatorioNewPage(int pagina)
{
    rpRelatorio.printCentered(2, 40, QStringLiteral("RELACAO DE COBRANCA"), textprint::Expanded);
    rpRelatorio.printRight(2, 80, QStringLiteral("Pag. ") + QString::number(pagina));
    linha = 4;
}

void TformRelGuiasReceber::GeraRelatorio(char saida)
{
    // Both periods are compared at month precision, after each date is moved to its first day.
    const QDate ini = primeiroDoMes(dtInicio->date()), fim = primeiroDoMes(dtFim->date());
    const QDate ini1 = primeiroDoMes(dtInicio1->date()), fim1 = primeiroDoMes(dtFim1->date());
    if (fim < ini) {
        ui::message(QStringLiteral("O mês final do período não pode ser anterior ao mês inicial!"),
                    QStringLiteral("Guias à Receber"), ui::Icon::Error, ui::Ok, this);
        return;
    }
    if (fim1 < ini1) {
        ui::message(QStringLiteral("O mês final do período negocial não pode ser anterior ao mês inicial!"),
                    QStringLiteral("Guias à Receber"), ui::Icon::Error, ui::Ok, this);
        return;
    }
    if (!exigeOrdem(cbOrdem))
        return;

    const db::HeldRows patronais =
        PatronaisGuiasReceber({fim, lcbSetor->key(), lcbCategoria->key(), lcbPatronal->key(), cbOrdem->currentIndex()});
    const Colunas colunas(patronais.columns());

    cobranca::Selecao sel;
    sel.inicio = ini;
    sel.fim = fim;
    sel.inicioNegocial = ini1;
    sel.fimNegocial = fim1;
    sel.patronal = lcbPatronal->key();
    // The report's order of the kinds; the Guia list below keeps it.
    const std::pair<QCheckBox*, int> marcas[] = {
        {ckAssociativa, cobranca::Associativa}, {ckConfederativa, cobranca::Confederativa}, {ckNegocial, cobranca::Negocial},
        {ckSindical, cobranca::Sindical},       {ckOutrasGuias, cobranca::Outras},          {ckAcordo, cobranca::Acordo},
    };
    for (const auto& [ck, guia] : marcas)
        if (ck->isChecked())
            sel.guias << guia;
    const QSqlRecord sindicato = registroSindicato();
    // The union's settings go to cobranca::carrega through the selection.
    sel.associativaDataAdmissao = marcado(sindicato.value(QStringLiteral("AssociativaDataAdmissao")));
    sel.associativaUltimoDia = marcado(sindicato.value(QStringLiteral("RecebeAssociativaMesCadSocio")));
    const cobranca::Dados dados = cobranca::carrega(db::connection(), sel);
    const cobranca::Tipo t = tipo();
    // Negocial uses the negotiated months; every other kind uses the general period.
    const cobranca::Meses geral(ini, fim), negociado(ini1, fim1);

    // The ticked kinds in the report's order, each with its short name and the column of the
    // employer's flag for it (-1: printed for every employer).
    struct Guia {
        int guia;
        QByteArray nome; // Latin-1
        int flag;
    };
    QList<Guia> guias;
    for (const auto& [ck, guia] : marcas) {
        if (!ck->isChecked())
            continue;
        // Associativa and Acordo have no flag column, so they get -1 and are tried for every
        // employer. Outras is gated by Orcamentaria.
        const char* flag = guia == cobranca::Confederativa ? "Confederativa"
            : guia == cobranca::Negocial                   ? "Negocial"
            : guia == cobranca::Sindical                   ? "Sindical"
            : guia == cobranca::Outras                     ? "Orcamentaria"
                                                           : nullptr;
        guias.append(
            {guia, cobranca::nomeCurto(guia).toLatin1(), flag ? int(patronais.columns().indexOf(QLatin1String(flag))) : -1});
    }
    rpRelatorio.open();
    int impressos = 0;
    QList<cobranca::Linha> linhas;
    // Parallel to `linhas` by index. The pointers refer to the names held in `guias`, which is not
    // changed during the loop.
    QList<const QByteArray*> nomes; // the short name of each line
    std::array<char, 76> texto;
    std::vector<Valor> v; // the employer's values
    for (qsizetype i = 0; i < patronais.size(); ++i) {
        patronais.values(i, v);
        cobranca::Patronal p;
        p.id = v[size_t(colunas.id)].variant().toLongLong();
        p.inicio = v[size_t(colunas.inicio)].date();
        p.categoria = v[size_t(colunas.categoria)].variant();
        // The flagged kinds only for employers flagged for them; the lines that hold nothing of
        // the chosen type dropped.
        linhas.clear();
        nomes.clear();
        const cobranca::DoPatronal doPatronal(p, dados);
        for (const Guia& g : guias) {
            // An employer whose flag for a kind is unset gets no line of that kind.
            if (g.flag >= 0 && !marcado(v[size_t(g.flag)].variant()))
                continue;
            (g.guia == cobranca::Negocial ? negociado : geral).linhas(g.guia, doPatronal, t, dados, linhas);
            // Tags only the lines that the call just added with the current kind's name.
            while (nomes.size() < linhas.size())
                nomes.append(&g.nome);
        }
        // An employer with no lines prints nothing and is not counted.
        if (linhas.isEmpty())
            continue;
        if (linha + kLinhasDoBloco - 1 > kUltimaLinha)
            rpRelatorio.newPage();
        imprimeBloco(rpRelatorio, linha, v, colunas);
        linha += kLinhasDoBloco;
        for (qsizetype l = 0; l < linhas.size(); ++l) {
            if (linha > kUltimaLinha)
                rpRelatorio.newPage();
            rpRelatorio.print(linha++, 1, linhaDoAno(*nomes[l], linhas[l], texto));
        }
        ++impressos;
        // Progress uses the position in the whole list, so employers that were skipped still count
        // toward it.
        progresso(int(i + 1), int(patronais.size()));
    }
    // When no employer printed, the report is closed and the no-data message is shown instead of
    // any output.
    if (impressos == 0) {
        rpRelatorio.finish();
        semDados(true, QStringLiteral("Não há contribuições para o período e os filtros escolhidos."));
        return;
    }
    emiteTexto(saida);
}
