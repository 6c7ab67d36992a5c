#pragma once
// Empties the party invitations for the next party, behind the service password.
#include <QWidget>

class QLineEdit;
class QPushButton;

class TFormExcluiConvites : public QWidget {
    Q_OBJECT
public:
    explicit TFormExcluiConvites(QWidget* parent = nullptr);

    void btnConfirmaClick();

private:
    QLineEdit* txtSenha;
    QPushButton* btnConfirma; // "&Excluir"
    QPushButton* btnCancela;
};
