// The versioned schema upgrade: which steps run, the data each step moves, failures, and the
// oldest schema brought to the schema of a new database.
#include "core/AguardeAgenda.h"
#include "core/AtualizaEstrutura.h"
#include "core/Settings.h"
#include "core/upgrade_helpers.h"
#include "platform/db/Database.h"
#include "schema/Schema.h"
#include "support/FakePrompter.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using testing_support::FakePrompter;
using upgrade_testing::columnsOf;
using upgrade_testing::OldDatabase;
using upgrade_testing::tableExists;

namespace {

QVariant value(const QString& sql, const QVariantList& params = {})
{
    return db::scalar(db::connection(), sql, params);
}

void exec(const QString& sql, const QVariantList& params = {})
{
    db::exec(db::connection(), sql, params);
}

QStringList newDatabaseSchema()
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("Novo.mdb"));
    schema::createDatabase(file);
    QStringList lines;
    {
        QSqlDatabase other = db::open(file, QStringLiteral("upgrade-new"));
        lines = upgrade_testing::schemaLines(other);
    }
    db::close(QStringLiteral("upgrade-new"));
    return lines;
}

// Points the configuration at a file of the test's own.
class ConfigFile {
public:
    ConfigFile() { settings::setFile(QDir(m_dir.path()).filePath(QStringLiteral("Vorso.conf"))); }
    ~ConfigFile() { settings::setFile(QString()); }

private:
    QTemporaryDir m_dir;
};

} // namespace

// ---------------------------------------------------------------- which steps run

TEST(UpgradeVersion, VersionNumberKeepsOnlyDigits)
{
    struct Case {
        const char* text;
        qint64 number;
    } cases[] = {{"7.6.0.7", 7607}, {"4.8.0.6", 4806}, {"", 0},         {"versão", 0},
                 {"-", 0},          {"v 8.0.0.0 ", 8000}, {"0.0.0.0", 0}, {"12.3.4.5", 12345}};
    for (const Case& c : cases)
        EXPECT_EQ(upgrade::versionNumber(QString::fromUtf8(c.text)), c.number) << c.text;
}

TEST(UpgradeVersion, StepsRunWhenTheStoredVersionIsBelowTheirThreshold)
{
    const QStringList all = [] {
        QStringList v;
        for (const auto& s : upgrade::steps())
            v << s.version;
        return v;
    }();
    ASSERT_EQ(all.first(), QStringLiteral("4.5.0.0"));
    ASSERT_EQ(all.last(), QStringLiteral("8.0.0.0"));

    struct Case {
        QString stored;
        QString first;    // first step that runs, empty: none
        int count;        // how many run
    };
    const qsizetype n = all.size();
    const Case cases[] = {
        {QString(), QStringLiteral("4.5.0.0"), int(n)},                 // empty or missing
        {QStringLiteral("sem versão"), QStringLiteral("4.5.0.0"), int(n)}, // no digits
        {QStringLiteral("4.5.0.0"), QStringLiteral("4.8.0.0"), int(n - 1)},
        {QStringLiteral("4.8.0.5"), QStringLiteral("4.8.0.7"), int(n - 2)},
        {QStringLiteral("4.8.0.6"), QStringLiteral("5.0.0.1"), int(n - 3)}, // 4.8.0.7's threshold is 4806
        {QStringLiteral("4.8.0.7"), QStringLiteral("5.0.0.1"), int(n - 3)},
        {QStringLiteral("7.5.9.5"), QStringLiteral("7.5.9.6"), int(n - all.indexOf(QStringLiteral("7.5.9.6")))},
        {QStringLiteral("7.6.0.7"), QStringLiteral("8.0.0.0"), 1},
        {QStringLiteral("8.0.0.0"), QString(), 0},
        {QStringLiteral("80.0.0.0"), QString(), 0}, // five digits: newer than every step
    };
    for (const Case& c : cases) {
        const QStringList pending = upgrade::pendingSteps(c.stored);
        EXPECT_EQ(pending.size(), c.count) << c.stored.toStdString();
        EXPECT_EQ(pending.value(0), c.first) << c.stored.toStdString();
    }
}

TEST(UpgradeVersion, ThresholdOfStep4807Is4806)
{
    for (const auto& s : upgrade::steps()) {
        if (s.version == QLatin1String("4.8.0.7"))
            EXPECT_EQ(s.threshold, 4806);
        else
            EXPECT_EQ(s.threshold, upgrade::versionNumber(s.version)) << s.version.toStdString();
    }
}

TEST(UpgradeVersion, StoredVersion4806SkipsTheLogoStep)
{
    OldDatabase old;
    old.bringTo(QStringLiteral("4.8.0.0"));
    exec(QStringLiteral("UPDATE Controle SET Versao = '4.8.0.6'"));
    FakePrompter prompter;
    ASSERT_TRUE(upgrade::upgradeTo(db::connection(), QStringLiteral("5.0.0.1")));
    EXPECT_FALSE(columnsOf(db::connection(), QStringLiteral("Sindicato")).contains(QStringLiteral("Logo3")));
    EXPECT_TRUE(columnsOf(db::connection(), QStringLiteral("Socios")).contains(QStringLiteral("ViaCarteirinha")));
    EXPECT_EQ(old.versao(), QStringLiteral("5.0.0.1"));
}

TEST(UpgradeVersion, StoredVersion4805RunsTheLogoStep)
{
    OldDatabase old;
    old.bringTo(QStringLiteral("4.8.0.0"));
    exec(QStringLiteral("UPDATE Controle SET Versao = '4.8.0.5'"));
    FakePrompter prompter;
    ASSERT_TRUE(upgrade::upgradeTo(db::connection(), QStringLiteral("4.8.0.7")));
    EXPECT_TRUE(columnsOf(db::connection(), QStringLiteral("Sindicato")).contains(QStringLiteral("Logo3")));
    EXPECT_EQ(old.versao(), QStringLiteral("4.8.0.7"));
}

TEST(UpgradeVersion, CurrentDatabaseRunsNothing)
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("Dados.mdb"));
    schema::createDatabase(file);
    db::open(file);
    const QStringList before = upgrade_testing::schemaLines(db::connection());
    FakePrompter prompter;
    EXPECT_TRUE(AtualizaEstruturaBanco(db::connection()));
    EXPECT_TRUE(prompter.shown().isEmpty());
    EXPECT_EQ(upgrade_testing::schemaLines(db::connection()), before);
    EXPECT_EQ(value(QStringLiteral("SELECT Versao FROM Controle")).toString(), QStringLiteral("8.0.0.0"));
    db::close();
}

// ---------------------------------------------------------------- the whole road

TEST(UpgradeSchema, OldestSchemaThroughEveryStepEqualsANewDatabase)
{
    const QStringList expected = newDatabaseSchema();
    if (!expected.contains(QStringLiteral("table Socios")))
        GTEST_SKIP() << "the schema of a new database is not in this tree yet";
    // A missing, an empty and a digitless version all run every step.
    for (const QVariant& versao : {QVariant(), QVariant(QString()), QVariant(QStringLiteral("sem versão"))}) {
        OldDatabase old(versao);
        FakePrompter prompter;
        ASSERT_TRUE(AtualizaEstruturaBanco(db::connection())) << prompter.texts().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.shown().isEmpty());
        EXPECT_EQ(old.versao(), QStringLiteral("8.0.0.0"));
        const QStringList actual = upgrade_testing::schemaLines(db::connection());
        EXPECT_TRUE(actual == expected) << upgrade_testing::schemaDifference(expected, actual).toStdString();
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM pragma_foreign_key_check")).toInt(), 0);
        EXPECT_EQ(value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        // A second start finds nothing to do.
        ASSERT_TRUE(AtualizaEstruturaBanco(db::connection()));
        EXPECT_TRUE(prompter.shown().isEmpty());
    }
}
