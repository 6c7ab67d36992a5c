/*
 * Declares the boletos window. CarregaBoletos reloads the public dataset qrBoletos for the month
 * in dtCompetencia, and FormCreate must follow construction.
 */
#pragma once
// The registered boletos of one competence month: number, employer and due date.
#include <QWidget>

class LookupCombo;
class QDateEdit;
class QLineEdit;
class QToolButton;
namespace db {
class Dataset;
}
namespace dbui {
class DBGrid;
}

class TfrmBoletos : public QWidget {
    Q_OBJECT
public:
    explicit TfrmBoletos(QWidget* parent = nullptr);
    void FormCreate();

    db::Dataset* qrBoletos = nullptr;

    void CarregaBoletos();

private:
    QToolButton* btGerar = nullptr;
    QToolButton* btnSai = nullptr;
    QDateEdit* dtCompetencia = nullptr;
    QLineEdit* txtCodPat = nullptr;
    LookupCombo* lcbPatronal = nullptr;
    dbui::DBGrid* DBGrid1 = nullptr;
};
