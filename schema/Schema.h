#pragma once
// The database as this release of the program expects it: tables, keys and reference data.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

namespace schema {

// Schema version written into Controle.Versao of a new database.
// The schema's own version (the last upgrade step), apart from the program's.
inline constexpr const char* kVersion = "8.0.1.9";
// Name of the database file inside its folder.
inline constexpr const char* kDatabaseFile = "Dados.mdb";

// Creates every table and index of the current schema.
void createTables(const QSqlDatabase& database);
// True when the database holds at least one of the tables of the schema: a database of any
// version of the program does; an SQLite file of another program holds none.
bool holdsProgramTables(const QSqlDatabase& database);
// Loads the reference tables shipped with the program (states, municipalities, ...).
void loadReferenceData(const QSqlDatabase& database);
// The points a creation passes (for the tests of a creation interrupted there).
enum class CreationStep {
    Made, // the whole database is written under its work name, not yet under its own
};
// Creates a complete new database (tables, reference data, the Controle and Sindicato rows)
// in a file that must not exist yet. Throws db::Error. `step` hears each point reached.
void createDatabase(const QString& file, const std::function<void(CreationStep)>& step = {});
// Removes what creations of `file` that did not end left beside it (their hidden database and its
// journal), but never what a creation running now holds.
void removeCreationLeftovers(const QString& file);
// Loads one CSV file (first line: column names) into the table of that name.
void loadCsv(const QSqlDatabase& database, const QString& table, const QString& resourceOrFile);

} // namespace schema
