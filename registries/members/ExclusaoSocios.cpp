/*
 * Deletes inactive, uncancelled members who have no rows in the satellite tables and counts those
 * kept back. Afterwards it asks the search data module, when one exists, to refresh its Socios
 * data.
 */
#include "registries/members/ExclusaoSocios.h"

#include "core/data/DataModulePesquisas.h"
#include "core/forms/FormRegistry.h"
#include "platform/db/Database.h"

namespace {
// Tables whose rows belong to a member and keep him from being deleted.
const char* const kMemberSatellites[] = {"Dependentes", "PatronalSocio", "SocioContribuicao"};
} // namespace

int ExcluiSociosInativos()
{
    const QString inativo = QStringLiteral("Ativo = 0 AND Cancelado = 0");
    QString usado;
    for (const char* table : kMemberSatellites)
        usado +=
            QStringLiteral(" OR EXISTS (SELECT 1 FROM %1 x WHERE x.Tipo_ID = Socios.Tipo_ID AND x.Socio_ID = Socios.Socio_ID)")
                .arg(QLatin1String(table));
    // Each table adds a leading " OR ", and mid(4) drops the first one. The result is one
    // parenthesised OR of three EXISTS tests, each matched on Tipo_ID and Socio_ID.
    usado = QStringLiteral("(") + usado.mid(4) + QStringLiteral(")");
    int mantidos = 0;
    {
        db::Transaction t;
        mantidos =
            db::scalar(QStringLiteral("SELECT COUNT(*) FROM Socios WHERE ") + inativo + QStringLiteral(" AND ") + usado).toInt();
        db::exec(QStringLiteral("DELETE FROM Socios WHERE ") + inativo + QStringLiteral(" AND NOT ") + usado);
        t.commit();
    }
    if (forms::instance<TdmPesquisas>())
        forms::instance<TdmPesquisas>()->refresh(QStringLiteral("Socios"));
    return mantidos;
}
