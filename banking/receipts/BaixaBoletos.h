#pragma once
// Typed write-off of a slip printed without registration: the last eight digits of its number
// (kind and month, two-digit year, employer) name the receipt to post.
#include <QDate>
#include <QWidget>

class QLineEdit;
class QToolBar;
class QToolButton;

// What the eight typed digits say; fields are empty while too few digits are typed.
struct NumeroDigitado {
    QString contribuicao; // "Negocial", "Confederativa", "Associativa" or "Nosso Número inválido"
    int guia = 0;         // 2, 3 or 4; 0 for another first digit
    QString periodo;      // "MM/yyyy" with at least 4 digits and a valid month
    QDate mes;            // first day of that month
    bool mesValido = false;
    int patronal = 0; // with 8 digits
};
NumeroDigitado leNumeroDigitado(const QString& digitos);

class TfrmBaixaBoletos : public QWidget {
    Q_OBJECT
public:
    explicit TfrmBaixaBoletos(QWidget* parent = nullptr);

    void txtNossoNumeroChange();
    void btnBaixarClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QToolBar* barBotoes;
    QToolButton* btnBaixar;
    QToolButton* btnSair;
    QLineEdit* txtNossoNumero;
    QLineEdit* txtValor;
    QLineEdit* txtTarifa;
    QLineEdit* txtPatronal;
    QLineEdit* txtContribuicao;
    QLineEdit* txtPeriodo;
};
