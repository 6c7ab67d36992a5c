#pragma once
// Days and weekdays of the appointment book in SQL. Appointments are kept as "YYYY-MM-DD
// HH:MM:SS" text, so a day and a run of days are ranges of that text (served by the indexes
// that start with DataHora or the dentist), never a function of the column.
#include <QDate>
#include <QString>
#include <QVariant>

namespace dental {

// The book's weekday (1 Sunday to 7 Saturday) of an ISO date or date-time expression.
QString diaSemanaSql(const QString& expressao);
// The weekday of a date in the book's numbering; 0 for an invalid date.
int diaSemana(const QDate& dia);
// "Domingo" ... "Sábado" for 1 to 7, empty otherwise.
QString nomeDiaSemana(int dia);

// The first moment of a day and the first moment after it, as bound values: "DataHora >= ?
// AND DataHora < ?" takes the whole day, whatever the time.
QString inicioDoDia(const QDate& dia);
QString depoisDoDia(const QDate& dia);

// The names of the weekdays, Sunday first.
QStringList nomesDiasSemana();

} // namespace dental
