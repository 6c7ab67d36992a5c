#include "platform/files/FolderMark.h"

#include "platform/files/WorkFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace files {

namespace {

// What a mark holds: its identity on the first line, then a word for whoever finds the file.
constexpr int kIdentityDigits = 32;
constexpr char kNote[] = "Marca desta pasta para o programa Vorso: não apague este arquivo nem o copie para outra pasta.\n";

enum class Seen { Mark, Nothing, Unreadable };

// The mark in the folder open as `folder`: its identity in `identity` when Seen::Mark, and when it
// was made (the last change of its file, which nothing changes after its making) in `made`.
Seen readMark(int folder, QString* identity, QDateTime* made)
{
    const int fd = ::openat(folder, kFolderMarkName, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT ? Seen::Nothing : Seen::Unreadable;
    const std::unique_ptr<const int, void (*)(const int*)> closing(&fd, [](const int* f) { ::close(*f); });
    struct stat st = {};
    char bytes[kIdentityDigits + 1] = {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::read(fd, bytes, sizeof bytes) != qsizetype(sizeof bytes))
        return Seen::Unreadable;
    static const QRegularExpression digits(QStringLiteral("^[0-9a-f]{%1}\n$").arg(kIdentityDigits));
    const QString text = QString::fromLatin1(bytes, sizeof bytes);
    if (!digits.match(text).hasMatch())
        return Seen::Unreadable;
    *identity = text.left(kIdentityDigits);
    if (made)
        *made = QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000, Qt::UTC);
    return Seen::Mark;
}

// Opens `folder` to look into it by the names it holds, whatever its path leads to later.
int openFolder(const QString& folder)
{
    return ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// Makes the mark of `folder` where none stands: whole, or nothing.
void makeMark(const QString& folder)
{
    const QString mark = QDir(folder).filePath(QLatin1String(kFolderMarkName));
    // What a making killed part-way left.
    removeAbandoned(folder, workNamesBeside(mark));
    quint32 random[kIdentityDigits / 8];
    QRandomGenerator::system()->fillRange(random);
    const QByteArray content =
        QByteArray(reinterpret_cast<const char*>(random), sizeof random).toHex() + '\n' + QByteArray(kNote);
    WorkFile work(workPatternBeside(mark));
    // A mark another desk named meanwhile is the folder's: this one goes.
    if (work.open() && work.write(content.constData(), content.size()))
        work.publishNew(mark);
}

} // namespace

QString markFolder(const QString& folder, const QString& witness)
{
    const int fd = openFolder(folder);
    if (fd < 0)
        return {};
    const std::unique_ptr<const int, void (*)(const int*)> closing(&fd, [](const int* f) { ::close(*f); });
    struct stat st = {};
    if (!witness.isEmpty() && ::fstatat(fd, QFile::encodeName(witness).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return {};
    QString identity;
    Seen seen = readMark(fd, &identity, nullptr);
    if (seen == Seen::Nothing) {
        makeMark(folder);
        // Read again in the folder that holds the witness: one made where the path leads by now,
        // elsewhere, is not seen.
        seen = readMark(fd, &identity, nullptr);
    }
    return seen == Seen::Mark ? identity : QString();
}

std::optional<QString> folderMark(const QString& folder, QDateTime* made)
{
    const int fd = openFolder(folder);
    if (fd < 0)
        return std::nullopt;
    const std::unique_ptr<const int, void (*)(const int*)> closing(&fd, [](const int* f) { ::close(*f); });
    QString identity;
    switch (readMark(fd, &identity, made)) {
    case Seen::Mark:
        return identity;
    case Seen::Nothing:
        return QString();
    case Seen::Unreadable:
        break;
    }
    return std::nullopt;
}

} // namespace files
