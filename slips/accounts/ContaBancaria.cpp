/*
 * Reads the bank account a slip is encoded with. A boleto kind from 1 to 6 selects one account
 * column of the single Sindicato row, that column holds a ContaBancaria_ID, and the id selects a
 * ContasBancarias row that is copied field by field into an engine::ContaBancaria. ContaDaGuia
 * chains these steps to get the kind's current account, and ContasLidas keeps each account it
 * reads by id so that one run queries a given row only once.
 */
#include "slips/accounts/ContaBancaria.h"

#include "platform/db/Database.h"

#include <QSqlQuery>

namespace slips {

QString colunaContaGuia(int guia)
{
    switch (guia) {
    case 1:
        return QStringLiteral("ContaSocUsuario_ID");
    case 2:
        return QStringLiteral("ContaNegocial_ID");
    case 3:
        return QStringLiteral("ContaConfederativa_ID");
    case 4:
        return QStringLiteral("ContaAssociativa_ID");
    case 5:
        return QStringLiteral("ContaOutrasGuias_ID");
    case 6:
        return QStringLiteral("ContaAcordos_ID");
    default:
        return {};
    }
}

qint64 BuscaCampoSindicato(const QSqlDatabase& database, const QString& coluna)
{
    // The name is concatenated into the SQL text below, so it must match one of the six names
    // colunaContaGuia returns; an empty name matches none and is refused too.
    bool conhecida = false;
    for (int g = 1; g <= 6; ++g)
        conhecida = conhecida || coluna == colunaContaGuia(g);
    if (!conhecida)
        throw db::Error(QStringLiteral("Campo do sindicato desconhecido: %1").arg(coluna));
    // The column name comes from the fixed list above.
    return db::scalar(database, QStringLiteral("SELECT ") + coluna + QStringLiteral(" FROM Sindicato")).toLongLong();
}

engine::ContaBancaria LeContaBancaria(const QSqlDatabase& database, qint64 id)
{
    engine::ContaBancaria c;
    QSqlQuery q = db::exec(database,
                           QStringLiteral("SELECT Banco_ID, Agencia, DigitoAgencia, Conta, DigitoConta, Carteira, DescCarteira, "
                                          "VariacaoCarteira, Convenio, Operacao, TipoCobranca, BoletoRegistrado "
                                          "FROM ContasBancarias WHERE ContaBancaria_ID = ?"),
                           {id});
    // With no row for that id, the default account is returned; its blank Banco_ID makes the
    // engine refuse the bank.
    if (!q.next())
        return c;
    c.Banco_ID = q.value(0).toString();
    c.Agencia = q.value(1).toString();
    c.DigitoAgencia = q.value(2).toString();
    c.Conta = q.value(3).toString();
    c.DigitoConta = q.value(4).toString();
    c.Carteira = q.value(5).toString();
    c.DescCarteira = q.value(6).toString();
    c.VariacaoCarteira = q.value(7).toString();
    c.Convenio = q.value(8).toString();
    c.Operacao = q.value(9).toString();
    c.TipoCobranca = q.value(10).toString();
    c.BoletoRegistrado = q.value(11).toInt() != 0;
    return c;
}

qint64 IdContaDaGuia(const QSqlDatabase& database, int guia)
{
    const QString coluna = colunaContaGuia(guia);
    // An unknown kind yields 0 without a query, the same as a union with no account set.
    return coluna.isEmpty() ? 0 : BuscaCampoSindicato(database, coluna);
}

engine::ContaBancaria ContaDaGuia(const QSqlDatabase& database, int guia)
{
    const qint64 id = IdContaDaGuia(database, guia);
    return id > 0 ? LeContaBancaria(database, id) : engine::ContaBancaria{};
}

const engine::ContaBancaria& ContasLidas::conta(qint64 id)
{
    auto it = m_contas.find(id);
    // A missing id is cached as its empty account too, so it is not queried again.
    if (it == m_contas.end())
        it = m_contas.insert(id, LeContaBancaria(m_db, id));
    return *it;
}

} // namespace slips
