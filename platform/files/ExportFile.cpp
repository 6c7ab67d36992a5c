#include "platform/files/ExportFile.h"

#include "platform/files/CopyRecords.h"
#include "platform/ui/TempFolder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <utility>

namespace files {

namespace {

// Bytes gathered before they are handed to the system: writers (the PDF writer above all) write
// a few bytes at a time.
constexpr qsizetype kChunk = 64 * 1024;
// Bytes copied at a time from the temporary copy into a file written in place; the disk starts
// taking each piece while the next is read, as a work file's writing does.
constexpr qsizetype kCopyChunk = 1024 * 1024;
// A byte past any a file holds, and past the lock of a live work file (a file just named from its
// work file may still carry that one): the last byte the lock of a copy into the file covers.
constexpr qint64 kPastAnyEnd = kWorkFileLockOffset + 1;
// Where the lock of a copy ends (the first byte it leaves free): a lock over the mark that goes on
// past it (a whole-file lock to past any end, as an office program holds the file it has open) is
// not a copy's.
constexpr qint64 kCopyLockEnd = kPastAnyEnd + 1;
// Between two asks for the lock of a file written in place.
constexpr int kLockStepMs = 20;

// The names of the work files in a private temporary folder: the temporary copies of files
// written in place, and every file written whole there (".Relatório.pdf.#vorso#Ab12Cd").
QString workNamesInTempFolder()
{
    return QStringLiteral("\\..+\\.") + QLatin1String(kWorkFileEnding);
}

// The lock `type` on `length` bytes from `start` (0: to past any end).
struct flock bytes(short type, qint64 start, qint64 length)
{
    return {.l_type = type, .l_whence = SEEK_SET, .l_start = start, .l_len = length, .l_pid = 0};
}

// True when another holder locks a byte of the `length` bytes from `start` of the file open as
// `fd` (0: to past any end).
bool lockedElsewhere(int fd, qint64 start, qint64 length)
{
    struct flock probe = bytes(F_WRLCK, start, length);
    return ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

// Who else holds a lock on the file open as `fd`: nobody; a desk's copy into it (a lock over every
// byte up to the mark past any end, and not beyond); or a program using it (any other lock: over a
// part of its bytes, or over the whole file to past any end). Each byte is asked alone, as a share
// answers only whether a byte is locked, not what the lock in its way covers.
enum class Holder { None, Copy, User };
Holder holderOf(int fd)
{
    if (!lockedElsewhere(fd, 0, 0))
        return Holder::None;
    return lockedElsewhere(fd, kPastAnyEnd, 1) && !lockedElsewhere(fd, kCopyLockEnd, 1) ? Holder::Copy : Holder::User;
}

// True when `path` names a symbolic link.
bool isLink(const QString& path)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Why nothing may be written under the name the clerk chose, said before anything is made: a
// folder stands there, or links that lead to a folder or round in a loop, or a file this user may
// not write (left as it is, never replaced by a new file). Empty when nothing stands in the way.
// `file` is where the links of `target` lead (empty for a loop).
QString refusal(const QString& target, const QString& file)
{
    if (file.isEmpty())
        return QStringLiteral("o atalho com este nome leva a outros atalhos em círculo e a nenhum arquivo");
    struct stat st = {};
    const QByteArray path = QFile::encodeName(file);
    if (::stat(path.constData(), &st) != 0)
        return {};
    if (S_ISDIR(st.st_mode))
        return isLink(target) ? QStringLiteral("o atalho com este nome leva a uma pasta, não a um arquivo") : systemError(EISDIR);
    if (S_ISREG(st.st_mode) && ::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) != 0
        && (errno == EACCES || errno == EPERM))
        return QStringLiteral("o arquivo que já existe com este nome só permite leitura");
    return {};
}

// The reason of a failed writing, as the end of a sentence, from the system's error number
// ("o disco está cheio" for a full disk; 0: the file could not be written whole).
QString writeFailure(int error)
{
    if (error == ENOSPC)
        return systemError(error);
    if (error == 0)
        return QStringLiteral("o arquivo não pôde ser gravado por inteiro");
    return QStringLiteral("o arquivo não pôde ser gravado por inteiro (%1)").arg(systemError(error));
}

} // namespace

QString exportRefusal(const QString& target)
{
    return refusal(target, followLinks(target));
}

QStringList removeAbandonedCopies()
{
    QStringList removed;
    for (const QString& folder : ui::privateTempFolders())
        removed += removeAbandoned(folder, workNamesInTempFolder());
    ui::removeAbandonedFolders();
    return removed;
}

ExportFile::ExportFile(const QString& target)
    : m_target(target), m_final(followLinks(target)), m_work(workPatternBeside(m_final.isEmpty() ? target : m_final))
{
}

ExportFile::ExportFile(const QString& target, const std::function<bool(const QString& path)>& removable) : ExportFile(target)
{
    m_removable = removable;
}

ExportFile::~ExportFile()
{
    // What the records of an earlier copy cut off warned of is over once the file is whole again,
    // or once the clerk was told; otherwise they stay for the next start or writing.
    if (m_cutOff && (m_committed || m_cutOffTold))
        m_cutOff->settle();
}

bool ExportFile::open(OpenMode mode)
{
    if (isOpen() || !workName().isEmpty() || (mode & ReadOnly))
        return false;
    // A copy into this file cut off before left it part new, part old: held, to be said should
    // this writing not make it whole.
    if (!m_final.isEmpty())
        m_cutOff = std::make_unique<CutOffCopies>(m_final);
    if (const QString why = refusal(m_target, m_final); !why.isEmpty())
        return failWith(why);
    removeAbandoned(QFileInfo(m_final).absolutePath(), workNamesBeside(m_final), m_removable);
    // What writings that did not end left in the temporary folders goes too: the copy of a file
    // written in place, as large as the file, would leave the next writing there no room.
    removeAbandonedCopies();
    if (!m_work.open()) {
        // A folder that takes no new file from this user: a plain file already there (which
        // refusal() found may be written) is written in place.
        const int why = m_work.openError();
        struct stat st = {};
        const bool plainFile = ::lstat(QFile::encodeName(m_final).constData(), &st) == 0 && S_ISREG(st.st_mode);
        if (!((why == EACCES || why == EPERM) && !m_removable && plainFile))
            return failWith(QStringLiteral("não foi possível criar um arquivo nesta pasta (%1)").arg(m_work.errorString()));
        if (!openInPlace())
            return false;
    }
    return QIODevice::open(WriteOnly | Unbuffered);
}

bool ExportFile::openInPlace()
{
    const QString folder = ui::privateTempFolder();
    if (folder.isEmpty())
        return failWith(QStringLiteral("não foi possível criar a pasta temporária do programa em %1")
                            .arg(QDir::toNativeSeparators(QDir::tempPath())));
    m_stagingFolder = folder;
    auto staged = std::make_unique<WorkFile>(workPatternBeside(QDir(folder).filePath(QFileInfo(m_final).fileName())));
    if (!staged->open())
        return failStaging(staged->errorString());
    m_staged = std::move(staged);
    return true;
}

bool ExportFile::holdFile(int fd)
{
    // The whole file, from its first byte to the mark past any end, alone: through the descriptor
    // that writes it, so that where locks are enforced (a Windows or Samba share) this descriptor
    // may write every byte while no other handle may write or read one, and no other desk's copy
    // may begin. A refusal is asked again for a while, looking each time for its holder: another
    // desk's copy refuses this one at once; a program that holds the file or a part of it may let
    // it go meanwhile; a refusal with no holder ever seen is the folder's.
    const QDeadlineTimer deadline(m_lockWait);
    bool userSeen = false;
    for (;;) {
        struct flock whole = bytes(F_WRLCK, 0, kCopyLockEnd);
        if (::fcntl(fd, F_OFD_SETLK, &whole) == 0)
            return true;
        if (errno == EINTR)
            continue;
        const bool refused = errno == EAGAIN || errno == EACCES;
        const Holder holder = refused ? holderOf(fd) : Holder::None;
        if (holder == Holder::Copy) {
            m_retry = QStringLiteral("Tente novamente quando a outra estação terminar.");
            return failWith(QStringLiteral("outra estação está gravando este arquivo neste momento"));
        }
        userSeen = userSeen || holder == Holder::User;
        if (refused && !deadline.hasExpired()) {
            ::usleep(useconds_t(std::min<qint64>(kLockStepMs, std::max<qint64>(deadline.remainingTime(), 1)) * 1000));
            continue;
        }
        if (userSeen) {
            m_retry = QStringLiteral("Feche o arquivo no outro programa ou estação e tente novamente.");
            return failWith(QStringLiteral("outro programa ou estação está usando este arquivo neste momento"));
        }
        m_advice = QStringLiteral("Peça ao responsável pela rede que verifique como a pasta compartilhada está montada "
                                  "nesta estação.");
        return failWith(QStringLiteral("a pasta recusou a trava de que a gravação precisa, sem que outra estação esteja "
                                       "usando o arquivo"));
    }
}

bool ExportFile::copyInPlace(const std::function<void()>& copying)
{
    const QByteArray path = QFile::encodeName(m_final);
    const auto closing = [](const int* f) {
        if (*f >= 0)
            ::close(*f);
    };
    const int from = ::open(QFile::encodeName(m_staged->fileName()).constData(), O_RDONLY | O_CLOEXEC);
    const std::unique_ptr<const int, decltype(closing)> closeFrom(&from, closing);
    // The file as it stands now, never made anew: no O_CREAT, no O_TRUNC (its old bytes go only
    // when the new ones are written over them). Its lock goes when it closes.
    const int to = ::open(path.constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    const std::unique_ptr<const int, decltype(closing)> closeTo(&to, closing);
    struct stat source = {}, target = {};
    if (from < 0 || ::fstat(from, &source) != 0)
        return failStaging(systemError(errno));
    if (to < 0 || ::fstat(to, &target) != 0)
        return failWith(systemError(errno));
    if (!S_ISREG(target.st_mode))
        return failWith(systemError(EISDIR));
    if (!holdFile(to))
        return false;
    // Its size now that no other desk changes it.
    if (::fstat(to, &target) != 0)
        return failWith(systemError(errno));
    // A copy that surely cannot fit is never begun.
    const qint64 room = freeBytes(QFileInfo(m_final).absolutePath());
    if (room >= 0 && source.st_size > target.st_size && source.st_size - target.st_size > room)
        return failWith(systemError(ENOSPC));

    // From here on a byte may go into the file: a run cut off now leaves this record behind, by
    // which the next start or writing of the file names it.
    const std::unique_ptr<WorkFile> record = recordCopy(m_final, m_target);
    QByteArray chunk(kCopyChunk, Qt::Uninitialized);
    QString reason;
    for (;;) {
        const ssize_t n = ::read(from, chunk.data(), size_t(chunk.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return failStaging(systemError(errno));
        if (n == 0)
            break;
        if (!writeFully(to, chunk.constData(), n, &reason)) {
            // Written only from the first byte on: the file changed once its offset moved.
            m_touched = m_touched || ::lseek(to, 0, SEEK_CUR) > 0;
            return failWith(reason);
        }
        if (!std::exchange(m_touched, true) && copying)
            copying();
        ::sync_file_range(to, 0, 0, SYNC_FILE_RANGE_WRITE);
    }
    // The old file's bytes past the new end go, and the whole file reaches the disk.
    if (::ftruncate(to, source.st_size) != 0)
        return failWith(systemError(errno));
    m_touched = m_touched || source.st_size != target.st_size;
    if (::fsync(to) != 0)
        return failWith(systemError(errno));
    return true;
}

qint64 ExportFile::readData(char*, qint64)
{
    return -1;
}

qint64 ExportFile::writeData(const char* data, qint64 size)
{
    if (!m_reason.isEmpty())
        return -1;
    m_buffer.append(data, size);
    if (m_buffer.size() >= kChunk && !drain())
        return -1;
    return size;
}

bool ExportFile::drain()
{
    if (!m_buffer.isEmpty() && !work().write(m_buffer.constData(), m_buffer.size()))
        return m_staged ? failStaging(m_staged->errorString()) : failWith(m_work.errorString());
    m_buffer.resize(0);
    return true;
}

void ExportFile::writerFailed(int error)
{
    fail(error);
}

void ExportFile::writerFailed(const QString& reason)
{
    failWith(reason);
}

bool ExportFile::fail(int error)
{
    // What the system refused while the new content was built in the temporary folder happened
    // there, not where the clerk looks.
    if (m_staged && error != 0)
        return failStaging(systemError(error));
    return failWith(writeFailure(error));
}

bool ExportFile::failStaging(const QString& systemWords)
{
    // What the system said of the temporary folder, not of the folder the clerk chose.
    return failWith(QStringLiteral("o arquivo não pôde ser preparado na pasta temporária %1 (%2)")
                        .arg(QDir::toNativeSeparators(m_stagingFolder), systemWords));
}

bool ExportFile::failWith(const QString& reason)
{
    // The first failure is the one that says what happened.
    if (m_reason.isEmpty()) {
        m_reason = reason;
        setErrorString(reason);
    }
    return false;
}

bool ExportFile::onDisk()
{
    if (workName().isEmpty())
        return failWith(writeFailure(0));
    if (isOpen()) {
        if (m_reason.isEmpty() && drain() && !work().sync()) {
            if (m_staged)
                failStaging(m_staged->errorString());
            else
                failWith(m_work.errorString());
        }
        QIODevice::close();
    }
    return m_reason.isEmpty();
}

bool ExportFile::commit(const std::function<void()>& copying)
{
    if (m_committed)
        return true;
    if (!onDisk())
        return false;
    if (m_staged) {
        if (!copyInPlace(copying))
            return false;
        m_committed = true;
        return true;
    }
    if (!m_work.publish(m_final))
        return failWith(QStringLiteral("o arquivo não pôde receber o nome escolhido (%1)").arg(m_work.errorString()));
    m_committed = true;
    return true;
}

QString ExportFile::message() const
{
    const QString failed = QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2.")
                               .arg(QDir::toNativeSeparators(m_target), m_reason.isEmpty() ? writeFailure(0) : m_reason);
    // Every answer below says that a file cut off before may be incomplete.
    m_cutOffTold = true;
    // A byte of the copy into the file written in place was written: it is no longer the file it
    // was.
    if (m_touched)
        return failed + QStringLiteral("\n\nO arquivo que já havia com este nome pode ter ficado incompleto.");
    // Left as it was by this writing, but not whole since a copy into it was cut off.
    const QString cutOff = m_cutOff && m_cutOff->any()
        ? QStringLiteral("O arquivo que já havia com este nome pode ter ficado incompleto, pois uma gravação anterior "
                         "dele foi interrompida. Gere-o novamente.")
        : QString();
    // Another desk or program holds it: this one changed nothing, and its own work was not saved.
    if (!m_retry.isEmpty())
        return failed + QStringLiteral("\n\n") + (cutOff.isEmpty() ? QString() : cutOff + u'\n')
            + QStringLiteral("Nada foi gravado nele por esta estação. ") + m_retry;
    QString earlier = QStringLiteral("Nenhum arquivo foi criado com este nome.");
    if (!cutOff.isEmpty())
        earlier = cutOff;
    else if (QFileInfo(m_final).isFile())
        earlier = QStringLiteral("O arquivo que já havia com este nome não foi alterado.");
    else if (isLink(m_target) && (m_final.isEmpty() || QFileInfo(m_final).isDir()))
        earlier = QStringLiteral("O atalho que já havia com este nome não foi alterado.");
    return failed + QStringLiteral("\n\n") + earlier + (m_advice.isEmpty() ? QString() : u'\n' + m_advice);
}

} // namespace files
