#include "app/FormWiring.h"

#include "app/MenuRegistry.h"
#include "banking/MenuForms.h"
#include "core/MenuForms.h"
#include "core/data/StartupSteps.h"
#include "core/database/AtualizaEstrutura.h"
#include "core/online/Atualizacao.h"
#include "core/online/FuncoesRede.h"
#include "platform/db/Database.h"
#include "registries/MenuForms.h"
#include "registries/common/EntityPickers.h"
#include "registries/employers/PesqPatronal.h"
#include "registries/offices/PesqEsc.h"
#include "services/MenuForms.h"
#include "slips/MenuForms.h"

namespace app {

namespace {

// The start-up steps of the main data module, as the program takes them.
class ProgramStartup : public StartupSteps {
public:
    bool atualizaEstruturaBanco() override { return AtualizaEstruturaBanco(db::connection()); }
    void configuraProxy() override { ConfiguraProxy(); }
    void verificaAtualizacao(bool) override { VerificaAtualizacaoNaPartida(); }
    bool verificaAtualizacaoObrigatoria() override { return VerificaAtualizacaoObrigatoria(); }
    void configuraSMTP() override { ConfiguraSMTP(); }
};

// The employer and office pickers of the member editor and the slip forms.
class ProgramPickers : public EntityPickers {
public:
    std::optional<qint64> patronal(QWidget* owner, bool somenteAtivos) override { return PesquisaPatronal(owner, somenteAtivos); }
    std::optional<qint64> escritorio(QWidget* owner) override { return PesquisaEscritorio(owner); }
};

} // namespace

void wireForms()
{
    static ProgramStartup startup;
    static ProgramPickers pickers;
    setStartupSteps(&startup);
    setEntityPickers(&pickers);
    // Main-menu items: each layer's table of the items it owns (an item stays greyed until it
    // is wired). The main window closes the child windows and the connection around the backup,
    // the restore and the repair.
    for (const auto& table :
         {menu_forms::core(), menu_forms::registries(), menu_forms::slips(), menu_forms::banking(), menu_forms::services()})
        for (const forms::MenuForm& row : table)
            registerForm(QString::fromLatin1(row.item), row.open);
}

} // namespace app
