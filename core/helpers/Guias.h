#pragma once
// The contribution kinds by their stored codes, and the caption each place prints for them.
// Receipts (Recebimentos.Guia) and boletos (Boletos.Guia) share the codes 2 to 6 but not 1: a
// receipt of kind 1 is the union tax, a boleto of kind 1 the user member's monthly fee. The
// captions differ from place to place ("Outras" in the receipts report, "Outras Guias" in the
// return file's lines, "Confed." in the receivables report); each place names its column here.
#include <QString>

namespace guias {

// Where a receipt's kind is printed.
enum class Recebimento {
    Relatorio, // the receipts report: the six kinds, "Outras" for kind 5
    Caixa,     // the cash book's totals: the five kinds of the receipts screen, none for 6
    Retorno,   // the lines of a return file's posting: "Outras Guias", and 9 the user member's fee
    Curto,     // the "Contrib." column of the receivables report: "Confed.", "Assoc."
};
// The caption of a receipt kind in that place; empty for a code the place does not name.
QString nome(int guia, Recebimento onde);

// Where a boleto's kind is printed.
enum class Boleto {
    Geracao, // the slip forms' dialogs: "Sócio / Usuário" ... "Acordos"
    Remessa, // the remittance list's "Guia" column: "Sócio/Usuário" ... "Acordo"
};
QString nome(int guia, Boleto onde);

} // namespace guias
