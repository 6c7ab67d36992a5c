#pragma once
// "Disponibilidades": for a chosen day, the normal and emergency places each dentist's shift
// still has, and the free hours of the shift under the cursor. A double click moves the book
// there and closes.
#include "services/dental/SatelliteQueries.h"
#include "services/dental/Satellites.h"

#include <QDialog>

class QCalendarWidget;
class LookupCombo;
namespace dbui {
class StringGrid;
}

class TfrmDisponibilidadeDentista : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDisponibilidadeDentista(QWidget* parent = nullptr);

    // What a double click calls before closing.
    dental::MostraAgenda MostraAgenda;

    void FormCreate();
    // Reads the places of the calendar's day again.
    void Carrega();
    // The free hours of the current availability row.
    void CarregaHoras();
    void grdDblClick();

    // The rows shown (for the grid and its colours).
    const QList<dental::Disponibilidade>& linhas() const { return m_linhas; }
    // The colours a row is drawn in: light blue behind the selected row; red text when no
    // normal place is left, blue otherwise.
    static QColor corTexto(const dental::Disponibilidade& d);
    static QColor corSelecao();

private:
    void pintaLinhas();
    QList<dental::Disponibilidade> m_linhas;

    LookupCombo* lcbDentistas;
    LookupCombo* lcbTurnos;
    QCalendarWidget* calDia;
    dbui::StringGrid* grdDisponiveis;
    dbui::StringGrid* grdHoras;
};
