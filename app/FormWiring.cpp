#include "app/FormWiring.h"

#include "app/MenuRegistry.h"
#include "core/AtualizaEstrutura.h"
#include "core/BackupRest.h"
#include "core/DataModulePrincipal.h"
#include "core/FormOpener.h"
#include "core/Repara.h"
#include "platform/db/Database.h"

#include <QMainWindow>

namespace app {

void wireForms()
{
    // Start-up steps of the main data module (each skipped while empty).
    hooks::AtualizaEstruturaBanco = [] { return AtualizaEstruturaBanco(db::connection()); };
    //   hooks::ConfiguraProxy = [] { ConfiguraProxy(); };
    //   hooks::VerificaAtualizacao = [](bool quiet) { VerificaAtualizacao(quiet); };
    //   hooks::ConfiguraSMTP = [] { ConfiguraSMTP(); };
    //
    // Main-menu items, one line each (the item stays greyed until it is wired). The main window
    // closes the child windows and the connection around these three.
    registerForm(QStringLiteral("Backup1"), [] { runBackupDialog(dmPrincipal->Banco, forms::mainWindow()); });
    registerForm(QStringLiteral("RestaurarBackup1"), [] { runRestoreDialog(dmPrincipal->Banco, forms::mainWindow()); });
    registerForm(QStringLiteral("Reparararquivos1"), [] { runRepairDialog(dmPrincipal->Banco, forms::mainWindow()); });
    //
    // Others, for example:
    //   registerForm("Categoria1", [] { AbreFormulario(formCadCategoria); });
    //   registerForm("Parmetrosdosistema1", [] { AbreFormulario(frmParametros, true); });
    //   registerForm("GuiaSindical1", [] { AbreFormulario(formRelSindical); });
    //   registerForm("Checarnovasverses1", [] { ConfiguraProxy(); VerificaAtualizacao(false); });
}

} // namespace app
