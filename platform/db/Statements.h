#pragma once
// Statements of a hot path prepared once and run many times with new bound values (a return
// file posts thousands of items, the receipts screen reads a year at every move).
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <memory>
#include <utility>

namespace db {

class Statements {
public:
    // A statement just run, read through this handle. The statement is reset when the handle
    // goes, read to its end or not: a statement kept prepared holds nothing of the database file
    // between two runs (another desk's write would wait for it).
    class Cursor {
    public:
        explicit Cursor(QSqlQuery& query) : m_query(&query) { }
        Cursor(Cursor&& other) noexcept : m_query(std::exchange(other.m_query, nullptr)) { }
        Cursor(const Cursor&) = delete;
        Cursor& operator=(const Cursor&) = delete;
        Cursor& operator=(Cursor&&) = delete;
        ~Cursor() { finish(); }
        bool next() { return m_query->next(); }
        QVariant value(int column) const { return m_query->value(column); }
        QVariant lastInsertId() const { return m_query->lastInsertId(); }
        int numRowsAffected() const { return m_query->numRowsAffected(); }
        void finish()
        {
            if (m_query)
                m_query->finish();
        }

    private:
        QSqlQuery* m_query;
    };

    explicit Statements(const QSqlDatabase& database) : m_db(database) { }
    // Prepares `sql` the first time, binds `params` by position and runs it; throws Error.
    Cursor run(const QString& sql, const QVariantList& params);
    const QSqlDatabase& database() const { return m_db; }

private:
    QSqlDatabase m_db;
    QHash<QString, std::shared_ptr<QSqlQuery>> m_prepared; // where a handle points stays put
};

} // namespace db
