/*
 * Builds and inspects SQLite databases for the schema-upgrade tests. OldDatabase creates a
 * database file in its temporary folder under Qt's default connection name, loads the
 * oldest-schema fixture script, and inserts one Controle row and one Sindicato row. bringTo then
 * runs upgrade::upgradeTo on that connection, and the destructor closes it. schemaLines flattens a
 * database's tables, columns, relations, indexes and triggers into sorted text lines, so two
 * databases can be compared with ==. schemaDifference reports which lines each side lacks, while
 * columnsOf and tableExists answer single questions for assertions.
 */
#include "core/upgrade_helpers.h"

#include "core/database/AtualizaEstrutura.h"
#include "platform/db/Database.h"
#include "support/FakePrompter.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSqlDriver>
#include <QSqlQuery>
#include <sqlite3.h>
#include <stdexcept>

namespace upgrade_testing {

OldDatabase::OldDatabase(const QVariant& versao)
{
    // file() can be used here because m_dir, a member, is already constructed when the body runs,
    // so the temporary folder exists.
    QSqlDatabase database = db::create(file(), QLatin1String(QSqlDatabase::defaultConnection));
    QFile fixture(QStringLiteral(VORSO_TEST_DATA "/core/fixtures/oldest_schema.sql"));
    if (!fixture.open(QIODevice::ReadOnly))
        throw std::runtime_error("oldest_schema.sql not found");
    db::execScript(database, QString::fromUtf8(fixture.readAll()));
    // A null versao is bound as a typed null string, so Versao is stored as NULL; any other value
    // is bound as given, letting tests start from an empty or digitless version.
    db::exec(database,
             QStringLiteral("INSERT INTO Controle (Versao, Nome, CNPJ) VALUES (?, 'Sindicato de Teste', "
                            "'11.222.333/0001-81')"),
             {versao.isNull() ? QVariant(QMetaType(QMetaType::QString)) : versao});
    db::exec(database, QStringLiteral("INSERT INTO Sindicato (Nome) VALUES ('Sindicato de Teste')"));
}

OldDatabase::~OldDatabase()
{
    // The connection is closed before m_dir is destroyed, since members are destroyed after the
    // destructor body, so the file is removed only once nothing holds it open.
    db::close();
}

QSqlDatabase OldDatabase::connection() const
{
    return db::connection();
}

QString OldDatabase::file() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("Dados.mdb"));
}

void OldDatabase::bringTo(const QString& version)
{
    // The prompter lives for the whole upgrade, so whatever message the upgrade shows is captured,
    // and on failure its texts become the exception's message.
    testing_support::FakePrompter prompter;
    if (!upgrade::upgradeTo(connection(), version))
        throw std::runtime_error(("upgrade failed: " + prompter.texts().join(u'\n')).toStdString());
}

QString OldDatabase::versao() const
{
    return db::scalar(connection(), QStringLiteral("SELECT Versao FROM Controle")).toString();
}

namespace {

// Collation and AUTOINCREMENT of a column, which no pragma tells.
QString collationOf(const QSqlDatabase& database, const QString& table, const QString& column)
{
    const QVariant handle = database.driver()->handle();
    // Qt's SQLite driver returns the sqlite3* wrapped in the QVariant; data() points at that
    // pointer, hence the double dereference.
    sqlite3* h = *static_cast<sqlite3* const*>(handle.data());
    const char* type = nullptr;
    const char* collation = nullptr;
    int notNull = 0, pk = 0, autoinc = 0;
    // A failure, such as an unknown table or column, yields "?" instead of throwing.
    if (sqlite3_table_column_metadata(h, "main", table.toUtf8().constData(), column.toUtf8().constData(), &type, &collation,
                                      &notNull, &pk, &autoinc)
        != SQLITE_OK)
        return QStringLiteral("?");
    // For example, a NOCASE text column gives "collate=NOCASE", and an INTEGER PRIMARY KEY
    // AUTOINCREMENT column with the default collation gives "collate=BINARY autoincrement".
    return QStringLiteral("collate=%1%2")
        .arg(QString::fromUtf8(collation ? collation : "none"), autoinc ? QStringLiteral(" autoincrement") : QString());
}

} // namespace

QStringList schemaLines(const QSqlDatabase& database)
{
    QStringList lines;
    QStringList tables;
    // The sqlite_ prefix excludes engine tables such as sqlite_sequence, which appears only once
    // some AUTOINCREMENT table exists.
    QSqlQuery t = db::exec(database,
                           QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table' "
                                          "AND name NOT LIKE 'sqlite_%' ORDER BY name"));
    while (t.next())
        tables << t.value(0).toString();
    for (const QString& table : tables) {
        lines << QStringLiteral("table %1").arg(table);
        QSqlQuery c = db::exec(database,
                               QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM "
                                              "pragma_table_info(?)"),
                               {table});
        while (c.next())
            lines << QStringLiteral("column %1.%2 %3 notnull=%4 default=%5 pk=%6 %7")
                         .arg(table, c.value(0).toString(), c.value(1).toString().toUpper(), c.value(2).toString(),
                              c.value(3).isNull() ? QStringLiteral("none") : c.value(3).toString(), c.value(4).toString(),
                              collationOf(database, table, c.value(0).toString()));
        QMap<int, QStringList> from, to;
        QMap<int, QString> target, actions;
        QSqlQuery f = db::exec(database,
                               QStringLiteral("SELECT id, \"table\", \"from\", \"to\", on_update, on_delete "
                                              "FROM pragma_foreign_key_list(?) ORDER BY id, seq"),
                               {table});
        while (f.next()) {
            const int id = f.value(0).toInt();
            target[id] = f.value(1).toString();
            from[id] << f.value(2).toString();
            to[id] << f.value(3).toString();
            actions[id] = QStringLiteral("update=%1 delete=%2").arg(f.value(4).toString(), f.value(5).toString());
        }
        for (auto it = target.cbegin(); it != target.cend(); ++it)
            lines << QStringLiteral("relation %1(%2) -> %3(%4) %5")
                         .arg(table, from[it.key()].join(u','), it.value(), to[it.key()].join(u','), actions[it.key()]);
        QSqlQuery i = db::exec(database,
                               QStringLiteral("SELECT name, \"unique\", origin, partial FROM "
                                              "pragma_index_list(?)"),
                               {table});
        while (i.next()) {
            const QString name = i.value(0).toString();
            QStringList cols;
            QSqlQuery ic = db::exec(database, QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"), {name});
            while (ic.next())
                cols << ic.value(0).toString();
            const QString origin = i.value(2).toString();
            // Origin "c" marks an index made by CREATE INDEX; indexes made by UNIQUE or PRIMARY
            // KEY constraints get engine-generated names, so only their origin is printed, e.g.
            // "<pk>".
            lines << QStringLiteral("index %1 %2 (%3) unique=%4 partial=%5")
                         .arg(table, origin == QLatin1String("c") ? name : QStringLiteral("<%1>").arg(origin), cols.join(u','),
                              i.value(1).toString(), i.value(3).toString());
        }
        // A trigger's whole text, its spacing aside.
        QSqlQuery tr = db::exec(
            database, QStringLiteral("SELECT name, sql FROM sqlite_schema WHERE type = 'trigger' AND tbl_name = ?"), {table});
        while (tr.next())
            lines << QStringLiteral("trigger %1 %2: %3").arg(table, tr.value(0).toString(), tr.value(1).toString().simplified());
    }
    lines.sort();
    return lines;
}

QString schemaDifference(const QStringList& expected, const QStringList& actual)
{
    QString out;
    // Each contains() scans the other list in full; a line repeated on one side and absent from
    // the other is reported once per occurrence, and equal lists give an empty string.
    for (const QString& l : expected)
        if (!actual.contains(l))
            out += QStringLiteral("  missing: ") + l + u'\n';
    for (const QString& l : actual)
        if (!expected.contains(l))
            out += QStringLiteral("  extra:   ") + l + u'\n';
    return out;
}

QStringList columnsOf(const QSqlDatabase& database, const QString& table)
{
    QStringList out;
    QSqlQuery c = db::exec(database, QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
    while (c.next())
        out << c.value(0).toString();
    return out;
}

bool tableExists(const QSqlDatabase& database, const QString& table)
{
    // Only entries of type 'table' count, so an index or view of that name gives false.
    return db::scalar(database, QStringLiteral("SELECT COUNT(*) FROM sqlite_schema WHERE type = 'table' AND name = ?"), {table})
               .toInt()
        > 0;
}

} // namespace upgrade_testing
