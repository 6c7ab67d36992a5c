/*
 * Creates or reuses registered boleto rows and works out the associative contribution's amounts.
 * GeraBoleto wraps GeraBoletoNaTransacao in an immediate transaction. That function resolves the
 * kind's account from the union record and returns an open row of the same kind, month and payer
 * when one exists. Otherwise it inserts a row numbered by ProximoNossoNumero, which reads the
 * account's largest number through ConsultaMaiorNossoNumero. ValoresSocios reads the union's rates
 * once and then walks the employer's members, and CalculaValorSocios and CalculaValorAssociativa
 * each return one of its two totals.
 */
#include "slips/Boletos.h"

#include "core/helpers/Guias.h"
#include "platform/db/Database.h"
#include "slips/accounts/ContaBancaria.h"

#include <QSqlQuery>

namespace slips {

QString textoGuia(int guia)
{
    // The name comes from guias::nome in its Boleto::Geracao form, so this text follows that
    // helper for every kind.
    return guias::nome(guia, guias::Boleto::Geracao);
}

QString colunaInstrucoesGuia(int guia)
{
    // Only kinds 1 to 6 have a column. For example, kind 4 gives "InstrucoesAssociativa", and any
    // other number gives an empty string that callers can test with isEmpty().
    switch (guia) {
    case 1:
        return QStringLiteral("InstrucoesMensSoc");
    case 2:
        return QStringLiteral("InstrucoesNegocial");
    case 3:
        return QStringLiteral("InstrucoesConfederativa");
    case 4:
        return QStringLiteral("InstrucoesAssociativa");
    case 5:
        return QStringLiteral("InstrucoesOrcamentaria");
    case 6:
        return QStringLiteral("InstrucoesAcordo");
    default:
        return QString();
    }
}

db::SqlText ConsultaMaiorNossoNumero(qint64 conta)
{
    db::SqlText q;
    // The cast makes the numbers compare as integers: "99" against "100" gives 100, where a text
    // comparison would pick "99". When the account has no rows, MAX returns NULL.
    q.line(QStringLiteral("SELECT MAX(CAST(NossoNumero AS INTEGER)) FROM Boletos WHERE ContaBancaria_ID = ?"), {conta});
    return q;
}

QString ProximoNossoNumero(const QSqlDatabase& database, const QString& tabela, const QString& coluna, const QString& colunaGrupo,
                           int largura, const QString& valorGrupo)
{
    // Any other table, column or group is refused before any SQL runs, so these names never reach
    // the query text.
    if (tabela != QStringLiteral("Boletos") || coluna != QStringLiteral("NossoNumero")
        || colunaGrupo != QStringLiteral("ContaBancaria_ID"))
        throw db::Error(QStringLiteral("Numeração desconhecida: %1.%2").arg(tabela, coluna));
    // valorGrupo is the account ID as text. Text that is not a number converts to 0 and so reads
    // account 0.
    const db::SqlText consulta = ConsultaMaiorNossoNumero(valorGrupo.toLongLong());
    const QVariant maior = db::scalar(database, consulta.sql, consulta.values);
    // An empty account (NULL maximum) starts at 1. For example, a maximum of 41 gives 42, which
    // becomes "00000042" at width 8. rightJustified only pads and never cuts, so a number longer
    // than largura keeps all its digits.
    const qint64 proximo = maior.isNull() ? 1 : maior.toLongLong() + 1;
    return QString::number(proximo).rightJustified(largura, u'0');
}

QString GeraBoleto(const QSqlDatabase& database, const PedidoBoleto& p)
{
    // The immediate transaction is opened before the read of the largest number. The commit is
    // only reached when generation did not throw.
    db::Transaction transacao(database, db::Transaction::Immediate);
    const BoletoGerado gerado = GeraBoletoNaTransacao(database, p);
    transacao.commit();
    return gerado.NossoNumero;
}

BoletoGerado GeraBoletoNaTransacao(const QSqlDatabase& database, const PedidoBoleto& p)
{
    // An empty column name from colunaContaGuia marks a kind that has no account setting.
    const QString colunaConta = colunaContaGuia(p.guia);
    if (colunaConta.isEmpty())
        throw db::Error(QStringLiteral("Tipo de boleto desconhecido: %1").arg(p.guia));
    // Periodo is stored as the first day of the month, so any day of the same competence finds and
    // writes the same value.
    const QVariant periodo = dates::toDb(dates::monthStart(p.competencia));

    // The account ID is read from the union record column for this kind. It counts as registered
    // only when it is positive and its Banco_ID lookup comes back valid. Otherwise the kind's text
    // names what is missing.
    const qint64 conta = BuscaCampoSindicato(database, colunaConta);
    const QVariant banco =
        db::scalar(database, QStringLiteral("SELECT Banco_ID FROM ContasBancarias WHERE ContaBancaria_ID = ?"), {conta});
    if (conta <= 0 || !banco.isValid())
        throw db::Error(QStringLiteral("A conta bancária dos boletos do tipo %1 não está cadastrada.").arg(textoGuia(p.guia)));

    // Agreement instalments (kind 6) skip the reuse search, so each call inserts a row.
    if (p.guia != 6) {
        // The search ignores the account and considers only rows that are not cancelled. Each
        // payer condition is added only for a positive ID, so with neither payer set, any open row
        // of that kind and month is reused.
        QString sql = QStringLiteral("SELECT NossoNumero FROM Boletos WHERE Guia = ? AND Periodo = ? "
                                     "AND DataCancelamento IS NULL");
        QVariantList params{p.guia, periodo};
        if (p.patronal > 0) {
            sql += QStringLiteral(" AND Patronal_ID = ?");
            params << p.patronal;
        }
        if (p.socio > 0) {
            sql += QStringLiteral(" AND Socio_ID = ? AND Tipo_ID = ?");
            params << p.socio << p.tipoSocio;
        }
        // LIMIT 1: when several open rows match, the one returned is whichever the database yields
        // first.
        const QVariant existente = db::scalar(database, sql + QStringLiteral(" LIMIT 1"), params);
        if (existente.isValid())
            return {conta, existente.toString()}; // nothing written
    }

    // The width depends only on the trimmed Banco_ID: "033" gives 7 digits and any other bank
    // gives 8.
    const int largura = banco.toString().trimmed() == QStringLiteral("033") ? 7 : 8;
    const QString numero = ProximoNossoNumero(database, QStringLiteral("Boletos"), QStringLiteral("NossoNumero"),
                                              QStringLiteral("ContaBancaria_ID"), largura, QString::number(conta));
    qint64 valor = p.valor;
    // This only applies to kind 4 when the union's ImprimirValorAssociativaBoleto is non-zero. The
    // requested amount is then replaced by the employer's whole total, because socio is passed as
    // 0.
    if (p.guia == 4
        && db::scalar(database, QStringLiteral("SELECT ImprimirValorAssociativaBoleto FROM Sindicato")).toInt() != 0) {
        // The amount the boleto's member list prints as its total, dental plan included.
        valor = CalculaValorSocios(database, p.patronal, 0, p.competencia);
        // A zero total is stored as 1 centavo, so the row never carries a zero amount.
        if (valor == 0)
            valor = 1;
    }
    // The employer takes precedence. With patronal 12 and socio 5, Patronal_ID is 12 and Socio_ID
    // and Tipo_ID are NULL. A member payer is stored only when no employer is given.
    const bool empresa = p.patronal > 0;
    const bool membro = !empresa && p.socio > 0;
    db::exec(database,
             QStringLiteral("INSERT INTO Boletos (ContaBancaria_ID, NossoNumero, Guia, Periodo, Patronal_ID, Socio_ID, "
                            "Tipo_ID, Emissao, Vencimento, Observacoes, Valor) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {conta, numero, p.guia, periodo, empresa ? QVariant(p.patronal) : QVariant(),
              membro ? QVariant(p.socio) : QVariant(), membro ? QVariant(p.tipoSocio) : QVariant(), dates::toDb(p.emissao),
              dates::toDb(p.vencimento), p.instrucoes, valor});
    return {conta, numero};
}

QString condicaoPatronalAssociativa()
{
    // The condition refers to the alias P, so the query that embeds it must alias its employer
    // table as P.
    return QStringLiteral(
        "EXISTS (SELECT 1 FROM PatronalSocio PS JOIN Socios S ON S.Tipo_ID = PS.Tipo_ID AND S.Socio_ID = PS.Socio_ID"
        " WHERE PS.Patronal_ID = P.Patronal_ID AND S.Ativo <> 0 AND PS.DataDemissao IS NULL)");
}

ValoresAssociativa ValoresSocios(const QSqlDatabase& database, qint64 patronal, const QDate& competencia, qint64 socio)
{
    // Adding one month to the month's first day and taking one day off gives the month's last day.
    // For a 30-day month this is day 30. It is compared as ISO text against the employment dates.
    const QDate inicio = dates::monthStart(competencia);
    const QString ultimoDia = dates::toIso(inicio.addMonths(1).addDays(-1));
    ValoresAssociativa r;
    QSqlQuery u = db::exec(database,
                           QStringLiteral("SELECT IFNULL(ValorAssociativa, 0), IFNULL(ValorAdicionalAssociativa, 0), "
                                          "CobrarPlanoOdontologico, IFNULL(VrPlOdontSocio, 0), "
                                          "IFNULL(VrPlOdontDependente, 0) FROM Sindicato"));
    // Without a union row, the result has no members and both totals are 0.
    if (!u.next())
        return r;
    const qint64 valorSocio = u.value(0).toLongLong();
    const qint64 valorDependente = u.value(1).toLongLong();
    const bool cobraPlano = u.value(2).toInt() != 0;
    const qint64 planoSocio = u.value(3).toLongLong();
    const qint64 planoDependente = u.value(4).toLongLong();
    // Members and dependants are matched on both key columns; an employment covers the month's last
    // day when it began on or before it and had not ended by it.
    QSqlQuery q =
        db::exec(database,
                 QStringLiteral("SELECT S.Socio_ID, printf('%04d', S.Socio_ID) || ' - ' || IFNULL(S.Nome, ''), S.Afastado,"
                                " (SELECT COUNT(*) FROM Dependentes D JOIN Parentescos P ON P.Parentesco_ID = D.Parentesco_ID"
                                "   WHERE D.Tipo_ID = S.Tipo_ID AND D.Socio_ID = S.Socio_ID AND P.CobrarMensalidade <> 0),"
                                " S.PossuiPlanoOdontologico,"
                                " (SELECT COUNT(*) FROM Dependentes D WHERE D.Tipo_ID = S.Tipo_ID AND D.Socio_ID = S.Socio_ID"
                                "   AND D.Parentesco_ID IS NOT NULL AND D.Parentesco_ID <> 0 AND D.PossuiPlanoOdontologico <> 0)"
                                " FROM Socios S JOIN PatronalSocio PS ON PS.Tipo_ID = S.Tipo_ID AND PS.Socio_ID = S.Socio_ID"
                                " WHERE S.Ativo <> 0 AND S.Tipo_ID = 0 AND PS.Patronal_ID = ? AND (? <= 0 OR S.Socio_ID = ?)"
                                " AND (PS.DataAdmissao <= ? OR PS.DataAdmissao IS NULL)"
                                " AND (? < PS.DataDemissao OR PS.DataDemissao IS NULL)"
                                " ORDER BY S.Nome COLLATE PTBR, S.Socio_ID"),
                 {patronal, socio, socio, ultimoDia, ultimoDia});
    // Only members of type 0 are read. A socio of 0 or less lists every member of the employer.
    // Ties in name are ordered by Socio_ID.
    while (q.next()) {
        SocioAssociativa s;
        s.Socio_ID = q.value(0).toLongLong();
        s.Socio = q.value(1).toString();
        s.Afastado = q.value(2).toInt() != 0;
        // A member on leave stays in the list with valor 0 and adds nothing to either total.
        if (!s.Afastado) {
            // Example: ValorAssociativa 3000, ValorAdicionalAssociativa 1000 and two charged
            // dependants give semPlano 5000. With the plan charged, a member who has it (2500) and
            // one dependant with the plan (1500) add 4000. That makes valor 9000, while
            // totalSemPlano grows by 5000.
            const qint64 semPlano = valorSocio + q.value(3).toLongLong() * valorDependente;
            const qint64 plano =
                cobraPlano ? (q.value(4).toInt() != 0 ? planoSocio : 0) + q.value(5).toLongLong() * planoDependente : 0;
            s.valor = semPlano + plano;
            r.totalSemPlano += semPlano;
            r.total += s.valor;
        }
        r.socios.append(s);
    }
    return r;
}

qint64 CalculaValorSocios(const QSqlDatabase& database, qint64 patronal, qint64 socio, const QDate& competencia)
{
    // Each call runs both queries of ValoresSocios again and keeps only one total.
    return ValoresSocios(database, patronal, competencia, socio).total;
}

qint64 CalculaValorAssociativa(const QSqlDatabase& database, qint64 patronal, qint64 socio, const QDate& competencia)
{
    return ValoresSocios(database, patronal, competencia, socio).totalSemPlano;
}

void CancelaBoleto(const QSqlDatabase& database, qint64 conta, const QString& nossoNumero, const QDate& data)
{
    // Only the cancellation date is set. A row that is already cancelled gets the new date, and a
    // pair that matches no row changes nothing.
    db::exec(database, QStringLiteral("UPDATE Boletos SET DataCancelamento = ? WHERE ContaBancaria_ID = ? AND NossoNumero = ?"),
             {dates::toDb(data), conta, nossoNumero});
}

} // namespace slips
