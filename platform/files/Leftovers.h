#pragma once
// Files a run of the program left behind when it was interrupted (a temporary file it would
// have renamed or removed), found by their names and removed by a later run.
#include <QDateTime>
#include <QFileInfoList>
#include <QString>
#include <QStringList>

namespace files {

// The plain files of `folder` (hidden ones included; no folder, no link) whose whole name
// matches the regular expression `name`.
QFileInfoList matchingFiles(const QString& folder, const QString& name);

// Removes the files matchingFiles() gives that were last changed before `changedBefore` (an
// invalid moment: whenever). A file that cannot be removed stays. Answers the names removed.
QStringList removeLeftovers(const QString& folder, const QString& name, const QDateTime& changedBefore = {});

} // namespace files
