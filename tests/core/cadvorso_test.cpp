// The union record editor, driven offscreen on a new database, and the secrets key it shares
// with the other desks of that database.
#include "core/config/Parametros.h"
#include "core/config/Secrets.h"
#include "core/config/Settings.h"
#include "core/data/DataModulePrincipal.h"
#include "core/database/BackupFile.h"
#include "core/database/BackupRest.h"
#include "core/forms/FormOpener.h"
#include "core/forms/Pesquisa.h"
#include "core/online/FuncoesRede.h"
#include "core/union/CadVorso.h"
#include "core/union/ControlesDados.h"
#include "platform/db/Database.h"
#include "platform/net/Smtp.h"
#include "support/FakePrompter.h"
#include "support/FilePermissions.h"
#include "support/ReplyServer.h"
#include "support/ShowField.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSet>
#include <QSettings>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>
#include <openssl/evp.h>
#include <unistd.h>

using testing_support::child;
using testing_support::FakePrompter;
using testing_support::ReplyServer;
using testing_support::TempDatabase;
using testing_support::UnderFilePermissions;

namespace {

// Fixture for the union record editor TformCadVorso. Each test gets its own database, an empty
// configuration file in configDir and its own TdmPrincipal, registered as the instance forms look
// up; TearDown undoes SetUp in reverse. Tests open the editor with openForm and act on its
// controls by object name. They save or cancel through btnSalvar and btnCancelar, run settle() so
// the closed form is gone, then read the stored row with column().
class CadVorsoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fresh configuration file per test, inside configDir; TearDown detaches it before
        // configDir is removed.
        settings::setFile(QDir(configDir.path()).filePath(QStringLiteral("Vorso.conf")));
        // Registers dm as the TdmPrincipal instance that forms find; TearDown forgets it before
        // dm, a member, is destroyed.
        forms::setInstance<TdmPrincipal>(&dm);
        // Reads the union row into dm's shared copy, as a start of the program would.
        dm.abreSindicato();
        // Empties the SMTP client's settings so a test can tell whether a save set them up again.
        net::smtp().configure({});
    }
    void TearDown() override
    {
        // Deletes an editor still open; the pointer is null when the editor already closed itself.
        delete form.data();
        forms::forget<TdmPrincipal>();
        net::smtp().configure({});
        settings::setFile(QString());
    }

    // Replaces any open editor with a new one, shown and made the active window, so focus-driven
    // behaviour such as leaving the CEP or Enter moving on works as it does for a user. Activation
    // is waited for; the result is discarded.
    TformCadVorso* openForm()
    {
        delete form.data();
        form = forms::create<TformCadVorso>();
        form->show();
        QApplication::setActiveWindow(form);
        (void)QTest::qWaitForWindowActive(form);
        return form;
    }
    // Lets the closed form go away (it deletes itself on close).
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Finds a child of type W by name, for controls the tests reach through a base type such as
    // QLineEdit. A missing child is a failed expectation naming it, and null is returned.
    template <class W> W* find(const char* name) const
    {
        W* w = form->findChild<W*>(QString::fromLatin1(name));
        EXPECT_TRUE(w) << name;
        return w;
    }
    // Types text into w as a user would: focus first, as a click would give. In a line edit the
    // whole text is selected first, so the typing replaces the value; other widgets, such as
    // memos, receive the text at the cursor.
    static void type(QWidget* w, const QString& text)
    {
        w->setFocus();
        if (auto* line = qobject_cast<QLineEdit*>(w))
            line->selectAll();
        typeKeys(w, text);
    }
    // Key presses carrying the text (QTest's own helpers take ASCII only).
    static void typeKeys(QWidget* w, const QString& text)
    {
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &release);
        }
    }
    // Selects the item whose data equals key and emits activated, as a pick by the user does;
    // setCurrentIndex alone does not emit activated. An absent key fails the assertion and returns
    // without choosing.
    static void choose(QComboBox* combo, const QVariant& key)
    {
        const int i = combo->findData(key);
        ASSERT_GE(i, 0);
        combo->setCurrentIndex(i);
        Q_EMIT combo->activated(i);
    }
    // Reads one column of the union row straight from the database, bypassing both the editor and
    // dm. name is placed into the SQL text, so it must be a column name.
    static QVariant column(const char* name)
    {
        return db::scalar(QStringLiteral("SELECT %1 FROM Sindicato ORDER BY SindicatoID LIMIT 1").arg(QLatin1String(name)));
    }
    // Writes a column behind the editor's back and reads the shared copy again, as a start
    // of the program would.
    void setColumn(const char* name, const QVariant& value)
    {
        db::exec(QStringLiteral("UPDATE Sindicato SET %1 = ?").arg(QLatin1String(name)), {value});
        dm.abreSindicato();
    }
    // Creates a 24×12 image filled with one colour, saves it in format and returns the file's
    // exact bytes, so stored columns can be compared with the file byte for byte.
    static QByteArray writeImage(const QString& path, const char* format)
    {
        QImage image(24, 12, QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        EXPECT_TRUE(image.save(path, format));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    // Built first and destroyed last among the members, so the database outlives the form and dm.
    TempDatabase database;
    // Records messages and file requests, and answers questions, file choosers and dialogs as
    // scripted.
    FakePrompter prompter;
    QTemporaryDir configDir;
    // Null once the editor has deleted itself on close.
    QPointer<TformCadVorso> form;
    TdmPrincipal dm; // its shared copy of the union record is what the other forms read
};

} // namespace

TEST_F(CadVorsoTest, OpensOnTheUnionRowInEditState)
{
    // Written before the editor opens, so the first page shows it.
    setColumn("NomeAbrv", QStringLiteral("SINDICATO X"));
    openForm();
    // The editor opens straight into Edit on the union row, at the top-left corner, on its first
    // page.
    EXPECT_EQ(form->tbSindicato->state(), db::Dataset::Edit);
    EXPECT_EQ(form->pos(), QPoint(0, 0));
    EXPECT_EQ(child<QTabWidget>(form, "PageControl1")->currentIndex(), 0);
    EXPECT_EQ(child<QTabWidget>(form, "PageControl1")->tabText(0), QStringLiteral("Sindicato"));
    EXPECT_EQ(child<dbui::DBEdit>(form, "txtNomeAbrv")->text(), QStringLiteral("SINDICATO X"));
    const QStringList pages{QStringLiteral("Sindicato"),       QStringLiteral("Carteirinha"),
                            QStringLiteral("Boletos / Guias"), QStringLiteral("Regras do Sindicato"),
                            QStringLiteral("Regras Dentista"), QStringLiteral("Envio de SMS / E-mail")};
    for (int i = 0; i < pages.size(); ++i)
        EXPECT_EQ(child<QTabWidget>(form, "PageControl1")->tabText(i), pages[i]);
    const QStringList kinds{
        QStringLiteral("Associativa"), QStringLiteral("Confederativa"), QStringLiteral("Negocial / Assistencial"),
        QStringLiteral("Sindical"),    QStringLiteral("Sócio/Usuário"), QStringLiteral("Outras Guias"),
        QStringLiteral("Acordos")};
    // The pcBoletos tabs list the slip kinds in this order, so index 2 is "Negocial /
    // Assistencial".
    ASSERT_EQ(child<QTabWidget>(form, "pcBoletos")->count(), kinds.size());
    for (int i = 0; i < kinds.size(); ++i)
        EXPECT_EQ(child<QTabWidget>(form, "pcBoletos")->tabText(i), kinds[i]);
    // "&" marks the mnemonic letter of each button.
    EXPECT_EQ(child<QToolButton>(form, "btnSalvar")->text(), QStringLiteral("&Salva"));
    EXPECT_EQ(child<QToolButton>(form, "btnCancelar")->text(), QStringLiteral("&Cancela"));
    // The values shown here but changed elsewhere cannot be changed.
    EXPECT_FALSE(child<dbui::DBRadioGroup>(form, "rgNomeArquivo")->isEnabled());
    EXPECT_FALSE(child<dbui::DBCheckBox>(form, "ckNomeContribArq")->isEnabled());
    EXPECT_FALSE(child<dbui::DBRadioGroup>(form, "rgTipoEnvioSMS")->isEnabled());
    // The kind of e-mail is chosen here: nowhere else can SMTP be switched on.
    EXPECT_TRUE(child<dbui::DBRadioGroup>(form, "gbTipoEnvioEmail")->isEnabled());
}

TEST_F(CadVorsoTest, AgeLimitsAndTheModemPortTakeWhatTheirColumnsHold)
{
    openForm();
    auto* filho = form->findChild<QLineEdit*>(QStringLiteral("txtIdadeExclusao"));
    auto* filha = form->findChild<QLineEdit*>(QStringLiteral("txtIdadeExclusaoF"));
    ASSERT_TRUE(filho && filha);
    // Ages are words: 0 to 65535.
    struct Case {
        const char* typed;
        const char* kept;
    } cases[] = {{"21", "21"}, {"0", "0"}, {"65535", "65535"}, {"65536", "6553"}, {"99999", "9999"}, {"2a1", "21"}, {"-5", "5"}};
    // Each round clears txtIdadeExclusaoF before typing, so only the last case's "5" is saved.
    for (const Case& c : cases) {
        filha->selectAll();
        filha->setFocus();
        filha->del();
        QTest::keyClicks(filha, QString::fromLatin1(c.typed));
        EXPECT_EQ(filha->text(), QString::fromLatin1(c.kept)) << c.typed;
    }
    // txtIdadeExclusao gets 24 for the save below.
    filho->setFocus();
    filho->selectAll();
    QTest::keyClicks(filho, QStringLiteral("24"));
    // The modem is a device path.
    auto* porta = form->findChild<QLineEdit*>(QStringLiteral("txtPortaModem3G"));
    ASSERT_TRUE(porta);
    porta->setFocus();
    porta->selectAll();
    QTest::keyClicks(porta, QStringLiteral("/dev/ttyUSB0"));
    child<QToolButton>(form, "btnSalvar")->click();
    settle();
    // The three columns are read as one string: the device path, 24, and the 5 left by the last
    // case.
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT PortaModem3G || ' ' || IdadeExclusao || ' ' || IdadeExclusaoF FROM Sindicato"))
                  .toString(),
              QStringLiteral("/dev/ttyUSB0 24 5"));
}

TEST_F(CadVorsoTest, ChoosingSmtpEnablesItsFieldsAndIsSaved)
{
    // Starts with the other kind (0), so the SMTP fields open disabled.
    setColumn("TipoEnvio_Email", 0);
    openForm();
    QMap<QString, QRadioButton*> kinds;
    // The radio buttons are keyed by their captions.
    for (QRadioButton* b : child<dbui::DBRadioGroup>(form, "gbTipoEnvioEmail")->findChildren<QRadioButton*>())
        kinds.insert(b->text(), b);
    // No Windows program is named on this system.
    ASSERT_EQ(kinds.keys(),
              (QStringList{QStringLiteral("Envio direto pelo servidor SMTP"), QStringLiteral("Programa de e-mail padrão")}));
    // The five controls that take input only while direct SMTP sending is chosen.
    const QList<QWidget*> smtp{child<dbui::DBEdit>(form, "txtUsuarioEmail"), child<DBSecretEdit>(form, "txtSenhaEmail"),
                               child<dbui::DBEdit>(form, "txtPortaEmail"), child<dbui::DBEdit>(form, "txtHostEmail"),
                               child<dbui::DBEdit>(form, "txtEmailEnvio")};
    for (QWidget* w : smtp)
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // Choosing SMTP enables them; choosing the other kind disables them again.
    kinds.value(QStringLiteral("Envio direto pelo servidor SMTP"))->click();
    for (QWidget* w : smtp)
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    kinds.value(QStringLiteral("Programa de e-mail padrão"))->click();
    for (QWidget* w : smtp)
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    kinds.value(QStringLiteral("Envio direto pelo servidor SMTP"))->click();
    type(child<dbui::DBEdit>(form, "txtHostEmail"), QStringLiteral("smtp.exemplo.org"));
    child<QToolButton>(form, "btnSalvar")->click();
    settle();
    // The SMTP kind is stored as 1, together with the typed host.
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT TipoEnvio_Email || ' ' || Host_Email FROM Sindicato")).toString(),
              QStringLiteral("1 smtp.exemplo.org"));
}

TEST_F(CadVorsoTest, SaveStoresEditsOfEveryPageAndCloses)
{
    // A bank account with ID 7 is written before opening, so the account combos list it.
    db::exec(QStringLiteral("INSERT INTO ContasBancarias (ContaBancaria_ID, Banco_ID, Agencia, DigitoAgencia, Conta, "
                            "DigitoConta, Convenio) VALUES (7, '104', '1234', '5', '998877', '1', '112233')"));
    // Municipality code used both to choose the combo item and to check the stored column.
    const int saoPaulo = 3550308;
    openForm();

    // Edits on every page before one save. Values typed as plain digits are stored in display
    // form: CNPJ, CEP and the code get their masks. "1234,56", "25,5" and "40,00" are stored as
    // 123456, 2550 and 4000, in hundredths.
    type(child<dbui::DBMemo>(form, "txtNomeCompleto"), QStringLiteral("Sindicato dos Trabalhadores"));
    type(child<dbui::DBEdit>(form, "txtNomeAbrv"), QStringLiteral("SINTRAB"));
    type(child<dbui::DBEdit>(form, "txtCNPJ"), QStringLiteral("12345678000195"));
    type(child<dbui::DBEdit>(form, "txtCEP"), QStringLiteral("01310100"));
    type(child<dbui::DBEdit>(form, "txtNro"), QStringLiteral("1500"));
    choose(child<dbui::DBLookupCombo>(form, "lcbMunicipio"), saoPaulo);
    EXPECT_EQ(child<dbui::DBLookupCombo>(form, "lcbMunicipio")->currentText(), QStringLiteral("São Paulo - SP"));
    child<dbui::DBCheckBox>(form, "ckSedePropria")->click();

    // Member card.
    type(child<dbui::DBEdit>(form, "txtPresidente"), QStringLiteral("Maria da Silva"));
    // The second radio button of the card document group is stored as 2.
    child<dbui::DBRadioGroup>(form, "rgTipoDocumentoCarteirinha")->findChildren<QRadioButton*>().at(1)->click(); // "CPF"

    // Slips: an account, an amount, a message, instructions and flags.
    choose(child<dbui::DBLookupCombo>(form, "lcbContaAssociativa"), 7);
    // The account combo's text is built from the fields of the row inserted above.
    EXPECT_EQ(child<dbui::DBLookupCombo>(form, "lcbContaAssociativa")->currentText(),
              QStringLiteral("Banco: 104 - Conta: 998877-1 - Agência: 1234-5 - Convênio: 112233"));
    type(find<QLineEdit>("txtValorAssociativa"), QStringLiteral("1234,56"));
    type(find<QLineEdit>("txtLocalPgtoSindical"), QStringLiteral("QUALQUER BANCO"));
    type(find<QPlainTextEdit>("txtInstrucoesNegocial"), QStringLiteral("Não receber após o vencimento"));
    type(find<QLineEdit>("txtCodigo"), QStringLiteral("123456123451"));
    // ControlaSindical is on in a new record, so this click stores 0, while ControlaAssociativa,
    // untouched, stays 1.
    find<QAbstractButton>("ckControlaSindical")->click(); // on by default: now off
    type(find<QLineEdit>("txtValorMensalidade"), QStringLiteral("25,5"));

    // Rules.
    type(find<QLineEdit>("txtIdadeExclusao"), QStringLiteral("21"));
    find<QAbstractButton>("ckBuscaCEP")->click();
    child<dbui::DBCheckBox>(form, "ckCobrarPlanoOdontologico")->click();
    type(child<dbui::DBDecimalEdit>(form, "txtVrPlOdontSocio"), QStringLiteral("40,00"));
    child<DBSpinEdit>(form, "spMaxEmergenciaDentista")->setValue(3);

    // Sending.
    type(find<QLineEdit>("txtSMSPadraoDentista"), QStringLiteral("Lembrete da consulta"));

    // A successful save closes and deletes the editor, clears the opener's instance and shows no
    // message.
    child<QToolButton>(form, "btnSalvar")->click();
    settle();
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(forms::instance<TformCadVorso>(), nullptr);
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join(u'|').toStdString();

    EXPECT_EQ(column("Nome").toString(), QStringLiteral("Sindicato dos Trabalhadores"));
    EXPECT_EQ(column("NomeAbrv").toString(), QStringLiteral("SINTRAB"));
    EXPECT_EQ(column("CNPJ").toString(), QStringLiteral("12.345.678/0001-95"));
    EXPECT_EQ(column("CEP").toString(), QStringLiteral("01310-100"));
    EXPECT_EQ(column("Numero").toString(), QStringLiteral("1500"));
    EXPECT_EQ(column("Municipio_ID").toInt(), saoPaulo);
    EXPECT_EQ(column("SedePropria").toInt(), 1);
    EXPECT_EQ(column("Presidente").toString(), QStringLiteral("Maria da Silva"));
    EXPECT_EQ(column("TipoDocumentoCarteirinha").toInt(), 2);
    EXPECT_EQ(column("ContaAssociativa_ID").toInt(), 7);
    EXPECT_EQ(column("ValorAssociativa").toLongLong(), 123456);
    EXPECT_EQ(column("LocalPgtoSindical").toString(), QStringLiteral("QUALQUER BANCO"));
    EXPECT_EQ(column("InstrucoesNegocial").toString(), QStringLiteral("Não receber após o vencimento"));
    EXPECT_EQ(column("Codigo").toString(), QStringLiteral("123.456.12345-1"));
    EXPECT_EQ(column("ControlaSindical").toInt(), 0);
    EXPECT_EQ(column("ControlaAssociativa").toInt(), 1); // untouched default
    EXPECT_EQ(column("ValorMensalidade").toLongLong(), 2550);
    EXPECT_EQ(column("IdadeExclusao").toInt(), 21);
    EXPECT_EQ(column("BuscaCEP").toInt(), 1);
    EXPECT_EQ(column("CobrarPlanoOdontologico").toInt(), 1);
    EXPECT_EQ(column("VrPlOdontSocio").toLongLong(), 4000);
    EXPECT_EQ(column("MaxEmergenciaDentista").toInt(), 3);
    EXPECT_EQ(column("SMSPadraoDentista").toString(), QStringLiteral("Lembrete da consulta"));
    // Saving updates the one union row; it never adds a row.
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT COUNT(*) FROM Sindicato")).toInt(), 1);
    // The shared copy was read again, with its computed columns.
    EXPECT_EQ(dm.Sindicato(QStringLiteral("NomeAbrv")).toString(), QStringLiteral("SINTRAB"));
    EXPECT_EQ(dm.Sindicato(QStringLiteral("MunicipioUF")).toString(), QStringLiteral("São Paulo - SP"));
}

TEST_F(CadVorsoTest, CancelAndClosingTheWindowDropTheChanges)
{
    // Changing NomeAbrv directly leaves dm's copy without the change, so any later read of the
    // copy would show it.
    db::exec(QStringLiteral("UPDATE Sindicato SET NomeAbrv = 'ANTES'")); // after the shared copy was read
    // The same check for btnCancelar and for closing the window: either way the editor is deleted
    // and the typed name is never stored.
    for (bool viaCancela : {true, false}) {
        SCOPED_TRACE(viaCancela ? "Cancela" : "window closed");
        openForm();
        type(child<dbui::DBEdit>(form, "txtNomeAbrv"), QStringLiteral("DEPOIS"));
        if (viaCancela)
            child<QToolButton>(form, "btnCancelar")->click();
        else
            form->close();
        settle();
        EXPECT_TRUE(form.isNull());
        EXPECT_EQ(forms::instance<TformCadVorso>(), nullptr);
        EXPECT_EQ(column("NomeAbrv").toString(), QStringLiteral("ANTES"));
    }
    EXPECT_TRUE(dm.Sindicato(QStringLiteral("NomeAbrv")).isNull()); // the shared copy was not read again
    EXPECT_TRUE(prompter.shown().isEmpty());
}

TEST_F(CadVorsoTest, FailedPostKeepsTheFormOpenInEditState)
{
    // Contato is changed behind dm, so dm's Contato shows whether its copy was read again.
    db::exec(QStringLiteral("UPDATE Sindicato SET Contato = 'Outro'")); // after the shared copy was read
    // The trigger aborts any update of NomeAbrv with its own message, making the save fail in the
    // database.
    db::exec(QStringLiteral("CREATE TRIGGER Recusa BEFORE UPDATE OF NomeAbrv ON Sindicato "
                            "BEGIN SELECT RAISE(ABORT, 'gravação recusada'); END"));
    openForm();
    type(child<dbui::DBEdit>(form, "txtNomeAbrv"), QStringLiteral("NOVO"));
    // The failed save leaves the editor open in Edit with one error carrying the trigger's text
    // and keeps the typed name. dm is not read again and SMTP is not set up.
    child<QToolButton>(form, "btnSalvar")->click();
    settle();
    ASSERT_FALSE(form.isNull());
    EXPECT_EQ(form->tbSindicato->state(), db::Dataset::Edit);
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown().first().icon, ui::Icon::Error);
    EXPECT_TRUE(prompter.lastText().contains(QStringLiteral("gravação recusada"))) << prompter.lastText().toStdString();
    EXPECT_TRUE(dm.Sindicato(QStringLiteral("Contato")).isNull()); // the shared copy was not read again
    EXPECT_TRUE(net::smtp().settings().agent.isEmpty());           // not set up again
    EXPECT_EQ(child<dbui::DBEdit>(form, "txtNomeAbrv")->text(), QStringLiteral("NOVO"));

    // Nothing typed was lost: once the database accepts, the same form saves it.
    db::exec(QStringLiteral("DROP TRIGGER Recusa"));
    // With the trigger dropped, the same form saves: the editor closes, dm's copy is read again
    // and the SMTP client is set up.
    child<QToolButton>(form, "btnSalvar")->click();
    settle();
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(column("NomeAbrv").toString(), QStringLiteral("NOVO"));
    EXPECT_EQ(dm.Sindicato(QStringLiteral("Contato")).toString(), QStringLiteral("Outro"));
    EXPECT_EQ(net::smtp().settings().agent, QStringLiteral("Halvorin-Vorso"));
}

TEST_F(CadVorsoTest, EnterInTheMunicipalityComboSavesAndCloses)
{
    openForm();
    type(child<dbui::DBEdit>(form, "txtNomeAbrv"), QStringLiteral("PELO ENTER"));
    child<dbui::DBLookupCombo>(form, "lcbMunicipio")->setFocus();
    // Enter in lcbMunicipio saves and closes the editor, unlike Enter in other fields, which moves
    // focus on; dm's copy is read again too.
    QTest::keyClick(child<dbui::DBLookupCombo>(form, "lcbMunicipio"), Qt::Key_Return);
    settle();
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(column("NomeAbrv").toString(), QStringLiteral("PELO ENTER"));
    EXPECT_EQ(dm.Sindicato(QStringLiteral("NomeAbrv")).toString(), QStringLiteral("PELO ENTER"));
}

TEST_F(CadVorsoTest, F2InTheMunicipalityComboSearches)
{
    struct Case {
        const char* typed;
        QVariant expected;
        QString message;
    };
    // The first text, typed without the accent, finds the code the test expects. The second finds
    // nothing, which stores 0 and shows the not-found message.
    const QList<Case> cases{
        {"Sao Paulo", 3550308, QString()},
        {"Nenhum lugar assim", 0, QStringLiteral("Município não encontrado(a)!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        prompter.clear();
        openForm();
        // Runs in place of the search dialog: checks it is a TformPesquisa, types the text into
        // Edit1 and accepts. c is captured by reference and is used only while the hook runs
        // inside the F2 key press.
        prompter.onDialog([&](QDialog* d) {
            auto* dialog = qobject_cast<TformPesquisa*>(d);
            EXPECT_TRUE(dialog);
            if (dialog)
                typeKeys(child<QLineEdit>(dialog, "Edit1"), QString::fromUtf8(c.typed));
            return int(QDialog::Accepted);
        });
        child<dbui::DBLookupCombo>(form, "lcbMunicipio")->setFocus();
        // F2 in the combo opens the search and writes its answer to Municipio_ID.
        QTest::keyClick(child<dbui::DBLookupCombo>(form, "lcbMunicipio"), Qt::Key_F2);
        EXPECT_EQ(form->tbSindicato->value(QStringLiteral("Municipio_ID")).toInt(), c.expected.toInt());
        if (c.message.isEmpty())
            EXPECT_TRUE(prompter.shown().isEmpty());
        else
            EXPECT_EQ(prompter.lastText(), c.message);
        // The answer is saved, including the 0 of a failed search.
        child<QToolButton>(form, "btnSalvar")->click();
        settle();
        EXPECT_EQ(column("Municipio_ID").toInt(), c.expected.toInt());
    }
}

TEST_F(CadVorsoTest, DeleteInAnAccountComboLeavesTheKindWithoutAccount)
{
    db::exec(QStringLiteral("INSERT INTO ContasBancarias (ContaBancaria_ID, Banco_ID, Agencia, DigitoAgencia, Conta, "
                            "DigitoConta, Convenio) VALUES (3, '001', '1', '2', '3', '4', '5')"));
    // Account 3 on every kind of slip, so the test can show that clearing one leaves the others.
    for (const char* field : {"ContaAssociativa_ID", "ContaConfederativa_ID", "ContaNegocial_ID", "ContaSocUsuario_ID",
                              "ContaOutrasGuias_ID", "ContaAcordos_ID"})
        setColumn(field, 3);
    openForm();
    // Goes to the page holding TabSheet4, two levels above it, then to the third slip kind.
    child<QTabWidget>(form, "PageControl1")->setCurrentWidget(child<QWidget>(form, "TabSheet4")->parentWidget()->parentWidget());
    child<QTabWidget>(form, "pcBoletos")->setCurrentIndex(2);
    child<dbui::DBLookupCombo>(form, "lcbContaNegocial")->setFocus();
    // The combo starts on its first item, account 3. Delete blanks it (-1), and saving stores NULL
    // in ContaNegocial_ID only.
    EXPECT_EQ(child<dbui::DBLookupCombo>(form, "lcbContaNegocial")->currentIndex(), 0);
    QTest::keyClick(child<dbui::DBLookupCombo>(form, "lcbContaNegocial"), Qt::Key_Delete);
    EXPECT_EQ(child<dbui::DBLookupCombo>(form, "lcbContaNegocial")->currentIndex(), -1);
    child<QToolButton>(form, "btnSalvar")->click();
    settle();
    EXPECT_TRUE(column("ContaNegocial_ID").isNull());
    EXPECT_EQ(column("ContaAssociativa_ID").toInt(), 3);
    EXPECT_EQ(column("ContaAcordos_ID").toInt(), 3);
}

TEST_F(CadVorsoTest, EnableRules)
{
    // The switch, the controls it governs, and whether it shows them or enables them.
    struct Rule {
        const char* field;
        const char* switchName; // nullptr: the switch is not edited here
        QStringList governed;
        bool visibility;
    };
    // Each rule gives the column holding the switch, the switch's control (nullptr when not edited
    // here), the governed controls, and whether the switch shows and hides them (true) or enables
    // and disables them (false).
    const QList<Rule> rules{
        {"SocioUsuarioDentista", "ckSocioUsuarioAgendaDentista", {QStringLiteral("ckSocioUsuarioAgendaEmergencia")}, false},
        {"CobrarPlanoOdontologico",
         "ckCobrarPlanoOdontologico",
         {QStringLiteral("txtVrPlOdontSocio"), QStringLiteral("txtVrPlOdontDependente")},
         false},
        {"MostrarVrBoletoAssociativa",
         "ckMostrarVrBoletoAssociativa",
         {QStringLiteral("ckImprimirValorAssociativaBoleto")},
         true},
        {"TipoEnvio_Email",
         nullptr,
         {QStringLiteral("txtUsuarioEmail"), QStringLiteral("txtSenhaEmail"), QStringLiteral("txtPortaEmail"),
          QStringLiteral("txtHostEmail"), QStringLiteral("txtEmailEnvio")},
         false},
    };
    // For each stored value, 0 and 1, the test opens the form, checks the governed controls follow
    // the value, and clicks the switch to check they follow the new one. It then cancels, so
    // nothing is stored before the next setColumn.
    for (const Rule& rule : rules) {
        for (int on : {0, 1}) {
            SCOPED_TRACE(QStringLiteral("%1 = %2").arg(QLatin1String(rule.field)).arg(on).toStdString());
            setColumn(rule.field, on);
            openForm();
            // A control's state: shown when the rule governs visibility, enabled otherwise. A
            // missing control counts as false and fails its expectation.
            auto state = [&](const QString& name) {
                QWidget* w = form->findChild<QWidget*>(name);
                EXPECT_TRUE(w) << name.toStdString();
                return w && (rule.visibility ? !w->isHidden() : w->isEnabled());
            };
            for (const QString& name : rule.governed)
                EXPECT_EQ(state(name), on == 1) << name.toStdString();
            if (rule.switchName) {
                form->findChild<QAbstractButton*>(QLatin1String(rule.switchName))->click();
                for (const QString& name : rule.governed)
                    EXPECT_EQ(state(name), on == 0) << "after the click: " << name.toStdString();
            }
            child<QToolButton>(form, "btnCancelar")->click();
            settle();
        }
    }
}

TEST_F(CadVorsoTest, UncheckingDentistBookingClearsEmergencyBooking)
{
    // Both switches on, so emergency booking starts checked and enabled.
    setColumn("SocioUsuarioDentista", 1);
    setColumn("SocioUsuarioAgendaEmergencia", 1);
    openForm();
    EXPECT_TRUE(child<dbui::DBCheckBox>(form, "ckSocioUsuarioAgendaEmergencia")->isChecked());
    // Unchecking dentist booking also unchecks and disables emergency booking; both are then
    // stored as 0.
    child<dbui::DBCheckBox>(form, "ckSocioUsuarioAgendaDentista")->click();
    EXPECT_FALSE(child<dbui::DBCheckBox>(form, "ckSocioUsuarioAgendaEmergencia")->isChecked());
    EXPECT_FALSE(child<dbui::DBCheckBox>(form, "ckSocioUsuarioAgendaEmergencia")->isEnabled());
    child<QToolButton>(form, "btnSalvar")->click();
    settle();
    EXPECT_EQ(column("SocioUsuarioDentista").toInt(), 0);
    EXPECT_EQ(column("SocioUsuarioAgendaEmergencia").toInt(), 0);
}

TEST_F(CadVorsoTest, PicturesAreStoredAndShownAgain)
{
    // Three files to choose from: a BMP and a JPEG written here, and a text file that is not an
    // image.
    QTemporaryDir files;
    const QString bmpPath = files.filePath(QStringLiteral("logo.bmp"));
    const QString jpgPath = files.filePath(QStringLiteral("assinatura.jpg"));
    const QString txtPath = files.filePath(QStringLiteral("nota.txt"));
    const QByteArray bmp = writeImage(bmpPath, "BMP");
    const QByteArray jpg = writeImage(jpgPath, "JPEG");
    {
        QFile text(txtPath);
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("não sou uma imagem");
    }
    // Checks the written files start with their format's leading bytes, so the comparisons below
    // compare real images.
    ASSERT_TRUE(bmp.startsWith("BM"));
    ASSERT_TRUE(jpg.startsWith("\xFF\xD8"));

    openForm();
    // Each answerFile answers the next file chooser. Buttons map to columns: btnLogotipo to
    // Logotipo, btnAssinaturaPresidente to AssinaturaPresidente, btnLogo2 to LogoCentral. btnLogo3
    // (refused file) maps to Logo3, and btnLogo1 (chooser cancelled) to LogoFederacao.
    prompter.answerFile(bmpPath);
    child<QToolButton>(form, "btnLogotipo")->click();
    prompter.answerFile(jpgPath);
    child<QToolButton>(form, "btnAssinaturaPresidente")->click();
    prompter.answerFile(jpgPath);
    child<QToolButton>(form, "btnLogo2")->click();
    prompter.answerFile(txtPath); // refused, with a message
    child<QToolButton>(form, "btnLogo3")->click();
    prompter.answerFile(QString()); // chooser cancelled
    child<QToolButton>(form, "btnLogo1")->click();
    // Five choosers were opened. Only the text file produced a message, an error, and its picture
    // stayed blank.
    EXPECT_EQ(prompter.fileRequests().size(), 5);
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown().first().icon, ui::Icon::Error);
    EXPECT_FALSE(child<dbui::DBImage>(form, "imgLogotipo")->isBlank());
    EXPECT_TRUE(child<dbui::DBImage>(form, "imgLogo3")->isBlank());
    child<QToolButton>(form, "btnSalvar")->click();
    settle();

    // The chosen files are stored exactly as read, not re-encoded; the refused and cancelled
    // pictures stay NULL.
    EXPECT_EQ(column("Logotipo").toByteArray(), bmp);
    EXPECT_EQ(column("AssinaturaPresidente").toByteArray(), jpg);
    EXPECT_EQ(column("LogoCentral").toByteArray(), jpg);
    EXPECT_TRUE(column("LogoFederacao").isNull());
    EXPECT_TRUE(column("Logo3").isNull());

    // Shown again on the next opening; Delete on a picture empties its own column only.
    openForm();
    EXPECT_FALSE(child<dbui::DBImage>(form, "imgLogotipo")->isBlank());
    EXPECT_FALSE(child<dbui::DBImage>(form, "imgAssinaturaPresidente")->isBlank());
    EXPECT_FALSE(child<dbui::DBImage>(form, "imgLogo2")->isBlank());
    EXPECT_TRUE(child<dbui::DBImage>(form, "imgLogo1")->isBlank());
    // The second page is selected so imgLogo2 can take focus for the Delete key.
    child<QTabWidget>(form, "PageControl1")->setCurrentIndex(1);
    child<dbui::DBImage>(form, "imgLogo2")->setFocus();
    QTest::keyClick(child<dbui::DBImage>(form, "imgLogo2"), Qt::Key_Delete);
    EXPECT_TRUE(child<dbui::DBImage>(form, "imgLogo2")->isBlank());
    child<QToolButton>(form, "btnSalvar")->click();
    settle();
    // Only LogoCentral became NULL; the other pictures are stored as before.
    EXPECT_TRUE(column("LogoCentral").isNull());
    EXPECT_EQ(column("AssinaturaPresidente").toByteArray(), jpg);
    EXPECT_EQ(column("Logotipo").toByteArray(), bmp);
}

TEST_F(CadVorsoTest, PostalCodeLookupOnLeavingTheCep)
{
    // Local server answering every request with the same pipe-separated address. Its URL goes in
    // the configuration under CEP/Endereco, where the lookup sends its requests.
    ReplyServer server(QStringLiteral("1|Rua A, Centro, São Paulo, SP, 0").toUtf8());
    settings::setValue(QStringLiteral("CEP"), QStringLiteral("Endereco"), server.url());
    struct Case {
        int buscaCep;
        const char* typed;
        bool asks;
    };
    // A lookup needs BuscaCEP on and a full eight-digit CEP. With BuscaCEP off, or only seven
    // digits, nothing is sent and the address stays.
    const QList<Case> cases{
        {1, "12345678", true},
        {0, "12345678", false},
        {1, "1234567", false},
    };
    // The connectivity check answers "reachable" whenever it is asked.
    int checks = 0;
    // checks is kept across cases, and each case compares only the change since it began.
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("BuscaCEP %1, CEP %2").arg(c.buscaCep).arg(QLatin1String(c.typed)).toStdString());
        server.clear();
        setColumn("BuscaCEP", c.buscaCep);
        // A known old address shows whether the lookup wrote over it.
        setColumn("Endereco", QStringLiteral("Antiga"));
        openForm();
        // Every dialog counts as one connectivity check and is accepted.
        prompter.onDialog([&checks](QDialog*) {
            ++checks;
            return int(QDialog::Accepted);
        });
        const int checksBefore = checks;
        type(child<dbui::DBEdit>(form, "txtCEP"), QString::fromLatin1(c.typed));
        // Moving focus to another control of the form is what starts the lookup.
        child<dbui::DBEdit>(form, "txtComplemento")->setFocus(); // leaves the CEP
        EXPECT_EQ(server.requests().size(), c.asks ? 1 : 0);
        EXPECT_EQ(checks - checksBefore, c.asks ? 1 : 0);
        if (c.asks) {
            // The eight typed digits are sent with the CEP mask applied.
            EXPECT_TRUE(server.requests().value(0).contains(QStringLiteral("cep=12345-678")))
                << server.requests().value(0).toStdString();
            // The reply fills txtEndereco, txtBairro and lcbMunicipio and moves focus to txtNro.
            EXPECT_EQ(child<dbui::DBEdit>(form, "txtEndereco")->text(), QStringLiteral("Rua A"));
            EXPECT_EQ(child<dbui::DBEdit>(form, "txtBairro")->text(), QStringLiteral("Centro"));
            EXPECT_EQ(child<dbui::DBLookupCombo>(form, "lcbMunicipio")->currentText(), QStringLiteral("São Paulo - SP"));
            EXPECT_EQ(QApplication::focusWidget(), child<dbui::DBEdit>(form, "txtNro"));
        } else {
            EXPECT_EQ(child<dbui::DBEdit>(form, "txtEndereco")->text(), QStringLiteral("Antiga"));
        }
        child<QToolButton>(form, "btnSalvar")->click();
        settle();
        // After saving, the stored address is the one found, or the old one when nothing was
        // asked; a found municipality is stored too.
        EXPECT_EQ(column("Endereco").toString(), c.asks ? QStringLiteral("Rua A") : QStringLiteral("Antiga"));
        if (c.asks) {
            EXPECT_EQ(column("Municipio_ID").toInt(), 3550308);
        }
    }
}

TEST_F(CadVorsoTest, PasswordsAreStoredEncryptedShownMaskedAndSetUpSmtp)
{
    // SMTP kind on, so the SMTP fields take typing.
    setColumn("TipoEnvio_Email", 1);
    openForm();
    EXPECT_EQ(child<DBSecretEdit>(form, "txtSenhaEmail")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(child<DBSecretEdit>(form, "txtSenhaSMS")->echoMode(), QLineEdit::Password);
    type(child<dbui::DBEdit>(form, "txtUsuarioEmail"), QStringLiteral("envio"));
    type(child<DBSecretEdit>(form, "txtSenhaEmail"), QStringLiteral("s3gredo!"));
    type(child<dbui::DBEdit>(form, "txtHostEmail"), QStringLiteral("smtp.exemplo.org"));
    type(child<DBSecretEdit>(form, "txtSenhaSMS"), QStringLiteral("outra-senha"));
    child<QToolButton>(form, "btnSalvar")->click();
    settle();
    ASSERT_TRUE(form.isNull());

    const QString email = column("Senha_Email").toString();
    const QString sms = column("Senha_SMS").toString();
    // Both passwords are stored as encrypted text that decrypts back to what was typed, and the
    // plain text does not appear in the stored value.
    EXPECT_TRUE(secrets::isEncrypted(email)) << email.toStdString();
    EXPECT_TRUE(secrets::isEncrypted(sms)) << sms.toStdString();
    EXPECT_FALSE(email.contains(QStringLiteral("s3gredo")));
    EXPECT_EQ(secrets::decrypt(email), QStringLiteral("s3gredo!"));
    EXPECT_EQ(secrets::decrypt(sms), QStringLiteral("outra-senha"));

    // The SMTP client was set up again from the saved record: empty port gives 587.
    const net::SmtpSettings smtp = net::smtp().settings();
    EXPECT_EQ(smtp.host, QStringLiteral("smtp.exemplo.org"));
    EXPECT_EQ(smtp.user, QStringLiteral("envio"));
    EXPECT_EQ(smtp.password, QStringLiteral("s3gredo!"));
    EXPECT_EQ(smtp.port, 587);

    // Shown masked in clear again; a typed port is used.
    openForm();
    // The stored password is decrypted for display when the editor opens again.
    EXPECT_EQ(child<DBSecretEdit>(form, "txtSenhaEmail")->text(), QStringLiteral("s3gredo!"));
    type(child<dbui::DBEdit>(form, "txtPortaEmail"), QStringLiteral("25"));
    child<QToolButton>(form, "btnSalvar")->click();
    settle();
    // A typed port replaces the default 587.
    EXPECT_EQ(net::smtp().settings().port, 25);
    EXPECT_EQ(column("Senha_Email").toString(), email); // untouched: not encrypted twice
}

TEST_F(CadVorsoTest, ClearTextPasswordOfAnOlderRecordIsEncryptedOnSave)
{
    // A password stored as plain text, as an older record holds it, is shown as it stands.
    setColumn("Senha_SMS", QStringLiteral("antiga"));
    openForm();
    EXPECT_EQ(child<DBSecretEdit>(form, "txtSenhaSMS")->text(), QStringLiteral("antiga"));
    // Only another field is edited, yet the save stores the password encrypted.
    type(child<dbui::DBEdit>(form, "txtNomeAbrv"), QStringLiteral("X"));
    child<QToolButton>(form, "btnSalvar")->click();
    settle();
    EXPECT_TRUE(secrets::isEncrypted(column("Senha_SMS").toString()));
    EXPECT_EQ(secrets::decrypt(column("Senha_SMS").toString()), QStringLiteral("antiga"));
}

// A key file that cannot be used stops the save, and the message says what is wrong with it.
TEST_F(CadVorsoTest, UnusableKeyFileStopsTheSaveWithoutStoringInClear)
{
    // %1 is filled with the key file's path before comparing.
    const QString danificado = QStringLiteral("Não foi possível guardar as senhas com segurança: o arquivo de chave %1 está "
                                              "danificado (não contém uma chave válida); substitua-o pela cópia de Dados.key "
                                              "que o escritório guarda à parte.");
    struct Case {
        const char* what;
        std::function<void(const QString&)> breaks;
        QString message;
    };
    // Two ways the key file becomes unusable, both giving the same message: a folder named
    // Dados.key beside the database, and a file of 20 bytes.
    const Case cases[] = {
        {"a folder in its place",
         [this](const QString&) { ASSERT_TRUE(QDir(database.folder()).mkdir(QStringLiteral("Dados.key"))); }, danificado},
        {"cut short",
         [](const QString& file) {
             QFile f(file);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(QByteArray(20, 'k'));
         },
         danificado},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder case makes Dados.key in the database's folder and expects the message to name
        // secrets::keyFile(), so the two are one path. Removing it first gives each case the same
        // start.
        const QString file = secrets::keyFile();
        QFile::remove(file);
        ASSERT_FALSE(QFileInfo::exists(file));
        c.breaks(file);
        // SMTP kind on, so the password field takes typing.
        setColumn("TipoEnvio_Email", 1);
        prompter.clear();
        openForm();
        type(child<DBSecretEdit>(form, "txtSenhaEmail"), QStringLiteral("s3gredo!"));
        child<QToolButton>(form, "btnSalvar")->click();
        settle();
        // The save stops before anything is written: the editor stays open in Edit with one
        // message, the column stays NULL, and the typed password stays in its field.
        ASSERT_FALSE(form.isNull());
        EXPECT_EQ(form->tbSindicato->state(), db::Dataset::Edit);
        ASSERT_EQ(prompter.shown().size(), 1);
        EXPECT_EQ(prompter.lastText(), c.message.arg(file)) << prompter.lastText().toStdString();
        EXPECT_TRUE(column("Senha_Email").isNull());
        EXPECT_EQ(child<DBSecretEdit>(form, "txtSenhaEmail")->text(), QStringLiteral("s3gredo!")); // nothing typed is lost
        // The editor is deleted before the next case reopens; removeRecursively clears the folder
        // left by the first case.
        delete form.data();
        QDir(file).removeRecursively();
    }
}

TEST_F(CadVorsoTest, EnterMovesOnAndUpMovesBack)
{
    openForm();
    child<dbui::DBEdit>(form, "txtNomeAbrv")->setFocus();
    QTest::keyClick(child<dbui::DBEdit>(form, "txtNomeAbrv"), Qt::Key_Return);
    // Enter moves focus from txtNomeAbrv to txtCNPJ, and Up brings it back.
    EXPECT_EQ(QApplication::focusWidget(), child<dbui::DBEdit>(form, "txtCNPJ"));
    QTest::keyClick(child<dbui::DBEdit>(form, "txtCNPJ"), Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), child<dbui::DBEdit>(form, "txtNomeAbrv"));
    // Enter in the name memo moves on without breaking the line.
    child<dbui::DBMemo>(form, "txtNomeCompleto")->setFocus();
    QTest::keyClicks(child<dbui::DBMemo>(form, "txtNomeCompleto"), QStringLiteral("Nome"));
    QTest::keyClick(child<dbui::DBMemo>(form, "txtNomeCompleto"), Qt::Key_Return);
    EXPECT_EQ(child<dbui::DBMemo>(form, "txtNomeCompleto")->toPlainText(), QStringLiteral("Nome"));
    EXPECT_EQ(QApplication::focusWidget(), child<dbui::DBEdit>(form, "txtNomeAbrv"));
}

// An amount typed in the dental plan's "Valor Sócio" (a typed "." becomes ",") is stored as
// typed or refused on leaving the field, the refusal quoting the keys the clerk pressed; a
// refused amount leaves the stored one as it was.
TEST_F(CadVorsoTest, AnAmountIsStoredAsTypedOrRefusedQuotingWhatWasTyped)
{
    struct Case {
        const char* typed;
        const char* shown;   // the field as the typing leaves it
        const char* refusal; // on leaving the field; empty: none
        const char* left;    // the field once left
        qint64 stored;
    };
    // Typed text, the field after typing, the refusal on leaving, the field once left, and the
    // stored value. Refused amounts keep the stored 1000; accepted ones store hundredths: "1,5"
    // gives 150 and shows "1,50", "1234" gives 123400 and shows "1.234,00".
    const Case cases[] = {
        {"1.234", "1,234", "\"1.234\" não é um valor válido.", "1,234", 1000},
        {"1.234,56", "1,234,56", "\"1.234,56\" não é um valor válido.", "1,234,56", 1000},
        {"12,345", "12,345", "\"12,345\" não é um valor válido.", "12,345", 1000},
        {"0.005", "0,005", "\"0.005\" não é um valor válido.", "0,005", 1000},
        {"1,2.3", "1,2,3", "\"1,2.3\" não é um valor válido.", "1,2,3", 1000},
        {"1.5", "1,5", "", "1,50", 150},
        {"12,34", "12,34", "", "12,34", 1234},
        {"1234", "1234", "", "1.234,00", 123400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        setColumn("CobrarPlanoOdontologico", 1);
        setColumn("VrPlOdontSocio", 1000);
        openForm();
        auto* valor = find<QLineEdit>("txtVrPlOdontSocio");
        testing_support::bringIntoView(valor);
        QTest::mouseClick(valor, Qt::LeftButton);
        // A mouse click selects the whole stored amount, 1000 shown as "10,00", so typing replaces
        // it.
        ASSERT_EQ(valor->selectedText(), QStringLiteral("10,00"));
        prompter.clear();
        typeKeys(valor, QString::fromUtf8(c.typed));
        EXPECT_EQ(valor->text().toStdString(), c.shown);
        // Tab leaves the field, which is when the amount is checked and reformatted.
        QTest::keyClick(valor, Qt::Key_Tab);
        EXPECT_EQ(valor->text().toStdString(), c.left);
        // A refusal quotes the keys pressed, with "." as typed, and keeps focus in the field with
        // the shown text selected.
        if (*c.refusal) {
            EXPECT_EQ(prompter.texts().join(u'|').toStdString(), c.refusal);
            EXPECT_EQ(QApplication::focusWidget(), valor);
            EXPECT_EQ(valor->selectedText().toStdString(), c.shown);
        } else {
            EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.lastText().toStdString();
        }
        child<QToolButton>(form, "btnSalvar")->click();
        settle();
        EXPECT_EQ(column("VrPlOdontSocio").toLongLong(), c.stored);
    }
}

TEST_F(CadVorsoTest, OpenedThroughTheFormOpenerAsAnMdiChild)
{
    QMdiArea area;
    area.resize(900, 700);
    area.show();
    // This child takes the top-left corner first, so the editor placed at (0, 0) shows the opener
    // put it there.
    QMdiSubWindow* other = area.addSubWindow(new QWidget); // takes the top left corner first
    other->resize(200, 150);
    other->show();
    forms::setMdiArea(&area);
    // The opener creates the editor inside the MDI area set above.
    AbreFormulario<TformCadVorso>();
    form = forms::instance<TformCadVorso>();
    ASSERT_TRUE(form);
    ASSERT_EQ(area.subWindowList().size(), 2);
    QMdiSubWindow* frame = area.subWindowList().last();
    EXPECT_EQ(frame->widget(), form.data());
    EXPECT_EQ(frame->pos(), QPoint(0, 0));
    // A second call finds the editor already open and adds no second frame.
    AbreFormulario<TformCadVorso>(); // open already: the same form
    EXPECT_EQ(forms::instance<TformCadVorso>(), form.data());
    EXPECT_EQ(area.subWindowList().size(), 2);

    child<QToolButton>(form, "btnCancelar")->click();
    settle();
    settle(); // the frame goes after the form
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(forms::instance<TformCadVorso>(), nullptr);
    // Cancelling removes the editor and its frame; only the earlier child stays.
    EXPECT_EQ(area.subWindowList(), QList<QMdiSubWindow*>{other});
    forms::setMdiArea(nullptr);
}

// Every column of the union row is edited (or shown) by exactly one control of the right kind,
// with the length or mask of its column; Boletos and PreImpresso are not in this form.
TEST_F(CadVorsoTest, EveryColumnHasOneControlOfItsKind)
{
    openForm();
    QMap<QString, QList<QWidget*>> controls;
    // Groups the data controls bound to tbSindicato by lower-cased field name, so a column bound
    // twice shows as a list of two.
    for (QWidget* w : form->findChildren<QWidget*>())
        if (auto* c = dynamic_cast<dbui::DataControl*>(w); c && c->dataset() == form->tbSindicato)
            controls[c->fieldName().toLower()] << w;

    // Kinds: E edit (length or mask), S secret (length), M memo, C check, R radio, L lookup combo,
    // $ currency, N spin, I picture.
    struct Case {
        const char* column;
        char kind;
        int length;       // E and S: characters accepted (0 = mask)
        const char* mask; // E: the mask as the edit holds it
    };
    // Kind letters follow the comment above; length is maxLength for E and S (0 means the field is
    // masked), mask is the input mask for E.
    const Case cases[] = {
        {"Nome", 'M', 0, ""},
        {"NomeAbrv", 'E', 60, ""},
        {"CNPJ", 'E', 0, "00.000.000/0000-00"},
        {"Endereco", 'E', 50, ""},
        {"Numero", 'E', 7, ""},
        {"Complemento", 'E', 25, ""},
        {"Bairro", 'E', 30, ""},
        {"CEP", 'E', 0, "00000-000"},
        {"Municipio_ID", 'L', 0, ""},
        {"Fones", 'E', 14, ""},
        {"Contato", 'E', 30, ""},
        {"email", 'E', 150, ""},
        {"Site", 'E', 150, ""},
        {"BaseTerritorial", 'M', 0, ""},
        {"SedePropria", 'C', 0, ""},
        {"Logotipo", 'I', 0, ""},
        {"Presidente", 'E', 50, ""},
        {"AssinaturaPresidente", 'I', 0, ""},
        {"NomeVorsoCart", 'E', 240, ""},
        {"LogoFederacao", 'I', 0, ""},
        {"LogoCentral", 'I', 0, ""},
        {"Logo3", 'I', 0, ""},
        {"EnderecoCarteirinha", 'C', 0, ""},
        {"TipoDocumentoCarteirinha", 'R', 0, ""},
        {"ContaAssociativa_ID", 'L', 0, ""},
        {"LocalPgtoAssociativa", 'E', 80, ""},
        {"InstrucoesAssociativa", 'M', 0, ""},
        {"MostrarVrBoletoAssociativa", 'C', 0, ""},
        {"ControlaAssociativa", 'C', 0, ""},
        {"ValorAssociativa", '$', 0, ""},
        {"ValorAdicionalAssociativa", '$', 0, ""},
        {"ImprimirValorAssociativaBoleto", 'C', 0, ""},
        {"AssociativaAberta", 'C', 0, ""},
        {"AssociativaDataAdmissao", 'C', 0, ""},
        {"RecebeAssociativaMesCadSocio", 'C', 0, ""},
        {"ContaConfederativa_ID", 'L', 0, ""},
        {"LocalPgtoConfederativa", 'E', 80, ""},
        {"InstrucoesConfederativa", 'M', 0, ""},
        {"MostrarVrBoletoConfederativa", 'C', 0, ""},
        {"ControlaConfederativa", 'C', 0, ""},
        {"PercConfederativa", 'E', 20, ""},
        {"ContaNegocial_ID", 'L', 0, ""},
        {"LocalPgtoNegocial", 'E', 80, ""},
        {"InstrucoesNegocial", 'M', 0, ""},
        {"MostrarVrBoletoNegocial", 'C', 0, ""},
        {"ControlaNegocial", 'C', 0, ""},
        {"CodBarrasNegocial", 'C', 0, ""},
        {"NegocialAberta", 'C', 0, ""},
        {"LocalPgtoSindical", 'E', 80, ""},
        {"InstrucoesSindical", 'M', 0, ""},
        {"ControlaSindical", 'C', 0, ""},
        {"Codigo", 'E', 0, "000.000.00000-0"},
        {"AgenciaSindical", 'E', 4, ""},
        {"FormatarSindical", 'C', 0, ""},
        {"SindicalAberta", 'C', 0, ""},
        {"ContaSocUsuario_ID", 'L', 0, ""},
        {"LocalPgtoMenSoc", 'E', 80, ""},
        {"InstrucoesMensSoc", 'M', 0, ""},
        {"ValorMensalidade", '$', 0, ""},
        {"ContaOutrasGuias_ID", 'L', 0, ""},
        {"LocalPgtoOrcamentaria", 'E', 80, ""},
        {"InstrucoesOrcamentaria", 'M', 0, ""},
        {"MostrarVrBoletoOrcamentaria", 'C', 0, ""},
        {"ControlaOrcamentaria", 'C', 0, ""},
        {"ContaAcordos_ID", 'L', 0, ""},
        {"LocalPgtoAcordo", 'E', 80, ""},
        {"InstrucoesAcordo", 'M', 0, ""},
        {"MostrarVrBoletoAcordo", 'C', 0, ""},
        {"NomeArquivo", 'R', 0, ""},
        {"NomeContribArq", 'C', 0, ""},
        {"IdadeExclusao", 'E', 5, ""},
        {"IdadeExclusaoF", 'E', 5, ""},
        {"DiasAlertaBoleto", 'E', 9, ""},
        {"ImprimeCartaCadSoc", 'C', 0, ""},
        {"RotacionaImagem", 'C', 0, ""},
        {"LogotipoCartas", 'C', 0, ""},
        {"PapelTimbradoGuiaColonia", 'C', 0, ""},
        {"PapelTimbradoCartaSocio", 'C', 0, ""},
        {"AvisoPatronalRepetido", 'C', 0, ""},
        {"AvisoSocioRepetido", 'C', 0, ""},
        {"CTPSObrigatorio", 'C', 0, ""},
        {"MostrarTotaisRecebimento", 'C', 0, ""},
        {"BuscaCEP", 'C', 0, ""},
        {"EncaixesHomologacao", 'C', 0, ""},
        {"SocioUsuarioDentista", 'C', 0, ""},
        {"SocioUsuarioAgendaEmergencia", 'C', 0, ""},
        {"EncaixesDentista", 'C', 0, ""},
        {"TelefoneSocioAgenda", 'C', 0, ""},
        {"CelularObrigatorioDentista", 'C', 0, ""},
        {"MaxEmergenciaDentista", 'N', 0, ""},
        {"CobrarPlanoOdontologico", 'C', 0, ""},
        {"VrPlOdontSocio", '$', 0, ""},
        {"VrPlOdontDependente", '$', 0, ""},
        {"TipoEnvioSMS", 'R', 0, ""},
        {"Usuario_SMS", 'E', 20, ""},
        {"Senha_SMS", 'S', 20, ""},
        {"PortaModem3G", 'E', 255, ""} /* a device path: /dev/ttyUSB0 */,
        {"VelocidadeModem3G", 'E', 6, ""},
        {"SMSPadraoDentista", 'E', 150, ""},
        {"TipoEnvio_Email", 'R', 0, ""},
        {"Usuario_Email", 'E', 20, ""},
        {"Senha_Email", 'S', 20, ""},
        {"Porta_Email", 'E', 5, ""},
        {"Host_Email", 'E', 30, ""},
        {"Email_Envio", 'E', 100, ""},
    };

    QSet<QString> listed;
    for (const Case& c : cases) {
        const QString column = QString::fromLatin1(c.column);
        listed << column.toLower();
        const QList<QWidget*> found = controls.value(column.toLower());
        // Each listed column needs exactly one control.
        ASSERT_EQ(found.size(), 1) << c.column;
        QWidget* w = found.first();
        switch (c.kind) {
        case 'E': {
            auto* e = qobject_cast<dbui::DBEdit*>(w);
            ASSERT_TRUE(e) << c.column;
            if (c.length) {
                EXPECT_EQ(e->maxLength(), c.length) << c.column;
            }
            // Only the mask part before the first ";" is compared; an unmasked edit gives an empty
            // mask.
            EXPECT_EQ(e->inputMask().section(u';', 0, 0), QString::fromLatin1(c.mask)) << c.column;
            break;
        }
        case 'S':
            ASSERT_TRUE(qobject_cast<DBSecretEdit*>(w)) << c.column;
            EXPECT_EQ(qobject_cast<DBSecretEdit*>(w)->maxLength(), c.length) << c.column;
            break;
        case 'M':
            EXPECT_TRUE(qobject_cast<dbui::DBMemo*>(w)) << c.column;
            break;
        case 'C':
            EXPECT_TRUE(qobject_cast<dbui::DBCheckBox*>(w)) << c.column;
            break;
        case 'R':
            EXPECT_TRUE(qobject_cast<dbui::DBRadioGroup*>(w)) << c.column;
            break;
        case 'L':
            EXPECT_TRUE(qobject_cast<dbui::DBLookupCombo*>(w)) << c.column;
            break;
        case '$':
            EXPECT_TRUE(qobject_cast<dbui::DBDecimalEdit*>(w)) << c.column;
            break;
        case 'N':
            EXPECT_TRUE(qobject_cast<DBSpinEdit*>(w)) << c.column;
            break;
        case 'I':
            EXPECT_TRUE(qobject_cast<dbui::DBImage*>(w)) << c.column;
            break;
        }
    }
    // Nothing else of the row is bound, and every column but the key and the two slip-output
    // flags is listed above.
    for (auto it = controls.cbegin(); it != controls.cend(); ++it)
        EXPECT_TRUE(listed.contains(it.key())) << qPrintable(it.key());
    // Every column of the table, read from SQLite's table_info, except SindicatoID, Boletos and
    // PreImpresso, must be among those listed.
    QSqlQuery info(db::connection());
    ASSERT_TRUE(info.exec(QStringLiteral("PRAGMA table_info(Sindicato)")));
    while (info.next()) {
        const QString column = info.value(1).toString().toLower();
        if (column == QLatin1String("sindicatoid") || column == QLatin1String("boletos")
            || column == QLatin1String("preimpresso"))
            continue;
        EXPECT_TRUE(listed.contains(column)) << qPrintable(column);
    }
}

// The postal-code lookup runs when the CEP is left for another control of the form. "Salva"
// leaves the CEP first, so the address found is saved with it; "Cancela" looks nothing up.
TEST_F(CadVorsoTest, SalvaLooksTheCepUpFirstCancelaDoesNot)
{
    ReplyServer server(QStringLiteral("1|Rua A, Centro, São Paulo, SP, 0").toUtf8());
    // Local server for the lookup; the saved CEP starts empty so a stored "12345-678" can only
    // come from this save.
    settings::setValue(QStringLiteral("CEP"), QStringLiteral("Endereco"), server.url());
    setColumn("BuscaCEP", 1);
    for (const char* button : {"btnSalvar", "btnCancelar"}) {
        SCOPED_TRACE(button);
        const bool salva = QString::fromLatin1(button) == QLatin1String("btnSalvar");
        server.clear();
        setColumn("Endereco", QStringLiteral("Antiga"));
        setColumn("CEP", QVariant());
        openForm();
        int checks = 0;
        prompter.onDialog([&checks](QDialog*) {
            ++checks;
            return int(QDialog::Accepted);
        });
        type(child<dbui::DBEdit>(form, "txtCEP"), QStringLiteral("12345678"));
        // Focus is still in the CEP when the button is clicked, so the click itself is what leaves
        // it.
        ASSERT_EQ(QApplication::focusWidget(), child<dbui::DBEdit>(form, "txtCEP"));
        const auto before = prompter.shown();
        form->findChild<QToolButton*>(QLatin1String(button))->click();
        settle();
        EXPECT_TRUE(form.isNull());
        // btnSalvar leaves the CEP first, so one check and one request happen and the address
        // found is saved with the CEP; btnCancelar makes no request and stores nothing.
        EXPECT_EQ(checks, salva ? 1 : 0);
        EXPECT_EQ(server.requests().isEmpty(), !salva);
        EXPECT_EQ(prompter.shown().size(), before.size());
        EXPECT_EQ(column("Endereco").toString(), salva ? QStringLiteral("Rua A") : QStringLiteral("Antiga"));
        EXPECT_EQ(column("CEP").toString(), salva ? QStringLiteral("12345-678") : QString());
    }
}

// ---- Several desks on one database share its secrets key (Dados.key beside Dados.mdb): a
// password saved on one desk opens on every other; the key an earlier version kept beside one
// desk's configuration is taken over when it opens what the database holds; a desk that cannot
// read the key shows the passwords empty, names the file and seals nothing with a key of its
// own; backups neither carry the key nor bring one back.

namespace {

// 32 random bytes, filled as eight 32-bit words; used for keys and, cut to 12 bytes, for nonces.
QByteArray newKey()
{
    QByteArray key(32, '\0');
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(key.data()), 8);
    return key;
}

// The stored form of a secret as it has always been written: "enc1:" and the base64 of a
// 12-byte nonce, the AES-256-GCM cipher text and its 16-byte tag. What an earlier version left
// in the database, sealed with the key it kept beside one desk's configuration.
QString sealedWith(const QByteArray& key, const QString& text)
{
    const QByteArray plain = text.toUtf8();
    const QByteArray nonce = newKey().left(12);
    // GCM adds no padding, so the cipher text is exactly as long as the plain text.
    QByteArray cipher(plain.size(), '\0');
    QByteArray tag(16, '\0');
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int len = 0;
    EXPECT_EQ(EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                                 reinterpret_cast<const unsigned char*>(nonce.constData())),
              1);
    EXPECT_EQ(EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(cipher.data()), &len,
                                reinterpret_cast<const unsigned char*>(plain.constData()), int(plain.size())),
              1);
    // Final adds no bytes in GCM; the tag can be read only after it.
    EXPECT_EQ(EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(cipher.data()) + len, &len), 1);
    EXPECT_EQ(EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, tag.data()), 1);
    EVP_CIPHER_CTX_free(ctx);
    return QStringLiteral("enc1:") + QString::fromLatin1((nonce + cipher + tag).toBase64());
}

// Whole file, or empty when it cannot be opened, so a missing, unreadable or emptied file all
// compare equal to QByteArray().
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes bytes over path, checks every byte was written, and closes before setting permissions. A
// failed ASSERT returns from this helper only.
void writeFile(const QString& path, const QByteArray& bytes, QFile::Permissions permissions)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
    f.close();
    ASSERT_TRUE(QFile::setPermissions(path, permissions));
}

// Owner, group and other permission bits as an octal mode. ReadOwner, WriteOwner and ReadGroup
// give 0400 | 0200 | 040 = 0640, the mode tests expect of a key file the program writes.
int mode(const QString& path)
{
    const QFile::Permissions p = QFileInfo(path).permissions();
    return (p & QFile::ReadOwner ? 0400 : 0) | (p & QFile::WriteOwner ? 0200 : 0) | (p & QFile::ExeOwner ? 0100 : 0)
        | (p & QFile::ReadGroup ? 040 : 0) | (p & QFile::WriteGroup ? 020 : 0) | (p & QFile::ExeGroup ? 010 : 0)
        | (p & QFile::ReadOther ? 04 : 0) | (p & QFile::WriteOther ? 02 : 0) | (p & QFile::ExeOther ? 01 : 0);
}

// Several desks on one database: a desk here is its own configuration file and its own start
// of the program on the one database file (made with its key, as a new installation has it).
class SharedKey : public CadVorsoTest {
protected:
    static QString configuration(const QTemporaryDir& desk) { return QDir(desk.path()).filePath(QStringLiteral("Vorso.conf")); }
    // The key an earlier version kept beside a desk's configuration, readable by its owner only.
    static QString earlierKeyFile(const QTemporaryDir& desk) { return QDir(desk.path()).filePath(QStringLiteral("Vorso.key")); }
    // The database's key, Dados.key beside Dados.mdb; tests compare its bytes and fill it into
    // expected messages.
    QString keyFile() const { return QDir(database.folder()).filePath(QStringLiteral("Dados.key")); }

    // A desk starts the program on the database: its configuration, the union record, the key.
    void starts(const QTemporaryDir& desk)
    {
        // The desk's configuration is switched in first, so reading the row and preparing the key
        // happen as this desk.
        settings::setFile(configuration(desk));
        dm.abreSindicato();
        // The key is prepared last, once the configuration (with any earlier key beside it) and
        // the union row are in place.
        dm.preparaChave();
    }
    // The program's connection opened by the name `name` (a link, or a name through linked
    // folders).
    static void reachesBy(const QString& name)
    {
        // The connection is reopened only when the name differs, so a repeat under the same name
        // keeps it.
        if (db::connection().databaseName() != name) {
            db::close();
            db::open(name);
        }
    }
    // A desk that reaches the database by the name `name` starts the program.
    void startsBy(const QTemporaryDir& desk, const QString& name)
    {
        reachesBy(name);
        starts(desk);
    }
    // Saves the open editor and lets it go.
    void saveUnionEditor()
    {
        child<QToolButton>(form, "btnSalvar")->click();
        settle();
    }
    // The files named Dados.key below `folder`, links to folders not followed.
    static QStringList keyFilesBelow(const QString& folder)
    {
        QStringList found;
        // Subdirectories are searched without following links, so linked folders are not entered
        // and a key reachable only through a link is not listed.
        for (QDirIterator it(folder, {QStringLiteral("Dados.key")}, QDir::Files | QDir::Hidden | QDir::System,
                             QDirIterator::Subdirectories);
             it.hasNext();)
            found << it.next();
        return found;
    }

    // The two desks' folders, each holding its configuration and, where a test writes one, an
    // earlier key.
    QTemporaryDir deskA, deskB;
};

} // namespace

TEST_F(SharedKey, APasswordSavedOnOneDeskOpensOnAnother)
{
    // Desk A was upgraded from a version that kept a key of its own beside its configuration.
    writeFile(earlierKeyFile(deskA), newKey(), QFile::ReadOwner | QFile::WriteOwner);
    setColumn("TipoEnvio_Email", 1);

    // Desk B saves both passwords; they are sealed with the database's key.
    starts(deskB);
    openForm();
    type(child<DBSecretEdit>(form, "txtSenhaEmail"), QStringLiteral("s3gredo!"));
    type(child<DBSecretEdit>(form, "txtSenhaSMS"), QStringLiteral("sms-senha"));
    saveUnionEditor();
    ASSERT_TRUE(form.isNull());
    ASSERT_TRUE(secrets::isEncrypted(column("Senha_Email").toString()));

    net::smtp().configure({}); // what desk B set up is desk B's
    // Desk A starts with its own earlier key beside its configuration, yet ConfiguraSMTP gets B's
    // password and the editor shows both, with no message.
    starts(deskA);
    ConfiguraSMTP();
    EXPECT_EQ(net::smtp().settings().password, QStringLiteral("s3gredo!"));
    openForm();
    EXPECT_EQ(child<DBSecretEdit>(form, "txtSenhaEmail")->text(), QStringLiteral("s3gredo!"));
    EXPECT_EQ(child<DBSecretEdit>(form, "txtSenhaSMS")->text(), QStringLiteral("sms-senha"));
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.lastText().toStdString();
    // The key stays the database's: desk A's earlier key did not replace it.
    EXPECT_NE(contents(keyFile()), contents(earlierKeyFile(deskA)));
}

TEST_F(SharedKey, EachDeskStartsWithTheKeyItFinds)
{
    // What the email password is sealed with before the desk starts.
    enum class Sealed { Nothing, WithDatabaseKey, WithDeskAEarlierKey, WithDeskBEarlierKey };
    // Damaged: cut short (a copy interrupted), Lengthened: a line end added (copied as text),
    // Emptied: nothing left in it.
    enum class KeyThere { Sound, Missing, Unreadable, Damaged, Lengthened, Emptied };
    // What the key beside the database must hold after the start and the save.
    enum class KeyAfter { Unchanged, DeskAEarlierKey, NewKey, None };
    struct Case {
        const char* what;
        Sealed sealed;
        KeyThere key;
        bool deskAEarlierKey;
        bool opens;          // the password shows in the union editor on desk A
        const char* warning; // the start of the message naming the key file (empty: none)
        KeyAfter after;
    };
    const QString missing = QStringLiteral("O arquivo de chave %1 não foi encontrado.");
    const QString unreadable = QStringLiteral("O arquivo de chave %1 não pode ser lido nesta estação");
    const QString damaged = QStringLiteral("O arquivo de chave %1 está danificado (não contém uma chave válida). Substitua-o "
                                           "pela cópia de Dados.key que o escritório guarda à parte. Até lá, as senhas "
                                           "guardadas de e-mail, SMS e proxy ficam em branco.");
    // Rules the table sets. A missing key is replaced by the desk's earlier key when that key
    // opens what is sealed or nothing is sealed, and a new key is made only when nothing is sealed
    // and there is no earlier key. An earlier key that opens nothing sealed is not taken over and
    // no key is made. An unreadable or damaged key is never replaced.
    const Case cases[] = {
        {"the database's key", Sealed::WithDatabaseKey, KeyThere::Sound, true, true, "", KeyAfter::Unchanged},
        {"an earlier version's key beside the configuration, taken over", Sealed::WithDeskAEarlierKey, KeyThere::Missing, true,
         true, "", KeyAfter::DeskAEarlierKey},
        {"nothing sealed yet: an earlier key is taken over all the same", Sealed::Nothing, KeyThere::Missing, true, false, "",
         KeyAfter::DeskAEarlierKey},
        {"nothing sealed yet and no earlier key: a new key", Sealed::Nothing, KeyThere::Missing, false, false, "",
         KeyAfter::NewKey},
        {"key missing, secrets sealed, no earlier key", Sealed::WithDeskBEarlierKey, KeyThere::Missing, false, false, "missing",
         KeyAfter::None},
        {"key missing, and this desk's earlier key opens nothing here", Sealed::WithDeskBEarlierKey, KeyThere::Missing, true,
         false, "missing", KeyAfter::None},
        {"key not readable by this desk (permissions)", Sealed::WithDatabaseKey, KeyThere::Unreadable, true, false, "unreadable",
         KeyAfter::Unchanged},
        {"key cut short", Sealed::WithDatabaseKey, KeyThere::Damaged, false, false, "damaged", KeyAfter::Unchanged},
        {"key with a line end added", Sealed::WithDatabaseKey, KeyThere::Lengthened, true, false, "damaged", KeyAfter::Unchanged},
        {"key emptied", Sealed::WithDatabaseKey, KeyThere::Emptied, false, false, "damaged", KeyAfter::Unchanged},
        {"key damaged, nothing sealed: no message, and no new key over it", Sealed::Nothing, KeyThere::Damaged, false, false, "",
         KeyAfter::Unchanged},
    };
    // The TempDatabase made a 32-byte key beside the database; each case rebuilds the folder's key
    // from it.
    const QByteArray databaseKey = contents(keyFile());
    ASSERT_EQ(databaseKey.size(), 32);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prompter.clear();
        // A new desk folder and fresh random earlier keys per case, so no case sees another's
        // files.
        QTemporaryDir desk;
        const QByteArray earlierA = newKey(), earlierB = newKey();
        if (c.deskAEarlierKey)
            writeFile(earlierKeyFile(desk), earlierA, QFile::ReadOwner | QFile::WriteOwner);
        // The key is removed and then written per case with mode 0640. Damaged keeps 20 of the 32
        // bytes, Lengthened adds two line-end bytes (34), and Emptied leaves 0.
        QFile::remove(keyFile());
        if (c.key == KeyThere::Sound || c.key == KeyThere::Unreadable)
            writeFile(keyFile(), databaseKey, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        if (c.key == KeyThere::Unreadable)
            QFile::setPermissions(keyFile(), {}); // another desk's user made it, for himself alone
        if (c.key == KeyThere::Damaged)
            writeFile(keyFile(), databaseKey.left(20), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        if (c.key == KeyThere::Lengthened)
            writeFile(keyFile(), databaseKey + "\r\n", QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        if (c.key == KeyThere::Emptied)
            writeFile(keyFile(), QByteArray(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        // Bytes before the start, for the Unchanged check.
        const QByteArray keyBefore = contents(keyFile());
        QString sealed;
        switch (c.sealed) {
        case Sealed::Nothing:
            break;
        case Sealed::WithDatabaseKey:
            sealed = sealedWith(databaseKey, QStringLiteral("s3gredo!"));
            break;
        case Sealed::WithDeskAEarlierKey:
            sealed = sealedWith(earlierA, QStringLiteral("s3gredo!"));
            break;
        case Sealed::WithDeskBEarlierKey:
            sealed = sealedWith(earlierB, QStringLiteral("s3gredo!"));
            break;
        }
        // NULL when nothing is sealed; the column then reads back as an empty string, equal to
        // sealed.
        setColumn("Senha_Email", sealed.isEmpty() ? QVariant() : QVariant(sealed));

        {
            // The start and the save run under UnderFilePermissions, held for this block only.
            const UnderFilePermissions asAnyDesk;
            starts(desk);
            openForm();
            EXPECT_EQ(child<DBSecretEdit>(form, "txtSenhaEmail")->text(), c.opens ? QStringLiteral("s3gredo!") : QString());
            // Saving other fields leaves the stored password as it was, opened or not.
            saveUnionEditor();
            EXPECT_TRUE(form.isNull());
        }
        // A save of other fields never rewrites the stored password, whether this desk could open
        // it or not.
        EXPECT_EQ(column("Senha_Email").toString(), sealed);

        // The warning tag picks the expected message, filled with the key file's path; only the
        // start of each shown text is compared.
        const QString expected = QString::fromLatin1(c.warning) == QLatin1String("missing") ? missing.arg(keyFile())
            : QString::fromLatin1(c.warning) == QLatin1String("unreadable")                 ? unreadable.arg(keyFile())
            : QString::fromLatin1(c.warning) == QLatin1String("damaged")                    ? damaged.arg(keyFile())
                                                                                            : QString();
        if (expected.isEmpty()) {
            EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.lastText().toStdString();
        } else {
            // Once at the start, once when the editor shows the empty field.
            ASSERT_EQ(prompter.shown().size(), 2) << prompter.texts().join(u'|').toStdString();
            for (const auto& shown : prompter.shown()) {
                EXPECT_TRUE(shown.text.startsWith(expected)) << shown.text.toStdString();
                EXPECT_EQ(shown.title, QStringLiteral("Atenção"));
            }
        }

        // Afterwards the key is one of four things: the same bytes; desk A's earlier key copied
        // with mode 0640; a new 32-byte key with mode 0640; or no key at all.
        switch (c.after) {
        case KeyAfter::Unchanged:
            EXPECT_EQ(contents(keyFile()), keyBefore);
            break;
        case KeyAfter::DeskAEarlierKey:
            EXPECT_EQ(contents(keyFile()), earlierA);
            EXPECT_EQ(mode(keyFile()), 0640);
            break;
        case KeyAfter::NewKey:
            EXPECT_EQ(contents(keyFile()).size(), 32);
            EXPECT_NE(contents(keyFile()), databaseKey);
            EXPECT_EQ(mode(keyFile()), 0640);
            break;
        case KeyAfter::None:
            EXPECT_FALSE(QFileInfo::exists(keyFile()));
            break;
        }
        // Nothing else was left beside the database.
        EXPECT_EQ(QDir(database.folder()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".key")),
                  QFileInfo::exists(keyFile()) ? QStringList{QStringLiteral("Dados.key")} : QStringList());
        // Restores 0640 so the next case can read and replace the file after the unreadable case;
        // without a file the call has no effect.
        QFile::setPermissions(keyFile(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    }
}

// Desks reach the database by different names: its own, a link to it in another folder, and a
// linked folder whose Dados.mdb is a link that climbs out of it (x/office leads to
// ../srv/a/office, Dados.mdb there to ../data/Dados.mdb, and srv/a/data is the database's
// folder; read as text, that link would lead to x/data). Each uses the one key beside the
// database: a password saved at any desk opens at every other, and no key is made elsewhere.
TEST_F(SharedKey, DesksReachingTheDatabaseByDifferentNamesShareItsKey)
{
    // The links live in a temporary folder of their own.
    QTemporaryDir elsewhere;
    const QDir at(elsewhere.path());
    for (const char* folder : {"outra", "x/data", "srv/a/office"})
        ASSERT_TRUE(at.mkpath(QString::fromLatin1(folder)));
    const std::pair<const char*, QString> links[] = {{"outra/Dados.mdb", database.file()},
                                                     {"x/office", QStringLiteral("../srv/a/office")},
                                                     {"srv/a/office/Dados.mdb", QStringLiteral("../data/Dados.mdb")},
                                                     {"srv/a/data", database.folder()}};
    // Each link is made with ::symlink, which returns 0 on success.
    for (const auto& [name, to] : links)
        ASSERT_EQ(
            ::symlink(QFile::encodeName(to).constData(), QFile::encodeName(at.filePath(QString::fromLatin1(name))).constData()),
            0)
            << name;
    const struct {
        const char* what;
        QString name;
    } desks[] = {
        {"by the database's own name", database.file()},
        {"by a link in another folder", at.filePath(QStringLiteral("outra/Dados.mdb"))},
        {"by links that climb out of a linked folder", at.filePath(QStringLiteral("x/office/Dados.mdb"))},
    };
    // One configuration folder per desk, so each desk starts with its own configuration.
    QTemporaryDir configurations[std::size(desks)];
    const QByteArray key = contents(keyFile());
    // Every desk saves once and every desk then reads it: three savers by three readers, nine
    // reads, each expecting the text just saved and no message.
    for (size_t saver = 0; saver < std::size(desks); ++saver) {
        SCOPED_TRACE(desks[saver].what);
        // The saver's index goes into the text ("sms-0", "sms-1", "sms-2"), so a read cannot pass
        // on an earlier round's value.
        const QString senha = QStringLiteral("sms-%1").arg(saver);
        startsBy(configurations[saver], desks[saver].name);
        openForm();
        type(child<DBSecretEdit>(form, "txtSenhaSMS"), senha);
        saveUnionEditor();
        ASSERT_TRUE(form.isNull());
        for (size_t reader = 0; reader < std::size(desks); ++reader) {
            SCOPED_TRACE(desks[reader].what);
            prompter.clear();
            startsBy(configurations[reader], desks[reader].name);
            openForm();
            EXPECT_EQ(child<DBSecretEdit>(form, "txtSenhaSMS")->text(), senha);
            EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.lastText().toStdString();
            delete form.data();
        }
    }
    // The key beside the database never changed, and no Dados.key was written anywhere below the
    // links' folder.
    EXPECT_EQ(contents(keyFile()), key);
    EXPECT_EQ(keyFilesBelow(elsewhere.path()), QStringList());
    // Leaves the connection on the database's own name, so it no longer names a path inside
    // elsewhere, which is removed when the test returns.
    startsBy(deskA, database.file());
}

// An office upgrading: desk L reached the database through a link in another folder, and an
// earlier version kept L's key beside that link; L's proxy password (in its own configuration)
// and maybe the SMS password of the database are sealed with it. L keeps opening what it opened,
// the key beside the database stays the database's (or L's becomes it where there was none and
// it opens what the database holds), and what L seals now every desk opens.
TEST_F(SharedKey, AnEarlierKeyBesideALinkIsTakenOverAndStillOpensWhatItSealed)
{
    enum class Sms { SealedByL, SealedByAnother };
    enum class KeyAfter { TheDatabases, DeskLs, None };
    const struct {
        const char* what;
        bool keyBesideTheDatabase;
        Sms sms;
        KeyAfter after;
        bool smsOpens;
        bool warned; // the start names the missing key beside the database
    } cases[] = {
        {"desks by the real name made the database's key", true, Sms::SealedByL, KeyAfter::TheDatabases, true, false},
        {"no key beside the database: L's becomes it", false, Sms::SealedByL, KeyAfter::DeskLs, true, false},
        {"no key beside the database, and L's opens nothing of it: none is made", false, Sms::SealedByAnother, KeyAfter::None,
         false, true},
    };
    QTemporaryDir elsewhere;
    const QString link = QDir(elsewhere.path()).filePath(QStringLiteral("Dados.mdb"));
    // The link to the database; L's earlier key is written beside the link as Dados.key in each
    // case.
    ASSERT_TRUE(QFile::link(database.file(), link));
    const QString besideTheLink = QDir(elsewhere.path()).filePath(QStringLiteral("Dados.key"));
    const QByteArray databaseKey = contents(keyFile());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        delete form.data();
        // A new key for L in each case.
        const QByteArray keyL = newKey();
        writeFile(besideTheLink, keyL, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        QFile::remove(keyFile());
        if (c.keyBesideTheDatabase)
            writeFile(keyFile(), databaseKey, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        // Values are written through the database's own name; L's proxy password is sealed with
        // keyL into L's own configuration.
        reachesBy(database.file());
        setColumn("Senha_SMS", sealedWith(c.sms == Sms::SealedByL ? keyL : newKey(), QStringLiteral("sms-senha")));
        QTemporaryDir deskL;
        settings::setFile(configuration(deskL));
        settings::setValue(QStringLiteral("Proxy"), QStringLiteral("Senha"), sealedWith(keyL, QStringLiteral("proxy-l")));
        prompter.clear();

        // L starts through the link. The outcome shows in the messages and in the key beside the
        // database, while the key beside the link stays as written.
        startsBy(deskL, link);
        EXPECT_EQ(prompter.texts().size(), c.warned ? 1 : 0) << prompter.texts().join(u'|').toStdString();
        if (c.warned)
            EXPECT_TRUE(
                prompter.lastText().startsWith(QStringLiteral("O arquivo de chave %1 não foi encontrado.").arg(keyFile())))
                << prompter.lastText().toStdString();
        EXPECT_EQ(QFileInfo::exists(keyFile()), c.after != KeyAfter::None);
        EXPECT_EQ(contents(keyFile()),
                  c.after == KeyAfter::TheDatabases ? databaseKey
                      : c.after == KeyAfter::DeskLs ? keyL
                                                    : QByteArray());
        if (c.after == KeyAfter::DeskLs)
            EXPECT_EQ(mode(keyFile()), 0640);
        EXPECT_EQ(contents(besideTheLink), keyL);
        prompter.clear();
        openForm();
        // In every case L still opens its own proxy password with keyL, even when no key was made
        // beside the database.
        EXPECT_EQ(child<DBSecretEdit>(form, "txtSenhaSMS")->text(), c.smsOpens ? QStringLiteral("sms-senha") : QString());
        {
            // Scoped so the parameters form is deleted before the loop goes on.
            const std::unique_ptr<TfrmParametros> parametros(forms::make<TfrmParametros>());
            EXPECT_EQ(child<QLineEdit>(parametros, "txtSenhaProxy")->text(), QStringLiteral("proxy-l"));
        }
        // With no key beside the database, nothing L seals could be shared, so the round ends
        // here; the open editor is deleted at the start of the next round.
        if (c.after == KeyAfter::None)
            continue;
        // What L seals now, a desk by the database's own name opens.
        type(child<DBSecretEdit>(form, "txtSenhaSMS"), QStringLiteral("nova"));
        saveUnionEditor();
        ASSERT_TRUE(form.isNull());
        prompter.clear();
        // Desk A, by the database's own name, opens what L sealed, with no message.
        startsBy(deskA, database.file());
        openForm();
        EXPECT_EQ(child<DBSecretEdit>(form, "txtSenhaSMS")->text(), QStringLiteral("nova"));
        EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.lastText().toStdString();
    }
    // Back to the database's own name before elsewhere is removed.
    startsBy(deskA, database.file());
}

TEST_F(SharedKey, AMissingKeyIsNeverReplacedByANewOneWhenAPasswordIsRetyped)
{
    // The database's key, kept aside before it is removed, and a password sealed with it.
    const QByteArray lost = contents(keyFile());
    const QString sealed = sealedWith(lost, QStringLiteral("s3gredo!"));
    setColumn("Senha_Email", sealed);
    setColumn("TipoEnvio_Email", 1); // the SMTP fields take typing
    QFile::remove(keyFile());
    // Desk A has no earlier key, so nothing can stand in for the missing one.
    starts(deskA);
    openForm();
    prompter.clear();
    type(child<DBSecretEdit>(form, "txtSenhaEmail"), QStringLiteral("outra"));
    saveUnionEditor();
    // Retyping the password and saving fails: the editor stays open, the only message names the
    // missing key file, the stored password keeps its old sealed value, and no new key is made.
    ASSERT_FALSE(form.isNull());
    EXPECT_EQ(prompter.texts(),
              QStringList{QStringLiteral("Não foi possível guardar as senhas com segurança: o arquivo de "
                                         "chave %1 não foi encontrado.")
                              .arg(keyFile())});
    EXPECT_EQ(column("Senha_Email").toString(), sealed);
    EXPECT_FALSE(QFileInfo::exists(keyFile()));
    // Copied back beside the database, the key opens it again.
    writeFile(keyFile(), lost, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    // The editor left open by the failed save is deleted before desk A starts again.
    delete form.data();
    starts(deskA);
    openForm();
    EXPECT_EQ(child<DBSecretEdit>(form, "txtSenhaEmail")->text(), QStringLiteral("s3gredo!"));
}

TEST_F(SharedKey, TheDeskWhoseEarlierKeySealedTheSecretsHandsItToTheOthers)
{
    const QByteArray earlierA = newKey(), earlierB = newKey();
    writeFile(earlierKeyFile(deskA), earlierA, QFile::ReadOwner | QFile::WriteOwner);
    writeFile(earlierKeyFile(deskB), earlierB, QFile::ReadOwner | QFile::WriteOwner);
    QFile::remove(keyFile());
    // The SMS password is sealed with B's earlier key, and A's proxy password with A's.
    setColumn("Senha_SMS", sealedWith(earlierB, QStringLiteral("sms-senha")));
    // Each desk's proxy password, sealed with its own earlier key, in its own configuration.
    settings::setFile(configuration(deskA));
    settings::setValue(QStringLiteral("Proxy"), QStringLiteral("Senha"), sealedWith(earlierA, QStringLiteral("proxy-a")));

    // Desk A comes first: its key opens nothing of the database, so it makes none.
    starts(deskA);
    // One message and no key: A's earlier key opens nothing the database holds, so it is not taken
    // over.
    EXPECT_EQ(prompter.texts().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(keyFile()));

    // Desk B's key sealed the database's secrets: it becomes the database's.
    prompter.clear();
    // B's earlier key opens the SMS password, so it becomes the database's key, with no message.
    starts(deskB);
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.lastText().toStdString();
    EXPECT_EQ(contents(keyFile()), earlierB);

    // Desk A, started again, opens the database's secrets, and still its own proxy password.
    starts(deskA);
    // The prompter was last cleared before B started, so an empty list covers both later starts.
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.lastText().toStdString();
    openForm();
    EXPECT_EQ(child<DBSecretEdit>(form, "txtSenhaSMS")->text(), QStringLiteral("sms-senha"));
    const std::unique_ptr<TfrmParametros> parametros(forms::make<TfrmParametros>());
    EXPECT_EQ(child<QLineEdit>(parametros, "txtSenhaProxy")->text(), QStringLiteral("proxy-a"));
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.lastText().toStdString();
}

TEST_F(SharedKey, AProxyPasswordThisDeskCannotOpenIsKeptWhenTheParametersAreSaved)
{
    settings::setFile(configuration(deskA));
    // Proxy on, with a password sealed with a random key no desk has.
    settings::setValue(QStringLiteral("Proxy"), QStringLiteral("Proxy"), QStringLiteral("1"));
    const QString sealed = sealedWith(newKey(), QStringLiteral("proxy"));
    settings::setValue(QStringLiteral("Proxy"), QStringLiteral("Senha"), sealed);
    starts(deskA);
    const std::unique_ptr<TfrmParametros> parametros(forms::make<TfrmParametros>());
    // The unique_ptr owns the form, so the form must not delete itself when applying closes it.
    parametros->setAttribute(Qt::WA_DeleteOnClose, false);
    // The password cannot be opened: the field is empty and one message names the key file.
    EXPECT_EQ(child<QLineEdit>(parametros, "txtSenhaProxy")->text(), QString());
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_TRUE(prompter.lastText().contains(keyFile())) << prompter.lastText().toStdString();
    child<QLineEdit>(parametros, "txtServidorProxy")->setText(QStringLiteral("proxy.local"));
    child<QPushButton>(parametros, "btnAplica")->click();
    // Applying other proxy changes keeps the sealed password exactly; it is read straight from the
    // configuration file.
    EXPECT_EQ(QSettings(configuration(deskA), QSettings::IniFormat).value(QStringLiteral("Proxy/Senha")).toString(), sealed);
}

TEST_F(SharedKey, BackupsNeitherCarryTheKeyNorBringOneBack)
{
    const QByteArray key = contents(keyFile());
    // The connection is closed while the backup and restore dialogs run and reopened at the end.
    db::close();
    QTemporaryDir archives;
    const QString archive = QDir(archives.path()).filePath(QStringLiteral("copia.bkp"));
    // Scripts the next dialog: click the named button, then return the dialog's own result.
    const auto click = [this](const char* button) {
        prompter.onDialog([button](QDialog* dialog) {
            if (auto* b = dialog->findChild<QPushButton*>(QLatin1String(button)))
                b->click();
            return dialog->result();
        });
    };
    // The file chooser answers with the archive path, and btnCopia starts the copy.
    prompter.answerFile(archive);
    click("btnCopia");
    runBackupDialog(database.folder());
    QTemporaryDir out;
    TBackupFile reader;
    // Restored into an empty folder, the archive holds one file, Dados.mdb by a case-insensitive
    // name, so the key was not archived.
    ASSERT_TRUE(reader.Restaurar(archive, out.path()));
    const QStringList archived = QDir(out.path()).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(archived.size(), 1) << archived.join(u' ').toStdString();
    EXPECT_EQ(archived.first().compare(QStringLiteral("Dados.mdb"), Qt::CaseInsensitive), 0);

    // An archive that holds a key (made by hand) restores the database and leaves the key alone.
    QTemporaryDir elsewhere;
    // A second database with its own key, archived together by TBackupFile::Backup.
    const QString otherDatabase = testing_support::newDatabaseFile(elsewhere.path());
    ASSERT_TRUE(secrets::createKey(otherDatabase));
    const QString withKey = QDir(archives.path()).filePath(QStringLiteral("com-chave.bkp"));
    TBackupFile writer;
    ASSERT_TRUE(writer.Backup({otherDatabase, secrets::keyFileOf(otherDatabase)}, withKey));
    prompter.answerFile(withKey);
    click("btnRestaura");
    runRestoreDialog(database.folder());
    // Restoring replaces the database file but leaves the key beside it as it was, and no other
    // .key file appears.
    EXPECT_EQ(contents(database.file()), contents(otherDatabase));
    EXPECT_EQ(contents(keyFile()), key);
    EXPECT_EQ(QDir(database.folder()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".key")),
              QStringList{QStringLiteral("Dados.key")});
    // Reopens the connection closed above.
    db::open(database.file());
}
