#pragma once
// Small tables of our own for the dataset and record-editor tests.
#include "platform/db/Database.h"

namespace dataset_testing {

// Coisas: a coded table with a required description and a yes/no column with a default;
// Setores2: an auto-numbered table; Tipos: a lookup list.
inline void createTestTables()
{
    db::execScript(db::connection(), QStringLiteral(
        "CREATE TABLE Tipos (Tipo_ID INTEGER PRIMARY KEY, Nome TEXT COLLATE PTBR);"
        "INSERT INTO Tipos VALUES (1, 'Bronze'), (2, 'Prata'), (3, 'Ouro');"
        "CREATE TABLE Coisas (Coisa_ID INTEGER NOT NULL PRIMARY KEY, Descricao TEXT COLLATE PTBR NOT NULL"
        "  CHECK (Descricao <> 'proibido'), Valor INTEGER, Ativo INTEGER NOT NULL DEFAULT 0, Data TEXT,"
        "  Tipo_ID INTEGER REFERENCES Tipos(Tipo_ID), Obs TEXT);"
        "CREATE TABLE Auto (Auto_ID INTEGER PRIMARY KEY AUTOINCREMENT, Descricao TEXT);"));
}

inline void fillCoisas(int count)
{
    for (int i = 1; i <= count; ++i)
        db::exec(QStringLiteral("INSERT INTO Coisas (Coisa_ID, Descricao, Valor) VALUES (?, ?, ?)"),
                 {i * 10, QStringLiteral("Coisa %1").arg(i), i * 100});
}

} // namespace dataset_testing
