#pragma once
// Long reads straight through SQLite into the program's own structures.
#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

// A query read row by row straight through SQLite, each column taken as the type the caller
// wants (no QVariant per value), for long reads into the program's own structures. Positional
// ("?") parameters; throws db::Error (platform/db/Database.h) on failure. Views of a row's text
// hold until the next step.
class Rows {
public:
    Rows(const QSqlDatabase& database, const QString& sql, const QVariantList& params = {});
    ~Rows();
    Rows(const Rows&) = delete;
    Rows& operator=(const Rows&) = delete;
    // Steps to the next row; false after the last (the statement is then done with).
    bool next();
    int columnCount() const;
    QString columnName(int column) const;
    bool isNull(int column) const;
    qint64 integer(int column) const;      // 0 for NULL
    QByteArrayView utf8(int column) const; // a null view for NULL
    QString text(int column) const;        // a null QString for NULL
    // A stored date ("YYYY-MM-DD", with or without a time; another form as dates::fromDb reads
    // it); invalid for NULL.
    QDate date(int column) const;

private:
    friend class HeldRows;
    sqlite3* m_handle;
    sqlite3_stmt* m_statement;
};

// The rows of a query held compactly (the values of all rows one after the other in one
// buffer, no variant or map per value), read to the end and released at once; a row becomes a
// map of column names to values only when asked for, as the report layer takes its records.
class HeldRows {
public:
    HeldRows(const QSqlDatabase& database, const QString& sql, const QVariantList& params = {});
    qsizetype size() const { return qsizetype(m_starts.size()); }
    const QStringList& columns() const { return m_columns; }
    // A row's values by column name, typed as Qt's driver gives them: integers as qlonglong,
    // reals as double, texts as QString, blobs as QByteArray, NULL as a null QString.
    QVariantMap row(qsizetype index) const;
    QVariant value(qsizetype index, int column) const;
    // One value of a held row as it is held, no variant made: its kind and its number or bytes.
    struct Value {
        enum Kind : char { Null, Integer, Real, Text, Blob };
        Kind kind = Null;
        qint64 integer = 0;   // Integer
        double real = 0;      // Real
        QByteArrayView bytes; // Text (UTF-8) or Blob; valid while the rows are
        // The value as row() gives it.
        QVariant variant() const;
        // A stored date, as Rows::date reads one; invalid for NULL.
        QDate date() const;
    };
    // A row's values in the order of its columns, into `out`.
    void values(qsizetype index, std::vector<Value>& out) const;

private:
    QStringList m_columns;
    QByteArray m_values;
    std::vector<qsizetype> m_starts; // where each row starts in m_values
};

} // namespace db
