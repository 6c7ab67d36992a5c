/*
 * Drives the program's real start through app::runProgram and checks what each path leaves behind:
 * a login that reaches the main window and ends through its exit item, a cancelled login, a data
 * folder without the database, and a database newer than the program. The fixture gives each test
 * its own settings file and data folder, and marks the site check date far ahead. TearDown deletes
 * the two data modules, closes the database and resets the start-up steps, pickers, program state
 * and default locale for the next test. The fake prompter answers every modal dialog and records
 * every message. Two standalone tests check Qt's Portuguese translations and the program's
 * fallback icon.
 */
#include "core/forms/FormRegistry.h"
#include "mainwindow_helpers.h"

#include "app/Startup.h"
#include "core/data/StartupSteps.h"
#include "registries/common/EntityPickers.h"
#include "support/Widgets.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QTranslator>

using testing_support::child;

using namespace mainwindow_testing;

namespace {

// The whole start: data module, login, main window and message loop.
struct StartupSequence : ::testing::Test {
    void SetUp() override
    {
        // Resetting comes first, before the settings file is chosen, so nothing set by an earlier
        // test carries into this one.
        resetProgramState();
        settings::setFile(QDir(conf.path()).filePath(QStringLiteral("Vorso.conf")));
        const QString file = testing_support::newDatabaseFile(data.path());
        {
            // No update check against the maker's site during these runs.
            QSqlDatabase setup = db::open(file, QStringLiteral("startup-setup"));
            db::exec(setup, QStringLiteral("UPDATE Controle SET DataSite = '2999-01-01'"));
        }
        // The inner scope ends first so the local handle is destroyed before the named connection
        // is closed.
        db::close(QStringLiteral("startup-setup"));
        // Start-up reads the data folder from this key; the missing-database test overwrites it
        // with an empty folder.
        settings::setValue(QStringLiteral("Dados"), QStringLiteral("Banco"), data.path());
    }
    void TearDown() override
    {
        // run() leaves the data modules alive (the first test still reads Banco after it returns),
        // so they are deleted here.
        delete forms::instance<TdmPesquisas>();
        delete forms::instance<TdmPrincipal>();
        db::close();
        flushDeletes();
        setStartupSteps(nullptr);
        setEntityPickers(nullptr);
        resetProgramState();
        // Set back to C in case the start-up changed the default locale.
        QLocale::setDefault(QLocale::c());
    }
    // Runs the full start on the process's application object and returns its exit code.
    int run() { return app::runProgram(*static_cast<QApplication*>(QCoreApplication::instance())); }

    QTemporaryDir conf;
    QTemporaryDir data;
    // Records each message the program shows and answers each modal dialog through the callback
    // given to onDialog.
    testing_support::FakePrompter prompter;
};

// The login callback sees both data modules already created but no main window yet; it confirms
// the service account and queues the exit, so exit code 0 with no messages shown means a normal
// end.
TEST_F(StartupSequence, ServiceLoginOpensTheMainWindowUntilSair)
{
    bool sawWindow = false;
    prompter.onDialog([&](QDialog* d) {
        auto* login = dynamic_cast<TfrmLogin*>(d);
        EXPECT_NE(login, nullptr);
        EXPECT_EQ(forms::instance<TfrmPrincipal>(), nullptr);
        EXPECT_NE(forms::instance<TdmPrincipal>(), nullptr);
        EXPECT_NE(forms::instance<TdmPesquisas>(), nullptr);
        child<QLineEdit>(login, "txtUsuario")->setText(QStringLiteral("Halvorin"));
        child<QLineEdit>(login, "txtSenha")->setText(QStringLiteral("k7a3m9e2r8o4"));
        child<QPushButton>(login, "btnConfirma")->click();
        // Once the message loop runs, the user leaves through "Sair".
        QTimer::singleShot(0, [&] {
            sawWindow = forms::instance<TfrmPrincipal>() && forms::instance<TfrmPrincipal>()->isVisible();
            if (forms::instance<TfrmPrincipal>())
                forms::instance<TfrmPrincipal>()->clica(QStringLiteral("Sair1"));
        });
        // The dialog's own result after the click stands in as the value its exec() returns.
        return login->result();
    });
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("Vorso - Quindral"));
    EXPECT_TRUE(sawWindow);
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join(u'|').toStdString();
    EXPECT_EQ(forms::instance<TfrmPrincipal>(), nullptr);
    // Banco on the main data module holds the folder read from the settings key.
    EXPECT_EQ(forms::instance<TdmPrincipal>()->Banco, data.path());
}

TEST_F(StartupSequence, CancelledLoginEndsBeforeAnyWindow)
{
    prompter.onDialog([](QDialog* d) {
        // Cancelling ends run() with 0, leaves neither the login nor the main form registered, and
        // marks the program as ending.
        child<QPushButton>(static_cast<TfrmLogin*>(d), "btnCancela")->click();
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(forms::instance<TfrmPrincipal>(), nullptr);
    EXPECT_EQ(forms::instance<TfrmLogin>(), nullptr);
    EXPECT_TRUE(program::ending());
}

TEST_F(StartupSequence, MissingDatabaseEndsWithTheConnectionError)
{
    // The key names a folder without Dados.mdb and the folder dialog is cancelled.
    QTemporaryDir empty;
    settings::setValue(QStringLiteral("Dados"), QStringLiteral("Banco"), empty.path());
    // Every dialog, the folder chooser included, is rejected.
    prompter.onDialog([](QDialog* d) { return d->reject(), int(QDialog::Rejected); });
    EXPECT_NE(run(), 0);
    // Only the first message (the request for the path) and the last (the connection error) are
    // checked; any in between are ignored.
    ASSERT_GE(prompter.shown().size(), 2);
    EXPECT_EQ(prompter.shown().first().text, QStringLiteral("Informe o caminho onde encontra-se o banco de dados!"));
    EXPECT_EQ(prompter.shown().last().title, QStringLiteral("Erro"));
    EXPECT_EQ(forms::instance<TfrmPrincipal>(), nullptr);
}

// The program's own start on a database that a later version upgraded (the first desk the office
// updated, which also moved the date of the next update check on): the program's update check runs
// at once, before any login (the clerk cancels its connectivity check here, which is said), and
// without an update the program ends with the error, the database as it was.
TEST_F(StartupSequence, AProgramOlderThanItsDatabaseChecksForItsUpdateAndEndsBeforeTheLogin)
{
    const QString file = QDir(data.path()).filePath(QStringLiteral("Dados.mdb"));
    {
        QSqlDatabase setup = db::open(file, QStringLiteral("startup-setup"));
        db::exec(setup, QStringLiteral("UPDATE Controle SET Versao = '8.0.2.0'"));
    }
    db::close(QStringLiteral("startup-setup"));
    // Reads the whole file, or an empty array if it cannot be opened, so the database can be
    // compared before and after.
    const auto bytes = [&] {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    };
    const QByteArray before = bytes();
    QStringList dialogs;
    prompter.onDialog([&](QDialog* d) {
        dialogs << d->objectName();
        return int(QDialog::Rejected);
    });
    // This path ends with exactly 1, while the missing-database path is only checked as non-zero.
    EXPECT_EQ(run(), 1);
    // Only the connectivity-check dialog appears; the login never opens.
    EXPECT_EQ(dialogs, QStringList{QStringLiteral("frmVerificaInternet")});
    EXPECT_EQ(prompter.texts(),
              (QStringList{QStringLiteral("O banco de dados está na versão 8.0.2.0, mais nova que a versão 8.0.1.9, a última que "
                                          "este programa conhece: ele já foi atualizado em outra estação por uma versão mais "
                                          "nova do programa. Este programa precisa ser atualizado para abri-lo; o sistema vai "
                                          "procurar agora a nova versão."),
                           QStringLiteral("Não foi possível procurar a nova versão do programa no site "
                                          "https://www.halvorin.com.br.\nA verificação da conexão com o site foi cancelada."),
                           QStringLiteral("Erro - Este programa precisa ser atualizado para abrir o banco de dados! Processo "
                                          "interrompido!")}));
    EXPECT_EQ(forms::instance<TfrmPrincipal>(), nullptr);
    // The connection is closed before the file is read again, so the comparison sees the file as
    // last written.
    db::close();
    EXPECT_TRUE(bytes() == before);
}

} // namespace

TEST(ProgramTexts, QtsOwnDialogsAndMenusSpeakPortuguese)
{
    auto& application = *static_cast<QApplication*>(QCoreApplication::instance());
    // A second call returns the same translator rather than installing another; the test removes
    // and deletes it itself at the end.
    QTranslator* translator = app::installTranslations(application);
    ASSERT_NE(translator, nullptr) << "Qt's Portuguese translations are not installed";
    EXPECT_EQ(app::installTranslations(application), translator); // once only

    // Standard buttons of the dialogs.
    QDialogButtonBox box(QDialogButtonBox::Save | QDialogButtonBox::Cancel | QDialogButtonBox::Open);
    // Ampersands are stripped because the translated caption may carry a mnemonic mark.
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text().remove(u'&'), QStringLiteral("Cancelar"));
    EXPECT_EQ(box.button(QDialogButtonBox::Save)->text().remove(u'&'), QStringLiteral("Salvar"));
    // A text box's context menu.
    QLineEdit edit;
    edit.setText(QStringLiteral("abc"));
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList captions;
    for (const QAction* a : menu->actions())
        if (!a->isSeparator())
            captions << a->text().section(u'\t', 0, 0).remove(u'&');
    EXPECT_TRUE(captions.contains(QStringLiteral("Desfazer"))) << captions.join(u'|').toStdString();
    EXPECT_TRUE(captions.contains(QStringLiteral("Selecionar tudo"))) << captions.join(u'|').toStdString();
    EXPECT_FALSE(captions.contains(QStringLiteral("Select All")));
    // The file dialog's own labels.
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Procurar em:"));
    EXPECT_TRUE(
        QCoreApplication::translate("QFileDialog", "File &name:").remove(u'&').startsWith(QStringLiteral("Nome do arquivo")));

    // Removed and deleted here, so later tests run without this translator.
    QCoreApplication::removeTranslator(translator);
    delete translator;
}

TEST(ProgramTexts, WindowsCarryTheProgramsIconNotQts)
{
    // Without Vorso.ico beside the program a drawn icon stands in.
    const QIcon icon = app::programIcon();
    ASSERT_FALSE(icon.isNull());
    // The icon is rendered at 32 by 32 and one pixel on its left edge, at mid-height, is sampled.
    const QImage image = icon.pixmap(32, 32).toImage();
    // Not a blank: the mark has the program's blue and white.
    EXPECT_EQ(QColor(image.pixel(3, 16)), QColor(0x1f, 0x5f, 0x99));
}
