/*
 * Keeps an agreement's instalment rows consistent through SQL on the given connection, checking
 * arguments first and returning the refusal text, or an empty string when the change went through.
 * Adding, deleting, cancelling and creating each instalment's boleto each run inside an immediate
 * transaction. The checks they read and the rows they write therefore belong to one locked
 * snapshot, and refusals found inside it return before the commit. Printed status is defined once
 * by condicaoParcelaImpressa and reused by the locks and by the renumbering, which parks rows
 * above kDeslocamentoParcelas and then brings them back.
 */
#include "slips/GuiasAcordo.h"

#include "platform/db/Database.h"
#include "slips/Boletos.h"

#include <QSqlQuery>
#include <QVector>

namespace slips {

QString textoAcordoCancelado()
{
    return QStringLiteral("Este acordo está cancelado!");
}

QString textoParcelaSemVencimento()
{
    return QStringLiteral("Informe o vencimento da parcela!");
}

QString textoParcelaSemValor()
{
    return QStringLiteral("O valor da parcela deve ser maior que zero!");
}

QString textoLimiteParcelas()
{
    // With the offset at 1000 the text names 999 parcelas, the same bound AdicionaParcela checks
    // against the row count.
    return QStringLiteral("Um acordo pode ter no máximo %1 parcelas!").arg(kDeslocamentoParcelas - 1);
}

QString textoParcelaImpressa()
{
    return QStringLiteral("Este boleto não pode ser excluído pois já foi impresso!");
}

QString textoRecebimentoSemValor()
{
    return QStringLiteral("Digite o valor do Boleto!");
}

QString textoTarifaNegativa()
{
    return QStringLiteral("A tarifa não pode ser negativa!");
}

QString textoRecebimentoSemData()
{
    return QStringLiteral("Digite a data da baixa!");
}

// Printed means stamped or already holding a boleto number, and IFNULL makes a null and an empty
// NossoNumero both count as no number. An empty alias leaves the columns unqualified, as the
// UPDATE statements need; the default gives PG.DataImpressao and PG.NossoNumero.
QString condicaoParcelaImpressa(const QString& alias)
{
    const QString a = alias.isEmpty() ? QString() : alias + u'.';
    return QStringLiteral("(%1DataImpressao IS NOT NULL OR IFNULL(%1NossoNumero, '') <> '')").arg(a);
}

bool AcordoCancelado(const QSqlDatabase& database, qint64 acordo)
{
    return db::scalar(database, QStringLiteral("SELECT Cancelado FROM GuiasAcordo WHERE GuiaAcordo_ID = ?"), {acordo}).toInt()
        != 0;
}

bool AcordoImpresso(const QSqlDatabase& database, qint64 acordo)
{
    // True as soon as one printed instalment of the agreement is found; LIMIT 1 stops the search
    // there.
    return db::scalar(database,
                      QStringLiteral("SELECT 1 FROM ParcGuiasAcordo PG WHERE PG.GuiaAcordo_ID = ? AND ")
                          + condicaoParcelaImpressa() + QStringLiteral(" LIMIT 1"),
                      {acordo})
        .isValid();
}

bool ParcelaImpressa(const QSqlDatabase& database, qint64 acordo, int parcela)
{
    return db::scalar(database,
                      QStringLiteral("SELECT 1 FROM ParcGuiasAcordo PG WHERE PG.GuiaAcordo_ID = ? AND PG.Parcela = ? AND ")
                          + condicaoParcelaImpressa(),
                      {acordo, parcela})
        .isValid();
}

QString AdicionaParcela(const QSqlDatabase& database, qint64 acordo, const QDate& vencimento, qint64 valor)
{
    // The argument checks come before the transaction, so a refused call takes no lock.
    if (!vencimento.isValid())
        return textoParcelaSemVencimento();
    if (valor <= 0)
        return textoParcelaSemValor();
    db::Transaction transacao(database, db::Transaction::Immediate);
    // The cancelled flag and the count are read under the immediate transaction, so no other
    // connection can add a row between these checks and the insert.
    if (AcordoCancelado(database, acordo))
        return textoAcordoCancelado();
    const qint64 quantidade =
        db::scalar(database, QStringLiteral("SELECT COUNT(*) FROM ParcGuiasAcordo WHERE GuiaAcordo_ID = ?"), {acordo})
            .toLongLong();
    // Refuses at 999 existing rows, so at most 999 instalments exist after the insert.
    if (quantidade >= kDeslocamentoParcelas - 1)
        return textoLimiteParcelas();
    // The new row takes the highest number plus one, so once shifted it holds the largest parked
    // number and sorts last among equal due dates.
    const qint64 nova = db::scalar(database,
                                   QStringLiteral("SELECT IFNULL(MAX(Parcela), 0) + 1 FROM ParcGuiasAcordo "
                                                  "WHERE GuiaAcordo_ID = ?"),
                                   {acordo})
                            .toLongLong();
    db::exec(database,
             QStringLiteral("INSERT INTO ParcGuiasAcordo (GuiaAcordo_ID, Parcela, Vencimento, Valor) VALUES (?, ?, ?, ?)"),
             {acordo, nova, dates::toDb(vencimento), valor});

    // Every unprinted instalment moves out of the way, then they come back after the printed
    // ones in due-date order.
    db::exec(database,
             QStringLiteral("UPDATE ParcGuiasAcordo SET Parcela = Parcela + ? WHERE GuiaAcordo_ID = ? AND NOT ")
                 + condicaoParcelaImpressa(QString()),
             {kDeslocamentoParcelas, acordo});
    // Printed rows were not shifted, so their highest number is where the unprinted sequence
    // restarts; 0 when none is printed.
    const qint64 ultimaImpressa = db::scalar(database,
                                             QStringLiteral("SELECT IFNULL(MAX(PG.Parcela), 0) FROM ParcGuiasAcordo PG "
                                                            "WHERE PG.GuiaAcordo_ID = ? AND ")
                                                 + condicaoParcelaImpressa(),
                                             {acordo})
                                      .toLongLong();
    // The rows above the offset are exactly the parked unprinted ones. Example: printed 1 and 2,
    // unprinted 3 due in March and 4 due in May, and a new 5 due in April. They are parked as
    // 1003, 1004 and 1005, read in the order 1003, 1005, 1004, and written back as 3, 4 and 5.
    QSqlQuery abertas = db::exec(database,
                                 QStringLiteral("SELECT Parcela FROM ParcGuiasAcordo WHERE GuiaAcordo_ID = ? AND "
                                                "Parcela > ? ORDER BY Vencimento, Parcela"),
                                 {acordo, kDeslocamentoParcelas});
    QVector<qint64> ordem;
    while (abertas.next())
        ordem << abertas.value(0).toLongLong();
    // The read is closed before the updates below change the same rows.
    abertas.finish();
    for (int k = 0; k < ordem.size(); ++k)
        db::exec(database, QStringLiteral("UPDATE ParcGuiasAcordo SET Parcela = ? WHERE GuiaAcordo_ID = ? AND Parcela = ?"),
                 {ultimaImpressa + k + 1, acordo, ordem.at(k)});
    transacao.commit();
    return {};
}

QString ExcluiParcela(const QSqlDatabase& database, qint64 acordo, int parcela)
{
    // The printed check and the delete share the lock, so an instalment stamped by another
    // connection in the meantime is refused.
    db::Transaction transacao(database, db::Transaction::Immediate);
    if (ParcelaImpressa(database, acordo, parcela))
        return textoParcelaImpressa();
    db::exec(database, QStringLiteral("DELETE FROM ParcGuiasAcordo WHERE GuiaAcordo_ID = ? AND Parcela = ?"), {acordo, parcela});
    // Through the offset, so no number is ever held by two rows during the move.
    db::exec(database, QStringLiteral("UPDATE ParcGuiasAcordo SET Parcela = Parcela + ? WHERE GuiaAcordo_ID = ? AND Parcela > ?"),
             {kDeslocamentoParcelas, acordo, parcela});
    // Example: deleting 2 of 1 to 4 parks 3 and 4 as 1003 and 1004, and subtracting 1001 turns
    // them into 2 and 3.
    db::exec(database, QStringLiteral("UPDATE ParcGuiasAcordo SET Parcela = Parcela - ? WHERE GuiaAcordo_ID = ? AND Parcela > ?"),
             {kDeslocamentoParcelas + 1, acordo, kDeslocamentoParcelas});
    transacao.commit();
    return {};
}

void CancelaAcordo(const QSqlDatabase& database, qint64 acordo, const QDate& hoje)
{
    db::Transaction transacao(database, db::Transaction::Immediate);
    db::exec(database, QStringLiteral("UPDATE GuiasAcordo SET Cancelado = 1 WHERE GuiaAcordo_ID = ?"), {acordo});
    // Boletos are matched to the instalments by account and boleto number; those that already
    // carry a cancellation date keep it.
    db::exec(database,
             QStringLiteral("UPDATE Boletos SET DataCancelamento = ? WHERE DataCancelamento IS NULL AND EXISTS "
                            "(SELECT 1 FROM ParcGuiasAcordo PG WHERE PG.GuiaAcordo_ID = ? "
                            "AND PG.ContaBancaria_ID = Boletos.ContaBancaria_ID AND PG.NossoNumero = Boletos.NossoNumero)"),
             {dates::toDb(hoje), acordo});
    transacao.commit();
}

QString GravaRecebimentoParcela(const QSqlDatabase& database, qint64 acordo, int parcela, const QDate& data, qint64 valor,
                                qint64 tarifa)
{
    // The first failing check wins, in the order date, amount, fee; a zero fee is accepted.
    if (!data.isValid())
        return textoRecebimentoSemData();
    if (valor <= 0)
        return textoRecebimentoSemValor();
    if (tarifa < 0)
        return textoTarifaNegativa();
    // One statement, with no transaction and no cancelled check; an instalment number that matches
    // no row still returns empty.
    db::exec(database,
             QStringLiteral("UPDATE ParcGuiasAcordo SET DataRecebimento = ?, ValorRecebido = ?, Tarifa = ? "
                            "WHERE GuiaAcordo_ID = ? AND Parcela = ?"),
             {dates::toDb(data), valor, tarifa, acordo, parcela});
    return {};
}

void RemoveRecebimentoParcela(const QSqlDatabase& database, qint64 acordo, int parcela)
{
    db::exec(database,
             QStringLiteral("UPDATE ParcGuiasAcordo SET DataRecebimento = NULL, ValorRecebido = NULL, Tarifa = NULL "
                            "WHERE GuiaAcordo_ID = ? AND Parcela = ?"),
             {acordo, parcela});
}

int GeraBoletosAcordo(const QSqlDatabase& database, qint64 acordo, QString* recusa)
{
    // Cleared first, so a caller can tell a refusal from a plain zero: a missing agreement returns
    // 0 with the text left empty.
    if (recusa)
        recusa->clear();
    QSqlQuery cabecalho = db::exec(database,
                                   QStringLiteral("SELECT Patronal_ID, Data, Cancelado FROM GuiasAcordo "
                                                  "WHERE GuiaAcordo_ID = ?"),
                                   {acordo});
    if (!cabecalho.next())
        return 0;
    if (cabecalho.value(2).toInt() != 0) {
        if (recusa)
            *recusa = textoAcordoCancelado();
        return 0;
    }
    const qint64 patronal = cabecalho.value(0).toLongLong();
    const QDate data = dates::fromDb(cabecalho.value(1));
    // finish releases the header query before the next statements run on the connection.
    cabecalho.finish();
    const QString instrucoes = db::scalar(database, QStringLiteral("SELECT InstrucoesAcordo FROM Sindicato")).toString();

    struct Pendente {
        int parcela;
        QDate vencimento;
        qint64 valor;
    };
    // This list is read outside any transaction and only decides which rows to try. Each row is
    // checked again under its own lock below.
    QVector<Pendente> pendentes;
    QSqlQuery q = db::exec(database,
                           QStringLiteral("SELECT Parcela, Vencimento, Valor FROM ParcGuiasAcordo WHERE GuiaAcordo_ID = ? "
                                          "AND IFNULL(NossoNumero, '') = '' ORDER BY Parcela"),
                           {acordo});
    while (q.next())
        pendentes.append({q.value(0).toInt(), dates::fromDb(q.value(1)), q.value(2).toLongLong()});
    q.finish();

    int criados = 0;
    for (const Pendente& p : pendentes) {
        PedidoBoleto pedido;
        pedido.guia = 6;
        pedido.instrucoes = instrucoes;
        pedido.patronal = patronal;
        pedido.valor = p.valor;
        pedido.vencimento = p.vencimento;
        pedido.emissao = data;
        pedido.competencia = data;
        // The boleto and the instalment's link to it are written together or not at all.
        // Another desk may have given it one meanwhile.
        db::Transaction transacao(database, db::Transaction::Immediate);
        // A row that no longer lacks a number gets no boleto and does not count toward the
        // returned total.
        if (!db::scalar(database,
                        QStringLiteral("SELECT 1 FROM ParcGuiasAcordo WHERE GuiaAcordo_ID = ? AND Parcela = ? "
                                       "AND IFNULL(NossoNumero, '') = ''"),
                        {acordo, p.parcela})
                 .isValid())
            continue;
        const BoletoGerado boleto = GeraBoletoNaTransacao(database, pedido);
        db::exec(database,
                 QStringLiteral("UPDATE ParcGuiasAcordo SET ContaBancaria_ID = ?, NossoNumero = ? "
                                "WHERE GuiaAcordo_ID = ? AND Parcela = ?"),
                 {boleto.ContaBancaria_ID, boleto.NossoNumero, acordo, p.parcela});
        transacao.commit();
        ++criados;
    }
    return criados;
}

void CarimbaImpressaoAcordo(const QSqlDatabase& database, qint64 acordo, const QDate& data)
{
    // Every instalment is stamped, including those stamped before, whose earlier date is
    // overwritten; from then on all of them count as printed.
    db::exec(database, QStringLiteral("UPDATE ParcGuiasAcordo SET DataImpressao = ? WHERE GuiaAcordo_ID = ?"),
             {dates::toDb(data), acordo});
}

} // namespace slips
