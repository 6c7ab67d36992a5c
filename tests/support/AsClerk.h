#pragma once
// Work done as a clerk does it: in a process of its own (this test program started anew, see
// AnsweringWork.h), as another user than the owner of the test's files when the test runs as
// root, whom no permission stops. A file the clerk may not write then refuses the clerk as it
// would at the office.
//
// The work is registered at namespace scope of a test file, as a stopped run's body is, and gets
// the texts it is given; it answers a text:
//
//     const testing_support::ClerksWork exporting("exporting", [](const QStringList& args) { return doTheWork(args.at(0)); });
//
//     const std::optional<QString> said = testing_support::asClerk(exporting, {file});
//     if (!said)
//         return; // skipped, or failed, by asClerk
//
// What the work reaches (folders, the database file and its folder) must let that user in; the
// clerk's temporary folder (TMPDIR) is one of its own.
#include "support/AnsweringWork.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace testing_support {

using ClerksWork = AnsweringWork;

// Runs `work` with `args` as a clerk and answers the text it answered. Without an answer the test
// is already marked: skipped when it cannot become the clerk here (the system refuses the other
// user, or that user cannot reach its temporary folder), with the reason; failed when the work
// failed (an exception, a signal, a failed check, an exit of its own), with how its process ended
// and what it wrote on its error output. The clerk is in no group but its own and `groups`.
std::optional<QString> asClerk(const ClerksWork& work, const QStringList& args = {}, const std::vector<gid_t>& groups = {});

} // namespace testing_support
