// The tests' works run in processes of their own, as a clerk or on a small disk: a work that
// fails there (it throws, it dies by a signal, one of its own checks fails, it ends by itself)
// fails the test that ran it, saying how the process ended and what it wrote; only a test that
// cannot become the clerk is skipped, and says why. The clerk is another user than the test's
// files' owner, in none of the superuser's groups.
#include "support/AsClerk.h"
#include "support/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <csignal>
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

// Who the work runs as: its user, and how many supplementary groups it has.
const AnsweringWork whoAmI("whoAmI", [](const QStringList&) {
    return QStringLiteral("%1 %2").arg(::geteuid()).arg(::getgroups(0, nullptr));
});

const AnsweringWork throwing("throwing", [](const QStringList&) -> QString { throw std::runtime_error("o cálculo não fecha"); });

const AnsweringWork crashing("crashing", [](const QStringList&) -> QString {
    // No core file is left behind by the crash.
    const rlimit none = {0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
    ::prctl(PR_SET_DUMPABLE, 0);
    std::raise(SIGSEGV);
    return QStringLiteral("still here");
});

const AnsweringWork checking("checking", [](const QStringList&) {
    EXPECT_EQ(2 + 2, 5) << "a soma do escriturário";
    return QStringLiteral("answered all the same");
});

const AnsweringWork leaving("leaving", [](const QStringList&) -> QString { ::_exit(9); });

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
    ASSERT_TRUE(said);
    if (::geteuid() == 0)
        EXPECT_EQ(said->toStdString(), "65534 0");
    else
        EXPECT_EQ(said->section(u' ', 0, 0), QString::number(::geteuid()));
}

TEST(AnsweringWork, AWorkThatFailsFailsTheTestSayingHowItsProcessEnded)
{
    testing_support::SmallDisk disk(64 * 1024);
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
    // Where the works run: as a clerk, and on the small disk where the system makes one.
    struct Runner {
        const char* where;
        std::string failed; // what the failure says first
        std::function<std::optional<QString>(const AnsweringWork&)> run;
    };
    std::vector<Runner> runners = {
        {"as a clerk", "the clerk's work failed: its process ended with ",
         [](const AnsweringWork& work) { return testing_support::asClerk(work); }},
    };
    if (disk.ok())
        runners.push_back({"on a small disk", "the work on the small disk failed: its process ended with ",
                           [&disk](const AnsweringWork& work) { return disk.answerInside(work); }});
    for (const Runner& runner : runners) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", " + runner.where);
            std::optional<QString> answered = QStringLiteral("(not run)");
            const Reported reported = reportedBy([&] { answered = runner.run(*c.work); });
            EXPECT_FALSE(answered);
            EXPECT_EQ(reported.skips, "");
            EXPECT_NE(reported.failures.find(runner.failed), std::string::npos) << reported.failures;
            for (const std::string& part : c.said)
                EXPECT_NE(reported.failures.find(part), std::string::npos) << part << " is not in: " << reported.failures;
        }
    }
}

// Only a test that cannot become the clerk is skipped, with the reason: here, since the system's
// temporary folder is one the clerk may not enter.
TEST(AnsweringWork, ATestThatCannotBecomeTheClerkIsSkippedWithTheReason)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser becomes another user: elsewhere the test's user is the clerk";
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

} // namespace
