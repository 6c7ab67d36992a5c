/*
 * Exercises the users editor that the main window opens from its menu: new users with hashed
 * passwords, the checks made on save, the rights dialog built from the live menu, how its choices
 * are written and applied at the next login, all-or-nothing saving of rights, deletion, the levels
 * dialog and the password change dialog. The fixture extends MainWindowFixture, logs in and opens
 * the editor in SetUp, and closes it in TearDown before the base fixture tears down. Its helpers
 * select a list row, fill in a new user, read a user's id and rights rows straight from the
 * database, and pick a node in the rights tree. Modal dialogs are answered in the prompter's
 * onDialog callback while they are open, so checks inside it see the dialog's live state.
 */
#include "core/forms/FormRegistry.h"
#include "mainwindow_helpers.h"

#include "core/users/CadAcessos.h"
#include "core/users/CadSenhas.h"
#include "core/users/Permissoes.h"
#include "core/users/TrocaSenha.h"
#include "support/Widgets.h"

#include <QCheckBox>
#include <QLabel>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using testing_support::child;

using namespace mainwindow_testing;

namespace {

struct UsersEditor : MainWindowFixture {
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        openAs(QStringLiteral("Halvorin"), QStringLiteral("k7a3m9e2r8o4"));
        // The editor is reached through its menu item, so the menu wiring is exercised as well.
        item("UsuriosdoSistema1")->trigger();
        // An ASSERT in SetUp stops the test if the editor did not open, so editor is never null in
        // the tests.
        ASSERT_NE(forms::instance<TformCadUsuarios>(), nullptr);
        editor = forms::instance<TformCadUsuarios>();
    }
    void TearDown() override
    {
        // A test may already have closed the editor, so it is only closed if still registered.
        if (forms::instance<TformCadUsuarios>())
            forms::instance<TformCadUsuarios>()->close();
        // Pending deletions are flushed before the base fixture's teardown runs.
        flushDeletes();
        MainWindowFixture::TearDown();
    }
    void select(const QString& name)
    {
        const auto found = child<QTreeWidget>(editor, "lvUsuarios")->findItems(name, Qt::MatchExactly, 0);
        // Exactly one exact match on column 0 is required; an ASSERT in a void helper only returns
        // from the helper, and the calling test goes on.
        ASSERT_EQ(found.size(), 1);
        child<QTreeWidget>(editor, "lvUsuarios")->setCurrentItem(found.first());
        found.first()->setSelected(true);
    }
    void typeNewUser(const QString& name, const QString& pass, const QString& again)
    {
        // Clicking Novo is what enables the edits, as the first test shows, so the texts are typed
        // after it.
        child<QToolButton>(editor, "btNovo")->click();
        child<QLineEdit>(editor, "txtUsuario")->setText(name);
        child<QLineEdit>(editor, "txtSenha")->setText(pass);
        child<QLineEdit>(editor, "txtRepete")->setText(again);
    }
    // The rows of a user's rights, "Menu:Visivel:Ativo", in name order.
    QStringList rights(int user) const
    {
        QStringList out;
        QSqlQuery q =
            db::exec(QStringLiteral("SELECT Menu, Visivel, Ativo FROM Acessos WHERE Usuario_ID = ? ORDER BY Menu"), {user});
        while (q.next())
            out << QStringLiteral("%1:%2:%3").arg(q.value(0).toString()).arg(q.value(1).toInt()).arg(q.value(2).toInt());
        return out;
    }
    int userId(const QString& name) const
    {
        // COLLATE BINARY makes the match case-sensitive, so Ana and ana are different users; a
        // missing name gives a null scalar, whose toInt() is 0, which the deletion test relies on.
        return db::scalar(QStringLiteral("SELECT Usuario_ID FROM Usuarios WHERE Usuario = ? COLLATE BINARY"), {name}).toInt();
    }
    static void choose(TfrmCadAcessos* dialog, const char* name)
    {
        // node finds the tree item by the menu item's name and gives null when there is none; the
        // ASSERT ends only this helper.
        QTreeWidgetItem* node = dialog->node(QString::fromLatin1(name));
        ASSERT_NE(node, nullptr) << name;
        child<QTreeWidget>(dialog, "TreeView1")->setCurrentItem(node);
    }
    TformCadUsuarios* editor = nullptr;
};

TEST_F(UsersEditor, NewUserIsSavedHashedAndItsRightsOpenAtOnce)
{
    // Before Novo is clicked, the edits are disabled.
    EXPECT_FALSE(child<QLineEdit>(editor, "txtUsuario")->isEnabled());
    typeNewUser(QStringLiteral("Ana"), QStringLiteral("abc"), QStringLiteral("abc"));
    EXPECT_TRUE(child<QLineEdit>(editor, "txtUsuario")->isEnabled());
    EXPECT_FALSE(child<QToolButton>(editor, "btNovo")->isEnabled());
    int rightsEditors = 0;
    prompter.onDialog([&](QDialog* d) -> int {
        ++rightsEditors;
        auto* rightsEditor = dynamic_cast<TfrmCadAcessos*>(d);
        EXPECT_NE(rightsEditor, nullptr);
        EXPECT_EQ(child<QLabel>(rightsEditor, "lblUsuario")->text(), QStringLiteral("Ana"));
        child<QToolButton>(rightsEditor, "btSair")->click();
        return int(QDialog::Accepted);
    });
    // Saving a new user opens the rights editor at once for that user; the callback closes it
    // unchanged.
    child<QToolButton>(editor, "btGravar")->click();
    EXPECT_EQ(rightsEditors, 1);
    EXPECT_TRUE(prompter.shown().isEmpty());
    QSqlQuery q = db::exec(QStringLiteral("SELECT Usuario_ID, Senha, Nivel FROM Usuarios WHERE Usuario = 'Ana'"));
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(password::verify(QStringLiteral("abc"), q.value(1).toString()));
    EXPECT_NE(q.value(1).toString(), QStringLiteral("abc"));
    // Nivel is left null for a new user; the levels dialog shows it as 0, as its test checks.
    EXPECT_TRUE(q.value(2).isNull());
    // Closing the rights editor without changes writes nothing.
    EXPECT_TRUE(rights(q.value(0).toInt()).isEmpty());
    EXPECT_EQ(forms::instance<TfrmCadAcessos>(), nullptr);
    // The list shows the new user last, selected; the edits are empty and disabled again.
    const int count = child<QTreeWidget>(editor, "lvUsuarios")->topLevelItemCount();
    ASSERT_GT(count, 0);
    // The new user is the last top-level row and is the current one.
    EXPECT_EQ(child<QTreeWidget>(editor, "lvUsuarios")->currentItem(),
              child<QTreeWidget>(editor, "lvUsuarios")->topLevelItem(count - 1));
    EXPECT_EQ(child<QTreeWidget>(editor, "lvUsuarios")->currentItem()->text(0), QStringLiteral("Ana"));
    EXPECT_FALSE(child<QLineEdit>(editor, "txtUsuario")->isEnabled());
    EXPECT_TRUE(child<QLineEdit>(editor, "txtUsuario")->text().isEmpty());
}

TEST_F(UsersEditor, SavingChecksThePasswordsAndTheName)
{
    // A repeat that differs from the password gives one confirmation message, saves nothing and
    // keeps the edits open for correction.
    typeNewUser(QStringLiteral("Ana"), QStringLiteral("abc"), QStringLiteral("abd"));
    child<QToolButton>(editor, "btGravar")->click();
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown().at(0).text, QStringLiteral("Redigite sua senha!"));
    EXPECT_EQ(prompter.shown().at(0).title, QStringLiteral("Confirmação"));
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT count(*) FROM Usuarios")).toInt(), 0);
    EXPECT_TRUE(child<QLineEdit>(editor, "txtUsuario")->isEnabled());

    // Ana is added straight to the database while the editor still holds the typed fields, so
    // fixing the repeat and saving now hits the duplicate-name check.
    addUser(QStringLiteral("Ana"), QStringLiteral("x"));
    prompter.clear();
    child<QLineEdit>(editor, "txtRepete")->setText(QStringLiteral("abc"));
    child<QToolButton>(editor, "btGravar")->click();
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown().at(0).text, QStringLiteral("Usuário já cadastrado!\nDigite outro nome."));
    EXPECT_EQ(prompter.shown().at(0).title, QStringLiteral("Usuário existente"));

    // Another case is another name.
    prompter.onDialog([](QDialog* d) {
        return child<QToolButton>(static_cast<TfrmCadAcessos*>(d), "btSair")->click(), int(QDialog::Accepted);
    });
    // The name check is case-sensitive, so "ana" saves and the rights dialog it opens is closed by
    // the callback, leaving two users.
    child<QLineEdit>(editor, "txtUsuario")->setText(QStringLiteral("ana"));
    child<QToolButton>(editor, "btGravar")->click();
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT count(*) FROM Usuarios")).toInt(), 2);

    // A blank name is refused, with or without passwords.
    for (const QString& blank : {QString(), QStringLiteral("   ")}) {
        for (const QString& pass : {QString(), QStringLiteral("x")}) {
            prompter.clear();
            typeNewUser(blank, pass, pass);
            child<QToolButton>(editor, "btGravar")->click();
            ASSERT_EQ(prompter.shown().size(), 1);
            EXPECT_EQ(prompter.shown().at(0).text, QStringLiteral("Informe o nome do usuário!"));
            EXPECT_EQ(prompter.shown().at(0).icon, ui::Icon::Error);
            // Focus returns to the name edit; the active-window alternative covers runs in which
            // the editor cannot take focus.
            EXPECT_TRUE(child<QLineEdit>(editor, "txtUsuario")->hasFocus() || !editor->isActiveWindow());
        }
    }
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT count(*) FROM Usuarios")).toInt(), 2);
}

TEST_F(UsersEditor, RightsTreeFollowsTheLiveMenu)
{
    const int ana = addUser(QStringLiteral("Ana"), QStringLiteral("a"));
    addRight(ana, QStringLiteral("Scios1"), false, false);
    addRight(ana, QStringLiteral("Patronal1"), true, false);
    // LimpaInsere reloads the list, so users added straight to the database can be selected.
    editor->LimpaInsere();
    select(QStringLiteral("Ana"));
    // The tree follows the main window's menu as it is: Sair1, Efetuarlogof1, TrocaSenha, Ajuda1
    // and the others listed are left out, separator N16 shows as "-", submenus nest, and each
    // node's state comes from the user's saved rows, with no row meaning Ativo.
    prompter.onDialog([&](QDialog* d) -> int {
        auto* r = static_cast<TfrmCadAcessos*>(d);
        QStringList roots;
        for (int i = 0; i < child<QTreeWidget>(r, "TreeView1")->topLevelItemCount(); ++i)
            roots << child<QTreeWidget>(r, "TreeView1")->topLevelItem(i)->text(0);
        EXPECT_EQ(roots,
                  (QStringList{QStringLiteral("Arquivo"), QStringLiteral("Editar"), QStringLiteral("Relatórios"),
                               QStringLiteral("Ferramentas")}));
        for (const char* absent :
             {"Sair1", "Efetuarlogof1", "TrocaSenha", "N1", "N15", "Ajuda1", "Sobre1", "SuporteOnLineviaChat1"})
            EXPECT_EQ(r->node(QString::fromLatin1(absent)), nullptr) << absent;
        // N16 is checked for null first, because node gives null when absent and dereferencing it
        // would crash instead of failing.
        EXPECT_EQ(r->node(QStringLiteral("N16")) ? r->node(QStringLiteral("N16"))->text(0) : QString(), QStringLiteral("-"));
        EXPECT_EQ(r->node(QStringLiteral("Categoria1"))->text(0), QStringLiteral("Categoria"));
        EXPECT_EQ(r->node(QStringLiteral("Acordos1"))->parent(), r->node(QStringLiteral("Categorias1")));
        EXPECT_EQ(TfrmCadAcessos::estado(r->node(QStringLiteral("Scios1"))), TfrmCadAcessos::Oculto);
        EXPECT_EQ(TfrmCadAcessos::estado(r->node(QStringLiteral("Patronal1"))), TfrmCadAcessos::Desativado);
        EXPECT_EQ(TfrmCadAcessos::estado(r->node(QStringLiteral("Setores1"))), TfrmCadAcessos::Ativo);
        // The check boxes follow the chosen node.
        choose(r, "Scios1");
        EXPECT_FALSE(child<QCheckBox>(r, "ckVisivel")->isChecked());
        // A hidden item's Ativo box is disabled; a visible one's can be toggled.
        EXPECT_FALSE(child<QCheckBox>(r, "ckAtivo")->isEnabled());
        choose(r, "Patronal1");
        EXPECT_TRUE(child<QCheckBox>(r, "ckVisivel")->isChecked());
        EXPECT_FALSE(child<QCheckBox>(r, "ckAtivo")->isChecked());
        EXPECT_TRUE(child<QCheckBox>(r, "ckAtivo")->isEnabled());
        child<QToolButton>(r, "btSair")->click();
        return int(QDialog::Accepted);
    });
    child<QToolButton>(editor, "btAcessos")->click();
    // Saved as they were.
    EXPECT_EQ(rights(ana), (QStringList{QStringLiteral("Patronal1:1:0"), QStringLiteral("Scios1:0:0")}));
}

TEST_F(UsersEditor, RightsAreWrittenOnCloseAndApplyAtTheNextLogin)
{
    const int ana = addUser(QStringLiteral("Ana"), QStringLiteral("a"));
    addRight(ana, QStringLiteral("Setores1"), false, false);
    editor->LimpaInsere();
    select(QStringLiteral("Ana"));
    prompter.onDialog([&](QDialog* d) -> int {
        auto* r = static_cast<TfrmCadAcessos*>(d);
        choose(r, "Relatrios1"); // hiding a parent writes its row alone
        child<QCheckBox>(r, "ckVisivel")->click();
        choose(r, "Categoria1"); // greyed
        child<QCheckBox>(r, "ckAtivo")->click();
        choose(r, "Setores1"); // shown again
        child<QCheckBox>(r, "ckVisivel")->click();
        // Showing an item again leaves Ativo checked.
        EXPECT_TRUE(child<QCheckBox>(r, "ckAtivo")->isChecked());
        choose(r, "Scios1"); // hidden, then greyed
        child<QCheckBox>(r, "ckVisivel")->click();
        child<QCheckBox>(r, "ckVisivel")->click();
        child<QCheckBox>(r, "ckAtivo")->click();
        child<QToolButton>(r, "btSair")->click();
        return int(QDialog::Accepted);
    });
    child<QToolButton>(editor, "btAcessos")->click();
    // Setores1, back to visible and active, has no row left, so only items that differ from the
    // default keep a row; hiding Relatrios1 writes no rows for its children.
    EXPECT_EQ(rights(ana),
              (QStringList{QStringLiteral("Categoria1:1:0"), QStringLiteral("Relatrios1:0:0"), QStringLiteral("Scios1:1:0")}));

    // Ana's next login sees them.
    wireEveryForm();
    answersLoginAs(QStringLiteral("Ana"), QStringLiteral("a"));
    item("Efetuarlogof1")->trigger();
    EXPECT_FALSE(item("Relatrios1")->isVisible());
    EXPECT_TRUE(item("Categoria1")->isVisible());
    EXPECT_FALSE(item("Categoria1")->isEnabled());
    EXPECT_FALSE(item("Scios1")->isEnabled());
    // Greying Scios1 also disables the toolbar button btnSocios.
    EXPECT_FALSE(window->botao(QStringLiteral("btnSocios"))->isEnabled());
    EXPECT_TRUE(item("Setores1")->isEnabled());
}

TEST_F(UsersEditor, RightsAreSavedAllOrNothing)
{
    const int ana = addUser(QStringLiteral("Ana"), QStringLiteral("a"));
    addRight(ana, QStringLiteral("Scios1"), false, false);
    // The temporary trigger makes inserting the Patronal1 row fail, so the save must also undo
    // whatever else it wrote in the same save.
    db::exec(QStringLiteral("CREATE TEMP TRIGGER falha_acessos BEFORE INSERT ON Acessos WHEN NEW.Menu = 'Patronal1' "
                            "BEGIN SELECT RAISE(ABORT, 'falha simulada'); END"));
    editor->LimpaInsere();
    select(QStringLiteral("Ana"));
    prompter.onDialog([&](QDialog* d) -> int {
        auto* r = static_cast<TfrmCadAcessos*>(d);
        choose(r, "Categoria1");
        child<QCheckBox>(r, "ckVisivel")->click();
        choose(r, "Patronal1");
        child<QCheckBox>(r, "ckAtivo")->click();
        child<QToolButton>(r, "btSair")->click();
        // The failure is shown and the editor stays open with the changes.
        EXPECT_EQ(prompter.shown().size(), 1);
        EXPECT_EQ(prompter.shown().value(0).title, QStringLiteral("Erro"));
        // Rejected is returned because the editor stayed open after the failure.
        return int(QDialog::Rejected);
    });
    child<QToolButton>(editor, "btAcessos")->click();
    // Only the row that existed before the save remains.
    EXPECT_EQ(rights(ana), QStringList{QStringLiteral("Scios1:0:0")});
    // Dropped so that later statements on this connection are not aborted by it.
    db::exec(QStringLiteral("DROP TRIGGER falha_acessos"));
}

TEST_F(UsersEditor, DeletingAUserRemovesItsRights)
{
    // With no users the deletion shows a notice, and with users but none selected it shows
    // another.
    child<QToolButton>(editor, "btExcluir")->click();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Não há usuário para ser excluído!"));
    EXPECT_EQ(prompter.shown().last().title, QStringLiteral("Exclusão de Usuários"));

    const int ana = addUser(QStringLiteral("Ana"), QStringLiteral("a"));
    const int bia = addUser(QStringLiteral("Bia"), QStringLiteral("b"));
    addRight(ana, QStringLiteral("Scios1"), false, false);
    addRight(bia, QStringLiteral("Scios1"), false, false);
    editor->LimpaInsere();
    prompter.clear();
    child<QToolButton>(editor, "btExcluir")->click();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Selecione um usuário para excluir!"));

    select(QStringLiteral("Ana"));
    prompter.clear();
    // Answering No keeps both users.
    prompter.answer(ui::No);
    child<QToolButton>(editor, "btExcluir")->click();
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown().at(0).text, QStringLiteral("Confirma exclusão de Ana?"));
    EXPECT_EQ(prompter.shown().at(0).icon, ui::Icon::Question);
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT count(*) FROM Usuarios")).toInt(), 2);

    select(QStringLiteral("Ana"));
    prompter.answer(ui::Yes);
    child<QToolButton>(editor, "btExcluir")->click();
    // userId gives 0 once the row is gone; Bia's rights stay, so only the deleted user's rows are
    // removed.
    EXPECT_EQ(userId(QStringLiteral("Ana")), 0);
    EXPECT_TRUE(rights(ana).isEmpty());
    EXPECT_EQ(rights(bia), QStringList{QStringLiteral("Scios1:0:0")});
    EXPECT_EQ(child<QTreeWidget>(editor, "lvUsuarios")->topLevelItemCount(), 1);
}

TEST_F(UsersEditor, AccessesNeedASelectedUser)
{
    // Without a selected row the rights dialog does not open; only a warning is shown.
    child<QToolButton>(editor, "btAcessos")->click();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Selecione o usuário para definir os acessos!"));
    EXPECT_EQ(prompter.shown().last().title, QStringLiteral("Atenção"));
}

TEST_F(UsersEditor, LevelsDialogSavesWhatItHoldsWhenClosed)
{
    const int ana = addUser(QStringLiteral("Ana"), QStringLiteral("a"));
    editor->LimpaInsere();
    select(QStringLiteral("Ana"));
    // The callback changes the values and returns Rejected, yet they are saved: the dialog writes
    // what it holds when it closes, whatever its result.
    prompter.onDialog([](QDialog* d) {
        auto* p = dynamic_cast<TFrmPermissoes*>(d);
        EXPECT_NE(p, nullptr);
        // A new user's null Nivel shows as 0.
        EXPECT_EQ(child<QSpinBox>(p, "Nivel")->value(), 0);
        // Levels run from 0 (none) to 9 (full access).
        EXPECT_EQ(child<QSpinBox>(p, "Nivel")->minimum(), 0);
        EXPECT_EQ(child<QSpinBox>(p, "Nivel")->maximum(), 9);
        child<QSpinBox>(p, "Nivel")->setValue(8);
        child<QCheckBox>(p, "ckAuditoriaDentista")->setChecked(true);
        return int(QDialog::Rejected);
    });
    child<QToolButton>(editor, "btnPermissoes")->click();
    QSqlQuery q =
        db::exec(QStringLiteral("SELECT Nivel, AuditoriaDentista, AgendaHomologacao FROM Usuarios WHERE Usuario_ID = ?"), {ana});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 8);
    EXPECT_EQ(q.value(1).toInt(), 1);
    // AgendaHomologacao, left untouched, is stored as 0.
    EXPECT_EQ(q.value(2).toInt(), 0);
    // The dialog is not left registered after it closes.
    EXPECT_EQ(forms::instance<TFrmPermissoes>(), nullptr);
}

TEST_F(UsersEditor, PasswordChange)
{
    const int ana = addUser(QStringLiteral("Ana"), QStringLiteral("velha"));
    // The dialog works on the session's current user, so the session is pointed at Ana first;
    // encontrado confirms that user was found.
    session().Usuario = ana;
    TfrmTrocaSenha dialog;
    ASSERT_TRUE(dialog.encontrado());
    child<QLineEdit>(&dialog, "txtAtual")->setText(QStringLiteral("errada"));
    // A failed save leaves the dialog open, so the same dialog is reused for each next try.
    child<QToolButton>(&dialog, "btGrava")->click();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("A senha atual não está correta! Tente novamente!"));
    EXPECT_EQ(prompter.shown().last().title, QStringLiteral("Aviso"));

    child<QLineEdit>(&dialog, "txtAtual")->setText(QStringLiteral("velha"));
    child<QLineEdit>(&dialog, "txtNova")->setText(QStringLiteral("nova"));
    child<QLineEdit>(&dialog, "txtConfirma")->setText(QStringLiteral("nov"));
    child<QToolButton>(&dialog, "btGrava")->click();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("A nova senha não confere com a confirmação dela!"));

    child<QLineEdit>(&dialog, "txtConfirma")->setText(QStringLiteral("nova"));
    child<QToolButton>(&dialog, "btGrava")->click();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Senha alterada com sucesso!"));
    EXPECT_EQ(prompter.shown().last().title, QStringLiteral("Alteração de senha"));
    // A successful save accepts the dialog.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const QString stored = db::scalar(QStringLiteral("SELECT Senha FROM Usuarios WHERE Usuario_ID = ?"), {ana}).toString();
    EXPECT_TRUE(password::verify(QStringLiteral("nova"), stored));
    EXPECT_FALSE(password::verify(QStringLiteral("velha"), stored));
}

} // namespace
