/*
 * Builds the book's grid rows from the timetable's hours and the day's appointments, and holds the
 * SQL and dataset setup that fetch both. montaGrade gives each hour the earliest unmatched
 * appointment at that "hh:mm" and appends every remaining appointment as a squeeze-in row.
 * horasEmVigor finds the timetable in force and reads its hours; preparaAgenda sets the dataset up
 * once, and abreDia reopens it for each day.
 */
#include "services/homologation/GradeHomologacao.h"

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"

#include <QLocale>
#include <QSet>
#include <algorithm>

namespace homologacao {

Grade montaGrade(const QStringList& horas, const QList<Agendamento>& agendamentos)
{
    // Sorting and dropping duplicates gives one row per hour; for zero-padded "hh:mm" text order
    // is time order, so "08:30" comes before "14:00".
    QStringList ordenadas = horas;
    std::sort(ordenadas.begin(), ordenadas.end());
    ordenadas.erase(std::unique(ordenadas.begin(), ordenadas.end()), ordenadas.end());

    // The appointments in time order (indexes into the caller's list).
    QList<int> ordem;
    for (int i = 0; i < agendamentos.size(); ++i)
        ordem.append(i);
    // The stable sort keeps the caller's order among appointments at the same moment, so the
    // earlier one in the list takes the hour row.
    std::stable_sort(ordem.begin(), ordem.end(),
                     [&](int a, int b) { return agendamentos[a].dataHora < agendamentos[b].dataHora; });

    Grade g;
    g.semHorario = ordenadas.isEmpty();
    // With hours "08:00" and "09:00" this is 3: row 0 is the title, rows 1 and 2 the hours, and
    // row 3 the first extra row.
    g.qtdHorarios = int(ordenadas.size()) + 1;
    QSet<int> mostrados;
    for (const QString& hora : ordenadas) {
        LinhaGrade l;
        l.hora = hora;
        for (int i : ordem)
            if (!mostrados.contains(i) && agendamentos[i].hora() == hora) {
                l.agendamento = i;
                mostrados.insert(i);
                break;
            }
        g.linhas.append(l);
    }
    // Leftovers keep time order and are all drawn as squeeze-ins, whether booked as one or at an
    // hour the timetable lacks.
    for (int i : ordem)
        if (!mostrados.contains(i))
            g.linhas.append(LinhaGrade{agendamentos[i].hora(), true, i});
    return g;
}

QString sqlHorarioEmVigor()
{
    return QStringLiteral("SELECT HorarioHomologacao_ID FROM HorariosHomologacao WHERE DataIni <= ? "
                          "ORDER BY DataIni DESC, HorarioHomologacao_ID DESC LIMIT 1");
}

QString sqlHorasDoHorario()
{
    return QStringLiteral("SELECT Hora FROM HorasHomologacao WHERE HorarioHomologacao_ID = ? ORDER BY Hora");
}

QString sqlAgendamentosDoDia()
{
    return QStringLiteral("SELECT DataHora, Empresa, Funcionario, Socio, Observacao, AgendadoPor, Encaixe, Email, "
                          "substr(DataHora, 12, 5) AS Hora FROM AgendaHomologacao "
                          "WHERE DataHora >= ? AND DataHora < ? ORDER BY DataHora");
}

QVariantList parametrosDoDia(const QDate& dia)
{
    // The range is half-open, from the day's midnight up to but not including the next day's, so a
    // booking at 23:59 belongs to the day and one at 00:00 of the next day does not.
    return {dataHoraDb(dia, QTime(0, 0)), dataHoraDb(dia.addDays(1), QTime(0, 0))};
}

QString dataHoraDb(const QDate& dia, const QTime& hora)
{
    // Seconds and milliseconds are dropped, so 08:30:45 is stored as the 08:30 moment.
    return dates::toIso(QDateTime(dia, QTime(hora.hour(), hora.minute())));
}

qint64 horarioEmVigor(const QSqlDatabase& db, const QDate& dia)
{
    const QVariant id = db::scalar(db, sqlHorarioEmVigor(), {dates::toDb(dia)});
    // No timetable gives an invalid or null result; both map to 0.
    return id.isValid() && !id.isNull() ? id.toLongLong() : 0;
}

QStringList horasEmVigor(const QSqlDatabase& db, const QDate& dia)
{
    QStringList horas;
    const qint64 horario = horarioEmVigor(db, dia);
    if (horario == 0)
        return horas;
    QSqlQuery q = db::exec(db, sqlHorasDoHorario(), {horario});
    // left(5) cuts a longer stored time such as "hh:mm:ss" to "hh:mm", the form
    // Agendamento::hora() produces.
    while (q.next())
        horas.append(q.value(0).toString().left(5));
    return horas;
}

void preparaAgenda(db::Dataset& agenda)
{
    const QString dataHora = QStringLiteral("DataHora");
    agenda.setTable(QStringLiteral("AgendaHomologacao"), {dataHora}, dataHora);
    agenda.setUpdateMode(db::Dataset::All);
    // mid(11, 5) is the zero-based form of the one-based substr(DataHora, 12, 5) in
    // sqlAgendamentosDoDia, so both yield the same "hh:mm".
    agenda.addCalculated(QStringLiteral("Hora"),
                         [dataHora](const db::Dataset& d) { return d.value(dataHora).toString().mid(11, 5); });
}

void abreDia(db::Dataset& agenda, const QDate& dia)
{
    // A pending insert or edit is cancelled first, so changing the day discards it instead of
    // carrying it into the new day's rows.
    if (agenda.isEditing())
        agenda.cancel();
    agenda.close();
    agenda.setFilter(QStringLiteral("DataHora >= ? AND DataHora < ?"), parametrosDoDia(dia));
    agenda.open();
}

QString diaDaSemana(const QDate& dia)
{
    // QLocale::dayName numbers days 1 for Monday to 7 for Sunday, as QDate::dayOfWeek does.
    return QLocale(QLocale::Portuguese, QLocale::Brazil).dayName(dia.dayOfWeek(), QLocale::LongFormat);
}

} // namespace homologacao
