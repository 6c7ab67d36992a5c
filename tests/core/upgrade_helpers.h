#pragma once
// Databases of past versions for the schema-upgrade tests.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

namespace upgrade_testing {

// The oldest schema (before the first versioned step) in a temporary folder, opened as the
// program's connection, with its Controle and Sindicato rows.
class OldDatabase {
public:
    // Versao as stored: a null QVariant stores NULL.
    explicit OldDatabase(const QVariant& versao = QVariant());
    ~OldDatabase();
    QSqlDatabase connection() const;
    QString file() const;
    // Runs the steps up to and including `version` (no dialogs are expected on the way).
    void bringTo(const QString& version);
    QString versao() const;

private:
    QTemporaryDir m_dir;
};

// Tables, columns (type, not-null, default, key position, collation), relations, indexes and
// triggers of a database, one normalised line each, sorted.
QStringList schemaLines(const QSqlDatabase& database);

// The lines of the first list missing from the second, and the other way round.
QString schemaDifference(const QStringList& expected, const QStringList& actual);

// Column names of a table.
QStringList columnsOf(const QSqlDatabase& database, const QString& table);
bool tableExists(const QSqlDatabase& database, const QString& table);

} // namespace upgrade_testing
