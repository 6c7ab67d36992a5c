#include "core/data/StartupSteps.h"

namespace {

class NoSteps : public StartupSteps {
public:
    bool atualizaEstruturaBanco() override { return true; }
    void configuraProxy() override { }
    void verificaAtualizacao(bool) override { }
    void configuraSMTP() override { }
};

StartupSteps* installed = nullptr;

} // namespace

StartupSteps& startupSteps()
{
    static NoSteps none;
    return installed ? *installed : none;
}

void setStartupSteps(StartupSteps* steps)
{
    installed = steps;
}
