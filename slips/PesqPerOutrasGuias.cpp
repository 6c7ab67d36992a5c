/*
 * Builds the other slips' period search on the filter lookup. The constructor creates the two text
 * filters, the grid's columns and the buttons. query() turns the filters and the chosen order into
 * the statement that each search runs.
 */
#include "slips/PesqPerOutrasGuias.h"

#include "platform/ui/Layouting.h"

#include <QLineEdit>
#include <QPushButton>

TfrmPesqPerOutrasGuias::TfrmPesqPerOutrasGuias(QWidget* parent)
    : FilterLookupForm(parent, QStringLiteral("frmPesqPerOutrasGuias"), QStringLiteral("Pesquisa de Periodos - Outras Guias"),
                       QSize(420, 360))
{
    // Any value but "Descricao" sorts by period first, so this starting value gives period, then
    // category.
    Ordem = QStringLiteral("Periodo, Descricao");
    edCategoria = textFilter("edCategoria");
    edPeriodo = textFilter("edPeriodo");
    // A click on the Categoria header asks for "Descricao"; every other column asks for "Periodo".
    setColumns({{QStringLiteral("PeriodoOrcamentaria_ID"), QStringLiteral("Código"), 60},
                {QStringLiteral("PeriodoTexto"), QStringLiteral("Período"), 90},
                {QStringLiteral("Categoria"), QStringLiteral("Categoria"), 220}},
               [](const QString& campo) {
                   return campo == QLatin1String("Categoria") ? QStringLiteral("Descricao") : QStringLiteral("Periodo");
               });
    btPesquisa = button("btPesquisa", QStringLiteral("&Pesquisar"));
    btFechar = button("btFechar", QStringLiteral("&Fechar"));
    connect(btPesquisa, &QPushButton::clicked, this, &FilterLookupForm::search);
    // Fechar accepts rather than rejects, so leaving by the button also answers the current row.
    connect(btFechar, &QPushButton::clicked, this, &QDialog::accept);
    using namespace layouting;
    Column{
        Form{{QStringLiteral("Categoria"), edCategoria}, {QStringLiteral("Período"), edPeriodo}},
        Stretched(DBGrid1, 1),
        Row{Stretch{}, btPesquisa, btFechar},
    }
        .attachTo(this);
    // Every way of closing answers the current row.
    finish({.enter = Close::Choose, .escape = Close::Choose}, true);
}

db::SqlText TfrmPesqPerOutrasGuias::query() const
{
    db::SqlText q;
    // The LEFT JOINs give one row per period and category, and a period without categories appears
    // once with a NULL category. Only the first 30 characters of the category are shown.
    q.line(QStringLiteral("SELECT PO.PeriodoOrcamentaria_ID, PO.Periodo, strftime('%d/%m/%Y', PO.Periodo) AS PeriodoTexto, "
                          "substr(C.Descricao, 1, 30) AS Categoria "
                          "FROM PeriodosOrcamentaria PO "
                          "LEFT JOIN CategPeriodoOrcament CPO ON PO.PeriodoOrcamentaria_ID = CPO.PeriodoOrcamentaria_ID "
                          "LEFT JOIN Categorias C ON CPO.Categoria_ID = C.Categoria_ID "
                          "WHERE PO.PeriodoOrcamentaria_ID IS NOT NULL"));
    // The typed text is matched against the start of the category name.
    prefix(q, QStringLiteral("C.Descricao"), edCategoria->text());
    // The period as the clerk sees it.
    prefix(q, QStringLiteral("strftime('%d/%m/%Y', PO.Periodo)"), edPeriodo->text());
    // Only the two orders of this dialog reach the statement.
    q.line(QStringLiteral(" ORDER BY ")
           + (Ordem == QLatin1String("Descricao") ? QStringLiteral("C.Descricao, PO.Periodo")
                                                  : QStringLiteral("PO.Periodo, C.Descricao")));
    return q;
}
