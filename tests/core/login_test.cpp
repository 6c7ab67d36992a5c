/*
 * Drives the login dialog TfrmLogin through its edits and buttons against a temporary database
 * seeded with two users. Each test checks what the dialog hands back (fecha, result() and the user
 * fields), which messages the prompter recorded and whether program::ending() was raised. The
 * failure count read by TfrmLogin::falhas() is static and outlives any one dialog, so the fixture
 * resets it and the program-ending flag both before and after every test. Settings go to a file
 * inside a temporary folder, so the service password cases can write a configuration of their own.
 */
#include "core/config/Settings.h"
#include "core/data/ProgramEnd.h"
#include "core/users/Login.h"
#include "core/users/Password.h"
#include "platform/db/Database.h"
#include "support/CoreTables.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using testing_support::child;
using testing_support::FakePrompter;
using testing_support::TempDatabase;

namespace {

// Members are built before SetUp runs, so the database and the temporary folder already exist when
// it seeds rows; they are destroyed in reverse order of declaration, the dialog first.
struct LoginDialog : ::testing::Test {
    void SetUp() override
    {
        // Creates the tables the dialog reads, Usuarios among them, in the temporary database.
        testing_support::ensureCoreTables(t.connection());
        settings::setFile(QDir(conf.path()).filePath(QStringLiteral("Vorso.conf")));
        // Clears the static failure counter so wrong passwords typed in an earlier test do not
        // count here.
        TfrmLogin::zeraFalhas();
        program::resetEnding();
        // A user with a hashed password, level 8, one flag set and one clear, so the success test
        // can tell each copied field apart.
        db::exec(QStringLiteral("INSERT INTO Usuarios (Usuario_ID, Usuario, Senha, Nivel, AuditoriaDentista, AgendaHomologacao) "
                                "VALUES (4, 'Maria', ?, 8, 1, 0)"),
                 {password::hash(QStringLiteral("segredo"))});
        // A second user with an empty stored password and a NULL level covers the empty-value
        // paths.
        db::exec(QStringLiteral("INSERT INTO Usuarios (Usuario_ID, Usuario, Senha, Nivel) VALUES (5, 'Vazio', '', NULL)"));
        // Built last, after the rows exist and the settings point at the temporary file.
        dialog = std::make_unique<TfrmLogin>();
    }
    void TearDown() override
    {
        // The dialog goes before the settings file is cleared, so nothing it does while being
        // destroyed reaches the default configuration.
        dialog.reset();
        settings::setFile(QString());
        program::resetEnding();
        TfrmLogin::zeraFalhas();
    }
    // Fills both edits and clicks confirm, the path a clerk takes with the mouse; the Enter key
    // path is tested separately.
    void login(TfrmLogin& d, const QString& user, const QString& pass)
    {
        child<QLineEdit>(&d, "txtUsuario")->setText(user);
        child<QLineEdit>(&d, "txtSenha")->setText(pass);
        child<QPushButton>(&d, "btnConfirma")->click();
    }
    TempDatabase t;
    QTemporaryDir conf;
    // Records the messages the dialog raises; the tests read them through shown(), lastText() and
    // texts().
    FakePrompter prompter;
    std::unique_ptr<TfrmLogin> dialog;
};

TEST_F(LoginDialog, RightPasswordHandsTheUserOver)
{
    login(*dialog, QStringLiteral("Maria"), QStringLiteral("segredo"));
    // A right password raises no message at all.
    EXPECT_TRUE(prompter.shown().isEmpty());
    EXPECT_TRUE(dialog->fecha);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->Usuario, QStringLiteral("Maria"));
    EXPECT_EQ(dialog->Usuario_ID, 4);
    EXPECT_EQ(dialog->Nivel, 8);
    EXPECT_TRUE(dialog->AuditoriaDentista);
    EXPECT_FALSE(dialog->AgendaHomologacao);
    EXPECT_FALSE(program::ending());
}

TEST_F(LoginDialog, UnknownNameIsNotCounted)
{
    // Names are compared exactly: another case is another user.
    login(*dialog, QStringLiteral("maria"), QStringLiteral("segredo"));
    // Exactly one error message; the name mismatch is not a password failure, so the counter stays
    // at 0 and the dialog stays open.
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown().at(0).text, QStringLiteral("Usuário não cadastrado!"));
    EXPECT_EQ(prompter.shown().at(0).title, QStringLiteral("Erro"));
    EXPECT_EQ(prompter.shown().at(0).icon, ui::Icon::Error);
    EXPECT_EQ(TfrmLogin::falhas(), 0);
    EXPECT_FALSE(dialog->fecha);
    EXPECT_FALSE(program::ending());
}

TEST_F(LoginDialog, ThirdWrongPasswordEndsTheProgram)
{
    // Each of the first two wrong passwords gives the message, raises the counter to i, empties
    // the password edit for the next try and does not end the program.
    for (int i = 1; i <= 2; ++i) {
        login(*dialog, QStringLiteral("Maria"), QStringLiteral("errada"));
        EXPECT_EQ(prompter.lastText(), QStringLiteral("Senha Inválida!"));
        EXPECT_EQ(TfrmLogin::falhas(), i);
        EXPECT_TRUE(child<QLineEdit>(dialog, "txtSenha")->text().isEmpty());
        EXPECT_FALSE(program::ending());
    }
    // The third wrong password ends the program without closing the dialog as a login.
    login(*dialog, QStringLiteral("Maria"), QStringLiteral("errada"));
    EXPECT_TRUE(program::ending());
    EXPECT_FALSE(dialog->fecha);
}

TEST_F(LoginDialog, WrongPasswordsAreCountedAcrossLogOffs)
{
    // Two wrong passwords, then the right one: the success does not reset the static count, which
    // is still 2 when the next dialog opens.
    login(*dialog, QStringLiteral("Maria"), QStringLiteral("x"));
    login(*dialog, QStringLiteral("Maria"), QStringLiteral("y"));
    login(*dialog, QStringLiteral("Maria"), QStringLiteral("segredo"));
    EXPECT_TRUE(dialog->fecha);
    EXPECT_FALSE(program::ending());
    // A new dialog after a log-off: one more wrong password is the third of the run.
    TfrmLogin again;
    login(again, QStringLiteral("Maria"), QStringLiteral("z"));
    EXPECT_TRUE(program::ending());
}

TEST_F(LoginDialog, CancelAndEscapeEndTheProgram)
{
    // Cancel ends the program directly, with no question asked.
    child<QPushButton>(dialog, "btnCancela")->click();
    EXPECT_TRUE(program::ending());
    EXPECT_TRUE(prompter.shown().isEmpty());

    // The flag is lowered and a fresh dialog built, so the Escape case is measured on its own.
    program::resetEnding();
    TfrmLogin other;
    QTest::keyClick(child<QLineEdit>(&other, "txtUsuario"), Qt::Key_Escape);
    EXPECT_TRUE(program::ending());
}

TEST_F(LoginDialog, ClosingWithoutLoginIsRefused)
{
    // Shown first so close() goes through the close event; false from close() means the dialog
    // refused.
    dialog->show();
    EXPECT_FALSE(dialog->close());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(program::ending());
}

TEST_F(LoginDialog, EnterMovesOnAndConfirms)
{
    // Shown so key events reach the edits; Return is pressed in each edit in turn and the second
    // one confirms.
    dialog->show();
    child<QLineEdit>(dialog, "txtUsuario")->setText(QStringLiteral("Maria"));
    QTest::keyClick(child<QLineEdit>(dialog, "txtUsuario"), Qt::Key_Return);
    child<QLineEdit>(dialog, "txtSenha")->setText(QStringLiteral("segredo"));
    QTest::keyClick(child<QLineEdit>(dialog, "txtSenha"), Qt::Key_Return);
    EXPECT_TRUE(dialog->fecha);
}

TEST_F(LoginDialog, EmptyStoredPasswordAndEmptyLevel)
{
    // An empty typed password matches the empty stored one, and the NULL level is read back as 0.
    login(*dialog, QStringLiteral("Vazio"), QString());
    EXPECT_TRUE(dialog->fecha);
    EXPECT_EQ(dialog->Usuario_ID, 5);
    EXPECT_EQ(dialog->Nivel, 0);
}

TEST_F(LoginDialog, BlankNameNeverLogsOnEvenWhereARowHasIt)
{
    // Rows an older version let the users editor save.
    db::exec(QStringLiteral("INSERT INTO Usuarios (Usuario_ID, Usuario, Senha, Nivel) VALUES (6, '', '', 9)"));
    db::exec(QStringLiteral("INSERT INTO Usuarios (Usuario_ID, Usuario, Senha, Nivel) VALUES (7, ' ', '', 9)"));
    dialog->show();
    // Both a null string and a single space are tried as the name.
    for (const QString& name : {QString(), QStringLiteral(" ")}) {
        // Cleared each round so the one-message check covers only that round.
        prompter.clear();
        child<QLineEdit>(dialog, "txtUsuario")->setText(name);
        child<QLineEdit>(dialog, "txtSenha")->clear();
        // Enter twice, as a clerk would.
        QTest::keyClick(child<QLineEdit>(dialog, "txtUsuario"), Qt::Key_Return);
        QTest::keyClick(child<QLineEdit>(dialog, "txtSenha"), Qt::Key_Return);
        EXPECT_FALSE(dialog->fecha);
        ASSERT_EQ(prompter.shown().size(), 1);
        EXPECT_EQ(prompter.shown().at(0).text, QStringLiteral("Usuário não cadastrado!"));
    }
    // Blank-name refusals are not counted as password failures.
    EXPECT_EQ(TfrmLogin::falhas(), 0);
    EXPECT_FALSE(program::ending());
}

TEST_F(LoginDialog, ServiceLogin)
{
    // The service name with the built-in default password logs on without any Usuarios row; no
    // user ID, name, level or flag is filled in.
    login(*dialog, QStringLiteral("Halvorin"), QStringLiteral("k7a3m9e2r8o4"));
    EXPECT_TRUE(dialog->fecha);
    EXPECT_EQ(dialog->Usuario_ID, 0);
    EXPECT_TRUE(dialog->Usuario.isEmpty());
    EXPECT_EQ(dialog->Nivel, 0);
    EXPECT_FALSE(dialog->AuditoriaDentista);
    EXPECT_FALSE(dialog->AgendaHomologacao);
    EXPECT_TRUE(prompter.shown().isEmpty());
}

TEST_F(LoginDialog, WrongServicePasswordEndsAtOnce)
{
    // One character short of the default: the program ends on this first attempt, with no
    // three-try allowance.
    login(*dialog, QStringLiteral("Halvorin"), QStringLiteral("k7a3m9e2r8o"));
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown().at(0).text, QStringLiteral("Acesso negado!!"));
    EXPECT_EQ(prompter.shown().at(0).title, QStringLiteral("Erro"));
    EXPECT_TRUE(program::ending());
    EXPECT_FALSE(dialog->fecha);
}

TEST_F(LoginDialog, ServicePasswordComesFromTheConfiguration)
{
    // A configured service password replaces the built-in one.
    settings::setValue(QStringLiteral("Servico"), QStringLiteral("Senha"), QStringLiteral("outra-senha"));
    TfrmLogin other;
    login(other, QStringLiteral("Halvorin"), QStringLiteral("outra-senha"));
    EXPECT_TRUE(other.fecha);
    // The fixture's dialog was built before the key was set, yet refuses the built-in default, so
    // the service password is read at confirm time, not when the dialog is constructed.
    login(*dialog, QStringLiteral("Halvorin"), QStringLiteral("k7a3m9e2r8o4"));
    EXPECT_TRUE(program::ending());
}

TEST_F(LoginDialog, ServicePasswordSettingCases)
{
    // One service-password scenario: the configured value, or nullptr for no key, the typed text
    // and whether the dialog should open.
    struct Case {
        const char* name;
        const char* configured; // nullptr: the key is absent
        const char* typed;
        bool opens;
    };
    // An absent key falls back to the built-in default; a key set to an empty string opens for
    // nothing, not even an empty password.
    const Case cases[] = {
        {"absent key: the built-in default", nullptr, "k7a3m9e2r8o4", true},
        {"absent key, nothing typed", nullptr, "", false},
        {"own password", "minha-senha", "minha-senha", true},
        {"own password, the default typed", "minha-senha", "k7a3m9e2r8o4", false},
        {"blanked key, nothing typed", "", "", false},
        {"blanked key, the default typed", "", "k7a3m9e2r8o4", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Deleting the file makes each case start with no Servico key at all.
        QFile::remove(QDir(conf.path()).filePath(QStringLiteral("Vorso.conf")));
        if (c.configured)
            settings::setValue(QStringLiteral("Servico"), QStringLiteral("Senha"), QString::fromUtf8(c.configured));
        program::resetEnding();
        prompter.clear();
        // A fresh dialog per case, built after the configuration for that case is in place.
        TfrmLogin d;
        login(d, QStringLiteral("Halvorin"), QString::fromUtf8(c.typed));
        EXPECT_EQ(d.fecha, c.opens);
        EXPECT_EQ(program::ending(), !c.opens);
        // A refusal gives exactly the one message; an accepted login gives none.
        EXPECT_EQ(prompter.texts(), c.opens ? QStringList() : QStringList{QStringLiteral("Acesso negado!!")});
    }
}

TEST_F(LoginDialog, ShownAfterTheProgramWasAskedToEndClosesAtOnce)
{
    // An installed update asked the program to end before the dialog ran its own loop.
    program::end(0);
    // Stays false as long as exec() returns on its own.
    bool rescued = false;
    // Only a rescue for a dialog that would otherwise wait for ever.
    QTimer::singleShot(10000, dialog.get(), [&] {
        rescued = true;
        dialog->done(QDialog::Accepted);
    });
    // exec() is expected to return straight away because the program was asked to end before it
    // started.
    dialog->exec();
    EXPECT_FALSE(rescued);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->fecha);
    // Rejected, not the Accepted the rescue would set, shows the dialog closed itself.
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

} // namespace
