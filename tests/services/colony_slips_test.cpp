// Fishing-colony referral slips: what is stored at each print and preview, two desks storing at
// once, the search and its deletion, loading a slip back, the copies and the slip's page.
#include "core/data/Session.h"
#include "core/forms/FormOpener.h"
#include "platform/db/Database.h"
#include "platform/dbui/DataControls.h"
#include "platform/report/Output.h"
#include "platform/ui/Clock.h"
#include "services/invitations/GuiaColoniaPesca.h"
#include "services/invitations/ListaPessoas.h"
#include "services/invitations/PesqGuiaColonia.h"
#include "services/invitations/RegrasGuiaColonia.h"
#include "support/FakePrinters.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlField>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <thread>

using testing_support::child;

using namespace testing_support;

namespace {

// Fixed moment that SetUp puts on the clock and that tests pass to colonia::grava; stored slips
// show it as the date 2026-06-15 and inside the user text "em 15/06/2026 14:30:05".
const QDateTime kAgora(QDate(2026, 6, 15), QTime(14, 30, 5));

// Each test gets a new fixture, so each one starts with its own TempDatabase, an empty
// FakePrompter and a FakePrinters with no jobs recorded.
class ColonySlips : public ::testing::Test {
public:
    // Runs before every test: it sets the user name that goes into the stored Usuario text and
    // turns the audit right on, which SearchIsOnlyForTheAuditRight shows is what makes
    // btnPesquisar visible. It also fixes the clock and writes the names and
    // PapelTimbradoGuiaColonia = 0 into every Sindicato row, since the UPDATE has no WHERE.
    void SetUp() override
    {
        session().NomeUsuario = QStringLiteral("MARIA");
        session().AuditoriaDentista = true;
        sysclock::setNow(kAgora);
        db::exec(QStringLiteral("UPDATE Sindicato SET NomeAbrv = 'SINTRA', Nome = 'Sindicato dos Trabalhadores', "
                                "PapelTimbradoGuiaColonia = 0"));
    }
    // Deletes whatever slip form forms::instance still returns, which is a no-op when there is
    // none. It then clears the fixed clock and turns the audit right off again, so these settings
    // do not carry over to the next test.
    void TearDown() override
    {
        delete forms::instance<TfrmGuiaColoniaPesca>();
        sysclock::setNow({});
        session().AuditoriaDentista = false;
    }
    // Creates the slip form through the form registry and shows it. The test does not delete it;
    // TearDown does.
    TfrmGuiaColoniaPesca* abre()
    {
        auto* f = forms::create<TfrmGuiaColoniaPesca>(nullptr);
        f->show();
        return f;
    }
    // Types a whole slip into the form. The amount is typed with a dot, "1234.50", and is stored
    // as 123450, so the slip keeps the amount in hundredths.
    void preenche(TfrmGuiaColoniaPesca* f, const QStringList& acompanhantes)
    {
        child<QLineEdit>(f, "txtNomeSocio")->setText(QStringLiteral("José da Silva"));
        child<QLineEdit>(f, "txtNomeEmpresa")->setText(QStringLiteral("Metalúrgica Azul"));
        child<QLineEdit>(f, "txtMatricula")->setText(QStringLiteral("0012300"));
        child<QLineEdit>(f, "txtEntrada")->setText(QStringLiteral("10/07/2026 14h"));
        child<QLineEdit>(f, "txtSaida")->setText(QStringLiteral("12/07/2026 12h"));
        child<QLineEdit>(f, "txtApartamento")->setText(QStringLiteral("Apto 7"));
        child<QLineEdit>(f, "txtValor")->setText(QStringLiteral("1234.50"));
        child<QCheckBox>(f, "ckPaga")->setChecked(true);
        // Each companion is typed into txtNomePessoa and added with btnInserir. The field is
        // cleared after each insert, so typing the next name replaces nothing that is still
        // pending.
        for (const QString& a : acompanhantes) {
            child<QLineEdit>(f, "txtNomePessoa")->setText(a);
            child<QPushButton>(f, "btnInserir")->click();
        }
    }
    // Number of stored slips, counted straight from GuiasColonia.
    int guias() const { return db::scalar(QStringLiteral("SELECT COUNT(*) FROM GuiasColonia")).toInt(); }
    // Returns one slip's companions as "Sequencia=Nome" strings in sequence order. For example,
    // Maria stored first gives "1=Maria".
    QStringList visitantes(qint64 guia) const
    {
        QStringList out;
        QSqlQuery q = db::exec(
            QStringLiteral("SELECT Sequencia, Nome FROM VisitantesColonia WHERE GuiaColonia_ID = ? ORDER BY Sequencia"), {guia});
        while (q.next())
            out << q.value(0).toString() + u'=' + q.value(1).toString();
        return out;
    }
    // Lets the preview open and close again, pressing its print button when asked.
    void preview(bool imprimir = false)
    {
        // Every dialog the prompter sees is closed as Rejected. When imprimir is set, a print
        // preview first prints its document, just as if its own print button had been pressed.
        prompter.onDialog([imprimir](QDialog* d) {
            if (imprimir)
                if (auto* p = qobject_cast<report::PreviewDialog*>(d))
                    p->printDocument();
            return int(QDialog::Rejected);
        });
    }

    // Per-test database file. The concurrency test opens extra connections to this same file by
    // its path.
    TempDatabase database;
    // Stands in for message boxes and modal dialogs: it records their texts and titles and gives
    // the answers the test has set up.
    FakePrompter prompter;
    // Records print jobs, including copies and whether a print dialog was shown, and can be told
    // to refuse jobs.
    FakePrinters printers;
};

// A preview that prints from its own window and a direct print each store a slip, so the two
// clicks give slips 1 and 2 with the same contents and companions.
TEST_F(ColonySlips, PreviewAndPrintStoreTwoSlipsInTwoCopies)
{
    auto* f = abre();
    // A new form starts on today's date, taken from the fixed clock.
    EXPECT_EQ(child<dbui::DBDateEdit>(f, "dtData")->date(), kAgora.date());
    preenche(f, {QStringLiteral("Maria"), QStringLiteral("Pedro"), QStringLiteral("Ana")});
    // Must be set up before btnVisualizar is clicked, because the preview dialog opens during the
    // click.
    preview(true);
    child<QToolButton>(f, "btnVisualizar")->click();
    child<QToolButton>(f, "btnImprimir")->click();
    ASSERT_EQ(guias(), 2);
    // The form keeps the sequence numbers as two-digit text ("01"), while VisitantesColonia stores
    // them as plain numbers (1).
    EXPECT_EQ(f->ListaSeq, (QStringList{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")}));
    EXPECT_EQ(f->ListaNome, (QStringList{QStringLiteral("Maria"), QStringLiteral("Pedro"), QStringLiteral("Ana")}));
    QSqlQuery q = db::exec(QStringLiteral("SELECT GuiaColonia_ID, Data, Socio, Empresa, Matricula, DataEntrada, DataSaida, "
                                          "Apartamento, Valor, Usuario, Pago FROM GuiasColonia ORDER BY GuiaColonia_ID"));
    for (int numero : {1, 2}) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), numero);
        // Expected columns after the ID, in query order. Data is an ISO date, Valor is in
        // hundredths (1234.50 → 123450), Usuario is text built from the user name and kAgora, and
        // Pago is 1 because ckPaga was checked.
        const QStringList esperado{QStringLiteral("2026-06-15"),
                                   QStringLiteral("José da Silva"),
                                   QStringLiteral("Metalúrgica Azul"),
                                   QStringLiteral("0012300"),
                                   QStringLiteral("10/07/2026 14h"),
                                   QStringLiteral("12/07/2026 12h"),
                                   QStringLiteral("Apto 7"),
                                   QStringLiteral("123450"),
                                   QStringLiteral("Guia feita por MARIA em 15/06/2026 14:30:05"),
                                   QStringLiteral("1")};
        for (int c = 0; c < esperado.size(); ++c)
            EXPECT_EQ(q.value(c + 1).toString(), esperado.at(c)) << "slip " << numero << " column " << c + 1;
        EXPECT_EQ(visitantes(numero),
                  (QStringList{QStringLiteral("1=Maria"), QStringLiteral("2=Pedro"), QStringLiteral("3=Ana")}));
    }
    // The preview's print button and "&Imprimir" both print two copies.
    ASSERT_EQ(printers.jobs().size(), 2);
    for (const PrintJob& job : printers.jobs())
        EXPECT_EQ(job.copies, 2);
}

// A refused job shows the refusal text and stores nothing. The slip is kept only after the printer
// has accepted the job.
TEST_F(ColonySlips, PrintGoesStraightToThePrinterAndOnlyAPrintThatHappenedStoresTheSlip)
{
    auto* f = abre();
    preenche(f, {QStringLiteral("Maria")});
    // The queue refuses the job: the clerk is told, and no slip is kept for a paper that never
    // came out.
    const QString recusa = QStringLiteral("A impressora HP_LaserJet não está aceitando trabalhos.");
    // From here until it is reset, every job fails with this message, and the form shows that
    // message to the clerk.
    printers.refuseJobs(recusa);
    child<QToolButton>(f, "btnImprimir")->click();
    EXPECT_EQ(prompter.texts(), QStringList{recusa});
    EXPECT_EQ(guias(), 0);
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT COUNT(*) FROM VisitantesColonia")).toInt(), 0);
    // It takes jobs again: printed without any dialog, then stored.
    printers.refuseJobs(QString());
    prompter.clear();
    child<QToolButton>(f, "btnImprimir")->click();
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.lastText().toStdString();
    ASSERT_FALSE(printers.jobs().isEmpty());
    // Printing with btnImprimir sends the job without showing a print dialog.
    EXPECT_FALSE(printers.jobs().last().dialogShown);
    EXPECT_EQ(guias(), 1);
    EXPECT_EQ(visitantes(1), QStringList{QStringLiteral("1=Maria")});
}

// A blank slip still goes to the printer, but no row is stored for it. As soon as the slip has one
// companion, it is stored.
TEST_F(ColonySlips, EmptySlipIsPrintedButNotStored)
{
    auto* f = abre();
    child<QToolButton>(f, "btnImprimir")->click();
    EXPECT_EQ(guias(), 0);
    // The blank slip's print was recorded even though no slip row was stored.
    EXPECT_EQ(printers.jobs().size(), 1);
    // Only companions: stored.
    child<QLineEdit>(f, "txtNomePessoa")->setText(QStringLiteral("Só Acompanhante"));
    child<QPushButton>(f, "btnInserir")->click();
    child<QToolButton>(f, "btnImprimir")->click();
    EXPECT_EQ(guias(), 1);
    EXPECT_EQ(visitantes(1), QStringList{QStringLiteral("1=Só Acompanhante")});
    // No amount was typed, so Valor is stored as NULL and not as zero.
    EXPECT_TRUE(db::scalar(QStringLiteral("SELECT Valor FROM GuiasColonia")).isNull());
}

// Adding a blank name only shows a hint and adds no row. Removing a companion asks first, both
// from btnExcluir and from the Delete key, and a "No" answer keeps the list as it was.
TEST_F(ColonySlips, CompanionsAreTypedAndRemovedWithAQuestion)
{
    auto* f = abre();
    child<QPushButton>(f, "btnInserir")->click();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Digite o nome que deseja incluir na lista."));
    EXPECT_EQ(child<ListaPessoas>(f, "lvPessoas")->rowCount(), 0);
    preenche(f, {QStringLiteral("Maria"), QStringLiteral("Pedro")});
    EXPECT_TRUE(child<QLineEdit>(f, "txtNomePessoa")->text().isEmpty());
    child<ListaPessoas>(f, "lvPessoas")->setCurrentCell(0, 0);
    prompter.answer(ui::No);
    child<QPushButton>(f, "btnExcluir")->click();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Deseja remover Maria da lista?"));
    EXPECT_EQ(prompter.shown().last().title, QStringLiteral("Exclusão"));
    EXPECT_EQ(child<ListaPessoas>(f, "lvPessoas")->rowCount(), 2);
    prompter.answer(ui::Yes);
    // Row 0 is still current after the "No" answer, so the Delete key with a "Yes" answer removes
    // Maria and leaves only Pedro.
    QTest::keyClick(child<ListaPessoas>(f, "lvPessoas"), Qt::Key_Delete);
    EXPECT_EQ(child<ListaPessoas>(f, "lvPessoas")->coluna(0), QStringList{QStringLiteral("Pedro")});
}

// The amount is checked before anything else: "12.34.5" has two dots, so nothing is printed,
// nothing is stored, and the message shows the expected 0,00 form.
TEST_F(ColonySlips, AmountThatIsNotANumberStopsBeforeStoring)
{
    auto* f = abre();
    preenche(f, {});
    child<QLineEdit>(f, "txtValor")->setText(QStringLiteral("12.34.5"));
    child<QToolButton>(f, "btnImprimir")->click();
    EXPECT_EQ(guias(), 0);
    EXPECT_TRUE(printers.jobs().isEmpty());
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Valor inválido: digite o valor como 0,00."));
}

// Two desks storing slips at the same time, each on its own connection to the same file.
TEST_F(ColonySlips, TwoDesksGetDistinctNumbersAndWholeSlips)
{
    // Both threads open their own named connections to the database file behind the fixture's
    // connection.
    const QString arquivo = database.file();
    constexpr int porMesa = 15;
    // The inner block ends the QSqlDatabase handle before db::close is called for the same
    // connection name.
    auto mesa = [&](const QString& nome) {
        {
            QSqlDatabase c = db::open(arquivo, nome);
            colonia::Guia g;
            g.data = QDate(2026, 6, 15);
            g.socio = nome;
            g.acompanhantes = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
            for (int i = 0; i < porMesa; ++i)
                colonia::grava(g, nome, kAgora, c);
        }
        db::close(nome);
    };
    std::thread a(mesa, QStringLiteral("mesa1"));
    std::thread b(mesa, QStringLiteral("mesa2"));
    a.join();
    b.join();
    // With 15 slips per desk there are 30 rows and the highest number is 30. The last query checks
    // that each slip has exactly its 3 companions, so no desk's companions ended up on the other
    // desk's slip.
    EXPECT_EQ(guias(), 2 * porMesa);
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT MAX(GuiaColonia_ID) FROM GuiasColonia")).toInt(), 2 * porMesa);
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT COUNT(*) FROM GuiasColonia G WHERE (SELECT COUNT(*) FROM VisitantesColonia V "
                                        "WHERE V.GuiaColonia_ID = G.GuiaColonia_ID) <> 3"))
                  .toInt(),
              0);
}

// The trigger aborts only the insert of a companion named FALHA. grava throws db::Error, and the
// slip row and the companion Maria that were written before it are gone too, so grava stores a
// slip and its companions together or not at all.
TEST_F(ColonySlips, AFailedCompanionLeavesNoSlip)
{
    db::exec(QStringLiteral("CREATE TRIGGER falha BEFORE INSERT ON VisitantesColonia WHEN NEW.Nome = 'FALHA' "
                            "BEGIN SELECT RAISE(ABORT, 'falhou'); END"));
    colonia::Guia g;
    g.socio = QStringLiteral("José");
    g.acompanhantes = {QStringLiteral("Maria"), QStringLiteral("FALHA")};
    EXPECT_THROW(colonia::grava(g, QStringLiteral("MARIA"), kAgora), db::Error);
    EXPECT_EQ(guias(), 0);
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT COUNT(*) FROM VisitantesColonia")).toInt(), 0);
    // The form says so and stores nothing either.
    auto* f = abre();
    preenche(f, {QStringLiteral("Maria"), QStringLiteral("FALHA")});
    child<QToolButton>(f, "btnImprimir")->click();
    EXPECT_EQ(guias(), 0);
    // On the form the same failure ends in a dialog titled "Erro", and no slip is stored.
    EXPECT_EQ(prompter.shown().last().title, QStringLiteral("Erro"));
}

// One search case: a name prefix, optional dates where a null QDate means no bound, and the slip
// numbers expected in result order.
struct BuscaCase {
    const char* caso;
    QString nome;
    QDate de, ate;
    QList<int> esperadas;
};

// The seven slips get numbers 1 to 7 in insertion order, and their dates also rise in that order,
// so "by date" order gives the same list as number order.
TEST_F(ColonySlips, SearchByNamePrefixAndInclusivePeriod)
{
    const struct {
        const char* socio;
        QDate data;
    } guiasGravadas[] = {
        {"José da Silva", {2026, 1, 10}}, {"JOSÉ Souza", {2026, 2, 1}}, {"Joana", {2026, 2, 28}}, {"100% Sócio", {2026, 3, 1}},
        {"1000 Sócio", {2026, 3, 2}},     {"A_B", {2026, 3, 3}},        {"AXB", {2026, 3, 4}},
    };
    for (const auto& g : guiasGravadas) {
        colonia::Guia guia;
        guia.socio = QString::fromUtf8(g.socio);
        guia.data = g.data;
        colonia::grava(guia, QStringLiteral("MARIA"), kAgora);
    }
    // "100%" finds slip 4 but not slip 5 ("1000 Sócio"), and "A_" finds "A_B" but not "AXB". So %
    // and _ are matched as plain characters, not as LIKE wildcards. A quote in the name only gives
    // no match. Both dates are inclusive: 2026-02-01 to 2026-03-01 gives slips 2, 3 and 4.
    const BuscaCase casos[] = {
        {"all, by date", {}, {}, {}, {1, 2, 3, 4, 5, 6, 7}},
        {"prefix", QStringLiteral("Jo"), {}, {}, {1, 2, 3}},
        {"prefix ignores case", QStringLiteral("jos"), {}, {}, {1, 2}},
        {"percent taken literally", QStringLiteral("100%"), {}, {}, {4}},
        {"underscore taken literally", QStringLiteral("A_"), {}, {}, {6}},
        {"a quote is just text", QStringLiteral("Jo'"), {}, {}, {}},
        {"from, inclusive", {}, {2026, 2, 28}, {}, {3, 4, 5, 6, 7}},
        {"until, inclusive", {}, {}, {2026, 2, 1}, {1, 2}},
        {"between, inclusive", {}, {2026, 2, 1}, {2026, 3, 1}, {2, 3, 4}},
        {"name and period", QStringLiteral("Jo"), {2026, 2, 1}, {2026, 2, 28}, {2, 3}},
    };
    for (const BuscaCase& c : casos) {
        // pesquisa returns SQL text and its bound parameters; the first column of the result is
        // the slip number.
        const members::SqlPart sql = colonia::pesquisa(c.nome, c.de, c.ate);
        QSqlQuery q = db::exec(sql.sql, sql.params);
        QList<int> achadas;
        while (q.next())
            achadas << q.value(0).toInt();
        EXPECT_EQ(achadas, c.esperadas) << c.caso;
    }
}

// The search dialog lists the stored slips, asks before deleting one and removes its companions
// along with it. Its filter reacts to what is typed in txtSocio. When the form picks a slip from
// that dialog, all of the slip's fields and companions are loaded back.
TEST_F(ColonySlips, SearchDialogDeletesAndChoosesASlip)
{
    for (const char* nome : {"Primeiro", "Segundo"}) {
        colonia::Guia g;
        g.socio = QString::fromUtf8(nome);
        g.data = QDate(2026, 6, 1);
        g.entrada = QStringLiteral("sexta");
        g.valor = 5000;
        g.acompanhantes = {QStringLiteral("Acomp ") + g.socio};
        colonia::grava(g, QStringLiteral("MARIA"), kAgora);
    }
    auto* dialogo = forms::make<TfrmPesqGuiaColonia>(nullptr);
    EXPECT_EQ(child<QTableWidget>(dialogo, "grdGuias")->rowCount(), 2);
    // Column 4 shows "NÃO" because these slips were stored without Pago being set.
    EXPECT_EQ(child<QTableWidget>(dialogo, "grdGuias")->item(0, 4)->text(), QStringLiteral("NÃO"));
    child<QTableWidget>(dialogo, "grdGuias")->setCurrentCell(0, 0);
    prompter.answer(ui::No);
    dialogo->Excluir();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Deseja remover esta guia?"));
    EXPECT_EQ(guias(), 2);
    prompter.answer(ui::Yes);
    dialogo->Excluir();
    EXPECT_EQ(guias(), 1);
    // The deleted slip was slip 1 (grid row 0), and its companion rows went with it.
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT COUNT(*) FROM VisitantesColonia WHERE GuiaColonia_ID = 1")).toInt(), 0);
    child<QLineEdit>(dialogo, "txtSocio")->setText(QStringLiteral("Nada"));
    EXPECT_EQ(child<QTableWidget>(dialogo, "grdGuias")->rowCount(), 0);
    // When the grid has no rows left, there is nothing to delete, so the menu action is disabled.
    EXPECT_FALSE(child<QAction>(dialogo, "mnuExcluir")->isEnabled());
    delete dialogo;

    // The slip form loads the chosen slip; printing it again stores a new one.
    auto* f = abre();
    // Picks the first row of the search dialog and confirms it with Return, then returns the
    // dialog's own result so the form gets an accepted choice.
    prompter.onDialog([](QDialog* d) {
        auto* p = qobject_cast<TfrmPesqGuiaColonia*>(d);
        if (!p)
            return int(QDialog::Rejected);
        child<QTableWidget>(p, "grdGuias")->setCurrentCell(0, 0);
        QTest::keyClick(child<QTableWidget>(p, "grdGuias"), Qt::Key_Return);
        return p->result();
    });
    child<QToolButton>(f, "btnPesquisar")->click();
    EXPECT_EQ(child<QLineEdit>(f, "txtNomeSocio")->text(), QStringLiteral("Segundo"));
    EXPECT_EQ(child<QLineEdit>(f, "txtEntrada")->text(), QStringLiteral("sexta"));
    // A stored 5000 is shown as "50,00", turned back from hundredths into the comma form.
    EXPECT_EQ(child<QLineEdit>(f, "txtValor")->text(), QStringLiteral("50,00"));
    EXPECT_EQ(child<dbui::DBDateEdit>(f, "dtData")->date(), QDate(2026, 6, 1));
    EXPECT_EQ(child<ListaPessoas>(f, "lvPessoas")->coluna(0), QStringList{QStringLiteral("Acomp Segundo")});
    child<QToolButton>(f, "btnImprimir")->click();
    EXPECT_EQ(guias(), 2);
    // The reprint is stored as a new slip. Its number is 3, one above the highest number still
    // stored.
    EXPECT_EQ(f->ultimaGuia(), 3);
}

TEST_F(ColonySlips, SearchIsOnlyForTheAuditRight)
{
    // The check runs with the right both on and off. The button is looked up through the toolbar
    // action that holds it, because in Qt a widget added to a toolbar is hidden through its
    // QAction. visivel stays false if no action holds the button.
    for (bool direito : {true, false}) {
        session().AuditoriaDentista = direito;
        auto* f = abre();
        bool visivel = false;
        for (QAction* a : child<QToolBar>(f, "barBotoes")->actions())
            if (child<QToolBar>(f, "barBotoes")->widgetForAction(a) == child<QToolButton>(f, "btnPesquisar"))
                visivel = a->isVisible();
        EXPECT_EQ(visivel, direito);
        delete f;
    }
}

// Collects the document's texts in order, skipping blank ones, so that spacer or empty fields do
// not count in the comparison.
QStringList cheios(const report::Document& doc)
{
    QStringList out;
    for (const QString& t : doc.allTexts())
        if (!t.trimmed().isEmpty())
            out << t;
    return out;
}

// The slip's page, transcribed from its layout.
TEST_F(ColonySlips, SlipPageText)
{
    colonia::Guia g;
    g.data = QDate(2026, 6, 5);
    g.socio = QStringLiteral("José da Silva");
    g.empresa = QStringLiteral("Metalúrgica Azul");
    g.matricula = QStringLiteral("0012300");
    g.entrada = QStringLiteral("10/07 14h");
    g.saida = QStringLiteral("12/07 12h");
    g.apartamento = QStringLiteral("7");
    g.valor = 123450;
    g.acompanhantes = {QStringLiteral("Maria"), QStringLiteral("Pedro")};
    // The record carries only Municipio and Nome, which are the two Sindicato fields the page
    // shows here.
    QSqlRecord sindicato;
    sindicato.append(QSqlField(QStringLiteral("Municipio"), QMetaType(QMetaType::QString)));
    sindicato.append(QSqlField(QStringLiteral("Nome"), QMetaType(QMetaType::QString)));
    sindicato.setValue(QStringLiteral("Municipio"), QStringLiteral("Curitiba"));
    sindicato.setValue(QStringLiteral("Nome"), QStringLiteral("Sindicato dos Trabalhadores"));
    const QStringList esperado = {
        QStringLiteral("COLÔNIA DE PESCA"),
        QStringLiteral("GUIA DE ENCAMINHAMENTO"),
        QStringLiteral("SÓCIO :"),
        QStringLiteral("José da Silva"),
        QStringLiteral("EMPRESA :"),
        QStringLiteral("Metalúrgica Azul"),
        QStringLiteral("MATRÍCULA :"),
        QStringLiteral("0012300"),
        QStringLiteral("01"),
        QStringLiteral("Maria"),
        QStringLiteral("02"),
        QStringLiteral("Pedro"),
        QStringLiteral("NÃO SERÁ PERMITIDA E ENTRADA DE PESSOAS QUE NÃO"),
        QStringLiteral("ESTÃO RELACIONADOS ACIMA. É OBRIGATÓRIA A APRESENTAÇÃO DA"),
        QStringLiteral("CARTEIRINHA DO SÓCIO E SEUS DEPENDENTES"),
        QStringLiteral("É PROIBIDO ESTACIONAR VEÍCULOS NAS VIAS DE ACESSO E CIRCULAÇÃO INTERNAS, EXCETO PARA CARGA E DESCARGA "
                       "POR PERÍODO NÃO SUPERIOR A 00:20 MINUTOS"),
        QStringLiteral("SOMENTE SERÁ PERMITIDA \"SONORIZAÇÃO AMBIENTE\" COM UTILIZAÇÃO DE MANEIRA MODERADA, RESPEITOSA E VOLUME "
                       "ADEQUADO, LIMITADO ÀS DEPDENDÊNCIAS DO APARTAMENTO/CASA. EXCESSOS \"NÃO SERÃO TOLERADOS\". "),
        QStringLiteral("ENTRADA :"),
        QStringLiteral("10/07 14h"),
        QStringLiteral("SAÍDA :"),
        QStringLiteral("12/07 12h"),
        QStringLiteral("APARTAMENTO"),
        QStringLiteral("7"),
        QStringLiteral("          Recebemos do Sr.(a), a quantida acima mencionada referente diárias para temporada em nossa "
                       "Colônia de Pesca, não incluindo outras despesas conforme discriminado na guia de encaminhamento."),
        QStringLiteral("R$ 1.234,50"),
        QStringLiteral("Curitiba, 05 de junho de  2026"),
        QStringLiteral("Obs: Caso o sócio venha a pescar, favor levar seu próprio trato"),
        QStringLiteral("Responsável pela Colônia"),
    };
    // Without the third flag, the page is a single sheet with two copies and no union name. The
    // date line is built from Municipio and g.data ("Curitiba, 05 de junho de  2026"), and 123450
    // hundredths comes out as "R$ 1.234,50".
    const report::Document sem = colonia::documento(g, sindicato, false);
    EXPECT_EQ(sem.pageCount(), 1);
    EXPECT_EQ(sem.copies, 2);
    EXPECT_EQ(cheios(sem), esperado);
    // Passing true adds the union's Nome to the page.
    const report::Document com = colonia::documento(g, sindicato, true);
    EXPECT_TRUE(com.allTexts().contains(QStringLiteral("Sindicato dos Trabalhadores")));
    EXPECT_FALSE(sem.allTexts().contains(QStringLiteral("Sindicato dos Trabalhadores")));
}

} // namespace
