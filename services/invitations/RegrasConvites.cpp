/*
 * Builds the SQL behind the invitations. Each count is the member plus his dependants, minus those
 * matched by the over-age condition from members::overAgeCondition. semMaiores negates that
 * condition, and its parameters are appended after the query's own. The purge side checks the
 * typed password against the service password and then empties Convites.
 */
#include "services/invitations/RegrasConvites.h"

#include "core/users/Login.h"
#include "core/users/Password.h"
#include "platform/db/Database.h"

#include <QSqlQuery>

namespace invitations {

namespace {

// " AND NOT (<over age>)" for the dependants' alias `d`, empty when no limit is set.
members::SqlPart semMaiores(const members::AgeLimits& limites, const QDate& hoje, const QString& d)
{
    members::SqlPart maiores = members::overAgeCondition(limites, hoje, d);
    // A bare "0" is a condition that matches nobody, so negating it would filter nothing; the rule
    // is dropped whole.
    if (maiores.sql == QStringLiteral("0"))
        return {};
    maiores.sql = QStringLiteral(" AND NOT ") + maiores.sql;
    return maiores;
}

} // namespace

members::SqlPart dependentesQueContam(int tipo, qint64 socio, const members::AgeLimits& limites, const QDate& hoje)
{
    members::SqlPart out;
    // The LEFT JOIN keeps dependants whose kinship has no row in Parentescos. Their Parentesco
    // column comes back null.
    out.sql = QStringLiteral("SELECT D.Dependente_ID, D.Nome, D.DataNascimento, D.Parentesco_ID, P.Descricao AS Parentesco "
                             "FROM Dependentes D LEFT JOIN Parentescos P ON P.Parentesco_ID = D.Parentesco_ID "
                             "WHERE D.Tipo_ID = ? AND D.Socio_ID = ?");
    out.params = {tipo, socio};
    const members::SqlPart regra = semMaiores(limites, hoje, QStringLiteral("D"));
    // The rule's parameters follow tipo and socio, in the order of the placeholders.
    out.sql += regra.sql + QStringLiteral(" ORDER BY D.Dependente_ID");
    out.params += regra.params;
    return out;
}

int quantidadeProposta(int tipo, qint64 socio, const members::AgeLimits& limites, const QDate& hoje)
{
    members::SqlPart regra = semMaiores(limites, hoje, QStringLiteral("D"));
    QVariantList params{tipo, socio};
    params += regra.params;
    const QVariant n = db::scalar(
        QStringLiteral("SELECT COUNT(*) FROM Dependentes D WHERE D.Tipo_ID = ? AND D.Socio_ID = ?") + regra.sql, params);
    // The +1 is the member himself: two dependants that count give 3.
    return n.toInt() + 1;
}

QList<SemConvite> sociosSemConvites(const members::AgeLimits& limites, const QDate& hoje)
{
    // The dependants are counted per member under the register's age rule, matched on both
    // key columns; members with a row of their own type are left out.
    const members::SqlPart regra = semMaiores(limites, hoje, QStringLiteral("D"));
    const QString parte =
        QStringLiteral("SELECT S.Tipo_ID, S.Socio_ID, S.Nome, "
                       "(SELECT COUNT(*) FROM Dependentes D WHERE D.Tipo_ID = S.Tipo_ID AND D.Socio_ID = S.Socio_ID%1) "
                       "AS Dependentes FROM Socios S WHERE S.Tipo_ID = %2 AND S.Ativo = 1 AND NOT EXISTS "
                       "(SELECT 1 FROM Convites C WHERE C.Tipo_ID = S.Tipo_ID AND C.Socio_ID = S.Socio_ID)")
            .arg(regra.sql);
    const QString sql = QStringLiteral("SELECT * FROM (") + parte.arg(int(members::Socio)) + QStringLiteral(" UNION ALL ")
        + parte.arg(int(members::Usuario)) + QStringLiteral(") ORDER BY Nome COLLATE PTBR, Tipo_ID, Socio_ID");
    QVariantList params = regra.params;
    // The rule appears once in each half, so its parameters are passed twice, first half first.
    params += regra.params;
    QSqlQuery q = db::exec(sql, params);
    QList<SemConvite> out;
    while (q.next()) {
        SemConvite s;
        // Any type other than Socio is shown as Sócio/Usuário; Usuario is the only other type the
        // query selects.
        s.tipo = q.value(0).toInt() == members::Socio ? QStringLiteral("Sócio") : QStringLiteral("Sócio/Usuário");
        s.socio = q.value(1).toLongLong();
        s.nome = q.value(2).toString();
        s.quantidade = q.value(3).toInt() + 1;
        out.append(s);
    }
    return out;
}

Senha confereSenhaExclusao(const QString& digitada)
{
    const QString senha = TfrmLogin::senhaServico();
    if (senha.isEmpty())
        return Senha::Desligada;
    // The comparison takes the same time wherever the first differing character lies.
    return password::constantTimeEquals(digitada, senha) ? Senha::Certa : Senha::Errada;
}

int quantidadeConvites()
{
    return db::scalar(QStringLiteral("SELECT COUNT(*) FROM Convites")).toInt();
}

void excluiConvites()
{
    // The immediate transaction takes the write lock before the delete runs.
    db::Transaction tx(db::connection(), db::Transaction::Immediate);
    db::exec(QStringLiteral("DELETE FROM Convites"));
    tx.commit();
}

} // namespace invitations
