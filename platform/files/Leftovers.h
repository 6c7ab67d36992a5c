#pragma once
// Files a run of the program left behind when it was interrupted (a temporary file it would
// have renamed or removed), found by their names; removeAbandoned() (WorkFile.h) removes those
// no run holds.
#include <QFileInfoList>
#include <QString>
#include <QStringList>

namespace files {

// The plain files of `folder` (hidden ones included; no folder, no link) whose whole name
// matches the regular expression `name`.
QFileInfoList matchingFiles(const QString& folder, const QString& name);

} // namespace files
