/*
 * Each builder method creates one data-aware control bound to the builder's dataset, sets its
 * object name, applies that method's settings and returns the control with no parent. The builder
 * keeps no other state, so one builder can make every control of a form.
 */
#include "platform/dbui/FieldBuilder.h"

namespace dbui {

namespace {
// Returns the same pointer with its own type, so each builder method hands back the concrete
// control type.
template <class W> W* named(W* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}
} // namespace

DBEdit* FieldBuilder::edit(const QString& name, const QString& field, int maxLength, const QString& mask) const
{
    auto* e = named(new DBEdit(m_dataset, field), name);
    // A non-empty mask wins, and maxLength is then ignored; with no mask, a maxLength of 0 or
    // below leaves the edit's default length.
    if (!mask.isEmpty())
        e->setEditMask(mask);
    else if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

DBDecimalEdit* FieldBuilder::money(const QString& name, const QString& field) const
{
    return named(new DBDecimalEdit(m_dataset, field), name);
}

DBMemo* FieldBuilder::memo(const QString& name, const QString& field) const
{
    return named(new DBMemo(m_dataset, field), name);
}

DBDateEdit* FieldBuilder::date(const QString& name, const QString& field) const
{
    return named(new DBDateEdit(m_dataset, field), name);
}

DBCheckBox* FieldBuilder::check(const QString& name, const QString& caption, const QString& field) const
{
    return named(new DBCheckBox(caption, m_dataset, field), name);
}

DBRadioGroup* FieldBuilder::radio(const QString& name, const QString& caption, const QString& field,
                                  const QList<std::pair<QString, QVariant>>& items, int columns) const
{
    auto* group = named(new DBRadioGroup(caption, m_dataset, field), name);
    group->setColumns(columns);
    // Buttons are added in the order of `items`, each storing its paired value.
    for (const auto& [text, value] : items)
        group->addItem(text, value);
    return group;
}

DBLookupCombo* FieldBuilder::lookup(const QString& name, const QString& field, db::Dataset* list, const QString& keyField,
                                    const QString& listField) const
{
    auto* c = named(new DBLookupCombo(m_dataset, field), name);
    c->setListSource(list, keyField, listField);
    return c;
}

DBImage* FieldBuilder::image(const QString& name, const QString& field) const
{
    return named(new DBImage(m_dataset, field), name);
}

} // namespace dbui
