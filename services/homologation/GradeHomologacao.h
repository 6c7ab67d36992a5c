#pragma once
// The homologation book's day: the hours of the timetable in force on a day, the day's
// appointments, and the rows of the book's grid built from both. The grid is a pure function of
// the two lists, so a changed timetable never hides an appointment: whatever is booked at a time
// that is no longer an hour of the timetable is listed after the hours, with the squeeze-ins.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace db {
class Dataset;
}

namespace homologacao {

// One appointment of the day, as the book shows it.
struct Agendamento {
    QDateTime dataHora;
    QString empresa;
    QString funcionario;
    bool socio = false;
    QString observacao;
    QString agendadoPor;
    bool encaixe = false;
    QString email;

    QString hora() const { return dataHora.time().toString(QStringLiteral("hh:mm")); }
};

// One data row of the grid: its time, whether it is drawn as a squeeze-in (every row after the
// timetable's hours), and the appointment it shows (an index into the day's list, -1: free).
struct LinhaGrade {
    QString hora;
    bool encaixe = false;
    int agendamento = -1;

    bool operator==(const LinhaGrade&) const = default;
};

struct Grade {
    QList<LinhaGrade> linhas;
    // The grid row (title row counted as 0) of the first row after the hours: the number of
    // hours plus one.
    int qtdHorarios = 1;
    // The timetable in force had no hour for the day.
    bool semHorario = true;
};

// Rows of the book: the hours in ascending order (each once), each showing the appointment
// booked at that "hh:mm"; then, in time order, every other appointment of the day (squeeze-ins,
// and appointments whose time is no longer an hour of the timetable).
Grade montaGrade(const QStringList& horas, const QList<Agendamento>& agendamentos);

// The hours ("hh:mm", ascending) of the timetable in force on `dia`: the one with the latest
// start date not after the day; among timetables sharing that date, the one with the greatest
// code. Empty when the day comes before every timetable.
QStringList horasEmVigor(const QSqlDatabase& db, const QDate& dia);
// The code of that timetable; 0 when none.
qint64 horarioEmVigor(const QSqlDatabase& db, const QDate& dia);

// The SQL of those reads and of the day's appointments, for the plan checks.
QString sqlHorarioEmVigor();
QString sqlHorasDoHorario();
// The day's appointments: every column, and `Hora` "hh:mm"; parameters: the day's first moment
// and the next day's, as stored ("yyyy-MM-dd 00:00:00").
QString sqlAgendamentosDoDia();
QVariantList parametrosDoDia(const QDate& dia);

// The book's day dataset, as every desk's book sets it up: the appointments of AgendaHomologacao
// in time order with their "hh:mm" as the computed field Hora; an edit or delete carries what was
// read, so a row another desk changed meanwhile is not overwritten. Set up once, then opened
// for a day (reading that day's rows again).
void preparaAgenda(db::Dataset& agenda);
void abreDia(db::Dataset& agenda, const QDate& dia);

// The moment stored for an appointment of `dia` at `hora`.
QString dataHoraDb(const QDate& dia, const QTime& hora);

// The long weekday name of a day ("segunda-feira"), as the book shows it.
QString diaDaSemana(const QDate& dia);

} // namespace homologacao
