#include "platform/db/ShareLocking.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db {

namespace {

// SQLite's lock bytes, in the page at 1 GiB of every database file.
constexpr off_t kPendingByte = 0x40000000;
constexpr off_t kReservedByte = kPendingByte + 1;
constexpr off_t kSharedFirst = kPendingByte + 2;
constexpr off_t kSharedSize = 510;
// Every byte SQLite locks.
constexpr off_t kLockBytes = kSharedFirst + kSharedSize - kPendingByte;

// Times the descriptor of the locks is opened again when the file under the name changed
// between SQLite's opening and this one (a restore or a repair at another desk).
constexpr int kOpenAttempts = 3;

thread_local int t_lastRefusal = 0;

// A wait for a lock, as this thread's connection goes through it: from a refusal until the
// connection gets a lock at least as strong as the one it waited for. SQLite's wait asks the
// same lock again and again, a few milliseconds apart, and between two asks may take and let go
// weaker ones; refusals further apart than kWaitGap belong to different waits. One thread waits
// for one lock at a time.
using Clock = std::chrono::steady_clock;
constexpr auto kWaitGap = std::chrono::seconds(5);
struct Wait {
    const void* file = nullptr;   // whose lock is waited for; none when null
    int level = SQLITE_LOCK_NONE; // the strongest level refused in this wait
    bool holderSeen = false;      // another connection's lock was seen at one of the looks
    Clock::time_point last;       // the last refusal
};
thread_local Wait t_wait;

sqlite3_vfs* g_system = nullptr; // SQLite's own, which reads and writes
sqlite3_vfs g_share;
sqlite3_io_methods g_methods;

// A file as this locking keeps it: SQLite's own file, which reads and writes, follows it in the
// same allocation.
struct ShareFile {
    sqlite3_file base;
    sqlite3_file* system; // SQLite's own file
    int lockFd;           // the descriptor the locks belong to; -1 for files SQLite never locks
    int level;            // SQLITE_LOCK_NONE ... SQLITE_LOCK_EXCLUSIVE
    bool readOnly;        // lockFd was opened for reading only
    ShareFile* next;      // the files of the process that have a lockFd (see openFiles)
    ShareFile* previous;
};

// The files that hold a descriptor of locks. A copy of the process made by fork() shares those
// descriptors' open files with this one, and with them their locks: the copy gets descriptors
// of its own, so that its locks are its own and go with it, as a process's own locks do.
std::mutex g_openMutex;
ShareFile* g_openFiles = nullptr;

void enlist(ShareFile* f)
{
    const std::lock_guard<std::mutex> lock(g_openMutex);
    f->previous = nullptr;
    f->next = g_openFiles;
    if (g_openFiles)
        g_openFiles->previous = f;
    g_openFiles = f;
}

void delist(ShareFile* f)
{
    const std::lock_guard<std::mutex> lock(g_openMutex);
    if (f->previous)
        f->previous->next = f->next;
    else
        g_openFiles = f->next;
    if (f->next)
        f->next->previous = f->previous;
    f->next = f->previous = nullptr;
}

void beforeFork()
{
    g_openMutex.lock();
}

void afterForkInParent()
{
    g_openMutex.unlock();
}

void afterForkInChild()
{
    for (ShareFile* f = g_openFiles; f; f = f->next) {
        char path[64];
        std::snprintf(path, sizeof path, "/proc/self/fd/%d", f->lockFd);
        const int fresh = ::open(path, (f->readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
        if (fresh < 0)
            continue;
        ::dup3(fresh, f->lockFd, O_CLOEXEC);
        ::close(fresh);
    }
    g_openMutex.unlock();
}

constexpr int kShareFileSize = int((sizeof(ShareFile) + 7) / 8 * 8);

ShareFile* self(sqlite3_file* file)
{
    return reinterpret_cast<ShareFile*>(file);
}

sqlite3_file* systemFile(sqlite3_file* file)
{
    return self(file)->system;
}

struct flock bytes(short type, off_t start, off_t length)
{
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    return lock;
}

int setLock(int fd, short type, off_t start, off_t length)
{
    struct flock lock = bytes(type, start, length);
    int r = 0;
    do
        r = ::fcntl(fd, F_OFD_SETLK, &lock);
    while (r != 0 && errno == EINTR);
    return r == 0 ? 0 : errno;
}

void letGo(int fd, off_t start, off_t length)
{
    setLock(fd, F_UNLCK, start, length);
}

// True when another connection (of this program or another) holds any of SQLite's locks on the
// file. A reader holds "pending" only for the instant in which it takes its lock on the readers'
// range, and keeps that one while it reads: a look at the refused byte alone misses most readers.
bool anotherHolder(int fd)
{
    return lockHeldElsewhere(fd, kPendingByte, kLockBytes);
}

// Takes `type` on the range, toward `level`, without waiting: SQLITE_BUSY when refused (SQLite
// waits and asks again, whoever holds it or whether anybody does: the holder of an instant may
// have let go before a look), SQLITE_IOERR_LOCK when the system cannot lock the file at all.
int take(const ShareFile* f, int level, short type, off_t start, off_t length)
{
    const int error = setLock(f->lockFd, type, start, length);
    if (error == 0)
        return SQLITE_OK;
    if (error != EAGAIN && error != EACCES) {
        t_lastRefusal = error;
        return SQLITE_IOERR_LOCK;
    }
    const Clock::time_point now = Clock::now();
    if (t_wait.file != f || now - t_wait.last > kWaitGap)
        t_wait = Wait{f, level, false, now};
    t_wait.level = std::max(t_wait.level, level);
    t_wait.last = now;
    if (!t_wait.holderSeen)
        t_wait.holderSeen = anotherHolder(f->lockFd);
    return SQLITE_BUSY;
}

// The connection holds `level` now: a wait for it, or for a weaker one, is over.
int granted(ShareFile* f, int level)
{
    f->level = level;
    if (t_wait.file == f && level >= t_wait.level)
        t_wait = Wait{};
    return SQLITE_OK;
}

int lock(sqlite3_file* file, int level)
{
    ShareFile* f = self(file);
    t_lastRefusal = 0;
    if (f->level >= level)
        return SQLITE_OK;
    if (f->lockFd < 0) {
        f->level = level;
        return SQLITE_OK;
    }
    const int fd = f->lockFd;
    if (level == SQLITE_LOCK_SHARED) {
        // "Pending", shared for a moment: no reader comes in while a writer holds it.
        int rc = take(f, level, F_RDLCK, kPendingByte, 1);
        if (rc != SQLITE_OK)
            return rc;
        rc = take(f, level, F_RDLCK, kSharedFirst, kSharedSize);
        letGo(fd, kPendingByte, 1);
        return rc == SQLITE_OK ? granted(f, SQLITE_LOCK_SHARED) : rc;
    }
    if (level == SQLITE_LOCK_RESERVED) {
        const int rc = take(f, level, F_WRLCK, kReservedByte, 1);
        return rc == SQLITE_OK ? granted(f, SQLITE_LOCK_RESERVED) : rc;
    }
    // Exclusive. "Pending" first: from then on no new reader comes in.
    if (f->level < SQLITE_LOCK_PENDING) {
        const int rc = take(f, level, F_WRLCK, kPendingByte, 1);
        if (rc != SQLITE_OK)
            return rc;
        f->level = SQLITE_LOCK_PENDING;
    }
    // This connection's own reader's lock goes before the range is asked for alone: a lock is
    // never asked for over one of this connection's own.
    letGo(fd, kSharedFirst, kSharedSize);
    const int rc = take(f, level, F_WRLCK, kSharedFirst, kSharedSize);
    if (rc == SQLITE_OK)
        return granted(f, SQLITE_LOCK_EXCLUSIVE);
    // Readers are still at work: this connection reads on as before and asks again later. While
    // it holds "pending" nobody can take the range alone, so its reader's lock comes back.
    const int back = setLock(fd, F_RDLCK, kSharedFirst, kSharedSize);
    if (back == 0)
        return rc;
    t_lastRefusal = back;
    return SQLITE_IOERR_LOCK;
}

int unlock(sqlite3_file* file, int level)
{
    ShareFile* f = self(file);
    if (f->level <= level)
        return SQLITE_OK;
    if (f->lockFd < 0) {
        f->level = level;
        return SQLITE_OK;
    }
    const int fd = f->lockFd;
    int rc = SQLITE_OK;
    if (f->level == SQLITE_LOCK_EXCLUSIVE) {
        // The range alone goes, then the reader's lock is asked for anew (never over its own).
        letGo(fd, kSharedFirst, kSharedSize);
        if (level == SQLITE_LOCK_SHARED && setLock(fd, F_RDLCK, kSharedFirst, kSharedSize) != 0)
            rc = SQLITE_IOERR_UNLOCK;
    } else if (level == SQLITE_LOCK_NONE) {
        letGo(fd, kSharedFirst, kSharedSize);
    }
    if (f->level >= SQLITE_LOCK_RESERVED)
        letGo(fd, kPendingByte, 2); // "pending" and "reserved"
    f->level = level;
    return rc;
}

int checkReserved(sqlite3_file* file, int* held)
{
    ShareFile* f = self(file);
    *held = 0;
    if (f->level >= SQLITE_LOCK_RESERVED) {
        *held = 1;
        return SQLITE_OK;
    }
    if (f->lockFd < 0)
        return SQLITE_OK;
    struct flock lock = bytes(F_WRLCK, kReservedByte, 1);
    if (::fcntl(f->lockFd, F_OFD_GETLK, &lock) != 0)
        return SQLITE_IOERR_CHECKRESERVEDLOCK;
    *held = lock.l_type != F_UNLCK;
    return SQLITE_OK;
}

int closeFile(sqlite3_file* file)
{
    ShareFile* f = self(file);
    // The locks belong to this descriptor alone and go with it.
    if (f->lockFd >= 0) {
        delist(f);
        ::close(f->lockFd);
    }
    if (t_wait.file == f)
        t_wait = Wait{};
    f->lockFd = -1;
    f->level = SQLITE_LOCK_NONE;
    sqlite3_file* system = f->system;
    return system->pMethods ? system->pMethods->xClose(system) : SQLITE_OK;
}

int fileControl(sqlite3_file* file, int op, void* arg)
{
    if (op == SQLITE_FCNTL_LOCKSTATE) {
        *static_cast<int*>(arg) = self(file)->level;
        return SQLITE_OK;
    }
    sqlite3_file* system = systemFile(file);
    return system->pMethods->xFileControl(system, op, arg);
}

// SQLite's own reading, but for one answer: a read the system failed (EIO, from the disk or a
// network share) SQLite reports as a damaged database, as if it had read bad bytes. It is a
// failed read, and is said as one.
int read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset)
{
    sqlite3_file* s = systemFile(file);
    const int rc = s->pMethods->xRead(s, buffer, amount, offset);
    return rc == SQLITE_IOERR_CORRUPTFS ? SQLITE_IOERR_READ : rc;
}

// The rest is SQLite's own.
int write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset)
{
    sqlite3_file* s = systemFile(file);
    return s->pMethods->xWrite(s, buffer, amount, offset);
}
int truncate(sqlite3_file* file, sqlite3_int64 size)
{
    sqlite3_file* s = systemFile(file);
    return s->pMethods->xTruncate(s, size);
}
int sync(sqlite3_file* file, int flags)
{
    sqlite3_file* s = systemFile(file);
    return s->pMethods->xSync(s, flags);
}
int fileSize(sqlite3_file* file, sqlite3_int64* size)
{
    sqlite3_file* s = systemFile(file);
    return s->pMethods->xFileSize(s, size);
}
int sectorSize(sqlite3_file* file)
{
    sqlite3_file* s = systemFile(file);
    return s->pMethods->xSectorSize(s);
}
int deviceCharacteristics(sqlite3_file* file)
{
    sqlite3_file* s = systemFile(file);
    return s->pMethods->xDeviceCharacteristics(s);
}
int shmMap(sqlite3_file* file, int region, int size, int extend, void volatile** memory)
{
    sqlite3_file* s = systemFile(file);
    return s->pMethods->iVersion >= 2 ? s->pMethods->xShmMap(s, region, size, extend, memory) : SQLITE_IOERR_SHMMAP;
}
int shmLock(sqlite3_file* file, int offset, int n, int flags)
{
    sqlite3_file* s = systemFile(file);
    return s->pMethods->iVersion >= 2 ? s->pMethods->xShmLock(s, offset, n, flags) : SQLITE_IOERR_SHMLOCK;
}
void shmBarrier(sqlite3_file* file)
{
    sqlite3_file* s = systemFile(file);
    if (s->pMethods->iVersion >= 2)
        s->pMethods->xShmBarrier(s);
}
int shmUnmap(sqlite3_file* file, int deleteFlag)
{
    sqlite3_file* s = systemFile(file);
    return s->pMethods->iVersion >= 2 ? s->pMethods->xShmUnmap(s, deleteFlag) : SQLITE_OK;
}
int fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** page)
{
    sqlite3_file* s = systemFile(file);
    if (s->pMethods->iVersion >= 3)
        return s->pMethods->xFetch(s, offset, amount, page);
    *page = nullptr;
    return SQLITE_OK;
}
int unfetch(sqlite3_file* file, sqlite3_int64 offset, void* page)
{
    sqlite3_file* s = systemFile(file);
    return s->pMethods->iVersion >= 3 ? s->pMethods->xUnfetch(s, offset, page) : SQLITE_OK;
}

bool sameFile(int fd, const char* name)
{
    struct stat open = {}, named = {};
    return ::fstat(fd, &open) == 0 && ::stat(name, &named) == 0 && open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// Opens the descriptor the locks of the database file `name` belong to, on the file SQLite has
// open: SQLITE_OK, or SQLITE_BUSY when another file took the name meanwhile each time.
int openLockDescriptor(ShareFile* f, const char* name, bool readOnly)
{
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        int fd = ::open(name, (readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
        if (fd < 0 && !readOnly && (errno == EACCES || errno == EROFS))
            fd = ::open(name, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return SQLITE_CANTOPEN;
        int moved = 0;
        f->system->pMethods->xFileControl(f->system, SQLITE_FCNTL_HAS_MOVED, &moved);
        if (!moved && sameFile(fd, name)) {
            f->lockFd = fd;
            f->readOnly = readOnly || (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY;
            enlist(f);
            return SQLITE_OK;
        }
        ::close(fd);
        if (moved)
            break; // SQLite itself holds a file that lost the name: the caller opens it again
    }
    return SQLITE_BUSY;
}

int openFile(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    ShareFile* f = self(file);
    f->base.pMethods = nullptr;
    f->system = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + kShareFileSize);
    f->lockFd = -1;
    f->level = SQLITE_LOCK_NONE;
    f->readOnly = false;
    f->next = f->previous = nullptr;
    int opened = 0;
    int rc = g_system->xOpen(g_system, name, f->system, flags, &opened);
    if (outFlags)
        *outFlags = opened;
    if (rc != SQLITE_OK)
        return rc;
    if ((flags & SQLITE_OPEN_MAIN_DB) && name) {
        rc = openLockDescriptor(f, name, (opened & SQLITE_OPEN_READONLY) != 0);
        if (rc != SQLITE_OK) {
            f->system->pMethods->xClose(f->system);
            return rc;
        }
    }
    f->base.pMethods = &g_methods;
    return SQLITE_OK;
}

int lastError(sqlite3_vfs*, int size, char* text)
{
    if (t_lastRefusal != 0)
        return t_lastRefusal;
    return g_system->xGetLastError ? g_system->xGetLastError(g_system, size, text) : 0;
}

// What is not about locks is SQLite's own, called as its own.
int deleteFile(sqlite3_vfs*, const char* name, int syncDir)
{
    return g_system->xDelete(g_system, name, syncDir);
}
int access(sqlite3_vfs*, const char* name, int flags, int* result)
{
    return g_system->xAccess(g_system, name, flags, result);
}
int fullPathname(sqlite3_vfs*, const char* name, int size, char* out)
{
    return g_system->xFullPathname(g_system, name, size, out);
}
void* dlOpen(sqlite3_vfs*, const char* name)
{
    return g_system->xDlOpen(g_system, name);
}
void dlError(sqlite3_vfs*, int size, char* text)
{
    g_system->xDlError(g_system, size, text);
}
void (*dlSym(sqlite3_vfs*, void* library, const char* symbol))(void)
{
    return g_system->xDlSym(g_system, library, symbol);
}
void dlClose(sqlite3_vfs*, void* library)
{
    g_system->xDlClose(g_system, library);
}
int randomness(sqlite3_vfs*, int size, char* out)
{
    return g_system->xRandomness(g_system, size, out);
}
int sleep(sqlite3_vfs*, int microseconds)
{
    return g_system->xSleep(g_system, microseconds);
}
int currentTime(sqlite3_vfs*, double* now)
{
    return g_system->xCurrentTime(g_system, now);
}
int currentTimeInt64(sqlite3_vfs*, sqlite3_int64* now)
{
    return g_system->xCurrentTimeInt64(g_system, now);
}

void install()
{
    g_system = sqlite3_vfs_find("unix");
    if (!g_system)
        g_system = sqlite3_vfs_find(nullptr);
    if (!g_system)
        return;

    g_methods = {};
    g_methods.iVersion = 3;
    g_methods.xClose = closeFile;
    g_methods.xRead = read;
    g_methods.xWrite = write;
    g_methods.xTruncate = truncate;
    g_methods.xSync = sync;
    g_methods.xFileSize = fileSize;
    g_methods.xLock = lock;
    g_methods.xUnlock = unlock;
    g_methods.xCheckReservedLock = checkReserved;
    g_methods.xFileControl = fileControl;
    g_methods.xSectorSize = sectorSize;
    g_methods.xDeviceCharacteristics = deviceCharacteristics;
    g_methods.xShmMap = shmMap;
    g_methods.xShmLock = shmLock;
    g_methods.xShmBarrier = shmBarrier;
    g_methods.xShmUnmap = shmUnmap;
    g_methods.xFetch = fetch;
    g_methods.xUnfetch = unfetch;

    g_share = {};
    g_share.iVersion = 2;
    g_share.szOsFile = kShareFileSize + g_system->szOsFile;
    g_share.mxPathname = g_system->mxPathname;
    g_share.zName = kShareLockingName;
    g_share.xOpen = openFile;
    g_share.xDelete = deleteFile;
    g_share.xAccess = access;
    g_share.xFullPathname = fullPathname;
    g_share.xDlOpen = dlOpen;
    g_share.xDlError = dlError;
    g_share.xDlSym = dlSym;
    g_share.xDlClose = dlClose;
    g_share.xRandomness = randomness;
    g_share.xSleep = sleep;
    g_share.xCurrentTime = currentTime;
    g_share.xGetLastError = lastError;
    g_share.xCurrentTimeInt64 = currentTimeInt64;
    sqlite3_vfs_register(&g_share, 1);
    pthread_atfork(beforeFork, afterForkInParent, afterForkInChild);
}

} // namespace

void installShareLocking()
{
    static std::once_flag once;
    std::call_once(once, install);
}

int lastLockRefusal()
{
    return t_lastRefusal;
}

bool lockHeldElsewhere(int fd, qint64 start, qint64 length)
{
    return lockInTheWay(fd, F_WRLCK, start, length).has_value();
}

std::optional<HeldBytes> lockInTheWay(int fd, short type, qint64 start, qint64 length)
{
    struct flock lock = bytes(type, off_t(start), off_t(length));
    if (::fcntl(fd, F_OFD_GETLK, &lock) != 0)
        return HeldBytes{start, length};
    if (lock.l_type == F_UNLCK)
        return std::nullopt;
    return HeldBytes{qint64(lock.l_start), qint64(lock.l_len)};
}

bool lockWaitSawNoHolder()
{
    return t_wait.file && !t_wait.holderSeen && Clock::now() - t_wait.last <= kWaitGap;
}

} // namespace db
