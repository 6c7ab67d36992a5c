#pragma once
// A lookup form made from an entity's description: a filter box per filter (a text box, a
// digits box for a code, a combo for a list, a three-state box for a flag), the grid's columns
// with the order each title sets, and the query built from the boxes as they stand. A lookup
// of the program states its description, lays the boxes out and says how it closes.
#include "core/forms/Entidade.h"
#include "core/forms/FilterLookup.h"

#include <QHash>

class QGridLayout;

class EntityLookupForm : public FilterLookupForm {
    Q_OBJECT
public:
    // What the boxes hold, by box name (see entidade::Valores).
    virtual entidade::Valores valores() const;

protected:
    EntityLookupForm(QWidget* parent, const QString& name, const QString& title, QSize size, entidade::Consulta consulta,
                     Qt::WindowFlags extraFlags = {});

    // The box of a filter (nullptr when the description has none).
    QWidget* caixa(const QString& nome) const { return m_caixas.value(nome); }
    template <class W> W* caixa(const QString& nome) const { return qobject_cast<W*>(m_caixas.value(nome)); }
    // The boxes under their captions, `porLinha` to a row, in the order of the description.
    QGridLayout* caixasEmLinhas(int porLinha) const;

    db::SqlText query() const override { return entidade::consulta(m_consulta, valores(), Ordem); }

private:
    entidade::Consulta m_consulta;
    QHash<QString, QWidget*> m_caixas;
};
