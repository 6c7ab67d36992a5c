// A backup written over an archive of the same name: one that does not end (the program killed
// at a step, a full disk) leaves the archive before as it was, every volume of it, and no part of
// its own under the name; the next backup removes what a killed one left and never the file a
// backup still running writes; and while the backup reads the database, another desk's save
// waits until the backup lets the database go.
#include "core/database/BackupFile.h"
#include "core/database/BackupRest.h"
#include "core/forms/FormRegistry.h"
#include "platform/db/Database.h"
#include "support/Desks.h"
#include "support/FakePrompter.h"
#include "support/HiddenFiles.h"
#include "support/SmallDisk.h"
#include "support/StoppedRun.h"
#include "support/TempDatabase.h"
#include "support/report_helpers.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMap>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <utility>

using namespace testing_support;

namespace {

const QString kOverwrite = QStringLiteral("Este backup já existe,\nDeseja sobrescrevê-lo?");

QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator generator(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& c : bytes)
        c = char(generator.bounded(256));
    return bytes;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The files a folder shows (hidden ones apart), name by name, with their bytes.
QMap<QString, QByteArray> shownFiles(const QString& folder)
{
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        files.insert(name, readAll(QDir(folder).filePath(name)));
    return files;
}

// What a restore of the archive gives, file by file (names as stored, in small letters). `step`,
// when given, hears the restore's steps.
QMap<QString, QByteArray> restored(const QString& archive, const std::function<void(const QString&)>& step = {})
{
    QTemporaryDir out;
    TBackupFile reader;
    reader.OnNeedDisk = [](int, bool&) {};
    reader.OnError = [](int, const QString& text) { ADD_FAILURE() << text.toStdString(); };
    reader.OnStep = step;
    if (!reader.Restaurar(archive, out.path()))
        return {};
    return shownFiles(out.path());
}

// A volume as small as the archive allows: a few chunks each.
constexpr qint64 kSmallVolume = TBackupFile::kVolumeMargin + 20000;

// A backup of `source` into `archive` in volumes of `maxSize` (0: one file), with no one to ask
// for a disk: true when the archive took its name. What it says goes into `errors` when given.
bool backUp(const QString& source, const QString& archive, qint64 maxSize, QStringList* errors = nullptr)
{
    TBackupFile b;
    b.setMaxSize(maxSize);
    b.OnNeedDisk = [](int, bool&) {};
    if (errors)
        b.OnError = [errors](int, const QString& text) { *errors << text; };
    return b.Backup({source}, archive);
}

// A backup of `source` into `archive` in a process of its own, which stops at a step: "bloco N"
// after the N-th block written, "disco N" when volume N is asked for, "tudo escrito" after the
// last block (the whole archive written and nothing named yet), "named <file>" once that volume
// took its name.
const StoppedRun::Body backingUp("backingUp", [](const QStringList& args, const StoppedRun::Reached& reached) {
    TBackupFile b;
    b.setMaxSize(args.at(2).toLongLong());
    int blocks = 0;
    b.OnProgress = [&](const QString& file, int percent, bool&) {
        if (file.isEmpty())
            return;
        reached(QStringLiteral("bloco %1").arg(++blocks));
        if (percent == 100)
            reached(QStringLiteral("tudo escrito"));
    };
    b.OnNeedDisk = [&](int disk, bool&) { reached(QStringLiteral("disco %1").arg(disk)); };
    b.OnStep = reached;
    return b.Backup({args.at(0)}, args.at(1)) ? 0 : 1;
});
std::unique_ptr<StoppedRun> backupStoppedAt(const QString& step, const QString& source, const QString& archive, qint64 maxSize)
{
    return std::make_unique<StoppedRun>(step, backingUp, QStringList{source, archive, QString::number(maxSize)});
}

class BackupOverAnArchive : public ::testing::Test {
protected:
    QTemporaryDir folder;
    FakePrompter prompter;

    QString path(const QString& name) const { return QDir(folder.path()).filePath(name); }
    // An archive of a file of `size` bytes (contents from `seed`) under `archive`.
    void archiveOf(const QString& archive, qsizetype size, quint32 seed, qint64 maxSize)
    {
        QTemporaryDir elsewhere;
        const QString file = QDir(elsewhere.path()).filePath(QStringLiteral("dados.mdb"));
        writeFile(file, randomBytes(size, seed));
        TBackupFile b;
        b.setMaxSize(maxSize);
        b.OnNeedDisk = [](int, bool&) {};
        b.setStoreBareNames(true);
        ASSERT_TRUE(b.Backup({file}, archive));
    }
    // The folder as a case begins: the database alone, and `archive` in volumes, as a backup of
    // another database left it.
    void besideAnArchiveInVolumes(const QString& archive)
    {
        for (const QString& name : QDir(folder.path()).entryList(QDir::Files | QDir::Hidden))
            if (name != QLatin1String("Dados.mdb"))
                QFile::remove(path(name));
        archiveOf(archive, 5 * TBackupFile::kChunkSize, 3, kSmallVolume);
    }
};

} // namespace

// Killed at a step, in one file or in volumes: the archive before stays byte for byte (every
// volume), and the killed backup's work files stay hidden beside it. The next backup, which then
// stands at its first block, has removed them; a backup here meanwhile leaves the running one's
// file alone and takes the name; the running one, let go, takes it after.
TEST_F(BackupOverAnArchive, KilledAtAStepLeavesThePreviousArchive)
{
    const QString source = path(QStringLiteral("Dados.mdb"));
    const QByteArray data = randomBytes(13 * TBackupFile::kChunkSize - 1000, 7);
    writeFile(source, data);
    const QString archive = path(QStringLiteral("copia.bkp"));
    struct Case {
        const char* what;
        qint64 maxSize;
        const char* step;
    };
    const Case cases[] = {
        {"one file, first block", 0, "bloco 1"},
        {"one file, all written", 0, "tudo escrito"},
        {"volumes, first block", kSmallVolume, "bloco 1"},
        {"volumes, the third asked for", kSmallVolume, "disco 3"},
        {"volumes, all written", kSmallVolume, "tudo escrito"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& name : QDir(folder.path()).entryList({QStringLiteral("copia.*")}, QDir::Files))
            QFile::remove(path(name));
        // The archive before: another database, fewer volumes than the new one would have.
        archiveOf(archive, 5 * TBackupFile::kChunkSize, 3, c.maxSize);
        const QMap<QString, QByteArray> before = shownFiles(folder.path());
        ASSERT_EQ(before.size(), c.maxSize > 0 ? 4 : 2);

        auto killed = backupStoppedAt(QString::fromLatin1(c.step), source, archive, c.maxSize);
        ASSERT_TRUE(killed->stopped());
        ASSERT_TRUE(killed->kill());
        EXPECT_EQ(shownFiles(folder.path()), before);
        const QStringList left = hiddenFiles(folder.path());
        EXPECT_FALSE(left.isEmpty());

        // The next backup removes what the killed one left.
        auto running = backupStoppedAt(QStringLiteral("bloco 1"), source, archive, c.maxSize);
        ASSERT_TRUE(running->stopped());
        const QStringList runningFiles = hiddenFiles(folder.path());
        ASSERT_EQ(runningFiles.size(), 1);
        EXPECT_FALSE(left.contains(runningFiles.at(0)));
        EXPECT_EQ(shownFiles(folder.path()), before);

        ASSERT_TRUE(backUp(source, archive, c.maxSize));
        EXPECT_EQ(hiddenFiles(folder.path()), runningFiles);
        EXPECT_EQ(restored(archive), (QMap<QString, QByteArray>{{QStringLiteral("dados.mdb"), data}}));

        EXPECT_EQ(running->letGo(), 0);
        EXPECT_TRUE(hiddenFiles(folder.path()).isEmpty());
        EXPECT_EQ(restored(archive), (QMap<QString, QByteArray>{{QStringLiteral("dados.mdb"), data}}));
    }
}

// Killed while its volumes take their names one after the other, the new first volumes standing
// beside the old later ones: the next restore of the archive, or the next backup in its folder,
// first gives the remaining new volumes their names, so the archive restores whole as the backup
// that was killed, never as new volumes followed by old ones.
TEST_F(BackupOverAnArchive, KilledBetweenTheNamesOfTwoVolumesTheNextRestoreOrBackupFinishesTheSet)
{
    const QString source = path(QStringLiteral("Dados.mdb"));
    const QByteArray data = randomBytes(13 * TBackupFile::kChunkSize - 1000, 7);
    writeFile(source, data);
    const QString archive = path(QStringLiteral("copia.bkp"));
    const QMap<QString, QByteArray> whole{{QStringLiteral("dados.mdb"), data}};
    struct Case {
        const char* what;
        const char* step;
        bool restoreFirst; // the restore comes next; otherwise a backup of another name in the folder
    } cases[] = {
        {"after the first name, then a restore", "named copia.bkp", true},
        {"after the second name, then a restore", "named copia.002", true},
        {"after the first name, then another backup in its folder", "named copia.bkp", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        besideAnArchiveInVolumes(archive);
        ASSERT_EQ(shownFiles(folder.path()).size(), 4);

        auto killed = backupStoppedAt(QString::fromLatin1(c.step), source, archive, kSmallVolume);
        ASSERT_TRUE(killed->stopped());
        ASSERT_TRUE(killed->kill());
        killed.reset();
        // The same backup again under another name: the volumes the killed one would have.
        const auto sameAgain = [&] { EXPECT_TRUE(backUp(source, path(QStringLiteral("igual.bkp")), kSmallVolume)); };
        // Every volume of the archive the folder shows is one of the killed backup's.
        const auto everyVolumeIsNew = [&] {
            const QMap<QString, QByteArray> shown = shownFiles(folder.path());
            int volumes = 0;
            for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
                if (!it.key().startsWith(QLatin1String("copia.")))
                    continue;
                ++volumes;
                EXPECT_EQ(shown.value(QStringLiteral("igual.") + it.key().mid(6)), it.value()) << it.key().toStdString();
            }
            EXPECT_GT(volumes, 3);
        };
        if (c.restoreFirst) {
            EXPECT_EQ(restored(archive), whole);
            sameAgain();
        } else {
            sameAgain();
            everyVolumeIsNew();
            EXPECT_EQ(restored(archive), whole);
        }
        everyVolumeIsNew();
        EXPECT_TRUE(hiddenFiles(folder.path()).isEmpty()) << hiddenFiles(folder.path()).join(u' ').toStdString();
    }
}

// While a backup gives the volumes of an archive their names, another run on that archive never
// names them too nor reads them half-named: a second backup to that name is refused and names
// none, a restore waits for the naming to end. The first one then ends, and the archive restores
// whole as the first backup's.
TEST_F(BackupOverAnArchive, WhileABackupNamesTheVolumesNoOtherRunNamesOrReadsThem)
{
    const QString source = path(QStringLiteral("Dados.mdb"));
    const QByteArray data = randomBytes(13 * TBackupFile::kChunkSize - 1000, 7);
    writeFile(source, data);
    QTemporaryDir elsewhere;
    const QString other = QDir(elsewhere.path()).filePath(QStringLiteral("Dados.mdb"));
    writeFile(other, randomBytes(13 * TBackupFile::kChunkSize - 1000, 11));
    const QString archive = path(QStringLiteral("copia.bkp"));
    const QMap<QString, QByteArray> whole{{QStringLiteral("dados.mdb"), data}};
    struct Case {
        const char* what;
        // What the other run does while the first stands between two names; it lets the first go
        // on when it must wait for it.
        std::function<void(const std::function<void()>& letFirstGo)> meanwhile;
    } cases[] = {
        {"a second backup to that name",
         [&](const std::function<void()>&) {
             QStringList errors;
             EXPECT_FALSE(backUp(other, archive, kSmallVolume, &errors));
             EXPECT_EQ(errors,
                       QStringList{QStringLiteral("Impossível gravar no arquivo\nArquivo: %1\nOutro backup está gravando "
                                                  "este mesmo arquivo neste momento.\nO backup não foi gravado. Tente "
                                                  "novamente quando o outro terminar.")
                                       .arg(archive)});
         }},
        {"a restore",
         [&](const std::function<void()>& letFirstGo) {
             QStringList steps;
             EXPECT_EQ(restored(archive,
                                [&](const QString& step) {
                                    steps << step;
                                    letFirstGo();
                                }),
                       whole);
             EXPECT_EQ(steps, QStringList{QStringLiteral("waiting for the naming of copia.bkp")});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        besideAnArchiveInVolumes(archive);
        auto first = backupStoppedAt(QStringLiteral("named copia.bkp"), source, archive, kSmallVolume);
        ASSERT_TRUE(first->stopped());
        int firstEnded = -2;
        const auto letFirstGo = [&] {
            if (firstEnded == -2)
                firstEnded = first->letGo();
        };
        c.meanwhile(letFirstGo);
        letFirstGo();
        EXPECT_EQ(firstEnded, 0);
        EXPECT_EQ(restored(archive), whole);
        EXPECT_TRUE(hiddenFiles(folder.path()).isEmpty()) << hiddenFiles(folder.path()).join(u' ').toStdString();
    }
}

// Volume names that are links into another folder are written through: each volume goes where its
// link leads, beside that file until it takes its name, and the links stay. A backup killed between
// the names of its volumes is finished there too by the next restore, which restores it whole.
TEST_F(BackupOverAnArchive, VolumesNamedByLinksAreWrittenThroughAndFinishedWhereTheyLead)
{
    const QString source = path(QStringLiteral("Dados.mdb"));
    const QByteArray data = randomBytes(13 * TBackupFile::kChunkSize - 1000, 7);
    writeFile(source, data);
    QTemporaryDir other;
    const QString archive = path(QStringLiteral("copia.bkp"));
    const QStringList linked{QStringLiteral("copia.bkp"), QStringLiteral("copia.002")};
    for (const QString& name : linked)
        ASSERT_TRUE(QFile::link(QDir(other.path()).filePath(name), path(name)));

    auto killed = backupStoppedAt(QStringLiteral("named copia.bkp"), source, archive, kSmallVolume);
    ASSERT_TRUE(killed->stopped());
    ASSERT_TRUE(killed->kill());
    killed.reset();
    // The second volume waits under its work name beside the file its link leads to.
    EXPECT_EQ(hiddenFiles(other.path()).size(), 1);

    EXPECT_EQ(restored(archive), (QMap<QString, QByteArray>{{QStringLiteral("dados.mdb"), data}}));
    for (const QString& name : linked) {
        EXPECT_TRUE(QFileInfo(path(name)).isSymLink()) << name.toStdString();
        EXPECT_TRUE(QFileInfo(QDir(other.path()).filePath(name)).isFile()) << name.toStdString();
    }
    EXPECT_TRUE(hiddenFiles(folder.path()).isEmpty()) << hiddenFiles(folder.path()).join(u' ').toStdString();
    EXPECT_TRUE(hiddenFiles(other.path()).isEmpty()) << hiddenFiles(other.path()).join(u' ').toStdString();
}

// A backup that gives the volumes their names while a restore reads them (here between the
// restore's first and second volume): the restore is refused at the next volume rather than
// reading the first volume of one archive and the rest of another, and the archive, read again,
// restores whole as the new backup's.
TEST_F(BackupOverAnArchive, ARestoreWhoseVolumesAreNamedAgainWhileItReadsIsRefused)
{
    const QString archive = path(QStringLiteral("copia.bkp"));
    archiveOf(archive, 5 * TBackupFile::kChunkSize, 3, kSmallVolume);
    const QString source = path(QStringLiteral("Dados.mdb"));
    const QByteArray data = randomBytes(13 * TBackupFile::kChunkSize - 1000, 7);
    writeFile(source, data);

    TBackupFile reader;
    bool backedUp = false;
    reader.OnNeedDisk = [&](int, bool&) {
        if (std::exchange(backedUp, true))
            return;
        EXPECT_TRUE(backUp(source, archive, kSmallVolume));
    };
    QStringList errors;
    reader.OnError = [&](int, const QString& text) { errors << text; };
    QTemporaryDir out;
    EXPECT_FALSE(reader.Restaurar(archive, out.path()));
    EXPECT_TRUE(backedUp);
    EXPECT_EQ(errors,
              QStringList{QStringLiteral("Impossível ler o arquivo\nO backup \"%1\" foi gravado de novo enquanto era "
                                         "lido e não foi restaurado. Restaure-o novamente.")
                              .arg(archive)});
    EXPECT_EQ(restored(archive), (QMap<QString, QByteArray>{{QStringLiteral("dados.mdb"), data}}));
}

// A backup onto a disk too full for it, over an archive in volumes: every volume before stays as
// it was, nothing of the new one is left, and the error says the disk is full and the backup
// before was kept.
TEST_F(BackupOverAnArchive, AFullDiskLeavesEveryVolumeBefore)
{
    SmallDisk disk(400 * 1024);
    if (!disk.ok())
        GTEST_SKIP() << disk.reason().toStdString();
    const QString archive = QDir(disk.path()).filePath(QStringLiteral("copia.bkp"));
    archiveOf(archive, 5 * TBackupFile::kChunkSize, 3, kSmallVolume);
    // What is left free holds two volumes of the new archive, not all of them.
    writeFile(QDir(disk.path()).filePath(QStringLiteral("enchimento")), QByteArray(disk.freeBytes() - 2 * kSmallVolume, 'x'));
    const QMap<QString, QByteArray> before = shownFiles(disk.path());
    ASSERT_EQ(before.size(), 4);

    const QString source = path(QStringLiteral("Dados.mdb"));
    writeFile(source, randomBytes(13 * TBackupFile::kChunkSize, 7));
    QStringList errors;
    EXPECT_FALSE(backUp(source, archive, kSmallVolume, &errors));
    ASSERT_EQ(errors.size(), 1);
    const QStringList lines = errors.at(0).split(u'\n');
    ASSERT_EQ(lines.size(), 4) << errors.at(0).toStdString();
    EXPECT_EQ(lines.at(0), QStringLiteral("Impossível gravar no arquivo"));
    EXPECT_TRUE(lines.at(1).startsWith(QStringLiteral("Arquivo: ") + QDir(disk.path()).filePath(QStringLiteral("copia."))));
    EXPECT_EQ(lines.at(2), QStringLiteral("O disco está cheio."));
    EXPECT_EQ(lines.at(3), QStringLiteral("O backup não foi gravado. O backup anterior com este nome foi mantido como estava."));
    EXPECT_EQ(shownFiles(disk.path()), before);
    EXPECT_TRUE(hiddenFiles(disk.path()).isEmpty());
}

// A folder where no file can be made, on a file system that counts nothing free (/proc): the
// clerk is told the file could not be made there, not that the disk is full.
TEST_F(BackupOverAnArchive, AFolderWhereNoFileCanBeMadeIsNoFullDisk)
{
    const QString source = path(QStringLiteral("Dados.mdb"));
    writeFile(source, randomBytes(1000, 7));
    TBackupFile b;
    QStringList errors;
    b.OnError = [&](int, const QString& text) { errors << text; };
    EXPECT_FALSE(b.Backup({source}, QStringLiteral("/proc/copia.bkp")));
    ASSERT_EQ(errors.size(), 1);
    const QStringList lines = errors.at(0).split(u'\n');
    ASSERT_EQ(lines.size(), 4) << errors.at(0).toStdString();
    EXPECT_EQ(lines.at(0), QStringLiteral("Impossível gravar no arquivo"));
    EXPECT_EQ(lines.at(1), QStringLiteral("Arquivo: /proc/copia.bkp"));
    EXPECT_TRUE(lines.at(2).startsWith(QStringLiteral("Não foi possível criar o arquivo"))) << lines.at(2).toStdString();
    EXPECT_EQ(lines.at(3), QStringLiteral("O backup não foi gravado."));
}

namespace {

// The backup dialog on a database, closed as the main window leaves it before the dialog opens.
class BackupDialogOverAnArchive : public ::testing::Test {
protected:
    TempDatabase database;
    FakePrompter prompter;

    void SetUp() override { db::close(); }
    // A photo in the database, whose pages do not compress: 120 KB more to archive.
    void addAPhoto()
    {
        db::open(database.file());
        db::exec(QStringLiteral("CREATE TABLE Fotos (Id INTEGER PRIMARY KEY, Foto BLOB)"));
        db::exec(QStringLiteral("INSERT INTO Fotos (Foto) VALUES (?)"), {randomBytes(120 * 1024, 5)});
        db::close();
    }
    // "Gravar Backup" as the clerk runs it: the dialog shows, "Copia", the file `archive`, and
    // `more` with the dialog's own object while the backup runs.
    void backup(const QString& archive, const std::function<void(TformBackupRest*)>& more = {})
    {
        prompter.answerFile(archive);
        prompter.onDialog([&](QDialog* dialog) {
            dialog->show();
            QApplication::processEvents();
            auto* copia = dialog->findChild<QPushButton*>(QStringLiteral("btnCopia"));
            EXPECT_TRUE(copia && copia->isVisible());
            if (more)
                more(static_cast<TformBackupRest*>(dialog));
            if (copia)
                copia->click();
            return dialog->result();
        });
        runBackupDialog(database.folder());
    }
};

} // namespace

// Onto a disk too full for it, with or without an archive of that name there: the clerk is told
// the disk is full and what became of the name, never "Cópia efetuada com Sucesso!"; an archive
// there before stays byte for byte, and nothing of the new one is left.
TEST_F(BackupDialogOverAnArchive, AFullDiskIsSaidAndLeavesTheArchiveBefore)
{
    SmallDisk disk(256 * 1024);
    if (!disk.ok())
        GTEST_SKIP() << disk.reason().toStdString();
    // The archive needs more than the 40 KB left free below.
    addAPhoto();
    const QString archive = QDir(disk.path()).filePath(QStringLiteral("Vorso - 01-02-2026.bkp"));
    struct Case {
        const char* what;
        bool before;
        QStringList messages;
    };
    const QString full =
        QStringLiteral("Impossível gravar no arquivo\nArquivo: ") + archive + QStringLiteral("\nO disco está cheio.");
    const Case cases[] = {
        {"over an archive",
         true,
         {kOverwrite,
          full + QStringLiteral("\nO backup não foi gravado. O backup anterior com este nome foi mantido como estava.")}},
        {"no archive of that name", false, {full + QStringLiteral("\nO backup não foi gravado.")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& name : QDir(disk.path()).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(QDir(disk.path()).filePath(name));
        if (c.before)
            writeFile(archive, randomBytes(30 * 1024, 9));
        writeFile(QDir(disk.path()).filePath(QStringLiteral("enchimento")), QByteArray(disk.freeBytes() - 40 * 1024, 'x'));
        const QMap<QString, QByteArray> before = shownFiles(disk.path());
        prompter.clear();
        if (c.before)
            prompter.answer(ui::Yes);
        backup(archive);
        EXPECT_EQ(prompter.texts(), c.messages);
        EXPECT_EQ(prompter.shown().last().title, QStringLiteral("Erro"));
        EXPECT_EQ(prompter.shown().last().icon, ui::Icon::Error);
        EXPECT_EQ(shownFiles(disk.path()), before);
        EXPECT_TRUE(hiddenFiles(disk.path()).isEmpty());
        EXPECT_EQ(forms::instance<TformBackupRest>(), nullptr);
    }
}

// The clerk closes the dialog while the backup runs: it stops, says nothing, and the archive of
// that name stays byte for byte, with nothing of the stopped backup beside it.
TEST_F(BackupDialogOverAnArchive, TheClerksStopLeavesTheArchiveBefore)
{
    addAPhoto();
    QTemporaryDir out;
    const QString archive = QDir(out.path()).filePath(QStringLiteral("copia.bkp"));
    writeFile(archive, randomBytes(30 * 1024, 9));
    const QMap<QString, QByteArray> before = shownFiles(out.path());
    int blocks = 0;
    prompter.answer(ui::Yes);
    backup(archive, [&](TformBackupRest* form) {
        const auto dialogs = form->Backup.OnProgress;
        auto* sair = form->findChild<QPushButton*>(QStringLiteral("SpeedButton2"));
        form->Backup.OnProgress = [&, dialogs, sair](const QString& file, int percent, bool& cont) {
            dialogs(file, percent, cont);
            if (!file.isEmpty() && ++blocks == 2 && sair)
                sair->click();
        };
    });
    EXPECT_EQ(blocks, 2);
    EXPECT_EQ(prompter.texts(), QStringList{kOverwrite});
    EXPECT_EQ(shownFiles(out.path()), before);
    EXPECT_TRUE(hiddenFiles(out.path()).isEmpty());
}

namespace {

// What the other desk of these cases does: a save of its own that waits at most a moment for the
// database; "gravou" when it went through, "ocupado" when the database was held.
const DeskActions& deskActions()
{
    static const DeskActions actions{
        {QStringLiteral("grava"),
         [](const QStringList&) {
             QSqlDatabase c = db::connection();
             db::exec(c, QStringLiteral("PRAGMA busy_timeout = 200"));
             try {
                 db::Transaction t(c, db::Transaction::Immediate);
                 db::exec(c, QStringLiteral("CREATE TABLE IF NOT EXISTS Balcao (Id INTEGER PRIMARY KEY, Nome TEXT)"));
                 db::exec(c, QStringLiteral("INSERT INTO Balcao (Nome) VALUES ('outra mesa')"));
                 t.commit();
                 return QStringLiteral("gravou");
             } catch (const db::Error&) {
                 return QStringLiteral("ocupado");
             }
         }},
    };
    return actions;
}

} // namespace

TEST(BackupOtherDesk, Serves)
{
    serveAsDesk(deskActions());
}

// Another desk saves while the backup has read the database and not yet let it go: the save
// waits (and here gives up), so the archive is the database as it was; once the dialog ends the
// same save goes through.
TEST_F(BackupDialogOverAnArchive, AnotherDeskCannotSaveUntilTheBackupLetsTheDatabaseGo)
{
    OtherDesk desk(database.file(), QStringLiteral("BackupOtherDesk.Serves"));
    ASSERT_EQ(desk.ask(QStringLiteral("grava")), QStringLiteral("gravou"));
    QTemporaryDir out;
    const QString archive = QDir(out.path()).filePath(QStringLiteral("copia.bkp"));
    QStringList atTheEnd;
    QList<int> shownPercent;
    backup(archive, [&](TformBackupRest* form) {
        const auto dialogs = form->Backup.OnProgress;
        auto* bar = form->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
        form->Backup.OnProgress = [&, dialogs, bar](const QString& file, int percent, bool& cont) {
            dialogs(file, percent, cont);
            if (percent == 100 && file.isEmpty()) {
                shownPercent << (bar ? bar->value() : -1);
                atTheEnd << desk.ask(QStringLiteral("grava"));
            }
        };
    });
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Cópia efetuada com Sucesso!")});
    EXPECT_EQ(shownPercent, QList<int>{100});
    EXPECT_EQ(atTheEnd, QStringList{QStringLiteral("ocupado")});
    EXPECT_TRUE(restored(archive).value(QStringLiteral("dados.mdb")) == readAll(database.file()));
    EXPECT_EQ(desk.ask(QStringLiteral("grava")), QStringLiteral("gravou"));
}

// A restore whose archive a backup at another desk is giving its volumes their names waits in a
// window the clerk sees, never frozen: "Aguarde", what it waits for, and "Sair". "Sair" ends the
// wait and the restore changes nothing; left alone, the window goes by itself once the naming
// ends, and the restore goes on.
TEST_F(BackupDialogOverAnArchive, ARestoreWaitsForTheNamingOfItsArchiveInAWindowTheClerkMayLeave)
{
    // The archive's database: this one, with a table of its own.
    QTemporaryDir elsewhere;
    const QString source = QDir(elsewhere.path()).filePath(QStringLiteral("Dados.mdb"));
    ASSERT_TRUE(QFile::copy(database.file(), source));
    db::exec(db::open(source, QStringLiteral("origem")), QStringLiteral("CREATE TABLE DoBackup (Id INTEGER)"));
    db::close(QStringLiteral("origem"));
    QTemporaryDir archives;
    const QString archive = QDir(archives.path()).filePath(QStringLiteral("copia.bkp"));
    const auto restoredTable = [this] {
        const bool has = db::scalar(db::open(database.file(), QStringLiteral("conferencia")),
                                    QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'DoBackup'"))
                             .toInt()
            == 1;
        db::close(QStringLiteral("conferencia"));
        return has;
    };
    const QString question =
        QStringLiteral("Este processo restaura os arquivos de um\n   \"backup\" para o seu disco rígido,\n    Deseja continuar?");

    const struct {
        const char* what;
        bool leave; // "Sair"; otherwise the naming ends
    } cases[] = {{"Sair", true}, {"the naming ends", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray before = readAll(database.file());
        // The backup at the other desk, between the names of its first and second volume.
        auto naming = backupStoppedAt(QStringLiteral("named copia.bkp"), source, archive, kSmallVolume);
        ASSERT_TRUE(naming->stopped());
        int namingEnded = -2;

        prompter.clear();
        prompter.answerFile(archive);
        prompter.answer(ui::Yes);
        prompter.onDialog([](QDialog* dialog) {
            dialog->findChild<QPushButton*>(QStringLiteral("btnRestaura"))->click();
            return dialog->result();
        });
        QString title, text;
        bool laidOut = false;
        prompter.onDialog([&](QDialog* wait) {
            wait->show();
            QApplication::processEvents();
            title = wait->windowTitle();
            const auto* aviso = wait->findChild<QLabel*>(QStringLiteral("lblAviso"));
            auto* sair = wait->findChild<QPushButton*>(QStringLiteral("btnSair"));
            text = aviso && aviso->isVisible() ? aviso->text() : QString();
            laidOut = sair && sair->isVisible() && sair->text() == QStringLiteral("&Sair") && !sair->geometry().isEmpty()
                && wait->rect().contains(sair->geometry());
            if (c.leave && sair) {
                sair->click();
            } else {
                namingEnded = naming->letGo();
                // The window's own loop, as exec() runs it.
                while (wait->isVisible())
                    QApplication::processEvents(QEventLoop::WaitForMoreEvents);
            }
            return wait->result();
        });
        EXPECT_TRUE(runRestoreDialog(database.folder()));
        EXPECT_EQ(title, QStringLiteral("Aguarde"));
        EXPECT_EQ(text, QStringLiteral("Outro backup está gravando este mesmo arquivo neste momento.\n"
                                       "A restauração continuará assim que ele terminar."));
        EXPECT_TRUE(laidOut);
        if (c.leave) {
            EXPECT_EQ(prompter.texts(), QStringList{question});
            EXPECT_TRUE(readAll(database.file()) == before);
            namingEnded = naming->letGo();
        } else {
            // Between them the dialog asks for each volume, as it does for disks.
            EXPECT_EQ(prompter.texts().value(0), question);
            EXPECT_EQ(prompter.lastText(), QStringLiteral("Restauração efetuada com sucesso! O programa será fechado para "
                                                          "que as atualizações produzam efeito!"));
            EXPECT_TRUE(restoredTable());
        }
        EXPECT_EQ(namingEnded, 0);
        EXPECT_TRUE(hiddenFiles(database.folder()).isEmpty()) << hiddenFiles(database.folder()).join(u' ').toStdString();
        EXPECT_TRUE(hiddenFiles(archives.path()).isEmpty()) << hiddenFiles(archives.path()).join(u' ').toStdString();
    }
}
