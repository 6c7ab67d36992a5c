#pragma once
// The union record: the single row of Sindicato with its town, state, computed captions and
// bank accounts. Every reader goes through registroSindicato().
#include <QSqlRecord>

// The union record; an empty record when the table has no row.
QSqlRecord registroSindicato();
