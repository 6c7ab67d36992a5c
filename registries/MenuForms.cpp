/*
 * Supplies the registries part of the main menu as a list of pairs, each tying a string key to the
 * form type opened for it. The function keeps no state and runs no code of the forms: it only
 * names each type as a template argument of forms::item, so every class listed must be visible
 * through the includes above. The list covers lookup tables, members and dependants, employers,
 * offices and associations, listings, labels, file exports, e-mail and SMS sending, and mail
 * merges. Adding a menu entry means adding one include and one item line here.
 */
#include "registries/MenuForms.h"

#include "core/forms/FormOpener.h"
#include "registries/employers/CadPatronal.h"
#include "registries/labels/RelEtiqSoc.h"
#include "registries/labels/RelEtiquetas.h"
#include "registries/listings/GeraArquivos.h"
#include "registries/listings/RelAssociacoes.h"
#include "registries/listings/RelEmp.h"
#include "registries/listings/RelEmpCategoria.h"
#include "registries/listings/RelEmpCidades.h"
#include "registries/listings/RelEmpNegocial.h"
#include "registries/listings/RelEmpSoc.h"
#include "registries/listings/RelEmpSoc1.h"
#include "registries/listings/RelEsc.h"
#include "registries/listings/RelEscEmp.h"
#include "registries/listings/RelRecebimentos.h"
#include "registries/listings/RelSocContribuicoes.h"
#include "registries/listings/RelSocDep.h"
#include "registries/listings/RelSocDep2.h"
#include "registries/listings/RelSocDepMunEmp.h"
#include "registries/listings/RelSocEventos.h"
#include "registries/listings/RelSocInativoMunEmp.h"
#include "registries/listings/RelSocios.h"
#include "registries/listings/RelVotantes.h"
#include "registries/listings/TotalAtivos.h"
#include "registries/lookups/CadAtividade.h"
#include "registries/lookups/CadCargos.h"
#include "registries/lookups/CadCategoria.h"
#include "registries/lookups/CadEscolaridade.h"
#include "registries/lookups/CadOperadoraCel.h"
#include "registries/lookups/CadSetor.h"
#include "registries/mailings/EnviaEmail.h"
#include "registries/mailings/EnviaSMSSocios.h"
#include "registries/mailings/MalaDireta.h"
#include "registries/members/CadDep.h"
#include "registries/members/CadDepUsuarios.h"
#include "registries/members/CadDesligamentos.h"
#include "registries/members/CadFuncionarios.h"
#include "registries/members/CadSocio.h"
#include "registries/members/CadSociosUsuarios.h"
#include "registries/members/Idade.h"
#include "registries/offices/CadAssociacoes.h"
#include "registries/offices/CadEscrit.h"

namespace menu_forms {

// Builds a new list on every call and returns it by value; callers get the entries in the order
// written in the brace list.
forms::MenuForms registries()
{
    // Each key is passed exactly as it stands, and no key repeats within the list. Some form types
    // sit under keys that differ only in their trailing digit, such as Escritrios1 for the office
    // register and Escritrios2 for the office listing, so a changed key must stay distinct from
    // its neighbours.
    return {
        forms::item<TformCadCategoria>("Categoria1"),
        forms::item<TformCadAtividade>("Atividades1"),
        forms::item<TformCadSetor>("Setores1"),
        forms::item<TformCadCargos>("Cargos1"),
        forms::item<TformCadEscolaridade>("Escolaridade1"),
        forms::item<TformCadOperadoraCel>("OperadorasdeCelular1"),
        forms::item<TformCadSocio>("Scios1"),
        forms::item<TformCadDep>("Dependentes1"),
        forms::item<TformCadFuncionarios>("mnuFuncionarios"),
        forms::item<TformCadSocioUsuarios>("SciosUsurios1"),
        forms::item<TformCadDepUsuarios>("DependentesUsurios1"),
        forms::item<TFormIdadeExclusao>("Excluirsciosmaiores1"),
        forms::item<TformCadDesligamentos>("Desligamentos1"),
        forms::item<TformCadPatronal>("Patronal1"),
        forms::item<TformCadEscrit>("Escritrios1"),
        forms::item<TformRelEsc>("Escritrios2"),
        forms::item<TformCadAssociacoes>("Associaes1"),
        forms::item<TformRelAssoc>("Associaes3"),
        forms::item<TformRelSocDepMunEmp>("ScioEsposaoporMunicpioeEmpresa1"),
        forms::item<TformRelRecebimentos>("Recebimentos2"),
        forms::item<TfrmRelConferenciaAssociativa>("ConfernciadeAssociativa1"),
        forms::item<TformRelEtiqSoc>("Scios2"),
        forms::item<TformRelEtiqSocUsuario>("SciosUsurios2"),
        forms::item<TformRelEtiqAvulsas>("Avulsas1"),
        forms::item<TformRelEtiqEsc>("EtiquetasdosEscritrios1"),
        forms::item<TformRelEtiqPat>("EtiquetasdasEmpresas1"),
        forms::item<TformRelEtiqAssoc>("Associaes2"),
        forms::item<TformGeraArqSocios>("GerarArquivodeScios1"),
        forms::item<TformGeraArqPatronais>("GerarArquivodePatronais1"),
        forms::item<TformGeraArqPatronaisEscrit>("GerarArquivodePatronaisEscritrios1"),
        forms::item<TformGeraArqAssociacoes>("Gerararq1"),
        forms::item<TFormEnviaEmail>("EnviarEmails1"),
        forms::item<TformEnviaSMSSocios>("EnviarSMS1"),
        forms::item<TformRelSocios>("Scios5"),
        forms::item<TformRelSocMunEmp>("ScioporE1"),
        forms::item<TformRelSociosUsuarios>("SciosUsurios3"),
        forms::item<TformRelSocCancelados>("SciosCancelados1"),
        forms::item<TformRelSocDemitidos>("Sciosdemitidos1"),
        forms::item<TformRelAniversariantes>("Aniversariantes1"),
        forms::item<TformRelSociosPeriodo>("SciosPerodo1"),
        forms::item<TformRelSocContribuicoes>("SciosContribuies1"),
        forms::item<TformRelSocDep>("ScioscomDependentes1"),
        forms::item<TformRelSocDep2>("ScioseDependentes1"),
        forms::item<TformRelSocInativoMunEmp>("SciosInativosporMunicpioseEmpresa1"),
        forms::item<TformRelEmp>("Patronais2"),
        forms::item<TformRelEmpCidades>("Patronais3"),
        forms::item<TformRelEmpNegocial>("PatronaissemNegocial1"),
        forms::item<TformRelEmpCategoria>("PatronaisporCategoria1"),
        forms::item<TformRelEmpSoc>("EmpresascomScios1"),
        forms::item<TformRelEmpSoc1>("EmpresascomScios2"),
        forms::item<TFormTotalAtivos>("otalAtivos1"),
        forms::item<TformRelVotantes>("ListadeVotantes1"),
        forms::item<TformRelVotantesSocUsuario>("ListadeVotantes2"),
        forms::item<TformRelEscEmp>("EscritriosEmpresas1"),
        forms::item<TformMalaDiretaPat>("Empresas1"),
        forms::item<TformMalaDiretaSoc>("Scios4"),
    };
}

} // namespace menu_forms
