#include "support/SmallDisk.h"

#include "platform/ui/TempFolder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

namespace {

bool writeWhole(const char* path, const char* text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const size_t size = std::strlen(text);
    const bool ok = ::write(fd, text, size) == ssize_t(size);
    ::close(fd);
    return ok;
}

} // namespace

SmallDisk::SmallDisk(qint64 bytes)
{
    QByteArray folder = QFile::encodeName(QDir::tempPath()) + "/disco-XXXXXX";
    if (!::mkdtemp(folder.data())) {
        m_reason = QStringLiteral("no folder for the disk: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_mountPoint = QFile::decodeName(folder);
    // Everything the child needs is made before the fork: it only calls the system.
    const QByteArray uidMap = "0 " + QByteArray::number(::getuid()) + " 1";
    const QByteArray gidMap = "0 " + QByteArray::number(::getgid()) + " 1";
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0777";
    int said[2], go[2];
    if (::pipe2(said, O_CLOEXEC) != 0 || ::pipe2(go, O_CLOEXEC) != 0) {
        m_reason = QStringLiteral("no pipe");
        return;
    }
    m_pid = ::fork();
    if (m_pid == 0) {
        ::close(said[0]);
        ::close(go[1]);
        // The fork has one thread, as a new user namespace wants.
        const char* failed = nullptr;
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            failed = "unshare";
        else if (!writeWhole("/proc/self/setgroups", "deny") || !writeWhole("/proc/self/uid_map", uidMap.constData())
                 || !writeWhole("/proc/self/gid_map", gidMap.constData()))
            failed = "uid_map";
        else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            failed = "private";
        else if (::mount("tmpfs", folder.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) != 0)
            failed = "mount";
        char answer[200] = "ok";
        if (failed)
            std::snprintf(answer, sizeof answer, "%s: %s", failed, std::strerror(errno));
        if (::write(said[1], answer, std::strlen(answer)) < 0)
            ::_exit(1);
        ::close(said[1]);
        char c;
        while (::read(go[0], &c, 1) < 0 && errno == EINTR) { }
        ::_exit(0);
    }
    ::close(said[1]);
    ::close(go[0]);
    if (m_pid < 0) {
        ::close(said[0]);
        ::close(go[1]);
        m_reason = QStringLiteral("no fork");
        return;
    }
    m_go = go[1];
    QByteArray answer;
    char buffer[200];
    ssize_t n;
    while ((n = ::read(said[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0)
            answer.append(buffer, n);
    ::close(said[0]);
    if (answer != "ok") {
        m_reason = QStringLiteral("this system does not let the test mount a small disk (%1)").arg(QString::fromLocal8Bit(answer));
        return;
    }
    m_path = QStringLiteral("/proc/%1/root%2").arg(m_pid).arg(m_mountPoint);
}

SmallDisk::~SmallDisk()
{
    if (m_go >= 0)
        ::close(m_go);
    if (m_pid > 0) {
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) { }
    }
    if (!m_mountPoint.isEmpty())
        ::rmdir(QFile::encodeName(m_mountPoint).constData());
}

qint64 SmallDisk::freeBytes() const
{
    struct statvfs fs = {};
    if (m_path.isEmpty() || ::statvfs(QFile::encodeName(m_path).constData(), &fs) != 0)
        return -1;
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
    for (ssize_t n; (n = ::write(fd, block.constData(), size_t(block.size()))) > 0;)
        size += n;
    const bool ok = size >= free && ::ftruncate(fd, size - free) == 0;
    ::close(fd);
    return ok;
}

int SmallDisk::runInside(const std::function<int(const QString& folder)>& body) const
{
    if (m_path.isEmpty())
        return -1;
    const QByteArray user = "/proc/" + QByteArray::number(m_pid) + "/ns/user";
    const QByteArray mount = "/proc/" + QByteArray::number(m_pid) + "/ns/mnt";
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The fork has one thread, as entering a user namespace wants; this process owns the
        // disk's user namespace, so it may enter it and then its mount namespace.
        const int u = ::open(user.constData(), O_RDONLY | O_CLOEXEC);
        const int m = ::open(mount.constData(), O_RDONLY | O_CLOEXEC);
        if (u < 0 || m < 0 || ::setns(u, CLONE_NEWUSER) != 0 || ::setns(m, CLONE_NEWNS) != 0)
            ::_exit(255);
        int status = 255;
        try {
            status = body(m_mountPoint);
        } catch (...) {
        }
        // No destructor of the test program runs in the child.
        ::_exit(status);
    }
    if (pid < 0)
        return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    return WIFEXITED(status) && WEXITSTATUS(status) != 255 ? WEXITSTATUS(status) : -1;
}

std::optional<QString> SmallDisk::answerWithTemporaryFolderInside(const std::function<QString()>& body) const
{
    ui::removePrivateTempFolder();
    int said[2];
    if (::pipe2(said, O_CLOEXEC) != 0)
        return std::nullopt;
    const int status = runInside([&](const QString& folder) {
        ::close(said[0]);
        qputenv("TMPDIR", QFile::encodeName(folder));
        const QByteArray text = body().toUtf8();
        return ::write(said[1], text.constData(), size_t(text.size())) == text.size() ? 0 : 1;
    });
    ::close(said[1]);
    QFile answer;
    if (!answer.open(said[0], QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(said[0]);
        return std::nullopt;
    }
    const QString text = QString::fromUtf8(answer.readAll());
    if (status != 0)
        return std::nullopt;
    return text;
}

} // namespace testing_support
