#include "support/AsClerk.h"

#include "support/StoppedRun.h"

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace testing_support {

std::optional<ClerksRun> runAsClerk(const std::function<bool(QString* said)>& body)
{
    // What the run said comes back through a file in a folder the clerk may write.
    QTemporaryDir answers;
    const QString saidFile = answers.filePath(QStringLiteral("said"));
    if (!answers.isValid() || ::chmod(QFile::encodeName(answers.path()).constData(), 0777) != 0)
        return std::nullopt;
    StoppedRun run(QStringLiteral("-"), [&](const StoppedRun::Reached&) {
        // The user "nobody".
        if ((::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            || ::access(QFile::encodeName(answers.path()).constData(), W_OK) != 0)
            return 4;
        QString said;
        const bool done = body(&said);
        QFile out(saidFile);
        if (!out.open(QIODevice::WriteOnly) || out.write(said.toUtf8()) < 0)
            return 4;
        return done ? 0 : 1;
    });
    const int status = run.letGo();
    if (status != 0 && status != 1)
        return std::nullopt;
    QFile in(saidFile);
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    return ClerksRun{status == 0, QString::fromUtf8(in.readAll())};
}

} // namespace testing_support
