/*
 * Exercises the lookup helpers against the test tables: ProximoCodigo for the next free code,
 * LocalizaCodigo for the code edit of a record form, and AbrePesquisa and AbrePesquisaFiltro,
 * which open a TformPesquisa dialog and return the chosen code as text. No dialog is left waiting
 * for a person: the prompter's onDialog callback receives it, types into its edit Edit1, reads its
 * grid DBGrid1 and closes it with keys, while the test checks the returned code and the messages
 * the prompter recorded. Forms from forms::make are held through a QPointer, so TearDown deletes
 * only one that has not already freed itself.
 */
#include "cadastro_helpers.h"
#include "core/data/Session.h"
#include "core/forms/FormOpener.h"
#include "core/forms/Pesquisa.h"
#include "core/forms/Pesquisas.h"
#include "platform/dbui/DBGrid.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <gtest/gtest.h>

using namespace dataset_testing;
using testing_support::child;
using testing_support::FakePrompter;
using testing_support::TempDatabase;

namespace {

class Lookups : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Creates CoisasTeste, TiposTeste and the other tables the test form and lookups read.
        createTestTables();
        // The session's user level is set to 9 before any form is made.
        session().NivelUsuario = 9;
    }
    // QPointer data() is null once the form has deleted itself, and deleting null does nothing.
    void TearDown() override { delete form.data(); }
    // Inserts the names as descriptions with codes 1, 2, 3 in list order.
    void addNames(const QStringList& names)
    {
        int id = 1;
        for (const QString& n : names)
            db::exec(QStringLiteral("INSERT INTO CoisasTeste (Coisa_ID, Descricao) VALUES (?, ?)"), {id++, n});
    }
    // Answers the next lookup dialog by typing `text` (then Escape), recording what it listed.
    void typeInDialog(const QString& text, QStringList* listed = nullptr)
    {
        // Captures by value so the callback still holds text and listed when the dialog opens
        // later, inside the lookup call.
        prompter.onDialog([=](QDialog* d) {
            auto* dialog = qobject_cast<TformPesquisa*>(d);
            EXPECT_TRUE(dialog);
            if (!dialog)
                return int(QDialog::Rejected);
            // Every lookup in these tests expects this window title.
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Escolhe"));
            QTest::keyClicks(child<QLineEdit>(dialog, "Edit1"), text);
            // Collects column 1 of each listed row, the description, after typing has filtered the
            // list.
            if (listed)
                for (int r = 0; r < child<dbui::DBGrid>(dialog, "DBGrid1")->datasetModel()->rowCount(); ++r)
                    *listed << child<dbui::DBGrid>(dialog, "DBGrid1")->cellText(r, 1);
            // The cases below expect Escape after typing to answer with the code of the first row
            // listed, or "0" when nothing is listed.
            QTest::keyClick(child<QLineEdit>(dialog, "Edit1"), Qt::Key_Escape);
            return int(QDialog::Accepted);
        });
    }
    TempDatabase database;
    FakePrompter prompter;
    QPointer<TformCadTeste> form;
};

} // namespace

TEST_F(Lookups, ProximoCodigoIsTheLargestPlusOne)
{
    // On an empty table the answer is 1; the "1", "1" pair makes the filter always true.
    EXPECT_EQ(ProximoCodigo(QStringLiteral("CoisasTeste"), QStringLiteral("Coisa_ID"), QStringLiteral("1"), QStringLiteral("1")),
              1);
    // Codes 1, 5 and 41, with Valor 1, 1 and 2.
    for (int id : {1, 5, 41})
        db::exec(QStringLiteral("INSERT INTO CoisasTeste (Coisa_ID, Descricao, Valor) VALUES (?, 'x', ?)"),
                 {id, id == 41 ? 2 : 1});
    // Largest code 41 plus one gives 42.
    EXPECT_EQ(ProximoCodigo(QStringLiteral("CoisasTeste"), QStringLiteral("Coisa_ID")), 42);
    // With a filter only the rows of that value count.
    EXPECT_EQ(
        ProximoCodigo(QStringLiteral("CoisasTeste"), QStringLiteral("Coisa_ID"), QStringLiteral("Valor"), QStringLiteral("1")),
        6);
    EXPECT_EQ(
        ProximoCodigo(QStringLiteral("CoisasTeste"), QStringLiteral("Coisa_ID"), QStringLiteral("Valor"), QStringLiteral("9")),
        1);
    // A table name carrying extra SQL is rejected with db::Error rather than run.
    EXPECT_THROW(ProximoCodigo(QStringLiteral("CoisasTeste; DROP TABLE CoisasTeste"), QStringLiteral("Coisa_ID")), db::Error);
}

TEST_F(Lookups, LocalizaCodigoCases)
{
    addNames({QStringLiteral("Um"), QStringLiteral("Dois")});
    form = forms::make<TformCadTeste>();
    showActive(form);
    // The lookups below work on the form's own dataset.
    db::Dataset& tb = *form->tbCadastro;

    // "0" in a new record: the message, the new record stays.
    child<QToolButton>(form, "btnNovo")->click();
    form->DBEdit2->setText(QStringLiteral("0"));
    // A code of 0 is refused with the null-value error and the record stays in Insert.
    LocalizaCodigo(tb, QStringLiteral("Coisa_ID"), form->DBEdit2);
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown()[0].text, QStringLiteral("Este campo não pode conter um valor nulo!"));
    EXPECT_EQ(prompter.shown()[0].title, QStringLiteral("Erro"));
    EXPECT_EQ(prompter.shown()[0].icon, ui::Icon::Error);
    EXPECT_EQ(tb.state(), db::Dataset::Insert);

    // A free code starts a new record with it.
    form->DBEdit2->setText(QStringLiteral("7"));
    // A code no row holds keeps the new record and puts the code in it.
    LocalizaCodigo(tb, QStringLiteral("Coisa_ID"), form->DBEdit2);
    EXPECT_EQ(tb.state(), db::Dataset::Insert);
    EXPECT_EQ(tb.value("Coisa_ID").toInt(), 7);
    EXPECT_EQ(form->DBEdit2->text(), QStringLiteral("7"));

    // An existing code discards the new record and shows that one for editing.
    form->DBEdit2->setText(QStringLiteral("2"));
    // Code 2 exists, so the new record is dropped, row 2 is opened in Edit and the row count stays
    // at 2, nothing having been saved.
    LocalizaCodigo(tb, QStringLiteral("Coisa_ID"), form->DBEdit2);
    EXPECT_EQ(tb.state(), db::Dataset::Edit);
    EXPECT_EQ(tb.value("Descricao").toString(), QStringLiteral("Dois"));
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT COUNT(*) FROM CoisasTeste")).toInt(), 2);
}

TEST_F(Lookups, CodesStayWithinWhatTheirColumnHolds)
{
    // A code stored beyond 32 bits (by an older version) does not wrap the next one.
    db::exec(QStringLiteral("INSERT INTO CoisasTeste (Coisa_ID, Descricao) VALUES (99999999999, 'grande')"));
    EXPECT_EQ(ProximoCodigo(QStringLiteral("CoisasTeste"), QStringLiteral("Coisa_ID")), 100000000000LL);
    db::exec(QStringLiteral("DELETE FROM CoisasTeste"));
    addNames({QStringLiteral("Um")});

    form = forms::make<TformCadTeste>();
    showActive(form);
    db::Dataset& tb = *form->tbCadastro;
    struct Case {
        const char* typed;
        bool valid;
    } cases[] = {
        {"2147483647", true}, {"2147483648", false}, {"9999999999", false}, {"-3", false}, {"12a", false}, {"8", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        prompter.clear();
        // Drops the record left by the previous case before starting another.
        tb.cancel();
        child<QToolButton>(form, "btnNovo")->click();
        form->DBEdit2->setText(QString::fromLatin1(c.typed));
        LocalizaCodigo(tb, QStringLiteral("Coisa_ID"), form->DBEdit2);
        if (c.valid) {
            EXPECT_TRUE(prompter.shown().isEmpty());
            // An accepted code ends up in the record as the same number.
            EXPECT_EQ(tb.value("Coisa_ID").toLongLong(), QByteArray(c.typed).toLongLong());
        } else {
            ASSERT_EQ(prompter.shown().size(), 1);
            EXPECT_EQ(prompter.shown()[0].text, QStringLiteral("\"%1\" não é um código válido.").arg(QLatin1String(c.typed)));
        }
    }
    // The code edit itself takes digits only, no more than a code has.
    tb.cancel();
    child<QToolButton>(form, "btnNovo")->click();
    form->DBEdit2->setFocus();
    form->DBEdit2->selectAll();
    // The minus and the letter are refused and digits past the tenth are dropped, leaving ten
    // nines.
    QTest::keyClicks(form->DBEdit2, QStringLiteral("-9x99999999999"));
    EXPECT_EQ(form->DBEdit2->text(), QStringLiteral("9999999999"));
}

TEST_F(Lookups, LeavingTheCodeEditJumpsOrStarts)
{
    addNames({QStringLiteral("Um"), QStringLiteral("Dois")});
    form = forms::make<TformCadTeste>();
    showActive(form);
    // Typing an existing code into a new record and leaving the edit shows that record.
    child<QToolButton>(form, "btnNovo")->click();
    // A new record proposes the next free code, 3, with two rows present.
    EXPECT_EQ(form->DBEdit2->text(), QStringLiteral("3"));
    form->DBEdit2->setFocus();
    form->DBEdit2->selectAll();
    QTest::keyClicks(form->DBEdit2, QStringLiteral("2"));
    // Leaving the edit with an existing code opens that record for editing.
    QTest::keyClick(form->DBEdit2, Qt::Key_Tab);
    EXPECT_EQ(form->tbCadastro->state(), db::Dataset::Edit);
    EXPECT_EQ(form->DBEdit1->text(), QStringLiteral("Dois"));
    // Leaving the code edit of the record being edited keeps what was typed.
    form->DBEdit1->end(false);
    QTest::keyClicks(form->DBEdit1, QStringLiteral("!"));
    form->DBEdit2->setFocus();
    // Leaving the code edit again, with the code unchanged, keeps the typed change and the Edit
    // state.
    QTest::keyClick(form->DBEdit2, Qt::Key_Tab);
    EXPECT_EQ(form->DBEdit1->text(), QStringLiteral("Dois!"));
    EXPECT_EQ(form->tbCadastro->state(), db::Dataset::Edit);
    EXPECT_TRUE(prompter.shown().isEmpty());
}

TEST_F(Lookups, DialogFindsAccentedAndApostropheInput)
{
    addNames(
        {QStringLiteral("José da Silva"), QStringLiteral("D'Ávila Ltda"), QStringLiteral("Joana"), QStringLiteral("Dávila")});
    struct Case {
        QString typed;
        QStringList listed;
        QString answer;
    };
    // The search ignores case and accents, keeps the apostrophe literal and lists matches in
    // description order; each answer is the first listed row's code.
    const Case cases[] = {
        {QStringLiteral("jose"), {QStringLiteral("José da Silva")}, QStringLiteral("1")},
        {QStringLiteral("JO"), {QStringLiteral("Joana"), QStringLiteral("José da Silva")}, QStringLiteral("3")},
        {QStringLiteral("d'av"), {QStringLiteral("D'Ávila Ltda")}, QStringLiteral("2")},
        {QStringLiteral("dav"), {QStringLiteral("Dávila")}, QStringLiteral("4")},
        {QStringLiteral("x' OR '1'='1"), {}, QStringLiteral("0")},
        // "%" and "_" typed are LIKE's: any run of characters, any one character.
        {QStringLiteral("%silva"), {QStringLiteral("José da Silva")}, QStringLiteral("1")},
        {QStringLiteral("_oana"), {QStringLiteral("Joana")}, QStringLiteral("3")},
        {QStringLiteral("%avila"), {QStringLiteral("D'Ávila Ltda"), QStringLiteral("Dávila")}, QStringLiteral("2")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        prompter.clear();
        QStringList listed;
        typeInDialog(c.typed, &listed);
        // Listing the code and description, searching and ordering by description, 420 by 300.
        const QString answer = AbrePesquisa(QStringLiteral("Coisa"), QStringLiteral("Coisa_ID, Descricao AS Descrição"),
                                            QStringLiteral("CoisasTeste"), QStringLiteral("Descricao"),
                                            QStringLiteral("Coisa_ID"), QStringLiteral("Descricao"), 420, 300, false);
        EXPECT_EQ(listed, c.listed);
        EXPECT_EQ(answer, c.answer);
        if (c.answer == QLatin1String("0")) {
            ASSERT_EQ(prompter.shown().size(), 1);
            EXPECT_EQ(prompter.shown()[0].text, QStringLiteral("Coisa não encontrado(a)!"));
            EXPECT_EQ(prompter.shown()[0].title, QStringLiteral("Aviso!"));
            EXPECT_EQ(prompter.shown()[0].icon, ui::Icon::Information);
        } else {
            EXPECT_TRUE(prompter.shown().isEmpty());
        }
    }
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT COUNT(*) FROM CoisasTeste")).toInt(), 4);
    // The dialog instance is gone once the lookup returns.
    EXPECT_EQ(forms::instance<TformPesquisa>(), nullptr); // released after use
}

TEST_F(Lookups, ReturnColumnShownUnderACaptionOfItsOwnIsStillReturned)
{
    // The pickers show the key as "Código" and name the key column as what they return.
    addNames({QStringLiteral("José da Silva"), QStringLiteral("Maria")});
    // Both an AS alias with a quoted caption and a table-qualified column with a bracketed caption
    // must still return the key column.
    for (const QString& campos : {QStringLiteral("Coisa_ID AS Código, Descricao AS \"Descrição\""),
                                  QStringLiteral("CoisasTeste.Coisa_ID as [Código], Descricao")}) {
        SCOPED_TRACE(campos.toStdString());
        typeInDialog(QStringLiteral("jose"), nullptr);
        EXPECT_EQ(AbrePesquisa(QStringLiteral("Coisa"), campos, QStringLiteral("CoisasTeste"), QStringLiteral("Descricao"),
                               QStringLiteral("Coisa_ID"), QStringLiteral("Descricao"), 420, 300, true),
                  QStringLiteral("1"));
    }
}

TEST_F(Lookups, LongNamesShowWholeAndShortColumnsStayNarrow)
{
    // Towns whose names differ only at the end, beside a two-letter state.
    db::execScript(db::connection(),
                   QStringLiteral("CREATE TABLE CidadesTeste (Cidade_ID INTEGER PRIMARY KEY, Nome TEXT, UF TEXT);"
                                  "INSERT INTO CidadesTeste VALUES (1, 'São Sebastião da Bela Vista do Paraíso', 'MG'),"
                                  " (2, 'São Sebastião da Bela Vista do Paraná', 'PR'), (3, 'Ubá', 'MG');"));
    QList<int> widths;
    int needed = 0;
    prompter.onDialog([&](QDialog* d) {
        auto* dialog = static_cast<TformPesquisa*>(d);
        // Shown and given one event pass, so the grid has laid out its columns before they are
        // measured.
        dialog->show();
        QApplication::processEvents();
        // The width the longest name needs in the grid's own font.
        needed = child<dbui::DBGrid>(dialog, "DBGrid1")
                     ->fontMetrics()
                     .horizontalAdvance(QStringLiteral("São Sebastião da Bela Vista do Paraíso"));
        widths << child<dbui::DBGrid>(dialog, "DBGrid1")->columnWidth(1)
               << child<dbui::DBGrid>(dialog, "DBGrid1")->columnWidth(2);
        return int(QDialog::Accepted);
    });
    AbrePesquisa(QStringLiteral("Município"), QStringLiteral("Cidade_ID, Nome AS Município, UF"), QStringLiteral("CidadesTeste"),
                 QStringLiteral("Nome"), QStringLiteral("Cidade_ID"), QStringLiteral("Nome"), 420, 300, false);
    ASSERT_EQ(widths.size(), 2);
    // Column 1 fits the whole longest name, and the two-letter state column stays under a third of
    // it.
    EXPECT_GE(widths[0], needed);
    EXPECT_LT(widths[1], widths[0] / 3);
}

TEST_F(Lookups, RowsWithoutTheSearchTextAreListedOnlyAtFirst)
{
    // A row whose name is NULL, to see which lists leave it out.
    db::exec(QStringLiteral("INSERT INTO TiposTeste VALUES (4, NULL)"));
    QList<int> counts;
    prompter.onDialog([&](QDialog* d) {
        auto* dialog = static_cast<TformPesquisa*>(d);
        EXPECT_FALSE(child<dbui::DBGrid>(dialog, "DBGrid1")->isColumnHidden(0)); // first column shown as asked
        // Rows before any typing, after typing "o" and after clearing the edit.
        counts << child<dbui::DBGrid>(dialog, "DBGrid1")->datasetModel()->rowCount();
        QTest::keyClicks(child<QLineEdit>(dialog, "Edit1"), QStringLiteral("o"));
        counts << child<dbui::DBGrid>(dialog, "DBGrid1")->datasetModel()->rowCount();
        child<QLineEdit>(dialog, "Edit1")->clear();
        counts << child<dbui::DBGrid>(dialog, "DBGrid1")->datasetModel()->rowCount();
        // Down in the edit walks the list; Enter closes on that row.
        QTest::keyClick(child<QLineEdit>(dialog, "Edit1"), Qt::Key_Down);
        QTest::keyClick(child<QLineEdit>(dialog, "Edit1"), Qt::Key_Return);
        return int(QDialog::Accepted);
    });
    // Searching on Tipo_ID but typing matches against Nome.
    const QString answer =
        AbrePesquisa(QStringLiteral("Tipo"), QStringLiteral("Tipo_ID, Nome"), QStringLiteral("TiposTeste"),
                     QStringLiteral("Tipo_ID"), QStringLiteral("Tipo_ID"), QStringLiteral("Nome"), 300, 200, true);
    // The opening list holds every row, the NULL one too; once text was typed and cleared, the
    // NULL row no longer matches.
    EXPECT_EQ(counts, (QList<int>{4, 1, 3})); // all, "Ouro", all but the empty one
    // Down moves from the first row to the second, so Enter answers "2".
    EXPECT_EQ(answer, QStringLiteral("2"));
}

TEST_F(Lookups, FilteredDialogKeepsItsFilter)
{
    // Odd codes get Tipo_ID 1, even codes 2.
    for (int i = 1; i <= 4; ++i)
        db::exec(QStringLiteral("INSERT INTO CoisasTeste (Coisa_ID, Descricao, Tipo_ID) VALUES (?, ?, ?)"),
                 {i, QStringLiteral("Nome %1").arg(i), i % 2 ? 1 : 2});
    QStringList listed;
    typeInDialog(QStringLiteral("nome"), &listed);
    // The typed "nome" matches every row, yet only the Tipo_ID 2 rows, codes 2 and 4, are listed;
    // the first of them is the answer.
    const QString answer =
        AbrePesquisaFiltro(QStringLiteral("Coisa"), QStringLiteral("Coisa_ID, Descricao"), QStringLiteral("CoisasTeste"),
                           QStringLiteral("Descricao"), QStringLiteral("Coisa_ID"), QStringLiteral("Descricao"),
                           QStringLiteral("Tipo_ID"), QStringLiteral("2"), 400, 400, false);
    EXPECT_EQ(listed, (QStringList{QStringLiteral("Nome 2"), QStringLiteral("Nome 4")}));
    EXPECT_EQ(answer, QStringLiteral("2"));
}

TEST_F(Lookups, SearchButtonAndF2LocateTheChosenRecord)
{
    addNames({QStringLiteral("Abacate"), QStringLiteral("Banana"), QStringLiteral("Caju")});
    form = forms::make<TformCadTeste>();
    showActive(form);
    typeInDialog(QStringLiteral("ban"));
    // The search button moves the form to the found record and leaves it in Browse.
    child<QToolButton>(form, "btnProcura")->click();
    EXPECT_EQ(form->DBEdit1->text(), QStringLiteral("Banana"));
    EXPECT_EQ(form->tbCadastro->state(), db::Dataset::Browse);
    // F2 in the code edit: search, then the found record in edit state.
    typeInDialog(QStringLiteral("caj"));
    form->DBEdit2->setFocus();
    // F2 in the code edit searches too, but opens the found record in Edit.
    QTest::keyClick(form->DBEdit2, Qt::Key_F2);
    EXPECT_EQ(form->DBEdit1->text(), QStringLiteral("Caju"));
    EXPECT_EQ(form->tbCadastro->state(), db::Dataset::Edit);
    // A search that finds nothing does not move.
    child<QPushButton>(form, "btnCancela")->click();
    typeInDialog(QStringLiteral("zzz"));
    child<QToolButton>(form, "btnProcura")->click();
    // Nothing found leaves the form on the same record and gives the not-found notice.
    EXPECT_EQ(form->DBEdit1->text(), QStringLiteral("Caju"));
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Coisa não encontrado(a)!"));
}

// A search the database refuses while the user types is shown as an error; the dialog stays
// usable and closing it answers as for an empty list.
TEST_F(Lookups, FailingSearchWhileTypingIsShown)
{
    addNames({QStringLiteral("Um")});
    typeInDialog(QStringLiteral("u"));
    const QString answer =
        AbrePesquisa(QStringLiteral("Coisa"), QStringLiteral("Coisa_ID, Descricao"), QStringLiteral("CoisasTeste"),
                     QStringLiteral("Descricao"), QStringLiteral("Coisa_ID"), QStringLiteral("SemColuna"), 420, 300, false);
    EXPECT_EQ(answer, QStringLiteral("0"));
    // Two messages: the error while typing, then the not-found notice for the answer "0".
    ASSERT_EQ(prompter.shown().size(), 2);
    EXPECT_EQ(prompter.shown()[0].icon, ui::Icon::Error);
    EXPECT_EQ(prompter.shown()[1].text, QStringLiteral("Coisa não encontrado(a)!"));
}
