// The user members' monthly fees: the grid's cells and what typing in them writes, and the fees
// receivable report, checked against the rules as the union's office states them.
#include "banking/fees/Mensalidades.h"
#include "banking/fees/RecSocioUsuario.h"
#include "banking/fees/RelGuiasSocUsuario.h"
#include "core/data/Session.h"
#include "core/forms/FormOpener.h"
#include "core/forms/LookupCombo.h"
#include "platform/db/Database.h"
#include "platform/ui/Clock.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/Typing.h"
#include "support/Widgets.h"

#include <QApplication>
#include <QDateEdit>
#include <QFrame>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using testing_support::child;
using testing_support::FakePrompter;
using testing_support::TempDatabase;

namespace {

// Turns a UTF-8 literal into a QString, so the accented texts in the cases compare as the form
// shows them.
QString S(const char* text)
{
    return QString::fromUtf8(text);
}

// Five spaces, not an empty string: the grid leaves a chargeable month with nothing received
// empty, so the two texts must stay distinct.
const QString B = QStringLiteral("     "); // a month that cannot be charged

// ---------------------------------------------------------------- cells of the grid

// Each case: the member's registration and cancellation, the receipts of the year shown
// (month -> centavos) and the twelve texts the grid must show.
TEST(FeeGridCells, TextsOfTheTwelveMonths)
{
    // The expected texts show the rules. Months before the registration month and from the
    // cancellation month on are blocked. Amounts print with dot thousands and a comma decimal,
    // e.g. 123450 centavos as 1.234,50. An invalid cadastro or cancelamento stands for no date.
    struct Case {
        const char* name;
        int ano;
        QDate cadastro, cancelamento;
        QList<QPair<int, qint64>> recebidos;
        QStringList textos;
    } cases[] = {
        {"registered on 15 March", 2025, QDate(2025, 3, 15), {}, {}, {B, B, "", "", "", "", "", "", "", "", "", ""}},
        {"a year before the registration", 2024, QDate(2025, 3, 15), {}, {}, {B, B, B, B, B, B, B, B, B, B, B, B}},
        {"a year after the registration", 2026, QDate(2025, 3, 15), {}, {}, {"", "", "", "", "", "", "", "", "", "", "", ""}},
        {"registered on the first of the month", 2025, QDate(2025, 3, 1), {}, {}, {B, B, "", "", "", "", "", "", "", "", "", ""}},
        {"cancelled on 10 August", 2025, QDate(2020, 1, 1), QDate(2025, 8, 10), {}, {"", "", "", "", "", "", "", B, B, B, B, B}},
        {"a year after the cancellation", 2026, QDate(2020, 1, 1), QDate(2025, 8, 10), {}, {B, B, B, B, B, B, B, B, B, B, B, B}},
        {"registered and cancelled in one year",
         2025,
         QDate(2025, 3, 15),
         QDate(2025, 5, 2),
         {{3, 5000}},
         {B, B, "50,00", "", B, B, B, B, B, B, B, B}},
        {"receipts with thousands",
         2025,
         QDate(2020, 1, 1),
         {},
         {{1, 123450}, {2, 5}, {12, 100000000}},
         {"1.234,50", "0,05", "", "", "", "", "", "", "", "", "", "1.000.000,00"}},
        // Written off from a bank file after the cancellation: still the marker.
        {"receipt in a blocked month",
         2025,
         QDate(2020, 1, 1),
         QDate(2025, 8, 10),
         {{9, 4000}},
         {"", "", "", "", "", "", "", B, B, B, B, B}},
        {"a zero receipt still counts as received",
         2025,
         QDate(2020, 1, 1),
         {},
         {{4, 0}},
         {"", "", "", "0,00", "", "", "", "", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<mensalidades::Recebido> recebidos;
        // Each receipt is dated the first of its month and carries tarifa 150 and socio 42, the
        // values that the record checks below expect.
        for (const auto& [mes, valor] : c.recebidos)
            recebidos.append({mes, QDate(c.ano, mes, 1), valor, 150, 42});
        // MontaAno yields the twelve cells from January to December, and the loop below reads them
        // by month - 1.
        const mensalidades::Ano ano = mensalidades::MontaAno(c.ano, c.cadastro, c.cancelamento, recebidos);
        QStringList textos;
        for (const mensalidades::Celula& cel : ano)
            textos << cel.texto;
        EXPECT_EQ(textos, c.textos);
        // The record of a month holds its receipt (even a blocked one), otherwise nulls and type 1.
        for (int m = 1; m <= 12; ++m) {
            const mensalidades::Celula& cel = ano[m - 1];
            // Every cell carries type 1, whether it holds a receipt or not.
            EXPECT_EQ(cel.tipo.toInt(), 1);
            // A receipt counts as kept unless its month comes before the registration month. A
            // receipt in a month blocked by the cancellation stays in the record, as September in
            // the blocked-month case shows, while its text is still the marker.
            bool tem = false;
            for (const auto& r : c.recebidos)
                tem = tem
                    || (r.first == m
                        && !(c.cadastro.isValid() && QDate(c.ano, m, 1) < QDate(c.cadastro.year(), c.cadastro.month(), 1)));
            EXPECT_EQ(cel.recebido(), tem) << "month " << m;
            if (tem) {
                EXPECT_EQ(cel.socio.toInt(), 42);
                EXPECT_EQ(cel.periodo.toDate(), QDate(c.ano, m, 1));
                EXPECT_EQ(cel.tarifa.toLongLong(), 150);
            } else {
                // A month with nothing received keeps all four fields null; a zero receipt is
                // non-null and so counts as received.
                EXPECT_TRUE(cel.valor.isNull() && cel.socio.isNull() && cel.periodo.isNull() && cel.tarifa.isNull());
            }
        }
    }
}

TEST(FeeGridCells, WhatATypedCellWrites)
{
    // vazia has a null valor and stands for a month with nothing received; recebida already holds
    // 1.234,50 for member 7.
    mensalidades::Celula vazia;
    mensalidades::Celula recebida;
    recebida.valor = qint64(123450);
    recebida.socio = 7;
    using G = mensalidades::Gravacao;
    // The cases set how AvaliaCelula reads text. Surrounding spaces are trimmed, a comma is the
    // decimal mark and dots group thousands. Without a comma, "150.00" reads its dot as the
    // decimal mark. A whole number means reais ("150" is 15000 centavos), and one decimal digit
    // means tenths ("80,5" is 8050). Zero, negative, malformed or too large amounts are Invalido,
    // and blank text is Nada.
    struct Case {
        const char* texto;
        bool jaRecebido;
        G::Acao acao;
        qint64 valor;
    } cases[] = {
        {"1.234,50", false, G::Inclui, 123450},
        {"150,00", false, G::Inclui, 15000},
        {"150.00", false, G::Inclui, 15000}, // a decimal point is a decimal point
        {"150", false, G::Inclui, 15000},
        {"  80,5 ", false, G::Inclui, 8050},
        {"", false, G::Nada, 0},
        {"     ", false, G::Nada, 0},
        {"abc", false, G::Invalido, 0},
        {"1.2.3", false, G::Invalido, 0},
        {"0", false, G::Invalido, 0},
        {"0,00", false, G::Invalido, 0},
        {"-10,00", false, G::Invalido, 0},
        {"99999999999999999999", false, G::Invalido, 0},
        {"1.234,50", true, G::Nada, 123450}, // the same amount: nothing written
        {"1234,50", true, G::Nada, 123450},
        {"1.234,51", true, G::Altera, 123451},
        {"", true, G::Nada, 0}, // emptied: the receipt stays
        {"abc", true, G::Invalido, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texto);
        // With a receipt present, the same amount however written is Nada, a different one is
        // Altera and emptied text is Nada, so typing never deletes.
        const G g = mensalidades::AvaliaCelula(S(c.texto), c.jaRecebido ? recebida : vazia);
        EXPECT_EQ(g.acao, c.acao);
        // valor is compared only for actions that write; the numbers given for Nada and Invalido
        // are not checked.
        if (c.acao != G::Invalido && c.acao != G::Nada)
            EXPECT_EQ(g.valor, c.valor);
    }
}

// ---------------------------------------------------------------- the form

class FeeForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock is fixed to 10 June 2025, so the form opens on year 2025 in DateTimePicker1.
        sysclock::setNow(QDateTime(QDate(2025, 6, 10), QTime(9, 0)));
        session().NivelUsuario = 9;
        // NomeUsuario is what a write stamps into the Usuario column, as the "Clara em " check
        // below shows.
        session().NomeUsuario = S("Clara");
        // 5: registered 15/03/2025; 8: cancelled 10/08/2025; 9: no registration date;
        // 12: a member of another type with the same number as a user member.
        db::exec(S("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, DataCadastro, Cancelado, DataCancelamento) VALUES "
                   "(1, 5, 'Ana Lima', '2025-03-15', 0, NULL), (1, 8, 'Bruno Reis', '2019-02-01', 1, '2025-08-10'), "
                   "(1, 9, 'Carla Sem Data', NULL, 0, NULL), (1, 12, 'Davi Souza', '2020-01-01', 0, NULL), "
                   "(0, 12, 'Empregado Doze', '2020-01-01', 0, NULL)"));
        // Member 8's September receipt lies after the cancellation and carries a tarifa, and
        // member 12's 2024 receipt is reached only by changing the year.
        db::exec(S(
            "INSERT INTO RecSocUsuario (Socio_ID, Tipo_ID, Periodo, Valor, Tarifa, Usuario) VALUES "
            "(8, 1, '2025-07-01', 3000, 0, 'x'), (8, 1, '2025-09-01', 3000, 250, 'banco'), (12, 1, '2024-05-01', 4500, 0, 'y')"));
        // The form is shown and made active so that focus changes and QTest key clicks reach its
        // widgets.
        form = forms::create<TformRecSocioUsuario>();
        form->show();
        QApplication::setActiveWindow(form);
        (void)QTest::qWaitForWindowActive(form);
    }
    void TearDown() override
    {
        // The QPointer is null if the form has already gone, and deleting null does nothing. The
        // form is deleted here, while the database member still exists, and the clock is released
        // for the next test.
        delete form.data();
        sysclock::setNow({});
    }
    // Reads the twelve month texts from column 0 of the grid, January first.
    QStringList texts() const
    {
        QStringList t;
        for (int r = 0; r < 12; ++r)
            t << child<GradeMensalidade>(form, "grdMensalidade")->item(r, 0)->text();
        return t;
    }
    // The number is set while the code field has focus, and then focus moves to the grid, the way
    // a clerk leaves the field; the assertion checks that the form took the member.
    void goTo(int socio)
    {
        child<QLineEdit>(form, "txtCodSoc")->setFocus();
        child<QLineEdit>(form, "txtCodSoc")->setText(QString::number(socio));
        child<GradeMensalidade>(form, "grdMensalidade")->setFocus();
        ASSERT_EQ(form->socio, socio);
    }
    // Types into a month's cell as a clerk does: select it, type, Enter.
    void typeIn(int month, const QString& text)
    {
        child<GradeMensalidade>(form, "grdMensalidade")->setFocus();
        child<GradeMensalidade>(form, "grdMensalidade")->setCurrentCell(month - 1, 0);
        QTest::keyClick(child<GradeMensalidade>(form, "grdMensalidade"), Qt::Key_F2);
        // F2 must have opened an editor, which takes the focus from the grid; that editor is
        // expected to be a QLineEdit.
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, child<GradeMensalidade>(form, "grdMensalidade"));
        auto* line = qobject_cast<QLineEdit*>(editor);
        ASSERT_NE(line, nullptr);
        // Selecting and deleting first clears the text the editor opened with, so the typed text
        // replaces it rather than extends it.
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Delete);
        testing_support::typeText(line, text);
        QTest::keyClick(line, Qt::Key_Return);
        // The editor commits and closes from the event loop; the cell is handled after that.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // The column name is spliced into the text because placeholders bind only values; a missing
    // row gives an invalid QVariant, which the tests read as no receipt.
    QVariant stored(int socio, const char* periodo, const char* column = "Valor")
    {
        return db::scalar(S("SELECT %1 FROM RecSocUsuario WHERE Tipo_ID = 1 AND Socio_ID = ? AND Periodo = ?").arg(S(column)),
                          {socio, S(periodo)});
    }
    TempDatabase database;
    // Records the messages the form shows and gives the answers that a test sets for its
    // questions.
    FakePrompter prompter;
    QPointer<TformRecSocioUsuario> form;
};

TEST_F(FeeForm, OpensOnTheLowestNumberInTheCurrentYear)
{
    EXPECT_EQ(form->windowTitle(), S("Recebimentos - Mensalidade Sócio/Usuário"));
    EXPECT_EQ(child<QSpinBox>(form, "DateTimePicker1")->value(), 2025);
    // The member list holds the user members with a registration date, by number, so the form
    // opens on 5, registered in March 2025.
    EXPECT_EQ(form->socio, 5);
    EXPECT_EQ(child<QLineEdit>(form, "txtCodSoc")->text(), S("5"));
    EXPECT_EQ(child<LookupCombo>(form, "lcbSocioUsuario")->currentText(), S("Ana Lima"));
    EXPECT_EQ(texts(), (QStringList{B, B, "", "", "", "", "", "", "", "", "", ""}));
    // The month names are in a separate table beside the grid, where row 2 is March.
    EXPECT_EQ(child<QTableWidget>(form, "grdMeses")->item(2, 0)->text(), S("Março"));
    // On the first member the first-member button is disabled, while the last-member button stays
    // enabled.
    EXPECT_FALSE(child<QToolButton>(form, "btnPrimeiro")->isEnabled());
    EXPECT_TRUE(child<QToolButton>(form, "btnUltimo")->isEnabled());
    // The list holds 5, 8 and 12 (not 9, which has no registration date).
    child<QToolButton>(form, "btnUltimo")->click();
    EXPECT_EQ(form->socio, 12);
    EXPECT_EQ(child<LookupCombo>(form, "lcbSocioUsuario")->currentText(), S("Davi Souza"));
    EXPECT_FALSE(child<QToolButton>(form, "btnProximo")->isEnabled());
    child<QToolButton>(form, "btnAnterior")->click();
    EXPECT_EQ(form->socio, 8);
    // Member 8, cancelled on 10 August 2025, shows July's 30,00 and the marker from August on,
    // which hides the September receipt.
    EXPECT_EQ(texts(), (QStringList{"", "", "", "", "", "", "30,00", B, B, B, B, B}));
    // Another year reloads the grid.
    child<QSpinBox>(form, "DateTimePicker1")->setValue(2026);
    // 2026 lies wholly after the cancellation, so every month is blocked.
    EXPECT_EQ(texts(), (QStringList{B, B, B, B, B, B, B, B, B, B, B, B}));
}

TEST_F(FeeForm, TypingAnAmountStoresItOnceAndShowsItFormatted)
{
    // April of member 5 is chargeable, so the amount is written at once with tarifa 0 and a stamp
    // of the user name, and no message is shown.
    typeIn(4, S("1.234,50"));
    EXPECT_TRUE(prompter.shown().isEmpty());
    EXPECT_EQ(stored(5, "2025-04-01").toLongLong(), 123450);
    EXPECT_EQ(stored(5, "2025-04-01", "Tarifa").toLongLong(), 0);
    const QString carimbo = stored(5, "2025-04-01", "Usuario").toString();
    EXPECT_TRUE(carimbo.startsWith(S("Clara em "))) << carimbo.toStdString();
    EXPECT_EQ(texts()[3], S("1.234,50"));

    // Enter again on the same text writes nothing; another amount changes only the amount.
    db::exec(S("UPDATE RecSocUsuario SET Usuario = 'marca' WHERE Socio_ID = 5"));
    // Return on the selected cell and retyping the same text must leave the "marca" stamp, which
    // shows that nothing was rewritten.
    child<GradeMensalidade>(form, "grdMensalidade")->setCurrentCell(3, 0);
    QTest::keyClick(child<GradeMensalidade>(form, "grdMensalidade"), Qt::Key_Return);
    typeIn(4, S("1.234,50"));
    EXPECT_EQ(stored(5, "2025-04-01", "Usuario").toString(), S("marca"));
    // The dot in 99.90 reads as the decimal mark; the change rewrites only Valor, keeps the stamp,
    // and the grid shows the amount with a comma again.
    typeIn(4, S("99.90"));
    EXPECT_EQ(stored(5, "2025-04-01").toLongLong(), 9990);
    EXPECT_EQ(stored(5, "2025-04-01", "Usuario").toString(), S("marca"));
    EXPECT_EQ(texts()[3], S("99,90"));
    // After every Enter on April, member 5 still has a single row.
    EXPECT_EQ(db::scalar(S("SELECT COUNT(*) FROM RecSocUsuario WHERE Socio_ID = 5")).toInt(), 1);
}

TEST_F(FeeForm, RefusedAmountsEmptyTheCellAndKeepItInEditing)
{
    // Each refused text is typed into May, which is row 4.
    const char* recusados[] = {"abc", "0", "-5,00", "1.2.3"};
    for (const char* t : recusados) {
        SCOPED_TRACE(t);
        prompter.clear();
        typeIn(5, S(t));
        // Exactly one information message, titled Erro, quotes the refused text. The cell is
        // emptied, the grid stays in editing on the same row and nothing is stored.
        ASSERT_EQ(prompter.shown().size(), 1);
        EXPECT_EQ(prompter.lastText(), u'"' + S(t) + S("\" não é um valor válido!"));
        EXPECT_EQ(prompter.shown()[0].title, S("Erro"));
        EXPECT_EQ(prompter.shown()[0].icon, ui::Icon::Information);
        EXPECT_EQ(texts()[4], QString());
        EXPECT_TRUE(child<GradeMensalidade>(form, "grdMensalidade")->editando());
        EXPECT_EQ(child<GradeMensalidade>(form, "grdMensalidade")->currentRow(), 4);
        EXPECT_FALSE(stored(5, "2025-05-01").isValid());
        // Escape closes the editor, so the next text starts from a grid that is not editing.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }
    // A refused amount calls off the move that committed it: the member stays.
    child<GradeMensalidade>(form, "grdMensalidade")->setCurrentCell(5, 0);
    QTest::keyClick(child<GradeMensalidade>(form, "grdMensalidade"), Qt::Key_F2);
    testing_support::typeText(QApplication::focusWidget(), S("xyz"));
    // The June edit is not committed with Enter: clicking the next-member button commits it, the
    // commit is refused and the member stays 5.
    child<QToolButton>(form, "btnProximo")->click();
    EXPECT_EQ(form->socio, 5);
    EXPECT_EQ(prompter.lastText(), S("\"xyz\" não é um valor válido!"));
}

TEST_F(FeeForm, OnlyDeleteRemovesAReceiptAndBlockedMonthsAreNotEdited)
{
    // Member 8 has July 2025 received, September received after the cancellation, and every month
    // from August on blocked.
    goTo(8);
    // Emptying a received month and pressing Enter leaves it as it was.
    typeIn(7, QString());
    EXPECT_EQ(stored(8, "2025-07-01").toLongLong(), 3000);
    EXPECT_EQ(texts()[6], S("30,00"));

    // A blocked month (after the cancellation) cannot be edited, even holding a receipt.
    child<GradeMensalidade>(form, "grdMensalidade")->setCurrentCell(8, 0);
    // F2 on September opens no editor, and the text stays the marker even though a receipt is
    // stored there.
    QTest::keyClick(child<GradeMensalidade>(form, "grdMensalidade"), Qt::Key_F2);
    EXPECT_FALSE(child<GradeMensalidade>(form, "grdMensalidade")->editando());
    EXPECT_EQ(texts()[8], B);

    // Delete asks; No keeps it; Yes deletes it.
    prompter.answer(ui::No);
    QTest::keyClick(child<GradeMensalidade>(form, "grdMensalidade"), Qt::Key_Delete);
    EXPECT_EQ(prompter.lastText(), S("Deseja realmente excluir o registro?"));
    EXPECT_EQ(prompter.shown().last().title, S("Exclusão"));
    EXPECT_TRUE(stored(8, "2025-09-01").isValid());
    prompter.answer(ui::Yes);
    QTest::keyClick(child<GradeMensalidade>(form, "grdMensalidade"), Qt::Key_Delete);
    EXPECT_FALSE(stored(8, "2025-09-01").isValid());
    // Delete on a month with nothing received asks nothing.
    prompter.clear();
    // January of member 8 has nothing received, so Delete has nothing to confirm.
    child<GradeMensalidade>(form, "grdMensalidade")->setCurrentCell(0, 0);
    QTest::keyClick(child<GradeMensalidade>(form, "grdMensalidade"), Qt::Key_Delete);
    EXPECT_TRUE(prompter.shown().isEmpty());
    // Months of the member of type 0 with the same number are not this member's.
    goTo(12);
    child<QSpinBox>(form, "DateTimePicker1")->setValue(2024);
    EXPECT_EQ(texts()[4], S("45,00"));
}

TEST_F(FeeForm, MemberNumbersTypedOrSought)
{
    child<QLineEdit>(form, "txtCodSoc")->setFocus();
    // keyClicks sends the letter as typed text, and a non-digit is refused at once with a warning
    // titled Atenção.
    QTest::keyClicks(child<QLineEdit>(form, "txtCodSoc"), S("x"));
    EXPECT_EQ(prompter.lastText(), S("Digite um número válido no Campo Sócio!"));
    EXPECT_EQ(prompter.shown().last().title, S("Atenção"));

    // A user member without a registration date is not in the list.
    struct Case {
        const char* typed;
        int socio; // member shown afterwards
        const char* warning;
    } cases[] = {
        {"12", 12, ""},
        {"9", 12, "Não existe Sócio/Usuário com o número 9!"},
        {"777", 12, "Não existe Sócio/Usuário com o número 777!"},
        {"8", 8, ""},
    };
    // A refused number leaves the member shown before it, which is 12 after the first case. Member
    // 9 exists but has no registration date, so the form treats it as absent, the same as 777.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        prompter.clear();
        child<QLineEdit>(form, "txtCodSoc")->setFocus();
        child<QLineEdit>(form, "txtCodSoc")->setText(S(c.typed));
        child<GradeMensalidade>(form, "grdMensalidade")->setFocus();
        EXPECT_EQ(form->socio, c.socio);
        // An empty warning means that no message at all may be shown.
        if (*c.warning) {
            EXPECT_EQ(prompter.lastText(), S(c.warning));
            EXPECT_EQ(prompter.shown().last().title, S("Atenção"));
        } else {
            EXPECT_TRUE(prompter.shown().isEmpty());
        }
    }
}

TEST_F(FeeForm, ConsultingLeavesTheMonthsUntouchable)
{
    // In consultation Panel5 is disabled while the navigation buttons still work; leaving
    // consultation enables the frame again.
    form->setSomenteConsulta(true);
    EXPECT_FALSE(child<QFrame>(form, "Panel5")->isEnabled());
    EXPECT_TRUE(child<QToolButton>(form, "btnProximo")->isEnabled());
    child<QToolButton>(form, "btnProximo")->click();
    EXPECT_EQ(form->socio, 8);
    form->setSomenteConsulta(false);
    EXPECT_TRUE(child<QFrame>(form, "Panel5")->isEnabled());
}

// Two desks on one database: desk B writes through its own connection between desk A's read of
// the grid and desk A's change. Desk A's write carries the amount its grid shows; when the row is
// no longer so, nothing is written, desk A is told and its grid shows what desk B left.
TEST_F(FeeForm, AReceiptChangedAtAnotherDeskIsNeverOverwritten)
{
    // A second connection on the same database file plays desk B, so its writes reach the rows
    // without passing through desk A's form.
    const testing_support::DeskConnection outra(database.file());
    const QString alterado = S("Este recebimento foi alterado ou excluído em outra estação. Os valores foram lidos novamente.");
    struct Case {
        const char* what;
        const char* deskB; // desk B's write, after desk A showed July at 30,00 and June empty
        int month;         // the month desk A then changes
        const char* typed; // what desk A types there; empty: desk A deletes it
        QString message;
        const char* stored; // the month's amount afterwards in centavos ("-": no receipt)
        const char* shown;
    };
    // Desk A's grid is stale in every case. The messages differ only in whether desk B changed or
    // deleted an existing row, or inserted one that desk A showed empty.
    const Case cases[] = {
        {"changed at B, changed at A", "UPDATE RecSocUsuario SET Valor = 6000 WHERE Socio_ID = 8 AND Periodo = '2025-07-01'", 7,
         "55,00", alterado, "6000", "60,00"},
        {"changed at B, deleted at A", "UPDATE RecSocUsuario SET Valor = 6000 WHERE Socio_ID = 8 AND Periodo = '2025-07-01'", 7,
         "", alterado, "6000", "60,00"},
        {"deleted at B, changed at A", "DELETE FROM RecSocUsuario WHERE Socio_ID = 8 AND Periodo = '2025-07-01'", 7, "55,00",
         alterado, "-", ""},
        {"deleted at B, deleted at A", "DELETE FROM RecSocUsuario WHERE Socio_ID = 8 AND Periodo = '2025-07-01'", 7, "", alterado,
         "-", ""},
        {"registered at B in a month A shows empty",
         "INSERT INTO RecSocUsuario (Socio_ID, Tipo_ID, Periodo, Valor, Tarifa, Usuario) VALUES (8, 1, '2025-06-01', 6000, 0, "
         "'B')",
         6, "55,00",
         S("O recebimento de 06/2025 deste sócio/usuário já foi registrado em outra estação. Os valores foram lidos novamente."),
         "6000", "60,00"},
    };
    goTo(8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case resets member 8 to July alone, at 3000 centavos, and reloads the grid, so desk
        // A shows June empty and July 30,00 before desk B writes.
        db::exec(S("DELETE FROM RecSocUsuario WHERE Socio_ID = 8"));
        db::exec(S("INSERT INTO RecSocUsuario (Socio_ID, Tipo_ID, Periodo, Valor, Tarifa, Usuario) "
                   "VALUES (8, 1, '2025-07-01', 3000, 0, 'x')"));
        form->CarregaMensalidades();
        ASSERT_EQ(texts().mid(5, 2), (QStringList{S(""), S("30,00")}));
        prompter.clear();

        // Desk B writes after desk A's grid was read, so desk A's next write carries an amount
        // that no longer matches the row.
        outra.run(S(c.deskB));
        if (*c.typed) {
            typeIn(c.month, S(c.typed));
        } else {
            auto* grade = child<GradeMensalidade>(form, "grdMensalidade");
            grade->setFocus();
            grade->setCurrentCell(c.month - 1, 0);
            QTest::keyClick(grade, Qt::Key_Delete); // asks first: Yes
        }
        // Whatever desk A tried, the stored row is desk B's, and the grid, read again, shows it:
        // 6000 as 60,00 and a deleted row as an empty cell.
        EXPECT_EQ(prompter.lastText(), c.message);
        if (!prompter.shown().isEmpty())
            EXPECT_EQ(prompter.shown().last().title, S("Atenção"));
        // Periods are stored as ISO dates on the first of the month, e.g. 2025-07-01 for month 7.
        const QString periodo = QDate(2025, c.month, 1).toString(Qt::ISODate);
        const QVariant v = stored(8, periodo.toLatin1().constData());
        // The stored amount is compared as text, with - standing for no row.
        EXPECT_EQ(v.isValid() ? v.toString() : S("-"), S(c.stored));
        EXPECT_EQ(texts()[c.month - 1], S(c.shown));
    }
}

// A month stored without an amount (written so by an older program) shows 0,00; the grid
// changes and deletes it as it shows it, not as a receipt changed at another desk.
TEST_F(FeeForm, AMonthStoredWithoutAnAmountIsChangedAndDeletedAsShown)
{
    struct Case {
        const char* what;
        const char* typed;  // empty: Delete, answered Yes
        const char* stored; // the month's amount afterwards in centavos ("-": no receipt)
        const char* shown;
    };
    const Case cases[] = {
        {"changed", "55,00", "5500", "55,00"},
        {"deleted", "", "-", ""},
    };
    // Member 8's May is chargeable, before the August cancellation, and each case resets it to a
    // row with a NULL amount.
    goTo(8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db::exec(S("DELETE FROM RecSocUsuario WHERE Socio_ID = 8 AND Periodo = '2025-05-01'"));
        db::exec(S("INSERT INTO RecSocUsuario (Socio_ID, Tipo_ID, Periodo, Valor, Tarifa, Usuario) "
                   "VALUES (8, 1, '2025-05-01', NULL, 0, 'antigo')"));
        form->CarregaMensalidades();
        // The NULL amount shows as 0,00, and that is the amount desk A's write carries. The check
        // for a change at another desk has to take the NULL row as matching it, since neither case
        // expects a conflict message.
        ASSERT_EQ(texts()[4], S("0,00"));
        prompter.clear();
        if (*c.typed) {
            typeIn(5, S(c.typed));
            EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.lastText().toStdString();
        } else {
            auto* grade = child<GradeMensalidade>(form, "grdMensalidade");
            grade->setFocus();
            grade->setCurrentCell(4, 0);
            // Yes answers the confirmation, which must be the only message shown.
            prompter.answer(ui::Yes);
            QTest::keyClick(grade, Qt::Key_Delete);
            ASSERT_EQ(prompter.shown().size(), 1);
            EXPECT_EQ(prompter.lastText(), S("Deseja realmente excluir o registro?"));
        }
        const QVariant v = stored(8, "2025-05-01");
        EXPECT_EQ(v.isValid() ? v.toString() : S("-"), S(c.stored));
        EXPECT_EQ(texts()[4], S(c.shown));
    }
}

// The member's year is read through the unique index, never by scanning the receipts.
TEST_F(FeeForm, YearAndReportReadsUseTheIndex)
{
    // Both receipt reads are built for member 5 and 2025, with the values bound apart from the SQL
    // text.
    const db::SqlText queries[] = {
        mensalidades::ConsultaRecebidosDoAno(5, 2025),
        mensalidades::ConsultaMesesRecebidos(5, QDate(2025, 1, 1), QDate(2025, 12, 1)),
    };
    for (const db::SqlText& q : queries) {
        // EXPLAIN QUERY PLAN lists SQLite's plan for the query, and column 3 holds the detail text
        // of each step.
        QSqlQuery plan = db::exec(S("EXPLAIN QUERY PLAN ") + q.sql, q.values);
        QStringList steps;
        while (plan.next())
            steps << plan.value(3).toString();
        const QString all = steps.join(u'\n');
        EXPECT_TRUE(all.contains(S("INDEX UX_RecSocUsuario"))) << all.toStdString();
        // TEMP B-TREE in SQLite's plan marks a sort or grouping done outside an index, which these
        // reads must not need.
        EXPECT_FALSE(all.contains(S("TEMP B-TREE"))) << all.toStdString();
    }
    // The member list walks the user members by number on the key, without sorting.
    QSqlQuery plan = db::exec(S("EXPLAIN QUERY PLAN ") + mensalidades::SqlSociosUsuarios());
    QStringList steps;
    while (plan.next())
        steps << plan.value(3).toString();
    const QString all = steps.join(u'\n');
    // The member list must also search an index of Socios rather than scan the table.
    EXPECT_TRUE(all.contains(S("SEARCH Socios USING INDEX"))) << all.toStdString();
    EXPECT_FALSE(all.contains(S("TEMP B-TREE"))) << all.toStdString();
}

// ---------------------------------------------------------------- the fees receivable report

QStringList marks(const char* twelve)
{
    // Turns a twelve-character text into one mark per month, January first; a space means that
    // nothing is printed for the month.
    QStringList m;
    for (const char* p = twelve; *p; ++p)
        m << QString(QChar::fromLatin1(*p));
    return m;
}

TEST(FeesReceivable, MarksOfEachYear)
{
    using T = mensalidades::Tipo;
    using L = mensalidades::LinhaAno;
    const QSet<QDate> abrilMaio{QDate(2024, 4, 1), QDate(2024, 5, 1)};
    QSet<QDate> todos;
    for (int m = 1; m <= 12; ++m)
        todos.insert(QDate(2024, m, 1));
    // S marks a received month and N an owed one. The first month marked is the one after the
    // registration month, so 10 March and 1 March both start at April. Months outside inicio to
    // fim stay blank, and with no registration date every month in the range is owed.
    struct Case {
        const char* name;
        QDate inicio, fim, cadastro;
        QSet<QDate> recebidos;
        T tipo;
        QList<L> esperado;
    } cases[] = {
        {"both kinds",
         QDate(2024, 1, 1),
         QDate(2024, 12, 1),
         QDate(2024, 3, 10),
         abrilMaio,
         T::Ambas,
         {{2024, marks("   SSNNNNNNN")}}},
        {"not paid",
         QDate(2024, 1, 1),
         QDate(2024, 12, 1),
         QDate(2024, 3, 10),
         abrilMaio,
         T::NaoPagas,
         {{2024, marks("     NNNNNNN")}}},
        {"paid", QDate(2024, 1, 1), QDate(2024, 12, 1), QDate(2024, 3, 10), abrilMaio, T::Pagas, {{2024, marks("   SS       ")}}},
        {"everything received, not paid asked", QDate(2024, 1, 1), QDate(2024, 12, 1), QDate(2020, 1, 1), todos, T::NaoPagas, {}},
        {"part of a year",
         QDate(2024, 3, 1),
         QDate(2024, 6, 1),
         QDate(2020, 1, 1),
         abrilMaio,
         T::Ambas,
         {{2024, marks("  NSSN      ")}}},
        {"two years",
         QDate(2023, 11, 1),
         QDate(2024, 2, 1),
         QDate(2020, 1, 1),
         {QDate(2023, 12, 1)},
         T::Ambas,
         {{2023, marks("          NS")}, {2024, marks("NN          ")}}},
        {"a year without a mark of the kind is left out",
         QDate(2023, 11, 1),
         QDate(2024, 2, 1),
         QDate(2020, 1, 1),
         {QDate(2024, 1, 1), QDate(2024, 2, 1)},
         T::NaoPagas,
         {{2023, marks("          NN")}}},
        {"no registration date: every month owed",
         QDate(2024, 1, 1),
         QDate(2024, 3, 1),
         QDate(),
         {},
         T::Ambas,
         {{2024, marks("NNN         ")}}},
        {"registered on the first of a month",
         QDate(2024, 1, 1),
         QDate(2024, 4, 1),
         QDate(2024, 3, 1),
         {},
         T::Ambas,
         {{2024, marks("   N        ")}}},
    };
    // FiltraMeses keeps only the marks of the chosen kind, blanks the others and drops any year
    // left with none, so with NaoPagas a fully received 2024 disappears.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<L> anos =
            mensalidades::FiltraMeses(mensalidades::MontaMeses(c.inicio, c.fim, c.cadastro, c.recebidos, c.tipo), c.tipo);
        EXPECT_EQ(anos, c.esperado);
    }
}

class FeesReceivableForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock sits in December 2024, so the end date defaults to 31 December 2024.
        sysclock::setNow(QDateTime(QDate(2024, 12, 20), QTime(9, 0)));
        session().NivelUsuario = 9;
        db::exec(S("INSERT INTO Setores (Setor_ID, Descricao) VALUES (1, 'Centro'), (2, 'Norte')"));
        // The first municipality by number is used, and the page prints its name cut to 20
        // characters.
        const QVariant cidade = db::scalar(S("SELECT Municipio_ID FROM Municipios ORDER BY Municipio_ID LIMIT 1"));
        municipio = db::scalar(S("SELECT Nome FROM Municipios WHERE Municipio_ID = ?"), {cidade}).toString();
        // Member 7's long name and address test the cuts, 3 has all of 2024 received, 4 is
        // cancelled, 6 is registered after the range and 8 is of type 0; only 3 and 7 can be
        // printed.
        db::exec(S("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, Endereco, Numero, Bairro, Municipio_ID, Telefone, Setor_ID, "
                   "DataCadastro, Ativo, Cancelado) VALUES "
                   "(1, 7, 'Maria da Conceição Aparecida dos Santos Silva', 'Rua das Laranjeiras do Campo Verde', '1234567', "
                   "'Jardim Primavera', ?, '(11) 4444-5555', 2, '2024-03-10', 1, 0), "
                   "(1, 3, 'Antônio Pereira', 'Av. Brasil', NULL, 'Centro', ?, NULL, 1, '2020-01-01', 1, 0), "
                   "(1, 4, 'Cancelado Souza', 'Rua A', '1', 'B', ?, NULL, 1, '2020-01-01', 1, 1), "
                   "(1, 6, 'Depois do Fim', 'Rua B', '2', 'C', ?, NULL, 1, '2025-02-01', 1, 0), "
                   "(0, 8, 'Empregado', 'Rua C', '3', 'D', ?, NULL, 1, '2020-01-01', 1, 0)"),
                 {cidade, cidade, cidade, cidade, cidade});
        db::exec(S("INSERT INTO RecSocUsuario (Socio_ID, Tipo_ID, Periodo, Valor) VALUES (7, 1, '2024-04-01', 3000), "
                   "(7, 1, '2024-05-01', 3000)"));
        // Member 3 gets every month of 2024 received, 2000 centavos each.
        for (int m = 1; m <= 12; ++m)
            db::exec(S("INSERT INTO RecSocUsuario (Socio_ID, Tipo_ID, Periodo, Valor) VALUES (3, 1, ?, 2000)"),
                     {dates::toIso(QDate(2024, m, 1))});
        form = forms::create<TformRelGuiasSocUsuario>();
    }
    void TearDown() override
    {
        delete form.data();
        sysclock::setNow({});
    }
    // Builds an expected line the way the builder places texts: each part starts at its 1-based
    // column, and the line is padded with spaces or cut there first. For example, {{31, title}}
    // gives 30 spaces and then the title.
    static QString at(std::initializer_list<std::pair<int, QString>> parts)
    {
        QString line;
        for (const auto& [column, text] : parts) {
            if (line.size() < column - 1)
                line += QString(column - 1 - line.size(), u' ');
            line = line.left(column - 1) + text;
        }
        return line;
    }
    QString municipio;
    TempDatabase database;
    FakePrompter prompter;
    QPointer<TformRelGuiasSocUsuario> form;
};

TEST_F(FeesReceivableForm, GoldenPage)
{
    // The form opens on NaoPagas; the test switches to both kinds, from January 2024.
    EXPECT_EQ(form->windowTitle(), S("Mensalidades - Sócio/Usuário"));
    EXPECT_EQ(child<QDateEdit>(form, "dtFim")->date(), QDate(2024, 12, 31));
    EXPECT_TRUE(child<QRadioButton>(form, "ckNaoPagas")->isChecked());
    child<QDateEdit>(form, "dtInicio")->setDate(QDate(2024, 1, 1));
    child<QRadioButton>(form, "ckAmbas")->setChecked(true);
    child<QToolButton>(form, "ToolButton2")->click();
    ASSERT_EQ(form->rpRelatorio.pages().size(), 1);
    const textprint::TextPage& page = form->rpRelatorio.pages()[0];
    const QString header = S("Contrib.    Ano    01   02   03   04   05   06   07   08   09   10   11   12");
    // Members are grouped by sector, Centro before Norte. Each member shows its number in four
    // digits, its name cut to 35 characters at column 9, the city at 45 and a phone at 66 when it
    // has one. An address line with Inic: and the registration date follows, then the month header
    // and one line per year, with marks every five columns from 21 (January) to 76 (December).
    // Member 3 has no house number, so its address is the street alone.
    const QStringList expected = {
        QString(),
        at({{31, "RELACAO DE COBRANCA"}, {75, "Pag. 1"}}),
        QString(),
        QString(80, u'='),
        at({{2, "SETOR ==> Centro"}}),
        at({{2, "0003"}, {9, "Antônio Pereira"}, {45, municipio.left(20)}}),
        at({{9, "Av. Brasil"}, {45, "Centro"}, {66, "Inic:01/01/2020"}}),
        QString(),
        header,
        at({{1, "Mensalidade"},
            {13, "2024"},
            {21, "S"},
            {26, "S"},
            {31, "S"},
            {36, "S"},
            {41, "S"},
            {46, "S"},
            {51, "S"},
            {56, "S"},
            {61, "S"},
            {66, "S"},
            {71, "S"},
            {76, "S"}}),
        QString(80, u'='),
        at({{2, "SETOR ==> Norte"}}),
        at({{2, "0007"}, {9, "Maria da Conceição Aparecida dos Sa"}, {45, municipio.left(20)}, {66, "(11) 4444-5555"}}),
        at({{9, "Rua das Laranjeiras do Campo, 12345"}, {45, "Jardim Primavera"}, {66, "Inic:10/03/2024"}}),
        QString(),
        header,
        at({{1, "Mensalidade"},
            {13, "2024"},
            {36, "S"},
            {41, "S"},
            {46, "N"},
            {51, "N"},
            {56, "N"},
            {61, "N"},
            {66, "N"},
            {71, "N"},
            {76, "N"}}),
        QString(),
        QString(),
        QString(),
    };
    QStringList actual;
    // Twenty lines are compared with trailing spaces removed, so padding after the last text does
    // not count; the lines after the members are blank.
    for (int l = 1; l <= 20; ++l) {
        QString t = page.line(l);
        while (t.endsWith(u' '))
            t.chop(1);
        actual << t;
    }
    EXPECT_EQ(actual, expected);
    // The heading in expanded type.
    EXPECT_TRUE(page.spans.value(2).first().style & textprint::Expanded);
}

TEST_F(FeesReceivableForm, NotPaidLeavesOutMembersWithEverythingReceived)
{
    // Under the default NaoPagas, member 3, who has all of 2024 received, prints nothing.
    child<QDateEdit>(form, "dtInicio")->setDate(QDate(2024, 1, 1));
    child<QToolButton>(form, "ToolButton2")->click();
    ASSERT_EQ(form->rpRelatorio.pages().size(), 1);
    const QStringList grid = form->rpRelatorio.pages()[0].grid();
    const QString all = grid.join(u'\n');
    EXPECT_FALSE(all.contains(S("Antônio"))) << all.toStdString();
    EXPECT_TRUE(all.contains(S("0007")));
    EXPECT_FALSE(all.contains(S("Cancelado")));     // a cancelled user member is never listed
    EXPECT_FALSE(all.contains(S("Depois do Fim"))); // registered after the end month
    EXPECT_FALSE(all.contains(S("Empregado")));
}

TEST_F(FeesReceivableForm, OneMemberAndTheRangeChecked)
{
    child<QDateEdit>(form, "dtInicio")->setDate(QDate(2024, 1, 1));
    child<QLineEdit>(form, "txtCodSoc")->setText(QString());
    // The field is emptied and then typed into key by key, so the combo follows the typed number.
    testing_support::typeText(child<QLineEdit>(form, "txtCodSoc"), S("3"));
    EXPECT_EQ(child<LookupCombo>(form, "lcbSocio")->currentText(), S("Antônio Pereira"));
    child<QRadioButton>(form, "ckPagas")->setChecked(true);
    child<QToolButton>(form, "ToolButton2")->click();
    // pages().value(0) yields an empty page when nothing was printed, so the checks fail rather
    // than index past the end.
    const QString all = form->rpRelatorio.pages().value(0).grid().join(u'\n');
    EXPECT_TRUE(all.contains(S("0003")));
    EXPECT_FALSE(all.contains(S("0007")));

    prompter.clear();
    // An end before the start is refused with a single message titled Guias à Receber, and no
    // report message follows it.
    child<QDateEdit>(form, "dtFim")->setDate(QDate(2023, 12, 1));
    child<QToolButton>(form, "ToolButton2")->click();
    ASSERT_EQ(prompter.shown().size(), 1) << prompter.texts().join(u'|').toStdString();
    EXPECT_EQ(prompter.shown()[0].title, S("Guias à Receber"));
    EXPECT_EQ(prompter.lastText(), S("O período inicial não pode ser maior que o período final!"));
}

} // namespace
