// The code engine against values worked out by hand from the banks' rules (and the examples the
// slip documentation gives). Every expected value here is written out, never taken from the engine.
#include "slips/engine/Boleto.h"
#include "slips/engine/Codigos.h"

#include <gtest/gtest.h>

#include <ostream>

// Readable failures.
void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace slips::engine;

namespace {

// Builds a QString from a UTF-8 literal, so expected values with accented letters compare equal
// character for character. The refusal message checked at the end of UnionTaxGuide is one such
// value.
QString S(const char* s)
{
    return QString::fromUtf8(s);
}

} // namespace

// The factor counts days from 7 October 1997 (factor 0). From 22 February 2025 it restarts at 1000
// and climbs to 9999 again, a cycle of 9000 days. Worked: 15 March 2024 lies 343 days before 21
// February 2025 (9999), so 9999 − 343 = 9656. A date before the base, or the null QDate, must give
// -1 from the number and an empty string from the text form.
TEST(DueDateFactor, AcrossTheRolloverOf22February2025)
{
    struct Case {
        QDate date;
        int factor;
        const char* text;
    };
    // 14 October 2049 is exactly 9000 days after 22 February 2025, so it wraps to 1000 again. The
    // row before it checks the last day of the second cycle.
    const Case cases[] = {
        {QDate(1997, 10, 7), 0, "0000"},
        {QDate(2024, 3, 15), 9656, "9656"},
        {QDate(2025, 2, 21), 9999, "9999"},
        {QDate(2025, 2, 22), 1000, "1000"},
        {QDate(2025, 2, 23), 1001, "1001"},
        {QDate(2049, 10, 13), 9999, "9999"}, // end of the second cycle
        {QDate(2049, 10, 14), 1000, "1000"},
        {QDate(1997, 10, 6), -1, ""},
        {QDate(), -1, ""},
    };
    // Each check streams the date in ISO form, so a failing row names its date and not only the
    // two numbers compared.
    for (const Case& c : cases) {
        EXPECT_EQ(fatorVencimento(c.date), c.factor) << c.date.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(fatorVencimentoTexto(c.date), S(c.text)) << c.date.toString(Qt::ISODate).toStdString();
    }
}

// A month code is two digits. For kinds 1 to 5, January to September give the kind followed by the
// month digit. October, November and December give the kind plus 5 (modulo 10), followed by 0, 1
// or 2. Worked: kind 3 in November gives 3 + 5 = 8 and then 1, so "81". Kind 5 in October gives 0
// then 0, so "00". Kind 6 is "99" whatever the month.
TEST(MonthCode, EveryKindAndTheMonthsAtItsEdges)
{
    // kind, then the codes of January, September, October, November, December.
    struct Row {
        int kind;
        const char* codes[5];
    };
    const Row rows[] = {
        {1, {"11", "19", "60", "61", "62"}}, {2, {"21", "29", "70", "71", "72"}}, {3, {"31", "39", "80", "81", "82"}},
        {4, {"41", "49", "90", "91", "92"}}, {5, {"51", "59", "00", "01", "02"}}, {6, {"99", "99", "99", "99", "99"}},
    };
    const int months[5] = {1, 9, 10, 11, 12};
    for (const Row& r : rows)
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(codigoMes(r.kind, months[i]), S(r.codes[i])) << r.kind << " month " << months[i];
    // Month 0, month 13 and kind 7 lie outside the table and must give a null QString, not "00" or
    // "99".
    EXPECT_EQ(codigoMes(3, 3), S("33"));
    EXPECT_EQ(codigoMes(3, 0), QString());
    EXPECT_EQ(codigoMes(3, 13), QString());
    EXPECT_EQ(codigoMes(7, 5), QString());
}

// An unregistered number is read as the month code, then the year in yearDigits digits, then a
// four-digit payer. After a code of 99 come agreementDigits digits of agreement id and a two-digit
// instalment, with no period or payer. Every row is decoded as if read on 1 June 2026, which
// places the short years. Worked: "72160007" splits as 72 (kind 2, December), 16 (2016) and 0007
// (payer 7).
TEST(UnregisteredNumber, DecodesKindMonthYearAndPayer)
{
    const QDate readOn(2026, 6, 1);
    // Only when valid is true are the remaining expected fields compared. For invalid rows their
    // zero values are placeholders that are never checked.
    struct Case {
        const char* digits;
        int yearDigits;
        int agreementDigits;
        bool valid;
        bool agreement;
        int kind;
        QDate period;
        int payer;
        int agreementId;
        int instalment;
    };
    // Code 61 must decode as kind 9, even though codigoMes gives 61 for kind 1 in November. Code
    // 99 decodes as kind 99. One-digit years fall between eight years before and one year after
    // 2026, so 9 is 2019 and 7 is 2027. Two-digit years take the nearest century: "75" is 2075 (49
    // ahead against 51 back). "76" is 1976, because 2076 and 1976 are both 50 years away and ties
    // go to the past. Code 10 (month 0) and 03 (kind 5, month 13) are refused. "3324001" is
    // refused with seven digits where 2 + 2 + 4 are needed.
    const Case cases[] = {
        {"72160007", 2, 4, true, false, 2, QDate(2016, 12, 1), 7, 0, 0},    // Negocial, December 2016
        {"61241234", 2, 4, true, false, 9, QDate(2024, 11, 1), 1234, 0, 0}, // user-member fee, November
        {"00250042", 2, 4, true, false, 5, QDate(2025, 10, 1), 42, 0, 0},   // Outras Guias, October
        {"59250042", 2, 4, true, false, 5, QDate(2025, 9, 1), 42, 0, 0},    // Outras Guias, September
        {"92250001", 2, 4, true, false, 4, QDate(2025, 12, 1), 1, 0, 0},    // Associativa, December, not 99
        {"33240017", 2, 4, true, false, 3, QDate(2024, 3, 1), 17, 0, 0},
        {"8150017", 1, 3, true, false, 3, QDate(2025, 11, 1), 17, 0, 0}, // one year digit: 2025
        {"8190017", 1, 3, true, false, 3, QDate(2019, 11, 1), 17, 0, 0}, // 2029 is after 2027: 2019
        {"8170017", 1, 3, true, false, 3, QDate(2027, 11, 1), 17, 0, 0}, // the year after the reading
        {"8180017", 1, 3, true, false, 3, QDate(2018, 11, 1), 17, 0, 0},
        {"8160017", 1, 3, true, false, 3, QDate(2026, 11, 1), 17, 0, 0},
        {"31750001", 2, 4, true, false, 3, QDate(2075, 1, 1), 1, 0, 0}, // "75" read in 2026: 2075
        {"31760001", 2, 4, true, false, 3, QDate(1976, 1, 1), 1, 0, 0}, // "76": 1976
        {"99001503", 2, 4, true, true, 99, QDate(), 0, 15, 3},          // agreement, four digits
        {"9901503", 1, 3, true, true, 99, QDate(), 0, 15, 3},           // agreement on Santander
        {"10240001", 2, 4, false, false, 0, QDate(), 0, 0, 0},          // month 0
        {"03240001", 2, 4, false, false, 0, QDate(), 0, 0, 0},          // month 13
        {"3324001", 2, 4, false, false, 0, QDate(), 0, 0, 0},           // too short
        {"33A40001", 2, 4, false, false, 0, QDate(), 0, 0, 0},
    };
    for (const Case& c : cases) {
        const NumeroDecodificado d = decodificaNumero(S(c.digits), c.yearDigits, c.agreementDigits, readOn);
        SCOPED_TRACE(c.digits);
        EXPECT_EQ(d.valido, c.valid);
        // A refused decode is checked only through its valid flag, so its other fields may hold
        // anything.
        if (!c.valid)
            continue;
        EXPECT_EQ(d.acordo, c.agreement);
        EXPECT_EQ(d.tipo, c.kind);
        EXPECT_EQ(d.periodo, c.period);
        EXPECT_EQ(d.pagador, c.payer);
        EXPECT_EQ(d.guiaAcordo, c.agreementId);
        EXPECT_EQ(d.parcela, c.instalment);
    }
}

// anoMaisProximo takes the final digits, how many there are, and a reference year, and returns the
// year with those final digits closest to the reference. Worked: 1 with one digit in 2026 has 2021
// and 2031 both five years away, and the tie goes to 2021. 99 with two digits in 2001 is 1999, two
// years back, rather than 2099.
TEST(UnregisteredNumber, NearestYearTiesGoToThePast)
{
    EXPECT_EQ(anoMaisProximo(1, 1, 2026), 2021);
    EXPECT_EQ(anoMaisProximo(6, 1, 2026), 2026);
    EXPECT_EQ(anoMaisProximo(24, 2, 2026), 2024);
    EXPECT_EQ(anoMaisProximo(99, 2, 2001), 1999);
}

// Each row is the digit, the reading year and the expected year. The answer is the year ending in
// that digit within the ten years running from eight before the reading to one after. For example,
// 8 read in 2026 gives 2018, because 2028 would be two years ahead, while 0 read in 2029 may give
// 2030.
TEST(UnregisteredNumber, OneDigitYearIsNeverMoreThanAYearAhead)
{
    const int cases[][3] = {{5, 2026, 2025}, {7, 2026, 2027}, {8, 2026, 2018}, {0, 2029, 2030},
                            {1, 2029, 2021}, {9, 2019, 2019}, {0, 2019, 2020}};
    for (const auto& c : cases)
        EXPECT_EQ(anoUmDigito(c[0], c[1]), c[2]) << c[0] << " read in " << c[1];
}

// The expected 44-digit collection code is 8, 6, 7 and a general digit. Then come the 19-digit
// block as given, the due date as yyyyMMdd, a nine-digit block chosen by kind, and the employer in
// four digits. The mid() checks pin those positions on their own, so a shifted field fails with a
// narrower message than the whole-string check.
TEST(UnionGuide, CollectionCodeOfEachKind)
{
    const QString block19 = S("0000000000012345678");
    CodigoGuia g = codigoGuiaSindicato(3, block19, QDate(2024, 3, 5), 17);
    ASSERT_TRUE(g.ok());
    EXPECT_EQ(g.codigoBarras, S("86700000000000012345678202403051000000000017"));
    EXPECT_EQ(g.codigoBarras.mid(23, 8), S("20240305"));
    EXPECT_EQ(g.codigoBarras.mid(31, 9), S("100000000"));
    EXPECT_EQ(g.codigoBarras.mid(40, 4), S("0017"));
    // blocos splits the code into four runs of 11 digits, each followed by a space and its modulo
    // 10 check digit. The weights are 2 and 1 from the right, and two-digit products are summed
    // digit by digit. Worked on "86700000000": 7×2 = 14 gives 5, 6×1 = 6, and 8×2 = 16 gives 7.
    // The sum 18 leaves 8, and 10 − 8 = 2.
    EXPECT_EQ(g.blocos, QStringList({S("86700000000 2"), S("00001234567 4"), S("82024030510 3"), S("00000000017 4")}));

    // The other slips carry their own block, so their payments post as kind 5.
    g = codigoGuiaSindicato(5, block19, QDate(2024, 12, 31), 42);
    ASSERT_TRUE(g.ok());
    EXPECT_EQ(g.codigoBarras, S("86760000000000012345678202412315000000000042"));
    EXPECT_EQ(g.blocos, QStringList({S("86760000000 6"), S("00001234567 4"), S("82024123150 6"), S("00000000042 2")}));

    // Kind 3 encodes "100000000" (from mid(31, 9) above) and kind 5 encodes "500000000". Kind 2
    // gives "200000000" and kind 4 gives "300000000", so the block's first digit is not the kind
    // number for kinds 3 and 4.
    EXPECT_EQ(blocoGuia(2), S("200000000"));
    EXPECT_EQ(blocoGuia(4), S("300000000"));

    struct Refusal {
        int kind;
        const char* block;
        QDate due;
        int employer;
        const char* field;
    };
    // Each refusal names the field the result must report in recusa.campo. The cases are a
    // five-digit employer, an 18-digit or non-numeric block, a null due date, and kind 1, for
    // which no guide is built.
    const Refusal refusals[] = {
        {3, "0000000000012345678", QDate(2024, 3, 5), 10000, "Patronal_ID"},
        {3, "000000000001234567", QDate(2024, 3, 5), 17, "CNPJ"},
        {3, "00000000000123456A8", QDate(2024, 3, 5), 17, "CNPJ"},
        {3, "0000000000012345678", QDate(), 17, "dtVencimento"},
        {1, "0000000000012345678", QDate(2024, 3, 5), 17, "Guia"},
    };
    for (const Refusal& r : refusals) {
        const CodigoGuia bad = codigoGuiaSindicato(r.kind, S(r.block), r.due, r.employer);
        EXPECT_FALSE(bad.ok()) << r.field;
        EXPECT_EQ(bad.recusa.campo, S(r.field));
        // A refused guide must also leave the bar code empty, so callers cannot print a half-built
        // code.
        EXPECT_TRUE(bad.codigoBarras.isEmpty());
    }
}

// The union tax guide is a bank 104 slip. Its bar code is 104, currency 9, the general digit, the
// factor, ten zero digits of amount and the 25-digit free field. 10 March 2025 is 16 days after 22
// February 2025, so the factor is 1000 + 16 = 1016. The expected our-number is the first twelve
// digits of the CNPJ. The agency box is agency, "/", and the entity code as typed.
TEST(UnionTaxGuide, CodeLineAndBoxes)
{
    EntradaGuiaSindical e;
    e.codigoEntidade = S("123.456.78901-2");
    e.agenciaSindical = S("0123");
    e.cnpjCei = S("11.222.333/0001-81");
    e.cnae = S("471");
    e.vencimento = QDate(2025, 3, 10);
    CodigoGuiaSindical g = codigoGuiaSindical(e);
    ASSERT_TRUE(g.ok()) << g.recusa.mensagem.toStdString();
    EXPECT_EQ(g.fator, S("1016"));
    EXPECT_EQ(g.campoLivre, S("9778901417711222333000171"));
    EXPECT_EQ(g.codigoBarras, S("10497101600000000009778901417711222333000171"));
    EXPECT_EQ(g.linhaDigitavel, S("10499778930141771122123330001712710160000000000"));
    // The printed line groups the 47 typable digits as three dotted fields (5.5, 5.6, 5.6), the
    // general digit and the final 14 digits, with two spaces between groups.
    EXPECT_EQ(g.linhaImpressa, S("10499.77893  01417.711221  23330.001712  7  10160000000000"));
    EXPECT_EQ(g.nossoNumero, S("112223330001"));
    EXPECT_EQ(g.agenciaCodigo, S("0123/123.456.78901-2"));
    EXPECT_EQ(g.codigoEntidade, S("123.456.78901-2"));

    // Turning on formatarSindical changes only how the entity code is printed. The agency box
    // becomes "S-" plus digits seven to eleven of the code. The entity box becomes "S ", those
    // five digits, a hyphen and the last digit.
    e.formatarSindical = true;
    g = codigoGuiaSindical(e);
    EXPECT_EQ(g.agenciaCodigo, S("0123/S-78901"));
    EXPECT_EQ(g.codigoEntidade, S("S 78901-2"));

    // The base date must still encode, as factor "0000" rather than a refusal.
    e.vencimento = QDate(1997, 10, 7);
    EXPECT_EQ(codigoGuiaSindical(e).fator, S("0000"));

    struct Refusal {
        const char* code;
        const char* cnpj;
        const char* cnae;
        const char* field;
    };
    // Each refused entry copies the valid one and replaces only code, CNPJ and CNAE. The cases are
    // an all-zero or empty entity code, one with eleven digits instead of twelve, an eleven-digit
    // document in place of the 14-digit CNPJ, and a CNAE of zeros or of two digits.
    const Refusal refusals[] = {
        {"000.000.00000-0", "11.222.333/0001-81", "471", "Codigo"}, {"", "11.222.333/0001-81", "471", "Codigo"},
        {"123.456.7890-1", "11.222.333/0001-81", "471", "Codigo"},  {"123.456.78901-2", "123.456.789-09", "471", "CNPJ/CEI"},
        {"123.456.78901-2", "11.222.333/0001-81", "000", "CNAEID"}, {"123.456.78901-2", "11.222.333/0001-81", "47", "CNAEID"},
    };
    for (const Refusal& r : refusals) {
        EntradaGuiaSindical bad = e;
        bad.codigoEntidade = S(r.code);
        bad.cnpjCei = S(r.cnpj);
        bad.cnae = S(r.cnae);
        const CodigoGuiaSindical g2 = codigoGuiaSindical(bad);
        EXPECT_FALSE(g2.ok()) << r.field;
        EXPECT_EQ(g2.recusa.campo, S(r.field));
    }
    // The all-zero entity code has its own message, compared in full with its accents, which is
    // why S decodes UTF-8.
    EntradaGuiaSindical zero = e;
    zero.codigoEntidade = S("000.000.00000-0");
    EXPECT_EQ(codigoGuiaSindical(zero).recusa.mensagem,
              S("ATENÇÃO! É necessário indicar o Código da Entidade Sindical para poder imprimir a Guia Sindical"));
}

namespace {

// The account for bank 001 has a seven-digit agreement surrounded by spaces, which the engine must
// trim. Carteira "18" and DescCarteira "17-019" differ, so tests can tell which of them a printed
// box shows.
ContaBancaria bb(bool registered = false)
{
    ContaBancaria c;
    c.Banco_ID = S("001");
    c.Agencia = S("1234");
    c.DigitoAgencia = S("5");
    c.Conta = S("98765");
    c.DigitoConta = S("X");
    c.Carteira = S("18");
    c.DescCarteira = S("17-019");
    c.Convenio = S(" 1234567 ");
    c.BoletoRegistrado = registered;
    return c;
}

// The account for bank 033 has a three-digit agency, an eight-digit account, agreement 1234567 and
// VariacaoCarteira 101. The registered free field ends with 101.
ContaBancaria santander(bool registered = false)
{
    ContaBancaria c;
    c.Banco_ID = S("033");
    c.Agencia = S("123");
    c.Conta = S("45678901");
    c.Carteira = S("101");
    c.DescCarteira = S("COB");
    c.VariacaoCarteira = S("101");
    c.Convenio = S("1234567");
    c.BoletoRegistrado = registered;
    return c;
}

// The account for bank 104 takes its collection type, agreement and flag from the caller; Conta
// carries its own digit after a hyphen. With an empty type and agreement, the expected free field
// is Carteira, month code, year, payer, agency, operation and the eight-digit account. The agency
// box is then "1234.003.00012345-6".
ContaBancaria caixa(const char* type, const char* agreement, bool registered = false)
{
    ContaBancaria c;
    c.Banco_ID = S("104");
    c.Agencia = S("1234");
    c.Conta = S("00012345-6");
    c.Operacao = S("003");
    c.Carteira = S("82");
    c.DescCarteira = S("SR");
    c.Convenio = S(agreement);
    c.TipoCobranca = S(type);
    c.BoletoRegistrado = registered;
    return c;
}

// The account for bank 399 sets only agency and a seven-digit agreement. The tests expect every
// 399 slip to encode a zero amount, registered or not.
ContaBancaria hsbc()
{
    ContaBancaria c;
    c.Banco_ID = S("399");
    c.Agencia = S("0987");
    c.Convenio = S("1234567");
    return c;
}

// Builds the input shared by the bank tests: kind, account, payer, due date and competence. The
// union CNPJ is fixed here because the 104 collection layout needs it; clearing it is refused as
// "CNPJ". A braced {} date is the null QDate, meaning none given.
EntradaBoleto slip(int kind, const ContaBancaria& account, int payer, QDate due, QDate competence)
{
    EntradaBoleto e;
    e.guia = kind;
    e.conta = account;
    e.pagador = payer;
    e.vencimento = due;
    e.competencia = competence;
    e.cnpjSindicato = S("12.345.678/0001-95");
    return e;
}

// Attaches the registered slip row: number, the row's own due date and its value in centavos. It
// also sets the flag saying whether that value may be shown. A registered account without a row is
// refused as "NossoNumero".
EntradaBoleto withRow(EntradaBoleto e, const char* number, QDate due, qint64 value, bool show = true)
{
    e.boleto = LinhaBoleto{S(number), due, value};
    e.mostrarValor = show;
    return e;
}

// Sets the agreement id, the instalment and the amount. The tests pair it with kind 6, whose month
// code is 99.
EntradaBoleto agreement(EntradaBoleto e, int id, int instalment, qint64 value)
{
    e.acordo = id;
    e.parcela = instalment;
    e.valor = value;
    return e;
}

// Sets the computed amount, such as a user-member fee. Whether that amount is encoded depends on
// bank, kind and registration, as ValueRules shows.
EntradaBoleto withValue(EntradaBoleto e, qint64 value)
{
    e.valor = value;
    return e;
}

// One row of the bank table: the input, then every output compared. shortNumber is checked only
// when non-empty, and every row given fills it.
struct BankCase {
    const char* name;
    EntradaBoleto input;
    const char* layout;
    qint64 value;
    const char* freeField;
    const char* barCode;
    const char* printedLine;
    const char* ourNumber;
    const char* shortNumber;
    const char* agencyBox;
};

} // namespace

// Every bank bar code is bank (3), currency 9, general digit, factor (4), amount (10) and a
// 25-digit free field. Worked on the first row: "001" "9" "3" "9656" "0000000000"
// "0000001234567005324001218". For 001 the free field is six zeros, the agreement, a ten-digit
// complement and the two-digit Carteira. The complement "0053240012" holds month code 53 (kind 5,
// March), year 24 and employer 0012, and the our-number is agreement plus complement.
TEST(BankBoleto, EveryBankCaseAndKind)
{
    const QDate mar24(2024, 3, 1), nov24(2024, 11, 1), oct24(2024, 10, 1);
    // In the 399 rows the free field is the agreement, a 13-digit our-number, the due date's day
    // of the year with the year's last digit, and a final 2. For example, 5 November 2025 is day
    // 309, giving "3095". The 104 SICAP rows switch to the collection layout and leave the free
    // field empty. Their printed line is the four blocks with their digits.
    const BankCase cases[] = {
        {"001 other slips, unregistered (due 15/03/2024, employer 12)",
         slip(5, bb(), 12, QDate(2024, 3, 15), {}), "001", 0, "0000001234567005324001218",
         "00193965600000000000000001234567005324001218", "00190.00009  01234.567004  53240.012186  3  96560000000000",
         "12345670053240012", "12345670053240012", "1234-5/98765-X"},
        {"001 confederative, registered with value shown",
         withRow(slip(3, bb(true), 17, QDate(2025, 1, 1), mar24), "00000123", QDate(2025, 3, 10), 15050), "001",
         15050, "0000001234567000000012318", "00191101600000150500000001234567000000012318",
         "00190.00009  01234.567004  00000.123182  1  10160000015050", "12345670000000123", "12345670000000123",
         "1234-5/98765-X"},
        {"001 user-member fee, unregistered: the union's fee value",
         withValue(slip(1, bb(), 12, QDate(2024, 4, 10), mar24), 2500), "001", 2500, "0000001234567001324001218",
         "00192968200000025000000001234567001324001218", "00190.00009  01234.567004  13240.012180  2  96820000002500",
         "12345670013240012", "12345670013240012", "1234-5/98765-X"},
        {"001 agreement 12 instalment 3, unregistered: the instalment's value",
         agreement(slip(6, bb(), 17, QDate(2025, 5, 20), {}), 12, 3, 123456), "001", 123456,
         "0000001234567009900120318", "00197108700001234560000001234567009900120318",
         "00190.00009  01234.567004  99001.203183  7  10870000123456", "12345670099001203", "12345670099001203",
         "1234-5/98765-X"},
        {"033 registered: number digit by modulo 11 (remainder 0 gives 0)",
         withRow(slip(5, santander(true), 17, {}, {}), "0000045", QDate(2025, 3, 10), 9990), "033", 9990,
         "9123456700000000004500101", "03391101600000099909123456700000000004500101",
         "03399.12347  56700.000005  00045.001013  1  10160000009990", "0000000000450", "000000000045", "123/1234567"},
        {"033 confederative, unregistered (November: 81, year digit 4)",
         slip(3, santander(), 17, QDate(2024, 12, 10), nov24), "033", 0, "1234567890181400170003336",
         "03394992600000000001234567890181400170003336", "03391.23457  67890.181406  01700.033366  4  99260000000000",
         "123/8140017-5", "123/8140017", "123 4567890 1"},
        {"033 negotiated, unregistered: month of the due date, a blank in the number",
         slip(2, santander(), 17, QDate(2025, 3, 10), {}), "033", 0, "1234567890123500170003347",
         "03393101600000000001234567890123500170003347", "03391.23457  67890.123507  01700.033473  3  10160000000000",
         "123 2350017-2", "123 2350017", "123 4567890 1"},
        {"033 agreement 15 instalment 3: 99, three-digit agreement",
         agreement(slip(6, santander(), 17, QDate(2025, 6, 30), {}), 15, 3, 50000), "033", 50000,
         "1234567890199015030003383", "03391112800000500001234567890199015030003383",
         "03391.23457  67890.199010  50300.033839  1  11280000050000", "123 9901503-5", "123 9901503", "123 4567890 1"},
        {"104 registered SIGCB (case A): printed number is the bar code's",
         withRow(slip(2, caixa("SIGCB", "123456", true), 17, {}, {}), "00000123", QDate(2025, 3, 10), 15050), "104",
         15050, "1234560000100040000001230", "10492101600000150501234560000100040000001230",
         "10491.23456  60000.100044  00000.012302  2  10160000015050", "14000000000000123-1", "14000000000000123",
         "1234/123456-0"},
        {"104 unregistered SIGCB (case B)",
         slip(3, [] { auto c = caixa("SIGCB", "123456"); c.Carteira = "24"; return c; }(), 17, QDate(2024, 4, 10), mar24),
         "104", 0, "1234560000200040332400172",
         "10494968200000000001234560000200040332400172", "10491.23456  60000.200042  03324.001720  4  96820000000000",
         "24000000033240017-8", "24000000033240017", "1234/123456-0"},
        {"104 unregistered SINCO (case C), March 2015, employer 42",
         slip(3, caixa("SINCO", "123456"), 42, QDate(2015, 4, 10), QDate(2015, 3, 1)), "104", 0,
         "1123456900000000033150042", "10497639400000000001123456900000000033150042",
         "10491.12343  56900.000003  00331.500421  7  63940000000000", "900000000033150042-1", "900000000033150042",
         "1234/123456-0"},
        {"104 SINCO negotiated, December 2016, employer 7",
         slip(2, caixa("SINCO", "123456"), 7, QDate(2016, 12, 20), {}), "104", 0, "1123456900000000072160007",
         "10493701400000000001123456900000000072160007", "10491.12343  56900.000003  00721.600070  3  70140000000000",
         "900000000072160007-2", "900000000072160007", "1234/123456-0"},
        {"104 without agreement (case D): carteira 82, 33, 24, 0017",
         slip(3, caixa("", ""), 17, QDate(2024, 4, 10), mar24), "104", 0, "8233240017123400300012345",
         "10494968200000000008233240017123400300012345", "10498.23329  40017.123403  03000.123459  4  96820000000000",
         "8233240017-9", "8233240017", "1234.003.00012345-6"},
        {"104 user-member fee without agreement: 82, 61, 24, 0007 and no value",
         withValue(slip(1, caixa("", ""), 7, QDate(2024, 12, 10), nov24), 2500), "104", 0,
         "8261240007123400300012345", "10492992600000000008261240007123400300012345",
         "10498.26124  40007.123405  03000.123459  2  99260000000000", "8261240007-1", "8261240007",
         "1234.003.00012345-6"},
        {"104 SICAP collection slip (confederative)",
         slip(3, caixa("SICAP", "123456"), 17, QDate(2024, 4, 10), mar24), "104_SICAP", 0, "",
         "86750000000000012345678202404100000033240017", "86750000000 7  00001234567 4  82024041000 2  00033240017 5",
         "0000033240017-4", "0000033240017", "1234/123456-0"},
        {"104 agreement without Caixa agreement code: carteira, 99, agreement, instalment (remainder 10)",
         agreement(slip(6, caixa("", ""), 17, QDate(2025, 5, 20), {}), 12, 3, 123456), "104", 123456,
         "8299001203123400300012345", "10491108700001234568299001203123400300012345",
         "10498.29904  01203.123409  03000.123459  1  10870000123456", "8299001203-9", "8299001203",
         "1234.003.00012345-6"},
        {"104 agreement on SIGCB (case B with 99)",
         agreement(slip(6, [] { auto c = caixa("SIGCB", "123456"); c.Carteira = "24"; return c; }(), 17,
                        QDate(2025, 5, 20), {}),
                   12, 3, 123456),
         "104", 123456, "1234560000200040990012032", "10499108700001234561234560000200040990012032",
         "10491.23456  60000.200042  09900.120321  9  10870000123456", "24000000099001203-8", "24000000099001203",
         "1234/123456-0"},
        {"104 SINCO other slips, October: month code 00",
         slip(5, caixa("SINCO", "123456"), 42, QDate(2025, 10, 15), {}), "104", 0, "1123456900000000000250042",
         "10498123500000000001123456900000000000250042", "10491.12343  56900.000003  00002.500429  8  12350000000000",
         "900000000000250042-1", "900000000000250042", "1234/123456-0"},
        {"104 SINCO user-member fee: the account's collection type, no value",
         withValue(slip(1, caixa("SINCO", "123456"), 7, QDate(2024, 12, 10), nov24), 2500), "104", 0,
         "1123456900000000061240007", "10497992600000000001123456900000000061240007",
         "10491.12343  56900.000003  00612.400077  7  99260000000000", "900000000061240007-2", "900000000061240007",
         "1234/123456-0"},
        {"104 SICAP negotiated: month and year of the due date",
         slip(2, caixa("SICAP", "123456"), 7, QDate(2025, 12, 10), {}), "104_SICAP", 0, "",
         "86700000000000012345678202512100000072250007", "86700000000 2  00001234567 4  82025121000 2  00072250007 1",
         "0000072250007-6", "0000072250007", "1234/123456-0"},
        {"399 other slips, November: month code 01, year digit of the due date (remainder 1)",
         slip(5, hsbc(), 42, QDate(2025, 11, 5), {}), "399", 0, "1234567000000015004230952",
         "39991125600000000001234567000000015004230952", "39991.23452  67000.000017  50042.309521  1  12560000000000",
         "0000000150042245", "0000000150042", "1234567"},
        {"399 user-member fee: month of the competence, year digit of the due date, fee value",
         withValue(slip(1, hsbc(), 25, QDate(2025, 1, 10), oct24), 2500), "399", 2500, "1234567000000605002501052",
         "39995995700000025001234567000000605002501052", "39991.23452  67000.000603  50025.010526  5  99570000002500",
         "0000006050025540", "0000006050025", "1234567"},
        {"399 agreement: 0000000, agreement and instalment; no amount, as on every 399 slip",
         agreement(slip(6, hsbc(), 17, QDate(2025, 12, 31), {}), 12, 3, 7000), "399", 0,
         "1234567000000000120336552", "39992131200000000001234567000000000120336552",
         "39991.23452  67000.000009  01203.365521  2  13120000000000", "0000000001203345", "0000000001203",
         "1234567"},
        {"399 confederative: no value even when registered with a value",
         withRow(slip(3, [] { auto c = hsbc(); c.BoletoRegistrado = true; return c; }(), 17, QDate(2024, 4, 10),
                      mar24),
                 "00000009", QDate(2024, 4, 10), 5000),
         "399", 0, "1234567000000334001710142", "39992968200000000001234567000000334001710142",
         "39991.23452  67000.000330  40017.101425  2  96820000000000", "0000003340017244", "0000003340017",
         "1234567"},
    };
    for (const BankCase& c : cases) {
        // ASSERT returns from the whole test, so one refused row ends the loop and the rows after
        // it go unchecked. The message names the refused field and the reason.
        SCOPED_TRACE(c.name);
        const CodigoBoleto b = calculaBoleto(c.input);
        ASSERT_TRUE(b.ok()) << b.recusa.campo.toStdString() << ": " << b.recusa.mensagem.toStdString();
        EXPECT_EQ(b.layout, S(c.layout));
        EXPECT_EQ(b.valor, c.value);
        EXPECT_EQ(b.campoLivre, S(c.freeField));
        EXPECT_EQ(b.codigoBarras, S(c.barCode));
        EXPECT_EQ(b.linhaImpressa, S(c.printedLine));
        EXPECT_EQ(b.nossoNumero, S(c.ourNumber));
        if (*c.shortNumber) {
            EXPECT_EQ(b.nossoNumeroCurto, S(c.shortNumber));
        }
        EXPECT_EQ(b.agenciaCodigo, S(c.agencyBox));
        // Every layout must produce 44 bar-code digits, but only bank layouts have a 47-digit
        // typable line, so the 104_SICAP line's length is not compared.
        EXPECT_EQ(b.codigoBarras.size(), 44);
        if (b.layout != S("104_SICAP")) {
            EXPECT_EQ(b.linhaDigitavel.size(), 47);
        }
    }
}

// Boxes of the printed slip that come from the account or the row, chosen by kind or bank rather
// than by the code itself.
TEST(BankBoleto, PrintedBoxesThatFollowTheKind)
{
    // Banco do Brasil: the confederative slip prints Carteira, the others DescCarteira.
    EXPECT_EQ(calculaBoleto(slip(3, bb(), 17, QDate(2024, 4, 10), QDate(2024, 3, 1))).carteira, S("18"));
    EXPECT_EQ(calculaBoleto(slip(2, bb(), 17, QDate(2024, 4, 10), {})).carteira, S("17-019"));
    // The document number of a registered Banco do Brasil slip is the row's number; empty otherwise.
    const CodigoBoleto reg =
        calculaBoleto(withRow(slip(3, bb(true), 17, {}, QDate(2024, 3, 1)), "00000123", QDate(2025, 3, 10), 15050));
    EXPECT_EQ(reg.numeroDocumento, S("00000123"));
    // An unregistered slip has no row, so its document number is the null QString.
    EXPECT_EQ(calculaBoleto(slip(5, bb(), 12, QDate(2024, 3, 15), {})).numeroDocumento, QString());
    // 399: the unit box shows the agency.
    EXPECT_EQ(calculaBoleto(withValue(slip(1, hsbc(), 25, QDate(2025, 1, 10), QDate(2024, 10, 1)), 2500)).unidadeCedente,
              S("0987"));
    // The associative slip keeps the "/" of the confederative Santander number.
    EXPECT_EQ(calculaBoleto(slip(4, santander(), 17, QDate(2024, 12, 10), QDate(2024, 11, 1))).nossoNumero.mid(3, 1), S("/"));
}

// Each row states the amount expected in the result; the loop also requires it zero-padded to ten
// digits at bar-code positions 9 to 18. A registered slip with its flag off, or with a value of 1,
// encodes nothing. An unregistered confederative slip never encodes an amount. A registered fee on
// 001 takes the row's 4200 whatever the flag and the computed 2500, bank 399 always encodes zero,
// and ten nines is the largest amount accepted.
TEST(BankBoleto, ValueRules)
{
    const QDate due(2025, 3, 10), comp(2025, 2, 1);
    struct Case {
        const char* name;
        EntradaBoleto input;
        qint64 value;
    };
    const Case cases[] = {
        {"registered, flag off: no value", withRow(slip(3, bb(true), 17, {}, comp), "1", due, 15050, false), 0},
        {"registered, 1 centavo is no amount", withRow(slip(5, bb(true), 17, {}, comp), "1", due, 1, true), 0},
        {"unregistered associative with its computed amount", withValue(slip(4, bb(), 17, due, comp), 34000), 34000},
        {"unregistered confederative: never a value", withValue(slip(3, bb(), 17, due, comp), 34000), 0},
        {"registered agreement, flag off", withRow(slip(6, bb(true), 17, {}, {}), "1", due, 5000, false), 0},
        {"registered agreement, flag on", withRow(slip(6, bb(true), 17, {}, {}), "1", due, 5000, true), 5000},
        {"registered fee on 001: the row's value, no flag",
         withValue(withRow(slip(1, bb(true), 17, {}, comp), "1", due, 4200, false), 2500), 4200},
        {"unregistered fee on 104: nothing", withValue(slip(1, caixa("", ""), 7, due, comp), 2500), 0},
        {"unregistered agreement on 399: no amount", agreement(slip(6, hsbc(), 17, due, {}), 1, 1, 8000), 0},
        {"registered agreement on 399, flag on: no amount",
         [] {
             auto c = hsbc();
             c.BoletoRegistrado = true;
             return agreement(withRow(slip(6, c, 17, {}, {}), "1", QDate(2025, 3, 10), 5000, true), 1, 1, 5000);
         }(),
         0},
        {"the largest amount that fits", withValue(slip(4, bb(), 17, due, comp), 9999999999LL), 9999999999LL},
    };
    for (const Case& c : cases) {
        const CodigoBoleto b = calculaBoleto(c.input);
        ASSERT_TRUE(b.ok()) << c.name << ": " << b.recusa.mensagem.toStdString();
        EXPECT_EQ(b.valor, c.value) << c.name;
        EXPECT_EQ(b.codigoBarras.mid(9, 10), QString::number(c.value).rightJustified(10, u'0')) << c.name;
    }
    // Where a row exists its due date is the one encoded, on 399 too.
    auto reg399 = hsbc();
    reg399.BoletoRegistrado = true;
    // The registered 399 slip must encode the row's due date, not the slip's 10 April 2024. 22
    // February 2025 opens the new factor cycle, so its factor is 1000.
    const CodigoBoleto b = calculaBoleto(withRow(slip(3, reg399, 17, QDate(2024, 4, 10), comp), "9", QDate(2025, 2, 22), 0));
    EXPECT_EQ(b.vencimento, QDate(2025, 2, 22));
    EXPECT_EQ(b.fator, S("1000"));
}

// Caixa SIGCB: the number's first digit in the bar code says registered (1) or not (2) from the
// account's flag, whatever its Carteira holds; the printed number and its short box follow.
TEST(BankBoleto, CaixaSigcbPrefixFollowsTheRegistrationFlag)
{
    struct Case {
        const char* carteira;
        bool registered;
        const char* prefix; // free-field positions 11 and 15 (the two constants)
        const char* shortNumber;
    };
    // In these rows the first digit follows the registration flag: 1 when registered, 2 when not.
    // The second is 4 when registered and otherwise the last digit of Carteira, so "11" gives 21.
    // The short number is that prefix plus 15 digits. Registered rows fill them with the row
    // number, and unregistered rows with month code, year and payer (33, 24, 0017).
    const Case cases[] = {
        {"24", false, "24", "24000000033240017"}, {"14", false, "24", "24000000033240017"},
        {"11", false, "21", "21000000033240017"}, {"24", true, "14", "14000000000000123"},
        {"", true, "14", "14000000000000123"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.carteira) + (c.registered ? " registered" : ""));
        auto conta = caixa("SIGCB", "123456", c.registered);
        conta.Carteira = S(c.carteira);
        EntradaBoleto e = slip(3, conta, 17, QDate(2024, 4, 10), QDate(2024, 3, 1));
        // Registered accounts are refused without a row, so only those cases get one. Its value of
        // 0 keeps the amount out of the comparison.
        if (c.registered)
            e = withRow(e, "00000123", QDate(2024, 4, 10), 0);
        const CodigoBoleto b = calculaBoleto(e);
        ASSERT_TRUE(b.ok()) << b.recusa.mensagem.toStdString();
        // mid(10, 1) and mid(14, 1) are zero-based, so they read the 11th and 15th free-field
        // digits.
        EXPECT_EQ(b.campoLivre.mid(10, 1) + b.campoLivre.mid(14, 1), S(c.prefix));
        EXPECT_EQ(b.nossoNumeroCurto, S(c.shortNumber));
        // The printed our-number must be the short number, a hyphen and exactly one check digit.
        EXPECT_TRUE(b.nossoNumero.startsWith(b.nossoNumeroCurto + u'-'));
    }
}

// Modulo 11 gives the check digit as 11 minus the remainder. Remainders 0 and 1 would give 11 and
// 10, which are not single digits, so they map to 1, the digit remainder 10 already gives. These
// rows produce each of the three remainders. The general digit sits at bar-code index 4, and at
// typable-line index 32, after fields of 10, 11 and 11 digits.
TEST(BankBoleto, GeneralDigitIsOneOnRemainders0_1_10)
{
    // Bar codes whose 43 digits leave remainder 0, 1 or 10 modulo 11 (weights 2..9 from the right).
    struct Case {
        const char* name;
        EntradaBoleto input;
        const char* barCode;
    };
    const QDate mar24(2024, 3, 1);
    const Case cases[] = {
        {"001 remainder 0", withRow(slip(3, bb(true), 17, {}, mar24), "00000123", QDate(2025, 3, 10), 15050),
         "00191101600000150500000001234567000000012318"},
        {"001 remainder 10", slip(5, bb(), 1, QDate(2024, 3, 15), {}), "00191965600000000000000001234567005324000118"},
        {"033 remainder 1", agreement(slip(6, santander(), 17, QDate(2025, 6, 30), {}), 15, 3, 50000),
         "03391112800000500001234567890199015030003383"},
        {"399 remainder 0", slip(3, hsbc(), 11, QDate(2024, 4, 10), mar24), "39991968200000000001234567000000334001110142"},
        {"399 remainder 1", slip(3, hsbc(), 7, QDate(2024, 4, 10), mar24), "39991968200000000001234567000000334000710142"},
        {"399 remainder 10", slip(3, hsbc(), 2, QDate(2024, 4, 10), mar24), "39991968200000000001234567000000334000210142"},
    };
    for (const Case& c : cases) {
        const CodigoBoleto b = calculaBoleto(c.input);
        ASSERT_TRUE(b.ok()) << c.name;
        EXPECT_EQ(b.codigoBarras, S(c.barCode)) << c.name;
        EXPECT_EQ(b.codigoBarras.at(4), u'1') << c.name;
        EXPECT_EQ(b.linhaDigitavel.at(32), u'1') << c.name;
    }
}

// Worked: "0000005" pads to "000000000005". From the right, 5×2 = 10 leaves remainder 10, so the
// digit is 11 − 10 = 1. For "0000006", 6×2 = 12 leaves 1; for "0000014", 4×2 + 1×3 = 11 leaves 0;
// both give 0. A short row such as "45" is padded like "0000045". The 13 digits sit at free-field
// index 8, after 9 and the agreement.
TEST(BankBoleto, SantanderNumberDigitOnRemainders0_1_10)
{
    // "00000" + the number in seven digits; modulo 11, remainders 0 and 1 give 0, 10 gives 1.
    struct Case {
        const char* row;
        const char* number;
    };
    const Case cases[] = {
        {"0000014", "0000000000140"}, // remainder 0
        {"0000006", "0000000000060"}, // remainder 1
        {"0000005", "0000000000051"}, // remainder 10
        {"45", "0000000000450"},
    };
    for (const Case& c : cases) {
        const CodigoBoleto b = calculaBoleto(withRow(slip(5, santander(true), 17, {}, {}), c.row, QDate(2025, 3, 10), 0));
        ASSERT_TRUE(b.ok()) << c.row;
        EXPECT_EQ(b.nossoNumero, S(c.number)) << c.row;
        EXPECT_EQ(b.campoLivre.mid(8, 13), S(c.number)) << c.row;
    }
}

// Each case changes one input of an otherwise valid slip and expects the refusal to name that
// field. Payer, member and agreement fit four digits (three for an agreement on 033), the
// instalment two and the amount ten, and the amount may not be negative. The due date may not fall
// before the base date, and kind 3 needs a competence.
TEST(BankBoleto, RefusesWhatCannotBeEncoded)
{
    const QDate due(2024, 4, 10), comp(2024, 3, 1);
    // The account is taken by value, so each case edits its own copy and the helper accounts stay
    // unchanged for the other rows.
    auto account = [](ContaBancaria c, void (*change)(ContaBancaria&)) {
        change(c);
        return c;
    };
    struct Case {
        const char* name;
        EntradaBoleto input;
        const char* field;
    };
    const Case cases[] = {
        {"employer above 9999", slip(3, bb(), 10000, due, comp), "Patronal_ID"},
        {"member above 9999", withValue(slip(1, bb(), 10000, due, comp), 100), "Socio_ID"},
        {"agreement above 9999", agreement(slip(6, bb(), 17, due, {}), 10000, 1, 100), "GuiaAcordo_ID"},
        {"Santander agreement above 999", agreement(slip(6, santander(), 17, due, {}), 1000, 1, 100),
         "GuiaAcordo_ID"},
        {"instalment above 99", agreement(slip(6, caixa("", ""), 17, due, {}), 12, 100, 100), "Parcela"},
        {"amount above ten digits", withValue(slip(4, bb(), 17, due, comp), 10000000000LL), "Valor"},
        {"negative amount", agreement(slip(6, bb(), 17, due, {}), 12, 1, -5), "Valor"},
        {"due date before the base date", slip(3, bb(), 17, QDate(1997, 10, 6), comp), "dtVencimento"},
        {"no due date", slip(5, bb(), 17, QDate(), comp), "dtVencimento"},
        {"row without due date", withRow(slip(3, bb(true), 17, due, comp), "1", QDate(), 0), "Vencimento"},
        {"no competence", slip(3, bb(), 17, due, QDate()), "dtCompetencia"},
        {"BB agreement of 6 digits", slip(3, account(bb(), [](ContaBancaria& c) { c.Convenio = "123456"; }), 17, due,
                                          comp),
         "Convenio"},
        {"BB agreement of 8 digits",
         slip(3, account(bb(), [](ContaBancaria& c) { c.Convenio = "12345678"; }), 17, due, comp), "Convenio"},
        {"BB portfolio of 3 digits", slip(3, account(bb(), [](ContaBancaria& c) { c.Carteira = "118"; }), 17, due,
                                          comp),
         "Carteira"},
        {"registered account without its boleto row", slip(3, bb(true), 17, due, comp), "NossoNumero"},
        {"registered number not numeric", withRow(slip(3, bb(true), 17, due, comp), "12A", due, 0), "NossoNumero"},
        {"registered number too wide for Caixa", withRow(slip(3, caixa("SIGCB", "123456", true), 17, due, comp),
                                                          "1234567890", due, 0),
         "NossoNumero"},
        {"registered number too wide for Santander",
         withRow(slip(3, santander(true), 17, due, comp), "12345678", due, 0), "NossoNumero"},
        {"Caixa registered on SINCO", withRow(slip(3, caixa("SINCO", "123456", true), 17, due, comp), "1", due, 0),
         "TipoCobranca"},
        {"Caixa registered with a 5-digit agreement",
         withRow(slip(3, caixa("SIGCB", "12345", true), 17, due, comp), "1", due, 0), "Convenio"},
        {"Caixa registered without agreement", withRow(slip(3, caixa("SIGCB", "", true), 17, due, comp), "1", due, 0),
         "Convenio"},
        {"Caixa agreement with an unknown collection type", slip(3, caixa("XYZ", "123456"), 17, due, comp),
         "TipoCobranca"},
        {"Caixa SICAP on the other slips", slip(5, caixa("SICAP", "123456"), 17, due, comp), "TipoCobranca"},
        {"Caixa SICAP on the associative slips", slip(4, caixa("SICAP", "123456"), 17, due, comp), "TipoCobranca"},
        {"Caixa SICAP registered", withRow(slip(3, caixa("SICAP", "123456", true), 17, due, comp), "1", due, 0),
         "TipoCobranca"},
        {"Caixa agency of 5 digits", slip(3, account(caixa("", ""), [](ContaBancaria& c) { c.Agencia = "12345"; }), 17,
                                          due, comp),
         "Agencia"},
        {"Caixa account with letters", slip(3, account(caixa("", ""), [](ContaBancaria& c) { c.Conta = "12AB5678"; }),
                                            17, due, comp),
         "Conta"},
        {"Caixa without operation", slip(3, account(caixa("", ""), [](ContaBancaria& c) { c.Operacao = ""; }), 17,
                                         due, comp),
         "Operacao"},
        {"Santander agency of 4 significant digits",
         slip(3, account(santander(), [](ContaBancaria& c) { c.Agencia = "1234"; }), 17, due, comp), "Agencia"},
        {"Santander registered without portfolio",
         withRow(slip(3, account(santander(true), [](ContaBancaria& c) { c.VariacaoCarteira = ""; }), 17, due, comp),
                 "1", due, 0),
         "VariacaoCarteira"},
        {"399 agreement code of 8 digits",
         slip(3, account(hsbc(), [](ContaBancaria& c) { c.Convenio = "12345678"; }), 17, due, comp), "Convenio"},
        {"SICAP without the union's CNPJ",
         [&] {
             // The CNPJ is cleared after slip has set it, so it is the only missing input.
             auto e = slip(3, caixa("SICAP", "123456"), 17, due, comp);
             e.cnpjSindicato.clear();
             return e;
         }(),
         "CNPJ"},
        {"a bank without layout", slip(3, account(bb(), [](ContaBancaria& c) { c.Banco_ID = "237"; }), 17, due, comp),
         "Banco_ID"},
        {"an empty bank", slip(3, account(bb(), [](ContaBancaria& c) { c.Banco_ID = ""; }), 17, due, comp),
         "Banco_ID"},
        {"user-member fee on Santander", withValue(slip(1, santander(), 17, due, comp), 100), "Banco_ID"},
    };
    // EXPECT rather than ASSERT, so an accepted case is reported and the remaining refusals are
    // still checked. The field comparison streams the message too, which shows what was refused
    // instead.
    for (const Case& c : cases) {
        const CodigoBoleto b = calculaBoleto(c.input);
        EXPECT_FALSE(b.ok()) << c.name;
        EXPECT_EQ(b.recusa.campo, S(c.field)) << c.name << ": " << b.recusa.mensagem.toStdString();
        EXPECT_FALSE(b.recusa.mensagem.isEmpty()) << c.name;
        EXPECT_TRUE(b.codigoBarras.isEmpty()) << c.name;
    }
}

TEST(BankBoleto, AccountFieldsAreTrimmedAndZeroPadded)
{
    // " 0123 " on a Santander account and a 5-digit account number still build the same code.
    ContaBancaria padded = santander();
    padded.Agencia = S(" 0123 ");
    const CodigoBoleto a = calculaBoleto(slip(3, padded, 17, QDate(2024, 12, 10), QDate(2024, 11, 1)));
    ASSERT_TRUE(a.ok());
    // This is the free field of the table's unregistered confederative 033 row, so the spaces and
    // the leading zero of the agency change nothing.
    EXPECT_EQ(a.campoLivre, S("1234567890181400170003336"));
    ContaBancaria shortAccount = caixa("", "");
    shortAccount.Conta = S("12345");
    shortAccount.DigitoConta = S("6");
    const CodigoBoleto b = calculaBoleto(slip(3, shortAccount, 17, QDate(2024, 4, 10), QDate(2024, 3, 1)));
    ASSERT_TRUE(b.ok());
    // This matches the 104 case D row. "12345" is zero-padded to eight digits, and DigitoConta
    // supplies the hyphenated digit of the agency box.
    EXPECT_EQ(b.campoLivre, S("8233240017123400300012345"));
    EXPECT_EQ(b.agenciaCodigo, S("1234.003.00012345-6"));
}

// The typable line rearranges the bar code. Field 1 is bank, currency and free-field digits 0 to 4
// plus a check digit. Fields 2 and 3 are the next two runs of ten free-field digits, each with a
// check digit, followed by the general digit, factor and amount. The mask puts a dot after the
// fifth digit of the first three fields and two spaces between groups. A three-digit bar code, a
// three-digit free field, and amounts below zero or above ten digits all give a null QString.
TEST(TypableLine, MaskAndFields)
{
    const QString bar = S("00193965600000000000000001234567005324001218");
    EXPECT_EQ(linhaDigitavel(bar), S("00190000090123456700453240012186396560000000000"));
    EXPECT_EQ(mascaraLinhaDigitavel(linhaDigitavel(bar)), S("00190.00009  01234.567004  53240.012186  3  96560000000000"));
    EXPECT_EQ(linhaDigitavel(S("123")), QString());
    EXPECT_EQ(montaCodigoBarras(S("001"), S("9656"), S("0000000000"), S("123")), QString());
    EXPECT_EQ(valorCodigo(1), S("0000000001"));
    EXPECT_EQ(valorCodigo(-1), QString());
    EXPECT_EQ(valorCodigo(10000000000LL), QString());
}
