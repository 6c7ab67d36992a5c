/*
 * Builds four member reports: cancelled members, dismissed members, birthdays and years of
 * membership. Each report has a query function, optionally a row step that adds computed columns,
 * a listing description, and a form derived from TformRelSocEvento. A form's GeraRelatorio reads
 * its controls into a filter, le runs the query and turns it into rows, and the result is printed
 * as fixed-column text by ImprimeTexto. The dismissed and birthday forms instead build the listing
 * and send it through emite when Jato/Laser is ticked. ImprimeTexto stores the listing in m_texto
 * before opening rpRelatorio, because rpRelatorioNewPage prints the header of that stored listing
 * on each new page and resets linha.
 */
#include "registries/listings/RelSocEventos.h"

#include "core/forms/Listagem.h"
#include "platform/db/Database.h"
#include "platform/textprint/ListingText.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/SelectOnEntry.h"
#include "registries/listings/TextoListagem.h"
#include "registries/members/RegrasSocio.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Parses the first ten characters as an ISO date, so "2024-03-05 00:00:00" gives 5 March 2024;
// text that does not parse gives an invalid QDate.
QDate dataDe(const QVariant& v)
{
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}
// The rule of 80 "=" placed under the titles of the text pages.
const QString igual80(80, u'=');

// Shared by every report here: it runs the query forward-only and throws with the driver's error
// text when it fails.
QList<report::Row> le(const db::SqlText& sql)
{
    QSqlQuery q;
    q.setForwardOnly(true);
    if (!sql.exec(q))
        throw db::Error(QStringLiteral("Não foi possível ler os sócios."), q.lastError().text());
    return report::rowsOf(q);
}

// The last printable line of the text page, used by every layout that sets lastLine here.
constexpr int ultimaLinha = 59;

// The employer groups of the cancelled and dismissed lists on the text page: a rule of "-" before
// every employer but the first, then the code and name in bold and a blank line (the name may end
// a page; its first member then opens the next one).
report::TextGroup grupoPatronal()
{
    report::TextGroup g;
    g.separator = {{listagem::texto(0, 1, 0, [](const report::Row&) { return QString(80, u'-'); })}, 1, 1};
    g.header = {{listagem::texto(
                    0, 1, 80,
                    [](const report::Row& r) {
                        return listagem::zeros(r.value(QStringLiteral("Patronal_ID")), 5) + QStringLiteral(" - ")
                            + r.value(QStringLiteral("RazaoSocial")).toString();
                    },
                    textprint::Bold)},
                0,
                2};
    return g;
}

// Adds the employer group and also replaces the text page's groups and last line. The two
// employer-grouped listings therefore call it before setting their own columns and cells, and
// their queries sort by PS.Patronal_ID first to match.
report::ListGroup& agrupaPatronal(report::Listing& l)
{
    report::ListGroup& g = l.addGroup(QStringLiteral("Patronal_ID"), QStringLiteral("Patronal:"));
    g.caption = [](const report::Row& r) { return r.value(QStringLiteral("RazaoSocial")).toString(); };
    l.text.groups = {grupoPatronal()};
    l.text.lastLine = ultimaLinha;
    return g;
}

} // namespace

// ---------------------------------------------------------------- queries

db::SqlText ConsultaSocCancelados(bool porNome)
{
    db::SqlText q;
    q.line(QStringLiteral("SELECT S.Socio_ID AS Matricula, S.Nome, PS.Patronal_ID, P.RazaoSocial, S.DataCancelamento"));
    q.line(QStringLiteral("FROM PatronalSocio PS JOIN Socios S ON PS.Tipo_ID = S.Tipo_ID AND PS.Socio_ID = S.Socio_ID"));
    q.line(QStringLiteral("LEFT JOIN Patronais P ON PS.Patronal_ID = P.Patronal_ID"));
    // No date filter, and one row per employment period: a cancelled member linked to two
    // employers appears under both.
    q.line(QStringLiteral("WHERE S.Cancelado = 1"));
    // The employer always sorts first for the group; porNome (the "Nome" entry) sorts by name
    // inside it, with the member keys breaking ties.
    q.line(porNome ? QStringLiteral("ORDER BY PS.Patronal_ID, S.Nome COLLATE PTBR, S.Socio_ID, S.Tipo_ID")
                   : QStringLiteral("ORDER BY PS.Patronal_ID, S.Socio_ID, S.Tipo_ID"));
    return q;
}

db::SqlText ConsultaSocDemitidos(const QDate& inicio, const QDate& fim, bool porNome)
{
    db::SqlText q;
    q.line(QStringLiteral("SELECT S.Socio_ID AS Matricula, S.Nome, S.DataCadastro, PS.Patronal_ID, P.RazaoSocial, "
                          "PS.DataAdmissao, PS.DataDemissao, S.DataCancelamento"));
    q.line(QStringLiteral("FROM PatronalSocio PS JOIN Socios S ON PS.Tipo_ID = S.Tipo_ID AND PS.Socio_ID = S.Socio_ID"));
    q.line(QStringLiteral("LEFT JOIN Patronais P ON PS.Patronal_ID = P.Patronal_ID"));
    // Both ends are inclusive and the dates go in as ISO text, for example the form's default of
    // the first to the last day of the current month.
    q.line(QStringLiteral("WHERE PS.DataDemissao BETWEEN ? AND ?"), {inicio.toString(Qt::ISODate), fim.toString(Qt::ISODate)});
    q.line(porNome ? QStringLiteral("ORDER BY PS.Patronal_ID, S.Nome COLLATE PTBR, S.Socio_ID, S.Tipo_ID")
                   : QStringLiteral("ORDER BY PS.Patronal_ID, S.Socio_ID, S.Tipo_ID"));
    return q;
}

db::SqlText ConsultaAniversariantes(const FiltroAniversariantes& f)
{
    db::SqlText q;
    q.line(QStringLiteral("SELECT S.Tipo_ID, S.Socio_ID, S.Nome, S.DataNascimento,"));
    // Month and day come back as integers for sorting and for the listing.
    q.line(QStringLiteral("CAST(strftime('%m', S.DataNascimento) AS INTEGER) AS Mes, "
                          "CAST(strftime('%d', S.DataNascimento) AS INTEGER) AS Dia"));
    if (f.mostraEmpresa)
        q.line(QStringLiteral(", PA.Patronal_ID, PA.RazaoSocial AS Patronal"));
    q.line(QStringLiteral("FROM Socios S"));
    // The LEFT JOIN to the SqlPatronalAtual derived table keeps members with no matching employer,
    // whose Patronal is then null; the column and the join are added only when the company is
    // shown.
    if (f.mostraEmpresa)
        q.line(QStringLiteral("LEFT JOIN (") + SqlPatronalAtual()
               + QStringLiteral(") AS PA ON PA.Tipo_ID = S.Tipo_ID AND PA.Socio_ID = S.Socio_ID"));
    // No birth date, or the empty date 30/12/1899: never a birthday.
    q.line(QStringLiteral("WHERE S.DataNascimento IS NOT NULL AND S.DataNascimento > '1899-12-30'"));
    if (f.somenteAtivos)
        q.line(QStringLiteral("AND S.Ativo = 1"));
    // strftime('%d') is zero-padded like "dd", so a selected 5 March compares '05' with '05'.
    if (f.somenteDia)
        q.line(QStringLiteral("AND strftime('%d', S.DataNascimento) = ?"), {f.dia.toString(QStringLiteral("dd"))});
    // The month always filters, so without somenteDia the whole month of the selected date is
    // listed, whatever its year.
    q.line(QStringLiteral("AND strftime('%m', S.DataNascimento) = ?"), {f.dia.toString(QStringLiteral("MM"))});
    q.line(QStringLiteral("ORDER BY Mes, Dia, S.Nome COLLATE PTBR, S.Tipo_ID, S.Socio_ID"));
    return q;
}

QList<report::Row> LinhasAniversariantes(const FiltroAniversariantes& filtro, const QDate& hoje)
{
    QList<report::Row> linhas = le(ConsultaAniversariantes(filtro));
    for (report::Row& r : linhas)
        r.insert(QStringLiteral("Idade"), hoje.year() - dataDe(r.value(QStringLiteral("DataNascimento"))).year());
    return linhas;
}

db::SqlText ConsultaTempoFiliacao(const FiltroTempoFiliacao& f, const QDate& hoje)
{
    db::SqlText q;
    q.line(QStringLiteral("SELECT S.Socio_ID AS Matricula, S.Nome AS Socio, PS.DataAdmissao, PS.DataDemissao, "
                          "P.RazaoSocial AS Patronal, PS.Tipo_ID"));
    q.line(QStringLiteral("FROM PatronalSocio PS"));
    // Keeps only members with exactly one PatronalSocio row in all, closed periods included, so
    // someone who changed employer once is left out.
    if (f.empresaUnica)
        q.line(QStringLiteral("JOIN (SELECT Tipo_ID, Socio_ID FROM PatronalSocio GROUP BY Tipo_ID, Socio_ID "
                              "HAVING COUNT(*) = 1) AS SU ON PS.Tipo_ID = SU.Tipo_ID AND PS.Socio_ID = SU.Socio_ID"));
    q.line(QStringLiteral("LEFT JOIN Socios S ON PS.Tipo_ID = S.Tipo_ID AND PS.Socio_ID = S.Socio_ID"));
    q.line(QStringLiteral("LEFT JOIN Patronais P ON PS.Patronal_ID = P.Patronal_ID"));
    q.line(QStringLiteral("WHERE PS.DataAdmissao IS NOT NULL AND PS.DataDemissao IS NULL"));
    // At least N completed years: admitted on or before the same day N years ago.
    q.line(QStringLiteral("AND PS.DataAdmissao <= ?"), {hoje.addYears(-f.anos).toString(Qt::ISODate)});
    // porPatronal (the "Patronal" entry) sorts by employer name and then member name; otherwise
    // the sort is by member name, and then employer.
    q.line(f.porPatronal ? QStringLiteral("ORDER BY P.RazaoSocial COLLATE PTBR, PS.Patronal_ID, S.Nome COLLATE PTBR, PS.Socio_ID")
                         : QStringLiteral("ORDER BY S.Nome COLLATE PTBR, PS.Tipo_ID, PS.Socio_ID, P.RazaoSocial COLLATE PTBR"));
    return q;
}

QList<report::Row> LinhasTempoFiliacao(const FiltroTempoFiliacao& filtro, const QDate& hoje)
{
    QList<report::Row> linhas = le(ConsultaTempoFiliacao(filtro, hoje));
    for (report::Row& r : linhas)
        r.insert(QStringLiteral("AnosTrabalhando"), AnosCompletos(dataDe(r.value(QStringLiteral("DataAdmissao"))), hoje));
    return linhas;
}

report::Listing ListagemSocCancelados(const QString& titulo)
{
    using report::Format;
    report::Listing l;
    l.name = QStringLiteral("Relatório de Sócios Cancelados");
    l.title = titulo;
    agrupaPatronal(l);
    l.columns = {
        {QStringLiteral("Matricula"), QStringLiteral("Sócio"), 14, Qt::AlignLeft, Format::Code, 5},
        {QStringLiteral("Nome"), QString(), 116},
        {QStringLiteral("DataCancelamento"), QStringLiteral("Data Cancelamento"), 30, Qt::AlignLeft, Format::Date},
    };
    // No column titles: the members from line 5, under their employer.
    l.text.cells = {
        {QStringLiteral("Matricula"), 0, 10}, {QStringLiteral("Nome"), 0, 18, 50}, {QStringLiteral("DataCancelamento"), 0, 69}};
    return l;
}

report::Listing ListagemSocDemitidos(const QString& titulo)
{
    using report::Format;
    report::Listing l;
    l.name = QStringLiteral("Relatório de Sócios Demitidos");
    l.title = titulo;
    // Only the dismissed listing gives the employer group a sheet title.
    report::ListGroup& g = agrupaPatronal(l);
    g.sheetTitle = QStringLiteral("Patronal");
    l.columns = {
        {QStringLiteral("Matricula"), QStringLiteral("Sócio"), 14, Qt::AlignLeft, Format::Code, 4},
        {QStringLiteral("Nome"), QString(), 86},
        {QStringLiteral("DataCadastro"), QStringLiteral("Data Cadastro"), 30, Qt::AlignLeft, Format::Date},
        {QStringLiteral("DataAdmissao"), QStringLiteral("Data Admissão"), 30, Qt::AlignLeft, Format::Date},
        {QStringLiteral("DataDemissao"), QStringLiteral("Data Demissão"), 30, Qt::AlignLeft, Format::Date},
    };
    // The text page: the member as "00000 - name" and the three dates as dd/MM/yy.
    l.text.header = {QStringLiteral("Patronal"),
                     QStringLiteral("Sócio                                               Dt.Cad.  Dt.Adm.  Dt.Dem."), igual80};
    l.text.headerStyles = {textprint::Bold, textprint::Bold};
    l.text.cells = {
        listagem::texto(0, 1, 0,
                        [](const report::Row& r) {
                            return listagem::zeros(r.value(QStringLiteral("Matricula")), 5) + QStringLiteral(" - ")
                                + listagem::corta(r.value(QStringLiteral("Nome")), 45);
                        }),
        listagem::dataCurta(0, 53, QStringLiteral("DataCadastro")),
        listagem::dataCurta(0, 62, QStringLiteral("DataAdmissao")),
        listagem::dataCurta(0, 71, QStringLiteral("DataDemissao")),
    };
    return l;
}

report::Listing ListagemAniversariantes(const QString& titulo, bool mostraEmpresa)
{
    using report::Format;
    report::Listing l;
    l.name = QStringLiteral("Relatório de Aniversariantes");
    l.title = titulo;
    l.columns = {
        {QStringLiteral("Socio_ID"), QStringLiteral("Sócio"), 14, Qt::AlignLeft, Format::Code, 4},
        {QStringLiteral("Nome"), QString(), mostraEmpresa ? 70.0 : 120.0},
        {QStringLiteral("DataNascimento"), QStringLiteral("Data Nascimento"), 30, Qt::AlignLeft, Format::Date},
        {QStringLiteral("Idade"), QStringLiteral("Idade"), 14, Qt::AlignRight, Format::Integer},
    };
    if (mostraEmpresa)
        l.columns << report::ListColumn{QStringLiteral("Patronal"), QStringLiteral("Patronal"), 62};
    // The text page: the member's number in six digits, a blank line under the titles.
    l.text.header = {mostraEmpresa
                         ? QStringLiteral("Código    Nome                          Empresa              Data Nasc.  Idade")
                         : QStringLiteral("Código    Nome                                               Data Nasc.  Idade"),
                     igual80};
    l.text.headerStyles = {textprint::Bold};
    l.text.firstLine = 8;
    l.text.lastLine = ultimaLinha;
    // Nome starts at 11 and gets 29 columns when the company is shown, ending at 40 before the
    // Patronal cell at 41. Without the company it gets 50 columns, ending at 61 before the date at
    // 62.
    l.text.cells = {listagem::texto(0, 1, 0, listagem::codigo(QStringLiteral("Socio_ID"), 6)),
                    {QStringLiteral("Nome"), 0, 11, mostraEmpresa ? 29 : 50}};
    if (mostraEmpresa)
        l.text.cells << report::TextCell{QStringLiteral("Patronal"), 0, 41, 20};
    l.text.cells << report::TextCell{QStringLiteral("DataNascimento"), 0, 62} << report::TextCell{QStringLiteral("Idade"), 0, 76};
    return l;
}

report::Listing ListagemSociosPeriodo(const QString& titulo)
{
    using report::Format;
    report::Listing l;
    l.name = QStringLiteral("Relatório de Sócios");
    l.title = titulo;
    l.columns = {
        {QStringLiteral("Matricula"), QStringLiteral("Cód."), 14, Qt::AlignRight, Format::Code, 5},
        {QStringLiteral("Socio"), QStringLiteral("Sócio"), 70},
        {QStringLiteral("Patronal"), QStringLiteral("Patronal"), 70},
        {QStringLiteral("DataAdmissao"), QStringLiteral("Admissão"), 20, Qt::AlignLeft, Format::ShortDate},
        {QStringLiteral("AnosTrabalhando"), QStringLiteral("Anos"), 12, Qt::AlignRight, Format::Integer},
    };
    // The query gives one row per open employment period, so a member with two open employers
    // counts twice unless empresaUnica is ticked.
    l.totals = {{QStringLiteral("Quantidade de sócios: "), report::Aggregate::Count}};
    l.text.header = {QStringLiteral(" Cód. Sócio                         Patronal                      Admissao  Anos"), igual80};
    l.text.lastLine = ultimaLinha;
    l.text.cells = {
        {QStringLiteral("Matricula"), 0, 5, 0, 0, true}, {QStringLiteral("Socio"), 0, 7, 29},
        {QStringLiteral("Patronal"), 0, 37, 29},         {QStringLiteral("DataAdmissao"), 0, 67},
        {QStringLiteral("AnosTrabalhando"), 0, 77},
    };
    report::TextCell quantidade{{}, 0, 78, 0, textprint::Bold, true};
    quantidade.total = 0;
    l.text.summary = {{quantidade}};
    return l;
}

// ---------------------------------------------------------------- text page

void TformRelSocEvento::rpRelatorioNewPage(int pagina)
{
    // The base page setup runs first; then the stored listing's header is printed and linha is set
    // from what printHeader returns.
    TformRelatorioPagina::rpRelatorioNewPage(pagina);
    linha = textprint::printHeader(rpRelatorio, m_texto.text);
}

void TformRelSocEvento::ImprimeTexto(char saida, const report::Listing& listagem, const QList<report::Row>& linhas)
{
    // Stored before open, so every page started while printing uses this listing's header.
    m_texto = listagem;
    Titulo = listagem.title;
    rpRelatorio.setTitle(Titulo);
    // Screen output opens a preview, and any other output goes straight to the printer.
    rpRelatorio.setPreview(saida == Tela);
    rpRelatorio.open();
    // The rows are printed from linha onward, and progresso is called with the rows done and the
    // total.
    textprint::printRows(rpRelatorio, m_texto, linhas, linha, [this](int feitas, int total) { progresso(feitas, total); });
    rpRelatorio.close();
}

QComboBox* TformRelSocEvento::CriaOrdem(const QStringList& itens, int atual)
{
    // Kept in cbOrdem, which GeraRelatorio checks with exigeOrdem and then reads by index and
    // text.
    return cbOrdem = criaOrdem(itens, atual);
}

namespace {
// Reparents each widget into a new group box and lays them out in a row, so widgets created
// without a parent become owned by the box.
QGroupBox* caixa(const QString& titulo, QWidget* pai, std::initializer_list<QWidget*> ws)
{
    auto* g = new QGroupBox(titulo, pai);
    auto* l = new QHBoxLayout(g);
    for (QWidget* w : ws) {
        w->setParent(g);
        l->addWidget(w);
    }
    return g;
}
} // namespace

// ---------------------------------------------------------------- cancelled

TformRelSocCancelados::TformRelSocCancelados(QWidget* parent) : TformRelSocEvento(parent)
{
    setObjectName(QStringLiteral("formRelSocCancelados"));
    setWindowTitle(QStringLiteral("Relatório de Sócios Cancelados"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* grid = new QGridLayout(Panel1);
    grid->addWidget(
        caixa(QStringLiteral("Ordenar por"), Panel1, {CriaOrdem({QStringLiteral("Código"), QStringLiteral("Nome")}, 0)}), 0, 0);
    grid->setRowStretch(1, 1);
    resize(360, 180);
}

void TformRelSocCancelados::GeraRelatorio(char saida)
{
    if (!exigeOrdem(cbOrdem))
        return;
    // Index 1 is "Nome", the order by name.
    const QList<report::Row> linhas = le(ConsultaSocCancelados(cbOrdem->currentIndex() == 1));
    if (semDados(linhas.isEmpty(), QStringLiteral("Não existem sócios cancelados!")))
        return;
    // The title ends with the chosen order, for example "... ordenado por Nome".
    ImprimeTexto(saida,
                 ListagemSocCancelados(QStringLiteral("Relatório de Sócios Cancelados ordenado por ") + cbOrdem->currentText()),
                 linhas);
}

// ---------------------------------------------------------------- dismissed

TformRelSocDemitidos::TformRelSocDemitidos(QWidget* parent) : TformRelSocEvento(parent)
{
    setObjectName(QStringLiteral("formRelSocDemitidos"));
    setWindowTitle(QStringLiteral("Relatório de Sócios Demitidos"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* grid = new QGridLayout(Panel1);
    grid->addWidget(
        caixa(QStringLiteral("Ordenar por"), Panel1, {CriaOrdem({QStringLiteral("Código"), QStringLiteral("Nome")}, 0)}), 0, 0);
    const QDate hoje = sysclock::today();
    // The default period is the current month, for example 01/03/2024 to 31/03/2024.
    dtIni = new QDateEdit(QDate(hoje.year(), hoje.month(), 1));
    dtFim = new QDateEdit(QDate(hoje.year(), hoje.month(), hoje.daysInMonth()));
    for (auto [d, nome] : {std::pair{dtIni, "dtIni"}, std::pair{dtFim, "dtFim"}}) {
        d->setObjectName(QLatin1String(nome));
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
        ui::selectOnEntry(d);
    }
    grid->addWidget(caixa(QStringLiteral("Período"), Panel1,
                          {new QLabel(QStringLiteral("De")), dtIni, new QLabel(QStringLiteral("Até")), dtFim}),
                    1, 0);
    ckMatricial = new QRadioButton(QStringLiteral("Matricial"));
    ckMatricial->setObjectName(QStringLiteral("ckMatricial"));
    ckMatricial->setChecked(true);
    ckJato = new QRadioButton(QStringLiteral("Jato/Laser"));
    ckJato->setObjectName(QStringLiteral("ckJato"));
    // As children of the same box, the two radio buttons exclude each other; Matricial starts
    // ticked.
    grid->addWidget(caixa(QStringLiteral("Modo de Impressão"), Panel1, {ckMatricial, ckJato}), 2, 0);
    grid->setRowStretch(3, 1);
    resize(400, 260);
}

void TformRelSocDemitidos::GeraRelatorio(char saida)
{
    if (!exigeOrdem(cbOrdem))
        return;
    const QList<report::Row> linhas = le(ConsultaSocDemitidos(dtIni->date(), dtFim->date(), cbOrdem->currentIndex() == 1));
    if (semDados(linhas.isEmpty(), QStringLiteral("Não existem sócios demitidos no período!")))
        return;
    const QString titulo = QStringLiteral("Relatório de Sócios Demitidos ordenado por ") + cbOrdem->currentText();
    report::Listing l = ListagemSocDemitidos(titulo);
    // Jato/Laser shortens names and builds the listing through emite, while Matricial prints the
    // text page.
    if (ckJato->isChecked()) {
        AplicaNomeAbreviado(l);
        emite(l.build(linhas), saida);
        return;
    }
    ImprimeTexto(saida, l, linhas);
}

// ---------------------------------------------------------------- birthdays

TformRelAniversariantes::TformRelAniversariantes(QWidget* parent) : TformRelSocEvento(parent)
{
    setObjectName(QStringLiteral("formRelAniversariantes"));
    setWindowTitle(QStringLiteral("Relatório de Aniversariantes"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* grid = new QGridLayout(Panel1);
    MonthCalendar1 = new QCalendarWidget(Panel1);
    MonthCalendar1->setObjectName(QStringLiteral("MonthCalendar1"));
    // Brazilian Portuguese names, with weeks starting on Sunday.
    MonthCalendar1->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    MonthCalendar1->setFirstDayOfWeek(Qt::Sunday);
    MonthCalendar1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    MonthCalendar1->setSelectedDate(sysclock::today());
    MonthCalendar1->setGridVisible(true);
    grid->addWidget(MonthCalendar1, 0, 0, 4, 1);
    // Creates the check box into the given member pointer and returns it for the grid.
    auto marca = [this](QCheckBox*& ck, const char* nome, const QString& texto, bool marcado) {
        ck = new QCheckBox(texto, Panel1);
        ck->setObjectName(QLatin1String(nome));
        ck->setChecked(marcado);
        return ck;
    };
    grid->addWidget(marca(ckSomenteDia, "ckSomenteDia", QStringLiteral("Somente do Dia"), false), 0, 1);
    grid->addWidget(marca(ckMostraEmpresa, "ckMostraEmpresa", QStringLiteral("Mostrar Empresas"), false), 1, 1);
    grid->addWidget(marca(ckAtivos, "ckAtivos", QStringLiteral("Mostrar apenas Sócios Ativos"), true), 2, 1);
    ckMatricial = new QRadioButton(QStringLiteral("Matricial"));
    ckMatricial->setObjectName(QStringLiteral("ckMatricial"));
    ckMatricial->setChecked(true);
    ckJato = new QRadioButton(QStringLiteral("Jato/Laser"));
    ckJato->setObjectName(QStringLiteral("ckJato"));
    grid->addWidget(caixa(QStringLiteral("Modo de Impressão"), Panel1, {ckMatricial, ckJato}), 3, 1);
    resize(560, 300);
}

void TformRelAniversariantes::GeraRelatorio(char saida)
{
    FiltroAniversariantes f;
    // Only the day and the month of the selected date are used by the query.
    f.dia = MonthCalendar1->selectedDate();
    f.somenteDia = ckSomenteDia->isChecked();
    f.mostraEmpresa = ckMostraEmpresa->isChecked();
    f.somenteAtivos = ckAtivos->isChecked();
    const QList<report::Row> linhas = LinhasAniversariantes(f, sysclock::today());
    if (semDados(linhas.isEmpty(),
                 f.somenteDia ? QStringLiteral("Não existem sócios aniversariantes no dia indicado!")
                              : QStringLiteral("Não existem sócios aniversariantes no mês indicado!")))
        return;
    // The title names the day as dd/MM or only the month as MM.
    const QString titulo = f.somenteDia
        ? QStringLiteral("Relatório de Aniversariantes do dia ") + f.dia.toString(QStringLiteral("dd/MM"))
        : QStringLiteral("Relatório de Aniversariantes do mês ") + f.dia.toString(QStringLiteral("MM"));
    report::Listing l = ListagemAniversariantes(titulo, f.mostraEmpresa);
    if (ckJato->isChecked()) {
        AplicaNomeAbreviado(l);
        emite(l.build(linhas), saida);
        return;
    }
    ImprimeTexto(saida, l, linhas);
}

// ---------------------------------------------------------------- seniority

TformRelSociosPeriodo::TformRelSociosPeriodo(QWidget* parent) : TformRelSocEvento(parent)
{
    setObjectName(QStringLiteral("formRelSociosPeriodo"));
    setWindowTitle(QStringLiteral("Relatório de Sócios "));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* grid = new QGridLayout(Panel1);
    seAnos = new QSpinBox;
    seAnos->setObjectName(QStringLiteral("seAnos"));
    // At least one year, so the admission cutoff is always at least a year back.
    seAnos->setRange(1, 100);
    seAnos->setValue(1);
    auto* linhaAnos = new QWidget(Panel1);
    auto* la = new QHBoxLayout(linhaAnos);
    la->setContentsMargins(0, 0, 0, 0);
    la->addWidget(new QLabel(QStringLiteral("Sócio a mais de")));
    la->addWidget(seAnos);
    la->addWidget(new QLabel(QStringLiteral("anos")));
    la->addStretch(1);
    grid->addWidget(linhaAnos, 0, 0);
    ckEmpresaUnica = new QCheckBox(QStringLiteral("Mostrar apenas sócios que trabalham em uma única empresa"), Panel1);
    ckEmpresaUnica->setObjectName(QStringLiteral("ckEmpresaUnica"));
    ckEmpresaUnica->setChecked(true);
    grid->addWidget(ckEmpresaUnica, 1, 0);
    grid->addWidget(
        caixa(QStringLiteral("Ordenar por"), Panel1, {CriaOrdem({QStringLiteral("Sócio"), QStringLiteral("Patronal")}, 0)}), 2,
        0);
    grid->setRowStretch(3, 1);
    resize(460, 220);
}

void TformRelSociosPeriodo::GeraRelatorio(char saida)
{
    if (!exigeOrdem(cbOrdem))
        return;
    FiltroTempoFiliacao f;
    f.anos = seAnos->value();
    f.empresaUnica = ckEmpresaUnica->isChecked();
    // Index 1 is "Patronal", the order by employer.
    f.porPatronal = cbOrdem->currentIndex() == 1;
    const QList<report::Row> linhas = LinhasTempoFiliacao(f, sysclock::today());
    if (semDados(linhas.isEmpty(), QStringLiteral("Não existem sócios filiados para os parâmetros informados!")))
        return;
    // The title ends with the number of years asked for.
    ImprimeTexto(saida,
                 ListagemSociosPeriodo(QStringLiteral("Relatório de Sócios Filiados a mais de ") + QString::number(f.anos)),
                 linhas);
}
