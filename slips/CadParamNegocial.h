#pragma once
// The yearly window of the negotiated contribution's agreements (table ParamNegocial): a first
// month and a last month, eleven months later unless edited.
#include "core/forms/Cadastro.h"

class TformCadParamNegocial : public TformCadastro {
    Q_OBJECT
public:
    explicit TformCadParamNegocial(QWidget* parent = nullptr);

    void tbCadastroNewRecord() override;
    void tbCadastroAfterEdit() override;
    void tbCadastroAfterPost() override;
    void btnNovoClick() override;
    void btnAlteraClick() override;
    void dtIniExit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void focaAno();

    dbui::DBEdit* DBEdit2;
    dbui::DBDateEdit* dtIni;
    dbui::DBDateEdit* dtFim;
};
