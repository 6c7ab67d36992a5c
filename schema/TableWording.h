#pragma once
// How the program's messages name its tables ("Dependentes" -> "dependentes").
#include <QString>

namespace schema {

// The wording of a table; the table name itself when it has none.
QString tableWording(const QString& table);
// Makes the database layer's refusal messages use it.
void installTableWording();

} // namespace schema
