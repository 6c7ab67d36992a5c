// Lists read a page at a time: each page by a statement read to its end, nothing kept open
// between two pages, and the pages together give every row once, in the list's order, also
// when another desk writes in between.
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Paging.h"
#include "support/TempDatabase.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using testing_support::TempDatabase;

namespace {

QString S(const char* text)
{
    return QString::fromUtf8(text);
}

// How the page reader takes a query apart, written out by hand: the method and, read by key,
// each term of the order as "expression|collation|ASC or DESC".
TEST(PagedQueryShape, MethodAndOrderTermsOfEachKindOfQuery)
{
    struct Case {
        const char* what;
        const char* sql;
        db::PagedQuery::Method method;
        QStringList terms;
    };
    const Case cases[] = {
        {"plain order with a filter", "SELECT a, b FROM t WHERE a > ? ORDER BY b, a", db::PagedQuery::ByKey,
         {S("b||ASC"), S("a||ASC")}},
        {"alias and direction", "SELECT P.Patronal_ID, S.Descricao AS Setor FROM Patronais P LEFT JOIN Setores S ON "
                                "P.Setor_ID = S.Setor_ID WHERE P.Patronal_ID > 0 ORDER BY Setor DESC, P.Patronal_ID",
         db::PagedQuery::ByKey, {S("S.Descricao||DESC"), S("P.Patronal_ID||ASC")}},
        {"alias without AS", "SELECT substr(a, 1, 2) inicio, b FROM t ORDER BY inicio", db::PagedQuery::ByKey,
         {S("substr(a, 1, 2)||ASC")}},
        {"column number and collation", "SELECT Nome, Codigo FROM t ORDER BY 2, Nome COLLATE PTBR", db::PagedQuery::ByKey,
         {S("Codigo||ASC"), S("Nome|PTBR|ASC")}},
        {"quoted words and texts that look like clauses",
         "SELECT 'a;b' AS x, \"ORDER\" FROM t WHERE s = 'ORDER BY' -- ORDER BY y\n ORDER BY \"ORDER\" DESC;",
         db::PagedQuery::ByKey, {S("\"ORDER\"||DESC")}},
        {"order over an expression", "SELECT NossoNumero FROM Boletos B WHERE B.Periodo = ? ORDER BY CAST(B.NossoNumero AS INTEGER)",
         db::PagedQuery::ByKey, {S("CAST(B.NossoNumero AS INTEGER)||ASC")}},
        {"its own LIMIT", "SELECT x FROM t ORDER BY x LIMIT 10", db::PagedQuery::Whole, {}},
        {"named values", "SELECT x FROM t WHERE y = :y ORDER BY x", db::PagedQuery::Whole, {}},
        {"no order", "SELECT x FROM t WHERE y = ?", db::PagedQuery::ByOffset, {}},
        {"order only inside", "SELECT x FROM (SELECT x FROM t ORDER BY x)", db::PagedQuery::ByOffset, {}},
        {"compound", "SELECT x FROM a UNION SELECT x FROM b ORDER BY x", db::PagedQuery::ByOffset, {}},
        {"groups", "SELECT x, count(*) FROM t GROUP BY x ORDER BY x", db::PagedQuery::ByOffset, {}},
        {"a value in the order", "SELECT x FROM t ORDER BY CASE WHEN x = ? THEN 0 ELSE 1 END, x", db::PagedQuery::ByOffset, {}},
        {"NULLS LAST", "SELECT x FROM t ORDER BY x NULLS LAST", db::PagedQuery::ByOffset, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const db::PagedQuery q(S(c.sql), {});
        EXPECT_EQ(q.method(), c.method);
        QStringList terms;
        if (q.method() == db::PagedQuery::ByKey)
            for (const db::PagedQuery::Term& t : q.terms())
                terms << t.expression + u'|' + t.collation + (t.descending ? S("|DESC") : S("|ASC"));
        EXPECT_EQ(terms, c.terms);
    }
}

class Paging : public ::testing::Test {
protected:
    void SetUp() override
    {
        db::execScript(db::connection(), S("CREATE TABLE Pessoas (Id INTEGER PRIMARY KEY, Nome TEXT, Grupo INTEGER, Valor REAL);"
                                           "CREATE INDEX Pessoas_Nome ON Pessoas (Nome);"));
        // Names repeated, differing only in case or accents, missing; groups and amounts with
        // runs of equal values and NULLs, so that pages end inside runs of equal order values.
        const char* nomes[] = {"Ana", "ana", "ANA", "Ána", "Bruno", "Bruno", "Bruno", nullptr, nullptr, "Carla",
                               "Davi", "davi", "Érica", "erica", "Fábio", "Zé", "ze", "Bruno", "Ana", nullptr};
        for (int i = 0; i < 60; ++i) {
            const char* nome = nomes[i % 20];
            db::exec(S("INSERT INTO Pessoas (Id, Nome, Grupo, Valor) VALUES (?, ?, ?, ?)"),
                     {i + 1, nome ? QVariant(S(nome)) : QVariant(QMetaType(QMetaType::QString)),
                      i % 7 == 0 ? QVariant() : QVariant(i % 3), i % 5 == 0 ? QVariant() : QVariant((i % 4) * 2.5)});
        }
        other = db::open(database.file(), S("outra"));
        db::exec(other, S("PRAGMA busy_timeout = 100"));
    }
    void TearDown() override
    {
        other = QSqlDatabase();
        db::close(S("outra"));
    }

    // Every row of the list, `page` rows at a time (0: all at once): the ids and, as the order
    // compares them, the values of the order.
    static QPair<QList<int>, QStringList> read(const QString& sql, int page, const std::function<void()>& between = {})
    {
        db::Dataset ds;
        ds.setPageSize(page);
        ds.setQuery(sql);
        ds.open();
        while (ds.canFetchMore()) {
            if (between)
                between();
            EXPECT_GT(ds.fetchMore(), 0);
        }
        QPair<QList<int>, QStringList> out;
        for (int r = 0; r < ds.recordCount(); ++r) {
            out.first << ds.valueAt(r, S("Id")).toInt();
            out.second << ds.valueAt(r, S("Chave")).toString();
        }
        return out;
    }

    TempDatabase database;
    QSqlDatabase other;
};

// Page by page the list is the list read whole: each row once, the order's values in the same
// sequence, whatever the order and however the pages fall across runs of equal values.
TEST_F(Paging, PagesTogetherAreTheWholeListInItsOrder)
{
    struct Case {
        const char* order;
        const char* key; // the order's values as the order compares them
    };
    const Case cases[] = {
        {"Id", "Id"},
        {"Nome, Id", "coalesce(Nome, '-') || '/' || Id"},
        {"Nome COLLATE PTBR", "lower(coalesce(Nome, '-'))"},
        {"Nome COLLATE PTBR DESC, Grupo", "lower(coalesce(Nome, '-')) || '/' || coalesce(Grupo, '-')"},
        {"Grupo DESC, Valor", "coalesce(Grupo, '-') || '/' || coalesce(Valor, '-')"},
        {"Valor DESC", "coalesce(Valor, '-')"},
        {"Nome COLLATE NOCASE, Grupo DESC", "lower(coalesce(Nome, '-')) || '/' || coalesce(Grupo, '-')"},
        {"2 COLLATE NOCASE, Grupo", "lower(coalesce(Nome, '-')) || '/' || coalesce(Grupo, '-')"}, // 2: the name
        {"Nome || '%2', Id", "coalesce(Nome, '-') || '/' || Id"}, // marks of text formatting in the SQL
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        const QString sql =
            S("SELECT Id, Nome, Grupo, Valor, %1 AS Chave FROM Pessoas WHERE Id > 0 ORDER BY %2").arg(S(c.key), S(c.order));
        const auto whole = read(sql, 0);
        ASSERT_EQ(whole.first.size(), 60);
        for (const int page : {1, 2, 3, 7}) {
            SCOPED_TRACE(page);
            const auto paged = read(sql, page);
            EXPECT_EQ(paged.second, whole.second);
            QList<int> ids = paged.first;
            std::sort(ids.begin(), ids.end());
            QList<int> all;
            for (int i = 1; i <= 60; ++i)
                all << i;
            EXPECT_EQ(ids, all);
        }
    }
}

// Between two pages another desk inserts and deletes rows before and after the place reached:
// the rows after it come each once, the new ones after it among them, none repeated or lost.
TEST_F(Paging, WritesOfAnotherDeskBetweenPagesNeitherRepeatNorSkipRows)
{
    const QString sql = S("SELECT Id, Nome AS Chave FROM Pessoas ORDER BY Nome COLLATE PTBR, Id");
    db::Dataset ds;
    ds.setPageSize(10);
    ds.setQuery(sql);
    ds.open();
    ASSERT_TRUE(ds.canFetchMore());
    const QString lastShown = ds.valueAt(9, S("Chave")).toString();
    const int lastId = ds.valueAt(9, S("Id")).toInt();
    // Before the place reached: two new rows and one deleted. After it: one new row.
    db::exec(other, S("INSERT INTO Pessoas (Id, Nome) VALUES (101, 'Aaron'), (102, 'Abel'), (103, 'Xavier')"));
    const int firstShownId = ds.valueAt(0, S("Id")).toInt();
    db::exec(other, S("DELETE FROM Pessoas WHERE Id = ?"), {firstShownId});
    while (ds.canFetchMore())
        ds.fetchMore();
    QList<int> ids;
    for (int r = 0; r < ds.recordCount(); ++r)
        ids << ds.valueAt(r, S("Id")).toInt();
    // What the list should show: its first page, then every row now after the place reached.
    QList<int> expected = ids.mid(0, 10);
    QSqlQuery after = db::exec(S("SELECT Id FROM Pessoas WHERE Nome COLLATE PTBR > ? OR (Nome COLLATE PTBR = ? AND Id > ?) "
                                 "ORDER BY Nome COLLATE PTBR, Id"),
                               {lastShown, lastShown, lastId});
    while (after.next())
        expected << after.value(0).toInt();
    EXPECT_EQ(ids, expected);
    EXPECT_TRUE(ids.contains(103));
    EXPECT_FALSE(ids.mid(10).contains(101));
}

// While a list shows a page with more rows to come, another desk writes at once: the page's
// statement was read to its end and let go before the rows were shown.
TEST_F(Paging, NothingHeldBetweenPages)
{
    struct Case {
        const char* what;
        const char* sql;
    };
    const Case cases[] = {
        {"read by key", "SELECT Id, Nome FROM Pessoas ORDER BY Nome, Id"},
        {"read by offset", "SELECT Id, Nome FROM Pessoas"},
        {"compound", "SELECT Id, Nome FROM Pessoas WHERE Id <= 30 UNION ALL SELECT Id, Nome FROM Pessoas WHERE Id > 30"},
    };
    int novo = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db::Dataset ds;
        ds.setPageSize(5);
        ds.setQuery(S(c.sql));
        ds.open();
        for (int page = 0; page < 2; ++page) {
            ASSERT_TRUE(ds.canFetchMore());
            QSqlQuery write(other);
            ASSERT_TRUE(write.exec(S("BEGIN IMMEDIATE")));
            ASSERT_TRUE(write.exec(S("INSERT INTO Pessoas (Id, Nome) VALUES (%1, 'Nova')").arg(++novo)));
            EXPECT_TRUE(write.exec(S("COMMIT"))) << write.lastError().text().toStdString();
            write.exec(S("ROLLBACK"));
            ds.fetchMore();
        }
    }
}

// An editor's record read by key and its grid of rows read as they are shown hold nothing
// either, whatever row the clerk stands on.
TEST_F(Paging, EditorsReadingRecordsHoldNothing)
{
    db::Dataset ds;
    ds.setTable(S("Pessoas"), {}, S("Nome"));
    ds.open();
    ds.moveTo(10);
    ds.valueAt(30, S("Nome"));
    QSqlQuery write(other);
    EXPECT_TRUE(write.exec(S("UPDATE Pessoas SET Grupo = 9 WHERE Id = 1"))) << write.lastError().text().toStdString();
}

} // namespace
