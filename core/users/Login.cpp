/*
 * Builds and runs the login dialog: name and password fields with Ok and Cancelar.
 * btnConfirmaClick checks the typed pair against the service login from settings or against a row
 * of the users table. It fills the public result fields and accepts only on success. encerra asks
 * the program to end and rejects the dialog. closeEvent refuses every close until fecha or
 * m_encerrando is set, so the dialog leaves only by a login or by ending the program.
 */
#include "core/users/Login.h"

#include "core/config/Settings.h"
#include "core/data/ProgramEnd.h"
#include "core/forms/KeyRules.h"
#include "core/users/Password.h"
#include "platform/db/Database.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Prompter.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {
// Counts registered users' wrong passwords across every login dialog of this run; falhas reads it
// and zeraFalhas resets it. A wrong service password is not counted; it ends the program at once.
int wrongPasswords = 0;
// With 3, the first and second wrong passwords only show the error and clear the field, and the
// third ends the program.
constexpr int kMaxWrong = 3;

void loginError(const QString& text, QWidget* parent)
{
    ui::message(text, QStringLiteral("Erro"), ui::Icon::Error, ui::Ok, parent);
}
} // namespace

// CustomizeWindowHint with only WindowTitleHint keeps a title bar but no close button.
TfrmLogin::TfrmLogin(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Login"));

    auto* picture = new QLabel;
    // Uses the icon file beside the executable when it exists, else the dialog's window icon.
    const QString icon = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Vorso.ico"));
    picture->setPixmap((QFileInfo::exists(icon) ? QIcon(icon) : windowIcon()).pixmap(64, 64));

    txtUsuario = new QLineEdit;
    txtUsuario->setObjectName(QStringLiteral("txtUsuario"));
    txtUsuario->setMaxLength(30);
    txtSenha = new QLineEdit;
    txtSenha->setObjectName(QStringLiteral("txtSenha"));
    txtSenha->setMaxLength(30);
    txtSenha->setEchoMode(QLineEdit::Password);
    txtSenha->setStyleSheet(QStringLiteral("lineedit-password-character: 176;"));
    btnConfirma = new QPushButton(QStringLiteral("&Ok"));
    btnConfirma->setObjectName(QStringLiteral("btnConfirma"));
    btnConfirma->setToolTip(QStringLiteral("Confirma"));
    // Neither button is auto-default, so Return in a field is handled only by eventFilter and does
    // not also click a button.
    btnConfirma->setAutoDefault(false);
    btnCancela = new QPushButton(QStringLiteral("&Cancelar"));
    btnCancela->setObjectName(QStringLiteral("btnCancela"));
    btnCancela->setAutoDefault(false);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Usuário")), 0, 0);
    fields->addWidget(txtUsuario, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Senha")), 1, 0);
    fields->addWidget(txtSenha, 1, 1);
    auto* top = new QHBoxLayout;
    top->addWidget(picture);
    top->addLayout(fields, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnConfirma);
    buttons->addWidget(btnCancela);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    txtUsuario->setMinimumWidth(200);
    // The fixed size constraint sizes the dialog to its layout and prevents resizing.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    txtUsuario->installEventFilter(this);
    txtSenha->installEventFilter(this);
    connect(btnConfirma, &QPushButton::clicked, this, ui::guarded([this] { btnConfirmaClick(); }));
    connect(btnCancela, &QPushButton::clicked, this, &TfrmLogin::btnCancelaClick);
}

QString TfrmLogin::usuarioServico()
{
    return settings::serviceUser();
}

QString TfrmLogin::senhaServico()
{
    return settings::text(QStringLiteral("Servico"), QStringLiteral("Senha"), QStringLiteral("k7a3m9e2r8o4"));
}

int TfrmLogin::falhas()
{
    return wrongPasswords;
}

void TfrmLogin::zeraFalhas()
{
    wrongPasswords = 0;
}

// fecha is reset on every show, so a dialog shown again cannot be closed until another login
// succeeds.
void TfrmLogin::showEvent(QShowEvent* event)
{
    fecha = false;
    QDialog::showEvent(event);
    // A program already asked to end (an update was installed) shows no login.
    if (program::ending())
        encerra();
}

void TfrmLogin::closeEvent(QCloseEvent* event)
{
    if (fecha || m_encerrando)
        event->accept();
    else
        event->ignore();
}

void TfrmLogin::reject()
{
    // Escape cancels, and cancelling ends the program.
    btnCancelaClick();
}

// Escape in either field cancels and so ends the program. Return in the name moves to the
// password, Return in the password confirms, and Up goes back to the name.
bool TfrmLogin::eventFilter(QObject* watched, QEvent* event)
{
    return keys::handle(watched, event,
                        {{txtUsuario, Qt::Key_Escape, [this] { btnCancelaClick(); }},
                         {txtSenha, Qt::Key_Escape, [this] { btnCancelaClick(); }},
                         {txtUsuario, Qt::Key_Return, [this] { txtSenha->setFocus(); }},
                         {txtSenha, Qt::Key_Return, ui::guarded([this] { btnConfirmaClick(); })},
                         {txtSenha, Qt::Key_Up, [this] { txtUsuario->setFocus(); }}})
        || QDialog::eventFilter(watched, event);
}

// m_encerrando is set first so closeEvent accepts the close that follows. QDialog::done is called
// instead of reject, because this class's reject leads back into encerra.
void TfrmLogin::encerra()
{
    m_encerrando = true;
    program::end(0);
    QDialog::done(QDialog::Rejected);
}

void TfrmLogin::btnCancelaClick()
{
    encerra();
}

// The service name is checked before the users table, so a table row with that name can never log
// in.
void TfrmLogin::btnConfirmaClick()
{
    const QString name = txtUsuario->text();
    const QString typed = txtSenha->text();

    if (name == usuarioServico()) {
        // A blanked service password switches the service login off; it never opens with nothing typed.
        const QString service = senhaServico();
        if (service.isEmpty() || !password::constantTimeEquals(typed, service)) {
            loginError(QStringLiteral("Acesso negado!!"), this);
            // A wrong service password ends the program at once and leaves the wrong-password
            // counter unchanged.
            encerra();
            return;
        }
        // The service login has no row: user 0, no name, level 0, no special rights.
        fecha = true;
        Usuario.clear();
        Usuario_ID = 0;
        Nivel = 0;
        AuditoriaDentista = false;
        AgendaHomologacao = false;
        accept();
        return;
    }

    // A blank name is no user, even where an older version saved one.
    if (name.trimmed().isEmpty()) {
        loginError(QStringLiteral("Usuário não cadastrado!"), this);
        txtUsuario->setFocus();
        return;
    }
    // Names are compared exactly, case and accents included.
    QSqlQuery q = db::exec(QStringLiteral("SELECT Usuario_ID, Senha, Nivel, AuditoriaDentista, AgendaHomologacao FROM Usuarios "
                                          "WHERE Usuario = ? COLLATE BINARY ORDER BY Usuario_ID LIMIT 1"),
                           {name});
    if (!q.next()) {
        loginError(QStringLiteral("Usuário não cadastrado!"), this);
        txtUsuario->setFocus();
        return;
    }
    // The stored value is a password::hash string, checked against the typed text; the name is
    // kept for the next try.
    if (password::verify(typed, q.value(1).toString())) {
        fecha = true;
        Usuario = name;
        Usuario_ID = q.value(0).toInt();
        Nivel = q.value(2).toInt();
        AuditoriaDentista = q.value(3).toInt() != 0;
        AgendaHomologacao = q.value(4).toInt() != 0;
        accept();
    } else {
        loginError(QStringLiteral("Senha Inválida!"), this);
        ++wrongPasswords;
    }
    // fecha excludes a successful login, so only a wrong password reaching the limit ends the
    // program. Otherwise, even after a success, the password field is cleared and focused.
    if (wrongPasswords >= kMaxWrong && !fecha) {
        encerra();
        return;
    }
    txtSenha->clear();
    txtSenha->setFocus();
}
