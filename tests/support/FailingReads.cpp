/*
 * Makes SQLite's Unix layer fail reads of one byte range of one file with EIO, by swapping its
 * read system calls for wrappers through xSetSystemCall. The constructor stores the file's device
 * and inode, the range and the layer's own calls in the process-wide g_failing, then installs the
 * wrappers. Each wrapper asks fails() about its read and otherwise forwards to the stored call.
 * The destructor puts the stored calls back and clears g_failing; a nonzero device there marks an
 * instance as live.
 */
#include "support/FailingReads.h"

#include <QFile>

#include <cerrno>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace testing_support {

namespace {

using Pread = ssize_t (*)(int, void*, size_t, off_t);
using Read = ssize_t (*)(int, void*, size_t);

// The system calls of SQLite's Unix layer that read a file, as it names them.
const char* const kPread = "pread";
const char* const kPread64 = "pread64";
const char* const kRead = "read";

// Shared by the wrappers, which get no context of their own: the file's identity, the range [from,
// to), the count of failed reads and the calls to forward to.
struct Failing {
    dev_t device = 0;
    ino_t inode = 0;
    qint64 from = 0;
    qint64 to = 0;
    int failed = 0;
    Pread pread = nullptr;
    Pread pread64 = nullptr;
    Read read = nullptr;
};
Failing g_failing;

sqlite3_vfs* unixLayer()
{
    // xGetSystemCall and xSetSystemCall exist only from version 3 of the VFS structure, so an
    // older layer counts as none.
    sqlite3_vfs* vfs = sqlite3_vfs_find("unix");
    return vfs && vfs->iVersion >= 3 && vfs->xSetSystemCall && vfs->xGetSystemCall ? vfs : nullptr;
}

// True (errno EIO) when a read of `count` bytes at `offset` of fd's file is one that fails.
bool fails(int fd, off_t offset, size_t count)
{
    struct stat st = {};
    // The file is matched by device and inode rather than by name, so a read through any path to
    // it fails; if fstat fails, the read goes through.
    if (::fstat(fd, &st) != 0 || st.st_dev != g_failing.device || st.st_ino != g_failing.inode)
        return false;
    const qint64 end = qint64(offset) + qint64(count);
    // This is a half-open overlap test. With from 16, a 16-byte read at offset 0 ends at 16 and
    // passes, while one at offset 8 fails.
    if (end <= g_failing.from || offset >= g_failing.to)
        return false;
    ++g_failing.failed;
    errno = EIO;
    return true;
}

ssize_t failingPread(int fd, void* buffer, size_t count, off_t offset)
{
    return fails(fd, offset, count) ? -1 : g_failing.pread(fd, buffer, count, offset);
}

ssize_t failingPread64(int fd, void* buffer, size_t count, off_t offset)
{
    return fails(fd, offset, count) ? -1 : g_failing.pread64(fd, buffer, count, offset);
}

ssize_t failingRead(int fd, void* buffer, size_t count)
{
    // read takes no offset, so the descriptor's current position is used; if lseek fails, the read
    // goes through.
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    return at >= 0 && fails(fd, at, count) ? -1 : g_failing.read(fd, buffer, count);
}

} // namespace

FailingReads::FailingReads(const QString& file, qint64 from, qint64 to)
{
    sqlite3_vfs* vfs = unixLayer();
    struct stat st = {};
    if (!vfs || g_failing.device != 0 || ::stat(QFile::encodeName(file).constData(), &st) != 0)
        return;
    // SQLite's build uses some of them only (the others are null): those it uses fail.
    g_failing = Failing{st.st_dev,
                        st.st_ino,
                        from,
                        to,
                        0,
                        reinterpret_cast<Pread>(vfs->xGetSystemCall(vfs, kPread)),
                        reinterpret_cast<Pread>(vfs->xGetSystemCall(vfs, kPread64)),
                        reinterpret_cast<Read>(vfs->xGetSystemCall(vfs, kRead))};
    // A call this build lacks (null) counts as replaced, so only the calls SQLite uses are
    // swapped.
    const auto replace = [vfs](const char* name, bool used, sqlite3_syscall_ptr call) {
        return !used || vfs->xSetSystemCall(vfs, name, call) == SQLITE_OK;
    };
    // The chain stops at the first refused replacement and leaves m_active false; calls already
    // swapped are put back by the destructor.
    m_active = replace(kPread, g_failing.pread, reinterpret_cast<sqlite3_syscall_ptr>(&failingPread))
        && replace(kPread64, g_failing.pread64, reinterpret_cast<sqlite3_syscall_ptr>(&failingPread64))
        && replace(kRead, g_failing.read, reinterpret_cast<sqlite3_syscall_ptr>(&failingRead));
}

FailingReads::~FailingReads()
{
    sqlite3_vfs* vfs = unixLayer();
    if (!vfs || g_failing.device == 0)
        return;
    // Back to the calls SQLite had before.
    for (const auto& [name, call] : {std::pair{kPread, reinterpret_cast<sqlite3_syscall_ptr>(g_failing.pread)},
                                     std::pair{kPread64, reinterpret_cast<sqlite3_syscall_ptr>(g_failing.pread64)},
                                     std::pair{kRead, reinterpret_cast<sqlite3_syscall_ptr>(g_failing.read)}})
        if (call)
            vfs->xSetSystemCall(vfs, name, call);
    g_failing = Failing{};
}

int FailingReads::failed() const
{
    return g_failing.failed;
}

} // namespace testing_support
