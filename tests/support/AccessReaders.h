#pragma once
// Two independent readers of Access files, for tests of the files the program writes: the
// command-line tools of mdbtools (Debian package) and the npm package mdb-reader (installed by
// scripts/setup.sh into the build folder). A missing reader fails the test that needs it.
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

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

} // namespace testing_support
