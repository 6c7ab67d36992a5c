/*
 * Lets the logged-in user change his own password. The constructor builds three masked fields and
 * two buttons, and filters the fields' keys so that Return and Left move between them. It also
 * records once whether the user has a row. `abre` turns away the service login and a user with no
 * row, and otherwise shows the single registered instance modally. `btGravaClick` checks the
 * current password against the stored hash and checks that the new password and its confirmation
 * agree. Only then does it write a freshly salted hash and close the dialog.
 */
#include "core/users/TrocaSenha.h"

#include "core/data/Session.h"
#include "core/forms/FormOpener.h"
#include "core/forms/KeyRules.h"
#include "core/users/Password.h"
#include "platform/db/Database.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Prompter.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

TfrmTrocaSenha::TfrmTrocaSenha(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmTrocaSenha"));
    setWindowTitle(QStringLiteral("Trocar Senha"));
    // The object is deleted whenever it closes, by Sair, by the window's close or by accept.
    setAttribute(Qt::WA_DeleteOnClose);

    txtAtual = new QLineEdit;
    txtAtual->setObjectName(QStringLiteral("txtAtual"));
    txtNova = new QLineEdit;
    txtNova->setObjectName(QStringLiteral("txtNova"));
    txtConfirma = new QLineEdit;
    txtConfirma->setObjectName(QStringLiteral("txtConfirma"));
    for (QLineEdit* e : {txtAtual, txtNova, txtConfirma}) {
        // Typing stops at 30 characters in all three fields alike, so the text hashed and the text
        // later verified are cut the same way.
        e->setMaxLength(30);
        e->setEchoMode(QLineEdit::Password);
        // Sets the masking character by its code point through the style sheet.
        e->setStyleSheet(QStringLiteral("lineedit-password-character: 8226;"));
        // The dialog sees the fields' key presses before the fields do; see eventFilter.
        e->installEventFilter(this);
    }
    btGrava = new QToolButton;
    btGrava->setObjectName(QStringLiteral("btGrava"));
    btGrava->setText(QStringLiteral("Confirma"));
    btGrava->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    btSair = new QToolButton;
    btSair->setObjectName(QStringLiteral("btSair"));
    btSair->setText(QStringLiteral("Sair"));
    btSair->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    for (QToolButton* b : {btGrava, btSair})
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);

    auto* bar = new QHBoxLayout;
    bar->addWidget(btGrava);
    bar->addWidget(btSair);
    bar->addStretch(1);
    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Senha Atual")), 0, 0);
    fields->addWidget(txtAtual, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Nova Senha")), 1, 0);
    fields->addWidget(txtNova, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("Confirma")), 2, 0);
    fields->addWidget(txtConfirma, 2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addLayout(fields);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btGrava, &QToolButton::clicked, this, ui::guarded([this] { btGravaClick(); }));
    connect(btSair, &QToolButton::clicked, this, &QDialog::reject);

    // Checked once, when the dialog is built. `db::scalar` gives an invalid QVariant when the
    // query returns no row, so a missing user gives false.
    m_encontrado = db::scalar(QStringLiteral("SELECT 1 FROM Usuarios WHERE Usuario_ID = ?"), {session().Usuario}).isValid();
}

void TfrmTrocaSenha::abre()
{
    // The service login has no row of its own: its password is a setting of the installation.
    if (session().Usuario == 0 && session().NomeUsuario.isEmpty()) {
        ui::message(QStringLiteral("A senha do acesso de serviço é definida no arquivo de configuração do sistema "
                                   "e não pode ser trocada aqui."),
                    QStringLiteral("Aviso"), ui::Icon::Information);
        return;
    }
    // A dialog already registered is reused rather than built again.
    if (!forms::instance<TfrmTrocaSenha>()) {
        forms::create<TfrmTrocaSenha>(forms::dialogParent());
    }
    if (!forms::instance<TfrmTrocaSenha>()->encontrado()) {
        ui::message(QStringLiteral("Usuário não encontrado!"), QStringLiteral("Erro"), ui::Icon::Error);
        // The dialog is deleted without ever being shown.
        delete forms::instance<TfrmTrocaSenha>();
        return;
    }
    forms::runModal(forms::instance<TfrmTrocaSenha>());
}

void TfrmTrocaSenha::btGravaClick()
{
    // The stored hash is read at each click rather than kept from opening. If the row is gone by
    // now, the click does nothing and shows nothing.
    const QVariant stored = db::scalar(QStringLiteral("SELECT Senha FROM Usuarios WHERE Usuario_ID = ?"), {session().Usuario});
    if (!stored.isValid())
        return;
    if (!password::verify(txtAtual->text(), stored.toString())) {
        ui::message(QStringLiteral("A senha atual não está correta! Tente novamente!"), QStringLiteral("Aviso"),
                    ui::Icon::Warning, ui::Ok, this);
        // The typed fields are kept and focus returns to the current password.
        txtAtual->setFocus();
        return;
    }
    // The comparison is exact and nothing here refuses an empty new password: two empty fields
    // save the hash of an empty text.
    if (txtNova->text() != txtConfirma->text()) {
        ui::message(QStringLiteral("A nova senha não confere com a confirmação dela!"), QStringLiteral("Aviso"),
                    ui::Icon::Information, ui::Ok, this);
        txtNova->setFocus();
        return;
    }
    db::exec(QStringLiteral("UPDATE Usuarios SET Senha = ? WHERE Usuario_ID = ?"),
             {password::hash(txtNova->text()), session().Usuario});
    ui::message(QStringLiteral("Senha alterada com sucesso!"), QStringLiteral("Alteração de senha"), ui::Icon::Information,
                ui::Ok, this);
    // Accepting closes the dialog, which deletes it.
    accept();
}

bool TfrmTrocaSenha::eventFilter(QObject* watched, QEvent* event)
{
    // Return in Senha Atual moves to Nova Senha, Return in Nova Senha moves to Confirma, and
    // Return in Confirma clicks Confirma, which runs btGravaClick. Left steps back one field. Any
    // other key goes on to the base class.
    return keys::handle(watched, event,
                        {{txtAtual, Qt::Key_Return, [this] { txtNova->setFocus(); }},
                         {txtNova, Qt::Key_Return, [this] { txtConfirma->setFocus(); }},
                         {txtConfirma, Qt::Key_Return, [this] { btGrava->click(); }},
                         {txtNova, Qt::Key_Left, [this] { txtAtual->setFocus(); }},
                         {txtConfirma, Qt::Key_Left, [this] { txtNova->setFocus(); }}})
        || QDialog::eventFilter(watched, event);
}
