#include "mainwindow_helpers.h"

#include "app/Startup.h"

#include <QGuiApplication>
#include <QTimer>

using namespace mainwindow_testing;

namespace {

// The whole start: data module, login, main window and message loop.
struct StartupSequence : ::testing::Test {
    void SetUp() override
    {
        resetProgramState();
        settings::setFile(QDir(conf.path()).filePath(QStringLiteral("Vorso.conf")));
        const QString file = testing_support::newDatabaseFile(data.path());
        {
            // No update check against the maker's site during these runs.
            QSqlDatabase setup = db::open(file, QStringLiteral("startup-setup"));
            db::exec(setup, QStringLiteral("UPDATE Controle SET DataSite = '2999-01-01'"));
        }
        db::close(QStringLiteral("startup-setup"));
        settings::setValue(QStringLiteral("Dados"), QStringLiteral("Banco"), data.path());
    }
    void TearDown() override
    {
        delete dmPesquisas;
        delete dmPrincipal;
        db::close();
        flushDeletes();
        hooks::AtualizaEstruturaBanco = nullptr;
        resetProgramState();
        QLocale::setDefault(QLocale::c());
    }
    int run() { return app::runProgram(*static_cast<QApplication*>(QCoreApplication::instance())); }

    QTemporaryDir conf;
    QTemporaryDir data;
    testing_support::FakePrompter prompter;
};

TEST_F(StartupSequence, ServiceLoginOpensTheMainWindowUntilSair)
{
    bool sawWindow = false;
    prompter.onDialog([&](QDialog* d) {
        auto* login = dynamic_cast<TfrmLogin*>(d);
        EXPECT_NE(login, nullptr);
        EXPECT_EQ(frmPrincipal, nullptr);
        EXPECT_NE(dmPrincipal, nullptr);
        EXPECT_NE(dmPesquisas, nullptr);
        login->txtUsuario->setText(QStringLiteral("Halvorin"));
        login->txtSenha->setText(QStringLiteral("k7a3m9e2r8o4"));
        login->btnConfirma->click();
        // Once the message loop runs, the user leaves through "Sair".
        QTimer::singleShot(0, [&] {
            sawWindow = frmPrincipal && frmPrincipal->isVisible();
            if (frmPrincipal)
                frmPrincipal->clica(QStringLiteral("Sair1"));
        });
        return login->result();
    });
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("Vorso - Quindral"));
    EXPECT_TRUE(sawWindow);
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join(u'|').toStdString();
    EXPECT_EQ(frmPrincipal, nullptr);
    EXPECT_EQ(dmPrincipal->Banco, data.path());
}

TEST_F(StartupSequence, CancelledLoginEndsBeforeAnyWindow)
{
    prompter.onDialog([](QDialog* d) {
        static_cast<TfrmLogin*>(d)->btnCancela->click();
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(frmPrincipal, nullptr);
    EXPECT_EQ(frmLogin, nullptr);
    EXPECT_TRUE(program::ending());
}

TEST_F(StartupSequence, MissingDatabaseEndsWithTheConnectionError)
{
    // The key names a folder without Dados.mdb and the folder dialog is cancelled.
    QTemporaryDir empty;
    settings::setValue(QStringLiteral("Dados"), QStringLiteral("Banco"), empty.path());
    prompter.onDialog([](QDialog* d) { return d->reject(), int(QDialog::Rejected); });
    EXPECT_NE(run(), 0);
    ASSERT_GE(prompter.shown().size(), 2);
    EXPECT_EQ(prompter.shown().first().text, QStringLiteral("Informe o caminho onde encontra-se o banco de dados!"));
    EXPECT_EQ(prompter.shown().last().title, QStringLiteral("Erro"));
    EXPECT_EQ(frmPrincipal, nullptr);
}

} // namespace
