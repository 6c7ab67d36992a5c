#include "platform/db/BackgroundQuery.h"
#include "platform/db/Database.h"
#include "platform/db/Rows.h"
#include "platform/jet/JetWriter.h"
#include "support/FailingReads.h"
#include "support/FilePermissions.h"
#include "support/TempDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThreadPool>
#include <algorithm>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <unistd.h>
#include <vector>

using testing_support::TempDatabase;

namespace {

QSqlDatabase memoryDb(const QString& name)
{
    QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    d.setDatabaseName(QStringLiteral(":memory:"));
    d.open();
    db::configure(d);
    return d;
}

// The processor time this thread has used, in nanoseconds.
qint64 threadNanoseconds()
{
    timespec t = {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

struct MemoryDb : ::testing::Test {
    void SetUp() override { database = memoryDb(QStringLiteral("mem")); }
    void TearDown() override
    {
        database.close();
        database = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("mem"));
    }
    QStringList column(const QString& sql, const QVariantList& params = {})
    {
        QStringList out;
        QSqlQuery q = db::exec(database, sql, params);
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    // What a search over table t that matches no row costs, against what a search with "%k%"
    // costs: the processor time of this thread, which counts none of the time it waited for a
    // processor while the machine was busy, each side's least of a few runs taken in turn, so that
    // what else runs beside it (another thread on the same core, the caches) weighs on both alike.
    double costAgainstAPlainSearch(const QString& pattern)
    {
        const auto cost = [&](const QString& searched) {
            const qint64 start = threadNanoseconds();
            EXPECT_EQ(db::scalar(database, QStringLiteral("SELECT count(*) FROM t WHERE nome LIKE ?"), {searched}).toInt(), 0)
                << searched.left(40).toStdString();
            return threadNanoseconds() - start;
        };
        qint64 best = std::numeric_limits<qint64>::max();
        qint64 plain = std::numeric_limits<qint64>::max();
        for (int i = 0; i < 5; ++i) {
            plain = std::min(plain, cost(QStringLiteral("%k%")));
            best = std::min(best, cost(pattern));
        }
        return double(best) / double(std::max<qint64>(plain, 1));
    }
    QSqlDatabase database;
};

} // namespace

TEST(TextComparison, FoldRemovesAccentsAndCase)
{
    EXPECT_EQ(db::fold(QStringLiteral("José Ção ÁLVARO ü")), QStringLiteral("jose cao alvaro u"));
    EXPECT_EQ(db::fold(QStringLiteral("plain")), QStringLiteral("plain"));
}

TEST(TextComparison, LikeIgnoresAccentsAndCase)
{
    struct Case {
        const char* pattern;
        const char* text;
        bool match;
    };
    const Case cases[] = {
        {"jose%", "José da Silva", true},
        {"%SILVA", "José da Silva", true},
        {"%conceicao%", "Maria da Conceição", true},
        {"j_se", "José", true},
        {"jose", "José da Silva", false},
        {"%ção%", "ACAO", true},
        {"a%b", "ab", true},
        {"a%b", "acb_", false},
        {"100\\%", "100%", true},
        {"100\\%", "1000", false},
        // Empty texts and patterns, runs of "%", "_" as exactly one character.
        {"", "", true},
        {"", "a", false},
        {"%", "", true},
        {"%%%", "", true},
        {"_", "", false},
        {"%_%", "", false},
        {"%_%", "x", true},
        {"__", "ab", true},
        {"__", "abc", false},
        {"a%%b", "ab", true},
        // Several "%": each may take nothing or a long run; the end must still match.
        {"%a%a%b", "aaab", true},
        {"%a%a%b", "aaba", false},
        {"%ab%ab", "abab", true},
        {"%ab%ab", "ababa", false},
        {"%silva%souza", "Ana Silva de Souza", true},
        {"%silva%souza", "Ana Souza da Silva", false},
        {"s%a_", "Silvana", false},
        {"s%a_", "Silvanas", true},
        // The escape character makes the next one plain, itself included; a lone one at the
        // end matches nothing. What it escapes is folded like the rest.
        {"a\\_c", "abc", false},
        {"a\\_c", "a_c", true},
        {"a\\\\", "a\\", true},
        {"abc\\", "abc\\", false},
        {"abc\\", "abc", false},
        {"%\\%%", "50% off", true},
        {"%\\%%", "50 off", false},
        {"\\Á%", "ação", true},
        // A character may fold into more than its bytes: "½" (two bytes) is the three of "1⁄2".
        {"1_2", "½", true},
        {"___", "½", true},
        {"______", "½½", true},
        {"_______", "½½", false},
        {"%1⁄2%1⁄2", "½ de ½", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(db::likeMatch(QString::fromUtf8(c.pattern), QString::fromUtf8(c.text), u'\\'), c.match)
            << c.pattern << " / " << c.text;
}

// The same answers as a regular expression built from the pattern, over every small pattern
// and text of a few letters, "%", "_" and the escape character.
TEST(TextComparison, LikeAgreesWithARegularExpressionOfThePattern)
{
    // The pattern as a regular expression; none when it ends in a lone escape character.
    const auto expression = [](const QString& pattern) -> std::optional<QRegularExpression> {
        QString rx;
        for (qsizetype i = 0; i < pattern.size(); ++i) {
            const QChar c = pattern.at(i);
            if (c == u'\\') {
                if (i + 1 == pattern.size())
                    return std::nullopt;
                rx += QRegularExpression::escape(QString(pattern.at(++i)));
            } else if (c == u'%') {
                rx += QStringLiteral(".*");
            } else if (c == u'_') {
                rx += u'.';
            } else {
                rx += QRegularExpression::escape(QString(c));
            }
        }
        return QRegularExpression(QRegularExpression::anchoredPattern(rx),
                                  QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption);
    };
    // Every string of up to `length` characters over `alphabet`.
    const auto every = [](const QString& alphabet, int length) {
        QStringList out{QString()};
        QStringList last{QString()};
        for (int l = 1; l <= length; ++l) {
            QStringList next;
            for (const QString& s : std::as_const(last))
                for (QChar c : alphabet)
                    next << s + c;
            out << next;
            last = next;
        }
        return out;
    };
    const QStringList texts = every(QStringLiteral("Ab%_\\"), 4);
    int differences = 0;
    for (const QString& p : every(QStringLiteral("aB%_\\"), 4)) {
        const std::optional<QRegularExpression> re = expression(p);
        for (const QString& t : texts)
            if (db::likeMatch(p, t, u'\\') != (re && re->match(t).hasMatch()) && ++differences <= 5)
                ADD_FAILURE() << p.toStdString() << " / " << t.toStdString();
    }
    EXPECT_EQ(differences, 0);
}

// A pattern with many "%" that cannot match is answered at once, however it is built.
TEST(TextComparison, LikeTimeGrowsWithPatternTimesText)
{
    const QString as(40, u'a');
    const QString longText = QString(2000, u'a');
    const qint64 start = threadNanoseconds();
    EXPECT_FALSE(db::likeMatch(QStringLiteral("%a%a%a%a%a%a%a%a%b"), as));
    EXPECT_FALSE(db::likeMatch(QStringLiteral("%a%a%a%a%a%a%a%a%a%a%a%a%a%a%a%a%b"), longText));
    EXPECT_FALSE(db::likeMatch(QStringLiteral("%_%_%_%_%_%_%_%_%_%_%b"), longText));
    EXPECT_TRUE(db::likeMatch(QStringLiteral("%a%a%a%a%a%a%a%a%a"), longText));
    EXPECT_LT(threadNanoseconds() - start, 200'000'000); // processor time: a busy machine adds none
}

// LIKE in SQL answers as the matcher does when its pattern or escape character is the same for
// every row (made ready once for the statement) and when either changes from row to row.
TEST_F(MemoryDb, LikeInSqlWithPatternsAndEscapesPerRow)
{
    db::execScript(database, QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, nome TEXT, padrao TEXT, esc TEXT);"));
    const char* const rows[][3] = {
        {"José da Silva", "jose%", "\\"}, {"Maria Souza", "%souza", "\\"}, {"a_c", "a\\_c", "\\"},
        {"abc", "a\\_c", "\\"},           {"a\\bc", "a\\_c", "#"},         {"a_c", "a#_c", "#"},
        {"Sílvia", "s_lvia", "\\"},
    };
    for (const auto& r : rows)
        db::exec(database, QStringLiteral("INSERT INTO t (nome, padrao, esc) VALUES (?, ?, ?)"),
                 {QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2])});
    struct Case {
        const char* where;
        QVariantList params;
        QStringList ids;
    };
    const Case cases[] = {
        {"nome LIKE ?", {QStringLiteral("%s%")}, {"1", "2", "7"}},
        {"nome LIKE ? ESCAPE '\\'", {QStringLiteral("a\\_c")}, {"3", "6"}},
        {"nome LIKE padrao", {}, {"1", "2", "5", "7"}},
        {"nome LIKE padrao ESCAPE esc", {}, {"1", "2", "3", "5", "6", "7"}},
        // One pattern, the escape character of each row: "\" for some rows, "#" for others.
        {"nome LIKE ? ESCAPE esc", {QStringLiteral("a\\_c")}, {"3", "5"}},
        {"nome LIKE ? ESCAPE esc", {QStringLiteral("a#_c")}, {"6"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(column(QStringLiteral("SELECT id FROM t WHERE %1 ORDER BY id").arg(QLatin1String(c.where)), c.params), c.ids)
            << c.where << " " << c.params.value(0).toString().toStdString();
}

// However long the text searched with LIKE, a search over many rows costs about what a short
// one costs: the pattern is made ready once, and a text too short to match it is passed over
// at once.
TEST_F(MemoryDb, LongLikePatternsCostAboutWhatAShortOneCosts)
{
    db::execScript(database, QStringLiteral("CREATE TABLE t (nome TEXT);"));
    const QStringList first = {QStringLiteral("José"), QStringLiteral("Maria"), QStringLiteral("Conceição"),
                               QStringLiteral("Ana")};
    const QStringList last = {QStringLiteral("da Silva"), QStringLiteral("Souza"), QStringLiteral("Araújo"),
                              QStringLiteral("Lima")};
    {
        db::Transaction tx(database);
        for (int i = 0; i < 20000; ++i)
            db::exec(database, QStringLiteral("INSERT INTO t VALUES (?)"),
                     {first.at(i % 4) + u' ' + last.at(i / 4 % 4) + u' ' + last.at(i / 16 % 4) + u' ' + QString::number(i)});
        tx.commit();
    }
    QString names = QStringLiteral("%");
    QString alternate;
    while (names.size() < 10000)
        names += QStringLiteral("jose da silva ");
    while (alternate.size() < 10000)
        alternate += QStringLiteral("%a");
    for (const QString& pattern : {names + u'k', alternate + u'k', QString(10000, u'%') + u'k' + QString(10000, u'_')}) {
        EXPECT_LT(costAgainstAPlainSearch(pattern), 3.0)
            << pattern.left(20).toStdString() << "... (" << pattern.size() << " characters)";
    }
}

namespace {

// The characters of UTF-8 bytes as Unicode's table of well-formed byte sequences (Unicode 15,
// table 3-7) reads them; a byte that does not begin a well-formed sequence is the character of
// its own value, and reading goes on at the byte after it.
std::vector<char32_t> utf8Characters(const QByteArray& bytes)
{
    struct Form {
        unsigned char firstLow, firstHigh, secondLow, secondHigh;
        int length;
    };
    static const Form forms[] = {
        {0xC2, 0xDF, 0x80, 0xBF, 2}, {0xE0, 0xE0, 0xA0, 0xBF, 3}, {0xE1, 0xEC, 0x80, 0xBF, 3}, {0xED, 0xED, 0x80, 0x9F, 3},
        {0xEE, 0xEF, 0x80, 0xBF, 3}, {0xF0, 0xF0, 0x90, 0xBF, 4}, {0xF1, 0xF3, 0x80, 0xBF, 4}, {0xF4, 0xF4, 0x80, 0x8F, 4},
    };
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    std::vector<char32_t> out;
    for (qsizetype i = 0; i < n;) {
        int length = 1;
        for (const Form& f : forms) {
            if (b[i] < f.firstLow || b[i] > f.firstHigh || i + f.length > n || b[i + 1] < f.secondLow || b[i + 1] > f.secondHigh)
                continue;
            bool whole = true;
            for (int k = 2; k < f.length; ++k)
                whole = whole && b[i + k] >= 0x80 && b[i + k] <= 0xBF;
            if (whole)
                length = f.length;
        }
        out.push_back(length == 1 ? char32_t(b[i]) : QString::fromUtf8(bytes.mid(i, length)).toUcs4().front());
        i += length;
    }
    return out;
}

// The folded characters of UTF-8 bytes, read as above.
std::vector<char32_t> foldedCharacters(const QByteArray& bytes)
{
    const std::vector<char32_t> read = utf8Characters(bytes);
    const QList<uint> folded = db::fold(QString::fromUcs4(read.data(), qsizetype(read.size()))).toUcs4();
    return std::vector<char32_t>(folded.begin(), folded.end());
}

// LIKE as its definition reads, without any shortcut: the pattern's folded characters ("\"
// makes the next one plain; a lone one at the end matches nothing), then, for each prefix of
// the text, which prefixes of the pattern match it.
bool referenceLike(const QByteArray& pattern, const QByteArray& text)
{
    struct Token {
        enum { Plain, One, Any } kind;
        char32_t c;
    };
    std::vector<Token> tokens;
    const std::vector<char32_t> p = foldedCharacters(pattern);
    for (size_t i = 0; i < p.size(); ++i) {
        if (p[i] == U'\\') {
            if (++i == p.size())
                return false;
            tokens.push_back({Token::Plain, p[i]});
        } else {
            tokens.push_back({p[i] == U'%' ? Token::Any : p[i] == U'_' ? Token::One : Token::Plain, p[i]});
        }
    }
    const size_t m = tokens.size();
    std::vector<bool> matched(m + 1, false); // matched[j]: the first j tokens match the text read so far
    matched[0] = true;
    for (size_t j = 1; j <= m && tokens[j - 1].kind == Token::Any; ++j)
        matched[j] = true;
    for (const char32_t c : foldedCharacters(text)) {
        std::vector<bool> next(m + 1, false);
        for (size_t j = 1; j <= m; ++j) {
            const Token& t = tokens[j - 1];
            next[j] = t.kind == Token::Any ? next[j - 1] || matched[j] : matched[j - 1] && (t.kind == Token::One || t.c == c);
        }
        matched = next;
    }
    return matched[m];
}

QByteArray underscores(int n)
{
    return QByteArray(n, '_');
}

} // namespace

// Every pattern of a table against every text of another, through SQL's LIKE with the pattern
// bound once for all rows: the rows found are those a plain reading of LIKE finds, and, where
// pattern and text are ASCII, those SQLite's own LIKE finds. The patterns have runs of "_" after
// a "%", between letters, at both ends, around 64 characters, with accents, escapes and bytes
// that are not UTF-8; the texts have what the patterns look for at each place around their edges.
TEST_F(MemoryDb, LikeFindsWhatAPlainReadingOfThePatternFinds)
{
    const QByteArray u30 = underscores(30);
    const QByteArray name = "Maria Aparecida da Conceicao Santos de Oliveira Rodrigues"; // 57 characters
    // clang-format off
    const QByteArray texts[] = {
        "", "zq", "q", "z", "_", "%", "\\",
        // "zq" after 29, 30 and 31 characters; "z" and "q" 30 and 31 apart; runs of "z".
        QByteArray(29, 'x') + "zq", QByteArray(30, 'x') + "zq", QByteArray(31, 'x') + "zq", QByteArray(30, 'x') + "zqx",
        QByteArray(31, 'z') + "q", QByteArray(32, 'z') + "q", QByteArray(70, 'z') + "q",
        "z" + QByteArray(29, 'x') + "q", "z" + QByteArray(30, 'x') + "q", "zq" + QByteArray(30, 'z') + "zq",
        name, name + " zq", name.left(20) + "zq" + name.mid(20), "zq " + name, name + "zq" + name,
        // "a" and "b" 63, 64 and 65 apart, and runs of "a" longer than a word of 64.
        "a" + QByteArray(62, 'x') + "b", "a" + QByteArray(63, 'x') + "b", "a" + QByteArray(64, 'x') + "b",
        QByteArray(66, 'a') + "b", QByteArray(130, 'a') + "b" + QByteArray(3, 'a'), QByteArray(200, 'a'),
        // Accents and case; "½" folds to the three characters of "1⁄2"; "%", "_" and "\" as text.
        "Conceição Aparecida Assunção", "CONCEIÇÃO", "ação", "½ de ½", "½", "100% de _zq_", "a_zq_b", "10%_", "a\\b",
        // Not UTF-8: an over-long "A" and "/", over-long forms of three and four bytes, surrogates,
        // values above U+10FFFF, lead bytes without their continuation, stray continuation bytes;
        // well-formed characters of two, three and four bytes beside them.
        "\xC1\x81", "\xC0\xAF", "a\xC1\x81z", "\xE0\x80\x80", "\xE0\x9F\xBF", "\xF0\x80\x80\x80", "\xF0\x8F\xBF\xBF",
        "\xED\xA0\x80", "\xED\xBF\xBF", "\xED\x9F\xBF", "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xF7\xBF\xBF\xBF",
        "\xF8\x88\x80\x80\x80", "\xC3", "\xC3z", "\x80", "z\xBF", "\xE2\x82", "\xF0\x9F\x98\x80", "\xF4\x8F\xBF\xBF",
        "\xC3\xA9", "\xC3\x89", "\xC3\xC3\xA9",
    };
    const QByteArray patterns[] = {
        // A run of "_" after a "%", between letters, at both ends.
        "%" + u30 + "zq%", "%" + u30 + "zq", "%" + u30 + "zq_", "%" + u30 + "%zq%", "%z" + u30 + "q%", "%z" + u30 + "q",
        "z" + u30 + "q", "%_" + u30 + "q%", "_%zq%_", "_%zq%", "%zq%_", "__%__", "%__", "__%", "%_%_%",
        "%_%_%_%_%_%_%_%_%_%_%_%_%_%_%_%_%_%_%_%_%_%_%_%_%_%_%_%_%_%_%_%_%_%",
        // Stretches of 64 characters and more.
        "%a" + underscores(62) + "b%", "%a" + underscores(63) + "b%", "%a" + underscores(64) + "b",
        "%a" + underscores(64) + "b%", "%" + underscores(70) + "%", "%" + underscores(70) + "q",
        "%" + QByteArray(64, 'a') + "b%", "%" + QByteArray(65, 'a') + "b%", "%" + QByteArray(66, 'a') + "b",
        "%aab%aa", "%a%a%a%a%a%a%b",
        // Accents, case and a character that folds into three.
        "%ção%", "%c_o%", "%ÇÃO", "conceicao%assuncao", "%c%o%_", "½%", "%1⁄2%1⁄2", "1_2%", "_ de _",
        // Escapes, a lone one at the end included.
        "%\\_zq\\_", "%\\%%", "100\\%%", "%\\%\\_%", "a\\\\b", "%zq\\", "\\%",
        // What bytes that are not UTF-8 read as.
        "a", "a_", "a_z", "_", "__", "___", "____", "_____", "%\xC1\x81%", "\xC1\x81", "\xC1_", "%\xED\xA0\x80%", "%\x80",
        "%\xF0\x9F\x98\x80", "e", "%e%", "_\xC3\xA9",
        "", "%", "%%", "zq", "%zq%",
    };
    // clang-format on
    db::execScript(database, QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, texto BLOB);"));
    for (const QByteArray& t : texts)
        db::exec(database, QStringLiteral("INSERT INTO t (texto) VALUES (?)"), {t});
    // SQLite's own LIKE: a connection without the program's functions.
    QSqlDatabase plain = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("plain"));
    plain.setDatabaseName(QStringLiteral(":memory:"));
    ASSERT_TRUE(plain.open());
    const auto isAscii = [](const QByteArray& b) {
        return std::all_of(b.begin(), b.end(), [](char c) { return uchar(c) < 0x80; });
    };
    const QString sql = QStringLiteral("SELECT id FROM t WHERE CAST(texto AS TEXT) LIKE CAST(? AS TEXT) ESCAPE '\\' ORDER BY id");
    for (const QByteArray& p : patterns) {
        const QStringList found = column(sql, {p});
        QStringList expected;
        for (size_t i = 0; i < std::size(texts); ++i) {
            if (referenceLike(p, texts[i]))
                expected << QString::number(i + 1);
            if (isAscii(p) && isAscii(texts[i])) {
                const bool own =
                    db::scalar(plain, QStringLiteral("SELECT CAST(? AS TEXT) LIKE CAST(? AS TEXT) ESCAPE '\\'"), {texts[i], p})
                        .toBool();
                EXPECT_EQ(own, referenceLike(p, texts[i]))
                    << "SQLite's own LIKE: " << p.toStdString() << " / " << texts[i].toStdString();
            }
        }
        EXPECT_EQ(found.join(u' ').toStdString(), expected.join(u' ').toStdString())
            << "ids of the texts found by " << p.toStdString();
    }
    plain.close();
    plain = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("plain"));
}

// Bytes that are not UTF-8 are each a character of their own value, folded as such: an over-long
// "A" is not "a", a surrogate or a value above U+10FFFF is as many characters as it has bytes.
TEST_F(MemoryDb, LikeReadsBytesThatAreNotUtf8OneByOne)
{
    struct Case {
        QByteArray text;
        const char* pattern;
        bool match;
    };
    const Case cases[] = {
        {"\xC1\x81", "a", false},         {"\xC1\x81", "a_", true},
        {"\xC1\x81", "á_", true},         {"\xE0\x80\x80", "_", false},
        {"\xE0\x80\x80", "___", true},    {"\xED\xA0\x80", "_", false},
        {"\xED\xA0\x80", "i__", true},    {"\xF4\x90\x80\x80", "____", true},
        {"\xF4\x90\x80\x80", "_", false}, {"\xF0\x9F\x98\x80", "_", true},
        {"\xC3\xA9", "e", true},          {"\xC3", "ã", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(db::scalar(database, QStringLiteral("SELECT CAST(? AS TEXT) LIKE ?"), {c.text, QString::fromUtf8(c.pattern)})
                      .toBool(),
                  c.match)
            << c.text.toHex().toStdString() << " LIKE " << c.pattern;
}

// A run of "_" costs the same wherever it stands: over names of 50 to 88 characters, none matching,
// each shape costs about what "%k%" costs.
TEST_F(MemoryDb, RunsOfUnderscoresCostAboutWhatAPlainSearchCosts)
{
    db::execScript(database, QStringLiteral("CREATE TABLE t (nome TEXT);"));
    const QStringList first = {QStringLiteral("José"), QStringLiteral("Maria"), QStringLiteral("Conceição"),
                               QStringLiteral("Ana"), QStringLiteral("Antônio")};
    const QStringList last = {QStringLiteral("da Silva"),  QStringLiteral("Souza"),      QStringLiteral("Araújo"),
                              QStringLiteral("Lima"),      QStringLiteral("Nascimento"), QStringLiteral("dos Santos"),
                              QStringLiteral("Magalhães"), QStringLiteral("de Oliveira")};
    {
        db::Transaction tx(database);
        QRandomGenerator random(59);
        const auto pick = [&random](const QStringList& words) { return words.at(int(random.bounded(quint32(words.size())))); };
        for (int i = 0; i < 20000; ++i) {
            const int length = 50 + int(random.bounded(39u));
            QString nome = pick(first);
            while (nome.size() < length)
                nome += u' ' + pick(last);
            nome.truncate(88);
            db::exec(database, QStringLiteral("INSERT INTO t VALUES (?)"), {nome});
        }
        tx.commit();
    }
    const QString u30(30, u'_');
    const QString shapes[] = {
        u'%' + u30 + QStringLiteral("zq%"),
        u'%' + u30 + QStringLiteral("zq"),
        QStringLiteral("%z") + u30 + QStringLiteral("q%"),
        QStringLiteral("%a") + u30 + QStringLiteral("k%"),
        QStringLiteral("_%zq%_"),
        QStringLiteral("%_%_%_%_%k%"),
        u'%' + QString(70, u'_') + QStringLiteral("k"),
        QStringLiteral("%s") + QString(70, u'_') + QStringLiteral("%k"),
        QStringLiteral("%ÇÃO") + QString(20, u'_') + QStringLiteral("K%"),
    };
    for (const QString& pattern : shapes)
        EXPECT_LT(costAgainstAPlainSearch(pattern), 3.0) << pattern.toStdString();
}

TEST_F(MemoryDb, OrdersPortugueseNamesIgnoringAccentsAndCase)
{
    db::execScript(database, QStringLiteral("CREATE TABLE t (Nome TEXT COLLATE PTBR);"));
    for (const char* n : {"Zé", "érica", "Bruno", "Álvaro", "alberto", "Ana"})
        db::exec(database, QStringLiteral("INSERT INTO t VALUES (?)"), {QString::fromUtf8(n)});
    EXPECT_EQ(column(QStringLiteral("SELECT Nome FROM t ORDER BY Nome")),
              (QStringList{QStringLiteral("alberto"), QStringLiteral("Álvaro"), QStringLiteral("Ana"), QStringLiteral("Bruno"),
                           QStringLiteral("érica"), QStringLiteral("Zé")}));
    // LIKE finds accented names from plain text; equality ignores case.
    EXPECT_EQ(column(QStringLiteral("SELECT Nome FROM t WHERE Nome LIKE ?"), {QStringLiteral("ze")}),
              QStringList{QStringLiteral("Zé")});
    EXPECT_EQ(column(QStringLiteral("SELECT Nome FROM t WHERE Nome = ?"), {QStringLiteral("BRUNO")}),
              QStringList{QStringLiteral("Bruno")});
    // fold() is there for searches that build their own comparisons.
    EXPECT_EQ(db::scalar(database, QStringLiteral("SELECT fold(?)"), {QStringLiteral("ÉRICA")}).toString(),
              QStringLiteral("erica"));
}

TEST_F(MemoryDb, ApostrophesAndPercentInValuesStayValues)
{
    db::execScript(database, QStringLiteral("CREATE TABLE t (Nome TEXT COLLATE PTBR);"));
    db::exec(database, QStringLiteral("INSERT INTO t VALUES (?)"), {QStringLiteral("D'Ávila")});
    EXPECT_EQ(column(QStringLiteral("SELECT Nome FROM t WHERE Nome LIKE ?"), {QStringLiteral("d'avila%")}),
              QStringList{QStringLiteral("D'Ávila")});
}

TEST_F(MemoryDb, TransactionRollsBackUnlessCommitted)
{
    db::execScript(database, QStringLiteral("CREATE TABLE t (v INTEGER);"));
    {
        db::Transaction tx(database);
        db::exec(database, QStringLiteral("INSERT INTO t VALUES (1)"));
    }
    EXPECT_EQ(db::scalar(database, QStringLiteral("SELECT count(*) FROM t")).toInt(), 0);
    {
        db::Transaction tx(database, db::Transaction::Immediate);
        db::exec(database, QStringLiteral("INSERT INTO t VALUES (1)"));
        tx.commit();
    }
    EXPECT_EQ(db::scalar(database, QStringLiteral("SELECT count(*) FROM t")).toInt(), 1);
}

TEST_F(MemoryDb, ErrorsCarryTheDatabaseTextAndKind)
{
    db::execScript(database, QStringLiteral("CREATE TABLE t (v INTEGER UNIQUE);"));
    db::exec(database, QStringLiteral("INSERT INTO t VALUES (1)"));
    try {
        db::exec(database, QStringLiteral("INSERT INTO t VALUES (?)"), {1});
        FAIL() << "duplicate accepted";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.isUniqueViolation());
        EXPECT_FALSE(e.isForeignKeyViolation());
    }
}

TEST(Money, ParsesAndFormatsCentavos)
{
    struct Case {
        const char* text;
        bool ok;
        qint64 cents;
    };
    const Case cases[] = {
        {"1.234,56", true, 123456}, {"1234,56", true, 123456},
        {"1234.56", true, 123456},  {"R$ 1.234,5", true, 123450},
        {"0,01", true, 1},          {"-3,5", true, -350},
        {"12", true, 1200},         {"1.234.567", true, 123456700},
        {"2,345", false, 0},        {"", false, 0},
        {"abc", false, 0},          {"1,2,3", false, 0},
    };
    for (const Case& c : cases) {
        bool ok = false;
        const qint64 v = money::parse(QString::fromUtf8(c.text), &ok);
        EXPECT_EQ(ok, c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.cents) << c.text;
        }
    }
    EXPECT_EQ(money::format(123456789), QStringLiteral("1.234.567,89"));
    EXPECT_EQ(money::format(5), QStringLiteral("0,05"));
    EXPECT_EQ(money::format(-150000), QStringLiteral("-1.500,00"));
    EXPECT_EQ(money::format(123456, false), QStringLiteral("1234,56"));
    EXPECT_EQ(money::formatReais(100), QStringLiteral("R$ 1,00"));
    for (qint64 v : {0LL, 1LL, 99LL, 100LL, 123456789012LL, -7LL})
        EXPECT_EQ(money::parse(money::format(v)), v);
    EXPECT_EQ(money::fromReais(0.1 + 0.2), 30);
}

TEST(Money, RefusesWhatIsNotAnAmountOrDoesNotFit)
{
    // Largest amount in 64-bit centavos: 92.233.720.368.547.758,07.
    struct Case {
        const char* text;
        bool ok;
        qint64 cents;
    };
    const Case cases[] = {
        {"9223372036854775807", false, 0}, // reais: a hundred times too much
        {"100000000000000000", false, 0},
        {"92233720368547758,08", false, 0},
        {"92.233.720.368.547.758,07", true, 9223372036854775807LL},
        {"-92233720368547758,07", true, -9223372036854775807LL},
        {"92233720368547758,075", false, 0}, // a third decimal
        {"1.2.3", false, 0},
        {"12.34.567", false, 0},
        {"1234.567.890", false, 0},
        {".123", false, 0},
        {"1..234", false, 0},
        {"9,876,54", false, 0},
        {"45,9045,90", false, 0},
        {"1,234.56", false, 0},
        {"1 234,56", false, 0},
        {"--5", false, 0},
        {"5-", false, 0},
        {"+5", false, 0},
        {"1e3", false, 0},
        {"\u0661\u0662", false, 0}, // digits of another script
        {",", false, 0},
        {"R$", false, 0},
        {"9.876,54", true, 987654},
        {"12.345.678,9", true, 1234567890},
        {",5", true, 50},
        {"0,005", false, 0}, // centavos are the smallest amount: nothing is rounded
        {"1,230", false, 0},
        {"1.234.567,891", false, 0},
        {"1.234", true, 123400}, // three digits after a lone "." are thousands
        {" 7,10 ", true, 710},
    };
    for (const Case& c : cases) {
        bool ok = !c.ok;
        const qint64 v = money::parse(QString::fromUtf8(c.text), &ok);
        EXPECT_EQ(ok, c.ok) << c.text << " gave " << v;
        if (c.ok) {
            EXPECT_EQ(v, c.cents) << c.text;
        }
    }
}

TEST_F(MemoryDb, DatesAndMoneyRoundTripThroughTheDatabase)
{
    db::execScript(database, QStringLiteral("CREATE TABLE t (d TEXT, dt TEXT, v INTEGER);"));
    const QDate d(2024, 2, 29);
    const QDateTime dt(QDate(2026, 12, 13), QTime(8, 5, 9));
    db::exec(database, QStringLiteral("INSERT INTO t VALUES (?,?,?)"), {dates::toDb(d), dates::toDb(dt), qint64(987654321012)});
    db::exec(database, QStringLiteral("INSERT INTO t VALUES (?,?,?)"), {dates::toDb(QDate()), dates::toDb(QDateTime()), 0});
    QSqlQuery q = db::exec(database, QStringLiteral("SELECT d, dt, v FROM t ORDER BY rowid"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("2024-02-29"));
    EXPECT_EQ(dates::fromDb(q.value(0)), d);
    EXPECT_EQ(dates::dateTimeFromDb(q.value(1)), dt);
    EXPECT_EQ(q.value(2).toLongLong(), 987654321012LL);
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(q.value(0).isNull());
    EXPECT_FALSE(dates::fromDb(q.value(0)).isValid());
    EXPECT_EQ(dates::monthStart(QDate(2025, 12, 31)), QDate(2025, 12, 1));
    EXPECT_EQ(dates::toBr(d), QStringLiteral("29/02/2024"));
    EXPECT_EQ(dates::fromBr(QStringLiteral("31/02/2024")), QDate());
}

// A stored date is read the same through a variant and straight from a row: the date of a
// "YYYY-MM-DD" text (with or without its time), nothing for an impossible date, another form or
// NULL.
TEST_F(MemoryDb, StoredDatesReadThroughAVariantAndStraightFromARow)
{
    struct Case {
        const char* stored; // nullptr: NULL
        QDate date;
    };
    const Case cases[] = {
        {"2024-02-29", QDate(2024, 2, 29)},
        {"2024-02-29 13:45:07", QDate(2024, 2, 29)},
        {"2024-12-31T23:59:59", QDate(2024, 12, 31)},
        {"0001-01-01", QDate(1, 1, 1)},
        {"9999-12-31", QDate(9999, 12, 31)},
        {"2023-02-29", QDate()},
        {"2024-13-01", QDate()},
        {"2024-00-10", QDate()},
        {"2024-04-31", QDate()},
        {"2024-0\xc3\xa9-01", QDate()}, // a letter outside ASCII among the digits
        {"2024/02/29", QDate()},
        {"29/02/2024", QDate()},
        {"", QDate()},
        {nullptr, QDate()},
    };
    db::execScript(database, QStringLiteral("CREATE TABLE t (n INTEGER, d TEXT);"));
    for (int i = 0; i < int(std::size(cases)); ++i)
        db::exec(database, QStringLiteral("INSERT INTO t VALUES (?, ?)"),
                 {i, cases[i].stored ? QVariant(QString::fromUtf8(cases[i].stored)) : QVariant(QMetaType(QMetaType::QString))});
    QSqlQuery q = db::exec(database, QStringLiteral("SELECT n, d FROM t ORDER BY n"));
    int lidos = 0;
    for (db::Rows r(database, QStringLiteral("SELECT n, d FROM t ORDER BY n")); r.next(); ++lidos) {
        ASSERT_TRUE(q.next());
        const Case& c = cases[r.integer(0)];
        const char* stored = c.stored ? c.stored : "NULL";
        EXPECT_EQ(r.date(1), c.date) << stored;
        EXPECT_EQ(dates::fromDb(q.value(1)), c.date) << stored;
    }
    EXPECT_EQ(lidos, int(std::size(cases)));
}

TEST(OpenDatabase, RefusesFilesThatAreNotDatabases)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("Dados.mdb"));
    EXPECT_THROW(db::open(missing, QStringLiteral("x")), db::Error);
    EXPECT_FALSE(QFile::exists(missing)) << "opening must never create a database";

    const QString text = dir.filePath(QStringLiteral("texto.mdb"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Standard Jet DB\0 this is not sqlite", 35);
    f.close();
    try {
        db::open(text, QStringLiteral("x"));
        FAIL();
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("não é um banco de dados"))) << e.message().toStdString();
    }
    // A file with SQLite's header but garbage after it.
    const QString broken = dir.filePath(QStringLiteral("quebrado.mdb"));
    QFile b(broken);
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    b.write(QByteArray("SQLite format 3\0", 16) + QByteArray(4096, '\x7f'));
    b.close();
    EXPECT_THROW(db::open(broken, QStringLiteral("x")), db::Error);
    EXPECT_FALSE(QSqlDatabase::contains(QStringLiteral("x")));
}

// Opening calls a file damaged only when it read it and found it so: bytes that are no SQLite
// database, or SQLite's own "damaged" on what it read. A file the desk cannot read (no read
// permission for its user, the disk or the network failing every read, or every read past the
// header) is said to be unreadable, with the system's reason, and is not called damaged; nor is
// an Access file (an old installation's Dados.mdb), which is said to be one.
TEST(OpenDatabase, CallsAFileDamagedOnlyWhenItReadIt)
{
    QTemporaryDir dir;
    const QString sound = dir.filePath(QStringLiteral("sound.mdb"));
    {
        QSqlDatabase d = db::create(sound, QStringLiteral("cria"));
        db::exec(d, QStringLiteral("CREATE TABLE t (v TEXT)"));
        db::exec(d, QStringLiteral("INSERT INTO t VALUES (?)"), {QString(9000, u'x')});
    }
    db::close(QStringLiteral("cria"));
    // An Access 2000 file as the club's is written, and the first page of an Access 2007 one.
    const QString jetFile = dir.filePath(QStringLiteral("jet.mdb"));
    {
        jet::Writer w(jetFile, {jet::parseCreateTable(QStringLiteral("CREATE TABLE Socios (Nome text(50))"))},
                      QDateTime(QDate(2026, 1, 10), QTime(9, 0)));
        w.append(0, {QStringLiteral("José")});
        w.finish();
    }
    QFile jet(jetFile);
    ASSERT_TRUE(jet.open(QIODevice::ReadOnly));
    const QByteArray access2000 = jet.readAll();
    const QByteArray access2007 = QByteArray("\x00\x01\x00\x00Standard ACE DB\x00", 20) + QByteArray(4076, '\0');
    const QString accessSaid = QStringLiteral("O arquivo \"%1\" é um banco de dados do Access (de uma instalação antiga ou de "
                                              "outro programa), que este programa não abre.\n"
                                              "Os dados de uma instalação antiga precisam ser migrados à parte para um "
                                              "banco de dados deste programa.");
    enum Reading { Plain, WriteOnly, EveryReadFails, ReadsPastTheHeaderFail };
    const struct {
        const char* what;
        QByteArray bytes; // the file's bytes; empty: the sound database
        Reading reading;
        bool damaged;
        QString said; // %1, where it stands: the file
    } cases[] = {
        {"another program's file", QByteArray("Standard Jet DB\0 this is not sqlite", 35), Plain, true,
         QStringLiteral("O arquivo \"%1\" não é um banco de dados do sistema.")},
        {"an Access 2000 file", access2000, Plain, false, accessSaid},
        {"an Access 2007 file", access2007, Plain, false, accessSaid},
        {"shorter than a header", "SQLite", Plain, true, QStringLiteral("O arquivo \"%1\" não é um banco de dados do sistema.")},
        {"SQLite's header over garbage", QByteArray("SQLite format 3\0", 16) + QByteArray(4096, '\x7f'), Plain, true,
         QStringLiteral("Erro no banco de dados: o arquivo do banco de dados está danificado.")},
        {"no permission to read",
         {},
         WriteOnly,
         false,
         testing_support::unreadableDatabase(QStringLiteral("%1"),
                                             QStringLiteral("não há permissão para ler o arquivo nesta estação"))},
        {"every read fails",
         {},
         EveryReadFails,
         false,
         testing_support::unreadableDatabase(QStringLiteral("%1"),
                                             QStringLiteral("houve uma falha de leitura no disco ou na rede"))},
        {"every read but the database's header fails",
         {},
         ReadsPastTheHeaderFail,
         false,
         testing_support::unreadableDatabase(QStringLiteral("%1"),
                                             QStringLiteral("houve uma falha de leitura no disco ou na rede"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = dir.filePath(QStringLiteral("Dados.mdb"));
        QFile::remove(file);
        if (c.bytes.isEmpty()) {
            ASSERT_TRUE(QFile::copy(sound, file));
        } else {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(c.bytes), c.bytes.size());
        }
        if (c.reading == WriteOnly)
            ASSERT_TRUE(testing_support::makeWriteOnly(file));
        std::optional<testing_support::FailingReads> failing;
        if (c.reading == EveryReadFails)
            failing.emplace(file);
        if (c.reading == ReadsPastTheHeaderFail)
            failing.emplace(file, 100);
        ASSERT_TRUE(!failing || failing->active());
        try {
            const testing_support::UnderFilePermissions asTheDesk;
            db::open(file, QStringLiteral("x"));
            ADD_FAILURE() << "opened";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.message().toStdString(), QString(c.said).replace(QLatin1String("%1"), file).toStdString());
            EXPECT_EQ(e.isDamaged(), c.damaged);
        }
        EXPECT_FALSE(QSqlDatabase::contains(QStringLiteral("x")));
        if (failing)
            EXPECT_GT(failing->failed(), 0);
    }
}

// Damage a statement finds, reading or writing, whichever way it ran (a query, rows read
// straight through SQLite, a read of whole columns), ends with the words the program gives for
// the file it found it in (here: steps for Dados.mdb alone); damage in another file, and any
// other failure, keep their own words.
TEST(OpenDatabase, DamageAStatementFindsEndsWithTheStepsForItsFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Dados.mdb"));
    qint64 from = 0;
    qint64 pageSize = 0;
    {
        QSqlDatabase d = db::create(file, QStringLiteral("cria"));
        db::exec(d, QStringLiteral("CREATE TABLE t (v TEXT)"));
        db::Transaction rows(d);
        for (int i = 0; i < 40; ++i)
            db::exec(d, QStringLiteral("INSERT INTO t VALUES (?)"), {QString(400, u'x')});
        rows.commit();
        pageSize = db::scalar(d, QStringLiteral("PRAGMA page_size")).toLongLong();
        from = (db::scalar(d, QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 't'")).toLongLong() - 1) * pageSize;
    }
    db::close(QStringLiteral("cria"));
    {
        // The table's first page becomes garbage; the file's own first page stays whole.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(from));
        ASSERT_EQ(f.write(QByteArray(pageSize, '\xff')), pageSize);
    }
    const QString other = dir.filePath(QStringLiteral("Outro.mdb"));
    ASSERT_TRUE(QFile::copy(file, other));
    struct NoSteps {
        ~NoSteps() { db::setDamageSteps({}); }
    } reset;
    db::setDamageSteps([](const db::Error&, const QString& damaged) {
        return QFileInfo(damaged).fileName() == QLatin1String("Dados.mdb") ? QStringLiteral("\n\nPassos para Dados.mdb.")
                                                                           : QString();
    });
    const QString damaged = QStringLiteral("Erro no banco de dados: o arquivo do banco de dados está danificado.");
    const struct {
        const char* what;
        std::function<void(const QSqlDatabase&)> run;
        bool damage;
    } ways[] = {
        {"a query", [](const QSqlDatabase& d) { db::exec(d, QStringLiteral("SELECT count(v) FROM t")); }, true},
        {"a write", [](const QSqlDatabase& d) { db::exec(d, QStringLiteral("INSERT INTO t VALUES ('y')")); }, true},
        {"rows read through SQLite",
         [](const QSqlDatabase& d) {
             db::Rows rows(d, QStringLiteral("SELECT v FROM t"));
             while (rows.next()) { }
         },
         true},
        {"whole columns", [](const QSqlDatabase& d) { db::readColumns(d, QStringLiteral("SELECT v FROM t"), {}, 1); }, true},
        {"a table that does not exist", [](const QSqlDatabase& d) { db::exec(d, QStringLiteral("SELECT * FROM nenhuma")); },
         false},
    };
    for (const QString& at : {file, other}) {
        const QSqlDatabase d = db::open(at, QStringLiteral("avariado"));
        for (const auto& way : ways) {
            SCOPED_TRACE(QFileInfo(at).fileName().toStdString() + ", " + way.what);
            try {
                way.run(d);
                ADD_FAILURE() << "no failure";
            } catch (const db::Error& e) {
                EXPECT_EQ(e.isDamaged(), way.damage);
                if (way.damage)
                    EXPECT_EQ(e.message(), at == file ? damaged + QStringLiteral("\n\nPassos para Dados.mdb.") : damaged);
                else
                    EXPECT_FALSE(e.message().contains(QStringLiteral("Passos"))) << e.message().toStdString();
            }
        }
    }
    db::close(QStringLiteral("avariado"));
}

// A lock one connection holds on a database file stays while another connection of the program
// opens the same file, checks it and closes it again (as a repair does while it keeps other desks
// out): the program never opens the file with a descriptor of its own, whose closing would drop
// every lock of the process on it.
TEST(OpenDatabase, AnotherOpeningOfTheFileKeepsTheLockAConnectionHolds)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Dados.mdb"));
    {
        QSqlDatabase d = db::create(file, QStringLiteral("cria"));
        db::exec(d, QStringLiteral("CREATE TABLE t (v INTEGER)"));
    }
    db::close(QStringLiteral("cria"));
    // Whether some lock of this process conflicts with a write lock of SQLite's "reserved" byte,
    // the one a connection that keeps writers out holds. Asked through an open file description
    // lock, which conflicts with the process's own locks; the descriptor's closing drops them,
    // so this is asked last.
    const auto reservedHeld = [&file] {
        const int fd = ::open(QFile::encodeName(file).constData(), O_RDWR | O_CLOEXEC);
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = 0x40000001;
        lock.l_len = 1;
        const bool asked = fd >= 0 && ::fcntl(fd, F_OFD_GETLK, &lock) == 0;
        if (fd >= 0)
            ::close(fd);
        return asked && lock.l_type != F_UNLCK;
    };
    {
        QSqlDatabase holder = db::open(file, QStringLiteral("segura"));
        db::exec(holder, QStringLiteral("BEGIN IMMEDIATE"));
        {
            QSqlDatabase other = db::open(file, QStringLiteral("outra"));
            EXPECT_EQ(db::scalar(other, QStringLiteral("SELECT count(*) FROM t")).toInt(), 0);
        }
        db::close(QStringLiteral("outra"));
        EXPECT_TRUE(db::isSqliteFile(file));
        EXPECT_TRUE(reservedHeld());
    }
    db::close(QStringLiteral("segura"));
}

TEST(OpenDatabase, OpensANewDatabaseWithForeignKeysOn)
{
    TempDatabase temp;
    EXPECT_EQ(db::scalar(QStringLiteral("PRAGMA foreign_keys")).toInt(), 1);
    EXPECT_EQ(db::scalar(QStringLiteral("PRAGMA synchronous")).toInt(), 2);
}

namespace {

// Every run has ended in its worker, and whatever answer one sent has been delivered.
void everyRunAnswered()
{
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(30000));
    QCoreApplication::sendPostedEvents();
}

} // namespace

TEST(BackgroundQuery, AnswersOnTheCallersThreadAndOnlyTheLatestRun)
{
    TempDatabase database;
    db::exec(QStringLiteral("CREATE TABLE Numeros (N INTEGER)"));
    db::exec(QStringLiteral("INSERT INTO Numeros VALUES (1), (2), (3), (4)"));
    db::BackgroundQuery query;
    QSignalSpy finished(&query, &db::BackgroundQuery::finished);
    QSignalSpy failed(&query, &db::BackgroundQuery::failed);
    // A second run replaces the first: only its answer arrives.
    query.start(QStringLiteral("SELECT COUNT(*) FROM Numeros"), {});
    query.start(QStringLiteral("SELECT COUNT(*) FROM Numeros WHERE N > ?"), {2});
    EXPECT_TRUE(query.isRunning());
    ASSERT_TRUE(finished.wait(5000));
    everyRunAnswered();
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), 2);
    EXPECT_FALSE(query.isRunning());
    // An error is told as such, in the program's words.
    query.start(QStringLiteral("SELECT COUNT(*) FROM NaoExiste"), {});
    ASSERT_TRUE(failed.wait(5000));
    EXPECT_TRUE(failed.at(0).at(0).toString().startsWith(QStringLiteral("Erro no banco de dados")));
    // A cancelled run answers nothing.
    query.start(QStringLiteral("SELECT COUNT(*) FROM Numeros"), {});
    query.cancel();
    everyRunAnswered();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(failed.count(), 1);
}

// What a failing statement tells the clerk: Portuguese words for what SQLite's code means (the
// database's own English text kept apart, for the support), and another desk holding the
// database said as such, alone.
TEST_F(MemoryDb, FailuresAreToldInPortuguese)
{
    db::execScript(database, QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, nome TEXT NOT NULL CHECK (nome <> 'x'));"
                                            "INSERT INTO t VALUES (1, 'a');"
                                            "CREATE TRIGGER regra BEFORE DELETE ON t BEGIN SELECT RAISE(ABORT, 'recusado pela regra'); END;"));
    struct Case {
        const char* sql;
        const char* message;
        const char* english; // part of the database's own text, kept apart
    };
    const Case cases[] = {
        {"INSERT INTO t VALUES (1, 'b')", "Erro no banco de dados: já existe um registro com estes dados.", "UNIQUE"},
        {"INSERT INTO t VALUES (2, NULL)", "Erro no banco de dados: um campo obrigatório ficou em branco.", "NOT NULL"},
        {"INSERT INTO t VALUES (3, 'x')", "Erro no banco de dados: um valor informado não é permitido.", "CHECK"},
        {"SELECT nada FROM t", "Erro no banco de dados: o comando não pôde ser executado (código 1).", "no such column"},
        // A trigger's refusal is said in its writer's words.
        {"DELETE FROM t", "Erro no banco de dados: recusado pela regra", "recusado pela regra"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        try {
            db::exec(database, QString::fromUtf8(c.sql));
            ADD_FAILURE() << "ran";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
            EXPECT_TRUE(e.databaseText().contains(QString::fromUtf8(c.english))) << e.databaseText().toStdString();
        }
    }
    // Codes that come from the file or from another desk, as SQLite reports them.
    struct Code {
        int code;
        QString message;
    };
    const Code codes[] = {
        {5, QStringLiteral("O banco de dados está em uso por outra estação. Tente novamente em alguns instantes.")},
        {6, QStringLiteral("O banco de dados está em uso por outra estação. Tente novamente em alguns instantes.")},
        {517, QStringLiteral("O banco de dados está em uso por outra estação. Tente novamente em alguns instantes.")},
        {13, QStringLiteral("Erro no banco de dados: o disco está cheio.")},
        {11, QStringLiteral("Erro no banco de dados: o arquivo do banco de dados está danificado.")},
        {26, QStringLiteral("Erro no banco de dados: o arquivo do banco de dados está danificado.")},
        {8, QStringLiteral("Erro no banco de dados: o arquivo do banco de dados, ou a sua pasta, está só para leitura nesta estação.")},
    };
    for (const Code& c : codes) {
        const db::Error e = db::failure(c.code, QStringLiteral("some English text"));
        EXPECT_EQ(e.message(), c.message) << c.code;
        EXPECT_EQ(e.isBusy(), c.code % 256 == 5 || c.code % 256 == 6) << c.code;
    }
}

// A connection whose file was replaced (a restore at another desk) knows it.
TEST(OpenDatabase, KnowsWhenItsFileWasReplaced)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Dados.mdb"));
    {
        QSqlDatabase d = db::create(file, QStringLiteral("troca"));
        db::exec(d, QStringLiteral("CREATE TABLE t (v INTEGER)"));
        EXPECT_FALSE(db::fileReplaced(d));
    }
    ASSERT_TRUE(QFile::copy(file, file + QStringLiteral(".novo")));
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QFile::rename(file + QStringLiteral(".novo"), file));
    QSqlDatabase d = QSqlDatabase::database(QStringLiteral("troca"), false);
    EXPECT_TRUE(db::fileReplaced(d));
    try {
        db::exec(d, QStringLiteral("INSERT INTO t VALUES (1)"));
        ADD_FAILURE() << "written into the replaced file";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("O banco de dados foi restaurado ou reparado em outra estação e nada foi "
                                              "gravado nesta.\nO banco de dados novo será aberto."));
    }
    d = QSqlDatabase();
    db::close(QStringLiteral("troca"));
}
