#pragma once
// Typing into a widget as a person would: one key press and release per character, accented
// letters included (which QTest::keyClicks does not take).
#include <QCoreApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

namespace testing_support {

inline void typeText(QWidget* widget, const QString& text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &press);
        QCoreApplication::sendEvent(widget, &release);
    }
}

} // namespace testing_support

#include "support/Widgets.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>

namespace testing_support {

// Chooses in a picker as a clerk would: types `text` over what its box `box` holds and presses
// Enter there. Answers the picker's result, for a FakePrompter::onDialog handler.
inline int typeAndChoose(QDialog* picker, const char* box, const QString& text)
{
    picker->show();
    auto* edit = child<QLineEdit>(picker, QString::fromLatin1(box));
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    return picker->result();
}

// Shows a form offscreen as the active window, so focus and keys behave as on a screen.
inline void showActive(QWidget* form)
{
    form->show();
    QApplication::setActiveWindow(form);
    (void)QTest::qWaitForWindowActive(form);
}

} // namespace testing_support
