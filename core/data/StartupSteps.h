#pragma once
// The steps of the start that other parts of the program take for the main data module: the
// schema upgrade, the proxy, the update check and the SMTP client. The data module asks them
// through this interface and leans on none of those parts; the program installs its real steps
// before the data module starts. With none installed every step does nothing (the data module
// alone); tests install their own to see the order or to make a step fail.
class StartupSteps {
public:
    virtual ~StartupSteps() = default;
    // Schema upgrade of the open database. False when it failed and already told the user; may
    // also throw (db::Error or std::exception), which the data module shows. Either way the
    // start stops.
    virtual bool atualizaEstruturaBanco() = 0;
    // Applies the proxy settings of the configuration file to the HTTP client.
    virtual void configuraProxy() = 0;
    // Update check; quiet = true at start-up (no message when nothing is new).
    virtual void verificaAtualizacao(bool quiet) = 0;
    // The quiet update check of a program older than its database, which may write nothing to it:
    // the date of the next check stays as it is. True when an update was installed (the program
    // then ends, and the new one starts).
    virtual bool verificaAtualizacaoObrigatoria() = 0;
    // Sets up the SMTP client from the union record.
    virtual void configuraSMTP() = 0;
};

// The steps in force: the installed ones, or steps that do nothing.
StartupSteps& startupSteps();
// Installs the steps; nullptr goes back to none. The caller keeps ownership.
void setStartupSteps(StartupSteps* steps);
