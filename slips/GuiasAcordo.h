#pragma once
// Debt agreements (GuiasAcordo) and their instalments (ParcGuiasAcordo), without windows: the
// locks, adding and deleting instalments with their renumbering, cancellation with the
// agreement's boletos, the payments, and the bank output's boleto rows and printing stamp.
//
// An instalment is printed once a bank output stamped its DataImpressao or once it has a boleto
// number: from then on it keeps its number and cannot be deleted, and its agreement can no longer
// be edited or deleted, only cancelled. Nothing is added to or output on a cancelled agreement.
//
// Refusals come back as the text to show (empty when the operation went through); database
// failures are thrown as db::Error, after the operation's transaction was rolled back.
#include <QDate>
#include <QSqlDatabase>
#include <QString>

namespace slips {

// Instalment numbers are moved out of the way by this offset while renumbering, which limits an
// agreement to this many instalments less one.
constexpr int kDeslocamentoParcelas = 1000;

// Texts of the refusals (title "Atenção", warning icon).
QString textoAcordoCancelado();      // "Este acordo está cancelado!"
QString textoParcelaSemVencimento(); // "Informe o vencimento da parcela!"
QString textoParcelaSemValor();      // "O valor da parcela deve ser maior que zero!"
QString textoLimiteParcelas();       // "Um acordo pode ter no máximo 999 parcelas!"
QString textoParcelaImpressa();      // "Este boleto não pode ser excluído pois já foi impresso!"
QString textoRecebimentoSemValor();  // "Digite o valor do Boleto!"
QString textoTarifaNegativa();       // "A tarifa não pode ser negativa!"
QString textoRecebimentoSemData();   // "Digite a data da baixa!"

// SQL condition (on the instalment alias "PG") that an instalment counts as printed.
QString condicaoParcelaImpressa(const QString& alias = QStringLiteral("PG"));

bool AcordoCancelado(const QSqlDatabase& database, qint64 acordo);
// The agreement has a printed instalment (see above).
bool AcordoImpresso(const QSqlDatabase& database, qint64 acordo);
bool ParcelaImpressa(const QSqlDatabase& database, qint64 acordo, int parcela);

// Adds an instalment and renumbers, in one transaction: printed instalments keep their numbers,
// the unprinted ones (the new one included) follow them in due-date order (equal due dates keep
// their previous order, the new one last). The due date must be valid and the value (centavos)
// above zero; a cancelled agreement takes nothing.
QString AdicionaParcela(const QSqlDatabase& database, qint64 acordo, const QDate& vencimento, qint64 valor);

// Deletes an unprinted instalment and closes the gap it leaves, in one transaction.
QString ExcluiParcela(const QSqlDatabase& database, qint64 acordo, int parcela);

// Marks the agreement cancelled and cancels, on `hoje`, every open boleto of its instalments, in
// one transaction. The instalments themselves are not changed.
void CancelaAcordo(const QSqlDatabase& database, qint64 acordo, const QDate& hoje);

// The payment of one instalment (amount and fee in centavos). The amount must be above zero, the
// fee not below zero and the date valid.
QString GravaRecebimentoParcela(const QSqlDatabase& database, qint64 acordo, int parcela, const QDate& data, qint64 valor,
                                qint64 tarifa);
// Clears the payment of one instalment.
void RemoveRecebimentoParcela(const QSqlDatabase& database, qint64 acordo, int parcela);

// Bank output, first step: every instalment without a boleto number gets a new kind-6 boleto
// on the union's agreement account (due date and value of the instalment, the agreement's date as
// issue date and period, the union's agreement instructions), in instalment order; the number and
// account are written on the instalment at once (a boleto whose instalment could not be written
// is cancelled again). Returns how many boletos were created. Refused on a cancelled agreement.
int GeraBoletosAcordo(const QSqlDatabase& database, qint64 acordo, QString* recusa = nullptr);

// Bank output, last step: stamps `data` as the printing date of every instalment of the agreement.
void CarimbaImpressaoAcordo(const QSqlDatabase& database, qint64 acordo, const QDate& data);

} // namespace slips
