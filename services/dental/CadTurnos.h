#pragma once
// The clinic's shifts (table Turnos) and, below the record, the slot hours of the shown shift
// (table HorariosTurno), typed one after the other and written at once.
#include "platform/dbui/DBGrid.h"
#include "platform/dbui/HoraEdit.h"
#include "services/dental/CadastroNome.h"

class TformCadTurnos : public TformCadastroNome {
    Q_OBJECT
public:
    explicit TformCadTurnos(QWidget* parent = nullptr);

    db::Dataset* qrHorariosTurno;

    void FormCreate() override;
    void BitBtn1Click();
    void btnExcluirClick();
    void tbCadastroAfterScroll() override;
    void tbCadastroBeforeDelete() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reabreHorarios();

    dbui::DBCheckBox* ckEmergencia;
    QWidget* plHorariosTurno;
    dbui::HoraEdit* txtHora;
    QPushButton* BitBtn1; // "&Incluir"
    QPushButton* btnExcluir;
    dbui::DBGrid* DBGrid1;
};
