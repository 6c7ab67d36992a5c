#pragma once
// Small tables of our own for the dataset and record-editor tests.
#include "platform/db/Database.h"

namespace dataset_testing {

// CoisasTeste: a coded table with a required description and a yes/no column with a default;
// Setores2: an auto-numbered table; TiposTeste: a lookup list.
inline void createTestTables()
{
    db::execScript(
        db::connection(),
        QStringLiteral("CREATE TABLE TiposTeste (Tipo_ID INTEGER PRIMARY KEY, Nome TEXT COLLATE PTBR);"
                       "INSERT INTO TiposTeste VALUES (1, 'Bronze'), (2, 'Prata'), (3, 'Ouro');"
                       "CREATE TABLE CoisasTeste (Coisa_ID INTEGER NOT NULL PRIMARY KEY, Descricao TEXT COLLATE PTBR NOT NULL"
                       "  CHECK (Descricao <> 'proibido'), Valor INTEGER, Ativo INTEGER NOT NULL DEFAULT 0, Data TEXT,"
                       "  Tipo_ID INTEGER REFERENCES TiposTeste(Tipo_ID), Obs TEXT);"
                       "CREATE TABLE AutoTeste (Auto_ID INTEGER PRIMARY KEY AUTOINCREMENT, Descricao TEXT);"));
}

inline void fillCoisas(int count)
{
    for (int i = 1; i <= count; ++i)
        db::exec(QStringLiteral("INSERT INTO CoisasTeste (Coisa_ID, Descricao, Valor) VALUES (?, ?, ?)"),
                 {i * 10, QStringLiteral("Coisa %1").arg(i), i * 100});
}

} // namespace dataset_testing
