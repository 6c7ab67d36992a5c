// Loaded before everything else in a test process (LD_PRELOAD), it makes the files of one folder
// behave as on a Windows or Samba share that a Linux desk mounts with the cifs client (without
// "nobrl"), where every byte-range lock is a Windows lock:
//  - a lock asked alone (F_WRLCK) over any lock is refused, the asker's own included: Windows
//    never turns a lock into another in place;
//  - a shared lock (F_RDLCK) over another holder's lone lock is refused; over the asker's own
//    lone lock it is granted and the lone lock stays as it was;
//  - letting go (F_UNLCK) is as the system does it;
//  - a read over bytes another holder locked alone, and a write over bytes anybody locked, are
//    refused.
// Refusals answer EACCES, as the cifs client does, at once even for the waiting calls. A holder
// is a process for its POSIX locks and an open file description for its own (OFD) locks.
//
// The folder is $VORSO_WINDOWS_LOCKS_DIR; every refusal is written, a line each, to
// $VORSO_WINDOWS_LOCKS_LOG when set. $VORSO_WINDOWS_LOCKS_REFUSE adds a rule of the server's own:
// "alone" refuses every lock asked alone, "every" every lock asked at all, whoever holds what (a
// look at the locks held, F_OFD_GETLK or F_GETLK, still sees only what the holders hold); such a
// refusal answers the errno $VORSO_WINDOWS_LOCKS_ERRNO when set (a folder that cannot lock at
// all: ENOLCK of an NFS mount without its lock service, EINVAL, ...), EACCES otherwise. A lock
// may lie anywhere a signed 64-bit offset reaches, far past the file's end too (as a desk's mark
// and a work file's lock lie), as Windows lets it. Locks are seen as the kernel has them, through
// a second descriptor of each file that stays open for the life of the process (closing it would
// drop the process's POSIX locks on the file).
// The checked forms of read() and write() would stand in for the ones below.
#undef _FORTIFY_SOURCE
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using FcntlCall = int (*)(int, int, ...);
using PreadCall = ssize_t (*)(int, void*, size_t, off_t);
using PwriteCall = ssize_t (*)(int, const void*, size_t, off_t);
using ReadCall = ssize_t (*)(int, void*, size_t);
using WriteCall = ssize_t (*)(int, const void*, size_t);

FcntlCall realFcntl;
PreadCall realPread;
PwriteCall realPwrite;
ReadCall realRead;
WriteCall realWrite;

char folder[PATH_MAX]; // with its final "/"; empty: nothing is watched
size_t folderLength;
int logFd = -1;
bool refuseAlone;
bool refuseEvery;
int ruleRefusal = EACCES; // what the server's own rule answers

pthread_mutex_t viewersMutex = PTHREAD_MUTEX_INITIALIZER;
struct Viewer {
    dev_t device;
    ino_t inode;
    int fd;
};
Viewer* viewers;
int viewerCount;
int viewerCapacity;

void init()
{
    static bool done;
    if (done)
        return;
    done = true;
    realFcntl = reinterpret_cast<FcntlCall>(dlsym(RTLD_NEXT, "fcntl64"));
    if (!realFcntl)
        realFcntl = reinterpret_cast<FcntlCall>(dlsym(RTLD_NEXT, "fcntl"));
    realPread = reinterpret_cast<PreadCall>(dlsym(RTLD_NEXT, "pread64"));
    realPwrite = reinterpret_cast<PwriteCall>(dlsym(RTLD_NEXT, "pwrite64"));
    realRead = reinterpret_cast<ReadCall>(dlsym(RTLD_NEXT, "read"));
    realWrite = reinterpret_cast<WriteCall>(dlsym(RTLD_NEXT, "write"));
    const char* dir = getenv("VORSO_WINDOWS_LOCKS_DIR");
    if (dir && realpath(dir, folder)) {
        strcat(folder, "/");
        folderLength = strlen(folder);
    } else {
        folder[0] = 0;
    }
    // A share that lets no lock be taken alone, or none at all (a rule of the server's own), for
    // the tests of what a refusal that no other desk caused is called.
    if (const char* refuse = getenv("VORSO_WINDOWS_LOCKS_REFUSE")) {
        refuseAlone = strcmp(refuse, "alone") == 0;
        refuseEvery = strcmp(refuse, "every") == 0;
    }
    if (const char* refusal = getenv("VORSO_WINDOWS_LOCKS_ERRNO"))
        ruleRefusal = atoi(refusal);
    if (const char* log = getenv("VORSO_WINDOWS_LOCKS_LOG"))
        logFd = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    // One descriptor more for every file locked: room for them.
    struct rlimit limit = {};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

__attribute__((constructor)) void start()
{
    init();
}

// True when fd is a plain file of the folder (its path in `path`).
bool watched(int fd, char* path)
{
    if (!folder[0])
        return false;
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, PATH_MAX - 1);
    if (n <= 0)
        return false;
    path[n] = 0;
    return strncmp(path, folder, folderLength) == 0;
}

// The second descriptor of fd's file; -1 when none can be had.
int viewer(int fd)
{
    struct stat st = {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    pthread_mutex_lock(&viewersMutex);
    int found = -1;
    for (int i = 0; i < viewerCount && found < 0; ++i)
        if (viewers[i].device == st.st_dev && viewers[i].inode == st.st_ino)
            found = viewers[i].fd;
    if (found < 0) {
        char link[64];
        snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        found = open(link, O_RDONLY | O_CLOEXEC);
        if (found >= 0) {
            if (viewerCount == viewerCapacity) {
                viewerCapacity = viewerCapacity ? viewerCapacity * 2 : 64;
                viewers = static_cast<Viewer*>(realloc(viewers, sizeof(Viewer) * size_t(viewerCapacity)));
            }
            viewers[viewerCount++] = Viewer{st.st_dev, st.st_ino, found};
        }
    }
    pthread_mutex_unlock(&viewersMutex);
    return found;
}

struct Cover {
    bool any = false;
    bool shared = false;
    bool ownAlone = false;
    bool otherAlone = false;
    pid_t pid = 0;
};

// How fd asks: by a POSIX lock (its holder the process), by an open file description's lock (its
// holder that description), or by a read or write (either of them).
enum class Asker { Process, Description, Either };

// Is the lone lock `found` (as F_OFD_GETLK reported it) the asker's own?
bool mine(int fd, Asker asker, const struct flock& found)
{
    if (found.l_pid > 0) // a process's POSIX lock
        return asker != Asker::Description && found.l_pid == getpid();
    if (asker == Asker::Process)
        return false;
    // An open file description's lock: the only one that does not see it in its way is its own.
    struct flock probe = found;
    probe.l_type = F_WRLCK;
    probe.l_pid = 0;
    return realFcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type == F_UNLCK;
}

// The locks covering bytes [start, end) of fd's file (end LLONG_MAX: to the end of any file).
void scan(int fd, Asker asker, int view, off_t start, off_t end, Cover& cover)
{
    if (start >= end)
        return;
    struct flock q = {};
    q.l_type = F_WRLCK;
    q.l_whence = SEEK_SET;
    q.l_start = start;
    q.l_len = end == LLONG_MAX ? 0 : end - start;
    if (realFcntl(view, F_OFD_GETLK, &q) != 0 || q.l_type == F_UNLCK)
        return;
    if (!cover.any)
        cover.pid = q.l_pid;
    cover.any = true;
    if (q.l_type == F_RDLCK)
        cover.shared = true;
    else if (mine(fd, asker, q))
        cover.ownAlone = true;
    else
        cover.otherAlone = true;
    const off_t lockEnd = q.l_len == 0 ? LLONG_MAX : q.l_start + q.l_len;
    scan(fd, asker, view, start, q.l_start, cover);
    scan(fd, asker, view, lockEnd, end, cover);
}

void note(const char* path, const char* what, off_t start, off_t length, const Cover& cover)
{
    if (logFd < 0)
        return;
    char line[PATH_MAX + 200];
    const int n = snprintf(line, sizeof line, "refused: pid=%d %s %s 0x%llx+%lld over%s%s%s (holder %d)\n", int(getpid()), what,
                           path, static_cast<long long>(start), static_cast<long long>(length), cover.shared ? " shared" : "",
                           cover.ownAlone ? " own-alone" : "", cover.otherAlone ? " other-alone" : "", int(cover.pid));
    if (n > 0)
        realWrite(logFd, line, size_t(n) < sizeof line ? size_t(n) : sizeof line - 1);
}

// 1: to the kernel; 0: granted here (shared over the asker's own lone lock); -1: refused by the
// rules of Windows locks; -2: refused by the server's own rule.
int decide(int fd, int cmd, struct flock* lock)
{
    char path[PATH_MAX];
    if (lock->l_type == F_UNLCK || !watched(fd, path))
        return 1;
    struct stat st = {};
    const off_t base = lock->l_whence == SEEK_CUR                         ? lseek(fd, 0, SEEK_CUR)
                     : lock->l_whence == SEEK_END && fstat(fd, &st) == 0 ? st.st_size
                                                                          : 0;
    off_t start = base + lock->l_start;
    off_t end = lock->l_len == 0 ? LLONG_MAX : start + lock->l_len;
    if (lock->l_len < 0) {
        end = start;
        start += lock->l_len;
    }
    const int view = viewer(fd);
    if (view < 0)
        return 1;
    const Asker asker = cmd == F_OFD_SETLK || cmd == F_OFD_SETLKW ? Asker::Description : Asker::Process;
    Cover cover;
    scan(fd, asker, view, start, end, cover);
    const bool byRule = refuseEvery || (lock->l_type == F_WRLCK && refuseAlone);
    const bool refuse = byRule || (lock->l_type == F_WRLCK ? cover.any : cover.otherAlone);
    if (refuse) {
        note(path, lock->l_type == F_WRLCK ? "lock-alone" : "lock-shared", start, lock->l_len, cover);
        return byRule ? -2 : -1;
    }
    return lock->l_type == F_RDLCK && cover.ownAlone ? 0 : 1;
}

int lockCall(int fd, int cmd, void* arg)
{
    init();
    if (cmd == F_SETLK || cmd == F_SETLKW || cmd == F_OFD_SETLK || cmd == F_OFD_SETLKW) {
        const int d = decide(fd, cmd, static_cast<struct flock*>(arg));
        if (d < 0) {
            errno = d == -2 ? ruleRefusal : EACCES;
            return -1;
        }
        if (d == 0)
            return 0;
    }
    return realFcntl(fd, cmd, arg);
}

// May fd read (writing false) or write bytes [offset, offset + n)?
bool allowed(int fd, off_t offset, size_t n, bool writing)
{
    char path[PATH_MAX];
    if (n == 0 || offset < 0 || !watched(fd, path))
        return true;
    const int view = viewer(fd);
    if (view < 0)
        return true;
    Cover cover;
    scan(fd, Asker::Either, view, offset, offset + off_t(n), cover);
    if (cover.otherAlone || (writing && cover.shared)) {
        note(path, writing ? "write" : "read", offset, off_t(n), cover);
        return false;
    }
    return true;
}

} // namespace

extern "C" {

// Tells a test process that the rules are in force.
int vorso_windows_locks_active()
{
    init();
    return folder[0] != 0;
}

int fcntl(int fd, int cmd, ...)
{
    va_list ap;
    va_start(ap, cmd);
    void* arg = va_arg(ap, void*);
    va_end(ap);
    return lockCall(fd, cmd, arg);
}

int fcntl64(int fd, int cmd, ...)
{
    va_list ap;
    va_start(ap, cmd);
    void* arg = va_arg(ap, void*);
    va_end(ap);
    return lockCall(fd, cmd, arg);
}

ssize_t pread(int fd, void* buffer, size_t n, off_t offset)
{
    init();
    if (!allowed(fd, offset, n, false)) {
        errno = EACCES;
        return -1;
    }
    return realPread(fd, buffer, n, offset);
}

ssize_t pwrite(int fd, const void* buffer, size_t n, off_t offset)
{
    init();
    if (!allowed(fd, offset, n, true)) {
        errno = EACCES;
        return -1;
    }
    return realPwrite(fd, buffer, n, offset);
}

ssize_t pread64(int fd, void* buffer, size_t n, off_t offset)
{
    return pread(fd, buffer, n, offset);
}

ssize_t pwrite64(int fd, const void* buffer, size_t n, off_t offset)
{
    return pwrite(fd, buffer, n, offset);
}

ssize_t read(int fd, void* buffer, size_t n)
{
    init();
    if (folder[0] && !allowed(fd, lseek(fd, 0, SEEK_CUR), n, false)) {
        errno = EACCES;
        return -1;
    }
    return realRead(fd, buffer, n);
}

ssize_t write(int fd, const void* buffer, size_t n)
{
    init();
    if (folder[0] && !allowed(fd, lseek(fd, 0, SEEK_CUR), n, true)) {
        errno = EACCES;
        return -1;
    }
    return realWrite(fd, buffer, n);
}

} // extern "C"
