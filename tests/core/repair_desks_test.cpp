// A repair of the database at one desk while other desks work on it, each a process of its own:
// the repair keeps other desks from writing until its copy took the database's place, a save
// made meanwhile waits and is then refused as made in the file the repair replaced (never
// acknowledged and lost), a second repair is refused and leaves the first one's copy, and a lock
// that waited for the repair never works on the file it replaced.
#include "core/database/DatabaseMaintenance.h"
#include "core/database/Repara.h"
#include "platform/db/Database.h"
#include "support/SmallDisk.h"
#include "support/StoppedRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <set>
#include <unistd.h>

using testing_support::StoppedRun;

namespace {

QString S(const char* text)
{
    return QString::fromUtf8(text);
}

// The names the steps of a repair are stopped at.
QString stepName(RepairStep step)
{
    switch (step) {
    case RepairStep::Waiting:
        return S("waiting");
    case RepairStep::Locked:
        return S("locked");
    case RepairStep::Copying:
        return S("copying");
    case RepairStep::Compacted:
        return S("compacted");
    case RepairStep::Replaced:
        return S("replaced");
    }
    return {};
}

// A repair of the folder given in a process of its own; its exit status is the outcome
// (0 repaired, 1 busy, 2 failed).
const StoppedRun::Body repairing("repairing", [](const QStringList& args, const StoppedRun::Reached& reached) {
    std::set<RepairStep> seen; // a run is stopped once at its step
    return int(repairDatabase(args.at(0), [&](RepairStep step) {
                   if (!seen.count(step))
                       reached(stepName(step));
                   seen.insert(step);
               }).outcome);
});

// The work file of a repair beside the database in `folder` (a name that exists nowhere when
// there is none).
QString repairCopy(const QString& folder)
{
    const QStringList copies =
        QDir(folder).entryList({S(".Dados.mdb.#vorso#??????")}, QDir::Files | QDir::Hidden | QDir::System);
    return QDir(folder).filePath(copies.size() == 1 ? copies.first() : S("(sem cópia)"));
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(absent)");
}

// A database of its own in a folder of its own, closed: no connection of the test program is
// open on it while the desks' processes work on it.
class RepairingDesk : public ::testing::Test {
protected:
    void SetUp() override
    {
        {
            QSqlDatabase d = db::create(file(), S("prepara"));
            db::exec(d, S("CREATE TABLE Socios (Socio_ID INTEGER PRIMARY KEY, Nome TEXT)"));
            db::Transaction t(d);
            for (int i = 1; i <= 200; ++i)
                db::exec(d, S("INSERT INTO Socios (Nome) VALUES (?)"), {QStringLiteral("Sócio %1").arg(i)});
            t.commit();
            db::exec(d, S("DELETE FROM Socios WHERE Socio_ID > 150")); // room for the compaction to win
        }
        db::close(S("prepara"));
    }
    QString file() const { return QDir(folder.path()).filePath(S("Dados.mdb")); }
    // The repair's copy: the work file beside the database (a name that exists nowhere when none).
    QString copy() const { return repairCopy(folder.path()); }
    // The names of the members in the file now named Dados.mdb, read by a connection of its own;
    // empty when it is not a sound database.
    QStringList names() const
    {
        QStringList out;
        {
            QSqlDatabase c = db::open(file(), S("confere"));
            if (db::scalar(c, S("PRAGMA integrity_check")).toString() == S("ok")) {
                QSqlQuery q = db::exec(c, S("SELECT Nome FROM Socios ORDER BY Socio_ID"));
                while (q.next())
                    out << q.value(0).toString();
            }
        }
        db::close(S("confere"));
        return out;
    }
    static QStringList members(int count)
    {
        QStringList out;
        for (int i = 1; i <= count; ++i)
            out << QStringLiteral("Sócio %1").arg(i);
        return out;
    }
    QTemporaryDir folder;
};

// What a desk's save tells: saved, or refused with the words for a database replaced at another desk.
enum Saved { SavedHere = 0, ToldReplaced = 1, OtherwiseRefused = 2 };

// A save's wait for a database another desk holds: says "waiting" the first time it waits, then
// waits for it as the program's own connection does (some seconds at most).
struct SaveWait {
    const StoppedRun::Reached* reached;
    bool said = false;
};
int waitingSave(void* context, int attempts)
{
    auto* wait = static_cast<SaveWait*>(context);
    if (!wait->said)
        (*wait->reached)(S("waiting"));
    wait->said = true;
    if (attempts > 2000)
        return 0;
    sqlite3_sleep(5);
    return 1;
}

// Another desk's save of a member into the database file given, which says "waiting" when it
// waits; its answer is how it was told (Saved).
const StoppedRun::Body saving("saving", [](const QStringList& args, const StoppedRun::Reached& reached) {
    QSqlDatabase c = db::open(args.at(0), S("outra-mesa"));
    SaveWait wait{&reached};
    sqlite3_busy_handler(db::handleOf(c), &waitingSave, &wait);
    try {
        db::exec(c, S("INSERT INTO Socios (Nome) VALUES ('Salvo durante o reparo')"));
        return int(SavedHere);
    } catch (const db::Error& e) {
        return int(e.message() == db::replacedMessage() ? ToldReplaced : OtherwiseRefused);
    }
});

// Held: another process finds SQLite's "reserved" byte of the file `path` locked.
bool reservedByAnother(const QByteArray& path)
{
    const pid_t checker = ::fork();
    if (checker == 0) {
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = 0x40000001;
        lock.l_len = 1;
        ::_exit(fd >= 0 && ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK ? 0 : 1);
    }
    int status = 0;
    while (::waitpid(checker, &status, 0) < 0 && errno == EINTR) { }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A lock on the database file given (what a backup takes), which says "waiting" when it waits:
// 0 when it got the lock and holds the file then under that name, 3 when it holds another file,
// 4 when it got no lock.
const StoppedRun::Body locking("locking", [](const QStringList& args, const StoppedRun::Reached& reached) {
    maintenance::FileLock lock;
    lock.onWait([&] { reached(S("waiting")); });
    if (!lock.exclusive(args.at(0)))
        return 4;
    return reservedByAnother(QFile::encodeName(args.at(0))) ? 0 : 3;
});

} // namespace

// Another desk saves a member while the repair holds the database (its copy made, not yet in
// place): the save waits; once the repaired file took the name, the save goes on in the file it
// opened, which no longer is the database, and is refused with the words that say nothing was
// saved. The repaired database has every member it had, and nothing half-written.
TEST_F(RepairingDesk, ASaveMadeMeanwhileWaitsAndIsNeverAcknowledgedAndLost)
{
    StoppedRun repair(S("compacted"), repairing, {folder.path()});
    ASSERT_TRUE(repair.stopped());

    StoppedRun save(S("waiting"), saving, {file()});
    EXPECT_TRUE(save.stopped()) << "the save did not wait for the repair";
    EXPECT_EQ(repair.letGo(), int(RepairResult::Repaired));
    EXPECT_EQ(save.letGo(), int(ToldReplaced));
    EXPECT_EQ(names(), members(150));
    EXPECT_FALSE(QFileInfo::exists(copy()));
}

// A second repair pressed while the first one holds the database is told the database is in
// use, and leaves the first one's copy as it is; the first one then puts it in place.
TEST_F(RepairingDesk, ASecondRepairMeanwhileIsRefusedAndLeavesTheFirstOnesCopy)
{
    StoppedRun first(S("compacted"), repairing, {folder.path()});
    ASSERT_TRUE(first.stopped());
    const QByteArray copied = readAll(copy());
    ASSERT_GT(copied.size(), 0);

    StoppedRun second(S("none"), repairing, {folder.path()});
    EXPECT_FALSE(second.stopped());
    EXPECT_EQ(second.letGo(), int(RepairResult::Busy));
    EXPECT_EQ(readAll(copy()), copied);

    EXPECT_EQ(first.letGo(), int(RepairResult::Repaired));
    EXPECT_EQ(names(), members(150));
    EXPECT_EQ(readAll(file()), copied);
    EXPECT_FALSE(QFileInfo::exists(copy()));
}

// A lock on the database (what a backup takes) that opened the file while a repair held it, and
// waited, gets the database once the repair has put its copy in place: it then holds the file
// under the name Dados.mdb (the repaired one), not the file the repair replaced, which nobody uses.
TEST_F(RepairingDesk, ALockThatWaitedHoldsTheFileThatTookTheName)
{
    StoppedRun first(S("compacted"), repairing, {folder.path()});
    ASSERT_TRUE(first.stopped());

    StoppedRun second(S("waiting"), locking, {file()});
    ASSERT_TRUE(second.stopped());
    EXPECT_EQ(first.letGo(), int(RepairResult::Repaired));
    EXPECT_EQ(second.letGo(), 0) << "the lock does not hold the file named Dados.mdb";
    EXPECT_EQ(names(), members(150));
}

// A repair of a database on the disk whose folder is given, left with no room for its copy: what
// went otherwise than it should ("" when nothing did).
const testing_support::AnsweringWork repairingOnAFullDisk("repairingOnAFullDisk", [](const QStringList& args) {
    const QString folder = args.at(0);
    const QString file = QDir(folder).filePath(S("Dados.mdb"));
    {
        QSqlDatabase d = db::create(file, S("cheio"));
        db::exec(d, S("CREATE TABLE Socios (Socio_ID INTEGER PRIMARY KEY, Nome TEXT)"));
        db::Transaction t(d);
        for (int i = 1; i <= 300; ++i)
            db::exec(d, S("INSERT INTO Socios (Nome) VALUES (?)"), {QString(200, QChar(u'a' + i % 26))});
        t.commit();
    }
    db::close(S("cheio"));
    const QByteArray before = readAll(file);
    if (before.size() < 60 * 1024)
        return S("the database was not made");
    // Whatever room the disk has left goes to another file.
    QFile filler(QDir(folder).filePath(S("outro")));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return S("the disk was not filled");
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size()) { }
    filler.close();

    const RepairResult result = repairDatabase(folder);
    if (result.outcome != RepairResult::Failed)
        return S("the repair was not refused");
    if (result.message
        != S("Não há espaço no disco para a cópia reparada do banco de dados.\nO banco de dados não foi alterado."))
        return S("the repair said: ") + result.message;
    if (readAll(file) != before)
        return S("the database changed");
    if (QFileInfo::exists(repairCopy(folder)))
        return S("the repair's copy was left");
    return QString();
});

// A repair on a disk with no room for its copy says that the disk is full, not that someone may be
// using the program, and leaves the database byte for byte as it was, with no copy beside it. Run
// where the small disk is mounted, since SQLite finds a database's file by its real place.
TEST(RepairOnAFullDisk, SaysTheDiskIsFullAndLeavesTheDatabase)
{
    const testing_support::SmallDisk disk(512 * 1024);
    if (!disk.ok())
        GTEST_SKIP() << disk.reason().toStdString();
    EXPECT_EQ(disk.answerInside(repairingOnAFullDisk).value_or(S("(no answer)")).toStdString(), "");
}
