#pragma once
// Registered boleto rows (table Boletos): numbering per bank account, creation or reuse of the
// open row of a kind, month and payer, cancellation, and the associative contribution's amount.
// Database errors are thrown as db::Error.
#include <QDate>
#include <QSqlDatabase>
#include <QString>

namespace slips {

// The union record's account column of a boleto kind (1 to 6); empty for another kind.
QString colunaContaGuia(int guia);

// One column of the single Sindicato row as an integer (0 when empty). The column must be one of
// the union's account columns; any other name is refused.
qint64 BuscaCampoSindicato(const QSqlDatabase& database, const QString& coluna);

// Next free number of a column within a group, with at least `largura` digits: the largest number in
// use (compared as 64-bit integers, cancelled rows included) plus one, 1 for an empty group. Only the
// boleto numbers per account are known: table "Boletos", column "NossoNumero", group "ContaBancaria_ID".
QString ProximoNossoNumero(const QSqlDatabase& database, const QString& tabela, const QString& coluna,
                           const QString& colunaGrupo, int largura, const QString& valorGrupo);

struct PedidoBoleto {
    int guia = 0;
    QString instrucoes;
    qint64 patronal = 0;     // > 0: employer payer
    int tipoSocio = 0;       // member type, with socio
    qint64 socio = 0;        // > 0 (and no employer): member payer
    qint64 valor = 0;        // centavos
    QDate vencimento;
    QDate emissao;
    QDate competencia;       // any day of the month
};

// The "Nosso Número" of the open row of that kind, month and payer (any account), created on the
// kind's account when there is none; agreement instalments (kind 6) always get a new row. Reading,
// numbering and inserting run in one immediate transaction, so two stations numbering one account
// get consecutive numbers.
QString GeraBoleto(const QSqlDatabase& database, const PedidoBoleto& pedido);

// The associative contribution one employer owes for a month: its active, type-0 members employed on
// the month's last day and not on leave, times the union's ValorAssociativa, plus their dependants
// whose kinship is charged, times ValorAdicionalAssociativa. socio > 0 counts that member only.
qint64 CalculaValorAssociativa(const QSqlDatabase& database, qint64 patronal, qint64 socio, const QDate& competencia);

// Marks one boleto cancelled on the given date.
void CancelaBoleto(const QSqlDatabase& database, qint64 conta, const QString& nossoNumero, const QDate& data);

} // namespace slips
