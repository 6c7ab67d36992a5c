// The receipts screen driven as a clerk uses it: employer and year, typing, changing and
// deleting receipts, the three ways it opens, and reading return files from it.
#include "banking/receipts/IndicaSociosContribuicao.h"
#include "banking/receipts/Recebimentos.h"
#include "banking/returns/ImportacaoRetornos.h"
#include "banking/returns/TrataRetorno.h"
#include "core/data/Session.h"
#include "core/forms/FormOpener.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Clock.h"
#include "support/retorno_helpers.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using retorno_helpers::escreve;
using testing_support::child;
using testing_support::FakePrompter;
using testing_support::Shown;
using testing_support::TempDatabase;

namespace {

// Turns UTF-8 text into a QString for the Portuguese texts compared below.
QString S(const char* text)
{
    return QString::fromUtf8(text);
}

// Each test gets a fresh database and a fake prompter that records messages and gives set answers.
// The screen is held through a QPointer.
class ReceiptsScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fixed clock makes the screen open on 2026 and makes each receipt's stamp read "ana em
        // 10/06/2026 09:30:00".
        sysclock::setNow(QDateTime(QDate(2026, 6, 10), QTime(9, 30)));
        session().NivelUsuario = 9;
        // The user name is the first word of the stamp written with each receipt.
        session().NomeUsuario = S("ana");
        // Union switches shared by every test: confederative and union tax controlled, union tax
        // not open (March only), the rest off, and totals shown. Boletos are not pre-printed until
        // the return-file test flips that.
        db::exec(S("UPDATE Sindicato SET ControlaConfederativa = 1, ControlaSindical = 1, SindicalAberta = 0, "
                   "ControlaNegocial = 0, ControlaOrcamentaria = 0, ControlaAssociativa = 0, AssociativaAberta = 0, "
                   "MostrarTotaisRecebimento = 1, Boletos = 1, PreImpresso = 0"));
        // RazaoSocialBusca holds lower-case names without accents. In that order, Oficina (7)
        // comes before otica zeta (9) and padaria central (42), and the screen walks the employers
        // in the same order.
        db::exec(S("INSERT INTO Patronais (Patronal_ID, RazaoSocial, RazaoSocialBusca) VALUES "
                   "(42, 'Padaria Central', 'padaria central'), (7, 'Oficina', 'oficina'), (9, 'Ótica Zeta', 'otica zeta')"));
        db::exec(S("INSERT INTO ContasBancarias (ContaBancaria_ID, Banco_ID, Convenio) VALUES (1, '104', '123456')"));
    }
    void TearDown() override
    {
        // If the form has already been destroyed the pointer is null, and the delete does nothing.
        delete form.data();
        // Clears the fixed time so it does not carry into other tests.
        sysclock::setNow({});
    }
    void abre()
    {
        // The window is made active and awaited, so that focus changes and key clicks reach its
        // widgets.
        form = forms::create<TformRecebimentos>();
        form->show();
        QApplication::setActiveWindow(form);
        (void)QTest::qWaitForWindowActive(form);
    }
    void vaiPara(int codigo)
    {
        // An ASSERT in a helper returns only from the helper, so the calling test goes on after a
        // failure here.
        ASSERT_TRUE(form->posicionaPatronal(codigo));
        ASSERT_EQ(form->patronal(), codigo);
    }
    // Opens the cell editor of a month, types and presses Enter (or not).
    void digita(GradeContribuicao* g, int mes, const QString& texto, bool enter = true)
    {
        g->setFocus();
        // Rows are months, with 0 for January; the amount is in column 0.
        g->setCurrentCell(mes - 1, 0);
        g->editItem(g->item(mes - 1, 0));
        // The editor opened by editItem is the widget with focus. If there is none, the cell is
        // not editable.
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr) << "no cell editor";
        // Removes whatever the cell showed before the new text is typed.
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, texto);
        // Without Enter the text stays pending in the editor, which the navigation and return-file
        // tests rely on.
        if (enter)
            QTest::keyClick(editor, Qt::Key_Return);
        // Lets the write and the grid's refresh run before the caller checks.
        QCoreApplication::processEvents();
    }
    // where is pasted into the SQL; the default "1" counts every receipt.
    qint64 count(const QString& where = S("1"))
    {
        return db::scalar(S("SELECT COUNT(*) FROM Recebimentos WHERE ") + where).toLongLong();
    }
    // The month is passed as its first day, the way receipts are stored.
    QVariant valor(int patronal, const char* periodo, int guia)
    {
        return db::scalar(S("SELECT Valor FROM Recebimentos WHERE Patronal_ID = ? AND Periodo = ? AND Guia = ?"),
                          {patronal, S(periodo), guia});
    }

    TempDatabase database;
    FakePrompter prompter;
    QPointer<TformRecebimentos> form;
};

} // namespace

TEST_F(ReceiptsScreen, OpensOnTheFirstEmployerOfTheYear)
{
    abre();
    EXPECT_EQ(form->windowTitle(), S("Recebimentos"));
    EXPECT_EQ(form->ano(), 2026);
    EXPECT_EQ(form->patronal(), 7); // "Oficina" before "Ótica Zeta" and "Padaria Central"
    EXPECT_EQ(child<QLineEdit>(form, "Edit1")->text(), S("7"));
    EXPECT_EQ(child<QComboBox>(form, "DBLookupComboBox1")->currentText(), S("Oficina"));
    // The second of the three names is Ótica Zeta, so the accented name sorts by its search key,
    // between Oficina and Padaria Central.
    EXPECT_EQ(child<QComboBox>(form, "DBLookupComboBox1")->count(), 3);
    EXPECT_EQ(child<QComboBox>(form, "DBLookupComboBox1")->itemText(1), S("Ótica Zeta"));
    // At the first employer only forward navigation is enabled.
    EXPECT_FALSE(child<QToolButton>(form, "btnPrimeiro")->isEnabled());
    EXPECT_FALSE(child<QToolButton>(form, "btnAnterior")->isEnabled());
    EXPECT_TRUE(child<QToolButton>(form, "btnProximo")->isEnabled());
    EXPECT_TRUE(child<QToolButton>(form, "btnUltimo")->isEnabled());
    const QStringList meses{S("Janeiro"), S("Fevereiro"), S("Março"),    S("Abril"),   S("Maio"),     S("Junho"),
                            S("Julho"),   S("Agosto"),    S("Setembro"), S("Outubro"), S("Novembro"), S("Dezembro")};
    for (int r = 0; r < 12; ++r)
        EXPECT_EQ(child<QTableWidget>(form, "grdMeses")->item(r, 0)->text(), meses[r]);
    EXPECT_EQ(child<GradeContribuicao>(form, "grdSindical")->texto(3), S("")); // March due
    EXPECT_EQ(child<GradeContribuicao>(form, "grdSindical")->texto(4), S("     "));
    // Confederative is controlled, so January is due. Associative is off, so January is not due.
    EXPECT_EQ(child<GradeContribuicao>(form, "grdConfederativa")->texto(1), S(""));
    EXPECT_EQ(child<GradeContribuicao>(form, "grdAssociativa")->texto(1), S("     "));
    // MostrarTotaisRecebimento = 1 shows the totals, and nothing is received yet, so the total is
    // 0,00.
    EXPECT_TRUE(child<QLabel>(form, "lblTotalConfederativa")->isVisibleTo(form));
    EXPECT_EQ(child<QLabel>(form, "lblTotalConfederativa")->text(), S("0,00"));

    // The employers are listed in their index's order, without sorting them.
    QSqlQuery plano = db::exec(S("EXPLAIN QUERY PLAN ") + form->qrPatronais->query());
    // Column 3 of SQLite's EXPLAIN QUERY PLAN output is the text of each step.
    while (plano.next())
        EXPECT_FALSE(plano.value(3).toString().contains(S("TEMP B-TREE"))) << plano.value(3).toString().toStdString();

    // A switch of the union record changed meanwhile counts at the next employer.
    db::exec(S("UPDATE Sindicato SET SindicalAberta = 1, MostrarTotaisRecebimento = 0"));
    // Moving to the last employer, 42, rereads the union record. April becomes due in the union
    // grid and the totals are hidden.
    child<QToolButton>(form, "btnUltimo")->click();
    EXPECT_EQ(form->patronal(), 42);
    EXPECT_EQ(child<GradeContribuicao>(form, "grdSindical")->texto(4), S(""));
    EXPECT_FALSE(child<QLabel>(form, "lblTotalConfederativa")->isVisibleTo(form));
    EXPECT_FALSE(child<QToolButton>(form, "btnProximo")->isEnabled());
    EXPECT_EQ(child<QComboBox>(form, "DBLookupComboBox1")->currentText(), S("Padaria Central"));
}

TEST_F(ReceiptsScreen, TypingAnAmountInsertsItWithTheStamp)
{
    abre();
    vaiPara(42);
    // The comma is the decimal mark and the point groups thousands, so 1.234,56 is stored as
    // 123456 cents.
    digita(child<GradeContribuicao>(form, "grdConfederativa"), 3, S("1.234,56"));
    EXPECT_EQ(valor(42, "2026-03-01", 3).toLongLong(), 123456);
    EXPECT_EQ(db::scalar(S("SELECT Usuario FROM Recebimentos WHERE Patronal_ID = 42")).toString(),
              S("ana em 10/06/2026 09:30:00"));
    EXPECT_EQ(db::scalar(S("SELECT Tarifa FROM Recebimentos WHERE Patronal_ID = 42")).toLongLong(), 0);
    EXPECT_EQ(child<GradeContribuicao>(form, "grdConfederativa")->texto(3), S("1.234,56"));
    // March's second column gets text once the receipt is written.
    EXPECT_FALSE(child<GradeContribuicao>(form, "grdConfederativa")->item(2, 1)->text().isEmpty());
    EXPECT_EQ(child<QLabel>(form, "lblTotalConfederativa")->text(), S("1.234,56"));
    // A valid amount brings no message at all.
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join(u'|').toStdString();

    // A point before two digits is the decimal mark.
    digita(child<GradeContribuicao>(form, "grdConfederativa"), 4, S("150.00"));
    // 150.00 is 15000 cents, and the total grows to 1.234,56 + 150,00 = 1.384,56.
    EXPECT_EQ(valor(42, "2026-04-01", 3).toLongLong(), 15000);
    EXPECT_EQ(child<QLabel>(form, "lblTotalConfederativa")->text(), S("1.384,56"));
}

// With the mouse, as a clerk: a click on a due cell of another grid makes that grid's current row
// white on red (the others keep their colours), and a double click opens the cell editor there.
TEST_F(ReceiptsScreen, MouseClicksAndDoubleClicksOnTheGrids)
{
    // A received March in the confederative grid, so a plain click there shows white text on red.
    db::exec(S("INSERT INTO Recebimentos (Patronal_ID, Periodo, Guia, Valor) VALUES (42, '2026-03-01', 3, 15000)"));
    abre();
    vaiPara(42);
    auto* conf = child<GradeContribuicao>(form, "grdConfederativa");
    auto* sind = child<GradeContribuicao>(form, "grdSindical");
    // Centre of a month's cell in viewport coordinates, where the grid receives mouse events.
    auto centro = [](GradeContribuicao* g, int mes) { return g->visualItemRect(g->item(mes - 1, 0)).center(); };
    // Only March is due in the union-tax grid here: a double click elsewhere there opens nothing.
    struct Passo {
        GradeContribuicao* grade;
        int mes;
        bool duplo;
        bool editor;
    } passos[] = {
        {conf, 3, false, false}, {sind, 3, true, true},  {conf, 5, true, true},
        {sind, 3, false, false}, {conf, 11, true, true}, {sind, 6, true, false},
    };
    for (const Passo& p : passos) {
        SCOPED_TRACE(std::string(p.grade->objectName().toLatin1()) + " " + std::to_string(p.mes) + (p.duplo ? " double" : ""));
        // Escape closes any editor left by the previous step, so each step starts from the grid
        // alone.
        if (QWidget* editor = QApplication::focusWidget(); qobject_cast<QLineEdit*>(editor))
            QTest::keyClick(editor, Qt::Key_Escape);
        if (p.duplo) {
            // As the window system delivers a double click: press, release, double click, release.
            QTest::mouseClick(p.grade->viewport(), Qt::LeftButton, {}, centro(p.grade, p.mes));
            QTest::mouseDClick(p.grade->viewport(), Qt::LeftButton, {}, centro(p.grade, p.mes));
            QTest::mouseRelease(p.grade->viewport(), Qt::LeftButton, {}, centro(p.grade, p.mes));
        } else
            QTest::mouseClick(p.grade->viewport(), Qt::LeftButton, {}, centro(p.grade, p.mes));
        QCoreApplication::processEvents();
        // The clicked row becomes current and selected.
        EXPECT_EQ(p.grade->currentRow(), p.mes - 1);
        EXPECT_TRUE(p.grade->item(p.mes - 1, 0)->isSelected());
        GradeContribuicao* outra = p.grade == conf ? sind : conf;
        EXPECT_EQ(outra->currentRow(), p.mes - 1); // the rows kept together
        if (p.editor) {
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            ASSERT_NE(editor, nullptr) << "no cell editor";
            // The editor lies in the clicked grid's viewport, not in the other grid.
            EXPECT_EQ(editor->parentWidget(), p.grade->viewport());
        } else {
            // Without an editor the clicked grid keeps focus, and its highlight is pure red with
            // white text. The other grid's highlight is not red.
            EXPECT_EQ(QApplication::focusWidget(), p.grade);
            EXPECT_EQ(p.grade->palette().color(QPalette::Active, QPalette::Highlight), QColor(255, 0, 0));
            EXPECT_EQ(p.grade->palette().color(QPalette::Active, QPalette::HighlightedText), QColor(Qt::white));
            EXPECT_NE(outra->palette().color(QPalette::Active, QPalette::Highlight), QColor(255, 0, 0));
            // As painted: the row pure red in the focused grid only, its amount in white.
            auto cores = [&](GradeContribuicao* g) {
                // Only pixels inside the cell count, one pixel in from each edge, so the grid
                // lines are left out.
                const QRect r = g->visualItemRect(g->item(p.mes - 1, 0));
                const QImage imagem = g->viewport()->grab().toImage();
                QSet<QRgb> c;
                for (int y = r.top() + 1; y < r.bottom(); ++y)
                    for (int x = r.left() + 1; x < r.right(); ++x)
                        c.insert(imagem.pixel(x, y));
                return c;
            };
            const QSet<QRgb> focada = cores(p.grade);
            EXPECT_TRUE(focada.contains(qRgb(255, 0, 0)));
            // White appears only when the cell has text. Confederative March reads 150,00 and has
            // white. Union March is due and empty, and union June is not due, so neither has
            // white.
            EXPECT_EQ(focada.contains(qRgb(255, 255, 255)), !p.grade->texto(p.mes).trimmed().isEmpty());
            EXPECT_FALSE(cores(outra).contains(qRgb(255, 0, 0)));
        }
    }
}

TEST_F(ReceiptsScreen, WrongAmountsAreRefusedAndWriteNothing)
{
    abre();
    vaiPara(42);
    // Letters, two points, zero, a negative amount and two commas are all refused.
    for (const char* texto : {"abc", "1.2.3", "0", "-5,00", "1,2,3"}) {
        SCOPED_TRACE(texto);
        prompter.clear();
        digita(child<GradeContribuicao>(form, "grdConfederativa"), 5, S(texto));
        // Exactly one message for each wrong amount, titled Erro, quoting the text typed.
        ASSERT_EQ(prompter.shown().size(), 1);
        EXPECT_EQ(prompter.shown().first().text, u'"' + S(texto) + S("\" não é um valor válido!"));
        EXPECT_EQ(prompter.shown().first().title, S("Erro"));
        // Nothing is written and the cell keeps its due text.
        EXPECT_EQ(count(), 0);
        EXPECT_EQ(child<GradeContribuicao>(form, "grdConfederativa")->texto(5), S(""));
        QCoreApplication::processEvents(); // the editor opens again on the cell
        EXPECT_TRUE(child<GradeContribuicao>(form, "grdConfederativa")->editando());
        // Escape closes the reopened editor before the next text is tried.
        if (QWidget* editor = QApplication::focusWidget())
            QTest::keyClick(editor, Qt::Key_Escape);
    }
}

TEST_F(ReceiptsScreen, ChangingErasingAndDeleting)
{
    // Two union-tax receipts of kind 1: one in March, the union month, and one in April, which is
    // not due.
    db::exec(S("INSERT INTO Recebimentos (Patronal_ID, Periodo, Guia, Valor, Tarifa, Usuario) VALUES "
               "(42, '2026-03-01', 1, 10000, 0, 'x'), (42, '2026-04-01', 1, 2000, 0, 'x')"));
    abre();
    vaiPara(42);
    GradeContribuicao* g = child<GradeContribuicao>(form, "grdSindical");
    EXPECT_EQ(g->texto(3), S("100,00"));
    EXPECT_EQ(g->texto(4), S("20,00")); // received shows even where nothing is due
    // The total counts both receipts: 100,00 + 20,00 = 120,00.
    EXPECT_EQ(child<QLabel>(form, "lblTotalSindical")->text(), S("120,00"));

    // A whole number is taken as reais, so 250 becomes 25000 cents in place of 10000. The total
    // becomes 250,00 + 20,00 = 270,00, still over two rows.
    digita(g, 3, S("250"));
    EXPECT_EQ(valor(42, "2026-03-01", 1).toLongLong(), 25000);
    EXPECT_EQ(g->texto(3), S("250,00"));
    EXPECT_EQ(child<QLabel>(form, "lblTotalSindical")->text(), S("270,00"));
    EXPECT_EQ(count(), 2);

    // An erased amount deletes nothing: the cell reads what is stored.
    digita(g, 3, S(""));
    EXPECT_EQ(g->texto(3), S("250,00"));
    EXPECT_EQ(count(), 2);

    // Delete on a cell without a receipt does nothing.
    g->setFocus();
    // January has no receipt, so Delete asks nothing.
    g->setCurrentCell(0, 0);
    QTest::keyClick(g, Qt::Key_Delete);
    EXPECT_TRUE(prompter.shown().isEmpty());

    // Asked, No keeps it; Yes deletes it and the cell shows what the rules give.
    struct Case {
        int mes;
        int answer;
        const char* cell;
        qint64 rows;
        const char* total;
    };
    // No keeps March. Yes deletes it, and March, the union month, then shows due and empty.
    // Deleting April leaves it not due and the total at 0,00.
    const Case cases[] = {
        {3, ui::No, "250,00", 2, "270,00"},
        {3, ui::Yes, "", 1, "20,00"},
        {4, ui::Yes, "     ", 0, "0,00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mes);
        prompter.clear();
        prompter.answer(c.answer);
        g->setFocus();
        g->setCurrentCell(c.mes - 1, 0);
        // Each Delete asks once, with the same question and title.
        QTest::keyClick(g, Qt::Key_Delete);
        ASSERT_EQ(prompter.shown().size(), 1);
        EXPECT_EQ(prompter.shown().first().text, S("Deseja realmente excluir o registro?"));
        EXPECT_EQ(prompter.shown().first().title, S("Exclusão"));
        EXPECT_EQ(g->texto(c.mes), S(c.cell));
        EXPECT_EQ(count(), c.rows);
        EXPECT_EQ(child<QLabel>(form, "lblTotalSindical")->text(), S(c.total));
    }
}

TEST_F(ReceiptsScreen, AChangeFromAnotherDeskIsNotOverwritten)
{
    db::exec(S("INSERT INTO Recebimentos (Patronal_ID, Periodo, Guia, Valor, Tarifa, Usuario) VALUES "
               "(42, '2026-03-01', 3, 10000, 0, 'x')"));
    abre();
    vaiPara(42);
    // Another desk changes the amount after the screen has read 10000.
    db::exec(S("UPDATE Recebimentos SET Valor = 11111 WHERE Patronal_ID = 42"));
    // The change carries the amount the screen read, so it is refused. 11111 stays, the cell shows
    // it again, and one message is shown.
    digita(child<GradeContribuicao>(form, "grdConfederativa"), 3, S("300,00"));
    EXPECT_EQ(valor(42, "2026-03-01", 3).toLongLong(), 11111);
    EXPECT_EQ(child<GradeContribuicao>(form, "grdConfederativa")->texto(3), S("111,11"));
    EXPECT_EQ(prompter.shown().size(), 1);
}

TEST_F(ReceiptsScreen, PendingEditsAreWrittenByNavigation)
{
    abre();
    ASSERT_EQ(form->patronal(), 7);
    // February is typed but not confirmed before the form moves on.
    digita(child<GradeContribuicao>(form, "grdConfederativa"), 2, S("80,00"), false);
    EXPECT_FALSE(child<GradeContribuicao>(form, "grdOutrasGuias")->item(5, 0)->flags() & Qt::ItemIsEditable); // not due
    // Moving on first writes the pending 80,00 for employer 7. Employer 9's February then shows
    // due and empty, and one row exists.
    child<QToolButton>(form, "btnProximo")->click();
    EXPECT_EQ(form->patronal(), 9);
    EXPECT_EQ(valor(7, "2026-02-01", 3).toLongLong(), 8000);
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(child<GradeContribuicao>(form, "grdConfederativa")->texto(2), S(""));

    // A wrong amount pending when the form moves on: said, nothing written, and the editor
    // does not open again on the next employer's grid.
    digita(child<GradeContribuicao>(form, "grdConfederativa"), 3, S("x"), false);
    // Moving back with a wrong amount pending shows the message, and the form still moves to 7. No
    // row is added and no editor reopens.
    child<QToolButton>(form, "btnAnterior")->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(form->patronal(), 7);
    EXPECT_EQ(prompter.lastText(), S("\"x\" não é um valor válido!"));
    EXPECT_FALSE(child<GradeContribuicao>(form, "grdConfederativa")->editando());
    EXPECT_EQ(count(), 1);
    // Back to employer 9 for the last check.
    child<QToolButton>(form, "btnProximo")->click();

    // Closing the form also writes the pending edit, so 5 becomes 500 cents for December at
    // employer 9.
    digita(child<GradeContribuicao>(form, "grdConfederativa"), 12, S("5"), false);
    form->close();
    EXPECT_EQ(valor(9, "2026-12-01", 3).toLongLong(), 500);
}

TEST_F(ReceiptsScreen, EmployerByCodeAndYear)
{
    // A receipt of 2025, which shows only once the year is changed.
    db::exec(S("INSERT INTO Recebimentos (Patronal_ID, Periodo, Guia, Valor, Tarifa, Usuario) VALUES "
               "(42, '2025-03-01', 3, 700, 0, 'x')"));
    abre();
    child<QLineEdit>(form, "Edit1")->setFocus();
    child<QLineEdit>(form, "Edit1")->selectAll();
    QTest::keyClicks(child<QLineEdit>(form, "Edit1"), S("42"));
    // Enter on a known code positions the form and moves the focus to the name list.
    QTest::keyClick(child<QLineEdit>(form, "Edit1"), Qt::Key_Return);
    EXPECT_EQ(form->patronal(), 42);
    EXPECT_EQ(child<QComboBox>(form, "DBLookupComboBox1")->currentText(), S("Padaria Central"));
    EXPECT_TRUE(child<QComboBox>(form, "DBLookupComboBox1")->hasFocus());
    // March 2026 is due and empty. After setAno(2025) it shows the 700 cents of 2025.
    EXPECT_EQ(child<GradeContribuicao>(form, "grdConfederativa")->texto(3), S(""));
    form->setAno(2025);
    EXPECT_EQ(child<GradeContribuicao>(form, "grdConfederativa")->texto(3), S("7,00"));

    child<QLineEdit>(form, "Edit1")->setFocus();
    child<QLineEdit>(form, "Edit1")->selectAll();
    QTest::keyClicks(child<QLineEdit>(form, "Edit1"), S("999"));
    // For an unknown code there is one warning, the form stays on 42, and the focus returns to the
    // code.
    QTest::keyClick(child<QLineEdit>(form, "Edit1"), Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.lastText(), S("Não foi encontrado Patronal com o Código indicado!"));
    EXPECT_EQ(prompter.shown().first().title, S("Atenção"));
    EXPECT_EQ(form->patronal(), 42);
    EXPECT_TRUE(child<QLineEdit>(form, "Edit1")->hasFocus());

    // An employer registered at another desk after the screen opened is found by its code.
    db::exec(
        S("INSERT INTO Patronais (Patronal_ID, RazaoSocial, RazaoSocialBusca) VALUES (555, 'Zeladoria Nova', 'zeladoria nova')"));
    child<QLineEdit>(form, "Edit1")->setFocus();
    child<QLineEdit>(form, "Edit1")->selectAll();
    QTest::keyClicks(child<QLineEdit>(form, "Edit1"), S("555"));
    // The code is looked up in the database when it is entered, so employer 555, inserted after
    // the screen opened, is found with no new message.
    QTest::keyClick(child<QLineEdit>(form, "Edit1"), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(form->patronal(), 555);
    EXPECT_EQ(child<QComboBox>(form, "DBLookupComboBox1")->currentText(), S("Zeladoria Nova"));

    // Choosing from the combo positions on the employer.
    child<QComboBox>(form, "DBLookupComboBox1")->setCurrentIndex(0);
    // setCurrentIndex alone does not emit activated, which Qt sends only when the user chooses, so
    // the test emits it.
    Q_EMIT child<QComboBox>(form, "DBLookupComboBox1")->activated(0);
    EXPECT_EQ(form->patronal(), 7);
    EXPECT_EQ(child<QLineEdit>(form, "Edit1")->text(), S("7"));
}

// The return file's chooser and the "Retorno" menu take the focus from the employer's code
// without the clerk leaving it: an unfinished code is checked only when the clerk moves on.
TEST_F(ReceiptsScreen, ADialogTakingTheFocusIsNoExitOfTheCode)
{
    abre();
    auto* codigo = child<QLineEdit>(form, "Edit1");
    codigo->setFocus();
    codigo->selectAll();
    // An empty code, not yet checked while the focus stays in the field.
    QTest::keyClick(codigo, Qt::Key_Delete);
    ASSERT_TRUE(codigo->text().isEmpty());

    // Another window takes the activation, and no message follows.
    QDialog outra;
    outra.show();
    QApplication::setActiveWindow(&outra);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&outra));
    QCoreApplication::processEvents();
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.lastText().toStdString();
    outra.hide();

    // Back on the form the code still has focus, and Tab, the real exit, brings the message.
    QApplication::setActiveWindow(form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    EXPECT_TRUE(codigo->hasFocus());
    QTest::keyClick(codigo, Qt::Key_Tab);
    QCoreApplication::processEvents();
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.lastText(), S("Digite um número válido no Campo Patronal!"));
}

TEST_F(ReceiptsScreen, TheThreeMenuItems)
{
    abre();
    struct Case {
        TformRecebimentos::Modo modo;
        bool panel;
        bool retorno;
        int sep;
    };
    // Consultar and Baixar set both the panel and the Retorno button. ConsultarComRetorno leaves
    // the button as the previous mode set it: hidden after Consultar, shown after Baixar. The
    // separator is 166 wide only in Baixar.
    const Case cases[] = {
        {TformRecebimentos::Modo::Consultar, false, false, 219},
        {TformRecebimentos::Modo::ConsultarComRetorno, false, false, 219}, // "Retorno" as it was
        {TformRecebimentos::Modo::Baixar, true, true, 166},
        {TformRecebimentos::Modo::ConsultarComRetorno, false, true, 219},
    };
    for (const Case& c : cases) {
        form->aplicaModo(c.modo);
        // As the clerk sees it: after the bar has laid its buttons out again.
        form->resize(form->size() + QSize(40, 0));
        QCoreApplication::processEvents();
        form->resize(form->size() - QSize(40, 0));
        QCoreApplication::processEvents();
        EXPECT_EQ(child<QWidget>(form, "Panel5")->isEnabled(), c.panel);
        EXPECT_EQ(child<QToolButton>(form, "btnRetorno")->isVisible(), c.retorno);
        EXPECT_EQ(child<QWidget>(form, "plSep1")->minimumWidth(), c.sep);
        // Navigation stays available in every mode.
        EXPECT_TRUE(child<QToolButton>(form, "btnProximo")->isEnabled());
    }
}

TEST_F(ReceiptsScreen, ReturnFileFromTheScreen)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(S("RET0001.RET"));
    // A return file built by the helper. Importing it posts 12345 cents for March 2015, kind 3, at
    // employer 42.
    escreve(arquivo, retorno_helpers::caixa("3", "000000000012345"));
    const QString texto = pasta.filePath(S("leia.txt"));
    escreve(texto, "nada a ver\r\n");
    abre();
    vaiPara(42);
    form->setAno(2015);
    digita(child<GradeContribuicao>(form, "grdConfederativa"), 1, S("10,00"), false); // pending: written before the file is read

    // The chooser returns this file, and the move question below gets No, so the file stays where
    // it is.
    prompter.answerFile(arquivo);
    prompter.answer(ui::No); // not moved
    QString previa;
    // Any dialog is accepted, and the report preview's text is kept for the checks.
    prompter.onDialog([&previa](QDialog* d) {
        if (auto* p = qobject_cast<textprint::TextPreviewDialog*>(d))
            previa = p->pageText();
        return int(QDialog::Accepted);
    });
    child<QToolButton>(form, "btnRetorno")->click();
    EXPECT_EQ(prompter.fileRequests().size(), 1);
    // The preview shows the page as it holds it, accents included.
    EXPECT_TRUE(previa.contains(S("Gerado em : 10/06/2026 às  09:30"))) << previa.toStdString();
    EXPECT_EQ(valor(42, "2015-03-01", 3).toLongLong(), 12345);
    // The pending January 10,00 is written too, so the total is 123,45 + 10,00 = 133,45.
    EXPECT_EQ(valor(42, "2015-01-01", 3).toLongLong(), 1000);
    EXPECT_EQ(child<GradeContribuicao>(form, "grdConfederativa")->texto(3), S("123,45")); // shown at once
    EXPECT_EQ(child<QLabel>(form, "lblTotalConfederativa")->text(), S("133,45"));
    // Two messages appear: the move question, then the note before the report.
    ASSERT_EQ(prompter.shown().size(), 2);
    EXPECT_EQ(prompter.shown().at(0).text, S("Deseja mover o arquivo para a pasta Baixados após importação?"));
    EXPECT_EQ(prompter.shown().at(0).title, S("Retorno Bancário"));
    EXPECT_TRUE(prompter.shown().at(1).text.startsWith(S("Clique em OK para visualizar o relatório de Baixas.")));
    EXPECT_EQ(prompter.shown().at(1).title, S("Recebimentos"));
    EXPECT_TRUE(QFile::exists(arquivo));
    // The screen's return holds the total read from the file.
    EXPECT_EQ(form->retorno().totalRetornos, 12345);

    // A file that is not a return file.
    prompter.clear();
    // The move question gets Yes, then the file is refused as not a return file, with an error
    // icon, and no report is left open.
    prompter.answerFile(texto);
    prompter.answer(ui::Yes);
    child<QToolButton>(form, "btnRetorno")->click();
    ASSERT_EQ(prompter.shown().size(), 2);
    EXPECT_EQ(prompter.shown().at(1).text, S("Este arquivo não parece ser um arquivo de retorno válido.\n\n"
                                             "leia.txt: a primeira linha não é de um arquivo de retorno."));
    EXPECT_EQ(prompter.shown().at(1).title, S("Arquivo inválido"));
    EXPECT_EQ(prompter.shown().at(1).icon, ui::Icon::Error);
    EXPECT_FALSE(form->retorno().RDprint1.isOpen());

    // No file chosen: nothing.
    prompter.clear();
    // An empty answer from the chooser ends the read without any message.
    prompter.answerFile(QString());
    child<QToolButton>(form, "btnRetorno")->click();
    EXPECT_TRUE(prompter.shown().isEmpty());

    // Pre-printed boletos: not yet.
    db::exec(S("UPDATE Sindicato SET PreImpresso = 1"));
    child<QToolButton>(form, "btnRetorno")->click();
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.lastText(), S("Em fase de desenvolvimento. Aguarde."));
    // The three earlier clicks asked for three files. With pre-printed boletos, the fourth click
    // shows its message without asking for a file.
    EXPECT_EQ(prompter.fileRequests().size(), 3);
}

// A return file that is not imported (rolled back, vanished, or that cannot be opened) is
// named with its reason on the screen that read it, and its report is shown; nothing is posted.
// The message says where the file is: still in its folder, or gone from it since it was chosen.
TEST_F(ReceiptsScreen, AReturnFileNotImportedIsNamedWithItsReason)
{
    QTemporaryDir pasta;
    const QString bom = pasta.filePath(S("RET0002.RET"));
    escreve(bom, retorno_helpers::caixa("3", "000000000012345"));
    // RET0003.RET is made a folder, so it exists but cannot be opened as a file. RET0001.RET is
    // never written, so it has vanished.
    ASSERT_TRUE(QDir(pasta.path()).mkpath(S("RET0003.RET")));
    struct Case {
        const char* nome;
        QString arquivo;
        const char* gatilho; // makes the posting fail
        const char* motivo;
        const char* aviso; // the whole message
    } cases[] = {
        {"rolled back", bom,
         "CREATE TRIGGER falha BEFORE INSERT ON Recebimentos BEGIN SELECT RAISE(ABORT, 'disco cheio'); END", "disco cheio",
         "O arquivo RET0002.RET não foi importado: Erro no banco de dados: disco cheio.\n\nNada foi baixado e o arquivo continua na pasta. "
         "Clique em OK para visualizar o relatório de Baixas."},
        {"vanished", pasta.filePath(S("RET0001.RET")), nullptr, "o arquivo não existe mais (foi movido ou excluído)",
         "O arquivo RET0001.RET não foi importado: o arquivo não existe mais (foi movido ou excluído).\n\nNada foi baixado. "
         "O arquivo saiu da pasta depois de escolhido, talvez por outra estação: confira se ele já foi importado. "
         "Clique em OK para visualizar o relatório de Baixas."},
        {"cannot be opened", pasta.filePath(S("RET0003.RET")), nullptr, "o arquivo não pôde ser aberto",
         "O arquivo RET0003.RET não foi importado: o arquivo não pôde ser aberto.\n\nNada foi baixado e o arquivo continua "
         "na pasta. Clique em OK para visualizar o relatório de Baixas."},
    };
    abre();
    vaiPara(42);
    form->setAno(2015);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        // A permanent trigger aborts every posting, so the import rolls back. It is dropped at the
        // end of the case so later cases do not meet it.
        if (c.gatilho)
            db::exec(S(c.gatilho));
        const QString nome = QFileInfo(c.arquivo).fileName();
        QString relatorio;
        prompter.onDialog([&relatorio](QDialog* d) {
            if (auto* previa = qobject_cast<textprint::TextPreviewDialog*>(d))
                relatorio = previa->pageText();
            return int(QDialog::Accepted);
        });
        prompter.clear();
        prompter.answerFile(c.arquivo);
        // Even with Yes to moving, the good file stays in its folder (checked below) and nothing
        // is posted.
        prompter.answer(ui::Yes); // moved when imported
        child<QToolButton>(form, "btnRetorno")->click();
        // The first message is the move question; the second is the warning naming the file and
        // its reason.
        ASSERT_EQ(prompter.shown().size(), 2) << prompter.texts().join(u'|').toStdString();
        const Shown& aviso = prompter.shown().at(1);
        EXPECT_EQ(aviso.title, S("Arquivo não importado"));
        EXPECT_EQ(aviso.icon, ui::Icon::Warning);
        EXPECT_EQ(aviso.text.toStdString(), std::string(c.aviso));
        // The report names the file and its reason as well.
        EXPECT_TRUE(relatorio.contains(S("ARQUIVO NAO IMPORTADO: ") + nome + S(" - "))) << relatorio.toStdString();
        EXPECT_TRUE(relatorio.contains(S(c.motivo))) << relatorio.toStdString();
        EXPECT_FALSE(form->retorno().RDprint1.isOpen());
        // No case posts anything.
        EXPECT_EQ(count(), 0);
        EXPECT_TRUE(QFile::exists(bom));
        if (c.gatilho)
            db::exec(S("DROP TRIGGER falha"));
    }
}

TEST_F(ReceiptsScreen, SeveralFilesFromTheScreen)
{
    QTemporaryDir pasta;
    // Two return files in one folder, read through the import dialog instead of the single-file
    // chooser.
    escreve(pasta.filePath(S("a.ret")), retorno_helpers::caixa("4", "000000000001000"));
    escreve(pasta.filePath(S("b.ret")), retorno_helpers::caixa("5", "000000000002000"));
    abre();
    vaiPara(42);
    form->setAno(2015);
    QString classe;
    // Only the import dialog is driven; any other dialog is rejected. It is pointed at the folder
    // through its path button, told not to move the files, and imports both.
    prompter.onDialog([&](QDialog* d) {
        auto* dlg = qobject_cast<TfrmImportacaoRetornos*>(d);
        if (!dlg)
            return int(QDialog::Rejected);
        classe = S(d->metaObject()->className());
        EXPECT_EQ(&dlg->retorno(), &form->retorno()); // prints into the screen's report
        prompter.answerFile(pasta.path());
        child<QToolButton>(dlg, "btnCaminho")->click();
        child<QCheckBox>(dlg, "cbMoverArquivos")->setChecked(false);
        EXPECT_EQ(child<QListWidget>(dlg, "lbArquivos")->count(), 2);
        child<QPushButton>(dlg, "btnImportar")->click();
        // The dialog's own result becomes the prompter's answer.
        return dlg->result();
    });
    child<QAction>(form, "mnuVariosArquivos")->trigger();
    EXPECT_EQ(classe, S("TfrmImportacaoRetornos"));
    // Both files post, 1000 cents in April and 2000 in May, and the total reads 10,00 + 20,00 =
    // 30,00.
    EXPECT_EQ(valor(42, "2015-04-01", 3).toLongLong(), 1000);
    EXPECT_EQ(valor(42, "2015-05-01", 3).toLongLong(), 2000);
    EXPECT_EQ(child<GradeContribuicao>(form, "grdConfederativa")->texto(5), S("20,00"));
    EXPECT_EQ(child<QLabel>(form, "lblTotalConfederativa")->text(), S("30,00"));
    EXPECT_EQ(forms::instance<TfrmImportacaoRetornos>(), nullptr); // freed afterwards
}

TEST_F(ReceiptsScreen, AllocationOpensWithTheCell)
{
    // A received confederative March of 123456 cents.
    db::exec(S("INSERT INTO Recebimentos (Patronal_ID, Periodo, Guia, Valor, Tarifa, Usuario) VALUES "
               "(42, '2026-03-01', 3, 123456, 0, 'x')"));
    abre();
    vaiPara(42);
    struct Seen {
        QString title, letter, total;
        int patronal = 0;
        QDate periodo;
    } seen;
    // The allocation dialog's title, letter, total, employer and month are copied, then the dialog
    // is rejected.
    prompter.onDialog([&](QDialog* d) {
        auto* dlg = qobject_cast<TfrmIndicaSociosContribuicao*>(d);
        if (dlg)
            seen = {dlg->windowTitle(), dlg->CONTRIBUICAO, child<QLabel>(dlg, "lblTotal")->text(), dlg->Patronal, dlg->Periodo};
        return int(QDialog::Rejected);
    });
    child<GradeContribuicao>(form, "grdConfederativa")->setFocus();
    child<GradeContribuicao>(form, "grdConfederativa")->setCurrentCell(2, 0);
    // Ctrl+S on the current cell opens the allocation for that month.
    QTest::keyClick(child<GradeContribuicao>(form, "grdConfederativa"), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(seen.title, S("Alocação de pagamento de Sócios - Confederativa"));
    EXPECT_EQ(seen.letter, S("C"));
    // The dialog shows the amount without the thousands point that the grid uses.
    EXPECT_EQ(seen.total, S("1234,56"));
    EXPECT_EQ(seen.patronal, 42);
    EXPECT_EQ(seen.periodo, QDate(2026, 3, 1));

    // Not on the other grids.
    seen = {};
    // This handler marks any dialog at all, so an empty title proves none opened.
    prompter.onDialog([&](QDialog*) {
        seen.title = S("aberto");
        return int(QDialog::Rejected);
    });
    child<GradeContribuicao>(form, "grdNegocial")->setFocus();
    QTest::keyClick(child<GradeContribuicao>(form, "grdNegocial"), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(seen.title.isEmpty());
}
