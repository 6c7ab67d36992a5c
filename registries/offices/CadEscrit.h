#pragma once
// The accountants' offices' editor (table Escritorios).
#include "core/forms/Cadastro.h"

class AddressBlock;
class InscriptionBlock;

class TformCadEscrit : public TformCadastro {
    Q_OBJECT
public:
    explicit TformCadEscrit(QWidget* parent = nullptr);
    void FormCreate() override;

    dbui::DBEdit* DBEdit13;                 // Escritorio_ID
    dbui::DBEdit* DBEdit1;                  // Nome
    dbui::DBEdit* DBEdit2;                  // Telefone
    dbui::DBEdit* DBEdit3;                  // FAX
    dbui::DBEdit* DBEdit4;                  // Endereco
    dbui::DBEdit* DBEdit5;                  // Numero
    dbui::DBEdit* DBEdit6;                  // Complemento
    dbui::DBEdit* DBEdit7;                  // CEP
    dbui::DBEdit* DBEdit10;                 // Bairro
    dbui::DBLookupCombo* DBLookupComboBox1; // Municipio_ID
    dbui::DBEdit* DBEdit8;                  // email
    dbui::DBLookupCombo* DBLookupComboBox2; // TipoInscricao_ID
    dbui::DBEdit* DBEdit9;                  // CPF/CNPJ/CEI
    dbui::DBEdit* DBEdit11;                 // IE/RG
    dbui::DBEdit* DBEdit12;                 // Contato
    dbui::DBLookupCombo* DBLookupComboBox3; // Setor_ID

    db::Dataset* qryMunicipios;
    db::Dataset* qryTipoInscricao;
    db::Dataset* qrySetores;

    void tbCadastroNewRecord() override;
    void btnNovoClick() override;
    void btnAlteraClick() override;
    void btnGravaClick() override;
    void btnProcuraClick() override;
    void btnImprimeClick() override;
    void dsCadastroStateChange() override;
    void tbCadastroAfterScroll() override;
    void tbCadastroAfterPost() override;

    // The address (CEP look-up) and the registration number (mask, check).
    AddressBlock* blocoEndereco;
    InscriptionBlock* blocoInscricao;

private:
    void focaNome();
};

extern TformCadEscrit* formCadEscrit;
