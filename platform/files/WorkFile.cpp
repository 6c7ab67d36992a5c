#include "platform/files/WorkFile.h"

#include "platform/files/Leftovers.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace files {

namespace {

// Bytes written between two starts of the disk's writing.
constexpr qint64 kWriteback = 1 << 20;
// Names tried before a work file gives up.
constexpr int kAttempts = 100;
// Looks at a refused lock before it is taken for the folder's refusal.
constexpr int kLooks = 3;
constexpr QLatin1String kPlaceholder("XXXXXX");

// A write the system took only in part and without saying why.
QString shortWrite()
{
    return QStringLiteral("o arquivo não pôde ser gravado por inteiro");
}

} // namespace

namespace {

// Links followed before a name is taken for links that lead round in a loop (as the system counts).
constexpr int kMaxLinks = 40;

// True when `folder` ("" for the root) lies on the processes' file system (/proc).
bool onProcessFileSystem(const QString& folder)
{
    struct statfs fs = {};
    return ::statfs(folder.isEmpty() ? "/" : QFile::encodeName(folder).constData(), &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC;
}

} // namespace

QString followLinks(const QString& target)
{
    // The parts of the name still to walk, and the folder reached so far: a real one, with no link
    // on its way, so that its ".." is its real parent, as the system takes it.
    QString name = target;
    if (!name.startsWith(u'/'))
        name = QDir::currentPath() + u'/' + name;
    QStringList rest = name.split(u'/', Qt::SkipEmptyParts);
    QString at;
    int links = 0;
    while (!rest.isEmpty()) {
        const QString part = rest.takeFirst();
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            at.truncate(std::max<qsizetype>(at.lastIndexOf(u'/'), 0));
            continue;
        }
        const QString next = at + u'/' + part;
        const QByteArray path = QFile::encodeName(next);
        struct stat st = {};
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            // A file or a folder, or a name nothing stands under yet (a file to be made there).
            at = next;
            continue;
        }
        if (++links > kMaxLinks)
            return {};
        // A link of the processes' file system (another process's root or working folder, an
        // open file) is no text to read: the system goes to what it stands for, which may be in
        // another process's view of the disks, and so does this name.
        if (onProcessFileSystem(at)) {
            at = next;
            continue;
        }
        QByteArray to(PATH_MAX, '\0');
        const ssize_t n = ::readlink(path.constData(), to.data(), size_t(to.size()));
        if (n <= 0) {
            at = next;
            continue;
        }
        to.truncate(n);
        // Read from the folder the link really stands in (`at`), or from the root.
        if (to.startsWith('/'))
            at.clear();
        rest = QFile::decodeName(to).split(u'/', Qt::SkipEmptyParts) + rest;
    }
    return at.isEmpty() ? QStringLiteral("/") : at;
}

bool stillNamed(int fd, const QByteArray& path)
{
    struct stat open = {}, named = {};
    return ::fstat(fd, &open) == 0 && S_ISREG(open.st_mode) && open.st_nlink > 0 && ::lstat(path.constData(), &named) == 0
        && open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

namespace {

// Removes the plain file at `path`, never a link, a folder or anything else standing there.
void removePlainFile(const QByteArray& path)
{
    struct stat st = {};
    if (::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode))
        ::unlink(path.constData());
}

bool syncPath(const QString& path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

// What the system answered, in the words of the messages that quote it ("Não foi possível
// gravar o arquivo ...: o disco está cheio"); an answer without words of its own keeps the
// system's, with its number.
QString systemError(int error)
{
    switch (error) {
    case ENOSPC:
        return QStringLiteral("o disco está cheio");
    case EDQUOT:
        return QStringLiteral("o espaço em disco reservado a este usuário acabou");
    case EFBIG:
        return QStringLiteral("o arquivo ficou maior do que o disco permite");
    case EACCES:
    case EPERM:
        return QStringLiteral("não há permissão para gravar nesta pasta");
    case EROFS:
        return QStringLiteral("o disco só permite leitura");
    case EIO:
        return QStringLiteral("houve uma falha de leitura ou gravação no disco");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("a pasta não existe");
    case EISDIR:
    case ENOTEMPTY:
        return QStringLiteral("já existe uma pasta com esse nome");
    case EEXIST:
        return QStringLiteral("já existe um arquivo com esse nome");
    case ENAMETOOLONG:
        return QStringLiteral("o nome do arquivo é longo demais");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("há arquivos abertos demais");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("o arquivo está em uso");
    default:
        return QStringLiteral("erro do sistema %1 (%2)").arg(error).arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

// Locks one byte far past the end of any file (at 4 EiB): F_WRLCK waiting (a run's own work
// file), or F_RDLCK without waiting (to learn whether a run still holds it). No byte a file
// holds: on a shared folder of a Windows server (or Samba) a lock is enforced, and a lock on a
// byte the file holds would refuse every write of that byte through another handle, SQLite's
// writing of a work file that is a database, or a restore's writing of the copy, among them.
bool lockWorkFile(int fd, short type, bool wait)
{
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = kWorkFileLockOffset;
    lock.l_len = 1;
    int r = 0;
    do
        r = ::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock);
    while (r != 0 && errno == EINTR);
    return r == 0;
}

bool writeFully(int fd, const char* data, qsizetype size, QString* reason)
{
    // Straight to the system, so that a write it refuses says why (a full disk takes part of a
    // buffer, then refuses the rest).
    for (qsizetype done = 0; done < size;) {
        const ssize_t n = ::write(fd, data + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *reason = n < 0 ? systemError(errno) : shortWrite();
            return false;
        }
        done += n;
    }
    return true;
}

qint64 freeBytes(const QString& folder)
{
    struct statvfs disk = {};
    if (::statvfs(QFile::encodeName(folder).constData(), &disk) != 0)
        return -1;
    return qint64(disk.f_bavail) * qint64(disk.f_frsize);
}

WorkFile::WorkFile(const QString& pattern) : m_pattern(pattern) { }

WorkFile::~WorkFile()
{
    if (m_name.isEmpty() || m_published || m_kept)
        return;
    // Removed while still locked, so that no sweep finds it unheld meanwhile, with the journal a
    // database written into it may have left.
    const QByteArray path = QFile::encodeName(m_name);
    if (stillNamed(m_file.handle(), path)) {
        removePlainFile(path + "-journal");
        ::unlink(path.constData());
    }
    m_file.close();
}

bool WorkFile::fail(const QString& error)
{
    m_error = error;
    return false;
}

QString workPatternBeside(const QString& target)
{
    const QFileInfo info(target);
    return info.absoluteDir().filePath(u'.' + info.fileName() + u'.' + kPlaceholder);
}

QString workNamesBeside(const QString& target)
{
    return QRegularExpression::escape(u'.' + QFileInfo(target).fileName() + u'.') + QLatin1String(kWorkFileEnding);
}

QString workFileName(const QString& pattern)
{
    const qsizetype at = pattern.lastIndexOf(kPlaceholder);
    if (at < 0 || at < pattern.lastIndexOf(u'/'))
        return {};
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString random(kPlaceholder.size(), u'0');
    for (QChar& c : random)
        c = QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)]);
    return QString(pattern).replace(at, kPlaceholder.size(), QLatin1String(kWorkFileMark) + random);
}

bool WorkFile::open()
{
    if (workFileName(m_pattern).isEmpty())
        return fail(QStringLiteral("o nome %1 não tem XXXXXX").arg(m_pattern));
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const QString name = workFileName(m_pattern);
        const QByteArray path = QFile::encodeName(name);
        // The system takes the process's mask off these permissions, as for any file the
        // program makes.
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            m_openError = errno;
            return fail(systemError(m_openError));
        }
        // A folder that cannot lock files leaves the file unlocked, and then no sweep removes it
        // either. Another run that swept the folder between the making and the lock took the
        // file for a leftover and removed it: another name.
        if (lockWorkFile(fd, F_WRLCK, true) && !stillNamed(fd, path)) {
            ::close(fd);
            continue;
        }
        if (!m_file.open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
            ::unlink(path.constData());
            ::close(fd);
            m_openError = EBADF;
            return fail(systemError(m_openError));
        }
        m_name = name;
        return true;
    }
    m_openError = EEXIST;
    return fail(systemError(m_openError));
}

bool WorkFile::write(const char* data, qsizetype size)
{
    m_synced = false;
    QString reason;
    if (!writeFully(m_file.handle(), data, size, &reason))
        return fail(reason);
    m_unsent += size;
    return m_unsent < kWriteback || flush();
}

bool WorkFile::flush()
{
    ::sync_file_range(m_file.handle(), 0, 0, SYNC_FILE_RANGE_WRITE);
    m_unsent = 0;
    return true;
}

bool WorkFile::sync()
{
    if (!flush())
        return false;
    if (::fsync(m_file.handle()) != 0)
        return fail(systemError(errno));
    m_synced = true;
    return true;
}

bool WorkFile::publish(const QString& target)
{
    if (keepPermissions(m_name, target))
        m_synced = false;
    // Not flushed twice when sync() came after the last write.
    if (!m_synced && !sync())
        return false;
    QString reason;
    if (!moveIntoPlace(m_name, target, &reason))
        return fail(reason);
    m_published = true;
    return true;
}

bool WorkFile::publishNew(const QString& target, bool* existed)
{
    if (existed)
        *existed = false;
    if (!m_synced && !sync())
        return false;
    const QByteArray from = QFile::encodeName(m_name);
    const QByteArray to = QFile::encodeName(target);
    int r = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
    if (r != 0 && (errno == EINVAL || errno == ENOSYS)) {
        // A file system that cannot rename without replacing: a second name, which is refused
        // where one stands, then the work name goes.
        r = ::link(from.constData(), to.constData());
        if (r == 0)
            ::unlink(from.constData());
    }
    if (r != 0) {
        if (existed)
            *existed = errno == EEXIST;
        return fail(systemError(errno));
    }
    syncFolder(QFileInfo(target).absolutePath());
    m_published = true;
    return true;
}

QStringList removeAbandoned(const QString& folder, const QString& name, const std::function<bool(const QString&)>& removable)
{
    static const QRegularExpression workEnding(QLatin1String(kWorkFileEnding) + QLatin1Char('$'));
    QStringList removed;
    for (const QFileInfo& file : matchingFiles(folder, name)) {
        const QByteArray path = QFile::encodeName(file.filePath());
        // No link followed, no wait on anything that is not a plain file.
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        // Closed however the caller's answer ends.
        const std::unique_ptr<const int, void (*)(const int*)> closing(&fd, [](const int* f) { ::close(*f); });
        // Removed while the test holds it, and only when the name still points to the file tested.
        if (!(lockWorkFile(fd, F_RDLCK, false) && stillNamed(fd, path) && (!removable || removable(file.filePath()))))
            continue;
        // A work file that was a database leaves SQLite's journal beside it: it goes first, so that
        // a sweep that dies between the two leaves the work file for the next one.
        if (workEnding.match(file.fileName()).hasMatch())
            removePlainFile(path + "-journal");
        if (::unlink(path.constData()) == 0)
            removed << file.fileName();
    }
    return removed;
}

Holding takeLeftover(int fd)
{
    for (int look = 0; look < kLooks; ++look) {
        if (lockWorkFile(fd, F_RDLCK, false))
            return Holding::Free;
        // A folder that cannot lock files (ENOLCK, EINVAL, ...) had its work files made without a
        // lock: none is held.
        if (errno != EAGAIN && errno != EACCES)
            return Holding::Free;
        struct flock probe = {};
        probe.l_type = F_RDLCK;
        probe.l_whence = SEEK_SET;
        probe.l_start = kWorkFileLockOffset;
        probe.l_len = 1;
        if (::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK)
            return Holding::Held;
    }
    return Holding::Refused;
}

Adoption adoptAbandoned(const QString& from, const QString& to, QString* reason)
{
    const QByteArray path = QFile::encodeName(from);
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return Adoption::Missing;
    const std::unique_ptr<const int, void (*)(const int*)> closing(&fd, [](const int* f) { ::close(*f); });
    switch (takeLeftover(fd)) {
    case Holding::Free:
        break;
    case Holding::Held:
        return Adoption::Held;
    case Holding::Refused:
        return Adoption::Refused;
    }
    // Named or removed by its run, or another file put there, since it was opened.
    if (!stillNamed(fd, path))
        return Adoption::Missing;
    return moveIntoPlace(from, to, reason) ? Adoption::Named : Adoption::Failed;
}

bool keepPermissions(const QString& file, const QString& replaced)
{
    struct stat old = {}, own = {};
    const QByteArray path = QFile::encodeName(file);
    return ::stat(QFile::encodeName(replaced).constData(), &old) == 0 && S_ISREG(old.st_mode)
        && ::stat(path.constData(), &own) == 0 && (own.st_mode & 0777) != (old.st_mode & 0777)
        && ::chmod(path.constData(), old.st_mode & 0777) == 0;
}

bool syncFile(const QString& path)
{
    return syncPath(path, O_RDWR);
}

bool syncFolder(const QString& folder)
{
    return syncPath(folder, O_RDONLY | O_DIRECTORY);
}

bool moveIntoPlace(const QString& from, const QString& to, QString* reason)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        if (reason)
            *reason = systemError(errno);
        return false;
    }
    syncFolder(QFileInfo(to).absolutePath());
    return true;
}

} // namespace files
