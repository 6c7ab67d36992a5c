/*
 * Builds the Cargos picker and the Cargos text listing. TfrmPesqCargos filters Cargos by a
 * description prefix, and PesquisaCargo opens it to return a chosen id. ConsultaCargos and
 * ListagemCargos supply the listing's query and layout. TformRelCargos runs that query, prints the
 * text header on each new page and then prints every row below it.
 */
#include "contributing_helpers.h"

#include "platform/db/Database.h"
#include "platform/report/Report.h"
#include "platform/textprint/ListingText.h"
#include "platform/ui/Layouting.h"

#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>

// ---------------------------------------------------------------- the search

TfrmPesqCargos::TfrmPesqCargos(QWidget* parent)
    : FilterLookupForm(parent, QStringLiteral("frmPesqCargos"), QStringLiteral("Pesquisa de Cargos"), QSize(480, 360))
{
    Ordem = QStringLiteral("Descricao");
    txtDescricao = textFilter("txtDescricao");
    // The lambda returns the field itself only for Descricao and an empty string for any other
    // field, such as Cargo_ID.
    setColumns({{QStringLiteral("Cargo_ID"), QStringLiteral("Código"), 60},
                {QStringLiteral("Descricao"), QStringLiteral("Descrição"), 300}},
               [](const QString& field) { return field == u"Descricao" ? field : QString(); });
    using namespace layouting;
    Column{Form{{QStringLiteral("Descrição:"), txtDescricao}}, Stretched(DBGrid1, 1)}.attachTo(this);
    setFirstFocus(txtDescricao);
    // Enter picks the current row and Escape rejects.
    finish({.enter = Close::Choose, .escape = Close::Reject}, true);
}

db::SqlText TfrmPesqCargos::query() const
{
    db::SqlText q;
    q.line(QStringLiteral("SELECT Cargo_ID, Descricao FROM Cargos WHERE Cargo_ID IS NOT NULL"));
    // prefix() adds the typed description as a prefix match on Descricao.
    prefix(q, QStringLiteral("Descricao"), txtDescricao->text());
    q.line(QStringLiteral(" ORDER BY ") + db::portugueseOrder(QStringLiteral("Descricao")));
    return q;
}

std::optional<qint64> PesquisaCargo(QWidget* owner)
{
    // Returns the picker's result as an optional id.
    return choosePicker<TfrmPesqCargos>(owner);
}

// ---------------------------------------------------------------- the listing

db::SqlText ConsultaCargos(const QString& descricao)
{
    db::SqlText q;
    q.line(QStringLiteral("SELECT Cargo_ID, Descricao FROM Cargos WHERE Cargo_ID IS NOT NULL"));
    // Empty text adds no clause. Otherwise the text goes in as a bound pattern with % appended,
    // e.g. Ger becomes Ger%.
    if (!descricao.isEmpty())
        q.line(QStringLiteral("AND Descricao LIKE ?"), {descricao + u'%'});
    q.line(QStringLiteral("ORDER BY ") + db::portugueseOrder(QStringLiteral("Descricao")));
    return q;
}

report::Listing ListagemCargos(const QString& titulo)
{
    report::Listing l;
    l.name = QStringLiteral("Relatório de Cargos");
    l.title = titulo;
    l.columns = {{QStringLiteral("Cargo_ID"), QStringLiteral("Código"), 15, Qt::AlignRight, report::Format::Code, 4},
                 {QStringLiteral("Descricao"), QStringLiteral("Descrição"), 110}};
    // The text header is the column titles over a line of 80 equals signs.
    l.text.header = {QStringLiteral("COD  DESCRICAO"), QString(80, u'=')};
    l.text.lines = 1;   // lines of a record that must fit above the last line
    l.text.advance = 1; // lines from one record to the next
    l.text.cells = {{QStringLiteral("Cargo_ID"), 0, 1}, {QStringLiteral("Descricao"), 0, 6, 75}};
    return l;
}

TformRelCargos::TformRelCargos(QWidget* parent) : TformRelatorioPagina(parent)
{
    setObjectName(QStringLiteral("formRelCargos"));
    setWindowTitle(QStringLiteral("Relatório de Cargos"));
    txtDescricao = new QLineEdit(Panel1);
    txtDescricao->setObjectName(QStringLiteral("txtDescricao"));
    using namespace layouting;
    Form{{QStringLiteral("Descrição começa com"), txtDescricao}}.attachTo(Panel1);
}

void TformRelCargos::rpRelatorioNewPage(int pagina)
{
    TformRelatorioPagina::rpRelatorioNewPage(pagina); // the page frame
    // linha keeps the line reached after the header, where printRecord continues on this page.
    linha = textprint::printHeader(rpRelatorio, ListagemCargos(Titulo).text);
}

void TformRelCargos::GeraRelatorio(char saida)
{
    QSqlQuery q;
    // Forward-only because rowsOf reads the rows once.
    q.setForwardOnly(true);
    if (!ConsultaCargos(txtDescricao->text()).exec(q))
        throw db::Error(QStringLiteral("Não foi possível ler os cargos."), q.lastError().text());
    const QList<report::Row> linhas = report::rowsOf(q);
    // semDados ends the run when no rows came back, before the report is opened.
    if (semDados(linhas.isEmpty()))
        return;
    Titulo = QStringLiteral("Relatório de Cargos");
    const report::Listing l = ListagemCargos(Titulo);
    // The title is set before open(), ahead of any printed record.
    rpRelatorio.setTitle(Titulo);
    rpRelatorio.open();
    for (const report::Row& r : linhas)
        textprint::printRecord(rpRelatorio, l, r, linha); // a new page when the record would not fit
    // emiteTexto hands the finished text to the output chosen by saida.
    emiteTexto(saida);
}
