#pragma once
// What the cash book reads and writes, without widgets: the month's receipts totalled by
// contribution kind (leaving chosen employers out), the employers with receipts in the month,
// the expense sheet (table Caixa) and the printed page "Controle de Arrecadação Mensal".
#include "platform/db/SqlText.h"
#include "platform/report/PageModel.h"
#include "platform/report/Report.h"

#include <QDate>
#include <QList>
#include <QString>

namespace caixa {

// Name of a contribution kind (Recebimentos.Guia); empty for any other value.
QString NomeGuia(const QVariant& guia);

struct TotalGuia {
    int guia = 0;
    qint64 total = 0; // centavos
};
// The month's receipts per kind, in the order of the kind, without the receipts of the
// employers listed (by the code each receipt carries).
QList<TotalGuia> TotaisDoMes(const QDate& mes, const QList<qint64>& excluidos);
// Its statement (Guia, Total), values bound.
db::SqlText ConsultaTotaisDoMes(const QDate& mes, const QList<qint64>& excluidos);
qint64 SomaTotais(const QList<TotalGuia>& totais);

struct ContribuicaoPatronal {
    qint64 patronal = 0;
    QString razaoSocial; // empty when the employer no longer exists
    qint64 valor = 0;    // centavos
};
// How the employers of the month are ordered: by code, by name or by amount.
enum class Ordem { Codigo, RazaoSocial, Valor };
// The employers whose receipts in the month add up to more than zero, each under the employer
// code of its own receipts (an employer since deleted keeps its code, with no name).
QList<ContribuicaoPatronal> ContribuicoesDoMes(const QDate& mes, Ordem ordem);

// ---- The expense sheet.
struct Despesa {
    QString grupo; // empty: a type without a (valid) group
    QString tipo;
    qint64 valor = 0;
};
// The entries ordered for printing: by group, type and amount (largest first).
QList<Despesa> DespesasOrdenadas();
// Adds an entry. Throws db::Error.
void IncluiLancamento(qint64 tipo, qint64 valor);
// Deletes the entry of that row id when it still holds what was read; false when another desk
// changed or removed it meanwhile.
bool ExcluiLancamento(qint64 lancamento, qint64 tipo, qint64 valor);
// Empties the sheet.
void LimpaCaixa();

// The page "Controle de Arrecadação Mensal" for a month: the receipts by kind with their
// total, then the expenses by group, each group with its own total.
report::Document RelatorioCaixa(const QDate& mes, const QList<TotalGuia>& receitas, const QList<Despesa>& despesas);

} // namespace caixa
