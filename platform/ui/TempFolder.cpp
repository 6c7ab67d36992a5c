#include "platform/ui/TempFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QTemporaryDir>

#include <memory>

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
        const QString app =
            QCoreApplication::applicationName().isEmpty() ? QStringLiteral("Vorso") : QCoreApplication::applicationName();
        dir = std::make_unique<QTemporaryDir>(QDir(QDir::tempPath()).filePath(app + QStringLiteral("-XXXXXX")));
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
