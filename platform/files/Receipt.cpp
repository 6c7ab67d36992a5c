#include "platform/files/Receipt.h"

#include "platform/files/WorkFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace files {

namespace {

// Times a receipt is made again when a sweep removed it between its making and its lock.
constexpr int kAttempts = 10;

} // namespace

QString receiptOf(const QString& workFile)
{
    return workFile + QLatin1String(kReceiptEnding);
}

ReceiptFound findReceipt(const QString& workFile, const QByteArray& line)
{
    const int fd = ::open(QFile::encodeName(receiptOf(workFile)).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return ReceiptFound::None;
    const std::unique_ptr<const int, void (*)(const int*)> closing(&fd, [](const int* f) { ::close(*f); });
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return ReceiptFound::None;
    const QByteArray expected = line + '\n';
    QByteArray read(expected.size(), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < read.size()) {
        const ssize_t n = ::read(fd, read.data() + done, size_t(read.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return ReceiptFound::None;
        done += n;
    }
    if (read != expected)
        return ReceiptFound::None;
    switch (takeLeftover(fd)) {
    case Holding::Free:
        break;
    case Holding::Held:
        return ReceiptFound::Held;
    case Holding::Refused:
        return ReceiptFound::Refused;
    }
    return ReceiptFound::Left;
}

void removeReceipt(const QString& workFile)
{
    const QByteArray path = QFile::encodeName(receiptOf(workFile));
    struct stat st = {};
    if (::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode))
        ::unlink(path.constData());
}

Receipt::~Receipt()
{
    if (!m_kept)
        remove();
    close();
}

void Receipt::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool Receipt::make(const QString& workFile, const QByteArray& line, const QByteArray& note)
{
    const QString name = receiptOf(workFile);
    const QByteArray path = QFile::encodeName(name);
    const QByteArray content = line + '\n' + note;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0) {
            const int error = errno;
            struct stat st = {};
            // What stands there is said as what it is: a folder is no file.
            m_error = systemError(error == EEXIST && ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) ? EISDIR : error);
            return false;
        }
        // Locked as a live work file is, so that no sweep takes it for a leftover; one that swept it
        // between its making and the lock removed it: made again.
        if (lockWorkFile(fd, F_WRLCK, true) && !stillNamed(fd, path)) {
            ::close(fd);
            continue;
        }
        m_fd = fd;
        m_name = name;
        // On the disk, under its name, before anything counts on it: a power cut never brings it
        // back empty, or not at all, while the record it proves stays.
        if (!writeFully(fd, content.constData(), content.size(), &m_error)) {
            remove();
            return false;
        }
        if (::fsync(fd) != 0) {
            m_error = systemError(errno);
            remove();
            return false;
        }
        // As a work file's new name is (see moveIntoPlace()).
        syncFolder(QFileInfo(name).absolutePath());
        return true;
    }
    m_error = systemError(EEXIST);
    return false;
}

void Receipt::remove()
{
    if (m_fd < 0)
        return;
    // Only while the name still leads to this receipt.
    const QByteArray path = QFile::encodeName(m_name);
    if (stillNamed(m_fd, path))
        ::unlink(path.constData());
    close();
}

} // namespace files
