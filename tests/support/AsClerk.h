#pragma once
// Work done as a clerk does it: in a process of its own (this test program started anew, see
// StoppedRun.h), as another user than the owner of the test's files when the test runs as root,
// whom no permission stops. A file the clerk may not write then refuses the clerk as it would at
// the office.
//
// The work is registered at namespace scope of a test file, as a stopped run's body is, and gets
// the texts it is given; it answers a text:
//
//     const testing_support::ClerksWork exporting("exporting", [](const QStringList& args) { return doTheWork(args.at(0)); });
//
//     const std::optional<QString> said = testing_support::asClerk(exporting, {file});
//     if (!said)
//         GTEST_SKIP() << "the test cannot act as a clerk here";
//
// What the work reaches (folders, the database file and its folder) must let that user in; the
// clerk's temporary folder (TMPDIR) is one of its own.
#include "support/StoppedRun.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <source_location>

namespace testing_support {

class ClerksWork {
public:
    using Run = std::function<QString(const QStringList& args)>;
    ClerksWork(const char* name, Run run, std::source_location where = std::source_location::current());
    const StoppedRun::Body& body() const { return m_body; }

private:
    StoppedRun::Body m_body;
};

// Runs `work` with `args` as a clerk and answers the text it answered; nullopt when the test
// cannot act as a clerk here (nor learn the answer).
std::optional<QString> asClerk(const ClerksWork& work, const QStringList& args = {});

} // namespace testing_support
