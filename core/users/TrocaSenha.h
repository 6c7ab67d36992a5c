#pragma once
// The logged-in user changes his own password.
#include <QDialog>

class QLineEdit;
class QToolButton;

class TfrmTrocaSenha : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTrocaSenha(QWidget* parent = nullptr);
    // Opens the dialog modally for the logged-in user; "Usuário não encontrado!" when the user
    // has no row (the service login).
    static void abre();
    // True when the logged-in user has a row.
    bool encontrado() const { return m_encontrado; }

    void btGravaClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_encontrado = false;

    QLineEdit* txtAtual;
    QLineEdit* txtNova;
    QLineEdit* txtConfirma;
    QToolButton* btGrava;
    QToolButton* btSair;
};
