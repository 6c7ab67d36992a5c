/*
 * Declares the dismissals editor: the base hooks it overrides to keep the cursor on the employee
 * name, and the bound controls it builds.
 */
#pragma once
// The register of dismissals the union was told about (table Desligamentos).
#include "core/forms/Cadastro.h"

class TformCadDesligamentos : public TformCadastro {
    Q_OBJECT
public:
    explicit TformCadDesligamentos(QWidget* parent = nullptr);

    void tbCadastroNewRecord() override;
    void btnNovoClick() override;
    void btnAlteraClick() override;
    void tbCadastroAfterEdit() override;
    void tbCadastroAfterPost() override;
    void btnProcuraClick() override;

private:
    void focaFuncionario();

    dbui::DBEdit* txtFuncionario;
    dbui::DBEdit* txtEmpresa;
    dbui::DBEdit* txtEscritorio;
    dbui::DBEdit* txtContato;
    dbui::DBEdit* txtTelefoneContato;
    // Bound to the DataDesligamento column.
    dbui::DBDateEdit* dtDataCancelamento;
};
