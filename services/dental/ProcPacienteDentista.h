#pragma once
// "Pesquisa de Pacientes": the booked appointments of a period, a member number or the
// beginning of a patient's name. A double click moves the book to the appointment's day,
// dentist and shift and closes.
#include "services/dental/SatelliteQueries.h"
#include "services/dental/Satellites.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QToolButton;
namespace db {
class Dataset;
}
namespace dbui {
class DBDateEdit;
class DBGrid;
} // namespace dbui

class TformProcPacienteDentista : public QDialog {
    Q_OBJECT
public:
    explicit TformProcPacienteDentista(QWidget* parent = nullptr);

    db::Dataset* qrPesquisa;

    // What a double click calls before closing.
    dental::MostraAgenda MostraAgenda;

    void FormCreate();
    // The filters as they stand.
    dental::SearchFilter filtro() const;
    // Rebuilds the list from the filters.
    void Pesquisa();
    void grdPesquisaDblClick();

private:
    bool m_limpando = false;

    dbui::DBDateEdit* dtDe;
    dbui::DBDateEdit* dtAte;
    QPushButton* btnHojeDe;
    QPushButton* btnLimparDe;
    QPushButton* btnHojeAte;
    QPushButton* btnLimparAte;
    QLineEdit* edtMatricula;
    QLineEdit* edtNome;
    dbui::DBGrid* grdPesquisa;
    QToolButton* btnFechar;
};
