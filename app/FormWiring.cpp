#include "app/FormWiring.h"

#include "app/MenuRegistry.h"
#include "banking/remittance/FrmBoletos.h"
#include "banking/remittance/GeraRemessa.h"
#include "banking/receipts/BaixaBoletos.h"
#include "banking/receipts/Recebimentos.h"
#include "banking/cashbook/CadGrupos.h"
#include "banking/cashbook/CadTipos.h"
#include "banking/cashbook/Caixa.h"
#include "banking/fees/RecSocioUsuario.h"
#include "banking/fees/RelGuiasSocUsuario.h"
#include "banking/receivables/RelCartaCobranca.h"
#include "banking/receivables/RelGuiasReceber.h"
#include "slips/accounts/CadContasBancarias.h"
#include "core/config/Parametros.h"
#include "core/config/Sobre.h"
#include "core/data/DataModulePrincipal.h"
#include "core/data/ProgramEnd.h"
#include "core/database/AtualizaEstrutura.h"
#include "core/database/BackupRest.h"
#include "core/database/Repara.h"
#include "core/forms/FormOpener.h"
#include "core/online/Atualizacao.h"
#include "core/online/FuncoesRede.h"
#include "core/union/CadVorso.h"
#include "platform/db/Database.h"
#include "registries/employers/CadPatronal.h"
#include "registries/employers/PesqPatronal.h"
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
#include "registries/offices/PesqEsc.h"
#include "services/club/Clube.h"
#include "services/homologation/AgendaHomologacao.h"
#include "services/homologation/CadHorariosHomologacao.h"
#include "services/dental/AgendaDentista.h"
#include "services/dental/CadDentistas.h"
#include "services/dental/CadTurnos.h"
#include "services/dental/ExcluiConsultasDentista.h"
#include "services/dental/RelAtendDentista.h"
#include "services/dental/TrocaPeriodos.h"
#include "services/club/ConvitesClube.h"
#include "services/invitations/Convites.h"
#include "services/invitations/ExcluiConvites.h"
#include "services/invitations/GuiaColoniaPesca.h"
#include "services/invitations/RelJogos.h"
#include "slips/CadAcordos.h"
#include "slips/CadGuiaAcordo.h"
#include "slips/CadParamNegocial.h"
#include "slips/CadPeriodos.h"
#include "slips/PesquisasGuias.h"
#include "slips/RecGuiaAcordo.h"
#include "slips/RelAssociativa.h"
#include "slips/RelConfederativa.h"
#include "slips/RelNegocial.h"
#include "slips/RelOutrasGuias.h"
#include "slips/RelSindical.h"
#include "slips/RelSocioUsuario.h"
#include "slips/VersoGuias.h"
#include "slips/accounts/CadContasBancarias.h"

#include <QMainWindow>

namespace app {

void wireForms()
{
    // Start-up steps of the main data module (each skipped while empty).
    hooks::AtualizaEstruturaBanco = [] { return AtualizaEstruturaBanco(db::connection()); };
    hooks::ConfiguraProxy = [] { ConfiguraProxy(); };
    hooks::VerificaAtualizacao = [](bool) { VerificaAtualizacaoNaPartida(); };
    hooks::ConfiguraSMTP = [] { ConfiguraSMTP(); };
    // The employer and office pickers of the member editor and the slip forms.
    members::hooks::pesquisaPatronal = [](QWidget* owner) {
        const auto patronal = PesquisaPatronal(owner, true);
        return patronal ? QString::number(*patronal) : QString();
    };
    slips::pesquisas::patronal = [](QWidget* owner) { return PesquisaPatronal(owner); };
    slips::pesquisas::patronalAtivo = [](QWidget* owner) { return PesquisaPatronal(owner, true); };
    slips::pesquisas::escritorio = [](QWidget* owner) { return PesquisaEscritorio(owner); };
    //
    // Main-menu items, one line each (the item stays greyed until it is wired). The main window
    // closes the child windows and the connection around these three.
    registerForm(QStringLiteral("Backup1"), [] { runBackupDialog(forms::instance<TdmPrincipal>()->Banco, forms::mainWindow()); });
    // A restore, done or failed, ends the program so that it starts again on the file.
    registerForm(QStringLiteral("RestaurarBackup1"), [] {
        if (runRestoreDialog(forms::instance<TdmPrincipal>()->Banco, forms::mainWindow()))
            program::end(0);
    });
    registerForm(QStringLiteral("Reparararquivos1"),
                 [] { runRepairDialog(forms::instance<TdmPrincipal>()->Banco, forms::mainWindow()); });

    registerForm(QStringLiteral("Categoria1"), [] { AbreFormulario<TformCadCategoria>(); });
    registerForm(QStringLiteral("Atividades1"), [] { AbreFormulario<TformCadAtividade>(); });
    registerForm(QStringLiteral("Setores1"), [] { AbreFormulario<TformCadSetor>(); });
    registerForm(QStringLiteral("Cargos1"), [] { AbreFormulario<TformCadCargos>(); });
    registerForm(QStringLiteral("Escolaridade1"), [] { AbreFormulario<TformCadEscolaridade>(); });
    registerForm(QStringLiteral("OperadorasdeCelular1"), [] { AbreFormulario<TformCadOperadoraCel>(); });
    registerForm(QStringLiteral("Scios1"), [] { AbreFormulario<TformCadSocio>(); });
    registerForm(QStringLiteral("Dependentes1"), [] { AbreFormulario<TformCadDep>(); });
    registerForm(QStringLiteral("mnuFuncionarios"), [] { AbreFormulario<TformCadFuncionarios>(); });
    registerForm(QStringLiteral("SciosUsurios1"), [] { AbreFormulario<TformCadSocioUsuarios>(); });
    registerForm(QStringLiteral("DependentesUsurios1"), [] { AbreFormulario<TformCadDepUsuarios>(); });
    registerForm(QStringLiteral("Excluirsciosmaiores1"), [] { AbreFormulario<TFormIdadeExclusao>(); });
    registerForm(QStringLiteral("Desligamentos1"), [] { AbreFormulario<TformCadDesligamentos>(); });
    registerForm(QStringLiteral("Patronal1"), [] { AbreFormulario<TformCadPatronal>(); });
    registerForm(QStringLiteral("Escritrios1"), [] { AbreFormulario<TformCadEscrit>(); });
    registerForm(QStringLiteral("Escritrios2"), [] { AbreFormulario<TformRelEsc>(); });
    registerForm(QStringLiteral("Associaes1"), [] { AbreFormulario<TformCadAssociacoes>(); });
    registerForm(QStringLiteral("Associaes3"), [] { AbreFormulario<TformRelAssoc>(); });
    registerForm(QStringLiteral("ScioEsposaoporMunicpioeEmpresa1"), [] { AbreFormulario<TformRelSocDepMunEmp>(); });
    registerForm(QStringLiteral("Recebimentos2"), [] { AbreFormulario<TformRelRecebimentos>(); });
    registerForm(QStringLiteral("BaixarBoletosNossoNmero1"), [] { AbreFormulario<TfrmBaixaBoletos>(); });
    registerForm(QStringLiteral("Recebimentos1"), [] { abreRecebimentos(TformRecebimentos::Modo::Baixar); });
    registerForm(QStringLiteral("Recebimento1"), [] { abreRecebimentos(TformRecebimentos::Modo::Consultar); });
    registerForm(QStringLiteral("ConsultarRecebimentoBaixacomRetorno1"),
                 [] { abreRecebimentos(TformRecebimentos::Modo::ConsultarComRetorno); });
    registerForm(QStringLiteral("ConfernciadeAssociativa1"), [] { AbreFormulario<TfrmRelConferenciaAssociativa>(); });
    registerForm(QStringLiteral("Scios2"), [] { AbreFormulario<TformRelEtiqSoc>(); });
    registerForm(QStringLiteral("SciosUsurios2"), [] { AbreFormulario<TformRelEtiqSocUsuario>(); });
    registerForm(QStringLiteral("Avulsas1"), [] { AbreFormulario<TformRelEtiqAvulsas>(); });
    registerForm(QStringLiteral("EtiquetasdosEscritrios1"), [] { AbreFormulario<TformRelEtiqEsc>(); });
    registerForm(QStringLiteral("EtiquetasdasEmpresas1"), [] { AbreFormulario<TformRelEtiqPat>(); });
    registerForm(QStringLiteral("Associaes2"), [] { AbreFormulario<TformRelEtiqAssoc>(); });
    registerForm(QStringLiteral("GerarArquivodeScios1"), [] { AbreFormulario<TformGeraArqSocios>(); });
    registerForm(QStringLiteral("GerarArquivodePatronais1"), [] { AbreFormulario<TformGeraArqPatronais>(); });
    registerForm(QStringLiteral("GerarArquivodePatronaisEscritrios1"), [] { AbreFormulario<TformGeraArqPatronaisEscrit>(); });
    registerForm(QStringLiteral("Gerararq1"), [] { AbreFormulario<TformGeraArqAssociacoes>(); });
    registerForm(QStringLiteral("EnviarEmails1"), [] { AbreFormulario<TFormEnviaEmail>(); });
    registerForm(QStringLiteral("EnviarSMS1"), [] { AbreFormulario<TformEnviaSMSSocios>(); });
    registerForm(QStringLiteral("Scios5"), [] { AbreFormulario<TformRelSocios>(); });
    registerForm(QStringLiteral("ScioporE1"), [] { AbreFormulario<TformRelSocMunEmp>(); });
    registerForm(QStringLiteral("SciosUsurios3"), [] { AbreFormulario<TformRelSociosUsuarios>(); });
    registerForm(QStringLiteral("SciosCancelados1"), [] { AbreFormulario<TformRelSocCancelados>(); });
    registerForm(QStringLiteral("Sciosdemitidos1"), [] { AbreFormulario<TformRelSocDemitidos>(); });
    registerForm(QStringLiteral("Aniversariantes1"), [] { AbreFormulario<TformRelAniversariantes>(); });
    registerForm(QStringLiteral("SciosPerodo1"), [] { AbreFormulario<TformRelSociosPeriodo>(); });
    registerForm(QStringLiteral("SciosContribuies1"), [] { AbreFormulario<TformRelSocContribuicoes>(); });
    registerForm(QStringLiteral("ScioscomDependentes1"), [] { AbreFormulario<TformRelSocDep>(); });
    registerForm(QStringLiteral("ScioseDependentes1"), [] { AbreFormulario<TformRelSocDep2>(); });
    registerForm(QStringLiteral("SciosInativosporMunicpioseEmpresa1"), [] { AbreFormulario<TformRelSocInativoMunEmp>(); });
    registerForm(QStringLiteral("Patronais2"), [] { AbreFormulario<TformRelEmp>(); });
    registerForm(QStringLiteral("Patronais3"), [] { AbreFormulario<TformRelEmpCidades>(); });
    registerForm(QStringLiteral("PatronaissemNegocial1"), [] { AbreFormulario<TformRelEmpNegocial>(); });
    registerForm(QStringLiteral("PatronaisporCategoria1"), [] { AbreFormulario<TformRelEmpCategoria>(); });
    registerForm(QStringLiteral("EmpresascomScios1"), [] { AbreFormulario<TformRelEmpSoc>(); });
    registerForm(QStringLiteral("EmpresascomScios2"), [] { AbreFormulario<TformRelEmpSoc1>(); });
    registerForm(QStringLiteral("otalAtivos1"), [] { AbreFormulario<TFormTotalAtivos>(); });
    registerForm(QStringLiteral("ListadeVotantes1"), [] { AbreFormulario<TformRelVotantes>(); });
    registerForm(QStringLiteral("ListadeVotantes2"), [] { AbreFormulario<TformRelVotantesSocUsuario>(); });
    registerForm(QStringLiteral("EscritriosEmpresas1"), [] { AbreFormulario<TformRelEscEmp>(); });
    registerForm(QStringLiteral("Empresas1"), [] { AbreFormulario<TformMalaDiretaPat>(); });
    registerForm(QStringLiteral("Scios4"), [] { AbreFormulario<TformMalaDiretaSoc>(); });
    registerForm(QStringLiteral("Sindicato1"), [] { AbreFormulario<TformCadVorso>(); });
    registerForm(QStringLiteral("ContasBancrias1"), [] { AbreFormulario<TformCadContasBancarias>(); });
    registerForm(QStringLiteral("Processarboletos2"), [] { AbreFormulario<TformGeraRemessa>(); });
    registerForm(QStringLiteral("Boletos1"), [] { AbreFormulario<TfrmBoletos>(); });
    registerForm(QStringLiteral("GuiaAcordo1"), [] { AbreFormulario<TformCadGuiaAcordo>(); });
    registerForm(QStringLiteral("BaixarGuiasAcordo1"), [] { AbreFormulario<TformRecGuiaAcordo>(); });
    registerForm(QStringLiteral("Acordos1"), [] { AbreFormulario<TformCadAcordos>(); });
    registerForm(QStringLiteral("ParmetrosAcordoNegocial1"), [] { AbreFormulario<TformCadParamNegocial>(); });
    registerForm(QStringLiteral("GuiaMensalidadeScioUsurio1"), [] { AbreFormulario<slips::TformRelSocioUsuario>(); });
    registerForm(QStringLiteral("Perodos1"), [] { AbreFormulario<TformCadPeriodo>(); });
    registerForm(QStringLiteral("PerodosGuiaOramentria1"), [] { AbreFormulario<TformCadPeriodoOutrasGuias>(); });
    registerForm(QStringLiteral("GuiaConfederativa1"), [] { AbreFormulario<slips::TformRelConfederativa>(); });
    registerForm(QStringLiteral("GuiaNegocial1"), [] { AbreFormulario<slips::TformRelNegocial>(); });
    registerForm(QStringLiteral("OutrasGuias1"), [] { AbreFormulario<slips::TformRelOutrasGuias>(); });
    registerForm(QStringLiteral("VersodasGuias1"), [] { AbreFormulario<slips::TfrmVersoGuias>(); });
    registerForm(QStringLiteral("GuiaAssociativa1"), [] { AbreFormulario<slips::TformRelAssociativa>(); });
    registerForm(QStringLiteral("GuiaSindical1"), [] { AbreFormulario<slips::TformRelSindical>(); });
    registerForm(QStringLiteral("Parmetrosdosistema1"), [] { AbreFormulario<TfrmParametros>(true); });
    registerForm(QStringLiteral("Sobre1"), [] { AbreFormulario<TformSobre>(true); });
    registerForm(QStringLiteral("GeraArquivoparaoClube1"), [] { AbreFormulario<TformClube>(); });
    registerForm(QStringLiteral("HorriodeHomologao1"), [] { AbreFormulario<TformCadHorariosHomologacao>(); });
    registerForm(QStringLiteral("AgendaHomologao1"), [] { AbreFormulario<TformAgendaHomologacao>(); });
    registerForm(QStringLiteral("urnos1"), [] { AbreFormulario<TformCadTurnos>(); });
    registerForm(QStringLiteral("Dentista2"), [] { AbreFormulario<TformCadDentistas>(); });
    registerForm(QStringLiteral("Agenda1"), [] { AbreFormulario<TformAgendaDentista>(); });
    registerForm(QStringLiteral("ExcluirAgendadentista1"), [] { AbreFormulario<TformExcluiConsultasDentista>(true); });
    registerForm(QStringLiteral("Rocas1"), [] { AbreFormulario<TfrmTrocaPeriodos>(); });
    registerForm(QStringLiteral("Dentista3"), [] { AbreFormulario<TformRelAtendDentista>(); });
    registerForm(QStringLiteral("Sciosqueforaaodentista1"), [] { AbreFormulario<TformRelEtiqSocDentista>(); });
    registerForm(QStringLiteral("Grupos1"), [] { AbreFormulario<TformCadGrupos>(); });
    registerForm(QStringLiteral("ipos1"), [] { AbreFormulario<TformCadTipos>(); });
    registerForm(QStringLiteral("Caixa2"), [] { AbreFormulario<TformCaixa>(); });
    registerForm(QStringLiteral("BaixarRecebimentosSciosUsurios1"), [] {
        AbreFormulario<TformRecSocioUsuario>();
        if (forms::instance<TformRecSocioUsuario>())
            forms::instance<TformRecSocioUsuario>()->setSomenteConsulta(false);
    });
    registerForm(QStringLiteral("MensalidadesReceber1"), [] { AbreFormulario<TformRelGuiasSocUsuario>(); });
    registerForm(QStringLiteral("ConsultarRecebimentosSciosUsurios1"), [] {
        AbreFormulario<TformRecSocioUsuario>();
        if (forms::instance<TformRecSocioUsuario>())
            forms::instance<TformRecSocioUsuario>()->setSomenteConsulta(true);
    });
    registerForm(QStringLiteral("Convites1"), [] { AbreFormulario<TformConvites>(); });
    registerForm(QStringLiteral("Excluirconvites1"), [] { AbreFormulario<TFormExcluiConvites>(); });
    registerForm(QStringLiteral("GuiadaColniadePesca1"), [] { AbreFormulario<TfrmGuiaColoniaPesca>(); });
    registerForm(QStringLiteral("ConvitesparaClube1"), [] { AbreFormulario<TfrmConvitesClube>(); });
    registerForm(QStringLiteral("GuiadosJogos1"), [] { AbreFormulario<TformRelJogos>(); });
    registerForm(QStringLiteral("GuiasReceber1"), [] { AbreFormulario<TformRelGuiasReceber>(); });
    registerForm(QStringLiteral("CartadeCobrana1"), [] { AbreFormulario<TformRelCartaCobranca>(); });
    registerForm(QStringLiteral("Checarnovasverses1"), [] {
        ConfiguraProxy();
        VerificaAtualizacao(true);
    });
}

} // namespace app
