#pragma once
// The title a message box is given. The desktop adds the program's display name to every
// window title ("Atenção — Vorso - Quindral"); a box titled with the program's own name would
// read "Vorso — Vorso - Quindral", so it takes the display name alone.
#include <QString>

namespace ui {

QString messageBoxTitle(const QString& title);

} // namespace ui
