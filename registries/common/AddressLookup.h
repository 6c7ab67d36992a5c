#pragma once
// The lookup of a register kept with an address (offices, associations): code, name, phone or
// fax, the address boxes and the town on top, six to a row, the list below ordered by the
// clicked title. Enter (anywhere) or a double click chooses; Escape, "&Fechar" or the close
// box leaves without a choice. A register adds its own boxes after the town.
#include "core/forms/FilterLookup.h"

#include <QLineEdit>
#include <QStringList>

class QGridLayout;
class QToolButton;

class AddressLookupForm : public FilterLookupForm {
    Q_OBJECT
public:
    QToolButton* btPesquisa;
    QToolButton* btFechar;
    QLineEdit* Edit1;               // code
    QLineEdit* Edit2;               // name
    QLineEdit* Edit3;               // phone or fax
    QLineEdit* Edit4;               // street
    QLineEdit* Edit5;               // number
    QLineEdit* Edit6;               // complement
    QLineEdit* Edit7;               // district
    QLineEdit* Edit8;               // postal code
    QLineEdit* Edit9;               // e-mail
    LookupCombo* DBLookupComboBox1; // town

protected:
    // `keyColumn` is what a choice answers; `orders` the columns a title click may sort by.
    AddressLookupForm(QWidget* parent, const QString& name, const QString& title, const QString& keyColumn,
                      const QStringList& orders);
    // A further filter box after the town.
    LookupCombo* extraCombo(const char* name, const QString& caption, const QString& lookupQuery);
    // Places the grid columns and finishes the form (the first search included).
    void declare(const QList<dbui::GridColumn>& columns);
    void choose() override { chooseKey(m_key); }

    // The address boxes copied into a register's filter.
    template <typename Filter> void fillAddress(Filter& f) const
    {
        f.codigo = Edit1->text();
        f.nome = Edit2->text();
        f.fone = Edit3->text();
        f.endereco = Edit4->text();
        f.numero = Edit5->text();
        f.complemento = Edit6->text();
        f.bairro = Edit7->text();
        f.cep = Edit8->text();
        f.email = Edit9->text();
        f.ordem = Ordem;
    }
    QVariant town() const;

private:
    void place(const QString& caption, QWidget* box);
    QGridLayout* m_filters;
    int m_boxes = 0;
    QString m_key;
    QStringList m_orders;
};
