#include "platform/db/Statements.h"

#include "platform/db/Database.h"

#include <QSqlError>

namespace db {

QSqlQuery& Statements::run(const QString& sql, const QVariantList& params)
{
    auto it = m_prepared.find(sql);
    if (it == m_prepared.end()) {
        QSqlQuery q(m_db);
        if (!q.prepare(sql))
            throw Error(QStringLiteral("Erro no banco de dados: %1").arg(q.lastError().text()), q.lastError().databaseText());
        it = m_prepared.insert(sql, q);
    }
    QSqlQuery& q = it.value();
    q.finish();
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params.at(i));
    if (!q.exec())
        throw Error(QStringLiteral("Erro no banco de dados: %1").arg(q.lastError().text()), q.lastError().databaseText());
    return q;
}

} // namespace db
