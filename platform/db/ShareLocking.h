#pragma once
// How the program locks its database files, so that several desks can share one on an office's
// shared folder, a Windows or Samba share among them.
//
// SQLite keeps its locks on the bytes of the page at 1 GiB of the file (in which it stores
// nothing): one byte that a writer takes first ("pending", no new reader comes in while it is
// held), one that says a writer is at work ("reserved") and a range that every reader shares and
// a writer takes alone. SQLite's own Linux locking turns a reader's lock on that range into the
// writer's one in place. A Linux desk that mounts a Windows or Samba share (the cifs client,
// without "nobrl") sends its locks to the server as Windows locks, and Windows never changes a
// lock in place: a lock asked over any other lock, the asker's own included, is refused. There
// every save would fail, with no other desk anywhere.
//
// The program therefore takes these locks itself, over SQLite's own reading and writing, in the
// order a Windows program of SQLite takes them, on the same bytes: to write it holds "reserved"
// and "pending", lets go of its lock on the readers' range and only then asks for that range
// alone; refused, it takes its reader's lock back and waits as SQLite waits. It never asks for a
// lock over one of its own. The locks belong to the connection's own descriptor of the file (an
// open file description lock), so two connections of the program exclude each other as two
// desks do, closing any other descriptor of the file drops none of them, and a copy of the
// process made by fork() takes none of them along (its own locks are its own). A program of
// SQLite's own locking (the sqlite3 command, another desk) on a local disk or NFS excludes it and
// is excluded by it, since both lock the same bytes.
#include <QString>
#include <optional>

namespace db {

// Makes this locking the one of every database the program opens from now on (the first
// connection calls it; calling it again does nothing).
void installShareLocking();

// The name under which the locking is registered with SQLite.
inline constexpr char kShareLockingName[] = "vorso-share";

// Why the last lock of this thread was refused by the folder itself rather than by another
// connection holding the database (an errno; 0 when none was).
int lastLockRefusal();

// A refused lock is waited for as SQLite waits, whether or not another holder is seen at the
// moment (a reader holds SQLite's "pending" byte only for an instant at a time). True when this
// thread's latest wait, which has just ended without the lock, never saw another connection
// holding any of SQLite's locks on the file: the folder itself refused it all along.
bool lockWaitSawNoHolder();

// True when a lock of another holder (another open file description, or another process) covers
// any of the `length` bytes from `start` of the file open as `fd`; true also when the system
// cannot tell, so that a refusal is then taken for another desk's, which is waited for.
bool lockHeldElsewhere(int fd, qint64 start, qint64 length);

// A lock of another holder that stands in the way of a lock of `type` (F_RDLCK: only one held
// alone is in its way) on the `length` bytes from `start` of the file open as `fd`: the first
// byte it covers and how many (0: to the end of any file), as the system reports the first one it
// finds. Where the system cannot tell, the bytes asked about themselves, as if held.
struct HeldBytes {
    qint64 start = 0;
    qint64 length = 0;
};
std::optional<HeldBytes> lockInTheWay(int fd, short type, qint64 start, qint64 length);

} // namespace db
