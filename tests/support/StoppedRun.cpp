#include "support/StoppedRun.h"

#include <QByteArray>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

StoppedRun::StoppedRun(const QString& step, const std::function<int(const Reached& reached)>& body)
{
    int said[2], go[2];
    if (::pipe2(said, O_CLOEXEC) != 0 || ::pipe2(go, O_CLOEXEC) != 0)
        return;
    m_pid = ::fork();
    if (m_pid == 0) {
        ::close(said[0]);
        ::close(go[1]);
        const Reached reached = [&](const QString& name) {
            if (name != step)
                return;
            const char signal = 1;
            char answer;
            ssize_t n;
            if (::write(said[1], &signal, 1) != 1)
                ::_exit(3);
            while ((n = ::read(go[0], &answer, 1)) < 0 && errno == EINTR) { }
            if (n != 1)
                ::_exit(3);
        };
        int status = 2;
        try {
            status = body(reached);
        } catch (...) {
        }
        // No destructor of the test program runs in the child.
        ::_exit(status);
    }
    ::close(said[1]);
    ::close(go[0]);
    if (m_pid < 0) {
        ::close(said[0]);
        ::close(go[1]);
        return;
    }
    m_go = go[1];
    // Until the child reached the step, or ended without it.
    char signal = 0;
    ssize_t n;
    while ((n = ::read(said[0], &signal, 1)) < 0 && errno == EINTR) { }
    m_stopped = n == 1;
    ::close(said[0]);
}

StoppedRun::~StoppedRun()
{
    if (m_pid > 0 && !m_ended)
        letGo();
    if (m_go >= 0)
        ::close(m_go);
}

int StoppedRun::wait()
{
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) { }
    m_ended = true;
    return status;
}

bool StoppedRun::kill()
{
    if (m_pid <= 0 || m_ended)
        return false;
    ::kill(m_pid, SIGKILL);
    const int status = wait();
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

int StoppedRun::letGo()
{
    if (m_pid <= 0 || m_ended)
        return -1;
    const char signal = 1;
    if (m_go >= 0) {
        // Only a child waiting at its step reads the pipe: a write to one that ended would end
        // the test program (SIGPIPE).
        if (m_stopped && ::write(m_go, &signal, 1) != 1) { }
        ::close(m_go);
        m_go = -1;
    }
    const int status = wait();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace testing_support
