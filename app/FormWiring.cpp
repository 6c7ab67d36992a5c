#include "app/FormWiring.h"

#include "app/MenuRegistry.h"
#include "banking/MenuForms.h"
#include "core/MenuForms.h"
#include "core/data/DataModulePrincipal.h"
#include "core/database/AtualizaEstrutura.h"
#include "core/online/Atualizacao.h"
#include "core/online/FuncoesRede.h"
#include "platform/db/Database.h"
#include "registries/MenuForms.h"
#include "registries/employers/PesqPatronal.h"
#include "registries/members/CadSocio.h"
#include "registries/offices/PesqEsc.h"
#include "services/MenuForms.h"
#include "slips/MenuForms.h"
#include "slips/PesquisasGuias.h"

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
    // Main-menu items: each layer's table of the items it owns (an item stays greyed until it
    // is wired). The main window closes the child windows and the connection around the backup,
    // the restore and the repair.
    for (const auto& table :
         {menu_forms::core(), menu_forms::registries(), menu_forms::slips(), menu_forms::banking(), menu_forms::services()})
        for (const forms::MenuForm& row : table)
            registerForm(QString::fromLatin1(row.item), row.open);
}

} // namespace app
