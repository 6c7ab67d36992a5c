/*
 * Gives a test a small disk made in memory, with the work split across two processes. The
 * constructor makes an empty temporary folder and starts the holder, which is this test program
 * started anew in namespaces of its own. The holder mounts a memory file system of the asked size
 * on that folder, then waits at its "mounted" step and keeps the mount for as long as the object
 * lives. This process reaches the disk through the holder's view of the files under /proc.
 * answerInside() runs further work inside the holder's namespaces.
 */
#include "support/SmallDisk.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace testing_support {

namespace {

// The disk's holder, in namespaces of its own: mounts a memory file system of the size given
// second on the folder given first, says "mounted", and keeps it until let go.
const StoppedRun::Body holding("holding", [](const QStringList& args, const StoppedRun::Reached& reached) {
    // For 307200 bytes the options read "size=307200,mode=0777"; the open mode lets this process
    // write into the disk from outside the namespace.
    const QByteArray options = "size=" + args.at(1).toLatin1() + ",mode=0777";
    if (::mount("tmpfs", QFile::encodeName(args.at(0)).constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) != 0) {
        std::fprintf(stderr, "mount: %s\n", std::strerror(errno));
        return SmallDisk::kMountRefused;
    }
    // This call blocks until the object lets the holder go; the process then ends and its
    // namespace, mount included, goes with it.
    reached(QStringLiteral("mounted"));
    return 0;
});

} // namespace

SmallDisk::SmallDisk(qint64 bytes) : SmallDisk(bytes, holding)
{
}

SmallDisk::SmallDisk(qint64 bytes, const StoppedRun::Body& holder)
{
    // mkdtemp fills in the XXXXXX in this buffer itself, so the buffer holds the real name
    // afterwards.
    QByteArray folder = QFile::encodeName(QDir::tempPath()) + "/disco-XXXXXX";
    if (!::mkdtemp(folder.data())) {
        m_reason = QStringLiteral("no folder for the disk: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_mountPoint = QFile::decodeName(folder);
    // The arguments follow holding's order: the folder first, then the size. The constructor
    // returns once the holder has mounted or ended.
    m_holder = std::make_unique<StoppedRun>(QStringLiteral("mounted"), holder, QStringList{m_mountPoint, QString::number(bytes)},
                                            StoppedRun::Namespaces{.own = true});
    // letGo() gives the exit status, or -1 when a signal ended the holder.
    if (!m_holder->stopped()) {
        const int status = m_holder->letGo();
        const QString said = QString::fromLocal8Bit(m_holder->errorOutput()).trimmed();
        // The system's refusal alone skips the test; any other end of the holder fails it.
        if (status == StoppedRun::kNamespacesRefused || status == kMountRefused) {
            m_reason = QStringLiteral("this system does not let the test mount a small disk (%1)")
                           .arg(said.isEmpty() ? m_holder->ending() : said);
        } else {
            m_reason = QStringLiteral("the small disk's holder failed: its process ended with %1%2")
                           .arg(m_holder->ending(), said.isEmpty() ? QString() : QStringLiteral(", saying:\n") + said);
            ADD_FAILURE() << m_reason.toStdString();
        }
        return;
    }
    // For holder 4321 and folder /tmp/disco-ab12cd this is "/proc/4321/root/tmp/disco-ab12cd". It
    // is set only on success, which is what ok() reads.
    m_path = QStringLiteral("/proc/%1/root%2").arg(m_holder->pid()).arg(m_mountPoint);
}

SmallDisk::~SmallDisk()
{
    // The holder ends, and the disk with it.
    m_holder.reset();
    // The folder can only be removed once the holder has ended, because only then is it no longer
    // mounted. It is empty when mkdtemp failed.
    if (!m_mountPoint.isEmpty())
        ::rmdir(QFile::encodeName(m_mountPoint).constData());
}

qint64 SmallDisk::freeBytes() const
{
    struct statvfs fs = {};
    if (m_path.isEmpty() || ::statvfs(QFile::encodeName(m_path).constData(), &fs) != 0)
        return -1;
    // For example, 75 free blocks of 4096 bytes give 307200.
    return qint64(fs.f_bavail) * qint64(fs.f_frsize);
}

bool SmallDisk::leaveFree(qint64 free) const
{
    const int fd =
        ::open(QFile::encodeName(m_path + QStringLiteral("/ocupado.bin")).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const QByteArray block(4096, 'x');
    qint64 size = 0;
    // The loop ends when a write returns 0 or fails, normally with the disk full.
    for (ssize_t n; (n = ::write(fd, block.constData(), size_t(block.size()))) > 0;)
        size += n;
    // If 307200 bytes fit and 8192 are wanted free, the file is cut to 299008 bytes. If fewer
    // bytes fit than are asked back, the answer is false.
    const bool ok = size >= free && ::ftruncate(fd, size - free) == 0;
    ::close(fd);
    return ok;
}

std::optional<QString> SmallDisk::answerInside(const AnsweringWork& work, const QStringList& args) const
{
    if (m_path.isEmpty()) {
        ADD_FAILURE() << "there is no small disk to work on: " << m_reason.toStdString();
        return std::nullopt;
    }
    const AnsweringWork::Answer answer =
        work.run(QStringList{m_mountPoint} + args, {.temporaryFolder = m_mountPoint, .namespaces = {.of = m_holder->pid()}});
    if (answer.ending == AnsweringWork::Answer::Answered)
        return answer.text;
    ADD_FAILURE() << "the work on the small disk failed: " << answer.text.toStdString();
    return std::nullopt;
}

} // namespace testing_support
