/*
 * Builds the SQL for dentists' weekly assignments. It covers which dentists and shifts are in
 * force on a day and which appointments an assignment's end, removal or a removed slot hour would
 * affect. inForce appends the in-force test and its three values to whatever parameter list the
 * caller is filling. Callers must therefore push the values of any placeholders that come before
 * the test first. lostCondition holds the shared rule for the appointments covered by one
 * assignment alone, and the count and delete functions wrap it. An assignment whose DataFim is
 * NULL or empty has no end.
 */
#include "services/dental/Schedule.h"

#include "platform/db/Database.h"

#include <QSqlQuery>

namespace dental {

QString datePartSql(const QString& dateTimeExpression)
{
    // Positions 1–10 of "YYYY-MM-DD hh:mm" give "YYYY-MM-DD".
    return QStringLiteral("substr(%1, 1, 10)").arg(dateTimeExpression);
}

namespace {

// The assignments (alias HD) in force on a day.
QString inForce(const QDate& day, QVariantList& params)
{
    const QString iso = dates::toIso(day);
    // The weekday and the day twice are appended in the order of the three placeholders in the
    // returned text.
    params << diaSemana(day) << iso << iso;
    return QStringLiteral("HD.DiaSemana = ? AND HD.DataIni <= ? AND (HD.DataFim IS NULL OR HD.DataFim = '' OR HD.DataFim >= ?)");
}

} // namespace

members::SqlPart dentistsOfDay(const QDate& day)
{
    members::SqlPart out;
    out.sql = QStringLiteral("SELECT DISTINCT D.DentistaID, D.Nome FROM HorariosDentista HD"
                             " JOIN Dentistas D ON HD.DentistaID = D.DentistaID WHERE %1 ORDER BY D.Nome, D.DentistaID")
                  .arg(inForce(day, out.params));
    return out;
}

members::SqlPart shiftsOfDay(qint64 dentista, const QDate& day)
{
    members::SqlPart out;
    // The dentist is pushed before inForce runs, because its placeholder precedes %1 in the text.
    out.params << dentista;
    out.sql = QStringLiteral("SELECT DISTINCT T.TurnoID, T.Emergencia, T.Descricao FROM HorariosDentista HD"
                             " JOIN Turnos T ON HD.TurnoID = T.TurnoID WHERE HD.DentistaID = ? AND %1 ORDER BY T.TurnoID")
                  .arg(inForce(day, out.params));
    return out;
}

bool shiftInForce(qint64 dentista, qint64 turno, const QDate& day, const QSqlDatabase& database)
{
    QVariantList params{dentista, turno};
    const QString sql =
        QStringLiteral("SELECT 1 FROM HorariosDentista HD WHERE HD.DentistaID = ? AND HD.TurnoID = ? AND %1 LIMIT 1")
            .arg(inForce(day, params));
    // LIMIT 1 stops at the first matching assignment; only whether a row came back matters.
    return db::scalar(database, sql, params).isValid();
}

namespace {

// The appointments (alias A) of the assignment's dentist, shift and weekday from `desde` on
// (inclusive), up to `ate` when valid (inclusive), on days no other assignment of the same
// dentist, weekday and shift covers. The range on DataHora keeps the dentist's index in use.
QString lostCondition(const Assignment& a, const QString& desde, const QDate& ate, QVariantList& params)
{
    QString sql = QStringLiteral("A.DentistaID = ? AND A.DataHora >= ?");
    // `desde` is already a bound string, so callers choose whether the range starts at a day's
    // beginning or just after a day.
    params << a.dentista << desde;
    if (ate.isValid()) {
        sql += QStringLiteral(" AND A.DataHora < ?");
        params << depoisDoDia(ate);
    }
    sql += QStringLiteral(" AND A.TurnoID = ? AND %1 = ?").arg(diaSemanaSql(QStringLiteral("A.DataHora")));
    params << a.turno << a.diaSemana;
    // The "other" assignment must differ from this one under both its edited key (DataIni IS NOT
    // ?) and its key as read. IS and IS NOT match NULL as a value, so a null start date compares
    // too. The other assignment must also cover the appointment's own date.
    sql += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM HorariosDentista O WHERE O.DentistaID = A.DentistaID"
                          " AND O.DiaSemana = ? AND O.TurnoID = A.TurnoID AND O.DataIni IS NOT ?"
                          " AND NOT (O.DiaSemana = ? AND O.TurnoID = ? AND O.DataIni IS ?)"
                          " AND O.DataIni <= %1 AND (O.DataFim IS NULL OR O.DataFim = '' OR O.DataFim >= %1))")
               .arg(datePartSql(QStringLiteral("A.DataHora")));
    params << a.diaSemana << dates::toDb(a.dataIni) << a.diaSemanaLido << a.turnoLido << dates::toDb(a.dataIniLida);
    return sql;
}

int count(const QString& where, const QVariantList& params)
{
    return db::scalar(QStringLiteral("SELECT COUNT(*) FROM Agenda A WHERE ") + where, params).toInt();
}

} // namespace

int countLostByEndDate(const Assignment& a, const QDate& dataFim)
{
    QVariantList params;
    // Starting at depoisDoDia(dataFim) keeps the end day's appointments. The invalid upper date
    // leaves the range open.
    const QString where = lostCondition(a, depoisDoDia(dataFim), {}, params);
    return count(where, params);
}

int deleteLostByEndDate(const Assignment& a, const QDate& dataFim)
{
    QVariantList params;
    const QString where = lostCondition(a, depoisDoDia(dataFim), {}, params);
    // DELETE takes no alias: the rows are named by their key through the aliased condition.
    QSqlQuery q =
        db::exec(QStringLiteral("DELETE FROM Agenda WHERE rowid IN (SELECT A.rowid FROM Agenda A WHERE %1)").arg(where), params);
    return q.numRowsAffected();
}

int futureOfDentist(qint64 dentista, const QDate& hoje)
{
    return count(QStringLiteral("A.DentistaID = ? AND A.DataHora >= ?"), {dentista, inicioDoDia(hoje)});
}

int futureOfShift(qint64 turno, const QDate& hoje)
{
    return count(QStringLiteral("A.TurnoID = ? AND A.DataHora >= ?"), {turno, inicioDoDia(hoje)});
}

int futureOfAssignment(const Assignment& a, const QDate& dataFim, const QDate& hoje)
{
    // Counting starts at the later of the assignment's start and today. For example, a start ten
    // days ahead counts from that day.
    const QDate desde = a.dataIni.isValid() && a.dataIni > hoje ? a.dataIni : hoje;
    // An end date before the start of counting covers no day, so 0 is returned without a query.
    if (dataFim.isValid() && dataFim < desde)
        return 0;
    QVariantList params;
    const QString where = lostCondition(a, inicioDoDia(desde), dataFim, params);
    return count(where, params);
}

int futureAtHour(qint64 turno, const QString& hora, const QDate& hoje)
{
    // Only slot appointments (not emergencies, not squeeze-ins) whose "hh:mm" equals `hora` are
    // counted.
    return count(QStringLiteral("A.TurnoID = ? AND A.DataHora >= ? AND substr(A.DataHora, 12, 5) = ?"
                                " AND A.Emergencia = 0 AND A.Encaixe = 0"),
                 {turno, inicioDoDia(hoje), hora});
}

} // namespace dental
