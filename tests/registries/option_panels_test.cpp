// What the options panels of the member and employer listings and of the file exports show as they open: each control by
// its name, its text (a combo's choices, a list's column titles), the group box it sits in,
// whether it starts ticked, and the order Tab goes through them. The tables are transcribed from the screens the clerks know.
#include "core/data/Session.h"
#include "core/forms/FormOpener.h"
#include "core/forms/LookupCombo.h"
#include "platform/dbui/CheckList.h"
#include "registries/listings/GeraArquivos.h"
#include "registries/listings/RelEmp.h"
#include "registries/listings/RelEmpCategoria.h"
#include "registries/listings/RelEmpCidades.h"
#include "registries/listings/RelEmpSoc1.h"
#include "registries/listings/RelEscEmp.h"
#include "registries/listings/RelSocDep.h"
#include "registries/listings/RelSocDep2.h"
#include "registries/listings/RelSocDepMunEmp.h"
#include "registries/listings/RelSocInativoMunEmp.h"
#include "registries_helpers.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <functional>
#include <gtest/gtest.h>

using namespace registries_testing;

namespace {

// `texto`: a button's caption; a combo's choices, "|" between them, then "@" and the one shown;
// a list's column titles, "|" between them; "@" and the choice shown for a lookup combo. `marcado`: 1 or 0 for
// a button, -1 for anything else.
struct Controle {
    const char* nome;
    const char* texto;
    const char* grupo; // the title of the group box holding it ("" when none)
    int marcado;
};

// One listing or export form: its window title, a factory that opens it, and its controls in the
// order Tab must reach them.
struct Painel {
    const char* titulo; // the window's
    // The factory is called once per pass to build a fresh form, which the test deletes
    // afterwards.
    std::function<QWidget*()> abre;
    std::vector<Controle> controles;
};

// Wrapping forms::create<T> this way lets forms of different types sit in one table.
template <class T> std::function<QWidget*()> abre()
{
    return [] { return static_cast<QWidget*>(forms::create<T>()); };
}

// The control is rendered in the table's text form. A LookupCombo is tried before the plain combo
// branch, so it gives @ and its current text. A combo must be non-editable to list its choices,
// and anything else, such as the line edit txtCodEmp, gives an empty string.
QString textoDe(QWidget* w)
{
    if (auto* c = qobject_cast<LookupCombo*>(w))
        return u'@' + c->currentText();
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    if (auto* l = qobject_cast<dbui::CheckList*>(w)) {
        QStringList titulos;
        for (int i = 0; i < l->columnCount(); ++i)
            titulos << l->headerItem()->text(i);
        return titulos.join(u'|');
    }
    if (auto* c = qobject_cast<QComboBox*>(w); c && !c->isEditable()) {
        QStringList itens;
        for (int i = 0; i < c->count(); ++i)
            itens << c->itemText(i);
        return itens.join(u'|') + u'@' + c->currentText();
    }
    return QString();
}

// Walks up the parents and returns the title of the nearest enclosing group box, or an empty
// string when there is none.
QString grupoDe(QWidget* w)
{
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (auto* g = qobject_cast<QGroupBox*>(p))
            return g->title();
    return QString();
}

// Built once, on the first call. A texto of @ alone means a lookup combo that opens showing
// nothing.
const QList<Painel>& paineis()
{
    static const QList<Painel> todos = {
        {"Relatório de Sócios e Dependentes por Municípios e Empresas",
         abre<TformRelSocDepMunEmp>(),
         {{"lkMunicipio", "@", "Município Patronal (F2 - Pesquisa)", -1},
          {"lvParentesco", "Parentesco", "", -1},
          {"CheckBox1", "Selecionar &Todos", "", 0}}},
        {"Relatório de Sócios Inativos por Municípios e Empresas",
         abre<TformRelSocInativoMunEmp>(),
         {{"lkMunicipio", "@", "Município Patronal (F2 - Pesquisa)", -1},
          {"ckInativo", "Inativos", "", 1},
          {"ckTrabalhandoInativo", "Trabalhando e Inativo", "", 1}}},
        {"Relatório de Sócios com Dependentes",
         abre<TformRelSocDep>(),
         {{"cbOrdem", "Código|Nome@Código", "", -1},
          {"ckTodos", "Todos", "Opções", 0},
          {"ckAtivos", "Ativos", "Opções", 1},
          {"ckInativos", "Inativos", "Opções", 0},
          {"ckTodosSocios", "Todos", "Tipo de Sócio", 0},
          {"ckSocios", "Sócios", "Tipo de Sócio", 1},
          {"ckSociosUsuarios", "Sócio/Usuário", "Tipo de Sócio", 0},
          {"ckTodosDependentes", "Mostrar todos dependentes", "", 0}}},
        {"Relatório de Sócios e Dependentes",
         abre<TformRelSocDep2>(),
         {{"ckTodos", "Todos", "Opções", 0},
          {"ckAtivos", "Ativos", "Opções", 1},
          {"ckInativos", "Inativos", "Opções", 0},
          {"ckTodosSocios", "Todos", "Tipo de Sócio", 1},
          {"ckSocios", "Sócios", "Tipo de Sócio", 0},
          {"ckSociosUsuarios", "Sócio/Usuário", "Tipo de Sócio", 0}}},
        {"Relatório de Empresas por Categoria",
         abre<TformRelEmpCategoria>(),
         {{"cbOrdem", "Código|Nome@Código", "", -1}, {"lcbCategoria", "@", "Categoria", -1}}},
        {"Relatório de Empresas com Sócios",
         abre<TformRelEmpSoc1>(),
         {{"cbOrdem", "Código|Nome@Código", "", -1}, {"lcbCategoria", "@", "Categoria (F2 - Pesquisa)", -1}}},
        {"Relatório de Patronais",
         abre<TformRelEmp>(),
         {{"cbOrdem", "Código do Patronal|Nome do Patronal|Setor e Código do Patronal|Setor e Nome do Patronal@Nome do Patronal",
           "", -1},
          {"lvSetores", "Setor", "Setores", -1},
          {"ckTodos", "Selecionar todos", "Setores", 1},
          {"ckAtivo", "Somente ativas", "", 1},
          {"ckMatricial", "Matricial", "", 1},
          {"ckJato", "Jato/Laser", "", 0},
          {"ckDadosEscritorio", "Imprimir dados do Escritório", "", 1}}},
        {"Relatório de Escritórios com Empresas",
         abre<TformRelEscEmp>(),
         {{"cbOrdem", "Código|Nome@Código", "", -1},
          {"ckMatricial", "Matricial", "", 1},
          {"ckJato", "Jato/Laser", "", 0},
          {"lvEscritorios", "Código|Nome", "", -1},
          {"CheckBox1", "Selecionar &Todos", "", 0}}},
        {"Relatório de Patronais por Cidade",
         abre<TformRelEmpCidades>(),
         {{"cbOrdem", "Código|Nome@Nome", "", -1},
          {"ckAtivo", "Somente ativas", "", 1},
          {"lvMunicipios", "Município", "", -1},
          {"CheckBox1", "Selecionar &Todos", "", 0}}},
        {"Gera Arquivo de Sócios",
         abre<TformGeraArqSocios>(),
         {{"ckGerarTodos", "Gerar novamente de todos os sócios", "", 0},
          {"txtCodEmp", "", "Patronal que os sócios NÃO DEVEM ser incluídos no arquivo", -1},
          {"lcbPatronal", "@", "Patronal que os sócios NÃO DEVEM ser incluídos no arquivo", -1}}},
        {"Gera Arquivo de Patronais",
         abre<TformGeraArqPatronais>(),
         {{"lcbCategoria", "@", "Grupo (F2 - Pesquisa)", -1},
          {"lvPatronais", "Código|Nome|Categoria", "", -1},
          {"ckTodos", "Selecionar todos", "", 0}}},
        {"Gera Arquivo de Patronais com dados do Escritório",
         abre<TformGeraArqPatronaisEscrit>(),
         {{"lcbCategoria", "@", "Grupo (F2 - Pesquisa)", -1},
          {"lvPatronais", "Código|Nome|Categoria", "", -1},
          {"ckTodos", "Selecionar todos", "", 0}}},
        {"Gera Arquivo de Associações",
         abre<TformGeraArqAssociacoes>(),
         {{"lvAssociacoes", "Código|Nome", "", -1}, {"ckTodos", "Selecionar todos", "", 0}}},
    };
    return todos;
}

class OptionPanels : public ::testing::Test {
protected:
    // Sets the session's user level and prepares the database before any form is opened.
    void SetUp() override
    {
        session().NivelUsuario = 9;
        garanteColunasBusca();
        tabelasDeApoio();
    }
    testing_support::TempDatabase database;
    testing_support::FakePrompter prompter;
};

} // namespace

TEST_F(OptionPanels, EachListingOpensWithItsOptionsNamedCaptionedAndSet)
{
    for (const Painel& p : paineis()) {
        SCOPED_TRACE(p.titulo);
        // QPointer clears itself if the form is destroyed elsewhere, so the final delete gets null
        // instead of a freed form.
        QPointer<QWidget> form = p.abre();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), QString::fromUtf8(p.titulo));
        bool ordem = false;
        for (const Controle& c : p.controles) {
            SCOPED_TRACE(c.nome);
            // Controls are found by object name anywhere under the form.
            auto* w = form->findChild<QWidget*>(QString::fromLatin1(c.nome));
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(textoDe(w), QString::fromUtf8(c.texto));
            EXPECT_EQ(grupoDe(w), QString::fromUtf8(c.grupo));
            // A marcado of -1 skips the check; 0 or 1 requires a button whose checked state
            // matches.
            if (c.marcado >= 0) {
                auto* b = qobject_cast<QAbstractButton*>(w);
                ASSERT_NE(b, nullptr);
                EXPECT_EQ(b->isChecked(), c.marcado == 1);
            }
            ordem = ordem || QByteArray(c.nome) == "cbOrdem";
        }
        // Tab goes through them in the table's order.
        QStringList nomes, cadeia;
        for (const Controle& c : p.controles)
            nomes << QString::fromLatin1(c.nome);
        // Walks the focus chain once around from the form, keeping each listed name at its first
        // visit. Unlisted widgets and repeats are ignored, so only the relative order of the
        // table's controls is compared.
        for (QWidget* w = form->nextInFocusChain(); w && w != form; w = w->nextInFocusChain())
            if (nomes.contains(w->objectName()) && !cadeia.contains(w->objectName()))
                cadeia << w->objectName();
        // The two sequences must match exactly, so a listed control that Tab never reaches also
        // fails.
        EXPECT_EQ(cadeia.join(u' ').toStdString(), nomes.join(u' ').toStdString());
        // The order combo has its caption.
        bool rotuloOrdem = false;
        for (QLabel* l : form->findChildren<QLabel*>())
            rotuloOrdem = rotuloOrdem || l->text() == QStringLiteral("Ordenar por");
        // An Ordenar por label must exist exactly when the table lists cbOrdem.
        EXPECT_EQ(rotuloOrdem, ordem);
        delete form.data();
    }
}
