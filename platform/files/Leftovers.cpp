#include "platform/files/Leftovers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace files {

QFileInfoList matchingFiles(const QString& folder, const QString& name)
{
    const QRegularExpression whole(QRegularExpression::anchoredPattern(name));
    QFileInfoList matching;
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks))
        if (whole.match(file.fileName()).hasMatch())
            matching << file;
    return matching;
}

QStringList removeLeftovers(const QString& folder, const QString& name, const QDateTime& changedBefore)
{
    QStringList removed;
    for (const QFileInfo& file : matchingFiles(folder, name)) {
        if (changedBefore.isValid() && !(file.lastModified() < changedBefore))
            continue;
        if (QFile::remove(file.filePath()))
            removed << file.fileName();
    }
    return removed;
}

} // namespace files
