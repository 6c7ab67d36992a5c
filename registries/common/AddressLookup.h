#pragma once
// The lookup of a register kept with an address (offices, associations), made from the
// register's description: code, name, phone or fax, the address boxes and the town on top,
// then the register's own boxes, six to a row; the list below ordered by the clicked title.
// Enter (anywhere) or a double click chooses; Escape, "&Fechar" or the close box leaves
// without a choice. The first search runs when this form is built, so a register's lookup
// states its name, title and description and changes nothing the query reads.
#include "core/forms/EntityLookup.h"

class QToolButton;

class AddressLookupForm : public EntityLookupForm {
    Q_OBJECT
public:
protected:
    AddressLookupForm(QWidget* parent, const QString& name, const QString& title, const entidade::Entidade& entidade);
    void choose() override { chooseKey(m_key); }

private:
    QString m_key;

protected:
    QToolButton* btPesquisa;
    QToolButton* btFechar;
};
