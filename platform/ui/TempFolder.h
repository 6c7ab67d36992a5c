#pragma once
// The program's private temporary folder: made on first use under the system's temporary
// folder, readable only by the user (0700), and removed with everything in it when the
// program ends. Files handed to other programs (a PDF for the mail program, a document for
// xdg-open) live there, so they still exist after the other program was started.
#include <QString>

namespace ui {

// The folder; empty when it cannot be made.
QString privateTempFolder();
// A path in the folder for a file of this name (characters a file name cannot hold become
// "_"); a name already used in the folder gets " (2)", " (3)", ... before its extension.
// Empty when the folder cannot be made.
QString privateTempFile(const QString& name);
// A new, empty folder inside it (a file handed to another program keeps its own name there).
QString newPrivateTempSubfolder();
// Removes the folder and its files now (the program does it when it ends).
void removePrivateTempFolder();

} // namespace ui
