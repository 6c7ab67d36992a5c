/*
 * Builds the read-only SQL behind the dental book's finders and viewers, and runs some of it. Each
 * query is assembled in a db::SqlText, where every line carries the values for its own
 * placeholders in the order the text names them, so the order of lines is also the order of bound
 * values. The availability, free-hour and search queries compare appointments by half-open ranges
 * of Agenda.DataHora, from inicioDoDia to depoisDoDia. availability and freeHours run their
 * queries and copy the rows out. patientName combines a patient key with one of the patient
 * conditions built here. The patient keys are formatted by patientId and read back by
 * parsePatientId.
 */
#include "services/dental/SatelliteQueries.h"

#include "core/data/UnionRecord.h"
#include "platform/db/Database.h"
#include "platform/db/Sql.h"
#include "registries/members/MemberSearch.h"
#include "services/dental/PatientRules.h"

#include <QSqlRecord>

namespace dental {

QString simNao(const QVariant& value)
{
    // Any nonzero integer gives "Sim"; a null or non-numeric value converts to 0 and gives "Não".
    return value.toInt() != 0 ? QStringLiteral("Sim") : QStringLiteral("Não");
}

QString patientId(int tipo, qint64 socio)
{
    // The number is zero-padded to at least five digits but never cut, so (0, 42) gives "000042"
    // and (1, 123456) gives "1123456".
    return QString::number(tipo) + QStringLiteral("%1").arg(socio, 5, 10, QChar(u'0'));
}

PatientKey parsePatientId(const QString& id)
{
    PatientKey key;
    const QString t = id.trimmed();
    // Fewer than two characters cannot hold both a type digit and a number, so the default key
    // (tipo -1) comes back and reports invalid.
    if (t.size() < 2)
        return key;
    bool ok = false;
    // Only the first character is the type, so types always have one digit. "000042" gives type 0,
    // and the rest, "00042", gives 42.
    const int tipo = t.left(1).toInt(&ok);
    if (!ok || tipo < members::Socio || tipo > members::Funcionario)
        return key;
    const qint64 socio = t.mid(1).toLongLong(&ok);
    // A number of zero or below, or trailing text that does not parse, leaves the whole key
    // invalid; the type is never set on its own.
    if (!ok || socio <= 0)
        return key;
    key.tipo = tipo;
    key.socio = socio;
    return key;
}

// ---------------------------------------------------------------- availability

db::SqlText availabilityQuery(const QDate& dia, const QVariant& dentista, const QVariant& turno, int maxEmergencia)
{
    // Assignment dates are stored as ISO day text and compared directly, while appointments are
    // matched by the range of the day.
    const QString day = dates::toIso(dia);
    db::SqlText q;
    // Counts of the day per dentist and shift, read through the dentist's appointments.
    const QString count = QStringLiteral("(SELECT COUNT(*) FROM Agenda A WHERE A.DentistaID = H.DentistaID"
                                         " AND A.DataHora >= ? AND A.DataHora < ? AND A.TurnoID = H.TurnoID"
                                         " AND A.Emergencia %1 0)");
    q.line(QStringLiteral("SELECT H.DentistaID, D.Nome AS Dentista, H.TurnoID, T.Descricao AS Turno,"));
    // Normal places are the shift's slot hours minus the day's non-emergency appointments (%1
    // becomes "="). For example, 8 slot hours and 10 booked leave -2.
    q.line(QStringLiteral(" (SELECT COUNT(*) FROM HorariosTurno HT WHERE HT.TurnoID = H.TurnoID) - ")
               + count.arg(QStringLiteral("=")) + QStringLiteral(" AS Disponiveis,"),
           {inicioDoDia(dia), depoisDoDia(dia)});
    // The first value is maxEmergencia, because its placeholder comes before the counting
    // subquery. Its two day bounds follow. A shift with Emergencia 0 starts at 0, so any emergency
    // booked there makes the result negative.
    q.line(QStringLiteral(" (CASE WHEN T.Emergencia <> 0 THEN ? ELSE 0 END) - ") + count.arg(QStringLiteral("<>"))
               + QStringLiteral(" AS DisponiveisEmergencia"),
           {maxEmergencia, inicioDoDia(dia), depoisDoDia(dia)});
    // Every assignment in force on the day (open-ended or not), each dentist and shift once.
    q.line(QStringLiteral(" FROM (SELECT DISTINCT DentistaID, TurnoID FROM HorariosDentista"
                          " WHERE DiaSemana = ? AND DataIni <= ? AND (DataFim IS NULL OR DataFim = '' OR DataFim >= ?)"),
           {diaSemana(dia), day, day});
    // A dentist or shift filter is added only when the variant holds a value. Both conditions go
    // inside the DISTINCT subquery, before its closing parenthesis.
    if (!dentista.isNull() && dentista.isValid())
        q.line(QStringLiteral(" AND DentistaID = ?"), {dentista.toLongLong()});
    if (!turno.isNull() && turno.isValid())
        q.line(QStringLiteral(" AND TurnoID = ?"), {turno.toLongLong()});
    q.line(QStringLiteral(") H JOIN Dentistas D ON D.DentistaID = H.DentistaID JOIN Turnos T ON T.TurnoID = H.TurnoID"));
    // Ties on the dentist's name fall back to the ids, so the order stays stable between runs.
    q.line(QStringLiteral(" ORDER BY D.Nome COLLATE PTBR, H.DentistaID, H.TurnoID"));
    return q;
}

QList<Disponibilidade> availability(const QDate& dia, const QVariant& dentista, const QVariant& turno, int maxEmergencia)
{
    const db::SqlText text = availabilityQuery(dia, dentista, turno, maxEmergencia);
    QSqlQuery q = db::exec(text.sql, text.values);
    QList<Disponibilidade> out;
    while (q.next()) {
        Disponibilidade d;
        // The columns are read by position, so the indices must follow the SELECT list of
        // availabilityQuery.
        d.dentistaId = q.value(0).toInt();
        d.dentista = q.value(1).toString();
        d.turnoId = q.value(2).toInt();
        d.turno = q.value(3).toString();
        d.disponiveis = q.value(4).toInt();
        d.disponiveisEmergencia = q.value(5).toInt();
        out.append(d);
    }
    return out;
}

int maxEmergenciaDentista()
{
    // A missing or non-numeric entry reads as 0, and a negative one is raised to 0.
    return qMax(0, registroSindicato().value(QStringLiteral("MaxEmergenciaDentista")).toInt());
}

db::SqlText freeHoursQuery(const QDate& dia, int dentista, int turno)
{
    db::SqlText q;
    q.line(QStringLiteral("SELECT Hora FROM HorariosTurno WHERE TurnoID = ?"), {turno});
    // substr(…, 12, 5) takes "hh:mm" out of "YYYY-MM-DD hh:mm…". A slot stays free only if no
    // appointment of that dentist and shift on that day starts at its hour.
    q.line(QStringLiteral(" AND Hora NOT IN (SELECT substr(A.DataHora, 12, 5) FROM Agenda A"
                          " WHERE A.DentistaID = ? AND A.DataHora >= ? AND A.DataHora < ? AND A.TurnoID = ?)"),
           {dentista, inicioDoDia(dia), depoisDoDia(dia), turno});
    q.line(QStringLiteral(" ORDER BY Hora"));
    return q;
}

QStringList freeHours(const QDate& dia, int dentista, int turno)
{
    const db::SqlText text = freeHoursQuery(dia, dentista, turno);
    QSqlQuery q = db::exec(text.sql, text.values);
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// ---------------------------------------------------------------- patient search

db::SqlText searchQuery(const SearchFilter& f)
{
    db::SqlText q;
    q.line(QStringLiteral("SELECT substr(A.DataHora, 1, 10) AS Data, ")
           + diaSemanaSql(QStringLiteral("substr(A.DataHora, 1, 10)"))
           + QStringLiteral(" AS DiaSemana, substr(A.DataHora, 12, 5) AS Hora,"
                            " A.DentistaID, D.Nome AS Dentista, A.TurnoID, T.Descricao AS Turno, A.Socio_ID,"
                            " CASE WHEN DP.Nome IS NULL THEN S.Nome ELSE DP.Nome END AS Paciente, A.Emergencia"));
    // Every join is LEFT, so an appointment whose dentist, shift or patient row is gone is still
    // listed, with nulls in those columns.
    q.line(QStringLiteral(" FROM Agenda A LEFT JOIN Dentistas D ON A.DentistaID = D.DentistaID"
                          " LEFT JOIN Turnos T ON A.TurnoID = T.TurnoID"
                          " LEFT JOIN Socios S ON S.Socio_ID = A.Socio_ID AND S.Tipo_ID = A.Tipo_ID"
                          " LEFT JOIN Dependentes DP ON DP.Socio_ID = A.Socio_ID AND DP.Dependente_ID = A.Dependente_ID"
                          " AND DP.Tipo_ID = A.Tipo_ID"));
    if (f.empty()) {
        // An empty filter keeps the same column list but matches no row, so nothing is read until
        // some criterion is given.
        q.line(QStringLiteral(" WHERE 0"));
        return q;
    }
    q.line(QStringLiteral(" WHERE A.DataHora IS NOT NULL"));
    if (f.de.isValid())
        q.line(QStringLiteral(" AND A.DataHora >= ?"), {inicioDoDia(f.de)});
    if (f.ate.isValid())
        q.line(QStringLiteral(" AND A.DataHora < ?"), {depoisDoDia(f.ate)});
    if (f.matricula > 0)
        q.line(QStringLiteral(" AND A.Tipo_ID IN (0, 1, 2) AND A.Socio_ID = ?"), {f.matricula});
    const QString nome = f.nome.trimmed();
    if (!nome.isEmpty()) {
        const members::PrefixRange r = members::prefixRange(nome);
        // prefixRange gives the bounds low ≤ NomeBusca < high. The dependant's search name is used
        // when the dependant join matched, and the member's otherwise, as in the Paciente column.
        q.line(QStringLiteral(" AND (CASE WHEN DP.Nome IS NULL THEN S.NomeBusca ELSE DP.NomeBusca END) >= ?"
                              " AND (CASE WHEN DP.Nome IS NULL THEN S.NomeBusca ELSE DP.NomeBusca END) < ?"),
               {r.low, r.high});
        if (!f.de.isValid() && !f.ate.isValid() && f.matricula <= 0)
            // Only a name: the appointments of the members and dependants so named, found
            // through the name indexes and the patients' index of the book.
            q.line(QStringLiteral(" AND A.rowid IN (SELECT A2.rowid FROM Socios S2 JOIN Agenda A2"
                                  " ON A2.Tipo_ID = S2.Tipo_ID AND A2.Socio_ID = S2.Socio_ID"
                                  " WHERE S2.NomeBusca >= ? AND S2.NomeBusca < ?"
                                  " UNION ALL SELECT A3.rowid FROM Dependentes D3 JOIN Agenda A3"
                                  " ON A3.Tipo_ID = D3.Tipo_ID AND A3.Socio_ID = D3.Socio_ID"
                                  " AND A3.Dependente_ID = D3.Dependente_ID"
                                  " WHERE D3.NomeBusca >= ? AND D3.NomeBusca < ?)"),
                   {r.low, r.high, r.low, r.high});
    }
    // Emergencia DESC lists emergencies first within each day and dentist; DataHora then orders by
    // time.
    q.line(QStringLiteral(" ORDER BY substr(A.DataHora, 1, 10), D.Nome COLLATE PTBR, A.Emergencia DESC, A.DataHora"));
    return q;
}

// ---------------------------------------------------------------- history

db::SqlText historyQuery(const QDate& ate, int tipo, qint64 socio, const QVariant& dependente, HistoryOrder order)
{
    db::SqlText q;
    q.line(QStringLiteral("SELECT substr(A.DataHora, 1, 10) AS Data, substr(A.DataHora, 12, 5) AS Hora,"
                          " D.Nome AS Dentista, A.Emergencia, A.Status"
                          " FROM Agenda A LEFT JOIN Dentistas D ON A.DentistaID = D.DentistaID"));
    // depoisDoDia(ate) as an exclusive upper bound keeps the whole of the day `ate`.
    q.line(QStringLiteral(" WHERE A.Tipo_ID = ? AND A.Socio_ID = ? AND A.DataHora < ?"), {tipo, socio, depoisDoDia(ate)});
    // A dependant id of 0 or below counts as no dependant, so the member's own appointments
    // (Dependente_ID IS NULL) are listed.
    if (!dependente.isNull() && dependente.isValid() && dependente.toLongLong() > 0)
        q.line(QStringLiteral(" AND A.Dependente_ID = ?"), {dependente.toLongLong()});
    else
        q.line(QStringLiteral(" AND A.Dependente_ID IS NULL"));
    if (order == HistoryOrder::NewestFirst)
        q.line(QStringLiteral(" ORDER BY A.DataHora DESC"));
    else // missed, attended, then never marked; newest first in each
        q.line(QStringLiteral(" ORDER BY (CASE A.Status WHEN 1 THEN 0 WHEN 0 THEN 1 ELSE 2 END), A.DataHora DESC"));
    return q;
}

// ---------------------------------------------------------------- audit

db::SqlText auditQuery(const QDate& dia, int dentista, int turno)
{
    db::SqlText q;
    q.line(QStringLiteral("SELECT Data, Hora, DataHora, Usuario, Descricao FROM AuditoriaAgenda"
                          " WHERE Data = ? AND Dentista_ID = ? AND Turno_ID = ? ORDER BY Data, Hora, DataHora"),
           {dates::toIso(dia), dentista, turno});
    return q;
}

// ---------------------------------------------------------------- patients

members::SqlPart historyPatientsCondition()
{
    const BookingSettings s = BookingSettings::fromUnion();
    members::SqlPart out;
    // The four placeholders take, in order, the Socio and Funcionario types, the Usuario type, and
    // a 0/1 flag. With both switches off the flag is 0, `? <> 0` is false, and only the first two
    // types pass.
    out.sql = QStringLiteral("(S.Tipo_ID IN (?, ?) OR (S.Tipo_ID = ? AND ? <> 0))");
    out.params << int(members::Socio) << int(members::Funcionario) << int(members::Usuario)
               << int(s.usuarioDentista || s.usuarioAgendaEmergencia);
    return out;
}

members::SqlPart blockPatientsCondition()
{
    return bookableCondition(Dialog::Booking, BookingSettings::fromUnion(), true);
}

QString patientName(const PatientKey& key, const members::SqlPart& condition)
{
    // An invalid key returns an empty name without querying.
    if (!key.valid())
        return {};
    // The key values come first because their placeholders precede the appended condition text.
    QVariantList params{key.tipo, key.socio};
    params << condition.params;
    QSqlQuery q = db::exec(
        QStringLiteral("SELECT S.Nome FROM Socios S WHERE S.Tipo_ID = ? AND S.Socio_ID = ? AND ") + condition.sql, params);
    // Only the first matching row is read; no match gives an empty string.
    return q.next() ? q.value(0).toString() : QString();
}

db::SqlText offeredDependantsQuery(int tipo, qint64 socio, const QDate& hoje)
{
    // The age limits come from the union record, and `hoje` is the reference day for the age
    // checks inside the condition.
    const members::SqlPart offered = offeredDependantsCondition(members::AgeLimits::fromUnion(), hoje);
    db::SqlText q;
    q.line(QStringLiteral("SELECT D.Dependente_ID, D.Nome FROM Dependentes D WHERE D.Tipo_ID = ? AND D.Socio_ID = ?"),
           {tipo, socio});
    // The condition's own values follow the type and number, matching where its text is appended.
    q.line(QStringLiteral(" AND ") + offered.sql, offered.params);
    q.line(QStringLiteral(" ORDER BY D.Nome COLLATE PTBR, D.Dependente_ID"));
    return q;
}

} // namespace dental
