#include "platform/ui/TempFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace ui {

namespace {

std::unique_ptr<QTemporaryDir>& folder()
{
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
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
    auto& dir = folder();
    // A folder removed meanwhile is made again; so is one this process may not write into (made
    // by the process it was forked from before it took another user's identity).
    if (!dir || !dir->isValid() || !QFileInfo::exists(dir->path())
        || ::access(QFile::encodeName(dir->path()).constData(), W_OK | X_OK) != 0) {
        dir = std::make_unique<QTemporaryDir>(QDir(QDir::tempPath()).filePath(runFolderStart() + QStringLiteral("XXXXXX")));
        if (!dir->isValid()) {
            dir.reset();
            return QString();
        }
        static bool registered = false;
        if (!registered) {
            qAddPostRoutine(removeAtExit);
            registered = true;
        }
    }
    return dir->path();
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

} // namespace ui
