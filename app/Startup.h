#pragma once
#include <QString>

class QApplication;
class QIcon;
class QTranslator;

namespace app {
// The program's start-up sequence: main data module (database folder, connection, checks),
// lookup data module, login, main window, message loop. `notice`, when not empty, is said first
// (what the start found of an interrupted update). Returns the exit code.
int runProgram(QApplication& application, const QString& notice = {});
// Loads Qt's own Portuguese texts (file dialogs, standard buttons, context menus) once.
// Answers the translator installed (owned by the
// application), or null when the translation files are missing.
QTranslator* installTranslations(QApplication& application);
// The program's icon for its windows: Vorso.ico beside the program, or a drawn one.
QIcon programIcon();
} // namespace app
