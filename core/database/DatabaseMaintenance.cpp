#include "core/database/DatabaseMaintenance.h"

#include "core/config/Secrets.h"
#include "core/config/Settings.h"
#include "platform/db/Database.h"
#include "platform/db/ShareLocking.h"
#include "platform/files/Mounts.h"
#include "platform/files/WorkFile.h"
#include "schema/Schema.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <iterator>
#include <limits>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace maintenance {

namespace {

QString newConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("maintenance_%1").arg(counter.fetchAndAddRelaxed(1));
}

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// Attempts at locking the file under the name when each finds another file put there meanwhile.
constexpr int kReplacedAttempts = 5;

bool isBusy(const db::Error& e)
{
    // A lock the folder itself refused is no other desk's doing.
    if (e.code() == SQLITE_IOERR_LOCK)
        return false;
    const QString text = e.databaseText() + e.message();
    return text.contains(QLatin1String("database is locked")) || text.contains(QLatin1String("database table is locked"));
}

} // namespace

FileLock::~FileLock()
{
    release();
}

// How long another user's transaction is waited for, in steps of kWaitStep milliseconds: the
// caller reports a database still busy after it.
constexpr int kWaitSteps = 30;
constexpr int kWaitStep = 10;

int FileLock::waitBriefly(void* self, int attempts)
{
    const auto* lock = static_cast<const FileLock*>(self);
    if (attempts == 0 && lock->m_onWait)
        lock->m_onWait();
    if (attempts >= kWaitSteps)
        return 0;
    sqlite3_sleep(kWaitStep);
    return 1;
}

bool FileLock::begin(const QString& file, const char* statement, QString* error)
{
    release();
    m_busy = false;
    // Another desk may put a new file under the name (a repair, a restore) between this opening
    // of the file and its lock, which then holds the old file that nobody uses any more: the
    // file under the name is locked again.
    for (int attempt = 0; attempt < kReplacedAttempts; ++attempt) {
        const QString name = newConnectionName();
        try {
            QSqlDatabase database = db::open(file, name);
            m_name = name;
            sqlite3_busy_handler(db::handleOf(database), &FileLock::waitBriefly, this);
            db::exec(database, QString::fromLatin1(statement));
            if (qstrcmp(statement, "BEGIN") == 0)
                db::scalar(database, QStringLiteral("SELECT count(*) FROM sqlite_master"));
            if (!db::fileReplaced(database))
                return true;
        } catch (const db::Error& e) {
            setError(error, e.message());
            m_busy = isBusy(e);
            release();
            return false;
        }
        release();
    }
    // Replaced each time: another desk is working on the database.
    setError(error, db::busyMessage());
    m_busy = true;
    return false;
}

bool FileLock::exclusive(const QString& file, QString* error)
{
    return begin(file, "BEGIN EXCLUSIVE", error);
}

bool FileLock::shared(const QString& file, QString* error)
{
    return begin(file, "BEGIN", error);
}

bool FileLock::keepWritersOut(QString* error)
{
    if (!held())
        return false;
    try {
        const QSqlDatabase database = QSqlDatabase::database(m_name, false);
        db::exec(database, QStringLiteral("ROLLBACK"));
        db::exec(database, QStringLiteral("BEGIN IMMEDIATE"));
        // Between the two another desk may have taken the file and put a new one in its place.
        if (!db::fileReplaced(database))
            return true;
        setError(error, db::busyMessage());
        m_busy = true;
    } catch (const db::Error& e) {
        setError(error, e.message());
        m_busy = isBusy(e);
    }
    release();
    return false;
}

void FileLock::release()
{
    if (m_name.isEmpty())
        return;
    {
        QSqlDatabase database = QSqlDatabase::database(m_name, false);
        if (database.isOpen()) {
            QSqlQuery q(database);
            q.exec(QStringLiteral("ROLLBACK"));
        }
    }
    db::close(m_name);
    m_name.clear();
}

namespace {

// Sets the lock `type` (F_RDLCK, F_WRLCK, F_UNLCK) on the byte `offset` of the open file `fd`,
// without waiting. False with errno when the system refused it.
bool setLock(int fd, short type, qint64 offset)
{
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = offset;
    lock.l_len = 1;
    int r = 0;
    do
        r = ::fcntl(fd, F_OFD_SETLK, &lock);
    while (r != 0 && errno == EINTR);
    return r == 0;
}

bool refusedByAnother(int error)
{
    return error == EAGAIN || error == EACCES;
}

// A folder that cannot lock files at all answers so (an NFS mount without its lock service, a
// file system without byte-range locks): no holder can explain it.
bool cannotLock(int error)
{
    return error == ENOLCK || error == EINVAL || error == EOPNOTSUPP || error == ENOSYS;
}

// How often, and how far apart, a refusal of the mark that sees no other holder is asked again
// before it is taken for the folder's own: a holder that let go between the refusal and the look
// leaves the next attempt free.
constexpr int kRefusalAttempts = 20;
constexpr auto kRefusalStep = std::chrono::milliseconds(10);

// The mark and its gate.
constexpr qint64 kMarkBytes = 2;

static_assert(kDeskMarkOffset > files::kWorkFileLockOffset && kDeskGateOffset < std::numeric_limits<qint64>::max(),
              "the mark lies apart from a work file's lock, within what every lock takes");

// The places of the mark in a file, each a mark and its gate: this version's, then the earlier
// versions' (held where SQLite never reads, writes nor locks it; see Layout).
struct Place {
    qint64 mark;
    qint64 gate;
};
constexpr Place kPlaces[] = {{kDeskMarkOffset, kDeskGateOffset}, {kEarlierDeskMarkOffset, kEarlierDeskGateOffset}};
constexpr int kAllPlaces = int(std::size(kPlaces));
constexpr int kEarlierPlace = 1;
static_assert(kPlaces[kEarlierPlace].mark == kEarlierDeskMarkOffset);

// SQLite locks the first 512 bytes of the page at 1 GiB; the page of a database of the smallest
// page size ends there.
constexpr qint64 kSmallestPage = 512;
static_assert(kEarlierDeskMarkOffset == 0x40000000 + kSmallestPage, "the earlier versions' place follows SQLite's lock bytes");

// Where the mark lies in a file: the places (the first ones of kPlaces) that a desk's program
// holds shared and that a repair or a restore holds alone, and whether a desk's program looks at
// the earlier versions' place it does not hold, waiting while a repair or a restore of such a
// version holds it alone.
struct Layout {
    int shared = kAllPlaces;
    int alone = kAllPlaces;
    bool looksAtTheEarlierPlace = false;
    // How many places are looked at for a holder when the shared mark is refused. (For the lone
    // mark, every place: a desk of an earlier version marks its place whatever the page size.)
    int lookedAtWhenShared() const { return looksAtTheEarlierPlace ? kAllPlaces : shared; }
};

// The places of the file open as `fd`, from its header's page size and its size now.
// - Pages of 1024 bytes or more: the earlier versions' place lies in SQLite's lock-byte page, in
//   which SQLite stores nothing: held by every desk's program (shared) and by a repair or a
//   restore (alone). So is it where the header, not read whole or not SQLite's, says nothing of
//   the pages (a file not written yet becomes a database of the program's page size).
// - 512-byte pages: the place is the first byte of the page after, which holds data once the file
//   reaches it (the database past 1 GiB and 512 bytes). While the file ends before it, nobody
//   reads or writes it, and a repair or a restore holds it alone: the file is read for it once
//   this version's place is held alone, when no desk of this version has the file open, and a
//   desk of an earlier version holds that place shared while open, which refuses the lone mark;
//   so nobody makes the file grow over it meanwhile. A desk's program only looks at it as it marks
//   the file (at its start, after a repair or a restore), never holds it: the database may grow
//   over it while the desk is open, and where locks are enforced (a shared folder of Windows or
//   Samba) a lock held on it would then refuse every save that writes its page, at every desk.
//   Once the file holds it, only a repair or a restore looks at it (a desk of an earlier version
//   there is seen); nothing locks a byte that holds data.
Layout layoutOf(int fd)
{
    unsigned char header[18];
    ssize_t n = 0;
    do
        n = ::pread(fd, header, sizeof header, 0);
    while (n < 0 && errno == EINTR);
    static constexpr char kMagic[] = "SQLite format 3"; // with its final zero, as the header has it
    if (n != qint64(sizeof header) || std::memcmp(header, kMagic, sizeof kMagic) != 0)
        return {};
    const int pageSize = (header[16] << 8) | header[17];
    if (pageSize != kSmallestPage)
        return {};
    struct stat st = {};
    const bool pastTheEnd = ::fstat(fd, &st) == 0 && st.st_size <= kEarlierDeskMarkOffset;
    if (pastTheEnd)
        return {.shared = 1, .alone = kAllPlaces, .looksAtTheEarlierPlace = true};
    return {.shared = 1, .alone = 1};
}

// What stands in the way of the mark refused on `fd`.
enum class Holder { None, Desk, OtherProgram };

// Who holds a lock in the way of the mark asked for (alone, or shared) at the place `i` of `fd`.
// A lock within the place's bytes is a desk's mark (or a repair's or a restore's); one that
// reaches past them (a program that locked the whole file) is another program's. Where the system
// reports the bytes asked about (a share that tells no more), it is taken for a desk's, as before.
Holder holderAt(int fd, bool alone, int i)
{
    // A shared mark is kept out only by a lone one, on the mark's byte; a lone one by any lock on
    // the mark or its gate.
    const qint64 length = alone ? kMarkBytes : 1;
    const auto held = db::lockInTheWay(fd, alone ? F_WRLCK : F_RDLCK, kPlaces[i].mark, length);
    if (!held)
        return Holder::None;
    const bool within =
        held->length > 0 && held->start >= kPlaces[i].mark && held->start + held->length <= kPlaces[i].mark + kMarkBytes;
    return within ? Holder::Desk : Holder::OtherProgram;
}

// The first holder in the way of the mark asked for (alone, or shared) on the first `looked`
// places of `fd`.
Holder holderOf(int fd, bool alone, int looked)
{
    for (int i = 0; i < looked; ++i)
        if (const Holder holder = holderAt(fd, alone, i); holder != Holder::None)
            return holder;
    return Holder::None;
}

// Takes the shared mark of a desk's program at the places `layout` gives in `fd`: 0, or the
// refusal (an errno) with none of them held. Where the layout looks at the earlier versions'
// place without holding it, a lone lock there refuses the mark as one asked for there would be
// refused (EAGAIN).
int shareMarks(int fd, const Layout& layout)
{
    int held = 0;
    int error = 0;
    for (; held < layout.shared; ++held)
        if (!setLock(fd, F_RDLCK, kPlaces[held].mark)) {
            error = errno;
            break;
        }
    if (error == 0 && layout.looksAtTheEarlierPlace && holderAt(fd, false, kEarlierPlace) != Holder::None)
        error = EAGAIN;
    if (error != 0)
        while (held-- > 0)
            setLock(fd, F_UNLCK, kPlaces[held].mark);
    return error;
}

void closeFile(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Why a file could not be opened or marked (an errno), in the words of the messages.
QString whyUnmarked(int error)
{
    switch (error) {
    case ENOLCK:
    case EINVAL:
    case EOPNOTSUPP:
    case ENOSYS:
        return QStringLiteral("a pasta do banco de dados não permite travar arquivos");
    case ELOOP:
    case EISDIR:
        return QStringLiteral("o nome Dados.mdb não leva a um arquivo");
    case EACCES:
    case EPERM:
        return QStringLiteral("não há permissão para abrir o arquivo do banco de dados");
    default:
        return files::systemError(error);
    }
}

} // namespace

QString databaseTarget(const QString& file)
{
    const QString target = files::followLinks(file);
    return target.isEmpty() ? file : target;
}

QString unmarkedMessage(const QString& reason)
{
    return QStringLiteral("Não foi possível confirmar que o programa não está aberto em outra estação: %1.\n"
                          "O banco de dados não foi alterado.")
        .arg(reason);
}

QString usedByAnotherProgram(const QString& file, const QString& refused)
{
    return QStringLiteral("O banco de dados (%1) está sendo usado por outro programa, que não deixa %2.")
        .arg(QDir::toNativeSeparators(databaseTarget(file)), refused);
}

QString busyMessage(const DeskMark::Alone& alone, const QString& file, const QString& refused, const QString& unchanged)
{
    if (!alone.heldByAnotherProgram())
        return QString::fromUtf8(kInUse);
    return usedByAnotherProgram(file, refused) + QStringLiteral("\nFeche o outro programa e tente novamente.\n") + unchanged;
}

QString refusedMarkWarning(const QString& file)
{
    const DeskMark& mark = DeskMark::program();
    if (!mark.refusedByFolder())
        return {};
    // A folder that refused the lock may be mounted otherwise; one that locks nothing lacks what
    // locks files on the network.
    const bool refused = refusedByAnother(mark.folderRefusal());
    return QStringLiteral("A pasta do banco de dados (%1) %2: as outras estações não verão que o programa está aberto "
                          "nesta, e \"Reparar e Compactar\" e \"Restaurar Backup\" não serão feitos.\n%3")
        .arg(QDir::toNativeSeparators(QFileInfo(databaseTarget(file)).absolutePath()),
             refused ? db::folderRefusedLock() : QStringLiteral("não permite travar arquivos"),
             refused ? db::folderRefusedLockAdvice()
                     : QStringLiteral("Peça ao responsável pela rede que faça a pasta compartilhada aceitar travas de "
                                      "arquivos nesta estação (numa pasta NFS, o serviço de travas do NFS, rpc.statd, "
                                      "ativo nesta estação e no servidor)."));
}

namespace {

// How a mount that keeps the locks on this desk is said, after "A pasta do banco de dados".
QString mountedWith(const QString& option)
{
    return QStringLiteral("está montada nesta estação com a opção \"%1\", que deixa as travas dos arquivos só nesta "
                          "estação")
        .arg(option);
}

} // namespace

QString localLocksWarning(const QString& file)
{
    const QString target = databaseTarget(file);
    const QString option = files::localLockOption(target);
    if (option.isEmpty())
        return {};
    return QStringLiteral("A pasta do banco de dados (%1) %2: as outras estações não as veem.\n"
                          "Com o programa aberto em mais de uma estação, duas gravações ao mesmo tempo podem danificar o "
                          "banco de dados, e \"Reparar e Compactar\" e \"Restaurar Backup\" não serão feitos.\n"
                          "Peça ao responsável pela rede que monte a pasta sem a opção \"%3\".")
        .arg(QDir::toNativeSeparators(QFileInfo(target).absolutePath()), mountedWith(option), option);
}

int DeskMark::openFile(const QByteArray& path, short type, Outcome* outcome)
{
    int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    // A desk that may only read the database marks it all the same.
    if (fd < 0 && (errno == EACCES || errno == EROFS) && type == F_RDLCK)
        fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        *outcome = errno == ENOENT ? Absent : Unavailable;
        m_reason = whyUnmarked(errno);
    }
    return fd;
}

int DeskMark::askAlone(int fd, int shared, int* alone)
{
    // Place by place, its gate first: a desk of either version that goes alone takes a place's
    // gate before its mark, so no other desk can take that mark alone between this one's letting
    // its shared mark there go and its asking for the lone one. This version's place comes first;
    // once it is held alone no other desk of this version has the file open, and only then is the
    // file read for the places after it (see Layout), so that no save of such a desk makes the
    // file grow over a place held alone meanwhile.
    int places = 1;
    int taken = 0;
    int error = 0;
    for (; taken < places; ++taken) {
        const Place& place = kPlaces[taken];
        if (!setLock(fd, F_WRLCK, place.gate)) {
            error = errno;
            break;
        }
        if (taken < shared)
            setLock(fd, F_UNLCK, place.mark);
        if (!setLock(fd, F_WRLCK, place.mark)) {
            error = errno;
            if (taken < shared)
                setLock(fd, F_RDLCK, place.mark); // nobody can hold it alone while this desk holds the gate
            setLock(fd, F_UNLCK, place.gate);
            break;
        }
        if (taken == 0)
            places = layoutOf(fd).alone;
    }
    // Where the earlier versions' place is not locked (it holds data), a desk of such a version
    // there is only seen.
    if (error == 0 && places < kAllPlaces && db::lockHeldElsewhere(fd, kEarlierDeskMarkOffset, kMarkBytes))
        error = EAGAIN;
    if (error == 0) {
        *alone = places;
        return 0;
    }
    // Each place as it was: its lone mark let go and its shared one taken back while its gate
    // still keeps any other desk from taking it alone.
    while (taken-- > 0) {
        setLock(fd, F_UNLCK, kPlaces[taken].mark);
        if (taken < shared)
            setLock(fd, F_RDLCK, kPlaces[taken].mark);
        setLock(fd, F_UNLCK, kPlaces[taken].gate);
    }
    return error;
}

DeskMark::Outcome DeskMark::ask(int fd, bool alone, int looked, const std::function<int()>& attempt)
{
    for (int attempts = 1;; ++attempts) {
        const int error = attempt();
        if (error == 0)
            return Taken;
        if (!refusedByAnother(error)) {
            m_reason = whyUnmarked(error);
            m_refusedByFolder = cannotLock(error);
            m_folderRefusal = error;
            return Unavailable;
        }
        if (const Holder holder = holderOf(fd, alone, looked); holder != Holder::None) {
            m_otherProgram = holder == Holder::OtherProgram;
            return Busy;
        }
        if (attempts == kRefusalAttempts) {
            m_reason = QStringLiteral("a pasta do banco de dados ") + db::folderRefusedLock();
            m_refusedByFolder = true;
            m_folderRefusal = error;
            return Unavailable;
        }
        std::this_thread::sleep_for(kRefusalStep);
    }
}

int DeskMark::openMarked(const QString& file, short type, Outcome* outcome, int* places)
{
    for (int attempt = 0; attempt < kReplacedAttempts; ++attempt) {
        const QByteArray path = QFile::encodeName(databaseTarget(file));
        const int fd = openFile(path, type, outcome);
        if (fd < 0)
            return -1;
        int count = 0;
        if (type == F_WRLCK) {
            *outcome = ask(fd, true, kAllPlaces, [&] { return askAlone(fd, 0, &count); });
        } else {
            const Layout layout = layoutOf(fd);
            count = layout.shared;
            *outcome = ask(fd, false, layout.lookedAtWhenShared(), [&] { return shareMarks(fd, layout); });
        }
        if (*outcome != Taken) {
            ::close(fd);
            return -1;
        }
        if (files::stillNamed(fd, path)) {
            *places = count;
            return fd;
        }
        ::close(fd);
    }
    *outcome = Busy;
    return -1;
}

DeskMark& DeskMark::program()
{
    static DeskMark mark;
    return mark;
}

DeskMark::~DeskMark()
{
    release();
}

bool DeskMark::holds(int fd, const QString& file)
{
    return fd >= 0 && files::stillNamed(fd, QFile::encodeName(databaseTarget(file)));
}

bool DeskMark::locksStayHere(const QString& file)
{
    const QString option = files::localLockOption(databaseTarget(file));
    if (option.isEmpty())
        return false;
    m_reason = QStringLiteral("a pasta do banco de dados ") + mountedWith(option);
    return true;
}

void DeskMark::clearLastAttempt()
{
    m_refusedByFolder = false;
    m_folderRefusal = 0;
    m_otherProgram = false;
}

DeskMark::Outcome DeskMark::share(const QString& file)
{
    clearLastAttempt();
    if (!m_alone && m_file == file && holds(m_fd, file))
        return Taken;
    Outcome outcome = Unavailable;
    int places = 0;
    const int fd = openMarked(file, F_RDLCK, &outcome, &places);
    if (fd < 0)
        return outcome;
    // The mark of the file this desk used before goes only now: its connection was closed before
    // it opens the file that carries the name now.
    closeFile(m_fd);
    m_fd = fd;
    m_places = places;
    m_file = file;
    m_alone = false;
    return Taken;
}

DeskMark::Outcome DeskMark::takeAlone(const QString& file)
{
    clearLastAttempt();
    if (m_alone || m_aloneFd >= 0)
        return Busy;
    // Where no other desk sees this desk's locks, no mark can say that nobody else is in.
    if (locksStayHere(file))
        return Unavailable;
    if (holds(m_fd, file)) {
        // This desk's own mark goes alone, which fails (and leaves it shared) while another
        // desk's program shares it.
        const Outcome outcome = ask(m_fd, true, kAllPlaces, [this] { return askAlone(m_fd, m_places, &m_alonePlaces); });
        m_alone = outcome == Taken;
        return outcome;
    }
    Outcome outcome = Unavailable;
    int places = 0;
    m_aloneFd = openMarked(file, F_WRLCK, &outcome, &places);
    return outcome;
}

void DeskMark::endAlone()
{
    if (m_aloneFd >= 0) {
        closeFile(m_aloneFd);
        return;
    }
    if (!m_alone)
        return;
    if (holds(m_fd, m_file)) {
        // Shared again where it was shared: each lone mark goes first (never asked for over its
        // own), while the gates keep any other desk from taking it alone in between; a place held
        // alone only for the work (see Layout) is let go.
        for (int i = 0; i < m_alonePlaces; ++i) {
            setLock(m_fd, F_UNLCK, kPlaces[i].mark);
            if (i < m_places)
                setLock(m_fd, F_RDLCK, kPlaces[i].mark);
        }
        for (int i = 0; i < m_alonePlaces; ++i)
            setLock(m_fd, F_UNLCK, kPlaces[i].gate);
        m_alone = false;
        return;
    }
    // The work put a new file under the name: this desk marks that one now, at the places its
    // pages give. The old file's lone mark is let go in any case, so that no desk waits for a
    // file nobody uses any more.
    Outcome outcome = Unavailable;
    int places = 0;
    const int fd = openMarked(m_file, F_RDLCK, &outcome, &places);
    closeFile(m_fd);
    m_fd = fd;
    m_places = places;
    m_alone = false;
}

void DeskMark::release()
{
    closeFile(m_aloneFd);
    closeFile(m_fd);
    m_places = 0;
    m_alonePlaces = 0;
    m_alone = false;
}

bool vacuumInto(const QString& source, const QString& target, QString* error, int* code, const std::function<void()>& copying)
{
    const QString name = newConnectionName();
    bool ok = false;
    try {
        const QSqlDatabase database = db::open(source, name);
        // Told once, from SQLite's progress callback, while the statement writes the copy.
        struct Told {
            const std::function<void()>& copying;
            bool told = false;
        } told{copying};
        if (copying)
            sqlite3_progress_handler(
                db::handleOf(database), 1000,
                [](void* context) {
                    auto* t = static_cast<Told*>(context);
                    if (!std::exchange(t->told, true))
                        t->copying();
                    return 0;
                },
                &told);
        db::exec(database, QStringLiteral("VACUUM INTO ?"), {target});
        ok = true;
    } catch (const db::Error& e) {
        setError(error, e.message());
        if (code)
            *code = e.code();
    }
    db::close(name);
    return ok;
}

bool compactInto(const QString& source, const QString& target, QString* error, int* code)
{
    if (QFileInfo::exists(target)) {
        setError(error, QStringLiteral("O arquivo \"%1\" já existe.").arg(target));
        return false;
    }
    const bool ok = vacuumInto(source, target, error, code);
    if (!ok)
        QFile::remove(target);
    return ok;
}

bool isSound(const QString& file, QString* error)
{
    const QString name = newConnectionName();
    bool ok = false;
    try {
        const QSqlDatabase database = db::open(file, name);
        QSqlQuery q = db::exec(database, QStringLiteral("PRAGMA integrity_check"));
        QStringList problems;
        while (q.next())
            problems << q.value(0).toString();
        ok = problems == QStringList{QStringLiteral("ok")};
        if (!ok)
            setError(error,
                     QStringLiteral("O banco de dados está danificado: %1").arg(problems.mid(0, 5).join(QStringLiteral("; "))));
    } catch (const db::Error& e) {
        setError(error, e.message());
    }
    db::close(name);
    return ok;
}

QString restoreWorkFileTemplate(const QString& folder)
{
    return files::workPatternBeside(databaseTarget(QDir(folder).filePath(QStringLiteral("Dados.mdb"))));
}

void removeRestoreLeftovers(const QString& folder)
{
    const QString name = QDir(folder).filePath(QStringLiteral("Dados.mdb"));
    const QString target = databaseTarget(name);
    files::removeAbandoned(QFileInfo(target).absolutePath(), files::workNamesBeside(target));
    schema::removeCreationLeftovers(name);
}

namespace {

// The group (its name, or its number where it has none) and the mode (in octal, "660") of a file,
// as a clerk gives them to chgrp and chmod.
struct GroupAndMode {
    QString group;
    QString mode;
};

GroupAndMode groupAndMode(const struct stat& st)
{
    struct group entry = {};
    struct group* found = nullptr;
    char buffer[4096];
    const QString group = ::getgrgid_r(st.st_gid, &entry, buffer, sizeof buffer, &found) == 0 && found
        ? QString::fromLocal8Bit(found->gr_name)
        : QString::number(st.st_gid);
    return {group, QString::number(st.st_mode & 07777, 8)};
}

// True when this process may give its files the group `gid` (its own group or one of the others
// its user belongs to).
bool inGroup(gid_t gid)
{
    if (::getegid() == gid)
        return true;
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(size_t(std::max(count, 0)));
    const int got = ::getgroups(count, groups.data());
    return got >= 0 && std::find(groups.begin(), groups.begin() + got, gid) != groups.begin() + got;
}

const GroupDatabase* g_groupDatabase = nullptr;

// Why the system refused a file the group `gid` (an errno), after "o grupo X" and a colon. A user
// whom the group database puts in the group, though this process is not in it, was put there after
// the session began: the group comes with the next session.
QString groupRefusal(int error, gid_t gid)
{
    if (error == EPERM && !inGroup(gid)) {
        struct passwd entry = {};
        struct passwd* found = nullptr;
        char buffer[4096];
        const bool known = ::getpwuid_r(::geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found;
        const QString user = known ? QString::fromLocal8Bit(found->pw_name) : QString::number(::geteuid());
        if (known) {
            const std::vector<gid_t> listed = groupDatabase().groupsOf(QByteArray(found->pw_name), found->pw_gid);
            if (std::find(listed.begin(), listed.end(), gid) != listed.end())
                return QStringLiteral("o usuário \"%1\" desta estação foi incluído nesse grupo depois de entrar na sessão, e o "
                                      "grupo só passa a valer para ele quando sair da sessão e entrar de novo")
                    .arg(user);
        }
        return QStringLiteral("o usuário \"%1\" desta estação não faz parte desse grupo").arg(user);
    }
    return QStringLiteral("erro do sistema %1 (%2)").arg(error).arg(QString::fromLocal8Bit(std::strerror(error)));
}

// True when the two names lead to one file.
bool sameFile(const QString& a, const QString& b)
{
    struct stat first = {}, second = {};
    if (::stat(QFile::encodeName(a).constData(), &first) == 0 && ::stat(QFile::encodeName(b).constData(), &second) == 0)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    return QFileInfo(databaseTarget(a)).absoluteFilePath() == QFileInfo(databaseTarget(b)).absoluteFilePath();
}

} // namespace

QString damagedAdvice(const db::Error& failure, const QString& file)
{
    if (!failure.isDamaged())
        return {};
    const QString damaged = QDir::toNativeSeparators(databaseTarget(file));
    const QString folder = QDir::toNativeSeparators(QFileInfo(damaged).absolutePath());
    const QString creator =
        QDir::toNativeSeparators(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("CriaBanco")));
    // A copy takes its maker's group and mode; every desk's user must be able to write the new
    // file as it could write the old one.
    QString given;
    struct stat st = {};
    if (::stat(QFile::encodeName(damaged).constData(), &st) == 0) {
        const GroupAndMode old = groupAndMode(st);
        given = QStringLiteral(" (grupo %1, permissões %2)").arg(old.group, old.mode);
    }
    return QStringLiteral("\n\nPara voltar a trabalhar, restaure o último backup:\n"
                          "1. Feche o programa em todas as estações.\n"
                          "2. Mova o arquivo danificado \"%1\" (e \"%1-journal\", se existir) para outra pasta, onde "
                          "ele fica guardado.\n"
                          "3. Deixe o arquivo de chave \"%2\" onde está, sem alterá-lo: é ele que abre as senhas "
                          "guardadas no backup.\n"
                          "4. Crie um banco de dados novo numa pasta vazia com o comando %3 <pasta vazia> e copie de "
                          "lá somente o arquivo Dados.mdb para a pasta \"%4\". Dê ao arquivo novo o grupo e as "
                          "permissões que o danificado tinha%5, para que todas as estações possam gravar nele.\n"
                          "5. Abra o programa e entre com o usuário de serviço \"%6\", cuja senha é a da chave \"Senha\" "
                          "da seção [Servico] do arquivo \"%7\" (se ela não existir ou estiver vazia, escreva ali "
                          "uma senha antes). Depois use \"Ferramentas\" > \"Restaurar Backup\".")
        .arg(damaged, QDir::toNativeSeparators(secrets::keyFileOf(file)), creator, folder, given, settings::serviceUser(),
             QDir::toNativeSeparators(settings::file()));
}

void adviseOnDamage(const QString& file)
{
    db::setDamageSteps([file](const db::Error& failure, const QString& damaged) {
        return sameFile(damaged, file) ? damagedAdvice(failure, file) : QString();
    });
}

std::vector<gid_t> GroupDatabase::groupsOf(const QByteArray& user, gid_t own) const
{
    // getgrouplist says how many there are when the room given is too small.
    std::vector<gid_t> groups(32);
    for (int attempt = 0; attempt < 4; ++attempt) {
        int count = int(groups.size());
        if (::getgrouplist(user.constData(), own, groups.data(), &count) >= 0) {
            groups.resize(size_t(std::max(count, 0)));
            return groups;
        }
        groups.resize(size_t(std::max(count, int(groups.size()) * 2)));
    }
    return {own};
}

const GroupDatabase& groupDatabase()
{
    static const GroupDatabase fromTheSystem{};
    return g_groupDatabase ? *g_groupDatabase : fromTheSystem;
}

void setGroupDatabase(const GroupDatabase* database)
{
    g_groupDatabase = database;
}

bool putInPlace(files::WorkFile& work, const QString& target, QString* notice)
{
    notice->clear();
    const QByteArray path = QFile::encodeName(work.fileName());
    struct stat old = {}, own = {};
    if (::stat(QFile::encodeName(target).constData(), &old) == 0 && S_ISREG(old.st_mode) && ::lstat(path.constData(), &own) == 0
        && own.st_gid != old.st_gid && ::lchown(path.constData(), uid_t(-1), old.st_gid) != 0) {
        // The file goes in with the mode alone: the clerk has the group given to it.
        const int error = errno;
        const GroupAndMode wanted = groupAndMode(old);
        const QString file = QDir::toNativeSeparators(target);
        *notice =
            QStringLiteral("O sistema não permitiu dar ao arquivo novo \"%1\" o grupo %2, que o arquivo substituído "
                           "tinha: %3.\n"
                           "Enquanto o arquivo não tiver esse grupo, as estações de outros usuários podem não "
                           "conseguir usar o banco de dados. Peça ao responsável pelo sistema que dê ao arquivo o grupo %2 e "
                           "as permissões %4:\n"
                           "chgrp %2 \"%1\" && chmod %4 \"%1\"")
                .arg(file, wanted.group, groupRefusal(error, old.st_gid), wanted.mode);
    }
    // Then the mode of the file it replaces, and the name.
    return work.publish(target);
}

} // namespace maintenance
