#pragma once
// "Histórico de Consultas": a patient's appointments up to today, with whether the patient
// came or missed.
#include "services/dental/SatelliteQueries.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class LookupCombo;
namespace dbui {
class StringGrid;
}
namespace dental {
class PatientLookup;
}

class TfrmHistoricoPaciente : public QDialog {
    Q_OBJECT
public:
    explicit TfrmHistoricoPaciente(QWidget* parent = nullptr);

    void FormCreate();
    // Reads the history of the chosen patient (or dependant) again.
    void MontaHistorico();

    // One row of the history as shown.
    struct Linha {
        QString data, hora, dentista, emergencia, status;
        QVariant statusValor;
    };
    const QList<Linha>& linhas() const { return m_linhas; }
    // The colours of a row: white on navy when selected; blue on sky blue, or on light red
    // when missed.
    static QColor fundo(const QVariant& status, bool selecionada);
    static QColor texto(bool selecionada);

private:
    void carregaDependentes();
    void pintaLinhas();
    QDate m_dia;
    QList<Linha> m_linhas;

    QLineEdit* edtDia;
    dental::PatientLookup* lcbSocio;
    LookupCombo* lcbDependente;
    dbui::StringGrid* grdHistorico;
    QPushButton* btnSair;
};
