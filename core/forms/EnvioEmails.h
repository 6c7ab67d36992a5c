#pragma once
// "Envio de e-mails": the subject and message of a mailing run sent through the program's SMTP
// client, and, for a run to one address, the address itself (plEmail, hidden unless asked for).
#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class QWidget;

class TfrmEnvioEmails : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEnvioEmails(QWidget* parent = nullptr);

    // The message as the HTML body of the mail: escaped, line breaks kept.
    QString mensagemHtml() const;
    // The subject the run suggests, and the one the user left.
    void setAssunto(const QString& assunto);
    QString assunto() const;
    // For a run to one address: the address box shown, filled with the suggested address.
    void pedeEndereco(const QString& sugerido = {});
    QString endereco() const;

private:
    QToolButton* btnEnviar = nullptr;
    QToolButton* btnSai = nullptr;
    QWidget* plEmail = nullptr;
    QLineEdit* txtEmail = nullptr;
    QLineEdit* txtTitulo = nullptr;
    QPlainTextEdit* memMensagem = nullptr;
};
