#pragma once
// Printers and external programs for tests of report output: the print dialog answers from
// a script, printed pages go to a PDF file, and programs (lp) are recorded with their input.
#include "platform/report/Printers.h"
#include "platform/ui/Processes.h"

#include <QList>
#include <QTemporaryDir>

namespace testing_support {

struct PrintJob {
    QString jobName;
    QString printer;
    QString pdfFile; // where a graphic job's pages went
    bool dialogShown = false;
    int copies = 1;
};

class FakePrinters : public report::Printers {
public:
    FakePrinters(); // installs itself
    ~FakePrinters() override;

    // The printer the dialog (or the default) gives; cancelDialog() makes the next dialog cancel.
    void setPrinter(const QString& name) { m_printer = name; }
    void cancelDialog() { m_cancel = true; }
    // Makes the next dialog choose its "print to file" entry with this PDF file.
    void chooseFile(const QString& pdfFile) { m_file = pdfFile; }
    // Makes every queue refuse jobs with this message (empty: they take them again).
    void refuseJobs(const QString& message) { m_refusal = message; }

    const QList<PrintJob>& jobs() const { return m_jobs; }

    bool setUp(QPrinter& printer, const QString& jobName, bool showDialog, QWidget* parent) override;
    report::PrinterChoice choosePrinter(const QString& jobName, bool showDialog, QWidget* parent) override;
    QStringList names() override { return {m_printer}; }
    QString defaultName() override { return m_printer; }
    QString jobRefusal(const QString&) override { return m_refusal; }

private:
    QTemporaryDir m_dir;
    QString m_printer = QStringLiteral("HP_LaserJet");
    bool m_cancel = false;
    QString m_file;
    QString m_refusal;
    QList<PrintJob> m_jobs;
};

struct ProgramRun {
    QString program;
    QStringList arguments;
    QByteArray input;
};

class CapturingProcesses : public ui::ProcessRunner {
public:
    CapturingProcesses(); // installs itself
    ~CapturingProcesses() override;

    // What the next runs answer (default: started, exit code 0).
    void answer(const ui::ProcessResult& result) { m_answers.append(result); }
    const QList<ProgramRun>& runs() const { return m_runs; }

    ui::ProcessResult run(const QString& program, const QStringList& arguments, const QByteArray& input, int timeoutMs) override;
    bool startDetached(const QString& program, const QStringList& arguments) override;

private:
    QList<ui::ProcessResult> m_answers;
    QList<ProgramRun> m_runs;
};

} // namespace testing_support
