#include "core/config/ConfigBD.h"
#include "core/config/Secrets.h"
#include "core/config/Settings.h"
#include "core/data/DataModulePesquisas.h"
#include "core/data/DataModulePrincipal.h"
#include "core/data/ProgramEnd.h"
#include "core/database/BackupFile.h"
#include "core/database/BackupRest.h"
#include "core/database/DatabaseMaintenance.h"
#include "core/database/Repara.h"
#include "core/forms/FormRegistry.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Rows.h"
#include "platform/files/ExportFile.h"
#include "platform/files/WorkFile.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/TempFolder.h"
#include "support/AsClerk.h"
#include "support/CoreTables.h"
#include "support/Desks.h"
#include "support/EnvironmentFolder.h"
#include "support/FailingReads.h"
#include "support/FakeMountTable.h"
#include "support/FakePrompter.h"
#include "support/FakeStartupSteps.h"
#include "support/FilePermissions.h"
#include "support/StoppedRun.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"
#include "support/WindowsShare.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QSqlQueryModel>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using testing_support::child;
using testing_support::FakePrompter;
using testing_support::OtherDesk;
using testing_support::StoppedRun;

namespace {

const QString kAsk = QStringLiteral("Informe o caminho onde encontra-se o banco de dados!");

struct StartupFixture : ::testing::Test {
    void SetUp() override
    {
        conf = QDir(root.path()).filePath(QStringLiteral("Vorso.conf"));
        settings::setFile(conf);
        program::resetEnding();
        for (const char* sub : {"programa", "comBanco", "semBanco"})
            QDir(root.path()).mkpath(QString::fromLatin1(sub));
        writeFile(QDir(folder("com")).filePath(QStringLiteral("Dados.mdb")));
        dm.pastaPrograma = folder("prog");
        dm.lerBancoSistema = [this] { return systemValue; };
    }
    void TearDown() override
    {
        settings::setFile(QString());
        program::resetEnding();
        sysclock::setNow(QDateTime());
        QLocale::setDefault(QLocale::c());
    }
    static void writeFile(const QString& path, const QByteArray& content = "x", const QDateTime& changed = {})
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.flush();
        if (changed.isValid())
            ASSERT_TRUE(f.setFileTime(changed, QFileDevice::FileModificationTime));
    }
    // "com": a folder with Dados.mdb, "sem": one without, "prog": the program's folder.
    QString folder(const QString& token) const
    {
        if (token == QLatin1String("com"))
            return QDir(root.path()).filePath(QStringLiteral("comBanco"));
        if (token == QLatin1String("sem"))
            return QDir(root.path()).filePath(QStringLiteral("semBanco"));
        if (token == QLatin1String("prog"))
            return QDir(root.path()).filePath(QStringLiteral("programa"));
        return token;
    }
    std::optional<QString> iniKey() const
    {
        QSettings ini(conf, QSettings::IniFormat);
        if (!ini.contains(QStringLiteral("Dados/Banco")))
            return std::nullopt;
        return ini.value(QStringLiteral("Dados/Banco")).toString();
    }

    QTemporaryDir root;
    QString conf;
    QString systemValue;
    FakePrompter prompter;
    TdmPrincipal dm;
};

enum class Dialog { None, Cancel, OkWithFolder };

struct FolderCase {
    const char* name;
    std::optional<const char*> ini; // the key before start (nullopt: absent)
    const char* system;             // the system-wide setting
    bool programHasDatabase;
    Dialog dialog;
    const char* dialogFolder; // typed into the dialog
    const char* expectBanco;
    const char* expectIni;
    int expectAsks; // times "Informe o caminho..." was shown before the dialog
};

using StartupFolderResolution = StartupFixture;

TEST_F(StartupFolderResolution, CasesInOrder)
{
    const FolderCase cases[] = {
        {"configured folder with Dados.mdb", "com", "", false, Dialog::None, "", "com", "com", 0},
        {"absent key, system setting", std::nullopt, "com", false, Dialog::None, "", "com", "com", 0},
        {"empty key, database in program folder", "", "", true, Dialog::None, "", "prog", "prog", 0},
        {"system setting wins over program folder", std::nullopt, "com", true, Dialog::None, "", "com", "com", 0},
        {"nothing anywhere: dialog", std::nullopt, "", false, Dialog::OkWithFolder, "com", "com", "com", 1},
        {"key without Dados.mdb, dialog cancelled", "sem", "", true, Dialog::Cancel, "", "sem", "sem", 1},
        {"key without Dados.mdb, dialog answered", "sem", "", false, Dialog::OkWithFolder, "com", "com", "com", 1},
        {"system setting without Dados.mdb", std::nullopt, "sem", false, Dialog::Cancel, "", "sem", "sem", 1},
        {"nothing anywhere, dialog cancelled", std::nullopt, "", false, Dialog::Cancel, "", "", "", 1},
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(conf);
        QFile::remove(QDir(folder("prog")).filePath(QStringLiteral("Dados.mdb")));
        if (c.programHasDatabase)
            writeFile(QDir(folder("prog")).filePath(QStringLiteral("Dados.mdb")));
        if (c.ini)
            settings::setValue(QStringLiteral("Dados"), QStringLiteral("Banco"), folder(QString::fromLatin1(*c.ini)));
        systemValue = folder(QString::fromLatin1(c.system));
        prompter.clear();
        int dialogs = 0;
        if (c.dialog != Dialog::None) {
            prompter.onDialog([&](QDialog* d) {
                ++dialogs;
                auto* form = dynamic_cast<TformConfigBD*>(d);
                EXPECT_NE(form, nullptr);
                EXPECT_EQ(form, forms::instance<TformConfigBD>());
                // The dialog starts with the configured key.
                EXPECT_EQ(child<QLineEdit>(form, "txtCaminho")->text(),
                          settings::text(QStringLiteral("Dados"), QStringLiteral("Banco")));
                if (c.dialog == Dialog::Cancel) {
                    child<QPushButton>(form, "btnCancela")->click();
                    return form->result();
                }
                child<QLineEdit>(form, "txtCaminho")->setText(folder(QString::fromLatin1(c.dialogFolder)));
                child<QPushButton>(form, "btnOk")->click();
                return form->result();
            });
        }
        dm.configuraPasta();
        EXPECT_EQ(dm.Banco, folder(QString::fromLatin1(c.expectBanco)));
        EXPECT_EQ(iniKey().value_or(QStringLiteral("<ausente>")), folder(QString::fromLatin1(c.expectIni)));
        EXPECT_EQ(dialogs, c.dialog == Dialog::None ? 0 : 1);
        EXPECT_EQ(int(prompter.texts().count(kAsk)), c.expectAsks);
        if (c.expectAsks > 0) {
            EXPECT_EQ(prompter.shown().first().title, QStringLiteral("Aviso"));
            EXPECT_EQ(prompter.shown().first().icon, ui::Icon::Error);
        }
        EXPECT_EQ(forms::instance<TformConfigBD>(), nullptr);
    }
}

TEST_F(StartupFolderResolution, EmptySystemSettingIsWrittenBeforeTheProgramFolder)
{
    // No database anywhere and the dialog cancelled: the key was still written, empty.
    prompter.onDialog([](QDialog* d) {
        return child<QPushButton>(static_cast<TformConfigBD*>(d), "btnCancela")->click(), int(QDialog::Rejected);
    });
    dm.configuraPasta();
    ASSERT_TRUE(iniKey().has_value());
    EXPECT_TRUE(iniKey()->isEmpty());
    EXPECT_FALSE(dm.verificaPasta());
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Erro - Banco de dados não configurado! Processo interrompido!"));
    EXPECT_EQ(prompter.shown().last().title, QStringLiteral("Erro"));
    EXPECT_TRUE(program::ending());
}

TEST_F(StartupFolderResolution, ProgramFolderIsWrittenWithoutTrailingSeparator)
{
    writeFile(QDir(folder("prog")).filePath(QStringLiteral("Dados.mdb")));
    dm.pastaPrograma = folder("prog") + QStringLiteral("/");
    dm.configuraPasta();
    EXPECT_EQ(dm.Banco, folder("prog"));
    EXPECT_EQ(iniKey().value_or(QString()), folder("prog"));
}

// A configuration file that cannot be written (its folder cannot be made) costs nothing at a start
// that finds the database by itself: the start uses the folder it found and says nothing, start
// after start. A folder the clerk gives in the dialog that cannot be written down is said.
TEST_F(StartupFolderResolution, OnlyTheClerksChangeThatCannotBeWrittenIsSaid)
{
    writeFile(QDir(root.path()).filePath(QStringLiteral("arquivo")));
    settings::setFile(QDir(root.path()).filePath(QStringLiteral("arquivo/Vorso.conf")));
    writeFile(QDir(folder("prog")).filePath(QStringLiteral("Dados.mdb")));
    for (int inicio = 1; inicio <= 2; ++inicio) {
        SCOPED_TRACE(inicio);
        dm.Banco.clear();
        dm.configuraPasta();
        EXPECT_EQ(dm.Banco, folder("prog"));
        EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.lastText().toStdString();
    }
    TformConfigBD dialog;
    child<QLineEdit>(&dialog, "txtCaminho")->setText(folder("com"));
    child<QPushButton>(&dialog, "btnOk")->click();
    EXPECT_EQ(prompter.texts(), QStringList{settings::notSavedMessage()});
}

TEST_F(StartupFolderResolution, ReadOnlyLocationStopsTheStart)
{
    dm.Banco = folder("com");
    EXPECT_TRUE(dm.verificaPasta());
    EXPECT_TRUE(prompter.shown().isEmpty());

    const QString file = QDir(folder("com")).filePath(QStringLiteral("Dados.mdb"));
    const auto filePerms = QFile::permissions(file);
    QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    EXPECT_FALSE(dm.verificaPasta());
    QFile::setPermissions(file, filePerms);
    EXPECT_EQ(prompter.lastText(),
              QStringLiteral("Erro - O banco de dados está atribuído para somente leitura! Processo interrompido!"));
    EXPECT_TRUE(program::ending());

    program::resetEnding();
    prompter.clear();
    const auto dirPerms = QFile::permissions(folder("com"));
    QFile::setPermissions(folder("com"), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
    EXPECT_FALSE(dm.verificaPasta());
    QFile::setPermissions(folder("com"), dirPerms);
    EXPECT_EQ(prompter.lastText(),
              QStringLiteral("Erro - O banco de dados está atribuído para somente leitura! Processo interrompido!"));
}

using DatabaseFolderDialog = StartupFixture;

TEST_F(DatabaseFolderDialog, EmptyTextBrowsesAndRefusesAFolderWithoutDatabase)
{
    TformConfigBD dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Brelvane - Configurando o banco de dados..."));
    prompter.answerFile(folder("sem"));
    child<QPushButton>(&dialog, "btnOk")->click();
    EXPECT_EQ(prompter.fileRequests(), QStringList{QStringLiteral("Selecione a pasta onde está o banco de dados")});
    EXPECT_EQ(child<QLineEdit>(&dialog, "txtCaminho")->text(), QDir::toNativeSeparators(folder("sem")));
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Caminho inválido!"));
    EXPECT_EQ(prompter.shown().last().title, QStringLiteral("Aviso"));
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_FALSE(iniKey().has_value());

    child<QLineEdit>(&dialog, "txtCaminho")->setText(folder("com"));
    child<QPushButton>(&dialog, "btnOk")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(iniKey().value_or(QString()), folder("com"));
}

TEST_F(DatabaseFolderDialog, ShowingItAsksForThePath)
{
    TformConfigBD dialog;
    dialog.show();
    ASSERT_FALSE(prompter.shown().isEmpty());
    EXPECT_EQ(prompter.shown().first().text, kAsk);
    EXPECT_EQ(prompter.shown().first().icon, ui::Icon::Information);
    child<QPushButton>(&dialog, "btnCancela")->click();
    EXPECT_FALSE(iniKey().has_value());
}

// The whole work of the main data module on a real database file.
struct MainDataModule : StartupFixture {
    void SetUp() override
    {
        StartupFixture::SetUp();
        dbFolder = QDir(root.path()).filePath(QStringLiteral("dados"));
        QDir().mkpath(dbFolder);
        const QString file = testing_support::newDatabaseFile(dbFolder);
        {
            const QSqlDatabase d = db::open(file, QStringLiteral("preparo"));
            testing_support::ensureCoreTables(d);
            db::exec(d, QStringLiteral("INSERT OR IGNORE INTO UFs (UF_ID, Sigla) VALUES (35, 'SP')"));
            db::exec(
                d,
                QStringLiteral("INSERT OR IGNORE INTO Municipios (Municipio_ID, Nome, UF_ID) VALUES (3550308, 'São Paulo', 35)"));
            db::exec(d,
                     QStringLiteral("INSERT INTO ContasBancarias (ContaBancaria_ID, Banco_ID, TipoCobranca, Carteira) "
                                    "VALUES (1, '104', 'SIGCB', 'RG')"));
            db::exec(d,
                     QStringLiteral(
                         "UPDATE Sindicato SET Endereco = 'Rua A', Numero = '10', Bairro = 'Centro', CEP = '01000-000', "
                         "Fones = '(11) 5555-0000', CNPJ = '12.345.678/0001-90', Municipio_ID = 3550308, ContaNegocial_ID = 1"));
            db::exec(d, QStringLiteral("UPDATE Controle SET DataSite = '2030-01-01', Nome = 'SINDICATO TESTE'"));
        }
        db::close(QStringLiteral("preparo"));
        settings::setValue(QStringLiteral("Dados"), QStringLiteral("Banco"), dbFolder);
        sysclock::setNow(QDateTime(QDate(2026, 1, 10), QTime(9, 0)));
    }
    void TearDown() override
    {
        db::close();
        StartupFixture::TearDown();
    }
    // The hidden files of the database folder, each cut after ".Dados.mdb." (the restore's work
    // files, of random names).
    QStringList hiddenFiles() const
    {
        QStringList out;
        for (const QString& name : QDir(dbFolder).entryList(QDir::Files | QDir::Hidden))
            if (name.startsWith(u'.'))
                out << (name.startsWith(QStringLiteral(".Dados.mdb.")) ? QStringLiteral(".Dados.mdb.") : name);
        return out;
    }
    QString dbFolder;
    testing_support::FakeStartupSteps steps;
    QStringList& calls = steps.calls;
};

TEST_F(MainDataModule, RunsEveryStepInOrder)
{
    ASSERT_TRUE(dm.DataModuleCreate());
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join(u'|').toStdString();
    EXPECT_EQ(calls, (QStringList{QStringLiteral("upgrade"), QStringLiteral("proxy"), QStringLiteral("smtp")}));
    EXPECT_EQ(dm.Banco, dbFolder);
    EXPECT_TRUE(dm.conexaoAberta());
    EXPECT_EQ(dm.Controle(QStringLiteral("Nome")).toString(), QStringLiteral("SINDICATO TESTE"));
    EXPECT_EQ(dm.VersaoSistema(), QStringLiteral("8.0.1.9"));
    EXPECT_EQ(QLocale().dateFormat(QLocale::ShortFormat), QStringLiteral("dd/MM/yyyy"));
    EXPECT_FALSE(program::ending());
}

TEST_F(MainDataModule, UpdateCheckRunsWhenItsDateHasCome)
{
    for (const char* dataSite : {"2026-01-10", "2020-05-01", ""}) {
        SCOPED_TRACE(dataSite);
        calls.clear();
        {
            const QSqlDatabase d = db::open(QDir(dbFolder).filePath(QStringLiteral("Dados.mdb")), QStringLiteral("preparo"));
            db::exec(d, QStringLiteral("UPDATE Controle SET DataSite = NULLIF(?, '')"), {QString::fromLatin1(dataSite)});
        }
        db::close(QStringLiteral("preparo"));
        ASSERT_TRUE(dm.DataModuleCreate());
        EXPECT_EQ(calls,
                  (QStringList{QStringLiteral("upgrade"), QStringLiteral("proxy"), QStringLiteral("update-quiet"),
                               QStringLiteral("smtp")}));
    }
}

TEST_F(MainDataModule, AnUpdateThatEndsTheProgramStopsTheStart)
{
    steps.update = [] { program::end(0); };
    {
        const QSqlDatabase d = db::open(QDir(dbFolder).filePath(QStringLiteral("Dados.mdb")), QStringLiteral("preparo"));
        db::exec(d, QStringLiteral("UPDATE Controle SET DataSite = NULL"));
    }
    db::close(QStringLiteral("preparo"));
    EXPECT_FALSE(dm.DataModuleCreate());
    EXPECT_EQ(calls, (QStringList{QStringLiteral("upgrade"), QStringLiteral("proxy"), QStringLiteral("update-quiet")}));
}

TEST_F(MainDataModule, UpgradeErrorIsShownAndEndsTheStart)
{
    steps.upgrade = []() -> bool { throw db::Error(QStringLiteral("Falha na atualização do banco.")); };
    EXPECT_FALSE(dm.DataModuleCreate());
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Falha na atualização do banco."));
    EXPECT_EQ(prompter.shown().last().title, QStringLiteral("Erro"));
    EXPECT_EQ(calls, QStringList{QStringLiteral("upgrade")}); // nothing after it
    EXPECT_TRUE(program::ending());
}

TEST_F(MainDataModule, UpgradeThatReportedItsOwnFailureEndsTheStart)
{
    steps.upgrade = [] { return false; };
    EXPECT_FALSE(dm.DataModuleCreate());
    EXPECT_TRUE(prompter.shown().isEmpty());
    EXPECT_EQ(calls, QStringList{QStringLiteral("upgrade")}); // nothing after it
    EXPECT_TRUE(program::ending());
}

// A later version of the program, at the desk the office updated first, upgraded the database
// beyond the last version this program knows. This program says so, naming both versions, looks
// for its own update at once (the date of the next check, which that desk moved on, is not waited
// for) and, when none was installed, ends; it upgrades nothing, reads no union record and leaves
// the database folder as it found it, byte for byte. An installed update ends it too, for the new
// program to start, without the error.
TEST_F(MainDataModule, AProgramOlderThanItsDatabaseLooksForItsUpdateAndEndsWritingNothing)
{
    const QString file = QDir(dbFolder).filePath(QStringLiteral("Dados.mdb"));
    const auto folderNow = [&] {
        QStringList out;
        for (const QFileInfo& f : QDir(dbFolder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
            QFile in(f.filePath());
            out << f.fileName() + u' '
                    + (in.open(QIODevice::ReadOnly)
                           ? QString::fromLatin1(QCryptographicHash::hash(in.readAll(), QCryptographicHash::Sha256).toHex())
                           : QStringLiteral("?"));
        }
        return out;
    };
    struct Case {
        const char* versao;
        bool installed;
    } cases[] = {{"8.0.2.0", false}, {"9.0.0.0", false}, {"8.0.2.0", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.versao) + (c.installed ? ", installed" : ", none installed"));
        {
            const QSqlDatabase d = db::open(file, QStringLiteral("preparo"));
            db::exec(d, QStringLiteral("UPDATE Controle SET Versao = ?"), {QString::fromLatin1(c.versao)});
        }
        db::close(QStringLiteral("preparo"));
        const QStringList before = folderNow();
        calls.clear();
        prompter.clear();
        program::resetEnding();
        steps.requiredUpdate = [&c] { return c.installed; };

        EXPECT_FALSE(dm.DataModuleCreate());
        db::close();
        EXPECT_EQ(calls, (QStringList{QStringLiteral("proxy"), QStringLiteral("update-required")}));
        ASSERT_EQ(prompter.shown().size(), c.installed ? 1 : 2) << prompter.texts().join(u'|').toStdString();
        EXPECT_EQ(prompter.shown().at(0).text,
                  QStringLiteral("O banco de dados está na versão %1, mais nova que a versão 8.0.1.9, a última que este "
                                 "programa conhece: ele já foi atualizado em outra estação por uma versão mais nova do "
                                 "programa. Este programa precisa ser atualizado para abri-lo; o sistema vai procurar agora a "
                                 "nova versão.")
                      .arg(QString::fromLatin1(c.versao)));
        EXPECT_EQ(prompter.shown().at(0).title, QStringLiteral("Atualização"));
        EXPECT_EQ(prompter.shown().at(0).icon, ui::Icon::Warning);
        if (!c.installed) {
            EXPECT_EQ(prompter.shown().at(1).text,
                      QStringLiteral("Erro - Este programa precisa ser atualizado para abrir o banco de dados! "
                                     "Processo interrompido!"));
            EXPECT_EQ(prompter.shown().at(1).title, QStringLiteral("Erro"));
            EXPECT_EQ(prompter.shown().at(1).icon, ui::Icon::Error);
        }
        EXPECT_TRUE(program::ending());
        EXPECT_EQ(program::exitCode(), c.installed ? 0 : 1);
        EXPECT_TRUE(dm.qrySindicato.isEmpty());
        EXPECT_EQ(folderNow(), before);
    }
}

// What the start tells an office whose database no desk can open, after what is wrong: how it
// puts its last backup in its place with what it has. `mode`: the damaged file's, in octal.
QString restoreAdvice(const QString& folder, const QString& conf, const QString& mode)
{
    const QString file = QDir(folder).filePath(QStringLiteral("Dados.mdb"));
    const struct group* group = ::getgrgid(::getegid());
    return QStringLiteral("Para voltar a trabalhar, restaure o último backup:\n"
                          "1. Feche o programa em todas as estações.\n"
                          "2. Mova o arquivo danificado \"%1\" (e \"%1-journal\", se existir) para outra pasta, onde ele "
                          "fica guardado.\n"
                          "3. Deixe o arquivo de chave \"%2/Dados.key\" onde está, sem alterá-lo: é ele que abre as "
                          "senhas guardadas no backup.\n"
                          "4. Crie um banco de dados novo numa pasta vazia com o comando %3/CriaBanco <pasta vazia> e "
                          "copie de lá somente o arquivo Dados.mdb para a pasta \"%2\". Dê ao arquivo novo o grupo e as "
                          "permissões que o danificado tinha (grupo %4, permissões %5), para que todas as estações "
                          "possam gravar nele.\n"
                          "5. Abra o programa e entre com o usuário de serviço \"Halvorin\", cuja senha é a da chave "
                          "\"Senha\" da seção [Servico] do arquivo \"%6\" (se ela não existir ou estiver vazia, escreva "
                          "ali uma senha antes). Depois use \"Ferramentas\" > \"Restaurar Backup\".")
        .arg(file, folder, QCoreApplication::applicationDirPath(),
             group ? QString::fromLocal8Bit(group->gr_name) : QString::number(::getegid()), mode, conf);
}

// The start sends the office to its last backup only for a file it read and found damaged: no
// database of the program (not SQLite's, or SQLite's without any of the program's tables) or
// SQLite's own "damaged". It says what is wrong and how the office restores its last backup, and
// ends, having run nothing more. A file this desk cannot read (no permission to read it, the disk
// or the network failing every read, or the reads of one table's page) is said to be unreadable,
// with the system's reason, and the start ends without a word of setting it aside.
TEST_F(MainDataModule, ADamagedFileIsSaidWithHowToRestoreItAndEndsTheStart)
{
    const QString file = QDir(dbFolder).filePath(QStringLiteral("Dados.mdb"));
    const QString sound = QDir(root.path()).filePath(QStringLiteral("sound.mdb"));
    ASSERT_TRUE(QFile::copy(file, sound));
    // Where the union's record lies in the file.
    qint64 unionFrom = 0;
    qint64 unionTo = 0;
    {
        const QSqlDatabase d = db::open(sound, QStringLiteral("paginas"));
        const qint64 pageSize = db::scalar(d, QStringLiteral("PRAGMA page_size")).toLongLong();
        const qint64 root =
            db::scalar(d, QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'Sindicato'")).toLongLong();
        unionFrom = (root - 1) * pageSize;
        unionTo = root * pageSize;
    }
    db::close(QStringLiteral("paginas"));
    enum Reading { Plain, WriteOnly, EveryReadFails, UnionPageFails };
    const struct {
        const char* what;
        std::function<void()> damage;
        Reading reading;
        QString said;
        bool advice;
    } cases[] = {
        {"not a database", [&] { writeFile(file, "não é um banco de dados"); }, Plain,
         QStringLiteral("O arquivo \"%1\" não é um banco de dados do sistema.").arg(file), true},
        {"page size unreadable",
         [&] {
             QFile f(file);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             ASSERT_TRUE(f.seek(16));
             ASSERT_EQ(f.write(QByteArray("\x01\x00", 2)), 2);
         },
         Plain, QStringLiteral("Erro no banco de dados: o arquivo do banco de dados está danificado."), true},
        {"another program's SQLite database",
         [&] {
             ASSERT_TRUE(QFile::remove(file));
             db::exec(db::create(file, QStringLiteral("outro")), QStringLiteral("CREATE TABLE Planilha (Celula TEXT)"));
             db::close(QStringLiteral("outro"));
         },
         Plain, QStringLiteral("O arquivo \"%1\" não é um banco de dados do sistema.").arg(file), true},
        {"no permission to read", [] {}, WriteOnly,
         testing_support::unreadableDatabase(file, QStringLiteral("não há permissão para ler o arquivo nesta estação")), false},
        {"every read fails", [] {}, EveryReadFails,
         testing_support::unreadableDatabase(file, QStringLiteral("houve uma falha de leitura no disco ou na rede")), false},
        {"the reads of the union's page fail", [] {}, UnionPageFails,
         QStringLiteral("Erro no banco de dados: falha de leitura ou gravação no disco ou na rede."), false},
        // An old installation's Dados.mdb: an Access file is no damaged database.
        {"an Access file",
         [&] { writeFile(file, QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(4076, '\0')); }, Plain,
         QStringLiteral("O arquivo \"%1\" é um banco de dados do Access (de uma instalação antiga ou de outro programa), que "
                        "este programa não abre.\n"
                        "Os dados de uma instalação antiga precisam ser migrados à parte para um banco de dados deste "
                        "programa.")
             .arg(file),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(file);
        ASSERT_TRUE(QFile::copy(sound, file));
        c.damage();
        // The mode of the office's database, which a new one must take.
        ASSERT_TRUE(c.reading == WriteOnly ? testing_support::makeWriteOnly(file)
                                           : ::chmod(QFile::encodeName(file).constData(), 0660) == 0);
        std::optional<testing_support::FailingReads> failing;
        if (c.reading == EveryReadFails)
            failing.emplace(file);
        if (c.reading == UnionPageFails)
            failing.emplace(file, unionFrom, unionTo);
        ASSERT_TRUE(!failing || failing->active());
        prompter.clear();
        calls.clear();
        program::resetEnding();
        {
            const testing_support::UnderFilePermissions asTheDesk;
            EXPECT_FALSE(dm.DataModuleCreate());
        }
        ASSERT_EQ(prompter.shown().size(), 1);
        EXPECT_EQ(prompter.shown().at(0).title, QStringLiteral("Erro"));
        EXPECT_EQ(prompter.shown().at(0).text,
                  c.advice ? c.said + QStringLiteral("\n\n") + restoreAdvice(dbFolder, conf, QStringLiteral("660")) : c.said);
        // A page that fails after the opening fails where it is first read, after the upgrade.
        EXPECT_EQ(calls, c.reading == UnionPageFails ? QStringList{QStringLiteral("upgrade")} : QStringList());
        EXPECT_TRUE(program::ending());
        if (failing)
            EXPECT_GT(failing->failed(), 0);
    }
}

// Damage found while the program runs, after its start (a page of a table spoilt meanwhile), is
// said as the start says it: the failure's words, then how the office restores its last backup,
// whichever way the program read or wrote the database (a query, rows read straight through
// SQLite, a record editor's table, a save) and wherever it is shown (the forms' one error path
// shows it whole). The same damage in another database file keeps its words alone.
TEST_F(MainDataModule, DamageFoundAfterTheStartIsSaidWithTheStepsOfTheStart)
{
    const QString file = QDir(dbFolder).filePath(QStringLiteral("Dados.mdb"));
    qint64 from = 0;
    qint64 pageSize = 0;
    {
        const QSqlDatabase d = db::open(file, QStringLiteral("preparo"));
        db::exec(d, QStringLiteral("CREATE TABLE Avaria (Avaria_ID INTEGER PRIMARY KEY, Texto TEXT)"));
        db::Transaction rows(d);
        for (int i = 1; i <= 40; ++i)
            db::exec(d, QStringLiteral("INSERT INTO Avaria VALUES (?, ?)"), {i, QString(400, u'x')});
        rows.commit();
        pageSize = db::scalar(d, QStringLiteral("PRAGMA page_size")).toLongLong();
        from = (db::scalar(d, QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'Avaria'")).toLongLong() - 1)
            * pageSize;
    }
    db::close(QStringLiteral("preparo"));
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0660), 0);
    ASSERT_TRUE(dm.DataModuleCreate());
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(from));
        ASSERT_EQ(f.write(QByteArray(pageSize, '\xff')), pageSize);
    }
    const QString copy = QDir(root.path()).filePath(QStringLiteral("Copia.mdb"));
    ASSERT_TRUE(QFile::copy(file, copy));
    const QString damaged = QStringLiteral("Erro no banco de dados: o arquivo do banco de dados está danificado.");
    const QString withSteps = damaged + QStringLiteral("\n\n") + restoreAdvice(dbFolder, conf, QStringLiteral("660"));
    const struct {
        const char* what;
        std::function<void(const QSqlDatabase&)> run;
    } ways[] = {
        {"a query", [](const QSqlDatabase& d) { db::exec(d, QStringLiteral("SELECT count(Texto) FROM Avaria")); }},
        {"rows read through SQLite",
         [](const QSqlDatabase& d) {
             db::Rows rows(d, QStringLiteral("SELECT Texto FROM Avaria"));
             while (rows.next()) { }
         }},
        {"a record editor's table",
         [](const QSqlDatabase& d) {
             db::Dataset table;
             table.setConnectionName(d.connectionName());
             table.setTable(QStringLiteral("Avaria"));
             table.open();
             table.last();
         }},
        {"a save",
         [](const QSqlDatabase& d) { db::exec(d, QStringLiteral("UPDATE Avaria SET Texto = 'y' WHERE Avaria_ID = 3")); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        for (const bool program : {true, false}) {
            const QSqlDatabase d = program ? db::connection() : db::open(copy, QStringLiteral("copia"));
            try {
                way.run(d);
                ADD_FAILURE() << "no failure";
            } catch (const db::Error& e) {
                EXPECT_EQ(e.message(), program ? withSteps : damaged) << (program ? "Dados.mdb" : "a copy");
            }
        }
        db::close(QStringLiteral("copia"));
    }
    // What a form's handler finds is shown whole in the error box.
    prompter.clear();
    EXPECT_FALSE(ui::guard([] { db::exec(QStringLiteral("SELECT count(Texto) FROM Avaria")); }));
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown().at(0).title, QStringLiteral("Erro"));
    EXPECT_EQ(prompter.shown().at(0).text, withSteps);
}

// A restore killed at any desk leaves its work file beside the database; the start removes the
// ones no restore holds, however young, and nothing else: not a hidden copy a clerk keeps beside
// it (".Dados.mdb.antigo"), not a file a clerk named as the earlier versions named their work
// files ("Dados-antigo.tmp"), nor one of those.
TEST_F(MainDataModule, TheStartRemovesWhatAnInterruptedRestoreLeftBesideTheDatabase)
{
    const struct {
        const char* name;
        int minutesOld;
        bool removed;
    } files[] = {
        {".Dados.mdb.#vorso#k3Xq9Z", 1, true},
        {".Dados.mdb.#vorso#000000", 3 * 24 * 60, true},
        // What a creation of the database killed part-way left (the hidden database and its
        // journal), and a name a clerk may give a file.
        {".Dados.mdb.novo.#vorso#Ab12Cd", 1, true},
        {".Dados.mdb.novo.#vorso#Ab12Cd-journal", 1, true},
        {".Dados.mdb.novo.backup", 120, false},
        // Copies of the database a careful office keeps, and notes, under names of its own.
        {".Dados.mdb.backup", 120, false},
        {".Dados.mdb.antigo", 3 * 24 * 60, false},
        {".Dados.mdb.notas1", 120, false},
        {".Dados.mdb.k3Xq9Z", 120, false},
        {".Dados.mdb.#vorso#Ab12C", 120, false},
        {"Dados-antigo.tmp", 120, false},
        {"Dados-k3Xq9Z.tmp", 3 * 24 * 60, false},
        {".Dados.mdb.Ab12C", 120, false},
        {".Dados.mdb.Ab12Cde", 120, false},
        {".Dados.mdb.Ab 2Cd", 120, false},
        {".Dados.mdb.Ab12Cd.bak", 120, false},
        {"Dados.mdb.Ab12Cd", 120, false},
        {".Vorso.mdb.Ab12Cd", 120, false},
        {"Dados.new", 120, false},
    };
    for (const auto& f : files)
        writeFile(QDir(dbFolder).filePath(QString::fromLatin1(f.name)), "SQLite format 3",
                  sysclock::now().addSecs(-60 * f.minutesOld));
    // A folder is no restore's work file, whatever its name.
    ASSERT_TRUE(QDir(dbFolder).mkdir(QStringLiteral(".Dados.mdb.#vorso#Pasta1")));

    ASSERT_TRUE(dm.DataModuleCreate());
    for (const auto& f : files)
        EXPECT_EQ(QFileInfo::exists(QDir(dbFolder).filePath(QString::fromLatin1(f.name))), !f.removed) << f.name;
    EXPECT_TRUE(QFileInfo(QDir(dbFolder).filePath(QStringLiteral(".Dados.mdb.#vorso#Pasta1"))).isDir());
    EXPECT_TRUE(dm.conexaoAberta());
}

// What writings in place killed in earlier runs left in the temporary folders of this user's runs
// of the program (each the program's name, "-privada-" and six letters, under the system's
// temporary folder): the start removes the work files there that no running writing holds, and
// nothing else: not the copy of a writing under way, not a file handed to another program, not
// what lies in another program's folder, in another user's, in a temporary folder named as any
// is by default (the program's name, "-" and six letters), or behind a link named like a run's
// folder.
TEST_F(MainDataModule, TheStartRemovesTheCopiesThatKilledWritingsInPlaceLeft)
{
    const testing_support::EnvironmentFolder temp("TMPDIR");
    const QString run = QCoreApplication::applicationName() + QStringLiteral("-privada-");
    const QDir at(temp.path());
    const struct {
        const char* path; // "RUN-": the program's name and "-privada-"; "DEFAULT-": its name and "-"
        bool removed;
    } files[] = {
        {"RUN-k3Xq9Z/.Vorso.mdb.#vorso#Ab12Cd", true},
        {"RUN-k3Xq9Z/.Relatório.pdf.#vorso#Zz9Yy8", true},
        {"RUN-QwErTy/.Vorso.mdb.#vorso#Cd34Ef", true},
        // A PDF handed to the mail program, and a name without the work files' mark.
        {"RUN-k3Xq9Z/Relatório.pdf", false},
        {"RUN-k3Xq9Z/.Vorso.mdb.Ab12Cd", false},
        // Not the folder of a run of this program: another program's, a name a letter longer, a
        // temporary folder named as by default (those any part of the program makes, with files
        // of their own), the folder a link named like a run's leads to, another user's.
        {"Outro-privada-k3Xq9Z/.Vorso.mdb.#vorso#Ab12Cd", false},
        {"RUN-k3Xq9Z0/.Vorso.mdb.#vorso#Ab12Cd", false},
        {"DEFAULT-k3Xq9Z/.Remessa 1.txt.#vorso#Ab12Cd", false},
        {"alheia/.Vorso.mdb.#vorso#Ab12Cd", false},
        {"RUN-Outro1/.Vorso.mdb.#vorso#Ab12Cd", false},
    };
    const auto pathOf = [&](const char* path) {
        return QString::fromUtf8(path)
            .replace(QStringLiteral("RUN-"), run)
            .replace(QStringLiteral("DEFAULT-"), QCoreApplication::applicationName() + u'-');
    };
    for (const auto& f : files) {
        const QString path = at.filePath(pathOf(f.path));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        writeFile(path, "copia");
    }
    // A link named like a run's folder, to a folder of another kind.
    ASSERT_EQ(::symlink("alheia", QFile::encodeName(at.filePath(run + QStringLiteral("Ligada"))).constData()), 0);
    // Another user's folder (only the superuser can make one here).
    const QByteArray other = QFile::encodeName(at.filePath(run + QStringLiteral("Outro1")));
    const bool otherUser = ::geteuid() == 0 && ::chown(other.constData(), 65534, 65534) == 0;
    // A writing under way in a run that goes on.
    files::WorkFile live(at.filePath(run + QStringLiteral("k3Xq9Z/.Vorso.mdb.XXXXXX")));
    ASSERT_TRUE(live.open()) << live.errorString().toStdString();
    // The folders of runs that no longer hold anything (once their copies went, or never) go too;
    // not one that still holds a file, another user's, nor that of a run still going (this one's).
    const struct {
        const char* path;
        bool removed;
    } folders[] = {
        {"RUN-QwErTy", true},  // emptied of its copy
        {"RUN-Vazia1", true},  // empty
        {"RUN-Vazia2", true},  // but for an empty folder made in it for a file handed to another program
        {"RUN-k3Xq9Z", false}, // still holding files
        {"RUN-Outra2", false}, // another user's, empty
    };
    ASSERT_TRUE(QDir().mkpath(at.filePath(pathOf("RUN-Vazia1"))));
    ASSERT_TRUE(QDir().mkpath(at.filePath(pathOf("RUN-Vazia2/Ab12Cd"))));
    ASSERT_TRUE(QDir().mkpath(at.filePath(pathOf("RUN-Outra2"))));
    const bool otherUsersEmpty =
        ::geteuid() == 0 && ::chown(QFile::encodeName(at.filePath(pathOf("RUN-Outra2"))).constData(), 65534, 65534) == 0;
    // This run's folder, made anew under the test's temporary folder.
    ui::removePrivateTempFolder();
    const QString own = ui::privateTempFolder();
    ASSERT_TRUE(own.startsWith(at.filePath(run))) << own.toStdString();

    ASSERT_TRUE(dm.DataModuleCreate());
    for (const auto& f : files) {
        const QString path = pathOf(f.path);
        if (path.contains(QLatin1String("Outro1")) && !otherUser)
            continue;
        EXPECT_EQ(QFileInfo::exists(at.filePath(path)), !f.removed) << f.path;
    }
    for (const auto& f : folders) {
        if (QByteArray(f.path) == "RUN-Outra2" && !otherUsersEmpty)
            continue;
        EXPECT_EQ(QFileInfo::exists(at.filePath(pathOf(f.path))), !f.removed) << f.path;
    }
    EXPECT_TRUE(QFileInfo(own).isDir());
    EXPECT_TRUE(QFileInfo::exists(live.fileName()));
    EXPECT_TRUE(dm.conexaoAberta());
    ui::removePrivateTempFolder();
}

// An export written in place, stopped at its step: "pronto" once its new content is whole in its
// temporary copy, "copiando" once the first piece of its copy is in the file.
const StoppedRun::Body writingInPlace("writingInPlace", [](const QStringList& args, const StoppedRun::Reached& reached) {
    const testing_support::UnderFilePermissions asAnyDesk;
    files::ExportFile out(args.at(0));
    const QByteArray text(3 * 1024 * 1024, 'n');
    if (!out.open() || out.write(text) != text.size() || !out.onDisk())
        return 1;
    reached(QStringLiteral("pronto"));
    return out.commit([&] { reached(QStringLiteral("copiando")); }) ? 0 : 1;
});

// The start after runs killed while they wrote files in place (each a process of its own).
struct StartAfterCopiesCutOff : MainDataModule { };

// Files written in place whose copy a killed run cut off are named at the next start, in one word,
// each once however often its copy was cut off, as possibly incomplete and to be generated again;
// a run killed before its copy began wrote nothing into its file, which is not named. Once said,
// a later start says nothing of them.
TEST_F(StartAfterCopiesCutOff, NamesOnceTheFilesWhoseCopyWasCutOff)
{
    const testing_support::EnvironmentFolder state("XDG_STATE_HOME");
    const testing_support::EnvironmentFolder temp("TMPDIR");
    // A folder that takes no new file, holding files every desk may write.
    QTemporaryDir root;
    const QString closed = root.filePath(QStringLiteral("fechada"));
    ASSERT_TRUE(QDir().mkpath(closed));
    for (const char* name : {"Relatório.pdf", "Sócios.xlsx", "Vorso.mdb"}) {
        const QString file = closed + u'/' + QString::fromUtf8(name);
        writeFile(file, QByteArray(2 * 1024 * 1024, 'v'));
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0666), 0);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(closed).constData(), 0555), 0);
    const std::unique_ptr<const QString, void (*)(const QString*)> reopened(
        &closed, [](const QString* f) { ::chmod(QFile::encodeName(*f).constData(), 0755); });
    const struct {
        const char* file;
        const char* step;
    } killed[] = {
        {"Relatório.pdf", "copiando"},
        {"Vorso.mdb", "pronto"},
        {"Sócios.xlsx", "copiando"},
        {"Relatório.pdf", "copiando"},
    };
    for (const auto& k : killed) {
        SCOPED_TRACE(std::string(k.file) + " " + k.step);
        StoppedRun run(QString::fromUtf8(k.step), writingInPlace, {closed + u'/' + QString::fromUtf8(k.file)});
        ASSERT_TRUE(run.stopped());
        ASSERT_TRUE(run.kill());
    }

    ASSERT_TRUE(dm.DataModuleCreate());
    EXPECT_EQ(prompter.texts().join(u'|').toStdString(),
              QStringLiteral("A gravação destes arquivos foi interrompida antes do fim (o programa foi encerrado ou o "
                             "computador desligou), e eles podem ter ficado incompletos. Gere-os novamente.\n\n"
                             "\"%1/Relatório.pdf\"\n\"%1/Sócios.xlsx\"")
                  .arg(closed)
                  .toStdString());
    EXPECT_EQ(prompter.shown().value(0).title, QStringLiteral("Atenção"));
    EXPECT_EQ(prompter.shown().value(0).icon, ui::Icon::Warning);
    EXPECT_TRUE(dm.conexaoAberta());
    // What the killed runs left in their temporary folders went, with the folders.
    EXPECT_EQ(
        QDir(temp.path()).entryList({QStringLiteral("*-privada-*")}, QDir::AllEntries | QDir::Hidden).join(u' ').toStdString(),
        "");

    dm.fechaConexao();
    prompter.clear();
    ASSERT_TRUE(dm.DataModuleCreate());
    EXPECT_EQ(prompter.texts(), QStringList{});
}

// The program at another desk, in a process of its own, set up as the test's own start is: the
// configuration file of the test's folder (given first) naming the database's folder, no
// system-wide setting, its start-up steps and dialogs scripted, and the test's moment (given
// second) as now.
struct DeskProcess {
    explicit DeskProcess(const QStringList& args)
    {
        settings::setFile(QDir(args.at(0)).filePath(QStringLiteral("Vorso.conf")));
        dm.pastaPrograma = QDir(args.at(0)).filePath(QStringLiteral("programa"));
        dm.lerBancoSistema = [] { return QString(); };
        sysclock::setNow(QDateTime::fromString(args.at(1), Qt::ISODateWithMs));
    }
    FakePrompter prompter;
    testing_support::FakeStartupSteps steps;
    TdmPrincipal dm;
};

// What a starting desk is told while a repair or a restore at another desk has the database.
const QString kWaitsForTheRepair = QStringLiteral("O banco de dados está sendo reparado ou restaurado em outra estação.\n"
                                                  "O programa continuará assim que a operação terminar.");

// What a starting desk is told while a program that holds no desk's mark has locked the whole
// database `file`.
QString waitsForAnotherProgram(const QString& file)
{
    return QStringLiteral("O banco de dados (%1) está sendo usado por outro programa, que não deixa abri-lo.\n"
                          "O programa continuará assim que o outro programa liberar o banco de dados.")
        .arg(file);
}

// The program starting at another desk, stopped where it tells the clerk that it waits with the
// text given third (the step "told", reached only when the waiting window shows that text, laid
// out); then it waits there as the clerk would. A window that says anything else is left with
// "Sair". Its answer: 0 when it started on the file that then carries the name, 1 when it started
// otherwise, 4 when it did not start.
const StoppedRun::Body startingDesk("startingDesk", [](const QStringList& args, const StoppedRun::Reached& reached) {
    DeskProcess desk(args);
    desk.prompter.onDialog([&](QDialog* dialog) {
        dialog->show();
        QCoreApplication::processEvents();
        const auto* aviso = dialog->findChild<QLabel*>(QStringLiteral("lblAviso"));
        if (!aviso || !aviso->isVisible() || dialog->windowTitle() != QStringLiteral("Aguarde") || aviso->text() != args.at(2))
            return int(QDialog::Rejected);
        reached(QStringLiteral("told"));
        // The window's own loop, as exec() runs it.
        while (dialog->isVisible())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return dialog->result();
    });
    if (!desk.dm.DataModuleCreate())
        return 4;
    return db::fileReplaced(db::connection()) ? 1 : 0;
});

// The program started at another desk, stopped at its login ("started"; it answers 0 once let go,
// 4 when it did not start).
const StoppedRun::Body deskAtLogin("deskAtLogin", [](const QStringList& args, const StoppedRun::Reached& reached) {
    DeskProcess desk(args);
    if (!desk.dm.DataModuleCreate())
        return 4;
    reached(QStringLiteral("started"));
    return 0;
});

// A repair of the database's folder (given first), stopped ("stopped") at the step given second;
// it answers its RepairResult::Outcome.
const StoppedRun::Body repairing("repairing", [](const QStringList& args, const StoppedRun::Reached& reached) {
    const auto at = RepairStep(args.value(1, QStringLiteral("-1")).toInt());
    return int(repairDatabase(args.at(0), [&](RepairStep s) {
                   if (s == at)
                       reached(QStringLiteral("stopped"));
               }).outcome);
});

// A desk that marks the database file given ("marked"), as its program does from its start
// whatever the file holds: 0 once let go, 4 when it could not mark it.
const StoppedRun::Body marking("marking", [](const QStringList& args, const StoppedRun::Reached& reached) {
    if (maintenance::DeskMark::program().share(args.at(0)) != maintenance::DeskMark::Taken)
        return 4;
    reached(QStringLiteral("marked"));
    return 0;
});

// The locks of the program's earlier version: an open desk marks the byte that follows SQLite's
// own lock bytes at 1 GiB (0x40000200) shared; its repair and its restore take the byte after it
// (their gate) alone, then that byte alone. Each a lock of the open file description, taken at
// once or refused.
constexpr qint64 kEarlierMark = 0x40000200;
constexpr qint64 kEarlierGate = kEarlierMark + 1;

// Opens `file` and takes `locks` (each a byte and its kind) in their order, as the earlier version
// does: the descriptor, or -1 when one was refused.
int lockAsTheEarlierVersion(const QString& file, std::initializer_list<std::pair<qint64, short>> locks)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return -1;
    for (const auto& [offset, type] : locks) {
        struct flock lock = {};
        lock.l_type = type;
        lock.l_whence = SEEK_SET;
        lock.l_start = offset;
        lock.l_len = 1;
        if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
            ::close(fd);
            return -1;
        }
    }
    return fd;
}

// A desk of the program's earlier version on the database file given, open ("marked") until let
// go: 0, or 4 when its mark was refused (that version then waits for the repair it takes it for).
const StoppedRun::Body earlierVersionMarking("earlierVersionMarking",
                                             [](const QStringList& args, const StoppedRun::Reached& reached) {
                                                 if (lockAsTheEarlierVersion(args.at(0), {{kEarlierMark, F_RDLCK}}) < 0)
                                                     return 4;
                                                 reached(QStringLiteral("marked"));
                                                 return 0;
                                             });

// A repair or a restore of the program's earlier version on the database file given, holding its
// mark alone ("alone") until let go: 0, or 4 when it was refused (that version then says that
// someone is using the program and changes nothing).
const StoppedRun::Body
    earlierVersionRepairing("earlierVersionRepairing", [](const QStringList& args, const StoppedRun::Reached& reached) {
        if (lockAsTheEarlierVersion(args.at(0), {{kEarlierGate, F_WRLCK}, {kEarlierMark, F_WRLCK}}) < 0)
            return 4;
        reached(QStringLiteral("alone"));
        return 0;
    });

// Another program (an office program, a copying tool) that locks the whole database file given
// first, as such programs do, and holds no desk's mark ("locked" until let go; 4 when refused).
// How it locks, given second: "escrita" (the default) or "leitura", a lock of its process for
// writing or for reading (fcntl); "lockf", one for writing through lockf; "ofd", one of its open
// file description for writing.
const StoppedRun::Body
    lockingTheWholeFile("lockingTheWholeFile", [](const QStringList& args, const StoppedRun::Reached& reached) {
        const QString how = args.value(1, QStringLiteral("escrita"));
        const int fd = ::open(QFile::encodeName(args.at(0)).constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0)
            return 4;
        int locked = -1;
        if (how == u"lockf") {
            locked = ::lockf(fd, F_TLOCK, 0); // from the start (where the file is open) to its end, however far it grows
        } else {
            struct flock whole = {};
            whole.l_type = how == u"leitura" ? F_RDLCK : F_WRLCK;
            whole.l_whence = SEEK_SET;
            whole.l_start = 0;
            whole.l_len = 0; // to the end of the file, however far it grows
            locked = ::fcntl(fd, how == u"ofd" ? F_OFD_SETLK : F_SETLK, &whole);
        }
        if (locked != 0)
            return 4;
        reached(QStringLiteral("locked"));
        return 0;
    });

// Desks of one office on one database, each the program's own start in a process of its own: no
// repair or restore replaces the database while another desk's program has it open, and a desk
// that starts while one runs waits, opening nothing, until it ends.
struct DesksAndMaintenance : MainDataModule {
    QString database() const { return QDir(dbFolder).filePath(QStringLiteral("Dados.mdb")); }
    // The database as it stands now: its file's identity and its bytes.
    QPair<quint64, QByteArray> snapshot() const
    {
        QFile f(database());
        struct stat st = {};
        ::stat(QFile::encodeName(database()).constData(), &st);
        return {quint64(st.st_ino), f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray()};
    }
    // A backup of the database whose union is named `nome`.
    QString backupNamed(const QString& nome)
    {
        const QString copy = QDir(elsewhere.path()).filePath(QStringLiteral("Dados.mdb"));
        QFile::remove(copy);
        EXPECT_TRUE(QFile::copy(database(), copy));
        {
            const QSqlDatabase d = db::open(copy, QStringLiteral("copia"));
            db::exec(d, QStringLiteral("UPDATE Controle SET Nome = ?"), {nome});
        }
        db::close(QStringLiteral("copia"));
        const QString archive = QDir(elsewhere.path()).filePath(nome + QStringLiteral(".bkp"));
        TBackupFile maker;
        EXPECT_TRUE(maker.Backup({copy}, archive));
        return archive;
    }
    // The union's name in the file now under the name Dados.mdb.
    QString unionName() const
    {
        QString nome;
        {
            const QSqlDatabase d = db::open(database(), QStringLiteral("confere"));
            nome = db::scalar(d, QStringLiteral("SELECT Nome FROM Controle")).toString();
        }
        db::close(QStringLiteral("confere"));
        return nome;
    }
    // Runs the repair dialog and presses "Reparar".
    void repairThroughTheDialog()
    {
        prompter.onDialog([](QDialog* dialog) {
            child<QPushButton>(dialog, "SpeedButton1")->click();
            return dialog->result();
        });
        runRepairDialog(dbFolder);
    }
    // Runs the restore dialog on `archive`, answering "Sim"; `atCheck` runs while the restore
    // checks the database it wrote.
    void restoreThroughTheDialog(const QString& archive, const std::function<void()>& atCheck = {})
    {
        prompter.answerFile(archive);
        prompter.answer(ui::Yes);
        prompter.onDialog([&](QDialog* dialog) {
            auto* form = qobject_cast<TformBackupRest*>(dialog);
            if (atCheck)
                form->OnStep = [&](RestoreStep) { atCheck(); };
            child<QPushButton>(form, "btnRestaura")->click();
            return form->result();
        });
        runRestoreDialog(dbFolder);
    }
    // What a desk process needs to start as this one would: the test's folder and moment.
    QStringList asThisDesk() const { return {root.path(), sysclock::now().toString(Qt::ISODateWithMs)}; }
    // The program starting at another desk, stopped where it tells the clerk that it waits with
    // `told` (see startingDesk).
    std::unique_ptr<StoppedRun> deskStartingNow(const QString& told = kWaitsForTheRepair) const
    {
        return std::make_unique<StoppedRun>(QStringLiteral("told"), startingDesk, asThisDesk() << told);
    }
    // A repair and a restore (of `archive`) through their dialogs, each refused with `text` (or
    // the repair with `repairText`, the restore with `restoreText`) under its own title, the
    // database left as it was and nothing beside it.
    void bothRefusedWith(const QString& archive, const QString& text) { bothRefusedWith(archive, text, text); }
    void bothRefusedWith(const QString& archive, const QString& repairText, const QString& restoreText)
    {
        const auto before = snapshot();
        const struct {
            const char* what;
            std::function<void()> run;
            const char* title;
            const QString& text;
        } cases[] = {
            {"repair", [&] { repairThroughTheDialog(); }, "Reparar e Compactar", repairText},
            {"restore", [&] { restoreThroughTheDialog(archive); }, "Restaurar Backup", restoreText},
        };
        for (const auto& c : cases) {
            prompter.clear();
            c.run();
            ASSERT_FALSE(prompter.shown().isEmpty()) << c.what;
            EXPECT_EQ(prompter.shown().last().text.toStdString(), c.text.toStdString()) << c.what;
            EXPECT_EQ(prompter.shown().last().title, QString::fromUtf8(c.title)) << c.what;
            EXPECT_EQ(snapshot(), before) << c.what;
            EXPECT_TRUE(hiddenFiles().isEmpty()) << c.what << ": " << hiddenFiles().join(u' ').toStdString();
        }
    }
    // The program started at another desk, stopped at its login (it answers 0 once let go, 4 when
    // it did not start).
    std::unique_ptr<StoppedRun> deskAtItsLogin() const
    {
        return std::make_unique<StoppedRun>(QStringLiteral("started"), deskAtLogin, asThisDesk());
    }
    // A repair at another desk, stopped at `at` of its copy: by default once the copy is made and
    // checked, before it takes the database's name; let go, it answers its RepairResult::Outcome.
    std::unique_ptr<StoppedRun> repairStoppedAtItsCopy(RepairStep at = RepairStep::Compacted) const
    {
        return std::make_unique<StoppedRun>(QStringLiteral("stopped"), repairing,
                                            QStringList{dbFolder, QString::number(int(at))});
    }
    QTemporaryDir elsewhere;
    // What an interrupted restore left beside the database: a start that goes on sweeps it.
    const QString leftover = QStringLiteral(".Dados.mdb.#vorso#k3Xq9Z");
    void leaveLeftover() { writeFile(QDir(dbFolder).filePath(leftover), "SQLite format 3"); }
    bool leftoverStays() const { return QFileInfo::exists(QDir(dbFolder).filePath(leftover)); }
    // A desk of the program's earlier version, open at another desk (see earlierVersionMarking).
    std::unique_ptr<StoppedRun> earlierVersionDesk() const
    {
        return std::make_unique<StoppedRun>(QStringLiteral("marked"), earlierVersionMarking, QStringList{database()});
    }
    // A repair here, through its dialog, while a desk of the earlier version is open: refused, as
    // beside any other desk's program.
    void repairRefusedBesideAnEarlierVersionDesk()
    {
        const auto earlierDesk = earlierVersionDesk();
        ASSERT_TRUE(earlierDesk->stopped()) << "the desk of the earlier version could not mark the database";
        prompter.clear();
        repairThroughTheDialog();
        EXPECT_EQ(
            prompter.lastText(),
            QStringLiteral("Falha na operação!. Se alguém estiver utilizando o programa, peça para sair e tente novamente!"));
        EXPECT_EQ(earlierDesk->letGo(), 0);
    }
    // A repair or a restore of the earlier version at another desk, holding its mark alone (see
    // earlierVersionRepairing).
    std::unique_ptr<StoppedRun> earlierVersionRepair() const
    {
        return std::make_unique<StoppedRun>(QStringLiteral("alone"), earlierVersionRepairing, QStringList{database()});
    }
};

// Desk S started and left at its login: a repair or a restore at this desk changes nothing and
// says the database is in use, each under its own title; once S ended, both work.
TEST_F(DesksAndMaintenance, AnOpenDeskKeepsTheRepairAndTheRestoreFromReplacingTheDatabase)
{
    const QString archive = backupNamed(QStringLiteral("SINDICATO DO BACKUP"));
    const QString emUso =
        QStringLiteral("Falha na operação!. Se alguém estiver utilizando o programa, peça para sair e tente novamente!");
    const auto deskS = deskAtItsLogin();
    ASSERT_TRUE(deskS->stopped()) << "the other desk did not start";
    const auto before = snapshot();
    bothRefusedWith(archive, emUso);
    EXPECT_FALSE(QFileInfo::exists(QDir(dbFolder).filePath(QStringLiteral("Dados.new"))));
    EXPECT_EQ(deskS->letGo(), 0);

    prompter.clear();
    repairThroughTheDialog();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Banco de dados reparado com sucesso!"));
    EXPECT_NE(snapshot().first, before.first);
    restoreThroughTheDialog(archive);
    EXPECT_EQ(prompter.lastText(),
              QStringLiteral("Restauração efetuada com sucesso! O programa será fechado para que as atualizações produzam efeito!"));
    EXPECT_EQ(unionName(), QStringLiteral("SINDICATO DO BACKUP"));
}

// A desk starts while a repair at another desk holds the database: it is told, touches nothing
// (not even the leftovers its start sweeps) until the repair ends, and then opens the repaired
// file, never the one the repair replaced.
TEST_F(DesksAndMaintenance, ADeskThatStartsDuringARepairWaitsAndOpensTheRepairedDatabase)
{
    leaveLeftover();
    const auto repair = repairStoppedAtItsCopy();
    ASSERT_TRUE(repair->stopped());
    const auto desk = deskStartingNow();
    ASSERT_TRUE(desk->stopped()) << "the starting desk was not told that it waits";
    EXPECT_TRUE(leftoverStays());
    EXPECT_EQ(repair->letGo(), int(RepairResult::Repaired));
    EXPECT_EQ(desk->letGo(), 0);
    EXPECT_FALSE(leftoverStays());
}

// The same while a restore at this desk checks the database it wrote: the desk that starts then
// waits, and opens the restored database.
TEST_F(DesksAndMaintenance, ADeskThatStartsDuringARestoreWaitsAndOpensTheRestoredDatabase)
{
    const QString archive = backupNamed(QStringLiteral("SINDICATO DO BACKUP"));
    std::unique_ptr<StoppedRun> desk;
    QStringList workFiles;
    restoreThroughTheDialog(archive, [&] {
        desk = deskStartingNow();
        // The desk told to wait left the restore's work file.
        workFiles = hiddenFiles();
    });
    EXPECT_EQ(prompter.lastText(),
              QStringLiteral("Restauração efetuada com sucesso! O programa será fechado para que as atualizações produzam efeito!"));
    ASSERT_TRUE(desk && desk->stopped()) << "the starting desk was not told that it waits";
    EXPECT_EQ(workFiles, QStringList{QStringLiteral(".Dados.mdb.")}) << workFiles.join(u' ').toStdString();
    EXPECT_EQ(desk->letGo(), 0);
    EXPECT_TRUE(hiddenFiles().isEmpty()) << hiddenFiles().join(u' ').toStdString();
    EXPECT_EQ(unionName(), QStringLiteral("SINDICATO DO BACKUP"));
}

// The locks held on a file now, each with its kind ("READ", "WRITE") and the first and last byte
// it covers (last -1: to the end of any file), as the system answers a look at the file from a
// descriptor of this test's own: the lock it finds first in a stretch of bytes, then the
// stretches before and after it, each in one look. Every holder's lock is seen (where two hold
// the same byte, one of them). The system's table of all locks (/proc/locks) is no source here:
// it holds every lock of the machine and is read in pieces while other programs lock and unlock,
// so that a line can be read twice, or not at all.
struct HeldLock {
    QString kind;
    qint64 first = 0;
    qint64 last = 0;
};
QList<HeldLock> locksOn(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    QList<HeldLock> out;
    const std::function<void(qint64, qint64)> look = [&](qint64 first, qint64 last) {
        struct flock probe = {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        probe.l_start = first;
        probe.l_len = last < 0 ? 0 : last - first + 1;
        if (::fcntl(fd, F_OFD_GETLK, &probe) != 0 || probe.l_type == F_UNLCK)
            return;
        const HeldLock held{probe.l_type == F_RDLCK ? QStringLiteral("READ") : QStringLiteral("WRITE"), probe.l_start,
                            probe.l_len == 0 ? -1 : probe.l_start + probe.l_len - 1};
        out << held;
        if (held.first > first)
            look(first, held.first - 1);
        if (held.last >= 0 && (last < 0 || held.last < last))
            look(held.last + 1, last);
    };
    look(0, -1);
    ::close(fd);
    std::sort(out.begin(), out.end(), [](const HeldLock& a, const HeldLock& b) { return a.first < b.first; });
    return out;
}

// SQLite keeps no data in the page that starts at 1 GiB and locks its first 512 bytes itself.
constexpr qint64 kLockPage = 0x40000000;
// The bytes an SQLite database can hold, whatever its page size: at most 4294967294 pages (the
// largest page number of its file format) of at most 65536 bytes. On a shared folder of a Windows
// server a lock is enforced, so a desk's mark on any byte below would refuse the reads or writes
// of that byte to every desk in a database large enough.
constexpr qint64 kLargestDatabase = qint64(4294967294) * 65536;

// The page size of a database, as SQLite reports it.
int pageSizeOf(const QString& file)
{
    int size = 0;
    {
        const QSqlDatabase d = db::open(file, QStringLiteral("pagina"));
        size = db::scalar(d, QStringLiteral("PRAGMA page_size")).toInt();
    }
    db::close(QStringLiteral("pagina"));
    return size;
}

// Makes the database `file`, of pages of `page` bytes, `pages` pages long as a database that grew
// so would be, without writing a byte of them: the size in its header (offset 28) and its file's
// size. The pages added belong to no table and are never read; the file is sparse.
void lengthenSparsely(const QString& file, int page, quint32 pages)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const char size[4] = {char(pages >> 24), char(pages >> 16), char(pages >> 8), char(pages)};
    ASSERT_TRUE(f.seek(28));
    ASSERT_EQ(f.write(size, 4), 4);
    ASSERT_TRUE(f.resize(qint64(pages) * page));
}

// The locks of a list, "kind first-last" each, for a failure's message.
std::string described(const QList<HeldLock>& locks)
{
    std::string out;
    for (const HeldLock& l : locks)
        out += l.kind.toStdString() + ' ' + std::to_string(l.first) + '-' + std::to_string(l.last) + "; ";
    return out;
}

// A desk at its login holds its mark, a repair its lone mark and its copy's lock: none covers a
// byte SQLite reads or writes, nor a byte SQLite locks, in a database of any page size (512-byte
// pages included, whose page at 1 GiB SQLite's own locks fill): the marks lie past every byte an
// SQLite database can hold, and the earlier version's place, held beside them, in the page at
// 1 GiB past SQLite's own locks and within that page (a database of the program's page size);
// the copy's lock lies past every byte the copy holds.
TEST_F(DesksAndMaintenance, TheMarksCoverNoByteThatSQLiteReadsWritesOrLocks)
{
    const int page = pageSizeOf(database());
    ASSERT_GE(page, 1024);
    const auto pastEveryDatabase = [&](const HeldLock& l) { return l.first >= kLargestDatabase && l.last >= l.first; };
    const auto pastSQLitesLocks = [&](const HeldLock& l) {
        return l.first >= kLockPage + 512 && l.last >= l.first && l.last < kLockPage + page;
    };
    // The marks on the database, SQLite's own locks left out: those of a connection that reads or
    // writes lie in the first 512 bytes of the page at 1 GiB.
    const auto marksOn = [](const QString& file) {
        QList<HeldLock> marks;
        for (const HeldLock& l : locksOn(file))
            if (l.first < kLockPage || l.last < 0 || l.last >= kLockPage + 512)
                marks << l;
        return marks;
    };
    {
        const auto desk = deskAtItsLogin();
        ASSERT_TRUE(desk->stopped());
        const QList<HeldLock> held = locksOn(database());
        ASSERT_EQ(held.size(), 2) << described(held);
        for (const HeldLock& l : held) {
            EXPECT_EQ(l.kind, QStringLiteral("READ"));
            EXPECT_TRUE(pastEveryDatabase(l) || pastSQLitesLocks(l)) << l.first << "-" << l.last;
        }
        EXPECT_NE(pastEveryDatabase(held.at(0)), pastEveryDatabase(held.at(1))) << described(held);
        EXPECT_EQ(desk->letGo(), 0);
    }
    const auto repair = repairStoppedAtItsCopy();
    ASSERT_TRUE(repair->stopped());
    const QList<HeldLock> held = marksOn(database());
    ASSERT_EQ(held.size(), 2) << described(locksOn(database()));
    for (const HeldLock& l : held) {
        EXPECT_EQ(l.kind, QStringLiteral("WRITE"));
        EXPECT_TRUE(pastEveryDatabase(l) || pastSQLitesLocks(l)) << l.first << "-" << l.last;
    }
    EXPECT_NE(pastEveryDatabase(held.at(0)), pastEveryDatabase(held.at(1))) << described(held);
    const QStringList copies = QDir(dbFolder).entryList({QStringLiteral(".Dados.mdb.#vorso#??????")}, QDir::Files | QDir::Hidden);
    ASSERT_EQ(copies.size(), 1);
    const QString copy = QDir(dbFolder).filePath(copies.first());
    const QList<HeldLock> copyLocks = locksOn(copy);
    ASSERT_EQ(copyLocks.size(), 1) << described(copyLocks);
    EXPECT_GE(copyLocks.first().first, QFileInfo(copy).size());
    EXPECT_GE(copyLocks.first().first, kLockPage + page);
    EXPECT_EQ(repair->letGo(), int(RepairResult::Repaired));
}

// A database of 512-byte pages that grows past 1 GiB, as one made elsewhere may: its pages go on
// right after SQLite's lock bytes, at 1 GiB and 512 bytes, where earlier versions mark the
// database. A desk starts while the file ends at 1 GiB, before that place, which it then only
// looks at: a save here writes a photo into those pages (on a share that enforces locks, a lock
// any desk held on that place would refuse it) and another connection reads it back, and no mark
// covers a byte of the file; once that desk ended, the repair reads those pages under its lone
// mark and keeps the photo. The file is sparse: the pages below 1 GiB are never used nor written.
TEST_F(DesksAndMaintenance, ADatabaseOf512BytePagesPast1GiBIsSavedReadAndRepairedBesideTheMarks)
{
    constexpr qint64 kGiB = qint64(1) << 30;
    {
        const QSqlDatabase d = db::open(database(), QStringLiteral("paginas"));
        db::exec(d, QStringLiteral("PRAGMA page_size = 512"));
        db::exec(d, QStringLiteral("VACUUM"));
        db::exec(d, QStringLiteral("CREATE TABLE Fotos (Foto_ID INTEGER PRIMARY KEY, Foto BLOB)"));
    }
    db::close(QStringLiteral("paginas"));
    ASSERT_EQ(pageSizeOf(database()), 512);
    // Every page up to 1 GiB, so the next page the database takes is the first after the page of
    // SQLite's lock bytes.
    ASSERT_NO_FATAL_FAILURE(lengthenSparsely(database(), 512, quint32(kGiB / 512)));
    ASSERT_EQ(QFileInfo(database()).size(), kGiB);
    const QByteArray photo(3000, 'F');
    const auto photoRead = [this] {
        QByteArray read;
        {
            const QSqlDatabase d = db::open(database(), QStringLiteral("le"));
            read = db::scalar(d, QStringLiteral("SELECT Foto FROM Fotos WHERE Foto_ID = 1")).toByteArray();
        }
        db::close(QStringLiteral("le"));
        return read;
    };

    const auto desk = deskAtItsLogin();
    ASSERT_TRUE(desk->stopped()) << "the other desk did not start";
    {
        const QSqlDatabase d = db::open(database(), QStringLiteral("grava"));
        EXPECT_NO_THROW(db::exec(d, QStringLiteral("INSERT INTO Fotos (Foto_ID, Foto) VALUES (1, ?)"), {photo}));
    }
    db::close(QStringLiteral("grava"));
    const qint64 size = QFileInfo(database()).size();
    EXPECT_GT(size, kGiB + 512); // the photo's pages lie past the page of SQLite's lock bytes
    EXPECT_EQ(photoRead(), photo);
    const QList<HeldLock> held = locksOn(database());
    EXPECT_FALSE(held.isEmpty()) << "the desk holds no mark";
    for (const HeldLock& l : held)
        EXPECT_GE(l.first, size) << l.kind.toStdString() << " " << l.first << "-" << l.last;
    EXPECT_EQ(desk->letGo(), 0);

    prompter.clear();
    repairThroughTheDialog();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Banco de dados reparado com sucesso!"));
    EXPECT_EQ(photoRead(), photo);
}

// Dados.mdb is a symbolic link to a file in another folder: a desk started through the link marks
// that file, so a repair or a restore at another desk is refused while it runs and neither puts a
// file in the link's place; once it ended, both work where the link leads and the link stays a
// link to the same place.
TEST_F(DesksAndMaintenance, ADatabaseReachedThroughALinkIsMarkedRepairedAndRestoredWhereItLeads)
{
    const QString archive = backupNamed(QStringLiteral("SINDICATO DO BACKUP"));
    const QString realFolder = QDir(elsewhere.path()).filePath(QStringLiteral("servidor"));
    ASSERT_TRUE(QDir().mkpath(realFolder));
    const QString real = QDir(realFolder).filePath(QStringLiteral("Base.mdb"));
    ASSERT_TRUE(QFile::rename(database(), real));
    ASSERT_TRUE(QFile::link(real, database()));
    const auto stillALink = [&] { return QFileInfo(database()).symLinkTarget() == real; };

    const auto deskS = deskAtItsLogin();
    ASSERT_TRUE(deskS->stopped()) << "the other desk did not start";
    const auto before = snapshot();
    bothRefusedWith(archive,
                    QStringLiteral(
                        "Falha na operação!. Se alguém estiver utilizando o programa, peça para sair e tente novamente!"));
    EXPECT_TRUE(stillALink());
    EXPECT_EQ(deskS->letGo(), 0);

    prompter.clear();
    repairThroughTheDialog();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Banco de dados reparado com sucesso!"));
    EXPECT_TRUE(stillALink());
    EXPECT_NE(snapshot().first, before.first);
    restoreThroughTheDialog(archive);
    EXPECT_EQ(prompter.lastText(),
              QStringLiteral("Restauração efetuada com sucesso! O programa será fechado para que as atualizações produzam efeito!"));
    EXPECT_TRUE(stillALink());
    EXPECT_EQ(unionName(), QStringLiteral("SINDICATO DO BACKUP"));
    EXPECT_TRUE(QDir(realFolder).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("#vorso#")).isEmpty());
    EXPECT_TRUE(hiddenFiles().isEmpty()) << hiddenFiles().join(u' ').toStdString();
}

struct FileState {
    ino_t inode = 0;
    gid_t group = 0;
    mode_t mode = 0;
};
FileState stateOf(const QString& file)
{
    struct stat st = {};
    ::stat(QFile::encodeName(file).constData(), &st);
    return {st.st_ino, st.st_gid, mode_t(st.st_mode & 07777)};
}

// The office's database belongs to its group, which every desk's user is in, and this desk's
// user has another group of its own: the file a repair or a restore puts in the database's place
// takes the group and the mode of the file it replaces, where Dados.mdb is the file and where it
// is a link to the file (which is what gets replaced, the link staying a link); nothing is said
// of it.
TEST_F(DesksAndMaintenance, TheRepairedAndTheRestoredDatabaseTakeTheGroupAndModeOfTheFileTheyReplace)
{
    const std::optional<gid_t> office = testing_support::givableGroup();
    if (!office)
        GTEST_SKIP() << "this user has no group but its own to give a file";
    const QString archive = backupNamed(QStringLiteral("SINDICATO DO BACKUP"));
    const QString realFolder = QDir(elsewhere.path()).filePath(QStringLiteral("servidor"));
    ASSERT_TRUE(QDir().mkpath(realFolder));
    const QString real = QDir(realFolder).filePath(QStringLiteral("Base.mdb"));
    const struct {
        const char* what;
        bool link;
        std::function<void()> run;
        QString said;
    } cases[] = {
        {"a repair", false, [&] { repairThroughTheDialog(); }, QStringLiteral("Banco de dados reparado com sucesso!")},
        {"a restore", false, [&] { restoreThroughTheDialog(archive); },
         QStringLiteral("Restauração efetuada com sucesso! O programa será fechado para que as atualizações produzam efeito!")},
        {"a repair through a link", true, [&] { repairThroughTheDialog(); },
         QStringLiteral("Banco de dados reparado com sucesso!")},
        {"a restore through a link", true, [&] { restoreThroughTheDialog(archive); },
         QStringLiteral("Restauração efetuada com sucesso! O programa será fechado para que as atualizações produzam efeito!")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.link && !QFileInfo(database()).isSymLink()) {
            ASSERT_TRUE(QFile::rename(database(), real));
            ASSERT_TRUE(QFile::link(real, database()));
        }
        const QString file = c.link ? real : database();
        ASSERT_EQ(::chown(QFile::encodeName(file).constData(), uid_t(-1), *office), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0660), 0);
        const FileState before = stateOf(file);
        prompter.clear();
        c.run();
        ASSERT_FALSE(prompter.shown().isEmpty());
        EXPECT_EQ(prompter.shown().last().text.toStdString(), c.said.toStdString());
        EXPECT_EQ(prompter.shown().last().icon, ui::Icon::Information);
        const FileState after = stateOf(file);
        EXPECT_NE(after.inode, before.inode) << "the file was not replaced";
        EXPECT_EQ(after.group, *office);
        EXPECT_EQ(after.mode, mode_t(0660));
        EXPECT_EQ(QFileInfo(database()).isSymLink(), c.link);
    }
    EXPECT_EQ(unionName(), QStringLiteral("SINDICATO DO BACKUP"));
}

// The system's group database as it reads after the group `late` was given to every user, this
// clerk's included, once the clerk's session began.
class GroupGivenLater : public maintenance::GroupDatabase {
public:
    explicit GroupGivenLater(gid_t late) : m_late(late) { maintenance::setGroupDatabase(this); }
    ~GroupGivenLater() override { maintenance::setGroupDatabase(nullptr); }
    std::vector<gid_t> groupsOf(const QByteArray& user, gid_t own) const override
    {
        std::vector<gid_t> groups = GroupDatabase::groupsOf(user, own);
        groups.push_back(m_late);
        return groups;
    }

private:
    gid_t m_late;
};

// A repair or a restore made by a clerk (another user than the files' owner when the test runs as
// root), through its dialog, in the folder given second (the archive given third): the icon, the
// title and the text of the last message the clerk was shown, one per line. A group's number given
// fourth is one the system's group database puts the clerk in, though the clerk's session has it
// not (GroupGivenLater).
const testing_support::ClerksWork replacingAsClerk("replacingAsClerk", [](const QStringList& args) {
    std::optional<GroupGivenLater> later;
    if (!args.value(3).isEmpty())
        later.emplace(gid_t(args.at(3).toUInt()));
    FakePrompter prompter;
    if (args.at(0) == QLatin1String("restore")) {
        prompter.answerFile(args.at(2));
        prompter.answer(ui::Yes);
        prompter.onDialog([](QDialog* dialog) {
            child<QPushButton>(dialog, "btnRestaura")->click();
            return dialog->result();
        });
        runRestoreDialog(args.at(1));
    } else {
        prompter.onDialog([](QDialog* dialog) {
            child<QPushButton>(dialog, "SpeedButton1")->click();
            return dialog->result();
        });
        runRepairDialog(args.at(1));
    }
    if (prompter.shown().isEmpty())
        return QString();
    const auto& last = prompter.shown().last();
    return QString::number(int(last.icon)) + u'\n' + last.title + u'\n' + last.text;
});

// The folder the office's group may write (no set-group bit), Dados.mdb the clerk's own file in
// the office's group, mode 660. A clerk in that group repairs or restores it,
// and the new file has the group too. A clerk whom the system refuses the group (one who is not
// in it) still has the database repaired or restored, with the clerk's own group and the mode 660,
// and is told which group and mode the file must be given and how; nothing else changes.
TEST_F(DesksAndMaintenance, WhereTheSystemRefusesTheGroupTheClerkIsToldWhichGroupAndModeToGiveTheFile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can give the clerk's file a group the clerk is not in";
    // The clerk: nobody, in its own group and in the office's, a group of the system, and not in
    // another one.
    const uid_t clerk = 65534;
    const gid_t clerksGroup = 65534;
    std::vector<gid_t> named;
    ::setgrent();
    while (const struct group* g = ::getgrent())
        if (g->gr_gid != 0 && g->gr_gid != clerksGroup && g->gr_gid != ::getegid() && named.size() < 2)
            named.push_back(g->gr_gid);
    ::endgrent();
    ASSERT_EQ(named.size(), size_t(2)) << "the system has too few groups";
    const gid_t office = named[0];
    const gid_t stranger = named[1];
    const struct passwd* user = ::getpwuid(clerk);
    const struct group* strangerEntry = ::getgrgid(stranger);
    ASSERT_TRUE(user && strangerEntry);
    const QString strangerName = QString::fromLocal8Bit(strangerEntry->gr_name);

    QTemporaryDir place;
    ASSERT_EQ(::chmod(QFile::encodeName(place.path()).constData(), 0755), 0);
    const QString folder = QDir(place.path()).filePath(QStringLiteral("escritorio"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    const QString file = QDir(folder).filePath(QStringLiteral("Dados.mdb"));
    const QString archive = QDir(place.path()).filePath(QStringLiteral("copia.bkp"));
    ASSERT_TRUE(QFile::copy(backupNamed(QStringLiteral("SINDICATO DO BACKUP")), archive));
    ASSERT_EQ(::chmod(QFile::encodeName(archive).constData(), 0644), 0);
    const QString repaired = QStringLiteral("Banco de dados reparado com sucesso!");
    const QString restored =
        QStringLiteral("Restauração efetuada com sucesso! O programa será fechado para que as atualizações produzam efeito!");
    const QString refusedBecause =
        QStringLiteral("\n\nO sistema não permitiu dar ao arquivo novo \"%1\" o grupo %2, que o arquivo substituído tinha: o "
                       "usuário \"%3\" desta estação %4.\n"
                       "Enquanto o arquivo não tiver esse grupo, as estações de outros usuários podem não conseguir usar o "
                       "banco de dados. Peça ao responsável pelo sistema que dê ao arquivo o grupo %2 e as permissões 660:\n"
                       "chgrp %2 \"%1\" && chmod 660 \"%1\"");
    const QString refused = refusedBecause.arg(file, strangerName, QString::fromLocal8Bit(user->pw_name),
                                               QStringLiteral("não faz parte desse grupo"));
    // The clerk put in the group after the session began: the group comes with the next session.
    const QString refusedUntilLoggedInAgain =
        refusedBecause.arg(file, strangerName, QString::fromLocal8Bit(user->pw_name),
                           QStringLiteral("foi incluído nesse grupo depois de entrar na sessão, e o grupo só passa a valer "
                                          "para ele quando sair da sessão e entrar de novo"));
    const QString late = QString::number(stranger);
    const struct {
        const char* what;
        const char* work;
        gid_t group; // the database's
        gid_t given; // the new file's
        QString title;
        QString said;
        ui::Icon icon;
        QString listedLater; // a group the system's group database gives the clerk, the session not
    } cases[] = {
        {"a repair in a group of the clerk's", "repair", office, office, QStringLiteral("Reparar e Compactar"), repaired,
         ui::Icon::Information},
        {"a restore in a group of the clerk's", "restore", office, office, QString(), restored, ui::Icon::Information},
        {"a repair in a group the clerk is not in", "repair", stranger, clerksGroup, QStringLiteral("Reparar e Compactar"),
         repaired + refused, ui::Icon::Warning},
        {"a restore in a group the clerk is not in", "restore", stranger, clerksGroup, QString(), restored + refused,
         ui::Icon::Warning},
        {"a repair in a group the clerk was put in after the session began", "repair", stranger, clerksGroup,
         QStringLiteral("Reparar e Compactar"), repaired + refusedUntilLoggedInAgain, ui::Icon::Warning, late},
        {"a restore in a group the clerk was put in after the session began", "restore", stranger, clerksGroup, QString(),
         restored + refusedUntilLoggedInAgain, ui::Icon::Warning, late},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(file);
        ASSERT_TRUE(QFile::copy(database(), file));
        ASSERT_EQ(::chown(QFile::encodeName(file).constData(), clerk, c.group), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0660), 0);
        const FileState before = stateOf(file);
        const std::optional<QString> said =
            testing_support::asClerk(replacingAsClerk, {QString::fromLatin1(c.work), folder, archive, c.listedLater}, {office});
        if (!said)
            return;
        EXPECT_EQ(said->toStdString(), (QString::number(int(c.icon)) + u'\n' + c.title + u'\n' + c.said).toStdString());
        const FileState after = stateOf(file);
        EXPECT_NE(after.inode, before.inode) << "the file was not replaced";
        EXPECT_EQ(after.group, c.given);
        EXPECT_EQ(after.mode, mode_t(0660));
        EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("#vorso#")).isEmpty());
    }
}

// The database reached through links whose targets climb out of linked folders: the configured
// folder x/office is a link to ../srv/a/office, and Dados.mdb there a link to ../data/Dados.mdb.
// The system opens srv/a/data/Dados.mdb (the ".." of srv/a/office is srv/a); the links read as
// text would lead to x/data/Dados.mdb, and x/data is a folder of its own here.
struct ClimbingLinks : DesksAndMaintenance {
    void SetUp() override
    {
        DesksAndMaintenance::SetUp();
        const QDir at(root.path());
        for (const char* folder : {"x/data", "srv/a/office", "srv/a/data"})
            ASSERT_TRUE(at.mkpath(QString::fromLatin1(folder)));
        realFolder = at.filePath(QStringLiteral("srv/a/data"));
        linkFolder = at.filePath(QStringLiteral("srv/a/office"));
        ASSERT_TRUE(QFile::rename(database(), QDir(realFolder).filePath(QStringLiteral("Dados.mdb"))));
        for (const auto& [name, to] : links)
            ASSERT_EQ(::symlink(to, QFile::encodeName(at.filePath(QString::fromLatin1(name))).constData()), 0) << name;
        dbFolder = at.filePath(QStringLiteral("x/office"));
        settings::setValue(QStringLiteral("Dados"), QStringLiteral("Banco"), dbFolder);
    }
    // Each link holds what it held, and nothing else stands in a folder the links would lead to
    // if read as text, nor a work file beside the database.
    void linksAsTheyWere() const
    {
        for (const auto& [name, to] : links) {
            char held[256] = {};
            const ssize_t n = ::readlink(QFile::encodeName(QDir(root.path()).filePath(QString::fromLatin1(name))).constData(),
                                         held, sizeof held - 1);
            EXPECT_EQ(QByteArray(held, n < 0 ? 0 : int(n)), QByteArray(to)) << name;
        }
        EXPECT_EQ(QDir(QDir(root.path()).filePath(QStringLiteral("x/data")))
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList());
        EXPECT_TRUE(QDir(realFolder).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("#vorso#")).isEmpty())
            << QDir(realFolder).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString();
    }
    // The union's name in the file the system opens.
    QString realUnionName() const
    {
        QString nome;
        {
            const QSqlDatabase d = db::open(QDir(realFolder).filePath(QStringLiteral("Dados.mdb")), QStringLiteral("real"));
            nome = db::scalar(d, QStringLiteral("SELECT Nome FROM Controle")).toString();
        }
        db::close(QStringLiteral("real"));
        return nome;
    }
    static constexpr std::pair<const char*, const char*> links[] = {{"x/office", "../srv/a/office"},
                                                                    {"srv/a/office/Dados.mdb", "../data/Dados.mdb"}};
    QString realFolder, linkFolder;
};

// A desk started through the links marks the file the system opens: neither through the links
// nor by the real folder does a repair or a restore replace it meanwhile. Once it ended, the
// restore through the links writes that file, and nothing where the links read as text lead.
TEST_F(ClimbingLinks, TheDeskIsMarkedAndTheRestoreWritesWhereTheSystemOpens)
{
    const QString archive = backupNamed(QStringLiteral("SINDICATO DO BACKUP"));
    const QString throughLinks = dbFolder;
    const auto deskS = deskAtItsLogin();
    ASSERT_TRUE(deskS->stopped()) << "the other desk did not start";
    for (const QString& folder : {throughLinks, realFolder}) {
        SCOPED_TRACE(folder.toStdString());
        dbFolder = folder;
        bothRefusedWith(
            archive,
            QStringLiteral("Falha na operação!. Se alguém estiver utilizando o programa, peça para sair e tente novamente!"));
    }
    EXPECT_EQ(deskS->letGo(), 0);
    linksAsTheyWere();

    dbFolder = throughLinks;
    prompter.clear();
    restoreThroughTheDialog(archive);
    EXPECT_EQ(
        prompter.lastText(),
        QStringLiteral("Restauração efetuada com sucesso! O programa será fechado para que as atualizações produzam efeito!"));
    EXPECT_EQ(realUnionName(), QStringLiteral("SINDICATO DO BACKUP"));
    linksAsTheyWere();
}

// The start and the restore ask the folder the database really stands in (where SQLite writes its
// journal and the restore its work file), not the one of the link: a read-only folder of the
// link alone stops neither, and the message of a restore that could not write names the folder
// that refused.
TEST_F(ClimbingLinks, TheFolderThatRefusesIsTheOneTheDatabaseStandsIn)
{
    const QString archive = backupNamed(QStringLiteral("SINDICATO DO BACKUP"));
    const QString before = realUnionName();
    const struct {
        const char* what;
        QString readOnly; // the folder without write permission
        bool startStops;
        QString restoreSays;
    } cases[] = {
        {"the database's own folder", realFolder, true,
         QStringLiteral("Não foi possível gravar o banco de dados restaurado na pasta do banco de dados (\"%1\").\n"
                        "O banco de dados atual (Dados.mdb) não foi alterado.")
             .arg(realFolder)},
        {"the folder of the link Dados.mdb", linkFolder, false,
         QStringLiteral("Restauração efetuada com sucesso! O programa será fechado para que as atualizações produzam efeito!")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QFile::setPermissions(c.readOnly,
                                          QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                              | QFile::ReadOther | QFile::ExeOther));
        program::resetEnding();
        prompter.clear();
        dm.Banco = dbFolder;
        EXPECT_EQ(dm.verificaPasta(), !c.startStops);
        EXPECT_EQ(prompter.texts(),
                  c.startStops ? QStringList{QStringLiteral(
                      "Erro - O banco de dados está atribuído para somente leitura! Processo interrompido!")}
                               : QStringList());
        program::resetEnding();
        prompter.clear();
        {
            const testing_support::UnderFilePermissions asAnyDesk;
            restoreThroughTheDialog(archive);
        }
        EXPECT_EQ(prompter.lastText(), c.restoreSays);
        EXPECT_EQ(realUnionName(), c.startStops ? before : QStringLiteral("SINDICATO DO BACKUP"));
        ASSERT_TRUE(QFile::setPermissions(c.readOnly,
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                              | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
        linksAsTheyWere();
    }
}

// A database whose header is damaged (its page size unreadable, "SQLite format 3" intact) is
// marked all the same: while a desk holds its mark the repair and the restore are refused, and
// once it ended the restore, the remedy for a damaged database, puts the archive in its place.
TEST_F(DesksAndMaintenance, ADamagedHeaderNeitherUnmarksTheDatabaseNorStopsItsRestore)
{
    const QString archive = backupNamed(QStringLiteral("SINDICATO DO BACKUP"));
    {
        QFile f(database());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(16));
        ASSERT_EQ(f.write(QByteArray("\x01\x00", 2)), 2);
    }
    // A desk that had the database open before it was damaged.
    StoppedRun desk(QStringLiteral("marked"), marking, {database()});
    ASSERT_TRUE(desk.stopped()) << "the other desk could not mark the database";
    bothRefusedWith(archive,
                    QStringLiteral(
                        "Falha na operação!. Se alguém estiver utilizando o programa, peça para sair e tente novamente!"));
    EXPECT_EQ(desk.letGo(), 0);
    prompter.clear();
    restoreThroughTheDialog(archive);
    EXPECT_EQ(prompter.lastText(),
              QStringLiteral("Restauração efetuada com sucesso! O programa será fechado para que as atualizações produzam efeito!"));
    EXPECT_EQ(unionName(), QStringLiteral("SINDICATO DO BACKUP"));
}

// A database no desk can open, restored as the start says: the damaged file moved aside, a new
// database made by CriaBanco in an empty folder and only its Dados.mdb put in its place, a start,
// then "Restaurar Backup". The key stays byte for byte as it was, and the password the backup
// carries opens with it.
TEST_F(DesksAndMaintenance, ADamagedDatabaseRestoredAsTheStartSaysKeepsItsKeyAndItsPasswords)
{
    // The office at work: its key made at its first start, a password sealed with it.
    ASSERT_TRUE(dm.DataModuleCreate());
    const QString sealed = secrets::encrypt(QStringLiteral("senha do e-mail"));
    ASSERT_FALSE(sealed.isEmpty());
    db::exec(QStringLiteral("UPDATE Sindicato SET Senha_Email = ?"), {sealed});
    dm.fechaConexao();
    const QString archive = backupNamed(QStringLiteral("SINDICATO DO BACKUP"));
    const QString key = QDir(dbFolder).filePath(QStringLiteral("Dados.key"));
    const auto bytesOf = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray keyBefore = bytesOf(key);
    ASSERT_FALSE(keyBefore.isEmpty());
    ASSERT_EQ(::chmod(QFile::encodeName(database()).constData(), 0660), 0);
    {
        QFile f(database());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(16));
        ASSERT_EQ(f.write(QByteArray("\x01\x00", 2)), 2);
    }
    program::resetEnding();
    prompter.clear();
    EXPECT_FALSE(dm.DataModuleCreate());
    ASSERT_FALSE(prompter.shown().isEmpty());
    EXPECT_TRUE(prompter.lastText().endsWith(restoreAdvice(dbFolder, conf, QStringLiteral("660"))))
        << prompter.lastText().toStdString();

    ASSERT_TRUE(QFile::rename(database(), QDir(elsewhere.path()).filePath(QStringLiteral("Dados.danificado.mdb"))));
    QTemporaryDir empty;
    QProcess criaBanco;
    criaBanco.start(QStringLiteral(VORSO_CRIABANCO), {empty.path()});
    ASSERT_TRUE(criaBanco.waitForFinished(60000));
    ASSERT_EQ(criaBanco.exitCode(), 0) << criaBanco.readAllStandardError().toStdString();
    ASSERT_TRUE(QFile::copy(QDir(empty.path()).filePath(QStringLiteral("Dados.mdb")), database()));

    program::resetEnding();
    prompter.clear();
    ASSERT_TRUE(dm.DataModuleCreate()) << prompter.texts().join(u'|').toStdString();
    dm.fechaConexao();
    restoreThroughTheDialog(archive);
    EXPECT_EQ(prompter.lastText(),
              QStringLiteral("Restauração efetuada com sucesso! O programa será fechado para que as atualizações produzam efeito!"));
    EXPECT_EQ(bytesOf(key), keyBefore);

    // The next start opens the restored database, and its password.
    program::resetEnding();
    prompter.clear();
    ASSERT_TRUE(dm.DataModuleCreate()) << prompter.texts().join(u'|').toStdString();
    EXPECT_EQ(dm.Controle(QStringLiteral("Nome")).toString(), QStringLiteral("SINDICATO DO BACKUP"));
    EXPECT_EQ(secrets::decrypt(dm.Sindicato(QStringLiteral("Senha_Email")).toString()), QStringLiteral("senha do e-mail"));
    EXPECT_EQ(bytesOf(key), keyBefore);
}

// The database's folder mounted so that every lock stays on this desk (cifs "nobrl", NFS
// "nolock" or "local_lock=all"): each start says so in words the office can act on and goes on,
// and the repair and the restore change nothing and say why. Mounted as shares carry locks,
// nothing is said.
TEST_F(DesksAndMaintenance, AFolderWhoseLocksStayOnTheDeskIsSaidAtEachStartAndKeepsTheRepairAndRestoreOut)
{
    const QString archive = backupNamed(QStringLiteral("SINDICATO DO BACKUP"));
    const QByteArray real = QFile::encodeName(QFileInfo(dbFolder).canonicalFilePath());
    const struct {
        const char* type;
        const char* options;
        const char* option; // "" where the locks reach the other desks
    } cases[] = {
        {"cifs", "rw,vers=3.1.1,cache=strict,nobrl,uid=1000", "nobrl"},
        {"nfs", "rw,vers=3,nolock,proto=tcp", "nolock"},
        {"nfs4", "rw,vers=4.2,local_lock=all", "local_lock=all"},
        {"cifs", "rw,vers=3.1.1,cache=strict,uid=1000", ""},
        {"nfs4", "rw,vers=4.2,local_lock=none", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.options);
        const testing_support::FakeMountTable mounts("22 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n"
                                                     "40 22 0:50 / " + real + " rw,relatime - " + c.type
                                                     + " //servidor/dados " + c.options + "\n");
        prompter.clear();
        ASSERT_TRUE(dm.DataModuleCreate());
        const QString option = QString::fromLatin1(c.option);
        if (option.isEmpty()) {
            EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join(u'|').toStdString();
        } else {
            ASSERT_EQ(prompter.shown().size(), 1);
            EXPECT_EQ(prompter.shown().first().title, QStringLiteral("Atenção"));
            EXPECT_EQ(prompter.shown().first().text,
                      QStringLiteral("A pasta do banco de dados (%1) está montada nesta estação com a opção \"%2\", que "
                                     "deixa as travas dos arquivos só nesta estação: as outras estações não as veem.\n"
                                     "Com o programa aberto em mais de uma estação, duas gravações ao mesmo tempo podem "
                                     "danificar o banco de dados, e \"Reparar e Compactar\" e \"Restaurar Backup\" não "
                                     "serão feitos.\nPeça ao responsável pela rede que monte a pasta sem a opção \"%2\".")
                          .arg(dbFolder, option));
        }
        dm.fechaConexao();
        if (!option.isEmpty())
            bothRefusedWith(archive,
                            QStringLiteral("Não foi possível confirmar que o programa não está aberto em outra estação: a "
                                           "pasta do banco de dados está montada nesta estação com a opção \"%1\", que "
                                           "deixa as travas dos arquivos só nesta estação.\nO banco de dados não foi "
                                           "alterado.")
                                .arg(option));
        maintenance::DeskMark::program().release();
    }
    // Mounted as it should be, the repair goes on.
    prompter.clear();
    repairThroughTheDialog();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Banco de dados reparado com sucesso!"));
}

// A repair killed while SQLite writes its copy (the copy's journal beside it) or once the copy is
// whole: the next start removes the copy and its journal, and opens the database as it was.
TEST_F(DesksAndMaintenance, WhatAKilledRepairLeftIsRemovedByTheNextStart)
{
    const struct {
        const char* what;
        RepairStep at;
        QStringList left; // the hidden files the killed repair left, their random letters as XXXXXX
    } cases[] = {
        {"while the copy is written", RepairStep::Copying,
         {QStringLiteral(".Dados.mdb.#vorso#XXXXXX"), QStringLiteral(".Dados.mdb.#vorso#XXXXXX-journal")}},
        {"once the copy is whole", RepairStep::Compacted, {QStringLiteral(".Dados.mdb.#vorso#XXXXXX")}},
    };
    static const QRegularExpression random(QStringLiteral("#vorso#[A-Za-z0-9]{6}"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto repair = repairStoppedAtItsCopy(c.at);
        ASSERT_TRUE(repair->stopped());
        ASSERT_TRUE(repair->kill());
        QStringList left;
        for (const QString& name : QDir(dbFolder).entryList(QDir::Files | QDir::Hidden, QDir::Name))
            if (name.startsWith(u'.'))
                left << QString(name).replace(random, QStringLiteral("#vorso#XXXXXX"));
        ASSERT_EQ(left.join(u' ').toStdString(), c.left.join(u' ').toStdString());
        ASSERT_TRUE(dm.DataModuleCreate());
        EXPECT_TRUE(hiddenFiles().isEmpty()) << hiddenFiles().join(u' ').toStdString();
        EXPECT_FALSE(QFileInfo::exists(QDir(dbFolder).filePath(QStringLiteral("Dados.new"))));
        EXPECT_EQ(unionName(), QStringLiteral("SINDICATO TESTE"));
        // This desk's program ends, as the next case begins.
        dm.fechaConexao();
        maintenance::DeskMark::program().release();
    }
}

// This desk repairs the database it has open, alone: its program then marks the repaired file,
// so a repair at another desk is refused while this desk's program runs, the earlier version's
// included.
TEST_F(DesksAndMaintenance, TheRepairingDeskMarksTheRepairedDatabase)
{
    ASSERT_TRUE(dm.DataModuleCreate());
    dm.fechaConexao();
    repairThroughTheDialog();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Banco de dados reparado com sucesso!"));
    dm.abreConexao();
    EXPECT_FALSE(db::fileReplaced(db::connection()));
    // A step no repair has: it runs to its end.
    StoppedRun other(QStringLiteral("none"), repairing, {dbFolder});
    EXPECT_EQ(other.letGo(), int(RepairResult::Busy));
    const auto earlierRepair = earlierVersionRepair();
    EXPECT_FALSE(earlierRepair->stopped()) << "the earlier version's repair took the repaired database";
    EXPECT_EQ(earlierRepair->letGo(), 4);
}

// Desks of the earlier version and of this one on one database, as while an office updates its
// desks one at a time: each keeps the other's repair and restore out, and waits for them when it
// starts. A desk of this version at its login refuses the earlier version's repair its place; the
// earlier version's repair, holding that place alone, makes a desk of this version that starts
// wait as for a repair of its own, until it ends; this version's repair at its copy holds that
// place alone too, so a desk of the earlier version that starts meanwhile is refused its mark,
// and marks the repaired database once the repair ended. This desk's own repair refused by a
// desk of the earlier version leaves this desk marked at that place still.
TEST_F(DesksAndMaintenance, DesksOfTheEarlierVersionAndOfThisOneSeeEachOther)
{
    {
        const auto desk = deskAtItsLogin();
        ASSERT_TRUE(desk->stopped()) << "the desk did not start";
        const auto earlierRepair = earlierVersionRepair();
        EXPECT_FALSE(earlierRepair->stopped()) << "the earlier version's repair took its place beside an open desk";
        EXPECT_EQ(earlierRepair->letGo(), 4);
        EXPECT_EQ(desk->letGo(), 0);
    }
    {
        const auto earlierRepair = earlierVersionRepair();
        ASSERT_TRUE(earlierRepair->stopped());
        const auto desk = deskStartingNow();
        ASSERT_TRUE(desk->stopped()) << "the starting desk was not told that it waits";
        EXPECT_EQ(earlierRepair->letGo(), 0);
        EXPECT_EQ(desk->letGo(), 0);
    }
    {
        const auto repair = repairStoppedAtItsCopy();
        ASSERT_TRUE(repair->stopped());
        const auto earlierDesk = earlierVersionDesk();
        EXPECT_FALSE(earlierDesk->stopped()) << "a desk of the earlier version marked the database during the repair";
        EXPECT_EQ(earlierDesk->letGo(), 4);
        EXPECT_EQ(repair->letGo(), int(RepairResult::Repaired));
        const auto afterwards = earlierVersionDesk();
        EXPECT_TRUE(afterwards->stopped());
        EXPECT_EQ(afterwards->letGo(), 0);
    }
    ASSERT_TRUE(dm.DataModuleCreate());
    dm.fechaConexao();
    repairRefusedBesideAnEarlierVersionDesk();
    const auto earlierRepair = earlierVersionRepair();
    EXPECT_FALSE(earlierRepair->stopped()) << "the refused repair left this desk without the earlier version's place";
    EXPECT_EQ(earlierRepair->letGo(), 4);
    maintenance::DeskMark::program().release();
}

// The earlier version's place (its mark and its gate) is locked only where SQLite neither reads
// nor writes it. In a database of pages of 1024 bytes or more it lies in the page at 1 GiB, which
// SQLite keeps whole for its locks, however large the file: a desk holds it shared beside its own
// mark, so the earlier version's repair is refused; a desk that starts while that repair holds it
// waits; this version's repair holds it alone, so a desk of the earlier version that starts
// meanwhile is refused its mark. In a database of 512-byte pages it is the first byte of the page
// after. While the file ends before it (a file of 1 GiB included) a desk that starts looks at it,
// waiting for the earlier version's repair, but holds it not (the file may grow over it while the
// desk is open), so the earlier version's repair is not kept out; this version's repair holds it
// alone. Once the file holds data there, nothing locks it and a starting desk does not look at
// it. This version's repair is refused beside a desk of the earlier version in every case, and
// this desk's own mark, taken alone and given back, holds the place as a repair does and then as
// before. The large files are sparse.
TEST_F(DesksAndMaintenance, TheEarlierVersionsPlaceIsLockedOnlyWhereSQLiteNeitherReadsNorWritesIt)
{
    constexpr quint32 kGiB = quint32(1) << 30;
    const struct {
        int page;
        quint32 pages;    // the database lengthened to so many pages; 0: as VACUUM leaves it
        bool deskHolds;   // a desk at its login holds the place shared
        bool startWaits;  // a desk that starts during the earlier version's repair waits for it
        bool repairHolds; // this version's repair holds the place alone
    } cases[] = {
        {512, 0, false, true, true},
        {512, kGiB / 512, false, true, true},       // the file ends at 1 GiB, the place past its end
        {512, kGiB / 512 + 2, false, false, false}, // the first page past SQLite's lock bytes there
        {1024, 0, true, true, true},
        {1024, kGiB / 1024 + 2, true, true, true},
        {4096, 0, true, true, true},
        {65536, 0, true, true, true},
    };
    // What the locks on the file hold at the earlier version's mark and at its gate, "READ",
    // "WRITE" or "-" each.
    const auto atThePlace = [this] {
        std::string mark = "-";
        std::string gate = "-";
        for (const HeldLock& l : locksOn(database())) {
            if (l.first <= kEarlierMark && (l.last < 0 || l.last >= kEarlierMark))
                mark = l.kind.toStdString();
            if (l.first <= kEarlierGate && (l.last < 0 || l.last >= kEarlierGate))
                gate = l.kind.toStdString();
        }
        return mark + ' ' + gate;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.page << "-byte pages, " << c.pages << " pages");
        const std::string atDesk = c.deskHolds ? "READ -" : "- -";
        const std::string atRepair = c.repairHolds ? "WRITE WRITE" : "- -";
        {
            const QSqlDatabase d = db::open(database(), QStringLiteral("paginas"));
            db::exec(d, QStringLiteral("PRAGMA page_size = %1").arg(c.page));
            db::exec(d, QStringLiteral("VACUUM"));
        }
        db::close(QStringLiteral("paginas"));
        ASSERT_EQ(pageSizeOf(database()), c.page);
        if (c.pages > 0)
            ASSERT_NO_FATAL_FAILURE(lengthenSparsely(database(), c.page, c.pages));
        {
            const auto desk = deskAtItsLogin();
            ASSERT_TRUE(desk->stopped()) << "the desk did not start";
            EXPECT_EQ(atThePlace(), atDesk) << described(locksOn(database()));
            const auto earlierRepair = earlierVersionRepair();
            EXPECT_EQ(earlierRepair->stopped(), !c.deskHolds);
            EXPECT_EQ(earlierRepair->letGo(), c.deskHolds ? 4 : 0);
            EXPECT_EQ(desk->letGo(), 0);
        }
        {
            const auto earlierRepair = earlierVersionRepair();
            ASSERT_TRUE(earlierRepair->stopped());
            const auto desk = deskStartingNow();
            EXPECT_EQ(desk->stopped(), c.startWaits) << "told that it waits for the earlier version's repair";
            EXPECT_EQ(earlierRepair->letGo(), 0);
            EXPECT_EQ(desk->letGo(), 0);
        }
        repairRefusedBesideAnEarlierVersionDesk();
        {
            maintenance::DeskMark& mark = maintenance::DeskMark::program();
            ASSERT_EQ(mark.share(database()), maintenance::DeskMark::Taken);
            EXPECT_EQ(atThePlace(), atDesk);
            {
                const maintenance::DeskMark::Alone alone(database());
                ASSERT_EQ(alone.outcome(), maintenance::DeskMark::Taken);
                EXPECT_EQ(atThePlace(), atRepair) << "this desk's mark alone";
            }
            EXPECT_EQ(atThePlace(), atDesk) << "this desk's mark shared again";
            mark.release();
        }
        // Last, as the repair puts a file of its own making in the database's place.
        const auto repair = repairStoppedAtItsCopy();
        ASSERT_TRUE(repair->stopped());
        EXPECT_EQ(atThePlace(), atRepair) << described(locksOn(database()));
        const auto earlierDesk = earlierVersionDesk();
        EXPECT_EQ(earlierDesk->stopped(), !c.repairHolds);
        EXPECT_EQ(earlierDesk->letGo(), c.repairHolds ? 4 : 0);
        EXPECT_EQ(repair->letGo(), int(RepairResult::Repaired));
    }
}

// Dados.mdb locked whole by another program that holds no desk's mark (an office program, a
// copying tool), in each way such programs lock a file: a repair or a restore meanwhile says that
// another program is using the database and is to be closed, never that someone is using this
// program, and changes nothing; a desk that starts meanwhile (where the lock keeps writers out)
// says that another program is using the database, never that it is being repaired at another
// desk, opens nothing, and starts once that program let it go.
TEST_F(DesksAndMaintenance, ADatabaseLockedWholeByAnotherProgramIsSaidAsSuch)
{
    const QString archive = backupNamed(QStringLiteral("SINDICATO DO BACKUP"));
    const QString held = QStringLiteral("O banco de dados (%1) está sendo usado por outro programa, que não deixa %2.\n"
                                        "Feche o outro programa e tente novamente.\n%3");
    const QString repairRefused =
        held.arg(database(), QStringLiteral("repará-lo"), QStringLiteral("O banco de dados não foi alterado."));
    const QString restoreRefused = held.arg(database(), QStringLiteral("restaurá-lo"),
                                            QStringLiteral("O banco de dados atual (Dados.mdb) não foi alterado."));
    const struct {
        const char* how;
        bool keepsDesksOut; // a lock for reading lets a desk's program share the file
    } cases[] = {{"escrita", true}, {"lockf", true}, {"ofd", true}, {"leitura", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        StoppedRun other(QStringLiteral("locked"), lockingTheWholeFile, {database(), QString::fromLatin1(c.how)});
        ASSERT_TRUE(other.stopped());
        bothRefusedWith(archive, repairRefused, restoreRefused);
        if (c.keepsDesksOut) {
            const auto desk = deskStartingNow(waitsForAnotherProgram(database()));
            ASSERT_TRUE(desk->stopped()) << "the starting desk was not told that another program uses the database";
            EXPECT_EQ(other.letGo(), 0);
            EXPECT_EQ(desk->letGo(), 0);
        } else {
            EXPECT_EQ(other.letGo(), 0);
        }
    }
    EXPECT_NE(unionName(), QStringLiteral("SINDICATO DO BACKUP"));
}

// The program at a desk of its own (this test program started anew, under the lock rules of a
// Windows share its test gives it), asked to start, to repair or to restore the database of a
// folder as a clerk does. It answers every window and box the clerk saw, "título: texto" each, in
// the order shown, separated by kSeen; a start ends with "iniciou" or "não iniciou".
//  inicia <pasta>              the start; "Sair" where it waits for another desk
//  repara <pasta>              "Reparar e Compactar", "Reparar" pressed
//  restaura <pasta> <arquivo>  "Restaurar Backup" of the archive, "Sim" to its question
constexpr QChar kSeen(0x1E);

const testing_support::DeskActions& startingDeskActions()
{
    struct Clerk {
        FakePrompter& prompter = dynamic_cast<FakePrompter&>(ui::prompter());
        QList<QPair<int, QString>> windows; // each with the number of boxes shown before it
        Clerk()
        {
            prompter.clear();
            program::resetEnding();
        }
        // The next dialog is seen as the clerk sees it (shown, laid out) and driven by `drive`.
        void onDialog(const std::function<void(QDialog*)>& drive)
        {
            prompter.onDialog([this, drive](QDialog* dialog) {
                dialog->show();
                QCoreApplication::processEvents();
                const auto* aviso = dialog->findChild<QLabel*>(QStringLiteral("lblAviso"));
                if (aviso && aviso->isVisible())
                    windows.append({int(prompter.shown().size()), dialog->windowTitle() + QStringLiteral(": ") + aviso->text()});
                drive(dialog);
                return dialog->result();
            });
        }
        QStringList seen() const
        {
            QStringList out;
            for (const auto& s : prompter.shown())
                out << s.title + QStringLiteral(": ") + s.text;
            for (auto w = windows.crbegin(); w != windows.crend(); ++w)
                out.insert(w->first, w->second);
            return out;
        }
    };
    static const testing_support::DeskActions actions = {
        {QStringLiteral("inicia"),
         [](const QStringList& words) {
             Clerk clerk;
             clerk.onDialog([](QDialog* dialog) { child<QPushButton>(dialog, "btnSair")->click(); });
             const QTemporaryDir conf;
             settings::setFile(QDir(conf.path()).filePath(QStringLiteral("Vorso.conf")));
             settings::setValue(QStringLiteral("Dados"), QStringLiteral("Banco"), words.at(0));
             testing_support::FakeStartupSteps steps;
             bool started = false;
             {
                 TdmPrincipal dm;
                 dm.lerBancoSistema = [] { return QString(); };
                 started = dm.DataModuleCreate();
             }
             settings::setFile(QString());
             return (clerk.seen() << (started ? QStringLiteral("iniciou") : QStringLiteral("não iniciou"))).join(kSeen);
         }},
        {QStringLiteral("repara"),
         [](const QStringList& words) {
             Clerk clerk;
             clerk.onDialog([](QDialog* dialog) { child<QPushButton>(dialog, "SpeedButton1")->click(); });
             runRepairDialog(words.at(0));
             return clerk.seen().join(kSeen);
         }},
        {QStringLiteral("restaura"),
         [](const QStringList& words) {
             Clerk clerk;
             clerk.prompter.answerFile(words.at(1));
             clerk.prompter.answer(ui::Yes);
             clerk.onDialog([](QDialog* dialog) { child<QPushButton>(dialog, "btnRestaura")->click(); });
             runRestoreDialog(words.at(0));
             return clerk.seen().join(kSeen);
         }},
    };
    return actions;
}

TEST(StartingDesk, Serves)
{
    testing_support::serveAsDesk(startingDeskActions());
}

// A desk that starts, repairs or restores the database, each a program started anew under the
// lock rules of a Windows share. Where the share itself refuses every lock, with nobody holding
// anything, each says that the folder refused it and what the office does about it, never that
// another desk is at work, and the start does not wait for ever: it says so and goes on, and the
// opening then says that the folder refused SQLite's own lock. A folder that cannot lock files at
// all (every errno such a folder answers) is said so at the start likewise, with what to ask of
// the network. Where another desk holds the mark
// (a repair at its copy, a desk at its login, a desk of the earlier version, which marks the byte
// after SQLite's lock bytes), each says so as before. The database stays as it was.
TEST_F(DesksAndMaintenance, AShareThatRefusesEveryLockIsToldApartFromAnotherDeskAtWork)
{
    const QString archive = backupNamed(QStringLiteral("SINDICATO DO BACKUP"));
    // The refusing share: a folder of its own, so that its desks run beside the other cases.
    const QString refusing = QDir(root.path()).filePath(QStringLiteral("recusa"));
    ASSERT_TRUE(QDir().mkpath(refusing));
    ASSERT_TRUE(QFile::copy(database(), QDir(refusing).filePath(QStringLiteral("Dados.mdb"))));
    // The desks' own connection, as the desk program opens one, on a database of no case.
    const QString own = QDir(elsewhere.path()).filePath(QStringLiteral("Estacao.mdb"));
    ASSERT_TRUE(QFile::copy(database(), own));

    const QString waits = QStringLiteral("Aguarde: O banco de dados está sendo reparado ou restaurado em outra estação.\n"
                                         "O programa continuará assim que a operação terminar.");
    const QString inUse = QStringLiteral("Falha na operação!. Se alguém estiver utilizando o programa, peça para sair e "
                                         "tente novamente!");
    const QString refused = QStringLiteral("recusou a trava do arquivo de que a operação precisa, sem que outra estação a "
                                           "esteja usando");
    const QString advice =
        QStringLiteral("Peça ao responsável pela rede que verifique como a pasta compartilhada está montada nesta estação.");
    const QString unmarked = QStringLiteral("Não foi possível confirmar que o programa não está aberto em outra estação: a "
                                            "pasta do banco de dados %1.\nO banco de dados não foi alterado.")
                                 .arg(refused);
    const QString question = QStringLiteral("Atenção: Este processo restaura os arquivos de um\n   \"backup\" para o seu "
                                            "disco rígido,\n    Deseja continuar?");
    // A folder that cannot lock files at all (an NFS mount without its lock service, a file
    // system without byte-range locks) answers otherwise than a share that refuses.
    const QString cannotLock = QStringLiteral("não permite travar arquivos");
    const QString cannotLockAdvice =
        QStringLiteral("Peça ao responsável pela rede que faça a pasta compartilhada aceitar travas de arquivos nesta "
                       "estação (numa pasta NFS, o serviço de travas do NFS, rpc.statd, ativo nesta estação e no servidor).");
    const auto unmarkedStart = [&](const QString& why, const QString& whatToAsk) {
        return QStringList{QStringLiteral("Atenção: A pasta do banco de dados (%1) %2: as outras estações não verão que o "
                                          "programa está aberto nesta, e \"Reparar e Compactar\" e \"Restaurar Backup\" "
                                          "não serão feitos.\n%3")
                               .arg(refusing, why, whatToAsk),
                           QStringLiteral("…A pasta do banco de dados %1. Nada foi gravado.\n%2").arg(refused, advice),
                           QStringLiteral("não iniciou")};
    };
    enum class Other { None, RepairAtItsCopy, DeskAtItsLogin, EarlierVersionDesk };
    const struct {
        const char* what;
        bool shareRefuses;
        Other other;
        const char* action;
        QStringList seen; // an entry that starts with "…" is a part of what was seen
        int refusal = EACCES; // what the refusing share answers
    } cases[] = {
        {"start, the share refusing", true, Other::None, "inicia", unmarkedStart(refused, advice)},
        {"start, the folder cannot lock (ENOLCK)", true, Other::None, "inicia", unmarkedStart(cannotLock, cannotLockAdvice),
         ENOLCK},
        {"start, the folder cannot lock (EINVAL)", true, Other::None, "inicia", unmarkedStart(cannotLock, cannotLockAdvice),
         EINVAL},
        {"start, the folder cannot lock (EOPNOTSUPP)", true, Other::None, "inicia", unmarkedStart(cannotLock, cannotLockAdvice),
         EOPNOTSUPP},
        {"start, the folder cannot lock (ENOSYS)", true, Other::None, "inicia", unmarkedStart(cannotLock, cannotLockAdvice),
         ENOSYS},
        {"repair, the folder cannot lock (ENOLCK)",
         true,
         Other::None,
         "repara",
         {QStringLiteral("Reparar e Compactar: Não foi possível confirmar que o programa não está aberto em outra estação: "
                         "a pasta do banco de dados %1.\nO banco de dados não foi alterado.")
              .arg(cannotLock)},
         ENOLCK},
        {"start, a repair at another desk", false, Other::RepairAtItsCopy, "inicia", {waits, QStringLiteral("não iniciou")}},
        {"repair, the share refusing", true, Other::None, "repara", {QStringLiteral("Reparar e Compactar: ") + unmarked}},
        {"repair, a desk at its login",
         false,
         Other::DeskAtItsLogin,
         "repara",
         {QStringLiteral("Reparar e Compactar: ") + inUse}},
        {"repair, a desk of the earlier version",
         false,
         Other::EarlierVersionDesk,
         "repara",
         {QStringLiteral("Reparar e Compactar: ") + inUse}},
        {"restore, the share refusing",
         true,
         Other::None,
         "restaura",
         {question, QStringLiteral("Restaurar Backup: ") + unmarked}},
        {"restore, a desk at its login",
         false,
         Other::DeskAtItsLogin,
         "restaura",
         {question, QStringLiteral("Restaurar Backup: ") + inUse}},
        {"restore, a desk of the earlier version",
         false,
         Other::EarlierVersionDesk,
         "restaura",
         {question, QStringLiteral("Restaurar Backup: ") + inUse}},
    };
    const auto check = [](const char* what, const QString& answer, const QStringList& expected) {
        SCOPED_TRACE(what);
        const QStringList seen = answer.split(kSeen);
        ASSERT_EQ(seen.size(), expected.size()) << answer.toStdString();
        for (qsizetype i = 0; i < seen.size(); ++i) {
            if (expected.at(i).startsWith(u'…'))
                EXPECT_TRUE(seen.at(i).contains(expected.at(i).mid(1))) << seen.at(i).toStdString();
            else
                EXPECT_EQ(seen.at(i).toStdString(), expected.at(i).toStdString());
        }
    };
    const auto wordsOf = [&](const char* action, const QString& folder) {
        return qstrcmp(action, "restaura") == 0 ? QStringList{folder, archive} : QStringList{folder};
    };
    // The database's bytes and the hidden files beside it (a restore's or a repair's work files).
    const auto stateOf = [](const QString& folder) {
        QFile f(QDir(folder).filePath(QStringLiteral("Dados.mdb")));
        return std::make_pair(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray(),
                              QDir(folder).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden, QDir::Name));
    };
    const auto refusingBefore = stateOf(refusing);
    auto before = stateOf(dbFolder);

    // Nobody holds anything on the refusing share: its desks go on all at once, meanwhile.
    std::vector<std::unique_ptr<OtherDesk>> atTheRefusingShare(std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        if (!cases[i].shareRefuses)
            continue;
        atTheRefusingShare[i] = std::make_unique<OtherDesk>(
            own, QStringLiteral("StartingDesk.Serves"),
            testing_support::windowsLockEnvironment(refusing, testing_support::ShareRefuses::EveryLock, cases[i].refusal));
        atTheRefusingShare[i]->tell(QString::fromLatin1(cases[i].action), wordsOf(cases[i].action, refusing));
    }
    for (const auto& c : cases) {
        if (c.shareRefuses)
            continue;
        std::unique_ptr<StoppedRun> other;
        if (c.other == Other::RepairAtItsCopy)
            other = repairStoppedAtItsCopy();
        else if (c.other == Other::DeskAtItsLogin)
            other = deskAtItsLogin();
        else
            other = earlierVersionDesk();
        ASSERT_TRUE(other->stopped()) << c.what << ": the other desk did not start";
        {
            OtherDesk desk(own, QStringLiteral("StartingDesk.Serves"), testing_support::windowsLockEnvironment(dbFolder));
            check(c.what, desk.ask(QString::fromLatin1(c.action), wordsOf(c.action, dbFolder)), c.seen);
        }
        if (c.other == Other::RepairAtItsCopy) {
            // The repair goes on, and puts its copy of the same database in its place.
            EXPECT_EQ(other->letGo(), int(RepairResult::Repaired)) << c.what;
            before = stateOf(dbFolder);
        } else {
            EXPECT_EQ(other->letGo(), 0) << c.what;
            EXPECT_EQ(stateOf(dbFolder), before) << c.what;
        }
    }
    for (std::size_t i = 0; i < std::size(cases); ++i)
        if (atTheRefusingShare[i])
            check(cases[i].what, atTheRefusingShare[i]->answer(QString::fromLatin1(cases[i].action)), cases[i].seen);
    EXPECT_EQ(stateOf(refusing), refusingBefore);
    EXPECT_EQ(unionName(), QStringLiteral("SINDICATO TESTE"));
}

TEST_F(MainDataModule, UnionRecordComputedColumns)
{
    ASSERT_TRUE(dm.DataModuleCreate());
    const auto col = [&](const char* name) { return dm.Sindicato(QString::fromLatin1(name)); };
    EXPECT_EQ(col("DescCNPJ").toString(), QStringLiteral("CNPJ - 12.345.678/0001-90"));
    EXPECT_EQ(col("EndCompleto").toString(), QStringLiteral("Rua A, 10 - Centro - 01000-000"));
    EXPECT_EQ(col("EndCompleto1").toString(), QStringLiteral("Rua A, 10 - Centro -  Tel.: (11) 5555-0000"));
    EXPECT_EQ(col("EndCompleto2").toString(), QStringLiteral("Rua A, 10"));
    EXPECT_EQ(col("CEPBairro").toString(), QStringLiteral("01000-000 - Centro"));
    EXPECT_EQ(col("Fones").toString(), QStringLiteral("(11) 5555-0000"));
    EXPECT_EQ(col("Fones_1").toString(), QStringLiteral("Fones : (11) 5555-0000"));
    EXPECT_EQ(col("Municipio").toString(), QStringLiteral("São Paulo"));
    EXPECT_EQ(col("Estado").toString(), QStringLiteral("SP"));
    EXPECT_EQ(col("MunicipioUF").toString(), QStringLiteral("São Paulo - SP"));
    EXPECT_EQ(col("BancoNegocial").toString(), QStringLiteral("104"));
    EXPECT_EQ(col("TipoCobrancaNegocial").toString(), QStringLiteral("SIGCB"));
    EXPECT_EQ(col("TipoCarteiraNegocial").toString(), QStringLiteral("RG"));
    for (const char* c :
         {"BancoConfederativa", "BancoAssociativa", "BancoOutrasGuias", "BancoSocioUsuario", "TipoCobrancaSocioUsuario"})
        EXPECT_TRUE(col(c).isNull()) << c;

    // A missing part empties the joined text; the complement is optional.
    db::exec(QStringLiteral("UPDATE Sindicato SET Bairro = NULL, Complemento = 'Sala 2'"));
    dm.abreSindicato();
    EXPECT_TRUE(col("EndCompleto").isNull());
    EXPECT_TRUE(col("CEPBairro").isNull());
    EXPECT_EQ(col("EndCompleto2").toString(), QStringLiteral("Rua A, 10 - Sala 2"));
    db::exec(QStringLiteral("UPDATE Sindicato SET Complemento = ''"));
    dm.abreSindicato();
    EXPECT_EQ(col("EndCompleto2").toString(), QStringLiteral("Rua A, 10"));
}

TEST_F(MainDataModule, LookupQueriesRefreshAfterAChange)
{
    ASSERT_TRUE(dm.DataModuleCreate());
    db::exec(QStringLiteral("INSERT INTO Categorias (Categoria_ID, Descricao) VALUES (1, 'Comércio'), (2, 'Alimentação')"));
    TdmPesquisas lookups;
    EXPECT_FALSE(lookups.isOpen(QStringLiteral("qryCategoriaLookup")));
    QSqlQueryModel* model = lookups.query(QStringLiteral("qryCategoriaLookup"));
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->record(0).value(QStringLiteral("Descricao")).toString(), QStringLiteral("Alimentação"));
    db::exec(QStringLiteral("INSERT INTO Categorias (Categoria_ID, Descricao) VALUES (3, 'Bancários')"));
    lookups.refresh(QStringLiteral("Setores"));
    EXPECT_EQ(model->rowCount(), 2);
    lookups.refresh(QStringLiteral("Categorias"));
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->record(1).value(QStringLiteral("Descricao")).toString(), QStringLiteral("Bancários"));
    // Closing the connection around a backup and opening it again keeps the combos filled.
    lookups.closeAll();
    dm.fechaConexao();
    dm.abreConexao();
    lookups.refreshAll();
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_EQ(lookups.query(QStringLiteral("qryNaoExiste")), nullptr);

    // Every account names its bank, account and agency; a check digit or an agreement code
    // that the account does not have is left out, not the whole line.
    struct Account {
        int id;
        QVariantList values; // Banco_ID, Conta, DigitoConta, Agencia, DigitoAgencia, Convenio
        const char* line;
    };
    const Account cases[] = {
        {2, {"001", "1234", "5", "0001", "9", "999"}, "Banco: 001 - Conta: 1234-5 - Agência: 0001-9 - Convênio: 999"},
        {3, {"399", "76543", QVariant(), "1234", QVariant(), QVariant()}, "Banco: 399 - Conta: 76543 - Agência: 1234"},
        {4, {"237", "0012345", "6", "3344", "", ""}, "Banco: 237 - Conta: 0012345-6 - Agência: 3344"},
        {5, {"104", "00000123", "4", "0001", QVariant(), QVariant()}, "Banco: 104 - Conta: 00000123-4 - Agência: 0001"},
        {6, {"756", "5566", "7", "3030", "1", QVariant()}, "Banco: 756 - Conta: 5566-7 - Agência: 3030-1"},
    };
    for (const Account& a : cases)
        db::exec(QStringLiteral("INSERT INTO ContasBancarias (ContaBancaria_ID, Banco_ID, Conta, DigitoConta, Agencia, "
                                "DigitoAgencia, Convenio) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 QVariantList{a.id} + a.values);
    QSqlQueryModel* accounts = lookups.query(QStringLiteral("qryContasBancarias"));
    ASSERT_EQ(accounts->rowCount(), 6);
    QMap<int, QString> lines;
    for (int r = 0; r < accounts->rowCount(); ++r) {
        EXPECT_FALSE(accounts->record(r).value(QStringLiteral("Descricao")).isNull()) << r;
        lines.insert(accounts->record(r).value(0).toInt(), accounts->record(r).value(QStringLiteral("Descricao")).toString());
    }
    for (const Account& a : cases)
        EXPECT_EQ(lines.value(a.id), QString::fromUtf8(a.line)) << a.id;
}

// A change marks the lookups over that table stale instead of running them all: one no view
// shows is read when its rows are next asked for; one a combo shows is read once when the
// program is next idle, however many changes came first.
TEST_F(MainDataModule, ChangedTablesLeaveTheirLookupsStaleUntilUsed)
{
    ASSERT_TRUE(dm.DataModuleCreate());
    db::exec(QStringLiteral("INSERT INTO Categorias (Categoria_ID, Descricao) VALUES (1, 'Comércio')"));
    db::exec(QStringLiteral("INSERT INTO Setores (Setor_ID, Descricao) VALUES (1, 'Norte')"));
    TdmPesquisas lookups;
    QSqlQueryModel* unseen = lookups.query(QStringLiteral("qryCategoriaLookup"));
    QSqlQueryModel* shown = lookups.query(QStringLiteral("qrySetorLookup"));
    ASSERT_EQ(unseen->rowCount(), 1);
    QComboBox combo;
    combo.setModel(shown);
    combo.setModelColumn(1);
    ASSERT_EQ(combo.count(), 1);
    QSignalSpy unseenReads(unseen, &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy shownReads(shown, &QAbstractItemModel::modelAboutToBeReset);

    db::exec(QStringLiteral("INSERT INTO Categorias (Categoria_ID, Descricao) VALUES (2, 'Bancários')"));
    db::exec(QStringLiteral("INSERT INTO Setores (Setor_ID, Descricao) VALUES (2, 'Sul')"));
    for (int i = 0; i < 3; ++i) {
        db::notifyTableChanged(QStringLiteral("Categorias"));
        db::notifyTableChanged(QStringLiteral("Setores"));
    }
    EXPECT_TRUE(lookups.isStale(QStringLiteral("qryCategoriaLookup")));
    EXPECT_TRUE(lookups.isStale(QStringLiteral("qrySetorLookup")));
    EXPECT_EQ(unseenReads.count(), 0);
    EXPECT_EQ(shownReads.count(), 0);
    // Other lookups are left alone.
    lookups.query(QStringLiteral("qryCargoLookup"));
    db::notifyTableChanged(QStringLiteral("Categorias"));
    EXPECT_FALSE(lookups.isStale(QStringLiteral("qryCargoLookup")));

    // Asked for its rows: read now, once.
    ASSERT_EQ(unseen->rowCount(), 2);
    EXPECT_EQ(unseen->record(0).value(QStringLiteral("Descricao")).toString(), QStringLiteral("Bancários"));
    EXPECT_EQ(unseenReads.count(), 1);
    EXPECT_FALSE(lookups.isStale(QStringLiteral("qryCategoriaLookup")));

    // Shown: not read from inside the combo's own calls, but once when idle.
    EXPECT_EQ(combo.count(), 1);
    EXPECT_EQ(shownReads.count(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(shownReads.count(), 1);
    EXPECT_EQ(combo.count(), 2);
    EXPECT_FALSE(lookups.isStale(QStringLiteral("qrySetorLookup")));
    QCoreApplication::processEvents();
    EXPECT_EQ(shownReads.count(), 1);

    // A combo bound after the change still gets the fresh rows once idle.
    db::exec(QStringLiteral("INSERT INTO Categorias (Categoria_ID, Descricao) VALUES (4, 'Vigilantes')"));
    db::notifyTableChanged(QStringLiteral("Categorias"));
    {
        QComboBox late;
        late.setModel(unseen);
        late.setModelColumn(1);
        EXPECT_EQ(late.count(), 2);
        QCoreApplication::processEvents();
        EXPECT_EQ(late.count(), 3);
    }
    EXPECT_EQ(unseenReads.count(), 2);
    db::exec(QStringLiteral("DELETE FROM Categorias WHERE Categoria_ID = 4"));
    db::notifyTableChanged(QStringLiteral("Categorias"));
    ASSERT_EQ(unseen->rowCount(), 2);

    // Asking the module for a stale lookup reads it too.
    db::exec(QStringLiteral("INSERT INTO Categorias (Categoria_ID, Descricao) VALUES (3, 'Alimentação')"));
    lookups.refresh(QStringLiteral("Categorias"));
    EXPECT_TRUE(lookups.refreshIfStale(QStringLiteral("qryCategoriaLookup")));
    EXPECT_FALSE(lookups.refreshIfStale(QStringLiteral("qryCategoriaLookup")));
    EXPECT_EQ(unseenReads.count(), 4);
    EXPECT_EQ(unseen->rowCount(), 3);
}

TEST(MainDataModuleQueries, RunOnANewDatabase)
{
    // The union record and every lookup query read a brand-new database as it is made.
    testing_support::TempDatabase fresh;
    EXPECT_NO_THROW(db::exec(TdmPrincipal::sqlSindicato()));
    TdmPesquisas lookups;
    for (const QString& name : TdmPesquisas::names()) {
        EXPECT_NO_THROW(lookups.query(name)) << name.toStdString();
        EXPECT_TRUE(lookups.isOpen(name)) << name.toStdString();
        EXPECT_FALSE(TdmPesquisas::tables(name).isEmpty()) << name.toStdString();
    }
    EXPECT_EQ(lookups.query(QStringLiteral("qryEstadosLookup"))->rowCount(), 27);
    QSqlQueryModel* kinds = lookups.query(QStringLiteral("qryTipoInscricaoPatLookup"));
    ASSERT_GT(kinds->rowCount(), 0);
    EXPECT_TRUE(kinds->record(0).value(QStringLiteral("TipoInscricao")).toString().startsWith(QStringLiteral(" 1 - ")));
}

} // namespace
