#pragma once
// Independent readers of Access files, for tests of the files the program writes: the
// command-line tools of mdbtools (Debian package), the npm package mdb-reader (installed by
// scripts/setup.sh into the build folder), and Jackcess's strict reader JetRead (a folder beside
// the repository, ../shared/tools/jackcess, run with Java and two Debian libraries that the set-up
// installs). A missing reader fails the test that needs it, except the JetRead folder itself:
// where it is absent the tests that use it skip themselves.
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace testing_support {

// mdb-tables: the user tables of the file.
QStringList mdbTables(const QString& file);
// mdb-schema: the file's tables as DDL text.
QString mdbSchema(const QString& file);
// mdb-export of one table: the header row, then one row of texts per record. Binary columns as
// hex, date-times as "yyyy-MM-dd HH:mm:ss"; a null and an empty text both come as "".
QList<QStringList> mdbExport(const QString& file, const QString& table);
// mdb-reader: {"tables": [...], "data": {table: {"rowCount", "columns", "rows"}}} (see
// tests/support/mdb_dump.mjs); every table when `tables` is empty.
QJsonObject mdbReader(const QString& file, const QStringList& tables = {});
// A text as an Access file keeps it in a column `width` characters wide: cut to `width` UTF-16
// units, less the first half of a character that the cut would split.
QString cutToWidth(const QString& text, int width);
// The folder of JetRead, or an empty text where it is absent.
QString jetReadFolder();
// What JetRead prints of the file, one fact a line ("format ...", "system ...", "table ...",
// "column ...", "found ...", with `rows` every "row TABLE COL=VALUE ..." too). Throws with its
// output when it cannot read the file to its end.
QStringList jetRead(const QString& file, bool rows = false);
// The line JetRead prints for a row of `table` holding `cells` (column name, value): numbers as
// numbers, texts with backslashes, line breaks and tabs escaped by a backslash, a QDate as yyyy-MM-ddT00:00, a QByteArray as
// bytes:LENGTH:SHA-256, a null value as NULL.
QString jetReadRow(const QString& table, const QList<QPair<QString, QVariant>>& cells);
// The rows that differ between `read` and `expected`, in any order: "missing: " each expected row
// not read, "extra: " each row read beyond those expected (empty when they are the same).
QStringList rowDifferences(QStringList read, QStringList expected);

} // namespace testing_support
