#pragma once
// A run of the program's own code in a process of its own (a fork of the test program), stopped
// at a step it names: the run says through a pipe when it reaches that step and waits there until
// the test kills it (as a crash or a power cut ends a program) or lets it go on. The test never
// guesses with a sleep where the other process is.
//
//     testing_support::StoppedRun run("stamped", [&](const testing_support::StoppedRun::Reached& reached) {
//         QSqlDatabase c = db::open(file, QStringLiteral("child"));
//         return doTheWork(c, [&](Step s) { reached(nameOf(s)); }) ? 0 : 1;
//     });
//     ASSERT_TRUE(run.stopped());
//     EXPECT_TRUE(run.kill());
//
// The child runs in a copy of the test program with only the forking thread: it may use the
// database layer and plain files, not windows. A program with windows of its own is a process
// started anew (see Desks.h).
#include <QString>
#include <functional>
#include <sys/types.h>

namespace testing_support {

class StoppedRun {
public:
    using Reached = std::function<void(const QString& step)>;

    // Runs `body` in a child process: it calls reached(name) at each of its steps and stops at the
    // one named `step`. Its answer is the child's exit status (2 when it throws). Returns once the
    // child stopped at the step or ended.
    StoppedRun(const QString& step, const std::function<int(const Reached& reached)>& body);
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

private:
    int wait();
    pid_t m_pid = -1;
    int m_go = -1;
    bool m_stopped = false;
    bool m_ended = false;
};

} // namespace testing_support
