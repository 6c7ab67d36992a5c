/*
 * Checks the member rules against fixed cases. The cases cover card codes and picker ids, the
 * stored CPF form, completed-years arithmetic, the over-age rule for dependants in both its C++
 * and SQL forms, and how the current employment period is chosen and drives Ativo. The kOverAge
 * table is shared, so the SQL test proves overAgeCondition and isOverAge agree row for row. The
 * employment tests run in a fixture whose database holds employers 12 to 14 and two members
 * numbered 7, of types 0 and 1.
 */
#include "members_helpers.h"
#include "registries/members/MemberRules.h"
#include "support/TempDatabase.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace members_testing;
using testing_support::TempDatabase;

namespace {

TEST(MemberCodes, CardCodeAndPickerId)
{
    // The expected card is one type digit, the number padded to five digits and the dependant
    // padded to two; the id drops the dependant part. For example, type 1, number 45, dependant 0
    // gives 1+00045+00 = 10004500 and id 100045.
    struct Case {
        int tipo;
        qint64 socio, dependente;
        const char* card;
        const char* id;
    } cases[] = {
        {0, 123, 0, "00012300", "000123"},    {0, 123, 2, "00012302", "000123"}, {1, 45, 0, "10004500", "100045"},
        {2, 99999, 99, "29999999", "299999"}, {0, 1, 10, "00000110", "000001"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(members::cardCode(c.tipo, c.socio, c.dependente), QString::fromLatin1(c.card)) << c.card;
        EXPECT_EQ(members::memberId(c.tipo, c.socio), QString::fromLatin1(c.id)) << c.id;
    }
}

TEST(MemberCodes, CpfStoredForm)
{
    // The eleven digits are split 3.3.3-2 with dots and a dash, and leading zeros are kept, as the
    // second case shows.
    EXPECT_EQ(members::formataCPF(QStringLiteral("52998224725")), QStringLiteral("529.982.247-25"));
    EXPECT_EQ(members::formataCPF(QStringLiteral("00000000191")), QStringLiteral("000.000.001-91"));
}

TEST(OverAge, CompletedYearsAndCutOff)
{
    const QDate hoje(2026, 3, 15);
    // A year counts once its birthday is reached. Born 15/03/2005, on 15/03/2026 the count is 21;
    // born a day later it is still 20.
    EXPECT_EQ(members::completedYears(QDate(2005, 3, 15), hoje), 21);
    EXPECT_EQ(members::completedYears(QDate(2005, 3, 16), hoje), 20);
    EXPECT_EQ(members::completedYears(QDate(2005, 12, 31), hoje), 20);
    // A birthday on 29/02 is reached on 28/02 of a common year.
    EXPECT_EQ(members::ageCutOff(QDate(2025, 2, 28), 21), QDate(2004, 2, 28));
    // Going back one year from 29/02/2024 lands on a day that does not exist, and the result comes
    // out as 28/02/2023.
    EXPECT_EQ(members::ageCutOff(QDate(2024, 2, 29), 1), QDate(2023, 2, 28));
}

// One dependant and the limits in force. filhos and filhas are the pair of age limits passed to
// isOverAge and overAgeCondition, where 0 disables a limit; over is the answer both must give.
struct OverAgeCase {
    const char* what;
    int parentesco;
    QDate nascimento;
    bool deficiente;
    int filhos, filhas;
    bool over;
};

// A fixed today keeps the ages in kOverAge from drifting with the clock; both over-age tests use
// it.
const QDate kHoje(2026, 3, 15);

// Reaching the limit age exactly counts as over, as with the son of 21 today and the daughter of
// 24 today; a day short does not. Disability, a kinship with no limit, a zero limit and a null
// birth date each keep the dependant in.
const OverAgeCase kOverAge[] = {
    {"son born 21 years ago today", 11, QDate(2005, 3, 15), false, 21, 24, true},
    {"son born 21 years ago tomorrow", 11, QDate(2005, 3, 16), false, 21, 24, false},
    {"daughter under her own limit", 4, QDate(2005, 3, 15), false, 21, 24, false},
    {"daughter at her limit", 4, QDate(2002, 3, 15), false, 21, 24, true},
    {"disabled daughter over the limit", 4, QDate(1990, 1, 1), true, 21, 24, false},
    {"sons' limit 0: no limit", 11, QDate(1950, 1, 1), false, 0, 24, false},
    {"both limits 0", 4, QDate(1950, 1, 1), false, 0, 0, false},
    {"other kinship never ages out", 1, QDate(1950, 1, 1), false, 21, 24, false},
    {"no birth date", 11, QDate(), false, 21, 24, false},
};

TEST(OverAge, RuleInCode)
{
    for (const OverAgeCase& c : kOverAge)
        EXPECT_EQ(members::isOverAge(c.parentesco, c.nascimento, c.deficiente, {c.filhos, c.filhas}, kHoje), c.over) << c.what;
}

TEST(OverAge, RuleInSqlAgreesWithCode)
{
    TempDatabase database;
    ensureFoldedColumns();
    member(0, 1, QStringLiteral("Titular"));
    int n = 0;
    for (const OverAgeCase& c : kOverAge)
        dependant(0, 1, ++n, QString::fromLatin1(c.what), c.parentesco, c.nascimento, c.deficiente);
    n = 0;
    for (const OverAgeCase& c : kOverAge) {
        ++n;
        // The fragment is rebuilt per case with that case's limits. Its parameters go first
        // because its placeholders come before the trailing Dependente_ID = ?, which takes n.
        const members::SqlPart cond = members::overAgeCondition({c.filhos, c.filhas}, kHoje);
        QVariantList params = cond.params;
        params << n;
        const int found = db::scalar(QStringLiteral("SELECT COUNT(*) FROM Dependentes D WHERE ") + cond.sql
                                         + QStringLiteral(" AND D.Dependente_ID = ?"),
                                     params)
                              .toInt();
        // A count of 1 means the fragment selected that dependant; 0 means it did not.
        EXPECT_EQ(found == 1, c.over) << c.what;
    }
}

// TempDatabase is a member, so it is built with the fixture before gtest calls SetUp to fill it.
class CurrentEmployment : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureFoldedColumns();
        for (int id : {12, 13, 14})
            employer(id, QStringLiteral("Empresa %1").arg(id));
        member(0, 7, QStringLiteral("Ana"));
        member(1, 7, QStringLiteral("Bruno (usuário)"));
    }
    TempDatabase database;
};

TEST_F(CurrentEmployment, LatestAdmissionOnBothKeyColumns)
{
    period(0, 7, 12, QStringLiteral("2015-01-10"), QStringLiteral("2018-05-31"));
    period(0, 7, 13, QStringLiteral("2019-02-01"));
    // A user member with the same number and a later admission is another person.
    period(1, 7, 14, QStringLiteral("2024-01-01"));
    // The current period is the one with the latest admission for this type and number. The open
    // 2019 period at 13 beats the closed 2015 one, and type 1's 2024 period is not considered.
    const auto e = members::currentEmployment(0, 7);
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->patronal, 13);
    EXPECT_TRUE(e->open());
    // The join fragment gives the same row, once per member.
    QSqlQuery q = db::exec(QStringLiteral("SELECT S.Tipo_ID, PS.Patronal_ID FROM Socios S ") + members::currentEmploymentJoin()
                           + QStringLiteral(" ORDER BY S.Tipo_ID"));
    QStringList rows;
    while (q.next())
        rows << q.value(0).toString() + u':' + q.value(1).toString();
    // Each member appears once, joined to its own latest period, so the join matches on both
    // Tipo_ID and Socio_ID.
    EXPECT_EQ(rows, QStringList({QStringLiteral("0:13"), QStringLiteral("1:14")}));
    // No member of type 2 exists, so there is no period to find.
    EXPECT_FALSE(members::currentEmployment(2, 7).has_value());
}

TEST_F(CurrentEmployment, ActiveFollowsTheCurrentPeriod)
{
    // No period: Ativo stays as it is.
    db::exec(QStringLiteral("UPDATE Socios SET Ativo = 0 WHERE Tipo_ID = 0"));
    members::updateActiveFromEmployment(0, 7);
    EXPECT_EQ(memberValue(0, 7, QStringLiteral("Ativo")).toInt(), 0);
    period(0, 7, 12, QStringLiteral("2015-01-10"));
    members::updateActiveFromEmployment(0, 7);
    // An open current period sets Ativo to 1.
    EXPECT_EQ(memberValue(0, 7, QStringLiteral("Ativo")).toInt(), 1);
    // An older period closed does not change the current one.
    period(0, 7, 13, QStringLiteral("2010-01-10"), QStringLiteral("2012-01-10"));
    members::updateActiveFromEmployment(0, 7);
    EXPECT_EQ(memberValue(0, 7, QStringLiteral("Ativo")).toInt(), 1);
    db::exec(QStringLiteral("UPDATE PatronalSocio SET DataDemissao = '2020-01-01' WHERE Patronal_ID = 12"));
    members::updateActiveFromEmployment(0, 7);
    // Closing the period at employer 12, still the latest admission, leaves no open current
    // period, so Ativo drops to 0.
    EXPECT_EQ(memberValue(0, 7, QStringLiteral("Ativo")).toInt(), 0);
    // The user member of the same number is untouched.
    EXPECT_EQ(memberValue(1, 7, QStringLiteral("Ativo")).toInt(), 1);
}

} // namespace
