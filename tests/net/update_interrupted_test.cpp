// An update stopped at any of its steps (the program killed, the power cut), then the program
// started again: the program's folder holds the whole old program or the whole new one, never
// some files of each, and the program that runs is the one under the program's name. Each run
// (the installation, each start) is a process of its own, killed as a crash kills it.
#include "update_helpers.h"

#include "core/online/Atualizacao.h"
#include "support/SmallDisk.h"
#include "support/StoppedRun.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testing_support::StoppedRun;
using updatetest::makeZip;
using Files = QMap<QString, QByteArray>;

// Each version of the program is a script that writes which one ran into the file its first
// argument names.
const QByteArray kProgramaAntigo = "#!/bin/sh\nprintf antigo > \"$1\"\n";
const QByteArray kProgramaNovo = "#!/bin/sh\nprintf novo > \"$1\"\n";

// The program's folder before the update: the program, the one an earlier update replaced, a
// library beside the program and a text.
Files antes()
{
    return {{QStringLiteral("Vorso"), kProgramaAntigo},
            {QStringLiteral("Vorso.ant"), "de uma atualização anterior"},
            {QStringLiteral("lib/libvorso.so.1"), "biblioteca antiga"},
            {QStringLiteral("leiame.txt"), "leiame antigo"}};
}

// The package: the program among the other files, and a file in a new folder.
QByteArray pacote()
{
    return makeZip({{QStringLiteral("lib/"), {}},
                    {QStringLiteral("lib/libvorso.so.1"), "biblioteca nova"},
                    {QStringLiteral("Vorso"), kProgramaNovo},
                    {QStringLiteral("leiame.txt"), "leiame novo"},
                    {QStringLiteral("relatorios/"), {}},
                    {QStringLiteral("relatorios/modelo.txt"), "modelo"}});
}

// The folder after the update: the new files, and the old program as "Vorso.ant".
Files depois()
{
    return {{QStringLiteral("Vorso"), kProgramaNovo},
            {QStringLiteral("Vorso.ant"), kProgramaAntigo},
            {QStringLiteral("lib/libvorso.so.1"), "biblioteca nova"},
            {QStringLiteral("leiame.txt"), "leiame novo"},
            {QStringLiteral("relatorios/modelo.txt"), "modelo"}};
}

// The files as one readable line: each name with its bytes (a long file by its size and digest).
std::string show(const Files& files)
{
    std::string text;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        const QByteArray& bytes = it.value();
        const QByteArray shown = bytes.size() <= 60 ? QByteArray(bytes).replace('\n', "\\n")
                                                    : QByteArray::number(bytes.size()) + " bytes "
                + QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().left(12);
        text += it.key().toStdString() + " = " + shown.toStdString() + "\n";
    }
    return text;
}

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The installation as the download window makes it: the package, then the script that starts the
// new program once this one ended. "" when both were written.
QString install(const QByteArray& package, const std::function<void(const QString&)>& step)
{
    const QString failed = atualizacao::instalaPacote(package, step);
    if (!failed.isEmpty())
        return failed;
    return atualizacao::escreveScriptReinicio(::getpid(), step).isEmpty() ? QStringLiteral("sem script") : QString();
}

// The program's folder as a process of its own knows it: the one given first.
QString programIn(const QStringList& args)
{
    const QString folder = args.at(0);
    atualizacao::setPrograma(folder, folder + QStringLiteral("/Vorso"));
    return folder;
}

// The installation of pacote() into the program's folder given.
const StoppedRun::Body installing("installing", [](const QStringList& args, const StoppedRun::Reached& reached) {
    programIn(args);
    return install(pacote(), reached).isEmpty() ? 0 : 1;
});

// The package alone, without the restart script.
const StoppedRun::Body installingThePackage("installingThePackage",
                                            [](const QStringList& args, const StoppedRun::Reached& reached) {
                                                programIn(args);
                                                return atualizacao::instalaPacote(pacote(), reached).isEmpty() ? 0 : 1;
                                            });

// The start of the program whose folder is given first, as main() makes it: the program it starts
// in its place writes which one it is into the file given second; the start writes what it tells
// the clerk into the third, and each of its steps as it goes into the fourth.
const StoppedRun::Body starting("starting", [](const QStringList& args, const StoppedRun::Reached& reached) {
    const QString folder = programIn(args);
    QByteArray argv0 = QFile::encodeName(folder + QStringLiteral("/Vorso"));
    QByteArray argv1 = QFile::encodeName(args.at(1));
    QFile stepsOut(args.at(3));
    stepsOut.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    char* argv[] = {argv0.data(), argv1.data(), nullptr};
    const QString text = atualizacao::retomaNaPartida(argv, [&](const QString& step) {
        stepsOut.write(step.toUtf8() + '\n');
        reached(step);
    });
    QFile out(args.at(2));
    out.open(QIODevice::WriteOnly);
    out.write(text.toUtf8());
    return 0;
});

// The user who updates where the old files are another user's: nobody.
constexpr uid_t kClerk = 65534;

// The package installed by that user into the program's folder given; 4 when the folder is not
// such a place (out of the user's reach, or the link allowed).
const StoppedRun::Body
    installingAsTheClerk("installingAsTheClerk", [](const QStringList& args, const StoppedRun::Reached& reached) {
        const QString folder = programIn(args);
        // Made before this process is the clerk, who may write nothing in the test's temporary folder.
        const QByteArray package = pacote();
        const QByteArray link = QFile::encodeName(folder + QStringLiteral("/.segundo-nome"));
        if (::setgid(kClerk) != 0 || ::setuid(kClerk) != 0 || ::access(QFile::encodeName(folder).constData(), W_OK) != 0
            || ::link(QFile::encodeName(folder + QStringLiteral("/Vorso")).constData(), link.constData()) == 0
            || errno != EPERM) {
            ::unlink(link.constData());
            return 4;
        }
        return atualizacao::instalaPacote(package, reached).isEmpty() ? 0 : 1;
    });

class InterruptedUpdate : public ::testing::Test {
protected:
    void SetUp() override { usePlace(dir.filePath(QStringLiteral("programa"))); }
    void TearDown() override { atualizacao::setPrograma({}, {}); }

    void usePlace(const QString& place)
    {
        folder = place;
        atualizacao::setPrograma(folder, program());
        lay(antes());
    }
    QString program() const { return folder + QStringLiteral("/Vorso"); }
    void lay(const Files& files)
    {
        QDir(folder).removeRecursively();
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            const QString path = QDir(folder).filePath(it.key());
            QDir().mkpath(QFileInfo(path).path());
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(it.value());
        }
        QFile::setPermissions(program(), QFile::permissions(program()) | QFileDevice::ExeOwner);
    }
    // The folder as `from` holds it, files and permissions.
    void copyFrom(const QString& from)
    {
        QDir(folder).removeRecursively();
        QDirIterator it(from, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString to = QDir(folder).filePath(QDir(from).relativeFilePath(path));
            QDir().mkpath(QFileInfo(to).path());
            ASSERT_TRUE(QFile::copy(path, to)) << path.toStdString();
        }
    }
    // A copy of the folder as it stands, apart.
    QString keepCopy()
    {
        const QString kept = aside.filePath(QStringLiteral("copia"));
        const QString mine = folder;
        QDir(kept).removeRecursively();
        folder = kept;
        copyFrom(mine);
        folder = mine;
        return kept;
    }
    // Every file under the folder, hidden ones included, and every empty folder (its name with a
    // slash).
    Files snapshot() const
    {
        Files files;
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString name = QDir(folder).relativeFilePath(path);
            if (!it.fileInfo().isDir())
                files.insert(name, contents(path));
            else if (QDir(path).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
                files.insert(name + u'/', "(pasta vazia)");
        }
        return files;
    }
    QString script() const { return folder + QStringLiteral("/Vorso.sh"); }
    // The steps of a whole installation, in order, from a run on a folder laid out as before.
    QStringList installSteps()
    {
        QStringList steps;
        EXPECT_EQ(install(pacote(), [&](const QString& s) { steps << s; }), QString());
        // The script, whole, stands beside the program until it runs.
        EXPECT_TRUE(contents(script()).contains("exec "));
        QFile::remove(script());
        EXPECT_EQ(show(snapshot()), show(depois()));
        lay(antes());
        return steps;
    }
    // An installation in a process of its own, killed at `step`.
    void killInstallAt(const QString& step)
    {
        StoppedRun run(step, installing, {folder});
        ASSERT_TRUE(run.stopped()) << step.toStdString();
        ASSERT_TRUE(run.kill());
    }

    // A start of the program as main() makes it, in a process of its own whose program file is
    // the one under the program's name when it starts.
    struct Start {
        QString notice;
        QByteArray ran; // what the program started in the start's place wrote ("" when none)
    };
    // A start that runs to its end (`stopAt` empty), or is killed at that step of its own; each
    // of its steps is added to `steps` when given.
    Start start(const QString& stopAt = {}, QStringList* steps = nullptr)
    {
        const QString ran = aside.filePath(QStringLiteral("ran"));
        const QString notice = aside.filePath(QStringLiteral("notice"));
        const QString said = aside.filePath(QStringLiteral("steps"));
        for (const QString& f : {ran, notice, said})
            QFile::remove(f);
        // A step no start has, when it is to run to its end: the run then ends without it.
        StoppedRun run(stopAt.isEmpty() ? QStringLiteral("-") : stopAt, starting, {folder, ran, notice, said});
        if (steps)
            *steps = QString::fromUtf8(contents(said)).split(u'\n', Qt::SkipEmptyParts);
        if (!stopAt.isEmpty()) {
            EXPECT_TRUE(run.stopped()) << stopAt.toStdString();
            EXPECT_TRUE(run.kill());
            return {};
        }
        EXPECT_FALSE(run.stopped());
        EXPECT_EQ(run.letGo(), 0);
        return {QString::fromUtf8(contents(notice)), contents(ran)};
    }
    // A start to its end: the folder is whole (`expected`), and the program running after it is
    // the one under the program's name: the start either left the program file as it found it
    // (that program goes on) or started the new one in its place.
    void expectStartLeaves(const Files& expected, const std::string& where)
    {
        const QByteArray started = contents(program());
        const Start s = start();
        EXPECT_EQ(show(snapshot()), show(expected)) << where;
        const QByteArray running = s.ran.isEmpty() ? started : s.ran == "novo" ? kProgramaNovo : kProgramaAntigo;
        EXPECT_EQ(running, contents(program())) << where << " ran: " << s.ran.toStdString();
        EXPECT_TRUE(QFileInfo(program()).isExecutable()) << where;
        EXPECT_TRUE(s.notice.isEmpty()) << where << ": " << s.notice.toStdString();
    }

    QTemporaryDir dir;
    QTemporaryDir aside;
    QString folder;
};

// Killed at each step of the installation (every file written, every rename), the next start
// leaves the whole old program when the update had not written all of its files, the whole new
// one when it had.
TEST_F(InterruptedUpdate, KilledAtEachStepTheNextStartLeavesTheWholeOldOrTheWholeNewProgram)
{
    const QStringList steps = installSteps();
    // Every file is written whole and every one switched in by its own step.
    for (const QString& file : depois().keys()) {
        if (file == QLatin1String("Vorso.ant"))
            continue;
        EXPECT_TRUE(steps.contains(QStringLiteral("written ") + file)) << file.toStdString();
        EXPECT_TRUE(steps.contains(QStringLiteral("renamed ") + file)) << file.toStdString();
    }
    EXPECT_TRUE(steps.contains(QStringLiteral("placed atualizacao.zip")));
    // Its journals and the script are written whole before they take their names too.
    EXPECT_EQ(steps.first(), QStringLiteral("writing .atualizacao.pastas"));
    EXPECT_TRUE(steps.contains(QStringLiteral("writing .atualizacao.trocas")));
    EXPECT_TRUE(steps.contains(QStringLiteral("writing Vorso.sh")));
    // Killed once the script has its name, the run never starts it: the next start removes it.
    EXPECT_EQ(steps.last(), QStringLiteral("named Vorso.sh"));
    const qsizetype committed = steps.indexOf(QStringLiteral("committed"));
    ASSERT_GT(committed, 0);
    // The program is the last file to take its name.
    EXPECT_LT(steps.indexOf(QStringLiteral("renamed lib/libvorso.so.1")), steps.indexOf(QStringLiteral("renamed Vorso")));
    EXPECT_LT(steps.indexOf(QStringLiteral("renamed relatorios/modelo.txt")), steps.indexOf(QStringLiteral("renamed Vorso")));

    for (qsizetype i = 0; i < steps.size(); ++i) {
        lay(antes());
        killInstallAt(steps[i]);
        // Until the program's own rename, the program under its name is the old one, whole.
        if (i < steps.indexOf(QStringLiteral("renamed Vorso")))
            EXPECT_EQ(contents(program()), kProgramaAntigo) << steps[i].toStdString();
        expectStartLeaves(i < committed ? antes() : depois(), "killed at " + steps[i].toStdString());
    }
    // A second start finds nothing more to do.
    expectStartLeaves(depois(), "second start");
}

// The start that finishes an update is itself killed at each of its steps: the start after it
// still leaves the whole new program.
TEST_F(InterruptedUpdate, AStartKilledWhileFinishingIsFinishedByTheNextStart)
{
    killInstallAt(QStringLiteral("committed"));
    const QString interrupted = keepCopy();
    QStringList steps;
    start({}, &steps);
    ASSERT_EQ(show(snapshot()), show(depois()));
    ASSERT_TRUE(steps.contains(QStringLiteral("renamed Vorso"))) << steps.join(u'|').toStdString();
    for (const QString& step : std::as_const(steps)) {
        copyFrom(interrupted);
        start(step);
        expectStartLeaves(depois(), "start killed at " + step.toStdString());
    }
}

// When a new file cannot take its name at the start (here its work file was removed from the
// folder meanwhile), the update is undone: the old program is back whole, and the clerk is told.
// A replaced file whose new file is gone is not taken for switched in because it still stands
// under its name. A start killed while undoing is undone by the next.
TEST_F(InterruptedUpdate, AnUpdateThatCannotBeFinishedIsUndoneAndSaid)
{
    struct Loss {
        const char* killedAt; // the step of the installation where it was killed
        const char* lost;     // the file whose new version was removed before the next start
    } losses[] = {{"committed", "relatorios/modelo.txt"},
                  {"committed", "Vorso"},
                  {"committed", "lib/libvorso.so.1"},
                  {"renamed relatorios/modelo.txt", "Vorso"}};
    struct Case {
        const char* killedAt; // a step of the first start, or "" when it runs to its end
        bool told;            // the start that ends the undo says so
        bool cause;           // and with the file that could not be switched in
    } cases[] = {{"", true, true},
                 {"undoing", true, false},
                 {"restored Vorso", true, false},
                 {"restored lib/libvorso.so.1", true, false},
                 {"settled", false, false}};
    for (const Loss& loss : losses) {
        const std::string where = std::string(loss.lost) + " lost after " + loss.killedAt;
        lay(antes());
        killInstallAt(QString::fromLatin1(loss.killedAt));
        const Files found = snapshot();
        const QString interrupted = keepCopy();
        // The work file of the lost file: hidden beside the name it would take.
        const QFileInfo lost(QString::fromLatin1(loss.lost));
        const QString prefix = QString(loss.lost).chopped(lost.fileName().size()) + u'.' + lost.fileName() + u'.';
        QString work;
        for (auto it = found.cbegin(); it != found.cend(); ++it)
            if (it.key().startsWith(prefix) && it.value() != contents(folder + u'/' + lost.filePath()))
                work = it.key();
        ASSERT_FALSE(work.isEmpty()) << where << "\n" << show(found);

        const QString cause = QStringLiteral(" (%1: o arquivo novo não foi encontrado)").arg(lost.filePath());
        for (const Case& c : cases) {
            copyFrom(interrupted);
            QFile::remove(QDir(folder).filePath(work));
            if (*c.killedAt)
                start(QString::fromLatin1(c.killedAt));
            const QByteArray started = contents(program());
            const Start s = start();
            EXPECT_EQ(show(snapshot()), show(antes())) << where << ", start killed at " << c.killedAt;
            EXPECT_TRUE(s.ran.isEmpty()) << where << ", start killed at " << c.killedAt;
            EXPECT_EQ(started, kProgramaAntigo) << where << ", start killed at " << c.killedAt;
            const QString expected = QStringLiteral("A atualização do programa foi interrompida e não pôde ser concluída")
                + (c.cause ? cause : QString()) + QStringLiteral(". A versão anterior do programa foi mantida.");
            EXPECT_EQ(s.notice, c.told ? expected : QString()) << where << ", start killed at " << c.killedAt;
        }
    }
}

// A start while another program installs an update in the same folder leaves that update alone
// (and the program under its name whole); so does a second installation, which is refused. The
// first then ends its installation.
TEST_F(InterruptedUpdate, AnUpdateStillRunningElsewhereIsLeftToIt)
{
    const QByteArray package = pacote();
    for (const char* step : {"begun", "written lib/libvorso.so.1", "committed", "renamed lib/libvorso.so.1"}) {
        lay(antes());
        StoppedRun run(QString::fromLatin1(step), installingThePackage, {folder});
        ASSERT_TRUE(run.stopped()) << step;
        const Files during = snapshot();
        const Start s = start();
        EXPECT_EQ(show(snapshot()), show(during)) << step;
        EXPECT_TRUE(s.ran.isEmpty()) << step;
        EXPECT_EQ(atualizacao::instalaPacote(package),
                  QStringLiteral("O programa já está sendo atualizado nesta pasta por outro computador (ou por outra "
                                 "janela do programa). A atualização foi cancelada; tente novamente em alguns minutos."))
            << step;
        EXPECT_EQ(show(snapshot()), show(during)) << step;
        EXPECT_EQ(run.letGo(), 0) << step;
        EXPECT_EQ(show(snapshot()), show(depois())) << step;
    }
}

// A start while the run that installed an update still lives, its restart script named and not
// yet started, leaves that script to it; once that run ended without starting it, the next start
// removes it. A file of that name that the program did not write (the clerk's own) stays.
TEST_F(InterruptedUpdate, TheRestartScriptStaysWhileItsRunLivesAndOnlyWhenTheProgramWroteIt)
{
    {
        StoppedRun run(QStringLiteral("named Vorso.sh"), installing, {folder});
        ASSERT_TRUE(run.stopped());
        const Files during = snapshot();
        ASSERT_TRUE(during.contains(QStringLiteral("Vorso.sh"))) << show(during);
        expectStartLeaves(during, "while the run that wrote the script lives");
        EXPECT_EQ(run.letGo(), 0);
    }
    expectStartLeaves(depois(), "once that run ended");

    Files own = depois();
    own.insert(QStringLiteral("Vorso.sh"), "#!/bin/sh\ncd /opt/vorso && exec ./Vorso\n");
    lay(own);
    expectStartLeaves(own, "a script of the clerk's own");
}

// On a disk that fills up during the update, the update is refused with what happened, the old
// program stays whole and nothing of the update is left on the disk, not even the folder it made.
TEST_F(InterruptedUpdate, AFullDiskLeavesTheOldProgram)
{
    // The new program and library are large but compress well: the package fits where they do not.
    const QByteArray programaGrande = kProgramaNovo + QByteArray(200 * 1024, '#');
    const QByteArray bibliotecaGrande(200 * 1024, 'b');
    const QByteArray package = makeZip({{QStringLiteral("relatorios/modelo.txt"), "modelo"},
                                        {QStringLiteral("lib/libvorso.so.1"), bibliotecaGrande},
                                        {QStringLiteral("Vorso"), programaGrande},
                                        {QStringLiteral("leiame.txt"), "leiame novo"}});
    struct Case {
        qint64 freeKb;     // free on the disk once the old program is on it
        const char* named; // the file the refusal names
    } cases[] = {{4, "atualizacao.zip"}, {100, "lib/libvorso.so.1"}, {300, "Vorso"}};
    for (const Case& c : cases) {
        // The old program's files take a page each.
        testing_support::SmallDisk disk((c.freeKb + 16) * 1024);
        if (!disk.ok())
            GTEST_SKIP() << disk.reason().toStdString();
        usePlace(disk.path() + QStringLiteral("/programa"));
        const qint64 free = disk.freeBytes();
        ASSERT_LE(free, c.freeKb * 1024 + 4096) << c.named;
        const QString said = atualizacao::instalaPacote(package);
        EXPECT_EQ(said,
                  QStringLiteral("Não foi possível gravar %1 na pasta do programa (%2): não há espaço livre no disco. "
                                 "A versão anterior foi mantida.")
                      .arg(QLatin1String(c.named), folder))
            << c.named;
        EXPECT_EQ(show(snapshot()), show(antes())) << c.named;
        EXPECT_EQ(disk.freeBytes(), free) << c.named;
        expectStartLeaves(antes(), c.named);
    }
}

// Where the old files may not be given a second name (here they belong to another user, and the
// system refuses such links), the update keeps copies of them instead, and still ends with the
// old program as "Vorso.ant".
TEST_F(InterruptedUpdate, WithoutSecondNamesTheReplacedFilesAreKeptAsCopies)
{
    if (::geteuid() != 0 || contents(QStringLiteral("/proc/sys/fs/protected_hardlinks")).trimmed() != "1")
        GTEST_SKIP() << "needs to run as root where the system protects links to other users' files";
    // The folder belongs to the user who updates; the old files stay root's.
    for (const QString& f : {dir.path(), folder, folder + QStringLiteral("/lib")}) {
        ASSERT_EQ(::chmod(QFile::encodeName(f).constData(), 0755), 0);
        ASSERT_EQ(::chown(QFile::encodeName(f).constData(), kClerk, kClerk), 0);
    }
    StoppedRun run(QStringLiteral("-"), installingAsTheClerk, {folder});
    const int status = run.letGo();
    if (status == 4)
        GTEST_SKIP() << "the test's folder is not such a place here";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(show(snapshot()), show(depois()));
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/Vorso.ant")).isExecutable());
}

} // namespace
