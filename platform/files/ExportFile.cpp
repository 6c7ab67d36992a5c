#include "platform/files/ExportFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>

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

ExportFile::ExportFile(const QString& target) : m_target(target), m_work(workPattern(target)) { }

ExportFile::~ExportFile() = default;

bool ExportFile::open(OpenMode mode)
{
    if (isOpen() || !m_work.fileName().isEmpty() || (mode & ReadOnly))
        return false;
    const QFileInfo fi(m_target);
    removeAbandoned(fi.absolutePath(), QRegularExpression::escape(hiddenPrefix(m_target)) + QLatin1String(kWorkFileEnding));
    if (!m_work.open())
        return failWith(QStringLiteral("não foi possível criar um arquivo nesta pasta (%1)").arg(m_work.errorString()));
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
    if (!m_buffer.isEmpty() && !m_work.write(m_buffer.constData(), m_buffer.size()))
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

bool ExportFile::commit()
{
    if (m_committed)
        return true;
    if (m_work.fileName().isEmpty())
        return failWith(writeFailure(0));
    if (m_reason.isEmpty() && drain() && !m_work.sync())
        failWith(m_work.errorString());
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
