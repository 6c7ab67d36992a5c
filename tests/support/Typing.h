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
