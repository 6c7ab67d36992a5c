/*
 * Prints the voter lists of a union election in three outputs: a page report, a spreadsheet file
 * and a text job for dot-matrix printers. The employer form reads members working at employers
 * allowed to vote (or a single employer row for blank sheets) and numbers them with numera.
 * RelatorioVotantes then joins, with junta, the documents of the voters sheet, the roll call and
 * the municipality counts, while ImprimeMatricial prints the same lists through the text report.
 * The user-member form does the same for user members of the checked towns. On the text path,
 * rpRelatorioNewPage prints each page's heading from the form's state (ImprimirCabecalho, m_atual
 * and m_lista), so that state has to be set before each page break or list.
 */
#include "registries/listings/RelVotantes.h"

#include "core/config/Settings.h"
#include "core/data/UnionRecord.h"
#include "core/forms/LookupCombo.h"
#include "platform/db/Database.h"
#include "platform/dbui/CheckList.h"
#include "platform/textprint/ListingText.h"
#include "platform/ui/BarButton.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/SelectOnEntry.h"
#include "registries/listings/TextoListagem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSet>
#include <QSpinBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include <algorithm>

// ---------------------------------------------------------------- queries

db::SqlText ConsultaVotantes(const FiltroVotantes& f)
{
    // Voters are Tipo_ID 0 members in an open employment period at an employer whose NaoPodeVotar
    // is 0; the inner joins drop employers that have no such member.
    db::SqlText q;
    q.line(QStringLiteral("SELECT P.Patronal_ID, P.RazaoSocial, P.Endereco, P.Numero, P.Complemento, P.Bairro, P.Telefone, "
                          "(M.Nome || ' - ' || U.Sigla) AS NomeUF, (M1.Nome || ' - ' || U1.Sigla) AS NomeUFSocio, "
                          "S.Tipo_ID, S.Socio_ID, S.Nome"));
    q.line(QStringLiteral("FROM Patronais P JOIN PatronalSocio PS ON PS.Patronal_ID = P.Patronal_ID"));
    q.line(QStringLiteral("JOIN Socios S ON PS.Socio_ID = S.Socio_ID AND S.Tipo_ID = PS.Tipo_ID"));
    q.line(QStringLiteral("LEFT JOIN Municipios M ON P.Municipio_ID = M.Municipio_ID"));
    q.line(QStringLiteral("LEFT JOIN UFs U ON M.UF_ID = U.UF_ID"));
    q.line(QStringLiteral("LEFT JOIN Municipios M1 ON S.Municipio_ID = M1.Municipio_ID"));
    q.line(QStringLiteral("LEFT JOIN UFs U1 ON M1.UF_ID = U1.UF_ID"));
    q.line(QStringLiteral("WHERE PS.DataDemissao IS NULL"));
    q.line(QStringLiteral("AND P.NaoPodeVotar = 0"));
    q.line(QStringLiteral("AND S.Tipo_ID = 0"));
    // When no employer is picked (a null or invalid key), every employer is listed.
    if (!f.patronal.isNull() && f.patronal.isValid())
        q.line(QStringLiteral("AND P.Patronal_ID = ?"), {f.patronal});
    // The registration cut-off is sent as ISO text, and members without a registration date are
    // then left out.
    if (f.associadosAte.isValid()) {
        q.line(QStringLiteral("AND S.DataCadastro IS NOT NULL"));
        q.line(QStringLiteral("AND S.DataCadastro <= ?"), {f.associadosAte.toString(Qt::ISODate)});
    }
    // One row per employer and member, however many open periods join them.
    q.line(QStringLiteral("GROUP BY P.Patronal_ID, S.Tipo_ID, S.Socio_ID"));
    // With the city list, the member's town is sorted inside each employer, so the sheet's
    // municipality group finds each town's rows together.
    const QString cidade = f.porCidade ? QStringLiteral("M1.Nome, U1.Sigla, ") : QString();
    // With ordem 0 (Código), employers and members are sorted by number. Otherwise employers are
    // sorted by name, with Patronal_ID keeping same-named employers apart, and members by name.
    q.line(f.ordem == 0 ? QStringLiteral("ORDER BY P.Patronal_ID, ") + cidade + QStringLiteral("S.Socio_ID")
                        : QStringLiteral("ORDER BY P.RazaoSocial COLLATE PTBR, P.Patronal_ID, ") + cidade
                   + QStringLiteral("S.Nome, S.Socio_ID"));
    return q;
}

db::SqlText ConsultaFolhaAvulsa(const QVariant& patronal)
{
    // Returns one row of the employer for the blank sheets. Its heading fields are filled, while
    // the member columns are placeholders (Socio_ID 0, an empty name, a blank town), because the
    // rows printed under it carry no member.
    db::SqlText q;
    q.line(QStringLiteral("SELECT P.Patronal_ID, P.RazaoSocial, P.Endereco, P.Numero, P.Complemento, P.Bairro, P.Telefone, "
                          "(M.Nome || ' - ' || U.Sigla) AS NomeUF, ' ' AS NomeUFSocio, 0 AS Socio_ID, '' AS Nome"));
    q.line(QStringLiteral("FROM Patronais P LEFT JOIN Municipios M ON P.Municipio_ID = M.Municipio_ID"));
    q.line(QStringLiteral("LEFT JOIN UFs U ON M.UF_ID = U.UF_ID"));
    q.line(QStringLiteral("WHERE P.Patronal_ID = ?"), {patronal});
    return q;
}

db::SqlText ConsultaVotantesUsuario(const FiltroVotantesUsuario& f)
{
    // User members are Tipo_ID 1, with no condition on employment or on being active.
    db::SqlText q;
    q.line(QStringLiteral("SELECT S.Tipo_ID, S.Socio_ID, S.Nome, (M.Nome || ' - ' || U.Sigla) AS NomeUFSocio"));
    q.line(QStringLiteral("FROM Socios S LEFT JOIN Municipios M ON S.Municipio_ID = M.Municipio_ID"));
    q.line(QStringLiteral("LEFT JOIN UFs U ON M.UF_ID = U.UF_ID"));
    q.line(QStringLiteral("WHERE S.Tipo_ID = 1"));
    // Restricts the rows to the towns checked on the form, through inOrNull with the member's town
    // column and the joined town's key.
    q.line(QStringLiteral("AND ") + q.inOrNull(QStringLiteral("S.Municipio_ID"), QStringLiteral("M.Municipio_ID"), f.municipios));
    if (f.associadosAte.isValid()) {
        q.line(QStringLiteral("AND S.DataCadastro IS NOT NULL"));
        q.line(QStringLiteral("AND S.DataCadastro <= ?"), {f.associadosAte.toString(Qt::ISODate)});
    }
    // As for employers, the city list puts the member's town first in the sort.
    const QString cidade = f.porCidade ? QStringLiteral("M.Nome, U.Sigla, ") : QString();
    q.line(f.ordem == 0 ? QStringLiteral("ORDER BY ") + cidade + QStringLiteral("S.Socio_ID")
                        : QStringLiteral("ORDER BY ") + cidade + QStringLiteral("S.Nome, S.Socio_ID"));
    return q;
}

QList<ContagemMunicipio> ContaMunicipios(const QList<report::Row>& votantes)
{
    // Members are kept per town as sets of "Tipo/Socio" keys, so a member listed twice counts
    // once. `ordem` keeps the towns in first-seen order, because a QHash has no order.
    QHash<QString, QSet<QString>> membros;
    QStringList ordem;
    for (const report::Row& r : votantes) {
        const QString m = r.value(QStringLiteral("NomeUFSocio")).toString();
        if (!membros.contains(m))
            ordem << m;
        membros[m].insert(r.value(QStringLiteral("Tipo_ID")).toString() + u'/' + r.value(QStringLiteral("Socio_ID")).toString());
    }
    QList<ContagemMunicipio> out;
    for (const QString& m : ordem)
        out.append({m, int(membros.value(m).size())});
    // Towns with the most voters come first, and equal counts go by locale-aware name. Example:
    // town A with members 1, 2, 2 and town B with member 3 give A 2, then B 1.
    std::stable_sort(out.begin(), out.end(), [](const ContagemMunicipio& a, const ContagemMunicipio& b) {
        if (a.quantidade != b.quantidade)
            return a.quantidade > b.quantidade;
        return QString::localeAwareCompare(a.municipio, b.municipio) < 0;
    });
    return out;
}

QString quadro::linha(const QList<int>& celulas)
{
    // Example: cells {3, 2} give "+---+--+", and vazia gives "|   |  |" for the same widths.
    QString s(1, u'+');
    for (int n : celulas)
        s += QString(n, u'-') + u'+';
    return s;
}

QString quadro::vazia(const QList<int>& celulas)
{
    QString s(1, u'|');
    for (int n : celulas)
        s += QString(n, u' ') + u'|';
    return s;
}

namespace {
QString centraliza(const QString& texto, int largura)
{
    // The left padding is half the free space, rounded down, and the text is then padded or cut to
    // the width. Example: "ASSINATURA" (10 characters) in 41 gets 15 spaces before it and 16
    // after.
    const int esquerda = std::max(0, (largura - int(texto.size())) / 2);
    return (QString(esquerda, u' ') + texto).leftJustified(largura, u' ', true);
}
QString cabecalhoVotantes()
{
    // The title line of the voters frame, with cells 7, 69, 11 and 41 wide between the bars;
    // textoFolha prints it between two quadro::linha(quadro::votantes) lines.
    return u'|' + QStringLiteral(" ORDEM ") + u'|' + QStringLiteral(" NOME DO VOTANTE").leftJustified(69) + u'|'
        + QStringLiteral(" MATRICULA ") + u'|' + centraliza(QStringLiteral("ASSINATURA"), 41) + u'|';
}
QString cabecalhoChamada()
{
    return QStringLiteral("| Ordem |") + QStringLiteral(" Nome do Votante").leftJustified(111) + QStringLiteral("| Matrícula |");
}
QString cabecalhoMunicipios()
{
    return u'|' + QStringLiteral(" Município - UF").leftJustified(118) + QStringLiteral("| Quantidade |");
}
QString empresaDe(const report::Row& r)
{
    // Builds the employer line of the roll call and of the municipality blocks: the number through
    // listagem::zeros with 4, then the company name.
    return QStringLiteral("Empresa: ") + listagem::zeros(r.value(QStringLiteral("Patronal_ID")), 4) + QStringLiteral(" - ")
        + r.value(QStringLiteral("RazaoSocial")).toString();
}
QString chaveEmpresa(const report::Row& r)
{
    // The employer key is compared as text to find where one employer's rows end.
    return r.value(QStringLiteral("Patronal_ID")).toString();
}
} // namespace

QString NomeCabecalhoVotantes(const QString& nome, const QString& cnpj)
{
    // The configured NomeCabecalho replaces the union's name in the headings only when both
    // settings are filled and the configured CNPJ matches the union's. The CNPJs are compared by
    // their digits only, so punctuation doesn't matter.
    const QString instalacao = settings::text(QStringLiteral("Votantes"), QStringLiteral("CNPJ"));
    const QString texto = settings::text(QStringLiteral("Votantes"), QStringLiteral("NomeCabecalho"));
    auto digitos = [](QString s) { return s.remove(QRegularExpression(QStringLiteral("\\D"))); };
    if (!instalacao.isEmpty() && !texto.isEmpty() && digitos(instalacao) == digitos(cnpj))
        return texto;
    return nome;
}

// ---------------------------------------------------------------- page report

namespace {
QList<report::Row> numera(QList<report::Row> linhas, const QString& quebra)
{
    // Writes Ordem, a running number that restarts whenever the `quebra` column changes; with an
    // empty `quebra` the whole list is one sequence. Example: Patronal_ID 5, 5, 7 gives 1, 2, 1.
    int n = 0;
    QString anterior;
    bool primeiro = true;
    for (report::Row& r : linhas) {
        const QString chave = quebra.isEmpty() ? QString() : r.value(quebra).toString();
        if (primeiro || chave != anterior) {
            n = 0;
            anterior = chave;
            primeiro = false;
        }
        r.insert(QStringLiteral("Ordem"), ++n);
    }
    return linhas;
}

void junta(report::Document& destino, const report::Document& origem)
{
    // The first document is copied whole, keeping its name and page settings; later documents
    // contribute only their pages.
    if (destino.pages.isEmpty()) {
        destino = origem;
        return;
    }
    destino.pages.append(origem.pages);
}

report::Listing baseVotantes(const OpcoesVotantes& o, const QString& titulo)
{
    // The page-report lists share this base: A4 in the chosen orientation and a 14 mm letterhead
    // with the union's name, the CNPJ text under it and a rule at 12.5 mm.
    report::Listing l;
    l.name = QStringLiteral("Listagem de Votantes");
    l.page = report::PageSetup::a4(o.paisagem);
    l.title = titulo;
    const QString nome = o.nomeSindicato;
    const QString cnpj = o.descCnpj;
    l.letterheadMm = 14;
    l.letterhead = [nome, cnpj](report::Canvas& c) {
        c.text({0, 0, c.width(), 6}, nome, report::Font::arial(12, true), Qt::AlignCenter);
        c.text({0, 6.5, c.width(), 5}, cnpj, report::Font::arial(9), Qt::AlignCenter);
        c.line(0, 12.5, c.width(), 12.5);
    };
    return l;
}

// ---- the dot-matrix forms of the lists (compressed 17 cpi, inside frames)

constexpr int c17 = textprint::Compressed17;

report::TextCell fixo(int linha, QString texto, int coluna = 1)
{
    // Makes a cell that prints the same text on every row, `linha` lines below the record's line
    // and at `coluna`, in compressed print.
    return listagem::texto(
        linha, coluna, 0, [texto](const report::Row&) { return texto; }, c17);
}

// A row of a framed list: the empty cells at the record's line, the frame's line under it.
QList<report::TextCell> moldura(const QList<int>& celulas)
{
    return {fixo(0, quadro::vazia(celulas)), fixo(1, quadro::linha(celulas))};
}

// The voters sheet's rows: the running number, the name and the member's number in their cells
// (only the frame on blank sheets); its column titles (frame, heading, frame) from `linhaTitulos`.
report::TextLayout textoFolha(int linhaTitulos, bool avulsa = false)
{
    report::TextLayout t;
    t.header = {quadro::linha(quadro::votantes), cabecalhoVotantes(), quadro::linha(quadro::votantes)};
    t.headerStyles = {c17, c17, c17};
    t.headerLine = linhaTitulos;
    t.lastLine = 59;
    t.advance = 2;
    t.cells = moldura(quadro::votantes);
    // Blank sheets keep only the frame, so their placeholder rows print nothing in the cells.
    // Otherwise Ordem prints at column 3, the name at column 7 and the member number at column 48.
    if (!avulsa)
        t.cells << report::TextCell{QStringLiteral("Ordem"), 0, 3, 0, c17}
                << report::TextCell{QStringLiteral("Nome"), 0, 7, 40, c17}
                << report::TextCell{QStringLiteral("Socio_ID"), 0, 48, 0, c17};
    return t;
}

// The columns of a voters sheet (employer and user-member sheets alike).
QList<report::ListColumn> colunasFolha(bool paisagem)
{
    using report::Format;
    // Landscape widens the name and signature columns.
    return {
        {QStringLiteral("Ordem"), QStringLiteral("Ordem"), 15, Qt::AlignRight, Format::Code, 4},
        {QStringLiteral("Nome"), QStringLiteral("Nome do votante"), paisagem ? 120.0 : 85.0},
        {QStringLiteral("Socio_ID"), QStringLiteral("Matrícula"), 20, Qt::AlignRight, Format::Code, 7},
        {QStringLiteral("Assinatura"), QStringLiteral("Assinatura"), paisagem ? 110.0 : 65.0},
    };
}

// The employers' voters sheets: on the page report one group of header lines per employer (pages
// numbered per employer) and, with the city list, the voters grouped by their municipality; on the
// dot-matrix page the rows under the form's sheet header.
report::Listing folhaVotantes(const OpcoesVotantes& o)
{
    using report::Format;
    // A positive page count marks blank sheets, which get neither the city grouping nor the text
    // cells with member fields.
    const bool avulsas = o.folhasAvulsas > 0;
    report::Listing l = baseVotantes(o, QStringLiteral("FOLHA DE VOTANTES"));
    const QString eleicao = QStringLiteral("Eleições Sindicais realizadas em: ") + o.dataEleicao;
    // Three groups share the Patronal_ID key, so they change together and print three heading
    // lines per employer: the name with number and election date, the address, and then telephone,
    // town and table number.
    report::ListGroup& emp = l.addGroup(QStringLiteral("Patronal_ID"), QStringLiteral("Nome:"));
    emp.caption = [eleicao](const report::Row& r) {
        return r.value(QStringLiteral("RazaoSocial")).toString() + QStringLiteral("   ")
            + listagem::zeros(r.value(QStringLiteral("Patronal_ID")), 4) + QStringLiteral("      ") + eleicao;
    };
    // Each employer starts a new page and numbers its pages from 1.
    emp.newPage = true;
    emp.repeatHeader = true;
    emp.resetPageNumber = true;
    report::ListGroup& end = l.addGroup(QStringLiteral("Patronal_ID"), QStringLiteral("Endereço :"));
    end.caption = [](const report::Row& r) {
        return listagem::enderecoNumero(r) + QStringLiteral(" - ") + r.value(QStringLiteral("Complemento")).toString()
            + QStringLiteral("    Bairro: ") + r.value(QStringLiteral("Bairro")).toString();
    };
    end.repeatHeader = true;
    report::ListGroup& tel = l.addGroup(QStringLiteral("Patronal_ID"), QStringLiteral("Telefone:"));
    tel.caption = [](const report::Row& r) {
        return r.value(QStringLiteral("Telefone")).toString() + QStringLiteral("    Cidade : ")
            + r.value(QStringLiteral("NomeUF")).toString() + QStringLiteral("    Número da mesa :    ________________");
    };
    tel.repeatHeader = true;
    tel.columnTitles = true;
    // The municipality group nests under the employer and counts distinct members per town. It
    // relies on ConsultaVotantes sorting by town inside each employer.
    if (o.listaCidades && !avulsas) {
        report::ListGroup& cid = l.addGroup(QStringLiteral("NomeUFSocio"), QStringLiteral("Município:"));
        cid.totals = {{QStringLiteral("Total do município:"), report::Aggregate::CountDistinct,
                       QStringLiteral("Tipo_ID,Socio_ID"), Format::Integer, QString()}};
    }
    l.columns = colunasFolha(o.paisagem);
    l.lineMm = o.paisagem ? 6 : 6.5; // room to sign: 32 rows a page in portrait, 19 in landscape
    l.text = textoFolha(12, avulsas);
    return l;
}

// The roll call "Lista de Chamada": each employer on a new page with its heading (on the
// dot-matrix page the employer and the frame's titles, again on every page it continues on).
report::Listing chamadaVotantes(const OpcoesVotantes& o)
{
    using report::Format;
    // The roll call has one page group per employer, with its column titles and, at the end, a
    // count of its voters.
    report::Listing l = baseVotantes(o, QStringLiteral("Lista de Chamada"));
    report::ListGroup& emp = l.addGroup(QStringLiteral("Patronal_ID"), QStringLiteral("Empresa:"));
    emp.caption = [](const report::Row& r) {
        return r.value(QStringLiteral("RazaoSocial")).toString() + QStringLiteral("   ")
            + listagem::zeros(r.value(QStringLiteral("Patronal_ID")), 4);
    };
    emp.newPage = true;
    emp.repeatHeader = true;
    emp.columnTitles = true;
    emp.totals = {{QStringLiteral("Total de Votantes:  "), report::Aggregate::Count, QString(), Format::Integer, QString()}};
    l.columns = {
        {QStringLiteral("Ordem"), QStringLiteral("Ordem"), 15, Qt::AlignRight, Format::Code, 4},
        {QStringLiteral("Nome"), QStringLiteral("Nome do Votante"), 120},
        {QStringLiteral("Socio_ID"), QStringLiteral("Matrícula"), 25, Qt::AlignRight, Format::Code, 7},
    };
    l.text.headerLine = 1;
    l.text.lastLine = 61;
    l.text.advance = 2;
    l.text.cells = moldura(quadro::chamada);
    l.text.cells << report::TextCell{QStringLiteral("Ordem"), 0, 2, 0, c17}
                 << report::TextCell{QStringLiteral("Nome"), 0, 7, 40, c17}
                 << report::TextCell{QStringLiteral("Socio_ID"), 0, 73, 0, c17};
    report::TextGroup empresa;
    empresa.header = {{listagem::texto(0, 1, 0, empresaDe, c17), fixo(1, quadro::linha(quadro::chamada)),
                       fixo(2, cabecalhoChamada()), fixo(3, quadro::linha(quadro::chamada))},
                      0,
                      4};
    l.text.groups = {empresa};
    return l;
}

// The municipality counts of some voters as rows: "Town - UF" split in two, the count.
QList<report::Row> linhasMunicipios(const QList<report::Row>& votantes)
{
    // Splits at the last " - ", so a town name containing the separator stays whole: "Santo André
    // - SP" gives Santo André and SP. Without the separator, the whole text is the town and the UF
    // is empty.
    QList<report::Row> linhas;
    for (const ContagemMunicipio& c : ContaMunicipios(votantes)) {
        const int traco = int(c.municipio.lastIndexOf(QStringLiteral(" - ")));
        report::Row r;
        r.insert(QStringLiteral("MunicipioUF"), c.municipio);
        r.insert(QStringLiteral("Municipio"), traco < 0 ? c.municipio : c.municipio.left(traco));
        r.insert(QStringLiteral("UF"), traco < 0 ? QString() : c.municipio.mid(traco + 3));
        r.insert(QStringLiteral("Qtd"), c.quantidade);
        linhas << r;
    }
    return linhas;
}

// The municipality list of some voters: "Município", "UF", "Quantidade de Votantes" and the total;
// under the heading of an employer when one is given. On the dot-matrix page it opens with its
// title and frame and continues on pages that start with a frame line.
report::Listing municipiosVotantes(const OpcoesVotantes& o, const report::Row* empresa)
{
    using report::Format;
    report::Listing l = baseVotantes(o, QStringLiteral("Relação de Municípios com quantidade de votantes"));
    // With an employer, one group whose key is the constant 0 covers every row, so its heading and
    // column titles print once, before the counts.
    if (empresa) {
        const QString caption = empresa->value(QStringLiteral("RazaoSocial")).toString() + QStringLiteral("   ")
            + listagem::zeros(empresa->value(QStringLiteral("Patronal_ID")), 4);
        report::ListGroup& emp = l.addGroup(QString(), QStringLiteral("Empresa:"));
        emp.key = [](const report::Row&) { return QVariant(0); };
        emp.caption = [caption](const report::Row&) { return caption; };
        emp.columnTitles = true;
    }
    l.columns = {
        {QStringLiteral("Municipio"), QStringLiteral("Município"), 100},
        {QStringLiteral("UF"), QStringLiteral("UF"), 15},
        {QStringLiteral("Qtd"), QStringLiteral("Quantidade de Votantes"), 45, Qt::AlignRight, Format::Integer},
    };
    // The total adds up the per-town counts in Qtd.
    l.totals = {{QStringLiteral("Total de Votantes:  "), report::Aggregate::Sum, QStringLiteral("Qtd"), Format::Integer,
                 QStringLiteral("Qtd")}};

    QList<QPair<QString, int>> abertura; // text and column of each line of the block's heading
    if (empresa)
        abertura.append({empresaDe(*empresa), 1});
    // Example: this title has 48 characters, so it starts at column 40 - 24 = 16.
    abertura.append({l.title, 40 - int(l.title.size()) / 2}); // centred on column 40
    abertura.append({quadro::linha(quadro::municipios), 1});
    abertura.append({cabecalhoMunicipios(), 1});
    abertura.append({quadro::linha(quadro::municipios), 1});
    // Each heading line becomes a fixed cell at its own line offset. The advance equals the number
    // of lines, so the first row prints after them.
    for (int i = 0; i < abertura.size(); ++i)
        l.text.opening.cells << fixo(i, abertura[i].first, abertura[i].second);
    l.text.opening.lines = 0;
    l.text.opening.advance = int(abertura.size());
    l.text.header = {quadro::linha(quadro::municipios)};
    l.text.headerStyles = {c17};
    l.text.headerLine = 1;
    l.text.lastLine = 61;
    l.text.advance = 2;
    l.text.cells = moldura(quadro::municipios);
    // Prints the town at column 2, cut to 40 characters, or "Sem município" when the member had no
    // town; the count goes at column 76.
    l.text.cells << listagem::texto(
        0, 2, 0,
        [](const report::Row& r) {
            const QString m = r.value(QStringLiteral("MunicipioUF")).toString();
            return m.isEmpty() ? QStringLiteral("Sem município") : m.left(40);
        },
        c17);
    l.text.cells << report::TextCell{QStringLiteral("Qtd"), 0, 76, 0, c17, true};
    // The summary is a fixed label at column 78, right-aligned, printed once after the rows.
    report::TextCell total = fixo(0, QStringLiteral("Total de Votantes: "), 78);
    total.right = true;
    total.total = 0;
    l.text.summary = {{total}, 0, 1};
    return l;
}

report::Document listaMunicipios(const OpcoesVotantes& o, const QList<report::Row>& votantes, const report::Row* empresa)
{
    return municipiosVotantes(o, empresa).build(linhasMunicipios(votantes));
}

// The municipality block of a dot-matrix job, from line 1 of the current page.
void imprimeMunicipios(textprint::TextReport& rp, int& linha, const report::Listing*& lista, const report::Listing& municipios,
                       const QList<report::Row>& votantes)
{
    // Points the caller's list pointer (m_lista) at the block while it prints, so a page break
    // inside it lets rpRelatorioNewPage reprint the block's header. The pointer is cleared
    // afterwards, since `municipios` belongs to the caller's scope.
    linha = 1;
    lista = &municipios;
    textprint::printRows(rp, municipios, linhasMunicipios(votantes), linha);
    lista = nullptr;
}

// The frame of a dot-matrix voters sheet page: title, union, election line and sheet number at
// the top, the maker and the date at the foot.
void molduraFolha(textprint::TextReport& rp, int pagina, const QString& sindicato)
{
    rp.print(1, 1, QString(80, u'='));
    rp.printCentered(2, 40, QStringLiteral("FOLHA DE VOTANTES"), textprint::Bold | textprint::Underline | textprint::Expanded);
    rp.printCentered(3, 40, sindicato, textprint::Bold);
    rp.print(5, 1, QStringLiteral("Eleicoes Sindicais realizadas em: ") + QString(24, u'_'));
    rp.printRight(5, 80, QStringLiteral("FOLHA :  ") + listagem::zeros(pagina, 3));
    rp.print(61, 1, QString(80, u'='));
    rp.print(62, 1, QStringLiteral("Halvorin Sistemas"), textprint::Compressed20);
    rp.printRight(62, 80, QStringLiteral("Impresso em : ") + sysclock::today().toString(QStringLiteral("dd/MM/yyyy")),
                  textprint::Compressed20);
}
} // namespace

report::Document RelatorioVotantes(const QList<report::Row>& votantes, const OpcoesVotantes& o)
{
    report::Document doc;
    const bool avulsas = o.folhasAvulsas > 0;
    if (o.listaVotantes || avulsas) {
        report::Listing l = folhaVotantes(o);
        QList<report::Row> linhas;
        if (avulsas) {
            // Blank sheets carry no maker line.
            l.maker.clear();
            // Empty rows under the employer's header: the rows of one page times the pages.
            const int porPagina = o.paisagem ? 19 : 32;
            // The template is the employer row from ConsultaFolhaAvulsa, so the heading shows its
            // data; removing Nome and Socio_ID leaves the row cells empty.
            report::Row vazia = votantes.value(0);
            vazia.remove(QStringLiteral("Nome"));
            vazia.remove(QStringLiteral("Socio_ID"));
            // Example: 3 portrait sheets give 32 × 3 = 96 empty rows.
            for (int i = 0; i < porPagina * o.folhasAvulsas; ++i)
                linhas << vazia;
            junta(doc, l.build(linhas));
        } else if (o.listaCidades) {
            // Each employer's sheets, then its own municipality list.
            const QList<report::Row> numeradas = numera(votantes, QStringLiteral("Patronal_ID"));
            // Slices the numbered rows into runs of one Patronal_ID. The numbering happened before
            // slicing and restarts per employer, so each run keeps its numbers.
            for (int i = 0; i < numeradas.size();) {
                int fim = i;
                while (fim < numeradas.size()
                       && numeradas[fim].value(QStringLiteral("Patronal_ID"))
                           == numeradas[i].value(QStringLiteral("Patronal_ID")))
                    ++fim;
                const QList<report::Row> daEmpresa = numeradas.mid(i, fim - i);
                junta(doc, l.build(daEmpresa));
                // The employer's own municipality list takes its heading from the employer's first
                // row.
                junta(doc, listaMunicipios(o, daEmpresa, &daEmpresa.first()));
                i = fim;
            }
        } else {
            junta(doc, l.build(numera(votantes, QStringLiteral("Patronal_ID"))));
        }
    }
    // The roll call and the overall municipality list are skipped for blank sheets, whose rows
    // have no members.
    if (o.listaChamada && !avulsas)
        junta(doc, chamadaVotantes(o).build(numera(votantes, QStringLiteral("Patronal_ID"))));
    if (o.listaCidades && !avulsas)
        junta(doc, listaMunicipios(o, votantes, nullptr));
    // The name is set last because junta copies the first document's name along with it.
    doc.name = QStringLiteral("Listagem de Votantes");
    return doc;
}

report::Listing ListagemVotantesPlanilha()
{
    using report::Format;
    // The spreadsheet layout has one sheet per employer (sheetTitle Empresa) with the group
    // heading hidden, and flat rows of code, town, running number, name and member number.
    report::Listing l;
    l.name = QStringLiteral("Listagem de Votantes");
    report::ListGroup& emp = l.addGroup(QStringLiteral("Patronal_ID"), QString());
    emp.caption = [](const report::Row& r) { return r.value(QStringLiteral("RazaoSocial")).toString(); };
    emp.sheetTitle = QStringLiteral("Empresa");
    emp.showHeader = false;
    l.columns = {
        {QStringLiteral("Patronal_ID"), QStringLiteral("Código"), 15, Qt::AlignRight, Format::Integer},
        {QStringLiteral("NomeUFSocio"), QStringLiteral("Município"), 40},
        {QStringLiteral("Ordem"), QStringLiteral("Ordem"), 15, Qt::AlignRight, Format::Integer},
        {QStringLiteral("Nome"), QStringLiteral("Nome do votante"), 80},
        {QStringLiteral("Socio_ID"), QStringLiteral("Matrícula"), 20, Qt::AlignRight, Format::Integer},
    };
    return l;
}

// ---------------------------------------------------------------- the employer form

namespace {
QRadioButton* radio(QWidget* parent, QLayout* layout, const char* name, const QString& caption)
{
    auto* b = new QRadioButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    layout->addWidget(b);
    return b;
}
QCheckBox* caixa(QWidget* parent, const char* name, const QString& caption, bool marcada)
{
    auto* b = new QCheckBox(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setChecked(marcada);
    return b;
}
QDateEdit* campoData(QWidget* parent)
{
    // The registration cut-off field starts at today.
    auto* d = new QDateEdit(parent);
    d->setObjectName(QStringLiteral("dtDataAssociacao"));
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
    d->setDate(sysclock::today());
    ui::selectOnEntry(d);
    return d;
}
} // namespace

TformRelVotantes::TformRelVotantes(QWidget* parent) : TformRelatorioPagina(parent)
{
    setObjectName(QStringLiteral("formRelVotantes"));
    setWindowTitle(QStringLiteral("Listagem de Votantes"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The e-mail button runs the spreadsheet output, and btnArquivo is shown as well.
    btnemail->setText(QStringLiteral("Gerar Arquivo"));
    ui::showOnBar(btnemail, true);
    ui::showOnBar(btnArquivo, true);
    connect(btnemail, &QToolButton::clicked, this, [this] { executa(Arquivo); });

    auto* grid = new QGridLayout(Panel1);
    auto* empresa = new QGroupBox(QStringLiteral("Empresa"), Panel1);
    auto* empresaLayout = new QHBoxLayout(empresa);
    txtCodEmp = new QLineEdit(empresa);
    txtCodEmp->setObjectName(QStringLiteral("txtCodEmp"));
    txtCodEmp->setMaximumWidth(70);
    txtCodEmp->setPlaceholderText(QStringLiteral("0"));
    lcbPatronal = new LookupCombo(empresa);
    lcbPatronal->setObjectName(QStringLiteral("lcbPatronal"));
    empresaLayout->addWidget(txtCodEmp);
    empresaLayout->addWidget(lcbPatronal, 1);
    grid->addWidget(empresa, 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Data da eleição"), Panel1), 1, 0);
    txtDataEleicao = new QLineEdit(Panel1);
    txtDataEleicao->setObjectName(QStringLiteral("txtDataEleicao"));
    grid->addWidget(txtDataEleicao, 1, 1);
    ckDataAssociacao = caixa(Panel1, "ckDataAssociacao", QStringLiteral("Somente associados até o dia"), true);
    grid->addWidget(ckDataAssociacao, 2, 0);
    dtDataAssociacao = campoData(Panel1);
    grid->addWidget(dtDataAssociacao, 2, 1);
    // The cut-off date can be edited only while its box is checked; GeraRelatorio ignores the date
    // when the box isn't checked.
    connect(ckDataAssociacao, &QCheckBox::toggled, dtDataAssociacao, &QWidget::setEnabled);
    grid->addWidget(new QLabel(QStringLiteral("Ordenar por"), Panel1), 3, 0);
    // Starts at Código (index 0), which ConsultaVotantes reads as ordering by number.
    cbOrdem = criaOrdem({QStringLiteral("Código"), QStringLiteral("Nome")}, 0);
    grid->addWidget(cbOrdem, 3, 1);
    auto* tipo = new QHBoxLayout;
    ckMatricial = radio(Panel1, tipo, "ckMatricial", QStringLiteral("Matricial"));
    ckJato = radio(Panel1, tipo, "ckJato", QStringLiteral("Jato/Laser"));
    ckJato->setChecked(true);
    grid->addLayout(tipo, 4, 0, 1, 2);
    rgFormato = new QGroupBox(QStringLiteral("Formato de Impressão"), Panel1);
    rgFormato->setObjectName(QStringLiteral("rgFormato"));
    auto* formato = new QHBoxLayout(rgFormato);
    rbRetrato = radio(rgFormato, formato, "rbRetrato", QStringLiteral("Retrato"));
    rbPaisagem = radio(rgFormato, formato, "rbPaisagem", QStringLiteral("Paisagem"));
    rbRetrato->setChecked(true);
    grid->addWidget(rgFormato, 5, 0, 1, 2);
    ckListaVotantes = caixa(Panel1, "ckListaVotantes", QStringLiteral("Imprimir Lista de Votantes"), true);
    ckListaChamada = caixa(Panel1, "ckListaChamada", QStringLiteral("Imprimir Lista de chamada"), true);
    ckListaCidades = caixa(Panel1, "ckListaCidades", QStringLiteral("Imprimir lista de cidades"), false);
    ckAvulsas = caixa(Panel1, "ckAvulsas", QStringLiteral("Imprimir Folhas Avulsas"), false);
    txtQtdPaginas = new QSpinBox(Panel1);
    txtQtdPaginas->setObjectName(QStringLiteral("txtQtdPaginas"));
    txtQtdPaginas->setRange(0, 999);
    grid->addWidget(ckListaVotantes, 6, 0, 1, 2);
    grid->addWidget(ckListaChamada, 7, 0, 1, 2);
    grid->addWidget(ckListaCidades, 8, 0, 1, 2);
    grid->addWidget(ckAvulsas, 9, 0);
    grid->addWidget(txtQtdPaginas, 9, 1);

    lcbPatronal->showLookup(QStringLiteral("qryPatronalLookup")); // the employers' shared list
    // Typing a positive whole number selects that employer in the lookup; anything else clears it.
    connect(txtCodEmp, &QLineEdit::textEdited, this, [this](const QString& t) {
        bool ok = false;
        const qlonglong codigo = t.trimmed().toLongLong(&ok);
        if (ok && codigo > 0)
            lcbPatronal->setKey(codigo);
        else
            lcbPatronal->clearKey();
    });
    // The lookup writes its key back to the code field, except while that field has focus, so it
    // doesn't rewrite the text being typed.
    connect(lcbPatronal, &LookupCombo::keyChanged, this, [this](const QVariant& k) {
        if (!txtCodEmp->hasFocus())
            txtCodEmp->setText(k.isNull() ? QString() : k.toString());
    });
    connect(ckAvulsas, &QCheckBox::clicked, this, &TformRelVotantes::ckAvulsasClick);
    connect(ckJato, &QRadioButton::clicked, this, &TformRelVotantes::ckJatoClick);
    connect(ckMatricial, &QRadioButton::clicked, this, &TformRelVotantes::ckMatricialClick);
    // Sets the initial enabled states from the blank-sheets box, which starts unchecked.
    ckAvulsasClick();
    resize(480, 520);
}

void TformRelVotantes::ckAvulsasClick()
{
    const bool avulsas = ckAvulsas->isChecked();
    // Blank sheets allow neither the roll call nor the city list; unchecking blank sheets resets
    // the page count to 0.
    ckListaChamada->setEnabled(!avulsas);
    ckListaCidades->setEnabled(!avulsas);
    txtQtdPaginas->setEnabled(avulsas);
    if (avulsas) {
        ckListaChamada->setChecked(false);
        ckListaCidades->setChecked(false);
    } else {
        txtQtdPaginas->setValue(0);
    }
}

void TformRelVotantes::ckJatoClick()
{
    btnemail->setEnabled(true);
    rgFormato->setEnabled(true);
}

void TformRelVotantes::ckMatricialClick()
{
    // Dot-matrix output has no file or orientation choice, so the format falls back to portrait.
    btnemail->setEnabled(false);
    rgFormato->setEnabled(false);
    rbRetrato->setChecked(true);
}

void TformRelVotantes::rpRelatorioNewPage(int pagina)
{
    if (ImprimirCabecalho)
        ImprimeCabecalhoVotantes(pagina);
    else
        linha = m_lista ? textprint::printHeader(rpRelatorio, m_lista->text) : 15;
}

void TformRelVotantes::ImprimeCabecalhoVotantes(int pagina)
{
    // m_atual is the employer whose sheet is printing; ImprimeMatricial switches it before the
    // page break to each new employer.
    const report::Row& r = m_atual;
    molduraFolha(rpRelatorio, pagina, nomeSindicato());
    rpRelatorio.print(7, 1,
                      listagem::zeros(r.value(QStringLiteral("Patronal_ID")), 4) + QStringLiteral(" - ")
                          + listagem::corta(r.value(QStringLiteral("RazaoSocial")), 33));
    rpRelatorio.print(8, 1,
                      (r.value(QStringLiteral("Endereco")).toString() + QStringLiteral(", ")
                       + r.value(QStringLiteral("Numero")).toString() + QStringLiteral(" - ")
                       + r.value(QStringLiteral("Complemento")).toString())
                          .left(58));
    rpRelatorio.print(8, 60, listagem::corta(r.value(QStringLiteral("Bairro")), 21));
    rpRelatorio.print(9, 1, (QStringLiteral("Telefone: ") + r.value(QStringLiteral("Telefone")).toString()).left(24));
    rpRelatorio.print(9, 26, listagem::corta(r.value(QStringLiteral("NomeUF")), 55));
    rpRelatorio.print(10, 1, QStringLiteral("Numero da mesa :   ") + QString(13, u'_'));
    linha = textprint::printHeader(rpRelatorio, textoFolha(12));
}

void TformRelVotantes::ImprimeMatricial(const QList<report::Row>& linhas, int avulsas)
{
    // The voters sheet prints when asked for or for blank sheets; the roll call and city list
    // print only without blank sheets.
    const bool votantes = ckListaVotantes->isChecked() || avulsas > 0;
    const bool chamada = ckListaChamada->isChecked() && avulsas == 0;
    const bool cidades = ckListaCidades->isChecked() && avulsas == 0;
    // Only the fields these text layouts read are set: the page count chooses frame-only cells and
    // the city flag adds the municipality blocks.
    OpcoesVotantes o;
    o.listaCidades = cidades;
    o.folhasAvulsas = avulsas;
    // The page callback reads these, so they are set before the report opens: the first employer
    // for the sheet heading, no list, and the sheet frame switched on.
    m_atual = linhas.value(0);
    m_lista = nullptr;
    ImprimirCabecalho = votantes;
    rpRelatorio.setTitle(QStringLiteral("Listagem de Votantes"));
    rpRelatorio.open();
    bool impresso = false;
    // Each list after the first on a new page, whose heading the list prints itself.
    auto novaLista = [&] {
        if (impresso)
            rpRelatorio.newPage();
        impresso = true;
    };

    if (avulsas > 0) {
        // Blank sheets: the employer's header over empty rows, as many pages as asked.
        const report::Listing folha = folhaVotantes(o);
        // Works out how many rows fit on one page from the line the heading left. If `linha` is
        // 15, (59 - 15) / 2 + 1 = 23.
        const int porPagina = (folha.text.lastLine - linha) / folha.text.advance + 1;
        // The employer row is repeated as each blank row; the frame-only cells print none of its
        // fields.
        textprint::printRows(rpRelatorio, folha, QList<report::Row>(porPagina * avulsas, m_atual), linha);
        impresso = true;
    } else if (votantes) {
        // Each employer's sheets (the running number goes on from one employer to the next), then
        // with the city list its municipality block.
        impresso = true;
        const report::Listing folha = folhaVotantes(o);
        // With an empty key, the running number continues across employers.
        const QList<report::Row> numeradas = numera(linhas, QString());
        for (int i = 0; i < numeradas.size();) {
            int fim = i;
            while (fim < numeradas.size() && chaveEmpresa(numeradas[fim]) == chaveEmpresa(numeradas[i]))
                ++fim;
            const QList<report::Row> daEmpresa = numeradas.mid(i, fim - i);
            // For a new employer, m_atual is switched before the page break so the callback prints
            // that employer's heading.
            if (i > 0) {
                m_atual = daEmpresa.first();
                rpRelatorio.newPage();
            }
            const int antes = i;
            // Progress is reported over all rows, offset by the rows of earlier employers.
            textprint::printRows(rpRelatorio, folha, daEmpresa, linha,
                                 [&](int feitas, int) { progresso(antes + feitas, int(numeradas.size())); });
            if (cidades) {
                // The municipality block gets a fresh page without the sheet frame; the frame is
                // switched back on for the next employer's page break.
                ImprimirCabecalho = false;
                rpRelatorio.newPage();
                imprimeMunicipios(rpRelatorio, linha, m_lista, municipiosVotantes(o, &daEmpresa.first()), daEmpresa);
            }
            ImprimirCabecalho = true;
            i = fim;
        }
    }
    // From here on, pages carry the heading of m_lista instead of the sheet frame.
    ImprimirCabecalho = false;

    if (chamada) {
        const report::Listing lista = chamadaVotantes(o);
        // m_lista is set before the page break so the callback knows the list. It points to the
        // local listing only while it prints and is cleared before the listing goes out of scope.
        m_lista = &lista;
        novaLista();
        linha = textprint::printHeader(rpRelatorio, lista.text);
        // The roll call restarts its numbers with each employer, unlike the sheets above.
        textprint::printRows(rpRelatorio, lista, numera(linhas, QStringLiteral("Patronal_ID")), linha);
        m_lista = nullptr;
    }

    if (cidades) {
        novaLista();
        imprimeMunicipios(rpRelatorio, linha, m_lista, municipiosVotantes(o, nullptr), linhas);
    }
}

void TformRelVotantes::GeraRelatorio(char saida)
{
    if (!exigeOrdem(cbOrdem))
        return;
    // The page count is used only while the blank-sheets box is checked.
    const int avulsas = ckAvulsas->isChecked() ? txtQtdPaginas->value() : 0;
    const QVariant patronal = lcbPatronal->key();
    if (ckAvulsas->isChecked()) {
        // Blank sheets need an employer, since they print its heading, and at least one page.
        if (patronal.isNull() || patronal.toLongLong() == 0) {
            ui::message(QStringLiteral("É necessário indicar a empresa para Lista Avulsa!"), QStringLiteral("Atenção"),
                        ui::Icon::Warning, ui::Ok, this);
            return;
        }
        if (avulsas < 1) {
            ui::message(QStringLiteral("É necessário indicar a quantidade de Páginas para Lista Avulsa!"),
                        QStringLiteral("Atenção"), ui::Icon::Warning, ui::Ok, this);
            return;
        }
    }
    QSqlQuery q;
    q.setForwardOnly(true);
    FiltroVotantes f;
    f.patronal = patronal;
    // An unchecked box sends an invalid date, which ConsultaVotantes reads as no cut-off.
    f.associadosAte = ckDataAssociacao->isChecked() ? dtDataAssociacao->date() : QDate();
    f.ordem = cbOrdem->currentIndex();
    // With the city list, the query also sorts by the member's town inside each employer.
    f.porCidade = ckListaCidades->isChecked();
    const db::SqlText consulta = avulsas > 0 ? ConsultaFolhaAvulsa(patronal) : ConsultaVotantes(f);
    if (!consulta.exec(q))
        throw db::Error(QStringLiteral("Não foi possível ler os votantes."), q.lastError().text());
    const QList<report::Row> linhas = report::rowsOf(q);
    if (semDados(linhas.isEmpty()))
        return;

    if (ckMatricial->isChecked()) {
        ImprimeMatricial(linhas, avulsas);
        // The text job keeps Pdf and Tela as they are and sends any other output to the printer.
        emiteTexto(saida == Pdf ? Pdf : saida == Tela ? Tela : Impressora, QStringLiteral("ListaVotantes.pdf"));
        return;
    }
    const QSqlRecord sindicato = registroSindicato();
    OpcoesVotantes o;
    o.listaVotantes = ckListaVotantes->isChecked();
    o.listaChamada = ckListaChamada->isChecked();
    o.listaCidades = ckListaCidades->isChecked();
    o.folhasAvulsas = avulsas;
    o.paisagem = rbPaisagem->isChecked();
    o.dataEleicao = txtDataEleicao->text();
    // The heading name may be replaced by the configured one, through NomeCabecalhoVotantes.
    o.nomeSindicato = NomeCabecalhoVotantes(sindicato.value(QStringLiteral("Nome")).toString(),
                                            sindicato.value(QStringLiteral("CNPJ")).toString());
    o.descCnpj = sindicato.value(QStringLiteral("DescCNPJ")).toString();
    if (saida == Arquivo) {
        const report::Listing planilha = ListagemVotantesPlanilha();
        // The spreadsheet gets the rows numbered per employer, the same numbers numera gives by
        // Patronal_ID.
        QList<report::Row> numeradas = linhas;
        int n = 0;
        for (int i = 0; i < numeradas.size(); ++i) {
            if (i == 0 || chaveEmpresa(numeradas[i]) != chaveEmpresa(numeradas[i - 1]))
                n = 0;
            numeradas[i].insert(QStringLiteral("Ordem"), ++n);
        }
        emite({}, Arquivo, QStringLiteral("ListaVotantes.XLS"), &planilha, &numeradas);
        return;
    }
    emite(RelatorioVotantes(linhas, o), saida, QStringLiteral("ListaVotantes.pdf"));
}

// ---------------------------------------------------------------- the user members' form

TformRelVotantesSocUsuario::TformRelVotantesSocUsuario(QWidget* parent) : TformRelatorioPagina(parent)
{
    setObjectName(QStringLiteral("formRelVotantesSocUsuario"));
    setWindowTitle(QStringLiteral("Listagem de Votantes - Sócios Usuários"));
    setAttribute(Qt::WA_DeleteOnClose);
    btnemail->setText(QStringLiteral("Gerar Arquivo"));
    ui::showOnBar(btnemail, true);
    connect(btnemail, &QToolButton::clicked, this, [this] { executa(Arquivo); });

    auto* grid = new QGridLayout(Panel1);
    grid->addWidget(new QLabel(QStringLiteral("Data da eleição"), Panel1), 0, 0);
    txtDataEleicao = new QLineEdit(Panel1);
    txtDataEleicao->setObjectName(QStringLiteral("txtDataEleicao"));
    grid->addWidget(txtDataEleicao, 0, 1);
    ckDataAssociacao = caixa(Panel1, "ckDataAssociacao", QStringLiteral("Somente associados até o dia"), true);
    grid->addWidget(ckDataAssociacao, 1, 0);
    dtDataAssociacao = campoData(Panel1);
    grid->addWidget(dtDataAssociacao, 1, 1);
    connect(ckDataAssociacao, &QCheckBox::toggled, dtDataAssociacao, &QWidget::setEnabled);
    grid->addWidget(new QLabel(QStringLiteral("Ordenar por"), Panel1), 2, 0);
    cbOrdem = criaOrdem({QStringLiteral("Código"), QStringLiteral("Nome")}, 0);
    grid->addWidget(cbOrdem, 2, 1);
    auto* tipo = new QHBoxLayout;
    ckMatricial = radio(Panel1, tipo, "ckMatricial", QStringLiteral("Matricial"));
    ckJato = radio(Panel1, tipo, "ckJato", QStringLiteral("Jato/Laser (Mod. 6180)"));
    ckJato->setChecked(true);
    grid->addLayout(tipo, 3, 0, 1, 2);
    ckListaCidades = caixa(Panel1, "ckListaCidades", QStringLiteral("Imprimir lista de cidades"), false);
    grid->addWidget(ckListaCidades, 4, 0, 1, 2);
    // The checked towns become the filter, and CheckBox1 checks or clears them all.
    lvMunicipios = new dbui::CheckList(Panel1);
    lvMunicipios->setObjectName(QStringLiteral("lvMunicipios"));
    lvMunicipios->setColumns({QStringLiteral("Município")});
    grid->addWidget(lvMunicipios, 5, 0, 1, 2);
    CheckBox1 = caixa(Panel1, "CheckBox1", QStringLiteral("Selecionar &Todos"), false);
    lvMunicipios->bindSelectAll(CheckBox1);
    grid->addWidget(CheckBox1, 6, 0, 1, 2);
    connect(ckJato, &QRadioButton::clicked, this, [this] { btnemail->setEnabled(true); });
    connect(ckMatricial, &QRadioButton::clicked, this, [this] { btnemail->setEnabled(false); });
    // The towns are loaded when the form opens.
    CarregaMunicipios();
    resize(460, 520);
}

void TformRelVotantesSocUsuario::CarregaMunicipios()
{
    lvMunicipios->clearRows();
    QSqlQuery q;
    q.setForwardOnly(true);
    // Reads the towns of all members, whatever their type; ORDER BY 2 sorts by the displayed "Town
    // - UF".
    if (!q.exec(QStringLiteral("SELECT DISTINCT M.Municipio_ID, (M.Nome || ' - ' || U.Sigla) AS MunicipioUF "
                               "FROM Socios S LEFT JOIN Municipios M ON S.Municipio_ID = M.Municipio_ID "
                               "LEFT JOIN UFs U ON M.UF_ID = U.UF_ID ORDER BY 2")))
        throw db::Error(QStringLiteral("Não foi possível ler os municípios."), q.lastError().text());
    while (q.next()) {
        const QString nome = q.value(1).toString();
        // The town code is the row's key. A member without a town yields an empty name, which is
        // shown as Nenhum.
        lvMunicipios->addRow(q.value(0), {nome.isEmpty() ? QStringLiteral("Nenhum") : nome});
    }
}

void TformRelVotantesSocUsuario::rpRelatorioNewPage(int pagina)
{
    // Works as in the employer form, except that the first free line without a list is 13.
    if (ImprimirCabecalho)
        ImprimeCabecalhoVotantes(pagina);
    else
        linha = m_lista ? textprint::printHeader(rpRelatorio, m_lista->text) : 13;
}

void TformRelVotantesSocUsuario::ImprimeCabecalhoVotantes(int pagina)
{
    molduraFolha(rpRelatorio, pagina, nomeSindicato());
    rpRelatorio.print(8, 1, QStringLiteral("Numero da mesa :   ") + QString(13, u'_'));
    linha = textprint::printHeader(rpRelatorio, textoFolha(10));
}

void TformRelVotantesSocUsuario::GeraRelatorio(char saida)
{
    // At least one town must be checked, since the query filters on the checked towns.
    if (!lvMunicipios->anyChecked()) {
        ui::message(QStringLiteral("Selecione pelo menos um município!"), QStringLiteral("Atenção"), ui::Icon::Warning, ui::Ok,
                    this);
        return;
    }
    if (!exigeOrdem(cbOrdem))
        return;
    FiltroVotantesUsuario f;
    f.municipios = lvMunicipios->checkedCodes();
    f.associadosAte = ckDataAssociacao->isChecked() ? dtDataAssociacao->date() : QDate();
    f.ordem = cbOrdem->currentIndex();
    f.porCidade = ckListaCidades->isChecked();
    QSqlQuery q;
    q.setForwardOnly(true);
    if (!ConsultaVotantesUsuario(f).exec(q))
        throw db::Error(QStringLiteral("Não foi possível ler os votantes."), q.lastError().text());
    const QList<report::Row> linhas = report::rowsOf(q);
    if (semDados(linhas.isEmpty()))
        return;

    const QSqlRecord sindicato = registroSindicato();
    report::Listing l;
    l.name = QStringLiteral("Listagem de Votantes");
    l.title = QStringLiteral("FOLHA DE VOTANTES");
    const QString nome = NomeCabecalhoVotantes(sindicato.value(QStringLiteral("Nome")).toString(),
                                               sindicato.value(QStringLiteral("CNPJ")).toString());
    const QString eleicao = QStringLiteral("Eleições Sindicais realizadas em: ") + txtDataEleicao->text()
        + QStringLiteral("      Número da mesa :    ________________");
    // A 20 mm letterhead: the union's name, then the election date and table number line, and a
    // rule at 18.5 mm.
    l.letterheadMm = 20;
    l.letterhead = [nome, eleicao](report::Canvas& c) {
        c.text({0, 0, c.width(), 6}, nome, report::Font::arial(12, true), Qt::AlignCenter);
        c.text({0, 8, c.width(), 5}, eleicao, report::Font::arial(9), Qt::AlignLeft | Qt::AlignVCenter);
        c.line(0, 18.5, c.width(), 18.5);
    };
    QList<report::Row> numeradas = linhas;
    const bool porCidade = ckListaCidades->isChecked();
    int n = 0;
    for (int i = 0; i < numeradas.size(); ++i) {
        // The running number restarts with each municipality only when the sheet is grouped by it.
        if (i == 0
            || (porCidade
                && numeradas[i].value(QStringLiteral("NomeUFSocio")) != numeradas[i - 1].value(QStringLiteral("NomeUFSocio"))))
            n = 0;
        numeradas[i].insert(QStringLiteral("Ordem"), ++n);
    }
    // With the city list, the sheet groups rows by the member's town, each town with its column
    // titles and its member count.
    if (porCidade) {
        report::ListGroup& cid = l.addGroup(QStringLiteral("NomeUFSocio"), QStringLiteral("Município:"));
        cid.columnTitles = true;
        cid.repeatHeader = true;
        cid.totals = {
            {QStringLiteral("Total do município:"), report::Aggregate::Count, QString(), report::Format::Integer, QString()}};
        cid.sheetTitle = QStringLiteral("Município");
    }
    l.columns = colunasFolha(false);
    l.lineMm = 7;
    l.text = textoFolha(10);

    if (ckMatricial->isChecked()) {
        // One sheet, the running number over all of it; with the city list the municipality block.
        ImprimirCabecalho = true;
        m_lista = nullptr;
        rpRelatorio.setTitle(QStringLiteral("Listagem de Votantes"));
        rpRelatorio.open();
        // The text job numbers all rows in one sequence (empty key), not town by town.
        textprint::printRows(rpRelatorio, l, numera(linhas, QString()), linha,
                             [this](int feitas, int total) { progresso(feitas, total); });
        ImprimirCabecalho = false;
        if (porCidade) {
            rpRelatorio.newPage();
            // A default OpcoesVotantes is enough, because only the municipality listing's text
            // layout is used here.
            OpcoesVotantes o;
            imprimeMunicipios(rpRelatorio, linha, m_lista, municipiosVotantes(o, nullptr), linhas);
        }
        // Tela stays on screen, and any other output goes to the printer.
        emiteTexto(saida == Tela ? Tela : Impressora);
        return;
    }
    if (saida == Arquivo) {
        // The spreadsheet takes this same listing and the numbered rows.
        emite({}, Arquivo, QStringLiteral("ListaVotantes.XLS"), &l, &numeradas);
        return;
    }
    report::Document doc = l.build(numeradas);
    if (porCidade) {
        // Appends only the overall municipality list, with the union's name for its letterhead.
        OpcoesVotantes o;
        o.listaVotantes = false;
        o.listaChamada = false;
        o.listaCidades = true;
        o.nomeSindicato = nome;
        junta(doc, RelatorioVotantes(linhas, o));
    }
    emite(doc, saida);
}
