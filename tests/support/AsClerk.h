#pragma once
// A run of the program's own code as a clerk would run it: in a process of its own (a fork of the
// test program, see StoppedRun.h), as another user than the files' owner when the test runs as
// root, whom no permission stops. A test of what a clerk may not write runs its writer so.
#include <QString>

#include <functional>
#include <optional>

namespace testing_support {

struct ClerksRun {
    bool done;   // what the body answered
    QString said; // what it said (a message), as it set it
};

// Runs `body` as a clerk: it answers whether it did its work and may set what it said. nullopt
// when the test cannot act as a clerk here.
std::optional<ClerksRun> runAsClerk(const std::function<bool(QString* said)>& body);

} // namespace testing_support
