/*
 * Checks the main window's menus, toolbar and labels pop-up against the transcription in
 * main_menu.tsv, and how per-user rights rows hide or grey items and the toolbar buttons and
 * pop-up entries tied to them. Each test registers form openers (registerForm or wireEveryForm),
 * adds users and rights rows, then calls openAs to log in and build the window. It then triggers
 * items and checks the names recorded in `opened`, the dialogs the prompter recorded, the session,
 * the program's ending flag and the database. Rights rows are added before openAs, and the window
 * is rebuilt when they change. Other tests cover log-off, leaving, backup, the union tax guide's
 * precondition, the purge of inactive members and password change.
 */
#include "mainwindow_helpers.h"

#include "core/users/TrocaSenha.h"
#include "support/Typing.h"
#include "support/Widgets.h"

#include <QFile>
#include <QHash>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using testing_support::child;

using namespace mainwindow_testing;

namespace {

// Three child windows, each of a class of its own (a class has one open window).
struct Janela1 : JanelaTeste {
    using JanelaTeste::JanelaTeste;
};
// A second and third window class, so the backup test can have three child windows open at once.
struct Janela2 : JanelaTeste {
    using JanelaTeste::JanelaTeste;
};
struct Janela3 : JanelaTeste {
    using JanelaTeste::JanelaTeste;
};

using MainMenu = MainWindowFixture;

// One item of the menu's transcription in main_menu.tsv.
struct MenuRow {
    // Name of the item whose menu holds this one; empty for an item that sits directly in the menu
    // bar.
    QString parent;
    QString name;
    // A caption of "-" marks a separator instead of a text.
    QString caption;
    // Expected value of the action's "Tag" property.
    int tag = 0;
    // True when the action carries a sub-menu.
    bool submenu = false;
};

// Parses the rows of main_menu.tsv with five columns: a tag that is not a number becomes 0, and
// submenu is true only for a cell of exactly "1". The tests take an empty list to mean the file
// could not be read.
QList<MenuRow> menuTranscription()
{
    QList<MenuRow> rows;
    for (const QStringList& cells : readTranscription(QStringLiteral(VORSO_TEST_DATA "/app/main_menu.tsv"), 5))
        rows.append({cells[0], cells[1], cells[2], cells[3].toInt(), cells[4] == QLatin1String("1")});
    return rows;
}

// Checks every transcribed row against the live action, then each menu's full contents and order,
// then the toolbar's buttons and captions.
TEST_F(MainMenu, EveryItemWithItsNameCaptionAndPlace)
{
    openAs(QStringLiteral("Halvorin"), QStringLiteral("k7a3m9e2r8o4"));
    const QList<MenuRow> rows = menuTranscription();
    ASSERT_FALSE(rows.isEmpty()) << "main_menu.tsv could not be read";
    QSet<QString> names;
    QHash<QString, QStringList> children; // parent -> its items in order
    for (const MenuRow& row : rows) {
        const std::string name = row.name.toStdString();
        // Checked before the insert, so a name that appears twice in the transcription fails here.
        EXPECT_FALSE(names.contains(row.name)) << name;
        names.insert(row.name);
        children[row.parent] << row.name;
        QAction* a = window->item(row.name);
        ASSERT_NE(a, nullptr) << name;
        EXPECT_EQ(a->objectName(), row.name);
        if (row.caption == QLatin1String("-"))
            EXPECT_TRUE(a->isSeparator()) << name;
        else
            EXPECT_EQ(a->text(), row.caption) << name;
        EXPECT_EQ(a->property("Tag").toInt(), row.tag) << name;
        EXPECT_EQ(a->menu() != nullptr, row.submenu) << name;
        // An empty parent means the row belongs to the menu bar; otherwise the parent item's
        // sub-menu holds it.
        const QList<QAction*> siblings =
            row.parent.isEmpty() ? window->menuBar()->actions() : window->item(row.parent)->menu()->actions();
        EXPECT_TRUE(siblings.contains(a)) << name;
    }
    // Adding or removing a menu item means changing both main_menu.tsv and this count.
    EXPECT_EQ(names.size(), 152);
    // Each menu holds exactly the items of the transcription, in its order.
    for (auto it = children.cbegin(); it != children.cend(); ++it) {
        // The empty key collects the menu bar's own items.
        QAction* parent = it.key().isEmpty() ? nullptr : window->item(it.key());
        const QList<QAction*> actions = parent ? parent->menu()->actions() : window->menuBar()->actions();
        QStringList shown;
        for (QAction* a : actions)
            shown << a->objectName();
        // Comparing whole lists catches extra items in the live menu, not only missing or
        // misordered ones.
        EXPECT_EQ(shown, it.value()) << "menu " << it.key().toStdString();
    }
    QStringList top;
    for (QAction* a : window->menuBar()->actions())
        top << a->objectName();
    EXPECT_EQ(top,
              (QStringList{QStringLiteral("Cadastros1"), QStringLiteral("Aplicativos1"), QStringLiteral("Relatrios1"),
                           QStringLiteral("Utilitrios1"), QStringLiteral("Ajuda1")}));
    // Stored names and captions, odd spellings included.
    EXPECT_EQ(item("SciosContribuies1")->text(), QStringLiteral("Sócios detalhados por Contribuições "));
    EXPECT_EQ(item("Efetuarlogof1")->text(), QStringLiteral("&Efetuar logof"));
    EXPECT_EQ(item("ipos1")->text(), QStringLiteral("&Tipos"));
    EXPECT_EQ(item("Sair1")->property("Tag").toInt(), -1);
    EXPECT_TRUE(item("N16")->isSeparator());
    EXPECT_EQ(item("N16")->property("Tag").toInt(), 0);

    // Separators are skipped, so only the named buttons and their shown texts are compared.
    QStringList buttons;
    QStringList captions;
    for (QAction* a : child<QToolBar>(window, "tbrMain")->actions())
        if (!a->isSeparator()) {
            buttons << a->objectName();
            captions << a->iconText();
        }
    EXPECT_EQ(buttons,
              (QStringList{QStringLiteral("btnRecebimentos"), QStringLiteral("btnPatronal"), QStringLiteral("btnSocios"),
                           QStringLiteral("btnEtiquetas"), QStringLiteral("btnDentista"), QStringLiteral("btnHomologacao"),
                           QStringLiteral("btnConvites"), QStringLiteral("btnSocUsuario"), QStringLiteral("btnSuporte"),
                           QStringLiteral("btnSair")}));
    EXPECT_EQ(captions,
              (QStringList{QStringLiteral("&Receber"), QStringLiteral("&Patronal"), QStringLiteral("&Sócios"),
                           QStringLiteral("&Etiquetas"), QStringLiteral("Dentista"), QStringLiteral("Homolog..."),
                           QStringLiteral("Convites"), QStringLiteral("Sóc/Us..."), QStringLiteral("Suporte"),
                           QStringLiteral("&Sair")}));
    // The labels pop-up holds six actions, separators included.
    EXPECT_EQ(child<QMenu>(window, "pmEtiquetas")->actions().size(), 6);
}

// A child form with a field for the clerk to type in and no button.
struct ComCampo : JanelaTeste {
    // The line edit gives the form a widget that can take the focus, and the form has no button
    // whose letter could catch the Alt key.
    explicit ComCampo(QWidget* parent = nullptr) : JanelaTeste(parent)
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLineEdit(this));
    }
};

// In the main window shown, Alt and the letter of each top menu open that menu, with its first item
// ready, though a toolbar button has the letter ("&Receber", "&Etiquetas"): no button is clicked,
// no form opens. So with the focus in a child form that has no button of that letter.
TEST_F(MainMenu, AltAndATopMenusLetterOpenThatMenuThoughAToolbarButtonSharesIt)
{
    // Categoria1 is registered again to open the form with a field, so the second pass has a child
    // form to put the focus in.
    wireEveryForm();
    registerForm(QStringLiteral("Categoria1"), [] { AbreFormulario<ComCampo>(); });
    openAs(QStringLiteral("Halvorin"), QStringLiteral("k7a3m9e2r8o4"));
    testing_support::showActive(window.get());
    QStringList tops;
    for (const MenuRow& row : menuTranscription())
        if (row.parent.isEmpty())
            tops << row.caption;
    // Only the five top-level captions are kept; their count also shows that the file was read.
    ASSERT_EQ(tops.size(), 5) << "main_menu.tsv could not be read";
    // The first pass keeps the focus in the main window; the second opens the child form and
    // focuses its field before pressing the same keys.
    for (const bool inForm : {false, true}) {
        SCOPED_TRACE(inForm ? "focus in a child form" : "focus in the main window");
        if (inForm) {
            item("Categoria1")->trigger();
            ASSERT_EQ(children(), 1);
            auto* field = forms::instance<ComCampo>()->findChild<QLineEdit*>();
            field->setFocus();
            ASSERT_TRUE(field->hasFocus());
        }
        for (const QString& caption : tops) {
            SCOPED_TRACE(caption.toStdString());
            // mnemonic() turns a caption such as "&Cadastros" into Alt plus its marked letter, and
            // the assert checks that each top caption has such a letter.
            const QKeyCombination letter = QKeySequence::mnemonic(caption)[0];
            ASSERT_EQ(letter.keyboardModifiers(), Qt::AltModifier);
            QWidget* focus = QApplication::focusWidget();
            // Sent to the focused widget, so the shortcut is resolved from where the clerk is
            // typing; the window is used when nothing has the focus.
            QTest::keyClick(focus ? focus : window.get(), letter.key(), Qt::AltModifier);
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr) << "no menu opened";
            EXPECT_EQ(menu->title(), caption);
            EXPECT_TRUE(menu->isVisible());
            // An active action means the menu opened with its first item ready for the arrow keys.
            EXPECT_NE(menu->activeAction(), nullptr);
            // Escape closes the pop-up, so each letter starts with no menu open.
            QTest::keyClick(menu, Qt::Key_Escape);
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
            // Empty means no toolbar button sharing the letter was clicked.
            EXPECT_TRUE(opened.isEmpty()) << opened.join(u' ').toStdString();
        }
    }
    // Still exactly one child: no form opened and the child form was not closed.
    EXPECT_EQ(children(), 1);
}

// No top menu has the S that the toolbar's "&Sócios" and "&Sair" share: Alt+S clicks the first of
// them, which opens the members, and the program goes on.
TEST_F(MainMenu, AltAndALetterTwoToolbarButtonsShareClicksTheFirstOfThem)
{
    wireEveryForm();
    openAs(QStringLiteral("Halvorin"), QStringLiteral("k7a3m9e2r8o4"));
    testing_support::showActive(window.get());
    QWidget* focus = QApplication::focusWidget();
    // No top menu has S, so Alt+S goes to the toolbar, where two buttons share the letter.
    QTest::keyClick(focus ? focus : window.get(), Qt::Key_S, Qt::AltModifier);
    // Waits up to 2000 ms for an opener to record its name.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 2000));
    // Only the members item ran; btnSair, the other button with S, did not.
    EXPECT_EQ(opened, QStringList{QStringLiteral("Scios1")});
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_FALSE(program::ending());
}

TEST_F(MainMenu, CaptionStatusBarAndMaximisedWindow)
{
    // The third argument sets the user's level, read back below as NivelUsuario 9.
    const int id = addUser(QStringLiteral("Maria"), QStringLiteral("m"), 9);
    openAs(QStringLiteral("Maria"), QStringLiteral("m"));
    // Title made of the union name stored in Controle, a blank and the version.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("SINDICATO TESTE v.8.0.1"));
    EXPECT_EQ(child<QLabel>(window, "StatusBar1Panel0")->text(), QStringLiteral("Usuário: Maria"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isMaximized());
    EXPECT_EQ(session().Usuario, id);
    EXPECT_EQ(session().NomeUsuario, QStringLiteral("Maria"));
    EXPECT_EQ(session().NivelUsuario, 9);
    // The login dialog is gone once the window took the user.
    EXPECT_EQ(forms::instance<TfrmLogin>(), nullptr);
}

TEST_F(MainMenu, ANewDatabaseWithoutUnionNameHasACaptionWithoutLeadingBlank)
{
    // With the name NULL, the title is only the version, with no blank in front.
    db::exec(QStringLiteral("UPDATE Controle SET Nome = NULL"));
    openAs(QStringLiteral("Halvorin"), QStringLiteral("k7a3m9e2r8o4"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("v.8.0.1"));
}

// An item with no registered opener is greyed but still shown, and its toolbar twin is greyed too;
// the items the window handles itself stay enabled.
TEST_F(MainMenu, UnwiredItemsStayGreyedUntilTheirFormIsRegistered)
{
    openAs(QStringLiteral("Halvorin"), QStringLiteral("k7a3m9e2r8o4"));
    EXPECT_FALSE(item("Categoria1")->isEnabled());
    EXPECT_TRUE(item("Categoria1")->isVisible());
    EXPECT_FALSE(window->botao(QStringLiteral("btnSocios"))->isEnabled());
    for (const char* builtIn :
         {"Sair1", "Efetuarlogof1", "TrocaSenha", "UsuriosdoSistema1", "ExcluiSciosinativos1", "Cadastros1"})
        EXPECT_TRUE(item(builtIn)->isEnabled()) << builtIn;

    int runs = 0;
    // Adding 1 and 10 makes 11 only if each opener ran exactly once.
    registerForm(QStringLiteral("Categoria1"), [&] { ++runs; });
    registerForm(QStringLiteral("Scios1"), [&] { runs += 10; });
    EXPECT_TRUE(item("Categoria1")->isEnabled());
    EXPECT_TRUE(window->botao(QStringLiteral("btnSocios"))->isEnabled());
    item("Categoria1")->trigger();
    // The button runs the opener registered for its item, Scios1.
    window->botao(QStringLiteral("btnSocios"))->trigger();
    EXPECT_EQ(runs, 11);
}

TEST_F(MainMenu, RightsHideAndGreyItemsToolbarAndPopup)
{
    // Each addRight row gives the user, an item name, whether the item is visible and whether it
    // is active.
    const int id = addUser(QStringLiteral("Maria"), QStringLiteral("m"));
    addRight(id, QStringLiteral("Scios1"), false, false);
    addRight(id, QStringLiteral("Patronal1"), true, false);
    addRight(id, QStringLiteral("Relatrios1"), false, false);
    addRight(id, QStringLiteral("Avulsas1"), true, false);
    addRight(id, QStringLiteral("Scios2"), false, false);
    addRight(id, QStringLiteral("categoria1"), false, false); // names are exact: no effect
    // A row naming no item is ignored.
    addRight(id, QStringLiteral("ItemQueNaoExiste"), false, false);
    addRight(id + 1, QStringLiteral("Categoria1"), false, false); // another user's row
    wireEveryForm();
    openAs(QStringLiteral("Maria"), QStringLiteral("m"));

    // A hidden item hides its toolbar twin; a visible but inactive item greys both the item and
    // its twin.
    EXPECT_FALSE(item("Scios1")->isVisible());
    EXPECT_FALSE(window->botao(QStringLiteral("btnSocios"))->isVisible());
    EXPECT_TRUE(item("Patronal1")->isVisible());
    EXPECT_FALSE(item("Patronal1")->isEnabled());
    EXPECT_TRUE(window->botao(QStringLiteral("btnPatronal"))->isVisible());
    EXPECT_FALSE(window->botao(QStringLiteral("btnPatronal"))->isEnabled());
    // A hidden parent hides its whole sub-menu.
    EXPECT_FALSE(item("Relatrios1")->isVisible());
    EXPECT_TRUE(item("Categoria1")->isVisible());
    EXPECT_TRUE(item("Categoria1")->isEnabled());
    // A button whose item has no rights row stays enabled.
    EXPECT_TRUE(window->botao(QStringLiteral("btnRecebimentos"))->isEnabled());

    // The labels sit under the hidden reports menu: none of them can be chosen.
    window->pmEtiquetasPopup();
    for (const char* label : {"mnuEtiqAvulsas", "mnuEtiqSocios", "mnuEtiqEmpresas"})
        EXPECT_FALSE(window->itemEtiqueta(QString::fromLatin1(label))->isVisible()) << label;
    // With no label entry left to choose, the labels button is greyed.
    EXPECT_FALSE(window->botao(QStringLiteral("btnEtiquetas"))->isEnabled());

    // Greyed or hidden buttons and items do nothing; the others click their twins.
    window->botao(QStringLiteral("btnPatronal"))->trigger();
    window->itemEtiqueta(QStringLiteral("mnuEtiqAvulsas"))->trigger();
    window->itemEtiqueta(QStringLiteral("mnuEtiqEmpresas"))->trigger();
    window->botao(QStringLiteral("btnRecebimentos"))->trigger();
    EXPECT_EQ(opened, (QStringList{QStringLiteral("Recebimentos1")}));
}

// Each case gives a fresh user rights rows and checks the state each twin takes from its item and
// from every menu above that item.
TEST_F(MainMenu, TwinsFollowTheirItemAndEveryMenuAboveIt)
{
    // (rights rows, then each twin with the state it must take)
    struct Right {
        const char* menu;
        bool visible;
        bool active;
    };
    // Expected state of one toolbar button or labels pop-up entry.
    struct Twin {
        const char* name; // toolbar button or labels pop-up item
        bool visible;
        bool enabled;
    };
    struct Case {
        QList<Right> rights;
        QList<Twin> twins;
    } cases[] = {
        // "Arquivo" hidden: employers and members cannot be opened from the toolbar.
        {{{"Cadastros1", false, true}},
         {{"btnPatronal", false, true},
          {"btnSocios", false, true},
          {"btnSair", false, true},
          {"btnRecebimentos", true, true},
          {"mnuEtiqEmpresas", true, true}}},
        // "Editar" greyed: its buttons are greyed, the others stay.
        {{{"Aplicativos1", true, false}},
         {{"btnRecebimentos", true, false},
          {"btnConvites", true, false},
          {"btnHomologacao", true, false},
          {"btnPatronal", true, true}}},
        // A sub-menu two levels up.
        {{{"Dentista1", true, false}, {"Clube1", false, true}},
         {{"btnDentista", true, false}, {"btnSocUsuario", false, true}, {"btnSocios", true, true}}},
        // The labels sub-menu greyed: every entry greyed, and the button with them.
        {{{"Etiquetas1", true, false}},
         {{"mnuEtiqAvulsas", true, false}, {"mnuEtiqSocUsuarios", true, false}, {"btnEtiquetas", true, false}}},
        // Only one label entry left: the button opens the pop-up.
        {{{"Avulsas1", true, false},
          {"Associaes2", false, true},
          {"EtiquetasdasEmpresas1", true, false},
          {"EtiquetasdosEscritrios1", true, false},
          {"Scios2", true, false}},
         {{"btnEtiquetas", true, true}, {"mnuEtiqSocUsuarios", true, true}, {"mnuEtiqAssociacoes", false, true}}},
        {{{"Ajuda1", true, false}}, {{"btnSuporte", true, false}, {"btnSair", true, true}}},
    };
    // Numbers the users U1, U2 and so on, so each case has a user of its own whose rights start
    // empty.
    int n = 0;
    for (const Case& c : cases) {
        const QString user = QStringLiteral("U%1").arg(++n);
        const int id = addUser(user, QStringLiteral("x"));
        for (const Right& r : c.rights)
            addRight(id, QString::fromLatin1(r.menu), r.visible, r.active);
        // The window is rebuilt and the openers and recorded names are cleared, so each case
        // starts from its own rights alone.
        window.reset();
        menu_registry::clear();
        opened.clear();
        wireEveryForm();
        openAs(user, QStringLiteral("x"));
        // Updates the label entries, which the labels button depends on.
        window->pmEtiquetasPopup();
        for (const Twin& t : c.twins) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(n).arg(QString::fromLatin1(t.name)).toStdString());
            QAction* a = window->botao(QString::fromLatin1(t.name));
            // A name that is not a toolbar button is looked up among the label entries.
            if (!a)
                a = window->itemEtiqueta(QString::fromLatin1(t.name));
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->isVisible(), t.visible);
            if (t.visible) { // a hidden action also answers that it is not enabled
                EXPECT_EQ(a->isEnabled(), t.enabled);
            }
            // Whatever a hidden or greyed twin is asked, its item does not run.
            if (!t.visible || !t.enabled) {
                const qsizetype before = opened.size();
                // Actions with a sub-menu open a pop-up and run no opener. btnSair is skipped
                // because triggering it ends the program, which the check below requires not to
                // happen.
                if (a->menu() == nullptr && QByteArray(t.name) != "btnSair") {
                    // Enabling the action by hand shows that the twin checks its item's state
                    // itself instead of relying on its own greyed flag.
                    a->setEnabled(true);
                    a->trigger();
                }
                EXPECT_EQ(opened.size(), before);
            }
        }
        EXPECT_FALSE(program::ending());
    }
}

// When the rights cannot be read at logon, every item is greyed except Cadastros1, Sair1,
// Utilitrios1 and Efetuarlogof1, and every button except btnSair.
TEST_F(MainMenu, RightsThatCannotBeReadLeaveOnlyLeavingAndLoggingOff)
{
    const int id = addUser(QStringLiteral("Maria"), QStringLiteral("m"));
    addRight(id, QStringLiteral("UsuriosdoSistema1"), false, false);
    wireEveryForm();
    // Another program holds the database locked for longer than the connection waits.
    db::exec(QStringLiteral("PRAGMA busy_timeout = 50"));
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("outro"));
        other.setDatabaseName(t.file());
        ASSERT_TRUE(other.open());
        QSqlQuery lock(other);
        // The login is done by hand instead of through openAs, so the lock can be taken after the
        // login succeeds and before the window reads the rights.
        forms::setInstance<TfrmLogin>(new TfrmLogin);
        child<QLineEdit>(forms::instance<TfrmLogin>(), "txtUsuario")->setText(QStringLiteral("Maria"));
        child<QLineEdit>(forms::instance<TfrmLogin>(), "txtSenha")->setText(QStringLiteral("m"));
        child<QPushButton>(forms::instance<TfrmLogin>(), "btnConfirma")->click();
        ASSERT_TRUE(forms::instance<TfrmLogin>()->fecha);
        ASSERT_TRUE(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        window = std::make_unique<TfrmPrincipal>();
        // Releases the lock once the window has been built.
        lock.exec(QStringLiteral("ROLLBACK"));
        other.close();
    }
    // The inner braces end the connection's QSqlDatabase and QSqlQuery before it is removed, as Qt
    // requires of a connection still in use.
    QSqlDatabase::removeDatabase(QStringLiteral("outro"));

    // The failed read is reported in a dialog titled "Erro".
    ASSERT_FALSE(prompter.shown().isEmpty());
    EXPECT_EQ(prompter.shown().first().title, QStringLiteral("Erro"));
    const QSet<QString> allowed = {QStringLiteral("Cadastros1"), QStringLiteral("Sair1"), QStringLiteral("Utilitrios1"),
                                   QStringLiteral("Efetuarlogof1")};
    for (const MenuItemDef& def : TfrmPrincipal::menuDefs()) {
        const QString name = QString::fromLatin1(def.name);
        // Separators are not checked.
        if (QByteArray(def.caption) == "-")
            continue;
        EXPECT_EQ(window->item(name)->isEnabled(), allowed.contains(name)) << def.name;
    }
    window->pmEtiquetasPopup();
    for (const char* b : {"btnRecebimentos", "btnPatronal", "btnSocios", "btnEtiquetas", "btnDentista", "btnHomologacao",
                          "btnConvites", "btnSocUsuario", "btnSuporte"})
        EXPECT_FALSE(window->botao(QString::fromLatin1(b))->isEnabled()) << b;
    EXPECT_TRUE(window->botao(QStringLiteral("btnSair"))->isEnabled());
    EXPECT_FALSE(window->itemEtiqueta(QStringLiteral("mnuEtiqSocios"))->isEnabled());
    // Neither the greyed users item nor the members item runs its opener.
    window->clica(QStringLiteral("UsuriosdoSistema1"));
    window->clica(QStringLiteral("Scios1"));
    EXPECT_TRUE(opened.isEmpty());

    // Once the rights can be read again, the next logon gets them.
    prompter.clear();
    prompter.onDialog([&](QDialog* d) {
        auto* login = static_cast<TfrmLogin*>(d);
        child<QLineEdit>(login, "txtUsuario")->setText(QStringLiteral("Maria"));
        child<QLineEdit>(login, "txtSenha")->setText(QStringLiteral("m"));
        child<QPushButton>(login, "btnConfirma")->click();
        return login->result();
    });
    // Logging off with the lock gone reads the rights again: no error is shown, and the user's
    // single rights row takes effect.
    item("Efetuarlogof1")->trigger();
    EXPECT_TRUE(prompter.shown().isEmpty());
    EXPECT_TRUE(item("Scios1")->isEnabled());
    // The users item's row says hidden, and a hidden action reports itself as not enabled.
    EXPECT_FALSE(item("UsuriosdoSistema1")->isEnabled());
}

// The service login has user ID 0, an empty name in the status bar, and every item visible and
// enabled.
TEST_F(MainMenu, ServiceLoginSeesEveryItem)
{
    const int id = addUser(QStringLiteral("Maria"), QStringLiteral("m"));
    addRight(id, QStringLiteral("Scios1"), false, false);
    addRight(0, QStringLiteral("Patronal1"), false, false);
    // The row added for user 0 is removed again, so user 0 has no rights rows at logon.
    db::exec(QStringLiteral("DELETE FROM Acessos WHERE Usuario_ID = 0"));
    wireEveryForm();
    openAs(QStringLiteral("Halvorin"), QStringLiteral("k7a3m9e2r8o4"));
    EXPECT_EQ(child<QLabel>(window, "StatusBar1Panel0")->text(), QStringLiteral("Usuário: "));
    EXPECT_EQ(session().Usuario, 0);
    for (const MenuItemDef& def : TfrmPrincipal::menuDefs()) {
        EXPECT_TRUE(window->item(QString::fromLatin1(def.name))->isVisible()) << def.name;
        EXPECT_TRUE(window->item(QString::fromLatin1(def.name))->isEnabled()) << def.name;
    }
}

// Log-off asks first, then hides the window while the login dialog is up, closes the child windows
// and takes the new user's level and rights.
TEST_F(MainMenu, LogOffClosesChildWindowsAndTakesTheNewUser)
{
    const int maria = addUser(QStringLiteral("Maria"), QStringLiteral("m"), 7);
    addUser(QStringLiteral("Joao"), QStringLiteral("j"), 9);
    addRight(maria, QStringLiteral("Scios1"), false, false);
    wireEveryForm();
    registerForm(QStringLiteral("Categoria1"), [] { AbreFormulario<Janela1>(); });
    openAs(QStringLiteral("Maria"), QStringLiteral("m"));
    item("Categoria1")->trigger();
    ASSERT_EQ(children(), 1);
    EXPECT_FALSE(item("Scios1")->isVisible());

    // Asked first, as backup does: No keeps the user and his windows.
    prompter.answer(ui::No);
    item("Efetuarlogof1")->trigger();
    EXPECT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown().at(0).title, QStringLiteral("Atenção"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(session().NomeUsuario, QStringLiteral("Maria"));
    EXPECT_EQ(children(), 1);

    prompter.clear();
    prompter.answer(ui::Yes);
    prompter.onDialog([&](QDialog* d) {
        auto* login = dynamic_cast<TfrmLogin*>(d);
        EXPECT_NE(login, nullptr);
        // The main window is hidden while the login dialog is shown.
        EXPECT_FALSE(window->isVisible());
        child<QLineEdit>(login, "txtUsuario")->setText(QStringLiteral("Joao"));
        child<QLineEdit>(login, "txtSenha")->setText(QStringLiteral("j"));
        child<QPushButton>(login, "btnConfirma")->click();
        return login->result();
    });
    item("Efetuarlogof1")->trigger();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(child<QLabel>(window, "StatusBar1Panel0")->text(), QStringLiteral("Usuário: Joao"));
    EXPECT_EQ(session().NomeUsuario, QStringLiteral("Joao"));
    EXPECT_EQ(session().NivelUsuario, 9);
    // The members item is visible again because the rights row hiding it belongs to the previous
    // user.
    EXPECT_TRUE(item("Scios1")->isVisible());
    // Deletes left for the event loop are run, so the closed windows are gone before they are
    // counted.
    flushDeletes();
    EXPECT_EQ(children(), 0);
    EXPECT_EQ(forms::instance<Janela1>(), nullptr);
    EXPECT_EQ(forms::instance<TfrmLogin>(), nullptr);
    EXPECT_FALSE(program::ending());
}

TEST_F(MainMenu, LogOffCancelledEndsTheProgram)
{
    openAs(QStringLiteral("Halvorin"), QStringLiteral("k7a3m9e2r8o4"));
    // Cancelling the login dialog on log-off ends the program instead of going back to the window.
    prompter.onDialog([](QDialog* d) {
        child<QPushButton>(static_cast<TfrmLogin*>(d), "btnCancela")->click();
        return int(QDialog::Rejected);
    });
    item("Efetuarlogof1")->trigger();
    EXPECT_TRUE(program::ending());
    EXPECT_EQ(forms::instance<TfrmLogin>(), nullptr);
}

TEST_F(MainMenu, SairAndClosingTheWindowEndTheProgram)
{
    openAs(QStringLiteral("Halvorin"), QStringLiteral("k7a3m9e2r8o4"));
    // Sair ends the program without asking anything.
    window->botao(QStringLiteral("btnSair"))->trigger();
    EXPECT_TRUE(program::ending());
    EXPECT_TRUE(prompter.shown().isEmpty());
    // The flag is reset, so the next check shows that closing the window alone ends the program.
    program::resetEnding();
    window->close();
    EXPECT_TRUE(program::ending());
}

TEST_F(MainMenu, BackupClosesChildWindowsAndTheConnectionAfterAsking)
{
    registerForm(QStringLiteral("Categoria1"), [] { AbreFormulario<Janela1>(); });
    registerForm(QStringLiteral("Setores1"), [] { AbreFormulario<Janela2>(); });
    registerForm(QStringLiteral("Atividades1"), [] { AbreFormulario<Janela3>(); });
    QList<bool> connectionOpen;
    // Records whether the connection is open at the moment the backup form runs.
    registerForm(QStringLiteral("Backup1"), [&] { connectionOpen << dm->conexaoAberta(); });
    openAs(QStringLiteral("Halvorin"), QStringLiteral("k7a3m9e2r8o4"));
    item("Categoria1")->trigger();
    item("Setores1")->trigger();
    item("Atividades1")->trigger();
    ASSERT_EQ(children(), 3);

    const QString question = QStringLiteral("Para efetuar esta operação, o sistema fechará todas\n"
                                            "as janelas, podendo ocorrer a perda de dados\n"
                                            "        caso não tenha sido gravado ainda.\n"
                                            "           Deseja continuar assim mesmo?");
    // No leaves the three windows open, keeps the connection open and does not run the backup
    // form.
    prompter.answer(ui::No);
    item("Backup1")->trigger();
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown().at(0).text, question);
    EXPECT_EQ(prompter.shown().at(0).title, QStringLiteral("Atenção"));
    EXPECT_EQ(prompter.shown().at(0).icon, ui::Icon::Warning);
    EXPECT_TRUE(connectionOpen.isEmpty());
    EXPECT_EQ(children(), 3);
    EXPECT_TRUE(dm->conexaoAberta());

    prompter.clear();
    prompter.answer(ui::Yes);
    item("Backup1")->trigger();
    // Runs pending deletes, so the closed windows no longer count.
    flushDeletes();
    EXPECT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(children(), 0);
    EXPECT_EQ(forms::instance<Janela1>(), nullptr);
    // The backup form ran once, with the connection closed.
    EXPECT_EQ(connectionOpen, QList<bool>{false});
    EXPECT_TRUE(dm->conexaoAberta());
    // After the backup the connection is open again and reads the same data.
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT Nome FROM Controle")).toString(), QStringLiteral("SINDICATO TESTE"));

    // With no child window nothing is asked.
    prompter.clear();
    // With no child window the backup runs at once and closes the connection again, which makes
    // two recorded runs.
    item("Backup1")->trigger();
    EXPECT_TRUE(prompter.shown().isEmpty());
    EXPECT_EQ(connectionOpen.size(), 2);
}

// The guide opens only when both the entity code and the agency are stored; otherwise an "Erro"
// dialog names where to enter them.
TEST_F(MainMenu, UnionTaxGuideNeedsCodeAndAgency)
{
    int opens = 0;
    registerForm(QStringLiteral("GuiaSindical1"), [&] { ++opens; });
    openAs(QStringLiteral("Halvorin"), QStringLiteral("k7a3m9e2r8o4"));
    const QString message =
        QStringLiteral("Para impressão da Guia Sindical é necessário cadastrar a agência e o Código da Entidade "
                       "Sindical no cadastro Sindicato na aba \"Guias\" e depois na aba \"Sindical\".");
    const struct {
        QVariant codigo;
        QVariant agencia;
        bool opens;
    } cases[] = {
        {QStringLiteral("-"), QStringLiteral("1234"), false},
        {QStringLiteral("001.002"), QString(), false},
        {QVariant(), QStringLiteral("1234"), false},
        {QStringLiteral("000"), QStringLiteral("1234"), true}, // "000" has digits: only a text without any is "0"
        {QStringLiteral("001.002"), QStringLiteral("1234"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codigo.toString().toStdString());
        db::exec(QStringLiteral("UPDATE Sindicato SET Codigo = ?, AgenciaSindical = ?"), {c.codigo, c.agencia});
        dm->abreSindicato();
        prompter.clear();
        const int before = opens;
        item("GuiaSindical1")->trigger();
        EXPECT_EQ(opens - before, c.opens ? 1 : 0);
        if (c.opens) {
            EXPECT_TRUE(prompter.shown().isEmpty());
        } else {
            ASSERT_EQ(prompter.shown().size(), 1);
            EXPECT_EQ(prompter.shown().at(0).text, message);
            EXPECT_EQ(prompter.shown().at(0).title, QStringLiteral("Erro"));
        }
    }
}

TEST_F(MainMenu, PurgeOfInactiveMembers)
{
    // Rows A, B and C are inactive and not cancelled, with Tipo_ID 0, 1 and 2; D is inactive but
    // cancelled; E is active.
    db::exec(QStringLiteral("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, Ativo, Cancelado) VALUES "
                            "(0, 1, 'A', 0, 0), (1, 2, 'B', 0, 0), (2, 3, 'C', 0, 0), (0, 4, 'D', 0, 1), (0, 5, 'E', 1, 0)"));
    openAs(QStringLiteral("Halvorin"), QStringLiteral("k7a3m9e2r8o4"));
    // Answering No keeps all five members.
    prompter.answer(ui::No);
    item("ExcluiSciosinativos1")->trigger();
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Tem certeza que deseja excluir todos os sócios inativos?")});
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT count(*) FROM Socios")).toInt(), 5);

    prompter.clear();
    prompter.answer(ui::Yes);
    item("ExcluiSciosinativos1")->trigger();
    // The first dialog is the "Exclusão" question and the second the success message.
    ASSERT_EQ(prompter.shown().size(), 2);
    EXPECT_EQ(prompter.shown().at(0).title, QStringLiteral("Exclusão"));
    EXPECT_EQ(prompter.shown().at(1).text, QStringLiteral("Sócios inativos excluídos com sucesso!"));
    EXPECT_EQ(prompter.shown().at(1).icon, ui::Icon::Warning);
    QStringList left;
    QSqlQuery q = db::exec(QStringLiteral("SELECT Nome FROM Socios ORDER BY Nome"));
    while (q.next())
        left << q.value(0).toString();
    // Every inactive, uncancelled member goes whatever its type; the cancelled member and the
    // active one stay.
    EXPECT_EQ(left, (QStringList{QStringLiteral("D"), QStringLiteral("E")}));
}

// Inactive members whose dependants, employment periods or contributions are on file stay (the
// purge removes members only, and those rows need them); a proposal goes with its member. The
// office is told how many stayed.
TEST_F(MainMenu, PurgeKeepsInactiveMembersThatOtherRowsNeed)
{
    // Socio_ID 3 is used under two types, so each kept row is matched by type and ID together. The
    // active member's open period with company 7 has no effect on the purge.
    db::execScript(db::connection(), QStringLiteral(R"(
        INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, Ativo, Cancelado) VALUES
            (0, 1, 'Sem vínculos', 0, 0), (0, 2, 'Com dependente', 0, 0), (0, 3, 'Com empresa', 0, 0),
            (1, 3, 'Com contribuição', 0, 0), (0, 4, 'Com proposta', 0, 0), (0, 5, 'Ativo', 1, 0);
        INSERT INTO Dependentes (Tipo_ID, Socio_ID, Dependente_ID, Nome) VALUES (0, 2, 1, 'Filho');
        INSERT INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID, DataAdmissao, DataDemissao)
            VALUES (0, 3, 7, '2020-01-01', '2024-01-01'), (0, 5, 7, '2020-01-01', NULL);
        INSERT INTO SocioContribuicao (Tipo_ID, Socio_ID, Contribuicao, Periodo, Valor) VALUES (1, 3, 'A', '2025-01-01', 500);
        INSERT INTO SociosProposta (Tipo_ID, Socio_ID, Proposta) VALUES (0, 4, x'25');
    )"));
    openAs(QStringLiteral("Halvorin"), QStringLiteral("k7a3m9e2r8o4"));
    prompter.answer(ui::Yes);
    item("ExcluiSciosinativos1")->trigger();
    // Three dialogs: the question, the success message and the count of members kept.
    ASSERT_EQ(prompter.shown().size(), 3) << prompter.texts().join(u'|').toStdString();
    EXPECT_EQ(prompter.shown().at(1).text, QStringLiteral("Sócios inativos excluídos com sucesso!"));
    EXPECT_EQ(prompter.shown().at(2).text,
              QStringLiteral("3 sócio(s) inativo(s) não foi(ram) excluído(s) por ter(em) "
                             "dependentes, períodos em empresas ou contribuições cadastrados."));
    EXPECT_EQ(prompter.shown().at(2).title, QStringLiteral("Exclusão"));
    QStringList left;
    // Ordered by type, so the type-1 member comes last.
    QSqlQuery q = db::exec(QStringLiteral("SELECT Nome FROM Socios ORDER BY Tipo_ID, Socio_ID"));
    while (q.next())
        left << q.value(0).toString();
    EXPECT_EQ(left,
              (QStringList{QStringLiteral("Com dependente"), QStringLiteral("Com empresa"), QStringLiteral("Ativo"),
                           QStringLiteral("Com contribuição")}));
    // The proposal was deleted together with its member.
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT count(*) FROM SociosProposta")).toInt(), 0);
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT count(*) FROM Dependentes")).toInt(), 1);

    // The purge knows every table whose rows keep a member from being deleted.
    QStringList restricting;
    // Collects every table with a foreign key to Socios whose ON DELETE is not CASCADE. A new such
    // table fails this check until the purge also keeps members that table's rows point to.
    QSqlQuery tables = db::exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    while (tables.next()) {
        const QString table = tables.value(0).toString();
        QSqlQuery fk = db::exec(QStringLiteral("SELECT DISTINCT \"table\", on_delete FROM pragma_foreign_key_list(?)"), {table});
        while (fk.next())
            if (fk.value(0).toString() == QLatin1String("Socios") && fk.value(1).toString() != QLatin1String("CASCADE"))
                restricting << table;
    }
    EXPECT_EQ(restricting,
              (QStringList{QStringLiteral("Dependentes"), QStringLiteral("PatronalSocio"), QStringLiteral("SocioContribuicao")}));
}

// For the service login, the password change shows an "Aviso" and no dialog; for a normal user,
// the change dialog opens each time it is asked for.
TEST_F(MainMenu, PasswordChangeOpensEveryTimeAndRefusesTheServiceLogin)
{
    openAs(QStringLiteral("Halvorin"), QStringLiteral("k7a3m9e2r8o4"));
    item("TrocaSenha")->trigger();
    // The service login is told where its password lives; no dialog opens for it.
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown()[0].text,
              QStringLiteral("A senha do acesso de serviço é definida no arquivo de configuração "
                             "do sistema e não pode ser trocada aqui."));
    EXPECT_EQ(prompter.shown()[0].title, QStringLiteral("Aviso"));
    EXPECT_EQ(forms::instance<TfrmTrocaSenha>(), nullptr);
    // Its log-off still works and takes the next user.
    addUser(QStringLiteral("Ana"), QStringLiteral("a"));
    prompter.clear();
    // Prepares the login dialog's answer for the log-off below.
    answersLoginAs(QStringLiteral("Ana"), QStringLiteral("a"));
    item("Efetuarlogof1")->trigger();
    EXPECT_EQ(session().NomeUsuario, QStringLiteral("Ana"));
    EXPECT_FALSE(program::ending());

    // Drops the window, so the next login builds it for a normal user.
    window.reset();
    addUser(QStringLiteral("Maria"), QStringLiteral("m"));
    openAs(QStringLiteral("Maria"), QStringLiteral("m"));
    int runs = 0;
    // One handler is registered for each dialog the two triggers below open.
    for (int i = 0; i < 2; ++i)
        prompter.onDialog([&](QDialog* d) {
            ++runs;
            EXPECT_NE(dynamic_cast<TfrmTrocaSenha*>(d), nullptr);
            child<QToolButton>(static_cast<TfrmTrocaSenha*>(d), "btSair")->click();
            return int(QDialog::Rejected);
        });
    item("TrocaSenha")->trigger();
    item("TrocaSenha")->trigger();
    // Two runs show the dialog opened on both triggers, not only the first.
    EXPECT_EQ(runs, 2);
    // Closing the dialog clears its instance.
    EXPECT_EQ(forms::instance<TfrmTrocaSenha>(), nullptr);
}

} // namespace
