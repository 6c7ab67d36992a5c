/*
 * Implements the member rules that many forms share. Some are pure helpers; others read or write
 * the database. The employment joins and currentEmployment all pick the same row: the latest
 * admission, with the higher employer code on a tie. That way SQL lists and single-member reads
 * agree. The age rule exists twice, as isOverAge in C++ and as overAgeCondition in SQL, and both
 * build on ageCutOff. transfereParaUsuario gives a member a new key inside one transaction and
 * announces the touched tables only after the commit.
 */
#include "registries/members/MemberRules.h"

#include "core/data/UnionRecord.h"
#include "core/forms/Pesquisas.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace members {

QString cardCode(int tipo, qint64 socio, qint64 dependente)
{
    // For example, tipo 0, socio 45 and dependente 3 give "000045" followed by "03", which makes
    // "00004503".
    return memberId(tipo, socio) + QStringLiteral("%1").arg(dependente, 2, 10, QLatin1Char('0'));
}

QString memberId(int tipo, qint64 socio)
{
    // The padding never cuts digits, so socio 123456 of type 1 gives "1123456".
    return QString::number(tipo) + QStringLiteral("%1").arg(socio, 5, 10, QLatin1Char('0'));
}

QString currentEmploymentJoin(const QString& m, const QString& e)
{
    // Served by the index PatronalSocio (Tipo_ID, Socio_ID, DataAdmissao, Patronal_ID): one
    // seek per member, without reading the table.
    return QStringLiteral("LEFT JOIN PatronalSocio %2 ON %2.rowid = (SELECT UE.rowid FROM PatronalSocio UE "
                          "WHERE UE.Tipo_ID = %1.Tipo_ID AND UE.Socio_ID = %1.Socio_ID "
                          "ORDER BY UE.DataAdmissao DESC, UE.Patronal_ID DESC LIMIT 1)")
        .arg(m, e);
}

QString currentEmployerJoin(const QString& m, const QString& p, const QString& extra)
{
    return QStringLiteral("LEFT JOIN Patronais %2 ON %2.Patronal_ID = (SELECT UE.Patronal_ID FROM PatronalSocio UE "
                          "WHERE UE.Tipo_ID = %1.Tipo_ID AND UE.Socio_ID = %1.Socio_ID "
                          "ORDER BY UE.DataAdmissao DESC, UE.Patronal_ID DESC LIMIT 1)%3")
        .arg(m, p, extra);
}

QString formataCPF(const QString& d)
{
    // Any input that is not exactly eleven characters comes back unchanged. For example,
    // "12345678901" becomes "123.456.789-01".
    if (d.size() != 11)
        return d;
    return d.left(3) + u'.' + d.mid(3, 3) + u'.' + d.mid(6, 3) + u'-' + d.mid(9, 2);
}

std::optional<Employment> currentEmployment(int tipo, qint64 socio)
{
    QSqlQuery q = db::exec(QStringLiteral("SELECT PS.Patronal_ID, PS.DataAdmissao, PS.DataDemissao, P.RazaoSocial "
                                          "FROM PatronalSocio PS LEFT JOIN Patronais P ON P.Patronal_ID = PS.Patronal_ID "
                                          "WHERE PS.Tipo_ID = ? AND PS.Socio_ID = ? "
                                          "ORDER BY PS.DataAdmissao DESC, PS.Patronal_ID DESC LIMIT 1"),
                           {tipo, socio});
    // This query sorts the same way as the joins above, so it reads the row they attach. A member
    // with no row gets nullopt.
    if (!q.next())
        return std::nullopt;
    Employment e;
    e.patronal = q.value(0).toLongLong();
    e.admissao = dates::fromDb(q.value(1));
    e.demissao = dates::fromDb(q.value(2));
    e.razaoSocial = q.value(3).toString();
    return e;
}

void updateActiveFromEmployment(int tipo, qint64 socio)
{
    const auto atual = currentEmployment(tipo, socio);
    // A member with no employment rows keeps Ativo as it is. Otherwise Ativo becomes 1 when the
    // latest period has no dismissal date, and 0 when it has one.
    if (!atual)
        return;
    db::exec(QStringLiteral("UPDATE Socios SET Ativo = ? WHERE Tipo_ID = ? AND Socio_ID = ?"),
             {atual->open() ? 1 : 0, tipo, socio});
}

AgeLimits AgeLimits::fromUnion()
{
    const QSqlRecord s = registroSindicato();
    AgeLimits l;
    // A missing or non-numeric field reads as 0, which the age rules treat as no limit.
    l.filhos = s.value(QStringLiteral("IdadeExclusao")).toInt();
    l.filhas = s.value(QStringLiteral("IdadeExclusaoF")).toInt();
    return l;
}

int completedYears(const QDate& nascimento, const QDate& dia)
{
    if (!nascimento.isValid() || !dia.isValid())
        return 0;
    // For example, someone born on 15 June of year Y is 24 minus 1, so 23, on 14 June of Y+24, and
    // 24 on 15 June.
    int anos = dia.year() - nascimento.year();
    if (dia.month() < nascimento.month() || (dia.month() == nascimento.month() && dia.day() < nascimento.day()))
        --anos;
    return anos;
}

QDate ageCutOff(const QDate& hoje, int anos)
{
    // QDate::addYears keeps the day, or takes the month's last day (29/02 -> 28/02).
    return hoje.addYears(-anos);
}

bool isOverAge(int parentesco, const QDate& nascimento, bool deficiente, const AgeLimits& limites, const QDate& hoje)
{
    // Disabled dependants, and those without a valid birth date, are never over age. The SQL form
    // below follows the same rule.
    if (deficiente || !nascimento.isValid())
        return false;
    // Being born on or before the cut-off means the birthday at that age has been reached. With a
    // limit of 21, someone born exactly 21 years before hoje is over age.
    if (parentesco == kParentescoFilho && limites.filhos > 0)
        return nascimento <= ageCutOff(hoje, limites.filhos);
    if (parentesco == kParentescoFilha && limites.filhas > 0)
        return nascimento <= ageCutOff(hoje, limites.filhas);
    return false;
}

QString employmentExists(const QString& m, bool soAbertos)
{
    // %2 stays empty unless soAbertos is set. An empty DataDemissao counts as open, the same as
    // NULL.
    return QStringLiteral("EXISTS (SELECT 1 FROM PatronalSocio E WHERE E.Tipo_ID = %1.Tipo_ID AND E.Socio_ID = %1.Socio_ID%2)")
        .arg(m, soAbertos ? QStringLiteral(" AND (E.DataDemissao IS NULL OR E.DataDemissao = '')") : QString());
}

SqlPart overAgeCondition(const AgeLimits& limites, const QDate& hoje, const QString& d)
{
    SqlPart out;
    QStringList partes;
    // Every part is true or false, never NULL, so that "NOT (condition)" keeps whoever is not
    // over age: a dependant without a birth date (or without a kinship) is never over age.
    if (limites.filhos > 0) {
        // IS gives false, not NULL, when Parentesco_ID is NULL. Each cut-off is appended in the
        // order of its "?" mark.
        partes << QStringLiteral("(%1.Parentesco_ID IS %2 AND %1.DataNascimento <= ?)").arg(d).arg(kParentescoFilho);
        out.params << dates::toIso(ageCutOff(hoje, limites.filhos));
    }
    if (limites.filhas > 0) {
        partes << QStringLiteral("(%1.Parentesco_ID IS %2 AND %1.DataNascimento <= ?)").arg(d).arg(kParentescoFilha);
        out.params << dates::toIso(ageCutOff(hoje, limites.filhas));
    }
    if (partes.isEmpty()) {
        // With no limit set, the condition is the constant false, so NOT (0) keeps every
        // dependant.
        out.sql = QStringLiteral("0");
        return out;
    }
    out.sql = QStringLiteral("(%1.Deficiente = 0 AND COALESCE(%1.DataNascimento, '') <> '' AND (%2))")
                  .arg(d, partes.join(QStringLiteral(" OR ")));
    return out;
}

qint64 transfereParaUsuario(qint64 socio)
{
    // The next number is chosen inside the transaction, before any write, so the choice and the
    // updates commit together.
    db::Transaction tx(db::connection(), db::Transaction::Immediate);
    const qint64 novo =
        ProximoCodigoFiltrado(QStringLiteral("Socios"), QStringLiteral("Socio_ID"), {{QStringLiteral("Tipo_ID"), int(Usuario)}});
    const QVariantList chaves{novo, socio};
    // The filter on type 0 means only a member row moves, and both key columns change in one
    // statement.
    db::exec(QStringLiteral("UPDATE Socios SET Tipo_ID = 1, Socio_ID = ? WHERE Tipo_ID = 0 AND Socio_ID = ?"), chaves);
    // Removes every employment period under the new key, so the user member starts with none.
    db::exec(QStringLiteral("DELETE FROM PatronalSocio WHERE Tipo_ID = 1 AND Socio_ID = ?"), {novo});
    // Rows of the services that name the person by its key without a declared relation.
    for (const char* tabela : {"Agenda", "AgendaBloqueio", "Convites"})
        db::exec(QStringLiteral("UPDATE %1 SET Tipo_ID = 1, Socio_ID = ? WHERE Tipo_ID = 0 AND Socio_ID = ?")
                     .arg(QLatin1String(tabela)),
                 chaves);
    tx.commit();
    // Notices go out only after the commit. The list also names tables changed through the key's
    // cascade, not just those written here.
    for (const char* tabela : {"Socios", "Dependentes", "PatronalSocio", "SociosProposta", "SocioContribuicao", "Agenda",
                               "AgendaBloqueio", "Convites"})
        db::notifyTableChanged(QLatin1String(tabela));
    return novo;
}

} // namespace members
