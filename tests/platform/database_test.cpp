#include "platform/db/BackgroundQuery.h"
#include "platform/db/Database.h"
#include "platform/db/Rows.h"
#include "support/TempDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThreadPool>
#include <gtest/gtest.h>
#include <limits>
#include <optional>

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
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(db::likeMatch(QStringLiteral("%a%a%a%a%a%a%a%a%b"), as));
    EXPECT_FALSE(db::likeMatch(QStringLiteral("%a%a%a%a%a%a%a%a%a%a%a%a%a%a%a%a%b"), longText));
    EXPECT_FALSE(db::likeMatch(QStringLiteral("%_%_%_%_%_%_%_%_%_%_%b"), longText));
    EXPECT_TRUE(db::likeMatch(QStringLiteral("%a%a%a%a%a%a%a%a%a"), longText));
    EXPECT_LT(clock.elapsed(), 200);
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
// at once. (Each side's fastest of a few runs, so that a busy machine slows both alike.)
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
    const auto fastest = [this](const QString& pattern) {
        qint64 best = std::numeric_limits<qint64>::max();
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer clock;
            clock.start();
            EXPECT_EQ(db::scalar(database, QStringLiteral("SELECT count(*) FROM t WHERE nome LIKE ?"), {pattern}).toInt(), 0);
            best = std::min(best, clock.nsecsElapsed());
        }
        return double(best);
    };
    const double shortOne = fastest(QStringLiteral("%k%"));
    QString names = QStringLiteral("%");
    QString alternate;
    while (names.size() < 10000)
        names += QStringLiteral("jose da silva ");
    while (alternate.size() < 10000)
        alternate += QStringLiteral("%a");
    for (const QString& pattern : {names + u'k', alternate + u'k', QString(10000, u'%') + u'k' + QString(10000, u'_')}) {
        const double ratio = fastest(pattern) / shortOne;
        EXPECT_LT(ratio, 3.0) << pattern.left(20).toStdString() << "... (" << pattern.size() << " characters)";
    }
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
        EXPECT_EQ(e.message(), QStringLiteral("O banco de dados foi restaurado em outra estação e nada foi gravado nesta.\n"
                                              "O banco de dados restaurado será aberto."));
    }
    d = QSqlDatabase();
    db::close(QStringLiteral("troca"));
}
