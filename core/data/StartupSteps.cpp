/*
 * Hands out the installed StartupSteps through a ui::Seam; with none installed, NoSteps answers:
 * the schema upgrade succeeds, no update is installed, and the other steps do nothing.
 */
#include "core/data/StartupSteps.h"

#include "platform/ui/Seam.h"

namespace {

class NoSteps : public StartupSteps {
public:
    bool atualizaEstruturaBanco() override { return true; }
    void configuraProxy() override { }
    void verificaAtualizacao(bool) override { }
    bool verificaAtualizacaoObrigatoria() override { return false; }
    void configuraSMTP() override { }
};

ui::Seam<StartupSteps, NoSteps> installed;

} // namespace

StartupSteps& startupSteps()
{
    return installed.get();
}

void setStartupSteps(StartupSteps* steps)
{
    installed.install(steps);
}
