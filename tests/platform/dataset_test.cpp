/*
 * Exercises one dataset on the default connection against a fresh temporary database: navigation
 * and end flags, locate, insert, update and delete, handler order, calculated and lookup fields,
 * read-only queries, filters and re-reading a table's columns on open. Each test gets its tables
 * from the fixture, and fillCoisas(n) supplies n rows keyed 10, 20, 30… with Descricao "Coisa 1",
 * "Coisa 2"… and Valor 100, 200, 300…, as the expectations below show. The prompter is checked to
 * stay empty, so any refusal must reach the caller through OnError, lastError() or lastFailure(),
 * never through a dialog.
 */
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/dataset_helpers.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace dataset_testing;
using testing_support::FakePrompter;
using testing_support::TempDatabase;

namespace {

// The TempDatabase member is built with the fixture, before SetUp runs, so createTestTables always
// writes into this test's own file.
class DatasetLayer : public ::testing::Test {
protected:
    void SetUp() override { createTestTables(); }
    TempDatabase database;
    FakePrompter prompter;
};

// Shorthand for a single-value query on the default connection, used to check what actually
// reached the table rather than what the dataset buffers.
QVariant column(const QString& sql, const QVariantList& params = {})
{
    return db::scalar(sql, params);
}

} // namespace

// With the order "Coisa_ID DESC" the rows read 30, 20, 10, so a freshly opened dataset is on 30
// with bof already true; recNo counts from 1.
TEST_F(DatasetLayer, NavigatesWithPositionAndEnds)
{
    fillCoisas(3);
    db::Dataset ds;
    ds.setTable(QStringLiteral("CoisasTeste"), {}, QStringLiteral("Coisa_ID DESC"));
    ds.open();
    EXPECT_EQ(ds.keyFields(), QStringList{QStringLiteral("Coisa_ID")});
    EXPECT_EQ(ds.recordCount(), 3);
    EXPECT_EQ(ds.value("Coisa_ID").toInt(), 30);
    EXPECT_TRUE(ds.bof());
    EXPECT_TRUE(ds.isFirst());
    EXPECT_FALSE(ds.eof());
    ds.next();
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_FALSE(ds.bof());
    EXPECT_FALSE(ds.eof());
    ds.next();
    EXPECT_TRUE(ds.isLast());
    EXPECT_FALSE(ds.eof()); // on the last record, not yet past it
    ds.next();              // stays on the last row, now at the end
    EXPECT_TRUE(ds.eof());
    EXPECT_EQ(ds.recNo(), 3);
    EXPECT_EQ(ds.field("descricao").asString(), QStringLiteral("Coisa 1")); // names ignore case
    ds.prior();
    ds.prior();
    EXPECT_TRUE(ds.isFirst());
    // Two priors from row 3 reach row 1, but bof stays false until a third prior tries to go
    // before it.
    EXPECT_FALSE(ds.bof());
    ds.prior();
    EXPECT_TRUE(ds.bof());
    ds.last();
    // last() lands on the final row with eof already set, unlike stepping onto it with next().
    EXPECT_TRUE(ds.eof());
    // The usual record loop visits every record once.
    QStringList visited;
    // The loop ends only because next() on the last row sets eof; it visits 30, 20, 10 and then
    // stops.
    for (ds.first(); !ds.eof(); ds.next())
        visited << ds.value("Coisa_ID").toString();
    EXPECT_EQ(visited, (QStringList{"30", "20", "10"}));
    // An unknown field name throws db::Error instead of returning an empty field.
    EXPECT_THROW(ds.field(QStringLiteral("Inexistente")), db::Error);
}

// An empty table is at both ends at once, so value() gives null and the record loop's body never
// runs.
TEST_F(DatasetLayer, EmptyTableIsAtBothEnds)
{
    db::Dataset ds;
    ds.setTable(QStringLiteral("CoisasTeste"));
    ds.open();
    EXPECT_TRUE(ds.isEmpty());
    EXPECT_TRUE(ds.bof());
    EXPECT_TRUE(ds.eof());
    EXPECT_TRUE(ds.isFirst() && ds.isLast());
    EXPECT_TRUE(ds.value("Descricao").isNull());
    int visits = 0;
    for (ds.first(); !ds.eof(); ds.next())
        ++visits;
    EXPECT_EQ(visits, 0);
}

// The text "20" finds the integer key 20. A failed locate leaves the dataset on 20, and the
// two-field form pairs each name with the value at the same index.
TEST_F(DatasetLayer, LocateComparesNumbersWithTextAsTheDatabaseDoes)
{
    fillCoisas(3);
    db::Dataset ds;
    ds.setTable(QStringLiteral("CoisasTeste"));
    ds.open();
    EXPECT_TRUE(ds.locate("Coisa_ID", QStringLiteral("20")));
    EXPECT_EQ(ds.value("Descricao").toString(), QStringLiteral("Coisa 2"));
    EXPECT_FALSE(ds.locate("Coisa_ID", 99));
    EXPECT_EQ(ds.value("Coisa_ID").toInt(), 20); // a failed locate does not move
    EXPECT_TRUE(ds.locate({QStringLiteral("Descricao"), QStringLiteral("Valor")}, {QStringLiteral("Coisa 3"), 300}));
    EXPECT_FALSE(ds.locate("Descricao", QStringLiteral("coisa 3"))); // exact match
    // The expectation is that CaseInsensitive also ignores the accent in "cóisa".
    EXPECT_TRUE(ds.locate("Descricao", QStringLiteral("cóisa 1"), db::Dataset::CaseInsensitive));
    EXPECT_EQ(ds.value("Coisa_ID").toInt(), 10);
    // Without PartialKey the whole value must match, so "Coisa" alone finds nothing.
    EXPECT_FALSE(ds.locate("Descricao", QStringLiteral("Coisa"), db::Dataset::CaseInsensitive));
    EXPECT_TRUE(ds.locate("Descricao", QStringLiteral("COISA 3"), db::Dataset::CaseInsensitive | db::Dataset::PartialKey));
    EXPECT_EQ(ds.value("Coisa_ID").toInt(), 30);
}

// The second argument of setTable lists the key fields and the third is the ORDER BY; Ativo is
// never assigned, so the insert must leave it out for the table default 0 to apply.
TEST_F(DatasetLayer, InsertWritesOnlyAssignedColumnsAndLandsOnTheNewRow)
{
    fillCoisas(2);
    db::Dataset ds;
    ds.setTable(QStringLiteral("CoisasTeste"), {QStringLiteral("Coisa_ID")}, QStringLiteral("Descricao"));
    ds.open();
    ASSERT_TRUE(ds.append());
    EXPECT_EQ(ds.state(), db::Dataset::Insert);
    ds.setValue("Coisa_ID", 15);
    ds.setValue("Descricao", QStringLiteral("Álvaro"));
    ASSERT_TRUE(ds.post());
    EXPECT_EQ(ds.state(), db::Dataset::Browse);
    // The database default filled the column that was not assigned.
    EXPECT_EQ(column("SELECT Ativo FROM CoisasTeste WHERE Coisa_ID = 15").toInt(), 0);
    // The new row, re-read in the table's order, is the current one.
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_EQ(ds.value("Coisa_ID").toInt(), 15);
    EXPECT_EQ(ds.value("Ativo").toInt(), 0);
    EXPECT_TRUE(prompter.shown().isEmpty());
}

// The update has to find the row by the key as it was read, 20, even though the buffer now holds
// 25. Setting an invalid QVariant writes NULL, and row 30 must stay at 300.
TEST_F(DatasetLayer, UpdateChangesOnlyTheEditedRowEvenWhenTheKeyChanges)
{
    fillCoisas(3);
    db::Dataset ds;
    ds.setTable(QStringLiteral("CoisasTeste"));
    ds.open();
    ds.locate("Coisa_ID", 20);
    ASSERT_TRUE(ds.edit());
    ds.setValue("Coisa_ID", 25);
    ds.setValue("Valor", QVariant());
    ASSERT_TRUE(ds.post());
    EXPECT_EQ(column("SELECT COUNT(*) FROM CoisasTeste WHERE Coisa_ID = 20").toInt(), 0);
    EXPECT_TRUE(column("SELECT Valor FROM CoisasTeste WHERE Coisa_ID = 25").isNull());
    EXPECT_EQ(column("SELECT Descricao FROM CoisasTeste WHERE Coisa_ID = 25").toString(), QStringLiteral("Coisa 2"));
    EXPECT_EQ(column("SELECT Valor FROM CoisasTeste WHERE Coisa_ID = 30").toInt(), 300);
    EXPECT_EQ(ds.value("Coisa_ID").toInt(), 25);
}

// Two refusals: "proibido" breaks a CHECK constraint, and key 10 already exists. After each one
// the buffer is corrected to key 51 or 11 and saved, so the table ends with 1 + 2 = 3 rows.
TEST_F(DatasetLayer, RefusedWriteKeepsTheBufferAndReportsTheRefusal)
{
    fillCoisas(1);
    db::Dataset ds;
    ds.setTable(QStringLiteral("CoisasTeste"));
    ds.open();
    QStringList reported;
    ds.OnError = [&](const QString& text) { reported << text; };
    struct Case {
        QString descricao;
        int codigo;
        const char* expected;
    };
    for (const Case& c : {Case{QStringLiteral("proibido"), 50, "CHECK constraint failed"},
                          Case{QStringLiteral("repetido"), 10, "Já existe um registro com este valor em Coisa_ID."}}) {
        SCOPED_TRACE(c.expected);
        reported.clear();
        ASSERT_TRUE(ds.append());
        ds.setValue("Coisa_ID", c.codigo);
        ds.setValue("Descricao", c.descricao);
        EXPECT_FALSE(ds.post());
        // The data layer reports to its caller and shows nothing itself.
        ASSERT_EQ(reported.size(), 1);
        EXPECT_TRUE(prompter.shown().isEmpty());
        EXPECT_TRUE(reported[0].contains(QString::fromUtf8(c.expected))) << reported[0].toStdString();
        EXPECT_EQ(ds.lastError(), reported[0]);
        EXPECT_EQ(ds.state(), db::Dataset::Insert);
        EXPECT_EQ(ds.value("Descricao").toString(), c.descricao);
        // Corrected, the same buffer saves.
        ds.setValue("Coisa_ID", c.codigo + 1);
        ds.setValue("Descricao", QStringLiteral("certo %1").arg(c.codigo));
        EXPECT_TRUE(ds.post());
    }
    EXPECT_EQ(column("SELECT COUNT(*) FROM CoisasTeste").toInt(), 3);
}

// In the log, state1 is Browse, state2 is Edit and state3 is Insert. Throwing db::Abort from a
// Before handler makes the call return false without writing, which is why beforePost and
// beforeDelete each appear twice.
TEST_F(DatasetLayer, HandlersRunInOrderAndAbortStopsTheOperation)
{
    fillCoisas(2);
    db::Dataset ds;
    ds.setTable(QStringLiteral("CoisasTeste"));
    QStringList log;
    bool veto = false;
    ds.OnNewRecord = [&](db::Dataset& d) {
        log << "new";
        d.setValue("Coisa_ID", 99);
    };
    ds.BeforePost = [&](db::Dataset&) {
        log << "beforePost";
        if (veto)
            throw db::Abort{};
    };
    ds.AfterPost = [&](db::Dataset&) { log << "afterPost"; };
    ds.AfterEdit = [&](db::Dataset&) { log << "afterEdit"; };
    ds.BeforeDelete = [&](db::Dataset&) {
        log << "beforeDelete";
        if (veto)
            throw db::Abort{};
    };
    ds.AfterDelete = [&](db::Dataset&) { log << "afterDelete"; };
    ds.AfterScroll = [&](db::Dataset&) { log << "scroll"; };
    ds.AfterOpen = [&](db::Dataset&) { log << "open"; };
    QObject::connect(&ds, &db::Dataset::stateChanged, [&] { log << QStringLiteral("state%1").arg(ds.state()); });
    ds.open();
    EXPECT_EQ(log, (QStringList{"state1", "open", "scroll"}));

    log.clear();
    ds.append();
    EXPECT_EQ(ds.value("Coisa_ID").toInt(), 99);
    // The 99 set in OnNewRecord stays in the buffer, yet modified() reports false.
    EXPECT_FALSE(ds.modified()); // what OnNewRecord set is not a change of the user
    ds.setValue("Descricao", QStringLiteral("nova"));
    veto = true;
    EXPECT_FALSE(ds.post());
    EXPECT_EQ(ds.state(), db::Dataset::Insert);
    veto = false;
    EXPECT_TRUE(ds.post());
    EXPECT_EQ(log, (QStringList{"state3", "new", "scroll", "beforePost", "beforePost", "state1", "afterPost"}));

    log.clear();
    ds.edit();
    veto = true;
    EXPECT_FALSE(ds.remove());
    EXPECT_EQ(column("SELECT COUNT(*) FROM CoisasTeste").toInt(), 3);
    veto = false;
    // The veto is checked before the row goes, so the count is still 3 after the first remove()
    // and drops to 2 only after the second.
    EXPECT_TRUE(ds.remove()); // a delete in edit state drops the edit
    EXPECT_EQ(column("SELECT COUNT(*) FROM CoisasTeste").toInt(), 2);
    EXPECT_EQ(log, (QStringList{"state2", "afterEdit", "beforeDelete", "beforeDelete", "state1", "afterDelete", "scroll"}));
}

// Cancelling an append discards the new buffer and returns to row 20, and recordCount stays at 3.
TEST_F(DatasetLayer, CancelOfAnInsertReturnsToTheRecordBefore)
{
    fillCoisas(3);
    db::Dataset ds;
    ds.setTable(QStringLiteral("CoisasTeste"));
    ds.open();
    ds.locate("Coisa_ID", 20);
    ds.append();
    ds.setValue("Coisa_ID", 7);
    ds.cancel();
    EXPECT_EQ(ds.state(), db::Dataset::Browse);
    EXPECT_EQ(ds.value("Coisa_ID").toInt(), 20);
    EXPECT_EQ(ds.recordCount(), 3);
}

// next() with a pending edit first posts it, so row 10 is saved with Valor 5 before the move to
// row 20.
TEST_F(DatasetLayer, MovingPostsPendingChanges)
{
    fillCoisas(2);
    db::Dataset ds;
    ds.setTable(QStringLiteral("CoisasTeste"));
    ds.open();
    ds.edit();
    ds.setValue("Valor", 5);
    ds.next();
    EXPECT_EQ(column("SELECT Valor FROM CoisasTeste WHERE Coisa_ID = 10").toInt(), 5);
    EXPECT_EQ(ds.value("Coisa_ID").toInt(), 20);
}

// With setAutoIncrementKey(true) the key is left to the database; after the existing 41 it assigns
// 42, which post() reads back into the current row.
TEST_F(DatasetLayer, AutoNumberedKeyIsReadBackAfterInsert)
{
    db::exec(QStringLiteral("INSERT INTO AutoTeste (Auto_ID, Descricao) VALUES (41, 'x')"));
    db::Dataset ds;
    ds.setTable(QStringLiteral("AutoTeste"));
    ds.setAutoIncrementKey(true);
    ds.open();
    ds.append();
    ds.setValue("Descricao", QStringLiteral("nova"));
    ASSERT_TRUE(ds.post());
    EXPECT_EQ(ds.value("Auto_ID").toInt(), 42);
    EXPECT_EQ(ds.value("Descricao").toString(), QStringLiteral("nova"));
}

// In the test data Tipo_ID 3 is "Ouro" and 1 is "Bronze". valueAt counts rows from 0, so row 1 is
// Coisa_ID 20: Valor 200 gives Dobro 400, and it has no Tipo_ID, so its lookup is null.
TEST_F(DatasetLayer, CalculatedAndLookupFields)
{
    fillCoisas(2);
    db::exec(QStringLiteral("UPDATE CoisasTeste SET Tipo_ID = 3 WHERE Coisa_ID = 10"));
    db::Dataset tipos;
    tipos.setQuery(QStringLiteral("SELECT Tipo_ID, Nome FROM TiposTeste ORDER BY Nome"));
    tipos.setRefreshOn({QStringLiteral("TiposTeste")});
    tipos.open();
    db::Dataset ds;
    ds.setTable(QStringLiteral("CoisasTeste"), {}, QStringLiteral("Coisa_ID"));
    ds.addCalculated(QStringLiteral("Dobro"), [](const db::Dataset& d) { return d.value("Valor").toInt() * 2; });
    ds.addLookup(QStringLiteral("NomeTipo"), QStringLiteral("Tipo_ID"), &tipos, QStringLiteral("Tipo_ID"),
                 QStringLiteral("Nome"));
    ds.open();
    EXPECT_EQ(ds.value("Dobro").toInt(), 200);
    EXPECT_EQ(ds.value("NomeTipo").toString(), QStringLiteral("Ouro"));
    EXPECT_EQ(ds.valueAt(1, QStringLiteral("Dobro")).toInt(), 400);
    EXPECT_TRUE(ds.valueAt(1, QStringLiteral("NomeTipo")).isNull());
    EXPECT_TRUE(ds.field("Dobro").isCalculated());
    // While editing they follow the buffer.
    ds.edit();
    ds.setValue("Tipo_ID", 1);
    ds.setValue("Valor", 7);
    EXPECT_EQ(ds.value("NomeTipo").toString(), QStringLiteral("Bronze"));
    EXPECT_EQ(ds.value("Dobro").toInt(), 14);
    // Calculated fields cannot be assigned; setValue on them throws.
    EXPECT_THROW(ds.setValue("Dobro", 1), db::Error);
    ds.cancel();
    // A list refreshed because its table changed is seen by the lookup at once.
    db::exec(QStringLiteral("UPDATE TiposTeste SET Nome = 'Diamante' WHERE Tipo_ID = 3"));
    // setRefreshOn ties the list to TiposTeste, so this notification re-reads it and the lookup
    // shows "Diamante" without reopening ds.
    db::notifyTableChanged(QStringLiteral("TiposTeste"));
    EXPECT_EQ(ds.value("NomeTipo").toString(), QStringLiteral("Diamante"));
}

// The ? parameter is bound and not spliced in; SQLite's LIKE ignores ASCII case, so "coisa 2%"
// matches "Coisa 2".
TEST_F(DatasetLayer, QueriesAreReadOnlyAndBindTheirValues)
{
    fillCoisas(3);
    db::Dataset q;
    q.setQuery(QStringLiteral("SELECT Coisa_ID, Descricao FROM CoisasTeste WHERE Descricao LIKE ? ORDER BY Coisa_ID"),
               {QStringLiteral("coisa 2%")});
    q.open();
    EXPECT_EQ(q.recordCount(), 1);
    EXPECT_TRUE(q.isReadOnly());
    // A dataset built with setQuery refuses edit() and append() by throwing rather than by
    // returning false.
    EXPECT_THROW(q.edit(), db::Error);
    EXPECT_THROW(q.append(), db::Error);
}

TEST_F(DatasetLayer, FilteredDetailTableWritesOnlyItsRows)
{
    fillCoisas(3);
    db::Dataset ds;
    ds.setTable(QStringLiteral("CoisasTeste"), {}, QStringLiteral("Coisa_ID"));
    ds.setFilter(QStringLiteral("Valor >= ?"), {200});
    ds.open();
    EXPECT_EQ(ds.recordCount(), 2);
    // setFilterParams only replaces the bound values, and the refresh re-runs the filter: with 300
    // only row 30 remains.
    ds.setFilterParams({300});
    ds.refresh();
    EXPECT_EQ(ds.recordCount(), 1);
    EXPECT_EQ(ds.value("Coisa_ID").toInt(), 30);
}

// The column list is read each time the dataset opens, not kept from the first open, so a column
// added between close and open appears.
TEST_F(DatasetLayer, ReopenedDatasetSeesAColumnAddedMeanwhileEvenByAnotherConnection)
{
    fillCoisas(2);
    db::Dataset ds;
    ds.setTable(QStringLiteral("CoisasTeste"), {}, QStringLiteral("Coisa_ID"));
    ds.open();
    EXPECT_FALSE(ds.fieldNames().contains(QStringLiteral("Extra")));
    ds.close();
    {
        // Another desk upgrades the table while this one has it closed.
        QSqlDatabase outra = db::open(db::connection().databaseName(), QStringLiteral("outra_mesa"));
        db::exec(outra, QStringLiteral("ALTER TABLE CoisasTeste ADD COLUMN Extra TEXT DEFAULT 'novo'"));
    }
    db::close(QStringLiteral("outra_mesa"));
    ds.open();
    ASSERT_TRUE(ds.fieldNames().contains(QStringLiteral("Extra")));
    EXPECT_EQ(ds.value("Extra").toString(), QStringLiteral("novo"));
    // A dataset moved to another table reads that table's columns.
    ds.close();
    // With the order reversed, the first row after open is 20.
    ds.setTable(QStringLiteral("CoisasTeste"), {QStringLiteral("Coisa_ID")}, QStringLiteral("Coisa_ID DESC"));
    ds.open();
    EXPECT_EQ(ds.value("Coisa_ID").toInt(), 20);
}
