#include "support/AsClerk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace testing_support {

namespace {

// The user a test that runs as root works as: nobody.
constexpr uid_t kClerk = 65534;

} // namespace

// The body's first argument is the folder of the answer, which is also the clerk's own temporary
// folder, as every user of a desk has one; the work's arguments follow.
ClerksWork::ClerksWork(const char* name, Run run, std::source_location where)
    : m_body(
        name,
        [run = std::move(run)](const QStringList& args, const StoppedRun::Reached&) {
            const QString answers = args.value(0);
            qputenv("TMPDIR", QFile::encodeName(answers));
            if ((::geteuid() == 0 && (::setgid(kClerk) != 0 || ::setuid(kClerk) != 0))
                || ::access(QFile::encodeName(answers).constData(), W_OK) != 0)
                return 4;
            const QByteArray text = run(args.mid(1)).toUtf8();
            QFile out(QDir(answers).filePath(QStringLiteral("said")));
            return out.open(QIODevice::WriteOnly) && out.write(text) == text.size() ? 0 : 4;
        },
        where)
{
}

std::optional<QString> asClerk(const ClerksWork& work, const QStringList& args)
{
    QTemporaryDir answers;
    if (!answers.isValid() || ::chmod(QFile::encodeName(answers.path()).constData(), 0777) != 0)
        return std::nullopt;
    StoppedRun run(QStringLiteral("-"), work.body(), QStringList{answers.path()} + args);
    if (run.letGo() != 0)
        return std::nullopt;
    QFile in(answers.filePath(QStringLiteral("said")));
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(in.readAll());
}

} // namespace testing_support
