#pragma once
// The program's private temporary folder: made on first use under the system's temporary
// folder ("Vorso-privada-" and six letters), readable only by the user (0700), and removed with
// everything in it when the program ends. Files handed to other programs (a PDF for the mail program, a document for
// xdg-open) live there, so they still exist after the other program was started.
#include <QString>
#include <QStringList>

namespace ui {

// The folder; empty when it cannot be made.
QString privateTempFolder();
// The private temporary folders of this user's runs of the program that stand under the system's
// temporary folder now (this run's among them, once made): those of runs still going and those
// runs that did not end (the program killed) left. Only folders of this user, never a link.
QStringList privateTempFolders();
// A path in the folder for a file of this name (characters a file name cannot hold become
// "_"); a name already used in the folder gets " (2)", " (3)", ... before its extension.
// Empty when the folder cannot be made.
QString privateTempFile(const QString& name);
// A new, empty folder inside it (a file handed to another program keeps its own name there).
QString newPrivateTempSubfolder();
// Removes the folder and its files now (the program does it when it ends).
void removePrivateTempFolder();
// Removes the private temporary folders of this user's runs that hold nothing (but empty folders)
// and that no running program holds: those of runs killed after they removed their files, or
// once the sweep of what they left emptied them. A run holds its folder for as long as it keeps
// it. Answers the folders removed.
QStringList removeAbandonedFolders();

} // namespace ui
