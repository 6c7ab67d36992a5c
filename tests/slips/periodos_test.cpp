// The two period editors (negotiated contribution and other slips) with their category links,
// driven as a clerk would.
#include "core/data/Session.h"
#include "core/forms/FormOpener.h"
#include "platform/db/Database.h"
#include "platform/dbui/DBGrid.h"
#include "platform/dbui/DataControls.h"
#include "slips/CadPeriodos.h"
#include "slips/PesqPerOutrasGuias.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

using testing_support::child;
using testing_support::FakePrompter;
using testing_support::TempDatabase;

namespace {

// Parameterised widget tests drive both period editors against a temporary database, and two
// standalone tests cover a date shared by two periods and the other slips' search dialog. Each
// Editor row names the period table, its key column and the link table that the fixture's helpers
// put into SQL, and its flag chooses which form class abre creates. SetUp seeds categories 3, 5
// and 8. Tests seed periods with semeia and only then call abre, so the form loads them.
// FakePrompter records every message box and supplies answers to questions.
struct Editor {
    const char* nome;
    const char* periodos;
    const char* chave;
    const char* vinculos;
    bool numeradoPeloBanco;
};

// Transcribed independently: which tables each editor writes and how it numbers periods.
const Editor kEditores[] = {
    {"Negocial", "Periodos", "PeriodoRecebimento_ID", "CategoriasPeriodo", true},
    {"OutrasGuias", "PeriodosOrcamentaria", "PeriodoOrcamentaria_ID", "CategPeriodoOrcament", false},
};

// One fixture serves both editors through GetParam. The members are built before SetUp runs, so
// the temporary database already exists when the categories are inserted.
class Periods : public ::testing::TestWithParam<Editor> {
protected:
    void SetUp() override
    {
        session().NivelUsuario = 9;
        // Tests use these ids directly: locate with 3 picks Comércio, and the deletion test seeds
        // its link rows with 3, 8 and 5.
        const std::pair<int, const char*> categorias[] = {{3, "Comércio"}, {5, "Indústria"}, {8, "Serviços"}};
        for (const auto& [id, nome] : categorias)
            db::exec(QStringLiteral("INSERT INTO Categorias (Categoria_ID, Descricao) VALUES (?, ?)"),
                     {id, QString::fromUtf8(nome)});
    }
    // The form is deleted here, before the members are destroyed, so it goes before the prompter
    // and the database. If the QPointer was already cleared, the delete does nothing.
    void TearDown() override { delete form.data(); }
    // Writes periods straight into the parameter's table with the given keys, without going
    // through the form. Call it before abre, because an open form only sees new rows after a
    // refresh, as the numbering test shows with key 41.
    void semeia(const QList<std::pair<int, QString>>& linhas)
    {
        const Editor e = GetParam();
        for (const auto& [id, data] : linhas)
            db::exec(QStringLiteral("INSERT INTO %1 (%2, Periodo) VALUES (?, ?)").arg(e.periodos, e.chave), {id, data});
    }
    // Showing the form and making it the active window lets the key clicks in novoPeriodo reach
    // the focused date edit. The wait's result is ignored.
    void abre()
    {
        if (GetParam().numeradoPeloBanco)
            form = forms::create<TformCadPeriodo>();
        else
            form = forms::create<TformCadPeriodoOutrasGuias>();
        form->show();
        QApplication::setActiveWindow(form);
        (void)QTest::qWaitForWindowActive(form);
    }
    // Selects by visible text. The first linking step passes an empty name, which attempts a link
    // with no category chosen.
    void escolhe(const QString& categoria)
    {
        child<QComboBox>(form, "lcbCategoria")->setCurrentIndex(child<QComboBox>(form, "lcbCategoria")->findText(categoria));
    }
    // Reads column 0 of every grid row in the grid's own order. The linking test expects name
    // order, with Comércio before Indústria, even though Indústria was linked first.
    QStringList listadas() const
    {
        QStringList out;
        for (int r = 0; r < child<dbui::DBGrid>(form, "DBGrid2")->datasetModel()->rowCount(); ++r)
            out << child<dbui::DBGrid>(form, "DBGrid2")->cellText(r, 0);
        return out;
    }
    // Counts link rows in the table itself, so it checks what was stored rather than what the grid
    // shows.
    int vinculos(int periodo) const
    {
        const Editor e = GetParam();
        auto q = db::exec(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(e.vinculos, e.chave), {periodo});
        q.next();
        return q.value(0).toInt();
    }
    // Types a period as eight digits: day, month and year. selectAll makes the digits replace
    // whatever the date edit already holds, so 01032025 saves the first of that March.
    void novoPeriodo(const QString& digitos)
    {
        child<QToolButton>(form, "btnNovo")->click();
        child<dbui::DBDateEdit>(form, "edPeriodo")->setFocus();
        child<dbui::DBDateEdit>(form, "edPeriodo")->selectAll();
        QTest::keyClicks(child<dbui::DBDateEdit>(form, "edPeriodo"), digitos);
        child<QPushButton>(form, "btnGrava")->click();
    }
    TempDatabase database;
    FakePrompter prompter;
    // A QPointer, so a form deleted elsewhere reads as null instead of dangling.
    QPointer<TformCadPeriodoBase> form;
};

} // namespace

TEST_P(Periods, NewPeriodsAreNumberedAndThePanelOpensOnlyForASavedOne)
{
    abre();
    EXPECT_FALSE(child<QWidget>(form, "plCategorias")->isEnabled()) << "empty table";
    child<QToolButton>(form, "btnNovo")->click();
    EXPECT_FALSE(child<QWidget>(form, "plCategorias")->isEnabled()) << "while inserting";
    child<QPushButton>(form, "btnCancela")->click();

    // In an empty table, the first period saved gets key 1.
    novoPeriodo(QStringLiteral("01032025"));
    EXPECT_EQ(form->tbCadastro->value(GetParam().chave).toInt(), 1);
    EXPECT_EQ(form->tbCadastro->value(QStringLiteral("Periodo")).toString(), QStringLiteral("2025-03-01"));
    EXPECT_TRUE(child<QWidget>(form, "plCategorias")->isEnabled()) << "a saved period links categories at once";
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(QLatin1Char('|')).toStdString();

    // Key 41 is inserted behind the form's back. The refresh is what lets the form see it before
    // it numbers the next period.
    db::exec(QStringLiteral("INSERT INTO %1 (%2, Periodo) VALUES (41, '2025-01-01')").arg(GetParam().periodos, GetParam().chave));
    form->tbCadastro->refresh();
    novoPeriodo(QStringLiteral("01042025"));
    EXPECT_EQ(form->tbCadastro->value(GetParam().chave).toInt(), 42) << "highest code plus one";
    EXPECT_EQ(form->tbCadastro->value(QStringLiteral("Periodo")).toString(), QStringLiteral("2025-04-01"));

    // Editing closes the category panel just as inserting does. Cancelling reopens it because the
    // row is still a saved one.
    child<QToolButton>(form, "btnAltera")->click();
    EXPECT_FALSE(child<QWidget>(form, "plCategorias")->isEnabled()) << "while editing";
    child<QPushButton>(form, "btnCancela")->click();
    EXPECT_TRUE(child<QWidget>(form, "plCategorias")->isEnabled());
}

// A period is a month: whatever day is typed, new and edited periods store its first day.
TEST_P(Periods, TheTypedDayIsStoredAsTheFirstOfItsMonth)
{
    abre();
    // Each typed day is stored as day 1 of its month: days 15 and 31 move back to 1, and a typed
    // 01 stays as it is.
    const struct {
        const char* digitado;
        const char* gravado;
    } casos[] = {{"15032025", "2025-03-01"}, {"31122025", "2025-12-01"}, {"01062025", "2025-06-01"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado);
        novoPeriodo(QString::fromLatin1(c.digitado));
        // The key the form now stands on is used to read the date back from the table, so the
        // check sees the saved value rather than the form's buffer.
        const QVariant id = form->tbCadastro->value(GetParam().chave);
        EXPECT_EQ(
            db::scalar(QStringLiteral("SELECT Periodo FROM %1 WHERE %2 = ?").arg(GetParam().periodos, GetParam().chave), {id})
                .toString(),
            QString::fromLatin1(c.gravado));
    }
    // Editing the day of a saved period keeps it on the first of the month.
    child<QToolButton>(form, "btnAltera")->click();
    // After Altera the edit still holds the last saved period, hence selectAll before typing.
    // Typing day 20 of the same June still saves day 1.
    child<dbui::DBDateEdit>(form, "edPeriodo")->setFocus();
    child<dbui::DBDateEdit>(form, "edPeriodo")->selectAll();
    QTest::keyClicks(child<dbui::DBDateEdit>(form, "edPeriodo"), QStringLiteral("20062025"));
    child<QPushButton>(form, "btnGrava")->click();
    EXPECT_EQ(form->tbCadastro->value(QStringLiteral("Periodo")).toString(), QStringLiteral("2025-06-01"));
}

TEST_P(Periods, LinkingRefusesAnEmptyChoiceAndADuplicateAndUnlinksOnYes)
{
    semeia({{7, QStringLiteral("2025-05-01")}});
    abre();
    struct Passo {
        const char* categoria; // empty: nothing chosen
        const char* mensagem;  // expected box, empty: none
        ui::Icon icone;
        QStringList grade;
    };
    // The steps run in order and share state. The empty choice gets a warning. Indústria and then
    // Comércio are linked. Indústria again is refused as a duplicate with an information box, and
    // the grid stays at two rows.
    const Passo passos[] = {
        {"", "É necessário selecionar a categoria!", ui::Icon::Warning, {}},
        {"Indústria", "", ui::Icon::None, {QStringLiteral("Indústria")}},
        {"Comércio", "", ui::Icon::None, {QStringLiteral("Comércio"), QStringLiteral("Indústria")}},
        {"Indústria",
         "Categoria já cadastrada para este período!",
         ui::Icon::Information,
         {QStringLiteral("Comércio"), QStringLiteral("Indústria")}},
    };
    for (const Passo& p : passos) {
        SCOPED_TRACE(p.categoria);
        // The prompter is cleared on every step, so each step checks only its own boxes.
        prompter.clear();
        escolhe(QString::fromUtf8(p.categoria));
        child<QPushButton>(form, "btnAdicionar")->click();
        // An empty message string means no box is expected. Only its first character is tested.
        if (*p.mensagem) {
            ASSERT_EQ(prompter.shown().size(), 1);
            EXPECT_EQ(prompter.shown().first().text, QString::fromUtf8(p.mensagem));
            EXPECT_EQ(prompter.shown().first().title, QStringLiteral("Atenção"));
            EXPECT_EQ(prompter.shown().first().icon, p.icone);
        } else {
            EXPECT_TRUE(prompter.shown().isEmpty());
        }
        EXPECT_EQ(listadas(), p.grade);
        EXPECT_EQ(child<QComboBox>(form, "lcbCategoria")->currentIndex(), -1) << "the combo is cleared after every attempt";
    }
    // Only two link rows reach the table for period 7: the empty attempt and the duplicate added
    // nothing.
    EXPECT_EQ(vinculos(7), 2);

    // Excluir on "Comércio": "Não" keeps it, "Sim" removes it.
    form->qrCategoriasPeriodo->locate(QStringLiteral("Categoria_ID"), 3);
    // Locate makes the link to category 3 the current row, so Excluir acts on Comércio.
    prompter.clear();
    prompter.answer(ui::No);
    child<QPushButton>(form, "btnExcluir")->click();
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown().first().text, QStringLiteral("Deseja excluir esta Categoria deste Período?"));
    EXPECT_EQ(prompter.shown().first().title, QStringLiteral("Exclusão de categorias"));
    EXPECT_EQ(listadas().size(), 2);
    // With Yes armed, the same removal is reached through the Delete key in the focused grid.
    // Comércio is located again first, and afterwards the grid keeps only Indústria and the table
    // keeps one link.
    prompter.answer(ui::Yes);
    form->qrCategoriasPeriodo->locate(QStringLiteral("Categoria_ID"), 3);
    child<dbui::DBGrid>(form, "DBGrid2")->setFocus();
    QTest::keyClick(child<dbui::DBGrid>(form, "DBGrid2"), Qt::Key_Delete);
    EXPECT_EQ(listadas(), QStringList{QStringLiteral("Indústria")});
    EXPECT_EQ(vinculos(7), 1);
}

TEST_P(Periods, EachPeriodListsItsOwnCategoriesAndDeletingOneRemovesItsLinks)
{
    // Period 1 gets categories 3 and 8, and period 2 gets 5. The grid follows whichever period the
    // navigation buttons make current.
    semeia({{1, QStringLiteral("2025-01-01")}, {2, QStringLiteral("2025-02-01")}});
    const Editor e = GetParam();
    db::exec(QStringLiteral("INSERT INTO %1 (%2, Categoria_ID) VALUES (1, 3), (1, 8), (2, 5)").arg(e.vinculos, e.chave));
    abre();
    child<QToolButton>(form, "btnPrimeiro")->click();
    EXPECT_EQ(listadas(), (QStringList{QStringLiteral("Comércio"), QStringLiteral("Serviços")}));
    child<QToolButton>(form, "btnProximo")->click();
    EXPECT_EQ(listadas(), QStringList{QStringLiteral("Indústria")});

    child<QToolButton>(form, "btnPrimeiro")->click();
    // The answer is armed before the click because the deletion asks for confirmation. Deleting
    // period 1 removes both of its links and leaves period 2's single link.
    prompter.answer(ui::Yes);
    child<QToolButton>(form, "btnExclui")->click();
    EXPECT_EQ(vinculos(1), 0);
    EXPECT_EQ(vinculos(2), 1);
}

// Each test name ends with the Editor row's nome, so the two runs are told apart in the output.
INSTANTIATE_TEST_SUITE_P(Editors, Periods, ::testing::ValuesIn(kEditores),
                         [](const auto& info) { return std::string(info.param.nome); });

// Two negotiated periods with one date: after saving the second, the editor stands on the
// row it saved (by its key), not on the first row with that date.
TEST(NegotiatedPeriods, SavingStaysOnTheSavedRowWhenTwoShareADate)
{
    // Without the fixture, the database and the prompter are locals declared before the form, so
    // both still exist when the form is deleted at the end.
    TempDatabase database;
    FakePrompter prompter;
    session().NivelUsuario = 9;
    // Key 10 already holds the June date that the test types again. The saved row must get key 11,
    // the highest plus one, and the form must stand on it rather than on key 10.
    db::exec(QStringLiteral("INSERT INTO Periodos (PeriodoRecebimento_ID, Periodo) VALUES (10, '2025-06-01')"));
    QPointer<TformCadPeriodo> form = forms::create<TformCadPeriodo>();
    form->show();
    QApplication::setActiveWindow(form);
    (void)QTest::qWaitForWindowActive(form);
    child<QToolButton>(form, "btnNovo")->click();
    child<dbui::DBDateEdit>(form, "edPeriodo")->setFocus();
    QTest::keyClicks(child<dbui::DBDateEdit>(form, "edPeriodo"), QStringLiteral("01062025"));
    child<QPushButton>(form, "btnGrava")->click();
    EXPECT_EQ(form->tbCadastro->value(QStringLiteral("PeriodoRecebimento_ID")).toInt(), 11);
    EXPECT_FALSE(child<QToolButton>(form, "btnProcura")->isEnabled()) << "this editor has no search";
    delete form.data();
}

// The other slips' period search: one row per period and category, a period without categories
// once; filters by the period as shown and by the category's start; the editor moves to the row
// the dialog was closed on.
TEST(OtherSlipPeriods, SearchListsPeriodAndCategoryRowsAndTheEditorMovesToTheChosenOne)
{
    TempDatabase database;
    FakePrompter prompter;
    session().NivelUsuario = 9;
    // Categories are listed by name. Period 1 is linked to categories 5 and 3, period 2 to 5, and
    // period 3 to none.
    db::exec(QStringLiteral("INSERT INTO Categorias (Categoria_ID, Descricao) VALUES (3, 'Comércio'), (5, 'Indústria')"));
    db::exec(QStringLiteral("INSERT INTO PeriodosOrcamentaria (PeriodoOrcamentaria_ID, Periodo) "
                            "VALUES (1, '2025-03-01'), (2, '2025-04-03'), (3, '2025-05-10')"));
    db::exec(
        QStringLiteral("INSERT INTO CategPeriodoOrcament (PeriodoOrcamentaria_ID, Categoria_ID) VALUES (1, 5), (1, 3), (2, 5)"));

    struct Caso {
        const char* categoria;
        const char* periodo;
        QStringList linhas; // "code|date|category"
    };
    // With no filter, period 1 gives one row per category in name order, and period 3 gives one
    // row with an empty category. The period filter matches the start of the shown date: 03 finds
    // only 03/04/2025 and not 01/03/2025, while 01/03 finds period 1. Ind matches the start of
    // Indústria. Text holding a quote and SQL words must simply match nothing.
    const Caso casos[] = {
        {"", "", {"1|01/03/2025|Comércio", "1|01/03/2025|Indústria", "2|03/04/2025|Indústria", "3|10/05/2025|"}},
        {"", "03", {"2|03/04/2025|Indústria"}},
        {"", "01/03", {"1|01/03/2025|Comércio", "1|01/03/2025|Indústria"}},
        {"Ind", "", {"1|01/03/2025|Indústria", "2|03/04/2025|Indústria"}},
        {"x'; DROP TABLE Categorias; --", "", {}},
    };
    // The dialog is built once and reused. Rows are read right after each setText with no button
    // pressed, so the grid follows the typed text by itself.
    TfrmPesqPerOutrasGuias dialogo;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.categoria + std::string(" / ") + c.periodo);
        child<QLineEdit>(&dialogo, "edCategoria")->setText(QString::fromUtf8(c.categoria));
        child<QLineEdit>(&dialogo, "edPeriodo")->setText(QString::fromUtf8(c.periodo));
        QStringList linhas;
        for (int r = 0; r < child<dbui::DBGrid>(&dialogo, "DBGrid1")->datasetModel()->rowCount(); ++r)
            linhas << child<dbui::DBGrid>(&dialogo, "DBGrid1")->cellText(r, 0) + u'|'
                    + child<dbui::DBGrid>(&dialogo, "DBGrid1")->cellText(r, 1) + u'|'
                    + child<dbui::DBGrid>(&dialogo, "DBGrid1")->cellText(r, 2);
        EXPECT_EQ(linhas, c.linhas);
    }

    QPointer<TformCadPeriodoOutrasGuias> form = forms::create<TformCadPeriodoOutrasGuias>();
    form->show();
    child<QToolButton>(form, "btnPrimeiro")->click();
    // The hook handles only the search dialog and returns 0 for any other. It narrows the grid to
    // period 2 and closes with Escape on the grid, and the editor still moves to the row the grid
    // stood on.
    prompter.onDialog([](QDialog* d) {
        auto* p = qobject_cast<TfrmPesqPerOutrasGuias*>(d);
        if (!p)
            return 0;
        child<QLineEdit>(p, "edPeriodo")->setText(QStringLiteral("03"));
        QTest::keyClick(child<dbui::DBGrid>(p, "DBGrid1"), Qt::Key_Escape);
        return int(QDialog::Accepted);
    });
    child<QToolButton>(form, "btnProcura")->click();
    EXPECT_EQ(form->tbCadastro->value(QStringLiteral("PeriodoOrcamentaria_ID")).toInt(), 2);
    // Once the search dialog is closed, no instance of it is left alive.
    EXPECT_EQ(forms::instance<TfrmPesqPerOutrasGuias>(), nullptr);
    delete form.data();
}
