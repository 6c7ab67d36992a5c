#include "core/database/DatabaseMaintenance.h"

#include "platform/db/Database.h"
#include "platform/files/WorkFile.h"
#include "schema/Schema.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>
#include <utility>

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

// Sets the lock `type` (F_RDLCK, F_WRLCK, F_UNLCK) of the mark on the open file `fd`, without
// waiting. False with errno when the system refused it.
bool setMark(int fd, short type)
{
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = kDeskMarkOffset;
    lock.l_len = 1;
    int r = 0;
    do
        r = ::fcntl(fd, F_OFD_SETLK, &lock);
    while (r != 0 && errno == EINTR);
    return r == 0;
}

void closeFile(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// The size of the pages of the database open as `fd`, from its header (0 when the file is no
// SQLite database, or is empty: SQLite then makes pages of its own size, never the smallest).
int pageSize(int fd)
{
    static constexpr char kMagic[] = "SQLite format 3";
    unsigned char header[18] = {};
    ssize_t n = 0;
    do
        n = ::pread(fd, header, sizeof header, 0);
    while (n < 0 && errno == EINTR);
    if (n != ssize_t(sizeof header) || std::memcmp(header, kMagic, sizeof kMagic) != 0)
        return 0;
    const int size = header[16] << 8 | header[17];
    return size == 1 ? 65536 : size;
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
    if (!QFileInfo(file).isSymLink())
        return file;
    const QString target = files::followLinks(file);
    return target.isEmpty() ? file : target;
}

QString unmarkedMessage(const QString& reason)
{
    return QStringLiteral("Não foi possível confirmar que o programa não está aberto em outra estação: %1.\n"
                          "O banco de dados não foi alterado.")
        .arg(reason);
}

// Opens the file the name `file` leads to and locks the mark there as `type`: the descriptor, or
// -1 with the outcome set. A file put under the name meanwhile is opened again.
int DeskMark::openMarked(const QString& file, short type, Outcome* outcome)
{
    for (int attempt = 0; attempt < kReplacedAttempts; ++attempt) {
        const QByteArray path = QFile::encodeName(databaseTarget(file));
        int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        // A desk that may only read the database marks it all the same.
        if (fd < 0 && (errno == EACCES || errno == EROFS) && type == F_RDLCK)
            fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) {
            *outcome = errno == ENOENT ? Absent : Unavailable;
            m_reason = whyUnmarked(errno);
            return -1;
        }
        // The mark must lie in the lock-byte page: pages of 512 bytes leave it no room there.
        const int size = pageSize(fd);
        if (size > 0 && size <= kDeskMarkOffset - kLockBytePage) {
            ::close(fd);
            *outcome = Unavailable;
            m_reason = QStringLiteral("as páginas do banco de dados (%1 bytes) são pequenas demais para a marca das "
                                      "estações")
                           .arg(size);
            return -1;
        }
        if (!setMark(fd, type)) {
            const int error = errno;
            ::close(fd);
            if (error == EAGAIN || error == EACCES) {
                *outcome = Busy;
            } else {
                *outcome = Unavailable;
                m_reason = whyUnmarked(error);
            }
            return -1;
        }
        if (files::stillNamed(fd, path)) {
            *outcome = Taken;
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

DeskMark::Outcome DeskMark::share(const QString& file)
{
    if (!m_alone && m_file == file && holds(m_fd, file))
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
    if (holds(m_fd, file)) {
        // This desk's own mark: from shared to alone, which fails (and stays shared) while
        // another desk's program shares it.
        if (!setMark(m_fd, F_WRLCK)) {
            if (errno == EAGAIN || errno == EACCES)
                return Busy;
            m_reason = whyUnmarked(errno);
            return Unavailable;
        }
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
    if (holds(m_fd, m_file)) {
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

} // namespace maintenance
