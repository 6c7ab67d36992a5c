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
    registerForm(QStringLiteral("Backup1"), [] { runBackupDialog(dmPrincipal->Banco, forms::mainWindow()); });
    // A restore, done or failed, ends the program so that it starts again on the file.
    registerForm(QStringLiteral("RestaurarBackup1"), [] {
        if (runRestoreDialog(dmPrincipal->Banco, forms::mainWindow()))
            program::end(0);
    });
    registerForm(QStringLiteral("Reparararquivos1"), [] { runRepairDialog(dmPrincipal->Banco, forms::mainWindow()); });

    registerForm(QStringLiteral("Categoria1"), [] { AbreFormulario(formCadCategoria); });
    registerForm(QStringLiteral("Atividades1"), [] { AbreFormulario(formCadAtividade); });
    registerForm(QStringLiteral("Setores1"), [] { AbreFormulario(formCadSetor); });
    registerForm(QStringLiteral("Cargos1"), [] { AbreFormulario(formCadCargos); });
    registerForm(QStringLiteral("Escolaridade1"), [] { AbreFormulario(formCadEscolaridade); });
    registerForm(QStringLiteral("OperadorasdeCelular1"), [] { AbreFormulario(formCadOperadoraCel); });
    registerForm(QStringLiteral("Scios1"), [] { AbreFormulario(formCadSocio); });
    registerForm(QStringLiteral("Dependentes1"), [] { AbreFormulario(formCadDep); });
    registerForm(QStringLiteral("mnuFuncionarios"), [] { AbreFormulario(formCadFuncionarios); });
    registerForm(QStringLiteral("SciosUsurios1"), [] { AbreFormulario(formCadSocioUsuarios); });
    registerForm(QStringLiteral("DependentesUsurios1"), [] { AbreFormulario(formCadDepUsuarios); });
    registerForm(QStringLiteral("Excluirsciosmaiores1"), [] { AbreFormulario(FormIdadeExclusao); });
    registerForm(QStringLiteral("Desligamentos1"), [] { AbreFormulario(formCadDesligamentos); });
    registerForm(QStringLiteral("Patronal1"), [] { AbreFormulario(formCadPatronal); });
    registerForm(QStringLiteral("Escritrios1"), [] { AbreFormulario(formCadEscrit); });
    registerForm(QStringLiteral("Escritrios2"), [] { AbreFormulario(formRelEsc); });
    registerForm(QStringLiteral("Associaes1"), [] { AbreFormulario(formCadAssociacoes); });
    registerForm(QStringLiteral("Associaes3"), [] { AbreFormulario(formRelAssoc); });
    registerForm(QStringLiteral("ScioEsposaoporMunicpioeEmpresa1"), [] { AbreFormulario(formRelSocDepMunEmp); });
    registerForm(QStringLiteral("Recebimentos2"), [] { AbreFormulario(formRelRecebimentos); });
    registerForm(QStringLiteral("BaixarBoletosNossoNmero1"), [] { AbreFormulario(frmBaixaBoletos); });
    registerForm(QStringLiteral("Recebimentos1"), [] { abreRecebimentos(TformRecebimentos::Modo::Baixar); });
    registerForm(QStringLiteral("Recebimento1"), [] { abreRecebimentos(TformRecebimentos::Modo::Consultar); });
    registerForm(QStringLiteral("ConsultarRecebimentoBaixacomRetorno1"),
                 [] { abreRecebimentos(TformRecebimentos::Modo::ConsultarComRetorno); });
    registerForm(QStringLiteral("ConfernciadeAssociativa1"), [] { AbreFormulario(frmRelConferenciaAssociativa); });
    registerForm(QStringLiteral("Scios2"), [] { AbreFormulario(formRelEtiqSoc); });
    registerForm(QStringLiteral("SciosUsurios2"), [] { AbreFormulario(formRelEtiqSocUsuario); });
    registerForm(QStringLiteral("Avulsas1"), [] { AbreFormulario(formRelEtiqAvulsas); });
    registerForm(QStringLiteral("EtiquetasdosEscritrios1"), [] { AbreFormulario(formRelEtiqEsc); });
    registerForm(QStringLiteral("EtiquetasdasEmpresas1"), [] { AbreFormulario(formRelEtiqPat); });
    registerForm(QStringLiteral("Associaes2"), [] { AbreFormulario(formRelEtiqAssoc); });
    registerForm(QStringLiteral("GerarArquivodeScios1"), [] { AbreFormulario(formGeraArqSocios); });
    registerForm(QStringLiteral("GerarArquivodePatronais1"), [] { AbreFormulario(formGeraArqPatronais); });
    registerForm(QStringLiteral("GerarArquivodePatronaisEscritrios1"), [] { AbreFormulario(formGeraArqPatronaisEscrit); });
    registerForm(QStringLiteral("Gerararq1"), [] { AbreFormulario(formGeraArqAssociacoes); });
    registerForm(QStringLiteral("EnviarEmails1"), [] { AbreFormulario(FormEnviaEmail); });
    registerForm(QStringLiteral("EnviarSMS1"), [] { AbreFormulario(formEnviaSMSSocios); });
    registerForm(QStringLiteral("Scios5"), [] { AbreFormulario(formRelSocios); });
    registerForm(QStringLiteral("ScioporE1"), [] { AbreFormulario(formRelSocMunEmp); });
    registerForm(QStringLiteral("SciosUsurios3"), [] { AbreFormulario(formRelSociosUsuarios); });
    registerForm(QStringLiteral("SciosCancelados1"), [] { AbreFormulario(formRelSocCancelados); });
    registerForm(QStringLiteral("Sciosdemitidos1"), [] { AbreFormulario(formRelSocDemitidos); });
    registerForm(QStringLiteral("Aniversariantes1"), [] { AbreFormulario(formRelAniversariantes); });
    registerForm(QStringLiteral("SciosPerodo1"), [] { AbreFormulario(formRelSociosPeriodo); });
    registerForm(QStringLiteral("SciosContribuies1"), [] { AbreFormulario(formRelSocContribuicoes); });
    registerForm(QStringLiteral("ScioscomDependentes1"), [] { AbreFormulario(formRelSocDep); });
    registerForm(QStringLiteral("ScioseDependentes1"), [] { AbreFormulario(formRelSocDep2); });
    registerForm(QStringLiteral("SciosInativosporMunicpioseEmpresa1"), [] { AbreFormulario(formRelSocInativoMunEmp); });
    registerForm(QStringLiteral("Patronais2"), [] { AbreFormulario(formRelEmp); });
    registerForm(QStringLiteral("Patronais3"), [] { AbreFormulario(formRelEmpCidades); });
    registerForm(QStringLiteral("PatronaissemNegocial1"), [] { AbreFormulario(formRelEmpNegocial); });
    registerForm(QStringLiteral("PatronaisporCategoria1"), [] { AbreFormulario(formRelEmpCategoria); });
    registerForm(QStringLiteral("EmpresascomScios1"), [] { AbreFormulario(formRelEmpSoc); });
    registerForm(QStringLiteral("EmpresascomScios2"), [] { AbreFormulario(formRelEmpSoc1); });
    registerForm(QStringLiteral("otalAtivos1"), [] { AbreFormulario(FormTotalAtivos); });
    registerForm(QStringLiteral("ListadeVotantes1"), [] { AbreFormulario(formRelVotantes); });
    registerForm(QStringLiteral("ListadeVotantes2"), [] { AbreFormulario(formRelVotantesSocUsuario); });
    registerForm(QStringLiteral("EscritriosEmpresas1"), [] { AbreFormulario(formRelEscEmp); });
    registerForm(QStringLiteral("Empresas1"), [] { AbreFormulario(formMalaDiretaPat); });
    registerForm(QStringLiteral("Scios4"), [] { AbreFormulario(formMalaDiretaSoc); });
    registerForm(QStringLiteral("Sindicato1"), [] { AbreFormulario(formCadVorso); });
    registerForm(QStringLiteral("ContasBancrias1"), [] { AbreFormulario(formCadContasBancarias); });
    registerForm(QStringLiteral("Processarboletos2"), [] { AbreFormulario(formGeraRemessa); });
    registerForm(QStringLiteral("Boletos1"), [] { AbreFormulario(frmBoletos); });
    registerForm(QStringLiteral("GuiaAcordo1"), [] { AbreFormulario(formCadGuiaAcordo); });
    registerForm(QStringLiteral("BaixarGuiasAcordo1"), [] { AbreFormulario(formRecGuiaAcordo); });
    registerForm(QStringLiteral("Acordos1"), [] { AbreFormulario(formCadAcordos); });
    registerForm(QStringLiteral("ParmetrosAcordoNegocial1"), [] { AbreFormulario(formCadParamNegocial); });
    registerForm(QStringLiteral("GuiaMensalidadeScioUsurio1"), [] { AbreFormulario(formRelSocioUsuario); });
    registerForm(QStringLiteral("Perodos1"), [] { AbreFormulario(formCadPeriodo); });
    registerForm(QStringLiteral("PerodosGuiaOramentria1"), [] { AbreFormulario(formCadPeriodoOutrasGuias); });
    registerForm(QStringLiteral("GuiaConfederativa1"), [] { AbreFormulario(slips::formRelConfederativa); });
    registerForm(QStringLiteral("GuiaNegocial1"), [] { AbreFormulario(slips::formRelNegocial); });
    registerForm(QStringLiteral("OutrasGuias1"), [] { AbreFormulario(slips::formRelOutrasGuias); });
    registerForm(QStringLiteral("VersodasGuias1"), [] { AbreFormulario(slips::frmVersoGuias); });
    registerForm(QStringLiteral("GuiaAssociativa1"), [] { AbreFormulario(slips::formRelAssociativa); });
    registerForm(QStringLiteral("GuiaSindical1"), [] { AbreFormulario(slips::formRelSindical); });
    registerForm(QStringLiteral("Parmetrosdosistema1"), [] { AbreFormulario(frmParametros, true); });
    registerForm(QStringLiteral("Sobre1"), [] { AbreFormulario(formSobre, true); });
    registerForm(QStringLiteral("GeraArquivoparaoClube1"), [] { AbreFormulario(formClube); });
    registerForm(QStringLiteral("HorriodeHomologao1"), [] { AbreFormulario(formCadHorariosHomologacao); });
    registerForm(QStringLiteral("AgendaHomologao1"), [] { AbreFormulario(formAgendaHomologacao); });
    registerForm(QStringLiteral("urnos1"), [] { AbreFormulario(formCadTurnos); });
    registerForm(QStringLiteral("Dentista2"), [] { AbreFormulario(formCadDentistas); });
    registerForm(QStringLiteral("Agenda1"), [] { AbreFormulario(formAgendaDentista); });
    registerForm(QStringLiteral("ExcluirAgendadentista1"), [] { AbreFormulario(formExcluiConsultasDentista, true); });
    registerForm(QStringLiteral("Rocas1"), [] { AbreFormulario(frmTrocaPeriodos); });
    registerForm(QStringLiteral("Dentista3"), [] { AbreFormulario(formRelAtendDentista); });
    registerForm(QStringLiteral("Sciosqueforaaodentista1"), [] { AbreFormulario(formRelEtiqSocDentista); });
    registerForm(QStringLiteral("Grupos1"), [] { AbreFormulario(formCadGrupos); });
    registerForm(QStringLiteral("ipos1"), [] { AbreFormulario(formCadTipos); });
    registerForm(QStringLiteral("Caixa2"), [] { AbreFormulario(formCaixa); });
    registerForm(QStringLiteral("BaixarRecebimentosSciosUsurios1"), [] {
        AbreFormulario(formRecSocioUsuario);
        if (formRecSocioUsuario)
            formRecSocioUsuario->setSomenteConsulta(false);
    });
    registerForm(QStringLiteral("MensalidadesReceber1"), [] { AbreFormulario(formRelGuiasSocUsuario); });
    registerForm(QStringLiteral("ConsultarRecebimentosSciosUsurios1"), [] {
        AbreFormulario(formRecSocioUsuario);
        if (formRecSocioUsuario)
            formRecSocioUsuario->setSomenteConsulta(true);
    });
    registerForm(QStringLiteral("Convites1"), [] { AbreFormulario(formConvites); });
    registerForm(QStringLiteral("Excluirconvites1"), [] { AbreFormulario(FormExcluiConvites); });
    registerForm(QStringLiteral("GuiadaColniadePesca1"), [] { AbreFormulario(frmGuiaColoniaPesca); });
    registerForm(QStringLiteral("ConvitesparaClube1"), [] { AbreFormulario(frmConvitesClube); });
    registerForm(QStringLiteral("GuiadosJogos1"), [] { AbreFormulario(formRelJogos); });
    registerForm(QStringLiteral("GuiasReceber1"), [] { AbreFormulario(formRelGuiasReceber); });
    registerForm(QStringLiteral("CartadeCobrana1"), [] { AbreFormulario(formRelCartaCobranca); });
    registerForm(QStringLiteral("Checarnovasverses1"), [] {
        ConfiguraProxy();
        VerificaAtualizacao(true);
    });
}

} // namespace app
