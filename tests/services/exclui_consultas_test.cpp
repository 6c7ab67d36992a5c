// Purge of old appointments: up to the picked day (that day whole), audit lines by the day of
// the appointment they speak of, a day after today refused, "Não" changes nothing, and a
// failing second delete leaves the first undone.
#include "support/DentalBook.h"

#include "core/forms/FormOpener.h"
#include "platform/db/Database.h"
#include "platform/ui/Clock.h"
#include "services/dental/ExcluiConsultasDentista.h"
#include "support/DateBoxes.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/Typing.h"
#include "support/Widgets.h"

#include <QDateEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using testing_support::child;

namespace {

class ExcluiConsultas : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fixing now at 15/07/2026 10:00 makes that the date dtData opens with and the latest day
        // a purge accepts, so the 16th counts as a day after today.
        sysclock::setNow(QDateTime(QDate(2026, 7, 15), QTime(10, 0)));
        dentaltest::dentista(1, QStringLiteral("Dra. Ana"));
        dentaltest::dentista(2, QStringLiteral("Dr. Beto"));
        dentaltest::turno(1, QStringLiteral("Manhã"));
        dentaltest::socio(0, 10, QStringLiteral("Carlos"));
        livro();
    }
    // The same appointments and audit lines again.
    static void livro()
    {
        // Both tables are emptied first so that each loop case starts from the same seven
        // appointments and three audit lines, whatever the case before it deleted.
        db::exec(QStringLiteral("DELETE FROM Agenda"));
        db::exec(QStringLiteral("DELETE FROM AuditoriaAgenda"));
        // The times straddle the day's edges: 07:00 and 18:00 on the 15th show that the whole
        // picked day is purged, not only the hours before the clock's 10:00.
        for (const char* quando : {"2026-07-10 08:00", "2026-07-14 17:30", "2026-07-15 07:00", "2026-07-15 18:00",
                                   "2026-07-16 08:00", "2026-07-22 09:00"})
            dentaltest::consulta(QString::fromLatin1(quando), 1, 1, 0, 10);
        // The second dentist's 07:00 on the 15th is gone in the "today" case too, so the purge
        // takes every dentist, not one.
        dentaltest::consulta(QStringLiteral("2026-07-15 07:00"), 2, 1, 0, 10);
        // Audit lines are written on a day about an appointment of another day.
        dentaltest::auditoria(QStringLiteral("2026-07-10"), QStringLiteral("08:00"), 1, 1, QStringLiteral("a"));
        // Audit line "b" speaks of the 15th at 18:00, so the 14th must keep it and the 15th must
        // drop it; the day it is filed under is what counts.
        dentaltest::auditoria(QStringLiteral("2026-07-15"), QStringLiteral("18:00"), 1, 1, QStringLiteral("b"));
        dentaltest::auditoria(QStringLiteral("2026-07-22"), QStringLiteral("09:00"), 1, 1, QStringLiteral("c"));
    }
    void TearDown() override { sysclock::setNow({}); }

    // The form is made with no parent, so each test deletes it itself once done.
    TformExcluiConsultasDentista* abre()
    {
        auto* form = forms::create<TformExcluiConsultasDentista>(nullptr);
        return form;
    }

    testing_support::TempDatabase database;
    testing_support::FakePrompter prompter;
};

TEST_F(ExcluiConsultas, UpToThePickedDayWhole)
{
    struct Case {
        const char* name;
        QDate ate;
        QStringList consultas;
        QStringList auditorias;
    };
    // Traced for the 15th: the 10th, the 14th and all three appointments of the 15th go, leaving
    // the 16th and the 22nd, and audits a and b go. For the 14th, everything from the 15th on
    // stays. For 2020, the expected lists are read from the book as it stands, so any deletion
    // shows.
    const Case cases[] = {
        {"today: every hour of today and before",
         QDate(2026, 7, 15),
         {"2026-07-16 08:00:00/1", "2026-07-22 09:00:00/1"},
         {"2026-07-22 09:00/1/1/c"}},
        {"the day before",
         QDate(2026, 7, 14),
         {"2026-07-15 07:00:00/1", "2026-07-15 07:00:00/2", "2026-07-15 18:00:00/1", "2026-07-16 08:00:00/1",
          "2026-07-22 09:00:00/1"},
         {"2026-07-15 18:00/1/1/b", "2026-07-22 09:00/1/1/c"}},
        {"long ago: nothing", QDate(2020, 1, 1), dentaltest::consultas(), dentaltest::auditorias()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        livro();
        auto* form = abre();
        child<QDateEdit>(form, "dtData")->setDate(c.ate);
        // Clearing before the answer keeps shown() to this case's single dialog, which the size
        // check relies on.
        prompter.clear();
        prompter.answer(ui::Yes);
        child<QToolButton>(form, "btnExclui")->click();
        ASSERT_EQ(prompter.shown().size(), 1) << prompter.lastText().toStdString();
        EXPECT_EQ(prompter.shown()[0].title, QStringLiteral("Exclusão de Consultas"));
        EXPECT_EQ(prompter.shown()[0].icon, ui::Icon::Warning);
        EXPECT_EQ(prompter.shown()[0].buttons, ui::Yes | ui::No);
        // The leading runs of 37 and 30 spaces are part of the expected text, so the spacing must
        // match exactly.
        EXPECT_EQ(prompter.lastText(),
                  QString(37, u' ')
                      + QStringLiteral("Atenção!\nConsultas marcadas e auditoria da agenda com data inferior a data "
                                       "escolhida serão excluídas.\n")
                      + QString(30, u' ') + QStringLiteral("Deseja continuar?"));
        EXPECT_EQ(dentaltest::consultas(), c.consultas);
        EXPECT_EQ(dentaltest::auditorias(), c.auditorias);
        delete form;
    }
}

TEST_F(ExcluiConsultas, NoAndAFutureDayChangeNothing)
{
    const QStringList consultas = dentaltest::consultas();
    const QStringList auditorias = dentaltest::auditorias();
    auto* form = abre();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Exclusão de Consultas marcadas com dentista"));
    EXPECT_EQ(child<QDateEdit>(form, "dtData")->date(), QDate(2026, 7, 15));
    EXPECT_EQ(child<QDateEdit>(form, "dtData")->displayFormat(), QStringLiteral("dd/MM/yyyy"));

    // Answered "Não": the question is still shown once, and the book is left as it was.
    prompter.answer(ui::No);
    child<QToolButton>(form, "btnExclui")->click();
    EXPECT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(dentaltest::consultas(), consultas);

    prompter.clear();
    // The 16th is after the fixed today, so it is refused with one warning that names 15/07/2026.
    // No question is asked and no answer is used, and both tables stay whole.
    child<QDateEdit>(form, "dtData")->setDate(QDate(2026, 7, 16));
    child<QToolButton>(form, "btnExclui")->click();
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown()[0].icon, ui::Icon::Warning);
    EXPECT_TRUE(prompter.lastText().contains(QStringLiteral("15/07/2026"))) << prompter.lastText().toStdString();
    EXPECT_EQ(dentaltest::consultas(), consultas);
    EXPECT_EQ(dentaltest::auditorias(), auditorias);
    delete form;
}

// The day the clerk typed, then mended by a click at the start of its day and the day (or a whole
// date) typed over, is the day the purge takes; mended into no date, it is refused with a word as
// the clerk goes for "Excluir", and nothing is asked nor purged.
TEST_F(ExcluiConsultas, PurgesUpToTheDayAsTheClerkMendedIt)
{
    const QStringList todas = dentaltest::consultas();
    const QStringList depoisDo14{"2026-07-15 07:00:00/1", "2026-07-15 07:00:00/2", "2026-07-15 18:00:00/1",
                                 "2026-07-16 08:00:00/1", "2026-07-22 09:00:00/1"};
    // Each case types over the day part of 10/07/2026. "05" gives the 5th, earlier than every
    // appointment; "14" removes the 10th and the 14th; "32" yields 32/07/2026, which is no date,
    // so a warning comes instead of the question.
    const struct {
        const char* caso;
        const char* teclas; // typed from the start of the day of 10/07/2026
        const char* aviso;  // "" : the purge's question, answered "Sim"
        QStringList consultas;
    } casos[] = {
        {"mended to the 5th: nothing that early", "05", "", todas},
        {"a whole date typed over: the 5th", "05072026", "", todas},
        {"mended to the 14th", "14", "", depoisDo14},
        {"a whole date typed over: the 14th", "14072026", "", depoisDo14},
        {"mended into no date", "32", "\"32/07/2026\" não é uma data válida.", todas},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        livro();
        auto* form = abre();
        // Shown and active so that the typed keys and the mouse click reach the widgets the way a
        // clerk's would, rather than through direct setters.
        testing_support::showActive(form);
        auto* data = child<QDateEdit>(form, "dtData");
        testing_support::typeDate(data, testing_support::DateEntry::AfterFirstPart, QDate(2026, 7, 10));
        testing_support::typeAt(data, 0, QString::fromLatin1(c.teclas));
        prompter.clear();
        prompter.answer(ui::Yes);
        QTest::mouseClick(child<QToolButton>(form, "btnExclui"), Qt::LeftButton);
        ASSERT_EQ(prompter.shown().size(), 1);
        // An empty aviso means the purge's own question was expected, answered "Sim" above.
        if (*c.aviso)
            EXPECT_EQ(prompter.lastText().toStdString(), c.aviso);
        else
            EXPECT_TRUE(prompter.lastText().contains(QStringLiteral("Deseja continuar?"))) << prompter.lastText().toStdString();
        // The lists are joined into strings so that a mismatch prints both lists in full.
        EXPECT_EQ(dentaltest::consultas().join(u' ').toStdString(), c.consultas.join(u' ').toStdString());
        delete form;
    }
}

TEST_F(ExcluiConsultas, AllOrNothing)
{
    const QStringList consultas = dentaltest::consultas();
    // The audit delete fails: the appointments deleted before it come back.
    db::exec(QStringLiteral("CREATE TRIGGER trava BEFORE DELETE ON AuditoriaAgenda BEGIN SELECT RAISE(ABORT, 'travado'); END"));
    auto* form = abre();
    prompter.answer(ui::Yes);
    child<QToolButton>(form, "btnExclui")->click();
    // Two dialogs: the question, then the error raised by the aborted audit delete.
    ASSERT_EQ(prompter.shown().size(), 2);
    EXPECT_EQ(prompter.shown()[1].title, QStringLiteral("Erro"));
    EXPECT_EQ(dentaltest::consultas(), consultas);
    delete form;
    // Called directly, without the form, the purge throws db::Error and still leaves the
    // appointments whole.
    EXPECT_THROW(dental::ExcluiConsultas(QDate(2026, 7, 15)), db::Error);
    EXPECT_EQ(dentaltest::consultas(), consultas);
}

TEST_F(ExcluiConsultas, DeletesThroughIndexes)
{
    // Only the two statements and their bound values are built here; nothing is deleted.
    const dental::ComandosExclusao c = dental::ComandosExcluiConsultas(QDate(2025, 12, 31));
    for (const db::SqlText* comando : {&c.agenda, &c.auditoria}) {
        // In SQLite's plan output, column 3 is the detail text. A "SCAN" there means a whole table
        // is read instead of being searched through an index.
        QSqlQuery q = db::exec(QStringLiteral("EXPLAIN QUERY PLAN ") + comando->sql, comando->values);
        QString plano;
        while (q.next())
            plano += q.value(3).toString() + u'\n';
        EXPECT_FALSE(plano.contains(QStringLiteral("SCAN"))) << comando->sql.toStdString() << "\n" << plano.toStdString();
    }
}

} // namespace
