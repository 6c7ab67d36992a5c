// The receivables report and the dunning letter: the month rules of each kind as a table of
// cases (written from the rules, one month at a time, for each of the three types), the lines
// of a range across a year's end, whole pages of the report against golden files, the plans of
// its long reads, the debtors of the letter and the letter itself.
#include "banking/receivables/Cobranca.h"
#include "banking/receivables/RelCartaCobranca.h"
#include "banking/receivables/RelGuiasReceber.h"
#include "core/config/Settings.h"
#include "core/forms/FormOpener.h"
#include "core/forms/LookupCombo.h"
#include "platform/db/Database.h"
#include "platform/dbui/CheckList.h"
#include "platform/report/Output.h"
#include "platform/ui/Clock.h"
#include "support/FakePrinters.h"
#include "support/FakePrompter.h"
#include "support/GoldenPages.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace cobranca;
using testing_support::child;
using testing_support::TempDatabase;

namespace {

// Converts a UTF-8 literal to a QString. The file's literals carry accented text such as
// "Comércio" and "Atenção", so every string the tests compare or bind goes through here.
QString S(const char* text)
{
    return QString::fromUtf8(text);
}

// Prepares and runs one statement on the default connection. A failing ASSERT_TRUE returns only
// from this helper, not from the calling test, so later statements still run after the failure is
// recorded. The message includes the SQL text.
void run(const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q;
    ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
    // Values bind by position, in the order of the statement's "?" placeholders.
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString() << " " << sql.toStdString();
}

// The day defaults to 1, so D(y, m) gives the first day of a month. The month rules and the form's
// month fields both work with that form.
QDate D(int y, int m, int d = 1)
{
    return QDate(y, m, d);
}

// ---------------------------------------------------------------- the month rules

// The three cells a month gives, for "Ambas", "Pagas" and "Não Pagas".
struct Marks {
    const char* ambas;
    const char* pagas;
    const char* naoPagas;
};
// A month that is owed and unpaid: "N" under both marks and under unpaid, blank under paid only.
constexpr Marks due{"N", " ", "N"};
// A month with a receipt: "S" under both marks and under paid only, blank under unpaid only.
constexpr Marks paid{"S", "S", " "};
// A month that is neither owed nor paid gives a blank cell under every type.
constexpr Marks none{" ", " ", " "};

// One row of the rule table. It gives the kind of slip, the employer's start and category, the
// month asked about, a function that fills the Dados before the question, and the marks expected
// under the three report types.
struct RuleCase {
    const char* name;
    int kind;
    QDate start; // the employer's activity start (invalid: none)
    // Held as a QVariant so that a row can give an employer with no category at all. The "negocial
    // no category" row does this.
    QVariant category;
    QDate month;
    // Runs against a freshly built Dados for each row, so one row's receipts, periods or members
    // never reach another row.
    std::function<void(Dados&)> data;
    Marks want;
};

// The employer code every row uses. The helper lambdas key receipts, memberships, agreements and
// instalments by it, and each Patronal is built with it.
constexpr qint64 emp = 7;

// Each row asks situacao about one month and checks how celula renders the answer under each of
// the three types.
TEST(ReceivablesMonthRules, EachKindAndMark)
{
    // Returns a filler that records a receipt of the given kind for the test employer in month m.
    // The kind may differ from the row's kind, to show that a receipt of another kind does not
    // count.
    auto receipt = [](int kind, QDate m) {
        return [kind, m](Dados& d) { d.recebidos.marca(emp, kind, indiceMes(m)); };
    };
    // Leaves the Dados as the loop built it, with no receipts, periods, members or instalments.
    auto nothing = [](Dados&) {};
    // Adds negotiated periods to category 1 only. Rows whose employer has category 2 or no
    // category then find no period for their month.
    auto periods = [](QList<QDate> ps) {
        return [ps](Dados& d) {
            for (const QDate& p : ps)
                d.periodosNegocial[1].append(p);
        };
    };
    // Records one employment of a member from "from" to "to" (an invalid "to" means still
    // employed). It also sets whether the associative rule looks at the month's last day instead
    // of its first.
    auto member = [](QDate from, QDate to, bool lastDay = false) {
        return [=](Dados& d) {
            d.vinculos[emp].append({from, to});
            d.associativaUltimoDia = lastDay;
        };
    };
    // Sets how many of the test employer's agreement instalments fall due in month m and how many
    // of them were received. The Acordo rows vary only these two counts.
    auto instalments = [](QDate m, int total, int received) {
        return [=](Dados& d) { d.parcelas[emp][indiceMes(m)] = {total, received}; };
    };
    // Rows are grouped by kind. Each group covers the start-date boundaries (the start month, a
    // start on the first, a start on the last day before) and the paid case, where a receipt gives
    // "S" whatever the rule would say.
    const RuleCase cases[] = {
        // Union tax: March only, after the activity's start.
        {"sindical March due", Sindical, D(2020, 5, 10), 1, D(2024, 3), nothing, due},
        {"sindical April never due", Sindical, D(2020, 5, 10), 1, D(2024, 4), nothing, none},
        {"sindical March paid", Sindical, D(2020, 5, 10), 1, D(2024, 3), receipt(Sindical, D(2024, 3)), paid},
        {"sindical paid outside March", Sindical, D(2020, 5, 10), 1, D(2024, 7), receipt(Sindical, D(2024, 7)), paid},
        {"sindical March of the start", Sindical, D(2024, 3, 1), 1, D(2024, 3), nothing, none},
        {"sindical without a start", Sindical, QDate(), 1, D(1999, 3), nothing, due},
        {"sindical receipt of another kind", Sindical, QDate(), 1, D(2024, 3), receipt(Confederativa, D(2024, 3)), due},
        // Confederative: every month after the start (1 May is not after 10 May).
        {"confed month of the start", Confederativa, D(2024, 5, 10), 1, D(2024, 5), nothing, none},
        {"confed month after the start", Confederativa, D(2024, 5, 10), 1, D(2024, 6), nothing, due},
        {"confed start on the first", Confederativa, D(2024, 5, 1), 1, D(2024, 5), nothing, none},
        {"confed start on the last day before", Confederativa, D(2024, 4, 30), 1, D(2024, 5), nothing, due},
        {"confed paid", Confederativa, D(2020, 1, 1), 1, D(2024, 6), receipt(Confederativa, D(2024, 6)), paid},
        {"confed paid before the start", Confederativa, D(2024, 5, 10), 1, D(2024, 2), receipt(Confederativa, D(2024, 2)),
         paid},
        // Negotiated, without agreements: the periods of its category.
        {"negocial period of the month", Negocial, D(2020, 1, 1), 1, D(2024, 4), periods({D(2024, 4)}), due},
        {"negocial no period", Negocial, D(2020, 1, 1), 1, D(2024, 5), periods({D(2024, 4)}), none},
        {"negocial same month a year later", Negocial, D(2020, 1, 1), 1, D(2025, 4), periods({D(2024, 4)}), none},
        {"negocial other category", Negocial, D(2020, 1, 1), 2, D(2024, 4), periods({D(2024, 4)}), none},
        {"negocial no category", Negocial, D(2020, 1, 1), QVariant(), D(2024, 4), periods({D(2024, 4)}), none},
        {"negocial before the start", Negocial, D(2024, 4, 1), 1, D(2024, 4), periods({D(2024, 4)}), none},
        {"negocial paid", Negocial, D(2020, 1, 1), 1, D(2024, 4), receipt(Negocial, D(2024, 4)), paid},
        // ... with agreements in the year: the agreement's months, and the periods after the year's end date.
        {"negocial agreement month", Negocial, D(2020, 1, 1), 1, D(2024, 2),
         [](Dados& d) { d.acordos[emp] = {indiceMes(D(2024, 2))}; }, due},
        {"negocial agreement hides earlier period", Negocial, D(2020, 1, 1), 1, D(2024, 4),
         [](Dados& d) {
             // The agreement is in February 2024. April's period lies before the year's end date
             // of 30 June, so once the year has an agreement that period no longer makes April
             // owed.
             d.acordos[emp] = {indiceMes(D(2024, 2))};
             d.periodosNegocial[1] = {D(2024, 4)};
             d.fimNegocial[2024] = D(2024, 6, 30);
         },
         none},
        {"negocial agreement, period after the end date", Negocial, D(2020, 1, 1), 1, D(2024, 8),
         [](Dados& d) {
             // August's period lies after the 2024 end date, so it still counts in a year with an
             // agreement, and the month is owed.
             d.acordos[emp] = {indiceMes(D(2024, 2))};
             d.periodosNegocial[1] = {D(2024, 8)};
             d.fimNegocial[2024] = D(2024, 6, 30);
         },
         due},
        {"negocial agreement, no parameters for the year", Negocial, D(2020, 1, 1), 1, D(2024, 8),
         [](Dados& d) {
             // Only 2023 has an end date. With an agreement in 2024 and no end date for that year,
             // the August period is not counted.
             d.acordos[emp] = {indiceMes(D(2024, 2))};
             d.periodosNegocial[1] = {D(2024, 8)};
             d.fimNegocial[2023] = D(2023, 6, 30);
         },
         none},
        {"negocial agreement of another year", Negocial, D(2020, 1, 1), 1, D(2024, 4),
         [](Dados& d) {
             // The agreement belongs to 2023, so 2024 is read by the rule without agreements, and
             // April's period makes April owed.
             d.acordos[emp] = {indiceMes(D(2023, 2))};
             d.periodosNegocial[1] = {D(2024, 4)};
             d.fimNegocial[2024] = D(2024, 6, 30);
         },
         due},
        // Associative: members employed on the month's first day (or its last, as the union says).
        {"assoc member employed", Associativa, D(2020, 1, 1), 1, D(2024, 3), member(D(2023, 1, 10), QDate()), due},
        {"assoc no member", Associativa, D(2020, 1, 1), 1, D(2024, 3), nothing, none},
        {"assoc admitted mid-month, first day", Associativa, D(2020, 1, 1), 1, D(2024, 3), member(D(2024, 3, 15), QDate()), none},
        {"assoc admitted mid-month, last day", Associativa, D(2020, 1, 1), 1, D(2024, 3),
         member(D(2024, 3, 15), QDate(), true), due},
        {"assoc admitted on the last day", Associativa, D(2020, 1, 1), 1, D(2024, 3), member(D(2024, 3, 31), QDate(), true),
         due},
        {"assoc dismissed on the first", Associativa, D(2020, 1, 1), 1, D(2024, 3), member(D(2023, 1, 1), D(2024, 3, 1)), none},
        {"assoc dismissed on the second", Associativa, D(2020, 1, 1), 1, D(2024, 3), member(D(2023, 1, 1), D(2024, 3, 2)), due},
        {"assoc dismissed mid-month, last day", Associativa, D(2020, 1, 1), 1, D(2024, 3),
         member(D(2023, 1, 1), D(2024, 3, 20), true), none},
        {"assoc start on the first", Associativa, D(2024, 3, 1), 1, D(2024, 3), member(D(2023, 1, 1), QDate()), none},
        {"assoc start mid-month, last day", Associativa, D(2024, 3, 15), 1, D(2024, 3),
         member(D(2023, 1, 1), QDate(), true), due},
        {"assoc start after the month, last day", Associativa, D(2024, 4, 1), 1, D(2024, 3),
         member(D(2023, 1, 1), QDate(), true), none},
        {"assoc paid without members", Associativa, D(2020, 1, 1), 1, D(2024, 3), receipt(Associativa, D(2024, 3)), paid},
        // Other slips: the other slips' periods of its category.
        {"outras period", Outras, D(2020, 1, 1), 1, D(2024, 9),
         [](Dados& d) { d.periodosOrcamentaria[1] = {indiceMes(D(2024, 9))}; }, due},
        {"outras no period", Outras, D(2020, 1, 1), 1, D(2024, 10),
         [](Dados& d) { d.periodosOrcamentaria[1] = {indiceMes(D(2024, 9))}; }, none},
        {"outras before the start", Outras, D(2024, 9, 5), 1, D(2024, 9),
         [](Dados& d) { d.periodosOrcamentaria[1] = {indiceMes(D(2024, 9))}; }, none},
        {"outras paid", Outras, D(2020, 1, 1), 1, D(2024, 9), receipt(Outras, D(2024, 9)), paid},
        // Agreements: the instalments due in the month; the start plays no part.
        {"acordo open instalment", Acordo, D(2020, 1, 1), 1, D(2024, 2), instalments(D(2024, 2), 1, 0), due},
        {"acordo received instalment", Acordo, D(2020, 1, 1), 1, D(2024, 2), instalments(D(2024, 2), 1, 1), paid},
        {"acordo one of two received", Acordo, D(2020, 1, 1), 1, D(2024, 2), instalments(D(2024, 2), 2, 1), due},
        {"acordo both received", Acordo, D(2020, 1, 1), 1, D(2024, 2), instalments(D(2024, 2), 2, 2), paid},
        {"acordo no instalment", Acordo, D(2020, 1, 1), 1, D(2024, 3), instalments(D(2024, 2), 1, 0), none},
        {"acordo before the start", Acordo, D(2025, 1, 1), 1, D(2024, 2), instalments(D(2024, 2), 1, 0), due},
        {"acordo ignores receipt rows", Acordo, D(2020, 1, 1), 1, D(2024, 2),
         [](Dados& d) {
             // Marks a receipt of every kind from Sindical to Acordo for February 2024. With no
             // instalment set for the month, the Acordo cell stays blank, so receipt rows play no
             // part in agreements.
             for (int kind = Sindical; kind <= Acordo; ++kind)
                 d.recebidos.marca(emp, kind, indiceMes(D(2024, 2)));
         },
         none},
    };
    // Every row starts from an empty Dados, so the table order does not matter.
    for (const RuleCase& c : cases) {
        Dados d;
        // Sets the range of months the receipts are kept for, from January 1999 to December 2025.
        // Every month the rows ask about, 1999 included, lies inside it. A receipt outside the
        // range is not kept.
        d.recebidos.meses(indiceMes(D(1999, 1)), indiceMes(D(2025, 12)));
        c.data(d);
        // Holds the employer's code, start and category; this is all situacao gets about the
        // employer besides the Dados.
        const Patronal p{emp, c.start, c.category};
        // One Situacao per month; celula renders the same value three ways, so a single state must
        // give all three expected marks.
        const Situacao s = situacao(c.kind, p, c.month, d);
        EXPECT_EQ(celula(s, Tipo::Ambas), S(c.want.ambas)) << c.name;
        EXPECT_EQ(celula(s, Tipo::Pagas), S(c.want.pagas)) << c.name;
        EXPECT_EQ(celula(s, Tipo::NaoPagas), S(c.want.naoPagas)) << c.name;
    }
}

// Takes exactly the first twelve characters, January to December; the terminating null is not
// copied. Every literal passed in this file is twelve characters long.
std::array<char, 12> cells(const char* twelve)
{
    std::array<char, 12> out;
    std::copy(twelve, twelve + 12, out.begin());
    return out;
}

// Checks how linhas splits a range that crosses a year's end, how filtra drops blank lines, and a
// range of a single month.
TEST(ReceivablesMonthRules, RangeAcrossTheYearEndGivesOneLineAYear)
{
    Dados d;
    // Receipts are kept from November 2023 to February 2024, exactly the range asked below.
    d.recebidos.meses(indiceMes(D(2023, 11)), indiceMes(D(2024, 2)));
    // Only December 2023 is paid, so the other three months of the range are owed, the employer
    // having started in 2020.
    d.recebidos.marca(emp, Confederativa, indiceMes(D(2023, 12)));
    const Patronal p{emp, D(2020, 1, 1), 1};
    // linhas gives one Linha per calendar year the range touches. Months outside the range stay
    // blank on each line.
    const QList<Linha> ambas = linhas(Confederativa, p, D(2023, 11), D(2024, 2), Tipo::Ambas, d);
    // For 2023, November (index 10) is owed and December (index 11) is paid, giving "
    // NS". For 2024, January and February are owed, giving "NN" followed by blanks.
    const QList<Linha> want = {{Confederativa, 2023, cells("          NS")}, {Confederativa, 2024, cells("NN          ")}};
    EXPECT_EQ(ambas, want);
    // The union tax of the same range shows nothing and its lines go.
    const QList<Linha> sindical = linhas(Sindical, p, D(2023, 11), D(2024, 2), Tipo::Ambas, d);
    // linhas keeps a line per year even when it is blank; only filtra removes such lines.
    ASSERT_EQ(sindical.size(), 2);
    EXPECT_TRUE(filtra(sindical, Tipo::Ambas).isEmpty());
    // One month alone.
    EXPECT_EQ(linhas(Confederativa, p, D(2024, 5), D(2024, 5), Tipo::NaoPagas, d),
              (QList<Linha>{{Confederativa, 2024, cells("    N       ")}}));
}

// A month's number is year * 12 + month - 1. For example, March 2024 gives 2024 * 12 + 2 = 24290.
// Both directions are checked for every month, and ASSERT_EQ stops at the first mismatch instead
// of flooding the output.
TEST(ReceivablesMonthRules, MonthNumbersGiveTheFirstDayOfTheirMonth)
{
    // Every month from 1600 to 2400 (leap centuries and not), against the calendar's own dates.
    for (int ano = 1600; ano <= 2400; ++ano)
        for (int mes = 1; mes <= 12; ++mes) {
            ASSERT_EQ(mesDoIndice(ano * 12 + mes - 1), QDate(ano, mes, 1)) << ano << "-" << mes;
            ASSERT_EQ(indiceMes(QDate(ano, mes, 1)), ano * 12 + mes - 1);
        }
}

// Each code gets one receipt of its own kind and month. The check then proves that no other code,
// kind or month reads as marked.
TEST(ReceivablesMonthRules, ReceiptsKeptByEmployerCodeSmallOrLarge)
{
    // Codes from a table and codes through the hash keep their own months apart.
    const qint64 codigos[] = {0, 1, 7, 2097151, 2097152, 5000000000LL, -3};
    Recebidos r;
    r.meses(indiceMes(D(2023, 1)), indiceMes(D(2024, 12)));
    for (int i = 0; i < int(std::size(codigos)); ++i)
        r.marca(codigos[i], 1 + i % 5, indiceMes(D(2023, 1 + i)));
    r.marca(9, Acordo, indiceMes(D(2023, 1)));       // not a kind kept
    r.marca(9, Sindical, indiceMes(D(2022, 12)));    // before the range
    // Every code, every kind from Sindical to Outras and every month of the two-year range is
    // checked. Exactly the one cell marked for that code must read true.
    for (int i = 0; i < int(std::size(codigos)); ++i)
        for (int kind = Sindical; kind <= Outras; ++kind)
            for (int m = indiceMes(D(2023, 1)); m <= indiceMes(D(2024, 12)); ++m)
                ASSERT_EQ(r.contem(codigos[i], kind, m), kind == 1 + i % 5 && m == indiceMes(D(2023, 1 + i)))
                    << codigos[i] << " " << kind << " " << m;
    // Code 9 was marked only for an unkept kind and a month before the range, so nothing at all is
    // kept for it and doPatronal gives null.
    EXPECT_EQ(r.doPatronal(9), nullptr);
    // Codes never marked, small or large, have no entry either.
    EXPECT_EQ(r.doPatronal(3), nullptr);
    EXPECT_EQ(r.doPatronal(6000000000LL), nullptr);
}

// Ambas keeps any line with a mark; Pagas keeps lines with an "S"; NaoPagas keeps lines with an
// "N". A line with both marks passes all three, a blank line passes none, and the order of the
// kept lines is the order given.
TEST(ReceivablesMonthRules, FilterKeepsLinesWithTheChosenMark)
{
    const Linha paidOnly{Confederativa, 2024, cells("S           ")};
    const Linha dueOnly{Confederativa, 2023, cells("   N        ")};
    const Linha both{Negocial, 2024, cells("S  N        ")};
    const Linha blank{Sindical, 2024, cells("            ")};
    const QList<Linha> all = {paidOnly, dueOnly, both, blank};
    EXPECT_EQ(filtra(all, Tipo::Ambas), (QList<Linha>{paidOnly, dueOnly, both}));
    EXPECT_EQ(filtra(all, Tipo::Pagas), (QList<Linha>{paidOnly, both}));
    EXPECT_EQ(filtra(all, Tipo::NaoPagas), (QList<Linha>{dueOnly, both}));
}

// ---------------------------------------------------------------- pages

using testing_support::textPages;

// Compares the text of the printed pages with the named golden file under banking/pages.
void expectGolden(const QString& name, const QString& printed)
{
    testing_support::expectPages(QStringLiteral("banking/pages"), name, printed);
}

// Municipality codes for the rows below. The office and Alfa use the first; Beta and Gama use the
// second, which prints as "Recife" on Beta's line.
constexpr int arcoverde = 2601201;
constexpr int recife = 2611606;

// Two active employers and an inactive one; receipts, periods, a member and agreements over
// November 2023 to February 2024.
class Receivables : public ::testing::Test {
protected:
    // Fixes the clock and fills one small union. The page tests compare against golden files, so
    // changing any row here changes the expected pages.
    void SetUp() override
    {
        // The clock is held at 20 March 2024. The form opens with January to February 2024, the
        // year up to the last whole month.
        sysclock::setNow(QDateTime(QDate(2024, 3, 20), QTime(10, 0)));
        // The union counts members from their admission, on the first day of each month.
        run(S("UPDATE Sindicato SET NomeAbrv = 'SINDTESTE', AssociativaDataAdmissao = 1, RecebeAssociativaMesCadSocio = 0"));
        // Sectors and categories are emptied so that the ids 1 and 2 below are the only ones.
        // Sector 2 then has no employer, which the "nothing to print" test relies on.
        run(S("DELETE FROM Setores"));
        run(S("DELETE FROM Categorias"));
        run(S("INSERT INTO Setores (Setor_ID, Descricao) VALUES (1, 'Comércio'), (2, 'Indústria')"));
        run(S("INSERT INTO Categorias (Categoria_ID, Descricao) VALUES (1, 'Rodoviários'), (2, 'Cargas')"));
        run(S("INSERT INTO Escritorios (Escritorio_ID, Nome, Endereco, Numero, Contato, Telefone, FAX, Municipio_ID) VALUES "
              "(1, 'Contábil Norte Assessoria e Consultoria Empresarial Ltda', 'Rua A', '10', 'Marta', '(87) 3821-0000', "
              "'(87) 3821-0001', ?)"),
            {arcoverde});
        // Alfa (10) is active and flagged for every kind except the other slips, and started on 15
        // June 2023. Beta (11) is active with no flag set, no office and no start. Gama (12) has
        // every flag but is inactive.
        run(S("INSERT INTO Patronais (Patronal_ID, RazaoSocial, Endereco, Numero, Bairro, Municipio_ID, Telefone, Setor_ID, "
              "Categoria_ID, Escritorio_ID, Ativo, Confederativa, Negocial, Sindical, Orcamentaria, Associativa, "
              "InicioAtividade) VALUES "
              "(10, 'Alfa Transportes Rodoviários de Cargas e Passageiros S/A', 'Av. Central', '100', 'Centro', ?, "
              "'(87) 3821-5555', 1, 1, 1, 1, 1, 1, 1, 0, 1, '2023-06-15'), "
              "(11, 'Beta Comércio de Alimentos', 'Rua do Sol', NULL, NULL, ?, NULL, 1, 1, NULL, 1, 0, 0, 0, 0, 0, NULL), "
              "(12, 'Gama Inativa', 'Rua X', '1', NULL, ?, NULL, 1, 1, NULL, 0, 1, 1, 1, 1, 1, NULL)"),
            {arcoverde, recife, recife});
        // Guia 3 is the confederative kind and Guia 2 the negotiated one. Alfa paid confederative
        // November 2023 and January 2024, and negotiated December 2023. Its March 2024 row lies
        // after the range, and Gama's row belongs to an inactive employer.
        run(S("INSERT INTO Recebimentos (Patronal_ID, Periodo, Guia, Valor) VALUES "
              "(10, '2023-11-01', 3, 1000), (10, '2024-01-01', 3, 1000), (10, '2023-12-01', 2, 1000), "
              "(12, '2023-11-01', 3, 1000), (10, '2024-03-01', 3, 1000)"));
        // Category 1 has negotiated periods in December 2023 and February 2024. Category 2 has
        // only February 2024, through period 3.
        run(S("INSERT INTO Periodos (PeriodoRecebimento_ID, Periodo) VALUES (1, '2023-12-01'), (2, '2024-02-01'), "
              "(3, '2024-02-01')"));
        run(S("INSERT INTO CategoriasPeriodo (PeriodoRecebimento_ID, Categoria_ID) VALUES (1, 1), (2, 1), (3, 2)"));
        // Two members share number 1 but differ in Tipo_ID, so a join on the number alone would
        // mix them.
        run(S("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, Ativo, DataCadastro) VALUES (0, 1, 'Ana', 1, '2022-01-01'), "
              "(1, 1, 'Usuária com o mesmo número', 1, '2022-01-01')"));
        // The user member with the same number is employed at Beta: only both key columns match a member.
        run(S("INSERT INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID, DataAdmissao, DataDemissao) VALUES "
              "(0, 1, 10, '2023-01-10', '2024-01-20'), (1, 1, 11, '2023-01-10', NULL)"));
        // The user member is made inactive after being inserted, so Beta's only employment counts
        // for nothing.
        run(S("UPDATE Socios SET Ativo = 0 WHERE Tipo_ID = 1"));
        // Beta has one open agreement and one cancelled one. The cancelled agreement's December
        // instalment must not appear.
        run(S("INSERT INTO GuiasAcordo (GuiaAcordo_ID, Patronal_ID, Data, Cancelado) VALUES (1, 11, '2023-10-01', 0), "
              "(2, 11, '2023-10-01', 1)"));
        // The open agreement's January 2024 instalment was received, which gives Beta its "S"
        // under paid; the February one is still open.
        run(S("INSERT INTO ParcGuiasAcordo (GuiaAcordo_ID, Parcela, Vencimento, Valor, DataRecebimento) VALUES "
              "(1, 1, '2024-01-10', 5000, '2024-01-09'), (1, 2, '2024-02-10', 5000, NULL), "
              "(2, 1, '2023-12-10', 5000, NULL)"));
        // Every dialog the form opens is accepted at once.
        prompter.onDialog([](QDialog*) { return int(QDialog::Accepted); });
    }
    // A null QDateTime hands the clock back to real time.
    void TearDown() override { sysclock::setNow(QDateTime()); }

    // The report of one employer, chosen by its code as a clerk types it, printed: its one page.
    textprint::TextPage printedFor(const char* type, qint64 code)
    {
        auto* form = openReport(type);
        child<QLineEdit>(form, "txtCodEmp")->setText(QString::number(code));
        // setText does not emit textEdited, which Qt emits only for user edits. Emitting it by
        // hand makes the form react as it does to typing.
        Q_EMIT child<QLineEdit>(form, "txtCodEmp")->textEdited(QString::number(code));
        // The code typed must have chosen the same employer in the lookup combo, or the page would
        // be of another employer.
        EXPECT_EQ(child<LookupCombo>(form, "lcbPatronal")->key().toLongLong(), code);
        child<QToolButton>(form, "btnImprime")->click();
        // One employer over four months fits on a single page. A second page fails the test,
        // though the first is still returned.
        EXPECT_EQ(form->rpRelatorio.pages().size(), 1);
        // value(0) gives a default page when nothing was printed, so the function still returns.
        // The expectation above has already recorded the failure.
        const textprint::TextPage page = form->rpRelatorio.pages().value(0);
        delete form;
        return page;
    }

    // Opens the report with the general and the negotiated range both set to November 2023 to
    // February 2024, the months the fixture's rows cover. The caller owns the form and deletes it.
    TformRelGuiasReceber* openReport(const char* type)
    {
        auto* form = forms::make<TformRelGuiasReceber>();
        for (QDateEdit* d : {child<QDateEdit>(form, "dtInicio"), child<QDateEdit>(form, "dtInicio1")})
            d->setDate(D(2023, 11));
        for (QDateEdit* d : {child<QDateEdit>(form, "dtFim"), child<QDateEdit>(form, "dtFim1")})
            d->setDate(D(2024, 2));
        // The radio button's object name picks the type: ckAmbas, ckPagas or ckNaoPagas.
        child<QRadioButton>(form, type)->setChecked(true);
        return form;
    }

    // A fresh database for each test, so the rows written in SetUp and by a test never reach the
    // next test.
    TempDatabase database;
    testing_support::FakePrompter prompter;
    testing_support::FakePrinters printers;
};

// Stores one receipt per text under its own employer (code 100 + i). The texts include month
// numbers 00, 13 and 19.
TEST_F(Receivables, ReceiptMonthsReadFromEveryStoredForm)
{
    // Each month the table lets be stored, for its own employer: the month it is kept under must
    // be the one the general date reading gives (none where it reads no date).
    const char* const textos[] = {"2023-02-01", "2024-12-01", "2023-10-01", "2023-00-01", "2023-13-01", "2023-19-01",
                                  "2024-02-01"};
    // Removes the fixture's receipts so that only these seven are read.
    run(S("DELETE FROM Recebimentos"));
    for (int i = 0; i < int(std::size(textos)); ++i)
        run(S("INSERT INTO Recebimentos (Patronal_ID, Periodo, Guia, Valor) VALUES (?, ?, 3, 100)"), {100 + i, S(textos[i])});
    // A selection from January 2023 to December 2024 of the confederative kind only, the kind the
    // rows are stored as (Guia 3).
    Selecao sel;
    sel.inicio = sel.inicioNegocial = D(2023, 1);
    sel.fim = sel.fimNegocial = D(2024, 12);
    sel.guias = {Confederativa};
    const Dados d = carrega(db::connection(), sel);
    for (int i = 0; i < int(std::size(textos)); ++i) {
        // The expected month comes from dates::fromDb itself, so this test does not decide which
        // texts are valid. It checks only that the loader keeps exactly the month that reading
        // gives, and nothing where it gives none.
        const QDate lida = dates::fromDb(S(textos[i]));
        for (int m = indiceMes(D(2023, 1)); m <= indiceMes(D(2024, 12)); ++m)
            EXPECT_EQ(d.recebidos.contem(100 + i, Confederativa, m), lida.isValid() && m == indiceMes(lida))
                << textos[i] << " " << m;
    }
    // The valid ones are all there.
    EXPECT_TRUE(d.recebidos.contem(100, Confederativa, indiceMes(D(2023, 2))));
    // December 2024 is the last month of the range and must still be kept.
    EXPECT_TRUE(d.recebidos.contem(101, Confederativa, indiceMes(D(2024, 12))));
    // Employer 104 stored "2023-13-01". Nothing is kept for it, not even an empty entry.
    EXPECT_EQ(d.recebidos.doPatronal(104), nullptr);
}

// Checks the form's default dates, order and type, the state of the negotiated group, and the
// January 1999 start of one installation.
TEST_F(Receivables, OpensWithTheYearToLastMonth)
{
    auto* form = forms::make<TformRelGuiasReceber>();
    // With the clock at 20 March 2024, both ranges open on January 2024 and end on February 2024,
    // the last whole month.
    EXPECT_EQ(child<QDateEdit>(form, "dtInicio")->date(), D(2024, 1));
    EXPECT_EQ(child<QDateEdit>(form, "dtInicio1")->date(), D(2024, 1));
    EXPECT_EQ(child<QDateEdit>(form, "dtFim")->date(), D(2024, 2));
    EXPECT_EQ(child<QDateEdit>(form, "dtFim1")->date(), D(2024, 2));
    EXPECT_EQ(child<QComboBox>(form, "cbOrdem")->currentText(), S("Setor e Código do Patronal"));
    EXPECT_TRUE(child<QRadioButton>(form, "ckNaoPagas")->isChecked());
    // Unticking the negotiated kind disables GroupBox7.
    child<QCheckBox>(form, "ckNegocial")->setChecked(false);
    EXPECT_FALSE(child<QGroupBox>(form, "GroupBox7")->isEnabled());
    delete form;

    // The installation that keeps its start in January 1999, named by its digits.
    run(S("UPDATE Sindicato SET CNPJ = '11.222.333/0001-81'"));
    QTemporaryDir dir;
    // The settings go to a file in a temporary directory. An empty name is set again at the end,
    // so later tests do not read this value.
    settings::setFile(dir.filePath(QStringLiteral("Vorso.conf")));
    settings::setValue(QStringLiteral("Instalacao"), QStringLiteral("CNPJCobrancaDesde1999"), QStringLiteral("11222333000181"));
    form = forms::make<TformRelGuiasReceber>();
    EXPECT_EQ(child<QDateEdit>(form, "dtInicio")->date(), D(1999, 1));
    EXPECT_EQ(child<QDateEdit>(form, "dtInicio1")->date(), D(1999, 1));
    // Only the start moves to January 1999; the end stays at the last whole month.
    EXPECT_EQ(child<QDateEdit>(form, "dtFim")->date(), D(2024, 2));
    delete form;
    settings::setFile(QString());
}

// Prints every due month of the fixture by employer and compares the whole text with the golden
// file. No message may be shown on the way.
TEST_F(Receivables, PagesOfDueMonths)
{
    auto* form = openReport("ckNaoPagas");
    child<QToolButton>(form, "btnImprime")->click();
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.lastText().toStdString();
    expectGolden(QStringLiteral("guias_receber_nao_pagas.txt"), textPages(form->rpRelatorio.pages()));
    delete form;
}

TEST_F(Receivables, PagesOfBothMarks)
{
    auto* form = openReport("ckAmbas");
    child<QToolButton>(form, "btnImprime")->click();
    expectGolden(QStringLiteral("guias_receber_ambas.txt"), textPages(form->rpRelatorio.pages()));
    delete form;
}

// Only Beta (11) is printed, and only its paid marks.
TEST_F(Receivables, PaidMarksOnlyAndOneEmployer)
{
    const textprint::TextPage page = printedFor("ckPagas", 11);
    // The employer's line pads the code to four digits and carries the name and the municipality's
    // name.
    EXPECT_EQ(page.line(6).trimmed(), S("0011   Beta Comércio de Alimentos          Recife"));
    // The January instalment received; nothing else of Beta was paid.
    EXPECT_EQ(page.line(13).trimmed(), S("Acordo      2024    S"));
    // Beta's only paid mark is the received January instalment, so the line after it is empty.
    EXPECT_EQ(page.line(14).trimmed(), QString());
}

TEST_F(Receivables, CodesOfMoreThanFourDigitsPrintWhole)
{
    // "0000" pads a code to four digits; a longer one prints whole (not cut to another's code).
    run(S("INSERT INTO Escritorios (Escritorio_ID, Nome) VALUES (12345, 'Escritório Grande')"));
    run(S("INSERT INTO Patronais (Patronal_ID, RazaoSocial, Setor_ID, Categoria_ID, Escritorio_ID, Ativo, Confederativa, "
          "InicioAtividade) VALUES (54321, 'Delta Logística', 1, 1, 12345, 1, 1, '2020-01-01')"));
    const textprint::TextPage page = printedFor("ckNaoPagas", 54321);
    // The code prints whole, after a single leading space, instead of being cut to four digits.
    EXPECT_EQ(page.line(6), S(" 54321  Delta Logística"));
    // The activity's start prints at column 65 of the next line.
    EXPECT_EQ(page.line(7), QString(65, u' ') + S("Inic:01/01/2020"));
    EXPECT_EQ(page.line(9), S(" 12345  Escritório Grande"));
}

// Each case spoils one thing on an otherwise valid form. It must give exactly one message with the
// expected caption, no pages and no print job.
TEST_F(Receivables, WrongRangesAndNoOrderStopWithAMessage)
{
    struct Case {
        const char* name;
        std::function<void(TformRelGuiasReceber*)> change;
        const char* caption;
    };
    // The general end of October 2023 lies before the start of November 2023. The negotiated start
    // of March 2024 lies after its end of February 2024, and it is still checked with its box
    // unticked. An index of -1 leaves the order empty.
    const Case cases[] = {
        {"general range", [](TformRelGuiasReceber* f) { child<QDateEdit>(f, "dtFim")->setDate(D(2023, 10)); }, "Guias à Receber"},
        {"negotiated range, even unticked",
         [](TformRelGuiasReceber* f) {
             child<QCheckBox>(f, "ckNegocial")->setChecked(false);
             child<QDateEdit>(f, "dtInicio1")->setDate(D(2024, 3));
         },
         "Guias à Receber"},
        {"no order", [](TformRelGuiasReceber* f) { child<QComboBox>(f, "cbOrdem")->setCurrentIndex(-1); }, "Atenção"},
    };
    // The prompter is cleared for each case, so exactly one message must come from that case
    // alone.
    for (const Case& c : cases) {
        prompter.clear();
        auto* form = openReport("ckAmbas");
        c.change(form);
        child<QToolButton>(form, "btnImprime")->click();
        ASSERT_EQ(prompter.shown().size(), 1) << c.name;
        EXPECT_EQ(prompter.shown().first().title, S(c.caption)) << c.name;
        EXPECT_TRUE(form->rpRelatorio.pages().isEmpty()) << c.name;
        EXPECT_TRUE(printers.jobs().isEmpty()) << c.name;
        delete form;
    }
}

// Sector 2 has no employer, so there is nothing to print. The form must say so and send no job to
// a printer.
TEST_F(Receivables, NothingToPrintIsSaid)
{
    auto* form = openReport("ckNaoPagas");
    child<LookupCombo>(form, "lcbSetor")->setKey(2);
    child<QToolButton>(form, "btnImprime")->click();
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown().first().title, S("Atenção"));
    EXPECT_TRUE(printers.jobs().isEmpty());
    delete form;
}

// Checks which employers each filter keeps, and in what order, for the end month given.
TEST_F(Receivables, EmployersByFilterAndOrder)
{
    // Adds 13 (sector 2, category 2, no start), 14 (starts 1 March 2024) and 15 (no sector, starts
    // 29 February 2024).
    run(S("INSERT INTO Patronais (Patronal_ID, RazaoSocial, Setor_ID, Categoria_ID, Ativo, InicioAtividade) VALUES "
          "(13, 'Aaa Primeira', 2, 2, 1, NULL), (14, 'Começa depois', 1, 1, 1, '2024-03-01'), "
          "(15, 'Zeta Sem Setor', NULL, 1, 1, '2024-02-29')"));
    struct Case {
        const char* name;
        FiltroPatronais filter;
        QStringList want;
    };
    // The fields are the end month, the sector, the category, the employer and the order. With
    // February 2024, 15 is kept, since it started by that month's last day, while 14 and the
    // inactive 12 are left out. Ordered by sector, the employer with no sector comes first.
    // Ordered by name, "Aaa Primeira" comes before "Alfa".
    const Case cases[] = {
        {"sector and code", {D(2024, 2), QVariant(), QVariant(), QVariant(), 0}, {S("15"), S("10"), S("11"), S("13")}},
        {"sector and name", {D(2024, 2), QVariant(), QVariant(), QVariant(), 1}, {S("15"), S("10"), S("11"), S("13")}},
        {"code", {D(2024, 2), QVariant(), QVariant(), QVariant(), 2}, {S("10"), S("11"), S("13"), S("15")}},
        {"name", {D(2024, 2), QVariant(), QVariant(), QVariant(), 3}, {S("13"), S("10"), S("11"), S("15")}},
        {"a sector", {D(2024, 2), 1, QVariant(), QVariant(), 2}, {S("10"), S("11")}},
        {"a category", {D(2024, 2), QVariant(), 2, QVariant(), 2}, {S("13")}},
        {"an employer", {D(2024, 2), QVariant(), QVariant(), 11, 2}, {S("11")}},
        {"started by the end month", {D(2024, 3), 1, QVariant(), QVariant(), 2}, {S("10"), S("11"), S("14")}},
    };
    for (const Case& c : cases) {
        QStringList got;
        // The rows come back held, and are read by column name below.
        const db::HeldRows employers = PatronaisGuiasReceber(c.filter);
        for (qsizetype i = 0; i < employers.size(); ++i)
            got << employers.row(i).value(S("Patronal_ID")).toString();
        EXPECT_EQ(got, c.want) << c.name;
    }
}

// Loads one month, June 2023, of the associative kind, once looking at the month's last day and
// once at its first.
TEST_F(Receivables, AssociativeCountsMembersFromTheirRegistrationOnTheLastDay)
{
    // Counting from the registration: Ana counts from 2022; on the last moment of the month the
    // start of the activity on 15 June 2023 is before it.
    Selecao s;
    s.inicio = D(2023, 6);
    s.fim = D(2023, 6);
    s.inicioNegocial = s.inicio;
    s.fimNegocial = s.fim;
    s.guias = {Associativa};
    s.associativaUltimoDia = true;
    // Alfa started on 15 June 2023, within June. Looking at the last day, the start is before that
    // moment, and Ana's employment (10 January 2023 to 20 January 2024) covers it, so June is
    // owed.
    const Dados d = carrega(db::connection(), s);
    const Patronal alfa{10, D(2023, 6, 15), 1};
    EXPECT_EQ(situacao(Associativa, alfa, D(2023, 6), d), Situacao::Devido);
    // Beta's only employment is of a user member (other key type), inactive: nothing counts.
    EXPECT_EQ(situacao(Associativa, {11, QDate(), 1}, D(2023, 6), d), Situacao::NaoDevido);
    s.associativaUltimoDia = false;
    const Dados first = carrega(db::connection(), s);
    // Looking at the first day, Alfa's start of 15 June comes after 1 June, so the same June is
    // not owed.
    EXPECT_EQ(situacao(Associativa, alfa, D(2023, 6), first), Situacao::NaoDevido);
}

// Asks SQLite for the plan of each long read and checks that it uses indexes instead of
// whole-table scans or temporary sorts.
TEST_F(Receivables, LongReadsFollowIndexes)
{
    // Prepares the read behind EXPLAIN QUERY PLAN with the same bound values and joins the plan's
    // detail text, column 3 of each row, one step per line.
    auto plan = [](const db::SqlText& q) {
        QSqlQuery p;
        EXPECT_TRUE(p.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + q.sql));
        for (int i = 0; i < q.values.size(); ++i)
            p.bindValue(i, q.values[i]);
        EXPECT_TRUE(p.exec()) << p.lastError().text().toStdString();
        QStringList out;
        while (p.next())
            out << p.value(3).toString();
        return out.join(u'\n');
    };
    struct Case {
        const char* name;
        db::SqlText query;
        const char* table;
    };
    const Case cases[] = {
        {"receipts of a kind",
         consultaRecebidos({Sindical, Confederativa, Associativa, Outras}, D(2022, 1), D(2023, 12), QVariant()), "Recebimentos"},
        {"receipts of one employer", consultaRecebidos({Negocial}, D(2022, 1), D(2023, 12), 10), "Recebimentos"},
        {"instalments", consultaParcelas(D(2022, 1), D(2023, 12), QVariant()), "ParcGuiasAcordo"},
        {"instalments of one employer", consultaParcelas(D(2022, 1), D(2023, 12), 11), "ParcGuiasAcordo"},
        {"debtors", consultaDevedores({D(2003, 1), D(2024, 6), QVariant(), QVariant(), OrdemDevedores::Codigo}), "Recebimentos"},
    };
    for (const Case& c : cases) {
        const QString p = plan(c.query);
        // A "SCAN" of the main table would read every row, and a "TEMP B-TREE" means a sort or
        // grouping done without an index. Either fails the case, and the plan is printed with the
        // message.
        EXPECT_FALSE(p.contains(S("SCAN ") + S(c.table))) << c.name << "\n" << p.toStdString();
        EXPECT_FALSE(p.contains(S("TEMP B-TREE"))) << c.name << "\n" << p.toStdString();
    }
    // An employer's receipts of a kind over a range go through the unique key (employer first),
    // never through the index that serves the whole selection's months.
    const QString devedores = plan(consultaDevedores({D(2003, 1), D(2024, 6), QVariant(), QVariant(), OrdemDevedores::Codigo}));
    EXPECT_EQ(devedores.count(S("USING COVERING INDEX UX_Recebimentos (Patronal_ID=? AND Periodo>? AND Periodo<?)")), 2)
        << devedores.toStdString();
    // A negotiated read for one employer also goes through that unique key.
    EXPECT_TRUE(plan(consultaRecebidos({Negocial}, D(2022, 1), D(2023, 12), 10)).contains(S("UX_Recebimentos")));
}

// ---------------------------------------------------------------- against a plain reading

// A varied union: employers with and without a start (on a month's first day, in its middle, on
// its last day, after the range), with each contribution's flag on and off, with and without a
// category; members admitted and dismissed on first, middle and last days, a user member and an
// inactive member; agreements, a year of negotiated parameters without an end date, periods of
// both kinds, agreement instalments (two in a month, one of them received; both received; an
// empty date of receipt; a cancelled agreement); receipts scattered over every kind and month.
class ReceivablesVaried : public ::testing::Test {
protected:
    // Builds a varied union whose rows meet every rule at its edges.
    // EveryCellAsAPlainReadingGivesIt then compares the program's report against a reading made
    // straight from these tables.
    void SetUp() override
    {
        // The clock is held at 20 March 2024. The run that keeps the form's own dates then ends on
        // February 2024.
        sysclock::setNow(QDateTime(QDate(2024, 3, 20), QTime(10, 0)));
        // The CNPJ is set so that the run for the 1999 installation can match it by digits.
        run(S("UPDATE Sindicato SET NomeAbrv = 'SINDTESTE', CNPJ = '11.222.333/0001-81'"));
        run(S("DELETE FROM Categorias"));
        run(S("INSERT INTO Categorias (Categoria_ID, Descricao) VALUES (1, 'Um'), (2, 'Dois'), (3, 'Tres')"));
        // code, start, category, confederativa, negocial, sindical, orcamentaria, active
        const QVariantList employers[] = {
            {10, QVariant(), 1, 1, 1, 1, 1, 1},         {11, S("2023-05-10"), 1, 1, 1, 0, 0, 1},
            {12, S("2023-05-01"), 2, 0, 0, 1, 1, 1},    {13, S("2023-04-30"), 2, 1, 1, 1, 1, 1},
            {14, S("2024-02-29"), QVariant(), 1, 1, 1, 1, 1}, {15, S("2025-01-01"), 1, 1, 1, 1, 1, 1},
            {16, S("2022-12-31"), 3, 0, 1, 0, 0, 1},    {17, QVariant(), 1, 1, 1, 1, 1, 0},
            {18, S("2021-01-15"), 1, 0, 0, 0, 0, 1},    {19, QVariant(), 3, 1, 0, 0, 1, 1},
        };
        // Every employer also gets the associative flag and no sector. The report's ordering by
        // sector therefore plays no part, and only the code decides.
        for (const QVariantList& e : employers)
            run(S("INSERT INTO Patronais (Patronal_ID, RazaoSocial, InicioAtividade, Categoria_ID, Confederativa, Negocial, "
                  "Sindical, Orcamentaria, Ativo, Associativa, Setor_ID) VALUES (?, 'Empresa', ?, ?, ?, ?, ?, ?, ?, 1, NULL)"),
                e);
        // Category 1 has negotiated periods December 2022, March and September 2023, and February
        // 2024. Category 2 has March and August 2023, and category 3 has November and September
        // 2023.
        run(S("INSERT INTO Periodos (PeriodoRecebimento_ID, Periodo) VALUES (1, '2022-12-01'), (2, '2023-03-01'), "
              "(3, '2023-09-01'), (4, '2024-02-01'), (5, '2023-08-01'), (6, '2023-11-01')"));
        run(S("INSERT INTO CategoriasPeriodo (PeriodoRecebimento_ID, Categoria_ID) VALUES (1, 1), (2, 1), (3, 1), (4, 1), "
              "(2, 2), (5, 2), (6, 3), (3, 3)"));
        // 2023 ends its negotiated year on 30 June. 2024 has no end date, so in 2024 an employer
        // with agreements counts no period at all.
        run(S("INSERT INTO ParamNegocial (Ano, PeriodoIni, PeriodoFim) VALUES (2023, '2023-01-01', '2023-06-30'), "
              "(2024, '2024-01-01', NULL)"));
        // Agreements for 10, 11, 13 and 16. Employer 10's agreement of November 2022 and that of
        // October 2023 fall in different years.
        run(S("INSERT INTO Acordos (Patronal_ID, Periodo) VALUES (11, '2023-02-01'), (13, '2023-07-01'), "
              "(16, '2024-01-01'), (10, '2022-11-01'), (10, '2023-10-01')"));
        // The other slips have periods in June 2023 (categories 1 and 3), January 2024 (category
        // 2) and December 2022 (category 1).
        run(S("INSERT INTO PeriodosOrcamentaria (PeriodoOrcamentaria_ID, Periodo) VALUES (1, '2023-06-01'), "
              "(2, '2024-01-01'), (3, '2022-12-01')"));
        run(S("INSERT INTO CategPeriodoOrcament (PeriodoOrcamentaria_ID, Categoria_ID) VALUES (1, 1), (1, 3), (2, 2), (3, 1)"));
        // Registration dates fall on first, middle and last days. Member G and the user member are
        // inactive.
        run(S("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, Ativo, DataCadastro) VALUES (0, 1, 'A', 1, '2021-05-05'), "
              "(0, 2, 'B', 1, '2023-08-01'), (0, 3, 'C', 1, '2023-03-01'), (0, 4, 'D', 1, '2022-12-31'), "
              "(0, 5, 'E', 1, '2024-02-29'), (0, 6, 'F', 1, '2023-02-01'), (0, 7, 'G', 0, '2020-01-01'), "
              "(1, 1, 'Usuario', 0, '2020-01-01')"));
        // Admissions and dismissals on first, middle and last days. Employer 18 has both an active
        // and an inactive member, under different Tipo_ID values with the same number.
        run(S("INSERT INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID, DataAdmissao, DataDemissao) VALUES "
              "(0, 1, 10, '2022-01-10', NULL), (0, 2, 11, '2023-06-15', '2023-10-01'), (0, 3, 12, '2023-03-31', NULL), "
              "(0, 4, 13, '2023-01-01', '2023-12-31'), (0, 5, 14, '2024-01-01', NULL), (0, 6, 16, '2023-02-15', "
              "'2023-02-28'), (0, 7, 19, '2020-01-01', NULL), (1, 1, 18, '2020-01-01', NULL), (0, 1, 18, '2023-06-30', NULL)"));
        // Agreement 3 is cancelled, so its May 2023 instalment must not appear.
        run(S("INSERT INTO GuiasAcordo (GuiaAcordo_ID, Patronal_ID, Data, Cancelado) VALUES (1, 10, '2022-12-01', 0), "
              "(2, 11, '2023-06-01', 0), (3, 13, '2023-04-01', 1), (4, 18, '2022-10-01', 0)"));
        // Employer 10 has two instalments in January 2023, one received, and two in February 2023,
        // both received. Agreement 2's February 2024 instalment has an empty date of receipt,
        // which must count as not received, as NULL does.
        run(S("INSERT INTO ParcGuiasAcordo (GuiaAcordo_ID, Parcela, Vencimento, Valor, DataRecebimento) VALUES "
              "(1, 1, '2023-01-10', 100, '2023-01-09'), (1, 2, '2023-01-25', 100, NULL), "
              "(1, 3, '2023-02-10', 100, '2023-02-10'), (1, 4, '2023-02-20', 100, '2023-02-21'), "
              "(2, 1, '2023-12-31', 100, NULL), (2, 2, '2024-02-10', 100, ''), (3, 1, '2023-05-10', 100, NULL), "
              "(4, 1, '2022-11-30', 100, '2022-12-01'), (4, 2, '2024-03-10', 100, NULL)"));
        // Receipts of every kind scattered over October 2022 to March 2024 (and one agreement row).
        db::Transaction t;
        // Runs all the scattered inserts in one transaction, committed before the test body runs.
        for (int e = 10; e <= 19; ++e)
            for (int kind = 1; kind <= 5; ++kind)
                for (int m = indiceMes(D(2022, 10)); m <= indiceMes(D(2024, 3)); ++m)
                    if ((e * 31 + kind * 7 + m * 13) % 5 < 2)
                        run(S("INSERT INTO Recebimentos (Patronal_ID, Periodo, Guia, Valor) VALUES (?, ?, ?, 100)"),
                            {e, mesDoIndice(m).toString(Qt::ISODate), kind});
        // A receipt row of the agreement kind (Guia 6). The plain reading never asks Recebimentos
        // about agreements, so the report must ignore it too.
        run(S("INSERT INTO Recebimentos (Patronal_ID, Periodo, Guia, Valor) VALUES (18, '2023-01-01', 6, 100)"));
        t.commit();
        prompter.onDialog([](QDialog*) { return int(QDialog::Accepted); });
    }
    // The settings file is reset as well, because the test body points the settings at a temporary
    // file.
    void TearDown() override
    {
        sysclock::setNow(QDateTime());
        settings::setFile(QString());
    }

    TempDatabase database;
    testing_support::FakePrompter prompter;
};

// The first column of a statement's first row, each statement prepared once.
class Counter {
public:
    int operator()(const QString& sql, const QVariantList& values)
    {
        auto it = m_prepared.find(sql);
        if (it == m_prepared.end()) {
            it = m_prepared.insert(sql, QSqlQuery());
            EXPECT_TRUE(it->prepare(sql)) << it->lastError().text().toStdString();
        }
        for (int i = 0; i < values.size(); ++i)
            it->bindValue(i, values[i]);
        // A failed run or an empty result records a failure without stopping. value(0) of a query
        // with no current row is then invalid and counts as 0.
        if (!it->exec() || !it->next())
            ADD_FAILURE() << it->lastError().text().toStdString() << " " << sql.toStdString();
        const int n = it->value(0).toInt();
        // finish() releases the result, so the same prepared query can run again with new values
        // and does not keep a read open.
        it->finish();
        return n;
    }

private:
    QHash<QString, QSqlQuery> m_prepared;
};

struct ReportRun {
    const char* name;
    const char* type; // the radio button
    QDate from, to, negotiatedFrom, negotiatedTo; // invalid "from": as the form opens
    QList<int> kinds;                              // the ticked kinds
    bool sinceAdmission, lastDay;                  // the union record's two associative settings
    bool since1999;                                // the installation that keeps January 1999
};

// What the report should print, worked out month by month with one plain question to the
// database for each rule (nothing of the program's own reading): "code|kind|year|twelve cells".
QStringList plainReading(const ReportRun& r, const QDate& from, const QDate& to, const QDate& nFrom, const QDate& nTo)
{
    // The expected type follows the radio button named by the run. Any name other than ckAmbas and
    // ckPagas is read as unpaid only.
    const Tipo type = QByteArray(r.type) == "ckAmbas" ? Tipo::Ambas : QByteArray(r.type) == "ckPagas" ? Tipo::Pagas : Tipo::NaoPagas;
    // The last day of the end month. An employer whose start comes after it is left out
    // altogether, as the report leaves it out.
    const QDate last(to.year(), to.month(), to.daysInMonth());
    // A paid month shows "S", or a blank under unpaid only. An unpaid month shows "N" when it is
    // owed, except under paid only. A month neither owed nor paid is blank.
    auto cell = [type](bool paid, bool due) {
        if (paid)
            return type == Tipo::NaoPagas ? u' ' : u'S';
        return due && type != Tipo::Pagas ? u'N' : u' ';
    };
    Counter countOf;
    QStringList out;
    // Only active employers, in code order, matching the order by code the run chooses on the
    // form.
    QSqlQuery e(S("SELECT Patronal_ID, InicioAtividade, Categoria_ID, Confederativa, Negocial, Sindical, Orcamentaria "
                  "FROM Patronais WHERE Ativo = 1 ORDER BY Patronal_ID"));
    while (e.next()) {
        const qint64 id = e.value(0).toLongLong();
        // An empty or NULL start gives an invalid date, which every rule below reads as "no
        // start".
        const QDate start = QDate::fromString(e.value(1).toString(), Qt::ISODate);
        if (start.isValid() && start > last)
            continue;
        const QVariant category = e.value(2);
        // The associative and agreement kinds have no flag of their own and are always asked. The
        // others follow the employer's flag columns.
        const QMap<int, bool> flagged = {{Associativa, true}, {Confederativa, e.value(3).toBool()}, {Negocial, e.value(4).toBool()},
                                         {Sindical, e.value(5).toBool()}, {Outras, e.value(6).toBool()}, {Acordo, true}};
        QStringList lines;
        // The kinds are taken in the order the report prints them, so the lines match when joined.
        for (int kind : {Associativa, Confederativa, Negocial, Sindical, Outras, Acordo}) {
            if (!r.kinds.contains(kind) || !flagged[kind])
                continue;
            // The negotiated kind uses its own range; every other kind uses the general one.
            const QDate a = kind == Negocial ? nFrom : from, b = kind == Negocial ? nTo : to;
            // One line per calendar year the range touches. A range from November 2022 to February
            // 2024 gives lines for 2022, 2023 and 2024.
            for (int year = a.year(); year <= b.year(); ++year) {
                QString cells(12, u' ');
                for (int month = 1; month <= 12; ++month) {
                    const QDate d(year, month, 1);
                    // Months outside the range keep their blank cell.
                    if (d < QDate(a.year(), a.month(), 1) || d > QDate(b.year(), b.month(), 1))
                        continue;
                    const QDate dEnd(year, month, d.daysInMonth());
                    const QString ym = d.toString(S("yyyy-MM")), first = d.toString(Qt::ISODate),
                                  lastDay = dEnd.toString(Qt::ISODate);
                    // The start must be strictly before the month's first day. A start on 1 May
                    // 2023 leaves May out and counts from June, while a start on 30 April 2023
                    // counts May.
                    const bool after = !start.isValid() || d > start;
                    // Agreement months come only from instalments due in the month. The start and
                    // the receipt rows play no part, so the month is settled before the receipt
                    // question.
                    if (kind == Acordo) {
                        // Counts instalments of agreements that are not cancelled, matched to the
                        // month by the first seven characters, yyyy-MM, of the due date.
                        const QString instalments = S("SELECT COUNT(*) FROM ParcGuiasAcordo P JOIN GuiasAcordo G "
                                                      "ON G.GuiaAcordo_ID = P.GuiaAcordo_ID WHERE G.Patronal_ID = ? "
                                                      "AND G.Cancelado = 0 AND substr(P.Vencimento, 1, 7) = ?");
                        const int all = countOf(instalments, {id, ym});
                        // "<> ''" is false for an empty date and also for NULL, so neither counts
                        // as received.
                        const int received = countOf(instalments + S(" AND P.DataRecebimento <> ''"), {id, ym});
                        // A month with no instalment stays blank. With instalments, all received
                        // gives "S" and anything open gives "N". For example, June 2024 with two
                        // instalments and one received gives 1 < 2, so the month is owed.
                        if (all > 0)
                            cells[month - 1] = cell(received == all, received < all);
                        continue;
                    }
                    // A receipt of this kind on any day from the month's first to its last counts.
                    // ISO date strings compare in date order.
                    const bool paid = countOf(S("SELECT COUNT(*) FROM Recebimentos WHERE Patronal_ID = ? AND Guia = ? "
                                                "AND Periodo BETWEEN ? AND ?"),
                                              {id, kind, first, lastDay})
                        > 0;
                    bool due = false;
                    if (kind == Sindical) {
                        // The union tax is owed only in March, and only after the start.
                        due = month == 3 && after;
                    } else if (kind == Confederativa) {
                        due = after;
                    } else if (kind == Outras) {
                        // A period of the other slips must exist for the employer's category in
                        // that month. A NULL category matches no row.
                        due = after
                            && countOf(S("SELECT COUNT(*) FROM PeriodosOrcamentaria P JOIN CategPeriodoOrcament C "
                                         "ON C.PeriodoOrcamentaria_ID = P.PeriodoOrcamentaria_ID "
                                         "WHERE C.Categoria_ID = ? AND substr(P.Periodo, 1, 7) = ?"),
                                       {category, ym})
                                > 0;
                    } else if (kind == Negocial && after) {
                        // The base question shared by the two negotiated cases: periods of the
                        // employer's category in this month.
                        const QString periods = S("SELECT COUNT(*) FROM Periodos P JOIN CategoriasPeriodo C "
                                                  "ON C.PeriodoRecebimento_ID = P.PeriodoRecebimento_ID "
                                                  "WHERE C.Categoria_ID = ? AND substr(P.Periodo, 1, 7) = ?");
                        // An agreement anywhere in the year switches the year to the agreement
                        // rule.
                        if (countOf(S("SELECT COUNT(*) FROM Acordos WHERE Patronal_ID = ? AND substr(Periodo, 1, 4) = ?"),
                                    {id, QString::number(year)})
                            > 0) {
                            // Under the agreement rule, the month is owed if it has an agreement
                            // of its own, or a period after the year's PeriodoFim. Without a row
                            // for the year, or with a NULL end, the comparison is NULL and no
                            // period counts.
                            due = countOf(S("SELECT COUNT(*) FROM Acordos WHERE Patronal_ID = ? AND substr(Periodo, 1, 7) = ?"),
                                          {id, ym})
                                    > 0
                                || countOf(periods + S(" AND P.Periodo > (SELECT PeriodoFim FROM ParamNegocial WHERE Ano = ?)"),
                                           {category, ym, year})
                                    > 0;
                        } else {
                            due = countOf(periods, {category, ym}) > 0;
                        }
                    } else if (kind == Associativa) {
                        // The moment checked is the month's first day, or its last day at
                        // 23:59:59. A date stored as "2023-03-31" is then still on or before that
                        // moment.
                        const QString day = r.lastDay ? lastDay + S(" 23:59:59") : first;
                        // On the last day, a start up to the month's end counts. On the first day,
                        // the start must be before that day.
                        const bool started = !start.isValid() || (r.lastDay ? start <= dEnd : start < d);
                        // Members join on both Tipo_ID and Socio_ID. They count if active,
                        // admitted (or registered) by the moment, and not yet dismissed at it. A
                        // dismissal on the very day checked ends the membership.
                        due = started
                            && countOf(S("SELECT COUNT(*) FROM PatronalSocio PS JOIN Socios S ON S.Tipo_ID = PS.Tipo_ID "
                                         "AND S.Socio_ID = PS.Socio_ID WHERE ? >= ")
                                           + (r.sinceAdmission ? S("PS.DataAdmissao") : S("S.DataCadastro"))
                                           + S(" AND (? < PS.DataDemissao OR PS.DataDemissao IS NULL) AND S.Ativo = 1 "
                                               "AND PS.Patronal_ID = ?"),
                                       {day, day, id})
                                > 0;
                    }
                    cells[month - 1] = cell(paid, due);
                }
                // The same rules as filtra: any "N", any "S", or any mark at all.
                const bool keep = type == Tipo::NaoPagas ? cells.contains(u'N')
                    : type == Tipo::Pagas                ? cells.contains(u'S')
                                                         : !cells.trimmed().isEmpty();
                if (keep)
                    lines << S("%1|%2|%3|%4").arg(id, 4, 10, QLatin1Char('0')).arg(nomeCurto(kind)).arg(year).arg(cells);
            }
        }
        out += lines;
    }
    return out;
}

// The lines of the printed pages, in the same form: the employer's code from the line under its
// sector, then its kinds and years with their twelve cells.
QStringList printedLines(const textprint::TextReport& report)
{
    // The kind names as the report prints them, abbreviated for the confederative and associative
    // kinds.
    const QStringList names = {S("Sindical"), S("Negocial"), S("Confed."), S("Assoc."), S("Outras"), S("Acordo")};
    QStringList out;
    QString code;
    bool underSector = false;
    for (const textprint::TextPage& page : report.pages()) {
        for (const QString& line : page.grid()) {
            // The line right after a "SETOR ==>" heading is taken as the employer's line, and its
            // columns 1 to 4 give the code. Codes of more than four digits would be cut, but every
            // code these tests use has two.
            if (underSector)
                code = line.mid(1, 4);
            // Set after the code is read, so it marks the line that follows the heading.
            underSector = line.contains(S("SETOR ==>"));
            // Only lines that begin with a kind's name in their first eleven columns, and are at
            // least 16 characters long, are month lines.
            if (!names.contains(line.left(11).trimmed()) || line.size() < 16)
                continue;
            QString cells(12, u' ');
            for (int m = 0; m < 12; ++m)
                cells[m] = line.size() > 20 + 5 * m ? line.at(20 + 5 * m) : u' ';
            // The year is read from columns 12 to 15.
            out << S("%1|%2|%3|%4").arg(code, line.left(11).trimmed(), line.mid(12, 4), cells);
        }
    }
    return out;
}

TEST_F(ReceivablesVaried, EveryCellAsAPlainReadingGivesIt)
{
    // Every kind ticked, in the order the plain reading walks them.
    const QList<int> all = {Associativa, Confederativa, Negocial, Sindical, Outras, Acordo};
    const ReportRun runs[] = {
        {"both marks, from admission, first day", "ckAmbas", D(2022, 11), D(2024, 2), D(2023, 1), D(2023, 12), all, true, false,
         false},
        {"due only, from registration, last day", "ckNaoPagas", D(2022, 11), D(2024, 2), D(2022, 12), D(2024, 2), all, false,
         true, false},
        {"paid only, one month each", "ckPagas", D(2023, 1), D(2023, 1), D(2024, 2), D(2024, 2), all, true, false, false},
        {"two kinds ticked", "ckNaoPagas", D(2023, 2), D(2023, 12), D(2023, 1), D(2023, 12), {Sindical, Acordo}, true, true,
         false},
        {"the installation that starts in January 1999", "ckAmbas", QDate(), QDate(), QDate(), QDate(), all, false, true, true},
    };
    // The check box that ticks each kind on the form.
    const QMap<int, const char*> boxes = {{Associativa, "ckAssociativa"}, {Confederativa, "ckConfederativa"},
                                          {Negocial, "ckNegocial"},       {Sindical, "ckSindical"},
                                          {Outras, "ckOutrasGuias"},      {Acordo, "ckAcordo"}};
    // One directory serves every run, and each run rewrites the same settings file.
    QTemporaryDir dir;
    for (const ReportRun& r : runs) {
        // Sets the union's two associative settings for the run before the form is made.
        run(S("UPDATE Sindicato SET AssociativaDataAdmissao = ?, RecebeAssociativaMesCadSocio = ?"),
            {r.sinceAdmission ? 1 : 0, r.lastDay ? 1 : 0});
        settings::setFile(dir.filePath(S("Vorso.conf")));
        // An empty value turns the 1999 start off for the runs that do not ask for it.
        settings::setValue(S("Instalacao"), S("CNPJCobrancaDesde1999"), r.since1999 ? S("11222333000181") : QString());
        auto* form = forms::make<TformRelGuiasReceber>();
        // An invalid "from" leaves all four dates as the form opened them. Only the 1999 run does
        // this.
        if (r.from.isValid()) {
            child<QDateEdit>(form, "dtInicio")->setDate(r.from);
            child<QDateEdit>(form, "dtFim")->setDate(r.to);
            child<QDateEdit>(form, "dtInicio1")->setDate(r.negotiatedFrom);
            child<QDateEdit>(form, "dtFim1")->setDate(r.negotiatedTo);
        }
        for (auto it = boxes.cbegin(); it != boxes.cend(); ++it)
            child<QCheckBox>(form, it.value())->setChecked(r.kinds.contains(it.key()));
        child<QRadioButton>(form, r.type)->setChecked(true);
        // Index 2 orders by code, as the plain reading does.
        child<QComboBox>(form, "cbOrdem")->setCurrentIndex(2); // by code
        // The expected reading uses the dates the form actually holds, so a run that keeps the
        // defaults compares over the same months.
        const QDate from = child<QDateEdit>(form, "dtInicio")->date(), to = child<QDateEdit>(form, "dtFim")->date();
        const QDate nFrom = child<QDateEdit>(form, "dtInicio1")->date(), nTo = child<QDateEdit>(form, "dtFim1")->date();
        if (r.since1999)
            EXPECT_EQ(from, D(1999, 1)) << r.name;
        form->executa('X'); // built and ended without a device
        // Built from the tables by the plain reading, with the same settings and dates the form
        // used.
        const QStringList want = plainReading(r, from, to, nFrom, nTo);
        // An empty expectation would let an empty report pass, so each run must expect at least
        // one line.
        EXPECT_FALSE(want.isEmpty()) << r.name;
        EXPECT_EQ(printedLines(form->rpRelatorio).join(u'\n').toStdString(), want.join(u'\n').toStdString()) << r.name;
        delete form;
    }
}

// ---------------------------------------------------------------- two years, cell by cell

// Three employers from January 2023 to February 2025 (the negotiated kind from 03/2023), with
// something due, paid or neither in the first and the last month of each range, and receipts of
// every employer in the last month: the month each cell stands for must be the month the rules
// give, every month of every year, each employer's months its own.
class ReceivablesTwoYears : public ::testing::Test {
protected:
    // Builds three employers over two years, January 2023 to February 2025. The cell-by-cell
    // expectation in EveryMonthOfEveryKindAndEmployer was worked out by hand from these rows.
    void SetUp() override
    {
        // The clock is held at 20 March 2025; the test sets every date on the form itself.
        sysclock::setNow(QDateTime(QDate(2025, 3, 20), QTime(10, 0)));
        // Members are counted from their admission, on the month's first day.
        run(S("UPDATE Sindicato SET NomeAbrv = 'SINDTESTE', AssociativaDataAdmissao = 1, RecebeAssociativaMesCadSocio = 0"));
        run(S("DELETE FROM Setores"));
        run(S("DELETE FROM Categorias"));
        run(S("INSERT INTO Setores (Setor_ID, Descricao) VALUES (1, 'Comércio')"));
        run(S("INSERT INTO Categorias (Categoria_ID, Descricao) VALUES (1, 'Rodoviários'), (2, 'Cargas')"));
        // Alfa started before the range, Beta in the middle of July 2023, Gama has no start and
        // no category and owes neither the confederative contribution nor the other slips.
        run(S("INSERT INTO Patronais (Patronal_ID, RazaoSocial, Setor_ID, Categoria_ID, Ativo, Associativa, Confederativa, "
              "Negocial, Sindical, Orcamentaria, InicioAtividade) VALUES "
              "(31, 'Alfa', 1, 1, 1, 1, 1, 1, 1, 1, '2022-12-15'), (32, 'Beta', 1, 2, 1, 1, 1, 1, 1, 1, '2023-07-10'), "
              "(33, 'Gama', 1, NULL, 1, 1, 0, 1, 1, 0, NULL)"));
        // Alfa's confederative months of December 2022 and March 2025 lie outside the range; its
        // receipt of the agreement kind is no receipt of a month.
        run(S("INSERT INTO Recebimentos (Patronal_ID, Periodo, Guia, Valor) VALUES "
              "(31, '2022-12-01', 3, 100), (31, '2023-01-01', 3, 100), (31, '2023-12-01', 3, 100), "
              "(31, '2024-01-01', 3, 100), (31, '2024-12-01', 3, 100), (31, '2025-01-01', 3, 100), "
              "(31, '2025-03-01', 3, 100), (31, '2023-03-01', 1, 100), (31, '2024-07-01', 1, 100), "
              "(31, '2024-12-01', 4, 100), (31, '2023-06-01', 5, 100), (31, '2024-12-01', 5, 100), "
              "(31, '2025-02-01', 5, 100), (31, '2023-03-01', 2, 100), (31, '2023-05-01', 6, 100), "
              "(32, '2023-01-01', 3, 100), (32, '2024-06-01', 3, 100), (32, '2024-03-01', 1, 100), "
              "(32, '2024-04-01', 2, 100), (32, '2025-02-01', 5, 100), "
              "(33, '2023-02-01', 4, 100), (33, '2025-02-01', 2, 100), (33, '2025-02-01', 5, 100)"));
        // Negotiated periods: one before the negotiated range, one in its last month (Beta's
        // category) and one just after it; Alfa has agreements in 2024, whose end date is June.
        run(S("INSERT INTO Periodos (PeriodoRecebimento_ID, Periodo) VALUES (1, '2023-02-01'), (2, '2023-05-01'), "
              "(3, '2023-11-01'), (4, '2024-05-01'), (5, '2024-12-01'), (6, '2025-02-01'), (7, '2025-03-01')"));
        // Category 1 has periods February, May and November 2023, May and December 2024, and March
        // 2025. Category 2 has November 2023, and February and March 2025.
        run(S("INSERT INTO CategoriasPeriodo (PeriodoRecebimento_ID, Categoria_ID) VALUES (1, 1), (2, 1), (3, 1), (3, 2), "
              "(4, 1), (5, 1), (6, 2), (7, 1), (7, 2)"));
        // Alfa's agreements fall in February and September 2024. The day of the month plays no
        // part, since months are matched by their first seven characters.
        run(S("INSERT INTO Acordos (Patronal_ID, Periodo) VALUES (31, '2024-02-10'), (31, '2024-09-01')"));
        // 2024's end date is 30 June. Alfa's May 2024 period comes before it, and its December
        // period after it.
        run(S("INSERT INTO ParamNegocial (Ano, PeriodoIni, PeriodoFim) VALUES (2024, '2024-01-01', '2024-06-30')"));
        run(S("INSERT INTO PeriodosOrcamentaria (PeriodoOrcamentaria_ID, Periodo) VALUES (1, '2023-04-01'), "
              "(2, '2023-08-01'), (3, '2024-12-01')"));
        // The other slips' periods: April 2023 for both categories, August 2023 for category 2,
        // and December 2024 for both.
        run(S("INSERT INTO CategPeriodoOrcament (PeriodoOrcamentaria_ID, Categoria_ID) VALUES (1, 1), (1, 2), (2, 2), "
              "(3, 1), (3, 2)"));
        // Members counted from their admission on each month's first day; Davi is inactive.
        run(S("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, Ativo, DataCadastro) VALUES (0, 1, 'Ana', 1, '2020-01-01'), "
              "(0, 2, 'Bia', 1, '2020-01-01'), (0, 3, 'Caio', 1, '2020-01-01'), (0, 4, 'Davi', 0, '2020-01-01')"));
        // Ana works at Alfa from March 2023 to 15 October 2024. Bia works at Beta from January
        // 2023 and stays. Caio works at Gama from June to 1 September 2023, and Davi is inactive.
        run(S("INSERT INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID, DataAdmissao, DataDemissao) VALUES "
              "(0, 1, 31, '2023-03-01', '2024-10-15'), (0, 2, 32, '2023-01-05', NULL), "
              "(0, 3, 33, '2023-06-01', '2023-09-01'), (0, 4, 33, '2020-01-01', NULL)"));
        // Gama's agreement: June 2024 with one of two instalments received, July with both, an
        // open one on the range's last day; its cancelled agreement counts for nothing. Beta's
        // falls due before its start and after the range.
        run(S("INSERT INTO GuiasAcordo (GuiaAcordo_ID, Patronal_ID, Data, Cancelado) VALUES (1, 33, '2022-12-01', 0), "
              "(2, 33, '2023-01-01', 1), (3, 32, '2022-12-01', 0)"));
        // Gama's agreement 1 has instalments in January 2023 (received), June 2024 (one of two
        // received), July 2024 (both received, one of them late) and 28 February 2025 (open).
        // Beta's instalments fall due in January 2023, before its start, and in March 2025, after
        // the range.
        run(S("INSERT INTO ParcGuiasAcordo (GuiaAcordo_ID, Parcela, Vencimento, Valor, DataRecebimento) VALUES "
              "(1, 1, '2023-01-10', 100, '2023-01-09'), (1, 2, '2024-06-05', 100, '2024-06-05'), "
              "(1, 3, '2024-06-20', 100, NULL), (1, 4, '2024-07-05', 100, '2024-07-01'), "
              "(1, 5, '2024-07-25', 100, '2024-07-26'), (1, 6, '2025-02-28', 100, NULL), (2, 1, '2023-03-10', 100, NULL), "
              "(3, 1, '2023-01-15', 100, NULL), (3, 2, '2025-03-10', 100, NULL)"));
    }
    void TearDown() override { sysclock::setNow(QDateTime()); }

    TempDatabase database;
    testing_support::FakePrompter prompter;
};

TEST_F(ReceivablesTwoYears, EveryMonthOfEveryKindAndEmployer)
{
    // Worked out from the rules by hand: "code|kind|year|January to December" ('S' paid, 'N' due
    // and not paid), in the report's order of kinds; lines without a mark are not printed.
    const QStringList want = {
        S("0031|Assoc.|2023|  NNNNNNNNNN"),  // Ana from March 2023
        S("0031|Assoc.|2024|NNNNNNNNNN S"),  // dismissed on 15 October 2024; December paid
        S("0031|Confed.|2023|SNNNNNNNNNNS"), // the range's first month paid
        S("0031|Confed.|2024|SNNNNNNNNNNS"),
        S("0031|Confed.|2025|SN          "),
        S("0031|Negocial|2023|  S N     N "), // March paid; the periods of May and November
        S("0031|Negocial|2024| N      N  N"), // the agreements; May is before the end date, December after
                                              // (no 2025: the period of March 2025 is after the range)
        S("0031|Sindical|2023|  S         "),
        S("0031|Sindical|2024|  N   S     "), // paid in July
        S("0031|Outras|2023|   N S      "),
        S("0031|Outras|2024|           S"),
        S("0031|Outras|2025| S          "), // the range's last month paid
        S("0032|Assoc.|2023|       NNNNN"), // from August, the first month after the start
        S("0032|Assoc.|2024|NNNNNNNNNNNN"),
        S("0032|Assoc.|2025|NN          "),
        S("0032|Confed.|2023|S      NNNNN"), // paid before the start
        S("0032|Confed.|2024|NNNNNSNNNNNN"),
        S("0032|Confed.|2025|NN          "),
        S("0032|Negocial|2023|          N "),
        S("0032|Negocial|2024|   S        "),
        S("0032|Negocial|2025| N          "), // the period of February 2025, not that of March
        S("0032|Sindical|2024|  S         "), // March 2023 was before the start
        S("0032|Outras|2023|       N    "),   // April 2023 was before the start
        S("0032|Outras|2024|           N"),
        S("0032|Outras|2025| S          "),
        S("0032|Acordo|2023|N           "),   // the start plays no part
        S("0033|Assoc.|2023| S   NNN    "),   // Caio from June to August; Davi is inactive
        S("0033|Negocial|2025| S          "), // paid in the negotiated range's last month
        S("0033|Sindical|2023|  N         "),
        S("0033|Sindical|2024|  N         "),
        S("0033|Acordo|2023|S           "),
        S("0033|Acordo|2024|     NS     "),
        S("0033|Acordo|2025| N          "),
    };
    auto* form = forms::make<TformRelGuiasReceber>();
    // The form is shown, and the test waits until it is exposed, before the dates are set and the
    // preview is asked for.
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    child<QDateEdit>(form, "dtInicio")->setDate(D(2023, 1));
    child<QDateEdit>(form, "dtFim")->setDate(D(2025, 2));
    child<QDateEdit>(form, "dtInicio1")->setDate(D(2023, 3));
    child<QDateEdit>(form, "dtFim1")->setDate(D(2025, 2));
    child<QRadioButton>(form, "ckAmbas")->setChecked(true);
    child<QComboBox>(form, "cbOrdem")->setCurrentIndex(2); // by code
    bool previewed = false;
    // Records whether the dialog shown was the text preview. Each dialog overwrites the flag, so
    // it reflects the last one, and every dialog is accepted.
    prompter.onDialog([&previewed](QDialog* d) {
        previewed = d->objectName() == S("TextPreviewDialog");
        return int(QDialog::Accepted);
    });
    // ToolButton2 builds the report and opens its preview.
    child<QToolButton>(form, "ToolButton2")->click();
    EXPECT_TRUE(previewed);
    // A range, order or data problem would show a message; none may appear.
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.lastText().toStdString();
    EXPECT_EQ(printedLines(form->rpRelatorio).join(u'\n').toStdString(), want.join(u'\n').toStdString());
    delete form;
}

// ---------------------------------------------------------------- dunning letter

class Dunning : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock is held at 10 July 2024. The letter form then opens with a range ending June
        // 2024 (see FormListsTicksAndNeedsATick).
        sysclock::setNow(QDateTime(QDate(2024, 7, 10), QTime(10, 0)));
        // The union's phones and contact are the ones a letter gives when the debtor's sector has
        // no person in charge. The CNPJ is what the installation settings are matched against.
        run(S("UPDATE Sindicato SET NomeAbrv = 'SINDTESTE', Fones = 'Fones : (81) 3222-1000', Contato = 'Joana', "
              "LogotipoCartas = 1, CNPJ = '11.222.333/0001-81'"));
        run(S("DELETE FROM Setores"));
        // Sector 1 has a person in charge and a phone; sector 2 has neither.
        run(S("INSERT INTO Setores (Setor_ID, Descricao, Responsavel, Telefone) VALUES (1, 'Comércio', 'Paulo', "
              "'(81) 3333-4444'), (2, 'Indústria', NULL, NULL)"));
        run(S("INSERT INTO Escritorios (Escritorio_ID, Nome) VALUES (1, 'Contábil Norte'), (2, 'Assessoria Sul')"));
        // Every employer has category 1, so all three periods apply to each: February and May
        // 2024, and May 2023.
        run(S("INSERT INTO Periodos (PeriodoRecebimento_ID, Periodo) VALUES (1, '2024-02-01'), (2, '2024-05-01'), "
              "(3, '2023-05-01')"));
        run(S("INSERT INTO CategoriasPeriodo (PeriodoRecebimento_ID, Categoria_ID) VALUES (1, 1), (2, 1), (3, 1)"));
        // code, name, sector, office, active, confederativa, negocial, start
        const QVariantList employers[] = {
            {20, S("Started in March"), 1, 1, 1, 1, 0, S("2024-03-01")},
            {21, S("Paid in full"), 1, 1, 1, 1, 0, S("2024-03-01")},
            {22, S("No start date"), 2, 2, 1, 1, 1, QVariant()},
            {23, S("Only negotiated"), 2, 1, 1, 1, 1, S("2023-01-01")},
            {24, S("Not flagged"), 1, 2, 1, 0, 0, S("2023-01-01")},
            {25, S("Inactive"), 1, 1, 0, 1, 1, S("2023-01-01")},
            {26, S("Acme negotiated paid"), 2, 2, 1, 0, 1, S("2023-01-01")},
        };
        // Every employer is given category 1.
        for (const QVariantList& e : employers)
            run(S("INSERT INTO Patronais (Patronal_ID, RazaoSocial, Setor_ID, Escritorio_ID, Ativo, Confederativa, Negocial, "
                  "InicioAtividade, Categoria_ID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1)"),
                e);
        // Stores one receipt of the given kind for each month listed.
        auto receipts = [](int employer, int kind, QList<QDate> months) {
            for (const QDate& m : months)
                run(S("INSERT INTO Recebimentos (Patronal_ID, Periodo, Guia, Valor) VALUES (?, ?, ?, 100)"),
                    {employer, m.toString(Qt::ISODate), kind});
        };
        // Employer 20 started in March 2024 and paid March to May, so June is still owed.
        receipts(20, Confederativa, {D(2024, 3), D(2024, 4), D(2024, 5)});
        // Employer 21 paid every month from its start in March to June.
        receipts(21, Confederativa, {D(2024, 3), D(2024, 4), D(2024, 5), D(2024, 6)});
        // Employer 22 has no start and paid every month from January to June 2024.
        receipts(22, Confederativa, {D(2024, 1), D(2024, 2), D(2024, 3), D(2024, 4), D(2024, 5), D(2024, 6)});
        // More confederative receipts than months in the range (earlier months paid late are
        // stored on their own months, so the surplus comes from the range).
        receipts(23, Confederativa, {D(2024, 1), D(2024, 2), D(2024, 3), D(2024, 4), D(2024, 5), D(2024, 6)});
        // Employer 23's only negotiated receipt is February 2024, so the May period is still owed.
        receipts(23, Negocial, {D(2024, 2)});
        // Employer 26 paid both negotiated periods of 2024.
        receipts(26, Negocial, {D(2024, 2), D(2024, 5)});
        prompter.onDialog([](QDialog*) { return int(QDialog::Accepted); });
    }
    void TearDown() override { sysclock::setNow(QDateTime()); }

    // The debtors' codes in the order devedores gives them, so each case checks both the set and
    // the order.
    QStringList codes(const FiltroDevedores& f)
    {
        QStringList out;
        for (const Devedor& d : devedores(db::connection(), f))
            out << QString::number(d.patronal);
        return out;
    }

    TempDatabase database;
    testing_support::FakePrompter prompter;
    testing_support::FakePrinters printers;
};

TEST_F(Dunning, DebtorsPerContribution)
{
    struct Case {
        const char* name;
        FiltroDevedores filter;
        QStringList want;
    };
    // January to June 2024, with no sector, no office and ordering by code. Each case below
    // changes one field.
    const FiltroDevedores first{D(2024, 1), D(2024, 6), QVariant(), QVariant(), OrdemDevedores::Codigo};
    FiltroDevedores sector = first;
    sector.setor = 2;
    FiltroDevedores office = first;
    office.escritorio = 1;
    FiltroDevedores byName = first;
    byName.ordem = OrdemDevedores::Nome;
    FiltroDevedores byOffice = first;
    // Ordered by office, then by name. 20 and 23 share office 1, so "Only negotiated" comes before
    // "Started in March".
    byOffice.ordem = OrdemDevedores::Escritorio;
    // From 05/2024: 20 owes June; 22 has paid every month; 23's negotiated May is due again, as
    // its negotiated receipt is February's; 26 paid May.
    FiltroDevedores late = first;
    // From May 2024, 20 still owes June and 23 its negotiated May, so both stay.
    late.inicio = D(2024, 5);
    // 2023: 22 and 23 owe confederative months; 23 the negotiated May of 2023 (started before
    // the range); 26 the same May.
    FiltroDevedores lastYear{D(2023, 1), D(2023, 12), QVariant(), QVariant(), OrdemDevedores::Codigo};
    const Case cases[] = {
        // 20: four months (March to June) less three receipts; 21: paid; 22: counted from January,
        // six receipts, and out of the negotiated part for want of a start; 23: six months paid,
        // two periods less one receipt; 24: not flagged; 25: inactive; 26: two periods, two receipts.
        {"first half of 2024", first, {S("20"), S("23")}},
        {"sector", sector, {S("23")}},
        {"office", office, {S("20"), S("23")}},
        {"by name", byName, {S("23"), S("20")}},
        {"by office then name", byOffice, {S("23"), S("20")}},
        {"from May", late, {S("20"), S("23")}},
        {"2023", lastYear, {S("22"), S("23"), S("26")}},
    };
    // Each filter's codes must match exactly, order included.
    for (const Case& c : cases)
        EXPECT_EQ(codes(c.filter), c.want) << c.name;
}

TEST_F(Dunning, NegotiatedDebtIsNotCancelledByAConfederativeSurplus)
{
    // Receipts of one month twice over, as rows written before receipts were unique per month:
    // eight confederative receipts for six months must not cancel the negotiated month owed.
    run(S("DROP INDEX UX_Recebimentos"));
    // Two more confederative rows for March and April give 23 eight confederative receipts against
    // six months.
    run(S("INSERT INTO Recebimentos (Patronal_ID, Periodo, Guia, Valor) VALUES (23, '2024-03-01', 3, 1), "
          "(23, '2024-04-01', 3, 1)"));
    const FiltroDevedores f{D(2024, 1), D(2024, 6), QVariant(), QVariant(), OrdemDevedores::Codigo};
    // The surplus must not make up for the negotiated May still owed, so 23 stays a debtor.
    EXPECT_EQ(codes(f), (QStringList{S("20"), S("23")}));
    // Its confederative surplus is no debt of its own either.
    run(S("UPDATE Patronais SET Negocial = 0 WHERE Patronal_ID = 23"));
    EXPECT_EQ(codes(f), (QStringList{S("20")}));
}

TEST_F(Dunning, LetterText)
{
    // Reads the union's row as one record, the form TextoCarta takes it in.
    const QSqlRecord sindicato = [] {
        QSqlQuery q(QStringLiteral("SELECT * FROM Sindicato"));
        q.next();
        return q.record();
    }();
    struct Case {
        const char* name;
        QVariantMap letter;
        bool agreement;
        const char* want;
    };
    // The closing shared by every wording, with carriage returns between the lines and tabs before
    // the signature lines.
    const QString tail = S("\r\r\r    No aguardo,\r\r\t\tAtenciosamente\r\r\r\r\r\t\tDepto. Arrecadação");
    // With a person in charge, the sector's phone and name are used. Without one, the union's
    // Fones and Contato are used, and the sector's own phone is ignored. The agreement wording
    // adds the collective agreement and a closing clause.
    const Case cases[] = {
        {"sector with a person in charge",
         {{S("Responsavel"), S("Paulo")}, {S("Telefone"), S("(81) 3333-4444")}},
         false,
         "Consta em nossos arquivos que esta empresa está em débito com este Sindicato. \r\r"
         "Solicitamos que entre em contato conosco urgente pelo telefone (81) 3333-4444 com Paulo."},
        {"sector without one: the union's phones and contact",
         {{S("Responsavel"), QVariant()}, {S("Telefone"), S("(81) 9999-0000")}},
         false,
         "Consta em nossos arquivos que esta empresa está em débito com este Sindicato. \r\r"
         "Solicitamos que entre em contato conosco urgente pelo telefone  (81) 3222-1000 com Joana."},
        {"the installation that cites the agreement",
         {{S("Responsavel"), S("Paulo")}, {S("Telefone"), S("(81) 3333-4444")}},
         true,
         "Consta em nossos arquivos que esta empresa está em débito com este Sindicato, conforme convenção coletiva.\r\r"
         "Solicitamos que entre em contato conosco urgente pelo telefone (81) 3333-4444 com Paulo, para solucionarmos o "
         "problema."},
    };
    // TextoCarta takes the sector's fields, the union's record and whether to cite the agreement.
    for (const Case& c : cases)
        EXPECT_EQ(TextoCarta(c.letter, sindicato, c.agreement), S(c.want) + tail) << c.name;
}

TEST_F(Dunning, InstallationSettingsSwitchTheWordingAndTheSignature)
{
    QSqlQuery q(QStringLiteral("SELECT * FROM Sindicato"));
    q.next();
    const QSqlRecord sindicato = q.record(); // CNPJ 11.222.333/0001-81
    QTemporaryDir dir;
    settings::setFile(dir.filePath(QStringLiteral("Vorso.conf")));
    const QString assinatura = dir.filePath(QStringLiteral("assinatura.png"));
    // A real image file is written, so the case that names it can load a non-null signature image.
    QImage imagem(30, 10, QImage::Format_RGB32);
    imagem.fill(Qt::blue);
    ASSERT_TRUE(imagem.save(assinatura));
    struct Case {
        const char* name;
        const char* convencao;
        const char* assinatura;
        QString arquivo;
        bool wantConvencao, wantAssinatura, wantImagem;
    };
    // The CNPJ matches whether it is written by its digits or with punctuation. A setting naming
    // another CNPJ turns neither option on, even with a valid file. A signature file that cannot
    // be read leaves the signature on with a null image.
    const Case cases[] = {
        {"nothing configured", "", "", QString(), false, false, false},
        {"agreement wording, by digits", "11222333000181", "", assinatura, true, false, false},
        {"signature of this installation", "", "11.222.333/0001-81", assinatura, false, true, true},
        {"another installation", "99.888.777/0001-66", "99888777000166", assinatura, false, false, false},
        {"signature file missing", "", "11222333000181", dir.filePath(QStringLiteral("nao_existe.png")), false, true, false},
    };
    // Each case writes all three settings, so no value from the previous case remains.
    for (const Case& c : cases) {
        settings::setValue(QStringLiteral("Instalacao"), QStringLiteral("CNPJCartaConvencao"), S(c.convencao));
        settings::setValue(QStringLiteral("Instalacao"), QStringLiteral("CNPJCartaAssinatura"), S(c.assinatura));
        settings::setValue(QStringLiteral("Instalacao"), QStringLiteral("AssinaturaCarta"), c.arquivo);
        const OpcoesCarta o = OpcoesDaInstalacao(sindicato);
        EXPECT_EQ(o.convencao, c.wantConvencao) << c.name;
        EXPECT_EQ(o.assinatura, c.wantAssinatura) << c.name;
        EXPECT_EQ(!o.imagemAssinatura.isNull(), c.wantImagem) << c.name;
    }
    settings::setFile(QString());
}

TEST_F(Dunning, LetterPagesAndTheirPdf)
{
    QSqlQuery q(QStringLiteral("SELECT * FROM Sindicato"));
    q.next();
    const QSqlRecord sindicato = q.record();
    // The codes are asked for as 23, 20 but come back ordered by code. Each letter's company
    // prints as the padded code, a dash and the name.
    const QList<QVariantMap> letters = selecionados(db::connection(), {23, 20}, OrdemDevedores::Codigo);
    ASSERT_EQ(letters.size(), 2);
    EXPECT_EQ(letters[0].value(S("Empresa")).toString(), S("0020 - Started in March"));
    EXPECT_EQ(letters[1].value(S("Empresa")).toString(), S("0023 - Only negotiated"));

    OpcoesCarta plain;
    // With no option set, each letter fills one page.
    const report::Document doc = CartasCobranca(letters, sindicato, plain);
    ASSERT_EQ(doc.pages.size(), 2);
    // The second page is the letter to 23, whose sector has no person in charge, so it uses the
    // union's phones and contact.
    const QStringList texts = doc.pages[1].texts();
    for (const char* t : {"0023 - Only negotiated", "Notificação",
                          "Consta em nossos arquivos que esta empresa está em débito com este Sindicato. ",
                          "Solicitamos que entre em contato conosco urgente pelo telefone  (81) 3222-1000 com Joana.",
                          "    No aguardo,", "                Atenciosamente", "                Depto. Arrecadação"})
        EXPECT_TRUE(texts.contains(S(t))) << t << "\n" << texts.join(u'|').toStdString();
    EXPECT_FALSE(texts.contains(S("1"))) << "the office code prints only where the installation asks";

    OpcoesCarta signed_;
    // With the signature on and an image given, the office code "1" appears on the page.
    signed_.assinatura = true;
    signed_.imagemAssinatura = QImage(40, 20, QImage::Format_RGB32);
    signed_.imagemAssinatura.fill(Qt::black);
    const report::Document withSignature = CartasCobranca(letters.mid(0, 1), sindicato, signed_);
    EXPECT_TRUE(withSignature.pages[0].texts().contains(S("1")));

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("carta.pdf"));
    // The document is written to PDF and read back as text, to check that the letters survive as
    // text in the file.
    ASSERT_TRUE(report::writePdf(doc, pdf).ok);
    QProcess p;
    // pdftotext must be on the PATH. If it does not start, waitForFinished returns false and the
    // assertion below stops the test.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    // "Notificação" appears once on each of the two pages.
    EXPECT_EQ(text.count(S("Notificação")), 2);
    EXPECT_TRUE(text.contains(S("0020 - Started in March")));
    EXPECT_TRUE(text.contains(S("Depto. Arrecadação")));
}

TEST_F(Dunning, FormListsTicksAndNeedsATick)
{
    auto* form = forms::make<TformRelCartaCobranca>();
    // The range opens on January 2003 and ends on June 2024, the last whole month before the
    // clock's July.
    EXPECT_EQ(child<QDateEdit>(form, "dtInicio")->date(), D(2003, 1));
    EXPECT_EQ(child<QDateEdit>(form, "dtFim")->date(), D(2024, 6));
    // Nothing ticked: a message, no SQL error, no letter.
    child<QToolButton>(form, "ToolButton2")->click();
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown().first().title, S("Atenção"));

    child<QDateEdit>(form, "dtInicio")->setDate(D(2024, 1));
    // CheckBox1 is clicked before the list is loaded, so every debtor is ticked as it is loaded.
    // Clicking it again below unticks them all.
    child<QCheckBox>(form, "CheckBox1")->click();
    // Button1 loads the debtors of January to June 2024 and confirms the load with a "Mensagem".
    child<QPushButton>(form, "Button1")->click();
    ASSERT_EQ(prompter.shown().size(), 2);
    EXPECT_EQ(prompter.lastText(),
              S("Patronais com dívidas no período selecionado carregados com sucesso.\r  Selecione o(s) patronal(is) e clique "
                "em Visualizar ou Imprimir."));
    EXPECT_EQ(prompter.shown().last().title, S("Mensagem"));
    ASSERT_EQ(child<dbui::CheckList>(form, "lvPat")->topLevelItemCount(), 2);
    // Office 1 for both: by name within the office.
    EXPECT_EQ(child<dbui::CheckList>(form, "lvPat")->topLevelItem(0)->text(0), S("00023"));
    EXPECT_EQ(child<dbui::CheckList>(form, "lvPat")->topLevelItem(0)->text(2), S("0001 - Contábil Norte"));
    // marcados gives the ticked codes in the list's order.
    EXPECT_EQ(form->marcados(), (QList<qint64>{23, 20}));
    // Clicking the code column re-sorts the list by code, and marcados follows the new order.
    form->lvPatColumnClick(0);
    EXPECT_EQ(child<dbui::CheckList>(form, "lvPat")->topLevelItem(0)->text(0), S("00020"));
    EXPECT_EQ(form->marcados(), (QList<qint64>{20, 23}));
    child<QCheckBox>(form, "CheckBox1")->click();
    EXPECT_TRUE(form->marcados().isEmpty());

    // A sector chosen reloads the list.
    child<LookupCombo>(form, "lcbSetor")->setKey(1);
    ASSERT_EQ(child<dbui::CheckList>(form, "lvPat")->topLevelItemCount(), 1);
    EXPECT_EQ(child<dbui::CheckList>(form, "lvPat")->topLevelItem(0)->text(1), S("Started in March"));
    // Ticks the single debtor and prints. No new message may appear, and exactly one job must
    // reach the fake printers.
    child<dbui::CheckList>(form, "lvPat")->topLevelItem(0)->setCheckState(0, Qt::Checked);
    const qsizetype before = prompter.shown().size();
    child<QToolButton>(form, "btnImprime")->click();
    EXPECT_EQ(prompter.shown().size(), before) << prompter.lastText().toStdString();
    EXPECT_EQ(printers.jobs().size(), 1);
    delete form;
}

} // namespace
