#pragma once
// "Auditoria da Agenda de Dentistas": the audit lines of the book's day, dentist and shift,
// and their printed report.
#include "platform/report/Report.h"

#include <QDate>
#include <QDateTime>
#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
namespace db {
class Dataset;
}
namespace dbui {
class DBGrid;
}

namespace dental {
// The audit report of the rows (Data, Hora, DataHora, Usuario, Descricao as stored), printed
// at `impresso`.
report::Document relatorioAuditoria(const QList<report::Row>& rows, const QDateTime& impresso);
} // namespace dental

class TfrmAuditoriaAgenda : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAuditoriaAgenda(QWidget* parent = nullptr);

    db::Dataset* qrAuditoria;

    // Shows the audit lines of the day, dentist and shift.
    void Abre(const QDate& dia, int dentista, int turno);
    // "&Imprime": the report, previewed on the screen.
    void btnImprimeClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void mostraAtual();

    QLineEdit* edtData;
    QLineEdit* edtHora;
    QLineEdit* edtDataHora;
    QLineEdit* edtUsuario;
    QPlainTextEdit* memDescricao;
    dbui::DBGrid* grdAuditoria;
    QPushButton* btnImprime;
    QPushButton* btnSair;
};
