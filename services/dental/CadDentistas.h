#pragma once
// The clinic's dentists (table Dentistas) and, below the record, the dentist's weekly
// assignments to shifts (table HorariosDentista), each typed in the dialog "Turnos do Dentista".
// An assignment decides which days the book offers the dentist; giving it an end date removes
// the appointments the dentist can no longer keep, with the assignment, in one transaction.
#include "platform/dbui/DBGrid.h"
#include "services/dental/CadastroNome.h"
#include "services/dental/Schedule.h"

#include <QDialog>

class QLineEdit;

class TformCadDentistas : public TformCadastroNome {
    Q_OBJECT
public:
    explicit TformCadDentistas(QWidget* parent = nullptr);

    db::Dataset* qrTurnosDentista;
    db::Dataset* qryTurnosLookup;
    db::Dataset* qrDiasSemana; // the seven weekdays, for the dialog's list

    void FormCreate() override;
    void btnNovoClick() override;
    void tbCadastroAfterScroll() override;
    void tbCadastroAfterPost() override;
    void tbCadastroAfterDelete() override;
    void tbCadastroBeforeDelete() override;
    void dsCadastroStateChange() override;
    void btnIncTurnoClick();
    void btnAltTurnoClick();
    void btnExcTurnoClick();
    // Stores the assignment row being edited, with the end-date rule: false when it was not
    // stored (the message was shown; the row stays in edit).
    bool gravaTurno();
    // The assignment row shown (or being typed), with its key as stored.
    dental::Assignment atribuicao() const;

private:
    struct Lido {
        bool edicao = false;
        int diaSemana = 0;
        qint64 turno = 0;
        QDate dataIni, dataFim;
    };
    Lido m_lido; // the assignment row as it was read before the dialog changed it
    void reabreTurnos();
    void botoesTurno();
    void abreDialogo();

    dbui::DBRadioGroup* rgSexo;
    QWidget* plTurnos;
    QPushButton* btnIncTurno; // "Inserir"
    QPushButton* btnAltTurno; // "Alterar"
    QPushButton* btnExcTurno; // "Excluir"
    dbui::DBGrid* DBGrid1;
};

// The dialog in which one assignment of the dentist is typed: it edits the row of the
// editor's assignment list that the editor appended or put in edit.
class TfrmTurnosDentista : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTurnosDentista(TformCadDentistas* editor, QWidget* parent = nullptr);

    void btnGravaClick();
    void btnCancelaClick() { reject(); }

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TformCadDentistas* m_editor;

    QLineEdit* txtDentista;
    dbui::DBDateEdit* dtDataIni;
    dbui::DBDateEdit* dtDataFim;
    dbui::DBLookupCombo* lcbDiaSemana;
    dbui::DBLookupCombo* lcbTurno;
    QPushButton* btnGrava;
    QPushButton* btnCancela;
};
