// A file the clerk asked for is written whole or not at all: an export killed part-way leaves the
// earlier file of its name as it was and only a hidden work file, which the next export of that
// name removes (never the work file of an export another desk is still writing).
#include "platform/db/Database.h"
#include "platform/files/ExportFile.h"
#include "platform/ui/TempFolder.h"
#include "support/AsClerk.h"
#include "support/Desks.h"
#include "support/EnvironmentFolder.h"
#include "support/FilePermissions.h"
#include "support/SmallDisk.h"
#include "support/Standing.h"
#include "support/StoppedRun.h"
#include "support/WindowsShare.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using testing_support::linkText;
using testing_support::standing;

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

// An export of 400 KiB under the name given, which stops halfway ("metade").
const testing_support::StoppedRun::Body
    halfWritten("halfWritten", [](const QStringList& args, const testing_support::StoppedRun::Reached& reached) {
        files::ExportFile file(args.at(0));
        if (!file.open() || file.write(QByteArray(200 * 1024, 'a')) < 0)
            return 1;
        reached(QStringLiteral("metade"));
        file.write(QByteArray(200 * 1024, 'b'));
        return file.commit() ? 0 : 1;
    });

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
        testing_support::StoppedRun run(QStringLiteral("metade"), halfWritten, {target});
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

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// The names a folder holds, hidden ones included.
QStringList names(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// A symbolic link a test makes.
struct Link {
    const char* name; // below the test's folder
    const char* to;   // as the link holds it; "@" stands for the test's folder
};
// What `link` holds, in the test's folder `root`.
QByteArray heldBy(const Link& link, const QString& root)
{
    return QFile::encodeName(QString::fromUtf8(link.to).replace(QStringLiteral("@"), root));
}
// Makes the links in the test's folder `root`: true when every one was made.
bool makeLinks(const QList<Link>& links, const QString& root)
{
    for (const Link& link : links)
        if (::symlink(heldBy(link, root).constData(),
                      QFile::encodeName(QDir(root).filePath(QString::fromUtf8(link.name))).constData())
            != 0)
            return false;
    return true;
}
// Each link still holds what it was made with.
void linksAsTheyWere(const QList<Link>& links, const QString& root)
{
    for (const Link& link : links)
        EXPECT_EQ(linkText(QDir(root).filePath(QString::fromUtf8(link.name))), heldBy(link, root)) << link.name;
}

// What an export of `text` under `name` gives the clerk: whether it was written, and what the
// clerk was told ("" when it was written). It runs in a process of its own, as another user than
// the files' owner when the test runs as root, whom no permission stops; nullopt when the test
// cannot act as a clerk here.
struct ClerksExport {
    bool written;
    QString said;
};
// An export of the text given second under the name given first: "" when written.
const testing_support::ClerksWork exporting("exporting", [](const QStringList& args) {
    files::ExportFile file(args.at(0));
    const QByteArray text = args.at(1).toUtf8();
    const bool written = file.open() && file.write(text) == text.size() && file.commit();
    return written ? QString() : file.message();
});
std::optional<ClerksExport> exportAsClerk(const QString& name, const QByteArray& text)
{
    const std::optional<QString> said = testing_support::asClerk(exporting, {name, QString::fromUtf8(text)});
    if (!said)
        return std::nullopt;
    return ClerksExport{said->isEmpty(), *said};
}

// An export over a name that is a symbolic link writes the file the link leads to, in its own
// folder, and leaves the link as it was; nothing else is left in either folder.
TEST(ExportFiles, ANameThatIsALinkIsWrittenThroughToTheFileItLeadsTo)
{
    struct Case {
        const char* what;
        QList<Link> links; // the first one is the name the clerk chose
        const char* file;  // where the links lead
        bool existed;
    } cases[] = {
        {"a link into another folder", {{"pasta/Relatório.pdf", "../outra/real.pdf"}}, "outra/real.pdf", true},
        {"a link by its whole path", {{"pasta/Relatório.pdf", "@/outra/real.pdf"}}, "outra/real.pdf", true},
        {"a link to a link",
         {{"pasta/Relatório.pdf", "meio.pdf"}, {"pasta/meio.pdf", "../outra/real.pdf"}},
         "outra/real.pdf",
         true},
        {"a link to a file not made yet", {{"pasta/Relatório.pdf", "../outra/novo.pdf"}}, "outra/novo.pdf", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir root;
        const QDir at(root.path());
        QDir().mkpath(at.filePath(QStringLiteral("pasta")));
        QDir().mkpath(at.filePath(QStringLiteral("outra")));
        if (c.existed)
            writeFile(at.filePath(QString::fromUtf8(c.file)), "versão anterior");
        ASSERT_TRUE(makeLinks(c.links, root.path()));
        const QStringList before = names(at.filePath(QStringLiteral("pasta")));

        files::ExportFile file(at.filePath(QString::fromUtf8(c.links.first().name)));
        ASSERT_TRUE(file.open());
        ASSERT_EQ(file.write("novo"), 4);
        ASSERT_TRUE(file.commit()) << file.reason().toStdString();

        EXPECT_EQ(contents(at.filePath(QString::fromUtf8(c.file))), "novo");
        linksAsTheyWere(c.links, root.path());
        EXPECT_EQ(names(at.filePath(QStringLiteral("pasta"))), before);
        EXPECT_EQ(names(at.filePath(QStringLiteral("outra"))), QStringList{QFileInfo(QString::fromUtf8(c.file)).fileName()});
    }
}

// A link's target is read from the folder the link really stands in, as the system reads it: a
// ".." after a link to a folder climbs from the folder it leads to, never from the link's own.
// The export writes the file the system opens under the clerk's name, a file nobody named stays
// as it was, every link stays as it was, and no work file is left anywhere.
TEST(ExportFiles, ALinkIsFollowedFromTheFolderItReallyStandsIn)
{
    struct Case {
        const char* what;
        QList<Link> links;
        const char* name;      // what the clerk chose, below the test's folder
        const char* file;      // where the system writes under that name
        const char* untouched; // where the text of the links, read as text, would lead
        bool existed;          // the file was there before
    } cases[] = {
        {"a link that climbs out of a linked folder",
         {{"A/r.txt", "dl/../x.txt"}, {"A/dl", "../B/sub"}},
         "A/r.txt",
         "B/x.txt",
         "A/x.txt",
         true},
        {"the same, to a file not made yet",
         {{"A/r.txt", "dl/../x.txt"}, {"A/dl", "../B/sub"}},
         "A/r.txt",
         "B/x.txt",
         "A/x.txt",
         false},
        {"a name through a linked folder, to a link that climbs",
         {{"A/dl", "../B/sub"}, {"B/sub/r.txt", "../x.txt"}},
         "A/dl/r.txt",
         "B/x.txt",
         "A/x.txt",
         true},
        {"a link that climbs twice out of a folder linked two levels down",
         {{"A/r.txt", "dl/../../x.txt"}, {"A/dl", "../B/sub/fundo"}},
         "A/r.txt",
         "B/x.txt",
         "x.txt",
         true},
        {"a link by its whole path through a linked folder",
         {{"A/r.txt", "@/A/dl/../x.txt"}, {"A/dl", "../B/sub"}},
         "A/r.txt",
         "B/x.txt",
         "A/x.txt",
         true},
        {"a name that climbs out of a linked folder itself", {{"A/dl", "../B/sub"}}, "A/dl/../x.txt", "B/x.txt", "A/x.txt", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir root;
        const QDir at(root.path());
        QDir().mkpath(at.filePath(QStringLiteral("A")));
        QDir().mkpath(at.filePath(QStringLiteral("B/sub/fundo")));
        if (c.existed)
            writeFile(at.filePath(QString::fromUtf8(c.file)), "versão anterior");
        writeFile(at.filePath(QString::fromUtf8(c.untouched)), "de outro");
        ASSERT_TRUE(makeLinks(c.links, root.path()));

        files::ExportFile file(at.filePath(QString::fromUtf8(c.name)));
        ASSERT_TRUE(file.open());
        ASSERT_EQ(file.write("novo"), 4);
        ASSERT_TRUE(file.commit()) << file.reason().toStdString();

        EXPECT_EQ(contents(at.filePath(QString::fromUtf8(c.file))), "novo");
        EXPECT_EQ(contents(at.filePath(QString::fromUtf8(c.untouched))), "de outro");
        linksAsTheyWere(c.links, root.path());
        QStringList workFiles;
        for (QDirIterator it(root.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories); it.hasNext();)
            if (const QString name = it.next(); name.contains(QLatin1String("#vorso#")))
                workFiles << name;
        EXPECT_TRUE(workFiles.isEmpty()) << workFiles.join(u' ').toStdString();
    }
}

// Through a link to a file on a full disk: the export is refused as the disk being full, the file
// the link leads to keeps its bytes, the link stays, and nothing is left on either side.
TEST(ExportFiles, ThroughALinkOntoAFullDiskTheFileItLeadsToStaysAsItWas)
{
    testing_support::SmallDisk disk(256 * 1024);
    if (!disk.ok())
        GTEST_SKIP() << disk.reason().toStdString();
    const QString file = disk.path() + QStringLiteral("/Relatório.pdf");
    writeFile(file, "versão anterior");
    // Nothing left free on the disk.
    ASSERT_TRUE(disk.leaveFree(0));
    const QStringList onTheDisk = names(disk.path());
    QTemporaryDir elsewhere;
    const QString link = elsewhere.filePath(QStringLiteral("Atalho.pdf"));
    ASSERT_EQ(::symlink(QFile::encodeName(file).constData(), QFile::encodeName(link).constData()), 0);

    {
        files::ExportFile out(link);
        ASSERT_TRUE(out.open());
        out.write(QByteArray(200 * 1024, 'n'));
        EXPECT_FALSE(out.commit());
        EXPECT_EQ(out.message(),
                  QStringLiteral("Não foi possível gravar o arquivo \"%1\": o disco está cheio.\n\n"
                                 "O arquivo que já havia com este nome não foi alterado.")
                      .arg(link));
    }
    EXPECT_EQ(contents(file), "versão anterior");
    EXPECT_EQ(linkText(link), QFile::encodeName(file));
    EXPECT_EQ(names(disk.path()), onTheDisk);
    EXPECT_EQ(names(elsewhere.path()), QStringList{QStringLiteral("Atalho.pdf")});
}

// In a folder where the clerk may not add a file but may write the file already there (and
// through a link into such a folder), the export writes that file in place, as it always did,
// says nothing of it and leaves nothing else in the folder. Where neither can be done it is
// refused in the program's words.
TEST(ExportFiles, WhereNoFileCanBeMadeTheFileOfThatNameIsWrittenInPlace)
{
    QTemporaryDir root;
    const QDir at(root.path());
    const QString closed = at.filePath(QStringLiteral("fechada"));
    const QString open = at.filePath(QStringLiteral("aberta"));
    writeFile(closed + QStringLiteral("/Relatório.pdf"), "versão anterior");
    writeFile(closed + QStringLiteral("/Protegido.pdf"), "versão anterior");
    QDir().mkpath(open);
    ASSERT_EQ(::symlink("../fechada/Relatório.pdf", QFile::encodeName(open + QStringLiteral("/Atalho.pdf")).constData()), 0);
    const auto mode = [](const QString& path, mode_t bits) { return ::chmod(QFile::encodeName(path).constData(), bits); };
    ASSERT_EQ(mode(root.path(), 0755), 0);
    ASSERT_EQ(mode(closed + QStringLiteral("/Relatório.pdf"), 0666), 0);
    ASSERT_EQ(mode(closed + QStringLiteral("/Protegido.pdf"), 0444), 0);
    ASSERT_EQ(mode(closed, 0555), 0);

    struct Case {
        const char* what;
        QString name;
        QByteArray text;
        bool saved;
        QString file; // the file that holds what was written
        QString refusal;
    } cases[] = {
        {"the file itself",
         closed + QStringLiteral("/Relatório.pdf"),
         "novo",
         true,
         closed + QStringLiteral("/Relatório.pdf"),
         {}},
        {"a link from another folder",
         open + QStringLiteral("/Atalho.pdf"),
         "pelo atalho",
         true,
         closed + QStringLiteral("/Relatório.pdf"),
         {}},
        {"a file the clerk may not write", closed + QStringLiteral("/Protegido.pdf"), "novo", false,
         closed + QStringLiteral("/Protegido.pdf"),
         QStringLiteral("Não foi possível gravar o arquivo \"%1\": o arquivo que já existe com este nome só permite "
                        "leitura.\n\nO arquivo que já havia com este nome não foi alterado.")
             .arg(closed + QStringLiteral("/Protegido.pdf"))},
        {"a new file", closed + QStringLiteral("/Novo.pdf"), "novo", false, closed + QStringLiteral("/Novo.pdf"),
         QStringLiteral("Não foi possível gravar o arquivo \"%1\": não foi possível criar um arquivo nesta pasta (não há "
                        "permissão para gravar nesta pasta).\n\nNenhum arquivo foi criado com este nome.")
             .arg(closed + QStringLiteral("/Novo.pdf"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray before = contents(c.file);
        const std::optional<ClerksExport> done = exportAsClerk(c.name, c.text);
        if (!done)
            GTEST_SKIP() << "the test cannot act as a clerk here";
        EXPECT_EQ(done->written, c.saved);
        EXPECT_EQ(done->said, c.refusal);
        EXPECT_EQ(contents(c.file), c.saved ? c.text : before);
        EXPECT_EQ(names(closed), (QStringList{QStringLiteral("Protegido.pdf"), QStringLiteral("Relatório.pdf")}));
        EXPECT_EQ(names(open), QStringList{QStringLiteral("Atalho.pdf")});
        EXPECT_EQ(linkText(open + QStringLiteral("/Atalho.pdf")), "../fechada/Relatório.pdf");
    }
    mode(closed, 0755);
}

// Where the folder takes no new file, the file there is written into only once its new content is
// whole: that content is built first in the program's private temporary folder (a folder only
// this user may enter), and a writing that stops or fails before its end leaves the file byte for
// byte as it was, with a word that says so. A whole one leaves exactly the new bytes, shorter or
// longer than the old ones (in several pieces), through a link too, which stays a link; the
// temporary copy goes however the writing ends.
TEST(ExportFiles, WrittenInPlaceTheFileIsTouchedOnlyOnceItsNewContentIsWhole)
{
    QTemporaryDir root;
    const QDir at(root.path());
    const QString closed = at.filePath(QStringLiteral("fechada"));
    const QString open = at.filePath(QStringLiteral("aberta"));
    const QString file = closed + QStringLiteral("/Relatório.pdf");
    const QString link = open + QStringLiteral("/Atalho.pdf");
    QDir().mkpath(closed);
    QDir().mkpath(open);
    ASSERT_EQ(::symlink("../fechada/Relatório.pdf", QFile::encodeName(link).constData()), 0);
    QByteArray earlier;
    for (int i = 0; earlier.size() < 300 * 1024; ++i)
        earlier += "versão anterior, linha " + QByteArray::number(i) + "\n";
    QByteArray large; // more than one piece of the copy
    for (int i = 0; large.size() < 3 * 1024 * 1024; ++i)
        large += "versão nova, linha " + QByteArray::number(i) + "\n";
    const QString notWritten =
        QStringLiteral("Não foi possível gravar o arquivo \"%1\": o arquivo não pôde ser gravado por inteiro."
                       "\n\nO arquivo que já havia com este nome não foi alterado.");

    enum Ending { Whole, Dropped, WriterFailed };
    struct Case {
        const char* what;
        QString name;
        QByteArray text;
        Ending ending;
        QString said; // empty: written
    } cases[] = {
        {"shorter than the file", file, "novo", Whole, {}},
        {"longer than the file", file, large, Whole, {}},
        {"through a link", link, "pelo atalho", Whole, {}},
        {"dropped before its end (a cancel)", file, large, Dropped, {}},
        {"its writer failed", file, large, WriterFailed, notWritten.arg(file)},
        {"its writer failed, through a link", link, "pelo atalho", WriterFailed, notWritten.arg(link)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(::chmod(QFile::encodeName(closed).constData(), 0755), 0);
        writeFile(file, earlier);
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0666), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(closed).constData(), 0555), 0);
        const std::string before = standing(closed);
        QString staged;
        {
            const testing_support::UnderFilePermissions asAnyDesk;
            files::ExportFile out(c.name);
            ASSERT_TRUE(out.open()) << out.message().toStdString();
            ASSERT_EQ(out.write(c.text), c.text.size());
            // Everything written, nothing yet in the file: the new bytes wait elsewhere, where
            // only this user may look.
            staged = out.workName();
            struct stat folder = {};
            ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(staged).absolutePath()).constData(), &folder), 0);
            EXPECT_EQ(folder.st_mode & 0077, 0u) << staged.toStdString();
            EXPECT_EQ(folder.st_uid, ::geteuid());
            EXPECT_FALSE(staged.startsWith(root.path())) << staged.toStdString();
            EXPECT_EQ(standing(closed), before);
            if (c.ending == WriterFailed)
                out.writerFailed(0);
            if (c.ending != Dropped) {
                EXPECT_EQ(out.commit(), c.ending == Whole);
                EXPECT_EQ(out.committed() ? QString() : out.message(), c.said);
            }
        }
        EXPECT_FALSE(QFileInfo::exists(staged)) << staged.toStdString();
        if (c.ending == Whole)
            EXPECT_TRUE(contents(file) == c.text);
        else
            EXPECT_EQ(standing(closed), before);
        EXPECT_EQ(names(closed), QStringList{QStringLiteral("Relatório.pdf")});
        EXPECT_EQ(names(open), QStringList{QStringLiteral("Atalho.pdf")});
        EXPECT_EQ(linkText(link), "../fechada/Relatório.pdf");
    }
    ::chmod(QFile::encodeName(closed).constData(), 0755);
}

// Written in place, only the copy into the file can leave it otherwise than whole, and the clerk
// is told what became of it: a copy that surely cannot fit on the file's disk is never begun, and
// one the system refuses at its first byte wrote nothing (the file is as it was, and the message
// says so); one that the system stops part-way (here at a size this program may not pass) says
// that the file may have been left incomplete, never that it was kept.
TEST(ExportFiles, WrittenInPlaceACopyThatCannotEndSaysWhatBecameOfTheFile)
{
    const QByteArray earlier(64 * 1024, 'v');
    const QByteArray text(2 * 1024 * 1024, 'n');
    // Makes `folder` a folder that takes no new file, holding "Relatório.pdf" with `earlier`.
    const auto closedFolder = [&](const QString& folder) {
        QDir().mkpath(folder);
        writeFile(folder + QStringLiteral("/Relatório.pdf"), earlier);
        ::chmod(QFile::encodeName(folder + QStringLiteral("/Relatório.pdf")).constData(), 0666);
        return ::chmod(QFile::encodeName(folder).constData(), 0555) == 0;
    };

    {
        SCOPED_TRACE("no room on the file's disk");
        testing_support::SmallDisk disk(1024 * 1024);
        if (!disk.ok())
            GTEST_SKIP() << disk.reason().toStdString();
        const QString folder = disk.path() + QStringLiteral("/fechada");
        ASSERT_TRUE(closedFolder(folder));
        // What is left free is far less than the new bytes need.
        ASSERT_TRUE(disk.leaveFree(64 * 1024));
        const std::string before = standing(folder);
        const QString name = folder + QStringLiteral("/Relatório.pdf");
        {
            const testing_support::UnderFilePermissions asAnyDesk;
            files::ExportFile out(name);
            ASSERT_TRUE(out.open()) << out.message().toStdString();
            ASSERT_EQ(out.write(text), text.size());
            EXPECT_FALSE(out.commit());
            EXPECT_EQ(out.message(),
                      QStringLiteral("Não foi possível gravar o arquivo \"%1\": o disco está cheio.\n\n"
                                     "O arquivo que já havia com este nome não foi alterado.")
                          .arg(name));
        }
        EXPECT_EQ(standing(folder), before);
        ::chmod(QFile::encodeName(folder).constData(), 0755);
    }
    // The system refuses the copy at a size this program may not pass: at its first byte, the
    // file is as it was; past it, the file may be incomplete.
    const struct {
        const char* what;
        rlim_t limit;
        const char* fileWas;
    } stops[] = {
        {"the copy refused at its first byte", 0, "O arquivo que já havia com este nome não foi alterado."},
        {"the copy stopped part-way", 1024 * 1024, "O arquivo que já havia com este nome pode ter ficado incompleto."},
    };
    for (const auto& stop : stops) {
        SCOPED_TRACE(stop.what);
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("fechada"));
        ASSERT_TRUE(closedFolder(folder));
        const QString name = folder + QStringLiteral("/Relatório.pdf");
        const std::string before = standing(folder);
        const testing_support::UnderFilePermissions asAnyDesk;
        files::ExportFile out(name);
        ASSERT_TRUE(out.open()) << out.message().toStdString();
        ASSERT_EQ(out.write(text), text.size());
        ASSERT_TRUE(out.onDisk()) << out.message().toStdString();
        EXPECT_TRUE(contents(name) == earlier);
        // From here on this program may write no file past the limit: the copy is refused there.
        struct rlimit limit = {}, lowered = {};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
        lowered = limit;
        lowered.rlim_cur = stop.limit;
        const auto signal = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &lowered), 0);
        const bool committed = out.commit();
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, signal);
        EXPECT_FALSE(committed);
        EXPECT_EQ(out.message(),
                  QStringLiteral("Não foi possível gravar o arquivo \"%1\": o arquivo ficou maior do que o disco "
                                 "permite.\n\n%2")
                      .arg(name, QString::fromUtf8(stop.fileWas)));
        if (stop.limit == 0)
            EXPECT_EQ(standing(folder), before);
        ::chmod(QFile::encodeName(folder).constData(), 0755);
    }
}

// A name the export may not write: a file the clerk may not write (even in a folder where new
// files can be made), a folder, links that lead to a folder or round in a loop. Nothing is
// written, everything in the folder stays as it was (the file, the folder, the links) with
// nothing beside it, and the clerk is told why.
TEST(ExportFiles, ANameThatMayNotBeWrittenIsRefusedAndLeavesWhatStoodThere)
{
    struct Case {
        const char* what;
        const char* name;
        const char* reason;
        const char* earlier;
    } cases[] = {
        {"a file the clerk may not write", "Protegido.pdf", "o arquivo que já existe com este nome só permite leitura",
         "O arquivo que já havia com este nome não foi alterado."},
        {"a link to a file the clerk may not write", "AtalhoProtegido.pdf",
         "o arquivo que já existe com este nome só permite leitura", "O arquivo que já havia com este nome não foi alterado."},
        {"a folder", "Pasta.pdf", "já existe uma pasta com esse nome", "Nenhum arquivo foi criado com este nome."},
        {"a link to a folder", "AtalhoPasta.pdf", "o atalho com este nome leva a uma pasta, não a um arquivo",
         "O atalho que já havia com este nome não foi alterado."},
        {"links round in a loop", "Ida.pdf", "o atalho com este nome leva a outros atalhos em círculo e a nenhum arquivo",
         "O atalho que já havia com este nome não foi alterado."},
        {"a link to itself", "Circulo.pdf", "o atalho com este nome leva a outros atalhos em círculo e a nenhum arquivo",
         "O atalho que já havia com este nome não foi alterado."},
    };
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("pasta"));
    writeFile(folder + QStringLiteral("/Protegido.pdf"), "versão anterior");
    QDir().mkpath(folder + QStringLiteral("/Pasta.pdf"));
    for (const auto& [link, to] : {std::pair{"AtalhoProtegido.pdf", "Protegido.pdf"},
                                   {"AtalhoPasta.pdf", "Pasta.pdf"},
                                   {"Ida.pdf", "Volta.pdf"},
                                   {"Volta.pdf", "Ida.pdf"},
                                   {"Circulo.pdf", "Circulo.pdf"}})
        ASSERT_EQ(::symlink(to, QFile::encodeName(folder + u'/' + QLatin1String(link)).constData()), 0);
    for (const auto& [path, bits] :
         {std::pair{root.path(), 0755}, {folder, 0777}, {folder + QStringLiteral("/Protegido.pdf"), 0444}})
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(bits)), 0);
    const std::string before = standing(folder);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = folder + u'/' + QLatin1String(c.name);
        const std::optional<ClerksExport> done = exportAsClerk(name, "novo");
        if (!done)
            GTEST_SKIP() << "the test cannot act as a clerk here";
        EXPECT_FALSE(done->written);
        EXPECT_EQ(done->said.toStdString(),
                  QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2.\n\n%3")
                      .arg(name, QString::fromUtf8(c.reason), QString::fromUtf8(c.earlier))
                      .toStdString());
        EXPECT_EQ(standing(folder), before);
    }
}

// ---------------------------------------------------------------- files written in place by desks

// The program's temporary folders, for one test, under a temporary folder of the system's own to
// the test: no other test program's writing sweeps them meanwhile, and the desks the test starts
// use it too; the same for the state folder where copies into files written in place are recorded.
class OwnTempFolder {
public:
    OwnTempFolder() { ui::removePrivateTempFolder(); }
    ~OwnTempFolder() { ui::removePrivateTempFolder(); }
    OwnTempFolder(const OwnTempFolder&) = delete;
    OwnTempFolder& operator=(const OwnTempFolder&) = delete;
    // The work files the program's runs have in their temporary folders there.
    QStringList workFiles() const
    {
        QStringList found;
        for (QDirIterator it(m_temp.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
             it.hasNext();)
            if (const QString name = it.next(); name.contains(QLatin1String("#vorso#")))
                found << name;
        return found;
    }

    // The private temporary folders of the program's runs there, live or killed, one a line.
    std::string runFolders() const
    {
        QStringList found;
        for (const QString& name : QDir(m_temp.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (name.contains(QLatin1String("-privada-")))
                found << QDir(m_temp.path()).filePath(name);
        found.sort();
        return found.join(u'\n').toStdString();
    }

private:
    // Made first, outside the temporary folder of the test.
    testing_support::EnvironmentFolder m_state{"XDG_STATE_HOME"};
    testing_support::EnvironmentFolder m_temp{"TMPDIR"};
};

// `size` bytes that say which desk wrote them.
QByteArray writtenBy(const QString& desk, qsizetype size)
{
    const QByteArray line = "escrito pela estação " + desk.toUtf8() + "\n";
    QByteArray text;
    while (text.size() < size)
        text += line;
    text.truncate(size);
    return text;
}

// A folder that takes no new file, holding "Relatório.pdf" (that every desk may write) with the
// bytes `earlier`.
struct ClosedFolder {
    explicit ClosedFolder(const QByteArray& earlier)
    {
        QDir().mkpath(folder);
        writeFile(file, earlier);
        ::chmod(QFile::encodeName(file).constData(), 0666);
        ::chmod(QFile::encodeName(folder).constData(), 0555);
    }
    ~ClosedFolder() { ::chmod(QFile::encodeName(folder).constData(), 0755); }
    ClosedFolder(const ClosedFolder&) = delete;
    ClosedFolder& operator=(const ClosedFolder&) = delete;
    // Puts `bytes` in the file again.
    void refill(const QByteArray& bytes) const
    {
        ::chmod(QFile::encodeName(folder).constData(), 0755);
        writeFile(file, bytes);
        ::chmod(QFile::encodeName(folder).constData(), 0555);
    }
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("fechada"));
    const QString file = folder + QStringLiteral("/Relatório.pdf");
};

// The database a desk of these tests opens (it reads nothing from it).
struct DeskDatabase {
    DeskDatabase()
    {
        db::exec(db::create(file, QStringLiteral("mesa")), QStringLiteral("CREATE TABLE t (x INTEGER)"));
        db::close(QStringLiteral("mesa"));
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Dados.mdb"));
};

// Named pipes between the test and a desk that stops in the middle of its copy: the desk says into
// "chegou" that it is there (and its temporary copy's name), and waits until the test writes into
// "segue" (or kills it).
struct Pipes {
    Pipes()
    {
        for (const QString& pipe : {reached, go})
            made = made && ::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0;
    }
    // What the desk said: waits for it (an empty answer after a minute of silence, a failure).
    QByteArray heard() const
    {
        const int fd = ::open(QFile::encodeName(reached).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        QByteArray said;
        for (;;) {
            struct pollfd p = {fd, POLLIN, 0};
            if (fd < 0 || ::poll(&p, 1, 60000) <= 0)
                break;
            char buffer[4096];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            said.append(buffer, n);
            if (said.endsWith('\n'))
                break;
        }
        if (fd >= 0)
            ::close(fd);
        return said.trimmed();
    }
    void letGo() const
    {
        const int fd = ::open(QFile::encodeName(go).constData(), O_WRONLY | O_CLOEXEC);
        if (fd >= 0) {
            [[maybe_unused]] const ssize_t n = ::write(fd, "\n", 1);
            ::close(fd);
        }
    }
    QTemporaryDir dir;
    const QString reached = dir.filePath(QStringLiteral("chegou"));
    const QString go = dir.filePath(QStringLiteral("segue"));
    bool made = true;
};

// The desk's side of Pipes: says `line` into `reached`, then, with `go`, waits for the test.
void sayTo(const QString& reached, const QByteArray& line)
{
    const int fd = ::open(QFile::encodeName(reached).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    [[maybe_unused]] const ssize_t n = ::write(fd, (line + '\n').constData(), size_t(line.size() + 1));
    ::close(fd);
}
void waitFor(const QString& go)
{
    const int fd = ::open(QFile::encodeName(go).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    char c = 0;
    [[maybe_unused]] const ssize_t n = ::read(fd, &c, 1);
    ::close(fd);
}

// A writing of the desk kept open between two requests, and a file it keeps locked.
std::unique_ptr<files::ExportFile>& keptWriting()
{
    static std::unique_ptr<files::ExportFile> kept;
    return kept;
}
int& lockedFile()
{
    static int fd = -1;
    return fd;
}

// What the other desk of these tests does, each as any desk's user (whom a folder that takes no
// new file stops); "salvo" when a writing was saved, else what its clerk is told:
//  grava <file> <desk> <size> [<chegou> <segue>] [<wait>]
//            writes the file (in place where its folder takes no new file) with `size` bytes
//            of the desk; stops in the middle of the copy into the file where the pipes are
//            given (they hear "fim" when it ended before); waits `wait` ms for a lock refused
//            with no other holder seen, when given
//  prepara <file> <desk> <size>   the same, left open once every byte is in its temporary copy
//                                 (answers that copy's name)
//  termina                        ends that writing
//  trava <file>                   holds the file's first bytes locked, as a program reading it
//  trava-inteiro <file>           holds the whole file locked, as an office program holds the
//                                 file it has open (lockf)
//  solta                          lets them go
//  pasta                          makes the desk's private temporary folder (answers its name)
const testing_support::DeskActions& inPlaceDeskActions()
{
    static const testing_support::DeskActions actions{
        {QStringLiteral("grava"),
         [](const QStringList& w) {
             const testing_support::UnderFilePermissions asAnyDesk;
             files::ExportFile out(w.at(0));
             if (w.value(5).toInt() > 0)
                 out.setLockWait(w.value(5).toInt());
             const QByteArray text = writtenBy(w.at(1), w.at(2).toLongLong());
             const bool stops = !w.value(3).isEmpty();
             bool told = false;
             const bool saved = out.open() && out.write(text) == text.size() && out.commit([&] {
                 if (!stops)
                     return;
                 told = true;
                 sayTo(w.at(3), QFile::encodeName(out.workName()));
                 waitFor(w.at(4));
             });
             if (stops && !told)
                 sayTo(w.at(3), "fim");
             return saved ? QStringLiteral("salvo") : out.message();
         }},
        {QStringLiteral("prepara"),
         [](const QStringList& w) {
             const testing_support::UnderFilePermissions asAnyDesk;
             keptWriting() = std::make_unique<files::ExportFile>(w.at(0));
             const QByteArray text = writtenBy(w.at(1), w.at(2).toLongLong());
             if (!keptWriting()->open() || keptWriting()->write(text) != text.size() || !keptWriting()->onDisk())
                 return keptWriting()->message();
             return keptWriting()->workName();
         }},
        {QStringLiteral("termina"),
         [](const QStringList&) {
             const testing_support::UnderFilePermissions asAnyDesk;
             const bool saved = keptWriting()->commit();
             const QString said = saved ? QStringLiteral("salvo") : keptWriting()->message();
             keptWriting().reset();
             return said;
         }},
        {QStringLiteral("trava"),
         [](const QStringList& w) {
             lockedFile() = ::open(QFile::encodeName(w.at(0)).constData(), O_RDONLY | O_CLOEXEC);
             struct flock lock = {};
             lock.l_type = F_RDLCK;
             lock.l_whence = SEEK_SET;
             lock.l_len = 100;
             return lockedFile() >= 0 && ::fcntl(lockedFile(), F_OFD_SETLK, &lock) == 0 ? QStringLiteral("travado")
                                                                                        : QStringLiteral("sem trava");
         }},
        {QStringLiteral("trava-inteiro"),
         [](const QStringList& w) {
             lockedFile() = ::open(QFile::encodeName(w.at(0)).constData(), O_RDWR | O_CLOEXEC);
             return lockedFile() >= 0 && ::lockf(lockedFile(), F_TLOCK, 0) == 0 ? QStringLiteral("travado")
                                                                                : QStringLiteral("sem trava");
         }},
        {QStringLiteral("solta"),
         [](const QStringList&) {
             ::close(std::exchange(lockedFile(), -1));
             return QStringLiteral("solto");
         }},
        {QStringLiteral("pasta"), [](const QStringList&) { return ui::privateTempFolder(); }},
    };
    return actions;
}

TEST(InPlaceDesk, Serves)
{
    testing_support::serveAsDesk(inPlaceDeskActions());
}

// One desk at a time copies into a file written in place. While another desk's copy into it is
// under way (stopped in the middle, part of its bytes written), a desk that comes to copy into it
// is refused at once, told that another desk is writing the file. While a program of another desk
// holds a part of it locked, or the whole of it (as an office program holds the file it has open),
// the desk waits for a while, in vain, and is told that another program or desk is using the file.
// Either way it wrote nothing, its temporary copy gone. The other desk's copy then ends whole and
// is told it was saved; once the file is free again, the refused desk's next writing is saved.
TEST(FilesWrittenInPlace, OneDeskAtATimeCopiesIntoTheFile)
{
    const OwnTempFolder temp;
    const DeskDatabase database;
    const QByteArray earlier = writtenBy(QStringLiteral("de ontem"), 100 * 1024);
    const ClosedFolder closed(earlier);
    const Pipes pipes;
    ASSERT_TRUE(pipes.made);
    // More than one piece of the copy: stopped after its first one, it is in the middle.
    const qsizetype large = 3 * 1024 * 1024;
    const QByteArray mine = writtenBy(QStringLiteral("B"), 200 * 1024);
    using testing_support::OtherDesk;

    const int wait = 300;
    const char* const used = "outro programa ou estação está usando este arquivo neste momento";
    const char* const closeIt = "Feche o arquivo no outro programa ou estação e tente novamente.";
    const struct {
        const char* what;
        std::function<void(OtherDesk&)> hold;
        const char* reason;
        const char* retry; // what the clerk is told to do
        bool waits;        // refused only once the wait for the lock is over
        std::function<void(OtherDesk&)> release;
        QByteArray then; // what the file holds once the other desk let it go
    } cases[] = {
        {"another desk's copy into it",
         [&](OtherDesk& desk) {
             desk.tell(QStringLiteral("grava"),
                       {closed.file, QStringLiteral("A"), QString::number(large), pipes.reached, pipes.go});
             const QByteArray copy = pipes.heard();
             ASSERT_NE(copy, "fim");
             ASSERT_TRUE(QFileInfo::exists(QFile::decodeName(copy))) << copy.toStdString();
         },
         "outra estação está gravando este arquivo neste momento", "Tente novamente quando a outra estação terminar.", false,
         [&](OtherDesk& desk) {
             pipes.letGo();
             EXPECT_EQ(desk.answer(QStringLiteral("grava")), QStringLiteral("salvo"));
         },
         writtenBy(QStringLiteral("A"), large)},
        {"another desk's program holding a part of it",
         [&](OtherDesk& desk) { ASSERT_EQ(desk.ask(QStringLiteral("trava"), {closed.file}), QStringLiteral("travado")); }, used,
         closeIt, true, [&](OtherDesk& desk) { desk.ask(QStringLiteral("solta")); }, earlier},
        {"another desk's office program holding the whole of it",
         [&](OtherDesk& desk) { ASSERT_EQ(desk.ask(QStringLiteral("trava-inteiro"), {closed.file}), QStringLiteral("travado")); },
         used, closeIt, true, [&](OtherDesk& desk) { desk.ask(QStringLiteral("solta")); }, earlier},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        closed.refill(earlier);
        OtherDesk desk(database.file, QStringLiteral("InPlaceDesk.Serves"));
        ASSERT_NO_FATAL_FAILURE(c.hold(desk));
        QString copy;
        {
            const testing_support::UnderFilePermissions asAnyDesk;
            files::ExportFile out(closed.file);
            out.setLockWait(wait);
            ASSERT_TRUE(out.open()) << out.message().toStdString();
            ASSERT_EQ(out.write(mine), mine.size());
            copy = out.workName();
            QElapsedTimer asking;
            asking.start();
            EXPECT_FALSE(out.commit());
            if (c.waits)
                EXPECT_GE(asking.elapsed(), wait);
            EXPECT_EQ(out.message().toStdString(),
                      QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2.\n\nNada foi gravado nele por esta "
                                     "estação. %3")
                          .arg(closed.file, QString::fromUtf8(c.reason), QString::fromUtf8(c.retry))
                          .toStdString());
        }
        EXPECT_FALSE(QFileInfo::exists(copy)) << copy.toStdString();
        c.release(desk);
        EXPECT_TRUE(contents(closed.file) == c.then);

        {
            const testing_support::UnderFilePermissions asAnyDesk;
            files::ExportFile out(closed.file);
            ASSERT_TRUE(out.open()) << out.message().toStdString();
            ASSERT_EQ(out.write(mine), mine.size());
            EXPECT_TRUE(out.commit()) << out.message().toStdString();
        }
        EXPECT_TRUE(contents(closed.file) == mine);
        EXPECT_EQ(names(closed.folder), QStringList{QStringLiteral("Relatório.pdf")});
        EXPECT_EQ(temp.workFiles(), QStringList{});
    }
}

// A writing in place killed in the middle of its copy into the file leaves its whole temporary
// copy in its run's temporary folder; the next writing, in place or of a file elsewhere, removes
// it, and leaves alone the copy of a writing another desk still has under way, which then ends and
// is saved.
TEST(FilesWrittenInPlace, AWritingKilledMidCopyLeavesItsCopyForTheNextWritingToRemove)
{
    const OwnTempFolder temp;
    const DeskDatabase database;
    const ClosedFolder closed(writtenBy(QStringLiteral("de ontem"), 100 * 1024));
    const Pipes pipes;
    ASSERT_TRUE(pipes.made);
    const qsizetype large = 3 * 1024 * 1024;
    QTemporaryDir open;
    using testing_support::OtherDesk;

    const struct {
        const char* what;
        QString name;
    } nextWritings[] = {
        {"the same file, in place", closed.file},
        {"another file, in a folder that takes new files", open.filePath(QStringLiteral("Outro.pdf"))},
    };
    for (const auto& next : nextWritings) {
        SCOPED_TRACE(next.what);
        OtherDesk live(database.file, QStringLiteral("InPlaceDesk.Serves"));
        const QString held = live.ask(QStringLiteral("prepara"), {closed.file, QStringLiteral("D"), QString::number(large)});
        ASSERT_TRUE(QFileInfo::exists(held)) << held.toStdString();
        QString left;
        {
            OtherDesk killed(database.file, QStringLiteral("InPlaceDesk.Serves"));
            killed.tell(QStringLiteral("grava"),
                        {closed.file, QStringLiteral("A"), QString::number(large), pipes.reached, pipes.go});
            left = QFile::decodeName(pipes.heard());
            ASSERT_NE(left, QStringLiteral("fim"));
            killed.kill();
        }
        EXPECT_EQ(QFileInfo(left).size(), large) << left.toStdString();
        EXPECT_EQ(temp.workFiles().size(), 2) << temp.workFiles().join(u' ').toStdString();

        const QByteArray text = writtenBy(QStringLiteral("E"), 64 * 1024);
        {
            const testing_support::UnderFilePermissions asAnyDesk;
            files::ExportFile out(next.name);
            ASSERT_TRUE(out.open()) << out.message().toStdString();
            EXPECT_FALSE(QFileInfo::exists(left)) << left.toStdString();
            EXPECT_TRUE(QFileInfo::exists(held)) << held.toStdString();
            ASSERT_EQ(out.write(text), text.size());
            EXPECT_TRUE(out.commit()) << out.message().toStdString();
        }
        EXPECT_TRUE(contents(next.name) == text);
        EXPECT_EQ(live.ask(QStringLiteral("termina")), QStringLiteral("salvo"));
        EXPECT_TRUE(contents(closed.file) == writtenBy(QStringLiteral("D"), large));
        EXPECT_EQ(temp.workFiles(), QStringList{});
        EXPECT_EQ(names(closed.folder), QStringList{QStringLiteral("Relatório.pdf")});
    }
}

// A copy into a file written in place cut off (its desk killed once the copy's first piece was in
// the file) leaves the file part new, part old. What comes next names the file once, as possibly
// incomplete and to be generated again, and only while the file is not whole again: a writing of
// another file, or one of this file dropped before its end, says nothing and leaves the word for
// later; a writing of this file refused (another program holds a part of it) says it; one that
// makes the file whole has nothing to say; the next start names it. Once said, or once the file is
// whole, the file is never named again; what the killed desk left in its temporary folder goes,
// its folder too.
TEST(FilesWrittenInPlace, ACopyCutOffIsSaidOnceByWhatComesNext)
{
    const OwnTempFolder temp;
    const DeskDatabase database;
    const QByteArray earlier = writtenBy(QStringLiteral("de ontem"), 2 * 1024 * 1024);
    const ClosedFolder closed(earlier);
    const Pipes pipes;
    ASSERT_TRUE(pipes.made);
    const qsizetype large = 3 * 1024 * 1024;
    const qsizetype piece = 1024 * 1024; // the first piece of a copy
    QTemporaryDir open;
    const QString elsewhere = open.filePath(QStringLiteral("Outro.pdf"));
    const QByteArray mine = writtenBy(QStringLiteral("B"), 64 * 1024);
    using testing_support::OtherDesk;

    // A writing of `name` as any desk's, ended (or dropped before its end, as a cancel is): what
    // its clerk is told, "salvo" when it was saved.
    const auto writing = [&](const QString& name, bool ends) {
        const testing_support::UnderFilePermissions asAnyDesk;
        files::ExportFile out(name);
        out.setLockWait(300);
        if (!out.open() || out.write(mine) != mine.size())
            return out.message();
        if (!ends)
            return QString();
        return out.commit() ? QStringLiteral("salvo") : out.message();
    };
    const QString refused =
        QStringLiteral("Não foi possível gravar o arquivo \"%1\": outro programa ou estação está usando este arquivo "
                       "neste momento.\n\nO arquivo que já havia com este nome pode ter ficado incompleto, pois uma "
                       "gravação anterior dele foi interrompida. Gere-o novamente.\nNada foi gravado nele por esta "
                       "estação. Feche o arquivo no outro programa ou estação e tente novamente.")
            .arg(closed.file);
    const QString atStart = QStringLiteral("A gravação do arquivo \"%1\" foi interrompida antes do fim (o programa foi "
                                           "encerrado ou o computador desligou), e ele pode ter ficado incompleto. "
                                           "Gere-o novamente.")
                                .arg(closed.file);

    const struct {
        const char* what;
        std::function<QString()> next;
        QString said;
        bool waits; // the file is still to be named
    } cases[] = {
        {"a writing of another file", [&] { return writing(elsewhere, true); }, QStringLiteral("salvo"), true},
        {"a writing of the file dropped before its end", [&] { return writing(closed.file, false); }, QString(), true},
        {"a writing of the file refused, another program holding a part of it",
         [&] {
             // Through a descriptor of its own, as another program's.
             const int fd = ::open(QFile::encodeName(closed.file).constData(), O_RDONLY | O_CLOEXEC);
             struct flock lock = {};
             lock.l_type = F_RDLCK;
             lock.l_whence = SEEK_SET;
             lock.l_len = 100;
             if (fd < 0 || ::fcntl(fd, F_OFD_SETLK, &lock) != 0)
                 return QStringLiteral("(no lock)");
             const QString said = writing(closed.file, true);
             ::close(fd);
             return said;
         },
         refused, false},
        {"a writing of the file that makes it whole", [&] { return writing(closed.file, true); }, QStringLiteral("salvo"), false},
        {"the next start",
         [&] {
             files::removeAbandonedCopies();
             files::CutOffCopies start;
             const QString said = files::cutOffMessage(start.files());
             start.settle();
             return said;
         },
         atStart, false},
    };
    const QString own = ui::privateTempFolder();
    bool waiting = false; // a copy cut off is still to be named
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!waiting) {
            closed.refill(earlier);
            OtherDesk killed(database.file, QStringLiteral("InPlaceDesk.Serves"));
            killed.tell(QStringLiteral("grava"),
                        {closed.file, QStringLiteral("A"), QString::number(large), pipes.reached, pipes.go});
            ASSERT_NE(pipes.heard(), "fim");
            killed.kill();
            EXPECT_TRUE(contents(closed.file) == writtenBy(QStringLiteral("A"), large).left(piece) + earlier.mid(piece));
        }
        EXPECT_EQ(c.next().toStdString(), c.said.toStdString());
        waiting = c.waits;
        EXPECT_EQ(files::CutOffCopies().files(), waiting ? QStringList{closed.file} : QStringList{});
        EXPECT_EQ(temp.workFiles(), QStringList{});
        EXPECT_EQ(temp.runFolders(), own.toStdString());
        EXPECT_EQ(names(closed.folder), QStringList{QStringLiteral("Relatório.pdf")});
    }
}

// A writing killed before its copy into the file began (its new content whole in its temporary
// copy) wrote nothing into the file, and nothing is said of it: the next start names no file,
// and what the writing left goes.
TEST(FilesWrittenInPlace, AWritingKilledBeforeItsCopyIsNeverSaid)
{
    const OwnTempFolder temp;
    const DeskDatabase database;
    const QByteArray earlier = writtenBy(QStringLiteral("de ontem"), 100 * 1024);
    const ClosedFolder closed(earlier);
    {
        testing_support::OtherDesk killed(database.file, QStringLiteral("InPlaceDesk.Serves"));
        const QString copy =
            killed.ask(QStringLiteral("prepara"), {closed.file, QStringLiteral("A"), QString::number(64 * 1024)});
        ASSERT_TRUE(QFileInfo::exists(copy)) << copy.toStdString();
        killed.kill();
    }
    EXPECT_TRUE(contents(closed.file) == earlier);
    files::removeAbandonedCopies();
    EXPECT_EQ(files::CutOffCopies().files(), QStringList{});
    EXPECT_EQ(temp.workFiles(), QStringList{});
    EXPECT_EQ(temp.runFolders(), "");
}

// The private temporary folders of killed runs go once empty: those their copies left emptied by
// the sweep of the next writing or start, as those never used. A folder that still holds a file (one handed
// to another program, which may still read it) stays, as does the folder of a run still going,
// empty or not, this run's among them.
TEST(FilesWrittenInPlace, TheEmptyFoldersOfKilledRunsGo)
{
    const OwnTempFolder temp;
    const DeskDatabase database;
    const ClosedFolder closed(writtenBy(QStringLiteral("de ontem"), 100 * 1024));
    using testing_support::OtherDesk;
    const QString own = ui::privateTempFolder();
    OtherDesk live(database.file, QStringLiteral("InPlaceDesk.Serves"));
    const QString liveFolder = live.ask(QStringLiteral("pasta"));
    QString handedOver;
    // All going at once, so that none sweeps what another left; then all killed.
    std::vector<std::unique_ptr<OtherDesk>> killed;
    for (const char* left : {"a copy", "nothing", "a copy", "a file handed to another program"}) {
        SCOPED_TRACE(left);
        killed.push_back(std::make_unique<OtherDesk>(database.file, QStringLiteral("InPlaceDesk.Serves")));
        const QString folder = killed.back()->ask(QStringLiteral("pasta"));
        if (left == std::string("a copy")) {
            const QString copy =
                killed.back()->ask(QStringLiteral("prepara"), {closed.file, QStringLiteral("A"), QStringLiteral("1024")});
            ASSERT_TRUE(copy.startsWith(folder + u'/')) << copy.toStdString();
        } else if (left == std::string("a file handed to another program")) {
            handedOver = folder;
            writeFile(folder + QStringLiteral("/Relatório.pdf"), "anexo");
        }
    }
    for (const auto& desk : killed)
        desk->kill();
    ASSERT_EQ(QString::fromStdString(temp.runFolders()).count(u'\n'), 5) << temp.runFolders();

    // The sweep of the next writing, and of the next start.
    files::removeAbandonedCopies();
    QStringList kept{own, liveFolder, handedOver};
    kept.sort();
    EXPECT_EQ(temp.runFolders(), kept.join(u'\n').toStdString());
    EXPECT_EQ(temp.workFiles(), QStringList{});
}

// A shared folder that refuses every lock asked alone, with no other desk holding the file: the
// copy waits for the lock in vain, is not made, and the clerk is told that the folder refused it,
// the file as it was, and what to have looked at.
TEST(FilesWrittenInPlace, AFolderThatRefusesEveryLockRefusesTheCopyAsItsOwn)
{
    const OwnTempFolder temp;
    const DeskDatabase database;
    const ClosedFolder closed(writtenBy(QStringLiteral("de ontem"), 100 * 1024));
    const std::string before = standing(closed.folder);
    testing_support::OtherDesk desk(database.file, QStringLiteral("InPlaceDesk.Serves"),
                                    testing_support::windowsLockEnvironment(closed.folder, testing_support::ShareRefuses::EveryLockAlone));
    EXPECT_EQ(
        desk.ask(QStringLiteral("grava"),
                 {closed.file, QStringLiteral("A"), QString::number(64 * 1024), QString(), QString(), QStringLiteral("300")})
            .toStdString(),
        QStringLiteral("Não foi possível gravar o arquivo \"%1\": a pasta recusou a trava de que a gravação precisa, "
                       "sem que outra estação esteja usando o arquivo.\n\nO arquivo que já havia com este nome não "
                       "foi alterado.\nPeça ao responsável pela rede que verifique como a pasta compartilhada está "
                       "montada nesta estação.")
            .arg(closed.file)
            .toStdString());
    EXPECT_EQ(standing(closed.folder), before);
    EXPECT_EQ(temp.workFiles(), QStringList{});
}

} // namespace
