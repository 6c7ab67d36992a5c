#include "app/FormWiring.h"

#include "app/MenuRegistry.h"
#include "core/AtualizaEstrutura.h"
#include "core/DataModulePrincipal.h"
#include "core/FormOpener.h"
#include "platform/db/Database.h"

namespace app {

void wireForms()
{
    // Start-up steps of the main data module (each skipped while empty).
    hooks::AtualizaEstruturaBanco = [] { return AtualizaEstruturaBanco(db::connection()); };
    //   hooks::ConfiguraProxy = [] { ConfiguraProxy(); };
    //   hooks::VerificaAtualizacao = [](bool quiet) { VerificaAtualizacao(quiet); };
    //   hooks::ConfiguraSMTP = [] { ConfiguraSMTP(); };
    //
    // Main-menu items, one line each (the item stays greyed until it is wired):
    //   registerForm("Categoria1", [] { AbreFormulario(formCadCategoria); });
    //   registerForm("Parmetrosdosistema1", [] { AbreFormulario(frmParametros, true); });
    //   registerForm("Backup1", [] { /* TformBackupRest as "Gravar Backup", height 142, modal */ });
    //   registerForm("GuiaSindical1", [] { AbreFormulario(formRelSindical); });
    //   registerForm("Checarnovasverses1", [] { ConfiguraProxy(); VerificaAtualizacao(false); });
}

} // namespace app
