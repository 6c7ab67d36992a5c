// The split of a receipt among the members it covers, driven through its dialogs.
#include "banking/receipts/IndicaSociosContribuicao.h"
#include "platform/db/Database.h"
#include "platform/ui/Clock.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <limits>
#include <optional>

using testing_support::child;
using testing_support::FakePrompter;
using testing_support::TempDatabase;

namespace {

QString S(const char* text)
{
    return QString::fromUtf8(text);
}

// Each test gets its own fixture, so its own temporary database, scripted prompter and dialog.
// SetUp fills one March 2026 layout of members and employers that every test reads, and TearDown
// deletes whatever dialog is open last.
class Allocation : public ::testing::Test {
protected:
    void SetUp() override
    {
        db::exec(S("INSERT INTO Patronais (Patronal_ID, RazaoSocial) VALUES (42, 'Padaria Central'), (7, 'Oficina')"));
        // At 42 in March 2026: Bruno (admitted long ago), Carla (dismissed on 10 March), Ana (no
        // admission date, marked inactive), Davi (came from 7 on 1 March, where he was dismissed
        // that day). Not at 42 in March: Eva (admitted 2 March), Fábio (dismissed 28 February),
        // and the user member 1, who shares Bruno's number.
        db::exec(S("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, Ativo) VALUES (0, 1, 'Bruno', 1), (0, 2, 'Carla', 1), "
                   "(0, 3, 'Ana', 0), (0, 4, 'Davi', 1), (0, 5, 'Eva', 1), (0, 6, 'Fábio', 1), (1, 1, 'Usuário', 1)"));
        // With NULL admission or dismissal dates the line has no bound on that side. A dismissal
        // on the first day of the month still counts for that month, as Davi's move from 7 to 42
        // on 1 March shows. Fábio's dismissal on 28 February leaves him out of March.
        db::exec(S("INSERT INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID, DataAdmissao, DataDemissao) VALUES "
                   "(0, 1, 42, '2010-01-01', NULL), (0, 2, 42, '2020-01-01', '2026-03-10'), (0, 3, 42, NULL, NULL), "
                   "(0, 4, 42, '2026-03-01', NULL), (0, 4, 7, '2015-01-01', '2026-03-01'), "
                   "(0, 5, 42, '2026-03-02', NULL), (0, 6, 42, '2019-01-01', '2026-02-28'), (1, 1, 42, '2010-01-01', NULL)"));
    }
    // Tests that reopen the dialog delete the old one themselves and reassign dlg, so only the
    // last one is left here.
    void TearDown() override { delete dlg; }

    // Employer, month and contribution letter are set before show(), so the dialog has them when
    // it opens. Giving the tree the focus lets the key clicks below reach its lines.
    void abre(const char* letra, QDate periodo = QDate(2026, 3, 1))
    {
        dlg = new TfrmIndicaSociosContribuicao;
        dlg->Patronal = 42;
        dlg->Periodo = periodo;
        dlg->CONTRIBUICAO = S(letra);
        child<QLabel>(dlg, "lblTotal")->setText(S("300,00"));
        dlg->show();
        QApplication::setActiveWindow(dlg);
        (void)QTest::qWaitForWindowActive(dlg);
        child<QTreeWidget>(dlg, "lvSocios")->setFocus();
    }
    // The five columns are the member's number, the name, the amount, the fee, and what the line
    // receives, which is the amount less the fee.
    QStringList linha(int i) const
    {
        QStringList out;
        QTreeWidgetItem* item = child<QTreeWidget>(dlg, "lvSocios")->topLevelItem(i);
        for (int c = 0; c < 5; ++c)
            out << item->text(c);
        return out;
    }
    // Opens a line's editor with Enter and types its value and fee.
    void indica(int linha, const char* valor, const char* tarifa)
    {
        // The handler is set before Return is pressed, because the Enter key opens the editor at
        // once. Pressing Return in the fee field confirms it. The editor's own result is returned,
        // so a refused value keeps the dialog from being accepted.
        prompter.onDialog([valor, tarifa](QDialog* d) {
            auto* v = qobject_cast<TfrmValorContribuicaoSocio*>(d);
            EXPECT_NE(v, nullptr);
            if (!v)
                return int(QDialog::Rejected);
            child<QLineEdit>(v, "txtValor")->setText(S(valor));
            child<QLineEdit>(v, "txtVrTarifa")->setText(S(tarifa));
            QTest::keyClick(child<QLineEdit>(v, "txtVrTarifa"), Qt::Key_Return);
            return v->result();
        });
        child<QTreeWidget>(dlg, "lvSocios")->setCurrentItem(child<QTreeWidget>(dlg, "lvSocios")->topLevelItem(linha));
        QTest::keyClick(child<QTreeWidget>(dlg, "lvSocios"), Qt::Key_Return);
    }
    // The totals come in this order: lines listed, lines with an amount, total amount, total fee,
    // and total received.
    QStringList totais() const
    {
        return {child<QLabel>(dlg, "lblTotalSocios")->text(), child<QLabel>(dlg, "lblTotalSociosAlocados")->text(),
                child<QLabel>(dlg, "lblTotalValorAlocado")->text(), child<QLabel>(dlg, "lblTotalTarifaAlocada")->text(),
                child<QLabel>(dlg, "lblValorRecebido")->text()};
    }

    TempDatabase database;
    FakePrompter prompter;
    TfrmIndicaSociosContribuicao* dlg = nullptr;
};

} // namespace

TEST_F(Allocation, AnEmptyMonthListsEveryMemberAndConfirmWritesThemAll)
{
    abre("C");
    EXPECT_EQ(child<QLineEdit>(dlg, "edPeriodo")->text(), S("03/2026"));
    // The non-members' line comes first, with no number. The members follow by name with numbers
    // padded to five digits, so Ana (3) comes before Bruno (1). Eva, Fábio and the user member of
    // the same number are absent.
    const QList<QStringList> esperado{
        {S(""), S("NÃO ASSOCIADOS"), S("0,00"), S("0,00"), S("0,00")}, {S("00003"), S("Ana"), S("0,00"), S("0,00"), S("0,00")},
        {S("00001"), S("Bruno"), S("0,00"), S("0,00"), S("0,00")},     {S("00002"), S("Carla"), S("0,00"), S("0,00"), S("0,00")},
        {S("00004"), S("Davi"), S("0,00"), S("0,00"), S("0,00")},
    };
    ASSERT_EQ(child<QTreeWidget>(dlg, "lvSocios")->topLevelItemCount(), esperado.size());
    for (int i = 0; i < esperado.size(); ++i)
        EXPECT_EQ(linha(i), esperado[i]) << i;
    // The non-members' line counts among the five lines. None is allocated yet.
    EXPECT_EQ(totais(), (QStringList{S("5"), S("0"), S("0,00"), S("0,00"), S("0,00")}));

    child<QToolButton>(dlg, "btnConfirma")->click();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    // Confirming an untouched month still writes a zero row for each of the four listed members,
    // all of type 0. It also writes one row for the non-members.
    EXPECT_EQ(db::scalar(S("SELECT COUNT(*) FROM SocioContribuicao WHERE Contribuicao = 'C' AND Periodo = '2026-03-01' "
                           "AND Patronal_ID = 42 AND Valor = 0 AND Tipo_ID = 0"))
                  .toInt(),
              4);
    EXPECT_EQ(db::scalar(S("SELECT COUNT(*) FROM NaoSocioContribuicao WHERE Contribuicao = 'C' AND Periodo = '2026-03-01' "
                           "AND Patronal_ID = 42 AND Valor = 0"))
                  .toInt(),
              1);
}

// Each line may hold up to the largest amount: the totals of several such lines are shown
// whole, never wrapped round to a negative.
TEST_F(Allocation, TotalsOfTheLargestAmountsAreShownWhole)
{
    abre("A");
    // 92.233.720.368.547.758,07 is the largest 64-bit count of centavos. Three such amounts add up
    // to 276.701.161.105.643.274,21, and that sum no longer fits in 64 bits.
    indica(1, "92.233.720.368.547.758,07", "92.233.720.368.547.758,07"); // Ana
    indica(2, "92.233.720.368.547.758,07", "0");                         // Bruno
    indica(3, "92.233.720.368.547.758,07", "1,00");                      // Carla
    // The fees are the largest amount plus 0 plus 1,00, giving 92.233.720.368.547.759,07. The
    // received total is the value total less this, giving 184.467.440.737.095.515,14. Both are
    // shown in full.
    EXPECT_EQ(totais(), (QStringList{S("5"), S("3"), S("276.701.161.105.643.274,21"), S("92.233.720.368.547.759,07"),
                                     S("184.467.440.737.095.515,14")}));
}

TEST_F(Allocation, DismissedOnTheTenthIsListedThatMonthOnly)
{
    // In April, Carla's dismissal on 10 March drops her and Eva's admission on 2 March brings her
    // in. Ana stays, since she has no dates at all.
    abre("A", QDate(2026, 4, 1));
    QStringList nomes;
    for (int i = 0; i < child<QTreeWidget>(dlg, "lvSocios")->topLevelItemCount(); ++i)
        nomes << child<QTreeWidget>(dlg, "lvSocios")->topLevelItem(i)->text(1);
    EXPECT_EQ(nomes, (QStringList{S("NÃO ASSOCIADOS"), S("Ana"), S("Bruno"), S("Davi"), S("Eva")}));
}

TEST_F(Allocation, ValuesFeesTotalsAndWhatIsStored)
{
    abre("S");
    indica(2, "150,00", "0");    // Bruno
    indica(0, "100,00", "1,50"); // non-members
    EXPECT_EQ(linha(2), (QStringList{S("00001"), S("Bruno"), S("150,00"), S("0,00"), S("150,00")}));
    EXPECT_EQ(linha(0), (QStringList{S(""), S("NÃO ASSOCIADOS"), S("100,00"), S("1,50"), S("98,50")}));
    // Only the two lines with an amount count as allocated. The 1,50 fee comes only from the
    // non-members' line.
    EXPECT_EQ(totais(), (QStringList{S("5"), S("2"), S("250,00"), S("1,50"), S("248,50")}));

    // A fee of 2% for every line: 150,00 gives 3,00, 100,00 gives 2,00, nothing gives nothing.
    prompter.onDialog([](QDialog* d) {
        auto* t = qobject_cast<TformCalculaTarifaSocios*>(d);
        EXPECT_NE(t, nullptr);
        if (!t)
            return int(QDialog::Rejected);
        // The expected title keeps its trailing space exactly as the dialog sets it.
        EXPECT_EQ(t->windowTitle(), S("Tarifa "));
        child<QLineEdit>(t, "txtPercTarifa")->setText(S("2"));
        child<QPushButton>(t, "btnConfirma")->click();
        return t->result();
    });
    child<QToolButton>(dlg, "btnTarifa")->click();
    // The percentage is applied to every line and replaces the fees typed earlier. For example, 2%
    // of the non-members' 100,00 gives 2,00 instead of 1,50, so the fees total 3,00 + 2,00 = 5,00.
    EXPECT_EQ(linha(2), (QStringList{S("00001"), S("Bruno"), S("150,00"), S("3,00"), S("147,00")}));
    // Ana's line has no amount, so 2% of nothing stays 0,00.
    EXPECT_EQ(linha(1).at(3), S("0,00"));
    EXPECT_EQ(totais(), (QStringList{S("5"), S("2"), S("250,00"), S("5,00"), S("245,00")}));

    // A line opened again shows its member, value and fee, the value selected for retyping.
    prompter.onDialog([](QDialog* d) {
        auto* v = qobject_cast<TfrmValorContribuicaoSocio*>(d);
        EXPECT_NE(v, nullptr);
        if (!v)
            return int(QDialog::Rejected);
        EXPECT_EQ(child<QLineEdit>(v, "edSocio")->text(), S("Bruno"));
        EXPECT_EQ(child<QLineEdit>(v, "txtValor")->text(), S("150,00"));
        EXPECT_EQ(child<QLineEdit>(v, "txtValor")->selectedText(), S("150,00"));
        EXPECT_EQ(child<QLineEdit>(v, "txtVrTarifa")->text(), S("3,00"));
        return int(QDialog::Rejected);
    });
    child<QTreeWidget>(dlg, "lvSocios")->setCurrentItem(child<QTreeWidget>(dlg, "lvSocios")->topLevelItem(2));
    QTest::keyClick(child<QTreeWidget>(dlg, "lvSocios"), Qt::Key_Return);
    // The editor was rejected, so the line keeps its amount and fee unchanged.
    EXPECT_EQ(linha(2), (QStringList{S("00001"), S("Bruno"), S("150,00"), S("3,00"), S("147,00")}));

    // Delete takes the value out (No is the default answer; Yes here), the fee stays in the line
    // and out of both sums.
    prompter.answer(ui::Yes);
    child<QTreeWidget>(dlg, "lvSocios")->setCurrentItem(child<QTreeWidget>(dlg, "lvSocios")->topLevelItem(2));
    // The answer is scripted before Delete is pressed, because the question is asked at once.
    QTest::keyClick(child<QTreeWidget>(dlg, "lvSocios"), Qt::Key_Delete);
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.lastText(), S("Deseja remover o valor alocado para este associado?"));
    EXPECT_EQ(prompter.shown().first().title, S("Atenção"));
    EXPECT_EQ(linha(2).at(2), S("0,00"));
    EXPECT_EQ(linha(2).at(3), S("3,00"));
    EXPECT_EQ(linha(2).at(4), S("-3,00")); // what the line would receive: nothing, less its fee
    // Bruno's fee is left out of both sums once his amount is zero. That leaves one allocated
    // line: 100,00 less 2,00 gives 98,00.
    EXPECT_EQ(totais(), (QStringList{S("5"), S("1"), S("100,00"), S("2,00"), S("98,00")}));

    // A wrong value in the small dialog is refused and keeps the line.
    prompter.clear();
    // The scripted prompter was cleared first, so the only message shown can be the refusal.
    indica(3, "1.2.3", "0");
    ASSERT_FALSE(prompter.shown().isEmpty());
    EXPECT_EQ(prompter.shown().first().text, S("\"1.2.3\" não é um valor válido!"));
    EXPECT_EQ(linha(3).at(2), S("0,00"));

    // Amounts are stored in centavos. Bruno's row keeps its 300 fee even with a zero amount, and
    // the untouched members get zero rows.
    child<QToolButton>(dlg, "btnConfirma")->click();
    QSqlQuery q = db::exec(S("SELECT Socio_ID, Valor, Tarifa FROM SocioContribuicao WHERE Contribuicao = 'S' ORDER BY Socio_ID"));
    QStringList gravado;
    while (q.next())
        gravado << QStringLiteral("%1:%2:%3").arg(q.value(0).toInt()).arg(q.value(1).toLongLong()).arg(q.value(2).toLongLong());
    EXPECT_EQ(gravado, (QStringList{S("1:0:300"), S("2:0:0"), S("3:0:0"), S("4:0:0")}));
    EXPECT_EQ(db::scalar(S("SELECT Valor || ':' || Tarifa FROM NaoSocioContribuicao WHERE Contribuicao = 'S'")).toString(),
              S("10000:200"));

    // Opened again, the stored split shows; changing it updates the same rows.
    delete dlg;
    // The earlier dialog was deleted just above, so reassigning dlg leaks nothing.
    abre("S");
    // The non-members' line reads back what was stored, 100,00 with the 2,00 fee from the
    // percentage.
    EXPECT_EQ(linha(0), (QStringList{S(""), S("NÃO ASSOCIADOS"), S("100,00"), S("2,00"), S("98,00")}));
    indica(2, "10,00", "0,10");
    child<QToolButton>(dlg, "btnConfirma")->click();
    EXPECT_EQ(db::scalar(S("SELECT Valor || ':' || Tarifa FROM SocioContribuicao WHERE Contribuicao = 'S' AND Socio_ID = 1"))
                  .toString(),
              S("1000:10"));
    // There are still four rows, so confirming again updated the stored rows instead of adding new
    // ones.
    EXPECT_EQ(db::scalar(S("SELECT COUNT(*) FROM SocioContribuicao")).toInt(), 4);
}

TEST_F(Allocation, AMemberAllocatedAtAnotherEmployerStaysThere)
{
    db::exec(S("INSERT INTO SocioContribuicao (Tipo_ID, Socio_ID, Contribuicao, Periodo, Patronal_ID, Valor, Tarifa) "
               "VALUES (0, 4, 'C', '2026-03-01', 7, 4000, 100)"));
    abre("C");
    // Davi already has this month's row at employer 7, so his line names that employer instead of
    // showing amounts. His line is neither editable nor deletable.
    EXPECT_EQ(linha(4), (QStringList{S("00004"), S("Davi"), S("alocado em Oficina"), S(""), S("")}));
    prompter.onDialog([](QDialog*) {
        ADD_FAILURE() << "the line of a member allocated elsewhere opened its editor";
        return int(QDialog::Rejected);
    });
    child<QTreeWidget>(dlg, "lvSocios")->setCurrentItem(child<QTreeWidget>(dlg, "lvSocios")->topLevelItem(4));
    QTest::keyClick(child<QTreeWidget>(dlg, "lvSocios"), Qt::Key_Return);
    QTest::keyClick(child<QTreeWidget>(dlg, "lvSocios"), Qt::Key_Delete);
    EXPECT_TRUE(prompter.shown().isEmpty());
    child<QToolButton>(dlg, "btnConfirma")->click();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(db::scalar(S("SELECT Patronal_ID || ':' || Valor FROM SocioContribuicao WHERE Socio_ID = 4")).toString(),
              S("7:4000"));
    // Only Ana, Bruno and Carla get rows at 42. Davi's row stays at 7 with its 4000.
    EXPECT_EQ(db::scalar(S("SELECT COUNT(*) FROM SocioContribuicao WHERE Patronal_ID = 42")).toInt(), 3);
}

TEST_F(Allocation, AFailingLineLeavesNothingWritten)
{
    struct Case {
        const char* what;
        const char* meanwhile;
    };
    const Case cases[] = {
        {"a member removed meanwhile",
         "DELETE FROM PatronalSocio WHERE Tipo_ID = 0 AND Socio_ID = 4; "
         "DELETE FROM Socios WHERE Tipo_ID = 0 AND Socio_ID = 4"},
        {"a member allocated at another employer meanwhile",
         "INSERT INTO SocioContribuicao (Tipo_ID, Socio_ID, Contribuicao, Periodo, Patronal_ID, Valor, Tarifa) "
         "VALUES (0, 4, 'C', '2026-03-01', 7, 4000, 100)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from empty allocation tables. On the first pass dlg is still null, and
        // deleting a null pointer does nothing.
        db::exec(S("DELETE FROM SocioContribuicao"));
        db::exec(S("DELETE FROM NaoSocioContribuicao"));
        delete dlg;
        abre("C");
        indica(0, "50,00", "0");
        indica(2, "60,00", "0");
        // This runs after the lines were typed, so the dialog still lists Davi as it read him.
        db::execScript(db::connection(), S(c.meanwhile));
        prompter.clear();
        child<QToolButton>(dlg, "btnConfirma")->click();
        EXPECT_NE(dlg->result(), QDialog::Accepted);
        EXPECT_EQ(prompter.shown().size(), 1); // the error, shown
        // The lines typed before the failing one, the non-members' and Bruno's, are not written
        // either. The whole confirmation fails together.
        EXPECT_EQ(db::scalar(S("SELECT COUNT(*) FROM SocioContribuicao WHERE Patronal_ID = 42")).toInt(), 0);
        EXPECT_EQ(db::scalar(S("SELECT COUNT(*) FROM NaoSocioContribuicao")).toInt(), 0);
        // Davi is put back for the next case. INSERT OR IGNORE leaves him as he is if the case did
        // not remove him.
        db::exec(S("INSERT OR IGNORE INTO Socios (Tipo_ID, Socio_ID, Nome, Ativo) VALUES (0, 4, 'Davi', 1)"));
        db::exec(S("INSERT OR IGNORE INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID, DataAdmissao) "
                   "VALUES (0, 4, 42, '2026-03-01')"));
    }
}

// Two desks on one database: desk B writes through its own connection while desk A's dialog is
// open. "&Confirma" on desk A then writes nothing, says so and shows the lines as they are now.
TEST_F(Allocation, LinesChangedAtAnotherDeskStopTheWholeConfirmation)
{
    // This is a second connection on the same database file, acting as desk B.
    const testing_support::DeskConnection outra(database.file());
    struct Case {
        const char* what;
        const char* before; // stored when desk A opens the dialog
        const char* deskB;  // desk B's write while it is open
        const char* nome;   // the line desk B's write shows in, once read again
        const char* valor;  // and its amount there
    };
    const Case cases[] = {
        {"a member's amount allocated at B", "",
         "INSERT INTO SocioContribuicao (Tipo_ID, Socio_ID, Contribuicao, Periodo, Patronal_ID, Valor, Tarifa) "
         "VALUES (0, 3, 'C', '2026-03-01', 42, 5000, 0)",
         "Ana", "50,00"},
        {"the non-members' amount changed at B",
         "INSERT INTO NaoSocioContribuicao (Contribuicao, Periodo, Patronal_ID, Valor, Tarifa) "
         "VALUES ('C', '2026-03-01', 42, 2000, 0)",
         "UPDATE NaoSocioContribuicao SET Valor = 3000", "NÃO ASSOCIADOS", "30,00"},
        {"a stored line removed at B",
         "INSERT INTO SocioContribuicao (Tipo_ID, Socio_ID, Contribuicao, Periodo, Patronal_ID, Valor, Tarifa) "
         "VALUES (0, 2, 'C', '2026-03-01', 42, 1000, 0)",
         "DELETE FROM SocioContribuicao WHERE Socio_ID = 2", "Carla", "0,00"},
        {"a line added at B (a dismissal undone)", "",
         "UPDATE PatronalSocio SET DataDemissao = NULL WHERE Tipo_ID = 0 AND Socio_ID = 6", "Fábio", "0,00"},
    };
    // Everything stored of the month, as one text.
    const auto guardado = [] {
        QStringList linhas;
        QSqlQuery q = db::exec(S("SELECT 'S' || Socio_ID || ':' || Patronal_ID || ':' || Valor || ':' || Tarifa "
                                 "FROM SocioContribuicao UNION ALL SELECT 'N' || Patronal_ID || ':' || Valor || ':' || Tarifa "
                                 "FROM NaoSocioContribuicao ORDER BY 1"));
        while (q.next())
            linhas << q.value(0).toString();
        return linhas;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db::exec(S("DELETE FROM SocioContribuicao"));
        db::exec(S("DELETE FROM NaoSocioContribuicao"));
        // Fábio's dismissal is restored before each case, because the last case undoes it.
        db::exec(S("UPDATE PatronalSocio SET DataDemissao = '2026-02-28' WHERE Tipo_ID = 0 AND Socio_ID = 6"));
        if (*c.before)
            db::exec(S(c.before));
        delete dlg;
        abre("C");
        indica(2, "150,00", "0"); // Bruno
        outra.run(S(c.deskB));
        // The snapshot is taken after desk B's write, so comparing against it shows whether desk A
        // wrote anything at all.
        const QStringList deixado = guardado();
        prompter.clear();
        child<QToolButton>(dlg, "btnConfirma")->click();

        EXPECT_NE(dlg->result(), QDialog::Accepted);
        EXPECT_EQ(prompter.texts(),
                  QStringList{S("Esta alocação foi alterada em outra estação. Nada foi gravado e as linhas "
                                "foram lidas novamente.")});
        EXPECT_EQ(prompter.shown().value(0).title, S("Atenção"));
        EXPECT_EQ(guardado(), deixado);
        // The lines as they are now: desk B's work shows, desk A's typing is gone.
        QStringList nomes;
        for (int i = 0; i < child<QTreeWidget>(dlg, "lvSocios")->topLevelItemCount(); ++i)
            nomes << linha(i).at(1);
        const int i = int(nomes.indexOf(S(c.nome)));
        ASSERT_GE(i, 0) << nomes.join(u',').toStdString();
        EXPECT_EQ(linha(i).at(2), S(c.valor));
        // Bruno's 150,00, typed at desk A before the clash, is gone because the lines were read
        // again.
        EXPECT_EQ(linha(int(nomes.indexOf(S("Bruno")))).at(2), S("0,00"));

        // Confirmed again, with nothing changed meanwhile, the lines read are written.
        child<QToolButton>(dlg, "btnConfirma")->click();
        // The second confirmation is accepted: the lines just read are what desk A now writes.
        EXPECT_EQ(dlg->result(), QDialog::Accepted);
    }
}

TEST(AllocationFee, RoundsToTheCentavo)
{
    struct Case {
        qint64 valor, centesimos, tarifa;
    };
    // The fee is the value times the hundredths of a percent over 10000, rounded to the nearest
    // centavo with halves up. For example, 12345 × 250 / 10000 = 308,625 gives 309, 100 × 50 /
    // 10000 = 0,5 gives 1, and 99 × 50 / 10000 = 0,495 gives 0.
    const Case cases[] = {{15000, 200, 300}, {0, 200, 0}, {12345, 250, 309}, {100, 50, 1}, {99, 50, 0}, {15000, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(receipts::tarifaPercentual(c.valor, c.centesimos), c.tarifa) << c.valor << " " << c.centesimos;
}

// Value times percentage can pass 64 bits before the division by 100 brings the fee back; the
// fee is exact then, and refused only when the fee itself does not fit.
TEST(AllocationFee, LargeValuesAndPercentages)
{
    // This is the largest value a fee can take.
    const qint64 maior = std::numeric_limits<qint64>::max();
    struct Case {
        const char* what;
        qint64 valor, centesimos;
        std::optional<qint64> tarifa;
    };
    // Take 100000 × 9223372036854775. The product passes 64 bits, yet over 10000 it gives
    // 92233720368547750, which fits and is returned exactly. A hundred times the value still fits.
    // Ten times more does not, and neither does the largest value above 100%.
    const Case cases[] = {
        {"2% of 150,00", 15000, 200, 300},
        {"1.000,00 at 92.233.720.368.547,75%", 100000, 9223372036854775LL, 92233720368547750LL},
        {"100.000,00 at 92.233.720.368.547,75%", 10000000, 9223372036854775LL, 9223372036854775000LL},
        {"1.000.000,00 at 92.233.720.368.547,75%", 100000000, 9223372036854775LL, std::nullopt},
        {"the largest value at 100%", maior, 10000, maior},
        {"the largest value at 99,99%", maior, 9999, 9222449699651090329LL},
        {"the largest value at 100,01%", maior, 10001, std::nullopt},
        {"the largest value at the largest percentage", maior, maior, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(receipts::tarifaPercentual(c.valor, c.centesimos), c.tarifa) << c.what;
}

// A fee is a part of what was paid: a percentage above 100 is refused in its dialog with the
// text typed, whether or not its fees would fit, and no line changes; 100 and less are applied.
TEST_F(Allocation, AFeePercentageAboveAHundredIsRefused)
{
    abre("A");
    indica(2, "1.000,00", "0");     // Bruno
    indica(3, "1.000.000,00", "0"); // Carla
    const QStringList bruno{S("00001"), S("Bruno"), S("1.000,00"), S("0,00"), S("1.000,00")};
    QStringList carla{S("00002"), S("Carla"), S("1.000.000,00"), S("0,00"), S("1.000.000,00")};
    // Typed in the dialog; answers whether it was accepted.
    auto aplica = [this](const QString& percentual) {
        // The handler shows the dialog and types each key, so the field is checked as the clerk
        // would fill it.
        prompter.onDialog([&percentual](QDialog* d) {
            auto* t = qobject_cast<TformCalculaTarifaSocios*>(d);
            EXPECT_NE(t, nullptr);
            if (!t)
                return int(QDialog::Rejected);
            d->show();
            auto* campo = child<QLineEdit>(t, "txtPercTarifa");
            campo->setFocus();
            QTest::keyClicks(campo, percentual);
            EXPECT_EQ(campo->text(), percentual);
            child<QPushButton>(t, "btnConfirma")->click();
            // A refused percentage is left selected in its field, ready to be typed again.
            if (t->result() != QDialog::Accepted)
                EXPECT_EQ(campo->selectedText(), percentual);
            return t->result();
        });
        prompter.clear();
        child<QToolButton>(dlg, "btnTarifa")->click();
        // The tariff is counted as applied only when no message was shown.
        return prompter.shown().isEmpty();
    };
    struct Case {
        const char* percentual;
        bool semCarla; // Carla's value removed first (the largest fee then fits)
    };
    const Case recusados[] = {
        {"100,01", false}, {"101", false}, {"1.000", false}, {"92.233.720.368.547,75", false}, {"92.233.720.368.547,75", true},
    };
    for (const Case& c : recusados) {
        SCOPED_TRACE(c.percentual);
        // With Carla's million gone, the largest fee is Bruno's. At 92.233.720.368.547,75% it
        // comes to 92233720368547750 centavos, which fits. The percentage is still refused because
        // it is above 100.
        if (c.semCarla) {
            prompter.answer(ui::Yes);
            child<QTreeWidget>(dlg, "lvSocios")->setCurrentItem(child<QTreeWidget>(dlg, "lvSocios")->topLevelItem(3));
            QTest::keyClick(child<QTreeWidget>(dlg, "lvSocios"), Qt::Key_Delete);
            carla = {S("00002"), S("Carla"), S("0,00"), S("0,00"), S("0,00")};
        }
        EXPECT_FALSE(aplica(S(c.percentual)));
        EXPECT_EQ(prompter.texts(), QStringList{u'"' + S(c.percentual) + S("\" não é um valor válido!")});
        EXPECT_EQ(linha(2), bruno);
        EXPECT_EQ(linha(3), carla);
    }

    // A hundred per cent: the whole value is the fee.
    EXPECT_TRUE(aplica(S("100")));
    // At 100% the fee equals Bruno's amount, so his line receives nothing.
    EXPECT_EQ(linha(2), (QStringList{S("00001"), S("Bruno"), S("1.000,00"), S("1.000,00"), S("0,00")}));
    child<QToolButton>(dlg, "btnConfirma")->click();
    // The 1.000,00 amount and its equal fee are both stored in centavos.
    EXPECT_EQ(db::scalar(S("SELECT Valor || ':' || Tarifa FROM SocioContribuicao WHERE Contribuicao = 'A' AND Socio_ID = 1"))
                  .toString(),
              S("100000:100000"));
}
