/*
 * Drives the backup, restore and repair dialogs end to end against a temporary database. A
 * FakePrompter answers the file choosers and message boxes, and clickInDialog presses a named
 * button in the next modal dialog. Each test queues its answers first, then calls runBackupDialog,
 * runRestoreDialog or runRepairDialog with the database's folder. Afterwards it checks the
 * messages shown with their titles and icons, whether the dialog closed, the database's bytes, and
 * that no work files remain beside the database. The last test opens the real file chooser to see
 * which save call asks about overwriting by itself.
 */
#include "core/database/BackupFile.h"
#include "core/database/BackupRest.h"
#include "core/database/Repara.h"
#include "core/forms/FormRegistry.h"
#include "platform/db/Database.h"
#include "platform/ui/Clock.h"
#include "support/FakePrompter.h"
#include "support/SmallDisk.h"
#include "support/TempDatabase.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using testing_support::FakePrompter;
using testing_support::TempDatabase;

namespace {

// Expected from both the restore and the repair when another connection holds the database; the
// in-use test compares it whole, so any change of wording shows up there.
const QString kInUse =
    QStringLiteral("Falha na operação!. Se alguém estiver utilizando o programa, peça para sair e tente novamente!");
// The restore's confirmation question, always the first message the restore shows; in the case
// answered No it is also the last.
const QString kRestoreQuestion =
    QStringLiteral("Este processo restaura os arquivos de um\n   \"backup\" para o seu disco rígido,\n    Deseja continuar?");

// Gives an empty array for a file that cannot be opened instead of failing, so callers only ever
// compare contents.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A database with a table of names (indexed with the Portuguese collation), closed again as
// the main window leaves it before opening these dialogs.
struct Fixture : ::testing::Test {
    // Owns the database file the tests work on; its folder is what most run*Dialog calls receive
    // as the database's folder.
    TempDatabase t;
    // Answers file choosers and questions with what the test queued through answerFile and answer,
    // and records each message shown; tests call clear() between steps so that shown() and
    // lastText() see only the step under check.
    FakePrompter prompter;
    // A second folder, away from the database, for archives and helper databases, so an archive
    // lands beside the database only when a case chooses that on purpose.
    QTemporaryDir other;

    void SetUp() override
    {
        // Builds the schema on the connection TempDatabase opened; the indexed, PTBR-collated Nome
        // column is what names() later sorts by.
        db::execScript(t.connection(),
                       QStringLiteral("CREATE TABLE Teste (Id INTEGER PRIMARY KEY, Nome TEXT COLLATE PTBR);"
                                      "CREATE INDEX ixTesteNome ON Teste (Nome);"));
        // One row, stored as "José Álvaro" followed by ten x; names() cuts the padding off again.
        addRows(QStringLiteral("José Álvaro"), 1);
        // Every test starts with no connection open; a test that adds rows opens the database with
        // db::open and closes it again before it runs a dialog.
        db::close();
    }
    // Inserts count rows of name plus size x's in one transaction on the default connection, so
    // the database must be open. With size 2000 each row carries about 2 kB, which is how the
    // repair test grows the file.
    void addRows(const QString& name, int count, int size = 10)
    {
        QSqlDatabase d = db::connection();
        db::Transaction tr(d);
        for (int i = 0; i < count; ++i)
            db::exec(d, QStringLiteral("INSERT INTO Teste (Nome) VALUES (?)"), {name + QString(size, u'x')});
        tr.commit();
    }
    // Reads through a separate "check" connection opened and closed here, so it works whether or
    // not the default connection is open. left(11) keeps the eleven characters of "José Álvaro"
    // and drops the padding; a "Bruno" row would read "Brunoxxxxxx".
    QStringList names()
    {
        db::open(t.file(), QStringLiteral("check"));
        QStringList out;
        QSqlQuery q =
            db::exec(QSqlDatabase::database(QStringLiteral("check")), QStringLiteral("SELECT Nome FROM Teste ORDER BY Nome"));
        while (q.next())
            out << q.value(0).toString().left(11);
        db::close(QStringLiteral("check"));
        return out;
    }
    // What a restore or a repair may leave beside the database: its work files (hidden ones
    // included) and the repair's copy.
    static QStringList leftoversIn(const QString& folder)
    {
        // The pattern matches, case-sensitively, a name ending in "tmp" or "new", or one starting
        // with ".Dados.mdb.".
        return QDir(folder)
            .entryList(QDir::Files | QDir::Hidden)
            .filter(QRegularExpression(QStringLiteral("tmp$|new$|^\\.Dados\\.mdb\\.")));
    }
    QStringList leftovers() const { return leftoversIn(t.folder()); }
    // Drives the next modal dialog by clicking one of its buttons.
    void clickInDialog(const char* button, QString* title = nullptr, int* finished = nullptr)
    {
        // The handler acts on the next modal dialog, and its return value goes back as that
        // dialog's result. The pointers are captured by value, so what they point at must outlive
        // the dialog run; here they are locals of the calling test.
        prompter.onDialog([=](QDialog* dialog) {
            if (title)
                *title = dialog->windowTitle();
            // Counting finished during the click shows whether the button closed the dialog: tests
            // read 1 as closed and 0 as still open after a refused choice.
            QSignalSpy spy(dialog, &QDialog::finished);
            auto* b = dialog->findChild<QPushButton*>(QLatin1String(button));
            // A missing or hidden button fails the test with the button's name instead of doing
            // nothing quietly.
            EXPECT_TRUE(b && b->isVisibleTo(dialog)) << button;
            if (b)
                b->click();
            if (finished)
                *finished = int(spy.count());
            return dialog->result();
        });
    }
    // Makes an archive of the database through the backup dialog and returns its path; the default
    // name already ends in .bkp, so the path returned is the file written.
    QString backup(const QString& name = QStringLiteral("copia.bkp"))
    {
        const QString archive = QDir(other.path()).filePath(name);
        prompter.answerFile(archive);
        clickInDialog("btnCopia");
        runBackupDialog(t.folder());
        return archive;
    }
};

using BackupDialogs = Fixture;

} // namespace

TEST_F(BackupDialogs, BackupArchivesTheDatabaseUnderTheProposedName)
{
    // A fixed clock makes the proposed name predictable: 1 February 2026 gives "01-02-2026", with
    // the day first.
    sysclock::setNow(QDateTime(QDate(2026, 2, 1), QTime(9, 0)));
    EXPECT_EQ(proposedBackupName(), QStringLiteral("Vorso - 01-02-2026.bkp"));
    sysclock::setNow({});

    QString title;
    // Chosen without an extension, to check that the backup appends ".bkp" to the name it writes.
    const QString archive = QDir(other.path()).filePath(QStringLiteral("copia"));
    prompter.answerFile(archive);
    clickInDialog("btnCopia", &title);
    runBackupDialog(t.folder());
    EXPECT_EQ(title, QStringLiteral("Gravar Backup"));
    // Exactly one file request was made, the save chooser's, with this title.
    EXPECT_EQ(prompter.fileRequests(), QStringList{QStringLiteral("Gravar Backup como")});
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown().at(0).text, QStringLiteral("Cópia efetuada com Sucesso!"));
    EXPECT_EQ(prompter.shown().at(0).title, QStringLiteral("Backup"));
    // No backup window stays registered after a successful copy.
    EXPECT_EQ(forms::instance<TformBackupRest>(), nullptr);

    // ".bkp" is added; the archive holds the database byte for byte.
    QTemporaryDir out;
    // The restored file comes back under the lowercased name dados.mdb in the restore folder, and
    // its bytes must equal the database file's.
    TBackupFile b;
    ASSERT_TRUE(b.Restaurar(archive + QStringLiteral(".bkp"), out.path()));
    EXPECT_EQ(readAll(QDir(out.path()).filePath(QStringLiteral("dados.mdb"))), readAll(t.file()));
}

TEST_F(BackupDialogs, CancelOverwriteAndFloppyPaths)
{
    // Cancelling the save dialog closes the window without a message.
    int finished = -1;
    // No file answer is queued, so the save chooser comes back empty, which counts as cancelling;
    // finished == 1 shows the window closed.
    clickInDialog("btnCopia", nullptr, &finished);
    runBackupDialog(t.folder());
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(prompter.shown().isEmpty());

    // An existing archive is overwritten only after "Sim".
    const QString archive = QDir(other.path()).filePath(QStringLiteral("copia.bkp"));
    // Six bytes of old content let the test tell whether the archive was rewritten, since a real
    // archive is more than 100 bytes.
    QFile f(archive);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("antigo");
    f.close();
    prompter.answerFile(archive);
    // No to the overwrite question keeps the old archive and closes the window, as a cancel does.
    prompter.answer(ui::No);
    clickInDialog("btnCopia", nullptr, &finished);
    runBackupDialog(t.folder());
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Este backup já existe,\nDeseja sobrescrevê-lo?")});
    EXPECT_EQ(readAll(archive), QByteArray("antigo"));
    // Second pass answers Yes: first the overwrite question, then the success message, in that
    // order.
    prompter.clear();
    prompter.answerFile(archive);
    prompter.answer(ui::Yes);
    clickInDialog("btnCopia");
    runBackupDialog(t.folder());
    EXPECT_EQ(prompter.texts(),
              (QStringList{QStringLiteral("Este backup já existe,\nDeseja sobrescrevê-lo?"),
                           QStringLiteral("Cópia efetuada com Sucesso!")}));
    EXPECT_TRUE(readAll(archive).size() > 100);

    // The database itself is never the archive: refused, the window stays open, nothing lost.
    prompter.clear();
    // The database's bytes before the attempt, so that any write through the chosen name would
    // show.
    const QByteArray database = readAll(t.file());
    prompter.answerFile(t.file());
    clickInDialog("btnCopia", nullptr, &finished);
    runBackupDialog(t.folder());
    // finished == 0: the refusal keeps the window open for another choice.
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(prompter.lastText().startsWith(QStringLiteral("O backup não pode ser gravado sobre o próprio banco")));
    EXPECT_EQ(readAll(t.file()), database);

    // A path on drive A has no disk here: the message, and the window stays open.
    prompter.clear();
    // A path on drive A, which has no disk here, so the backup shows the insert-disk message
    // titled Atenção and keeps the window open.
    prompter.answerFile(QStringLiteral("A:\\copia.bkp"));
    clickInDialog("btnCopia", nullptr, &finished);
    runBackupDialog(t.folder());
    EXPECT_EQ(finished, 0);
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown().at(0).text, QStringLiteral("Insira um disquete no drive e \n pressione Copia novamente"));
    EXPECT_EQ(prompter.shown().at(0).title, QStringLiteral("Atenção"));
}

// The database is never the archive, whatever name leads the one to the other: a link to the
// database, its folder reached through a link, or the file a Dados.mdb that is a link leads to.
// Refused, the window stays open, the database and the links stay as they were.
TEST_F(BackupDialogs, TheDatabaseIsNeverTheArchiveByAnyNameThatLeadsToIt)
{
    // Links are made inside the other folder: atalho.bkp leads to the database file, pasta leads
    // to its folder, and escritorio/Dados.mdb leads to the database file.
    const QDir at(other.path());
    ASSERT_TRUE(at.mkdir(QStringLiteral("escritorio")));
    const struct {
        const char* name;
        const char* to;
    } links[] = {{"atalho.bkp", "@db"}, {"pasta", "@folder"}, {"escritorio/Dados.mdb", "@db"}};
    // "@db" means the database file; any other marker means its folder.
    const auto target = [&](const char* to) { return qstrcmp(to, "@db") == 0 ? t.file() : t.folder(); };
    for (const auto& l : links)
        ASSERT_TRUE(QFile::link(target(l.to), at.filePath(QString::fromLatin1(l.name)))) << l.name;
    // In the last case the program's folder is escritorio, whose Dados.mdb is a link, and the
    // archive chosen is the real file that link leads to.
    const struct {
        const char* what;
        QString folder; // the database's folder as the program has it
        QString chosen; // the archive's name
    } cases[] = {
        {"the database's own name", t.folder(), t.file()},
        {"a link to the database", t.folder(), at.filePath(QStringLiteral("atalho.bkp"))},
        {"the database's folder through a link", t.folder(), at.filePath(QStringLiteral("pasta/Dados.mdb"))},
        {"the file a Dados.mdb that is a link leads to", at.filePath(QStringLiteral("escritorio")), t.file()},
    };
    const QByteArray database = readAll(t.file());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        prompter.clear();
        prompter.answerFile(c.chosen);
        int finished = -1;
        clickInDialog("btnCopia", nullptr, &finished);
        // Each case runs the dialog with its own folder for the database.
        runBackupDialog(c.folder);
        EXPECT_EQ(finished, 0);
        EXPECT_EQ(prompter.texts(),
                  QStringList{QStringLiteral("O backup não pode ser gravado sobre o próprio banco de dados.\n"
                                             "Escolha outro nome de arquivo.")});
        EXPECT_EQ(readAll(t.file()), database);
        // Each link must still lead where it did, and must not have been replaced by a file.
        for (const auto& l : links)
            EXPECT_EQ(QFileInfo(at.filePath(QString::fromLatin1(l.name))).symLinkTarget(), target(l.to)) << l.name;
        // A refused choice leaves no work copy in the real database's folder.
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();
    }
}

TEST_F(BackupDialogs, RestoreReplacesTheDatabaseAndEndsTheProgram)
{
    // The archive holds the one-row database; three rows added afterwards make a restore show up
    // as the count going from 4 back to 1.
    const QString archive = backup();
    prompter.clear();
    db::open(t.file());
    addRows(QStringLiteral("Bruno"), 3);
    db::close();
    ASSERT_EQ(names().size(), 4);

    QString title;
    prompter.answerFile(archive);
    clickInDialog("btnRestaura", &title);
    // true means the program is to end, which a finished restore asks for.
    EXPECT_TRUE(runRestoreDialog(t.folder()));
    EXPECT_EQ(title, QStringLiteral("Restaurar Backup"));
    // Uses last(), because requests from backup() may still be recorded after clear().
    EXPECT_EQ(prompter.fileRequests().last(), QStringLiteral("Selecione o arquivo de backup"));
    ASSERT_EQ(prompter.shown().size(), 2);
    EXPECT_EQ(prompter.shown().at(0).text, kRestoreQuestion);
    EXPECT_EQ(prompter.shown().at(0).title, QStringLiteral("Atenção"));
    EXPECT_EQ(prompter.shown().at(1).text,
              QStringLiteral("Restauração efetuada com sucesso! O programa será "
                             "fechado para que as atualizações produzam efeito!"));
    // The success message carries no title.
    EXPECT_EQ(prompter.shown().at(1).title, QString());
    EXPECT_EQ(names(), QStringList{QStringLiteral("José Álvaro")});
    // Neither a work file nor the restore window is left behind.
    EXPECT_TRUE(leftovers().isEmpty());
    EXPECT_EQ(forms::instance<TformBackupRest>(), nullptr);
}

TEST_F(BackupDialogs, RestoreLeavesTheDatabaseUntouchedWhenCancelledOrUnsound)
{
    const QString archive = backup();
    db::open(t.file());
    addRows(QStringLiteral("Bruno"), 1);
    db::close();
    // Taken after a row was added, so it differs from the archived database and any restore would
    // change it.
    const QByteArray before = readAll(t.file());

    struct Case {
        const char* what;
        QByteArray archiveBytes; // empty: the good archive
        QString file;            // chosen file; empty: cancelled
        int answer;
        // What runRestoreDialog must return: cases that fail only after the user agreed to restore
        // still end the program, while those stopped before or at the question do not.
        bool mustEnd;
        QString message; // last message shown
    };
    // Half of a good archive, so reading runs out of data partway through and the restore reports
    // it as unreadable.
    QByteArray damaged = readAll(archive);
    damaged.truncate(damaged.size() / 2);
    // An archive whose Dados.mdb is no database.
    QTemporaryDir junkDir;
    QFile junk(QDir(junkDir.path()).filePath(QStringLiteral("Dados.mdb")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // SQLite's 16-byte header string followed by filler: the file starts like a database but is
    // not one.
    junk.write(QByteArray("SQLite format 3\0", 16) + QByteArray(5000, 'z'));
    junk.close();
    TBackupFile maker;
    const QString junkArchive = QDir(junkDir.path()).filePath(QStringLiteral("junk.bkp"));
    // Made directly with TBackupFile, not through the dialog, so the archive's only entry is this
    // junk file named Dados.mdb.
    ASSERT_TRUE(maker.Backup({junk.fileName()}, junkArchive));
    // The archive of an old installation, whose Dados.mdb is an Access database.
    ASSERT_TRUE(QDir(junkDir.path()).mkdir(QStringLiteral("antiga")));
    QFile access(QDir(junkDir.path()).filePath(QStringLiteral("antiga/Dados.mdb")));
    ASSERT_TRUE(access.open(QIODevice::WriteOnly));
    // Twenty header bytes and then zero padding, 4096 bytes in all.
    access.write(QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(4076, '\0'));
    access.close();
    const QString accessArchive = QDir(junkDir.path()).filePath(QStringLiteral("antiga.bkp"));
    ASSERT_TRUE(maker.Backup({access.fileName()}, accessArchive));
    // An archive without the database.
    QFile otherFile(QDir(junkDir.path()).filePath(QStringLiteral("outro.txt")));
    ASSERT_TRUE(otherFile.open(QIODevice::WriteOnly));
    otherFile.write("texto");
    otherFile.close();
    const QString otherArchive = QDir(junkDir.path()).filePath(QStringLiteral("outro.bkp"));
    // Its only entry is outro.txt, so the restore finds no Dados.mdb to put back.
    ASSERT_TRUE(maker.Backup({otherFile.fileName()}, otherArchive));

    const QString damagedPath = QDir(other.path()).filePath(QStringLiteral("cortado.bkp"));
    QFile d(damagedPath);
    ASSERT_TRUE(d.open(QIODevice::WriteOnly));
    d.write(damaged);
    d.close();

    // Cases are checked in order, each against the same database bytes taken above.
    const QList<Case> cases = {
        {"open dialog cancelled", {}, QString(), ui::Yes, false, QString()},
        {"missing file",
         {},
         QDir(other.path()).filePath(QStringLiteral("nada.bkp")),
         ui::Yes,
         false,
         QStringLiteral("Arquivo não encontrado\nEspecifique o local")},
        {"question answered No", {}, archive, ui::No, false, kRestoreQuestion},
        {"damaged archive", {}, damagedPath, ui::Yes, true, QStringLiteral("Impossível ler o arquivo")},
        {"not a database",
         {},
         junkArchive,
         ui::Yes,
         true,
         QStringLiteral("O banco de dados do backup está danificado e não foi restaurado.")},
        {"an old installation's Access database",
         {},
         accessArchive,
         ui::Yes,
         true,
         QStringLiteral("O banco de dados do backup é um banco de dados do Access (de uma instalação antiga ou de outro "
                        "programa), que este programa não abre, e não foi restaurado.\n"
                        "O banco de dados atual não foi alterado.\n"
                        "Os dados de uma instalação antiga precisam ser migrados à parte para um banco de dados deste "
                        "programa.")},
        {"no database in the archive",
         {},
         otherArchive,
         ui::Yes,
         true,
         QStringLiteral("O arquivo de backup não contém o banco de dados Dados.mdb.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prompter.clear();
        prompter.answerFile(c.file);
        // The question comes only after an existing file is chosen, so an answer is queued only
        // then; a missing or cancelled choice never asks.
        if (QFileInfo::exists(c.file))
            prompter.answer(c.answer);
        clickInDialog("btnRestaura");
        EXPECT_EQ(runRestoreDialog(t.folder()), c.mustEnd);
        // An empty expected message means nothing at all may be shown, as for a cancelled open
        // dialog.
        if (c.message.isEmpty())
            EXPECT_TRUE(prompter.shown().isEmpty());
        else
            EXPECT_TRUE(prompter.lastText().startsWith(c.message)) << prompter.lastText().toStdString();
        // Whatever the path taken, the database keeps its bytes and no work file stays beside it.
        EXPECT_EQ(readAll(t.file()), before);
        EXPECT_TRUE(leftovers().isEmpty());
    }
}

// Each dialog shows one of the two buttons; the other, hidden there, does nothing when it is
// pressed anyway (by code): a restore from the backup dialog would replace the database, and
// neither asks for a file.
TEST_F(BackupDialogs, EachDialogActsOnlyThroughItsOwnButton)
{
    const QString archive = backup();
    db::open(t.file());
    addRows(QStringLiteral("Bruno"), 1);
    db::close();
    const QByteArray before = readAll(t.file());
    // A name nothing creates; a copy run from the restore dialog would write here.
    const QString another = QDir(other.path()).filePath(QStringLiteral("outra.bkp"));
    struct Case {
        const char* what;
        bool restore; // the restore dialog
        const char* hidden;
    };
    const Case cases[] = {
        {"restore in the backup dialog", false, "btnRestaura"},
        {"copy in the restore dialog", true, "btnCopia"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prompter.clear();
        // Counted after clear(), so an unchanged count afterwards proves the hidden button asked
        // for no file.
        const qsizetype requests = prompter.fileRequests().size();
        // A file and a Yes are queued so that, were the hidden button to act, it would find all it
        // needs and the checks below would catch the result.
        prompter.answerFile(c.restore ? another : archive);
        prompter.answer(ui::Yes);
        prompter.onDialog([&c](QDialog* dialog) {
            auto* b = dialog->findChild<QPushButton*>(QLatin1String(c.hidden));
            EXPECT_TRUE(b && !b->isVisibleTo(dialog));
            if (b)
                b->click();
            // Rejecting closes the dialog without pressing its visible button.
            return int(QDialog::Rejected);
        });
        // false from the restore dialog: nothing happened that would require the program to end.
        if (c.restore)
            EXPECT_FALSE(runRestoreDialog(t.folder()));
        else
            runBackupDialog(t.folder());
        EXPECT_EQ(prompter.fileRequests().size(), requests);
        EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.lastText().toStdString();
        EXPECT_EQ(readAll(t.file()), before);
        EXPECT_FALSE(QFileInfo::exists(another));
        EXPECT_TRUE(leftovers().isEmpty());
    }
}

TEST_F(BackupDialogs, RestoreAndRepairRefuseWhileAnotherUserHoldsTheDatabase)
{
    const QString archive = backup();
    db::open(t.file());
    addRows(QStringLiteral("Bruno"), 1);
    // Another user in the middle of reading.
    QSqlDatabase user = db::connection();
    // BEGIN and then a read on the open connection start a read transaction, which holds SQLite's
    // shared lock on the file until the ROLLBACK at the end.
    db::exec(user, QStringLiteral("BEGIN"));
    db::scalar(user, QStringLiteral("SELECT count(*) FROM Teste"));
    const QByteArray before = readAll(t.file());

    prompter.clear();
    prompter.answerFile(archive);
    clickInDialog("btnRestaura");
    runRestoreDialog(t.folder());
    EXPECT_EQ(prompter.lastText(), kInUse);
    EXPECT_EQ(readAll(t.file()), before);

    prompter.clear();
    int finished = -1;
    // SpeedButton1 is the repair dialog's action button; finished == 0 shows the dialog stayed
    // open after the refusal.
    clickInDialog("SpeedButton1", nullptr, &finished);
    runRepairDialog(t.folder());
    EXPECT_EQ(finished, 0);
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown().at(0).text, kInUse);
    EXPECT_EQ(prompter.shown().at(0).title, QStringLiteral("Reparar e Compactar"));
    EXPECT_EQ(readAll(t.file()), before);
    EXPECT_TRUE(leftovers().isEmpty());
    EXPECT_EQ(forms::instance<TformReparaCompacta>(), nullptr);

    // Ends the read, drops the handle and closes the connection, so the file is free when the
    // fixture ends.
    db::exec(user, QStringLiteral("ROLLBACK"));
    user = QSqlDatabase();
    db::close();
}

TEST_F(BackupDialogs, RepairCompactsTheDatabaseAndKeepsItsRows)
{
    db::open(t.file());
    // 1200 rows of about 2000 characters grow the file by some megabytes; deleting them leaves
    // that space free inside the file for the repair to reclaim.
    addRows(QStringLiteral("Carla"), 1200, 2000); // well past the size of a new database
    // SQLite's LIKE ignores ASCII case, so 'carla%' matches the padded "Carla" rows and only
    // those.
    db::exec(QStringLiteral("DELETE FROM Teste WHERE Nome LIKE 'carla%'"));
    db::close();
    const qint64 before = QFileInfo(t.file()).size();

    QString title;
    int finished = -1;
    clickInDialog("SpeedButton1", &title, &finished);
    runRepairDialog(t.folder());
    EXPECT_EQ(title, QStringLiteral("Reparação e Compactação do Banco"));
    EXPECT_EQ(finished, 1);
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown().at(0).text, QStringLiteral("Banco de dados reparado com sucesso!"));
    EXPECT_EQ(prompter.shown().at(0).icon, ui::Icon::Information);
    // Compaction must bring the file under a quarter of its size with the deleted rows' space
    // still in it.
    EXPECT_LT(QFileInfo(t.file()).size(), before / 4);
    EXPECT_EQ(names(), QStringList{QStringLiteral("José Álvaro")});
    EXPECT_TRUE(leftovers().isEmpty());

    // A file that is not a database is not "repaired", stays as it was, and is said to be no
    // database rather than in use.
    QFile f(t.file());
    // Replaces the database with plain text, so the repair meets a file that is not SQLite at all.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("isto não é um banco");
    f.close();
    prompter.clear();
    clickInDialog("SpeedButton1");
    runRepairDialog(t.folder());
    // The message names the file by its full path, and the file keeps its text afterwards.
    EXPECT_EQ(prompter.lastText(), QStringLiteral("O arquivo \"%1\" não é um banco de dados do sistema.\n"
                                                  "O banco de dados não foi alterado.")
                                       .arg(t.file()));
    EXPECT_EQ(readAll(t.file()), QByteArray("isto não é um banco"));
}

// On a disk too small for the backup's database, the restore says that the disk is full and that
// the database was not changed, and nothing of its work stays there.
TEST_F(BackupDialogs, OnAFullDiskTheRestoreSaysWhatFailed)
{
    // A 320 KiB disk; where one cannot be made, the test is skipped with the reason given.
    testing_support::SmallDisk disk(320 * 1024);
    if (!disk.ok())
        GTEST_SKIP() << disk.reason().toStdString();
    // Databases of rows that do not compress, `kilobytes` large.
    const auto makeDatabase = [this](const QString& name, int kilobytes) {
        const QString file = QDir(other.path()).filePath(name);
        {
            // The inner block destroys this handle before db::close, since Qt warns when a
            // connection still in use is removed.
            QSqlDatabase d = db::create(file, QStringLiteral("cheio"));
            db::exec(d, QStringLiteral("CREATE TABLE Teste (Id INTEGER PRIMARY KEY, Dado BLOB)"));
            for (int i = 0; i < kilobytes; ++i)
                db::exec(d, QStringLiteral("INSERT INTO Teste (Dado) VALUES (randomblob(900))"));
        }
        db::close(QStringLiteral("cheio"));
        return file;
    };
    const QString database = QDir(disk.path()).filePath(QStringLiteral("Dados.mdb"));
    // The database on the small disk is the small one, with room to spare.
    ASSERT_TRUE(QFile::copy(makeDatabase(QStringLiteral("pequeno.mdb"), 20), database));
    const QString bigger = QDir(other.path()).filePath(QStringLiteral("Dados.mdb"));
    // Renamed to Dados.mdb so the archive's entry carries the name the restore looks for.
    ASSERT_TRUE(QFile::rename(makeDatabase(QStringLiteral("grande.mdb"), 400), bigger));
    const QString archive = QDir(other.path()).filePath(QStringLiteral("maior.bkp"));
    TBackupFile maker;
    ASSERT_TRUE(maker.Backup({bigger}, archive));
    const QByteArray before = readAll(database);

    prompter.clear();
    prompter.answerFile(archive);
    prompter.answer(ui::Yes);
    clickInDialog("btnRestaura");
    // true even though the restore failed, because it had already begun after the question.
    EXPECT_TRUE(runRestoreDialog(disk.path()));
    ASSERT_FALSE(prompter.shown().isEmpty());
    EXPECT_EQ(prompter.shown().last().text,
              QStringLiteral("O disco da pasta do banco de dados (\"%1\") está cheio: não há espaço para o banco de dados "
                             "restaurado.\nO banco de dados atual (Dados.mdb) não foi alterado.")
                  .arg(disk.path()))
        << prompter.texts().join(u'|').toStdString();
    EXPECT_EQ(prompter.shown().last().title, QStringLiteral("Erro"));
    EXPECT_EQ(prompter.shown().last().icon, ui::Icon::Error);
    // The database is unchanged and the small disk holds no partial copy.
    EXPECT_EQ(readAll(database), before);
    EXPECT_TRUE(leftoversIn(disk.path()).isEmpty()) << leftoversIn(disk.path()).join(u' ').toStdString();
}

TEST(BackupChooser, TheFileChooserLeavesTheOverwriteQuestionToTheBackup)
{
    // The real chooser: does it ask about an existing file itself? (The backup asks once, itself.)
    ui::WidgetPrompter real;
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("copia.bkp"));
    // The temporary QFile closes at the end of the statement, leaving an empty file to choose.
    QFile(existing).open(QIODevice::WriteOnly);
    QList<bool> asksItself;
    // Polls every 20 ms for a visible QFileDialog, since the chooser's own loop blocks the call
    // below. When it finds one, it records whether the dialog confirms overwrite by itself, stops
    // and frees the timer, and rejects the dialog so the call returns.
    auto watch = [&] {
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [&, timer] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* chooser = qobject_cast<QFileDialog*>(w); chooser && chooser->isVisible()) {
                    // DontConfirmOverwrite unset means the dialog would ask about the existing
                    // file on its own.
                    asksItself << !chooser->testOption(QFileDialog::DontConfirmOverwrite);
                    timer->stop();
                    timer->deleteLater();
                    chooser->reject();
                    return;
                }
        });
        timer->start(20);
    };
    watch();
    real.saveFileWithoutOverwriteQuestion(nullptr, QStringLiteral("Gravar Backup como"), existing,
                                          QStringLiteral("Backup (*.bkp)"));
    watch();
    real.saveFile(nullptr, QStringLiteral("Salvar"), existing, QString());
    // Only the plain saveFile asks; the backup's chooser leaves the question to the backup.
    EXPECT_EQ(asksItself, (QList<bool>{false, true}));
}
