// A file the clerk asked for is written whole or not at all: an export killed part-way leaves the
// earlier file of its name as it was and only a hidden work file, which the next export of that
// name removes (never the work file of an export another desk is still writing).
#include "platform/files/ExportFile.h"
#include "support/StoppedRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(absent)");
}

// The sizes of the work files of "Relatório.pdf" in the folder.
QList<qint64> workFiles(const QString& folder)
{
    static const QRegularExpression name(QStringLiteral("^\\.Relatório\\.pdf\\.#vorso#[A-Za-z0-9]{6}$"));
    QList<qint64> sizes;
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        if (name.match(file.fileName()).hasMatch())
            sizes << file.size();
    return sizes;
}

TEST(ExportFiles, AnExportKilledPartWayLeavesTheEarlierFileAndTheNextOneRemovesWhatItLeft)
{
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("Relatório.pdf"));
    {
        QFile earlier(target);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("versão anterior");
    }
    {
        testing_support::StoppedRun run(QStringLiteral("metade"), [&](const testing_support::StoppedRun::Reached& reached) {
            files::ExportFile file(target);
            if (!file.open() || file.write(QByteArray(200 * 1024, 'a')) < 0)
                return 1;
            reached(QStringLiteral("metade"));
            file.write(QByteArray(200 * 1024, 'b'));
            return file.commit() ? 0 : 1;
        });
        ASSERT_TRUE(run.stopped());
        EXPECT_TRUE(run.kill());
    }
    EXPECT_EQ(contents(target), "versão anterior");
    const QList<qint64> left = workFiles(folder.path());
    ASSERT_EQ(left.size(), 1);
    EXPECT_GT(left[0], 0);

    // The next export of that name removes what the killed one left ...
    files::ExportFile other(target);
    ASSERT_TRUE(other.open());
    const QList<qint64> live = workFiles(folder.path());
    EXPECT_EQ(live, QList<qint64>{0});
    // ... and one that starts while that export still writes leaves its work file alone.
    files::ExportFile next(target);
    ASSERT_TRUE(next.open());
    ASSERT_EQ(next.write("novo"), 4);
    ASSERT_TRUE(next.commit()) << next.reason().toStdString();
    EXPECT_EQ(contents(target), "novo");
    EXPECT_EQ(workFiles(folder.path()), live);
    ASSERT_EQ(other.write("outro"), 5);
    ASSERT_TRUE(other.commit());
    EXPECT_EQ(contents(target), "outro");
    EXPECT_TRUE(workFiles(folder.path()).isEmpty());
}

} // namespace
