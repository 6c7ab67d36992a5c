#pragma once
// Search of agreement slips: agreements with their employer, date and cancelled state, filtered
// by employer code, employer name and date, with or without the cancelled ones. However it is
// closed, the editor that opened it moves to the agreement of the current row.
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
namespace db {
class Dataset;
}
namespace dbui {
class DBGrid;
}

class TfrmPesqGuiaAcordo : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPesqGuiaAcordo(QWidget* parent = nullptr);

    QLineEdit* Edit1; // employer code
    QLineEdit* Edit2; // employer name, from its beginning
    QLineEdit* Edit3; // date as shown (dd/mm/yyyy), from its beginning
    QCheckBox* ckCancelados;
    dbui::DBGrid* DBGrid1;
    QPushButton* btPesquisa;
    QPushButton* btFechar;
    db::Dataset* qrPesquisa;
    QString Ordem = QStringLiteral("G.Patronal_ID, G.Data");

    void Pesquisa();
    // A title click: the order of that grid column.
    void DBGrid1TitleClick(const QString& field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

extern TfrmPesqGuiaAcordo* frmPesqGuiaAcordo;
