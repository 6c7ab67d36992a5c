#pragma once
// The associations' editor (table Associacoes), made from the associations' description:
// saved as typed, with no check and no level.
#include "core/forms/Cadastro.h"
#include "core/forms/Entidade.h"

#include <memory>

class TformCadAssociacoes : public TformCadastro {
    Q_OBJECT
public:
    explicit TformCadAssociacoes(QWidget* parent = nullptr);
    ~TformCadAssociacoes() override;

    void tbCadastroNewRecord() override;
    void btnNovoClick() override;
    void btnProcuraClick() override;
    void btnImprimeClick() override;

private:
    std::unique_ptr<entidade::Controles> m_campos;
};
