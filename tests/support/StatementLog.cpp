/*
 * Sets a trace on the raw SQLite handle behind the default connection, so that SQLite calls
 * trace() for each statement the program runs. trace() keeps one entry for each prepared text and
 * updates its expanded form each time it runs again. plan() runs EXPLAIN QUERY PLAN on that
 * expanded text over the same connection. It pauses recording meanwhile, so its own query is not
 * logged. The destructor removes the trace.
 */
#include "support/StatementLog.h"

#include "platform/db/Database.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <sqlite3.h>
#include <stdexcept>

namespace testing_support {

StatementLog::StatementLog()
{
    const QVariant v = db::connection().driver() ? db::connection().driver()->handle() : QVariant();
    // The QVariant's type name is checked before its data is read as a sqlite3 pointer.
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        throw std::runtime_error("the connection has no SQLite handle to trace");
    m_handle = *static_cast<sqlite3* const*>(v.data());
    sqlite3_trace_v2(m_handle, SQLITE_TRACE_STMT, &StatementLog::trace, this);
}

StatementLog::~StatementLog()
{
    sqlite3_trace_v2(m_handle, 0, nullptr, nullptr);
}

int StatementLog::trace(unsigned type, void* context, void* statement, void* text)
{
    auto* log = static_cast<StatementLog*>(context);
    // m_paused is set only while plan() runs its own query.
    if (type != SQLITE_TRACE_STMT || log->m_paused)
        return 0;
    // A trigger's statements come as comments: only what the program prepared is recorded.
    if (const char* t = static_cast<const char*>(text); t && t[0] == '-' && t[1] == '-')
        return 0;
    auto* stmt = static_cast<sqlite3_stmt*>(statement);
    const QString sql = QString::fromUtf8(sqlite3_sql(stmt));
    // The driver's own questions to the connection are not the program's statements.
    if (sql.startsWith(QLatin1String("PRAGMA"), Qt::CaseInsensitive))
        return 0;
    char* expanded = sqlite3_expanded_sql(stmt);
    const QString full = expanded ? QString::fromUtf8(expanded) : sql;
    sqlite3_free(expanded);
    // The search is a straight scan. A statement that runs again keeps its first place and only
    // its expanded text changes.
    for (Statement& s : log->m_statements)
        if (s.sql == sql) {
            s.expanded = full;
            return 0;
        }
    log->m_statements.append({sql, full});
    return 0;
}

QList<StatementLog::Statement> StatementLog::statements() const
{
    return m_statements;
}

QStringList StatementLog::plan(const Statement& statement)
{
    // plan()'s query goes through the traced connection, so without the pause it would be logged
    // too.
    m_paused = true;
    QStringList steps;
    QSqlQuery q(db::connection());
    if (q.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + statement.expanded))
        while (q.next())
            steps << q.value(3).toString();
    m_paused = false;
    return steps;
}

} // namespace testing_support
