#pragma once
// Start-up steps that record the order they were taken in ("upgrade", "proxy", "update-quiet"
// or "update", "update-required", "smtp") and do what the test says. Installs itself; goes away
// with the test.
#include "core/data/StartupSteps.h"

#include <QStringList>
#include <functional>

namespace testing_support {

class FakeStartupSteps : public StartupSteps {
public:
    FakeStartupSteps() { setStartupSteps(this); }
    ~FakeStartupSteps() override { setStartupSteps(nullptr); }

    QStringList calls;
    // What the upgrade answers (it may also throw); by default it succeeds.
    std::function<bool()> upgrade = [] { return true; };
    // What the update check does besides being recorded (end the program, ...).
    std::function<void()> update;
    // What the required update check of a program older than its database answers (true: an
    // update was installed); by default none was.
    std::function<bool()> requiredUpdate = [] { return false; };

    bool atualizaEstruturaBanco() override
    {
        calls << QStringLiteral("upgrade");
        return upgrade();
    }
    void configuraProxy() override { calls << QStringLiteral("proxy"); }
    void verificaAtualizacao(bool quiet) override
    {
        calls << (quiet ? QStringLiteral("update-quiet") : QStringLiteral("update"));
        if (update)
            update();
    }
    bool verificaAtualizacaoObrigatoria() override
    {
        calls << QStringLiteral("update-required");
        return requiredUpdate();
    }
    void configuraSMTP() override { calls << QStringLiteral("smtp"); }
};

} // namespace testing_support
