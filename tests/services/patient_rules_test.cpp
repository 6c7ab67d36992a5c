/*
 * Checks the dental patient rules against a temporary database: who can be booked in each dialog,
 * the block warning for a member or one dependant on a day, the dismissed and arrears flags, and
 * which dependants are offered. Each test seeds its tables through run, calls one rule function
 * and compares the result with a table of cases, each traced by name. Rules that return an SqlPart
 * are checked by splicing its SQL text into a SELECT and binding its params, so the text's
 * placeholders and the values must match in number and order.
 */
#include "platform/db/Database.h"
#include "services/dental/PatientRules.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

using testing_support::TempDatabase;

namespace {

// gtest builds a new fixture object for each test, so each test seeds its own TempDatabase member.
class PatientRules : public ::testing::Test {
protected:
    // Runs one seeding statement and drops the returned query; the default empty list is for
    // statements without placeholders.
    static void run(const char* sql, const QVariantList& params = {}) { db::exec(QString::fromUtf8(sql), params); }
    TempDatabase database;
};

// Returns the keys of the Socios rows that pass the bookable condition as "tipo-socio", ordered by
// type and then number so they compare element by element with the expected lists; Socios is given
// the alias S, the condition text goes in through arg, and its values are bound in order.
QStringList bookable(dental::Dialog dialog, dental::BookingSettings settings, bool mostrarDemitido)
{
    const members::SqlPart where = dental::bookableCondition(dialog, settings, mostrarDemitido);
    QSqlQuery q = db::exec(
        QStringLiteral("SELECT Tipo_ID || '-' || Socio_ID FROM Socios S WHERE %1 ORDER BY Tipo_ID, Socio_ID").arg(where.sql),
        where.params);
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

} // namespace

TEST_F(PatientRules, WhoCanBeBookedInEachDialog)
{
    // Only 1-8 is a live type 1 member with PodeAgendarDentista set; 1-10 has it too but is
    // cancelled, and 2-7 is the cancelled one of type 2.
    run("INSERT INTO Socios (Tipo_ID, Socio_ID, Cancelado, PodeAgendarDentista) VALUES"
        " (0, 1, 0, 0), (0, 2, 0, 0), (0, 3, 0, 0), (0, 5, 0, 0), (1, 5, 0, 0),"
        " (2, 6, 0, 0), (2, 7, 1, 0), (1, 8, 0, 1), (1, 9, 0, 0), (1, 10, 1, 1)");
    // Member 0-1 has an ended and an open employment, 0-2 only an ended one, and 0-3 and 0-5 none.
    run("INSERT INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID, DataAdmissao, DataDemissao) VALUES"
        " (0, 1, 10, '2020-01-01', '2021-01-01'), (0, 1, 11, '2022-01-01', NULL),"
        " (0, 2, 10, '2020-01-01', '2021-06-30'),"
        " (1, 5, 10, '2020-01-01', NULL)"); // a user member's row never counts for member 5 of type 0
    using D = dental::Dialog;
    struct Case {
        const char* name;
        D dialog;
        dental::BookingSettings settings;
        bool mostrarDemitido;
        QStringList expected;
    };
    // Traced from the first case: type 0 needs an open employment (0-1, not 0-2, 0-3 or 0-5), type
    // 1 needs PodeAgendarDentista and no cancellation (1-8), and type 2 needs only no cancellation
    // (2-6, not 2-7). Showing the dismissed adds 0-2. The first setting opens Booking to every
    // live type 1 member, and the second does the same for Emergency. Without it, Emergency leaves
    // out type 1 altogether, 1-8 included. 1-10 is never listed.
    const Case cases[] = {
        {"booking", D::Booking, {false, false}, false, {"0-1", "1-8", "2-6"}},
        {"booking, dismissed shown", D::Booking, {false, false}, true, {"0-1", "0-2", "1-8", "2-6"}},
        {"booking, every user member", D::Booking, {true, false}, false, {"0-1", "1-5", "1-8", "1-9", "2-6"}},
        {"emergency", D::Emergency, {true, false}, false, {"0-1", "2-6"}},
        {"emergency, user members", D::Emergency, {false, true}, false, {"0-1", "1-5", "1-8", "1-9", "2-6"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bookable(c.dialog, c.settings, c.mostrarDemitido), c.expected);
    }
}

// A member's blocks warn for him alone, a dependant's for that dependant alone; both ends of
// a block count.
TEST_F(PatientRules, BlockWarningMatchesThePatientsOwnBlocks)
{
    // The third block covers all of December but belongs to a member of type 1, so warnings asked
    // for type 0 number 1 never show it.
    run("INSERT INTO AgendaBloqueio VALUES"
        " (1, 0, 1, NULL, '2026-12-10', '2026-12-14', 'Faltas seguidas'),"
        " (2, 0, 1, 2, '2026-12-20', '2026-12-22', 'Tratamento'),"
        " (3, 1, 1, NULL, '2026-12-01', '2026-12-31', 'Outro tipo')");
    // A warning begins with a line break and gives the block's last day as dd/MM/yyyy, with its
    // reason in quotes.
    const QString member = QStringLiteral("\nPaciente bloqueado até 14/12/2026 pelo motivo \"Faltas seguidas\"");
    const QString dependant = QStringLiteral("\nPaciente bloqueado até 22/12/2026 pelo motivo \"Tratamento\"");
    struct Case {
        QVariant dependente;
        QDate dia;
        QString expected;
    };
    // The 10th and 14th are the two ends of the member's block and the 9th and 15th fall just
    // outside; a dependant of 0 behaves like no dependant, and dependant 3 has no block.
    const Case cases[] = {
        {QVariant(), QDate(2026, 12, 10), member},     {QVariant(), QDate(2026, 12, 14), member},
        {QVariant(), QDate(2026, 12, 9), {}},          {QVariant(), QDate(2026, 12, 15), {}},
        {QVariant(), QDate(2026, 12, 21), {}},                                                 // the dependant's block
        {QVariant(0), QDate(2026, 12, 12), member},                                            // no dependant chosen
        {QVariant(2), QDate(2026, 12, 22), dependant}, {QVariant(2), QDate(2026, 12, 12), {}}, // the member's block
        {QVariant(3), QDate(2026, 12, 21), {}},
    };
    for (const Case& c : cases) {
        // A null dependant prints as an empty string in the trace.
        SCOPED_TRACE(c.dependente.toString().toStdString() + " " + c.dia.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(dental::blockWarning(0, 1, c.dependente, c.dia), c.expected);
    }
}

TEST_F(PatientRules, DismissedAndArrearsFlags)
{
    // Flags are judged for dia, 14/12, with hoje six days later.
    const QDate dia(2026, 12, 14), hoje(2026, 12, 20);
    run("INSERT INTO Socios (Tipo_ID, Socio_ID, DataCadastro, DataCancelamento) VALUES"
        " (0, 1, NULL, NULL), (0, 2, NULL, NULL), (0, 3, NULL, NULL), (0, 4, NULL, NULL),"
        " (1, 1, '2026-12-02', NULL), (1, 2, '2026-11-30', NULL), (1, 3, '2026-10-05', NULL),"
        " (1, 4, '2026-12-01', '2026-12-14'), (1, 5, '2026-12-01', '2026-12-15'), (2, 1, '2020-01-01', '2020-01-01')");
    run("INSERT INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID, DataAdmissao, DataDemissao) VALUES"
        " (0, 1, 10, '2020-01-01', '2026-12-14'),"                                 // ended on the day
        " (0, 2, 10, '2020-01-01', '2026-12-15'),"                                 // the day after
        " (0, 3, 10, '2020-01-01', '2021-01-01'), (0, 3, 11, '2026-12-15', NULL)," // rehired after the day
        " (1, 4, 10, '2020-01-01', NULL)");
    // Receipts for 1-3 cover October and November, one for each month since its registration on 5
    // October, so it is not late.
    run("INSERT INTO RecSocUsuario (Socio_ID, Tipo_ID, Periodo) VALUES (3, 1, '2026-10-01'), (3, 1, '2026-11-01')");
    struct Case {
        int tipo;
        qint64 socio;
        // An empty optional expects the flag left unset for that member type: type 0 never gets
        // the arrears flag, and type 2 gets neither.
        std::optional<bool> demitido, atrasada;
    };
    // Type 0 is dismissed when an employment ended on or before dia and none is open that day: 0-1
    // ended on the day, 0-2 ends the day after and is not dismissed, and 0-3 is rehired only from
    // the 15th. Type 1 follows DataCancelamento the same way, and 1-4's open employment row does
    // not change that.
    const Case cases[] = {
        {0, 1, true, std::nullopt},
        {0, 2, false, std::nullopt},
        {0, 3, true, std::nullopt},
        {0, 4, false, std::nullopt}, // no employment
        {1, 1, false, false},        // registered this month, nothing received
        {1, 2, false, true},         // registered last month, nothing received
        {1, 3, false, false},        // two months, two received
        {1, 4, true, false},         // cancelled on the day
        {1, 5, false, false},        // cancelled after it
        {2, 1, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1-%2").arg(c.tipo).arg(c.socio).toStdString());
        const dental::PatientFlags f = dental::patientFlags(c.tipo, c.socio, dia, hoje);
        EXPECT_EQ(f.demitido, c.demitido);
        EXPECT_EQ(f.contaAtrasada, c.atrasada);
    }
    // The day after the rehiring, member 3 works again.
    EXPECT_EQ(dental::patientFlags(0, 3, QDate(2026, 12, 15), hoje).demitido, false);
}

TEST_F(PatientRules, OverAgeDependantsAreNotOffered)
{
    const QDate hoje(2026, 12, 14);
    run("INSERT INTO Socios (Tipo_ID, Socio_ID) VALUES (0, 1)");
    run("INSERT INTO Dependentes (Tipo_ID, Socio_ID, Dependente_ID, Nome, Parentesco_ID, DataNascimento, Deficiente) VALUES"
        " (0, 1, 1, 'Filho 21 hoje', 11, '2005-12-14', 0), (0, 1, 2, 'Filho 21 amanha', 11, '2005-12-15', 0),"
        " (0, 1, 3, 'Filho deficiente', 11, '1990-01-01', 1), (0, 1, 4, 'Filha sem limite', 4, '1990-01-01', 0),"
        " (0, 1, 5, 'Esposa', 1, '1970-01-01', 0)");
    // With limits {21, 0}, only dependant 1 is left out: relation 11, turning 21 exactly on hoje.
    // Dependant 2, one day younger, stays, as do a disabled one of the same relation (3) and
    // relations 4 and 1, though all three are older than 21.
    const members::SqlPart offered = dental::offeredDependantsCondition({21, 0}, hoje);
    QSqlQuery q =
        db::exec(QStringLiteral("SELECT Dependente_ID FROM Dependentes D WHERE %1 ORDER BY 1").arg(offered.sql), offered.params);
    QList<int> ids;
    while (q.next())
        ids << q.value(0).toInt();
    EXPECT_EQ(ids, (QList<int>{2, 3, 4, 5}));
}
