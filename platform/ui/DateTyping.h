#pragma once
// Typing into a date box, one way in every date box of the program: the date edits of the dialogs
// (with their parts, day, month and year) and the date boxes of the record editors.
//
// - A digit lands where the cursor stands, over the digit there (over the next digit when the
//   cursor stands before a separator), and the cursor moves on past it and past a separator that
//   follows: "23" typed at the start of the day 22 makes the day 23, and a whole date typed from
//   the start of the day replaces the whole date. With the whole date selected (a click into a date
//   the clerk has not changed, Ctrl+A, a box left empty) the keys replace the whole date: the rest
//   of it goes blank until typed. With a part selected (Tab into a part, a step), that part goes
//   blank and the typing starts there.
// - "/" moves on to the next part; Backspace and Delete blank a digit (or what is selected); a
//   pasted date is typed in as its keys would be.
// - A key the box cannot take (a letter, a digit past the end of the date) is refused with a beep,
//   and a paste with anything but a date in it changes nothing and beeps.
// - A date that is not a real date, or whose year is before 1900 or after 2099, is refused with a
//   word when the clerk leaves the box, presses Enter, takes a shortcut or clicks elsewhere in its
//   window; the box then holds and shows the date it had when the clerk began typing (or the
//   date typed when the clerk last clicked into the text to mend it), and the click or key that
//   would have acted on it does not. A date the clerk typed stays the clerk's there: a click into
//   it places the cursor to mend a digit. Meanwhile the box holds the real date typed, where it
//   takes each date as it is typed, or else that date. A step of a date edit (arrow keys, wheel,
//   spin buttons) over a typed text that is no date is refused with a beep.
#include <QDate>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QDateTimeEdit;
class QEvent;
class QLineEdit;
class QWidget;

namespace ui {

// The rules of the typing, with no window.
namespace datetyping {

// The layout of a box's text from its display format: '9' for a digit, any other character a
// separator ("dd/MM/yyyy" gives "99/99/9999").
QString shapeOf(const QString& format);
// The text of a box with `format` that holds no date: a blank where each digit goes.
QString blankOf(const QString& format);

// A box's text as the clerk sees it: the cursor, and the selection (none: length 0).
struct Shown {
    QString text;
    int cursor = 0;
    int selectionStart = 0;
    int selectionLength = 0;
};

// A text and where the cursor stands in it after a key.
struct Typed {
    QString text;
    int cursor = 0;
};

// The key `key` typed into what is shown; nullopt when the box cannot take it.
std::optional<Typed> typeKey(const QString& shape, const Shown& shown, QChar key);
// Backspace (`backward`) or Delete; nullopt when there is no digit to blank.
std::optional<Typed> erase(const QString& shape, const Shown& shown, bool backward);

// What a text is as a date of a box with `format`: the date (invalid for a blank box, where
// `blankAllowed`) or the words that refuse it. A date outside `first`..`last` (those of the box,
// within 1900-2099) is refused too.
struct Verdict {
    bool ok = false;
    QDate date;
    QString refusal;
};
Verdict judge(const QString& format, const QString& text, bool blankAllowed, const QDate& first, const QDate& last);

// The first and last dates any date box takes.
QDate earliest();
QDate latest();

} // namespace datetyping

// A date box as the typing sees it: its line of text, and the date it holds for its form.
class DateBox {
public:
    virtual ~DateBox() = default;
    virtual QWidget* widget() const = 0; // the widget the keys go to
    virtual QLineEdit* line() const = 0; // the line of text the clerk sees
    virtual QString format() const = 0;
    virtual bool blankAllowed() const = 0;
    virtual QDate first() const { return datetyping::earliest(); }
    virtual QDate last() const { return datetyping::latest(); }
    // The date the box holds (invalid: none).
    virtual QDate held() const = 0;
    // The box takes each date as it is typed (or only when the clerk is done).
    virtual bool tracks() const { return true; }
    // The date typed with the parts the box does not show (the day of a month's box).
    virtual QDate complete(const QDate& typed) const { return typed; }
    // What the box holds while the text typed is no date, `before` being the date a refusal would
    // go back to: none, where it can be empty, or that date.
    virtual QDate whileNoDate(const QDate& before) const { return blankAllowed() ? QDate() : before; }
    // Shows the clerk's text, the cursor at `cursor` (or, where the box may not change, what it
    // holds: a record that may not be edited).
    virtual void show(const QString& text, int cursor) = 0;
    // Holds `date` for the form, leaving the text shown as it is.
    virtual void take(const QDate& date) = 0;
    // Holds and shows `date`, as the program puts a date in the box.
    virtual void put(const QDate& date) = 0;
    // The clerk's typing is over; what is shown is the date held.
    virtual void settled() { }
    // A box with parts steps them (arrow keys, wheel, spin buttons) and moves between them with
    // Tab: `toPart` makes part `index` the one its steps and its Tab go from.
    virtual bool hasParts() const { return false; }
    virtual void toPart(int index) { Q_UNUSED(index); }
};

// The typing of one date box. A date edit gets it through ui::selectOnEntry; a widget of its own
// hands its events to handle() and tells of the dates the program puts in it (reset()).
class DateTyping : public QObject {
public:
    // Takes `box`. With `filter`, it watches the box's widget itself.
    DateTyping(std::unique_ptr<DateBox> box, bool filter);
    ~DateTyping() override;

    // One of the box's events; true when the typing took it.
    bool handle(QEvent* event);
    // The box shows a date the program put there: a typing under way is over.
    void reset();
    // The clerk changed the text some way other than a key (the context menu).
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool key(QEvent* event);
    // A step about to be taken; true when refused.
    bool step();
    bool shortcut(QEvent* event);
    bool ahead(QEvent* event);
    bool tab(bool forward);
    void apply(const datetyping::Typed& typed);
    void paste();
    void cut();
    datetyping::Shown shown() const;
    datetyping::Verdict verdict(const QString& text) const;
    // The date held follows `text`, the clerk's.
    void follow(const QString& text);
    // Ends the typing with the date shown; false (the typing goes on) when it is no date.
    bool settle();
    // Ends the typing with a refusal: the box holds and shows the date it had before, and the
    // clerk is told why.
    void refuse();
    // A click into the text while the clerk types.
    void mend();
    void begin();
    void end();
    // The focus leaves the box: the typing settled, or refused.
    void leaving(QEvent* event);

    std::unique_ptr<DateBox> m_box;
    QString m_shape;
    bool m_typing = false; // the clerk is typing: what is shown may not be the date held
    // The date held when the typing began, or the date typed when the clerk last clicked into it.
    QDate m_before;
    bool m_beforeTyped = false; // that date is one the clerk typed (and a click there mends it)
    int m_swallow = 0; // a key whose shortcut a refusal stopped: its press goes nowhere
    // While the clerk types: the presses elsewhere, and the box's events ahead of other filters.
    QObject* m_elsewhere = nullptr;
    QObject* m_ahead = nullptr;
    bool m_leaveRefused = false; // the leaving under way was refused
};

// The typing of a date edit with parts (a dialog's date box).
void typesDates(QDateTimeEdit* box);

} // namespace ui
