// External programs run through the process seam: input handed over a piece at a time as it is
// made, to a program that reads it all or to one that ends without reading it.
#include "platform/ui/Processes.h"

#include <gtest/gtest.h>

namespace {

// `count` pieces of `size` bytes each, then the end.
std::function<QByteArray()> pieces(int count, int size, int* given)
{
    return [=]() {
        if (*given >= count)
            return QByteArray();
        ++*given;
        return QByteArray(size, 'x');
    };
}

} // namespace

TEST(Processes, PiecesReachTheProgramWholeAndInOrder)
{
    ui::RealProcessRunner runner;
    int given = 0;
    const ui::ProcessResult r = runner.runPieces(QStringLiteral("wc"), {QStringLiteral("-c")}, pieces(48, 65536, &given), 30000);
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output.trimmed(), QByteArray::number(48 * 65536));
    EXPECT_EQ(given, 48);

    // The order of the pieces is kept.
    int n = 0;
    const ui::ProcessResult cat = runner.runPieces(
        QStringLiteral("cat"), {}, [&n]() { return n < 3 ? QByteArray::number(++n) + "\n" : QByteArray(); }, 30000);
    EXPECT_EQ(cat.output, QByteArray("1\n2\n3\n"));

    // The whole input at once goes the same way.
    EXPECT_EQ(runner.run(QStringLiteral("wc"), {QStringLiteral("-c")}, QByteArray(70000, 'y'), 30000).output.trimmed(),
              QByteArray("70000"));
}

TEST(Processes, AProgramThatEndsWithoutReadingIsGivenNoMore)
{
    ui::RealProcessRunner runner;
    int given = 0;
    // A time-out longer than ctest lets the test's entry run: a runner that waited it out rather
    // than see the program's end would fail the entry.
    const ui::ProcessResult r = runner.runPieces(QStringLiteral("true"), {}, pieces(400, 1 << 20, &given), 600000);
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_LT(given, 400);

    const ui::ProcessResult missing = runner.runPieces(QStringLiteral("/nonexistent/lp"), {}, pieces(1, 10, &given), 1000);
    EXPECT_FALSE(missing.started);
}
