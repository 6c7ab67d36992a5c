// The queries the invitation, colony-slip and games-sheet forms run while a clerk types are
// served by indexes of the program's own schema: no table read whole, no sort of every row.
#include "platform/db/Database.h"
#include "registries/members_helpers.h"
#include "services/invitations/PessoaJogos.h"
#include "services/invitations/RegrasConvites.h"
#include "services/invitations/RegrasGuiaColonia.h"
#include "support/TempDatabase.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using testing_support::TempDatabase;

namespace {

// Runs EXPLAIN QUERY PLAN with the query's own values and keeps column 3, the detail text of each
// step in SQLite's output.
QStringList planOf(const QString& sql, const QVariantList& params)
{
    QStringList lines;
    QSqlQuery q = db::exec(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, params);
    while (q.next())
        lines << q.value(3).toString();
    return lines;
}

// Fails on an empty plan, on any SCAN that names no index through USING, since that reads the
// table whole, and on any TEMP B-TREE, which SQLite builds to sort or group rows it cannot take in
// index order.
void expectIndexed(const QString& what, const QString& sql, const QVariantList& params)
{
    const QStringList plan = planOf(sql, params);
    const std::string shown = (what + QStringLiteral("\n  ") + plan.join(QStringLiteral("\n  "))).toStdString();
    ASSERT_FALSE(plan.isEmpty()) << shown;
    for (const QString& line : plan) {
        if (line.startsWith(QLatin1String("SCAN ")))
            EXPECT_TRUE(line.contains(QLatin1String(" USING "))) << shown;
        EXPECT_FALSE(line.contains(QLatin1String("TEMP B-TREE"))) << shown;
    }
}

TEST(ServicePlans, TypedSearchesUseIndexes)
{
    TempDatabase database;
    members_testing::ensureFoldedColumns();
    // The games sheet's people as the clerk types a name.
    const jogos::ConsultasPorNome porNome = jogos::consultasPorNome(QStringLiteral("Jo"), 30);
    expectIndexed(QStringLiteral("members by name"), porNome.socios.sql, porNome.socios.values);
    expectIndexed(QStringLiteral("dependants by name"), porNome.dependentes.sql, porNome.dependentes.values);
    const members::SqlPart dependentes = invitations::dependentesQueContam(0, 10, members::AgeLimits{21, 18}, QDate(2026, 6, 15));
    expectIndexed(QStringLiteral("a member's counted dependants"), dependentes.sql, dependentes.params);
    const QDate de(2026, 1, 1), ate(2026, 2, 1);
    // The colony search is checked for five mixes of typed name, start and end: none, name only,
    // start only, both dates, and name with an end.
    for (const auto& [nome, inicio, fim2] :
         {std::tuple{QString(), QDate(), QDate()}, std::tuple{QStringLiteral("Jo"), QDate(), QDate()},
          std::tuple{QString(), de, QDate()}, std::tuple{QString(), de, ate}, std::tuple{QStringLiteral("Jo"), QDate(), ate}}) {
        const members::SqlPart busca = colonia::pesquisa(nome, inicio, fim2);
        // The name in the label tells the mixes with "Jo" apart from the others.
        expectIndexed(QStringLiteral("colony slips ") + nome, busca.sql, busca.params);
    }
}

} // namespace
