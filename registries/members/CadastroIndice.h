#pragma once
// An editor that walks an index of keys and reads one row at a time (the member and dependant
// editors): the navigation buttons move the index, deleting asks and respects the save level,
// and after a delete the index is read again.
#include "core/forms/Cadastro.h"
#include "registries/members/MemberForms.h"

class TformCadastroIndice : public TformCadastro {
    Q_OBJECT
public:
    explicit TformCadastroIndice(QWidget* parent = nullptr);

    members::KeyIndex qrIndice;
    db::Dataset* qrCadastro = nullptr; // the row of the current key (tbCadastro)

    void btnExcluiClick() override;
    void btnPrimeiroClick() override;
    void btnAnteriorClick() override;
    void btnProximoClick() override;
    void btnUltimoClick() override;
    void tbCadastroBeforeDelete() override;
    void tbCadastroAfterDelete() override;

protected:
    // Reads the row of the current key (or empties the editor when the index is empty).
    virtual void abreRegistro() = 0;
    // The buttons for the edit state; `detalhes`: the page of the record's fields is shown
    // (new, change, delete and print act on it).
    void atualizaBotoes(bool detalhes = true);
};
