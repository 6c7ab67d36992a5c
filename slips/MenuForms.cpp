/*
 * Builds the slips' menu list: each entry ties a menu item name to the form class that item stands
 * for, and a fresh list is returned on every call.
 */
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
    // Each form class appears once, under a single item name, and the entries are returned in the
    // order written here.
    return {
        forms::item<TformCadContasBancarias>("ContasBancrias1"),
        forms::item<TformCadGuiaAcordo>("GuiaAcordo1"),
        forms::item<TformRecGuiaAcordo>("BaixarGuiasAcordo1"),
        forms::item<TformCadAcordos>("Acordos1"),
        forms::item<TformCadParamNegocial>("ParmetrosAcordoNegocial1"),
        forms::item<slips::TformRelSocioUsuario>("GuiaMensalidadeScioUsurio1"),
        forms::item<TformCadPeriodo>("Perodos1"),
        forms::item<TformCadPeriodoOutrasGuias>("PerodosGuiaOramentria1"),
        forms::item<slips::TformRelConfederativa>("GuiaConfederativa1"),
        forms::item<slips::TformRelNegocial>("GuiaNegocial1"),
        forms::item<slips::TformRelOutrasGuias>("OutrasGuias1"),
        forms::item<slips::TfrmVersoGuias>("VersodasGuias1"),
        forms::item<slips::TformRelAssociativa>("GuiaAssociativa1"),
        forms::item<slips::TformRelSindical>("GuiaSindical1"),
    };
}

} // namespace menu_forms
