#include "core/database/DatabaseMaintenance.h"

#include "platform/db/Database.h"
#include "platform/files/WorkFile.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <cerrno>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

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

// The byte of Dados.mdb the marks of running programs lock: one below SQLite's own locks and apart
// from the first byte, which a restore's work file keeps locked while it takes the name.
constexpr off_t kMarkByte = 1;

// Sets the lock `type` (F_RDLCK, F_WRLCK, F_UNLCK) of the mark on the open file `fd`, without
// waiting. False with errno when the system refused it.
bool setMark(int fd, short type)
{
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = kMarkByte;
    lock.l_len = 1;
    int r = 0;
    do
        r = ::fcntl(fd, F_OFD_SETLK, &lock);
    while (r != 0 && errno == EINTR);
    return r == 0;
}

DeskMark::Outcome refusal()
{
    return errno == EAGAIN || errno == EACCES ? DeskMark::Busy : DeskMark::Unavailable;
}

void closeFile(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Opens the file under the name `file` and locks the mark there as `type`: the descriptor, or -1
// with `outcome` set. A file put under the name meanwhile is opened again.
int openMarked(const QString& file, short type, DeskMark::Outcome* outcome)
{
    const QByteArray path = QFile::encodeName(file);
    for (int attempt = 0; attempt < kReplacedAttempts; ++attempt) {
        int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        // A desk that may only read the database marks it all the same.
        if (fd < 0 && (errno == EACCES || errno == EROFS) && type == F_RDLCK)
            fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) {
            *outcome = DeskMark::Unavailable;
            return -1;
        }
        if (!setMark(fd, type)) {
            *outcome = refusal();
            ::close(fd);
            return -1;
        }
        if (files::stillNamed(fd, path)) {
            *outcome = DeskMark::Taken;
            return fd;
        }
        ::close(fd);
    }
    *outcome = DeskMark::Busy;
    return -1;
}

} // namespace

DeskMark& DeskMark::program()
{
    static DeskMark mark;
    return mark;
}

DeskMark::~DeskMark()
{
    release();
}

DeskMark::Outcome DeskMark::share(const QString& file)
{
    if (m_fd >= 0 && !m_alone && m_file == file && files::stillNamed(m_fd, QFile::encodeName(file)))
        return Taken;
    Outcome outcome = Unavailable;
    const int fd = openMarked(file, F_RDLCK, &outcome);
    if (fd < 0)
        return outcome;
    // The mark of the file this desk used before goes only now: its connection was closed before
    // it opens the file that carries the name now.
    closeFile(m_fd);
    m_fd = fd;
    m_file = file;
    m_alone = false;
    return Taken;
}

DeskMark::Outcome DeskMark::takeAlone(const QString& file)
{
    if (m_alone || m_aloneFd >= 0)
        return Busy;
    if (m_fd >= 0 && files::stillNamed(m_fd, QFile::encodeName(file))) {
        // This desk's own mark: from shared to alone, which fails (and stays shared) while
        // another desk's program shares it.
        if (!setMark(m_fd, F_WRLCK))
            return refusal();
        m_alone = true;
        return Taken;
    }
    Outcome outcome = Unavailable;
    m_aloneFd = openMarked(file, F_WRLCK, &outcome);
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
    if (files::stillNamed(m_fd, QFile::encodeName(m_file))) {
        setMark(m_fd, F_RDLCK);
        m_alone = false;
        return;
    }
    // The work put a new file under the name: this desk marks that one now. The old file's lone
    // mark is let go in any case, so that no desk waits for a file nobody uses any more.
    Outcome outcome = Unavailable;
    const int fd = openMarked(m_file, F_RDLCK, &outcome);
    closeFile(m_fd);
    m_fd = fd;
    m_alone = false;
}

void DeskMark::release()
{
    closeFile(m_aloneFd);
    closeFile(m_fd);
    m_alone = false;
}

bool compactInto(const QString& source, const QString& target, QString* error, int* code)
{
    if (QFileInfo::exists(target)) {
        setError(error, QStringLiteral("O arquivo \"%1\" já existe.").arg(target));
        return false;
    }
    const QString name = newConnectionName();
    bool ok = false;
    try {
        const QSqlDatabase database = db::open(source, name);
        db::exec(database, QStringLiteral("VACUUM INTO ?"), {target});
        ok = true;
    } catch (const db::Error& e) {
        setError(error, e.message());
        if (code)
            *code = e.code();
    }
    db::close(name);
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

bool replaceFile(const QString& newFile, const QString& target, QString* error)
{
    files::keepPermissions(newFile, target);
    if (!files::syncFile(newFile)) {
        setError(error, QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(newFile));
        return false;
    }
    QString reason;
    if (!files::moveIntoPlace(newFile, target, &reason)) {
        setError(error, QStringLiteral("Não foi possível substituir o arquivo \"%1\": %2").arg(target, reason));
        return false;
    }
    return true;
}

QString restoreWorkFileTemplate(const QString& folder)
{
    return files::workPatternBeside(QDir(folder).filePath(QStringLiteral("Dados.mdb")));
}

void removeRestoreLeftovers(const QString& folder)
{
    files::removeAbandoned(folder, files::workNamesBeside(QStringLiteral("Dados.mdb")));
}

} // namespace maintenance
