#pragma once
// The database folder dialog: asks for the folder that holds Dados.mdb and writes it to the
// configuration file (section Dados, key Banco).
#include <QDialog>

class QLineEdit;
class QPushButton;

class TformConfigBD : public QDialog {
    Q_OBJECT
public:
    explicit TformConfigBD(QWidget* parent = nullptr);

    void btProcuraClick();
    void btnOkClick();
    void btnCancelaClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* txtCaminho;
    QPushButton* btProcura;
    QPushButton* btnOk;
    QPushButton* btnCancela;
};
