#pragma once
// System parameters: the proxy server the program goes through to reach the internet.
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

class TfrmParametros : public QDialog {
    Q_OBJECT
public:
    explicit TfrmParametros(QWidget* parent = nullptr);

    void GravaParametros();
    // Run by the form opener once the dialog is built.
    void FormCreate();

public Q_SLOTS:
    void ckProxyClick();
    void btnOkClick();
    void btnAplicaClick();
    void btnCancelaClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCheckBox* ckProxy;
    QLineEdit* txtServidorProxy;
    QLineEdit* txtPortaProxy;
    QLineEdit* txtUsuarioProxy;
    QLineEdit* txtSenhaProxy;
    QPushButton* btnOk;
    QPushButton* btnCancela;
    QPushButton* btnAplica;
};
