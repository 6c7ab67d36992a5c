#include "platform/ui/Processes.h"

#include <QProcess>

namespace ui {

namespace {
ProcessRunner* current = nullptr;
}

ProcessRunner& processes()
{
    static RealProcessRunner real;
    return current ? *current : real;
}

void setProcesses(ProcessRunner* runner)
{
    current = runner;
}

ProcessResult RealProcessRunner::run(const QString& program, const QStringList& arguments, const QByteArray& input, int timeoutMs)
{
    ProcessResult result;
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted())
        return result;
    result.started = true;
    if (!input.isEmpty())
        process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = process.readAllStandardOutput();
    result.errorOutput = process.readAllStandardError();
    return result;
}

bool RealProcessRunner::startDetached(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}

} // namespace ui
