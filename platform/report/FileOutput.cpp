/*
 * Lets the user pick a folder, writes a report file into it, and then tells the user whether the
 * file is really on disk. saveInChosenFolder asks for the folder, calls the writer with the folder
 * plus the file name, and hands the result to reportSaved. reportSaved checks the file before it
 * shows either the saved message or the error.
 */
#include "platform/report/FileOutput.h"

#include "platform/ui/Prompter.h"

#include <QDir>
#include <QFileInfo>

namespace report {

QString chooseOutputFolder(QWidget* parent)
{
    QString folder = ui::prompter().chooseFolder(parent, QStringLiteral("Caminho"), QDir::homePath());
    if (folder.isEmpty())
        return QString();
    // The trailing "/" lets callers append a file name directly; "/home/u" becomes "/home/u/".
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

bool reportSaved(const OutputResult& result, QWidget* parent)
{
    // The file must exist as a regular file, so a writer that reports ok without producing it
    // still ends in the error dialog.
    if (result.ok && !result.file.isEmpty() && QFileInfo(result.file).isFile()) {
        ui::message(QStringLiteral("Arquivo salvo em \"%1\"").arg(QDir::toNativeSeparators(result.file)), QStringLiteral("Vorso"),
                    ui::Icon::Question, ui::Ok, parent);
        return true;
    }
    ui::error(result.error.isEmpty() ? QStringLiteral("Não foi possível gravar o arquivo %1.").arg(result.file) : result.error,
              QStringLiteral("Erro"), parent);
    return false;
}

OutputResult saveInChosenFolder(const QString& fileName, const std::function<OutputResult(const QString& path)>& write,
                                QWidget* parent)
{
    const QString folder = chooseOutputFolder(parent);
    if (folder.isEmpty())
        return {};
    OutputResult result = write(folder + fileName);
    // A writer that leaves file empty still gets the path it was given, so the existence check and
    // the error text name that path.
    if (result.file.isEmpty())
        result.file = folder + fileName;
    // ok is cleared whenever the check fails, so callers see false for a file that is not on disk.
    if (!reportSaved(result, parent))
        result.ok = false;
    return result;
}

OutputResult saveInChosenFolder(const Document& doc, const QString& device, const QString& fileName, QWidget* parent)
{
    return saveInChosenFolder(
        fileName,
        [&](const QString& path) {
            OutputOptions options;
            options.device = device;
            options.fileName = path;
            // With no print dialog, the device writes straight to the chosen path.
            options.showPrintDialog = false;
            options.parent = parent;
            return output(doc, options);
        },
        parent);
}

} // namespace report
