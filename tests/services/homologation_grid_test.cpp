// The homologation book's rows, built from the timetable in force and the day's appointments,
// and the reads behind them.
#include "platform/db/Database.h"
#include "services/homologation/GradeHomologacao.h"
#include "platform/db/Dataset.h"
#include "support/StatementLog.h"
#include "support/TempDatabase.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using homologacao::Agendamento;
using homologacao::montaGrade;

namespace {

const QDate kDia(2026, 3, 10);

// "08:00 Ana" a booked hour, "10:15 *Rui" a squeeze-in (Encaixe set); seconds after a second
// colon ("09:30:20 Eva").
Agendamento agendamento(const QString& texto)
{
    Agendamento a;
    const QString hora = texto.section(u' ', 0, 0);
    QString nome = texto.section(u' ', 1);
    a.encaixe = nome.startsWith(u'*');
    if (a.encaixe)
        nome.remove(0, 1);
    QTime t = QTime::fromString(hora, QStringLiteral("hh:mm:ss"));
    if (!t.isValid())
        t = QTime::fromString(hora, QStringLiteral("hh:mm"));
    a.dataHora = QDateTime(kDia, t);
    a.funcionario = nome;
    return a;
}

// A row as "hh:mm name" for a booked row, "hh:mm -" for a free hour; a leading "+" marks the
// rows drawn as squeeze-ins.
QStringList linhas(const homologacao::Grade& g, const QList<Agendamento>& agendamentos)
{
    QStringList out;
    for (const auto& l : g.linhas)
        out << (l.encaixe ? QStringLiteral("+") : QString()) + l.hora + u' '
                + (l.agendamento >= 0 ? agendamentos[l.agendamento].funcionario : QStringLiteral("-"));
    return out;
}

struct GridCase {
    const char* what;
    QStringList horas;
    QStringList agendamentos;
    QStringList esperado;
    int qtdHorarios;
    bool semHorario;
};

TEST(HomologationGrid, RowsFollowTheHoursThenEveryOtherAppointmentInTimeOrder)
{
    const QStringList dez = {"08:00", "08:30", "09:00", "09:30", "10:00", "10:30", "11:00", "13:00", "14:00", "15:00"};
    const GridCase cases[] = {
        {"ten hours and two squeeze-ins",
         dez,
         {"14:00 Ana", "10:15 *Rui", "08:00 Bia", "07:40 *Leo"},
         {"08:00 Bia", "08:30 -", "09:00 -", "09:30 -", "10:00 -", "10:30 -", "11:00 -", "13:00 -", "14:00 Ana", "15:00 -",
          "+07:40 Leo", "+10:15 Rui"},
         11,
         false},
        {"no appointment", {"09:00", "08:00"}, {}, {"08:00 -", "09:00 -"}, 3, false},
        {"hours given out of order and twice", {"10:00", "08:00", "10:00"}, {"10:00 Ana"}, {"08:00 -", "10:00 Ana"}, 3, false},
        {"a day before every timetable, one squeeze-in", {}, {"09:00 *Rui"}, {"+09:00 Rui"}, 1, true},
        {"no timetable and no appointment", {}, {}, {}, 1, true},
        // The timetable changed: what was booked at its old hours is still listed, among the
        // squeeze-ins by time, and nothing hides under a free row of the new hours.
        {"a changed timetable keeps the old appointments visible",
         {"08:00", "09:00", "10:00"},
         {"08:30 Ana", "11:00 *Rui", "09:00 Bia", "07:00 Eva"},
         {"08:00 -", "09:00 Bia", "10:00 -", "+07:00 Eva", "+08:30 Ana", "+11:00 Rui"},
         4,
         false},
        {"a squeeze-in whose time became an hour is shown once, on that hour",
         {"08:00", "10:15"},
         {"10:15 *Rui"},
         {"08:00 -", "10:15 Rui"},
         3,
         false},
        {"two appointments in one minute: the hour shows the first, the other follows",
         {"09:00"},
         {"09:00:30 Eva", "09:00 Ana"},
         {"09:00 Ana", "+09:00 Eva"},
         2,
         false},
    };
    for (const GridCase& c : cases) {
        SCOPED_TRACE(c.what);
        QList<Agendamento> ags;
        for (const QString& t : c.agendamentos)
            ags << agendamento(t);
        const auto g = montaGrade(c.horas, ags);
        EXPECT_EQ(linhas(g, ags), c.esperado);
        EXPECT_EQ(g.qtdHorarios, c.qtdHorarios);
        EXPECT_EQ(g.semHorario, c.semHorario);
        // Every appointment of the day is on exactly one row.
        QList<int> vistos;
        for (const auto& l : g.linhas)
            if (l.agendamento >= 0)
                vistos << l.agendamento;
        std::sort(vistos.begin(), vistos.end());
        QList<int> todos;
        for (int i = 0; i < ags.size(); ++i)
            todos << i;
        EXPECT_EQ(vistos, todos);
    }
}

class TimetableInForce : public ::testing::Test {
protected:
    void SetUp() override
    {
        // 1 from 01/01/2026, 2 from 01/03/2026; 3 and 4 share 01/06/2026 (a database from
        // before the editor refused that); 5 from 01/09/2026, with no hours.
        const struct {
            int id;
            const char* ini;
            QStringList horas;
        } horarios[] = {{1, "2026-01-01", {"09:00", "08:00"}},
                        {2, "2026-03-01", {"10:00"}},
                        {4, "2026-06-01", {"14:00"}},
                        {3, "2026-06-01", {"13:00"}},
                        {5, "2026-09-01", {}}};
        for (const auto& h : horarios) {
            db::exec(QStringLiteral("INSERT INTO HorariosHomologacao (HorarioHomologacao_ID, DataIni) VALUES (?, ?)"),
                     {h.id, QString::fromLatin1(h.ini)});
            for (const QString& hora : h.horas)
                db::exec(QStringLiteral("INSERT INTO HorasHomologacao (HorarioHomologacao_ID, Hora) VALUES (?, ?)"),
                         {h.id, hora});
        }
    }
    testing_support::TempDatabase database;
};

TEST_F(TimetableInForce, TheLatestStartNotAfterTheDayHoldsAndTheGreatestCodeAmongEqualDates)
{
    const struct {
        QDate dia;
        qint64 horario;
        QStringList horas;
    } cases[] = {
        {{2025, 12, 31}, 0, {}},
        {{2026, 1, 1}, 1, {"08:00", "09:00"}},
        {{2026, 2, 28}, 1, {"08:00", "09:00"}},
        {{2026, 3, 1}, 2, {"10:00"}},
        {{2026, 5, 31}, 2, {"10:00"}},
        {{2026, 6, 1}, 4, {"14:00"}},
        {{2026, 8, 31}, 4, {"14:00"}},
        {{2026, 9, 1}, 5, {}},
        {{2030, 1, 1}, 5, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dia.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(homologacao::horarioEmVigor(db::connection(), c.dia), c.horario);
        EXPECT_EQ(homologacao::horasEmVigor(db::connection(), c.dia), c.horas);
    }
}

TEST(HomologationDay, MomentsAndWeekdays)
{
    EXPECT_EQ(homologacao::dataHoraDb(QDate(2026, 3, 10), QTime(8, 5, 33)), QStringLiteral("2026-03-10 08:05:00"));
    EXPECT_EQ(homologacao::parametrosDoDia(QDate(2026, 12, 31)),
              (QVariantList{QStringLiteral("2026-12-31 00:00:00"), QStringLiteral("2027-01-01 00:00:00")}));
    const struct {
        QDate dia;
        const char* nome;
    } dias[] = {{{2026, 3, 9}, "segunda-feira"}, {{2026, 3, 10}, "terça-feira"}, {{2026, 3, 11}, "quarta-feira"},
                {{2026, 3, 12}, "quinta-feira"}, {{2026, 3, 13}, "sexta-feira"}, {{2026, 3, 14}, "sábado"},
                {{2026, 3, 15}, "domingo"}};
    for (const auto& d : dias)
        EXPECT_EQ(homologacao::diaDaSemana(d.dia), QString::fromUtf8(d.nome));
}

// Every read of the book goes through an index of the program's own schema: no scan of a table,
// no sort of its rows. (The timetable editor's statements are checked with the editor.)
TEST(HomologationPlans, EveryReadIsServedByAnIndex)
{
    testing_support::TempDatabase database;
    db::exec(QStringLiteral("INSERT INTO AgendaHomologacao (DataHora) VALUES ('2026-03-10 08:00:00')"));
    testing_support::StatementLog log;
    const struct {
        QString sql;
        QVariantList params;
    } cases[] = {
        {homologacao::sqlHorarioEmVigor(), {QStringLiteral("2026-03-10")}},
        {homologacao::sqlHorasDoHorario(), {1}},
        {homologacao::sqlAgendamentosDoDia(), homologacao::parametrosDoDia(QDate(2026, 3, 10))},
    };
    for (const auto& c : cases)
        db::exec(c.sql, c.params);
    // What the book's day dataset reads: the keys of the day, then a row by its key.
    db::Dataset agenda;
    homologacao::preparaAgenda(agenda);
    homologacao::abreDia(agenda, QDate(2026, 3, 10));
    ASSERT_FALSE(agenda.isEmpty());
    (void)agenda.value(QStringLiteral("DataHora"));
    const QList<testing_support::StatementLog::Statement> lidas = log.statements();
    ASSERT_GE(lidas.size(), 5);
    for (const auto& c : lidas) {
        SCOPED_TRACE(c.expanded.toStdString());
        const QStringList plan = log.plan(c);
        ASSERT_FALSE(plan.isEmpty());
        for (const QString& step : plan) {
            EXPECT_FALSE(step.startsWith(QLatin1String("SCAN"))) << step.toStdString();
            EXPECT_FALSE(step.contains(QLatin1String("TEMP B-TREE"))) << step.toStdString();
        }
    }
}

} // namespace
