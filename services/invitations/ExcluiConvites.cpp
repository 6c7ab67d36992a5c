/*
 * Shows a password window that empties the invitations table. Excluir checks the typed password
 * against the service password, shows how many invitations would be deleted and asks for
 * confirmation, then deletes them and closes. Cancelar only closes.
 */
#include "services/invitations/ExcluiConvites.h"

#include "core/forms/FormOpener.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Prompter.h"
#include "services/invitations/RegrasConvites.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormExcluiConvites::TFormExcluiConvites(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormExcluiConvites"));
    setWindowTitle(QStringLiteral("Exclusão de Convites"));
    forms::setPlacement(this, forms::Placement::Centred);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Digite a Senha")));
    txtSenha = new QLineEdit;
    txtSenha->setObjectName(QStringLiteral("txtSenha"));
    txtSenha->setEchoMode(QLineEdit::Password);
    layout->addWidget(txtSenha);
    auto* botoes = new QHBoxLayout;
    btnConfirma = new QPushButton(QStringLiteral("&Excluir"));
    btnConfirma->setObjectName(QStringLiteral("btnConfirma"));
    btnConfirma->setToolTip(QStringLiteral("Confirma"));
    btnCancela = new QPushButton(QStringLiteral("&Cancelar"));
    btnCancela->setObjectName(QStringLiteral("btnCancela"));
    botoes->addStretch();
    botoes->addWidget(btnConfirma);
    botoes->addWidget(btnCancela);
    layout->addLayout(botoes);
    // Enter in the password field presses Excluir.
    btnConfirma->setDefault(true);
    connect(btnConfirma, &QPushButton::clicked, this, ui::guarded([this] { btnConfirmaClick(); }));
    connect(btnCancela, &QPushButton::clicked, this, &QWidget::close);
}

void TFormExcluiConvites::btnConfirmaClick()
{
    // Desligada means no service password is set, so deletion is refused whatever is typed.
    switch (invitations::confereSenhaExclusao(txtSenha->text())) {
    case invitations::Senha::Desligada:
        ui::message(QStringLiteral("A exclusão de convites está desativada: a senha de serviço não foi configurada."),
                    QStringLiteral("Erro"), ui::Icon::Error, ui::Ok, this);
        return;
    case invitations::Senha::Errada:
        // A wrong password clears the field and puts the focus back in it; the window stays open
        // for another try.
        txtSenha->clear();
        ui::message(QStringLiteral("Senha Inválida!"), QStringLiteral("Erro"), ui::Icon::Error, ui::Ok, this);
        txtSenha->setFocus();
        return;
    case invitations::Senha::Certa:
        break;
    }
    // Counted before asking, so the prompt shows the number about to go. Answering No leaves
    // everything as it was, with the window open.
    const int quantidade = invitations::quantidadeConvites();
    if (ui::message(QStringLiteral("Você está para excluir %1 convite(s). Tem certeza que deseja excluir?").arg(quantidade),
                    QStringLiteral("Confirmação"), ui::Icon::Question, ui::Yes | ui::No, this)
        != ui::Yes)
        return;
    invitations::excluiConvites();
    ui::message(QStringLiteral("Convites excluídos com sucesso!"), QStringLiteral("Aviso"), ui::Icon::Warning, ui::Ok, this);
    // The window closes only after a deletion.
    close();
}
