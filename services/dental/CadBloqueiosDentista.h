#pragma once
// "Cadastro de Bloqueios de Pacientes": spans of days in which a patient (a member or one of a
// member's dependants) should not be booked, with the reason the booking dialogs quote.
#include "core/forms/Cadastro.h"

namespace dental {
class PatientLookup;
}

class TformCadBloqueiosDentista : public TformCadastro {
    Q_OBJECT
public:
    explicit TformCadBloqueiosDentista(QWidget* parent = nullptr);

    db::Dataset* qrDependentes;

    void FormCreate() override;
    void btnNovoClick() override;
    void btnAlteraClick() override;
    void btnGravaClick() override;
    void btnCancelaClick() override;
    void btnProcuraClick() override { }
    void tbCadastroNewRecord() override;
    void tbCadastroAfterScroll() override;

private:
    // The patient lookup and the dependants follow the record shown.
    void mostraPaciente();
    // The dependants offered for the patient of the lookup.
    void carregaDependentes();
    // The user chose another patient (or none): the record's dependant no longer applies.
    void pacienteEscolhido();
    void focaPaciente();

    dbui::DBEdit* edtCodigo;
    dbui::DBDateEdit* dtDataBloqueio;
    dental::PatientLookup* lcbSocio;
    dbui::DBLookupCombo* lcbDependente;
    dbui::DBDateEdit* dtBloqueadoAte;
    dbui::DBEdit* edtMotivo;
};
