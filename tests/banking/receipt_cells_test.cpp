// What each cell of the receipts screen says, over a small set of employers: the rules in the
// order the office applies them (inactive, not yet active, closed, received, due by kind).
#include "banking/receipts/GradeRecebimentos.h"
#include "platform/db/Database.h"
#include "support/StatementLog.h"
#include "support/TempDatabase.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using testing_support::TempDatabase;

namespace {

// Builds a QString from UTF-8 text, so the accented names in the SQL and in the expected texts
// keep their characters.
QString S(const char* text)
{
    return QString::fromUtf8(text);
}

// Cell texts are compared exactly. A cell that is not due reads five spaces, a due cell with
// nothing received reads the empty text, and an inactive month reads the padded label below.
const char* const N = "     ";     // not due
const char* const I = " INATIVA "; // inactive
const char* const D = "";          // due, nothing received

// Each test gets its own temporary database through the member below. It is built before SetUp
// runs, so the rows inserted here never reach another test.
class ReceiptCells : public ::testing::Test {
protected:
    void SetUp() override
    {
        // 10 starts on 15 March 2026; 11 closed on 10 June 2026; 12 inactive from April 2026 with
        // no end and a receipt in May; 13 has one active member from May 2026 and one inactive;
        // 14 is of category 2, with agreements in February and in November (window ending in
        // September).
        db::exec(S("INSERT INTO Categorias (Categoria_ID, Descricao) VALUES (1, 'Comércio'), (2, 'Indústria')"));
        // Employer 10 starts in mid-March and 11 closes in mid-June. Employers 12, 13 and 14 have
        // no dates, so only inactivity, members or agreements shape their months.
        db::exec(S("INSERT INTO Patronais (Patronal_ID, RazaoSocial, Categoria_ID, InicioAtividade, DataBaixa) VALUES "
                   "(10, 'Alfa', 1, '2026-03-15', NULL), (11, 'Beta', 1, '2020-01-01', '2026-06-10'), "
                   "(12, 'Gama', 1, NULL, NULL), (13, 'Delta', 1, NULL, NULL), (14, 'Épsilon', 2, NULL, NULL)"));
        // The period of 11 ends in 2025, so it must not touch any 2026 cell. The period of 12 has
        // no end and covers April to December.
        db::exec(S("INSERT INTO PeriodosPatronalInativo (Patronal_ID, DataInicio, DataFim) VALUES (12, '2026-04-01', NULL), "
                   "(11, '2025-01-01', '2025-12-01')"));
        // Guia is the kind of each receipt. Some rows fall where they must stay hidden: 10 in
        // January, before its start, and 12 in May, while inactive. The two rows of 13 lie outside
        // 2026, so no 2026 grid may show them.
        db::exec(S("INSERT INTO Recebimentos (Patronal_ID, Periodo, Guia, Valor, Tarifa, Usuario) VALUES "
                   "(12, '2026-05-01', 3, 5000, 0, 'x'), (12, '2026-02-01', 3, 7000, 0, 'x'), "
                   "(10, '2026-01-01', 3, 900, 0, 'x'), (10, '2026-04-01', 3, 1000, 0, 'x'), "
                   "(11, '2026-06-01', 1, 12345, 0, 'x'), (11, '2025-06-01', 3, 100, 0, 'x'), "
                   "(13, '2027-01-01', 4, 100, 0, 'x'), (13, '2025-12-01', 4, 100, 0, 'x')"));
        // Tipo_ID separates the kinds of member. The user member (1, 1) has Ana's number, and only
        // members linked to 13 through PatronalSocio below may count.
        db::exec(S("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, Ativo, DataCadastro) VALUES "
                   "(0, 1, 'Ana', 1, '2026-05-20'), (0, 2, 'Bia', 0, '2026-01-01'), (1, 1, 'Usuário', 1, '2026-01-01')"));
        // Ana is admitted on 20 May: from June on the first day (or May when members admitted
        // during the month count); Bia is not active; the user member 1 shares Ana's number
        // but is not employed by 13.
        db::exec(S("INSERT INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID, DataAdmissao, DataDemissao) VALUES "
                   "(0, 1, 13, '2026-05-20', '2026-09-15'), (0, 2, 13, '2026-01-01', NULL)"));
        // The 2026 negotiation window runs from January to September. Inside it the agreements
        // decide employer 14's negotiated months, so March is not due. After it the category's
        // October and December come back.
        db::exec(S("INSERT INTO ParamNegocial (Ano, PeriodoIni, PeriodoFim) VALUES (2026, '2026-01-01', '2026-09-01')"));
        // Employer 14 has agreements in February (inside the window) and November (after it), and
        // one in 2025, outside the year read.
        db::exec(
            S("INSERT INTO Acordos (Patronal_ID, Periodo) VALUES (14, '2026-02-01'), (14, '2026-11-01'), (14, '2025-03-01')"));
        // Category 1 gets March and October 2026, plus March 2027, outside the year. Category 2
        // gets March, October and December, so employer 10, of category 1, has March and October
        // due as negotiated.
        db::exec(S("INSERT INTO Periodos (PeriodoRecebimento_ID, Periodo) VALUES (1, '2026-03-01'), (2, '2026-10-01'), "
                   "(3, '2026-12-01'), (4, '2027-03-01')"));
        db::exec(S("INSERT INTO CategoriasPeriodo (PeriodoRecebimento_ID, Categoria_ID) VALUES (1, 1), (2, 1), (1, 2), "
                   "(2, 2), (3, 2), (4, 1)"));
        // Months for other slips are linked to category 1 only, so employer 14, of category 2, has
        // none. The 2025 month falls outside the year.
        db::exec(
            S("INSERT INTO PeriodosOrcamentaria (PeriodoOrcamentaria_ID, Periodo) VALUES (1, '2026-07-01'), (2, '2025-08-01')"));
        db::exec(S("INSERT INTO CategPeriodoOrcament (PeriodoOrcamentaria_ID, Categoria_ID) VALUES (1, 1), (2, 1)"));
    }

    // Reads the employer's category and dates into the record the reader takes. If the id is
    // missing, the expectation fails and the record is filled from empty values.
    receipts::PatronalAno patronal(int id)
    {
        QSqlQuery q = db::exec(S("SELECT Categoria_ID, InicioAtividade, DataBaixa FROM Patronais WHERE Patronal_ID = ?"), {id});
        EXPECT_TRUE(q.next());
        receipts::PatronalAno p;
        p.patronal = id;
        p.categoria = q.value(0).toInt();
        p.inicioAtividade = dates::fromDb(q.value(1));
        p.dataBaixa = dates::fromDb(q.value(2));
        return p;
    }

    TempDatabase database;
};

// The switches of the union record a case runs under.
enum Switch : unsigned {
    Confed = 1u << 0,
    Sind = 1u << 1,
    SindAberta = 1u << 2,
    Neg = 1u << 3,
    Orc = 1u << 4,
    Assoc = 1u << 5,
    AssocAberta = 1u << 6,
    AssocAdmissao = 1u << 7,
    AssocMesCad = 1u << 8,
};

// Maps each bit to one boolean of the rules, and any bit not set leaves its field false. For
// example, Sind | SindAberta (2 | 4 = 6) turns on only controlaSindical and sindicalAberta.
receipts::RegrasRecebimento regras(unsigned s)
{
    receipts::RegrasRecebimento r;
    r.controlaConfederativa = s & Confed;
    r.controlaSindical = s & Sind;
    r.sindicalAberta = s & SindAberta;
    r.controlaNegocial = s & Neg;
    r.controlaOrcamentaria = s & Orc;
    r.controlaAssociativa = s & Assoc;
    r.associativaAberta = s & AssocAberta;
    r.associativaDataAdmissao = s & AssocAdmissao;
    r.recebeAssociativaMesCadSocio = s & AssocMesCad;
    return r;
}

} // namespace

// Each case is read two ways: the whole year at once, and one grid alone. Both must give the same
// twelve texts and the same total.
TEST_F(ReceiptCells, TwelveMonthsOfEachCase)
{
    // cells holds the expected texts for January to December. total is in cents, so 1000 matches
    // the cell "10,00" and 12345 matches "123,45".
    struct Case {
        const char* what;
        int employer;
        int kind;
        unsigned switches;
        std::array<const char*, 12> cells;
        qint64 total;
    };
    // Totals sum only the receipts that are shown. For 10 the hidden January receipt of 900 is
    // left out, giving 1000. For 12 the May receipt under inactivity is left out, giving 7000 from
    // February only.
    const Case cases[] = {
        {"start on 15 March: January and February not due (a receipt there is hidden), March due",
         10,
         3,
         Confed,
         {N, N, D, "10,00", D, D, D, D, D, D, D, D},
         1000},
        {"without the switch nothing is due, receipts still show", 10, 3, 0, {N, N, N, "10,00", N, N, N, N, N, N, N, N}, 1000},
        {"closed on 10 June: June due and received, July on not due",
         11,
         1,
         SindAberta,
         {D, D, D, D, D, "123,45", N, N, N, N, N, N},
         12345},
        {"an inactivity of last year ends in December", 11, 3, Confed, {D, D, D, D, D, D, N, N, N, N, N, N}, 0},
        {"open-ended inactivity beats a receipt, which leaves the total",
         12,
         3,
         Confed,
         {D, "70,00", D, I, I, I, I, I, I, I, I, I},
         7000},
        {"inactive in every grid", 12, 2, 0, {N, N, N, I, I, I, I, I, I, I, I, I}, 0},
        {"union tax controlled, not open: March only", 13, 1, Sind, {N, N, D, N, N, N, N, N, N, N, N, N}, 0},
        {"union tax open: every month", 13, 1, Sind | SindAberta, {D, D, D, D, D, D, D, D, D, D, D, D}, 0},
        {"union tax neither controlled nor open", 13, 1, 0, {N, N, N, N, N, N, N, N, N, N, N, N}, 0},
        {"associative by registration, first day: June to September", 13, 4, Assoc, {N, N, N, N, N, D, D, D, D, N, N, N}, 0},
        {"associative by registration, during the month: May to August (dismissed on 15 September)",
         13,
         4,
         Assoc | AssocMesCad,
         {N, N, N, N, D, D, D, D, N, N, N, N},
         0},
        {"associative by admission, first day", 13, 4, Assoc | AssocAdmissao, {N, N, N, N, N, D, D, D, D, N, N, N}, 0},
        {"associative open: every month", 13, 4, AssocAberta, {D, D, D, D, D, D, D, D, D, D, D, D}, 0},
        {"negotiated, no agreements: the category's months of the year", 10, 2, Neg, {N, N, D, N, N, N, N, N, N, D, N, N}, 0},
        {"negotiated with agreements: theirs, and the category's after the window",
         14,
         2,
         Neg,
         {N, D, N, N, N, N, N, N, N, D, D, D},
         0},
        {"negotiated not controlled", 14, 2, 0, {N, N, N, N, N, N, N, N, N, N, N, N}, 0},
        {"other slips: the category's months", 13, 5, Orc, {N, N, N, N, N, N, D, N, N, N, N, N}, 0},
        {"other slips of an employer with no such months", 14, 5, Orc, {N, N, N, N, N, N, N, N, N, N, N, N}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new reader for each case, so the only rules set on it are that case's own.
        receipts::LeitorRecebimentos leitor;
        leitor.setRegras(regras(c.switches));
        // le reads every kind and grade(kind) picks one of them, while leGrade reads just that
        // kind. The two paths must agree.
        const receipts::GradeAno whole = leitor.le(patronal(c.employer), 2026).grade(c.kind);
        const receipts::GradeAno one = leitor.leGrade(patronal(c.employer), 2026, c.kind);
        for (int m = 0; m < 12; ++m) {
            // Failures name months 1 to 12, while the array is indexed 0 to 11.
            SCOPED_TRACE(m + 1);
            EXPECT_EQ(whole.meses[size_t(m)].texto().toStdString(), std::string(c.cells[size_t(m)]));
            EXPECT_EQ(one.meses[size_t(m)].texto().toStdString(), std::string(c.cells[size_t(m)]));
        }
        EXPECT_EQ(whole.total, c.total);
        EXPECT_EQ(one.total, c.total);
    }
}

// The April cell, index 3 of the zero-based array, is the receipt of 1000 and carries its row's
// key. March, index 2, is due but empty, so its key is 0.
TEST_F(ReceiptCells, ReceivedCellsCarryTheirRow)
{
    receipts::LeitorRecebimentos leitor;
    leitor.setRegras(regras(Confed));
    const receipts::GradeAno g = leitor.leGrade(patronal(10), 2026, 3);
    // The database assigns the key, so the test reads it back instead of assuming it.
    const qint64 id =
        db::scalar(S("SELECT Recebimento FROM Recebimentos WHERE Patronal_ID = 10 AND Periodo = '2026-04-01'")).toLongLong();
    EXPECT_EQ(g.meses[3].celula, receipts::Celula::Recebido);
    EXPECT_EQ(g.meses[3].recebimento, id);
    EXPECT_EQ(g.meses[3].valor, 1000);
    EXPECT_EQ(g.meses[2].recebimento, 0);
}

// regraCelula is called directly with one month's facts (March 2026), so each rule is tested apart
// from the database.
TEST_F(ReceiptCells, RulePrecedence)
{
    // The first rule that applies decides, whatever the later facts say.
    struct Case {
        const char* what;
        // As the cases fill it, in order: start of activity, closing date, inactive, received,
        // month listed for the kind, and number of members.
        receipts::FatosMes facts;
        int kind;
        unsigned switches;
        receipts::Celula expected;
    };
    using C = receipts::Celula;
    // The dates below sit around this month. A start on 31 March is still due, a closing on 1
    // March is still due, and a closing on 28 February is not.
    const QDate marco(2026, 3, 1);
    // The first case sets every later fact (received, month listed, three members) and still
    // yields Inativa, so inactivity is checked before any of them.
    const Case cases[] = {
        {"inactive before everything", {QDate(2026, 5, 1), QDate(2026, 1, 1), true, true, true, 3}, 3, Confed, C::Inativa},
        {"not yet active hides a receipt", {QDate(2026, 4, 1), {}, false, true, false, 0}, 3, Confed, C::NaoDevido},
        {"start within the month is due", {QDate(2026, 3, 31), {}, false, false, false, 0}, 3, Confed, C::Devido},
        {"closed on the month's first day: still due", {{}, QDate(2026, 3, 1), false, false, false, 0}, 3, Confed, C::Devido},
        {"closed the day before", {{}, QDate(2026, 2, 28), false, true, false, 0}, 3, Confed, C::NaoDevido},
        {"received beats the kind's switches", {{}, {}, false, true, false, 0}, 2, 0, C::Recebido},
        {"negotiated month due only with the switch", {{}, {}, false, false, true, 0}, 2, Orc, C::NaoDevido},
        {"other slips month due with the switch", {{}, {}, false, false, true, 0}, 5, Orc, C::Devido},
        {"associative without members", {{}, {}, false, false, false, 0}, 4, Assoc, C::NaoDevido},
        {"associative with a member", {{}, {}, false, false, false, 1}, 4, Assoc, C::Devido},
        {"union tax in March", {{}, {}, false, false, false, 0}, 1, Sind, C::Devido},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(receipts::regraCelula(c.kind, marco, c.facts, regras(c.switches)), c.expected);
    }
}

TEST_F(ReceiptCells, TheYearIsReadThroughItsIndexes)
{
    // Every statement of a year's read, all kinds at once and one kind after a change, with
    // every rule that reads something on: the large tables are only sought, never scanned, and
    // nothing is sorted.
    testing_support::StatementLog log;
    // The log already exists, so every statement of both reads below is recorded.
    receipts::LeitorRecebimentos leitor;
    leitor.setRegras(regras(Confed | Sind | Neg | Orc | Assoc));
    // Employer 14 has agreements in the year: its negotiated months also read the parameters.
    leitor.le(patronal(14), 2026);
    // A single-kind read after the full one, so the statements of both paths are checked.
    leitor.leGrade(patronal(14), 2026, 3);
    // These tables must be reached through an index and never scanned in full.
    const QStringList grandes = {S("Recebimentos"), S("PeriodosPatronalInativo"), S("Acordos"), S("PatronalSocio"), S("Socios")};
    bool recebimentos = false;
    int lidas = 0;
    for (const testing_support::StatementLog::Statement& c : log.statements()) {
        if (c.sql.contains(S("FROM Patronais")))
            continue; // the test's own read of the employer
        ++lidas;
        SCOPED_TRACE(c.expanded.toStdString());
        const QStringList plan = log.plan(c);
        const QString text = plan.join(u'|');
        for (const QString& passo : plan)
            for (const QString& tabela : grandes)
                EXPECT_FALSE(passo == S("SCAN ") + tabela || passo.startsWith(S("SCAN ") + tabela + u' ')) << text.toStdString();
        // A temporary B-tree in the plan means SQLite sorts or groups on its own, and none may
        // appear.
        EXPECT_FALSE(text.contains(S("TEMP B-TREE"))) << text.toStdString();
        // The receipts of the year: a range on the unique index (employer, month).
        if (c.sql.contains(S("FROM Recebimentos"))) {
            recebimentos = true;
            EXPECT_TRUE(text.contains(S("UX_Recebimentos"))) << text.toStdString();
        }
    }
    // At least five reader statements, one of them on Recebimentos, must have been checked. An
    // empty log would otherwise pass the loop without testing anything.
    EXPECT_GE(lidas, 5);
    EXPECT_TRUE(recebimentos);
}
