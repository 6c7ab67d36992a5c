/*
 * Fixture and helpers for main-window tests. Each test gets a temporary database with the core
 * tables, a settings file in a temporary folder, and fresh principal and lookup data modules
 * registered as global instances. resetProgramState clears the global registries, session and
 * login counters in both SetUp and TearDown, so no test sees another's state. A test logs in and
 * builds TfrmPrincipal with openAs, and can replace every form opener with a counting one through
 * wireEveryForm. TearDown destroys the window first, flushes deferred deletes, and only then drops
 * the data modules.
 */
#pragma once
// A main window on a temporary database, with a scripted prompter.
#include "app/MenuRegistry.h"
#include "app/Principal.h"
#include "core/config/Settings.h"
#include "core/data/DataModulePesquisas.h"
#include "core/data/DataModulePrincipal.h"
#include "core/data/ProgramEnd.h"
#include "core/data/Session.h"
#include "core/forms/FormOpener.h"
#include "core/users/Login.h"
#include "core/users/Password.h"
#include "platform/db/Database.h"
#include "support/CoreTables.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace mainwindow_testing {

// The rows of a tab-separated transcription file (lines starting with "#" are comments); empty
// when it cannot be read or a row has not `columns` cells.
inline QList<QStringList> readTranscription(const QString& path, int columns)
{
    QList<QStringList> rows;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return rows;
    // Splitting on '\n' keeps a trailing '\r' from CRLF files inside the last cell.
    for (const QByteArray& raw : file.readAll().split('\n')) {
        if (raw.isEmpty() || raw.startsWith('#'))
            continue;
        const QStringList cells = QString::fromUtf8(raw).split(u'\t');
        // A bad row discards everything. For example, with columns 4, one 3-cell row makes the
        // whole result empty, not just that row.
        if (cells.size() != columns)
            return {};
        rows.append(cells);
    }
    return rows;
}

inline void flushDeletes()
{
    // Runs pending deleteLater deletions now, then handles the other queued events, so objects
    // closed earlier are really gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// What one start of the program leaves behind, forgotten between tests.
inline void resetProgramState()
{
    // Clears each global that a previous run could leave set, including the MDI area and
    // main-window pointers that the forms module keeps.
    menu_registry::clear();
    settings::setFile(QString());
    program::resetEnding();
    TfrmLogin::zeraFalhas();
    session() = Session();
    forms::setMdiArea(nullptr);
    forms::setMainWindow(nullptr);
}

// A child form for the menu to open.
class JanelaTeste : public QWidget {
public:
    explicit JanelaTeste(QWidget* parent = nullptr) : QWidget(parent) { }
};

// Sets up a temporary database, settings and data modules, and owns the prompter, window and
// modules for one test.
struct MainWindowFixture : ::testing::Test {
    void SetUp() override
    {
        // The core tables must exist on the temporary connection before any data module or login
        // reads them.
        testing_support::ensureCoreTables(t.connection());
        resetProgramState();
        // Settings are written to a file in conf, away from any real configuration.
        settings::setFile(QDir(conf.path()).filePath(QStringLiteral("Vorso.conf")));
        dm = std::make_unique<TdmPrincipal>();
        // Points the data module at the temporary database folder.
        dm->Banco = t.folder();
        // The module stays owned by dm. The forms registry only gets a pointer, so TearDown resets
        // dm after the window that may use it.
        forms::setInstance<TdmPrincipal>(dm.get());
        lookups = std::make_unique<TdmPesquisas>();
        forms::setInstance<TdmPesquisas>(lookups.get());
        db::exec(QStringLiteral("UPDATE Controle SET Nome = 'SINDICATO TESTE'"));
    }
    void TearDown() override
    {
        // The window goes first, and its deferred deletions are flushed while the data modules
        // still exist.
        window.reset();
        flushDeletes();
        lookups.reset();
        dm.reset();
        resetProgramState();
    }
    // The password is stored hashed. A default empty QVariant inserts NULL for Nivel. The new
    // user's id is read back as the largest Usuario_ID.
    int addUser(const QString& name, const QString& pass, QVariant level = QVariant())
    {
        db::exec(QStringLiteral("INSERT INTO Usuarios (Usuario, Senha, Nivel) VALUES (?, ?, ?)"),
                 {name, password::hash(pass), level});
        return db::scalar(QStringLiteral("SELECT max(Usuario_ID) FROM Usuarios")).toInt();
    }
    void addRight(int user, const QString& menu, bool visible, bool active)
    {
        // Both flags are stored as 1 or 0.
        db::exec(QStringLiteral("INSERT INTO Acessos (Usuario_ID, Menu, Visivel, Ativo) VALUES (?, ?, ?, ?)"),
                 {user, menu, visible ? 1 : 0, active ? 1 : 0});
    }
    // Every item that opens a form gets an opener that counts its runs.
    void wireEveryForm()
    {
        // Items with a submenu and separators, whose caption is "-", are skipped because they open
        // nothing.
        for (const MenuItemDef& def : TfrmPrincipal::menuDefs())
            if (!def.submenu && QByteArray(def.caption) != "-") {
                const QString name = QString::fromLatin1(def.name);
                // Each run of an opener appends its item name to opened, so a test can check both
                // which items fired and how often.
                registerForm(name, [this, name] { opened << name; });
            }
    }
    // Logs in through a real login dialog and opens the main window.
    void openAs(const QString& user, const QString& pass)
    {
        forms::setInstance<TfrmLogin>(new TfrmLogin);
        testing_support::child<QLineEdit>(forms::instance<TfrmLogin>(), "txtUsuario")->setText(user);
        testing_support::child<QLineEdit>(forms::instance<TfrmLogin>(), "txtSenha")->setText(pass);
        testing_support::child<QPushButton>(forms::instance<TfrmLogin>(), "btnConfirma")->click();
        // fecha is checked to be set after confirming, meaning the login dialog accepted the user.
        ASSERT_TRUE(forms::instance<TfrmLogin>()->fecha);
        // The main window is built only after a successful login.
        window = std::make_unique<TfrmPrincipal>();
    }
    // The next login dialog (a log-off's) is answered with this user and password.
    void answersLoginAs(const QString& user, const QString& pass)
    {
        // The handler fills in and confirms the next dialog the prompter shows, then returns its
        // result as the answer.
        prompter.onDialog([user, pass](QDialog* d) {
            auto* login = static_cast<TfrmLogin*>(d);
            testing_support::child<QLineEdit>(login, "txtUsuario")->setText(user);
            testing_support::child<QLineEdit>(login, "txtSenha")->setText(pass);
            testing_support::child<QPushButton>(login, "btnConfirma")->click();
            return login->result();
        });
    }
    QAction* item(const char* name) const { return window->item(QString::fromLatin1(name)); }
    // Counts every subwindow of the MDI area, not just the visible ones.
    int children() const { return int(testing_support::child<QMdiArea>(window, "mdiArea")->subWindowList().size()); }

    // Members are destroyed in reverse order, so the temporary database outlives every object
    // declared after it.
    testing_support::TempDatabase t;
    QTemporaryDir conf;
    testing_support::FakePrompter prompter;
    std::unique_ptr<TdmPrincipal> dm;
    std::unique_ptr<TdmPesquisas> lookups;
    std::unique_ptr<TfrmPrincipal> window;
    // The names recorded by the openers from wireEveryForm, in the order they ran.
    QStringList opened;
};

} // namespace mainwindow_testing
