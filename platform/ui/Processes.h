#pragma once
// External programs (xdg-email, xdg-open, lp, ...) always start with an argument list,
// never through a shell, and through this seam so tests can see what would run.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace ui {

struct ProcessResult {
    bool started = false;
    int exitCode = -1;
    QByteArray output;      // standard output
    QByteArray errorOutput; // standard error
};

class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;
    // Runs a program to its end (or until the time-out) and returns what it did.
    virtual ProcessResult run(const QString& program, const QStringList& arguments, const QByteArray& input = {},
                              int timeoutMs = 60000) = 0;
    // The same, its input given a piece at a time as it is made: `nextPiece` gives each piece
    // in turn and an empty one after the last. By default the pieces are joined and run() runs.
    virtual ProcessResult runPieces(const QString& program, const QStringList& arguments,
                                    const std::function<QByteArray()>& nextPiece, int timeoutMs = 60000);
    // Starts a program that goes on by itself.
    virtual bool startDetached(const QString& program, const QStringList& arguments) = 0;
};

ProcessRunner& processes();
// Installs a runner (tests); nullptr goes back to the real one. The caller keeps ownership.
void setProcesses(ProcessRunner* runner);

class RealProcessRunner : public ProcessRunner {
public:
    ProcessResult run(const QString& program, const QStringList& arguments, const QByteArray& input, int timeoutMs) override;
    ProcessResult runPieces(const QString& program, const QStringList& arguments, const std::function<QByteArray()>& nextPiece,
                            int timeoutMs) override;
    bool startDetached(const QString& program, const QStringList& arguments) override;
};

} // namespace ui
