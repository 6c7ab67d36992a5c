/*
 * Turns the clinic's booking rules into SQL with bound values. bookableCondition builds an OR of
 * one clause per member type, with its parameters in the order of their placeholders, for callers
 * to embed. blockWarning, monthsInArrears and patientFlags each query one patient directly.
 * patientFlags reads only the columns that the patient's type needs and leaves the date rules to
 * marcas.
 */
#include "services/dental/PatientRules.h"

#include "core/data/UnionRecord.h"
#include "platform/db/Database.h"
#include "services/dental/DiaAgenda.h"

#include <QSqlRecord>
#include <QStringList>

namespace dental {

BookingSettings BookingSettings::fromUnion()
{
    const QSqlRecord r = registroSindicato();
    BookingSettings s;
    // A missing or zero value reads as off.
    s.usuarioDentista = r.value(QStringLiteral("SocioUsuarioDentista")).toInt() != 0;
    s.usuarioAgendaEmergencia = r.value(QStringLiteral("SocioUsuarioAgendaEmergencia")).toInt() != 0;
    return s;
}

members::SqlPart bookableCondition(Dialog dialog, const BookingSettings& settings, bool mostrarDemitido, const QString& s)
{
    // An employment of the member's own, still open unless the dismissed are shown too.
    const QString employment = members::employmentExists(s, !mostrarDemitido);
    // Each clause is added together with its Tipo_ID value, so the placeholders and params stay
    // aligned.
    QStringList kinds;
    members::SqlPart out;
    kinds << QStringLiteral("(%1.Tipo_ID = ? AND %2)").arg(s, employment);
    out.params << int(members::Socio);
    kinds << QStringLiteral("(%1.Tipo_ID = ? AND %1.Cancelado = 0)").arg(s);
    out.params << int(members::Funcionario);
    // The booking dialog always offers user members, and the emergency dialog offers them only
    // when usuarioAgendaEmergencia is set. With both switches off, Booking gives three clauses
    // (members, staff, users with PodeAgendarDentista = 1) and Emergency gives only the first two.
    const bool users = dialog == Dialog::Booking || settings.usuarioAgendaEmergencia;
    if (users) {
        QString user = QStringLiteral("(%1.Tipo_ID = ? AND %1.Cancelado = 0").arg(s);
        if (dialog == Dialog::Booking && !settings.usuarioDentista)
            user += QStringLiteral(" AND %1.PodeAgendarDentista = 1").arg(s);
        kinds << user + u')';
        out.params << int(members::Usuario);
    }
    // The outer brackets let callers compare the whole condition as one value ("= 1") or AND it
    // with other conditions.
    out.sql = u'(' + kinds.join(QStringLiteral(" OR ")) + u')';
    return out;
}

members::SqlPart offeredDependantsCondition(const members::AgeLimits& limites, const QDate& hoje, const QString& d)
{
    members::SqlPart over = members::overAgeCondition(limites, hoje, d);
    // The negation keeps the bound values of overAgeCondition as they are.
    over.sql = QStringLiteral("NOT (%1)").arg(over.sql);
    return over;
}

QString blockWarning(int tipo, qint64 socio, const QVariant& dependente, const QDate& dia)
{
    QString sql = QStringLiteral("SELECT BloqueadoAte, Motivo FROM AgendaBloqueio WHERE Tipo_ID = ? AND Socio_ID = ?");
    QVariantList params{tipo, socio};
    // The member's own blocks, or the dependant's own: a block of one never warns for the other.
    if (!dependente.isNull() && dependente.toLongLong() > 0) {
        sql += QStringLiteral(" AND Dependente_ID = ?");
        params << dependente.toLongLong();
    } else {
        sql += QStringLiteral(" AND Dependente_ID IS NULL");
    }
    // A block covers the day when it began on or before the day and lasts until the day or later.
    // If several cover it, the one with the earliest start wins, and on equal starts the lowest
    // id.
    sql += QStringLiteral(" AND DataBloqueio <= ? AND BloqueadoAte >= ? ORDER BY DataBloqueio, AgendaBloqueio_ID LIMIT 1");
    // The day is bound twice as an ISO date, once for each comparison.
    params << dates::toIso(dia) << dates::toIso(dia);
    QSqlQuery q = db::exec(sql, params);
    if (!q.next())
        return {};
    return QStringLiteral("\nPaciente bloqueado até %1 pelo motivo \"%2\"")
        .arg(dates::toBr(dates::fromDb(q.value(0))), q.value(1).toString());
}

int monthsInArrears(qint64 socio, const QDate& hoje)
{
    // mesesEmAtraso does the month arithmetic from the register date and the number of receipt
    // rows.
    const QDate cadastro = dates::fromDb(db::scalar(
        QStringLiteral("SELECT DataCadastro FROM Socios WHERE Tipo_ID = ? AND Socio_ID = ?"), {int(members::Usuario), socio}));
    const int received = db::scalar(QStringLiteral("SELECT COUNT(*) FROM RecSocUsuario WHERE Tipo_ID = ? AND Socio_ID = ?"),
                                    {int(members::Usuario), socio})
                             .toInt();
    return mesesEmAtraso(cadastro, received, hoje);
}

PatientFlags patientFlags(int tipo, qint64 socio, const QDate& dia, const QDate& hoje)
{
    MarcasPaciente m;
    m.tipo = tipo;
    switch (tipo) {
    case members::Socio: {
        // The latest employment begun on or before the day, and whether it had ended by then.
        QSqlQuery q = db::exec(QStringLiteral("SELECT DataDemissao FROM PatronalSocio WHERE Tipo_ID = ? AND Socio_ID = ?"
                                              " AND DataAdmissao <= ? ORDER BY DataAdmissao DESC, Patronal_ID DESC LIMIT 1"),
                               {tipo, socio, dates::toIso(dia)});
        if (q.next())
            m.demissao = dates::fromDb(q.value(0));
        break;
    }
    case members::Usuario: {
        // One query returns the user member's cancellation date, register date and receipt count.
        QSqlQuery q = db::exec(QStringLiteral("SELECT DataCancelamento, DataCadastro,"
                                              " (SELECT COUNT(*) FROM RecSocUsuario R WHERE R.Tipo_ID = S.Tipo_ID"
                                              " AND R.Socio_ID = S.Socio_ID) FROM Socios S WHERE Tipo_ID = ? AND Socio_ID = ?"),
                               {tipo, socio});
        if (q.next()) {
            m.cancelamento = dates::fromDb(q.value(0));
            m.cadastro = dates::fromDb(q.value(1));
            m.mesesPagos = q.value(2).toInt();
        }
        break;
    }
    // For other types only tipo is set, and marcas decides what, if anything, applies.
    default:
        break;
    }
    // An invalid QVariant from marcas leaves the flag as std::nullopt.
    const auto [demitido, atrasada] = marcas(m, dia, hoje);
    PatientFlags f;
    if (demitido.isValid())
        f.demitido = demitido.toBool();
    if (atrasada.isValid())
        f.contaAtrasada = atrasada.toBool();
    return f;
}

} // namespace dental
