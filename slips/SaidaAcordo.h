#pragma once
// What an agreement's bank output prints: one row per chosen instalment (the boleto row's due
// date, value and number on a registered account, the instalment's otherwise), the slips built by
// the code engine on the bank pages, and the file name of the agreement's PDF.
#include "platform/report/PageModel.h"
#include "slips/LayoutsGuia.h"
#include "slips/engine/Boleto.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>

namespace slips {

struct LinhaAcordo {
    LinhaImpressao linha; // payer block, and on a registered account the boleto row
    qint64 GuiaAcordo_ID = 0;
    int Parcela = 0;
    QDate Data; // the boleto's issue date (registered) or the agreement's date
    QString EmailEmp;
    QString EmailEsc;
};

// The output rows of the agreement, ordered by due date; `parcelas` empty means all of them.
// comBoletos: an instalment with a boleto row prints that row, on the row's own account (bank
// output); otherwise every instalment prints its own due date and value (pre-printed forms).
QList<LinhaAcordo> linhasAcordo(const QSqlDatabase& database, qint64 acordo, bool comBoletos, const QList<int>& parcelas = {});

// The account the union names for agreements today, as the engine reads it.
engine::ContaBancaria contaAcordos(const QSqlDatabase& database);

// The bank of the account has a page layout (001, 033, 104, 399).
bool bancoComLayoutAcordo(const QString& banco);
// "Banco 237 não implementado. ..."
QString textoBancoNaoImplementado(const QString& banco);

// "Parcela: " + the instalment number, a blank line and the union's instructions (tags replaced).
QString instrucoesParcela(int parcela, const QString& instrucoes);

// The pages ("Boleto Acordo"), one per row: a row with a boleto on its own account, the others on
// `conta`; an empty document with `erro` set when a row's code cannot be built or its bank has no
// layout.
report::Document documentoAcordo(const QList<LinhaAcordo>& linhas, const engine::ContaBancaria& conta,
                                 const QSqlRecord& sindicato, const QString& instrucoes, const QDate& hoje, QString* erro);

// File name of the employer's PDF by the union's NomeArquivo (1 code, 2 document digits, 3 the
// "0000 - name" text cleaned; anything else empty), with " - Acordo" when NomeContribArq is set.
QString nomeArquivoAcordo(int regra, const LinhaAcordo& primeira, bool nomeContribArq);

} // namespace slips
