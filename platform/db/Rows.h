#pragma once
// Long reads straight through SQLite into the program's own structures.
#include <QByteArrayView>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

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
    bool isNull(int column) const;
    qint64 integer(int column) const;      // 0 for NULL
    QByteArrayView utf8(int column) const; // a null view for NULL
    QString text(int column) const;        // a null QString for NULL

private:
    sqlite3* m_handle;
    sqlite3_stmt* m_statement;
};

} // namespace db
