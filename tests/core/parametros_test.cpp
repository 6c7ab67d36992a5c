// System parameters (proxy) and the about box.
#include "core/config/Parametros.h"
#include "core/config/Secrets.h"
#include "core/config/Settings.h"
#include "core/config/Sobre.h"
#include "core/forms/FormOpener.h"
#include "support/FakePrompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct ParametrosDialog : ::testing::Test {
    QTemporaryDir dir;
    void SetUp() override { settings::setFile(dir.filePath(QStringLiteral("Vorso.conf"))); }
    void TearDown() override { settings::setFile({}); }
    QString raw(const QString& key) const
    {
        return QSettings(settings::file(), QSettings::IniFormat).value(QStringLiteral("Proxy/") + key).toString();
    }
};

TEST_F(ParametrosDialog, SavesTheProxyWithItsCredentialsEncryptedAndReadsThemBack)
{
    auto* form = forms::make<TfrmParametros>();
    QPointer<TfrmParametros> guard(form);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Parâmetros do sistema"));
    EXPECT_FALSE(form->ckProxy->isChecked());
    EXPECT_FALSE(form->txtServidorProxy->isEnabled());
    EXPECT_EQ(form->txtSenhaProxy->echoMode(), QLineEdit::Password);

    form->ckProxy->click();
    EXPECT_TRUE(form->txtSenhaProxy->isEnabled());
    form->txtServidorProxy->setText(QStringLiteral("proxy.sindicato.local"));
    form->txtPortaProxy->setText(QStringLiteral("3128"));
    form->txtUsuarioProxy->setText(QStringLiteral("joão"));
    form->txtSenhaProxy->setText(QStringLiteral("s3nh@ secreta"));
    form->btnOk->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull()); // frees itself when closed

    EXPECT_EQ(raw(QStringLiteral("Proxy")), QStringLiteral("1"));
    EXPECT_EQ(raw(QStringLiteral("Servidor")), QStringLiteral("proxy.sindicato.local"));
    EXPECT_EQ(raw(QStringLiteral("Porta")), QStringLiteral("3128"));
    EXPECT_TRUE(secrets::isEncrypted(raw(QStringLiteral("Senha"))));
    EXPECT_TRUE(secrets::isEncrypted(raw(QStringLiteral("Usuario"))));
    QFile conf(settings::file());
    conf.open(QIODevice::ReadOnly);
    EXPECT_FALSE(conf.readAll().contains("secreta"));

    const std::unique_ptr<TfrmParametros> again(forms::make<TfrmParametros>());
    EXPECT_TRUE(again->ckProxy->isChecked());
    EXPECT_TRUE(again->txtSenhaProxy->isEnabled());
    EXPECT_EQ(again->txtUsuarioProxy->text(), QStringLiteral("joão"));
    EXPECT_EQ(again->txtSenhaProxy->text(), QStringLiteral("s3nh@ secreta"));
}

TEST_F(ParametrosDialog, TheProxyPortTakesAPortNumberOnly)
{
    const std::unique_ptr<TfrmParametros> form(forms::make<TfrmParametros>());
    form->ckProxy->click();
    struct Case {
        const char* typed;
        const char* kept;
    } cases[] = {
        {"3128", "3128"},  {"31a2b8", "3128"}, {"8080x", "8080"}, {"65535", "65535"}, {"65536", "6553"},
        {"99999", "9999"}, {"0", ""},          {"-1", "1"},       {"porta", ""},
    };
    for (const Case& c : cases) {
        form->txtPortaProxy->clear();
        form->txtPortaProxy->setFocus();
        QTest::keyClicks(form->txtPortaProxy, QString::fromLatin1(c.typed));
        EXPECT_EQ(form->txtPortaProxy->text(), QString::fromLatin1(c.kept)) << c.typed;
    }
}

TEST_F(ParametrosDialog, ClearingTheBoxEmptiesTheFieldsAndStoresThemEmpty)
{
    settings::setValue(QStringLiteral("Proxy"), QStringLiteral("Proxy"), QStringLiteral("1"));
    settings::setValue(QStringLiteral("Proxy"), QStringLiteral("Servidor"), QStringLiteral("p"));
    settings::setValue(QStringLiteral("Proxy"), QStringLiteral("Senha"), secrets::encrypt(QStringLiteral("x")));
    const std::unique_ptr<TfrmParametros> form(forms::make<TfrmParametros>());
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(form->txtSenhaProxy->text(), QStringLiteral("x"));
    form->ckProxy->click();
    for (QLineEdit* e : {form->txtServidorProxy, form->txtPortaProxy, form->txtUsuarioProxy, form->txtSenhaProxy}) {
        EXPECT_TRUE(e->text().isEmpty());
        EXPECT_FALSE(e->isEnabled());
    }
    form->btnAplica->click();
    EXPECT_EQ(raw(QStringLiteral("Proxy")), QStringLiteral("0"));
    EXPECT_EQ(raw(QStringLiteral("Servidor")), QString());
    EXPECT_EQ(raw(QStringLiteral("Senha")), QString());
}

TEST_F(ParametrosDialog, CancelWritesNothingAndEnterMovesOn)
{
    auto* form = forms::make<TfrmParametros>();
    QPointer<TfrmParametros> guard(form);
    form->show();
    QApplication::setActiveWindow(form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    form->ckProxy->click();
    form->txtServidorProxy->setFocus();
    QTest::keyClicks(form->txtServidorProxy, QStringLiteral("servidor"));
    QTest::keyClick(form->txtServidorProxy, Qt::Key_Return);
    EXPECT_TRUE(form->txtPortaProxy->hasFocus());
    EXPECT_FALSE(guard.isNull()); // Enter did not close the dialog
    form->btnCancela->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    EXPECT_TRUE(raw(QStringLiteral("Servidor")).isEmpty());
    EXPECT_TRUE(raw(QStringLiteral("Proxy")).isEmpty());
}

TEST(SobreDialog, ShowsTheVersionAndEscapeCloses)
{
    auto* form = new TformSobre;
    QPointer<TformSobre> guard(form);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Sobre o Vorso - Quindral"));
    EXPECT_EQ(form->lblVersao->text(), QStringLiteral("8.0.0"));
    EXPECT_FALSE(form->lblMdac->text().isEmpty());
    form->show();
    QTest::keyClick(form, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

} // namespace

namespace {

TEST_F(ParametrosDialog, AnUnusableKeyFileIsReportedAndNothingIsStoredInTheClear)
{
    QDir(dir.path()).mkdir(QStringLiteral("Vorso.key")); // a folder where the key file should be
    testing_support::FakePrompter prompter;
    const std::unique_ptr<TfrmParametros> form(forms::make<TfrmParametros>());
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    form->ckProxy->click();
    form->txtServidorProxy->setText(QStringLiteral("p"));
    form->txtSenhaProxy->setText(QStringLiteral("secreta"));
    form->btnAplica->click();
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_TRUE(prompter.shown()[0].text.contains(QStringLiteral("arquivo de chave")));
    EXPECT_EQ(raw(QStringLiteral("Senha")), QString());
    EXPECT_EQ(raw(QStringLiteral("Servidor")), QStringLiteral("p"));
}

} // namespace
