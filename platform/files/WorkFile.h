#pragma once
// A file written under a hidden work name beside the name it is meant to have, which it takes
// only when whole, so that no run that stops half-way (a crash, the program killed, the power
// cut) leaves a partial file under that name; and the sweep that removes the work files such runs
// left behind.
//
// A work file is locked while its run lives: a lock of the open file itself (an open file
// description lock), which the closing of another descriptor of the file does not release, which
// holds against other threads of the same program as against other desks, and which the system
// drops when the program dies. It covers one byte far past the end of any file, so that it never
// stands in the way of a write, nor of SQLite when the work file is a database, even where the
// system enforces locks (a Windows share). The sweep removes only
// work files nobody holds, so a run never removes the file another desk writes into the same
// folder at the same moment, and removes what an interrupted run left whatever its age.
#include <QFile>
#include <QString>
#include <QStringList>

#include <functional>

namespace files {

// What a work file's name has in place of the "XXXXXX" of its pattern: this mark, which no person
// gives a file, then six random letters and digits. A sweep removes only names that carry it, so
// that a clerk's own ".Dados.mdb.antigo" or ".Relatório.pdf.backup" is never taken for a
// leftover.
inline constexpr char kWorkFileMark[] = "#vorso#";
// The same as a regular expression.
inline constexpr char kWorkFileEnding[] = "#vorso#[A-Za-z0-9]{6}";

// Where the lock of a live work file lies: past any byte a file can hold.
inline constexpr qint64 kWorkFileLockOffset = qint64(1) << 62;

// What the system answered (an errno) in the words of the messages that quote it after a colon
// ("o disco está cheio").
QString systemError(int error);
// Takes the lock a run holds on its work file (open as `fd`): F_WRLCK, waiting, for a run's own
// file; F_RDLCK or F_WRLCK without waiting to learn whether a run still holds it (false, with
// errno EAGAIN or EACCES, when one does).
bool lockWorkFile(int fd, short type, bool wait);
// A name made from `pattern` (a path whose file name holds "XXXXXX") as a work file's name is
// made: the mark and six random letters and digits in place of the "XXXXXX" (empty when it has
// none). Each call gives another.
QString workFileName(const QString& pattern);
// The pattern of the work files of the file `target`, beside it: "." and its name, ".", then the
// "XXXXXX" a WorkFile fills (".Relatório.pdf.#vorso#Ab12Cd").
QString workPatternBeside(const QString& target);
// The whole names such work files have, as a regular expression for removeAbandoned().
QString workNamesBeside(const QString& target);
// The file that `target` names once its symbolic links are followed as the system follows them:
// every link on the way, the folders' as the file's, each read from the folder it really stands
// in (a ".." after a link to a folder is that folder's real parent, never the link's own). The
// answer holds no link, ".." or "." (but the links of /proc, which stand for what a process
// sees, not for a text); a file that does not exist yet still has its name. Empty when the links
// lead round in a loop (more links than the system follows in one name).
QString followLinks(const QString& target);
// True when `path` still names the plain file open as `fd`: nobody removed it or put another file
// under its name since it was opened.
bool stillNamed(int fd, const QByteArray& path);
// Bytes free for this program on the disk of `folder` (-1 when unknown).
qint64 freeBytes(const QString& folder);
// Hands every byte to the system, the rest again after a write it took only in part. False, with
// `reason` in the words of systemError(), when it refuses.
bool writeFully(int fd, const char* data, qsizetype size, QString* reason);

class WorkFile {
public:
    // A work file named `pattern` (a path whose file name holds "XXXXXX", which become the mark
    // and six random letters and digits). Nothing is made before open().
    explicit WorkFile(const QString& pattern);
    // Removes the file unless it took its name.
    ~WorkFile();
    WorkFile(const WorkFile&) = delete;
    WorkFile& operator=(const WorkFile&) = delete;

    // Makes the file, with the permissions any new file of the program gets (not a private
    // temporary file's), and locks it. False, with errorString(), when it cannot.
    bool open();
    // The file's path while it is being written (empty before open()).
    QString fileName() const { return m_name; }
    // Why the last step failed, in words that follow a message's colon ("o disco está cheio").
    QString errorString() const { return m_error; }
    // What the system answered when open() failed (an errno; 0 when it did not fail).
    int openError() const { return m_openError; }

    // Appends bytes. The disk starts taking them every megabyte, while the rest is written.
    bool write(const char* data, qsizetype size);
    // Every byte written is handed to the system, and the disk starts taking the last ones.
    bool flush();
    // Every byte of the file, however written, is on the disk.
    bool sync();
    // The whole file takes the name `target` (same folder) in one step: it keeps the permissions
    // of a file it replaces, reaches the disk, is renamed and the folder reaches the disk. False,
    // with errorString(), when it did not; the work file then goes with this object.
    bool publish(const QString& target);
    // As publish(), but only while nothing stands under `target`: a file another run put there
    // meanwhile is never replaced, and then the answer is false with `existed` set.
    bool publishNew(const QString& target, bool* existed = nullptr);
    // Leaves the file under its work name, as it stands, for a later run to name (its lock goes
    // with this object, so that run can take it).
    void keep() { m_kept = true; }

private:
    bool fail(const QString& error);

    QString m_pattern;
    QString m_name;
    QFile m_file;
    QString m_error;
    int m_openError = 0;
    qint64 m_unsent = 0;
    bool m_synced = false;
    bool m_published = false;
    bool m_kept = false;
};

// Removes, among the plain files of `folder` (hidden ones included; no link, no folder) whose
// whole name matches the regular expression `name`, those no live work file holds: what runs
// that did not end left behind. A work file goes with the SQLite journal a database written into
// it left beside it ("<work file>-journal"). A file that cannot be opened, tested or removed stays
// (as does every such file in a folder where files cannot be locked). `removable`, when given, is asked
// about each such file (its path) while the sweep holds it, so that no run takes it meanwhile:
// false keeps it; what it throws ends the sweep. Answers the names removed.
QStringList removeAbandoned(const QString& folder, const QString& name,
                            const std::function<bool(const QString& path)>& removable = {});

// Whether a run still holds a work file (or another file it locks as one, a receipt), as a later
// run that finds it asks.
enum class Holding {
    Free,    // nobody does: the asker holds it now, shared, as a sweep does (or the folder cannot
             // lock files at all, so that no run could hold it either)
    Held,    // a live run holds it (a lock is seen in the way)
    Refused, // the folder refused the lock, and no holder was seen in the way: whether a run
             // holds it cannot be told
};
// Takes, without waiting, the shared lock a later run takes on a file another run may still hold
// (open as `fd`), and answers who holds it. A refusal is told apart from a holder by a look at
// the locks held: a run holds its own file for its whole life, so a refusal with nothing seen in
// the way (asked again, in case the holder went between the two) is the folder's.
Holding takeLeftover(int fd);

// What became of a work file another run left, asked to take its name.
enum class Adoption {
    Named,   // it has the name
    Held,    // a live run still holds it: left to that run
    Refused, // the folder refused its lock, with no holder seen: left as it is (see Holding)
    Missing, // no plain file stands under the work name
    Failed,  // the rename failed
};
// Gives the work file `from`, which a run that did not end left whole, the name `to` (same folder)
// as it is, replacing what stood there, and flushes the folder; only while no live run holds it,
// and holding it meanwhile as the sweep does. `reason` says why it Failed.
Adoption adoptAbandoned(const QString& from, const QString& to, QString* reason = nullptr);

// Gives `file` the permissions of the plain file `replaced`, when one stands there. True when
// they changed.
bool keepPermissions(const QString& file, const QString& replaced);
// Flushes the file at `path` to the disk.
bool syncFile(const QString& path);
// Flushes a folder's names (a file made, renamed or removed in it) to the disk.
bool syncFolder(const QString& folder);
// Gives the file `from` the name `to` (same folder) in one step, replacing what stood there,
// and flushes the folder to the disk so that the new name outlives a power cut. False, with
// `reason` (in the words of WorkFile::errorString()), when the rename failed.
bool moveIntoPlace(const QString& from, const QString& to, QString* reason = nullptr);

} // namespace files
