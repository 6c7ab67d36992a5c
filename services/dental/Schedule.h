#pragma once
// The dental clinic's weekly schedule: weekdays, assignments of dentists to shifts, and the
// appointments that an end date, a delete or a removed hour would leave behind. Weekday and
// date arithmetic of the SQL stays here, so the queries of the book and its editors share it.
#include "platform/db/Database.h"
#include "registries/members/MemberRules.h"
#include "services/dental/AgendaDias.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace dental {

// SQL: the date part ("YYYY-MM-DD") of a date-time expression.
QString datePartSql(const QString& dateTimeExpression);

// The dentists with an assignment in force on a day (DentistaID, Nome), by name; and the shifts
// of one dentist in force on a day (TurnoID, Emergencia, Descricao), by code.
members::SqlPart dentistsOfDay(const QDate& day);
members::SqlPart shiftsOfDay(qint64 dentista, const QDate& day);
// Whether an assignment of the dentist to the shift is in force on the day (its weekday, from
// its start to its end), as the book offers it.
bool shiftInForce(qint64 dentista, qint64 turno, const QDate& day, const QSqlDatabase& database = db::connection());

// One weekly assignment of a dentist to a shift (the key of its row in HorariosDentista).
struct Assignment {
    qint64 dentista = 0;
    int diaSemana = 0;
    qint64 turno = 0;
    QDate dataIni;
    // The row's key as it was read, while an edit may have changed it: that row, still stored
    // under its old key, is the same assignment and never counts as "another" one.
    int diaSemanaLido = 0;
    qint64 turnoLido = 0;
    QDate dataIniLida;
};

// The appointments of the assignment's dentist, shift and weekday after `dataFim` (the day
// itself stays), except those on days that another assignment of the same dentist, weekday
// and shift still covers. The count, and the delete of exactly those rows (the number of rows
// deleted); the delete runs in the caller's transaction.
int countLostByEndDate(const Assignment& a, const QDate& dataFim);
int deleteLostByEndDate(const Assignment& a, const QDate& dataFim);

// Appointments from `hoje` on (today included): of a dentist, of a shift, of one assignment
// (the days it covers that no other assignment of the same dentist, weekday and shift covers),
// and of a shift's slot hour (slot appointments booked at that time).
int futureOfDentist(qint64 dentista, const QDate& hoje);
int futureOfShift(qint64 turno, const QDate& hoje);
int futureOfAssignment(const Assignment& a, const QDate& dataFim, const QDate& hoje);
int futureAtHour(qint64 turno, const QString& hora, const QDate& hoje);

} // namespace dental
