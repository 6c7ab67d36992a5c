#include "app/FormWiring.h"

#include "app/MenuRegistry.h"
#include "banking/CadContasBancarias.h"
#include "core/database/AtualizaEstrutura.h"
#include "core/online/Atualizacao.h"
#include "core/union/CadVorso.h"
#include "core/online/FuncoesRede.h"
#include "core/config/Parametros.h"
#include "core/data/ProgramEnd.h"
#include "core/config/Sobre.h"
#include "registries/CadAtividade.h"
#include "registries/CadCargos.h"
#include "registries/CadCategoria.h"
#include "registries/CadDesligamentos.h"
#include "registries/CadEscolaridade.h"
#include "registries/CadOperadoraCel.h"
#include "registries/CadSetor.h"
#include "slips/RelConfederativa.h"
#include "registries/RelSocDepMunEmp.h"
#include "core/database/BackupRest.h"
#include "core/data/DataModulePrincipal.h"
#include "core/forms/FormOpener.h"
#include "core/database/Repara.h"
#include "platform/db/Database.h"
#include "slips/CadAcordos.h"
#include "slips/CadGuiaAcordo.h"
#include "slips/CadParamNegocial.h"
#include "slips/CadPeriodos.h"
#include "slips/RecGuiaAcordo.h"
#include "slips/RelSocioUsuario.h"

#include <QMainWindow>

namespace app {

void wireForms()
{
    // Start-up steps of the main data module (each skipped while empty).
    hooks::AtualizaEstruturaBanco = [] { return AtualizaEstruturaBanco(db::connection()); };
    hooks::ConfiguraProxy = [] { ConfiguraProxy(); };
    hooks::VerificaAtualizacao = [](bool) { VerificaAtualizacaoNaPartida(); };
    hooks::ConfiguraSMTP = [] { ConfiguraSMTP(); };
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
    registerForm(QStringLiteral("Desligamentos1"), [] { AbreFormulario(formCadDesligamentos); });
    registerForm(QStringLiteral("ScioEsposaoporMunicpioeEmpresa1"), [] { AbreFormulario(formRelSocDepMunEmp); });
    registerForm(QStringLiteral("Sindicato1"), [] { AbreFormulario(formCadVorso); });
    registerForm(QStringLiteral("ContasBancrias1"), [] { AbreFormulario(formCadContasBancarias); });
    registerForm(QStringLiteral("GuiaAcordo1"), [] { AbreFormulario(formCadGuiaAcordo); });
    registerForm(QStringLiteral("BaixarGuiasAcordo1"), [] { AbreFormulario(formRecGuiaAcordo); });
    registerForm(QStringLiteral("Acordos1"), [] { AbreFormulario(formCadAcordos); });
    registerForm(QStringLiteral("ParmetrosAcordoNegocial1"), [] { AbreFormulario(formCadParamNegocial); });
    registerForm(QStringLiteral("GuiaMensalidadeScioUsurio1"), [] { AbreFormulario(formRelSocioUsuario); });
    registerForm(QStringLiteral("Perodos1"), [] { AbreFormulario(formCadPeriodo); });
    registerForm(QStringLiteral("PerodosGuiaOramentria1"), [] { AbreFormulario(formCadPeriodoOutrasGuias); });
    registerForm(QStringLiteral("GuiaConfederativa1"), [] { AbreFormulario(slips::formRelConfederativa); });
    registerForm(QStringLiteral("Parmetrosdosistema1"), [] { AbreFormulario(frmParametros, true); });
    registerForm(QStringLiteral("Sobre1"), [] { AbreFormulario(formSobre, true); });
    registerForm(QStringLiteral("Checarnovasverses1"), [] {
        ConfiguraProxy();
        VerificaAtualizacao(true);
    });
}

} // namespace app
