/*
 * Lists the service forms the main menu opens. forms::item ties each form type to a menu item's
 * object name. Only TformExcluiConsultasDentista is given forms::Modal; every other entry uses
 * item's default mode.
 */
#include "services/MenuForms.h"

#include "core/forms/FormOpener.h"
#include "services/club/Clube.h"
#include "services/club/ConvitesClube.h"
#include "services/dental/AgendaDentista.h"
#include "services/dental/CadDentistas.h"
#include "services/dental/CadTurnos.h"
#include "services/dental/ExcluiConsultasDentista.h"
#include "services/dental/RelAtendDentista.h"
#include "services/dental/TrocaPeriodos.h"
#include "services/homologation/AgendaHomologacao.h"
#include "services/homologation/CadHorariosHomologacao.h"
#include "services/invitations/Convites.h"
#include "services/invitations/ExcluiConvites.h"
#include "services/invitations/GuiaColoniaPesca.h"
#include "services/invitations/RelJogos.h"

namespace menu_forms {

forms::MenuForms services()
{
    // Each string is used exactly as written, spelling included, as the key of its menu item, so
    // it must stay identical wherever that item is named. Adding a service form means one more
    // item here, plus its header among the includes.
    return {
        forms::item<TformClube>("GeraArquivoparaoClube1"),
        forms::item<TformCadHorariosHomologacao>("HorriodeHomologao1"),
        forms::item<TformAgendaHomologacao>("AgendaHomologao1"),
        forms::item<TformCadTurnos>("urnos1"),
        forms::item<TformCadDentistas>("Dentista2"),
        forms::item<TformAgendaDentista>("Agenda1"),
        forms::item<TformExcluiConsultasDentista>("ExcluirAgendadentista1", forms::Modal),
        forms::item<TfrmTrocaPeriodos>("Rocas1"),
        forms::item<TformRelAtendDentista>("Dentista3"),
        forms::item<TformRelEtiqSocDentista>("Sciosqueforaaodentista1"),
        forms::item<TformConvites>("Convites1"),
        forms::item<TFormExcluiConvites>("Excluirconvites1"),
        forms::item<TfrmGuiaColoniaPesca>("GuiadaColniadePesca1"),
        forms::item<TfrmConvitesClube>("ConvitesparaClube1"),
        forms::item<TformRelJogos>("GuiadosJogos1"),
    };
}

} // namespace menu_forms
