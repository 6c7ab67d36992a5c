#pragma once
// The lookup form with filters: boxes on top, a grid below, searched again on every change.
// A lookup of the program is a short declaration on it: its filter boxes (made by textFilter,
// comboFilter, checkFilter), its grid columns with the order each title sets, the query built
// from the boxes, and how Enter and Escape close it. The form runs the search, shows a failing
// search in the error box, counts the rows where it has a count label, and lets a title click
// reorder the list only through the orders declared.
#include "platform/db/SqlText.h"
#include "platform/dbui/DBGrid.h"

#include <QDialog>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class LookupCombo;

class FilterLookupForm : public QDialog {
    Q_OBJECT
public:
    db::Dataset* qrPesquisa;

    // The order the list stands in: the form's default, then the last title clicked.
    QString Ordem;

    // Runs the query of the boxes as they stand (nothing while the boxes are being reset).
    void search();
    // The key chosen by a picker that answers one (Enter or a double click); nothing after
    // Escape, the close box or an empty list.
    std::optional<qint64> escolhido() const { return m_escolhido; }

protected:
    // What Enter and Escape do (in any box, in the grid or on the form).
    enum class Close { Choose, Reject };
    struct Keys {
        Close enter = Close::Choose;
        Close escape = Close::Reject;
        bool plainKeysOnly = false; // Enter with Ctrl/Alt/Shift does nothing special
    };

    FilterLookupForm(QWidget* parent, const QString& name, const QString& title, QSize size, Qt::WindowFlags extraFlags = {});

    // A text filter (digits only: a code of at most nine digits).
    QLineEdit* textFilter(const char* name, bool digits = false);
    // A lookup-table filter filled from a query of the lookup data module.
    LookupCombo* comboFilter(const char* name, const QString& lookupQuery);
    QCheckBox* checkFilter(const char* name, const QString& caption);
    QPushButton* button(const char* name, const QString& caption);

    // The grid's columns; `orderOf` maps a clicked title's field to the order it sets (empty:
    // the click does nothing).
    void setColumns(const QList<dbui::GridColumn>& columns, std::function<QString(const QString&)> orderOf);
    // A label that shows the number of rows found after each search.
    void setCountLabel(QLabel* label) { m_count = label; }
    // Called once the form is built: the keys, and the first search when asked.
    void finish(Keys keys, bool searchNow);

    // The query of the boxes as they stand, in the order `Ordem`.
    virtual db::SqlText query() const = 0;
    // What choosing does (Enter, a double click); accepts by default.
    virtual void choose() { accept(); }

    // Chooses the row the grid stands on by its key column and accepts (an empty list: no key).
    void chooseKey(const QString& keyColumn);
    // Runs `change` (several boxes emptied at once) with one search after it, not one per box.
    void resetting(const std::function<void()>& change);
    // The box that takes the focus when the form is shown.
    void setFirstFocus(QWidget* w) { m_firstFocus = w; }

    // " AND column LIKE ?" with the typed beginning, when something was typed.
    static void prefix(db::SqlText& q, const QString& column, const QString& typed);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void closeWith(Close how);
    QLabel* m_count = nullptr;
    QWidget* m_firstFocus = nullptr;
    Keys m_keys;
    bool m_resetting = false;
    std::optional<qint64> m_escolhido;

protected:
    dbui::DBGrid* DBGrid1;
};

// Opens a picker that answers a key (made afresh, modal, freed after): the key chosen, or
// nothing when the user left without choosing. `prepare` runs before it is shown.
template <typename Picker> std::optional<qint64> choosePicker(QWidget* owner, const std::function<void(Picker*)>& prepare = {});

#include "core/forms/PickerRun.h"

template <typename Picker> std::optional<qint64> choosePicker(QWidget* owner, const std::function<void(Picker*)>& prepare)
{
    return runPicker<Picker>(owner, prepare, [](const Picker& p) { return p.escolhido(); });
}
