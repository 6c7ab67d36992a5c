#include "support/StoppedRun.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <map>
#include <sched.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace testing_support {

namespace {

// The first argument of a process started as a stopped run; then the body's key, the step, the
// descriptors of its two pipes, its namespaces ("-", "own" or the process whose namespaces it
// enters), and the body's arguments.
constexpr char kFlag[] = "--vorso-stopped-run";

// The exit status of a run whose own checks failed.
constexpr int kChecksFailed = 7;

bool writeWhole(const char* path, const QByteArray& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    return ok;
}

std::map<std::string, StoppedRun::Body::Run>& bodies()
{
    static std::map<std::string, StoppedRun::Body::Run> registered;
    return registered;
}

} // namespace

QString enterNamespaces(const RunNamespaces& namespaces)
{
    const char* refused = nullptr;
    if (namespaces.own) {
        const QByteArray uidMap = "0 " + QByteArray::number(::getuid()) + " 1";
        const QByteArray gidMap = "0 " + QByteArray::number(::getgid()) + " 1";
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            refused = "unshare";
        else if (!writeWhole("/proc/self/setgroups", "deny") || !writeWhole("/proc/self/uid_map", uidMap)
                 || !writeWhole("/proc/self/gid_map", gidMap))
            refused = "uid_map";
        // What is mounted from now on stays in this namespace.
        else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            refused = "private";
    } else if (namespaces.of > 0) {
        // The other run owns its user namespace, so this one may enter it, then its mount namespace.
        const QByteArray ns = "/proc/" + QByteArray::number(namespaces.of) + "/ns/";
        const int user = ::open((ns + "user").constData(), O_RDONLY | O_CLOEXEC);
        const int mount = ::open((ns + "mnt").constData(), O_RDONLY | O_CLOEXEC);
        if (user < 0 || mount < 0)
            refused = "open";
        else if (::setns(user, CLONE_NEWUSER) != 0)
            refused = "setns user";
        else if (::setns(mount, CLONE_NEWNS) != 0)
            refused = "setns mnt";
        const int error = errno;
        for (const int fd : {user, mount})
            if (fd >= 0)
                ::close(fd);
        errno = error;
    }
    if (!refused)
        return QString();
    return QString::fromLatin1(refused) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

QByteArray namespacesWord(const RunNamespaces& namespaces)
{
    return namespaces.own ? QByteArray("own") : namespaces.of > 0 ? QByteArray::number(namespaces.of) : QByteArray("-");
}

RunNamespaces namespacesOfWord(const QByteArray& word)
{
    if (word == "own")
        return {.own = true};
    return {.of = word == "-" ? 0 : pid_t(word.toLong())};
}

StoppedRun::Body::Body(const char* name, Run run, std::source_location where) : m_key(std::string(where.file_name()) + ':' + name)
{
    // Two bodies of one name in one file: the program refuses to start rather than run the
    // wrong one.
    if (!bodies().emplace(m_key, std::move(run)).second) {
        std::fprintf(stderr, "two stopped-run bodies are named %s\n", m_key.c_str());
        std::abort();
    }
}

StoppedRun::StoppedRun(const QString& step, const Body& body, const QStringList& args, Namespaces namespaces)
{
    int said[2], go[2];
    // The child's error output: a file in memory, which goes with the last of its descriptors.
    m_errors = ::memfd_create("stopped-run-errors", MFD_CLOEXEC);
    if (m_errors < 0)
        return;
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
                            QByteArray::number(childGo),
                            namespacesWord(namespaces)};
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
    ::posix_spawn_file_actions_adddup2(&actions, m_errors, STDERR_FILENO);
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
    if (m_errors >= 0)
        ::close(m_errors);
}

int StoppedRun::wait()
{
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) { }
    m_ended = true;
    m_status = status;
    // What the run said is shown where it would have been shown had it written there itself.
    const QByteArray errors = errorOutput();
    if (!errors.isEmpty()) {
        std::fwrite(errors.constData(), 1, size_t(errors.size()), stderr);
        std::fflush(stderr);
    }
    return status;
}

QString StoppedRun::ending() const
{
    if (m_pid <= 0)
        return QStringLiteral("never started");
    if (!m_ended)
        return QStringLiteral("still running");
    if (WIFSIGNALED(m_status))
        return QStringLiteral("signal %1 (%2)")
            .arg(WTERMSIG(m_status))
            .arg(QString::fromLocal8Bit(::strsignal(WTERMSIG(m_status))));
    return QStringLiteral("status %1").arg(WEXITSTATUS(m_status));
}

QByteArray StoppedRun::errorOutput() const
{
    QByteArray out;
    if (m_errors < 0)
        return out;
    char buffer[4096];
    ssize_t n;
    for (off_t at = 0; (n = ::pread(m_errors, buffer, sizeof buffer, at)) != 0; at += n > 0 ? n : 0) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        out.append(buffer, n);
    }
    return out;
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
    return argc >= 7 && std::strcmp(argv[1], kFlag) == 0;
}

void runStoppedRun(int argc, char** argv)
{
    const std::string key = argv[2];
    const QString step = QString::fromUtf8(argv[3]);
    const int said = std::atoi(argv[4]);
    const int go = std::atoi(argv[5]);
    if (const QString refused = enterNamespaces(namespacesOfWord(argv[6])); !refused.isEmpty()) {
        std::fprintf(stderr, "%s\n", refused.toLocal8Bit().constData());
        ::_exit(StoppedRun::kNamespacesRefused);
    }
    QStringList args;
    for (int i = 7; i < argc; ++i)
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
    // The body's own checks are said once, on its error output, below.
    ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
    delete listeners.Release(listeners.default_result_printer());
    int status = 2;
    try {
        status = body->second(args, reached);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "the run threw: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "the run threw something that is no exception\n");
    }
    // The body's own checks: outside a test they land in the program's result, not in a test's.
    const ::testing::TestResult& checks = ::testing::UnitTest::GetInstance()->ad_hoc_test_result();
    if (checks.Failed()) {
        for (int i = 0; i < checks.total_part_count(); ++i) {
            const ::testing::TestPartResult& part = checks.GetTestPartResult(i);
            if (part.failed())
                std::fprintf(stderr, "%s:%d: a check of the run failed\n%s\n", part.file_name() ? part.file_name() : "?",
                             part.line_number(), part.message());
        }
        status = kChecksFailed;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    // No destructor runs: the run ends as the program would at that point, its files as they
    // stand.
    ::_exit(status);
}

} // namespace testing_support
