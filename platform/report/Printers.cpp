/*
 * Keeps the installed printers seam and the system implementation behind it. printers() returns
 * whatever setPrinters installed, or SystemPrinters when nothing is. The system side runs Qt's
 * print dialog through ui::execDialog, reads queue names from QPrinterInfo, and asks CUPS through
 * the process seam whether a queue refuses jobs.
 */
#include "platform/report/Printers.h"

#include "platform/ui/Processes.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/Seam.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace report {

namespace {
ui::Seam<Printers, SystemPrinters> installed;
} // namespace

Printers& printers()
{
    return installed.get();
}

void setPrinters(Printers* p)
{
    installed.install(p);
}

bool SystemPrinters::setUp(QPrinter& printer, const QString& jobName, bool showDialog, QWidget* parent)
{
    printer.setDocName(jobName);
    if (!showDialog) {
        // A printer name already set on the printer wins over the default. With neither, the job
        // has nowhere to go and false is returned.
        const QString name = printer.printerName().isEmpty() ? defaultName() : printer.printerName();
        if (name.isEmpty())
            return false;
        printer.setPrinterName(name);
        return true;
    }
    // The dialog edits the given printer in place, so the chosen printer and copies stay on it
    // once accepted.
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Imprimir"));
    return ui::execDialog(&dialog) == QDialog::Accepted;
}

PrinterChoice SystemPrinters::choosePrinter(const QString& jobName, bool showDialog, QWidget* parent)
{
    // Without the dialog the choice is only the default name, which is empty when there is no
    // printer.
    if (!showDialog)
        return {defaultName(), QString()};
    QPrinter printer;
    printer.setDocName(jobName);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Configuração"));
    if (ui::execDialog(&dialog) != QDialog::Accepted)
        return {};
    // The dialog's "print to file" entry names no printer, only the file.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        return {QString(), printer.outputFileName()};
    return {printer.printerName(), QString()};
}

QStringList SystemPrinters::names()
{
    return QPrinterInfo::availablePrinterNames();
}

QString SystemPrinters::defaultName()
{
    return QPrinterInfo::defaultPrinterName();
}

QString notAcceptingJobs(const QString& printerName)
{
    return QStringLiteral("A impressora %1 não está aceitando trabalhos de impressão.\n"
                          "Peça ao responsável pela impressora que a libere e tente novamente.")
        .arg(printerName);
}

QString SystemPrinters::jobRefusal(const QString& printerName)
{
    if (printerName.isEmpty())
        return QString();
    // lpoptions lists the queue's attributes as name=value pairs, the same in every language.
    const ui::ProcessResult result = ui::processes().run(QStringLiteral("lpoptions"), {QStringLiteral("-p"), printerName});
    if (!result.started || result.exitCode != 0)
        return QString();
    // simplified() collapses runs of whitespace, so each name=value pair splits out whole.
    const QList<QByteArray> options = result.output.simplified().split(' ');
    if (options.contains(QByteArrayLiteral("printer-is-accepting-jobs=false")))
        return notAcceptingJobs(printerName);
    return QString();
}

} // namespace report
