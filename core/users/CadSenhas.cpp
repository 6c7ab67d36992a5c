/*
 * Builds and runs the users editor: a toolbar, three entry fields and a list of the users table,
 * with each Usuario_ID kept in a hidden second column. LimpaInsere resets the screen to browse
 * mode and reloads the list, and cancel, a completed save and a delete that passes its checks all
 * end by calling it. A completed save inserts a row with a hashed password, selects the last list
 * item and opens the rights editor for it. The levels dialog's values are written back to the same
 * row when it closes.
 */
#include "core/users/CadSenhas.h"

#include "core/forms/FormOpener.h"
#include "core/forms/KeyRules.h"
#include "core/users/CadAcessos.h"
#include "core/users/Password.h"
#include "core/users/Permissoes.h"
#include "platform/db/Database.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Prompter.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const QString kTitleDelete = QStringLiteral("Exclusão de Usuários");

// Makes one toolbar button with its text under a standard style icon, flat until hovered and at
// least 64 pixels wide.
QToolButton* toolButton(QWidget* owner, const char* name, const QString& text, const QString& hint, QStyle::StandardPixmap icon)
{
    auto* b = new QToolButton(owner);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setIcon(owner->style()->standardIcon(icon));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setMinimumWidth(64);
    return b;
}
} // namespace

// Builds the widgets, lays them out and wires them, then calls LimpaInsere so the form opens in
// browse mode with the list loaded.
TformCadUsuarios::TformCadUsuarios(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("formCadUsuarios"));
    setWindowTitle(QStringLiteral("Usuários e Senhas"));
    forms::setPlacement(this, forms::Placement::Centred);

    btNovo = toolButton(this, "btNovo", QStringLiteral("&Novo"), QStringLiteral("Inclui um novo\nregistro"), QStyle::SP_FileIcon);
    btExcluir = toolButton(this, "btExcluir", QStringLiteral("&Excluir"), QStringLiteral("Exclui o registro\natual"),
                           QStyle::SP_TrashIcon);
    btGravar =
        toolButton(this, "btGravar", QStringLiteral("&Gravar"), QStringLiteral("Grava o registro"), QStyle::SP_DialogSaveButton);
    btCancelar = toolButton(this, "btCancelar", QStringLiteral("&Cancelar"), QStringLiteral("Cancela o registro atual"),
                            QStyle::SP_DialogCancelButton);
    btAcessos = toolButton(this, "btAcessos", QStringLiteral("Acessos"), QString(), QStyle::SP_FileDialogDetailedView);
    btnPermissoes = toolButton(this, "btnPermissoes", QStringLiteral("Permissões"), QString(), QStyle::SP_FileDialogInfoView);
    btSair = toolButton(this, "btSair", QStringLiteral("&Sair"), QStringLiteral("Fecha esta tela"), QStyle::SP_DialogCloseButton);

    txtUsuario = new QLineEdit;
    txtUsuario->setObjectName(QStringLiteral("txtUsuario"));
    txtSenha = new QLineEdit;
    txtSenha->setObjectName(QStringLiteral("txtSenha"));
    txtRepete = new QLineEdit;
    txtRepete->setObjectName(QStringLiteral("txtRepete"));
    // Each field takes at most 30 characters and sends its keys through this widget's eventFilter.
    for (QLineEdit* e : {txtUsuario, txtSenha, txtRepete}) {
        e->setMaxLength(30);
        e->installEventFilter(this);
    }
    txtSenha->setEchoMode(QLineEdit::Password);
    txtRepete->setEchoMode(QLineEdit::Password);
    txtSenha->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    txtRepete->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));

    // The hidden second column holds each user's Usuario_ID as text, which selectedId reads back.
    lvUsuarios = new QTreeWidget;
    lvUsuarios->setObjectName(QStringLiteral("lvUsuarios"));
    lvUsuarios->setColumnCount(2);
    lvUsuarios->setHeaderLabels({QStringLiteral("Usuário"), QStringLiteral("Usuario_ID")});
    lvUsuarios->setHeaderHidden(true);
    lvUsuarios->setColumnHidden(1, true);
    lvUsuarios->setColumnWidth(0, 160);
    lvUsuarios->setRootIsDecorated(false);
    lvUsuarios->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvUsuarios->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvUsuarios->installEventFilter(this);

    auto* bar = new QHBoxLayout;
    for (QToolButton* b : {btNovo, btExcluir, btGravar, btCancelar, btAcessos, btnPermissoes, btSair})
        bar->addWidget(b);
    bar->addStretch(1);
    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Usuário")), 0, 0);
    fields->addWidget(txtUsuario, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Senha")), 1, 0);
    fields->addWidget(txtSenha, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("Redigite a senha")), 2, 0);
    fields->addWidget(txtRepete, 2, 1);
    auto* list = new QVBoxLayout;
    list->addWidget(new QLabel(QStringLiteral("Usuários Cadastrados")));
    list->addWidget(lvUsuarios);
    auto* body = new QHBoxLayout;
    body->addLayout(fields, 1);
    body->addLayout(list, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addLayout(body);

    connect(btNovo, &QToolButton::clicked, this, ui::guarded([this] { btNovoClick(); }));
    connect(btExcluir, &QToolButton::clicked, this, ui::guarded([this] { btExcluirClick(); }));
    connect(btGravar, &QToolButton::clicked, this, ui::guarded([this] { btGravarClick(); }));
    connect(btCancelar, &QToolButton::clicked, this, ui::guarded([this] { btCancelarClick(); }));
    connect(btAcessos, &QToolButton::clicked, this, ui::guarded([this] { btAcessosClick(); }));
    connect(btnPermissoes, &QToolButton::clicked, this, ui::guarded([this] { btnPermissoesClick(); }));
    // Sair is disabled by setEditing while editing, so the form cannot be left through it
    // mid-entry.
    connect(btSair, &QToolButton::clicked, this, &QWidget::close);

    LimpaInsere();
}

// In edit mode the fields, Gravar and Cancelar are on and Novo, Excluir and Sair are off; browse
// mode is the reverse. Acessos and Permissões are not touched in either mode.
void TformCadUsuarios::setEditing(bool editing)
{
    for (QLineEdit* e : {txtUsuario, txtSenha, txtRepete})
        e->setEnabled(editing);
    btGravar->setEnabled(editing);
    btCancelar->setEnabled(editing);
    btNovo->setEnabled(!editing);
    btExcluir->setEnabled(!editing);
    btSair->setEnabled(!editing);
}

// The list is ordered by Usuario_ID, so the user with the highest id is the last item, the one
// btGravarClick selects after an insert.
void TformCadUsuarios::LimpaInsere()
{
    for (QLineEdit* e : {txtUsuario, txtSenha, txtRepete})
        e->clear();
    setEditing(false);
    lvUsuarios->clear();
    QSqlQuery q = db::exec(QStringLiteral("SELECT Usuario, Usuario_ID FROM Usuarios ORDER BY Usuario_ID"));
    while (q.next())
        lvUsuarios->addTopLevelItem(new QTreeWidgetItem({q.value(0).toString(), q.value(1).toString()}));
}

// Gives 0 when there is no current item or the current item is not selected, so a row that has
// lost its selection counts as none.
int TformCadUsuarios::selectedId() const
{
    const QTreeWidgetItem* item = lvUsuarios->currentItem();
    return item && item->isSelected() ? item->text(1).toInt() : 0;
}

// Unlike selectedId, this ignores whether the current item is selected; btExcluirClick calls it
// only after selectedId returned a nonzero id.
QString TformCadUsuarios::selectedName() const
{
    const QTreeWidgetItem* item = lvUsuarios->currentItem();
    return item ? item->text(0) : QString();
}

void TformCadUsuarios::btNovoClick()
{
    setEditing(true);
    txtUsuario->setFocus();
}

void TformCadUsuarios::btCancelarClick()
{
    LimpaInsere();
}

// Checks in order that the two passwords match, that the name is not blank and that no user has
// exactly this name. Each failing check shows a message, focuses the field to correct and leaves
// the form in edit mode.
void TformCadUsuarios::btGravarClick()
{
    if (txtSenha->text() != txtRepete->text()) {
        ui::message(QStringLiteral("Redigite sua senha!"), QStringLiteral("Confirmação"), ui::Icon::Error, ui::Ok, this);
        txtRepete->setFocus();
        return;
    }
    const QString name = txtUsuario->text();
    // A user without a name could log on by pressing Enter at the login.
    if (name.trimmed().isEmpty()) {
        ui::message(QStringLiteral("Informe o nome do usuário!"), QStringLiteral("Usuário"), ui::Icon::Error, ui::Ok, this);
        txtUsuario->setFocus();
        return;
    }
    // COLLATE BINARY makes the check exact, the same comparison the login uses, so "Ana" and "ana"
    // count as two users.
    if (db::scalar(QStringLiteral("SELECT 1 FROM Usuarios WHERE Usuario = ? COLLATE BINARY"), {name}).isValid()) {
        ui::message(QStringLiteral("Usuário já cadastrado!\nDigite outro nome."), QStringLiteral("Usuário existente"),
                    ui::Icon::Information, ui::Ok, this);
        txtUsuario->setFocus();
        return;
    }
    // Only the result of password::hash is stored; the name is stored as typed, untrimmed.
    db::exec(QStringLiteral("INSERT INTO Usuarios (Usuario, Senha) VALUES (?, ?)"), {name, password::hash(txtSenha->text())});
    LimpaInsere();
    // Selecting the last item and making it current lets selectedId, read by btAcessosClick below,
    // return the new user's id.
    if (lvUsuarios->topLevelItemCount() > 0) {
        QTreeWidgetItem* last = lvUsuarios->topLevelItem(lvUsuarios->topLevelItemCount() - 1);
        lvUsuarios->setCurrentItem(last);
        last->setSelected(true);
        lvUsuarios->setFocus();
    }
    // The new user's rights are set at once.
    btAcessosClick();
}

// Excluir stops with a message when the list is empty or nothing is selected; otherwise it asks
// for confirmation with No as the default button. The list is reloaded whether or not the user is
// deleted.
void TformCadUsuarios::btExcluirClick()
{
    if (lvUsuarios->topLevelItemCount() == 0) {
        ui::message(QStringLiteral("Não há usuário para ser excluído!"), kTitleDelete, ui::Icon::Information, ui::Ok, this);
        return;
    }
    const int id = selectedId();
    if (id == 0) {
        ui::message(QStringLiteral("Selecione um usuário para excluir!"), kTitleDelete, ui::Icon::Information, ui::Ok, this);
        return;
    }
    const int answer = ui::message(QStringLiteral("Confirma exclusão de ") + selectedName() + QStringLiteral("?"), kTitleDelete,
                                   ui::Icon::Question, ui::Yes | ui::No, this, ui::No);
    if (answer == ui::Yes) {
        // The user's Acessos rows and the user row are removed under one transaction, rights
        // first, so no rights stay keyed to a deleted id.
        db::Transaction t;
        db::exec(QStringLiteral("DELETE FROM Acessos WHERE Usuario_ID = ?"), {id});
        db::exec(QStringLiteral("DELETE FROM Usuarios WHERE Usuario_ID = ?"), {id});
        t.commit();
    }
    LimpaInsere();
}

// The name is read again from the table rather than from the list, and a missing row stops with an
// error before any state changes.
void TformCadUsuarios::btAcessosClick()
{
    const int id = selectedId();
    if (id == 0) {
        ui::message(QStringLiteral("Selecione o usuário para definir os acessos!"), QStringLiteral("Atenção"), ui::Icon::Warning,
                    ui::Ok, this);
        return;
    }
    const QVariant name = db::scalar(QStringLiteral("SELECT Usuario FROM Usuarios WHERE Usuario_ID = ?"), {id});
    if (!name.isValid()) {
        ui::message(QStringLiteral("Não foi possível encontrar o usuário!"), QStringLiteral("Erro"), ui::Icon::Error, ui::Ok,
                    this);
        return;
    }
    Usuario = id;
    NomeUsuario = name.toString();
    // The editor is created only when forms holds no instance of it; runModal then shows the
    // registered instance.
    if (!forms::instance<TfrmCadAcessos>())
        forms::setInstance<TfrmCadAcessos>(TfrmCadAcessos::cria(this, Usuario, NomeUsuario));
    forms::runModal(forms::instance<TfrmCadAcessos>());
}

// Shows the levels dialog seeded with the row's Nivel and two flags, then writes the dialog's
// three values back to that row. With no selected user or no row for the id, it returns without a
// message.
void TformCadUsuarios::btnPermissoesClick()
{
    const int id = selectedId();
    if (id == 0)
        return;
    QSqlQuery q =
        db::exec(QStringLiteral("SELECT Nivel, AuditoriaDentista, AgendaHomologacao FROM Usuarios WHERE Usuario_ID = ?"), {id});
    if (!q.next())
        return;
    if (!forms::instance<TFrmPermissoes>())
        forms::setInstance<TFrmPermissoes>(
            TFrmPermissoes::cria(this, q.value(0).toInt(), q.value(1).toInt() != 0, q.value(2).toInt() != 0));
    // Releases the SELECT's result set before the dialog runs and the UPDATE executes.
    q.finish();
    TFrmPermissoes* dialog = forms::instance<TFrmPermissoes>();
    ui::execDialog(dialog);
    // Whatever the controls hold when the dialog closes is saved.
    if (forms::instance<TFrmPermissoes>() == dialog) {
        db::exec(
            QStringLiteral("UPDATE Usuarios SET Nivel = ?, AuditoriaDentista = ?, AgendaHomologacao = ? WHERE Usuario_ID = ?"),
            {dialog->nivel(), dialog->auditoriaDentista() ? 1 : 0, dialog->agendaHomologacao() ? 1 : 0, id});
        delete dialog;
    }
}

// Delete in the list deletes the user. Return steps from the name to the password to the repeat
// field, and from there presses Gravar. Up steps back one field. Other keys fall through to the
// base filter.
bool TformCadUsuarios::eventFilter(QObject* watched, QEvent* event)
{
    return keys::handle(watched, event,
                        {{lvUsuarios, Qt::Key_Delete, ui::guarded([this] { btExcluirClick(); })},
                         {txtUsuario, Qt::Key_Return, [this] { txtSenha->setFocus(); }},
                         {txtSenha, Qt::Key_Return, [this] { txtRepete->setFocus(); }},
                         {txtRepete, Qt::Key_Return, [this] { btGravar->click(); }},
                         {txtSenha, Qt::Key_Up, [this] { txtUsuario->setFocus(); }},
                         {txtRepete, Qt::Key_Up, [this] { txtSenha->setFocus(); }}})
        || QWidget::eventFilter(watched, event);
}
