// The fixed-column builder and the field shaping of the bank files.
#include "banking/remittance/Gerador.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Each case starts from a fresh builder, seeded with at most one line, and calls imp once. The
// expectations show that lines and columns count from 1 and that missing lines are added empty.
// The target line is cut or space-padded to coluna - 1 characters before the text is appended. For
// example, "12345678" at column 12 is padded to 11 characters, which gives the eight digits, three
// spaces and then X.
TEST(Gerador, PlacesTextsAtTheirColumns)
{
    struct Case {
        const char* name;
        QString line; // line 1 before the call ("-": no line yet)
        int linha;
        int coluna;
        QString texto;
        QStringList expected;
    } cases[] = {
        {"AB at line 3 of an empty builder",
         QStringLiteral("-"),
         3,
         5,
         QStringLiteral("AB"),
         {QString(), QString(), QStringLiteral("    AB")}},
        {"inside the line cuts what follows", QStringLiteral("12345678"), 1, 4, QStringLiteral("X"), {QStringLiteral("123X")}},
        {"right after the end", QStringLiteral("12345678"), 1, 9, QStringLiteral("X"), {QStringLiteral("12345678X")}},
        {"beyond the end pads", QStringLiteral("12345678"), 1, 12, QStringLiteral("X"), {QStringLiteral("12345678   X")}},
        {"empty text pads", QStringLiteral("12345"), 1, 7, QString(), {QStringLiteral("12345 ")}},
        {"empty text cuts", QStringLiteral("0123456789"), 1, 7, QString(), {QStringLiteral("012345")}},
        {"accents go", QStringLiteral("-"), 1, 1, QStringLiteral("São João"), {QStringLiteral("Sao Joao")}},
    };
    for (const Case& c : cases) {
        TGerador g;
        // The "-" marker leaves slGerador empty, so the case checks how imp creates every line up
        // to linha.
        if (c.line != QLatin1String("-"))
            g.slGerador << c.line;
        g.imp(c.linha, c.coluna, c.texto);
        EXPECT_EQ(g.slGerador, c.expected) << c.name;
    }
}

// Only the accented vowels, Ç and Ñ, in both cases, lose their marks; other non-ASCII letters and
// the ordinal signs come back unchanged.
TEST(Gerador, TirarAcentosChangesOnlyItsLetters)
{
    EXPECT_EQ(TirarAcentos(QStringLiteral("ÀÁÂÃÄ Ç ÈÉÊË ÌÍÎÏ Ñ ÒÓÔÕÖ ÙÚÛÜ àáâãä ç èéêë ìíîï ñ òóôõö ùúûü")),
              QStringLiteral("AAAAA C EEEE IIII N OOOOO UUUU aaaaa c eeee iiii n ooooo uuuu"));
    EXPECT_EQ(TirarAcentos(QStringLiteral("ÅÆØÝýÿºª")), QStringLiteral("ÅÆØÝýÿºª"));
}

// Kind N keeps only the digits, cuts them to tamanho and pads with leading zeros ("123" at 5 gives
// "00123"). Kind A collapses runs of spaces into one, then drops apostrophes and cuts to tamanho
// without padding, so "a ' b" keeps two spaces. Any other kind yields an empty string.
TEST(Gerador, FormataCampo)
{
    struct Case {
        QString texto;
        QChar tipo;
        int tamanho;
        QString expected;
    } cases[] = {
        {QStringLiteral("12.345/6-7"), u'N', 5, QStringLiteral("12345")},
        {QStringLiteral("123"), u'N', 5, QStringLiteral("00123")},
        {QString(), u'N', 3, QStringLiteral("000")},
        {QStringLiteral("  Rua  D'Ajuda "), u'A', 10, QStringLiteral(" Rua DAjud")},
        {QStringLiteral("a ' b"), u'A', 10, QStringLiteral("a  b")},
        {QStringLiteral("curto"), u'A', 10, QStringLiteral("curto")},
        {QStringLiteral("qualquer"), u'X', 10, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormataCampo(c.texto, c.tipo, c.tamanho), c.expected) << c.texto.toStdString() << " " << c.tamanho;
}

TEST(Gerador, WritesWindows1252WithCrLfAndDropsTheLastPair)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("r.txt"));
    TGerador g;
    g.imp(1, 1, QStringLiteral("A"));
    g.imp(2, 1, QStringLiteral("B"));
    g.imp(3, 1, QString());
    g.GerarTXT(file, true);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("A\r\nB\r\n"));

    // Abrir starts the builder over, so conteudo shows only the new line; passed false it keeps
    // the final CRLF. A character with no Windows-1252 code is written as ?.
    g.Abrir();
    g.imp(1, 1, QStringLiteral("Nº € ÿ ☺"));
    EXPECT_EQ(g.conteudo(false), QByteArray("N\xBA \x80 \xFF ?\r\n"));

    // A path inside a directory that does not exist cannot be opened, and GerarTXT reports that by
    // throwing.
    EXPECT_THROW(g.GerarTXT(dir.filePath(QStringLiteral("não existe/r.txt")), true), std::runtime_error);
}
