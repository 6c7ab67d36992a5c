#pragma once
// Makes the data-aware controls of one dataset, each with its object name, so an editor builds a
// field in one line:
//
//     dbui::FieldBuilder campos(tbSindicato);
//     txtNome = campos.edit("txtNome", "Nome", 60);
//     ckSede = campos.check("ckSede", "Sede Própria", "SedePropria");
//
// The controls have no parent until they are placed in a layout.
#include "platform/dbui/DataControls.h"

#include <QList>
#include <utility>

namespace dbui {

class FieldBuilder {
public:
    explicit FieldBuilder(db::Dataset* dataset) : m_dataset(dataset) { }
    db::Dataset* dataset() const { return m_dataset; }

    // A text edit; with a mask (original syntax, e.g. "99999-999;0;_") the mask sets its length,
    // otherwise `maxLength` when above 0.
    DBEdit* edit(const QString& name, const QString& field, int maxLength = 0, const QString& mask = {}) const;
    DBDecimalEdit* money(const QString& name, const QString& field) const;
    DBMemo* memo(const QString& name, const QString& field) const;
    DBDateEdit* date(const QString& name, const QString& field) const;
    DBCheckBox* check(const QString& name, const QString& caption, const QString& field) const;
    // Radio buttons with their stored values, in `columns` columns.
    DBRadioGroup* radio(const QString& name, const QString& caption, const QString& field,
                        const QList<std::pair<QString, QVariant>>& items, int columns = 1) const;
    // A combo storing the key of a row of `list`, showing its `listField`.
    DBLookupCombo* lookup(const QString& name, const QString& field, db::Dataset* list, const QString& keyField,
                          const QString& listField) const;
    DBImage* image(const QString& name, const QString& field) const;

private:
    db::Dataset* m_dataset;
};

} // namespace dbui
