#pragma once
// Statements of a hot path prepared once and run many times with new bound values (a return
// file posts thousands of items, the receipts screen reads a year at every move).
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

namespace db {

class Statements {
public:
    explicit Statements(const QSqlDatabase& database) : m_db(database) { }
    // Prepares `sql` the first time, binds `params` by position and runs it; throws Error.
    QSqlQuery& run(const QString& sql, const QVariantList& params);
    const QSqlDatabase& database() const { return m_db; }

private:
    QSqlDatabase m_db;
    QHash<QString, QSqlQuery> m_prepared;
};

} // namespace db
