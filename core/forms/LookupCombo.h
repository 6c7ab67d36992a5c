#pragma once
// A lookup combo of a report form, not bound to any record: a list of keys with captions
// (towns as "town - state", employers by name). Delete empties it, F2 opens the search
// (the generic lookup dialog or a picker) and takes the chosen key; Escape in the search
// keeps what it had.
#include "core/forms/Pesquisas.h"

#include <QComboBox>
#include <QVariant>

#include <QPointer>

#include <functional>

class QLineEdit;
namespace db {
class Dataset;
}
namespace dbui {
class LookupListModel;
}

class LookupCombo : public QComboBox {
    Q_OBJECT
public:
    explicit LookupCombo(QWidget* parent = nullptr);

    // Fills the list from a query of fixed text whose first column is the key and whose
    // second is the caption; the choice is kept when its key is still listed.
    bool load(const QString& sql, const QVariantList& values = {});
    // Shows the shared list of a lookup of the data module (first column the key, second the
    // caption) without copying it; the choice is kept while its key is still listed. False
    // for an unknown name.
    bool showLookup(const QString& lookupName);
    // A key and caption of one's own (a combo filled by load(), not by showLookup()).
    void addKey(const QVariant& key, const QString& caption);

    // The chosen key; null when the combo is empty.
    QVariant key() const;
    // Chooses the row of that key; a key not listed (or null) empties the combo.
    void setKey(const QVariant& key);
    void clearKey() { setKey(QVariant()); }

    // What F2 runs: returns the chosen key, or a null value for no choice.
    std::function<QVariant()> onSearch;
    // F2 through the generic lookup dialog: its return column's value is the key.
    void searchWith(const Pesquisa& pesquisa);

Q_SIGNALS:
    // The key changed (chosen from the list, by F2, or emptied with Delete).
    void keyChanged(const QVariant& key);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // A shared list marked stale by a change of its table is read again when it is opened.
    void showPopup() override;

private:
    void keyMaybeChanged();
    QVariant m_last;
    QPointer<dbui::LookupListModel> m_list;
    bool m_resetting = false;
};

// Shows the shared list of a lookup of the data module (first column the key, second the
// caption) in a plain combo, below an empty row that stands for "none": never copied item by
// item. False for an unknown name.
bool showLookupWithBlank(QComboBox* combo, const QString& lookupName, QObject* owner);

// A code typed beside such a combo: an empty box stands the combo on its blank row, a number on
// the row of that key (the blank row when none has it), and the answer is true. Anything else is
// refused with `aviso` (a warning box on `owner`), the box goes back to the combo's code and the
// answer is false.
bool codigoNoCombo(QLineEdit* edit, QComboBox* combo, const QString& aviso, QWidget* owner);
