#pragma once
// The hidden files of a folder: where the program writes a file under a hidden work name before it
// takes its own, what runs still writing, or runs that did not end, have there.
#include <QDir>
#include <QString>
#include <QStringList>

namespace testing_support {

inline QStringList hiddenFiles(const QString& folder)
{
    QStringList hidden;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (name.startsWith(u'.'))
            hidden << name;
    return hidden;
}

} // namespace testing_support
