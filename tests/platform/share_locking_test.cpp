// How the program locks its database file: as a Windows or Samba share allows it, on the bytes
// SQLite's own programs lock, so that two connections of the program, or the program and a
// program of SQLite's own (another desk, the sqlite3 command), keep each other out as desks must.
#include "platform/db/Database.h"
#include "platform/files/Mounts.h"
#include "support/Desks.h"
#include "support/FakeMountTable.h"
#include "support/TempDatabase.h"
#include "support/WindowsShare.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <atomic>
#include <fcntl.h>
#include <unistd.h>
#include <functional>
#include <thread>
#include <vector>
#include <gtest/gtest.h>
#include <sqlite3.h>

using testing_support::OtherDesk;

namespace {

QString S(const char* text)
{
    return QString::fromUtf8(text);
}

// A database of one table, t, in a folder of its own.
struct SmallDatabase {
    SmallDatabase()
    {
        {
            QSqlDatabase d = db::create(file(), S("nova"));
            db::exec(d, S("CREATE TABLE t (x INTEGER)"));
        }
        db::close(S("nova"));
    }
    QString file() const { return QDir(dir.path()).filePath(S("Dados.mdb")); }
    QTemporaryDir dir;
};

// One side of a case: what it does is asked by name, and it answers "pronto" (done) or "ocupado"
// (refused, another holding the database).
//  segura-leitura    a read under way (a transaction begun and read from)
//  segura-reserva    a write begun (BEGIN IMMEDIATE)
//  segura-exclusivo  a write at its commit (BEGIN EXCLUSIVE)
//  solta             ends what it holds
//  le, grava         a read, a write, each in one go
class Side {
public:
    virtual ~Side() = default;
    virtual QString ask(const QString& what) = 0;
};

// A connection of the program, its wait for the database shortened.
class ProgramSide : public Side {
public:
    ProgramSide(const QString& file, const QString& name) : m_name(name)
    {
        m_db = db::open(file, name);
        sqlite3_busy_timeout(db::handleOf(m_db), 100);
    }
    ~ProgramSide() override
    {
        m_db = QSqlDatabase();
        db::close(m_name);
    }
    QString ask(const QString& what) override
    {
        static const QHash<QString, QStringList> statements = {
            {S("segura-leitura"), {S("BEGIN"), S("SELECT count(*) FROM t")}},
            {S("segura-reserva"), {S("BEGIN IMMEDIATE")}},
            {S("segura-exclusivo"), {S("BEGIN EXCLUSIVE")}},
            {S("le"), {S("SELECT count(*) FROM t")}},
            {S("grava"), {S("INSERT INTO t VALUES (1)")}},
        };
        try {
            if (what == QLatin1String("solta") && sqlite3_get_autocommit(db::handleOf(m_db)) == 0)
                db::exec(m_db, S("ROLLBACK"));
            for (const QString& sql : statements.value(what))
                db::exec(m_db, sql);
        } catch (const db::Error& e) {
            if (!e.isBusy())
                return S("erro: ") + e.message();
            if (sqlite3_get_autocommit(db::handleOf(m_db)) == 0)
                db::exec(m_db, S("ROLLBACK"));
            return S("ocupado");
        }
        return S("pronto");
    }
    QSqlDatabase connection() const { return m_db; }

private:
    QString m_name;
    QSqlDatabase m_db;
};

// A program of SQLite's own locking in a process of its own: Python's sqlite3 module, as the
// office's other tools would open the file.
class StockSide : public Side {
public:
    explicit StockSide(const QString& file)
    {
        static const char script[] = R"(
import sqlite3, sys
c = sqlite3.connect(sys.argv[1], timeout=0.1, isolation_level=None)
actions = {'segura-leitura': ['BEGIN', 'SELECT count(*) FROM t'], 'segura-reserva': ['BEGIN IMMEDIATE'],
           'segura-exclusivo': ['BEGIN EXCLUSIVE'], 'solta': [], 'le': ['SELECT count(*) FROM t'],
           'grava': ['INSERT INTO t VALUES (2)']}
for line in sys.stdin:
    try:
        if line.strip() == 'solta' and c.in_transaction:
            c.execute('ROLLBACK')
        for sql in actions[line.strip()]:
            c.execute(sql).fetchall()
        print('pronto', flush=True)
    except sqlite3.OperationalError as e:
        if c.in_transaction:
            c.execute('ROLLBACK')
        print('ocupado' if 'locked' in str(e) else 'erro: ' + str(e), flush=True)
)";
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(S(VORSO_TEST_PYTHON), {S("-c"), S(script), file});
        EXPECT_TRUE(m_process.waitForStarted(30000));
    }
    ~StockSide() override
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(30000))
            m_process.kill();
    }
    QString ask(const QString& what) override
    {
        m_process.write(what.toUtf8() + '\n');
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(30000))
                return S("sem resposta");
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }

private:
    QProcess m_process;
};

enum class Who { Program, OtherConnection, Stock };

struct Holding {
    Who holder;
    const char* holds;
    Who asker;
    const char* asks;
    const char* answer;
};

} // namespace

// Each side holds the database one way and another side asks for it: a program of SQLite's own
// and the program, and two connections of the program, keep each other out as SQLite's rules say
// (readers together, one write begun beside them, none while a write commits).
TEST(ShareLocking, TheProgramAndSQLitesOwnProgramsKeepEachOtherOutAsSQLiteSays)
{
    const Holding cases[] = {
        {Who::Stock, "segura-leitura", Who::Program, "grava", "ocupado"},
        {Who::Stock, "segura-leitura", Who::Program, "le", "pronto"},
        {Who::Stock, "segura-reserva", Who::Program, "grava", "ocupado"},
        {Who::Stock, "segura-reserva", Who::Program, "le", "pronto"},
        {Who::Stock, "segura-exclusivo", Who::Program, "le", "ocupado"},
        {Who::Program, "segura-leitura", Who::Stock, "grava", "ocupado"},
        {Who::Program, "segura-leitura", Who::Stock, "le", "pronto"},
        {Who::Program, "segura-reserva", Who::Stock, "grava", "ocupado"},
        {Who::Program, "segura-reserva", Who::Stock, "le", "pronto"},
        {Who::Program, "segura-exclusivo", Who::Stock, "le", "ocupado"},
        {Who::Program, "segura-leitura", Who::OtherConnection, "grava", "ocupado"},
        {Who::Program, "segura-reserva", Who::OtherConnection, "grava", "ocupado"},
        {Who::Program, "segura-reserva", Who::OtherConnection, "le", "pronto"},
        {Who::Program, "segura-exclusivo", Who::OtherConnection, "le", "ocupado"},
        {Who::Program, "le", Who::Stock, "grava", "pronto"},
        {Who::Program, "le", Who::OtherConnection, "grava", "pronto"},
        {Who::Stock, "le", Who::Program, "grava", "pronto"},
    };
    SmallDatabase database;
    ProgramSide program(database.file(), S("programa"));
    ProgramSide other(database.file(), S("outra"));
    StockSide stock(database.file());
    const auto side = [&](Who who) -> Side& {
        return who == Who::Program ? static_cast<Side&>(program) : who == Who::Stock ? static_cast<Side&>(stock) : other;
    };
    // SQLite's own programs cannot write at all under a share's lock rules (see WindowsShare): their
    // cases are those of a local disk or NFS.
    const bool stockWrites = !testing_support::underWindowsLockRules();
    for (const Holding& c : cases) {
        if (!stockWrites && (c.holder == Who::Stock || c.asker == Who::Stock))
            continue;
        SCOPED_TRACE(testing::Message() << c.holds << " / " << c.asks << " (holder " << int(c.holder) << ", asker "
                                        << int(c.asker) << ")");
        ASSERT_EQ(side(c.holder).ask(S(c.holds)), S("pronto"));
        EXPECT_EQ(side(c.asker).ask(S(c.asks)), S(c.answer));
        ASSERT_EQ(side(c.holder).ask(S("solta")), S("pronto"));
    }
}

// A write waiting for the readers to end keeps new readers out (a program of SQLite's own and
// another connection alike), so that a desk that reads all day never keeps another's save out
// for ever; once the readers ended, it writes.
TEST(ShareLocking, WhileAWriteWaitsForTheReadersNoNewReaderComesIn)
{
    SmallDatabase database;
    ProgramSide reader(database.file(), S("leitora"));
    ProgramSide writer(database.file(), S("gravadora"));
    ProgramSide newcomer(database.file(), S("nova"));
    StockSide stock(database.file());
    ASSERT_EQ(reader.ask(S("segura-leitura")), S("pronto"));
    QStringList meanwhile;
    struct Wait {
        std::function<void()> firstWait;
        int calls = 0;
    } wait;
    wait.firstWait = [&] {
        meanwhile << stock.ask(S("le")) << newcomer.ask(S("le"));
        reader.ask(S("solta"));
    };
    sqlite3_busy_handler(
        db::handleOf(writer.connection()),
        [](void* data, int) {
            auto* w = static_cast<Wait*>(data);
            if (w->calls++ == 0)
                w->firstWait();
            return w->calls < 200 ? 1 : 0;
        },
        &wait);
    EXPECT_EQ(writer.ask(S("grava")), S("pronto"));
    EXPECT_EQ(meanwhile, QStringList({S("ocupado"), S("ocupado")}));
    EXPECT_EQ(db::scalar(writer.connection(), S("SELECT count(*) FROM t")).toInt(), 1);
}

namespace {

// What the other desk of these cases can do: a write of its own, answered with how long it took
// (within the wait it was given, in milliseconds, or the program's own) and what the clerk would
// be told.
const testing_support::DeskActions& deskActions()
{
    static const testing_support::DeskActions actions = {
        {S("grava"),
         [](const QStringList& words) {
             const int wait = words.value(0).toInt();
             if (wait > 0)
                 sqlite3_busy_timeout(db::handleOf(db::connection()), wait);
             QElapsedTimer clock;
             clock.start();
             QString said;
             try {
                 db::exec(S("INSERT INTO t VALUES (3)"));
             } catch (const db::Error& e) {
                 said = e.message();
             }
             const qint64 took = clock.elapsed();
             return QStringLiteral("%1|%2").arg(wait > 0 && took < wait ? S("sem esperar") : S("esperou"), said);
         }},
    };
    return actions;
}

} // namespace

TEST(ShareLockingDesk, Serves)
{
    testing_support::serveAsDesk(deskActions());
}

// A share that refuses a lock with no other desk holding the database (a rule of its own): the
// save waits as for another desk, is not made, and the clerk is told so in words that blame no
// other desk and say what to look at.
TEST(ShareLocking, ALockTheShareItselfRefusesAllAlongIsSaidAsSuch)
{
    SmallDatabase database;
    OtherDesk desk(database.file(), S("ShareLockingDesk.Serves"),
                   testing_support::windowsLockEnvironment(database.dir.path(), testing_support::ShareRefuses::EveryLockAlone));
    EXPECT_EQ(desk.ask(S("grava"), {S("300")}),
              S("esperou|A pasta do banco de dados recusou a trava do arquivo de que a operação precisa, sem que outra "
                "estação a esteja usando. Nada foi gravado.\nPeça ao responsável pela rede que verifique como a pasta "
                "compartilhada está montada nesta estação."));
    EXPECT_EQ(db::scalar(db::open(database.file(), S("conta")), S("SELECT count(*) FROM t")).toInt(), 0);
    db::close(S("conta"));
}

// Desks that only read, beside desks that save, all at once. Each read begins as SQLite's own
// begins it: "pending" taken shared, then the readers' range, then "pending" let go, an instant
// later. So a save keeps finding "pending" taken by one reader or the next, each gone a moment
// later. Every save is made, or waits and says that another desk is using the database; none is
// said to be refused by the folder, which refuses nothing here.
TEST(ShareLocking, ASaveBesideDesksThatOnlyReadIsNeverSaidToBeRefusedByTheFolder)
{
    SmallDatabase database;
    const QByteArray file = database.file().toUtf8();
    const auto lockBytes = [](int fd, short type, off_t start, off_t length) {
        struct flock lock = {};
        lock.l_type = type;
        lock.l_whence = SEEK_SET;
        lock.l_start = start;
        lock.l_len = length;
        return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
    };
    constexpr off_t kPending = 0x40000000;
    constexpr off_t kReaders = kPending + 2;
    constexpr off_t kReadersSize = 510;
    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    std::vector<std::thread> readers;
    // One reader reads again at once, keeping a processor of its own busy; the others let the
    // savers run between two reads, as desks at their own pace.
    for (int i = 0; i < 3; ++i)
        readers.emplace_back([&, i] {
            const int fd = ::open(file.constData(), O_RDONLY | O_CLOEXEC);
            while (!stop) {
                if (lockBytes(fd, F_RDLCK, kPending, 1)) {
                    const bool reading = lockBytes(fd, F_RDLCK, kReaders, kReadersSize);
                    lockBytes(fd, F_UNLCK, kPending, 1);
                    if (reading)
                        ++reads;
                    lockBytes(fd, F_UNLCK, kReaders, kReadersSize);
                }
                if (i > 0)
                    std::this_thread::yield();
            }
            ::close(fd);
        });
    while (reads < 100)
        std::this_thread::yield();

    constexpr int kSaves = 2000;
    struct Writer {
        int made = 0;
        QStringList said;
    };
    Writer results[2];
    std::vector<std::thread> writers;
    for (int w = 0; w < 2; ++w)
        writers.emplace_back([&, w] {
            const QString name = QStringLiteral("gravadora%1").arg(w);
            QElapsedTimer clock;
            {
                QSqlDatabase c = db::open(database.file(), name);
                db::exec(c, S("PRAGMA synchronous = OFF")); // the locks are what is tried, not the disk
                // Each wait asks again at once rather than a few milliseconds later, for up to the
                // program's 10 s: many asks, each a chance to meet a reader's instant.
                sqlite3_busy_handler(
                    db::handleOf(c),
                    [](void* started, int) {
                        std::this_thread::yield();
                        return static_cast<QElapsedTimer*>(started)->elapsed() < 10000 ? 1 : 0;
                    },
                    &clock);
                for (int i = 0; i < kSaves; ++i) {
                    try {
                        clock.start();
                        db::exec(c, S("INSERT INTO t VALUES (1)"));
                        ++results[w].made;
                    } catch (const db::Error& e) {
                        results[w].said << e.message();
                    }
                }
            }
            db::close(name);
        });
    for (std::thread& t : writers)
        t.join();
    stop = true;
    for (std::thread& t : readers)
        t.join();

    int made = 0;
    for (const Writer& w : results) {
        made += w.made;
        for (const QString& said : w.said)
            EXPECT_EQ(said, db::busyMessage());
    }
    EXPECT_EQ(db::scalar(db::open(database.file(), S("conta")), S("SELECT count(*) FROM t")).toInt(), made);
    db::close(S("conta"));
}

// Under the lock rules of a Windows or Samba share (ctest's "winshare" entries): SQLite's own
// locking, which turns its reader's lock into the writer's in place, cannot save at all, at a
// desk alone; the program's saves, and keeps another connection out while it writes.
TEST(WindowsShare, OnlyLocksTakenInWindowsOrderLetALoneDeskSave)
{
    if (!testing_support::underWindowsLockRules())
        GTEST_SKIP() << "runs under a share's lock rules (the winshare entries of ctest)";
    SmallDatabase database;
    const QByteArray file = database.file().toUtf8();
    {
        sqlite3* stock = nullptr;
        ASSERT_EQ(sqlite3_open_v2(file.constData(), &stock, SQLITE_OPEN_READWRITE, "unix"), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(stock, "INSERT INTO t VALUES (1)", nullptr, nullptr, nullptr), SQLITE_BUSY);
        sqlite3_close(stock);
    }
    ProgramSide program(database.file(), S("programa"));
    EXPECT_EQ(program.ask(S("grava")), S("pronto"));
    ProgramSide other(database.file(), S("outra"));
    ASSERT_EQ(other.ask(S("segura-leitura")), S("pronto"));
    EXPECT_EQ(program.ask(S("grava")), S("ocupado"));
    ASSERT_EQ(other.ask(S("solta")), S("pronto"));
    EXPECT_EQ(program.ask(S("grava")), S("pronto"));
    EXPECT_EQ(db::scalar(program.connection(), S("SELECT count(*) FROM t")).toInt(), 2);
}

// Which mounts keep a program's locks on the desk's own machine: a share mounted with "nobrl"
// (cifs), "nolock" or "local_lock" (NFS); read from the mount table as the system writes it (a
// blank in a folder's name as "\040", the mount at the longest point that holds the path, the
// later of two at one point).
TEST(MountOptions, TheOptionThatKeepsLocksOnTheDeskIsFoundForTheFolderOfThePath)
{
    const QByteArray table =
        "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
        "30 22 0:40 / /srv/escritorio rw,relatime shared:9 - cifs //servidor/dados rw,vers=3.1.1,cache=strict,nobrl,uid=0\n"
        "31 22 0:41 / /srv/padrao rw,relatime shared:10 - cifs //servidor/dados rw,vers=3.1.1,cache=strict,uid=0\n"
        "32 22 0:42 / /mnt/nfs3 rw - nfs servidor:/dados rw,vers=3,nolock,proto=tcp\n"
        "33 22 0:43 / /mnt/nfs4 rw - nfs4 servidor:/dados rw,vers=4.2,local_lock=all\n"
        "34 22 0:44 / /mnt/nfs4certo rw - nfs4 servidor:/dados rw,vers=4.2,local_lock=none\n"
        "35 22 0:45 / /mnt/Pasta\\040do\\040Sindicato rw - cifs //servidor/sind rw,nobrl\n"
        "36 30 0:46 / /srv/escritorio/sub rw - cifs //outro/sub rw,vers=3.0\n"
        "37 22 0:47 / /mnt/troca rw - cifs //servidor/a rw,nobrl\n"
        "38 22 0:48 / /mnt/troca rw - cifs //servidor/b rw\n";
    const struct {
        const char* path;
        const char* option;
    } cases[] = {
        {"/srv/escritorio/Dados.mdb", "nobrl"},
        {"/srv/escritorio", "nobrl"},
        {"/srv/escritorio2/Dados.mdb", ""},
        {"/srv/padrao/Dados.mdb", ""},
        {"/mnt/nfs3/vorso/Dados.mdb", "nolock"},
        {"/mnt/nfs4/Dados.mdb", "local_lock=all"},
        {"/mnt/nfs4certo/Dados.mdb", ""},
        {"/mnt/Pasta do Sindicato/Dados.mdb", "nobrl"},
        {"/srv/escritorio/sub/Dados.mdb", ""},
        {"/mnt/troca/Dados.mdb", ""},
        {"/home/escritorio/Dados.mdb", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(files::localLockOption(S(c.path), table), S(c.option)) << c.path;

    // The path as the system reaches it: through a link to a folder of such a mount.
    QTemporaryDir dir;
    const QString real = QFileInfo(dir.path()).canonicalFilePath();
    const testing_support::FakeMountTable mounts("22 1 8:1 / / rw - ext4 /dev/sda1 rw\n50 22 0:40 / " + real.toUtf8()
                                + "/compartilhada rw - cifs //servidor/dados rw,nobrl\n");
    ASSERT_TRUE(QDir(real).mkpath(S("compartilhada")));
    ASSERT_TRUE(QFile::link(real + S("/compartilhada"), real + S("/atalho")));
    EXPECT_EQ(files::localLockOption(real + S("/atalho/Dados.mdb")), S("nobrl"));
    EXPECT_EQ(files::localLockOption(real + S("/Dados.mdb")), S(""));
}
