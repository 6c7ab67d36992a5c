#pragma once
// A folder on a disk of its own, a few hundred kilobytes large, for the tests of what the program
// does when the disk fills up: a memory file system of that size, mounted by a process of its own
// in a mount namespace of its own (no privilege needed where the system lets users make their own
// namespaces), and reached from the test through that process's view of the files
// ("/proc/<pid>/root/..."). The disk goes with the object.
//
//     testing_support::SmallDisk disk(300 * 1024);
//     if (!disk.ok())
//         GTEST_SKIP() << disk.reason().toStdString();
//     ... the program writes into disk.path() and meets "No space left on device" ...
#include <QString>
#include <functional>
#include <optional>
#include <sys/types.h>

namespace testing_support {

class SmallDisk {
public:
    explicit SmallDisk(qint64 bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // False when this system does not let the test make such a disk (reason() says why): the test
    // is then skipped, never passed.
    bool ok() const { return !m_path.isEmpty(); }
    QString reason() const { return m_reason; }
    // The disk's empty folder, as this process reaches it.
    QString path() const { return m_path; }
    // The same folder as a process that entered the disk sees it (the folder runInside() gives).
    QString pathInside() const { return m_mountPoint; }
    // Bytes still free on it.
    qint64 freeBytes() const;
    // Fills it with a file of its own ("ocupado.bin") up to its last byte, then gives `free` bytes
    // of it back. False when it could not.
    bool leaveFree(qint64 free) const;
    // Runs `body` in a process of its own (a fork of this one) that has entered the disk's
    // namespaces and so sees the disk at the folder it is mounted on, which `body` is given: for
    // code that resolves the path of a folder to its real place, as the system's temporary folder
    // (TMPDIR) is resolved. Answers what `body` answered; -1 when the process could not enter.
    int runInside(const std::function<int(const QString& folder)>& body) const;
    // Runs `body` as runInside() does, with the disk as the system's temporary folder (TMPDIR
    // names the disk's folder), so that what the program builds in its private temporary folder
    // is built on the disk: this process's own private temporary folder is set aside first, and
    // the other process makes its own there. Answers the short text `body` answered; nothing when
    // the process could not enter the disk.
    std::optional<QString> answerWithTemporaryFolderInside(const std::function<QString()>& body) const;

private:
    pid_t m_pid = -1;
    int m_go = -1;
    QString m_mountPoint;
    QString m_path;
    QString m_reason;
};

} // namespace testing_support
