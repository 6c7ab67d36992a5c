// The purge of inactive members as a data rule: who goes, who stays, and the count of those kept.
#include "platform/db/Database.h"
#include "registries/members/ExclusaoSocios.h"
#include "support/TempDatabase.h"

#include <QSqlQuery>
#include <QStringList>
#include <gtest/gtest.h>

using testing_support::TempDatabase;

namespace {

// Collects the names of the members still in Socios, ordered by type and then by number, so that
// the expected list below is a fixed sequence: the type 0 rows first, then the type 1 member.
QStringList membersLeft()
{
    QStringList left;
    QSqlQuery q = db::exec(QStringLiteral("SELECT Nome FROM Socios ORDER BY Tipo_ID, Socio_ID"));
    while (q.next())
        left << q.value(0).toString();
    return left;
}

// Of the eight inactive-or-not members, three have nothing on file that keeps them: 0/1, 0/4 (a
// proposal does not keep its member) and 2/1. A dependant, an employment (even a finished one), a
// contribution, being active or being cancelled each keep a member.
TEST(PurgeOfInactiveMembers, KeepsActiveCancelledAndNeededMembers)
{
    TempDatabase database;
    db::execScript(db::connection(), QStringLiteral(R"(
        INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, Ativo, Cancelado) VALUES
            (0, 1, 'inactive, nothing on file', 0, 0),
            (0, 2, 'inactive, a dependant', 0, 0),
            (0, 3, 'inactive, an old employment', 0, 0),
            (0, 4, 'inactive, a proposal', 0, 0),
            (0, 5, 'active', 1, 0),
            (0, 6, 'inactive but cancelled', 0, 1),
            (1, 3, 'inactive user member, a contribution', 0, 0),
            (2, 1, 'inactive of another type', 0, 0);
        INSERT INTO Dependentes (Tipo_ID, Socio_ID, Dependente_ID, Nome) VALUES (0, 2, 1, 'Filho');
        INSERT INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID, DataAdmissao, DataDemissao)
            VALUES (0, 3, 7, '2020-01-01', '2024-01-01');
        INSERT INTO SocioContribuicao (Tipo_ID, Socio_ID, Contribuicao, Periodo, Valor) VALUES (1, 3, 'A', '2025-01-01', 500);
        INSERT INTO SociosProposta (Tipo_ID, Socio_ID, Proposta) VALUES (0, 4, x'25');
    )"));

    // Three members are deleted here, but the count is the same on the second call below when
    // nothing is deleted. So it counts the inactive, uncancelled members that were kept (the
    // dependant, the old employment, the contribution), not the ones removed.
    EXPECT_EQ(ExcluiSociosInativos(), 3);
    EXPECT_EQ(membersLeft(),
              (QStringList{"inactive, a dependant", "inactive, an old employment", "active", "inactive but cancelled",
                           "inactive user member, a contribution"}));
    // The proposal went with its member.
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT COUNT(*) FROM SociosProposta")).toInt(), 0);

    // Nothing left to purge: nothing changes, the same members are counted as kept.
    EXPECT_EQ(ExcluiSociosInativos(), 3);
    // The second pass removes nobody: the five from the first pass are all still there.
    EXPECT_EQ(membersLeft().size(), 5);
}

} // namespace
