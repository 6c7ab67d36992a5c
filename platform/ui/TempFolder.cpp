#include "platform/ui/TempFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ui {

namespace {

// Folders made before a run gives up.
constexpr int kAttempts = 100;

// This run's folder, and a descriptor of it that holds a shared lock on it for as long as the run
// keeps it: the sweep of runs' folders (removeAbandonedFolders()) removes only folders nobody holds.
struct RunFolder {
    RunFolder() = default;
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;
    ~RunFolder() { reset(); }
    void reset()
    {
        dir.reset();
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    std::unique_ptr<QTemporaryDir> dir;
    int fd = -1;
};

RunFolder& folder()
{
    static RunFolder run;
    return run;
}

// True when `path` still names the folder open as `fd`: no sweep removed it since.
bool stillThere(int fd, const QString& path)
{
    struct stat open = {}, named = {};
    return ::fstat(fd, &open) == 0 && ::lstat(QFile::encodeName(path).constData(), &named) == 0 && S_ISDIR(named.st_mode)
        && open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// flock() asked again when a signal came in between.
int lockFolder(int fd, int how)
{
    int r = 0;
    do
        r = ::flock(fd, how);
    while (r != 0 && errno == EINTR);
    return r;
}

// The folder is asked for from worker threads too (a file built there while the window works).
QMutex& folderLock()
{
    static QMutex lock;
    return lock;
}

void removeAtExit()
{
    const QMutexLocker locked(&folderLock());
    folder().reset();
}

// What the folders of the program's runs are called: the program's name, "-privada-", and the
// six letters QTemporaryDir puts in place of "XXXXXX". Never a name QTemporaryDir gives a folder
// of its own ("Vorso-" and six letters), which any part of the program, or another program of the
// same name, may make and fill with files of its own.
QString runFolderStart()
{
    const QString program =
        QCoreApplication::applicationName().isEmpty() ? QStringLiteral("Vorso") : QCoreApplication::applicationName();
    return program + QStringLiteral("-privada-");
}

QString safeName(QString name)
{
    for (QChar& c : name)
        if (QStringLiteral("/\\:*?\"<>|").contains(c) || c.unicode() < 32)
            c = u'_';
    name = name.trimmed();
    while (name.startsWith(u'.'))
        name.remove(0, 1);
    return name.isEmpty() ? QStringLiteral("arquivo") : name;
}

} // namespace

QString privateTempFolder()
{
    const QMutexLocker locked(&folderLock());
    RunFolder& run = folder();
    // A folder removed meanwhile is made again; so is one this process may not write into (made
    // by the process it was forked from before it took another user's identity).
    if (run.dir && run.dir->isValid() && QFileInfo::exists(run.dir->path())
        && ::access(QFile::encodeName(run.dir->path()).constData(), W_OK | X_OK) == 0)
        return run.dir->path();
    run.reset();
    for (int attempt = 0; attempt < kAttempts && !run.dir; ++attempt) {
        auto dir = std::make_unique<QTemporaryDir>(QDir(QDir::tempPath()).filePath(runFolderStart() + QStringLiteral("XXXXXX")));
        if (!dir->isValid())
            return QString();
        // Held from here on. Another run's sweep that came between the making and the lock took
        // the empty folder for a killed run's and removed it: another folder. Where folders cannot
        // be locked the folder stays unheld, and no sweep removes it either.
        const int fd = ::open(QFile::encodeName(dir->path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
        if (fd >= 0 && lockFolder(fd, LOCK_SH) == 0 && !stillThere(fd, dir->path())) {
            ::close(fd);
            continue;
        }
        run.dir = std::move(dir);
        run.fd = fd;
    }
    if (!run.dir)
        return QString();
    static bool registered = false;
    if (!registered) {
        qAddPostRoutine(removeAtExit);
        registered = true;
    }
    return run.dir->path();
}

QStringList privateTempFolders()
{
    const QDir temp(QDir::tempPath());
    const QRegularExpression runs(
        QRegularExpression::anchoredPattern(QRegularExpression::escape(runFolderStart()) + QStringLiteral("[A-Za-z0-9]{6}")));
    QStringList folders;
    for (const QString& name :
         temp.entryList({runFolderStart() + QStringLiteral("??????")}, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks)) {
        const QString path = temp.filePath(name);
        struct stat st = {};
        if (runs.match(name).hasMatch() && ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode)
            && st.st_uid == ::geteuid())
            folders << path;
    }
    return folders;
}

QString privateTempFile(const QString& name)
{
    const QString base = privateTempFolder();
    if (base.isEmpty())
        return QString();
    const QString file = safeName(name);
    const QDir dir(base);
    if (!QFileInfo::exists(dir.filePath(file)))
        return dir.filePath(file);
    const QFileInfo info(file);
    const QString stem = info.completeBaseName().isEmpty() ? file : info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    for (int n = 2;; ++n) {
        const QString candidate = dir.filePath(QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(suffix));
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

QString newPrivateTempSubfolder()
{
    const QString base = privateTempFolder();
    if (base.isEmpty())
        return QString();
    QTemporaryDir sub(QDir(base).filePath(QStringLiteral("XXXXXX")));
    if (!sub.isValid())
        return QString();
    sub.setAutoRemove(false); // goes with the private folder
    return sub.path();
}

void removePrivateTempFolder()
{
    const QMutexLocker locked(&folderLock());
    folder().reset();
}

QStringList removeAbandonedFolders()
{
    QStringList removed;
    for (const QString& path : privateTempFolders()) {
        const QByteArray name = QFile::encodeName(path);
        const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        // Removed while held alone, and only when the name still leads to the folder tested: a run
        // that holds its folder (this one's included) keeps it.
        if (lockFolder(fd, LOCK_EX | LOCK_NB) == 0 && stillThere(fd, path)) {
            // The empty folders made inside it for files handed to other programs, then itself;
            // a folder that still holds a file stays.
            for (const QString& inner : QDir(path).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks))
                ::rmdir(QFile::encodeName(QDir(path).filePath(inner)).constData());
            if (::rmdir(name.constData()) == 0)
                removed << path;
        }
        ::close(fd);
    }
    return removed;
}

} // namespace ui
