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
    return {
        {"GeraArquivoparaoClube1", forms::opener<TformClube>()},
        {"HorriodeHomologao1", forms::opener<TformCadHorariosHomologacao>()},
        {"AgendaHomologao1", forms::opener<TformAgendaHomologacao>()},
        {"urnos1", forms::opener<TformCadTurnos>()},
        {"Dentista2", forms::opener<TformCadDentistas>()},
        {"Agenda1", forms::opener<TformAgendaDentista>()},
        {"ExcluirAgendadentista1", forms::opener<TformExcluiConsultasDentista>(true)},
        {"Rocas1", forms::opener<TfrmTrocaPeriodos>()},
        {"Dentista3", forms::opener<TformRelAtendDentista>()},
        {"Sciosqueforaaodentista1", forms::opener<TformRelEtiqSocDentista>()},
        {"Convites1", forms::opener<TformConvites>()},
        {"Excluirconvites1", forms::opener<TFormExcluiConvites>()},
        {"GuiadaColniadePesca1", forms::opener<TfrmGuiaColoniaPesca>()},
        {"ConvitesparaClube1", forms::opener<TfrmConvitesClube>()},
        {"GuiadosJogos1", forms::opener<TformRelJogos>()},
    };
}

} // namespace menu_forms
