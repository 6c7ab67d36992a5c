// Every test program runs inside a QApplication on Qt's offscreen platform.
#include "support/Desks.h"
#include "support/StoppedRun.h"
#include "support/WindowsShare.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>
#include <optional>
#include <sys/resource.h>
#include <utility>

namespace {

// With VORSO_TEST_COSTS=<file>, each case appends a line to the file: its processor seconds
// (user + system, with the programs it started and waited for), its wall seconds and its name.
// scripts/suite_costs.py reads it to show where the suite spends its time.
class CostLog : public ::testing::EmptyTestEventListener {
public:
    explicit CostLog(const QString& file) : m_file(file) { m_file.open(QIODevice::Append | QIODevice::Text); }

    void OnTestStart(const ::testing::TestInfo&) override
    {
        m_cpu = processorSeconds();
        m_wall.start();
    }

    void OnTestEnd(const ::testing::TestInfo& info) override
    {
        m_file.write(QByteArray::number(processorSeconds() - m_cpu, 'f', 3) + ' '
                     + QByteArray::number(double(m_wall.elapsed()) / 1000.0, 'f', 3) + ' ' + info.test_suite_name() + '.'
                     + info.name() + '\n');
        m_file.flush();
    }

private:
    static double processorSeconds()
    {
        double total = 0;
        for (const int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
            rusage usage{};
            getrusage(who, &usage);
            total += double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
                + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        }
        return total;
    }

    QFile m_file;
    double m_cpu = 0;
    QElapsedTimer m_wall;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Started to run under a share's lock rules, a process that is not under them would pass
    // its cases for nothing.
    if (!qEnvironmentVariableIsEmpty("VORSO_WINDOWS_LOCKS_DIR") && !testing_support::underWindowsLockRules()) {
        std::fprintf(stderr, "VORSO_WINDOWS_LOCKS_DIR is set, but the library of the share's lock rules is not loaded\n");
        return 1;
    }
    // Started anew to run a body of a test to its step (see StoppedRun.h): that body alone.
    if (testing_support::startedAsStoppedRun(argc, argv))
        testing_support::runStoppedRun(argc, argv);
    // Started as the other desk of a test in namespaces of its own: entered while this process
    // has one thread.
    testing_support::enterDesksNamespaces();
    // What the program, Qt and the programs a test starts keep for their user goes to a folder of
    // this run, never among the developer's own, nor is the developer's read: their settings (the
    // file dialog's history and last folder, in QtProject.conf), their state (the program's
    // records of copies under way into files written in place), their caches and data, and their
    // runtime files. The processes it starts anew (stopped runs, the other desk, a child killed on
    // purpose) share it; it goes when the program ends.
    constexpr char kUserFolder[] = "VORSO_TEST_USER_FOLDER";
    std::optional<QTemporaryDir> user;
    if (qEnvironmentVariableIsEmpty(kUserFolder)) {
        user.emplace(QDir(QDir::tempPath()).filePath(QStringLiteral("vorso-test-user-XXXXXX")));
        if (user->isValid()) {
            qputenv(kUserFolder, QFile::encodeName(user->path()));
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(user->path()));
            for (const auto& [variable, folder] : {std::pair{"XDG_CONFIG_HOME", "config"}, std::pair{"XDG_STATE_HOME", "state"},
                                                   std::pair{"XDG_CACHE_HOME", "cache"}, std::pair{"XDG_DATA_HOME", "data"}})
                qputenv(variable, QFile::encodeName(user->filePath(QString::fromLatin1(folder))));
        }
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (const QString costs = qEnvironmentVariable("VORSO_TEST_COSTS"); !costs.isEmpty())
        ::testing::UnitTest::GetInstance()->listeners().Append(new CostLog(costs));
    return RUN_ALL_TESTS();
}
