#pragma once
// A folder on a disk of its own, a few hundred kilobytes large, for the tests of what the program
// does when the disk fills up: a memory file system of that size, mounted by a process of its own
// (this test program started anew, see StoppedRun.h) in a mount namespace of its own (no
// privilege needed where the system lets users make their own namespaces), and reached from the
// test through that process's view of the files ("/proc/<pid>/root/..."). The disk goes with the
// object.
//
//     testing_support::SmallDisk disk(300 * 1024);
//     if (!disk.ok())
//         GTEST_SKIP() << disk.reason().toStdString();
//     ... the program writes into disk.path() and meets "No space left on device" ...
#include "support/AnsweringWork.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace testing_support {

class SmallDisk {
public:
    explicit SmallDisk(qint64 bytes);
    // The same with a holder of the caller's, for the tests of the disk itself: a stopped run's
    // body that mounts a memory file system of the size given second on the folder given first,
    // says "mounted" and keeps it until let go; when the system refuses the mount, it says why on
    // its error output and ends with kMountRefused.
    SmallDisk(qint64 bytes, const StoppedRun::Body& holder);
    static constexpr int kMountRefused = 10;
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // False when this system does not let the test make such a disk (it refused the namespaces or
    // the mount; reason() says why): the test is then skipped, never passed. A holder that ended
    // otherwise before it mounted the disk (a signal, an exception, an exit of its own) has already
    // failed the test, saying how its process ended and what it wrote on its error output; ok() is
    // false then too, and reason() says the same.
    bool ok() const { return !m_path.isEmpty(); }
    QString reason() const { return m_reason; }
    // The disk's empty folder, as this process reaches it.
    QString path() const { return m_path; }
    // The same folder as a process that entered the disk sees it (the folder answerInside() gives).
    QString pathInside() const { return m_mountPoint; }
    // Bytes still free on it.
    qint64 freeBytes() const;
    // Fills it with a file of its own ("ocupado.bin") up to its last byte, then gives `free` bytes
    // of it back. False when it could not.
    bool leaveFree(qint64 free) const;
    // Runs `work` with `args` in a process of its own (this test program started anew) that has
    // entered the disk's namespaces, and so sees the disk at the folder it is mounted on, with the
    // disk as the system's temporary folder (TMPDIR names that folder): for code that resolves the
    // path of a folder to its real place, and for what the program builds in its private temporary
    // folder. The work is given that folder first, then `args`. Answers what the work answered;
    // nothing when it gave no answer, which fails the test with how its process ended and what it
    // wrote on its error output.
    std::optional<QString> answerInside(const AnsweringWork& work, const QStringList& args = {}) const;

private:
    std::unique_ptr<StoppedRun> m_holder; // the process that mounted the disk, until the disk goes
    QString m_mountPoint;
    QString m_path;
    QString m_reason;
};

} // namespace testing_support
