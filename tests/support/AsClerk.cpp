#include "support/AsClerk.h"

#include "support/StoppedRun.h"

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace testing_support {

namespace {

// The user a test that runs as root works as: nobody.
constexpr uid_t kClerk = 65534;

} // namespace

std::optional<QString> asClerk(const std::function<QString()>& work)
{
    QTemporaryDir answers;
    const QString said = answers.filePath(QStringLiteral("said"));
    if (!answers.isValid() || ::chmod(QFile::encodeName(answers.path()).constData(), 0777) != 0)
        return std::nullopt;
    StoppedRun run(QStringLiteral("-"), [&](const StoppedRun::Reached&) {
        // The clerk's own temporary folder, as every user of a desk has one.
        qputenv("TMPDIR", QFile::encodeName(answers.path()));
        if ((::geteuid() == 0 && (::setgid(kClerk) != 0 || ::setuid(kClerk) != 0))
            || ::access(QFile::encodeName(answers.path()).constData(), W_OK) != 0)
            return 4;
        const QByteArray text = work().toUtf8();
        QFile out(said);
        return out.open(QIODevice::WriteOnly) && out.write(text) == text.size() ? 0 : 4;
    });
    if (run.letGo() != 0)
        return std::nullopt;
    QFile in(said);
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(in.readAll());
}

} // namespace testing_support
