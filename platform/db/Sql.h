#pragma once
// Pieces of SQL the program's queries share, and the readable wording of the database's
// refusals. Everything here returns program text with "?" marks; the values go into the
// caller's parameter list, never into the text.
#include "platform/db/Database.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>
#include <functional>

namespace db {

// "col IN (?, ?, ?)" with one mark per value, the values appended to `params`. An empty list
// gives a condition that is never true ("0"), so a query over nothing selects nothing.
QString inList(const QString& column, const QList<qint64>& values, QVariantList& params);

// Completed years between two ISO dates (SQL expressions, e.g. "DataNascimento" and "?"):
// the birthday or anniversary must have been reached. NULL when either is NULL. Each date
// appears once, first `fromDate` then `toDate`, so "?" marks bind in that order.
QString completedYears(const QString& fromDate, const QString& toDate);

// The first day of the month of an ISO date expression ("2026-12-13" -> "2026-12-01").
QString firstOfMonth(const QString& date);

// "Today" as the program's clock says, bound as a value: the caller appends
// dates::toDb(sysclock::today()) where this mark stands. Queries never use date('now').
inline QString todayMark()
{
    return QStringLiteral("?");
}

// The Portuguese sentence for a refused write. `table` is the table written, `deleting` true
// for a delete; `blocking` names what still refers to the row (see referringTables). A column
// the sentence names is called by its label in `labels` (column name, any case, to the caption
// the clerk sees beside its field) when it has one.
QString refusalMessage(const Error& error, const QString& table, bool deleting = false, const QStringList& blocking = {},
                       const QHash<QString, QString>& labels = {});

// The tables that still hold rows referring to the row of `table` with the key values
// (matched on the columns the relation names). Used to say what is in the way of a delete.
QStringList referringTables(const QString& table, const QStringList& keyColumns, const QVariantList& key);

// How the refusals name a table ("Dependentes" -> "dependentes"): the wording the program
// installed (it knows its tables); the table name itself when it has none.
QString tableWording(const QString& table);
void setTableWording(std::function<QString(const QString&)> wordingOf);

} // namespace db
