#pragma once
// The login dialog: a registered user (table Usuarios) or the maker's service login.
// Three wrong passwords in one run of the program, a wrong service password or Cancel end
// the program. The dialog closes only after a successful login.
#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

class TfrmLogin : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLogin(QWidget* parent = nullptr);

    // Filled by a successful login; read by the main window.
    bool fecha = false;
    QString Usuario;
    int Usuario_ID = 0;
    int Nivel = 0;
    bool AuditoriaDentista = false;
    bool AgendaHomologacao = false;

    void btnConfirmaClick();
    void btnCancelaClick();

    // The service login's user name and password (from the configuration file; a blanked
    // password switches the service login off).
    static QString usuarioServico();
    static QString senhaServico();
    // Wrong passwords so far in this run (tests reset it).
    static int falhas();
    static void zeraFalhas();

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void encerra();
    bool m_encerrando = false;

    QLineEdit* txtUsuario;
    QLineEdit* txtSenha;
    QPushButton* btnConfirma;
    QPushButton* btnCancela;
};
