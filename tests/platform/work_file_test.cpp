// A file written under a hidden work name takes its final name only when whole, with the
// permissions of any new file; the sweep removes the work files of runs that ended and never
// the file of a run still writing, in this program or in another.
#include "platform/db/Database.h"
#include "platform/files/WorkFile.h"
#include "support/SmallDisk.h"
#include "support/StoppedRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The name a work file made from "<folder>/.Clube.mdb.XXXXXX" has.
const QRegularExpression kClubeEmObra(QStringLiteral("^\\.Clube\\.mdb\\.#vorso#[A-Za-z0-9]{6}$"));

class WorkFiles : public ::testing::Test {
protected:
    QString pattern() const { return pasta.filePath(QStringLiteral(".Clube.mdb.XXXXXX")); }
    QString target() const { return pasta.filePath(QStringLiteral("Clube.mdb")); }
    QStringList names() const
    {
        return QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    static int mode(const QString& path)
    {
        struct stat st = {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    }
    static QByteArray contents(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(absent)");
    }
    QTemporaryDir pasta;
};

// The work file of a run in a program of its own (see StoppedRun.h), from the pattern given
// first: made and locked, its name written into the file given second; the run then stops
// ("made") until it is let go, and ends as a killed program does, leaving its file.
const testing_support::StoppedRun::Body
    makingAWorkFile("makingAWorkFile", [](const QStringList& args, const testing_support::StoppedRun::Reached& reached) {
        files::WorkFile w(args.at(0));
        if (!w.open())
            return 1;
        QFile said(args.at(1));
        if (!said.open(QIODevice::WriteOnly) || said.write(QFile::encodeName(w.fileName())) < 0 || !said.flush())
            return 2;
        said.close();
        reached(QStringLiteral("made"));
        ::_exit(0); // no destructor runs: the file stays, as after a crash
    });

class OtherRun {
public:
    explicit OtherRun(const QString& pattern)
        : m_run(QStringLiteral("made"), makingAWorkFile, {pattern, m_said.filePath(QStringLiteral("nome"))})
    {
        QFile said(m_said.filePath(QStringLiteral("nome")));
        if (m_run.stopped() && said.open(QIODevice::ReadOnly))
            m_name = QFile::decodeName(said.readAll());
    }
    QString fileName() const { return m_name; }
    // Lets the run end; true when it ended well.
    bool end() { return m_run.letGo() == 0; }

private:
    QTemporaryDir m_said; // where the run writes the name of its file
    testing_support::StoppedRun m_run;
    QString m_name;
};

} // namespace

// The work file has a hidden name of the pattern beside the target, the target appears only
// when the whole file takes its name, and a file never published goes with its object.
TEST_F(WorkFiles, TheTargetAppearsOnlyWhenTheWholeFileTakesItsName)
{
    QString nome;
    {
        files::WorkFile w(pattern());
        ASSERT_TRUE(w.open()) << w.errorString().toStdString();
        nome = QFileInfo(w.fileName()).fileName();
        EXPECT_TRUE(kClubeEmObra.match(nome).hasMatch()) << nome.toStdString();
        EXPECT_EQ(QFileInfo(w.fileName()).absolutePath(), QFileInfo(pasta.path()).absoluteFilePath());
        ASSERT_TRUE(w.write("inteiro", 7));
        EXPECT_EQ(names(), QStringList{nome});
        ASSERT_TRUE(w.publish(target())) << w.errorString().toStdString();
        EXPECT_EQ(names(), QStringList{QStringLiteral("Clube.mdb")});
    }
    EXPECT_EQ(contents(target()), QByteArray("inteiro"));

    // Not published, or not able to take the name (a folder stands there): nothing stays.
    {
        files::WorkFile w(pattern());
        ASSERT_TRUE(w.open());
        ASSERT_TRUE(w.write("parte", 5));
    }
    ASSERT_TRUE(QDir(pasta.path()).mkdir(QStringLiteral("Pasta.mdb")));
    {
        files::WorkFile w(pattern());
        ASSERT_TRUE(w.open());
        ASSERT_TRUE(w.write("parte", 5));
        EXPECT_FALSE(w.publish(pasta.filePath(QStringLiteral("Pasta.mdb"))));
        EXPECT_FALSE(w.errorString().isEmpty());
    }
    EXPECT_EQ(names(), QStringList{QStringLiteral("Clube.mdb")});
    EXPECT_EQ(contents(target()), QByteArray("inteiro"));
}

// A new file has the permissions any file the program makes has (0666 less the mask), not those
// of a private temporary file; a file that replaces another keeps the other's.
TEST_F(WorkFiles, PermissionsOfANewFileAndOfAReplacedOne)
{
    const struct {
        mode_t mask;
        int expected;
    } cases[] = {{022, 0644}, {027, 0640}, {002, 0664}, {077, 0600}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::number(c.mask, 8).toStdString());
        QFile::remove(target());
        const mode_t before = ::umask(c.mask);
        {
            files::WorkFile w(pattern());
            ASSERT_TRUE(w.open());
            EXPECT_EQ(mode(w.fileName()), c.expected);
            ASSERT_TRUE(w.publish(target()));
        }
        ::umask(before);
        EXPECT_EQ(mode(target()), c.expected);
    }

    ASSERT_EQ(::chmod(QFile::encodeName(target()).constData(), 0604), 0);
    files::WorkFile w(pattern());
    ASSERT_TRUE(w.open());
    ASSERT_TRUE(w.write("novo", 4));
    ASSERT_TRUE(w.publish(target()));
    EXPECT_EQ(mode(target()), 0604);
    EXPECT_EQ(contents(target()), QByteArray("novo"));
}

// The sweep removes the work files no run holds, whatever their age, and only those: not the
// file of a run still writing in this program or in another, not a name outside the pattern,
// not a folder, not a link (nor what it points to).
TEST_F(WorkFiles, TheSweepRemovesOnlyWhatNoLiveRunHolds)
{
    const QString padrao = QStringLiteral("\\.Clube\\.mdb\\.") + QLatin1String(files::kWorkFileEnding);
    auto escreve = [this](const QString& nome) {
        QFile f(pasta.filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    };
    const struct {
        const char* nome;
        bool removido;
    } soltos[] = {
        {".Clube.mdb.#vorso#Ab12Cd", true},
        {".Clube.mdb.#vorso#000000", true},
        {"Clube.mdb", false},
        // A person's names: a hidden copy of the file, or one that merely has six letters or digits.
        {".Clube.mdb.antigo", false},
        {".Clube.mdb.backup", false},
        {".Clube.mdb.Ab12Cd", false},
        {".Clube.mdb.#vorso#Ab12C", false},
        {".Clube.mdb.#vorso#Ab12Cde", false},
        {".Clube.mdb.#vorso#Ab-2Cd", false},
        {".Clube.mdb.#vorso#Ab12Cd.bak", false},
        {"Clube.mdb.#vorso#Ab12Cd", false},
        {".Clube.mdbx#vorso#Ab12Cd", false},
        {".Clube.mdb.vorsoAb12Cd", false},
    };
    for (const auto& s : soltos)
        escreve(QString::fromLatin1(s.nome));
    ASSERT_TRUE(QDir(pasta.path()).mkdir(QStringLiteral(".Clube.mdb.#vorso#Pasta1")));
    ASSERT_TRUE(QFile::link(target(), pasta.filePath(QStringLiteral(".Clube.mdb.#vorso#L1nk00"))));

    files::WorkFile aqui(pattern());
    ASSERT_TRUE(aqui.open());
    OtherRun outra(pattern());
    ASSERT_FALSE(outra.fileName().isEmpty()) << "the other run made no file";

    const QStringList removidos = files::removeAbandoned(pasta.path(), padrao);
    for (const auto& s : soltos)
        EXPECT_EQ(removidos.contains(QString::fromLatin1(s.nome)), s.removido) << s.nome;
    for (const auto& s : soltos)
        EXPECT_EQ(QFileInfo::exists(pasta.filePath(QString::fromLatin1(s.nome))), !s.removido) << s.nome;
    EXPECT_TRUE(QFileInfo::exists(aqui.fileName()));
    EXPECT_TRUE(QFileInfo::exists(outra.fileName()));
    EXPECT_TRUE(QFileInfo(pasta.filePath(QStringLiteral(".Clube.mdb.#vorso#Pasta1"))).isDir());
    EXPECT_TRUE(QFileInfo(pasta.filePath(QStringLiteral(".Clube.mdb.#vorso#L1nk00"))).isSymLink());

    // Once the other run has ended without removing its file, the next sweep removes it.
    ASSERT_TRUE(outra.end());
    EXPECT_EQ(files::removeAbandoned(pasta.path(), padrao), QStringList{QFileInfo(outra.fileName()).fileName()});
    EXPECT_TRUE(QFileInfo::exists(aqui.fileName()));
}

// A work file that held a database leaves SQLite's journal beside it when its run dies mid-write:
// the sweep removes the journal with its work file, and only then: never beside a work file a live
// run holds (here or in another program), never a journal whose file is not a work file (a sweep
// may be asked to remove a file of a plain name), never a folder or a link under a journal's name.
TEST_F(WorkFiles, TheSweepRemovesAWorkFilesJournalWithIt)
{
    const QString padrao = QStringLiteral("\\.Clube\\.mdb\\.") + QLatin1String(files::kWorkFileEnding);
    const auto escreve = [this](const QString& nome) {
        QFile f(pasta.filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << nome.toStdString();
        f.write("x");
    };
    files::WorkFile aqui(pattern());
    ASSERT_TRUE(aqui.open());
    OtherRun outra(pattern());
    ASSERT_FALSE(outra.fileName().isEmpty()) << "the other run made no file";
    escreve(QFileInfo(aqui.fileName()).fileName() + QStringLiteral("-journal"));
    escreve(QFileInfo(outra.fileName()).fileName() + QStringLiteral("-journal"));
    const QStringList abandonados{QStringLiteral(".Clube.mdb.#vorso#Ab12Cd"), QStringLiteral(".Clube.mdb.#vorso#Pasta0"),
                                  QStringLiteral(".Clube.mdb.#vorso#L1nk00"), QStringLiteral("Clube.mdb")};
    for (const QString& nome : abandonados)
        escreve(nome);
    escreve(QStringLiteral(".Clube.mdb.#vorso#Ab12Cd-journal"));
    escreve(QStringLiteral("Clube.mdb-journal"));
    ASSERT_TRUE(QDir(pasta.path()).mkdir(QStringLiteral(".Clube.mdb.#vorso#Pasta0-journal")));
    ASSERT_TRUE(QFile::link(target(), pasta.filePath(QStringLiteral(".Clube.mdb.#vorso#L1nk00-journal"))));

    const struct {
        const char* what;
        QString pattern;
        QStringList removed;
        QStringList left;
    } casos[] = {
        {"work files",
         padrao,
         {QStringLiteral(".Clube.mdb.#vorso#Ab12Cd"), QStringLiteral(".Clube.mdb.#vorso#L1nk00"),
          QStringLiteral(".Clube.mdb.#vorso#Pasta0")},
         {QFileInfo(aqui.fileName()).fileName(), QFileInfo(aqui.fileName()).fileName() + QStringLiteral("-journal"),
          QFileInfo(outra.fileName()).fileName(), QFileInfo(outra.fileName()).fileName() + QStringLiteral("-journal"),
          QStringLiteral(".Clube.mdb.#vorso#L1nk00-journal"), QStringLiteral(".Clube.mdb.#vorso#Pasta0-journal"),
          QStringLiteral("Clube.mdb"), QStringLiteral("Clube.mdb-journal")}},
        {"a file of a plain name", QStringLiteral("Clube\\.mdb"), {QStringLiteral("Clube.mdb")}, {QStringLiteral("Clube.mdb-journal")}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.what);
        QStringList removidos = files::removeAbandoned(pasta.path(), c.pattern);
        removidos.sort();
        EXPECT_EQ(removidos.join(u' ').toStdString(), c.removed.join(u' ').toStdString());
        for (const QString& nome : c.removed)
            EXPECT_FALSE(QFileInfo(pasta.filePath(nome)).exists()) << nome.toStdString();
        for (const QString& nome : c.left)
            EXPECT_TRUE(QFileInfo(pasta.filePath(nome)).exists() || QFileInfo(pasta.filePath(nome)).isSymLink()) << nome.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(pasta.filePath(QStringLiteral(".Clube.mdb.#vorso#Ab12Cd-journal"))));
    EXPECT_TRUE(QFileInfo(pasta.filePath(QStringLiteral(".Clube.mdb.#vorso#Pasta0-journal"))).isDir());
    EXPECT_TRUE(QFileInfo(pasta.filePath(QStringLiteral(".Clube.mdb.#vorso#L1nk00-journal"))).isSymLink());

    // Once the other program has ended without removing its file, the next sweep removes the file
    // and its journal; this run's stay.
    ASSERT_TRUE(outra.end());
    EXPECT_EQ(files::removeAbandoned(pasta.path(), padrao), QStringList{QFileInfo(outra.fileName()).fileName()});
    EXPECT_FALSE(QFileInfo::exists(outra.fileName() + QStringLiteral("-journal")));
    EXPECT_TRUE(QFileInfo::exists(aqui.fileName() + QStringLiteral("-journal")));
}

// A whole work file a run left behind on purpose (kept) or by dying takes its name as it is, once
// no live run holds it; a run's own file, here or in another program, is left to that run; a
// name that holds no plain file is said missing; a rename refused says why and leaves the file.
TEST_F(WorkFiles, AnAbandonedWorkFileTakesItsNameAsItIsOnceNoRunHoldsIt)
{
    QString deixado;
    {
        files::WorkFile w(pattern());
        ASSERT_TRUE(w.open());
        ASSERT_TRUE(w.write("inteiro", 7));
        ASSERT_TRUE(w.sync());
        w.keep();
        deixado = w.fileName();
    }
    ASSERT_TRUE(QFileInfo::exists(deixado));
    files::WorkFile aqui(pattern());
    ASSERT_TRUE(aqui.open());
    OtherRun outra(pattern());
    ASSERT_FALSE(outra.fileName().isEmpty()) << "the other run made no file";
    ASSERT_TRUE(QDir(pasta.path()).mkdir(QStringLiteral(".Clube.mdb.#vorso#Pasta1")));
    ASSERT_TRUE(QFile::link(deixado, pasta.filePath(QStringLiteral(".Clube.mdb.#vorso#L1nk00"))));

    const struct {
        const char* nome;
        QString de;
        files::Adoption resposta;
    } casos[] = {
        {"held at this desk", aqui.fileName(), files::Adoption::Held},
        {"held by another program", outra.fileName(), files::Adoption::Held},
        {"gone", pasta.filePath(QStringLiteral(".Clube.mdb.#vorso#Sumiu0")), files::Adoption::Missing},
        {"a folder", pasta.filePath(QStringLiteral(".Clube.mdb.#vorso#Pasta1")), files::Adoption::Missing},
        {"a link", pasta.filePath(QStringLiteral(".Clube.mdb.#vorso#L1nk00")), files::Adoption::Missing},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(files::adoptAbandoned(c.de, target()), c.resposta);
        EXPECT_FALSE(QFileInfo::exists(target()));
    }

    // A folder under the name: refused, with the reason, the file left as it was.
    ASSERT_TRUE(QDir(pasta.path()).mkdir(QStringLiteral("Clube.mdb")));
    QString motivo;
    EXPECT_EQ(files::adoptAbandoned(deixado, target(), &motivo), files::Adoption::Failed);
    EXPECT_EQ(motivo, QStringLiteral("já existe uma pasta com esse nome"));
    EXPECT_EQ(contents(deixado), QByteArray("inteiro"));
    ASSERT_TRUE(QDir(pasta.path()).rmdir(QStringLiteral("Clube.mdb")));

    EXPECT_EQ(files::adoptAbandoned(deixado, target()), files::Adoption::Named);
    EXPECT_EQ(contents(target()), QByteArray("inteiro"));
    EXPECT_FALSE(QFileInfo::exists(deixado));
    // The other program ends, leaving its file: now that file is free to take the name.
    ASSERT_TRUE(outra.end());
    EXPECT_EQ(files::adoptAbandoned(outra.fileName(), target()), files::Adoption::Named);
    EXPECT_FALSE(QFileInfo::exists(outra.fileName()));
}

// A database written into a work file is open to SQLite while its run holds the file (a restore
// checks the database it wrote before the file takes its name): the run's lock and SQLite's
// locks are on different bytes of the file. The sweep still leaves the file, and it takes its
// name whole.
TEST_F(WorkFiles, ADatabaseInAHeldWorkFileOpensToSqlite)
{
    const QString modelo = pasta.filePath(QStringLiteral("modelo.db"));
    {
        QSqlDatabase d = db::create(modelo, QStringLiteral("modelo"));
        db::exec(d, QStringLiteral("CREATE TABLE t (v TEXT)"));
        db::Transaction t(d);
        for (int i = 0; i < 50; ++i)
            db::exec(d, QStringLiteral("INSERT INTO t VALUES (?)"), {QString(200, QChar(u'a' + i % 26))});
        t.commit();
    }
    db::close(QStringLiteral("modelo"));
    const QByteArray bytes = contents(modelo);
    ASSERT_TRUE(QFile::remove(modelo));

    files::WorkFile obra(pattern());
    ASSERT_TRUE(obra.open());
    ASSERT_TRUE(obra.write(bytes.constData(), bytes.size()));
    ASSERT_TRUE(obra.flush());
    {
        QSqlDatabase d = db::open(obra.fileName(), QStringLiteral("obra"));
        EXPECT_EQ(db::scalar(d, QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        db::exec(d, QStringLiteral("BEGIN"));
        EXPECT_EQ(db::scalar(d, QStringLiteral("SELECT count(*) FROM t")).toInt(), 50);
        // Read by SQLite at this moment, and still held by its run.
        EXPECT_TRUE(files::removeAbandoned(pasta.path(), QStringLiteral("\\.Clube\\.mdb\\.") + QLatin1String(files::kWorkFileEnding))
                        .isEmpty());
        db::exec(d, QStringLiteral("ROLLBACK"));
    }
    db::close(QStringLiteral("obra"));
    ASSERT_TRUE(obra.publish(target())) << obra.errorString().toStdString();
    EXPECT_EQ(names(), QStringList{QStringLiteral("Clube.mdb")});
    EXPECT_EQ(contents(target()), bytes);
}

// Why a work file could not be made, written or named, in the words the messages that quote it
// put after a colon: what the system answered, said in Portuguese.
TEST_F(WorkFiles, AFailureSaysWhyInPortuguese)
{
    const struct {
        const char* nome;
        std::function<QString()> falha; // answers the work file's reason (empty: it did not fail)
        QString motivo;
    } casos[] = {
        {"made in a folder that does not exist",
         [this] {
             files::WorkFile w(pasta.filePath(QStringLiteral("nenhuma/.Clube.mdb.XXXXXX")));
             return w.open() ? QString() : w.errorString();
         },
         QStringLiteral("a pasta não existe")},
        {"named where a folder stands",
         [this] {
             if (!QDir(pasta.path()).mkpath(QStringLiteral("Pasta.mdb")))
                 return QStringLiteral("no folder");
             files::WorkFile w(pattern());
             if (!w.open() || !w.write("parte", 5))
                 return QStringLiteral("not written");
             return w.publish(pasta.filePath(QStringLiteral("Pasta.mdb"))) ? QString() : w.errorString();
         },
         QStringLiteral("já existe uma pasta com esse nome")},
    };
    for (const auto& c : casos)
        EXPECT_EQ(c.falha(), c.motivo) << c.nome;
}

// A disk that fills up takes part of a write, then refuses the rest: the reason is the full disk.
TEST_F(WorkFiles, AFullDiskIsSaidSo)
{
    testing_support::SmallDisk disco(16 * 1024);
    if (!disco.ok())
        GTEST_SKIP() << disco.reason().toStdString();
    files::WorkFile w(disco.path() + QStringLiteral("/.Clube.mdb.XXXXXX"));
    ASSERT_TRUE(w.open()) << w.errorString().toStdString();
    const QByteArray bloco(64 * 1024, 'x');
    EXPECT_FALSE(w.write(bloco.constData(), bloco.size()) && w.sync());
    EXPECT_EQ(w.errorString(), QStringLiteral("o disco está cheio"));
}
