#include "core/UnionRecord.h"

#include "platform/db/Database.h"

#include <QSqlQuery>

QSqlRecord registroSindicato()
{
    // The identity columns the report headers read, as the main data module's union query
    // gives them (town name, state abbreviation and the CNPJ caption joined in).
    QSqlQuery query(db::connection());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT S.*, M.Nome AS Municipio, U.Sigla AS Estado, "
                                   "'CNPJ - ' || S.CNPJ AS DescCNPJ "
                                   "FROM Sindicato S "
                                   "LEFT JOIN Municipios M ON S.Municipio_ID = M.Municipio_ID "
                                   "LEFT JOIN UFs U ON U.UF_ID = M.UF_ID "
                                   "LIMIT 1")) ||
        !query.next())
        return QSqlRecord();
    return query.record();
}
