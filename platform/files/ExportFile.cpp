#include "platform/files/ExportFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace files {

namespace {

// Bytes gathered before they are handed to the system: writers (the PDF writer above all) write
// a few bytes at a time.
constexpr qsizetype kChunk = 64 * 1024;

QString hiddenPrefix(const QString& target)
{
    return QStringLiteral(".") + QFileInfo(target).fileName() + QStringLiteral(".");
}

QString workPattern(const QString& target)
{
    const QFileInfo fi(target);
    return fi.absoluteDir().filePath(hiddenPrefix(target) + QStringLiteral("XXXXXX"));
}

} // namespace

QString writeFailure(int error)
{
    if (error == ENOSPC)
        return QStringLiteral("o disco está cheio");
    if (error == 0)
        return QStringLiteral("o arquivo não pôde ser gravado por inteiro");
    return QStringLiteral("o arquivo não pôde ser gravado por inteiro (%1)").arg(systemError(error));
}

ExportFile::ExportFile(const QString& target) : m_target(target), m_work(workPattern(target)) { }

ExportFile::~ExportFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool ExportFile::open(OpenMode mode)
{
    if (isOpen() || !m_work.fileName().isEmpty() || (mode & ReadOnly))
        return false;
    const QFileInfo fi(m_target);
    removeAbandoned(fi.absolutePath(), QRegularExpression::escape(hiddenPrefix(m_target)) + QLatin1String(kWorkFileRandomPart));
    if (!m_work.open())
        return failWith(QStringLiteral("não foi possível criar um arquivo nesta pasta (%1)").arg(m_work.errorString()));
    // A descriptor of our own, whose errors we see one by one; the work file keeps its lock
    // whatever happens to this one.
    m_fd = ::open(QFile::encodeName(m_work.fileName()).constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (m_fd < 0)
        return fail(errno);
    return QIODevice::open(WriteOnly | Unbuffered);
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
    const char* at = m_buffer.constData();
    qsizetype left = m_buffer.size();
    while (left > 0) {
        const ssize_t n = ::write(m_fd, at, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        // A write that takes nothing and says nothing still leaves the file short.
        if (n <= 0)
            return fail(n < 0 ? errno : 0);
        at += n;
        left -= n;
    }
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

bool ExportFile::commit()
{
    if (m_committed)
        return true;
    if (m_fd < 0)
        return failWith(writeFailure(0));
    if (m_reason.isEmpty() && drain() && ::fsync(m_fd) != 0)
        fail(errno);
    if (::close(m_fd) != 0 && m_reason.isEmpty())
        fail(errno);
    m_fd = -1;
    QIODevice::close();
    if (!m_reason.isEmpty())
        return false;
    if (!m_work.publish(m_target))
        return failWith(QStringLiteral("o arquivo não pôde receber o nome escolhido (%1)").arg(m_work.errorString()));
    m_committed = true;
    return true;
}

QString ExportFile::message() const
{
    const QString earlier = QFileInfo::exists(m_target) ? QStringLiteral("O arquivo que já havia com este nome não foi alterado.")
                                                        : QStringLiteral("Nenhum arquivo foi criado com este nome.");
    return QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2.\n\n%3")
        .arg(QDir::toNativeSeparators(m_target), m_reason.isEmpty() ? writeFailure(0) : m_reason, earlier);
}

} // namespace files
