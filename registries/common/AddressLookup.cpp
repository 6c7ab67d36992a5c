/*
 * Builds the address-register lookup window. It adds a toolbar whose "&Pesquisar" runs the
 * filtered search and whose "&Fechar" rejects the dialog, places the search boxes six to a row
 * above a stretching grid, and focuses the Edit2 box first.
 */
#include "registries/common/AddressLookup.h"

#include "platform/ui/BarButton.h"
#include "platform/ui/Layouting.h"

#include <QGridLayout>
#include <QToolBar>
#include <QToolButton>

AddressLookupForm::AddressLookupForm(QWidget* parent, const QString& name, const QString& title,
                                     const entidade::Entidade& entidade)
    : EntityLookupForm(parent, name, title, QSize(980, 520), entidade.pesquisa), m_key(entidade.chave)
{
    auto* barra = new QToolBar(this);
    btPesquisa = ui::barButton(barra, "btPesquisa", QStringLiteral("&Pesquisar"));
    btFechar = ui::barButton(barra, "btFechar", QStringLiteral("&Fechar"));
    connect(btPesquisa, &QToolButton::clicked, this, &FilterLookupForm::search);
    connect(btFechar, &QToolButton::clicked, this, &QDialog::reject);
    setFirstFocus(caixa(QStringLiteral("Edit2")));

    using namespace layouting;
    Column{barra, caixasEmLinhas(6), Stretched(DBGrid1, 1)}.attachTo(this);
    finish({.enter = Close::Choose, .escape = Close::Reject, .plainKeysOnly = true}, true);
}
