/*
 * Keeps one prepared query per distinct SQL text. run() finishes it, rebinds by position and
 * executes, finishing again before it throws. A Cursor points into that cached query, so running
 * the same text again resets any cursor still open on it.
 */
#include "platform/db/Statements.h"

#include "platform/db/Database.h"

#include <QSqlError>

namespace db {

Statements::Cursor Statements::run(const QString& sql, const QVariantList& params)
{
    auto it = m_prepared.find(sql);
    if (it == m_prepared.end()) {
        auto q = std::make_shared<QSqlQuery>(m_db);
        if (!q->prepare(sql))
            throw failure(q->lastError(), m_db);
        it = m_prepared.insert(sql, q);
    }
    QSqlQuery& q = *it.value();
    q.finish();
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params.at(i));
    if (!q.exec()) {
        const QSqlError e = q.lastError();
        q.finish();
        throw failure(e, m_db);
    }
    return Cursor(q);
}

} // namespace db
