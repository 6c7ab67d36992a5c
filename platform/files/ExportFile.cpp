#include "platform/files/ExportFile.h"

#include "platform/ui/TempFolder.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace files {

namespace {

// Bytes gathered before they are handed to the system: writers (the PDF writer above all) write
// a few bytes at a time.
constexpr qsizetype kChunk = 64 * 1024;
// Bytes copied at a time from the temporary copy into a file written in place; the disk starts
// taking each piece while the next is read, as a work file's writing does.
constexpr qsizetype kCopyChunk = 1024 * 1024;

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

ExportFile::ExportFile(const QString& target)
    : m_target(target), m_final(followLinks(target)), m_work(workPatternBeside(m_final.isEmpty() ? target : m_final))
{
}

ExportFile::ExportFile(const QString& target, const std::function<bool(const QString& path)>& removable) : ExportFile(target)
{
    m_removable = removable;
}

ExportFile::~ExportFile() = default;

bool ExportFile::open(OpenMode mode)
{
    if (isOpen() || !workName().isEmpty() || (mode & ReadOnly))
        return false;
    if (const QString why = refusal(m_target, m_final); !why.isEmpty())
        return failWith(why);
    removeAbandoned(QFileInfo(m_final).absolutePath(), workNamesBeside(m_final), m_removable);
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

bool ExportFile::copyInPlace()
{
    const QByteArray path = QFile::encodeName(m_final);
    const auto closing = [](const int* f) {
        if (*f >= 0)
            ::close(*f);
    };
    const int from = ::open(QFile::encodeName(m_staged->fileName()).constData(), O_RDONLY | O_CLOEXEC);
    const std::unique_ptr<const int, decltype(closing)> closeFrom(&from, closing);
    // The file as it stands now, never made anew: no O_CREAT, no O_TRUNC (its old bytes go only
    // when the new ones are written over them).
    const int to = ::open(path.constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    const std::unique_ptr<const int, decltype(closing)> closeTo(&to, closing);
    struct stat source = {}, target = {};
    if (from < 0 || ::fstat(from, &source) != 0)
        return failStaging(systemError(errno));
    if (to < 0 || ::fstat(to, &target) != 0)
        return failWith(systemError(errno));
    if (!S_ISREG(target.st_mode))
        return failWith(systemError(EISDIR));
    // A copy that surely cannot fit is never begun.
    const qint64 room = freeBytes(QFileInfo(m_final).absolutePath());
    if (room >= 0 && source.st_size > target.st_size && source.st_size - target.st_size > room)
        return failWith(systemError(ENOSPC));

    m_touched = true;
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
        if (!writeFully(to, chunk.constData(), n, &reason))
            return failWith(reason);
        ::sync_file_range(to, 0, 0, SYNC_FILE_RANGE_WRITE);
    }
    // The old file's bytes past the new end go, and the whole file reaches the disk.
    if (::ftruncate(to, source.st_size) != 0 || ::fsync(to) != 0)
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

bool ExportFile::commit()
{
    if (m_committed)
        return true;
    if (!onDisk())
        return false;
    if (m_staged) {
        if (!copyInPlace())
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
    // The copy into the file written in place began: it is no longer the file it was.
    if (m_touched)
        return failed + QStringLiteral("\n\nO arquivo que já havia com este nome pode ter ficado incompleto.");
    QString earlier = QStringLiteral("Nenhum arquivo foi criado com este nome.");
    if (QFileInfo(m_final).isFile())
        earlier = QStringLiteral("O arquivo que já havia com este nome não foi alterado.");
    else if (isLink(m_target) && (m_final.isEmpty() || QFileInfo(m_final).isDir()))
        earlier = QStringLiteral("O atalho que já havia com este nome não foi alterado.");
    return failed + QStringLiteral("\n\n") + earlier;
}

} // namespace files
