#pragma once
// A row of ContasBancarias as the code engine reads it. Every slip, boleto and agreement output
// reads its accounts here: a boleto row is encoded with its own account, a slip without a row
// with the kind's current account.
#include "slips/engine/Boleto.h"

#include <QHash>
#include <QSqlDatabase>

namespace slips {

// The union record's account column of a boleto kind (1 to 6); empty for another kind.
QString colunaContaGuia(int guia);

// One column of the single Sindicato row as an integer (0 when empty). The column must be one of
// the union's account columns; any other name is refused.
qint64 BuscaCampoSindicato(const QSqlDatabase& database, const QString& coluna);

// The account `id`; an empty account (no bank) when no row has that id.
engine::ContaBancaria LeContaBancaria(const QSqlDatabase& database, qint64 id);

// The account the union names today for a boleto kind (1 to 6), and its id (0 when none).
qint64 IdContaDaGuia(const QSqlDatabase& database, int guia);
engine::ContaBancaria ContaDaGuia(const QSqlDatabase& database, int guia);

// Accounts of one run, each read once.
class ContasLidas {
public:
    explicit ContasLidas(const QSqlDatabase& database) : m_db(database) { }
    const engine::ContaBancaria& conta(qint64 id);

private:
    QSqlDatabase m_db;
    QHash<qint64, engine::ContaBancaria> m_contas;
};

} // namespace slips
