#pragma once
// The associations' editor (table Associacoes): saved as typed, with no check and no level.
#include "core/forms/Cadastro.h"

class AddressBlock;

class TformCadAssociacoes : public TformCadastro {
    Q_OBJECT
public:
    explicit TformCadAssociacoes(QWidget* parent = nullptr);

    dbui::DBEdit* DBEdit1;                  // Associacao_ID
    dbui::DBEdit* DBEdit2;                  // Nome
    dbui::DBEdit* DBEdit4;                  // Endereco
    dbui::DBEdit* DBEdit5;                  // Numero
    dbui::DBEdit* DBEdit6;                  // Complemento
    dbui::DBEdit* DBEdit7;                  // Bairro
    dbui::DBEdit* DBEdit8;                  // CEP
    dbui::DBLookupCombo* DBLookupComboBox1; // Municipio_ID
    dbui::DBEdit* DBEdit12;                 // Telefone
    dbui::DBEdit* DBEdit3;                  // Fax
    dbui::DBEdit* DBEdit9;                  // Celular
    dbui::DBEdit* DBEdit16;                 // Presidente
    dbui::DBEdit* DBEdit10;                 // email
    dbui::DBEdit* DBEdit11;                 // site
    db::Dataset* qryMunicipios;

    void tbCadastroNewRecord() override;
    void btnNovoClick() override;
    void btnProcuraClick() override;
    void btnImprimeClick() override;
    // The address (CEP look-up).
    AddressBlock* blocoEndereco;
};

extern TformCadAssociacoes* formCadAssociacoes;
