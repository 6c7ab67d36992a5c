/*
 * Collects the plain files of one folder, hidden ones included and links left out, whose whole
 * name matches a regular expression.
 */
#include "platform/files/Leftovers.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace files {

QFileInfoList matchingFiles(const QString& folder, const QString& name)
{
    // Anchored, so the pattern must match the entire name: "ab" matches "ab" but not "cab".
    const QRegularExpression whole(QRegularExpression::anchoredPattern(name));
    QFileInfoList matching;
    // A folder that is missing or cannot be read lists nothing, so the result is then empty.
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks))
        if (whole.match(file.fileName()).hasMatch())
            matching << file;
    return matching;
}

} // namespace files
