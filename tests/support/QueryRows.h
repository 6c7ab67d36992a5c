#pragma once
// The rows a statement answers on the program's connection, as text to compare.
#include "platform/db/Database.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariantList>

namespace testing_support {

// Each row's values joined by "|" (NULL as nothing).
inline QStringList queryRows(const QString& sql, const QVariantList& params = {})
{
    QSqlQuery q = db::exec(sql, params);
    QStringList out;
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i)
            values << q.value(i).toString();
        out << values.join(u'|');
    }
    return out;
}

} // namespace testing_support
