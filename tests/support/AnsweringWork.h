#pragma once
// A work that answers a short text, run in a process of its own: this test program started anew
// (see StoppedRun.h), never a copy of the running one. So the work is registered at namespace
// scope of a test file, under a name unique in that file, and gets texts (paths, numbers) as its
// arguments; it sets up itself what it needs (the program's connection, the clock, the prompter):
//
//     const testing_support::AnsweringWork exporting("exporting", [](const QStringList& args) {
//         return doTheWork(args.at(0));
//     });
//
// asClerk() (AsClerk.h) runs one as a clerk, SmallDisk::answerInside() on a small disk. A work
// that throws, dies or fails one of its own checks (EXPECT_...) gives no answer: the test is told
// how its process ended and what it wrote on its error output.
#include "support/StoppedRun.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <source_location>
#include <sys/types.h>
#include <vector>

namespace testing_support {

// Where and as whom an answering work runs.
struct WorkSetting {
    // As a clerk: when this process is the superuser's, as another user (nobody), whom the
    // permissions of files bind; otherwise as this process's own user.
    bool asClerk = false;
    // The groups the clerk is in besides its own (none by default: never the superuser's).
    std::vector<gid_t> clerksGroups;
    // The system's temporary folder (TMPDIR) the work sees; by default one of its own, which the
    // clerk may write.
    QString temporaryFolder;
    RunNamespaces namespaces;
};

class AnsweringWork {
public:
    using Run = std::function<QString(const QStringList& args)>;
    using Setting = WorkSetting;
    AnsweringWork(const char* name, Run run, std::source_location where = std::source_location::current());

    struct Answer {
        enum Ending {
            Answered, // `text` is the work's answer
            NotReady, // the process could not become what it was asked to be (`text` says why)
            Failed,   // the work gave no answer (`text` says how its process ended, and what it said)
        } ending = Failed;
        QString text;
    };
    Answer run(const QStringList& args, const Setting& setting = {}) const;

private:
    StoppedRun::Body m_body;
};

} // namespace testing_support
