#pragma once
// Files that report forms write where the user chooses: the folder dialog captioned
// "Caminho" (starting at the home folder), the fixed file names the forms give, and the
// message "Arquivo salvo em "…"" shown only after the file was really written; a failed
// write shows its error instead.
#include "platform/report/Output.h"

#include <functional>

class QWidget;

namespace report {

// The chosen folder ending with "/", or empty when the dialog was cancelled.
QString chooseOutputFolder(QWidget* parent = nullptr);

// Shows the outcome of a write: "Arquivo salvo em "<file>"" (title "Vorso") when it went,
// the error (title "Erro") when it did not. Returns result.ok.
bool reportSaved(const OutputResult& result, QWidget* parent = nullptr);

// Asks for the folder, writes `fileName` in it with `write` and shows the outcome. A
// cancelled dialog writes nothing and shows nothing (ok false, no error).
OutputResult saveInChosenFolder(const QString& fileName, const std::function<OutputResult(const QString& path)>& write,
                                QWidget* parent = nullptr);

// The same for a page report on a device chosen by name ("PDF" or "XLSReport").
OutputResult saveInChosenFolder(const Document& doc, const QString& device, const QString& fileName, QWidget* parent = nullptr);

} // namespace report
