/*
 * Runs external programs through a replaceable ProcessRunner held in a Seam: processes() returns
 * the one in force and setProcesses() swaps it. The real runner starts the program with QProcess,
 * writes its input, closes the input, waits for the end within the time-out, and collects the exit
 * code and both outputs. Its run() passes the whole input as a single piece to runPieces().
 */
#include "platform/ui/Processes.h"

#include "platform/ui/Seam.h"

#include <QProcess>

namespace ui {

namespace {
Seam<ProcessRunner, RealProcessRunner> installed;
}

ProcessRunner& processes()
{
    return installed.get();
}

void setProcesses(ProcessRunner* runner)
{
    installed.install(runner);
}

ProcessResult ProcessRunner::runPieces(const QString& program, const QStringList& arguments,
                                       const std::function<QByteArray()>& nextPiece, int timeoutMs)
{
    QByteArray input;
    // An empty piece ends the input, so an empty piece in the middle cuts off everything after it.
    for (QByteArray piece = nextPiece(); !piece.isEmpty(); piece = nextPiece())
        input += piece;
    return run(program, arguments, input, timeoutMs);
}

ProcessResult RealProcessRunner::run(const QString& program, const QStringList& arguments, const QByteArray& input, int timeoutMs)
{
    bool given = false;
    return runPieces(
        program, arguments,
        [&]() {
            // The input is given once; an empty input makes the first piece empty, so nothing is
            // written.
            if (given)
                return QByteArray();
            given = true;
            return input;
        },
        timeoutMs);
}

ProcessResult RealProcessRunner::runPieces(const QString& program, const QStringList& arguments,
                                           const std::function<QByteArray()>& nextPiece, int timeoutMs)
{
    ProcessResult result;
    QProcess process;
    process.start(program, arguments);
    // A program that does not start leaves started false and exit code -1.
    if (!process.waitForStarted())
        return result;
    result.started = true;
    // Each piece handed over before the next is made; a program that has ended, or takes
    // nothing for the whole time-out, is given no more.
    bool taking = true;
    for (QByteArray piece = nextPiece(); taking && !piece.isEmpty(); piece = nextPiece()) {
        process.write(piece);
        while (taking && process.bytesToWrite() > 0)
            taking = process.state() == QProcess::Running && process.waitForBytesWritten(timeoutMs);
        taking = taking && process.state() == QProcess::Running;
        if (!taking)
            break;
    }
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        // After the time-out the program is killed and then waited for once more, with Qt's
        // default wait.
        process.kill();
        process.waitForFinished();
    }
    // A crash gives -1 instead of the exit code.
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
