// Moving a dentist's weekday shift to another dentist: what moves (from the day on, that day
// included, only that weekday and shift) and what stays, the audit lines that follow, the
// lists offered, the required fields, the question and its warning, and a collision that
// moves nothing and says how many.
#include "support/DentalBook.h"

#include "core/forms/FormOpener.h"
#include "core/forms/LookupCombo.h"
#include "platform/db/Database.h"
#include "platform/dbui/DataControls.h"
#include "platform/ui/Clock.h"
#include "services/dental/TrocaPeriodos.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"

#include <QComboBox>
#include <QToolButton>
#include <gtest/gtest.h>

using testing_support::child;

namespace {

// Keys of the seeded dentists, shifts and weekdays; weekdays count from Sunday as 1, so the
// weekday combo's index is the day minus 1.
enum { Ana = 1, Beto = 2, Caio = 3, Duda = 4 };
enum { Manha = 1, Tarde = 2 };
enum { Domingo = 1, Segunda = 2, Terca = 3 };

// Every item text of a combo, in order, for comparing the lists offered.
QStringList captions(QComboBox* c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

class TrocaPeriodos : public ::testing::Test {
protected:
    void SetUp() override
    {
        sysclock::setNow(QDateTime(QDate(2026, 7, 3), QTime(10, 0)));
        using namespace dentaltest;
        dentista(Ana, QStringLiteral("Ana"));
        dentista(Beto, QStringLiteral("Beto"));
        dentista(Caio, QStringLiteral("Caio"));
        dentista(Duda, QStringLiteral("Duda"));
        turno(Manha, QStringLiteral("Manhã"));
        turno(Tarde, QStringLiteral("Tarde"));
        // Ana works Monday morning and afternoon and Tuesday morning, Beto Monday morning, Caio
        // Monday morning only through 2025, and Duda Tuesday afternoon.
        horario(Ana, Segunda, Manha, QStringLiteral("2026-01-01"));
        horario(Ana, Segunda, Tarde, QStringLiteral("2026-01-01"));
        horario(Ana, Terca, Manha, QStringLiteral("2026-01-01"));
        horario(Beto, Segunda, Manha, QStringLiteral("2026-01-01"));
        horario(Caio, Segunda, Manha, QStringLiteral("2025-01-01"), QStringLiteral("2025-12-31"));
        horario(Duda, Terca, Tarde, QStringLiteral("2026-01-01"));
        socio(0, 10, QStringLiteral("Paciente"));
        // Ana's appointments: 29/06, 06/07 and 13/07 are Mondays, 07/07 a Tuesday.
        consulta(QStringLiteral("2026-06-29 08:00"), Ana, Manha, 0, 10);
        consulta(QStringLiteral("2026-07-06 08:00"), Ana, Manha, 0, 10);
        consulta(QStringLiteral("2026-07-06 14:00"), Ana, Tarde, 0, 10);
        consulta(QStringLiteral("2026-07-07 08:00"), Ana, Manha, 0, 10);
        consulta(QStringLiteral("2026-07-13 09:00"), Ana, Manha, 0, 10);
        // The audit lines about them, whatever day they were written.
        auditoria(QStringLiteral("2026-06-29"), QStringLiteral("08:00"), Ana, Manha, QStringLiteral("fica 29"));
        auditoria(QStringLiteral("2026-07-06"), QStringLiteral("08:00"), Ana, Manha, QStringLiteral("vai 06"));
        auditoria(QStringLiteral("2026-07-06"), QStringLiteral("14:00"), Ana, Tarde, QStringLiteral("fica tarde"));
        auditoria(QStringLiteral("2026-07-07"), QStringLiteral("08:00"), Ana, Manha, QStringLiteral("fica terça"));
        auditoria(QStringLiteral("2026-07-13"), QStringLiteral("09:00"), Ana, Manha, QStringLiteral("vai 13"));
        // Created after the seeding, one form per test; TearDown deletes it.
        form = forms::create<TfrmTrocaPeriodos>(nullptr);
    }
    void TearDown() override
    {
        delete form;
        sysclock::setNow({});
    }

    // Fills the form in the order its lists depend on: the weekday narrows the origin dentists,
    // and the origin and date narrow the shifts, so the shift key is set only after them.
    void preenche(int dia, const QDate& data, int origem, int turno, int destino)
    {
        child<QComboBox>(form, "cbDiaSemana")->setCurrentIndex(dia - 1);
        child<dbui::DBDateEdit>(form, "dtData")->setDate(data);
        child<LookupCombo>(form, "lcbDentistaOrigem")->setKey(origem);
        child<LookupCombo>(form, "lcbTurno")->setKey(turno);
        child<LookupCombo>(form, "lcbDentistaDestino")->setKey(destino);
    }

    testing_support::TempDatabase database;
    testing_support::FakePrompter prompter;
    TfrmTrocaPeriodos* form = nullptr;
};

TEST_F(TrocaPeriodos, WhatMovesAndWhatStays)
{
    struct Case {
        const char* name;
        QDate aPartirDe;
        int destino;
        QStringList consultas;
        QStringList auditorias;
        QString mensagem;
    };
    // From 06/07, only Ana's Monday mornings on or after the date move: 06/07 08:00 and 13/07
    // 09:00, 2 in all. 29/06 is earlier, 14:00 is the afternoon shift and 07/07 is a Tuesday. The
    // audit lines of the moved appointments change dentist with them. Starting on 29/06 adds that
    // day, for 3; starting on 14/07 moves none and leaves both lists as seeded.
    const Case cases[] = {
        {"from 06/07 to Beto",
         QDate(2026, 7, 6),
         Beto,
         {"2026-06-29 08:00:00/1", "2026-07-06 08:00:00/2", "2026-07-06 14:00:00/1", "2026-07-07 08:00:00/1",
          "2026-07-13 09:00:00/2"},
         {"2026-06-29 08:00/1/1/fica 29", "2026-07-06 08:00/2/1/vai 06", "2026-07-06 14:00/1/2/fica tarde",
          "2026-07-07 08:00/1/1/fica terça", "2026-07-13 09:00/2/1/vai 13"},
         "Foram tranferidos 2 horários de Ana para Beto"},
        {"the first day is a Monday with appointments: included",
         QDate(2026, 6, 29),
         Beto,
         {"2026-06-29 08:00:00/2", "2026-07-06 08:00:00/2", "2026-07-06 14:00:00/1", "2026-07-07 08:00:00/1",
          "2026-07-13 09:00:00/2"},
         {"2026-06-29 08:00/2/1/fica 29", "2026-07-06 08:00/2/1/vai 06", "2026-07-06 14:00/1/2/fica tarde",
          "2026-07-07 08:00/1/1/fica terça", "2026-07-13 09:00/2/1/vai 13"},
         "Foram tranferidos 3 horários de Ana para Beto"},
        {"after the last Monday: nothing", QDate(2026, 7, 14), Beto, dentaltest::consultas(), dentaltest::auditorias(),
         "Foram tranferidos 0 horários de Ana para Beto"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Back to Ana before each case.
        db::exec(QStringLiteral("UPDATE Agenda SET DentistaID = 1"));
        db::exec(QStringLiteral("UPDATE AuditoriaAgenda SET Dentista_ID = 1"));
        prompter.clear();
        preenche(Segunda, c.aPartirDe, Ana, Manha, c.destino);
        // btnProcura runs the whole change; the last message shown gives the outcome.
        child<QToolButton>(form, "btnProcura")->click();
        EXPECT_EQ(prompter.lastText(), c.mensagem);
        EXPECT_EQ(prompter.shown().last().title, QStringLiteral("Atualização"));
        EXPECT_EQ(prompter.shown().last().icon, ui::Icon::Information);
        EXPECT_EQ(dentaltest::consultas(), c.consultas);
        EXPECT_EQ(dentaltest::auditorias(), c.auditorias);
    }
}

TEST_F(TrocaPeriodos, AskWithTheCountAndWarnWithoutAnAssignment)
{
    struct Case {
        const char* name;
        int destino;
        bool aviso;
    };
    const Case cases[] = {
        {"Beto works Monday mornings", Beto, false},
        {"Caio's Monday ended last year", Caio, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompter.clear();
        // Refusing the question must leave everything in place and show nothing more.
        prompter.answer(ui::No);
        preenche(Segunda, QDate(2026, 7, 6), Ana, Manha, c.destino);
        child<QToolButton>(form, "btnProcura")->click();
        ASSERT_EQ(prompter.shown().size(), 1);
        const QString texto = prompter.lastText();
        // The question gives the count, 2 for the Monday mornings from 06/07, and adds a warning
        // when the destination has no schedule for that weekday and shift, as with Caio, whose
        // schedule ended in 2025.
        EXPECT_TRUE(texto.startsWith(QStringLiteral("Serão transferidos 2 horários de Ana para "))) << texto.toStdString();
        EXPECT_EQ(texto.contains(QStringLiteral("não tem horário de Segunda-Feira neste turno")), c.aviso) << texto.toStdString();
        EXPECT_EQ(prompter.shown()[0].buttons, ui::Yes | ui::No);
        // Entries ending in dentist 1: all five of Ana's appointments are still hers.
        EXPECT_EQ(dentaltest::consultas().filter(QStringLiteral("/1")).size(), 5); // "Não": nothing moved
    }
}

TEST_F(TrocaPeriodos, ACollisionMovesNothingAndSaysHowMany)
{
    // Beto already holds 13/07 09:00 and 06/07 08:00, the same times as two of Ana's Monday
    // mornings.
    dentaltest::consulta(QStringLiteral("2026-07-13 09:00"), Beto, Manha, 0, 10);
    dentaltest::consulta(QStringLiteral("2026-07-06 08:00"), Beto, Manha, 0, 10);
    const QStringList consultas = dentaltest::consultas();
    const QStringList auditorias = dentaltest::auditorias();
    preenche(Segunda, QDate(2026, 6, 29), Ana, Manha, Beto);
    child<QToolButton>(form, "btnProcura")->click();
    // One message and no question: the collision stops the change before anything is asked.
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.lastText(),
              QStringLiteral("Nenhum horário foi transferido: 2 agendamentos de Ana coincidem no mesmo dia e hora de um "
                             "agendamento de Beto."));
    EXPECT_EQ(dentaltest::consultas(), consultas);
    EXPECT_EQ(dentaltest::auditorias(), auditorias);

    // Found again inside the transaction (another desk booked after the question).
    db::exec(QStringLiteral("DELETE FROM Agenda WHERE DentistaID = 2"));
    // With Beto's bookings gone, PreveTroca counts no collision.
    dental::Troca t{Segunda, QDate(2026, 6, 29), Ana, Manha, Beto};
    EXPECT_EQ(dental::PreveTroca(t).colisoes, 0);
    // This booking at 29/06 08:00 comes after the preview; EfetuaTroca still reports it as one
    // collision and moves nothing.
    dentaltest::consulta(QStringLiteral("2026-06-29 08:00"), Beto, Manha, 0, 10);
    const dental::PrevisaoTroca feita = dental::EfetuaTroca(t);
    EXPECT_EQ(feita.colisoes, 1);
    EXPECT_EQ(dentaltest::consultas().filter(QStringLiteral("/1")).size(), 5);
}

TEST_F(TrocaPeriodos, AllOrNothing)
{
    // The trigger makes every update of AuditoriaAgenda fail, so the audit step of the move fails.
    db::exec(QStringLiteral("CREATE TRIGGER trava BEFORE UPDATE ON AuditoriaAgenda BEGIN SELECT RAISE(ABORT, 'travado'); END"));
    preenche(Segunda, QDate(2026, 7, 6), Ana, Manha, Beto);
    prompter.answer(ui::Yes);
    child<QToolButton>(form, "btnProcura")->click();
    // The question, answered yes, and then the error.
    ASSERT_EQ(prompter.shown().size(), 2);
    EXPECT_EQ(prompter.shown()[1].title, QStringLiteral("Erro"));
    // Ana still holds all five appointments, so the appointment changes did not stay either.
    EXPECT_EQ(dentaltest::consultas().filter(QStringLiteral("/1")).size(), 5);
}

TEST_F(TrocaPeriodos, ListsOffered)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Trocas de períodos"));
    EXPECT_EQ(captions(child<QComboBox>(form, "cbDiaSemana")),
              QStringList({"Domingo", "Segunda-Feira", "Terça-Feira", "Quarta-Feira", "Quinta-Feira", "Sexta-Feira", "Sábado"}));
    // The date starts empty.
    EXPECT_FALSE(child<dbui::DBDateEdit>(form, "dtData")->date().isValid());
    child<QComboBox>(form, "cbDiaSemana")->setCurrentIndex(Segunda - 1);
    // Monday's origins are the dentists with a Monday schedule, Caio included though his has
    // ended; the destinations are the same list.
    EXPECT_EQ(captions(child<LookupCombo>(form, "lcbDentistaOrigem")), QStringList({"Ana", "Beto", "Caio"}));
    EXPECT_EQ(captions(child<LookupCombo>(form, "lcbDentistaDestino")), QStringList({"Ana", "Beto", "Caio"}));
    child<LookupCombo>(form, "lcbDentistaOrigem")->setKey(Ana);
    // Ana offers both of her Monday shifts.
    EXPECT_EQ(captions(child<LookupCombo>(form, "lcbTurno")), QStringList({"Manhã", "Tarde"}));
    child<LookupCombo>(form, "lcbDentistaOrigem")->setKey(Caio); // ended: no shift as origin
    EXPECT_TRUE(captions(child<LookupCombo>(form, "lcbTurno")).isEmpty());
    child<dbui::DBDateEdit>(form, "dtData")->setDate(QDate(2025, 6, 2)); // still in force on that day
    EXPECT_EQ(captions(child<LookupCombo>(form, "lcbTurno")), QStringList({"Manhã"}));
    child<QComboBox>(form, "cbDiaSemana")->setCurrentIndex(Terca - 1);
    // Tuesday offers Ana and Duda, and Sunday no one.
    EXPECT_EQ(captions(child<LookupCombo>(form, "lcbDentistaOrigem")), QStringList({"Ana", "Duda"}));
    child<QComboBox>(form, "cbDiaSemana")->setCurrentIndex(Domingo - 1);
    EXPECT_TRUE(captions(child<LookupCombo>(form, "lcbDentistaOrigem")).isEmpty());
}

TEST_F(TrocaPeriodos, RequiredFields)
{
    const QStringList consultas = dentaltest::consultas();
    struct Case {
        const char* name;
        int dia;
        QDate data;
        int origem, turno, destino;
        const char* mensagem;
    };
    const QDate d(2026, 7, 6);
    // Each case leaves one field empty or names the same dentist twice.
    const Case cases[] = {
        {"no weekday", 0, d, Ana, Manha, Beto, "Escolha o dia da semana."},
        {"no date", Segunda, QDate(), Ana, Manha, Beto, "Informe a data a partir da qual os horários serão transferidos."},
        {"no origin", Segunda, d, 0, Manha, Beto, "Escolha o dentista de origem."},
        {"no shift", Segunda, d, Ana, 0, Beto, "Escolha o turno de origem."},
        {"no destination", Segunda, d, Ana, Manha, 0, "Escolha o dentista de destino."},
        {"same dentist", Segunda, d, Ana, Manha, Ana, "O dentista de destino deve ser diferente do dentista de origem."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompter.clear();
        // A weekday of 0 gives index -1, which clears the combo's choice.
        child<QComboBox>(form, "cbDiaSemana")->setCurrentIndex(c.dia - 1);
        child<dbui::DBDateEdit>(form, "dtData")->setDate(c.data);
        // A 0 in the table becomes a null key, leaving that combo without a choice.
        child<LookupCombo>(form, "lcbDentistaOrigem")->setKey(c.origem ? QVariant(c.origem) : QVariant());
        child<LookupCombo>(form, "lcbTurno")->setKey(c.turno ? QVariant(c.turno) : QVariant());
        child<LookupCombo>(form, "lcbDentistaDestino")->setKey(c.destino ? QVariant(c.destino) : QVariant());
        child<QToolButton>(form, "btnProcura")->click();
        ASSERT_EQ(prompter.shown().size(), 1);
        EXPECT_EQ(prompter.lastText(), QString::fromUtf8(c.mensagem));
        // Each case ends with one warning and no change to the appointments.
        EXPECT_EQ(prompter.shown()[0].icon, ui::Icon::Warning);
        EXPECT_EQ(dentaltest::consultas(), consultas);
    }
}

TEST_F(TrocaPeriodos, QueriesUseIndexes)
{
    // The Troca fields are, in order, weekday, start date, origin, shift and destination, as in
    // the collision test.
    const dental::ComandosTroca c = dental::ComandosDaTroca({2, QDate(2026, 1, 1), 1, 1, 2});
    for (const db::SqlText* comando : {&c.consultas, &c.colisoes, &c.move, &c.auditoria}) {
        QSqlQuery q = db::exec(QStringLiteral("EXPLAIN QUERY PLAN ") + comando->sql, comando->values);
        QString plano;
        while (q.next())
            plano += q.value(3).toString() + u'\n';
        // Stricter than the USING check: no step may SCAN at all, so every table step must be a
        // SEARCH through an index.
        EXPECT_FALSE(plano.contains(QStringLiteral("SCAN"))) << comando->sql.toStdString() << "\n" << plano.toStdString();
    }
}

} // namespace
