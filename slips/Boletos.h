#pragma once
// Registered boleto rows (table Boletos): numbering per bank account, creation or reuse of the
// open row of a kind, month and payer, cancellation, and the associative contribution's amount.
// Database errors are thrown as db::Error.
#include "platform/db/SqlText.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace slips {

// The kind's text in the dialogs and messages ("Confederativa", ...); empty for an unknown kind.
QString textoGuia(int guia);
// The union record's instruction column of a kind.
QString colunaInstrucoesGuia(int guia);

// Next free number of a column within a group, with at least `largura` digits: the largest number in
// use (compared as 64-bit integers, cancelled rows included) plus one, 1 for an empty group. Only the
// boleto numbers per account are known: table "Boletos", column "NossoNumero", group "ContaBancaria_ID".
QString ProximoNossoNumero(const QSqlDatabase& database, const QString& tabela, const QString& coluna, const QString& colunaGrupo,
                           int largura, const QString& valorGrupo);
// Its read: the largest number in use in an account.
db::SqlText ConsultaMaiorNossoNumero(qint64 conta);

struct PedidoBoleto {
    int guia = 0;
    QString instrucoes;
    qint64 patronal = 0; // > 0: employer payer
    int tipoSocio = 0;   // member type, with socio
    qint64 socio = 0;    // > 0 (and no employer): member payer
    qint64 valor = 0;    // centavos
    QDate vencimento;
    QDate emissao;
    QDate competencia; // any day of the month
};

// The "Nosso Número" of the open row of that kind, month and payer (any account), created on the
// kind's account when there is none; agreement instalments (kind 6) always get a new row. Reading,
// numbering and inserting run in one immediate transaction, so two stations numbering one account
// get consecutive numbers.
QString GeraBoleto(const QSqlDatabase& database, const PedidoBoleto& pedido);

// The same inside the caller's immediate transaction, for writes that must stand or fall with
// the boleto; the account and number of the row found or made.
struct BoletoGerado {
    qint64 ContaBancaria_ID = 0;
    QString NossoNumero;
};
BoletoGerado GeraBoletoNaTransacao(const QSqlDatabase& database, const PedidoBoleto& pedido);

// The SQL condition on an employer row aliased P that makes it an associative payer: at least one
// active member (any type, on leave or not) whose employment there has not ended; members matched on
// both key columns. Fixed text, no parameters.
QString condicaoPatronalAssociativa();

// One member on an employer's associative list of a month: active, of type 0 and employed there on the
// month's last day (admitted on or before it, not dismissed by it). A member on leave is listed with
// no value.
struct SocioAssociativa {
    qint64 Socio_ID = 0;
    QString Socio; // "0000 - " and the name
    bool Afastado = false;
    qint64 valor = 0; // centavos, dental plan included when the union charges it
};

// An employer's associative list of a month, in name order, with its totals.
struct ValoresAssociativa {
    QList<SocioAssociativa> socios;
    qint64 total = 0;         // what the employer pays: the members' values, dental plan included
    qint64 totalSemPlano = 0; // the same without the dental plan
};

// The list and values of one employer (socio > 0: that member only). Each member not on leave is
// charged the union's ValorAssociativa, plus ValorAdicionalAssociativa per dependant whose kinship is
// charged; when the union's CobrarPlanoOdontologico is set, plus VrPlOdontSocio when the member has
// the dental plan and VrPlOdontDependente per dependant with a kinship that has it.
ValoresAssociativa ValoresSocios(const QSqlDatabase& database, qint64 patronal, const QDate& competencia, qint64 socio = 0);

// The value of one member of the employer (socio > 0) or the employer's total (socio <= 0), dental
// plan included: what the member lists and the boletos print.
qint64 CalculaValorSocios(const QSqlDatabase& database, qint64 patronal, qint64 socio, const QDate& competencia);

// The same without the dental plan.
qint64 CalculaValorAssociativa(const QSqlDatabase& database, qint64 patronal, qint64 socio, const QDate& competencia);

// Marks one boleto cancelled on the given date.
void CancelaBoleto(const QSqlDatabase& database, qint64 conta, const QString& nossoNumero, const QDate& data);

} // namespace slips
