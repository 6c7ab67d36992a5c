// System parameters (proxy) and the about box.
#include "core/config/Parametros.h"
#include "core/config/Secrets.h"
#include "core/config/Settings.h"
#include "core/config/Sobre.h"
#include "core/forms/FormOpener.h"
#include "support/FakePrompter.h"
#include "support/SmallDisk.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"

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
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using testing_support::child;

namespace {

// Points the settings at a file in a temporary folder for each test and offers raw() and fill()
// for inspecting the stored file and exhausting a small disk.
struct ParametrosDialog : ::testing::Test {
    QTemporaryDir dir;
    testing_support::TempDatabase database; // the proxy credentials are sealed with its key
    // Each test gets an empty configuration file of its own; TearDown unsets it again.
    void SetUp() override { settings::setFile(dir.filePath(QStringLiteral("Vorso.conf"))); }
    void TearDown() override { settings::setFile({}); }
    // Reads the value under Proxy/<key> straight from the INI file with QSettings, so tests see
    // what is on disk, still sealed where it was sealed, rather than what the settings layer hands
    // back.
    QString raw(const QString& key) const
    {
        return QSettings(settings::file(), QSettings::IniFormat).value(QStringLiteral("Proxy/") + key).toString();
    }
    // Whatever room is left on the disk goes to another file.
    static void fill(const testing_support::SmallDisk& disk)
    {
        QFile filler(QDir(disk.path()).filePath(QStringLiteral("cheio")));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        // Stops at the first short write or failed flush, which is where the disk has run out of
        // room.
        while (filler.write(block) == block.size() && filler.flush()) { }
    }
};

TEST_F(ParametrosDialog, SavesTheProxyWithItsCredentialsEncryptedAndReadsThemBack)
{
    // forms::make hands back a raw pointer; the QPointer turns null once the form deletes itself.
    auto* form = forms::make<TfrmParametros>();
    QPointer<TfrmParametros> guard(form);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Parâmetros do sistema"));
    // A fresh configuration starts with the proxy off and its fields disabled, the password edit
    // masked.
    EXPECT_FALSE(child<QCheckBox>(form, "ckProxy")->isChecked());
    EXPECT_FALSE(child<QLineEdit>(form, "txtServidorProxy")->isEnabled());
    EXPECT_EQ(child<QLineEdit>(form, "txtSenhaProxy")->echoMode(), QLineEdit::Password);

    child<QCheckBox>(form, "ckProxy")->click();
    EXPECT_TRUE(child<QLineEdit>(form, "txtSenhaProxy")->isEnabled());
    child<QLineEdit>(form, "txtServidorProxy")->setText(QStringLiteral("proxy.sindicato.local"));
    child<QLineEdit>(form, "txtPortaProxy")->setText(QStringLiteral("3128"));
    child<QLineEdit>(form, "txtUsuarioProxy")->setText(QStringLiteral("joão"));
    child<QLineEdit>(form, "txtSenhaProxy")->setText(QStringLiteral("s3nh@ secreta"));
    child<QPushButton>(form, "btnOk")->click();
    // Runs the pending deleteLater of the closed form, so the guard check below sees it gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull()); // frees itself when closed

    // The tick is stored as "1", server and port in plain text, user and password sealed.
    EXPECT_EQ(raw(QStringLiteral("Proxy")), QStringLiteral("1"));
    EXPECT_EQ(raw(QStringLiteral("Servidor")), QStringLiteral("proxy.sindicato.local"));
    EXPECT_EQ(raw(QStringLiteral("Porta")), QStringLiteral("3128"));
    EXPECT_TRUE(secrets::isEncrypted(raw(QStringLiteral("Senha"))));
    EXPECT_TRUE(secrets::isEncrypted(raw(QStringLiteral("Usuario"))));
    QFile conf(settings::file());
    conf.open(QIODevice::ReadOnly);
    // The password's plain text must not appear anywhere in the file bytes.
    EXPECT_FALSE(conf.readAll().contains("secreta"));

    // A second form reads the sealed values back and shows them decrypted, with the box ticked and
    // the fields enabled.
    const std::unique_ptr<TfrmParametros> again(forms::make<TfrmParametros>());
    EXPECT_TRUE(child<QCheckBox>(again, "ckProxy")->isChecked());
    EXPECT_TRUE(child<QLineEdit>(again, "txtSenhaProxy")->isEnabled());
    EXPECT_EQ(child<QLineEdit>(again, "txtUsuarioProxy")->text(), QStringLiteral("joão"));
    EXPECT_EQ(child<QLineEdit>(again, "txtSenhaProxy")->text(), QStringLiteral("s3nh@ secreta"));
}

// Each case types a string key by key and checks what the port edit kept.
TEST_F(ParametrosDialog, TheProxyPortTakesAPortNumberOnly)
{
    const std::unique_ptr<TfrmParametros> form(forms::make<TfrmParametros>());
    child<QCheckBox>(form, "ckProxy")->click();
    struct Case {
        const char* typed;
        const char* kept;
    } cases[] = {
        {"3128", "3128"},  {"31a2b8", "3128"}, {"8080x", "8080"}, {"65535", "65535"}, {"65536", "6553"},
        {"99999", "9999"}, {"0", ""},          {"-1", "1"},       {"porta", ""},
    };
    for (const Case& c : cases) {
        // Cleared and focused before each case so key clicks start from an empty edit.
        child<QLineEdit>(form, "txtPortaProxy")->clear();
        child<QLineEdit>(form, "txtPortaProxy")->setFocus();
        QTest::keyClicks(child<QLineEdit>(form, "txtPortaProxy"), QString::fromLatin1(c.typed));
        EXPECT_EQ(child<QLineEdit>(form, "txtPortaProxy")->text(), QString::fromLatin1(c.kept)) << c.typed;
    }
}

TEST_F(ParametrosDialog, ClearingTheBoxEmptiesTheFieldsAndStoresThemEmpty)
{
    // Seeds a ticked proxy with a sealed password so the form opens with filled fields.
    settings::setValue(QStringLiteral("Proxy"), QStringLiteral("Proxy"), QStringLiteral("1"));
    settings::setValue(QStringLiteral("Proxy"), QStringLiteral("Servidor"), QStringLiteral("p"));
    settings::setValue(QStringLiteral("Proxy"), QStringLiteral("Senha"), secrets::encrypt(QStringLiteral("x")));
    const std::unique_ptr<TfrmParametros> form(forms::make<TfrmParametros>());
    // The unique_ptr owns the form, so self-deletion on close is switched off.
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    // The sealed password is shown decrypted.
    EXPECT_EQ(child<QLineEdit>(form, "txtSenhaProxy")->text(), QStringLiteral("x"));
    // The box starts ticked, so this click unticks it, which is expected to empty and disable all
    // four fields.
    child<QCheckBox>(form, "ckProxy")->click();
    for (QLineEdit* e : {child<QLineEdit>(form, "txtServidorProxy"), child<QLineEdit>(form, "txtPortaProxy"),
                         child<QLineEdit>(form, "txtUsuarioProxy"), child<QLineEdit>(form, "txtSenhaProxy")}) {
        EXPECT_TRUE(e->text().isEmpty());
        EXPECT_FALSE(e->isEnabled());
    }
    // Apply stores the emptied state: Proxy "0" and empty server and password.
    child<QPushButton>(form, "btnAplica")->click();
    EXPECT_EQ(raw(QStringLiteral("Proxy")), QStringLiteral("0"));
    EXPECT_EQ(raw(QStringLiteral("Servidor")), QString());
    EXPECT_EQ(raw(QStringLiteral("Senha")), QString());
}

TEST_F(ParametrosDialog, CancelWritesNothingAndEnterMovesOn)
{
    auto* form = forms::make<TfrmParametros>();
    QPointer<TfrmParametros> guard(form);
    form->show();
    // The window must be active for focus and the key clicks below to reach the edits.
    QApplication::setActiveWindow(form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    child<QCheckBox>(form, "ckProxy")->click();
    child<QLineEdit>(form, "txtServidorProxy")->setFocus();
    QTest::keyClicks(child<QLineEdit>(form, "txtServidorProxy"), QStringLiteral("servidor"));
    // Return in the server edit moves focus to the port edit instead of accepting the dialog.
    QTest::keyClick(child<QLineEdit>(form, "txtServidorProxy"), Qt::Key_Return);
    EXPECT_TRUE(child<QLineEdit>(form, "txtPortaProxy")->hasFocus());
    EXPECT_FALSE(guard.isNull()); // Enter did not close the dialog
    // Cancel closes and deletes the form without writing: the keys stay absent, so raw() returns
    // empty strings.
    child<QPushButton>(form, "btnCancela")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    EXPECT_TRUE(raw(QStringLiteral("Servidor")).isEmpty());
    EXPECT_TRUE(raw(QStringLiteral("Proxy")).isEmpty());
}

TEST(SobreDialog, ShowsTheVersionAndEscapeCloses)
{
    // Created with new and tracked by a QPointer, because Escape is expected to close and delete
    // it.
    auto* form = new TformSobre;
    QPointer<TformSobre> guard(form);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Sobre o Vorso - Quindral"));
    EXPECT_EQ(child<QLabel>(form, "lblVersao")->text(), QStringLiteral("8.0.1"));
    // The second label only has to show something.
    EXPECT_FALSE(child<QLabel>(form, "lblMdac")->text().isEmpty());
    form->show();
    QTest::keyClick(form, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

} // namespace

namespace {

TEST_F(ParametrosDialog, AnUnusableKeyFileIsReportedAndNothingIsStoredInTheClear)
{
    // A folder where the database's key file should be.
    QFile::remove(secrets::keyFile());
    QDir(database.folder()).mkdir(QStringLiteral("Dados.key"));
    testing_support::FakePrompter prompter;
    const std::unique_ptr<TfrmParametros> form(forms::make<TfrmParametros>());
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    child<QCheckBox>(form, "ckProxy")->click();
    child<QLineEdit>(form, "txtServidorProxy")->setText(QStringLiteral("p"));
    child<QLineEdit>(form, "txtSenhaProxy")->setText(QStringLiteral("secreta"));
    // Apply reports the key file problem once; the password is left empty rather than written
    // unsealed, while the plain server name is still stored.
    child<QPushButton>(form, "btnAplica")->click();
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_TRUE(prompter.shown()[0].text.contains(QStringLiteral("arquivo de chave")));
    EXPECT_EQ(raw(QStringLiteral("Senha")), QString());
    EXPECT_EQ(raw(QStringLiteral("Servidor")), QStringLiteral("p"));
}

} // namespace

// A configuration that cannot be written (the disk of the program's folder is full) is said to
// the clerk, never kept in memory without a word; the file on the disk stays as it was.
TEST_F(ParametrosDialog, ASaveOntoAFullDiskSaysTheConfigurationWasNotSaved)
{
    // A 64 KiB disk; the test is skipped where one cannot be made, with the reason in the skip
    // message.
    testing_support::SmallDisk disk(64 * 1024);
    if (!disk.ok())
        GTEST_SKIP() << disk.reason().toStdString();
    const QString conf = QDir(disk.path()).filePath(QStringLiteral("Vorso.conf"));
    {
        QFile f(conf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file holds a known content before the disk is filled.
        f.write("[Proxy]\nProxy=0\n");
    }
    settings::setFile(conf);
    // Filled after the configuration exists, so the file is present but cannot be rewritten.
    fill(disk);
    testing_support::FakePrompter prompter;
    const std::unique_ptr<TfrmParametros> form(forms::make<TfrmParametros>());
    form->show();
    child<QCheckBox>(form, "ckProxy")->click();
    child<QLineEdit>(form, "txtServidorProxy")->setText(QStringLiteral("proxy.sindicato.local"));
    child<QLineEdit>(form, "txtPortaProxy")->setText(QStringLiteral("3128"));
    child<QPushButton>(form, "btnAplica")->click();

    // The expected message names the file and the full disk and warns that the change lasts only
    // until the program closes.
    const QString expected = QStringLiteral("A configuração não foi salva: não foi possível gravar o arquivo \"")
        + conf + QStringLiteral("\" (o disco está cheio).\nA alteração vale somente até o programa ser fechado.");
    // Joined with '|' so any extra message shows up in the comparison as one string.
    EXPECT_EQ(prompter.texts().join(u'|').toStdString(), expected.toStdString());
    QFile f(conf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file keeps its earlier bytes: a failed save leaves no half-written configuration behind.
    EXPECT_EQ(f.readAll(), QByteArray("[Proxy]\nProxy=0\n"));
}

// On a configuration file that cannot be written, OK says that the configuration was not saved
// only where the clerk set a value the file neither holds nor gives by lacking its key: a file
// without the proxy's keys, or one holding the proxy and its sealed credentials, confirmed as
// shown, says nothing. The file stays as it was.
TEST_F(ParametrosDialog, OnAFileThatCannotBeWrittenOnlyTheClerksChangeIsSaidNotSaved)
{
    testing_support::SmallDisk disk(64 * 1024);
    if (!disk.ok())
        GTEST_SKIP() << disk.reason().toStdString();
    // A change that does nothing, for the cases confirmed exactly as shown.
    const std::function<void(TfrmParametros*)> nada = [](TfrmParametros*) {};
    // One case: whether the file starts with the proxy keys, what the clerk changes before OK and
    // whether the not-saved message is expected.
    const struct {
        const char* name;
        bool proxy; // the file holds the proxy and its credentials (else other keys only)
        std::function<void(TfrmParametros*)> change;
        bool said;
    } cases[] = {
        {"no proxy key, nothing changed", false, nada, false},
        {"the proxy and its credentials, nothing changed", true, nada, false},
        {"no proxy key, the proxy ticked", false,
         [](TfrmParametros* f) {
             child<QCheckBox>(f, "ckProxy")->click();
             child<QLineEdit>(f, "txtServidorProxy")->setText(QStringLiteral("proxy.sindicato.local"));
         },
         true},
        {"the proxy and its credentials, the password changed", true,
         [](TfrmParametros* f) { child<QLineEdit>(f, "txtSenhaProxy")->setText(QStringLiteral("outra")); }, true},
    };
    // A file of its own for each case, all written before the disk is full.
    QStringList confs;
    QList<QByteArray> bytes;
    for (const auto& c : cases) {
        // Named by the list size before appending, so the cases get Vorso0.conf, Vorso1.conf and
        // so on.
        confs << QDir(disk.path()).filePath(QStringLiteral("Vorso%1.conf").arg(confs.size()));
        settings::setFile(confs.last());
        // Every file holds a key outside the proxy section, so none of them is empty.
        ASSERT_TRUE(settings::setValue(QStringLiteral("Outra"), QStringLiteral("Chave"), QStringLiteral("1")));
        if (c.proxy)
            for (const auto& [key, value] : {std::pair{QStringLiteral("Proxy"), QStringLiteral("1")},
                                             std::pair{QStringLiteral("Servidor"), QStringLiteral("proxy.sindicato.local")},
                                             std::pair{QStringLiteral("Porta"), QStringLiteral("3128")},
                                             std::pair{QStringLiteral("Usuario"), secrets::encrypt(QStringLiteral("joão"))},
                                             std::pair{QStringLiteral("Senha"), secrets::encrypt(QStringLiteral("s3nh@"))}})
                ASSERT_TRUE(settings::setValue(QStringLiteral("Proxy"), key, value));
        // The starting bytes of each file are kept to check later that OK left them untouched.
        QFile f(confs.last());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        bytes << f.readAll();
    }
    // The disk is filled only after all the files are written.
    fill(disk);
    for (qsizetype i = 0; i < confs.size(); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        // Each case reopens its own file as the configuration.
        settings::setFile(confs[i]);
        testing_support::FakePrompter prompter;
        const std::unique_ptr<TfrmParametros> form(forms::make<TfrmParametros>());
        // The unique_ptr owns the form, so it must not delete itself when OK closes it.
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        form->show();
        c.change(form.get());
        child<QPushButton>(form, "btnOk")->click();
        // Only a real change by the clerk gives the not-saved message; confirming what the file
        // already holds, or lacks, gives none.
        EXPECT_EQ(prompter.texts(), c.said ? QStringList{settings::notSavedMessage()} : QStringList{});
        QFile f(confs[i]);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), bytes[i]);
    }
}
