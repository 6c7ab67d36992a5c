// The homologation timetable editor: timetables by start date, their hours written straight to
// the database, only to a saved timetable.
#include "core/data/Session.h"
#include "core/forms/FormOpener.h"
#include "platform/db/Database.h"
#include "platform/dbui/DBGrid.h"
#include "platform/dbui/HoraEdit.h"
#include "services/homologation/CadHorariosHomologacao.h"
#include "support/FakePrompter.h"
#include "support/StatementLog.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"
#include "support/report_helpers.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using testing_support::child;
using testing_support::FakePrompter;
using testing_support::TempDatabase;

namespace {

// Focus, then select all before typing, so the keystrokes replace whatever the edit already holds
// instead of being added to it.
void digita(QLineEdit* edit, const QString& texto)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, texto);
}

// Reads a timetable's hours from the table itself, sorted by Hora. Comparing this with gradeDe
// checks that the database and the grid agree, not only the grid.
QStringList horasDe(int horario)
{
    QStringList out;
    QSqlQuery q =
        db::exec(QStringLiteral("SELECT Hora FROM HorasHomologacao WHERE HorarioHomologacao_ID = ? ORDER BY Hora"), {horario});
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Collects column 0 of every row the grid's model holds, which is what the user sees listed for
// the current timetable.
QStringList gradeDe(const TformCadHorariosHomologacao* f)
{
    QStringList out;
    for (int r = 0; r < child<dbui::DBGrid>(f, "grdHoras")->datasetModel()->rowCount(); ++r)
        out << child<dbui::DBGrid>(f, "grdHoras")->cellText(r, 0);
    return out;
}

// Each test gets a fresh temporary database, a fake prompter that records every message and
// scripts its answers, and a newly created editor window.
class TimetableEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The user level is set before forms::create, so the form is built under that level.
        session().NivelUsuario = 9;
        form = forms::create<TformCadHorariosHomologacao>();
        form->show();
        // The focus checks and the typed keys need an active window. Without it, setFocus and
        // QApplication::focusWidget would not reflect the editor. The wait's result is ignored.
        QApplication::setActiveWindow(form);
        (void)QTest::qWaitForWindowActive(form);
    }
    // QPointer::data() is null if the form has already been destroyed, and deleting null does
    // nothing.
    void TearDown() override { delete form.data(); }

    // A new timetable starting on `inicio`, saved; its code.
    int novo(const QString& inicio)
    {
        // A helper that clicks New, types the start date and saves. The key is read back from the
        // dataset after the save, so it is the saved row's own ID.
        child<QToolButton>(form, "btnNovo")->click();
        digita(child<dbui::DBDateEdit>(form, "dtDataIni"), inicio);
        child<QPushButton>(form, "btnGrava")->click();
        return form->tbCadastro->value(QStringLiteral("HorarioHomologacao_ID")).toInt();
    }
    // Typed and added with Enter, as hours are typed one after the other; or with the button.
    void incluiHora(const QString& hora, bool botao = false)
    {
        // Putting the cursor at position 0 makes the typed digits fill the time edit from its
        // start, even after an earlier hour left it emptied.
        child<dbui::HoraEdit>(form, "txtHora")->setFocus();
        child<dbui::HoraEdit>(form, "txtHora")->setCursorPosition(0);
        QTest::keyClicks(child<dbui::HoraEdit>(form, "txtHora"), hora);
        // Both ways of adding an hour are exercised: the Include button, or Enter in the time
        // edit.
        if (botao)
            child<QPushButton>(form, "btnIncluir")->click();
        else
            QTest::keyClick(child<dbui::HoraEdit>(form, "txtHora"), Qt::Key_Return);
    }

    // The database and the prompter are members, so they exist before SetUp creates the form. The
    // form therefore works on the temporary database, and its messages reach the fake prompter.
    TempDatabase database;
    FakePrompter prompter;
    QPointer<TformCadHorariosHomologacao> form;
};

// The hours panel is enabled only while a saved timetable is browsed. It is disabled with no
// record, during insert and during edit.
TEST_F(TimetableEditor, ANewTimetableTakesHoursOnlyOnceSaved)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Cadastro de Horários de Homologação"));
    EXPECT_FALSE(child<QToolButton>(form, "btnImprime")->isEnabled());
    EXPECT_FALSE(child<QWidget>(form, "plHorariosTurno")->isEnabled()); // no timetable yet

    child<QToolButton>(form, "btnNovo")->click();
    // The key is already assigned while the record is still being inserted. In an empty database
    // the first timetable gets 1.
    EXPECT_EQ(form->tbCadastro->value(QStringLiteral("HorarioHomologacao_ID")).toInt(), 1);
    EXPECT_FALSE(child<QWidget>(form, "plHorariosTurno")->isEnabled());

    // The start date is required.
    child<QPushButton>(form, "btnGrava")->click();
    // A save with no start date gives exactly one warning. The dataset stays in Insert, and focus
    // goes back to the date edit so the user can fill it.
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown()[0].text, QStringLiteral("O campo Data de Início é de preenchimento obrigatório!"));
    EXPECT_EQ(prompter.shown()[0].title, QStringLiteral("Atenção"));
    EXPECT_EQ(prompter.shown()[0].icon, ui::Icon::Warning);
    EXPECT_EQ(form->tbCadastro->state(), db::Dataset::Insert);
    EXPECT_EQ(QApplication::focusWidget(), child<dbui::DBDateEdit>(form, "dtDataIni"));

    digita(child<dbui::DBDateEdit>(form, "dtDataIni"), QStringLiteral("01032026"));
    child<QPushButton>(form, "btnGrava")->click();
    // After a successful save the dataset is back in Browse, and the date is stored in
    // year-month-day form.
    EXPECT_EQ(form->tbCadastro->state(), db::Dataset::Browse);
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT DataIni FROM HorariosHomologacao WHERE HorarioHomologacao_ID = 1")).toString(),
              QStringLiteral("2026-03-01"));
    EXPECT_TRUE(child<QWidget>(form, "plHorariosTurno")->isEnabled());

    // Editing the timetable turns the hours off again.
    child<QToolButton>(form, "btnAltera")->click();
    EXPECT_FALSE(child<QWidget>(form, "plHorariosTurno")->isEnabled());
    child<QPushButton>(form, "btnCancela")->click();
    EXPECT_TRUE(child<QWidget>(form, "plHorariosTurno")->isEnabled());
}

TEST_F(TimetableEditor, HoursAreAddedInOrderOnceEachAndRefusedWhenEmptyOrNoTime)
{
    // The ID returned by novo is the key used by horasDe for this timetable.
    const int id = novo(QStringLiteral("01032026"));
    prompter.clear();
    // The later time is added first, with the button, and the earlier one second, with Enter. Both
    // the table and the grid list them sorted: 08:00 before 08:30.
    incluiHora(QStringLiteral("0830"), true);
    incluiHora(QStringLiteral("0800"));
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.lastText().toStdString();
    EXPECT_EQ(horasDe(id), (QStringList{"08:00", "08:30"}));
    EXPECT_EQ(gradeDe(form), (QStringList{"08:00", "08:30"}));
    // After each hour is added, the time edit is emptied and keeps focus, ready for the next time.
    EXPECT_TRUE(child<dbui::HoraEdit>(form, "txtHora")->isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), child<dbui::HoraEdit>(form, "txtHora"));

    // Each refused entry is paired with its expected message, title and icon. A null message means
    // the time edit's own invalidMessage(). The cases are a duplicate, nothing typed, an hour of
    // 25 and an incomplete time.
    const struct {
        const char* typed;
        const char* message;
        const char* title;
        ui::Icon icon;
    } refusals[] = {
        {"0800", "Esta hora já deve foi inserida!", "Erro", ui::Icon::Error},
        {"", "É necessário digitar a hora!", "Atenção", ui::Icon::Warning},
        {"2500", nullptr, "Atenção", ui::Icon::Warning}, // the time edit's own message
        {"083", nullptr, "Atenção", ui::Icon::Warning},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.typed);
        prompter.clear();
        // The edit is cleared first so the previous case's digits cannot mix with this one. For
        // the empty case, only Enter is pressed.
        child<dbui::HoraEdit>(form, "txtHora")->clearHora();
        incluiHora(QString::fromLatin1(r.typed));
        ASSERT_EQ(prompter.shown().size(), 1);
        EXPECT_EQ(prompter.shown()[0].text, r.message ? QString::fromUtf8(r.message) : dbui::HoraEdit::invalidMessage());
        EXPECT_EQ(prompter.shown()[0].title, QString::fromUtf8(r.title));
        EXPECT_EQ(prompter.shown()[0].icon, r.icon);
        // Every refusal leaves both the stored hours and the grid exactly as they were.
        EXPECT_EQ(horasDe(id), (QStringList{"08:00", "08:30"}));
        EXPECT_EQ(gradeDe(form), (QStringList{"08:00", "08:30"}));
    }

    // The same time in another timetable is another slot.
    const int outro = novo(QStringLiteral("01092026"));
    prompter.clear();
    incluiHora(QStringLiteral("0800"));
    EXPECT_TRUE(prompter.shown().isEmpty());
    EXPECT_EQ(horasDe(outro), QStringList{"08:00"});
    EXPECT_EQ(gradeDe(form), QStringList{"08:00"});

    // Going back shows the first timetable's hours.
    child<QToolButton>(form, "btnPrimeiro")->click();
    EXPECT_EQ(gradeDe(form), (QStringList{"08:00", "08:30"}));
}

TEST_F(TimetableEditor, HoursTypedOneAfterTheOtherAsAClerkTypesThem)
{
    const int id = novo(QStringLiteral("01032026"));
    prompter.clear();
    // One click into the time edit, then times and Enter, nothing else: the edit is ready for
    // the next time each time it is emptied.
    auto* hora = child<dbui::HoraEdit>(form, "txtHora");
    // A single mouse click is the only positioning. After that, the loop only types digits and
    // Enter. processEvents lets each insert and the edit's reset finish before the next time is
    // typed.
    QTest::mouseClick(hora, Qt::LeftButton, {}, hora->rect().center());
    QCoreApplication::processEvents();
    for (const char* digitado : {"0800", "0830", "1400", "0930"}) {
        QTest::keyClicks(hora, QString::fromLatin1(digitado));
        QTest::keyClick(hora, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.lastText().toStdString();
    // The times were typed as 08:00, 08:30, 14:00, 09:30, and they read back sorted, with 09:30
    // before 14:00.
    EXPECT_EQ(horasDe(id), (QStringList{"08:00", "08:30", "09:30", "14:00"}));
    EXPECT_TRUE(hora->isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), hora);
}

TEST_F(TimetableEditor, AnHourIsDeletedAfterTheQuestion)
{
    const int id = novo(QStringLiteral("01032026"));
    incluiHora(QStringLiteral("0800"));
    incluiHora(QStringLiteral("0900"));
    // Selecting the last row, 09:00, makes it the hour that the Delete button targets.
    form->qrHoras->last();
    prompter.clear();
    // With "No" as the scripted answer, the question is shown once and nothing is deleted.
    prompter.answer(ui::No);
    child<QPushButton>(form, "btnExcluir")->click();
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown()[0].text, QStringLiteral("Deseja excluir esta Hora?"));
    EXPECT_EQ(prompter.shown()[0].title, QStringLiteral("Exclusão de horas"));
    EXPECT_EQ(prompter.shown()[0].icon, ui::Icon::Question);
    EXPECT_EQ(horasDe(id), (QStringList{"08:00", "09:00"}));

    // Delete in the grid asks the same.
    prompter.answer(ui::Yes);
    child<dbui::DBGrid>(form, "grdHoras")->setFocus();
    QTest::keyClick(child<dbui::DBGrid>(form, "grdHoras"), Qt::Key_Delete);
    EXPECT_EQ(horasDe(id), QStringList{"08:00"});
    EXPECT_EQ(gradeDe(form), QStringList{"08:00"});
}

// A second new timetable with the same start date is refused with one message. It stays in Insert,
// and the table still holds a single row.
TEST_F(TimetableEditor, TwoTimetablesCannotShareAStartDate)
{
    novo(QStringLiteral("01032026"));
    prompter.clear();
    child<QToolButton>(form, "btnNovo")->click();
    digita(child<dbui::DBDateEdit>(form, "dtDataIni"), QStringLiteral("01032026"));
    child<QPushButton>(form, "btnGrava")->click();
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown()[0].text, QStringLiteral("Já existe um horário com esta data de início!"));
    EXPECT_EQ(form->tbCadastro->state(), db::Dataset::Insert);
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT COUNT(*) FROM HorariosHomologacao")).toInt(), 1);
    // Saving a timetable again with its own date is no clash.
    child<QPushButton>(form, "btnCancela")->click();
    prompter.clear();
    child<QToolButton>(form, "btnAltera")->click();
    child<QPushButton>(form, "btnGrava")->click();
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.lastText().toStdString();
    EXPECT_EQ(form->tbCadastro->state(), db::Dataset::Browse);
}

TEST_F(TimetableEditor, DeletingATimetableTakesItsHoursOnlyWhenConfirmed)
{
    // Two timetables are created, and the second one stays the current record, so btnExclui
    // targets it and its two hours.
    const int primeiro = novo(QStringLiteral("01012026"));
    incluiHora(QStringLiteral("0800"));
    const int segundo = novo(QStringLiteral("01032026"));
    incluiHora(QStringLiteral("0900"));
    incluiHora(QStringLiteral("1000"));

    prompter.clear();
    // Answering "No" keeps both the timetable and its hours.
    prompter.answer(ui::No);
    child<QToolButton>(form, "btnExclui")->click();
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown()[0].text, QStringLiteral("Deseja realmente excluir o registro?"));
    EXPECT_EQ(horasDe(segundo), (QStringList{"09:00", "10:00"}));
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT COUNT(*) FROM HorariosHomologacao")).toInt(), 2);

    // Answering "Yes" removes the second timetable's hours along with it. The first timetable and
    // its 08:00 stay, and the form moves to show them.
    prompter.answer(ui::Yes);
    child<QToolButton>(form, "btnExclui")->click();
    EXPECT_TRUE(horasDe(segundo).isEmpty());
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT COUNT(*) FROM HorariosHomologacao")).toInt(), 1);
    EXPECT_EQ(horasDe(primeiro), QStringList{"08:00"});
    EXPECT_EQ(gradeDe(form), QStringList{"08:00"}); // the timetable shown now

    // A row that cannot go keeps its hours: the two deletes are one unit.
    db::exec(QStringLiteral("CREATE TRIGGER nao_apaga BEFORE DELETE ON HorariosHomologacao "
                            "BEGIN SELECT RAISE(ABORT, 'recusado'); END"));
    prompter.clear();
    prompter.answer(ui::Yes);
    child<QToolButton>(form, "btnExclui")->click();
    EXPECT_EQ(horasDe(primeiro), QStringList{"08:00"});
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT COUNT(*) FROM HorariosHomologacao")).toInt(), 1);
    // At least two messages are expected: the confirmation question, then the error raised by the
    // refused delete.
    EXPECT_GE(prompter.shown().size(), 2); // the question, then the refusal
}

// The editor's statements on the hours (the list of a timetable, the deletes) and its check of
// the start date are served by indexes: the hours are never scanned, nothing is sorted.
TEST_F(TimetableEditor, StatementsAreServedByIndexes)
{
    // The log records every statement run while it exists. It is created before the actions, so
    // every statement the sequence below runs is captured: create, add two hours, delete one, edit
    // and save, delete the timetable.
    testing_support::StatementLog log;
    novo(QStringLiteral("01012026"));
    incluiHora(QStringLiteral("0800"));
    incluiHora(QStringLiteral("0900"));
    prompter.answer(ui::Yes);
    child<QPushButton>(form, "btnExcluir")->click();
    child<QToolButton>(form, "btnAltera")->click();
    child<QPushButton>(form, "btnGrava")->click();
    prompter.answer(ui::Yes);
    child<QToolButton>(form, "btnExclui")->click();
    ASSERT_EQ(db::scalar(QStringLiteral("SELECT COUNT(*) FROM HorariosHomologacao")).toInt(), 0);
    int vistas = 0;
    // Only statements touching the hours table, or the start-date check, are examined. All other
    // statements are skipped.
    for (const auto& c : log.statements()) {
        const bool horas = c.sql.contains(QLatin1String("HorasHomologacao"));
        const bool dataRepetida = c.sql.contains(QLatin1String("WHERE DataIni = "));
        if (!horas && !dataRepetida)
            continue;
        ++vistas;
        SCOPED_TRACE(c.expanded.toStdString());
        // plan(c) gives the query-plan steps of the statement. "SCAN" on the hours table means a
        // full table read. "TEMP B-TREE" means a sort the index did not provide. For the date
        // check, no step may be a SCAN at all.
        const QStringList plan = log.plan(c);
        for (const QString& step : plan) {
            EXPECT_FALSE(step.startsWith(QLatin1String("SCAN HorasHomologacao"))) << step.toStdString();
            EXPECT_FALSE(step.contains(QLatin1String("TEMP B-TREE"))) << step.toStdString();
            if (dataRepetida)
                EXPECT_FALSE(step.startsWith(QLatin1String("SCAN"))) << step.toStdString();
        }
    }
    // The list of hours, the insert, the two deletes and the start-date check at least.
    EXPECT_GE(vistas, 5);
}

} // namespace
