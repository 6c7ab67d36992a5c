#include "platform/files/ExportFile.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

namespace {

// Bytes gathered before they are handed to the system: writers (the PDF writer above all) write
// a few bytes at a time.
constexpr qsizetype kChunk = 64 * 1024;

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

ExportFile::~ExportFile()
{
    if (m_inPlace >= 0)
        ::close(m_inPlace);
}

bool ExportFile::open(OpenMode mode)
{
    if (isOpen() || !m_work.fileName().isEmpty() || m_inPlace >= 0 || (mode & ReadOnly))
        return false;
    if (const QString why = refusal(m_target, m_final); !why.isEmpty())
        return failWith(why);
    removeAbandoned(QFileInfo(m_final).absolutePath(), workNamesBeside(m_final), m_removable);
    if (!m_work.open()) {
        // A folder that takes no new file from this user: the file there is written in place.
        const int why = m_work.openError();
        if (!((why == EACCES || why == EPERM) && !m_removable && openInPlace()))
            return failWith(QStringLiteral("não foi possível criar um arquivo nesta pasta (%1)").arg(m_work.errorString()));
    }
    return QIODevice::open(WriteOnly | Unbuffered);
}

bool ExportFile::openInPlace()
{
    const QByteArray path = QFile::encodeName(m_final);
    struct stat st = {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    m_inPlace = ::open(path.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
    return m_inPlace >= 0;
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
    QString reason;
    if (m_inPlace >= 0 && !writeFully(m_inPlace, m_buffer.constData(), m_buffer.size(), &reason))
        return failWith(reason);
    if (m_inPlace < 0 && !m_buffer.isEmpty() && !m_work.write(m_buffer.constData(), m_buffer.size()))
        return failWith(m_work.errorString());
    m_buffer.resize(0);
    return true;
}

void ExportFile::writerFailed(int error)
{
    fail(error);
}

bool ExportFile::fail(int error)
{
    return failWith(writeFailure(error));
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
    if (m_inPlace < 0 && m_work.fileName().isEmpty())
        return failWith(writeFailure(0));
    if (isOpen()) {
        if (m_inPlace >= 0) {
            if (m_reason.isEmpty() && drain() && ::fsync(m_inPlace) != 0)
                failWith(systemError(errno));
        } else if (m_reason.isEmpty() && drain() && !m_work.sync()) {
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
    if (m_inPlace >= 0) {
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
    // Written in place, the file of that name was not kept as it was.
    if (m_inPlace >= 0)
        return failed;
    QString earlier = QStringLiteral("Nenhum arquivo foi criado com este nome.");
    if (QFileInfo(m_final).isFile())
        earlier = QStringLiteral("O arquivo que já havia com este nome não foi alterado.");
    else if (isLink(m_target) && (m_final.isEmpty() || QFileInfo(m_final).isDir()))
        earlier = QStringLiteral("O atalho que já havia com este nome não foi alterado.");
    return failed + QStringLiteral("\n\n") + earlier;
}

} // namespace files
