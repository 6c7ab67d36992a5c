#pragma once
// Work on the database file as a whole: locks that keep other users out while the file is
// copied or replaced, compaction into a new file, the soundness check and the atomic swap.
// Every function opens connections of its own; the program's connection is the caller's.
#include <QByteArray>
#include <QString>
#include <functional>
#include <sys/types.h>
#include <vector>

namespace db {
class Error;
}
namespace files {
class WorkFile;
}

namespace maintenance {

// What the clerk is told when another desk holds the database a maintenance step needs alone.
inline constexpr char kInUse[] =
    "Falha na operação!. Se alguém estiver utilizando o programa, peça para sair e tente novamente!";

// A connection of its own that holds a lock on a database file until released or destroyed:
// on the file under the name when the lock was taken, never an older one another desk replaced
// meanwhile. SQLite's locks of a process go whenever any descriptor of the file is closed, so
// nothing in the program opens the file outside SQLite while such a lock is held.
class FileLock {
public:
    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Keeps every other connection out (no reader, no writer). Fails at once (after a short
    // wait) when another connection is reading or writing the file.
    bool exclusive(const QString& file, QString* error = nullptr);
    // Lets others read but not write: the file stays as it is while it is copied.
    bool shared(const QString& file, QString* error = nullptr);
    // From exclusive to "others may read, nobody writes" (what a copy of the file needs).
    bool keepWritersOut(QString* error = nullptr);
    void release();
    bool held() const { return !m_name.isEmpty(); }
    // After a failed attempt: true when another connection held the file (false when the
    // file could not be opened as a database at all).
    bool wasBusy() const { return m_busy; }
    // Called when the lock finds another connection holding the file and starts waiting for it.
    void onWait(std::function<void()> waiting) { m_onWait = std::move(waiting); }

private:
    bool begin(const QString& file, const char* statement, QString* error);
    static int waitBriefly(void* self, int attempts);
    QString m_name;
    bool m_busy = false;
    std::function<void()> m_onWait;
};

// The mark a running program keeps on its database from its start to its end, so that no repair
// or restore at another desk puts a new file in the database's place while this desk has the old
// one open (a desk left on a replaced file takes the new file's live journal for a crashed
// write's and rolls it into the old file). Each desk's program holds the mark shared; a repair or
// a restore takes it alone, and only while no other desk holds it.
//
// The mark is a lock of an open file description on one byte of Dados.mdb that SQLite never reads,
// writes nor locks, whatever the database's page size (see kDeskMarkOffset), so that the mark
// stands in the way of no read or write even where the system enforces locks (a shared folder of
// a Windows server, or Samba, mounted by the Linux client). It lies there whatever the file holds
// (a damaged header included). Held by the description itself, it goes neither when another
// descriptor of the file closes nor before the program ends, and the system drops it when the
// program dies. It is taken on the file that carries the name when it is taken, never on one
// another desk replaced meanwhile; a Dados.mdb that is a symbolic link marks the file the link
// leads to.
//
// A shared folder of Windows or Samba never turns a lock into another in place: a lock asked over
// one of the asker's own is refused. So the mark is never converted: going alone, a desk lets its
// shared mark go and then asks for the lone one, and takes the shared one back when refused; going
// back, it lets the lone one go and asks for the shared one. Meanwhile it holds the gate, the byte
// after the mark, alone: whoever takes the mark alone holds the gate first, so no other desk can
// take it alone in between and leave this one without its mark.
//
// Desks of the earlier version may work on the same database while the office updates its desks
// one at a time. Such a desk marks the database shared at another place (kEarlierDeskMarkOffset)
// and its repair and restore take that place alone, its gate first, as this mark does. So the mark
// also takes that place, shared by a desk's program and alone by a repair or a restore, wherever
// the place lies in SQLite's lock-byte page: in a database whose pages have 1024 bytes or more,
// as every database the program makes. A desk of either version then keeps the other's repair
// out, and waits for it when it starts. In a database of 512-byte pages the place is the first
// byte of the page after, which SQLite reads and writes once the file reaches it (past 1 GiB and
// 512 bytes). While the file ends before it, a repair or a restore takes it alone (a desk of the
// earlier version that starts meanwhile waits), and a desk's program looks at it when it starts
// and waits while the earlier version's repair or restore holds it alone, but never holds it: the
// file may grow over it while the desk is open, and where locks are enforced a lock held there
// would refuse every save that writes that page. Once the file holds it, only a repair or a
// restore looks at it (a desk of the earlier version there is taken for a desk's program), and
// nothing locks it. The page size is read from the file's header, and its size from the file,
// whenever the mark is taken on a file (at the start, after a repair or a restore, and as it goes
// alone); the program never changes a database's page size.
//
// A refusal is another desk's only where another holder of the mark is seen. One that sees none
// is asked again for a moment (a holder may have let go between the refusal and the look); a
// folder that refuses it all along with no holder ever seen refuses it itself, which is said as
// such (Unavailable), never as another desk at work, and so is a folder that cannot lock a file
// at all. A holder whose lock reaches past the mark's bytes (a program that locked the whole
// file) is no desk's mark: it is told apart (heldByAnotherProgram()).
class DeskMark {
public:
    enum Outcome {
        Taken,
        Busy,       // held the other way by another desk, seen holding it: alone by a repair or a
                    // restore (of an earlier version too), or shared by a desk's program (of an
                    // earlier version too) when this desk wanted it alone; or locked by another
                    // program (heldByAnotherProgram())
        Absent,     // no file under the name: nobody can have it open
        Unavailable // the file cannot be opened or marked, or the folder itself refused the mark
                    // with no other holder ever seen, or cannot lock files (see reason())
    };

    // The mark of this program.
    static DeskMark& program();

    DeskMark() = default;
    ~DeskMark();
    DeskMark(const DeskMark&) = delete;
    DeskMark& operator=(const DeskMark&) = delete;

    // The shared mark on the file now under the name `file`, without waiting for another desk:
    // Busy while a repair or a restore holds it alone (or another program locked the file).
    // Nothing changes when this mark already holds that file.
    Outcome share(const QString& file);
    // The mark alone on the file now under the name `file`, at once: Busy while the program of
    // any other desk holds its own (an earlier version's mark included). This desk's shared mark,
    // when it holds that file, becomes the lone one (and stays shared when refused). Unavailable
    // where the folder keeps its locks on this machine (no other desk would see them).
    Outcome takeAlone(const QString& file);
    // Ends what takeAlone() took: the mark held shared before it is shared again, on the file
    // that carries the name now (the repaired one); one taken only for the work goes.
    void endAlone();
    // Lets the mark go.
    void release();
    bool held() const { return m_fd >= 0; }
    // Why the last attempt was Unavailable, in words that follow a message's colon.
    QString reason() const { return m_reason; }
    // True when the last attempt was Unavailable because the folder itself refused the mark:
    // refused with no other holder ever seen, or it cannot lock files at all.
    bool refusedByFolder() const { return m_refusedByFolder; }
    // Then what the folder answered (an errno): EACCES or EAGAIN when it refused the mark itself,
    // another (ENOLCK, EINVAL, EOPNOTSUPP, ENOSYS) when it cannot lock files.
    int folderRefusal() const { return m_folderRefusal; }
    // True when the last attempt was Busy because of a lock that is no desk's mark: it covers
    // more than the mark's bytes, as a program's lock on the whole file does.
    bool heldByAnotherProgram() const { return m_otherProgram; }

    // Holds the program's mark alone for as long as it lives (taken() says whether it could).
    class Alone {
    public:
        explicit Alone(const QString& file) : m_outcome(program().takeAlone(file)) { }
        ~Alone()
        {
            if (m_outcome == Taken)
                program().endAlone();
        }
        Alone(const Alone&) = delete;
        Alone& operator=(const Alone&) = delete;
        Outcome outcome() const { return m_outcome; }
        // Why it was Unavailable.
        QString reason() const { return program().reason(); }
        // Whether it was Busy because of another program's lock on the whole file.
        bool heldByAnotherProgram() const { return program().heldByAnotherProgram(); }

    private:
        Outcome m_outcome;
    };

private:
    // Opens the file the name leads to: the descriptor, or -1 with `outcome` (and reason()) set.
    int openFile(const QByteArray& path, short type, Outcome* outcome);
    // Opens the file the name `file` leads to and marks it shared (F_RDLCK) or alone (F_WRLCK,
    // the gates first) at the places the file gives (their number in `places`): the descriptor,
    // or -1 with `outcome` (and reason()) set. A file put under the name meanwhile is opened again.
    int openMarked(const QString& file, short type, Outcome* outcome, int* places);
    // One attempt at the lone mark on the open file `fd`, whose first `shared` places hold the
    // shared one (none when 0), at the places the file gives: at each, the gate taken, the shared
    // mark let go, the lone one asked for; refused, each as it was and the gates let go. 0 when
    // taken (how many places it holds in `alone`), or the refusal (an errno).
    static int askAlone(int fd, int shared, int* alone);
    // Asks for the mark on the open file `fd` (the lone one when `alone`) by `attempt`, which
    // answers 0 or the errno of its refusal: Taken, Busy at once when a refusal sees another holder
    // at the first `looked` places, Unavailable with the reason otherwise (the folder's refusal
    // when a wait of a moment never saw one, or when the folder cannot lock at all).
    Outcome ask(int fd, bool alone, int looked, const std::function<int()>& attempt);
    // Forgets what the last attempt found (the folder's refusal, another program's lock).
    void clearLastAttempt();
    // True when `fd` is open on the file the name `file` leads to now.
    static bool holds(int fd, const QString& file);
    // Unavailable, with the reason, when the folder of `file` keeps its locks on this machine.
    bool locksStayHere(const QString& file);

    int m_fd = -1;         // the shared mark (or the lone one it became)
    int m_places = 0;      // how many places it holds: this version's, and the earlier versions'
    int m_alonePlaces = 0; // how many places it holds alone once it went alone
    int m_aloneFd = -1;    // a lone mark taken where no shared one was held
    QString m_file;
    QString m_reason;
    bool m_refusedByFolder = false;
    int m_folderRefusal = 0;
    bool m_otherProgram = false;
    bool m_alone = false;
};

// Where the mark lies in Dados.mdb: past every byte SQLite reads, writes or locks in a database of
// any page size. No SQLite database reaches 2^48 bytes (at most 4294967294 pages, the largest
// number its format holds, of at most 65536 bytes; SQLite 3.40 itself stops at 1073741823 pages),
// SQLite reads and writes only within its pages, and it locks the first 512 bytes of the page at
// 1 GiB, which are that whole page where pages have 512 bytes. The byte lies at 4 EiB and one:
// below 2^63, within what the system's locks take (a signed 64-bit offset), what Samba maps onto
// its own system's locks, what SMB2 carries (64-bit offsets, which Windows refuses only for a range
// that runs past 2^64) and what NFS carries (64-bit offsets); one byte past a work file's lock
// (files::kWorkFileLockOffset), which a repair still holds on its copy once the copy has taken the
// database's name. The gate of the lone mark lies just after it.
inline constexpr qint64 kDeskMarkOffset = (qint64(1) << 62) + 1;
inline constexpr qint64 kDeskGateOffset = kDeskMarkOffset + 1;
// Where earlier versions of the program mark the database, their gate just after it: in the page
// at 1 GiB, past the 512 bytes SQLite locks there. That page is SQLite's lock-byte page, in which
// it stores nothing, where pages have 1024 bytes or more; with 512-byte pages it is the page after,
// which SQLite reads and writes once the file reaches it (see DeskMark).
inline constexpr qint64 kEarlierDeskMarkOffset = 0x40000200;
inline constexpr qint64 kEarlierDeskGateOffset = kEarlierDeskMarkOffset + 1;

// What a desk is told at its start when the folder of the database `file` is mounted so that every
// lock stays on this machine (the mount option named); empty where the locks reach the other desks.
QString localLocksWarning(const QString& file);

// The file the name `file` leads to, as the system (and SQLite) opens it: every symbolic link on
// the way followed from the folder it really stands in, to its end, whether a file stands there
// or not (files::followLinks). Links round in a loop give the name itself, which no mark can then
// be taken on.
QString databaseTarget(const QString& file);
// What the clerk is told when a repair or a restore cannot take the mark alone at all: nothing
// changed, and why.
QString unmarkedMessage(const QString& reason);
// The database `file` (Dados.mdb, named as the file it leads to) said to be held by another
// program, one that locked the whole file and holds no desk's mark, which keeps the program from
// doing `refused` ("abri-lo", "repará-lo"): the sentence the start and the maintenance share.
QString usedByAnotherProgram(const QString& file, const QString& refused);
// What the clerk is told when a repair or a restore (`refused`: "repará-lo", "restaurá-lo") found
// the mark of the database `file` held (DeskMark::Busy), followed by `unchanged` (that nothing
// changed): another program that locked the whole file is said to be using it, to be closed
// first; another desk's program is said as kInUse.
QString busyMessage(const DeskMark::Alone& alone, const QString& file, const QString& refused, const QString& unchanged);
// What a desk is told at its start when the folder of the database `file` refused this program's
// mark (DeskMark::program()) with no other desk holding it, or cannot lock files at all: the desk
// goes on without it, and the office is told what to ask of whoever looks after the network.
// Empty when it was not refused so.
QString refusedMarkWarning(const QString& file);

// Copies the database into a new file with SQLite's VACUUM INTO (compacted, indexes rebuilt).
// The target must not exist. A failure gives SQLite's result code in `code` (0 when none).
bool compactInto(const QString& source, const QString& target, QString* error = nullptr, int* code = nullptr);
// The same into a file that may stand there empty (a work file), left as it is after a failure.
// `copying`, when given, is told once while the copy is being written (SQLite's journal of the
// copy beside it); it must not throw.
bool vacuumInto(const QString& source, const QString& target, QString* error = nullptr, int* code = nullptr,
                const std::function<void()>& copying = {});
// True when the file is an SQLite database that passes "PRAGMA integrity_check".
bool isSound(const QString& file, QString* error = nullptr);

// When `failure` says that the database `file` (Dados.mdb as the start opened it) was read and
// found damaged (no database of the program at all, or pages SQLite found broken), the paragraph
// that follows what went wrong: how an office puts its last backup in its place with what the
// program has, since no desk can open the program on it: the damaged file moved aside, a new
// database made by CriaBanco put in its place with the old file's group and mode, the service
// login (and where its password is set), then "Restaurar Backup"; the key file stays as it is,
// so that the passwords sealed in the backup still open. Empty for any other failure, a file
// that could not be opened or read among them.
QString damagedAdvice(const db::Error& failure, const QString& file);
// From here on, damage found in the database `file` (Dados.mdb as the start opens it), by any
// name that leads to that file and wherever the running program reads or writes it, is said with
// the steps of damagedAdvice, from the failure's own message (db::setDamageSteps). Damage found in
// any other file keeps its message as it is.
void adviseOnDamage(const QString& file);

// The system's group database (/etc/group, or whatever the system's name service reads): the
// groups a user is in as it lists them now. A session that began before its user was put in a
// group does not have that group until the user logs in again. Tests give their own.
class GroupDatabase {
public:
    virtual ~GroupDatabase() = default;
    // The groups the database puts the user `user` in, whose own group is `own` (getgrouplist).
    virtual std::vector<gid_t> groupsOf(const QByteArray& user, gid_t own) const;
};
const GroupDatabase& groupDatabase();
// Installs a group database (tests); nullptr goes back to the system's. The caller keeps ownership.
void setGroupDatabase(const GroupDatabase* database);

// Puts the whole database of `work` in the place of `target` (the file Dados.mdb leads to) in one
// rename, as a restore and a repair do: first the work file takes the group and the mode of the
// file it replaces, so that no desk ever opens the file under that name with other ones, then the
// name. False, with work.errorString(), when it did not take the name (the database as it was).
// Where the system refuses the group, the file takes its place with the mode alone and `notice`
// (empty otherwise) tells the clerk which group and mode to have it given, and why the system
// refused it: a user not in that group, or one put in it after the session began (groupDatabase()
// lists the group, this process has it not), who must log out and in again.
bool putInPlace(files::WorkFile& work, const QString& target, QString* notice);

// A restore writes the archive's database into a work file beside the file Dados.mdb leads to
// (this pattern for files::WorkFile: ".Dados.mdb.XXXXXX", hidden, its ending the mark no clerk
// gives a file) and renames it into place; a restore interrupted (a power cut, the program
// killed) leaves the work file behind.
// Files named as earlier versions named theirs ("Dados-XXXXXX.tmp") are a clerk's as much as
// a leftover ("Dados-antigo.tmp"), and stay.
QString restoreWorkFileTemplate(const QString& folder);
// Removes such leftovers from the folder: the work files no running restore or repair holds (at
// this desk or another), whatever their age, beside the file Dados.mdb leads to (each with the
// SQLite journal a repair killed while writing its copy left beside it), and what a
// creation of the database that did not end left beside its name. Nothing else is touched.
void removeRestoreLeftovers(const QString& folder);

} // namespace maintenance
