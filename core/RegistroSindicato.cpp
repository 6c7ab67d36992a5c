/*
 * Reads the first row of table Sindicato by rowid, or gives an empty record when there is none.
 */
#include "core/RegistroSindicato.h"

#include "platform/db/Database.h"

namespace sindicato {

QSqlRecord registro()
{
    QSqlQuery query = db::exec(QStringLiteral("SELECT * FROM Sindicato ORDER BY rowid LIMIT 1"));
    if (query.next())
        return query.record();
    return {};
}

} // namespace sindicato
