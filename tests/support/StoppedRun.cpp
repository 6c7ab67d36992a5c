#include "support/StoppedRun.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace testing_support {

namespace {

// The first argument of a process started as a stopped run; then the body's key, the step, the
// descriptors of its two pipes, and the body's arguments.
constexpr char kFlag[] = "--vorso-stopped-run";

std::map<std::string, StoppedRun::Body::Run>& bodies()
{
    static std::map<std::string, StoppedRun::Body::Run> registered;
    return registered;
}

} // namespace

StoppedRun::Body::Body(const char* name, Run run, std::source_location where) : m_key(std::string(where.file_name()) + ':' + name)
{
    // Two bodies of one name in one file: the program refuses to start rather than run the
    // wrong one.
    if (!bodies().emplace(m_key, std::move(run)).second) {
        std::fprintf(stderr, "two stopped-run bodies are named %s\n", m_key.c_str());
        std::abort();
    }
}

StoppedRun::StoppedRun(const QString& step, const Body& body, const QStringList& args)
{
    int said[2], go[2];
    if (::pipe2(said, O_CLOEXEC) != 0)
        return;
    if (::pipe2(go, O_CLOEXEC) != 0) {
        ::close(said[0]);
        ::close(said[1]);
        return;
    }
    // The child's ends are placed at numbers above all four, so that placing one never
    // overwrites the other; placed, they stay open across the start of the program.
    const int childSaid = std::max({said[0], said[1], go[0], go[1]}) + 1;
    const int childGo = childSaid + 1;
    QList<QByteArray> words{QFile::encodeName(QCoreApplication::applicationFilePath()),
                            kFlag,
                            QByteArray::fromStdString(body.key()),
                            step.toUtf8(),
                            QByteArray::number(childSaid),
                            QByteArray::number(childGo)};
    for (const QString& arg : args)
        words << arg.toUtf8();
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, said[1], childSaid);
    ::posix_spawn_file_actions_adddup2(&actions, go[0], childGo);
    ::posix_spawnattr_init(&attributes);
    // No signal the starting thread happens to block stays blocked in the child.
    sigset_t none;
    sigemptyset(&none);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    // The program file this process runs, even when a build has replaced it under its name since.
    const int failed = ::posix_spawn(&m_pid, "/proc/self/exe", &actions, &attributes, argv.data(), environ);
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(said[1]);
    ::close(go[0]);
    if (failed != 0) {
        m_pid = -1;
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
        // A child that ended before its step reads nothing: a write would end this program.
        if (m_stopped && ::write(m_go, &signal, 1) != 1) { }
        ::close(m_go);
        m_go = -1;
    }
    const int status = wait();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool startedAsStoppedRun(int argc, char** argv)
{
    return argc >= 6 && std::strcmp(argv[1], kFlag) == 0;
}

void runStoppedRun(int argc, char** argv)
{
    const std::string key = argv[2];
    const QString step = QString::fromUtf8(argv[3]);
    const int said = std::atoi(argv[4]);
    const int go = std::atoi(argv[5]);
    QStringList args;
    for (int i = 6; i < argc; ++i)
        args << QString::fromUtf8(argv[i]);
    // The application sees the program's name alone: no argument of the body is taken for one of
    // Qt's own.
    static int applicationArgc = 1;
    QApplication application(applicationArgc, argv);
    const auto body = bodies().find(key);
    if (body == bodies().end()) {
        std::fprintf(stderr, "no stopped-run body is named %s\n", key.c_str());
        ::_exit(5);
    }
    const StoppedRun::Reached reached = [&](const QString& name) {
        if (name != step)
            return;
        const char signal = 1;
        char answer;
        ssize_t n;
        if (::write(said, &signal, 1) != 1)
            ::_exit(3);
        while ((n = ::read(go, &answer, 1)) < 0 && errno == EINTR) { }
        if (n != 1)
            ::_exit(3);
    };
    int status = 2;
    try {
        status = body->second(args, reached);
    } catch (...) {
    }
    std::fflush(stdout);
    std::fflush(stderr);
    // No destructor runs: the run ends as the program would at that point, its files as they
    // stand.
    ::_exit(status);
}

} // namespace testing_support
