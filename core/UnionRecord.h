#pragma once
// The union record (the single row of Sindicato with its town and state) as report code
// reads it. Every reader goes through registroSindicato(), so the source can change in one
// place.
#include <QSqlRecord>

// The union record; an empty record when the table has no row.
QSqlRecord registroSindicato();
