// Debt agreements: the editor driven through a whole life (create, instalments, output, a
// payment, cancellation) with its locks at each step, the renumbering of instalments, boletos of
// agreements kept apart, the receipts form and its refusals, and the agreement search.
#include "core/data/Session.h"
#include "core/forms/FormOpener.h"
#include "platform/db/Database.h"
#include "platform/dbui/DBGrid.h"
#include "platform/ui/Clock.h"
#include "slips/CadGuiaAcordo.h"
#include "slips/GuiasAcordo.h"
#include "slips/PesqGuiaAcordo.h"
#include "slips/RecGuiaAcordo.h"
#include "support/FakePickers.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSqlQuery>
#include <QTest>
#include <gtest/gtest.h>

using testing_support::child;
using testing_support::FakePrompter;
using testing_support::TempDatabase;

namespace {

const QDate kHoje(2025, 3, 14);

class Agreements : public ::testing::Test {
protected:
    void SetUp() override
    {
        session().NivelUsuario = 9;
        sysclock::setNow(QDateTime(kHoje, QTime(10, 0)));
        db::exec(QStringLiteral("INSERT INTO ContasBancarias (ContaBancaria_ID, Banco_ID, Agencia, Conta, Convenio, "
                                "BoletoRegistrado) VALUES (1, '104', '1234', '98765', '123456', 1)"));
        db::exec(QStringLiteral("UPDATE Sindicato SET ContaAcordos_ID = 1, InstrucoesAcordo = 'Pagar até o vencimento'"));
        const std::pair<int, const char*> empresas[] = {
            {17, "Metalúrgica Alfa"}, {18, "Beta Comércio"}, {19, "Alfaiataria Gama"}, {20, "Delta Inativa"}};
        for (const auto& [id, nome] : empresas)
            db::exec(QStringLiteral("INSERT INTO Patronais (Patronal_ID, RazaoSocial, Ativo) VALUES (?, ?, ?)"),
                     {id, QString::fromUtf8(nome), id == 20 ? 0 : 1});
    }
    void TearDown() override
    {
        // QPointer turns null once its form is destroyed, so deleting through data() is a no-op
        // when a test never opened the form or already deleted it, as the lifecycle test does
        // before reopening the editor.
        delete editor.data();
        delete recebimentos.data();
        // Hands the clock an empty QDateTime so the fixed day set in SetUp does not carry into
        // whatever runs after this fixture.
        sysclock::setNow(QDateTime());
    }

    void abreEditor()
    {
        // Each call creates a fresh editor, so data inserted before it (such as agreement 41 in
        // the lifecycle test) is read at creation.
        editor = forms::create<TformCadGuiaAcordo>();
        editor->show();
        // The window is activated and awaited because later steps rely on focus and key clicks
        // reaching its widgets; the wait's result is ignored.
        QApplication::setActiveWindow(editor);
        (void)QTest::qWaitForWindowActive(editor);
    }
    void escolheEmpresa(int patronal)
    {
        // The combo is searched by the employer id stored as item data, not by its row, since rows
        // follow the combo's own order.
        const int i = child<dbui::DBLookupCombo>(editor, "lcbPatronal")->findData(patronal);
        // An ASSERT inside a void helper only returns from the helper, so a missing id stops the
        // selection but not the calling test.
        ASSERT_GE(i, 0);
        child<dbui::DBLookupCombo>(editor, "lcbPatronal")->setCurrentIndex(i);
        // setCurrentIndex does not emit activated, so the signal is sent by hand to run the form's
        // reaction as a user pick would.
        Q_EMIT child<dbui::DBLookupCombo>(editor, "lcbPatronal")->activated(i);
    }
    void incluiParcela(const QDate& vencimento, const QString& valor)
    {
        // An invalid QDate leaves the due date empty, which is how the refusal table tests the
        // missing due date.
        child<dbui::DBDateEdit>(editor, "dtVencto")->setDate(vencimento);
        child<QLineEdit>(editor, "txtValor")->setText(valor);
        child<QPushButton>(editor, "btnAdicionar")->click();
    }
    static void acordo(int id, int patronal, const QDate& data, bool cancelado = false)
    {
        // Inserts the agreement straight into the table, bypassing the editor and its checks, with
        // the date written through dates::toIso.
        db::exec(QStringLiteral("INSERT INTO GuiasAcordo (GuiaAcordo_ID, Patronal_ID, Data, Cancelado) VALUES (?, ?, ?, ?)"),
                 {id, patronal, dates::toIso(data), cancelado ? 1 : 0});
    }
    static void parcela(int acordo, int n, const QDate& vencimento, qint64 valor, bool impressa = false)
    {
        // Values are integer cents (10000 prints as 100,00); a printed instalment gets a fixed
        // stamp date, an unprinted one a NULL DataImpressao.
        db::exec(QStringLiteral("INSERT INTO ParcGuiasAcordo (GuiaAcordo_ID, Parcela, Vencimento, Valor, DataImpressao) "
                                "VALUES (?, ?, ?, ?, ?)"),
                 {acordo, n, dates::toIso(vencimento), valor, impressa ? QVariant(QStringLiteral("2025-01-02")) : QVariant()});
    }
    // "n:yyyy-MM-dd:valor" per instalment, in instalment order.
    static QStringList parcelas(int acordo)
    {
        QStringList out;
        // Every column is read back as text, so an instalment of 300,00 due on 10 April 2025 reads
        // "1:2025-04-10:30000".
        QSqlQuery q = db::exec(QStringLiteral("SELECT Parcela, Vencimento, Valor FROM ParcGuiasAcordo WHERE GuiaAcordo_ID = ? "
                                              "ORDER BY Parcela"),
                               {acordo});
        while (q.next())
            out << QStringLiteral("%1:%2:%3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
        return out;
    }
    static QVariant coluna(const char* sql, const QVariantList& params = {})
    {
        // Tests treat an invalid result as "no such row", e.g. the agreement 42 that must not
        // exist after a refused save.
        return db::scalar(QString::fromUtf8(sql), params);
    }

    // Fixture members are built before SetUp runs, so the temporary database exists when SetUp
    // inserts the account and employers.
    TempDatabase database;
    // Collects every message the forms show and supplies the queued answers to their questions and
    // dialogs.
    FakePrompter prompter;
    QPointer<TformCadGuiaAcordo> editor;
    QPointer<TformRecGuiaAcordo> recebimentos;
};

} // namespace

// One agreement from its creation to its cancellation, with what is refused at each step.
TEST_F(Agreements, LifecycleWithItsLocks)
{
    // No agreement row exists yet, so the instalment group must start disabled.
    abreEditor();
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Cadastro de Guias - Acordo"));
    // The SetUp account is the agreements account and has BoletoRegistrado 1, which is why the
    // editor is expected to report it.
    EXPECT_TRUE(editor->boletoRegistrado);
    EXPECT_FALSE(child<QGroupBox>(editor, "plParcelas")->isEnabled()); // no agreement yet

    // Create: the next number and today's date; no employer is refused and the record stays new.
    acordo(41, 18, QDate(2024, 5, 2), true);
    // The editor is rebuilt so it sees cancelled agreement 41; the new number is one above it, so
    // cancelled agreements still count for numbering.
    delete editor.data();
    abreEditor();
    child<QToolButton>(editor, "btnNovo")->click();
    EXPECT_EQ(child<dbui::DBEdit>(editor, "DBEdit2")->text(), QStringLiteral("42"));
    // The date field shows the fixed clock day in dd/MM/yyyy form.
    EXPECT_EQ(child<dbui::DBDateEdit>(editor, "RzDBDateTimeEdit1")->text(), QStringLiteral("14/03/2025"));
    EXPECT_FALSE(child<QGroupBox>(editor, "plParcelas")->isEnabled());
    child<QPushButton>(editor, "btnGrava")->click();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("O campo Patronal é de preenchimento obrigatório!"));
    // After the refusal the dataset stays in Insert, so choosing an employer and saving again
    // completes the same new record.
    EXPECT_EQ(editor->tbCadastro->state(), db::Dataset::Insert);
    EXPECT_FALSE(coluna("SELECT 1 FROM GuiasAcordo WHERE GuiaAcordo_ID = 42").isValid());
    escolheEmpresa(17);
    // Cleared first so that shown() holds only what this second save produces.
    prompter.clear();
    child<QPushButton>(editor, "btnGrava")->click();
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join(u'|').toStdString();
    // The three columns are joined in SQL so one comparison covers employer, ISO date and the
    // not-cancelled flag.
    EXPECT_EQ(
        coluna("SELECT Patronal_ID || '/' || Data || '/' || Cancelado FROM GuiasAcordo WHERE GuiaAcordo_ID = 42").toString(),
        QStringLiteral("17/2025-03-14/0"));
    // ASSERT because every instalment step below needs the group enabled; it opens only once the
    // agreement is saved.
    ASSERT_TRUE(child<QGroupBox>(editor, "plParcelas")->isEnabled());
    EXPECT_FALSE(child<QLabel>(editor, "plCancelado")->isVisible());

    // Instalments: refused without a due date or a value above zero; added ones follow due dates.
    const struct {
        QDate vencimento;
        const char* valor;
        const char* recusa;
    } recusadas[] = {
        {QDate(), "100,00", "Informe o vencimento da parcela!"},
        {QDate(2025, 4, 10), "", "O valor da parcela deve ser maior que zero!"},
        {QDate(2025, 4, 10), "0,00", "O valor da parcela deve ser maior que zero!"},
        {QDate(2025, 4, 10), "-5,00", "O valor da parcela deve ser maior que zero!"},
        // What is no amount is quoted as typed, as every amount field quotes it.
        {QDate(2025, 4, 10), "abc", "\"abc\" não é um valor válido!"},
        {QDate(2025, 4, 10), "1,234", "\"1,234\" não é um valor válido!"},
        {QDate(2025, 4, 10), "1,5,25", "\"1,5,25\" não é um valor válido!"},
    };
    // Each row starts from a cleared prompter, so lastText is that row's refusal and not one left
    // over from the row before.
    for (const auto& r : recusadas) {
        SCOPED_TRACE(r.recusa);
        prompter.clear();
        incluiParcela(r.vencimento, QString::fromLatin1(r.valor));
        EXPECT_EQ(prompter.lastText(), QString::fromUtf8(r.recusa));
    }
    // None of the refused entries may have written an instalment.
    EXPECT_TRUE(parcelas(42).isEmpty());
    prompter.clear();
    // Added out of due-date order on purpose; "1.200,50" uses a dot for thousands and a comma for
    // decimals and is stored as 120050 cents.
    incluiParcela(QDate(2025, 6, 10), QStringLiteral("1.200,50"));
    incluiParcela(QDate(2025, 4, 10), QStringLiteral("300,00"));
    incluiParcela(QDate(2025, 5, 10), QStringLiteral("450,25"));
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join(u'|').toStdString();
    // The June instalment added first ends as number 3 and April as number 1, so numbers follow
    // due dates rather than the order of adding.
    EXPECT_EQ(parcelas(42),
              (QStringList{QStringLiteral("1:2025-04-10:30000"), QStringLiteral("2:2025-05-10:45025"),
                           QStringLiteral("3:2025-06-10:120050")}));
    // Row 2, column 2 is the June amount, shown back with thousands separator and two decimals.
    EXPECT_EQ(child<dbui::DBGrid>(editor, "DBGrid2")->cellText(2, 2), QStringLiteral("1.200,50"));
    // Amounts line up on the right, dates and numbers of instalments as they are.
    const QAbstractItemModel* grade = child<dbui::DBGrid>(editor, "DBGrid2")->model();
    // Only the horizontal part of the alignment is compared, so any vertical flag the grid adds
    // does not matter.
    EXPECT_EQ(grade->index(2, 2).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, int(Qt::AlignRight));
    EXPECT_EQ(child<dbui::DBGrid>(editor, "DBGrid2")->cellText(0, 1), QStringLiteral("10/04/2025"));
    // After each accepted instalment both inputs are emptied, ready for the next one.
    EXPECT_FALSE(child<dbui::DBDateEdit>(editor, "dtVencto")->date().isValid());
    EXPECT_TRUE(child<QLineEdit>(editor, "txtValor")->text().isEmpty());

    // Open agreement: it can still be edited.
    child<QToolButton>(editor, "btnAltera")->click();
    EXPECT_EQ(editor->tbCadastro->state(), db::Dataset::Edit);
    // Cancelling the edit returns the dataset to Browse, the state the locked-agreement checks
    // below compare against.
    child<QPushButton>(editor, "btnCancela")->click();

    // Output: one new kind-6 boleto per instalment, numbers on the instalments, then the stamp.
    QString recusa;
    // Returns how many boletos it created; the refusal text stays empty when nothing is refused.
    EXPECT_EQ(slips::GeraBoletosAcordo(db::connection(), 42, &recusa), 3);
    EXPECT_TRUE(recusa.isEmpty());
    // A boleto belongs to an instalment through the pair of bank account and NossoNumero written
    // on the instalment.
    QSqlQuery b = db::exec(QStringLiteral(
        "SELECT B.Guia, B.Patronal_ID, B.Vencimento, B.Valor, B.Emissao, B.Periodo, B.Observacoes FROM ParcGuiasAcordo PG "
        "JOIN Boletos B ON B.ContaBancaria_ID = PG.ContaBancaria_ID AND B.NossoNumero = PG.NossoNumero "
        "WHERE PG.GuiaAcordo_ID = 42 ORDER BY PG.Parcela"));
    QStringList boletos;
    while (b.next()) {
        QStringList linha;
        // Seven columns, in the order of the SELECT, joined with '|' into one comparable line per
        // instalment.
        for (int i = 0; i < 7; ++i)
            linha << b.value(i).toString();
        boletos << linha.join(u'|');
    }
    // Each row: kind 6, employer 17, the instalment's due date and cents, the clock day as
    // emission, the first day of March as period, and the union's agreement instructions.
    EXPECT_EQ(boletos,
              (QStringList{
                  QStringLiteral("6|17|2025-04-10|30000|2025-03-14|2025-03-01|Pagar até o vencimento"),
                  QStringLiteral("6|17|2025-05-10|45025|2025-03-14|2025-03-01|Pagar até o vencimento"),
                  QStringLiteral("6|17|2025-06-10|120050|2025-03-14|2025-03-01|Pagar até o vencimento"),
              }));
    // Instalments that already have a boleto are skipped, so a second run creates none.
    EXPECT_EQ(slips::GeraBoletosAcordo(db::connection(), 42), 0); // printing again creates none
    slips::CarimbaImpressaoAcordo(db::connection(), 42, kHoje);
    // The stamp is written outside the editor, so its dataset is refreshed to see the printed
    // state before the locks are checked.
    editor->tbCadastro->refresh();

    // Printed: no edit (by button or by typing), no instalment deleted, no base delete.
    prompter.clear();
    child<QToolButton>(editor, "btnAltera")->click();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Este acordo tem boletos impressos e não pode ser alterado!"));
    EXPECT_EQ(editor->tbCadastro->state(), db::Dataset::Browse);
    prompter.clear();
    child<dbui::DBDateEdit>(editor, "RzDBDateTimeEdit1")->setFocus();
    // Typing into a data-aware field would normally start an edit; here the state must stay Browse
    // and the stored date unchanged.
    QTest::keyClicks(child<dbui::DBDateEdit>(editor, "RzDBDateTimeEdit1"), QStringLiteral("01"));
    EXPECT_EQ(editor->tbCadastro->state(), db::Dataset::Browse);
    EXPECT_EQ(coluna("SELECT Data FROM GuiasAcordo WHERE GuiaAcordo_ID = 42").toString(), QStringLiteral("2025-03-14"));
    prompter.clear();
    child<dbui::DBGrid>(editor, "DBGrid2")->setFocus();
    // Row 1 is instalment 2; pressing Delete on the focused grid asks to delete it and must be
    // refused with exactly one message.
    editor->qrParcelasGuiaAcordo->moveTo(1);
    QTest::keyClick(child<dbui::DBGrid>(editor, "DBGrid2"), Qt::Key_Delete);
    ASSERT_EQ(prompter.shown().size(), 1) << prompter.texts().join(u'|').toStdString();
    EXPECT_EQ(prompter.shown().first().title, QStringLiteral("Exclusão de parcelas"));
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Este boleto não pode ser excluído pois já foi impresso!"));
    EXPECT_EQ(parcelas(42).size(), 3);

    // A payment of one instalment.
    EXPECT_TRUE(slips::GravaRecebimentoParcela(db::connection(), 42, 2, QDate(2025, 5, 9), 45025, 250).isEmpty());

    // "Excluir" offers the cancellation; "No" changes nothing.
    prompter.clear();
    // The queued answer is consumed by the question the Exclui button asks.
    prompter.answer(ui::No);
    child<QToolButton>(editor, "btnExclui")->click();
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown().first().title, QStringLiteral("Cancelamento de acordo"));
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Este acordo tem boletos impressos. Deseja cancelar este acordo?"));
    EXPECT_EQ(coluna("SELECT Cancelado FROM GuiasAcordo WHERE GuiaAcordo_ID = 42").toInt(), 0);
    EXPECT_EQ(coluna("SELECT COUNT(*) FROM Boletos WHERE DataCancelamento IS NOT NULL").toInt(), 0);

    // "Yes": cancelled with every open boleto, in one go; the instalments keep their columns.
    const QStringList antes = parcelas(42);
    // This boleto has the same kind and employer but no instalment points to it, so only linked
    // boletos may be cancelled.
    db::exec(QStringLiteral("INSERT INTO Boletos (ContaBancaria_ID, NossoNumero, Guia, Patronal_ID) "
                            "VALUES (1, '00000099', 6, 17)")); // someone else's boleto stays open
    prompter.clear();
    prompter.answer(ui::Yes);
    child<QToolButton>(editor, "btnExclui")->click();
    // Cancellation sets the flag instead of deleting: the agreement row stays, the three linked
    // boletos get the clock day as cancellation date, and the payment survives.
    EXPECT_EQ(coluna("SELECT Cancelado FROM GuiasAcordo WHERE GuiaAcordo_ID = 42").toInt(), 1);
    EXPECT_EQ(coluna("SELECT COUNT(*) FROM Boletos B JOIN ParcGuiasAcordo PG ON B.ContaBancaria_ID = PG.ContaBancaria_ID "
                     "AND B.NossoNumero = PG.NossoNumero WHERE PG.GuiaAcordo_ID = 42 AND B.DataCancelamento = '2025-03-14'")
                  .toInt(),
              3);
    EXPECT_TRUE(coluna("SELECT DataCancelamento FROM Boletos WHERE NossoNumero = '00000099'").isNull());
    EXPECT_EQ(parcelas(42), antes);
    EXPECT_EQ(coluna("SELECT ValorRecebido FROM ParcGuiasAcordo WHERE GuiaAcordo_ID = 42 AND Parcela = 2").toInt(), 45025);
    EXPECT_TRUE(coluna("SELECT 1 FROM GuiasAcordo WHERE GuiaAcordo_ID = 42").isValid());
    EXPECT_TRUE(child<QLabel>(editor, "plCancelado")->isVisible());

    // Cancelled: nothing added, nothing output.
    prompter.clear();
    // A cancelled agreement refuses new instalments with the same text that GeraBoletosAcordo
    // returns through its refusal pointer.
    incluiParcela(QDate(2025, 7, 10), QStringLiteral("10,00"));
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Este acordo está cancelado!"));
    EXPECT_EQ(parcelas(42), antes);
    EXPECT_EQ(slips::GeraBoletosAcordo(db::connection(), 42, &recusa), 0);
    EXPECT_EQ(recusa, QStringLiteral("Este acordo está cancelado!"));
}

// Printed instalments keep their numbers; unprinted ones follow them in due-date order.
TEST_F(Agreements, AddingRenumbersTheUnprinted)
{
    // Instalment n falls due on the 10th of month n+1, so the three printed ones run from February
    // to April.
    acordo(7, 17, QDate(2025, 1, 5));
    for (int n = 1; n <= 3; ++n)
        parcela(7, n, QDate(2025, n + 1, 10), 10000, true);
    parcela(7, 4, QDate(2025, 6, 10), 40000);
    parcela(7, 5, QDate(2025, 7, 10), 50000);
    // The new May instalment lands after the printed ones and before June, so the unprinted ones
    // shift to 5 and 6.
    EXPECT_TRUE(slips::AdicionaParcela(db::connection(), 7, QDate(2025, 5, 20), 35000).isEmpty());
    EXPECT_EQ(parcelas(7),
              (QStringList{
                  QStringLiteral("1:2025-02-10:10000"),
                  QStringLiteral("2:2025-03-10:10000"),
                  QStringLiteral("3:2025-04-10:10000"),
                  QStringLiteral("4:2025-05-20:35000"),
                  QStringLiteral("5:2025-06-10:40000"),
                  QStringLiteral("6:2025-07-10:50000"),
              }));
    // A due date earlier than the printed ones still comes after them.
    EXPECT_TRUE(slips::AdicionaParcela(db::connection(), 7, QDate(2025, 1, 1), 100).isEmpty());
    // The January instalment takes number 4, the first after the printed block, even though its
    // due date precedes all three printed ones.
    EXPECT_EQ(parcelas(7).at(3), QStringLiteral("4:2025-01-01:100"));
    EXPECT_EQ(parcelas(7).at(0), QStringLiteral("1:2025-02-10:10000"));
}

// Deleting instalment 2 of 5 closes the gap; an instalment with a boleto counts as printed.
TEST_F(Agreements, DeletingAMiddleInstalment)
{
    acordo(8, 17, QDate(2025, 1, 5));
    abreEditor();
    // The editor must sit on agreement 8 before instalments are added through its form.
    ASSERT_TRUE(editor->tbCadastro->locate(QStringLiteral("GuiaAcordo_ID"), 8));
    // Months 1 to 5 with values n*100, so instalment n is due on 10/n and worth n*10000 cents.
    for (int n = 1; n <= 5; ++n)
        incluiParcela(QDate(2025, n, 10), QStringLiteral("%1,00").arg(n * 100));
    ASSERT_EQ(parcelas(8).size(), 5);

    child<dbui::DBGrid>(editor, "DBGrid2")->setFocus();
    // Row 1 is instalment 2, due in February, the one removed below.
    editor->qrParcelasGuiaAcordo->moveTo(1);
    prompter.clear();
    // "No" first, to show that declining leaves all five instalments.
    prompter.answer(ui::No);
    QTest::keyClick(child<dbui::DBGrid>(editor, "DBGrid2"), Qt::Key_Delete);
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Deseja excluir esta parcela deste Acordo?"));
    EXPECT_EQ(parcelas(8).size(), 5);
    prompter.answer(ui::Yes);
    QTest::keyClick(child<dbui::DBGrid>(editor, "DBGrid2"), Qt::Key_Delete);
    // February is gone and the later instalments move down one number each, leaving no gap.
    EXPECT_EQ(parcelas(8),
              (QStringList{
                  QStringLiteral("1:2025-01-10:10000"),
                  QStringLiteral("2:2025-03-10:30000"),
                  QStringLiteral("3:2025-04-10:40000"),
                  QStringLiteral("4:2025-05-10:50000"),
              }));
    // The editor's own instalment dataset is reloaded as well as the table.
    EXPECT_EQ(editor->qrParcelasGuiaAcordo->recordCount(), 4);

    // A boleto number locks the instalment even before anything was stamped.
    db::exec(QStringLiteral("UPDATE ParcGuiasAcordo SET ContaBancaria_ID = 1, NossoNumero = '00000001' "
                            "WHERE GuiaAcordo_ID = 8 AND Parcela = 1"));
    EXPECT_EQ(slips::ExcluiParcela(db::connection(), 8, 1),
              QStringLiteral("Este boleto não pode ser excluído pois já foi impresso!"));
    EXPECT_TRUE(slips::AcordoImpresso(db::connection(), 8));
    EXPECT_EQ(parcelas(8).size(), 4);
}

// An agreement without printed instalments is deleted with them after the base confirmation.
TEST_F(Agreements, DeletingAnOpenAgreement)
{
    acordo(9, 17, QDate(2025, 1, 5));
    parcela(9, 1, QDate(2025, 2, 10), 1000);
    abreEditor();
    ASSERT_TRUE(editor->tbCadastro->locate(QStringLiteral("GuiaAcordo_ID"), 9));
    // The answer is queued before the click because the confirmation is asked during it.
    prompter.answer(ui::Yes);
    child<QToolButton>(editor, "btnExclui")->click();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Deseja realmente excluir o registro?"));
    // Deleting an unprinted agreement removes the row itself and its instalments, unlike the
    // cancellation of a printed one.
    EXPECT_FALSE(coluna("SELECT 1 FROM GuiasAcordo WHERE GuiaAcordo_ID = 9").isValid());
    EXPECT_TRUE(parcelas(9).isEmpty());
}

// Two agreements of one employer in the same month, with equal instalments, get boletos of their own.
TEST_F(Agreements, AgreementsNeverShareABoleto)
{
    // Same employer, same date, same due dates and amounts, so nothing but the agreement number
    // tells the two apart.
    acordo(1, 17, QDate(2025, 3, 1));
    acordo(2, 17, QDate(2025, 3, 1));
    for (int a : {1, 2}) {
        parcela(a, 1, QDate(2025, 4, 10), 50000);
        parcela(a, 2, QDate(2025, 5, 10), 50000);
    }
    EXPECT_EQ(slips::GeraBoletosAcordo(db::connection(), 1), 2);
    EXPECT_EQ(slips::GeraBoletosAcordo(db::connection(), 2), 2);
    // Four distinct NossoNumero values across the two agreements mean no boleto was reused between
    // them.
    EXPECT_EQ(coluna("SELECT COUNT(DISTINCT NossoNumero) FROM ParcGuiasAcordo").toInt(), 4);
    EXPECT_EQ(coluna("SELECT COUNT(*) FROM Boletos WHERE Guia = 6 AND Patronal_ID = 17").toInt(), 4);
}

// The receipts form: its employer, its instalments, payments and their refusals.
TEST_F(Agreements, ReceiptsAndTheirRefusals)
{
    acordo(1, 17, QDate(2025, 1, 5));
    // Agreement 2 is cancelled; its instalment must not appear among the receipts of employer 17.
    acordo(2, 17, QDate(2025, 2, 5), true);
    acordo(3, 18, QDate(2025, 2, 6));
    parcela(1, 1, QDate(2025, 2, 10), 15000);
    parcela(1, 2, QDate(2025, 3, 10), 15000);
    parcela(2, 1, QDate(2025, 3, 10), 99900);
    parcela(3, 1, QDate(2025, 3, 11), 7000);

    recebimentos = forms::create<TformRecGuiaAcordo>();
    recebimentos->show();
    QApplication::setActiveWindow(recebimentos);
    (void)QTest::qWaitForWindowActive(recebimentos);
    // Active employers come sorted by name, so the form opens on 19, which has no agreements, and
    // the back button is disabled on the first employer.
    EXPECT_EQ(recebimentos->windowTitle(), QStringLiteral("Recebimentos - Guias Acordo"));
    // Active employers by name: Alfaiataria Gama (19), Beta Comércio (18), Metalúrgica Alfa (17).
    EXPECT_EQ(child<QComboBox>(recebimentos, "lcbPatronal")->count(), 3);
    EXPECT_EQ(child<QLineEdit>(recebimentos, "txtCodPat")->text(), QStringLiteral("19"));
    EXPECT_EQ(recebimentos->qrGuiasAcordo->recordCount(), 0);
    EXPECT_FALSE(child<QToolButton>(recebimentos, "btnAnterior")->isEnabled());

    // Codes typed: letters, an inactive employer, an unknown one, then a good one.
    const struct {
        const char* codigo;
        const char* mensagem;
    } codigos[] = {
        {"x", "Digite um número válido no Campo Patronal!"},
        {"20", "Não foi encontrado Patronal com o Código indicado!"},
        {"999", "Não foi encontrado Patronal com o Código indicado!"},
    };
    // The exit handler is called directly because the test does not move focus away; after each
    // refusal the current employer stays 19.
    for (const auto& c : codigos) {
        SCOPED_TRACE(c.codigo);
        prompter.clear();
        child<QLineEdit>(recebimentos, "txtCodPat")->setFocus();
        child<QLineEdit>(recebimentos, "txtCodPat")->clear();
        QTest::keyClicks(child<QLineEdit>(recebimentos, "txtCodPat"), QString::fromLatin1(c.codigo));
        recebimentos->txtCodPatExit();
        ASSERT_FALSE(prompter.shown().isEmpty());
        EXPECT_EQ(prompter.shown().first().text, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(recebimentos->qrPatronais->value(QStringLiteral("Patronal_ID")).toInt(), 19);
    }
    prompter.clear();
    // setText is enough here since the exit handler is again called by hand.
    child<QLineEdit>(recebimentos, "txtCodPat")->setText(QStringLiteral("17"));
    recebimentos->txtCodPatExit();
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join(u'|').toStdString();
    EXPECT_EQ(child<QComboBox>(recebimentos, "lcbPatronal")->currentText(), QStringLiteral("Metalúrgica Alfa"));
    // The cancelled agreement's instalment is not listed.
    ASSERT_EQ(recebimentos->qrGuiasAcordo->recordCount(), 2);
    // Column 0 of the first row shows the agreement's date.
    EXPECT_EQ(child<dbui::DBGrid>(recebimentos, "RzDBGrid1")->cellText(0, 0), QStringLiteral("05/01/2025"));

    // The dialog refuses a zero or negative amount, a negative fee and an empty date.
    const struct {
        bool semData;
        const char* valor;
        const char* tarifa;
        const char* recusa;
    } recusas[] = {
        {false, "", "1,50", "Digite o valor do Boleto!"},    {false, "0,00", "", "Digite o valor do Boleto!"},
        {false, "-10,00", "", "Digite o valor do Boleto!"},  {false, "150,00", "-1,00", "A tarifa não pode ser negativa!"},
        {true, "150,00", "1,50", "Digite a data da baixa!"},
    };
    // Row 0 is instalment 1 of agreement 1, the one every refusal must leave unpaid.
    recebimentos->qrGuiasAcordo->moveTo(0);
    for (const auto& r : recusas) {
        SCOPED_TRACE(r.recusa);
        prompter.clear();
        // The callback stands in for the modal loop: it fills the dialog, presses Baixar and
        // reports Rejected, since a refused entry must not close it.
        prompter.onDialog([&](QDialog* d) {
            auto* baixa = qobject_cast<TfrmBaixaBoletoGuiaAcordo*>(d);
            EXPECT_NE(baixa, nullptr);
            if (!baixa)
                return int(QDialog::Rejected);
            if (r.semData)
                child<dbui::DBDateEdit>(baixa, "dtData")->clearDate();
            child<QLineEdit>(baixa, "txtValor")->setText(QString::fromLatin1(r.valor));
            child<QLineEdit>(baixa, "txtTarifa")->setText(QString::fromLatin1(r.tarifa));
            child<QToolButton>(baixa, "btnBaixar")->click();
            EXPECT_EQ(baixa->result(), int(QDialog::Rejected));
            return int(QDialog::Rejected);
        });
        child<QPushButton>(recebimentos, "btnIncluir")->click();
        EXPECT_EQ(prompter.lastText(), QString::fromUtf8(r.recusa));
        // Every refusal leaves the payment columns of the instalment NULL.
        EXPECT_TRUE(coluna("SELECT DataRecebimento FROM ParcGuiasAcordo WHERE GuiaAcordo_ID = 1 AND Parcela = 1").isNull());
    }

    // An unpaid instalment: today's date, empty amounts; 150,00 with fee 1,50 is stored.
    prompter.clear();
    prompter.onDialog([](QDialog* d) {
        // static_cast is used because the refusal loop already checked the dialog's type.
        auto* baixa = static_cast<TfrmBaixaBoletoGuiaAcordo*>(d);
        EXPECT_EQ(baixa->windowTitle(), QStringLiteral("Baixa de Boletos - Guias Acordo"));
        EXPECT_EQ(child<dbui::DBDateEdit>(baixa, "dtData")->date(), kHoje);
        EXPECT_TRUE(child<QLineEdit>(baixa, "txtValor")->text().isEmpty());
        child<QLineEdit>(baixa, "txtValor")->setText(QStringLiteral("150,00"));
        child<QLineEdit>(baixa, "txtTarifa")->setText(QStringLiteral("1,50"));
        child<QToolButton>(baixa, "btnBaixar")->click();
        return baixa->result();
    });
    recebimentos->qrGuiasAcordo->moveTo(0);
    // Activating the grid row opens the same payment dialog as the Incluir button.
    Q_EMIT child<dbui::DBGrid>(recebimentos, "RzDBGrid1")->rowActivated();
    // 150,00 is stored as 15000 cents and the fee of 1,50 as 150, with the clock day as payment
    // date.
    EXPECT_EQ(coluna("SELECT DataRecebimento || '/' || ValorRecebido || '/' || Tarifa FROM ParcGuiasAcordo "
                     "WHERE GuiaAcordo_ID = 1 AND Parcela = 1")
                  .toString(),
              QStringLiteral("2025-03-14/15000/150"));
    EXPECT_EQ(child<dbui::DBGrid>(recebimentos, "RzDBGrid1")->cellText(0, 4), QStringLiteral("150,00"));
    // After the payment is saved the grid stays on the same row.
    EXPECT_EQ(recebimentos->qrGuiasAcordo->row(), 0);

    // A paid instalment: the dialog shows its payment; confirming overwrites it.
    prompter.onDialog([](QDialog* d) {
        auto* baixa = static_cast<TfrmBaixaBoletoGuiaAcordo*>(d);
        EXPECT_EQ(child<dbui::DBDateEdit>(baixa, "dtData")->date(), kHoje);
        EXPECT_EQ(child<QLineEdit>(baixa, "txtValor")->text(), QStringLiteral("150,00"));
        EXPECT_EQ(child<QLineEdit>(baixa, "txtTarifa")->text(), QStringLiteral("1,50"));
        child<dbui::DBDateEdit>(baixa, "dtData")->setDate(QDate(2025, 3, 12));
        child<QLineEdit>(baixa, "txtValor")->setText(QStringLiteral("151,00"));
        // A fee of "0" is accepted and stored as 0, unlike a negative one.
        child<QLineEdit>(baixa, "txtTarifa")->setText(QStringLiteral("0"));
        child<QToolButton>(baixa, "btnBaixar")->click();
        return baixa->result();
    });
    child<QPushButton>(recebimentos, "btnIncluir")->click();
    EXPECT_EQ(coluna("SELECT DataRecebimento || '/' || ValorRecebido || '/' || Tarifa FROM ParcGuiasAcordo "
                     "WHERE GuiaAcordo_ID = 1 AND Parcela = 1")
                  .toString(),
              QStringLiteral("2025-03-12/15100/0"));

    // Delete: nothing on an unpaid instalment; on a paid one, after "Yes", the payment goes.
    child<dbui::DBGrid>(recebimentos, "RzDBGrid1")->setFocus();
    // Row 1 is still unpaid, so Delete there does nothing and asks nothing.
    recebimentos->qrGuiasAcordo->moveTo(1);
    prompter.clear();
    QTest::keyClick(child<dbui::DBGrid>(recebimentos, "RzDBGrid1"), Qt::Key_Delete);
    EXPECT_TRUE(prompter.shown().isEmpty());
    recebimentos->qrGuiasAcordo->moveTo(0);
    prompter.answer(ui::No);
    QTest::keyClick(child<dbui::DBGrid>(recebimentos, "RzDBGrid1"), Qt::Key_Delete);
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Deseja remover o recebimento?"));
    EXPECT_FALSE(coluna("SELECT DataRecebimento FROM ParcGuiasAcordo WHERE GuiaAcordo_ID = 1 AND Parcela = 1").isNull());
    prompter.answer(ui::Yes);
    // After "Yes" the payment's date, amount and fee all go back to NULL; the instalment itself
    // stays.
    QTest::keyClick(child<dbui::DBGrid>(recebimentos, "RzDBGrid1"), Qt::Key_Delete);
    EXPECT_EQ(coluna("SELECT COUNT(*) FROM ParcGuiasAcordo WHERE GuiaAcordo_ID = 1 AND Parcela = 1 AND "
                     "DataRecebimento IS NULL AND ValorRecebido IS NULL AND Tarifa IS NULL")
                  .toInt(),
              1);

    // The navigation buttons step through the employers.
    child<QToolButton>(recebimentos, "btnPrimeiro")->click();
    EXPECT_EQ(child<QLineEdit>(recebimentos, "txtCodPat")->text(), QStringLiteral("19"));
    // Next by name is 18, whose only listed instalment belongs to agreement 3.
    child<QToolButton>(recebimentos, "btnProximo")->click();
    EXPECT_EQ(child<QLineEdit>(recebimentos, "txtCodPat")->text(), QStringLiteral("18"));
    EXPECT_EQ(recebimentos->qrGuiasAcordo->recordCount(), 1);
}

// The search: cancelled or not, name prefix, title order, and the editor follows however it closes.
// Both agreement forms search employers with the program's employer picker (the receipts
// form with the active employers only); leaving it without a choice changes nothing.
TEST_F(Agreements, EmployersAreSearchedWithTheEmployerPicker)
{
    // The answers are consumed in order: two for the editor's F2 presses, then two for the
    // receipts form's search button.
    testing_support::FakePickers pickers;
    pickers.answer(18);
    pickers.answer(std::nullopt); // Escape in the picker
    pickers.answer(17);
    pickers.answer(std::nullopt);
    abreEditor();
    child<QToolButton>(editor, "btnNovo")->click();
    child<dbui::DBLookupCombo>(editor, "lcbPatronal")->setFocus();
    QTest::keyClick(child<dbui::DBLookupCombo>(editor, "lcbPatronal"), Qt::Key_F2);
    EXPECT_EQ(editor->tbCadastro->value(QStringLiteral("Patronal_ID")).toLongLong(), 18);
    // The second F2 meets an Escape answer, so the employer chosen before stays.
    QTest::keyClick(child<dbui::DBLookupCombo>(editor, "lcbPatronal"), Qt::Key_F2);
    EXPECT_EQ(editor->tbCadastro->value(QStringLiteral("Patronal_ID")).toLongLong(), 18);

    // The receipts form is never shown here; its search button works on the hidden form.
    recebimentos = forms::create<TformRecGuiaAcordo>();
    child<QToolButton>(recebimentos, "btnProcura")->click();
    EXPECT_EQ(child<QLineEdit>(recebimentos, "txtCodPat")->text(), QStringLiteral("17"));
    child<QToolButton>(recebimentos, "btnProcura")->click();
    EXPECT_EQ(child<QLineEdit>(recebimentos, "txtCodPat")->text(), QStringLiteral("17"));
    // The calls record the picker kind each form asked for, the receipts form asking for active
    // employers only.
    EXPECT_EQ(pickers.calls,
              (QStringList{QStringLiteral("patronal"), QStringLiteral("patronal"), QStringLiteral("patronal ativos"),
                           QStringLiteral("patronal ativos")}));
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join(u'|').toStdString();
}

TEST_F(Agreements, SearchFiltersAndOrders)
{
    acordo(1, 18, QDate(2025, 2, 1));
    acordo(2, 17, QDate(2025, 1, 20));
    acordo(3, 17, QDate(2024, 12, 5));
    acordo(4, 19, QDate(2025, 3, 3), true);
    // Lists the GuiaAcordo_ID values in the dataset's own row order, joined with commas, so
    // ordering is part of each comparison.
    auto ids = [](db::Dataset* d) {
        QStringList out;
        for (int i = 0; i < d->recordCount(); ++i)
            out << d->valueAt(i, QStringLiteral("GuiaAcordo_ID")).toString();
        return out.join(u',');
    };
    TfrmPesqGuiaAcordo pesquisa;
    EXPECT_EQ(pesquisa.windowTitle(), QStringLiteral("Pesquisa de Guias - Acordos"));
    const struct {
        const char* codigo;
        const char* nome;
        const char* data;
        bool cancelados;
        const char* titulo;
        const char* esperado;
    } casos[] = {
        {"", "", "", false, "", "3,2,1"},
        {"", "", "", true, "", "4"},
        {"", "al", "", false, "", ""}, // "Alfaiataria" is cancelled-only
        {"", "al", "", true, "", "4"},
        {"", "Meta", "", false, "", "3,2"},
        {"17", "", "", false, "", "3,2"},
        {"", "", "20/01", false, "", "2"},
        {"", "", "", false, "RazaoSocial", "1,2,3"},
        {"", "", "", false, "Data", "3,2,1"},
    };
    // Ordem is reset each round so that a previous title click does not carry its ordering into
    // the next case.
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.nome) + "|" + c.data + "|" + c.titulo);
        pesquisa.Ordem = QStringLiteral("G.Patronal_ID, G.Data");
        child<QLineEdit>(&pesquisa, "Edit1")->setText(QString::fromLatin1(c.codigo));
        child<QLineEdit>(&pesquisa, "Edit2")->setText(QString::fromLatin1(c.nome));
        child<QLineEdit>(&pesquisa, "Edit3")->setText(QString::fromLatin1(c.data));
        child<QCheckBox>(&pesquisa, "ckCancelados")->setChecked(c.cancelados);
        if (*c.titulo)
            pesquisa.DBGrid1TitleClick(QString::fromLatin1(c.titulo));
        else
            pesquisa.Pesquisa();
        // Default order is employer then date: agreements 3 and 2 of employer 17, oldest first,
        // then 1 of employer 18.
        EXPECT_EQ(ids(pesquisa.qrPesquisa), QString::fromLatin1(c.esperado));
    }
    // Read after the last case, a search of uncancelled agreements, so its first row shows "Não".
    EXPECT_EQ(child<dbui::DBGrid>(&pesquisa, "DBGrid1")->cellText(0, 3), QStringLiteral("Não"));

    // Escape closes the dialog; the editor still moves to the current row.
    abreEditor();
    // The callback types "Beta" and presses Escape, so the dialog closes without a confirmed
    // choice.
    prompter.onDialog([](QDialog* d) {
        auto* p = static_cast<TfrmPesqGuiaAcordo*>(d);
        child<QLineEdit>(p, "Edit2")->setText(QStringLiteral("Beta"));
        QTest::keyClick(child<QLineEdit>(p, "Edit2"), Qt::Key_Escape);
        return p->result();
    });
    child<QToolButton>(editor, "btnProcura")->click();
    // Even so the editor moves to agreement 1, the only one the "Beta" filter leaves.
    EXPECT_EQ(editor->tbCadastro->value(QStringLiteral("GuiaAcordo_ID")).toInt(), 1);
    // No instance of the search dialog remains once the editor's search is over.
    EXPECT_EQ(forms::instance<TfrmPesqGuiaAcordo>(), nullptr);
}
