// The receipts, label, member listing and contributions forms open from their menu items as
// child windows, once however often the item is clicked, and free themselves when closed.
#include "core/forms/FormRegistry.h"
#include "mainwindow_helpers.h"

#include "app/FormWiring.h"
#include "registries/labels/RelEtiqSoc.h"
#include "registries/listings/RelRecebimentos.h"
#include "registries/listings/RelSocContribuicoes.h"
#include "registries/listings/RelSocEventos.h"
#include "registries/listings/RelSocios.h"
#include "support/Widgets.h"

using testing_support::child;

using namespace mainwindow_testing;

namespace {

// Fixture that makes the form wiring part of each test's setup, after the base fixture's own SetUp
// and before the sign-in, so every menu click in the test reaches a wired form.
struct MemberListingsWiring : MainWindowFixture {
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        app::wireForms();
        openAs(QStringLiteral("Halvorin"), QStringLiteral("k7a3m9e2r8o4"));
    }
};

} // namespace

TEST_F(MemberListingsWiring, MenuItemsOpenTheirForms)
{
    // One menu item per case: its object name, the caption its form must show, and a getter for
    // that form's global instance, cast to QWidget so forms of different types fit one array.
    struct Case {
        const char* item;
        const char* caption;
        std::function<QWidget*()> global;
    };
    const Case cases[] = {
        {"Recebimentos2", "Relatório de Recebimentos",
         [] { return static_cast<QWidget*>(forms::instance<TformRelRecebimentos>()); }},
        {"ConfernciadeAssociativa1", "Conferência de Associativa",
         [] { return static_cast<QWidget*>(forms::instance<TfrmRelConferenciaAssociativa>()); }},
        {"Scios2", "Etiquetas dos Sócios", [] { return static_cast<QWidget*>(forms::instance<TformRelEtiqSoc>()); }},
        {"SciosUsurios2", "Etiquetas dos Sócios/Usuários",
         [] { return static_cast<QWidget*>(forms::instance<TformRelEtiqSocUsuario>()); }},
        {"Avulsas1", "Etiquetas Avulsas", [] { return static_cast<QWidget*>(forms::instance<TformRelEtiqAvulsas>()); }},
        {"Scios5", "Relatório de Sócios", [] { return static_cast<QWidget*>(forms::instance<TformRelSocios>()); }},
        {"ScioporE1", "Relatório de Sócios por Municípios e Empresas",
         [] { return static_cast<QWidget*>(forms::instance<TformRelSocMunEmp>()); }},
        {"SciosUsurios3", "Relatório de Sócios/Usuários",
         [] { return static_cast<QWidget*>(forms::instance<TformRelSociosUsuarios>()); }},
        {"SciosCancelados1", "Relatório de Sócios Cancelados",
         [] { return static_cast<QWidget*>(forms::instance<TformRelSocCancelados>()); }},
        {"Sciosdemitidos1", "Relatório de Sócios Demitidos",
         [] { return static_cast<QWidget*>(forms::instance<TformRelSocDemitidos>()); }},
        {"Aniversariantes1", "Relatório de Aniversariantes",
         [] { return static_cast<QWidget*>(forms::instance<TformRelAniversariantes>()); }},
        {"SciosPerodo1", "Relatório de Sócios ", [] { return static_cast<QWidget*>(forms::instance<TformRelSociosPeriodo>()); }},
        {"SciosContribuies1", "Sócios detalhados por Contribuições ",
         [] { return static_cast<QWidget*>(forms::instance<TformRelSocContribuicoes>()); }},
    };
    // Per item: the item must be enabled, and two clicks must add exactly one child, e.g. 7
    // children before gives 8 after, so the second click reused the instance the first one
    // created.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        ASSERT_TRUE(item(c.item)->isEnabled());
        const int before = children();
        window->clica(QString::fromLatin1(c.item));
        window->clica(QString::fromLatin1(c.item));
        // Checked before the caption is read, since the getter is dereferenced on the next lines.
        ASSERT_NE(c.global(), nullptr);
        EXPECT_EQ(children(), before + 1);
        EXPECT_EQ(c.global()->windowTitle(), QString::fromUtf8(c.caption));
    }
    // No prompt may appear while any form opens; on failure the prompt texts are printed joined by
    // '|'.
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join(u'|').toStdString();
    // Both label forms are open at this point, and Tipo tells them apart: 0 here for the members'
    // labels.
    EXPECT_EQ(forms::instance<TformRelEtiqSoc>()->Tipo, 0);
    EXPECT_EQ(forms::instance<TformRelEtiqSocUsuario>()->Tipo, 1); // the user members' labels
    // The null checks come after flushDeletes, so any deletion deferred by the close has already
    // run; a sample of the forms is checked for having freed itself.
    child<QMdiArea>(window, "mdiArea")->closeAllSubWindows();
    flushDeletes();
    EXPECT_EQ(forms::instance<TformRelRecebimentos>(), nullptr);
    EXPECT_EQ(forms::instance<TformRelEtiqSoc>(), nullptr);
    EXPECT_EQ(forms::instance<TformRelEtiqSocUsuario>(), nullptr);
    EXPECT_EQ(forms::instance<TformRelSocContribuicoes>(), nullptr);
}
