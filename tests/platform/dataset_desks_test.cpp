// Two desks on one database file: each dataset writes through its own connection, the way two
// clerks' programs do, and neither may lose or overwrite what the other saved meanwhile.
#include "platform/db/Dataset.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/dataset_helpers.h"

#include <gtest/gtest.h>

using namespace dataset_testing;
using testing_support::FakePrompter;
using testing_support::TempDatabase;

namespace {

const QString kDesk2 = QStringLiteral("desk2");

class TwoDesks : public ::testing::Test {
protected:
    void SetUp() override
    {
        createTestTables();
        db::execScript(db::connection(),
                       QStringLiteral("CREATE TABLE AgendaTeste (DataHora TEXT NOT NULL, DentistaID INTEGER NOT NULL,"
                                      "  Paciente TEXT, PRIMARY KEY (DataHora, DentistaID));"
                                      "CREATE TABLE AuditoriaTeste (Linha INTEGER PRIMARY KEY, Descricao TEXT);"));
        fillCoisas(2);
        other = db::open(database.file(), kDesk2);
    }
    void TearDown() override
    {
        other = QSqlDatabase();
        db::close(kDesk2);
    }
    // The appointment table as each desk sees it: desk2 through the other connection.
    static void openBook(db::Dataset& desk1, db::Dataset& desk2)
    {
        desk2.setConnectionName(kDesk2);
        for (db::Dataset* ds : {&desk1, &desk2}) {
            ds->setTable(QStringLiteral("AgendaTeste"));
            ds->open();
        }
    }
    // What the other desk changes meanwhile, on its own connection.
    void otherDesk(const QString& sql, const QVariantList& params = {}) { db::exec(other, sql, params); }
    static int count(const QString& sql, const QVariantList& params = {}) { return db::scalar(sql, params).toInt(); }

    TempDatabase database;
    FakePrompter prompter;
    QSqlDatabase other;
};

} // namespace

// An edit is saved only while the values it read are still there, as far as the update mode
// looks; what the other desk wrote is never overwritten unseen.
TEST_F(TwoDesks, EditOfARowChangedMeanwhileFollowsTheUpdateMode)
{
    struct Case {
        const char* name;
        db::Dataset::UpdateMode mode;
        const char* otherChange; // run by the other desk on row 10 between edit() and post()
        bool saved;
    };
    const Case cases[] = {
        {"key only: the last one wins", db::Dataset::KeyOnly, "UPDATE CoisasTeste SET Valor = 7 WHERE Coisa_ID = 10", true},
        {"changed: same column", db::Dataset::Changed, "UPDATE CoisasTeste SET Valor = 7 WHERE Coisa_ID = 10", false},
        {"changed: another column", db::Dataset::Changed, "UPDATE CoisasTeste SET Obs = 'x' WHERE Coisa_ID = 10", true},
        {"changed: only the case of a text", db::Dataset::Changed,
         "UPDATE CoisasTeste SET Descricao = 'COISA 1' WHERE Coisa_ID = 10", false},
        {"changed: null filled in", db::Dataset::Changed, "UPDATE CoisasTeste SET Data = '2026-01-02' WHERE Coisa_ID = 10",
         false},
        {"all: another column", db::Dataset::All, "UPDATE CoisasTeste SET Obs = 'x' WHERE Coisa_ID = 10", false},
        {"all: nothing changed", db::Dataset::All, "UPDATE CoisasTeste SET Obs = NULL WHERE Coisa_ID = 99", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db::exec(QStringLiteral("UPDATE CoisasTeste SET Descricao = 'Coisa 1', Valor = 100, Obs = NULL, Data = NULL"
                                " WHERE Coisa_ID = 10"));
        db::Dataset ds;
        ds.setTable(QStringLiteral("CoisasTeste"));
        ds.setUpdateMode(c.mode);
        QStringList reported;
        ds.OnError = [&](const QString& text) { reported << text; };
        ds.open();
        ASSERT_TRUE(ds.locate("Coisa_ID", 10));
        ASSERT_TRUE(ds.edit());
        otherDesk(QString::fromUtf8(c.otherChange));
        ds.setValue("Valor", 555);
        ds.setValue("Descricao", QStringLiteral("Coisa 1"));
        ds.setValue("Data", QStringLiteral("2026-03-04"));
        EXPECT_EQ(ds.post(), c.saved);
        const int valor = db::scalar(QStringLiteral("SELECT Valor FROM CoisasTeste WHERE Coisa_ID = 10")).toInt();
        if (c.saved) {
            EXPECT_EQ(valor, 555);
            EXPECT_TRUE(reported.isEmpty());
            EXPECT_EQ(ds.state(), db::Dataset::Browse);
        } else {
            EXPECT_NE(valor, 555); // the other desk's row stands as it wrote it
            ASSERT_EQ(reported.size(), 1);
            EXPECT_EQ(reported[0], QStringLiteral("O registro não foi gravado: ele foi alterado ou excluído por outro usuário."));
            EXPECT_EQ(ds.lastFailure().kind, db::WriteFailure::RowChanged);
            EXPECT_EQ(ds.state(), db::Dataset::Edit); // the clerk's typing is kept
            EXPECT_EQ(ds.value("Valor").toInt(), 555);
        }
        EXPECT_TRUE(prompter.shown().isEmpty());
    }
}

// A row the other desk deleted can be neither saved nor deleted again: both are failures, and
// the save does not bring the row back.
TEST_F(TwoDesks, RowDeletedMeanwhileIsAFailureForEditAndDelete)
{
    for (const bool deleting : {false, true}) {
        SCOPED_TRACE(deleting ? "delete" : "edit");
        db::exec(QStringLiteral("INSERT OR REPLACE INTO CoisasTeste (Coisa_ID, Descricao, Valor) VALUES (10, 'Coisa 1', 100)"));
        db::Dataset ds;
        ds.setTable(QStringLiteral("CoisasTeste")); // key only: the plain editors' mode
        QStringList reported;
        ds.OnError = [&](const QString& text) { reported << text; };
        ds.open();
        ASSERT_TRUE(ds.locate("Coisa_ID", 10));
        if (!deleting)
            ASSERT_TRUE(ds.edit());
        otherDesk(QStringLiteral("DELETE FROM CoisasTeste WHERE Coisa_ID = 10"));
        bool ok = true;
        if (deleting) {
            ok = ds.remove();
        } else {
            ds.setValue("Valor", 1);
            ok = ds.post();
        }
        EXPECT_FALSE(ok);
        EXPECT_EQ(ds.lastFailure().kind, db::WriteFailure::RowChanged);
        EXPECT_EQ(ds.lastFailure().deleting, deleting);
        ASSERT_EQ(reported.size(), 1);
        EXPECT_TRUE(reported[0].contains(QStringLiteral("por outro usuário"))) << reported[0].toStdString();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CoisasTeste WHERE Coisa_ID = 10")), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CoisasTeste")), 1);
    }
}

// A delete with the optimistic check removes only the row as it was read.
TEST_F(TwoDesks, DeleteCarriesTheValuesRead)
{
    db::Dataset ds;
    ds.setTable(QStringLiteral("CoisasTeste"));
    ds.setUpdateMode(db::Dataset::Changed);
    ds.open();
    ASSERT_TRUE(ds.locate("Coisa_ID", 20));
    otherDesk(QStringLiteral("UPDATE CoisasTeste SET Obs = 'remarcado' WHERE Coisa_ID = 20"));
    EXPECT_FALSE(ds.remove());
    EXPECT_EQ(ds.lastFailure().kind, db::WriteFailure::RowChanged);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CoisasTeste WHERE Coisa_ID = 20")), 1);
    ds.refresh();
    ASSERT_TRUE(ds.locate("Coisa_ID", 20));
    EXPECT_TRUE(ds.remove()); // read again, it goes
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CoisasTeste WHERE Coisa_ID = 20")), 0);
}

// Two desks book the same slot: the first save wins, the second gets a failure the form can
// word itself, and its buffer stays for another time.
TEST_F(TwoDesks, SameSlotInsertedTwiceOneWins)
{
    db::Dataset desk1, desk2;
    openBook(desk1, desk2);
    QStringList standard;
    desk2.OnError = [&](const QString& text) { standard << text; };
    QList<db::WriteFailure> seen;
    desk2.OnPostError = [&](db::Dataset&, const db::WriteFailure& f) {
        seen << f;
        return f.kind == db::WriteFailure::Unique ? db::Dataset::Handled : db::Dataset::Report;
    };
    const QString slot = QStringLiteral("2026-12-14 08:30:00");
    for (auto [ds, patient] : {std::pair{&desk1, "Ana"}, std::pair{&desk2, "Bia"}}) {
        ASSERT_TRUE(ds->append());
        ds->setValue("DataHora", slot);
        ds->setValue("DentistaID", 3);
        ds->setValue("Paciente", QString::fromUtf8(patient));
    }
    EXPECT_TRUE(desk1.post());
    EXPECT_FALSE(desk2.post());
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].kind, db::WriteFailure::Unique);
    EXPECT_FALSE(seen[0].deleting);
    EXPECT_EQ(seen[0].message, QStringLiteral("Já existe um registro com estes valores em DataHora, DentistaID."));
    EXPECT_TRUE(standard.isEmpty()); // handled by the form: no second message
    EXPECT_EQ(desk2.lastError(), seen[0].message);
    EXPECT_EQ(desk2.state(), db::Dataset::Insert);
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT Paciente FROM AgendaTeste")).toString(), QStringLiteral("Ana"));
    // Another time, and the second desk's booking is saved.
    desk2.setValue("DataHora", QStringLiteral("2026-12-14 09:00:00"));
    EXPECT_TRUE(desk2.post());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM AgendaTeste")), 2);
}

// The form's error handlers see deletes too; returning Report leaves the standard message.
TEST_F(TwoDesks, DeleteErrorHandlerCanLeaveTheStandardMessage)
{
    db::Dataset ds;
    ds.setTable(QStringLiteral("TiposTeste"));
    ds.open();
    db::exec(QStringLiteral("UPDATE CoisasTeste SET Tipo_ID = 1"));
    QStringList standard;
    ds.OnError = [&](const QString& text) { standard << text; };
    int handled = 0;
    ds.OnDeleteError = [&](db::Dataset& d, const db::WriteFailure& f) {
        ++handled;
        EXPECT_EQ(&d, &ds);
        EXPECT_EQ(f.kind, db::WriteFailure::ForeignKey);
        EXPECT_TRUE(f.deleting);
        return db::Dataset::Report;
    };
    ASSERT_TRUE(ds.locate("Tipo_ID", 1));
    EXPECT_FALSE(ds.remove());
    EXPECT_EQ(handled, 1);
    ASSERT_EQ(standard.size(), 1);
    EXPECT_TRUE(standard[0].startsWith(QStringLiteral("Este registro não pode ser excluído"))) << standard[0].toStdString();
}

// The booking and its audit line are written in the caller's transaction: the audit only after
// the write succeeded, and nothing reaches the other desk before the commit.
TEST_F(TwoDesks, PostInsideTheCallersTransaction)
{
    db::Dataset desk1, desk2;
    openBook(desk1, desk2);
    const QString slot = QStringLiteral("2026-12-14 10:00:00");
    // The caller's pattern: write, then audit, then commit.
    const auto book = [&](db::Dataset& ds, const QSqlDatabase& connection, const QString& patient, bool commit) {
        db::Transaction t(connection, db::Transaction::Immediate);
        if (!ds.append())
            return false;
        ds.setValue("DataHora", slot);
        ds.setValue("DentistaID", 1);
        ds.setValue("Paciente", patient);
        if (!ds.post())
            return false; // rolled back: no audit line
        db::exec(connection, QStringLiteral("INSERT INTO AuditoriaTeste (Descricao) VALUES (?)"), {patient});
        if (!commit)
            return false;
        EXPECT_EQ(db::scalar(other, QStringLiteral("SELECT COUNT(*) FROM AgendaTeste")).toInt(), 0); // not yet
        t.commit();
        return true;
    };
    // Rolled back by the caller: nothing stays, and a refresh shows the table as it is.
    EXPECT_FALSE(book(desk1, db::connection(), QStringLiteral("Ana"), false));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM AgendaTeste")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM AuditoriaTeste")), 0);
    desk1.refresh();
    EXPECT_TRUE(desk1.isEmpty());

    EXPECT_TRUE(book(desk1, db::connection(), QStringLiteral("Ana"), true));
    EXPECT_EQ(desk1.recordCount(), 1);
    EXPECT_EQ(desk1.value("Paciente").toString(), QStringLiteral("Ana"));
    // The second desk, too late for the slot: refused, and no false audit line.
    desk2.OnError = [](const QString&) {};
    EXPECT_FALSE(book(desk2, other, QStringLiteral("Bia"), true));
    EXPECT_EQ(desk2.lastFailure().kind, db::WriteFailure::Unique);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM AgendaTeste")), 1);
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT group_concat(Descricao) FROM AuditoriaTeste")).toString(), QStringLiteral("Ana"));
}
