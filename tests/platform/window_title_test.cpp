#include "platform/ui/WindowTitle.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

// The desktop appends the display name to each title; a box titled with the program's name
// must not read "Vorso — Vorso - Quindral".
TEST(MessageBoxTitle, TheProgramsOwnNameIsNotRepeated)
{
    const QString name = QCoreApplication::applicationName();
    const QString display = QGuiApplication::applicationDisplayName();
    QCoreApplication::setApplicationName(QStringLiteral("Vorso"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Vorso - Quindral"));
    const struct {
        const char* title;
        const char* shown;
    } cases[] = {
        {"Vorso", "Vorso - Quindral"},
        {"Atenção", "Atenção"},
        {"Erro", "Erro"},
        {"Vorso - Quindral", "Vorso - Quindral"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui::messageBoxTitle(QString::fromUtf8(c.title)), QString::fromUtf8(c.shown)) << c.title;
    QCoreApplication::setApplicationName(name);
    QGuiApplication::setApplicationDisplayName(display);
}
