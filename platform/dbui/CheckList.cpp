/*
 * A check list on QTreeWidget whose column 0 carries each row's box, with its code and record in
 * item roles. Parents of child rows are auto-tristate, and ticking one pushes its state to its
 * children while the tree's signals are blocked. Reading the choice walks leaf rows only, so a
 * parent's own code is never returned. ValueCombo gives a null value when no item is current, and
 * plain Delete clears it when made clearable.
 */
#include "platform/dbui/CheckList.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>

namespace dbui {

CheckList::CheckList(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAlternatingRowColors(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // A click on a row ticks it as a click on its box would (the list is for choosing).
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        // Only a parent's box matters here; a partial state comes from its children's mix and is
        // left alone, and blocking signals keeps the children's changes from calling back into
        // this handler.
        if (column != 0 || item->childCount() == 0)
            return;
        const Qt::CheckState state = item->checkState(0);
        if (state == Qt::PartiallyChecked)
            return;
        const QSignalBlocker block(this);
        for (int i = 0; i < item->childCount(); ++i)
            item->child(i)->setCheckState(0, state);
    });
}

void CheckList::setColumns(const QStringList& titles, const QList<int>& widths)
{
    setColumnCount(int(titles.size()));
    setHeaderLabels(titles);
    // Widths beyond the titles are ignored; columns without a width keep the default.
    for (int i = 0; i < widths.size() && i < titles.size(); ++i)
        setColumnWidth(i, widths.at(i));
}

QTreeWidgetItem* CheckList::newRow(const QVariant& code, const QStringList& texts, const QVariant& data)
{
    // The row starts unchecked and belongs to no tree until it is inserted.
    auto* item = new QTreeWidgetItem(texts);
    item->setData(0, CodeRole, code);
    item->setData(0, DataRole, data);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
    return item;
}

QTreeWidgetItem* CheckList::addRow(const QVariant& code, const QStringList& texts, const QVariant& data, QTreeWidgetItem* parent)
{
    QTreeWidgetItem* item = newRow(code, texts, data);
    if (parent)
        parent->addChild(item);
    else
        addTopLevelItem(item);
    // The first child turns on the tree decoration and makes its parent checkable and
    // auto-tristate.
    if (parent) {
        setRootIsDecorated(true);
        parent->setFlags(parent->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
    }
    return item;
}

void CheckList::clearRows()
{
    clear();
}

void CheckList::setAllChecked(bool checked)
{
    // Signals are blocked so the parent handler does not run for each item; the iterator visits
    // parents and children alike.
    const QSignalBlocker block(this);
    const Qt::CheckState state = checked ? Qt::Checked : Qt::Unchecked;
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        (*it)->setCheckState(0, state);
}

void CheckList::collect(QTreeWidgetItem* item, QList<QTreeWidgetItem*>& out) const
{
    // Example: a parent with ticked A and unticked B yields only A; a ticked top-level row without
    // children yields itself.
    if (item->childCount() == 0) {
        if (item->checkState(0) == Qt::Checked)
            out.append(item);
        return;
    }
    for (int i = 0; i < item->childCount(); ++i)
        collect(item->child(i), out);
}

QList<QTreeWidgetItem*> CheckList::checkedRows() const
{
    QList<QTreeWidgetItem*> out;
    for (int i = 0; i < topLevelItemCount(); ++i)
        collect(topLevelItem(i), out);
    return out;
}

QVariantList CheckList::checkedCodes() const
{
    QVariantList out;
    for (QTreeWidgetItem* item : checkedRows())
        out.append(item->data(0, CodeRole));
    return out;
}

void CheckList::forEachChecked(const std::function<void(QTreeWidgetItem*)>& visit) const
{
    for (QTreeWidgetItem* item : checkedRows())
        visit(item);
}

void CheckList::bindSelectAll(QCheckBox* box)
{
    // clicked fires only on the user's click, so setting the box from code leaves the list as it
    // is.
    connect(box, &QCheckBox::clicked, this, [this](bool checked) { setAllChecked(checked); });
}

// ---------------------------------------------------------------- ValueCombo

ValueCombo::ValueCombo(QWidget* parent) : QComboBox(parent)
{
}

void ValueCombo::addValue(const QString& caption, const QVariant& value)
{
    addItem(caption, value);
}

QVariant ValueCombo::value() const
{
    return currentIndex() < 0 ? QVariant() : currentData();
}

void ValueCombo::setValue(const QVariant& value)
{
    // findData returns -1 for an unknown value, which leaves no item chosen.
    setCurrentIndex(findData(value));
}

void ValueCombo::keyPressEvent(QKeyEvent* event)
{
    // Only Delete without modifiers clears the choice; every other key goes to the combo's own
    // handling.
    if (m_clearable && event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        setCurrentIndex(-1);
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

} // namespace dbui
