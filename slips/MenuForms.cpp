#include "slips/MenuForms.h"

#include "core/forms/FormOpener.h"
#include "slips/CadAcordos.h"
#include "slips/CadGuiaAcordo.h"
#include "slips/CadParamNegocial.h"
#include "slips/CadPeriodos.h"
#include "slips/RecGuiaAcordo.h"
#include "slips/RelAssociativa.h"
#include "slips/RelConfederativa.h"
#include "slips/RelNegocial.h"
#include "slips/RelOutrasGuias.h"
#include "slips/RelSindical.h"
#include "slips/RelSocioUsuario.h"
#include "slips/VersoGuias.h"
#include "slips/accounts/CadContasBancarias.h"

namespace menu_forms {

forms::MenuForms slips()
{
    return {
        {"ContasBancrias1", forms::opener<TformCadContasBancarias>()},
        {"GuiaAcordo1", forms::opener<TformCadGuiaAcordo>()},
        {"BaixarGuiasAcordo1", forms::opener<TformRecGuiaAcordo>()},
        {"Acordos1", forms::opener<TformCadAcordos>()},
        {"ParmetrosAcordoNegocial1", forms::opener<TformCadParamNegocial>()},
        {"GuiaMensalidadeScioUsurio1", forms::opener<slips::TformRelSocioUsuario>()},
        {"Perodos1", forms::opener<TformCadPeriodo>()},
        {"PerodosGuiaOramentria1", forms::opener<TformCadPeriodoOutrasGuias>()},
        {"GuiaConfederativa1", forms::opener<slips::TformRelConfederativa>()},
        {"GuiaNegocial1", forms::opener<slips::TformRelNegocial>()},
        {"OutrasGuias1", forms::opener<slips::TformRelOutrasGuias>()},
        {"VersodasGuias1", forms::opener<slips::TfrmVersoGuias>()},
        {"GuiaAssociativa1", forms::opener<slips::TformRelAssociativa>()},
        {"GuiaSindical1", forms::opener<slips::TformRelSindical>()},
    };
}

} // namespace menu_forms
