#include "support/AnsweringWork.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testing_support {

namespace {

// The user a clerk's work runs as when the test runs as the superuser: nobody, in no group of the
// superuser's but those the test names.
constexpr uid_t kClerk = 65534;

// The step the process reaches once it is ready for the work, and its status when it cannot be.
const QString kReady = QStringLiteral("ready");
constexpr int kNotReady = 4;

// Makes this process the clerk's, in the groups `groups` besides its own: false, with why on the
// error output, when the system refuses.
bool becomeTheClerk(const QString& temporaryFolder, const std::vector<gid_t>& groups)
{
    if (::geteuid() == 0) {
        const char* refused = ::setgroups(groups.size(), groups.data()) != 0 ? "setgroups"
            : ::setgid(kClerk) != 0                                          ? "setgid"
            : ::setuid(kClerk) != 0                                          ? "setuid"
                                                                             : nullptr;
        if (refused) {
            std::fprintf(stderr, "the test cannot become the clerk (user %u) here: %s: %s\n", unsigned(kClerk), refused,
                         std::strerror(errno));
            return false;
        }
    }
    if (::access(QFile::encodeName(temporaryFolder).constData(), W_OK | X_OK) != 0) {
        std::fprintf(stderr, "the clerk (user %u) cannot write into its temporary folder %s here: %s\n", unsigned(::geteuid()),
                     QFile::encodeName(temporaryFolder).constData(), std::strerror(errno));
        return false;
    }
    return true;
}

} // namespace

// The body's arguments: the file of the answer, the temporary folder, "clerk" (followed by the
// numbers of the clerk's further groups, after a colon and between commas) or "-", then the work's
// own.
AnsweringWork::AnsweringWork(const char* name, Run run, std::source_location where)
    : m_body(
        name,
        [run = std::move(run)](const QStringList& args, const StoppedRun::Reached& reached) {
            const QString answer = args.value(0);
            const QString temporary = args.value(1);
            qputenv("TMPDIR", QFile::encodeName(temporary));
            const QString as = args.value(2);
            if (as.startsWith(u"clerk")) {
                std::vector<gid_t> groups;
                for (const QString& group : as.section(u':', 1).split(u',', Qt::SkipEmptyParts))
                    groups.push_back(gid_t(group.toUInt()));
                if (!becomeTheClerk(temporary, groups))
                    return kNotReady;
            }
            reached(kReady);
            const QByteArray text = run(args.mid(3)).toUtf8();
            QFile out(answer);
            if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.flush()) {
                std::fprintf(stderr, "the answer could not be written to %s: %s\n", QFile::encodeName(answer).constData(),
                             out.errorString().toLocal8Bit().constData());
                return 1;
            }
            return 0;
        },
        where)
{
}

AnsweringWork::Answer AnsweringWork::run(const QStringList& args, const Setting& setting) const
{
    QTemporaryDir answers;
    if (!answers.isValid())
        return {Answer::Failed, QStringLiteral("no folder for the answer: %1").arg(answers.errorString())};
    // The clerk writes its answer, and its temporary files, into a folder the test's user made.
    if (setting.asClerk && ::chmod(QFile::encodeName(answers.path()).constData(), 0777) != 0)
        return {Answer::Failed,
                QStringLiteral("the answer's folder cannot be opened to the clerk: %1")
                    .arg(QString::fromLocal8Bit(std::strerror(errno)))};
    const QString file = answers.filePath(QStringLiteral("said"));
    const QString temporary = setting.temporaryFolder.isEmpty() ? answers.path() : setting.temporaryFolder;

    QString as = QStringLiteral("-");
    if (setting.asClerk) {
        QStringList groups;
        for (const gid_t group : setting.clerksGroups)
            groups << QString::number(group);
        as = QStringLiteral("clerk:") + groups.join(u',');
    }
    StoppedRun process(kReady, m_body, QStringList{file, temporary, as} + args, setting.namespaces);
    const bool ready = process.stopped();
    const int status = process.letGo();
    const QString said = QString::fromLocal8Bit(process.errorOutput()).trimmed();
    if (!ready && status == kNotReady && setting.asClerk)
        return {Answer::NotReady, said};
    if (status != 0)
        return {Answer::Failed,
                QStringLiteral("its process ended with %1%2")
                    .arg(process.ending(), said.isEmpty() ? QString() : QStringLiteral(", saying:\n") + said)};
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {Answer::Failed, QStringLiteral("it ended without an answer")};
    return {Answer::Answered, QString::fromUtf8(in.readAll())};
}

} // namespace testing_support
