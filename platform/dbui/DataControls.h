#pragma once
// Data-aware controls: each shows one field of a dataset's current record and writes what the
// user types back into it, putting a browsing dataset into edit state first (as the record
// editors expect: typing into a field starts editing the record).
#include "platform/db/Dataset.h"

#include <QAbstractListModel>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

class QButtonGroup;

namespace ui {
class DateTyping;
}

namespace dbui {

// Translates an edit mask of the original program ("(99) 99999-9999;1; ") into Qt's
// input mask syntax. keepLiterals tells whether the stored value keeps the mask's literals.
QString qtInputMask(const QString& delphiMask, bool* keepLiterals = nullptr);

// What every data-aware control offers the forms around it.
class DataControl {
public:
    virtual ~DataControl() = default;
    db::Dataset* dataset() const { return m_dataset; }
    QString fieldName() const { return m_field; }
    // The control shows nothing: what the required-field checks test.
    virtual bool isBlank() const = 0;
    // Reads the field into the control again.
    virtual void load() = 0;

    // The edit of `dataset` starting now was started by a key the clerk typed into one of its
    // controls (the key changed the control's value): a record editor leaves the focus there.
    static bool typingStartsEdit(const db::Dataset* dataset);

    // Held by a control's event() (or a part's, for the control) while it takes an event: while
    // that is one of the clerk's keys, an edit the control starts is one typed into it.
    class Delivery {
    public:
        Delivery(const DataControl* control, const QEvent* event);
        ~Delivery();
        Delivery(const Delivery&) = delete;
        Delivery& operator=(const Delivery&) = delete;

    private:
        const DataControl* m_before;
    };

protected:
    // Connects the control to the dataset; `self` is the widget (owner of the connections).
    void bind(QWidget* self, db::Dataset* dataset, const QString& field);
    // Puts the dataset into edit state when it is browsing; false when that was refused.
    bool beginEdit();
    // Writes a value typed by the user into the field.
    void store(const QVariant& value);
    db::Field field() const { return m_dataset->field(m_field); }
    bool hasValue() const { return m_dataset && m_dataset->isOpen() && m_dataset->hasField(m_field); }
    QVariant fieldValue() const { return hasValue() ? m_dataset->value(m_field) : QVariant(); }

    QPointer<db::Dataset> m_dataset;
    QString m_field;
    bool m_loading = false;
    bool m_storing = false;
    bool m_starting = false; // the control's change is starting the edit

private:
    static const DataControl* s_keyed;        // the control a key of the clerk's is delivered to
    static const db::Dataset* s_typingStarts; // the dataset whose edit that key is starting
};

// A text edit, with an optional edit mask, a case rule and a digits-only rule for codes.
class DBEdit : public QLineEdit, public DataControl {
    Q_OBJECT
public:
    enum CharCase { Normal, Upper, Lower };
    DBEdit(db::Dataset* dataset, const QString& field, QWidget* parent = nullptr);
    // A mask in the original program's syntax, e.g. "(99) 99999-9999;1; ".
    void setEditMask(const QString& delphiMask);
    void setCharCase(CharCase charCase) { m_case = charCase; }
    // Only digits; the field receives an integer (code edits).
    void setDigitsOnly(bool on);
    bool isBlank() const override;
    void load() override;

Q_SIGNALS:
    // F2 was pressed in the edit.
    void searchRequested();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void edited(const QString& text);
    QVariant valueOfText() const;
    CharCase m_case = Normal;
    bool m_digits = false;
    bool m_keepLiterals = true;
};

// A decimal edit: money as integer centavos ("1.234,56" on screen) or a real number.
// A typed "." becomes ","; a text that is no amount (money with more than two decimals
// included) is refused when the clerk leaves the field, quoted as the clerk typed it (a cancel
// checks nothing). A pasted "R$ 10,00" goes in as 10,00; a pasted text that is no amount is
// refused as it is pasted. An amount the clerk typed stays the clerk's when left, written in the
// field's own form ("1234" shown as "1.234,00"): a click into it places the cursor, until the
// record is saved or another one is shown.
class DBDecimalEdit : public QLineEdit, public DataControl {
    Q_OBJECT
public:
    enum Kind { Money, Real };
    DBDecimalEdit(db::Dataset* dataset, const QString& field, Kind kind = Money, QWidget* parent = nullptr);
    void setDecimals(int decimals) { m_decimals = decimals; }
    bool isBlank() const override { return text().trimmed().isEmpty(); }
    void load() override;
    // Parses a typed amount ("1.234,56", "1234,5"); nullopt when it is not a number.
    static std::optional<double> parseReal(const QString& text);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void edited(const QString& text);
    void followTyping();
    bool valid(const QString& text) const;
    Kind m_kind;
    int m_decimals = 2;
    QVariant m_before; // the field's value when the text was last loaded
    // The text as the clerk typed it: text() with a "." wherever a typed "." became ",".
    QString m_typed;
    QString m_followed;          // text() when m_typed last followed it
    bool m_keyTyped = false;     // the change under way is a key's character
    bool m_pointTyped = false;   // ... and that key was "."
};

class DBMemo : public QPlainTextEdit, public DataControl {
    Q_OBJECT
public:
    DBMemo(db::Dataset* dataset, const QString& field, QWidget* parent = nullptr);
    bool isBlank() const override { return toPlainText().trimmed().isEmpty(); }
    void load() override;

protected:
    bool event(QEvent* event) override;
};

// A check box storing 1 / 0 (or the values given).
class DBCheckBox : public QCheckBox, public DataControl {
    Q_OBJECT
public:
    DBCheckBox(const QString& caption, db::Dataset* dataset, const QString& field, QWidget* parent = nullptr);
    void setValues(const QVariant& checked, const QVariant& unchecked);
    bool isBlank() const override { return !isChecked(); }
    void load() override;

protected:
    bool event(QEvent* event) override;

private:
    QVariant m_checked = 1, m_unchecked = 0;
};

// A group of radio buttons, each storing its value.
class DBRadioGroup : public QGroupBox, public DataControl {
    Q_OBJECT
public:
    DBRadioGroup(const QString& caption, db::Dataset* dataset, const QString& field, QWidget* parent = nullptr);
    void addItem(const QString& caption, const QVariant& value);
    void setColumns(int columns);
    int itemIndex() const;
    bool isBlank() const override { return itemIndex() < 0; }
    void load() override;

private:
    QButtonGroup* m_group;
    QList<QVariant> m_values;
    int m_columns = 1;
};

// A combo listing the rows of a lookup dataset; stores the key of the chosen row.
// Delete empties the field; F2 asks for a search (searchRequested).
// The rows of a lookup list as a model that every combo showing the list shares: texts and
// keys are read from the list when a view asks for them, never copied item by item. The
// model follows the list when it is read again.
class LookupListModel : public QAbstractListModel {
    Q_OBJECT
public:
    // The model of `list` showing `field`, its items' data being `key`: one per list, pair
    // of columns and `blankFirst`, kept as the list's child. With `blankFirst` the list is
    // shown below an empty row (no text, no key) that stands for "none chosen".
    static LookupListModel* of(db::Dataset* list, const QString& key, const QString& field, bool blankFirst = false);
    db::Dataset* list() const { return m_list; }
    bool blankFirst() const { return m_blank; }
    // The first row of a key (7 and "7" alike), -1 when none.
    int rowOfKey(const QVariant& key) const;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    LookupListModel(db::Dataset* list, const QString& key, const QString& field, bool blankFirst);
    void columns() const;
    QPointer<db::Dataset> m_list;
    QString m_key, m_field;
    bool m_blank = false;
    mutable int m_keyColumn = -1, m_fieldColumn = -1;
    mutable QHash<QString, int> m_rowOfKey;
    mutable bool m_hashed = false;
};

// A plain combo (a filter of a form, bound to no field) showing a shared list: a long list is
// not measured item by item for the combo's width, and the chosen key stays chosen when the
// list is read again (on the empty row, or none, when its key went away).
void showList(QComboBox* combo, LookupListModel* model);
// A long list's combo takes a fixed width instead of measuring every item.
void fitLongList(QComboBox* combo);
// The row of a key in a combo: through the shared list's keys, or item by item in a combo
// filled with items of its own; -1 when none.
int rowOfKey(const QComboBox* combo, const QVariant& key);

class DBLookupCombo : public QComboBox, public DataControl {
    Q_OBJECT
public:
    DBLookupCombo(db::Dataset* dataset, const QString& field, QWidget* parent = nullptr);
    void setListSource(db::Dataset* list, const QString& keyField, const QString& listField);
    // The key shown, or an invalid value when the field's key is not in the list.
    QVariant keyValue() const;
    // No text shown: no key, or a key with no row in the list.
    bool isBlank() const override { return currentIndex() < 0 || currentText().isEmpty(); }
    void load() override;

Q_SIGNALS:
    void searchRequested();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // A list marked stale by a change of its table is read again when it is opened.
    void showPopup() override;

private:
    void reloadList();
    bool rereadForMissingKey(const QString& key);
    void chosen(int index);
    QPointer<db::Dataset> m_list;
    QString m_missingKey; // the last key the list was read again for
    QPointer<LookupListModel> m_model;
};

// A date that can be empty, typed as dd/MM/yyyy (or MM/yyyy for months), with a calendar
// and the buttons "Hoje" and "Limpar". Works bound to a field or on its own (dataset null).
// Reached by a click while the clerk has not changed it since the record was shown or last
// saved, its whole date is typed over; a date the clerk typed, left or not, takes a click as the
// place to mend a digit. Typed as every date box is (ui::DateTyping): the field (and date())
// holds each real date typed, or the date it had while what is typed is no date; a text that is
// no date, or a year before 1900 or after 2099, is refused when the clerk leaves the box.
class DBDateEdit : public QLineEdit, public DataControl {
    Q_OBJECT
public:
    enum Format { Day, Month };
    DBDateEdit(db::Dataset* dataset, const QString& field, QWidget* parent = nullptr, Format format = Day);
    // A month edit stores and answers the first day of the month.
    QDate date() const;
    void setDate(const QDate& date);
    void setToday();
    void clearDate() { setDate(QDate()); }
    bool isBlank() const override;
    void load() override;

Q_SIGNALS:
    void dateChanged(const QDate& date);

protected:
    bool event(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    class Box;
    // What the context menu's paste, cut or undo left.
    void edited();
    QString format() const;
    // The date as the box shows it: blanks where there is none.
    QString textOf(const QDate& date) const;
    void showDate(const QDate& date);
    // Holds `date` for the form and the field.
    void hold(const QDate& date);
    void showCalendar();
    QString digits() const;
    Format m_format;
    QDate m_held;
    ui::DateTyping* m_typing = nullptr;
};

// A picture kept in a blob field (BMP or JPEG bytes as they came from the file).
class DBImage : public QLabel, public DataControl {
    Q_OBJECT
public:
    DBImage(db::Dataset* dataset, const QString& field, QWidget* parent = nullptr);
    // Stores the file's bytes; refuses (with a message) anything but BMP and JPEG.
    bool loadFromFile(const QString& path);
    void setImageData(const QByteArray& bytes);
    void clearImage();
    bool isBlank() const override;
    void load() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showBytes(const QByteArray& bytes);
    void showScaled();
    QByteArray m_bytes;
    bool m_valid = false;
    bool m_shown = false; // showBytes has run once
};

// A label showing a field (read-only).
class DBText : public QLabel, public DataControl {
    Q_OBJECT
public:
    DBText(db::Dataset* dataset, const QString& field, QWidget* parent = nullptr);
    bool isBlank() const override { return text().trimmed().isEmpty(); }
    void load() override;
};

// How a value is shown in grids and labels: ISO dates as dd/MM/yyyy, the rest as text.
QString displayText(const QVariant& value);

} // namespace dbui
