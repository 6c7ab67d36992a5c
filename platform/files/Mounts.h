#pragma once
// How the folders of this machine are mounted: whether the locks a program takes on the files of
// a folder reach the other machines that use the same files. A network share mounted so that
// every lock stays on the machine that takes it (the cifs client's "nobrl", NFS's "nolock" or
// "local_lock") lets two desks write the database at once, and hides from each desk that the
// other has the program open.
#include <QByteArray>
#include <QString>

namespace files {

// The mount table, as the system gives it (/proc/self/mountinfo); tests give their own.
class MountTable {
public:
    virtual ~MountTable() = default;
    virtual QByteArray text() const = 0;
};

MountTable& mountTable();
// Installs a table (tests); nullptr goes back to the system's. The caller keeps ownership.
void setMountTable(MountTable* table);

// The option of the mount under which the file or folder `path` lies that keeps the locks of
// programs on this machine alone ("nobrl", "nolock", "local_lock=all"...); empty when its locks
// reach the other machines or it is no network share. `path` is taken as the system finds it
// (links followed).
QString localLockOption(const QString& path);
// The same, in the mount table `mountInfo` (the text of /proc/self/mountinfo) for `realPath`,
// the path with every link already followed.
QString localLockOption(const QString& realPath, const QByteArray& mountInfo);

} // namespace files
