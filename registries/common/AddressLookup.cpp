#include "registries/common/AddressLookup.h"

#include "core/forms/LookupCombo.h"
#include "platform/ui/BarButton.h"
#include "platform/ui/Layouting.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>

AddressLookupForm::AddressLookupForm(QWidget* parent, const QString& name, const QString& title, const QString& keyColumn,
                                     const QStringList& orders)
    : FilterLookupForm(parent, name, title, QSize(980, 520)), m_key(keyColumn)
{
    Ordem = keyColumn;
    auto* barra = new QToolBar(this);
    btPesquisa = ui::barButton(barra, "btPesquisa", QStringLiteral("&Pesquisar"));
    btFechar = ui::barButton(barra, "btFechar", QStringLiteral("&Fechar"));
    connect(btPesquisa, &QToolButton::clicked, this, &FilterLookupForm::search);
    connect(btFechar, &QToolButton::clicked, this, &QDialog::reject);

    m_filters = new QGridLayout;
    auto edit = [this](const char* boxName, const QString& caption, bool digits = false) {
        QLineEdit* e = textFilter(boxName, digits);
        place(caption, e);
        return e;
    };
    Edit1 = edit("Edit1", QStringLiteral("Código"), true);
    Edit2 = edit("Edit2", QStringLiteral("Nome"));
    Edit3 = edit("Edit3", QStringLiteral("Fone/Fax"));
    Edit4 = edit("Edit4", QStringLiteral("Endereço"));
    Edit5 = edit("Edit5", QStringLiteral("Nro."));
    Edit6 = edit("Edit6", QStringLiteral("Complemento"));
    Edit7 = edit("Edit7", QStringLiteral("Bairro"));
    Edit8 = edit("Edit8", QStringLiteral("CEP"));
    Edit9 = edit("Edit9", QStringLiteral("e-mail"));
    DBLookupComboBox1 = extraCombo("DBLookupComboBox1", QStringLiteral("Município - UF"), QStringLiteral("qryMunicipiosLookup"));
    setFirstFocus(Edit2);

    using namespace layouting;
    Column{barra, m_filters, Stretched(DBGrid1, 1)}.attachTo(this);
    m_orders = orders;
}

LookupCombo* AddressLookupForm::extraCombo(const char* name, const QString& caption, const QString& lookupQuery)
{
    LookupCombo* c = comboFilter(name, lookupQuery);
    place(caption, c);
    return c;
}

void AddressLookupForm::place(const QString& caption, QWidget* box)
{
    auto* l = new QLabel(caption, this);
    l->setBuddy(box);
    m_filters->addWidget(l, (m_boxes / 6) * 2, m_boxes % 6);
    m_filters->addWidget(box, (m_boxes / 6) * 2 + 1, m_boxes % 6);
    ++m_boxes;
}

void AddressLookupForm::declare(const QList<dbui::GridColumn>& columns)
{
    setColumns(columns, [orders = m_orders](const QString& field) { return orders.contains(field) ? field : QString(); });
    finish({.enter = Close::Choose, .escape = Close::Reject, .plainKeysOnly = true}, true);
}

QVariant AddressLookupForm::town() const
{
    return DBLookupComboBox1->key();
}
