/*
 * Test doubles for printing and for running programs. Each constructor installs its object and
 * each destructor uninstalls it. setUp and choosePrinter use up the one-shot cancel and file
 * choices the test set, and record one PrintJob for each job they accept. CapturingProcesses
 * records every run and answers from its queue.
 */
#include "support/FakePrinters.h"

#include <QPrinter>

namespace testing_support {

FakePrinters::FakePrinters()
{
    report::setPrinters(this);
}

FakePrinters::~FakePrinters()
{
    report::setPrinters(nullptr);
}

bool FakePrinters::setUp(QPrinter& printer, const QString& jobName, bool showDialog, QWidget*)
{
    // A cancel applies only to a shown dialog and is then used up; without a dialog the job goes
    // ahead and the flag stays for the next dialog.
    if (showDialog && m_cancel) {
        m_cancel = false;
        return false;
    }
    PrintJob job;
    job.jobName = jobName;
    job.printer = printer.printerName().isEmpty() ? m_printer : printer.printerName();
    job.dialogShown = showDialog;
    job.copies = printer.copyCount();
    if (showDialog && !m_file.isEmpty()) {
        job.pdfFile = m_file;
        m_file.clear();
    } else {
        // Jobs without a chosen file go to numbered PDFs in the temporary folder, numbered by all
        // jobs so far: with two recorded, this one writes job3.pdf.
        job.pdfFile = m_dir.filePath(QStringLiteral("job%1.pdf").arg(m_jobs.size() + 1));
    }
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(job.pdfFile);
    m_jobs.append(job);
    return true;
}

report::PrinterChoice FakePrinters::choosePrinter(const QString& jobName, bool showDialog, QWidget*)
{
    if (showDialog && m_cancel) {
        m_cancel = false;
        return {};
    }
    PrintJob job;
    job.jobName = jobName;
    job.dialogShown = showDialog;
    if (showDialog && !m_file.isEmpty()) {
        job.pdfFile = m_file;
        m_file.clear();
        m_jobs.append(job);
        // A chosen file comes back with an empty printer name; otherwise the printer comes back
        // with an empty file.
        return {QString(), job.pdfFile};
    }
    job.printer = m_printer;
    m_jobs.append(job);
    return {m_printer, QString()};
}

CapturingProcesses::CapturingProcesses()
{
    ui::setProcesses(this);
}

CapturingProcesses::~CapturingProcesses()
{
    ui::setProcesses(nullptr);
}

ui::ProcessResult CapturingProcesses::run(const QString& program, const QStringList& arguments, const QByteArray& input, int)
{
    m_runs.append({program, arguments, input});
    // Queued answers are used first, one per run; with none left, a run reports that it started
    // and exited with code 0.
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    ui::ProcessResult ok;
    ok.started = true;
    ok.exitCode = 0;
    return ok;
}

bool CapturingProcesses::startDetached(const QString& program, const QStringList& arguments)
{
    m_runs.append({program, arguments, {}});
    return true;
}

} // namespace testing_support
