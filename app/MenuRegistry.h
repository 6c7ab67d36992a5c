#pragma once
// Which main-menu item opens which form. An item whose form is not wired yet stays greyed;
// registering its opener enables it (subject to the user's rights):
//
//   registerForm("Categoria1", [] { AbreFormulario(formCadCategoria); });
//
// The name is the item's component name (objectName), as listed in app/Principal.cpp.
// Items with work of their own around the form call the opener at the right moment:
// "GuiaSindical1" after its precondition, "Backup1", "RestaurarBackup1" and
// "Reparararquivos1" with every child window closed and the connection closed.
#include <QString>
#include <QStringList>
#include <functional>

void registerForm(const QString& item, std::function<void()> open);

namespace menu_registry {
std::function<void()> opener(const QString& item);
bool has(const QString& item);
QStringList items();
// Forgets every opener (tests).
void clear();
} // namespace menu_registry
