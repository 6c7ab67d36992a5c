/*
 * A message box titled with the program's own name takes the display name that starts with it;
 * other titles pass unchanged.
 */
#include "platform/ui/WindowTitle.h"

#include <QGuiApplication>

namespace ui {

QString messageBoxTitle(const QString& title)
{
    const QString display = QGuiApplication::applicationDisplayName();
    if (!title.isEmpty() && title != display && title == QCoreApplication::applicationName() && display.startsWith(title))
        return display;
    return title;
}

} // namespace ui
