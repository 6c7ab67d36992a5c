#include "core/UnionRecord.h"

#include "platform/db/Database.h"

#include <QSqlQuery>

QSqlRecord registroSindicato()
{
    QSqlQuery query(db::connection());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT * FROM Sindicato LIMIT 1")) || !query.next())
        return QSqlRecord();
    return query.record();
}
