#pragma once
// The printers seam: choosing a printer (the print dialog) and listing the installed queues.
// Page reports and text reports both print through it; tests install a fake that records
// the jobs and points the printer at a PDF file.
#include <QString>
#include <QStringList>

class QPrinter;
class QWidget;

namespace report {

// Where a text job goes: a printer (queue) by name, or a PDF file when the print dialog's
// "print to file" entry was chosen. Neither: cancelled, or no printer at all.
struct PrinterChoice {
    QString name;
    QString pdfFile;
    bool isEmpty() const { return name.isEmpty() && pdfFile.isEmpty(); }
};

class Printers {
public:
    virtual ~Printers() = default;
    // Prepares `printer` for a job named `jobName`: with `showDialog` the user picks the
    // printer and the copies (false when cancelled); without it the printer already named on
    // `printer`, or else the default one, is used (false when there is none).
    virtual bool setUp(QPrinter& printer, const QString& jobName, bool showDialog, QWidget* parent) = 0;
    // The printer (queue) or PDF file for a text job: the user's choice in the print dialog,
    // or the default printer without it; empty when cancelled or when there is none.
    virtual PrinterChoice choosePrinter(const QString& jobName, bool showDialog, QWidget* parent) = 0;
    // Installed printer (CUPS queue) names and the default one.
    virtual QStringList names() = 0;
    virtual QString defaultName() = 0;
    // Why the queue would throw a job away (CUPS drops jobs sent to a queue that is not
    // accepting them, and the print system tells the program nothing): a Portuguese message,
    // empty when the queue takes jobs or when that cannot be known.
    virtual QString jobRefusal(const QString& printerName)
    {
        (void)printerName;
        return QString();
    }
};

Printers& printers();
// Installs a printers seam (tests); nullptr goes back to the system's. The caller keeps ownership.
void setPrinters(Printers* printers);

// The system's printers: Qt's print dialog, run through ui::execDialog.
class SystemPrinters : public Printers {
public:
    bool setUp(QPrinter& printer, const QString& jobName, bool showDialog, QWidget* parent) override;
    PrinterChoice choosePrinter(const QString& jobName, bool showDialog, QWidget* parent) override;
    QStringList names() override;
    QString defaultName() override;
    // Asks CUPS (`lpoptions -p <queue>`) whether the queue is accepting jobs.
    QString jobRefusal(const QString& printerName) override;
};

// The message for a queue that is not accepting jobs.
QString notAcceptingJobs(const QString& printerName);

} // namespace report
