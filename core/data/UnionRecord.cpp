#include "core/data/UnionRecord.h"

#include "core/data/DataModulePrincipal.h"
#include "core/forms/FormRegistry.h"
#include "platform/db/Database.h"

#include <QSqlQuery>

QSqlRecord registroSindicato()
{
    // The main data module keeps the shared copy (read again whenever the union record is
    // saved); without it, as in tools and tests, the same query is read directly.
    if (forms::instance<TdmPrincipal>() && !forms::instance<TdmPrincipal>()->qrySindicato.isEmpty())
        return forms::instance<TdmPrincipal>()->qrySindicato;
    QSqlQuery query(db::connection());
    query.setForwardOnly(true);
    if (!query.exec(TdmPrincipal::sqlSindicato()) || !query.next())
        return QSqlRecord();
    return query.record();
}
