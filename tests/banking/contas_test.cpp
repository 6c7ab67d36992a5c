// The bank accounts editor, driven as a clerk would: typing, choosing, saving and deleting.
#include "core/data/Session.h"
#include "core/forms/FormOpener.h"
#include "core/forms/Pesquisa.h"
#include "platform/db/Database.h"
#include "platform/dbui/DBGrid.h"
#include "slips/accounts/CadContasBancarias.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

using testing_support::child;
using testing_support::FakePrompter;
using testing_support::TempDatabase;

namespace {

// Each test gets a new fixture, so the database, the prompter and the form pointer start fresh
// every time. The form is held in a QPointer, which becomes null when the form is destroyed. That
// lets a test delete the form part-way and open it again without TearDown deleting it twice.
class BankAccounts : public ::testing::Test {
protected:
    // Every test runs with the session user level set to 9, and this happens before any form is
    // opened.
    void SetUp() override { session().NivelUsuario = 9; }
    // Deleting a null pointer does nothing, so this is harmless when the test has already deleted
    // the form.
    void TearDown() override { delete form.data(); }
    void openEditor()
    {
        // The form is shown and made the active window, and the test waits for it to become
        // active. Otherwise focusWidget checks and key clicks would not land on the form's
        // widgets. The wait result is ignored.
        form = forms::create<TformCadContasBancarias>();
        form->show();
        QApplication::setActiveWindow(form);
        (void)QTest::qWaitForWindowActive(form);
    }
    // Everything is selected first, so the typed text replaces the field's contents instead of
    // being added to them. Typing an empty string sends no keys and leaves the old text in place.
    // For that reason, tests empty a field with erase() instead.
    void type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // Empties the field through a real Delete key press on the full selection, the way a clerk
    // would, rather than setting the text directly.
    void erase(QLineEdit* edit)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
    }
    // Writes the row straight into the table, skipping the form. Agency 1234 and account 98765 are
    // fixed, which is why they appear in every search description. The default agreement has 7
    // digits.
    void addAccount(int id, const char* bank, const char* agreement = "1234567")
    {
        db::exec(QStringLiteral("INSERT INTO ContasBancarias (ContaBancaria_ID, Banco_ID, Agencia, Conta, Convenio) "
                                "VALUES (?, ?, '1234', '98765', ?)"),
                 {id, QString::fromLatin1(bank), QString::fromLatin1(agreement)});
    }
    // The column name is pasted into the SQL, so it must be a literal column name. The tests treat
    // an invalid result as meaning the row no longer exists.
    QVariant column(int id, const char* name)
    {
        return db::scalar(QStringLiteral("SELECT ") + QString::fromLatin1(name)
                              + QStringLiteral(" FROM ContasBancarias WHERE ContaBancaria_ID = ?"),
                          {id});
    }
    TempDatabase database;
    // Records each message box and file dialog request, and supplies the scripted answers the form
    // reads.
    FakePrompter prompter;
    QPointer<TformCadContasBancarias> form;
};

} // namespace

// A new code is the highest existing code plus one, not the row count plus one. An empty table
// gives 1. With codes 1 and 7 present, the next code is 8, not 3.
TEST_F(BankAccounts, NewAccountsTakeTheNextCode)
{
    openEditor();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Cadastro de Contas Bancárias"));
    child<QToolButton>(form, "btnNovo")->click();
    EXPECT_EQ(child<dbui::DBEdit>(form, "DBEdit2")->text(), QStringLiteral("1"));
    EXPECT_EQ(QApplication::focusWidget(), child<dbui::DBEdit>(form, "txtBanco"));
    type(child<dbui::DBEdit>(form, "txtBanco"), QStringLiteral("001"));
    type(child<dbui::DBEdit>(form, "txtConvenio"), QStringLiteral("1234567"));
    child<QPushButton>(form, "btnGrava")->click();
    // If the check fails, every message that was shown is printed, joined with "|".
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join(u'|').toStdString();
    EXPECT_EQ(column(1, "Banco_ID").toString(), QStringLiteral("001"));
    // Leaving the checkbox untouched stores 0.
    EXPECT_EQ(column(1, "BoletoRegistrado").toInt(), 0);
    EXPECT_EQ(QApplication::focusWidget(), child<dbui::DBEdit>(form, "txtBanco"));
    // The QPointer becomes null here, so the next openEditor can reassign it and TearDown stays
    // harmless.
    delete form.data();

    addAccount(7, "104", "");
    openEditor();
    child<QToolButton>(form, "btnNovo")->click();
    EXPECT_EQ(child<dbui::DBEdit>(form, "DBEdit2")->text(), QStringLiteral("8"));
    // Cancel leaves the new code 8 unsaved.
    child<QPushButton>(form, "btnCancela")->click();
}

// Cobrança fields are shown only when the bank is exactly "104" and the agreement is not empty.
// "10" does not count as "104". Bank "033" switches both captions to Carteira Remessa and Carteira
// Boletos.
TEST_F(BankAccounts, CollectionTypeAndPortfolioCaptionsFollowTheBank)
{
    addAccount(1, "001");
    openEditor();
    child<QToolButton>(form, "btnAltera")->click();
    // Bank text, agreement text, whether "Tipo Cobrança" shows.
    struct Case {
        const char* agreement;
        const char* bank;
        bool typeShown;
        const char* portfolio;
        const char* variation;
    };
    const Case cases[] = {
        {"", "104", false, "Carteira / Modalidade", "Variação da Carteira"},
        {"123456", "104", true, "Carteira / Modalidade", "Variação da Carteira"},
        {"123456", "10", false, "Carteira / Modalidade", "Variação da Carteira"},
        {"123456", "033", false, "Carteira Remessa", "Carteira Boletos"},
        {"123456", "001", false, "Carteira / Modalidade", "Variação da Carteira"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bank);
        type(child<dbui::DBEdit>(form, "txtConvenio"), QString::fromLatin1(c.agreement));
        // Typing an empty agreement sends no keys, so the old text is deleted explicitly.
        if (!*c.agreement)
            erase(child<dbui::DBEdit>(form, "txtConvenio"));
        // The bank is typed last because visibility is recomputed on bank edits. The block below
        // shows that agreement edits alone do not recompute it.
        type(child<dbui::DBEdit>(form, "txtBanco"), QString::fromLatin1(c.bank));
        EXPECT_EQ(child<DBComboValores>(form, "cbTipoCobranca")->isVisible(), c.typeShown);
        EXPECT_EQ(child<QLabel>(form, "lblTipoCobranca")->isVisible(), c.typeShown);
        EXPECT_EQ(child<QLabel>(form, "lblCarteiraModalidade")->text(), QString::fromUtf8(c.portfolio));
        EXPECT_EQ(child<QLabel>(form, "lblVariacaoCarteira")->text(), QString::fromUtf8(c.variation));
    }
    // Changing the agreement alone does not show or hide the combo.
    type(child<dbui::DBEdit>(form, "txtConvenio"), QStringLiteral("654321"));
    type(child<dbui::DBEdit>(form, "txtBanco"), QStringLiteral("104"));
    ASSERT_TRUE(child<DBComboValores>(form, "cbTipoCobranca")->isVisible());
    erase(child<dbui::DBEdit>(form, "txtConvenio"));
    // The combo stays visible even with an empty agreement, because only the bank change that came
    // before was evaluated.
    EXPECT_TRUE(child<DBComboValores>(form, "cbTipoCobranca")->isVisible());
    child<QPushButton>(form, "btnCancela")->click();
}

TEST_F(BankAccounts, CombosStoreTheirValues)
{
    addAccount(1, "104", "123456");
    openEditor();
    // Bank 104 with a 6-digit agreement shows the combo as soon as the form opens on the record.
    ASSERT_TRUE(child<DBComboValores>(form, "cbTipoCobranca")->isVisible());
    const QStringList items = {QStringLiteral("SINCO"), QStringLiteral("SIGCB"), QStringLiteral("SICAP")};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(child<DBComboValores>(form, "cbTipoCobranca")->itemText(i), items[i]);
    EXPECT_EQ(child<DBComboValores>(form, "cbTipoRemessa")->itemText(0), QStringLiteral("CNAB240"));
    EXPECT_EQ(child<DBComboValores>(form, "cbTipoRemessa")->itemText(1), QStringLiteral("CNAB400"));

    struct Case {
        int index;
        const char* stored;
    };
    // The combo shows CNAB240/CNAB400 but stores "240"/"400". Every pass saves to account 1 again.
    for (const Case& c : {Case{0, "240"}, Case{1, "400"}}) {
        child<DBComboValores>(form, "cbTipoRemessa")->setFocus();
        child<DBComboValores>(form, "cbTipoRemessa")->setCurrentIndex(c.index);
        // setCurrentIndex does not emit activated, so the test emits it itself, as a clerk's
        // choice would.
        Q_EMIT child<DBComboValores>(form, "cbTipoRemessa")->activated(c.index);
        child<DBComboValores>(form, "cbTipoCobranca")->setCurrentIndex(1);
        Q_EMIT child<DBComboValores>(form, "cbTipoCobranca")->activated(1);
        child<QPushButton>(form, "btnGrava")->click();
        EXPECT_EQ(column(1, "TipoRemessa").toString(), QString::fromLatin1(c.stored));
        EXPECT_EQ(column(1, "TipoCobranca").toString(), QStringLiteral("SIGCB"));
    }
    // Moving to the record shows the stored values.
    db::exec(QStringLiteral("UPDATE ContasBancarias SET TipoRemessa = '240', TipoCobranca = 'SICAP'"));
    // The form is reopened so it reads the values that were changed directly in the table.
    delete form.data();
    openEditor();
    EXPECT_EQ(child<DBComboValores>(form, "cbTipoRemessa")->currentText(), QStringLiteral("CNAB240"));
    EXPECT_EQ(child<DBComboValores>(form, "cbTipoCobranca")->currentText(), QStringLiteral("SICAP"));
}

// Each row sets bank, agreement, the registered flag and the cobrança type, then saves. A
// non-empty message means that warning is expected and the save is refused. "001" and "1" both
// require a 7-digit agreement. A registered Caixa account ("104") needs SIGCB and a 6-digit
// agreement, while an unregistered one saves even with an empty agreement. An agreement with
// spaces around 7 digits is accepted.
TEST_F(BankAccounts, SavingRefusesWhatCannotEncodeASlip)
{
    addAccount(1, "001");
    openEditor();
    struct Case {
        const char* bank;
        const char* agreement;
        bool registered;
        const char* type;
        const char* message; // empty: saved
    };
    const Case cases[] = {
        {"", "1234567", false, "", "O campo Banco é de preenchimento obrigatório!"},
        {"001", "123456", false, "", "O Convênio de uma conta do Banco do Brasil deve ter 7 dígitos."},
        {"001", "12345678", false, "", "O Convênio de uma conta do Banco do Brasil deve ter 7 dígitos."},
        {"1", "", false, "", "O Convênio de uma conta do Banco do Brasil deve ter 7 dígitos."},
        {"104", "123456", true, "SINCO",
         "Boletos registrados da Caixa exigem o tipo de cobrança SIGCB e um Convênio de 6 dígitos."},
        {"104", "12345", true, "SIGCB",
         "Boletos registrados da Caixa exigem o tipo de cobrança SIGCB e um Convênio de 6 dígitos."},
        {"104", "123456", true, "SIGCB", ""},
        {"104", "", false, "", ""},
        {"033", "1234567", true, "", ""},
        {"001", " 1234567 ", true, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bank + std::string("/") + c.agreement);
        prompter.clear();
        // Edit mode is entered on every pass. Both the cancel after a refusal and a successful
        // save leave the form out of edit mode.
        child<QToolButton>(form, "btnAltera")->click();
        erase(child<dbui::DBEdit>(form, "txtBanco"));
        if (*c.bank)
            type(child<dbui::DBEdit>(form, "txtBanco"), QString::fromLatin1(c.bank));
        erase(child<dbui::DBEdit>(form, "txtConvenio"));
        if (*c.agreement)
            type(child<dbui::DBEdit>(form, "txtConvenio"), QString::fromLatin1(c.agreement));
        // Clicking toggles the box, so it is clicked only when its state differs from the case.
        if (child<dbui::DBCheckBox>(form, "ckBoletoRegistrado")->isChecked() != c.registered)
            child<dbui::DBCheckBox>(form, "ckBoletoRegistrado")->click();
        // TipoCobranca is written directly into the dataset, because the combo is hidden for banks
        // other than 104.
        form->tbCadastro->setValue(QStringLiteral("TipoCobranca"), QString::fromLatin1(c.type));
        child<QPushButton>(form, "btnGrava")->click();
        if (*c.message) {
            ASSERT_EQ(prompter.shown().size(), 1);
            EXPECT_EQ(prompter.shown()[0].text, QString::fromUtf8(c.message));
            EXPECT_EQ(prompter.shown()[0].title, QStringLiteral("Atenção"));
            EXPECT_EQ(prompter.shown()[0].icon, ui::Icon::Warning);
            // A refused save keeps the record in edit mode. Cancel then restores the stored row
            // for the next case.
            EXPECT_TRUE(form->tbCadastro->isEditing());
            child<QPushButton>(form, "btnCancela")->click();
        } else {
            EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join(u'|').toStdString();
            EXPECT_FALSE(form->tbCadastro->isEditing());
            EXPECT_EQ(column(1, "Banco_ID").toString(), QString::fromLatin1(c.bank));
        }
    }
    // The empty bank leaves the focus on the bank edit.
    child<QToolButton>(form, "btnAltera")->click();
    erase(child<dbui::DBEdit>(form, "txtBanco"));
    child<QPushButton>(form, "btnGrava")->click();
    EXPECT_EQ(QApplication::focusWidget(), child<dbui::DBEdit>(form, "txtBanco"));
    child<QPushButton>(form, "btnCancela")->click();
}

// Cancelling the folder dialog leaves the form out of edit mode and stores nothing. Choosing a
// folder puts the record into edit mode and fills the edit. Saving then stores both paths.
TEST_F(BankAccounts, FolderChoosers)
{
    addAccount(1, "001");
    openEditor();
    prompter.answerFile(QString()); // cancelled
    child<QToolButton>(form, "btnCaminhoRemessa")->click();
    EXPECT_FALSE(form->tbCadastro->isEditing());
    EXPECT_TRUE(column(1, "CaminhoRemessa").isNull());
    // value(0) is empty when no request was made, so this also checks that the dialog was asked
    // for.
    EXPECT_EQ(prompter.fileRequests().value(0).contains(QStringLiteral("Remessa")), true);

    prompter.answerFile(database.folder());
    child<QToolButton>(form, "btnCaminhoRetorno")->click();
    EXPECT_TRUE(form->tbCadastro->isEditing());
    EXPECT_EQ(child<dbui::DBEdit>(form, "txtCaminhoRetorno")->text(), database.folder());
    prompter.answerFile(database.folder() + QStringLiteral("/remessa"));
    child<QToolButton>(form, "btnCaminhoRemessa")->click();
    child<QPushButton>(form, "btnGrava")->click();
    EXPECT_EQ(column(1, "CaminhoRetorno").toString(), database.folder());
    EXPECT_EQ(column(1, "CaminhoRemessa").toString(), database.folder() + QStringLiteral("/remessa"));
}

// Account 1 is used by a boleto, 2 by an agreement instalment, and 3 by the union record. Account
// 4 is used by nothing.
TEST_F(BankAccounts, AnAccountInUseIsNotDeleted)
{
    for (int id = 1; id <= 4; ++id)
        addAccount(id, "001");
    db::exec(QStringLiteral("INSERT INTO Boletos (ContaBancaria_ID, NossoNumero) VALUES (1, '00000001')"));
    db::exec(QStringLiteral("INSERT INTO GuiasAcordo (GuiaAcordo_ID) VALUES (5)"));
    db::exec(QStringLiteral("INSERT INTO ParcGuiasAcordo (GuiaAcordo_ID, Parcela, ContaBancaria_ID, NossoNumero) "
                            "VALUES (5, 1, 2, '00000001')"));
    db::exec(QStringLiteral("UPDATE Sindicato SET ContaAcordos_ID = 3"));
    struct Case {
        int id;
        const char* message;
    };
    const Case cases[] = {
        {1, "Esta conta bancária não pode ser excluída: ela é usada em boletos."},
        {2, "Esta conta bancária não pode ser excluída: ela é usada em parcelas de acordos."},
        {3, "Esta conta bancária não pode ser excluída: ela é usada no cadastro do sindicato."},
    };
    openEditor();
    for (const Case& c : cases) {
        prompter.clear();
        form->tbCadastro->locate(QStringLiteral("ContaBancaria_ID"), c.id);
        child<QToolButton>(form, "btnExclui")->click();
        // Exactly one warning is shown, with no confirmation question, and the row stays.
        ASSERT_EQ(prompter.shown().size(), 1) << c.id;
        EXPECT_EQ(prompter.shown()[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(prompter.shown()[0].icon, ui::Icon::Warning);
        EXPECT_TRUE(column(c.id, "Banco_ID").isValid()) << c.id;
    }
    // Used by a boleto and the union record at once: both are named.
    db::exec(QStringLiteral("UPDATE Sindicato SET ContaNegocial_ID = 1"));
    // When an account has two uses, both are named, joined with " e ".
    EXPECT_EQ(TformCadContasBancarias::usoDaConta(1),
              QStringLiteral("Esta conta bancária não pode ser excluída: ela é usada em boletos e no cadastro do "
                             "sindicato."));
    // An account nothing uses: the usual question, then it goes.
    prompter.clear();
    form->tbCadastro->locate(QStringLiteral("ContaBancaria_ID"), 4);
    // The answer is scripted before the click, because the confirmation question is asked during
    // it.
    prompter.answer(ui::Yes);
    child<QToolButton>(form, "btnExclui")->click();
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown()[0].text, QStringLiteral("Deseja realmente excluir o registro?"));
    EXPECT_FALSE(column(4, "Banco_ID").isValid());
}

TEST_F(BankAccounts, PrintButtonStaysDisabled)
{
    addAccount(1, "001");
    openEditor();
    EXPECT_FALSE(child<QToolButton>(form, "btnImprime")->isEnabled());
    child<QToolButton>(form, "btnAltera")->click();
    child<QPushButton>(form, "btnCancela")->click();
    EXPECT_FALSE(child<QToolButton>(form, "btnImprime")->isEnabled());
}

// The search lists descriptions sorted by text, so 001, 033, 104, even though account 104 has the
// lowest id. Choosing the 033 line moves the editor to account 3.
TEST_F(BankAccounts, SearchListsTheAccountsByDescription)
{
    addAccount(1, "104", "");
    addAccount(2, "001", "7654321");
    addAccount(3, "033", "1234567");
    openEditor();
    QStringList listed;
    // Runs while the search dialog is open. It copies column 1 of every grid row, types the wanted
    // description, presses Return and accepts.
    prompter.onDialog([&](QDialog* d) {
        auto* dialog = qobject_cast<TformPesquisa*>(d);
        EXPECT_TRUE(dialog);
        // The callback still has to return a dialog result when the dialog is of another type.
        if (!dialog)
            return int(QDialog::Rejected);
        for (int r = 0; r < child<dbui::DBGrid>(dialog, "DBGrid1")->datasetModel()->rowCount(); ++r)
            listed << child<dbui::DBGrid>(dialog, "DBGrid1")->cellText(r, 1);
        QTest::keyClicks(child<QLineEdit>(dialog, "Edit1"), QStringLiteral("Banco: 033"));
        QTest::keyClick(child<QLineEdit>(dialog, "Edit1"), Qt::Key_Return);
        return int(QDialog::Accepted);
    });
    child<QToolButton>(form, "btnProcura")->click();
    // An account without an agreement code is listed too.
    EXPECT_EQ(listed,
              (QStringList{QStringLiteral("Banco: 001 - Conta: 98765- - Agência: 1234- - Convênio: 7654321"),
                           QStringLiteral("Banco: 033 - Conta: 98765- - Agência: 1234- - Convênio: 1234567"),
                           QStringLiteral("Banco: 104 - Conta: 98765- - Agência: 1234- - Convênio: ")}));
    EXPECT_EQ(child<dbui::DBEdit>(form, "DBEdit2")->text(), QStringLiteral("3"));
    // The caption follows the located bank 033, as in the caption cases above.
    EXPECT_EQ(child<QLabel>(form, "lblCarteiraModalidade")->text(), QStringLiteral("Carteira Remessa"));
}
