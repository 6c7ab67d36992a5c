#pragma once
// Date boxes as the clerk types into them: the date edits with sections (day, month, year) and
// the masked date boxes of the record editors, reached by a click and typed over with the new
// date's digits ("20012027").
#include "platform/dbui/DataControls.h"
#include "support/ShowField.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>

namespace testing_support {

// How the clerk gets into a date box before typing.
enum class DateEntry {
    AfterFirstPart, // a click just after the first part of the date (the day's digits)
    AtStart,        // a click before the first digit
    ClickCtrlA,     // a click inside, then Ctrl+A
    Empty,          // a click into the box left empty (a box that can be empty)
};

inline const char* describe(DateEntry entry)
{
    switch (entry) {
    case DateEntry::AfterFirstPart:
        return "a click after the first part of the date";
    case DateEntry::AtStart:
        return "a click at the start";
    case DateEntry::ClickCtrlA:
        return "a click, then Ctrl+A";
    case DateEntry::Empty:
        return "a click into the empty box";
    }
    return "";
}

// The line of text the clerk clicks and types into.
inline QLineEdit* dateLine(QWidget* box)
{
    if (auto* e = qobject_cast<QLineEdit*>(box))
        return e;
    return box->findChild<QLineEdit*>();
}

inline QString dateFormat(const QWidget* box)
{
    if (const auto* d = qobject_cast<const QDateTimeEdit*>(box))
        return d->displayFormat();
    // A record's date box shows its layout, with blanks where there is no date.
    return static_cast<const QLineEdit*>(box)->displayText().size() == 10 ? QStringLiteral("dd/MM/yyyy")
                                                                          : QStringLiteral("MM/yyyy");
}

// The date the box holds, in its own format; empty for a box that takes what is typed only when
// the clerk leaves it.
inline QString dateHeld(const QWidget* box)
{
    if (const auto* d = qobject_cast<const QDateTimeEdit*>(box))
        return d->keyboardTracking() ? d->date().toString(d->displayFormat()) : QString();
    return static_cast<const dbui::DBDateEdit*>(box)->date().toString(dateFormat(box));
}

// Shows `date` in the box as the program does (invalid: the box left empty).
inline void showDate(QWidget* box, const QDate& date)
{
    if (auto* d = qobject_cast<QDateTimeEdit*>(box))
        d->setDate(date.isValid() ? date : d->minimumDate());
    else
        static_cast<dbui::DBDateEdit*>(box)->setDate(date);
}

// The length of the first part of the date the box shows (the day's digits, or the month's).
inline qsizetype firstPart(QLineEdit* e)
{
    const QString shown = e->displayText();
    return shown.indexOf(u'/') < 0 ? shown.size() : shown.indexOf(u'/');
}

// The clerk's way into the box, then the digits of `date` typed.
inline void typeDate(QWidget* box, DateEntry entry, const QDate& date)
{
    QLineEdit* e = dateLine(box);
    QPoint at(3, e->height() / 2);
    if (entry == DateEntry::AfterFirstPart || entry == DateEntry::ClickCtrlA)
        at = pointAt(e, entry == DateEntry::ClickCtrlA ? firstPart(e) + 1 : firstPart(e));
    QTest::mouseClick(e, Qt::LeftButton, Qt::NoModifier, at);
    if (entry == DateEntry::ClickCtrlA)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), date.toString(dateFormat(box)).remove(u'/'));
}

// A click into the date a box shows, putting the cursor at `position`, then `keys` typed there (a
// box the clerk has typed into takes the click as the place to mend a digit).
inline void typeAt(QWidget* box, qsizetype position, const QString& keys)
{
    QLineEdit* e = dateLine(box);
    QTest::mouseClick(e, Qt::LeftButton, Qt::NoModifier, pointAt(e, position));
    QTest::keyClicks(QApplication::focusWidget(), keys);
}

// The wheel turned over the text of a date box with parts (the text passes it on to the box):
// `direction` +1 up, -1 down.
inline void turnWheel(QDateTimeEdit* box, int direction)
{
    const QPointF at = QRectF(box->rect()).center();
    QWheelEvent event(at, box->mapToGlobal(at), QPoint(), QPoint(0, 120 * direction), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(box, &event);
}

} // namespace testing_support
