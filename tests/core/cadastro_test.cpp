/*
 * Drives a test record editor, TformCadTeste, over a temporary database and pins down its
 * behaviour: which navigation buttons are enabled, how inserts, edits, saves and deletes flow, the
 * keyboard protocol, money formatting, lookup combos and how it sits in an MDI area. The
 * RecordEditor fixture builds the tables, raises the session level, opens the form on a chosen
 * number of rows and deletes it afterwards. A FakePrompter records every message and plays back
 * scripted answers to questions and dialogs. Tests act through clicks and key presses on the
 * focused widget, then check results on the form and directly in the CoisasTeste table.
 */
#include "cadastro_helpers.h"
#include "core/data/Session.h"
#include "core/forms/FormOpener.h"
#include "core/forms/Pesquisa.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

using namespace dataset_testing;
using testing_support::child;
using testing_support::FakePrompter;
using testing_support::TempDatabase;

namespace {

// Counts rows of CoisasTeste that satisfy `where`, which is appended as raw SQL after WHERE. The
// default "1 = 1" counts every row, and count("Coisa_ID = 10") is 0 once that record is gone.
int count(const QString& where = QStringLiteral("1 = 1"))
{
    return db::scalar(QStringLiteral("SELECT COUNT(*) FROM CoisasTeste WHERE ") + where).toInt();
}

// Fixture giving each test a fresh database, a prompter that captures messages, and at most one
// open editor. TearDown deletes the form before the members are destroyed, so the form never
// outlives the prompter or the database it uses.
class RecordEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The TempDatabase member is constructed before SetUp runs, so the tables are created
        // inside this test's own database.
        createTestTables();
        // Forms are opened requiring level 0 by default and 8 in the save-level test, so 9 is at
        // least the level any test opens the form with; that test sets its own levels per case.
        session().NivelUsuario = 9;
    }
    // form is a QPointer, so after the form has deleted itself (Escape answered Yes, btnSai)
    // data() is null and the delete does nothing.
    void TearDown() override { delete form.data(); }
    // Fills `rows` records, builds the editor requiring level `nivel` and shows it as the active
    // window so focus and key clicks reach it; the pointer is also kept in form. Expectations
    // elsewhere rest on what fillCoisas writes: the first record is described "Coisa 1", the
    // record deleted first after opening on two rows has Coisa_ID 10, and the code offered for a
    // new record after three rows is 31.
    TformCadTeste* open(int rows, int nivel = 0)
    {
        fillCoisas(rows);
        form = forms::make<TformCadTeste>(nivel);
        showActive(form);
        return form;
    }
    // Names of the enabled buttons of the navigation bar.
    QStringList enabledButtons() const
    {
        // Buttons are read in a fixed bar order, so the result is ordered and compared as a whole
        // list. It holds at most ten names, and a size of 10 means every button is enabled.
        QStringList names;
        for (QToolButton* b :
             {child<QToolButton>(form, "btnNovo"), child<QToolButton>(form, "btnAltera"), child<QToolButton>(form, "btnExclui"),
              child<QToolButton>(form, "btnImprime"), child<QToolButton>(form, "btnProcura"),
              child<QToolButton>(form, "btnPrimeiro"), child<QToolButton>(form, "btnAnterior"),
              child<QToolButton>(form, "btnProximo"), child<QToolButton>(form, "btnUltimo"), child<QToolButton>(form, "btnSai")})
            if (b->isEnabled())
                names << b->objectName();
        return names;
    }
    // Sends the key to whatever widget holds focus, as a real key press would, falling back to the
    // form when nothing has focus; the editor's keyboard rules depend on which control receives
    // the key.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : form.data();
        QTest::keyClick(target, Qt::Key(key), modifiers);
    }
    // Declared before the other members, so the database is built first and destroyed last.
    TempDatabase database;
    // Records each message shown (text, title, icon, buttons) and supplies the scripted answer to
    // the next question, file chooser or dialog.
    FakePrompter prompter;
    // Becomes null by itself when the form is deleted, which tests check with isNull.
    QPointer<TformCadTeste> form;
};

} // namespace

TEST_F(RecordEditor, EmptyTableOffersOnlyNewAndExitUntilTheFirstSave)
{
    // With no rows the editor offers only btnNovo and btnSai.
    open(0);
    EXPECT_EQ(enabledButtons(), (QStringList{"btnNovo", "btnSai"}));
    child<QToolButton>(form, "btnNovo")->click();
    // btnNovo puts the dataset in Insert and swaps the bars: barBotoes1 is hidden and barBotoes2
    // shown.
    EXPECT_EQ(form->tbCadastro->state(), db::Dataset::Insert);
    EXPECT_TRUE(child<QToolBar>(form, "barBotoes1")->isHidden());
    EXPECT_FALSE(child<QWidget>(form, "barBotoes2")->isHidden());
    EXPECT_EQ(form->DBEdit2->text(), QStringLiteral("1")); // ProximoCodigo on an empty table
    QTest::keyClicks(form->DBEdit1, QStringLiteral("Primeira"));
    child<QPushButton>(form, "btnGrava")->click();
    // Saving with btnGrava returns to Browse and swaps the bars back.
    EXPECT_EQ(form->tbCadastro->state(), db::Dataset::Browse);
    EXPECT_FALSE(child<QToolBar>(form, "barBotoes1")->isHidden());
    EXPECT_TRUE(child<QWidget>(form, "barBotoes2")->isHidden());
    // After a save through btnGrava all ten buttons are enabled, though the table holds a single
    // record; saving with Ctrl+Enter in the next test leaves a different set.
    EXPECT_EQ(enabledButtons().size(), 10);
    // Read back from the table, not the form, to prove the insert reached the database under the
    // code offered, 1.
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT Descricao FROM CoisasTeste WHERE Coisa_ID = 1")).toString(),
              QStringLiteral("Primeira"));
}

TEST_F(RecordEditor, FirstRecordSavedWithCtrlEnterLeavesTheButtonsDisabled)
{
    open(0);
    child<QToolButton>(form, "btnNovo")->click();
    QTest::keyClicks(form->DBEdit1, QStringLiteral("Primeira"));
    form->DBEdit1->setFocus();
    // Ctrl+Enter goes to DBEdit1, which holds focus, and posts the new record as btnGrava does.
    press(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(form->tbCadastro->state(), db::Dataset::Browse);
    // Unlike the btnGrava path, the navigation bar keeps the empty-table set: only btnNovo and
    // btnSai.
    EXPECT_EQ(enabledButtons(), (QStringList{"btnNovo", "btnSai"}));
}

TEST_F(RecordEditor, NavigationButtonsFollowThePosition)
{
    // Three rows give a first, a middle and a last record.
    open(3);
    struct Case {
        const char* where;
        std::function<void()> go;
        QStringList enabled;
    };
    const QStringList all{"btnNovo", "btnAltera", "btnExclui", "btnImprime", "btnProcura"};
    // The cases run in order on one form without reopening, so each go() starts where the previous
    // case left: btnPrimeiro, then btnProximo to the second row, btnUltimo to the third, and
    // btnAnterior back to the second.
    const Case cases[] = {
        {"first", [&] { child<QToolButton>(form, "btnPrimeiro")->click(); },
         all + QStringList{"btnProximo", "btnUltimo", "btnSai"}},
        {"middle", [&] { child<QToolButton>(form, "btnProximo")->click(); },
         all + QStringList{"btnPrimeiro", "btnAnterior", "btnProximo", "btnUltimo", "btnSai"}},
        {"last", [&] { child<QToolButton>(form, "btnUltimo")->click(); },
         all + QStringList{"btnPrimeiro", "btnAnterior", "btnSai"}},
        {"back one", [&] { child<QToolButton>(form, "btnAnterior")->click(); },
         all + QStringList{"btnPrimeiro", "btnAnterior", "btnProximo", "btnUltimo", "btnSai"}},
    };
    // The editor opens on the first record, so the set expected on opening is the "first" case's.
    EXPECT_EQ(enabledButtons(), cases[0].enabled) << "on opening";
    for (const Case& c : cases) {
        c.go();
        // "middle" and "back one" expect the same set because both land on the second of three
        // rows.
        EXPECT_EQ(enabledButtons(), c.enabled) << c.where;
    }
}

TEST_F(RecordEditor, DeleteAsksAndNoKeepsTheRecord)
{
    open(2);
    // The next question is answered No, so the delete must leave both rows.
    prompter.answer(ui::No);
    child<QToolButton>(form, "btnExclui")->click();
    EXPECT_EQ(count(), 2);
    ASSERT_EQ(prompter.shown().size(), 1); // the question only, no message after No
    EXPECT_EQ(prompter.shown()[0].text, QStringLiteral("Deseja realmente excluir o registro?"));
    EXPECT_EQ(prompter.shown()[0].title, QStringLiteral("Exclusão"));
    EXPECT_EQ(prompter.shown()[0].icon, ui::Icon::Question);
    EXPECT_EQ(prompter.shown()[0].buttons, ui::Yes | ui::No);

    // Answered Yes, the current record, the one the form opened on, is deleted and the editor
    // moves to the remaining one.
    prompter.answer(ui::Yes);
    child<QToolButton>(form, "btnExclui")->click();
    EXPECT_EQ(count(), 1);
    // Confirms the row removed is the first one, Coisa_ID 10.
    EXPECT_EQ(count(QStringLiteral("Coisa_ID = 10")), 0);
    // Deleting the last row brings back the empty-table button set.
    prompter.answer(ui::Yes);
    child<QToolButton>(form, "btnExclui")->click();
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(enabledButtons(), (QStringList{"btnNovo", "btnSai"})); // empty again
}

TEST_F(RecordEditor, MissingRequiredFieldIsNamedAndTheRecordStaysInInsert)
{
    open(1);
    child<QToolButton>(form, "btnNovo")->click();
    // Focus starts on txtValor so the test can see the check move focus to the empty field.
    form->txtValor->setFocus();
    child<QPushButton>(form, "btnGrava")->click();
    ASSERT_EQ(prompter.shown().size(), 1);
    // The field is named by its caption, not by the column name Descricao.
    EXPECT_EQ(prompter.shown()[0].text, QStringLiteral("O campo Descrição é de preenchimento obrigatório!"));
    EXPECT_EQ(prompter.shown()[0].title, QStringLiteral("Atenção"));
    EXPECT_EQ(prompter.shown()[0].icon, ui::Icon::Warning);
    // The refused save keeps the new record in Insert, with focus moved to DBEdit1, the field that
    // needs a value, and nothing inserted.
    EXPECT_EQ(form->tbCadastro->state(), db::Dataset::Insert);
    EXPECT_EQ(QApplication::focusWidget(), form->DBEdit1);
    EXPECT_EQ(count(), 1);
}

TEST_F(RecordEditor, DatabaseRefusalKeepsTheRecordInEdit)
{
    open(1);
    child<QToolButton>(form, "btnAltera")->click();
    form->DBEdit1->selectAll();
    // The test table refuses this value through a CHECK constraint, so the save reaches the
    // database and fails there rather than in the form.
    QTest::keyClicks(form->DBEdit1, QStringLiteral("proibido"));
    child<QPushButton>(form, "btnGrava")->click();
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown()[0].icon, ui::Icon::Error);
    EXPECT_TRUE(prompter.lastText().contains(QLatin1String("CHECK constraint failed")));
    // After the refusal the record stays in Edit with the typed text, barBotoes1 stays hidden, and
    // the stored row keeps its old description.
    EXPECT_EQ(form->tbCadastro->state(), db::Dataset::Edit);
    EXPECT_EQ(form->DBEdit1->text(), QStringLiteral("proibido"));
    EXPECT_TRUE(child<QToolBar>(form, "barBotoes1")->isHidden());
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT Descricao FROM CoisasTeste")).toString(), QStringLiteral("Coisa 1"));
}

TEST_F(RecordEditor, SaveLevelHoldsForTheButtonAndForCtrlEnter)
{
    struct Case {
        const char* how;
        int nivelUsuario;
        bool saved;
    };
    // The form is opened requiring level 8. Level 7 is refused through both the button and
    // Ctrl+Enter, while 8 (equal) and 9 (above) save.
    for (const Case& c :
         {Case{"button", 7, false}, Case{"ctrl+enter", 7, false}, Case{"button", 8, true}, Case{"ctrl+enter", 9, true}}) {
        SCOPED_TRACE(std::string(c.how) + " level " + std::to_string(c.nivelUsuario));
        // Each case deletes the previous editor, empties the table and clears the prompter, so
        // open(1, 8) starts on one fresh row and the message count belongs to this case alone.
        delete form.data();
        db::exec(QStringLiteral("DELETE FROM CoisasTeste"));
        prompter.clear();
        session().NivelUsuario = c.nivelUsuario;
        open(1, 8);
        child<QToolButton>(form, "btnAltera")->click();
        form->DBEdit1->setFocus();
        form->DBEdit1->selectAll();
        QTest::keyClicks(form->DBEdit1, QStringLiteral("Mudou"));
        // c.how is compared as bytes to choose between clicking btnGrava and pressing Ctrl+Enter
        // on DBEdit1.
        if (QByteArray(c.how) == "button")
            child<QPushButton>(form, "btnGrava")->click();
        else
            press(Qt::Key_Return, Qt::ControlModifier);
        const QString stored = db::scalar(QStringLiteral("SELECT Descricao FROM CoisasTeste")).toString();
        // A save leaves no message; a refusal shows one warning, keeps the stored description and
        // leaves the dataset in Edit.
        if (c.saved) {
            EXPECT_EQ(stored, QStringLiteral("Mudou"));
            EXPECT_TRUE(prompter.shown().isEmpty());
        } else {
            EXPECT_EQ(stored, QStringLiteral("Coisa 1"));
            ASSERT_EQ(prompter.shown().size(), 1);
            EXPECT_EQ(prompter.shown()[0].text, QStringLiteral("Sem acesso para gravar os dados!"));
            EXPECT_EQ(prompter.shown()[0].title, QStringLiteral("Atenção"));
            EXPECT_EQ(form->tbCadastro->state(), db::Dataset::Edit);
        }
    }
}

TEST_F(RecordEditor, CtrlEnterSkipsTheEditorsChecks)
{
    open(1);
    // A new record is started and posted at once with DBEdit1 empty.
    child<QToolButton>(form, "btnNovo")->click();
    form->DBEdit1->setFocus();
    press(Qt::Key_Return, Qt::ControlModifier);
    // No required-field message: the post ran and the database refused the empty column.
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_FALSE(prompter.lastText().contains(QLatin1String("preenchimento obrigatório")));
    // The field is named by the caption the clerk sees beside it.
    EXPECT_EQ(prompter.lastText(), QStringLiteral("O campo Descrição não pode ficar em branco."));
    // The refused post leaves the record in Insert, as the btnGrava path does.
    EXPECT_EQ(form->tbCadastro->state(), db::Dataset::Insert);
}

// The keyboard protocol, one row per rule: key, state, focus, expected effect.
TEST_F(RecordEditor, KeyboardProtocol)
{
    // The state a case starts in: Browse as opened, or Edit reached through btnAltera and one
    // typed character.
    enum Estado { Browse, Edit };
    struct Case {
        const char* rule;
        int key;
        Qt::KeyboardModifiers modifiers;
        Estado estado;
        // foco picks the widget to focus before the key; check runs the case's assertions
        // afterwards.
        std::function<QWidget*(TformCadTeste*)> foco;
        std::function<void(TformCadTeste*, FakePrompter&)> check;
    };
    // Builds a check that the focused widget has the given object name; ASSERT_TRUE ends the check
    // early when nothing has focus.
    auto focusIs = [](const char* name) {
        return [name](TformCadTeste*, FakePrompter&) {
            ASSERT_TRUE(QApplication::focusWidget());
            EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(name));
        };
    };
    auto stateIs = [](db::Dataset::State s) {
        return [s](TformCadTeste* f, FakePrompter&) { EXPECT_EQ(f->tbCadastro->state(), s); };
    };
    // The expectations imply this focus order: DBEdit1, then the lookup combo lcbTipo, then
    // txtValor. Enter follows that order, while Up and Down skip the combo.
    auto descricao = [](TformCadTeste* f) -> QWidget* { return f->DBEdit1; };
    auto valor = [](TformCadTeste* f) -> QWidget* { return f->txtValor; };
    auto combo = [](TformCadTeste* f) -> QWidget* { return f->lcbTipo; };
    auto memo = [](TformCadTeste* f) -> QWidget* { return f->memoObs; };
    // One row per rule. In Edit cases DBEdit1 holds the first record's description with "x"
    // appended, so a post stores "Coisa 1x". Ctrl+Insert on three rows offers code 31. Ctrl+Delete
    // takes the count from 3 to 2 with the question as last message, while Ctrl+Shift+Delete
    // leaves all three rows and shows nothing.
    const Case cases[] = {
        {"Enter moves on (no combo skipped)", Qt::Key_Return, Qt::NoModifier, Browse, descricao, focusIs("lcbTipo")},
        {"Enter in a memo adds no line", Qt::Key_Return, Qt::NoModifier, Edit, memo,
         [](TformCadTeste* f, FakePrompter&) {
             EXPECT_NE(QApplication::focusWidget(), f->memoObs);
             EXPECT_EQ(f->memoObs->toPlainText(), QString());
         }},
        {"Shift+Enter in a memo is Enter as well", Qt::Key_Return, Qt::ShiftModifier, Edit, memo,
         [](TformCadTeste* f, FakePrompter&) {
             EXPECT_NE(QApplication::focusWidget(), f->memoObs);
             EXPECT_EQ(f->memoObs->toPlainText(), QString());
         }},
        {"Down skips the lookup combo", Qt::Key_Down, Qt::NoModifier, Edit, descricao, focusIs("txtValor")},
        {"Up skips the lookup combo", Qt::Key_Up, Qt::NoModifier, Edit, valor, focusIs("DBEdit1")},
        {"Down does nothing while browsing", Qt::Key_Down, Qt::NoModifier, Browse, descricao, focusIs("DBEdit1")},
        {"Down stays in a lookup combo", Qt::Key_Down, Qt::NoModifier, Edit, combo, focusIs("lcbTipo")},
        {"PageDown goes to Gravar", Qt::Key_PageDown, Qt::NoModifier, Edit, descricao, focusIs("btnGrava")},
        {"PageDown does nothing while browsing", Qt::Key_PageDown, Qt::NoModifier, Browse, descricao, focusIs("DBEdit1")},
        {"Ctrl+Enter posts", Qt::Key_Return, Qt::ControlModifier, Edit, descricao,
         [](TformCadTeste* f, FakePrompter&) {
             EXPECT_EQ(f->tbCadastro->state(), db::Dataset::Browse);
             EXPECT_EQ(count(QStringLiteral("Descricao = 'Coisa 1x'")), 1);
         }},
        {"Ctrl+Enter edits while browsing", Qt::Key_Return, Qt::ControlModifier, Browse, descricao, stateIs(db::Dataset::Edit)},
        {"Ctrl+Insert appends", Qt::Key_Insert, Qt::ControlModifier, Browse, descricao,
         [](TformCadTeste* f, FakePrompter&) {
             EXPECT_EQ(f->tbCadastro->state(), db::Dataset::Insert);
             EXPECT_EQ(f->DBEdit2->text(), QStringLiteral("31"));
         }},
        {"Ctrl+Insert does nothing while editing", Qt::Key_Insert, Qt::ControlModifier, Edit, descricao,
         stateIs(db::Dataset::Edit)},
        {"Ctrl+Delete deletes after the question", Qt::Key_Delete, Qt::ControlModifier, Browse, descricao,
         [](TformCadTeste*, FakePrompter& p) {
             EXPECT_EQ(count(), 2);
             EXPECT_EQ(p.lastText(), QStringLiteral("Deseja realmente excluir o registro?"));
         }},
        {"Ctrl+Shift+Delete does nothing", Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier, Browse, descricao,
         [](TformCadTeste*, FakePrompter& p) {
             EXPECT_EQ(count(), 3);
             EXPECT_TRUE(p.shown().isEmpty());
         }},
        {"Escape answered No keeps the form and the edit", Qt::Key_Escape, Qt::NoModifier, Edit, descricao,
         [](TformCadTeste* f, FakePrompter& p) {
             EXPECT_EQ(p.lastText(), QStringLiteral("Deseja realmente sair deste cadastro?"));
             EXPECT_EQ(p.shown().last().title, QStringLiteral("Sair"));
             EXPECT_TRUE(f->isVisible());
             EXPECT_EQ(f->tbCadastro->state(), db::Dataset::Edit);
         }},
    };
    // Every case starts from a fresh editor on three rows, so no case depends on the one before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        delete form.data();
        db::exec(QStringLiteral("DELETE FROM CoisasTeste"));
        prompter.clear();
        open(3);
        // Entering Edit by btnAltera plus one character at the end of DBEdit1 gives a real change
        // to post or cancel.
        if (c.estado == Edit) {
            child<QToolButton>(form, "btnAltera")->click();
            form->DBEdit1->setFocus();
            form->DBEdit1->end(false);
            QTest::keyClicks(form->DBEdit1, QStringLiteral("x"));
        }
        c.foco(form)->setFocus();
        // Confirms focus was really taken, since press() sends the key to the focused widget.
        ASSERT_EQ(QApplication::focusWidget(), c.foco(form));
        // Only the Escape case asks a question. It is answered No, so the form must stay open and
        // in Edit.
        if (QByteArray(c.rule).startsWith("Escape"))
            prompter.answer(ui::No);
        press(c.key, c.modifiers);
        c.check(form, prompter);
    }
}

TEST_F(RecordEditor, EscapeAnsweredYesCancelsAndCloses)
{
    open(1);
    child<QToolButton>(form, "btnAltera")->click();
    // The typed text starts an edit that Escape must throw away.
    QTest::keyClicks(form->DBEdit1, QStringLiteral("perdido"));
    form->DBEdit1->setFocus();
    prompter.answer(ui::Yes);
    press(Qt::Key_Escape);
    // The form deletes itself through a deferred delete, so posted events are run before the
    // QPointer can read null.
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull()); // closed and freed
    // The stored description is unchanged: the edit was cancelled, not posted.
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT Descricao FROM CoisasTeste")).toString(), QStringLiteral("Coisa 1"));
}

TEST_F(RecordEditor, DotBecomesCommaAndMoneyIsStoredInCentavos)
{
    open(1);
    child<QToolButton>(form, "btnAltera")->click();
    form->txtValor->setFocus();
    // Starts the amount from empty so the typed text is the whole value.
    form->txtValor->clear();
    QTest::keyClicks(form->txtValor, QStringLiteral("1.5"));
    // A typed "." is shown as ",".
    EXPECT_EQ(form->txtValor->text(), QStringLiteral("1,5"));
    // A keypad period also becomes ",", giving "1,5,", which Backspace removes before saving.
    QTest::keyClick(form->txtValor, Qt::Key_Period, Qt::KeypadModifier);
    EXPECT_EQ(form->txtValor->text(), QStringLiteral("1,5,"));
    QTest::keyClick(form->txtValor, Qt::Key_Backspace);
    child<QPushButton>(form, "btnGrava")->click();
    // "1,5" is stored as 150: the amount times 100, in centavos.
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT Valor FROM CoisasTeste")).toLongLong(), 150);
    // Writing 123456 behind the form and refreshing shows how a stored amount is formatted: 123456
    // centavos read as "1.234,56", with "." grouping thousands and "," before two decimals.
    db::exec(QStringLiteral("UPDATE CoisasTeste SET Valor = 123456"));
    form->tbCadastro->refresh();
    EXPECT_EQ(form->txtValor->text(), QStringLiteral("1.234,56"));
}

TEST_F(RecordEditor, TypingIntoAFieldStartsTheEdit)
{
    open(2);
    EXPECT_EQ(form->tbCadastro->state(), db::Dataset::Browse);
    form->DBEdit1->setFocus();
    // One typed character in Browse moves the dataset to Edit and hides barBotoes1.
    QTest::keyClicks(form->DBEdit1, QStringLiteral("z"));
    EXPECT_EQ(form->tbCadastro->state(), db::Dataset::Edit);
    EXPECT_TRUE(child<QToolBar>(form, "barBotoes1")->isHidden());
    // btnCancela restores the stored description and shows barBotoes1 again.
    child<QPushButton>(form, "btnCancela")->click();
    EXPECT_EQ(form->DBEdit1->text(), QStringLiteral("Coisa 1"));
    EXPECT_FALSE(child<QToolBar>(form, "barBotoes1")->isHidden());
}

TEST_F(RecordEditor, LookupComboFollowsTheListAndDeleteEmptiesIt)
{
    open(1);
    // Tipo_ID is changed behind the form and the dataset refreshed; the combo shows the matching
    // TiposTeste name.
    db::exec(QStringLiteral("UPDATE CoisasTeste SET Tipo_ID = 2"));
    form->tbCadastro->refresh();
    EXPECT_EQ(form->lcbTipo->currentText(), QStringLiteral("Prata"));
    form->lcbTipo->setFocus();
    // Delete in the combo blanks it and starts an edit; saving then stores NULL, not 0.
    QTest::keyClick(form->lcbTipo, Qt::Key_Delete);
    EXPECT_TRUE(form->lcbTipo->isBlank());
    EXPECT_EQ(form->tbCadastro->state(), db::Dataset::Edit);
    child<QPushButton>(form, "btnGrava")->click();
    EXPECT_TRUE(db::scalar(QStringLiteral("SELECT Tipo_ID FROM CoisasTeste")).isNull());
    // A new row of the list shows up once its table is said to have changed.
    db::exec(QStringLiteral("INSERT INTO TiposTeste VALUES (4, 'Platina')"));
    // The combo's list comes from TiposTeste and picks up the new row once that table is announced
    // as changed.
    db::notifyTableChanged(QStringLiteral("TiposTeste"));
    EXPECT_GE(form->lcbTipo->findText(QStringLiteral("Platina")), 0);
}

TEST_F(RecordEditor, F2InALookupFieldStoresTheAnswer)
{
    open(1);
    // Sets up the F2 search on lcbTipo over TiposTeste; the six strings are passed as they stand.
    form->setPesquisaCampo(form->lcbTipo,
                           {QStringLiteral("Tipo"), QStringLiteral("Tipo_ID, Nome AS Tipo"), QStringLiteral("TiposTeste"),
                            QStringLiteral("Nome"), QStringLiteral("Tipo_ID"), QStringLiteral("Nome")});
    struct Case {
        QString typed;
        QString shown;
    };
    // "our" finds one row; "zz" finds none.
    for (const Case& c : {Case{QStringLiteral("our"), QStringLiteral("Ouro")}, Case{QStringLiteral("zz"), QString()}}) {
        // Runs in place of the search dialog: types into its Edit1 and accepts. c is captured by
        // value.
        prompter.onDialog([=](QDialog* d) {
            QTest::keyClicks(child<QLineEdit>(static_cast<TformPesquisa*>(d), "Edit1"), c.typed);
            return int(QDialog::Accepted);
        });
        form->lcbTipo->setFocus();
        // F2 opens the search; its answer is written to the field, which puts the dataset in Edit.
        QTest::keyClick(form->lcbTipo, Qt::Key_F2);
        EXPECT_EQ(form->tbCadastro->state(), db::Dataset::Edit);
        EXPECT_EQ(form->lcbTipo->currentText(), c.shown); // nothing found: 0, a key with no row
    }
    EXPECT_EQ(form->tbCadastro->value("Tipo_ID").toInt(), 0);
}

TEST_F(RecordEditor, ClosingAnMdiChildTakesItsFrameAlong)
{
    fillCoisas(1);
    QMdiArea area;
    area.resize(800, 600);
    area.show();
    // Built outside open(), since the form goes into the MDI area instead of being shown on its
    // own.
    form = forms::make<TformCadTeste>();
    QPointer<QMdiSubWindow> frame = area.addSubWindow(form);
    frame->show();
    // btnSai closes the form; the QMdiSubWindow framing it must go as well.
    child<QToolButton>(form, "btnSai")->click();
    // Several passes of deferred deletes are run because the frame is deleted after the form.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
    EXPECT_TRUE(frame.isNull());
    EXPECT_TRUE(area.subWindowList().isEmpty());
}

TEST_F(RecordEditor, DataChangeTellsTheFieldOrANewRecord)
{
    // Subclass recording each call of the data-change hook: the field name, or "*" when the name
    // is empty.
    struct Editor : TformCadTeste {
        QStringList changes;
        void dsCadastroDataChange(const QString& campo) override { changes << (campo.isEmpty() ? "*" : campo); }
    };
    fillCoisas(2);
    auto* editor = forms::make<Editor>();
    form = editor;
    showActive(editor);
    // Drops the calls made while the form opened.
    editor->changes.clear();
    child<QToolButton>(editor, "btnProximo")->click();
    // Moving to another record reports one change with no field name.
    EXPECT_EQ(editor->changes, QStringList{"*"});
    editor->changes.clear();
    editor->DBEdit1->setFocus();
    QTest::keyClicks(editor->DBEdit1, QStringLiteral("!"));
    // Typing into a field reports that field's column name, Descricao.
    EXPECT_EQ(editor->changes, QStringList{"Descricao"});
}

// Ctrl keys on an empty table do only what the enabled buttons allow.
TEST_F(RecordEditor, CtrlKeysOnAnEmptyTableFollowTheButtons)
{
    // On an empty table btnAltera and btnExclui are disabled, so their Ctrl keys must do nothing.
    open(0);
    form->DBEdit1->setFocus();
    struct Case {
        const char* rule;
        int key;
        db::Dataset::State state;
    };
    const Case cases[] = {
        {"Ctrl+Enter edits nothing while Alterar is disabled", Qt::Key_Return, db::Dataset::Browse},
        {"Ctrl+Delete deletes nothing while Excluir is disabled", Qt::Key_Delete, db::Dataset::Browse},
        {"Ctrl+Insert starts a new record", Qt::Key_Insert, db::Dataset::Insert},
    };
    // The cases run in order on one form; the first two leave Browse as it was, and the third
    // enters Insert.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        press(c.key, Qt::ControlModifier);
        EXPECT_EQ(form->tbCadastro->state(), c.state);
        EXPECT_TRUE(prompter.shown().isEmpty());
    }
    // The new record is offered code 1, as through btnNovo.
    EXPECT_EQ(form->DBEdit2->text(), QStringLiteral("1"));
}

// Going to another MDI child is not leaving the code edit: the editor left behind keeps its
// state; moving on inside the editor still looks the code up.
TEST_F(RecordEditor, SwitchingMdiChildIsNotLeavingTheCodeEdit)
{
    fillCoisas(2);
    QMdiArea area;
    area.resize(1000, 700);
    area.show();
    // The area is made the active window so focus moves between the two children as they would
    // under a user's clicks.
    QApplication::setActiveWindow(&area);
    (void)QTest::qWaitForWindowActive(&area);
    QPointer<TformCadTeste> outro = forms::make<TformCadTeste>();
    form = forms::make<TformCadTeste>();
    area.addSubWindow(form)->show();
    area.addSubWindow(outro)->show();

    // MouseFocusReason mimics a click. Moving focus to the other editor's DBEdit1 must not run the
    // code lookup in form: form stays in Browse and shows no message.
    form->DBEdit2->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), form->DBEdit2);
    outro->DBEdit1->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), outro->DBEdit1);
    EXPECT_EQ(form->tbCadastro->state(), db::Dataset::Browse);
    EXPECT_TRUE(prompter.shown().isEmpty());

    // Focus returns to DBEdit2 and Tab leaves it within the same editor, which does run the lookup
    // and puts the dataset in Edit.
    form->DBEdit2->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(form->DBEdit2, Qt::Key_Tab);
    EXPECT_EQ(form->tbCadastro->state(), db::Dataset::Edit); // the code was looked up
    // The fixture deletes only form, so outro is deleted here.
    delete outro.data();
}

// Opened into an MDI area the editor sits at the top-left corner, in a fixed frame that offers
// the system menu and minimise but no maximise.
TEST_F(RecordEditor, MdiChildOpensTopLeftWithoutMaximise)
{
    fillCoisas(1);
    QMdiArea area;
    area.resize(900, 700);
    area.show();
    // An earlier child makes the area place a new child away from the corner on its own, so a (0,
    // 0) position shows the editor placed itself.
    area.addSubWindow(new QWidget)->show(); // an earlier child: the next would be placed beside it
    // Routes forms::showChild into this area. It is reset to nullptr right after, so nothing later
    // reaches the stack-allocated area.
    forms::setMdiArea(&area);
    form = forms::make<TformCadTeste>();
    forms::showChild(form);
    forms::setMdiArea(nullptr);
    // showChild wraps the form in a QMdiSubWindow, found as its parent.
    auto* frame = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(frame->pos(), QPoint(0, 0));
    EXPECT_FALSE(frame->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(frame->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(frame->windowFlags() & Qt::WindowSystemMenuHint);
    // Equal minimum and maximum sizes make the frame fixed in size.
    EXPECT_EQ(frame->minimumSize(), frame->maximumSize());
}
