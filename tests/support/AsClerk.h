#pragma once
// Work done as a clerk does it: in a process of its own (a fork of the test program, see
// StoppedRun.h), as another user than the owner of the test's files when the test runs as root,
// whom no permission stops. A file the clerk may not write then refuses the clerk as it would at
// the office.
//
//     const std::optional<QString> said = testing_support::asClerk([&] { return doTheWork(); });
//     if (!said)
//         GTEST_SKIP() << "the test cannot act as a clerk here";
//
// What the work reaches (folders, the database file and its folder) must let that user in; the
// clerk's temporary folder (TMPDIR) is one of its own.
#include <QString>

#include <functional>
#include <optional>

namespace testing_support {

// Runs `work` as a clerk and answers the text it answered; nullopt when the test cannot act as a
// clerk here (nor learn the answer).
std::optional<QString> asClerk(const std::function<QString()>& work);

} // namespace testing_support
