/*
 * Tests that the menu wiring from app::wireForms opens each editor as a single child window of the
 * main window's MDI area, that closing those windows clears the registered instances, that a saved
 * category refreshes the lookup model in TdmPesquisas, and that backup and restore work from the
 * menu. Every test starts from FormWiring::SetUp, which wires the forms and logs in through the
 * real login dialog before the main window is built. Dialogs and messages go through the fixture's
 * scripted prompter. Where an action must succeed silently, the tests check that the prompter
 * showed nothing.
 */
#include "core/forms/FormRegistry.h"
#include "mainwindow_helpers.h"

#include "app/FormWiring.h"
#include "banking/receipts/BaixaBoletos.h"
#include "core/union/CadVorso.h"
#include "platform/db/Database.h"
#include "registries/lookups/CadAtividade.h"
#include "registries/lookups/CadCargos.h"
#include "registries/lookups/CadCategoria.h"
#include "registries/lookups/CadEscolaridade.h"
#include "registries/lookups/CadOperadoraCel.h"
#include "registries/lookups/CadSetor.h"
#include "registries/members/CadDepUsuarios.h"
#include "registries/members/CadDesligamentos.h"
#include "registries/members/CadFuncionarios.h"
#include "registries/members/CadSociosUsuarios.h"
#include "registries/members/Idade.h"
#include "services/club/Clube.h"
#include "slips/CadAcordos.h"
#include "slips/CadGuiaAcordo.h"
#include "slips/CadParamNegocial.h"
#include "slips/RecGuiaAcordo.h"
#include "slips/RelAssociativa.h"
#include "slips/RelNegocial.h"
#include "slips/RelOutrasGuias.h"
#include "slips/RelSindical.h"
#include "slips/RelSocioUsuario.h"
#include "slips/VersoGuias.h"
#include "slips/accounts/CadContasBancarias.h"
#include "support/Widgets.h"

#include <QFileInfo>
#include <QSqlQueryModel>
#include <QTemporaryDir>

using testing_support::child;

using namespace mainwindow_testing;

namespace {

// Adds the real form openers and a logged-in main window on top of MainWindowFixture's database,
// settings and data modules.
struct FormWiring : MainWindowFixture {
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // Openers are registered before openAs constructs the main window, so the window exists
        // only after wiring is done.
        app::wireForms();
        // openAs asserts that the login dialog closed. A fatal failure there makes gtest skip the
        // test body, so window is never used unbuilt.
        openAs(QStringLiteral("Halvorin"), QStringLiteral("k7a3m9e2r8o4"));
    }
    QWidget* activeChild() const
    {
        // activeSubWindow is null when no child is active, so this returns null rather than
        // dereferencing it. Otherwise it returns the hosted form, for comparison with
        // forms::instance.
        QMdiSubWindow* sub = child<QMdiArea>(window, "mdiArea")->activeSubWindow();
        return sub ? sub->widget() : nullptr;
    }
};

} // namespace

// Each item opens its own editor as a child window, once, however often it is clicked.
TEST_F(FormWiring, MenuItemsOpenTheirEditors)
{
    // item is the QAction object name, and global reads the registered form instance. It is a
    // lambda because the instance only exists after the click, so it must be read late.
    struct Case {
        const char* item;
        std::function<QWidget*()> global;
    };
    const Case cases[] = {
        {"Categoria1", [] { return static_cast<QWidget*>(forms::instance<TformCadCategoria>()); }},
        {"Atividades1", [] { return static_cast<QWidget*>(forms::instance<TformCadAtividade>()); }},
        {"Setores1", [] { return static_cast<QWidget*>(forms::instance<TformCadSetor>()); }},
        {"Cargos1", [] { return static_cast<QWidget*>(forms::instance<TformCadCargos>()); }},
        {"Escolaridade1", [] { return static_cast<QWidget*>(forms::instance<TformCadEscolaridade>()); }},
        {"OperadorasdeCelular1", [] { return static_cast<QWidget*>(forms::instance<TformCadOperadoraCel>()); }},
        {"Desligamentos1", [] { return static_cast<QWidget*>(forms::instance<TformCadDesligamentos>()); }},
        {"Sindicato1", [] { return static_cast<QWidget*>(forms::instance<TformCadVorso>()); }},
        {"ContasBancrias1", [] { return static_cast<QWidget*>(forms::instance<TformCadContasBancarias>()); }},
        {"GuiaAcordo1", [] { return static_cast<QWidget*>(forms::instance<TformCadGuiaAcordo>()); }},
        {"BaixarGuiasAcordo1", [] { return static_cast<QWidget*>(forms::instance<TformRecGuiaAcordo>()); }},
        {"Acordos1", [] { return static_cast<QWidget*>(forms::instance<TformCadAcordos>()); }},
        {"ParmetrosAcordoNegocial1", [] { return static_cast<QWidget*>(forms::instance<TformCadParamNegocial>()); }},
        {"GuiaMensalidadeScioUsurio1", [] { return static_cast<QWidget*>(forms::instance<slips::TformRelSocioUsuario>()); }},
        {"mnuFuncionarios", [] { return static_cast<QWidget*>(forms::instance<TformCadFuncionarios>()); }},
        {"SciosUsurios1", [] { return static_cast<QWidget*>(forms::instance<TformCadSocioUsuarios>()); }},
        {"DependentesUsurios1", [] { return static_cast<QWidget*>(forms::instance<TformCadDepUsuarios>()); }},
        {"Excluirsciosmaiores1", [] { return static_cast<QWidget*>(forms::instance<TFormIdadeExclusao>()); }},
        {"GuiaNegocial1", [] { return static_cast<QWidget*>(forms::instance<slips::TformRelNegocial>()); }},
        {"OutrasGuias1", [] { return static_cast<QWidget*>(forms::instance<slips::TformRelOutrasGuias>()); }},
        {"VersodasGuias1", [] { return static_cast<QWidget*>(forms::instance<slips::TfrmVersoGuias>()); }},
        {"GuiaAssociativa1", [] { return static_cast<QWidget*>(forms::instance<slips::TformRelAssociativa>()); }},
        {"GeraArquivoparaoClube1", [] { return static_cast<QWidget*>(forms::instance<TformClube>()); }},
        {"BaixarBoletosNossoNmero1", [] { return static_cast<QWidget*>(forms::instance<TfrmBaixaBoletos>()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        ASSERT_TRUE(item(c.item)->isEnabled());
        // The count is taken before each item because earlier iterations leave their windows open.
        // For example, 5 open windows before a click must become 6.
        const int before = children();
        // Clicking twice checks that the second click reuses the open editor: the count may grow
        // by exactly one.
        window->clica(QString::fromLatin1(c.item));
        window->clica(QString::fromLatin1(c.item));
        // ASSERT stops the whole loop at the first item whose form never got registered, since the
        // checks below would compare against null.
        ASSERT_NE(c.global(), nullptr);
        EXPECT_EQ(children(), before + 1);
        EXPECT_EQ(activeChild(), c.global());
    }
    // On failure, every text the prompter recorded is printed, joined by '|'.
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join(u'|').toStdString();
    child<QMdiArea>(window, "mdiArea")->closeAllSubWindows();
    // Closed subwindows are deleted through deferred deletion, so the instance checks below only
    // hold after those events are flushed.
    flushDeletes();
    EXPECT_EQ(forms::instance<TformCadCategoria>(), nullptr);
    EXPECT_EQ(forms::instance<TformCadVorso>(), nullptr);
}

// The union-tax guide opens once the union has its entity code and agency.
TEST_F(FormWiring, UnionTaxGuideOpensWithTheUnionsCode)
{
    // The union row gets its code and agency before the click, because the guide opens once both
    // are set.
    db::exec(QStringLiteral("UPDATE Sindicato SET Codigo = '123.456.78901-2', AgenciaSindical = '0987'"));
    // Reopens the union data in the main data module after the direct SQL update, before the menu
    // is used.
    dm->abreSindicato();
    window->clica(QStringLiteral("GuiaSindical1"));
    ASSERT_NE(forms::instance<slips::TformRelSindical>(), nullptr);
    EXPECT_EQ(activeChild(), forms::instance<slips::TformRelSindical>());
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join(u'|').toStdString();
    child<QMdiArea>(window, "mdiArea")->closeAllSubWindows();
    flushDeletes();
    EXPECT_EQ(forms::instance<slips::TformRelSindical>(), nullptr);
}

// A category saved in its editor reaches the lookup list that combos of other forms show.
TEST_F(FormWiring, SavedCategoryReachesTheOpenLookup)
{
    // The lookup model is taken before the editor opens, so the test proves that this same model
    // object is refreshed, not that a new one is built.
    QSqlQueryModel* lookup = forms::instance<TdmPesquisas>()->query(QStringLiteral("qryCategoriaLookup"));
    ASSERT_NE(lookup, nullptr);
    EXPECT_EQ(lookup->rowCount(), 0);
    window->clica(QStringLiteral("Categoria1"));
    ASSERT_NE(forms::instance<TformCadCategoria>(), nullptr);
    auto* data = forms::instance<TformCadCategoria>()->tbCadastro;
    // Appends a new row in the editor's dataset, then fills it and posts it, as a user saving a
    // category would.
    ASSERT_TRUE(data->append());
    data->setValue(QStringLiteral("Descricao"), QStringLiteral("Comerciários"));
    ASSERT_TRUE(data->post()); // the editor says Categorias changed
    // The row count goes from 0 to 1 only if posting the category made the lookup query run again.
    ASSERT_EQ(lookup->rowCount(), 1);
    EXPECT_EQ(lookup->record(0).value(QStringLiteral("Descricao")).toString(), QStringLiteral("Comerciários"));
}

// Backup from the menu opens the connection again; a restore ends the program, leaving the
// connection closed so that the next start opens the restored file.
TEST_F(FormWiring, BackupAndRestoreFromTheMenu)
{
    // The archive lives in a temporary folder that is removed when dir goes out of scope at the
    // end of the test.
    QTemporaryDir dir;
    const QString archive = QDir(dir.path()).filePath(QStringLiteral("copia.bkp"));
    QStringList titles;
    // Each call queues one dialog handler. It records the dialog's title, clicks the named button
    // and returns the dialog's result as the answer.
    const auto clickIn = [&](const char* button) {
        prompter.onDialog([&titles, button](QDialog* d) {
            titles << d->windowTitle();
            auto* b = d->findChild<QPushButton*>(QLatin1String(button));
            // The button must exist and be visible within the dialog, not merely present among its
            // children.
            EXPECT_TRUE(b && b->isVisibleTo(d)) << button;
            if (b)
                b->click();
            return d->result();
        });
    };
    // The path is the answer to the file chooser that the backup dialog opens.
    prompter.answerFile(archive);
    clickIn("btnCopia");
    window->clica(QStringLiteral("Backup1"));
    ASSERT_TRUE(QFileInfo::exists(archive)) << prompter.texts().join(u'|').toStdString();
    // A backup must leave the program running with its connection open.
    EXPECT_FALSE(program::ending());
    EXPECT_TRUE(dm->conexaoAberta());

    // Clears what the backup phase left in the prompter, so lastText below and the restore's
    // answers come only from the restore.
    prompter.clear();
    prompter.answerFile(archive);
    // Yes answers the restore's confirmation question.
    prompter.answer(ui::Yes);
    clickIn("btnRestaura");
    window->clica(QStringLiteral("RestaurarBackup1"));
    // One title per dialog, in order, shows that each menu item opened exactly one dialog.
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Gravar Backup"), QStringLiteral("Restaurar Backup")}));
    EXPECT_TRUE(prompter.lastText().startsWith(QStringLiteral("Restauração efetuada com sucesso!")))
        << prompter.texts().join(u'|').toStdString();
    EXPECT_TRUE(program::ending());
    EXPECT_FALSE(dm->conexaoAberta());
    // Reopens the connection that the restore closed, before the fixture tears down.
    dm->abreConexao();
}
