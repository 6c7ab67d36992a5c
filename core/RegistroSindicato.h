#pragma once
// The one place the network helpers read the union record from. The main data module's
// shared copy of the record can take over here without touching the callers.
#include <QSqlRecord>

namespace sindicato {

// The union's single row of table Sindicato (an empty record when there is none).
QSqlRecord registro();

} // namespace sindicato
