// The tests' works run in processes of their own, as a clerk or on a small disk: a work that
// fails there (it throws, it dies by a signal, one of its own checks fails, it ends by itself)
// fails the test that ran it, saying how the process ended and what it wrote; only a test that
// cannot become the clerk, or whose system refuses it a small disk, is skipped, and says why. The
// clerk is another user than the test's files' owner, in none of the superuser's groups.
#include "support/AsClerk.h"
#include "support/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <grp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testing_support::AnsweringWork;
using testing_support::StoppedRun;

// Who the work runs as: its user, and how many supplementary groups it has.
const AnsweringWork whoAmI("whoAmI", [](const QStringList&) {
    return QStringLiteral("%1 %2").arg(::geteuid()).arg(::getgroups(0, nullptr));
});

const AnsweringWork throwing("throwing", [](const QStringList&) -> QString { throw std::runtime_error("o cálculo não fecha"); });

// Ends this process by a segmentation fault, leaving no core file behind.
void crash()
{
    const rlimit none = {0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
    ::prctl(PR_SET_DUMPABLE, 0);
    std::raise(SIGSEGV);
}

const AnsweringWork crashing("crashing", [](const QStringList&) -> QString {
    crash();
    return QStringLiteral("still here");
});

const AnsweringWork checking("checking", [](const QStringList&) {
    EXPECT_EQ(2 + 2, 5) << "a soma do escriturário";
    return QStringLiteral("answered all the same");
});

const AnsweringWork leaving("leaving", [](const QStringList&) -> QString { ::_exit(9); });

// Holders of a small disk that never mount it: one crashes before, one is refused the mount by the
// system, one is refused its namespaces (as StoppedRun says it).
const StoppedRun::Body crashingHolder("crashingHolder", [](const QStringList&, const StoppedRun::Reached&) {
    crash();
    return 0;
});
const StoppedRun::Body refusedMount("refusedMount", [](const QStringList&, const StoppedRun::Reached&) {
    std::fprintf(stderr, "mount: Operation not permitted\n");
    return testing_support::SmallDisk::kMountRefused;
});
const StoppedRun::Body refusedNamespaces("refusedNamespaces", [](const QStringList&, const StoppedRun::Reached&) {
    std::fprintf(stderr, "unshare: Operation not permitted\n");
    return StoppedRun::kNamespacesRefused;
});

// The failures and skips a statement reports, as the test's own output would show them.
struct Reported {
    std::string failures;
    std::string skips;
};

Reported reportedBy(const std::function<void()>& statement)
{
    ::testing::TestPartResultArray results;
    {
        const ::testing::ScopedFakeTestPartResultReporter intercepting(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        statement();
    }
    Reported reported;
    for (int i = 0; i < results.size(); ++i) {
        const ::testing::TestPartResult& part = results.GetTestPartResult(i);
        (part.skipped() ? reported.skips : reported.failures) += std::string(part.message()) + "\n";
    }
    return reported;
}

TEST(AnsweringWork, TheClerkIsAnotherUserInNoneOfTheSuperusersGroups)
{
    const std::optional<QString> said = testing_support::asClerk(whoAmI);
    if (!said)
        return; // skipped, or failed, by asClerk
    if (::geteuid() == 0)
        EXPECT_EQ(said->toStdString(), "65534 0");
    else
        EXPECT_EQ(said->section(u' ', 0, 0), QString::number(::geteuid()));
}

// Each way a work fails, run by `run`: the failure the test is told says `failed` first, then how
// the work's process ended and what it wrote; nothing is answered and nothing skipped.
void expectEachFailureSaid(const std::string& failed, const std::function<std::optional<QString>(const AnsweringWork&)>& run)
{
    struct Case {
        const char* what;
        const AnsweringWork* work;
        std::vector<std::string> said; // each in the failure's text
    } cases[] = {
        {"an exception", &throwing, {"status 2", "the run threw: o cálculo não fecha"}},
        {"a crash", &crashing, {"signal 11 (Segmentation fault)"}},
        {"a check of its own that failed", &checking, {"status 7", "a check of the run failed", "a soma do escriturário"}},
        {"an exit of its own", &leaving, {"status 9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<QString> answered = QStringLiteral("(not run)");
        const Reported reported = reportedBy([&] { answered = run(*c.work); });
        EXPECT_FALSE(answered);
        EXPECT_EQ(reported.skips, "");
        EXPECT_NE(reported.failures.find(failed), std::string::npos) << reported.failures;
        for (const std::string& part : c.said)
            EXPECT_NE(reported.failures.find(part), std::string::npos) << part << " is not in: " << reported.failures;
    }
}

TEST(AnsweringWork, AWorkThatFailsAsAClerkFailsTheTestSayingHowItsProcessEnded)
{
    // Where the system refuses the test the clerk, the test is skipped as every clerk's test is.
    if (!testing_support::asClerk(whoAmI))
        return;
    expectEachFailureSaid("the clerk's work failed: its process ended with ",
                          [](const AnsweringWork& work) { return testing_support::asClerk(work); });
}

TEST(AnsweringWork, AWorkThatFailsOnASmallDiskFailsTheTestSayingHowItsProcessEnded)
{
    testing_support::SmallDisk disk(64 * 1024);
    if (!disk.ok())
        GTEST_SKIP() << disk.reason().toStdString();
    expectEachFailureSaid("the work on the small disk failed: its process ended with ",
                          [&disk](const AnsweringWork& work) { return disk.answerInside(work); });
}

// Only a test that cannot become the clerk is skipped, with the reason: here, since the system's
// temporary folder is one the clerk may not enter.
TEST(AnsweringWork, ATestThatCannotBecomeTheClerkIsSkippedWithTheReason)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser becomes another user: elsewhere the test's user is the clerk";
    // Where the system refuses the superuser the other user (a user namespace), that refusal is
    // what skips, as it skips every clerk's test.
    if (!testing_support::asClerk(whoAmI))
        return;
    QTemporaryDir closed;
    ASSERT_EQ(::chmod(QFile::encodeName(closed.path()).constData(), 0700), 0);
    const QByteArray systemTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(closed.path()));
    std::optional<QString> answered = QStringLiteral("(not run)");
    const Reported reported = reportedBy([&] { answered = testing_support::asClerk(whoAmI); });
    if (systemTemp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", systemTemp);

    EXPECT_FALSE(answered);
    EXPECT_EQ(reported.failures, "");
    EXPECT_NE(reported.skips.find("the clerk (user 65534) cannot write into its temporary folder "
                                  + QFile::encodeName(closed.path()).toStdString()),
              std::string::npos)
        << reported.skips;
}

// A small disk is refused only by the system (its namespaces or its mount), which skips the test
// with the reason; a holder that dies before it mounted the disk fails the test, saying how its
// process ended.
TEST(SmallDisk, OnlyTheSystemsRefusalSkipsAndAHolderThatCrashesFailsTheTest)
{
    {
        // The crash comes after the namespaces, where the system makes them.
        const testing_support::SmallDisk real(64 * 1024);
        if (!real.ok())
            GTEST_SKIP() << real.reason().toStdString();
    }
    struct Case {
        const char* what;
        const StoppedRun::Body* holder;
        bool fails;
        std::string said; // in the reason, and in the failure when it fails
    } cases[] = {
        {"the mount refused", &refusedMount, false,
         "this system does not let the test mount a small disk (mount: Operation not permitted)"},
        {"the namespaces refused", &refusedNamespaces, false,
         "this system does not let the test mount a small disk (unshare: Operation not permitted)"},
        {"a crash before the mount", &crashingHolder, true,
         "the small disk's holder failed: its process ended with signal 11 (Segmentation fault)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool ok = true;
        std::string reason;
        const Reported reported = reportedBy([&] {
            const testing_support::SmallDisk disk(64 * 1024, *c.holder);
            ok = disk.ok();
            reason = disk.reason().toStdString();
        });
        EXPECT_FALSE(ok);
        EXPECT_NE(reason.find(c.said), std::string::npos) << reason;
        EXPECT_EQ(reported.skips, "");
        if (c.fails)
            EXPECT_NE(reported.failures.find(c.said), std::string::npos) << reported.failures;
        else
            EXPECT_EQ(reported.failures, "");
    }
}

} // namespace
