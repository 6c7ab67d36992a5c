#pragma once
// The associative contribution's pages: the member-fee receipt the union collects itself (one
// group of pages per employer, the member list with each member's value, the collection code on its
// first page) and the member list that follows a bank boleto. No database and no window.
#include "platform/report/PageModel.h"
#include "slips/Boletos.h"
#include "slips/LayoutsGuia.h"
#include "slips/engine/Codigos.h"

#include <QDate>
#include <QString>

namespace slips {

// The month's name as the receipt prints it ("JANEIRO" ... "DEZEMBRO"); empty outside 1..12.
QString nomeMes(int mes);

// "Favor informar os funcionários DEMITIDOS ou AFASTADOS ..." with the union's e-mail and phones
// (the phones without their first "Fones :").
QString mensagemDemitidos(const QString& email, const QString& fones);

// What the receipt prints beside the employer and its members.
struct TextosRecibo {
    qint64 valorAssociativa = 0; // the union's value per employee, centavos
    QString mensagem;            // mensagemDemitidos
    QDate vencimento;
    QDate competencia;
};

// One employer's receipt: the pages of its member list, the footer with the code on the first one.
QList<report::Page> paginasReciboAssociativa(const DadosSindicato& sindicato, const LinhaImpressao& linha,
                                             const ValoresAssociativa& valores, const engine::CodigoGuia& codigo,
                                             const TextosRecibo& textos);

// The member list printed after an employer's bank boleto: title with the competence, the employer
// and its office, the members in two columns, and the total ("Total à ser pago :"), followed by
// `mensagem` when it is not empty.
QList<report::Page> paginasRelacaoAssociados(const LinhaImpressao& linha, const ValoresAssociativa& valores,
                                             const QDate& competencia, const QString& mensagem);

} // namespace slips
