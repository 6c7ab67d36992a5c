/*
 * Builds the banking part of the main menu as a list of items, each tying a menu entry name to the
 * form type it belongs to. Most items only name the form and use the default opening. Receipts and
 * fees items pass a lambda instead, so that one form serves several entries in different modes.
 * The list is returned by value for the menu wiring to register.
 */
#include "banking/MenuForms.h"

#include "banking/cashbook/CadGrupos.h"
#include "banking/cashbook/CadTipos.h"
#include "banking/cashbook/Caixa.h"
#include "banking/fees/RecSocioUsuario.h"
#include "banking/fees/RelGuiasSocUsuario.h"
#include "banking/receipts/BaixaBoletos.h"
#include "banking/receipts/Recebimentos.h"
#include "banking/receivables/RelCartaCobranca.h"
#include "banking/receivables/RelGuiasReceber.h"
#include "banking/remittance/FrmBoletos.h"
#include "banking/remittance/GeraRemessa.h"
#include "core/forms/FormOpener.h"

namespace {
// One window settles the user members' fees and looks them up.
void abreMensalidades(bool somenteConsulta)
{
    // The read-only flag is set after opening, on whatever instance forms::instance answers; if
    // opening left no instance, nothing is set.
    AbreFormulario<TformRecSocioUsuario>();
    if (auto* form = forms::instance<TformRecSocioUsuario>())
        form->setSomenteConsulta(somenteConsulta);
}
} // namespace

namespace menu_forms {

forms::MenuForms banking()
{
    // The strings are the menu entry names as they stand. Three entries open TformRecebimentos in
    // its three modes: settling, consulting, and consulting with return. Two entries open
    // TformRecSocioUsuario: one for settling and one read-only for consulting.
    return {
        forms::item<TformRecebimentos>("Recebimentos1", [] { abreRecebimentos(TformRecebimentos::Modo::Baixar); }),
        forms::item<TformRecebimentos>("Recebimento1", [] { abreRecebimentos(TformRecebimentos::Modo::Consultar); }),
        forms::item<TformRecebimentos>("ConsultarRecebimentoBaixacomRetorno1",
                                       [] { abreRecebimentos(TformRecebimentos::Modo::ConsultarComRetorno); }),
        forms::item<TformRecSocioUsuario>("BaixarRecebimentosSciosUsurios1", [] { abreMensalidades(false); }),
        forms::item<TformRecSocioUsuario>("ConsultarRecebimentosSciosUsurios1", [] { abreMensalidades(true); }),
        forms::item<TfrmBaixaBoletos>("BaixarBoletosNossoNmero1"),
        forms::item<TformGeraRemessa>("Processarboletos2"),
        forms::item<TfrmBoletos>("Boletos1"),
        forms::item<TformCadGrupos>("Grupos1"),
        forms::item<TformCadTipos>("ipos1"),
        forms::item<TformCaixa>("Caixa2"),
        forms::item<TformRelGuiasSocUsuario>("MensalidadesReceber1"),
        forms::item<TformRelGuiasReceber>("GuiasReceber1"),
        forms::item<TformRelCartaCobranca>("CartadeCobrana1"),
    };
}

} // namespace menu_forms
