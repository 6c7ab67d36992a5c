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
    AbreFormulario<TformRecSocioUsuario>();
    if (auto* form = forms::instance<TformRecSocioUsuario>())
        form->setSomenteConsulta(somenteConsulta);
}
} // namespace

namespace menu_forms {

forms::MenuForms banking()
{
    return {
        {"Recebimentos1", [] { abreRecebimentos(TformRecebimentos::Modo::Baixar); }},
        {"Recebimento1", [] { abreRecebimentos(TformRecebimentos::Modo::Consultar); }},
        {"ConsultarRecebimentoBaixacomRetorno1", [] { abreRecebimentos(TformRecebimentos::Modo::ConsultarComRetorno); }},
        {"BaixarRecebimentosSciosUsurios1", [] { abreMensalidades(false); }},
        {"ConsultarRecebimentosSciosUsurios1", [] { abreMensalidades(true); }},
        {"BaixarBoletosNossoNmero1", forms::opener<TfrmBaixaBoletos>()},
        {"Processarboletos2", forms::opener<TformGeraRemessa>()},
        {"Boletos1", forms::opener<TfrmBoletos>()},
        {"Grupos1", forms::opener<TformCadGrupos>()},
        {"ipos1", forms::opener<TformCadTipos>()},
        {"Caixa2", forms::opener<TformCaixa>()},
        {"MensalidadesReceber1", forms::opener<TformRelGuiasSocUsuario>()},
        {"GuiasReceber1", forms::opener<TformRelGuiasReceber>()},
        {"CartadeCobrana1", forms::opener<TformRelCartaCobranca>()},
    };
}

} // namespace menu_forms
