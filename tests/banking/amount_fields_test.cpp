// Every amount field of the program, reached as the clerk reaches it (Tab, Enter moving on, a
// click wherever it falls) and driven as the clerk drives it: the keys go where the focus is,
// the amount is typed over what the field shows, and what is stored is read back.
#include "banking/cashbook/Caixa.h"
#include "banking/fees/RecSocioUsuario.h"
#include "banking/receipts/BaixaBoletos.h"
#include "banking/receipts/GradeRecebimentos.h"
#include "banking/receipts/IndicaSociosContribuicao.h"
#include "banking/receipts/Recebimentos.h"
#include "core/config/Settings.h"
#include "core/data/DataModulePrincipal.h"
#include "core/data/Session.h"
#include "core/forms/FormOpener.h"
#include "core/union/CadVorso.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/dbui/DataControls.h"
#include "platform/net/Smtp.h"
#include "platform/ui/Clock.h"
#include "services/invitations/GuiaColoniaPesca.h"
#include "slips/CadGuiaAcordo.h"
#include "slips/GeracaoBoletos.h"
#include "slips/RecGuiaAcordo.h"
#include "support/FakePrompter.h"
#include "support/ShowField.h"
#include "support/TempDatabase.h"
#include "support/Typing.h"
#include "support/Widgets.h"

#include <QApplication>
#include <QClipboard>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>

using testing_support::child;
using testing_support::showActive;
using testing_support::FakePrompter;
using testing_support::TempDatabase;

namespace {

// Turns a UTF-8 literal into a QString, so the accented names, field texts and messages in this
// file compare exactly with what the forms show and store.
QString S(const char* text)
{
    return QString::fromUtf8(text);
}


// The clerk's keys go to the widget with the keyboard focus.
QWidget* foco()
{
    // Asks for the focus each time rather than holding a widget, because a key can move the focus,
    // and the next key must go where it now is.
    return QApplication::focusWidget();
}

// When nothing has the focus, the key is recorded as a failure and dropped rather than sent to a
// null widget, so the case goes on and later checks still report.
void tecla(Qt::Key key)
{
    if (QWidget* w = foco())
        QTest::keyClick(w, key);
    else
        ADD_FAILURE() << "no widget has the focus";
}

// Sends one character at a time and looks up the focus before each, so a field that moves the
// focus on its own part-way through the text sends the later characters to the new widget, as the
// clerk's keys would.
void digita(const char* texto)
{
    for (QChar c : S(texto)) {
        if (QWidget* w = foco())
            testing_support::typeText(w, QString(c));
        else
            ADD_FAILURE() << "no widget has the focus";
    }
}

// The focus is on the named field (the clerk sees the cursor there).
::testing::AssertionResult noCampo(const char* nome)
{
    // Compares object names, so a case fails with the name of the widget that really has the focus
    // (or "nothing"), which shows where a path went astray.
    QWidget* w = foco();
    if (w && w->objectName() == QLatin1String(nome))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the focus is on " << (w ? w->objectName().toStdString() : "nothing") << ", not on "
                                         << nome;
}

// Runs a query with no parameters and gives its single value as text; the callers build "a:b"
// strings or group_concat lists in SQL so one string compares a whole stored row.
QString lido(const char* sql)
{
    return db::scalar(S(sql)).toString();
}

// Each test gets a new fixture; SetUp seeds two employers, two members, one stored monthly fee,
// one March receipt, a cash-book type and agreement 1 with two instalments. All cases of one test
// share that database in turn, so cases that store something reset the rows they rely on.
class AmountFields : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fixed clock, so any date a form takes from the current time is the same on every run.
        sysclock::setNow(QDateTime(QDate(2026, 6, 10), QTime(9, 30)));
        session().NivelUsuario = 9;
        session().NomeUsuario = S("ana");
        // Points settings at a file in the fixture's temporary directory, so what the forms read
        // or write there stays out of the user's real settings.
        settings::setFile(QDir(configDir.path()).filePath(QStringLiteral("Vorso.conf")));
        // Registers the fixture's data module as the one instance forms find, then opens its union
        // record before any form is created.
        forms::setInstance<TdmPrincipal>(&dm);
        dm.abreSindicato();
        // Clears the SMTP configuration here and again in TearDown, so no case depends on mail
        // settings left by another test.
        net::smtp().configure({});
        // Sets the union's control flags once for every case; Boletos = 1 and PreImpresso = 0 are
        // the settings under which the slip forms below are driven.
        db::exec(
            S("UPDATE Sindicato SET ControlaConfederativa = 1, ControlaSindical = 1, SindicalAberta = 0, ControlaNegocial = 0, "
              "ControlaOrcamentaria = 0, ControlaAssociativa = 0, AssociativaAberta = 0, Boletos = 1, PreImpresso = 0, "
              "DiasAlertaBoleto = 60"));
        // Employer 42 carries the March receipt and Bruno; employer 17 owns agreement 1.
        db::exec(S("INSERT INTO Patronais (Patronal_ID, RazaoSocial, RazaoSocialBusca, Ativo) VALUES "
                   "(42, 'Padaria Central', 'padaria central', 1), (17, 'Metalúrgica Alfa', 'metalurgica alfa', 1)"));
        // Bruno works at 42; Ana is a user member.
        db::exec(S("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, Ativo, DataCadastro) VALUES (0, 1, 'Bruno', 1, NULL), "
                   "(1, 5, 'Ana Lima', 1, '2020-01-01')"));
        // Bruno's admission at 42 is what puts his line into the allocation list of 42's receipt.
        db::exec(S("INSERT INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID, DataAdmissao) VALUES (0, 1, 42, '2010-01-01')"));
        // Ana's April fee of 3000 is shown as "30,00" in the fee grid, the line the last case of
        // the first test moves down to.
        db::exec(S("INSERT INTO RecSocUsuario (Socio_ID, Tipo_ID, Periodo, Valor, Tarifa, Usuario) "
                   "VALUES (5, 1, '2026-04-01', 3000, 0, 'x')"));
        // 42's March receipt, guide 3, of 10000: the "100,00" the Confederativa grid case reaches
        // and types over.
        db::exec(S("INSERT INTO Recebimentos (Patronal_ID, Periodo, Guia, Valor, Tarifa, Usuario) "
                   "VALUES (42, '2026-03-01', 3, 10000, 0, 'x')"));
        // Type 1 is what lancamento types into the cash-book's type field before reaching the
        // value.
        db::exec(S("INSERT INTO Grupos VALUES (1, 'Pessoal')"));
        db::exec(S("INSERT INTO Tipos VALUES (1, 1, 'Salários')"));
        // Agreement 1 of employer 17: instalment 1 unpaid, instalment 2 paid with 150,00 and a fee of 1,50.
        db::exec(S("INSERT INTO GuiasAcordo (GuiaAcordo_ID, Patronal_ID, Data, Cancelado) VALUES (1, 17, '2026-01-05', 0)"));
        // Instalment 1 is open and instalment 2 is paid; the payment dialog shows a paid
        // instalment's stored 15000 and 150 as "150,00" and "1,50".
        db::exec(S("INSERT INTO ParcGuiasAcordo (GuiaAcordo_ID, Parcela, Vencimento, Valor, DataRecebimento, ValorRecebido, "
                   "Tarifa) VALUES (1, 1, '2026-02-10', 15000, NULL, NULL, NULL), "
                   "(1, 2, '2026-03-10', 15000, '2026-03-12', 15000, 150)"));
    }
    // Forgets the registered data module before the fixture destroys it, then undoes the settings
    // file, mail and clock set in SetUp.
    void TearDown() override
    {
        forms::forget<TdmPrincipal>();
        net::smtp().configure({});
        settings::setFile(QString());
        sysclock::setNow({});
    }

    // The allocation of the March receipt of employer 42, its list in the clerk's hands.
    std::unique_ptr<TfrmIndicaSociosContribuicao> alocacao(const char* letra)
    {
        // Opens the allocation of employer 42's March receipt for the given contribution letter
        // and puts the focus in the member list, so the keys that follow move through its lines.
        auto d = std::make_unique<TfrmIndicaSociosContribuicao>();
        d->Patronal = 42;
        d->Periodo = QDate(2026, 3, 1);
        d->CONTRIBUICAO = S(letra);
        showActive(d.get());
        child<QTreeWidget>(d.get(), "lvSocios")->setFocus();
        return d;
    }
    // Bruno's value and fee as stored for that allocation.
    static QString alocado(const char* letra)
    {
        // Bruno's stored value and fee joined as "value:fee" for the given letter; e.g. 150,00
        // with a fee of 1,50 reads "15000:150".
        return db::scalar(S("SELECT Valor || ':' || Tarifa FROM SocioContribuicao WHERE Contribuicao = ? AND Socio_ID = 1"),
                          {S(letra)})
            .toString();
    }
    // Enter on Bruno's line opens its value dialog, driven by `caminho`; then "&Confirma".
    QString alocaBruno(const char* letra, std::function<void()> caminho)
    {
        // The dialog holder must be set before the Enter below opens the value dialog, which is
        // then handed to it instead of waiting for a person.
        auto d = alocacao(letra);
        prompter.onDialog([caminho](QDialog* v) {
            // Checks the dialog is the contribution-value one; the path runs anyway and the check
            // alone reports a wrong dialog.
            EXPECT_NE(qobject_cast<TfrmValorContribuicaoSocio*>(v), nullptr);
            showActive(v);
            caminho();
            // Hands back the dialog's own result as the path left it, so Confirma in the path (or
            // its absence) decides what the list receives.
            return v->result();
        });
        tecla(Qt::Key_Down); // Bruno, under the non-members
        tecla(Qt::Key_Return);
        // Confirms the allocation, and only then are the lines stored; the read-back follows it.
        child<QToolButton>(d.get(), "btnConfirma")->click();
        return alocado(letra);
    }
    // A cash-book entry: a click in the type, "1", Enter, then `caminho` in the value; the
    // entries stored afterwards.
    static QString lancamento(std::function<void()> caminho)
    {
        // Empties the cash book first, so group_concat below lists only this entry's value, e.g.
        // "1200".
        db::exec(S("DELETE FROM Caixa"));
        // A QPointer, so if the form destroys itself during the path the pointer becomes null, and
        // the delete below then does nothing.
        QPointer<TformCaixa> f = forms::create<TformCaixa>();
        showActive(f);
        // The click puts the focus in the type field; "1" and Enter then move the clerk on to the
        // value field the path expects.
        QTest::mouseClick(child<QLineEdit>(f, "RzNumericEdit2"), Qt::LeftButton);
        digita("1");
        tecla(Qt::Key_Return);
        caminho();
        delete f.data();
        return lido("SELECT group_concat(Valor) FROM Caixa");
    }
    // The payment dialog of an instalment of agreement 1 (employer 17), opened by "&Incluir
    // Recebimento" and driven by `caminho`; the payment stored afterwards.
    QString pagamento(int parcela, std::function<void(QDialog*)> caminho)
    {
        // The employer code is set and its exit handler called directly, which loads agreement
        // 17's instalments into qrGuiasAcordo.
        QPointer<TformRecGuiaAcordo> f = forms::create<TformRecGuiaAcordo>();
        showActive(f);
        child<QLineEdit>(f, "txtCodPat")->setText(S("17"));
        f->txtCodPatExit();
        // Moves to the row of the wanted instalment; when several rows match, the last one wins,
        // and with none the current row stays.
        for (int r = 0; r < f->qrGuiasAcordo->recordCount(); ++r)
            if (f->qrGuiasAcordo->valueAt(r, QStringLiteral("Parcela")).toInt() == parcela)
                f->qrGuiasAcordo->moveTo(r);
        // Registered before the click on btnIncluir, which opens the payment dialog handed to
        // `caminho`.
        prompter.onDialog([caminho](QDialog* d) {
            showActive(d);
            caminho(d);
            return d->result();
        });
        child<QPushButton>(f, "btnIncluir")->click();
        delete f.data();
        // Reads "received:fee" of that instalment of agreement 1, e.g. 151,00 and 0,50 read
        // "15100:50".
        return db::scalar(S("SELECT ValorRecebido || ':' || Tarifa FROM ParcGuiasAcordo WHERE GuiaAcordo_ID = 1 AND Parcela = ?"),
                          {parcela})
            .toString();
    }

    // Declared in this order, so the data module is built after the temporary database and
    // destroyed before it.
    QTemporaryDir configDir;
    TempDatabase database;
    FakePrompter prompter;
    TdmPrincipal dm;
};

} // namespace

TEST_F(AmountFields, TypedOverWhenReachedByTheKeyboard)
{
    // One amount field: a label for the trace, the clerk's path returning what was stored, and the
    // expected stored text.
    struct Campo {
        const char* onde;                  // the window, the field and how the clerk gets there
        std::function<QString()> percorre; // the clerk's path; answers what was stored
        const char* gravado;
    };
    // The cases run in order on one database; some of them reset rows earlier cases changed.
    const Campo campos[] = {
        {"Valor da Contribuição: the value, Enter, the fee, Enter",
         [this] {
             // Letter "A" here and "C" in the next case keep each case's stored allocation apart,
             // since alocado reads by letter.
             return alocaBruno("A", [] {
                 EXPECT_TRUE(noCampo("txtValor"));
                 digita("150,00");
                 tecla(Qt::Key_Return);
                 EXPECT_TRUE(noCampo("txtVrTarifa"));
                 digita("1,50");
                 tecla(Qt::Key_Return);
             });
         },
         "15000:150"},
        {"Valor da Contribuição: the value, Tab, the fee, Enter",
         [this] {
             // The value field has the focus when the dialog opens, so "150,00" goes in before the
             // Tab moves on to the fee.
             return alocaBruno("C", [] {
                 digita("150,00");
                 tecla(Qt::Key_Tab);
                 EXPECT_TRUE(noCampo("txtVrTarifa"));
                 digita("1,50");
                 tecla(Qt::Key_Return);
             });
         },
         "15000:150"},
        {"Tarifa : the percentage, Enter",
         [this] {
             // A line already allocated with 15000 and no fee, so the percentage dialog has a
             // base: 2 typed as a percentage gives a fee of 15000 × 2 / 100 = 300, read as
             // "15000:300".
             db::exec(S("INSERT INTO SocioContribuicao (Tipo_ID, Socio_ID, Contribuicao, Periodo, Patronal_ID, Valor, Tarifa) "
                        "VALUES (0, 1, 'S', '2026-03-01', 42, 15000, 0)"));
             auto d = alocacao("S");
             prompter.onDialog([](QDialog* t) {
                 showActive(t);
                 EXPECT_TRUE(noCampo("txtPercTarifa"));
                 digita("2");
                 tecla(Qt::Key_Return);
                 return t->result();
             });
             // btnTarifa opens the percentage dialog handled above; btnConfirma then stores the
             // list.
             child<QToolButton>(d.get(), "btnTarifa")->click();
             child<QToolButton>(d.get(), "btnConfirma")->click();
             return alocado("S");
         },
         "15000:300"},
        {"Baixa de Boletos: the number, Tab, the value, Tab, the fee, Enter",
         [] {
             // The number field has the focus on opening; Tab moves through number, value and fee,
             // and Enter in the fee stores the receipt.
             QPointer<TfrmBaixaBoletos> f = forms::create<TfrmBaixaBoletos>();
             showActive(f);
             EXPECT_TRUE(noCampo("txtNossoNumero"));
             digita("31150042");
             tecla(Qt::Key_Tab);
             EXPECT_TRUE(noCampo("txtValor"));
             digita("150,00");
             tecla(Qt::Key_Tab);
             EXPECT_TRUE(noCampo("txtTarifa"));
             digita("1,50");
             tecla(Qt::Key_Return);
             delete f.data();
             // The stored receipt is looked up by employer, guide and period, and read as
             // "value:fee".
             return lido("SELECT Valor || ':' || Tarifa FROM Recebimentos WHERE Patronal_ID = 42 AND Guia = 3 "
                         "AND Periodo = '2015-01-01'");
         },
         "15000:150"},
        {"Caixa: the type, Enter, the value, Enter",
         [] {
             // Enter in the value field stores the entry; 12,00 is stored as 1200.
             return lancamento([] {
                 EXPECT_TRUE(noCampo("RzNumericEdit1"));
                 digita("12,00");
                 tecla(Qt::Key_Return);
             });
         },
         "1200"},
        {"Caixa: the type, Enter, a zero refused, the value typed over it, Enter",
         [this] {
             return lancamento([this] {
                 // A zero value is refused with a message, the focus stays in the value field, and
                 // 12,50 typed there replaces it, stored as 1250.
                 digita("0,00");
                 tecla(Qt::Key_Return);
                 EXPECT_EQ(prompter.lastText().toStdString(), "O valor não pode ser 0 (zero)!");
                 EXPECT_TRUE(noCampo("RzNumericEdit1"));
                 digita("12,50");
                 tecla(Qt::Key_Return);
             });
         },
         "1250"},
        {"Baixa de Boletos - Guias Acordo, a paid instalment: Enter, the value, Enter, the fee, Enter",
         [this] {
             // Instalment 2 is paid in SetUp; the dialog opens on the date, Enter keeps it, and
             // 151,00 and 0,50 replace the stored 150,00 and 1,50.
             return pagamento(2, [](QDialog*) {
                 EXPECT_TRUE(noCampo("dtData"));
                 tecla(Qt::Key_Return);
                 EXPECT_TRUE(noCampo("txtValor"));
                 digita("151,00");
                 tecla(Qt::Key_Return);
                 EXPECT_TRUE(noCampo("txtTarifa"));
                 digita("0,50");
                 tecla(Qt::Key_Return);
             });
         },
         "15100:50"},
        {"Baixa de Boletos - Guias Acordo: a zero refused by Enter in the fee, the value typed over it, Enter, Enter",
         [this] {
             // Instalment 1 is open: the date is kept, 0,00 and a fee of 1,50 are typed, and the
             // Enter in the fee is refused, with the focus sent back to the value. After 150,00
             // the two Enters pass the fee, which still shows 1,50, and store "15000:150".
             return pagamento(1, [this](QDialog*) {
                 tecla(Qt::Key_Return);
                 digita("0,00");
                 tecla(Qt::Key_Return);
                 digita("1,50");
                 tecla(Qt::Key_Return);
                 EXPECT_EQ(prompter.lastText().toStdString(), "Digite o valor do Boleto!");
                 EXPECT_TRUE(noCampo("txtValor"));
                 digita("150,00");
                 tecla(Qt::Key_Return);
                 tecla(Qt::Key_Return);
             });
         },
         "15000:150"},
        {"Baixa de Boletos - Guias Acordo: a zero refused by a click on Baixar, the value typed over it, Enter, Enter",
         [this] {
             // The previous case paid instalment 1, so it is made open again for this one.
             db::exec(S("UPDATE ParcGuiasAcordo SET DataRecebimento = NULL, ValorRecebido = NULL, Tarifa = NULL "
                        "WHERE GuiaAcordo_ID = 1 AND Parcela = 1"));
             return pagamento(1, [this](QDialog* d) {
                 tecla(Qt::Key_Return);
                 digita("0,00");
                 // This time the refusal comes from a click on btnBaixar; no fee was typed, so the
                 // stored fee is 0, read as "15000:0".
                 QTest::mouseClick(child<QToolButton>(d, "btnBaixar"), Qt::LeftButton);
                 EXPECT_EQ(prompter.lastText().toStdString(), "Digite o valor do Boleto!");
                 EXPECT_TRUE(noCampo("txtValor"));
                 digita("150,00");
                 tecla(Qt::Key_Return);
                 tecla(Qt::Key_Return);
             });
         },
         "15000:0"},
        {"Cadastro de Guias - Acordo: an instalment's value refused, typed over, Enter, Enter",
         [this] {
             QPointer<TformCadGuiaAcordo> f = forms::create<TformCadGuiaAcordo>();
             showActive(f);
             // A due date is set directly so that only the instalment's value decides whether it
             // is accepted.
             child<dbui::DBDateEdit>(f, "dtVencto")->setDate(QDate(2026, 7, 10));
             QTest::mouseClick(child<QLineEdit>(f, "txtValor"), Qt::LeftButton);
             // -5 is typed, Enter moves to btnAdicionar, and the second Enter presses it: the
             // value is refused and the focus is back in txtValor; the failure message prints what
             // the prompter last said.
             digita("-5");
             tecla(Qt::Key_Return);
             EXPECT_TRUE(noCampo("btnAdicionar"));
             tecla(Qt::Key_Return);
             EXPECT_TRUE(noCampo("txtValor")) << prompter.lastText().toStdString();
             digita("150,00");
             tecla(Qt::Key_Return);
             tecla(Qt::Key_Return);
             delete f.data();
             // Lists the values of the instalments added after the two seeded ones; one accepted
             // instalment reads "15000".
             return lido("SELECT group_concat(Valor) FROM ParcGuiasAcordo WHERE GuiaAcordo_ID = 1 AND Parcela > 2");
         },
         "15000"},
        {"Instruções dos Boletos a serem gerados: Tab through the due date's day, month and year, the value",
         [] {
             // Built on the stack and prepared with 5000, which the field shows as "50,00"; the
             // focus opens on the due date.
             slips::TformGeracaoBoletosInstrucoes d;
             d.prepara(2, QDate(2026, 7, 1), QString(), 5000);
             showActive(&d);
             EXPECT_TRUE(noCampo("dtVencimento"));
             // Three Tabs pass the due date's day, month and year sections to reach the value
             // field.
             tecla(Qt::Key_Tab);
             tecla(Qt::Key_Tab);
             tecla(Qt::Key_Tab);
             EXPECT_TRUE(noCampo("txtValor"));
             digita("75,00");
             child<QPushButton>(&d, "btnConfirma")->click();
             // The dialog's parsed value in hundredths: 75,00 gives 7500.
             return QString::number(d.valorDigitado());
         },
         "7500"},
        {"Guia Colônia de Pesca: a value refused on printing, typed over",
         [this] {
             QPointer<TfrmGuiaColoniaPesca> f = forms::create<TfrmGuiaColoniaPesca>(nullptr);
             showActive(f);
             QTest::mouseClick(child<QLineEdit>(f, "txtValor"), Qt::LeftButton);
             // "12.34.5" is no amount; the value is only checked when the form prints, which Enter
             // in the date field starts.
             digita("12.34.5");
             QTest::mouseClick(child<QLineEdit>(f, "dtData"), Qt::LeftButton);
             tecla(Qt::Key_Return); // prints: the value is refused first
             EXPECT_EQ(prompter.lastText().toStdString(), "Valor inválido: digite o valor como 0,00.");
             EXPECT_TRUE(noCampo("txtValor"));
             digita("75.00");
             // The guide is read from the form itself; an empty string comes back when there is no
             // guide or no value.
             const std::optional<colonia::Guia> g = f->guia();
             delete f.data();
             return g && g->valor ? QString::number(*g->valor) : QString();
         },
         "7500"},
        {"Parâmetros do Sindicato, Associativa: the value, Enter, the additional value, Save",
         [] {
             QPointer<TformCadVorso> f = forms::create<TformCadVorso>();
             showActive(f);
             // The Associativa amounts sit on the third page of PageControl1 and the first page of
             // pcBoletos, so both are chosen before the click.
             child<QTabWidget>(f, "PageControl1")->setCurrentIndex(2);
             child<QTabWidget>(f, "pcBoletos")->setCurrentIndex(0);
             QTest::mouseClick(child<QLineEdit>(f, "txtValorAssociativa"), Qt::LeftButton);
             digita("10,00");
             tecla(Qt::Key_Return);
             EXPECT_TRUE(noCampo("txtValorAdicionalAssociativa"));
             digita("2,50");
             child<QToolButton>(f, "btnSalvar")->click();
             // Runs any pending deferred deletions before the delete below; if the form was among
             // them, the QPointer is null and the delete does nothing.
             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
             delete f.data();
             // The union's two stored Associativa amounts, 10,00 and 2,50 read as "1000:250".
             return lido("SELECT ValorAssociativa || ':' || ValorAdicionalAssociativa FROM Sindicato");
         },
         "1000:250"},
        {"Recebimentos, Confederativa: down to a month received, typed over, Enter",
         [] {
             QPointer<TformRecebimentos> f = forms::create<TformRecebimentos>();
             showActive(f);
             // Places the form on employer 42; the check reports if it could not.
             EXPECT_TRUE(f->posicionaPatronal(42));
             auto* g = child<GradeContribuicao>(f, "grdConfederativa");
             // A click at the centre of the grid's first cell gives the grid the focus and a
             // current cell for the Down keys to move from.
             QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualItemRect(g->item(0, 0)).center());
             tecla(Qt::Key_Down);
             tecla(Qt::Key_Down);
             // Two Downs must land on the March receipt's "100,00"; the check fails if the rows
             // are laid out otherwise.
             EXPECT_EQ(g->item(g->currentRow(), 0)->text(), S("100,00"));
             digita("45,00");
             tecla(Qt::Key_Return);
             // Lets events posted by the Enter be handled before the form is deleted and the row
             // is read.
             QCoreApplication::processEvents();
             delete f.data();
             return lido("SELECT Valor FROM Recebimentos WHERE Patronal_ID = 42 AND Guia = 3 AND Periodo = '2026-03-01'");
         },
         "4500"},
        {"Recebimentos - Mensalidade Sócio/Usuário: down to a month received, typed over, Enter",
         [] {
             QPointer<TformRecSocioUsuario> f = forms::create<TformRecSocioUsuario>();
             showActive(f);
             // Same path as the previous case on the fee grid: a click in the first cell, three
             // Downs to Ana's "30,00", then 45,00 typed over it.
             auto* g = child<GradeMensalidade>(f, "grdMensalidade");
             QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualItemRect(g->item(0, 0)).center());
             tecla(Qt::Key_Down);
             tecla(Qt::Key_Down);
             tecla(Qt::Key_Down);
             EXPECT_EQ(g->item(g->currentRow(), 0)->text(), S("30,00"));
             digita("45,00");
             tecla(Qt::Key_Return);
             // Three passes, so events posted while earlier ones are handled are handled too
             // before the form goes.
             for (int i = 0; i < 3; ++i)
                 QCoreApplication::processEvents();
             delete f.data();
             return lido("SELECT Valor FROM RecSocUsuario WHERE Socio_ID = 5 AND Tipo_ID = 1 AND Periodo = '2026-04-01'");
         },
         "4500"},
    };
    // SCOPED_TRACE labels any failure inside the path with the case, and clearing the prompter
    // means lastText only holds what this case said.
    for (const Campo& c : campos) {
        SCOPED_TRACE(c.onde);
        prompter.clear();
        EXPECT_EQ(c.percorre().toStdString(), c.gravado);
    }
}

namespace {

// Where the clerk clicks into an amount field.
enum class Clique {
    ParteVazia,      // the blank part beside the text (left of a right-aligned amount)
    DentroDoTexto,   // between two of its middle characters
    NoFim,           // just after its last character
    JaComFoco,       // inside the text of a field that has the focus already
    DepoisDeDigitar, // at the end of what the clerk has begun to type there
    ComTremor,       // in the blank part near the top, the pointer moving two pixels while the button is down
    DepoisDeSair,    // just after the first digit of what the clerk typed there and left
};

// Readable labels for the traces, so a failure names which kind of click it followed.
const char* nome(Clique c)
{
    switch (c) {
    case Clique::ParteVazia:
        return "a click in the blank part";
    case Clique::DentroDoTexto:
        return "a click inside the text";
    case Clique::NoFim:
        return "a click at the end of the text";
    case Clique::JaComFoco:
        return "a click inside the text of the field with the focus";
    case Clique::DepoisDeDigitar:
        return "a click at the end of the clerk's own typing";
    case Clique::ComTremor:
        return "a click in the blank part whose pointer moves while the button is down";
    case Clique::DepoisDeSair:
        return "a click just after the first digit of the clerk's own typing, left and come back to";
    }
    return "";
}

// A point at mid height of the field where the clerk clicks, found through the field's own
// map from points to cursor positions.
QPoint ponto(QLineEdit* e, Clique onde)
{
    // Repaints first so the text's on-screen position, which cursorPositionAt relies on, matches
    // what the clerk sees.
    e->repaint(); // the field as the clerk sees it: its text placed where it was last painted
    const int y = e->height() / 2;
    const int n = int(e->text().size());
    // A right-aligned amount has its blank part on the left, so ParteVazia clicks 4 pixels from
    // the left edge; otherwise 5 pixels from the right edge.
    const bool aDireita = (e->alignment() & Qt::AlignRight) != 0;
    if (onde == Clique::ParteVazia) {
        const QPoint p(aDireita ? 4 : e->width() - 5, y);
        // Checks the point is really beside the text: cursor position 0 before a right-aligned
        // text, n after a left-aligned one.
        EXPECT_EQ(e->cursorPositionAt(p), aDireita ? 0 : n) << "not beside the text";
        return p;
    }
    // The target cursor position: the end for NoFim, the middle otherwise; for "150,00" n = 6, so
    // the target is 3, between "150" and ",00".
    const int alvo = onde == Clique::NoFim ? n : n / 2;
    QList<int> xs;
    // Scans every column of the row at mid height and keeps each x that maps to the target
    // position; these x form the band of pixels around that cursor slot.
    for (int x = 1; x < e->width() - 1; ++x)
        if (e->cursorPositionAt({x, y}) == alvo)
            xs << x;
    // An empty band means the target cannot be clicked; the case fails and goes on with the
    // field's centre.
    if (xs.isEmpty()) {
        ADD_FAILURE() << "no point of the field puts the cursor at " << alvo;
        return {e->width() / 2, y};
    }
    // NoFim takes one pixel past the band's first x, inside the span that maps to the end; the
    // middle cases take the band's central x.
    return {onde == Clique::NoFim ? xs.first() + 1 : xs.at(xs.size() / 2), y};
}

void clica(QLineEdit* e, Clique onde)
{
    // Every kind of click but ComTremor is a single press and release at the point ponto chooses.
    if (onde != Clique::ComTremor) {
        QTest::mouseClick(e, Qt::LeftButton, Qt::NoModifier, ponto(e, onde));
        return;
    }
    // A hand on a mouse or a touchpad: the pointer moves a little while the button is down, less
    // than the system's drag distance, and the button comes up near the top of the field.
    ASSERT_GT(QApplication::startDragDistance(), 4);
    // Pressed at the x of the blank part, near the top at y = 5, then moved through (x+1, 4) to
    // (x+2, 3), where the button comes up.
    const QPoint p(ponto(e, Clique::ParteVazia).x(), 5);
    const QPoint solta(p.x() + 2, 3);
    QTest::mousePress(e, Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseMove(e, QPoint(p.x() + 1, 4));
    QTest::mouseMove(e, solta);
    QTest::mouseRelease(e, Qt::LeftButton, Qt::NoModifier, solta);
}

} // namespace

// Every amount field reached by a click, wherever the click falls, and "30,00" typed there:
// what the field shows and what is stored is 30,00.
TEST_F(AmountFields, StoresWhatIsTypedAfterAClick)
{
    // The clerk's click and the typing of 30,00 into the field, as `onde` says.
    const auto digitaApos = [](QLineEdit* e, Clique onde) {
        // Each path ends with the focus in the field and the text "30,00", whatever the field
        // showed before and wherever the click fell.
        EXPECT_TRUE(e->isVisible());
        switch (onde) {
        // These four click once and type the full amount, so the click must leave the field ready
        // to have its shown text replaced.
        case Clique::ParteVazia:
        case Clique::DentroDoTexto:
        case Clique::NoFim:
        case Clique::ComTremor:
            clica(e, onde);
            digita("30,00");
            break;
        case Clique::JaComFoco:
            // A field without the focus is clicked at its end first, so the click under test lands
            // in a field already focused.
            if (!e->hasFocus())
                clica(e, Clique::NoFim);
            EXPECT_TRUE(e->hasFocus());
            clica(e, Clique::DentroDoTexto);
            digita("30,00");
            break;
        case Clique::DepoisDeDigitar:
            // Types "30", clicks at the end of that typing and adds ",00"; the second click must
            // keep the clerk's "30" rather than replace it.
            clica(e, Clique::NoFim);
            digita("30");
            clica(e, Clique::NoFim);
            digita(",00");
            break;
        case Clique::DepoisDeSair:
            // The amount the clerk typed stays the clerk's, in whatever form the field shows it
            // once left: the click places the cursor to mend a digit.
            clica(e, Clique::NoFim);
            // Types "3,00" and leaves with Tab; the click after the first digit and the "0" typed
            // there must give "30,00", so the field keeps "3,00" editable when reached again.
            digita("3,00");
            tecla(Qt::Key_Tab);
            EXPECT_FALSE(e->hasFocus());
            QTest::mouseClick(e, Qt::LeftButton, Qt::NoModifier, testing_support::pointAt(e, 1));
            digita("0");
            break;
        }
        EXPECT_TRUE(noCampo(e->objectName().toLatin1().constData()));
        EXPECT_EQ(e->text().toStdString(), "30,00");
    };
    using NoCampo = std::function<void(QLineEdit*)>;
    // The field's text when the path hands it over, and the stored result once the path ends as
    // the clerk would.
    struct Campo {
        const char* onde;   // the window and the field
        const char* mostra; // the field's text when the clerk reaches it
        // Opens the window, hands the field over, finishes as the clerk does; answers what was stored.
        std::function<QString(const NoCampo&)> percorre;
        const char* gravado;
    };
    // Deletes earlier allocations so alocado reads only this one.
    const auto valorDaContribuicao = [this](const char* campo, const NoCampo& noCampo) {
        db::exec(S("DELETE FROM SocioContribuicao"));
        auto d = alocacao("A");
        // Captures `campo` and `noCampo` by reference, so it holds only during this call; the
        // dialog opens within it, on the Enter below.
        prompter.onDialog([&](QDialog* v) {
            showActive(v);
            // For the value field, the click is handed over straight away, then Gravar stores
            // 30,00 with no fee: "3000:0". For the fee, 150,00 goes into the value first and Enter
            // stores "15000:3000".
            if (QLatin1String(campo) == QLatin1String("txtValor")) {
                noCampo(child<QLineEdit>(v, "txtValor"));
                QTest::mouseClick(child<QPushButton>(v, "btnGravar"), Qt::LeftButton);
            } else {
                digita("150,00");
                noCampo(child<QLineEdit>(v, campo));
                tecla(Qt::Key_Return);
            }
            return v->result();
        });
        tecla(Qt::Key_Down); // Bruno
        tecla(Qt::Key_Return);
        QTest::mouseClick(child<QToolButton>(d.get(), "btnConfirma"), Qt::LeftButton);
        return alocado("A");
    };
    const auto baixaDeBoletos = [](bool valor, const NoCampo& noCampo) {
        // Deletes the receipt an earlier iteration stored for that period, so each iteration adds
        // the only one read back.
        db::exec(S("DELETE FROM Recebimentos WHERE Periodo = '2015-01-01'"));
        QPointer<TfrmBaixaBoletos> f = forms::create<TfrmBaixaBoletos>();
        showActive(f);
        digita("31150042");
        // With `valor`, the click goes into the value and 1,50 into the fee: "3000:150"; otherwise
        // 150,00 into the value and the click into the fee: "15000:3000".
        if (valor) {
            noCampo(child<QLineEdit>(f, "txtValor"));
            tecla(Qt::Key_Tab);
            digita("1,50");
        } else {
            tecla(Qt::Key_Tab);
            digita("150,00");
            noCampo(child<QLineEdit>(f, "txtTarifa"));
        }
        tecla(Qt::Key_Return);
        delete f.data();
        return lido("SELECT Valor || ':' || Tarifa FROM Recebimentos WHERE Patronal_ID = 42 AND Guia = 3 "
                    "AND Periodo = '2015-01-01'");
    };
    const auto parcelaPaga = [this](bool valor, const NoCampo& noCampo) {
        // Restores instalment 2's stored 15000 and 150 every time, so the dialog again shows
        // "150,00" and "1,50", as the cases expect.
        db::exec(S("UPDATE ParcGuiasAcordo SET ValorRecebido = 15000, Tarifa = 150 WHERE GuiaAcordo_ID = 1 AND Parcela = 2"));
        return pagamento(2, [&](QDialog* d) {
            tecla(Qt::Key_Return); // the date as it is
            // With `valor`, the value becomes 30,00 and the fee 0,50: "3000:50"; otherwise the
            // value is 151,00 and the fee 30,00: "15100:3000".
            if (valor) {
                noCampo(child<QLineEdit>(d, "txtValor"));
                tecla(Qt::Key_Return);
                digita("0,50");
            } else {
                digita("151,00");
                tecla(Qt::Key_Return);
                noCampo(child<QLineEdit>(d, "txtTarifa"));
            }
            tecla(Qt::Key_Return);
        });
    };
    // "Parâmetros do Sindicato": its five amounts, each reached and typed in turn, then a click
    // on "Salva"; the five as stored.
    const auto sindicato = [](const NoCampo& noCampo) {
        // Sets all five amounts to 1000, so each field shows "10,00" when reached, and turns the
        // dental-plan charge on.
        db::exec(S("UPDATE Sindicato SET ValorAssociativa = 1000, ValorAdicionalAssociativa = 1000, ValorMensalidade = 1000, "
                   "CobrarPlanoOdontologico = 1, VrPlOdontSocio = 1000, VrPlOdontDependente = 1000"));
        QPointer<TformCadVorso> f = forms::create<TformCadVorso>();
        showActive(f);
        for (const char* campo : {"txtValorAssociativa", "txtValorAdicionalAssociativa", "txtValorMensalidade",
                                  "txtVrPlOdontSocio", "txtVrPlOdontDependente"}) {
            // Names which of the five fields a failure came from, inside the case's own trace.
            SCOPED_TRACE(campo);
            auto* e = child<QLineEdit>(f, campo);
            testing_support::bringIntoView(e);
            noCampo(e);
        }
        // One save after all five are typed, so the stored string must read "3000" five times.
        QTest::mouseClick(child<QToolButton>(f, "btnSalvar"), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete f.data();
        return lido("SELECT ValorAssociativa || ':' || ValorAdicionalAssociativa || ':' || ValorMensalidade || ':' || "
                    "VrPlOdontSocio || ':' || VrPlOdontDependente FROM Sindicato");
    };
    // Each case runs once for every kind of click, so it must undo what the previous run stored.
    const Campo campos[] = {
        {"Valor da Contribuição: Valor da Contribuição, then Gravar", "0,00",
         [&](const NoCampo& noCampo) { return valorDaContribuicao("txtValor", noCampo); }, "3000:0"},
        {"Valor da Contribuição: Tarifa Bancária after the value, then Enter", "0,00",
         [&](const NoCampo& noCampo) { return valorDaContribuicao("txtVrTarifa", noCampo); }, "15000:3000"},
        {"Tarifa : Percentual da Tarifa of a line of 150,00, then Confirma", "",
         [this](const NoCampo& noCampo) {
             // Reseeds the 150,00 line with no fee; 30,00 typed as a percentage gives 15000 × 30 /
             // 100 = 4500, read as "15000:4500".
             db::exec(S("DELETE FROM SocioContribuicao"));
             db::exec(S("INSERT INTO SocioContribuicao (Tipo_ID, Socio_ID, Contribuicao, Periodo, Patronal_ID, Valor, Tarifa) "
                        "VALUES (0, 1, 'S', '2026-03-01', 42, 15000, 0)"));
             auto d = alocacao("S");
             prompter.onDialog([&](QDialog* t) {
                 showActive(t);
                 noCampo(child<QLineEdit>(t, "txtPercTarifa"));
                 QTest::mouseClick(child<QPushButton>(t, "btnConfirma"), Qt::LeftButton);
                 return t->result();
             });
             QTest::mouseClick(child<QToolButton>(d.get(), "btnTarifa"), Qt::LeftButton);
             QTest::mouseClick(child<QToolButton>(d.get(), "btnConfirma"), Qt::LeftButton);
             return alocado("S");
         },
         "15000:4500"},
        {"Baixa de Boletos: Valor after the number, then the fee", "",
         [&](const NoCampo& noCampo) { return baixaDeBoletos(true, noCampo); }, "3000:150"},
        {"Baixa de Boletos: Tarifa after the number and the value", "",
         [&](const NoCampo& noCampo) { return baixaDeBoletos(false, noCampo); }, "15000:3000"},
        {"Caixa: Valor after the type", "",
         [](const NoCampo& noCampo) {
             return lancamento([&] {
                 // lancamento does not hand over its form, so the value field is looked up in the
                 // window that holds the focus.
                 noCampo(child<QLineEdit>(foco()->window(), "RzNumericEdit1"));
                 tecla(Qt::Key_Return);
             });
         },
         "3000"},
        {"Baixa de Boletos - Guias Acordo, a paid instalment: Valor, then the fee", "150,00",
         [&](const NoCampo& noCampo) { return parcelaPaga(true, noCampo); }, "3000:50"},
        {"Baixa de Boletos - Guias Acordo, a paid instalment: Tarifa after the value", "1,50",
         [&](const NoCampo& noCampo) { return parcelaPaga(false, noCampo); }, "15100:3000"},
        {"Cadastro de Guias - Acordo: the instalment's Valor after its due date, then Incluir", "",
         [](const NoCampo& noCampo) {
             // Removes instalments added by earlier runs, so group_concat reads only this run's
             // one.
             db::exec(S("DELETE FROM ParcGuiasAcordo WHERE GuiaAcordo_ID = 1 AND Parcela > 2"));
             QPointer<TformCadGuiaAcordo> f = forms::create<TformCadGuiaAcordo>();
             showActive(f);
             child<dbui::DBDateEdit>(f, "dtVencto")->setDate(QDate(2026, 7, 10));
             noCampo(child<QLineEdit>(f, "txtValor"));
             // The first Enter leaves the value and the second adds the instalment.
             tecla(Qt::Key_Return);
             tecla(Qt::Key_Return);
             delete f.data();
             return lido("SELECT group_concat(Valor) FROM ParcGuiasAcordo WHERE GuiaAcordo_ID = 1 AND Parcela > 2");
         },
         "3000"},
        {"Instruções dos Boletos a serem gerados: Valor, then Confirma", "50,00",
         [](const NoCampo& noCampo) {
             slips::TformGeracaoBoletosInstrucoes d;
             // The field shows "50,00" from the 5000 passed in; Confirma then makes valorDigitado
             // 3000.
             d.prepara(2, QDate(2026, 7, 1), QString(), 5000);
             showActive(&d);
             noCampo(child<QLineEdit>(&d, "txtValor"));
             QTest::mouseClick(child<QPushButton>(&d, "btnConfirma"), Qt::LeftButton);
             return QString::number(d.valorDigitado());
         },
         "3000"},
        {"Guia Colônia de Pesca: Valor", "",
         [](const NoCampo& noCampo) {
             QPointer<TfrmGuiaColoniaPesca> f = forms::create<TfrmGuiaColoniaPesca>(nullptr);
             showActive(f);
             noCampo(child<QLineEdit>(f, "txtValor"));
             // Nothing is printed; the guide is read straight from the form after the typing.
             const std::optional<colonia::Guia> g = f->guia();
             delete f.data();
             return g && g->valor ? QString::number(*g->valor) : QString();
         },
         "3000"},
        {"Parâmetros do Sindicato: Valor da Associativa, Valor Adicional (Pai, Mãe e Namorado(a) ), Valor da Mensalidade, "
         "the dental plan's Valor Sócio and Valor Dependente, then Salva",
         "10,00", sindicato, "3000:3000:3000:3000:3000"},
    };
    // Every field is tried with every kind of click; each run starts with a cleared prompter and
    // must end with no message shown.
    for (const Campo& c : campos) {
        for (const Clique onde : {Clique::ParteVazia, Clique::DentroDoTexto, Clique::NoFim, Clique::JaComFoco,
                                  Clique::DepoisDeDigitar, Clique::ComTremor, Clique::DepoisDeSair}) {
            // An empty field has no text to click in or after: its blank part is all of it.
            if (!*c.mostra && (onde == Clique::DentroDoTexto || onde == Clique::NoFim))
                continue;
            SCOPED_TRACE(std::string(c.onde) + ", " + nome(onde));
            prompter.clear();
            const QString gravado = c.percorre([&](QLineEdit* e) {
                // The field must show the case's `mostra` when reached, so what the click lands on
                // is what the trace describes.
                EXPECT_EQ(e->text().toStdString(), c.mostra);
                digitaApos(e, onde);
            });
            EXPECT_EQ(gravado.toStdString(), c.gravado);
            EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.lastText().toStdString();
        }
    }
}

// An empty amount field shows the zero the program writes everywhere: "0,00".
TEST_F(AmountFields, EmptyAmountFieldsShowZeroWithTheDecimalComma)
{
    // A window to open, and the amount field in it that must start empty with "0,00" as
    // placeholder.
    struct Campo {
        const char* onde;
        std::function<QWidget*()> abre; // the window, shown
        const char* campo;
    };
    const Campo campos[] = {
        {"Caixa", [] { return static_cast<QWidget*>(forms::create<TformCaixa>()); }, "RzNumericEdit1"},
        {"Guia Colônia de Pesca", [] { return static_cast<QWidget*>(forms::create<TfrmGuiaColoniaPesca>(nullptr)); }, "txtValor"},
        {"Baixa de Boletos", [] { return static_cast<QWidget*>(forms::create<TfrmBaixaBoletos>()); }, "txtValor"},
        {"Baixa de Boletos", [] { return static_cast<QWidget*>(forms::create<TfrmBaixaBoletos>()); }, "txtTarifa"},
        {"Valor da Contribuição", [] { return static_cast<QWidget*>(new TfrmValorContribuicaoSocio); }, "txtValor"},
        {"Valor da Contribuição", [] { return static_cast<QWidget*>(new TfrmValorContribuicaoSocio); }, "txtVrTarifa"},
    };
    for (const Campo& c : campos) {
        SCOPED_TRACE(std::string(c.onde) + ": " + c.campo);
        // A QPointer, so the delete below does nothing if the window has already gone.
        QPointer<QWidget> janela = c.abre();
        showActive(janela);
        auto* e = child<QLineEdit>(janela.data(), c.campo);
        EXPECT_TRUE(e->isVisible());
        // The field holds no text, and "0,00" is only placeholder text, so typing starts in an
        // empty field.
        EXPECT_TRUE(e->text().isEmpty());
        EXPECT_EQ(e->placeholderText(), S("0,00"));
        delete janela.data();
    }
}

// The amount fields whose character rule keeps letters out keep every digit, dot and comma the
// clerk types, as typed: a second comma or a third decimal stays where the clerk sees it, and
// the amount is refused, quoted, when the clerk saves; nothing is stored of it.
TEST_F(AmountFields, EveryDigitAndMarkTypedStaysAndAMalformedAmountIsRefused)
{
    // The refusal uses "%1" for the typed text; `gravado` is what stands in the table after the
    // refusal and the cancel.
    struct Campo {
        const char* onde;
        // Opens the window, types `digitado` into the field by the keyboard and saves as the
        // clerk does; answers what is stored afterwards.
        std::function<QString(const char* digitado)> percorre;
        const char* recusa; // the refusal, "%1" for the text typed
        const char* gravado;
    };
    // With `tarifa`, 150,00 is typed into the value and Tab reaches the fee; the malformed text
    // then goes into that field.
    const auto valorDaContribuicao = [this](bool tarifa, const char* digitado) {
        db::exec(S("DELETE FROM SocioContribuicao"));
        auto d = alocacao("A");
        prompter.onDialog([&](QDialog* v) {
            showActive(v);
            if (tarifa) {
                digita("150,00");
                tecla(Qt::Key_Tab);
            }
            auto* campo = child<QLineEdit>(v, tarifa ? "txtVrTarifa" : "txtValor");
            EXPECT_TRUE(noCampo(campo->objectName().toLatin1().constData()));
            digita(digitado);
            // The field keeps every digit and mark as typed, e.g. "1,5,25" with both commas.
            EXPECT_EQ(campo->text().toStdString(), digitado);
            QTest::mouseClick(child<QPushButton>(v, "btnGravar"), Qt::LeftButton);
            // After Gravar's refusal the focus is back in the field and all its text is selected,
            // so the clerk's next typing replaces it.
            EXPECT_TRUE(noCampo(campo->objectName().toLatin1().constData()));
            EXPECT_EQ(campo->selectedText().toStdString(), digitado);
            // Cancel closes the dialog without a value, and the allocation is then confirmed and
            // read back.
            QTest::mouseClick(child<QPushButton>(v, "btnCancela"), Qt::LeftButton);
            return v->result();
        });
        tecla(Qt::Key_Down); // Bruno
        tecla(Qt::Key_Return);
        QTest::mouseClick(child<QToolButton>(d.get(), "btnConfirma"), Qt::LeftButton);
        return alocado("A");
    };
    // Five fields, each tried with "1,5,25", "2,255" and "0,001"; the refusal names the typed
    // text, except the fishing guide's fixed message.
    const Campo campos[] = {
        {"Valor da Contribuição: Valor da Contribuição",
         [&](const char* digitado) { return valorDaContribuicao(false, digitado); }, "\"%1\" não é um valor válido!", "0:0"},
        {"Valor da Contribuição: Tarifa Bancária",
         [&](const char* digitado) { return valorDaContribuicao(true, digitado); }, "\"%1\" não é um valor válido!", "0:0"},
        {"Tarifa : Percentual da Tarifa",
         [this](const char* digitado) {
             // The seeded 150,00 line must keep its zero fee when the percentage is refused:
             // "15000:0".
             db::exec(S("DELETE FROM SocioContribuicao"));
             db::exec(S("INSERT INTO SocioContribuicao (Tipo_ID, Socio_ID, Contribuicao, Periodo, Patronal_ID, Valor, Tarifa) "
                        "VALUES (0, 1, 'S', '2026-03-01', 42, 15000, 0)"));
             auto d = alocacao("S");
             prompter.onDialog([&](QDialog* t) {
                 showActive(t);
                 auto* campo = child<QLineEdit>(t, "txtPercTarifa");
                 EXPECT_TRUE(noCampo("txtPercTarifa"));
                 digita(digitado);
                 EXPECT_EQ(campo->text().toStdString(), digitado);
                 QTest::mouseClick(child<QPushButton>(t, "btnConfirma"), Qt::LeftButton);
                 EXPECT_EQ(campo->selectedText().toStdString(), digitado);
                 QTest::mouseClick(child<QPushButton>(t, "btnCancela"), Qt::LeftButton);
                 return t->result();
             });
             QTest::mouseClick(child<QToolButton>(d.get(), "btnTarifa"), Qt::LeftButton);
             QTest::mouseClick(child<QToolButton>(d.get(), "btnConfirma"), Qt::LeftButton);
             return alocado("S");
         },
         "\"%1\" não é um valor válido!", "15000:0"},
        {"Guia Colônia de Pesca: Valor, then Imprimir",
         [](const char* digitado) {
             QPointer<TfrmGuiaColoniaPesca> f = forms::create<TfrmGuiaColoniaPesca>(nullptr);
             showActive(f);
             auto* campo = child<QLineEdit>(f, "txtValor");
             QTest::mouseClick(campo, Qt::LeftButton);
             digita(digitado);
             EXPECT_EQ(campo->text().toStdString(), digitado);
             QTest::mouseClick(child<QToolButton>(f, "btnImprimir"), Qt::LeftButton);
             EXPECT_TRUE(noCampo("txtValor"));
             delete f.data();
             // Nothing was printed, so no fishing guide row is stored: "0".
             return lido("SELECT COUNT(*) FROM GuiasColonia");
         },
         "Valor inválido: digite o valor como 0,00.", "0"},
        {"Cadastro de Guias - Acordo: an instalment's Valor, then Enter on Adicionar",
         [](const char* digitado) {
             QPointer<TformCadGuiaAcordo> f = forms::create<TformCadGuiaAcordo>();
             showActive(f);
             child<dbui::DBDateEdit>(f, "dtVencto")->setDate(QDate(2026, 7, 10));
             auto* campo = child<QLineEdit>(f, "txtValor");
             QTest::mouseClick(campo, Qt::LeftButton);
             digita(digitado);
             // Enter moves to btnAdicionar and the second Enter presses it; the refusal sends the
             // focus back with the whole text selected.
             tecla(Qt::Key_Return);
             EXPECT_TRUE(noCampo("btnAdicionar"));
             tecla(Qt::Key_Return);
             EXPECT_TRUE(noCampo("txtValor"));
             EXPECT_EQ(campo->selectedText().toStdString(), digitado);
             delete f.data();
             // Only the two seeded instalments of agreement 1 remain: "2".
             return lido("SELECT COUNT(*) FROM ParcGuiasAcordo WHERE GuiaAcordo_ID = 1");
         },
         "\"%1\" não é um valor válido!", "2"},
    };
    for (const Campo& c : campos) {
        // A second comma, a third decimal, and a third decimal that would round to zero.
        for (const char* digitado : {"1,5,25", "2,255", "0,001"}) {
            SCOPED_TRACE(std::string(c.onde) + ": " + digitado);
            prompter.clear();
            EXPECT_EQ(c.percorre(digitado).toStdString(), c.gravado);
            // Exactly one message, the field's refusal with the typed text put in place of "%1".
            EXPECT_EQ(prompter.texts(), QStringList{S(c.recusa).replace(QLatin1String("%1"), S(digitado))});
        }
    }
}

// An amount pasted as it is written elsewhere ("R$ 10,00", " 10,00 ") into the amount fields whose
// character rule keeps letters and spaces out goes in as that amount, as the other amount fields
// take it; a pasted text that is no amount is refused as it is pasted, and the field keeps its value.
TEST_F(AmountFields, APastedAmountIsTakenAsTheOtherAmountFieldsTakeIt)
{
    // A click into the field, then Ctrl+V.
    const auto cola = [](QLineEdit* e, const QString& colado) {
        // Sets the system clipboard, then a plain click focuses the field and Ctrl+V goes to
        // whatever has the focus.
        QApplication::clipboard()->setText(colado);
        QTest::mouseClick(e, Qt::LeftButton);
        QTest::keyClick(foco(), Qt::Key_V, Qt::ControlModifier);
    };
    // `semNada` is what the read-back gives when the paste is refused: "nenhum" for a guide
    // without a value, or the stored amount kept.
    struct Campo {
        const char* onde;
        // Opens the window, pastes into the field and finishes as the clerk does; answers what is stored.
        std::function<QString(const QString& colado)> percorre;
        const char* recusa; // "%1" for the text pasted
        const char* semNada; // what is stored when the paste was refused
    };
    const Campo campos[] = {
        {"Guia Colônia de Pesca: Valor",
         [&](const QString& colado) {
             QPointer<TfrmGuiaColoniaPesca> f = forms::create<TfrmGuiaColoniaPesca>(nullptr);
             showActive(f);
             cola(child<QLineEdit>(f, "txtValor"), colado);
             const std::optional<colonia::Guia> g = f->guia();
             delete f.data();
             // "nenhum" stands for no guide or no value, so a refused paste compares with
             // `semNada`.
             return g && g->valor ? QString::number(*g->valor) : QStringLiteral("nenhum");
         },
         "Valor inválido: digite o valor como 0,00.", "nenhum"},
        {"Parâmetros do Sindicato: Valor da Mensalidade, then Salva",
         [&](const QString& colado) {
             // A known stored amount of 2500, so a refused paste must leave exactly that after the
             // save.
             db::exec(S("UPDATE Sindicato SET ValorMensalidade = 2500"));
             QPointer<TformCadVorso> f = forms::create<TformCadVorso>();
             showActive(f);
             auto* e = child<QLineEdit>(f, "txtValorMensalidade");
             testing_support::bringIntoView(e);
             cola(e, colado);
             QTest::mouseClick(child<QToolButton>(f, "btnSalvar"), Qt::LeftButton);
             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
             delete f.data();
             return lido("SELECT ValorMensalidade FROM Sindicato");
         },
         "\"%1\" não é um valor válido.", "2500"},
    };
    const struct {
        const char* colado;
        const char* gravado; // none: refused
    } colagens[] = {{"R$ 10,00", "1000"}, {" 10,00 ", "1000"}, {"R$ 1.234,56", "123456"}, {"dez reais", nullptr}};
    for (const Campo& c : campos)
        for (const auto& colagem : colagens) {
            SCOPED_TRACE(std::string(c.onde) + ": \"" + colagem.colado + "\"");
            prompter.clear();
            // An accepted paste must store its amount; a refused one must leave the field's
            // `semNada`.
            EXPECT_EQ(c.percorre(S(colagem.colado)).toStdString(), colagem.gravado ? colagem.gravado : c.semNada);
            // An accepted paste says nothing; a refused one gives one refusal naming the pasted
            // text trimmed of surrounding spaces.
            const QStringList dito = colagem.gravado
                ? QStringList()
                : QStringList{S(c.recusa).replace(QLatin1String("%1"), S(colagem.colado).trimmed())};
            EXPECT_EQ(prompter.texts(), dito);
        }
}
