#pragma once
// Search of the other slips' periods: one row per period and category (a period without
// categories once, with an empty category), filtered by the start of the category's name and
// of the period as shown (dd/MM/yyyy). Every way of closing answers the current row.
#include <QDialog>

class QLineEdit;
class QPushButton;
namespace db {
class Dataset;
}
namespace dbui {
class DBGrid;
}

class TfrmPesqPerOutrasGuias : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPesqPerOutrasGuias(QWidget* parent = nullptr);

    QLineEdit* edCategoria;
    QLineEdit* edPeriodo;
    dbui::DBGrid* DBGrid1;
    QPushButton* btPesquisa;
    QPushButton* btFechar;
    db::Dataset* qrPesquisa;
    QString Ordem = QStringLiteral("Periodo, Descricao");

    void btPesquisaClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

extern TfrmPesqPerOutrasGuias* frmPesqPerOutrasGuias;
