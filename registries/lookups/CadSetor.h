#pragma once
// Sectors (table Setores); the database numbers them, so there is no code edit.
#include "registries/lookups/CadTabelaAuxiliar.h"

class TformCadSetor : public TformCadTabelaAuxiliar {
    Q_OBJECT
public:
    explicit TformCadSetor(QWidget* parent = nullptr);

protected:
    void tbCadastroNewRecord() override;

private:
    dbui::DBEdit* DBEdit3; // person in charge
    dbui::DBEdit* DBEdit4; // telephone
};
