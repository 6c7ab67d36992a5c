/*
 * Table-driven checks of the check-digit helpers: the document validators for CPF, CNPJ and CEI,
 * and the bank routines (modulo 10, modulo 11 and its bar-code variant, the double digit and the
 * HSBC digits). Each case pairs a function pointer with an input and its expected result, so one
 * loop covers every routine that shares a signature. Failures print the input through the streamed
 * text.
 */
#include "core/helpers/DigitosVerificadores.h"

#include <gtest/gtest.h>

TEST(CheckDigitsDocuments, ValidatorsTable)
{
    struct Case {
        bool (*fn)(const QString&);
        const char* text;
        bool valid;
    };
    // Punctuation is ignored but length still counts: ten CPF digits or thirteen CNPJ digits are
    // refused. An empty or blank CPF passes while an empty CNPJ fails, and the valid CEI has
    // twelve digits, so eleven or thirteen fail.
    const Case cases[] = {
        {ValidaCPF, "123.456.789-09", true},
        {ValidaCPF, "12345678909", true},
        {ValidaCPF, "123.456.789-08", false},
        {ValidaCPF, "", true},
        {ValidaCPF, "   .   .   -  ", true},
        {ValidaCPF, "1234567890", false},
        {ValidaCPF, "111.111.111-11", true},
        {ValidaCNPJ, "11.222.333/0001-81", true},
        {ValidaCNPJ, "11.222.333/0001-80", false},
        {ValidaCNPJ, "00.000.000/0000-00", true},
        {ValidaCNPJ, "", false},
        {ValidaCNPJ, "1122233300018", false},
        {ValidaCEI, "12.345.67890/10", true},
        {ValidaCEI, "12.345.67890/11", false},
        {ValidaCEI, "12345678901", false},
        {ValidaCEI, "1234567890100", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.fn(QString::fromUtf8(c.text)), c.valid) << c.text;
    // Only the digits are used, so the masked text with placeholder letters gives the same 81 as
    // the bare twelve digits.
    EXPECT_EQ(CalculaDVCNPJ(QStringLiteral("112223330001")), QStringLiteral("81"));
    EXPECT_EQ(CalculaDVCNPJ(QStringLiteral("11.222.333/0001-XX")), QStringLiteral("81"));
}

TEST(CheckDigitsBanks, DigitRoutinesTable)
{
    struct Case {
        int (*fn)(const QString&);
        const char* digits;
        int expected;
    };
    // Each pair of cases for one routine is chosen so the two inputs land on different results,
    // including the 0 case.
    const Case cases[] = {
        {Modulo10, "123", 0},           {Modulo10, "453", 1},
        {Modulo11, "123", 6},           {Modulo11, "99", 0},
        {Modulo11Barras, "99", 1},      {Modulo11Barras, "0019", 1},
        {Modulo11Barras, "123", 6},     {DigitoCodigoBarras, "0019", 1},
        {Modulo10Pesos7319, "1234", 8}, {Modulo10Pesos7319, "9999", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.fn(QString::fromLatin1(c.digits)), c.expected) << c.digits;
}

TEST(CheckDigitsBanks, Modulo11VariantsDifferOnlyOnRemainderZeroAndOne)
{
    // "0019": remainder 10, both give 1; "99": remainder 1; "0": remainder 0.
    EXPECT_EQ(Modulo11(QStringLiteral("0019")), Modulo11Barras(QStringLiteral("0019")));
    EXPECT_EQ(Modulo11(QStringLiteral("99")), 0);
    EXPECT_EQ(Modulo11Barras(QStringLiteral("99")), 1);
    EXPECT_EQ(Modulo11(QStringLiteral("0")), 0);
    EXPECT_EQ(Modulo11Barras(QStringLiteral("0")), 1);
}

TEST(CheckDigitsBanks, DoubleDigit)
{
    EXPECT_EQ(CalculaDuploDigito(QStringLiteral("1234")), QStringLiteral("47"));
    EXPECT_EQ(CalculaDuploDigito(QStringLiteral("16")), QStringLiteral("78"));
    // Remainder 1 with first digit 9: it wraps to 0 and the second digit is computed again.
    EXPECT_EQ(CalculaDuploDigito(QStringLiteral("265")), QStringLiteral("06"));
    // The second digit is always one digit, whatever the number.
    for (int n = 0; n < 3000; ++n) {
        // Every value from 0 to 2999 is tried, so all remainders are reached, the wrap of the
        // first digit among them.
        const QString dd = CalculaDuploDigito(QString::number(n));
        ASSERT_EQ(dd.size(), 2) << n;
    }
}

TEST(CheckDigitsBanks, HsbcDigitsWithDueDate)
{
    EXPECT_EQ(CalculaDigitosHSBC(QStringLiteral("1234"), QStringLiteral("5678"), QDate(2016, 3, 5)), QStringLiteral("340"));
}
