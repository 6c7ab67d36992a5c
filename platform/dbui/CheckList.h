#pragma once
// Unbound choice widgets of the report forms.
//  - CheckList: a list (or a tree of one level) with a check box per row; each row carries its
//    code and may carry a record of its own (QVariant). "Selecionar Todos" ticks or clears every
//    row; printing walks the ticked rows in list order; the ticked codes go to SQL as bound
//    values (db::SqlText::in).
//  - ValueCombo: a combo of fixed captions, each with its value.
#include <QComboBox>
#include <QTreeWidget>
#include <QVariant>

#include <functional>

class QCheckBox;

namespace dbui {

class CheckList : public QTreeWidget {
    Q_OBJECT
public:
    enum Roles { CodeRole = Qt::UserRole + 1, DataRole };

    explicit CheckList(QWidget* parent = nullptr);

    // Columns' captions and widths in pixels.
    void setColumns(const QStringList& titles, const QList<int>& widths = {});
    // A row at the top level (or under `parent`, which becomes a ticking node of the tree).
    QTreeWidgetItem* addRow(const QVariant& code, const QStringList& texts, const QVariant& data = {},
                            QTreeWidgetItem* parent = nullptr);
    // A row not yet in any list, for filling a long list at once (addTopLevelItems).
    static QTreeWidgetItem* newRow(const QVariant& code, const QStringList& texts, const QVariant& data = {});
    // Empties the list (its rows' records go with them).
    void clearRows();

    void setAllChecked(bool checked);
    // The rows that carry a code and are ticked, in list order (tree: children of ticked nodes).
    QList<QTreeWidgetItem*> checkedRows() const;
    QVariantList checkedCodes() const;
    bool anyChecked() const { return !checkedRows().isEmpty(); }
    // Runs `visit` for every ticked row in list order.
    void forEachChecked(const std::function<void(QTreeWidgetItem* row)>& visit) const;

    // Ties a "Selecionar Todos" check box to the list: ticking it ticks every row, clearing it
    // clears every row.
    void bindSelectAll(QCheckBox* box);

private:
    void collect(QTreeWidgetItem* item, QList<QTreeWidgetItem*>& out) const;
};

class ValueCombo : public QComboBox {
    Q_OBJECT
public:
    explicit ValueCombo(QWidget* parent = nullptr);
    void addValue(const QString& caption, const QVariant& value);
    // The chosen item's value; null when nothing is chosen.
    QVariant value() const;
    // Chooses the item of that value (none when no item has it).
    void setValue(const QVariant& value);
    // Delete empties the choice when allowed.
    void setClearable(bool clearable) { m_clearable = clearable; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_clearable = false;
};

} // namespace dbui
