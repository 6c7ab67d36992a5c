#pragma once
// Which main-menu item opens which form. An item whose form is not wired yet stays greyed;
// registering its opener enables it (subject to the user's rights). The openers come from the
// layers' tables (<layer>/MenuForms.cpp), registered by app/FormWiring.cpp:
//
//   registerForm("Categoria1", forms::opener<TformCadCategoria>());
//
// The name is the item's component name (objectName), as listed in app/MenuTable.cpp.
// Items with work of their own around the form call the opener at the right moment:
// "GuiaSindical1" after its precondition, "Backup1", "RestaurarBackup1" and
// "Reparararquivos1" with every child window closed and the connection closed.
#include <QString>
#include <QStringList>
#include <functional>

class QObject;

void registerForm(const QString& item, std::function<void()> open);

namespace menu_registry {
// The work behind an item: the main window's own work when it has registered some, otherwise
// the form's opener (empty when neither).
std::function<void()> opener(const QString& item);
// The item can be used: it has work of the window that needs no form, or a form opener.
bool has(const QString& item);
// The main window's own work behind an item (exit, log-off, the purge...), found before any form
// opener. With `needsForm` the item is usable only once a form is registered for it too (work
// around a form: GuiaSindical1's precondition, the database items). Registered by the window in
// its constructor and removed (by owner) in its destructor; clear() leaves it.
void registerOwnWork(const QObject* owner, const QString& item, std::function<void()> run, bool needsForm = false);
// What the owner does whenever a form opener is registered (the main window applies the rights
// again, so that a newly wired item turns usable).
void whenFormRegistered(const QObject* owner, std::function<void()> run);
// Removes the owner's own work and what it does on a registration.
void removeOwnWork(const QObject* owner);
// The form's opener alone (for own work that wraps it).
std::function<void()> formOpener(const QString& item);
QStringList items();
// Forgets every form opener (tests).
void clear();
} // namespace menu_registry
