/*
 * Shared lookup form for rows kept per employer and date. The constructor builds three filter
 * boxes, the search and close buttons, the grid columns and the column-to-order map. A subclass
 * then calls finishWith to add its footer. Its search runs through filters to turn the boxes into
 * SQL conditions, and a title click swaps Ordem and searches again.
 */
#include "slips/EmployerDateLookup.h"

#include "platform/ui/Layouting.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPushButton>

EmployerDateLookupForm::EmployerDateLookupForm(QWidget* parent, const Declaration& d)
    : FilterLookupForm(parent, d.name, d.title, d.size), m_orders(d.orders), m_escape(d.escape)
{
    Ordem = d.firstOrder;
    Edit1 = textFilter("Edit1", true);
    Edit1->setMaximumWidth(90);
    Edit2 = textFilter("Edit2");
    Edit3 = textFilter("Edit3");
    Edit3->setMaximumWidth(110);
    btPesquisa = button("btPesquisa", QStringLiteral("&Pesquisar"));
    btFechar = button("btFechar", QStringLiteral("&Fechar"));
    connect(btPesquisa, &QPushButton::clicked, this, &FilterLookupForm::search);
    connect(btFechar, &QPushButton::clicked, this, &QDialog::reject);
    // Fields missing from the orders map get an empty string here, the same value
    // DBGrid1TitleClick treats as "not orderable".
    setColumns(d.columns, [orders = d.orders](const QString& field) { return orders.value(field); });
    using namespace layouting;
    Column{
        Grid{{"Código", Stretched("Nome", 1), d.dateCaption}, {Edit1, Edit2, Edit3, btPesquisa}},
        Stretched(DBGrid1, 1),
    }
        .attachTo(this);
}

void EmployerDateLookupForm::finishWith(QWidget* footer)
{
    using namespace layouting;
    // The static_cast relies on the layout attached by the constructor's Column being a box
    // layout, so finishWith must run after construction.
    auto* box = static_cast<QBoxLayout*>(layout());
    box->addLayout(footer ? Row{footer, Stretch{}, btFechar}.take() : Row{Stretch{}, btFechar}.take());
    finish({.enter = Close::Choose, .escape = m_escape}, true);
}

void EmployerDateLookupForm::DBGrid1TitleClick(const QString& field)
{
    const QString ordem = m_orders.value(field);
    // An empty result means the field has no entry in m_orders, so the current order and the list
    // stay as they are.
    if (ordem.isEmpty())
        return;
    Ordem = ordem;
    search();
}

void EmployerDateLookupForm::filters(db::SqlText& q, const QString& employerColumn, const QString& nameColumn,
                                     const QString& dateColumn) const
{
    // An empty code box adds no condition, so all employers pass.
    if (!Edit1->text().isEmpty())
        q.line(QStringLiteral(" AND %1 = ?").arg(employerColumn), {Edit1->text().toLongLong()});
    prefix(q, nameColumn, Edit2->text());
    // Matched against the date as the clerk reads it.
    prefix(q, QStringLiteral("strftime('%d/%m/%Y', %1)").arg(dateColumn), Edit3->text());
}
