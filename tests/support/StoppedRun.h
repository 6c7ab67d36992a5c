#pragma once
// A run of the program's own code in a process of its own, stopped at a step it names: the run
// says through a pipe when it reaches that step and waits there until the test kills it (as a
// crash or a power cut ends a program) or lets it go on. The test never guesses with a sleep
// where the other process is.
//
// The process is this test program started anew, never a copy of the running one: a copy keeps
// only the thread that made it, and a lock another thread held at that instant (the allocator's,
// a library's) would stay held there forever. So what the process runs cannot be a closure of the
// test: it is a body registered at namespace scope of a test file, under a name unique in that
// file, given a list of texts (paths, numbers) as its arguments. Nothing of the test's memory is
// there: the body sets up what it needs itself (the program's connection or its own, the
// settings file, the clock, the desk, the prompter...).
//
//     const testing_support::StoppedRun::Body stamping("stamping", [](const QStringList& args, const testing_support::StoppedRun::Reached& reached) {
//         QSqlDatabase c = db::open(args.at(0), QStringLiteral("child"));
//         return doTheWork(c, [&](Step s) { reached(nameOf(s)); }) ? 0 : 1;
//     });
//
//     testing_support::StoppedRun run("stamped", stamping, {database.file()});
//     ASSERT_TRUE(run.stopped());
//     EXPECT_TRUE(run.kill());
//
// The process runs in a QApplication on the offscreen platform, as every test program does, in
// this process's working folder and environment (under a share's lock rules when this process
// is). A program with windows and requests of its own is a desk (see Desks.h).
//
// What the run writes on its error output is kept (errorOutput()) and passed on to this
// process's error output when it ends. A body that throws ends the run with status 2 and the
// exception's text; one whose own checks (EXPECT_...) failed ends it with status 7 and their
// texts, whatever it answered.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <source_location>
#include <string>
#include <sys/types.h>

namespace testing_support {

// The namespaces a stopped run works in: this process's own (the default); a user namespace of its
// own, in which this process's user is the superuser, with a mount namespace of its own (`own`);
// or those of another run that made its own (`of`, that run's process). Entered first thing,
// while the process has one thread, as the system asks. A run that cannot enter them ends with
// status StoppedRun::kNamespacesRefused, saying why on its error output.
struct RunNamespaces {
    bool own = false;
    pid_t of = 0;
};

// Enters `namespaces`, as a process started anew does first thing, while it has one thread (the
// system refuses a user namespace to a process with threads). Answers the step the system
// refused and why ("unshare: Operation not permitted"), or nothing once they are entered.
QString enterNamespaces(const RunNamespaces& namespaces);
// The namespaces as one word of a command line or an environment ("-", "own" or the process
// whose namespaces are entered), and back.
QByteArray namespacesWord(const RunNamespaces& namespaces);
RunNamespaces namespacesOfWord(const QByteArray& word);

class StoppedRun {
public:
    using Reached = std::function<void(const QString& step)>;
    using Namespaces = RunNamespaces;
    // The exit status of a run that the system did not let into its namespaces.
    static constexpr int kNamespacesRefused = 6;

    // What a stopped run runs: registered when the program starts, found again by the process
    // started anew. It calls reached(name) at each of its steps; its answer is the process's exit
    // status (2 when it throws).
    class Body {
    public:
        using Run = std::function<int(const QStringList& args, const Reached& reached)>;
        Body(const char* name, Run run, std::source_location where = std::source_location::current());
        Body(const Body&) = delete;
        Body& operator=(const Body&) = delete;
        const std::string& key() const { return m_key; }

    private:
        std::string m_key;
    };

    // Runs `body` with `args` in a process of its own, which stops at the step named `step`.
    // Returns once the process stopped at the step or ended.
    StoppedRun(const QString& step, const Body& body, const QStringList& args = {}, Namespaces namespaces = {});
    // Lets a stopped run go on and waits for its end.
    ~StoppedRun();
    StoppedRun(const StoppedRun&) = delete;
    StoppedRun& operator=(const StoppedRun&) = delete;

    // True when the child reached the step (false: it ended, or died, before it).
    bool stopped() const { return m_stopped; }
    // Ends the child where it stands with SIGKILL; true when the kill was what ended it.
    bool kill();
    // Lets the child go on to its end: its exit status, or -1 when a signal ended it.
    int letGo();
    pid_t pid() const { return m_pid; }
    // Once the child ended: how ("status 2", "signal 11 (Segmentation fault)"; "never started").
    QString ending() const;
    // What the child wrote on its error output so far.
    QByteArray errorOutput() const;

private:
    int wait();
    pid_t m_pid = -1;
    int m_go = -1;
    int m_errors = -1;
    int m_status = 0;
    bool m_stopped = false;
    bool m_ended = false;
};

// For the test program's main, before anything else is made: true when this process was started
// as a stopped run.
bool startedAsStoppedRun(int argc, char** argv);
// Then runs its body in an application of its own and ends the process with the body's answer.
[[noreturn]] void runStoppedRun(int argc, char** argv);

} // namespace testing_support
