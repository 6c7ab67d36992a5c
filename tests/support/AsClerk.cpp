/*
 * Runs a registered work as a clerk and turns its ending into the answer, a gtest skip, or a
 * failure.
 */
#include "support/AsClerk.h"

#include <gtest/gtest.h>

namespace testing_support {

std::optional<QString> asClerk(const ClerksWork& work, const QStringList& args, const std::vector<gid_t>& groups)
{
    const AnsweringWork::Answer answer = work.run(args, {.asClerk = true, .clerksGroups = groups});
    switch (answer.ending) {
    case AnsweringWork::Answer::Answered:
        return answer.text;
    case AnsweringWork::Answer::NotReady:
        // GTEST_SKIP returns from its enclosing function, so the lambda keeps asClerk going to
        // return nullopt.
        [&] { GTEST_SKIP() << answer.text.toStdString(); }();
        break;
    case AnsweringWork::Answer::Failed:
        ADD_FAILURE() << "the clerk's work failed: " << answer.text.toStdString();
        break;
    }
    return std::nullopt;
}

} // namespace testing_support
