/*
 * Drives the lookup-table editors and the office editor the way a user would, through their
 * buttons, keys and search dialog, on a temporary database, and checks what they save, refuse and
 * announce. Each test opens an editor with forms::create, shows and activates it, and acts on its
 * named child widgets. It then reads the database through one-value queries and the fake
 * prompter's recorded messages. Table changes are watched on db::TableNotifier::tableChanged,
 * either by a connected lambda that is disconnected before its list goes out of scope, or by a
 * db::Dataset that refreshes on a table name. The table-driven tests run one pass per editor under
 * SCOPED_TRACE, so a failure names the editor it came from.
 */
#include "core/data/Session.h"
#include "core/forms/FormOpener.h"
#include "core/forms/Pesquisa.h"
#include "platform/dbui/DBGrid.h"
#include "registries/lookups/CadAtividade.h"
#include "registries/lookups/CadCargos.h"
#include "registries/lookups/CadCategoria.h"
#include "registries/lookups/CadEscolaridade.h"
#include "registries/lookups/CadOperadoraCel.h"
#include "registries/lookups/CadSetor.h"
#include "registries/offices/CadEscrit.h"
#include "registries_helpers.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/Typing.h"
#include "support/Widgets.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolBar>
#include <functional>
#include <gtest/gtest.h>

using testing_support::child;
using testing_support::showActive;
using testing_support::FakePrompter;
using testing_support::TempDatabase;

namespace {

// Short name for the shared typing helper, so a test reads as text typed into a widget.
void type(QWidget* widget, const QString& text)
{
    testing_support::typeText(widget, text);
}

// Runs a one-value query with positional parameters; the tests read the result with toInt or
// toString.
QVariant scalar(const QString& sql, const QVariantList& params = {})
{
    return db::scalar(sql, params);
}

// Fixture for every test here: a temporary database, and a prompter that records messages and
// answers dialogs as each test tells it.
class LookupTableEditors : public ::testing::Test {
protected:
    // Level 9 is set on the shared session before any editor is created in the test body.
    void SetUp() override { session().NivelUsuario = 9; }
    TempDatabase database;
    FakePrompter prompter;
};

// One row per editor: create opens a new editor, and instance returns the one registered with
// forms, which is null once that editor is gone. The strings give the editor's table, key column,
// window title, the message for a blank description and the search dialog's label.
struct Family {
    const char* name;
    std::function<TformCadTabelaAuxiliar*()> create;
    std::function<TformCadTabelaAuxiliar*()> instance;
    QString table, key, caption, required, searchLabel;
};

// Six editors. The instance lambdas cast to the shared TformCadTabelaAuxiliar, so every row fits
// the same std::function type.
QList<Family> family()
{
    return {
        {"categories", [] { return forms::create<TformCadCategoria>(); },
         [] { return static_cast<TformCadTabelaAuxiliar*>(forms::instance<TformCadCategoria>()); }, "Categorias", "Categoria_ID",
         "Cadastro de Categorias", "O campo Categoria é de preenchimento obrigatório!", "Categoria"},
        {"activities", [] { return forms::create<TformCadAtividade>(); },
         [] { return static_cast<TformCadTabelaAuxiliar*>(forms::instance<TformCadAtividade>()); }, "Atividades", "AtividadeID",
         "Cadastro de Atividades", "O campo Atividade é de preenchimento obrigatório!", "Atividade"},
        {"sectors", [] { return forms::create<TformCadSetor>(); },
         [] { return static_cast<TformCadTabelaAuxiliar*>(forms::instance<TformCadSetor>()); }, "Setores", "Setor_ID",
         "Cadastro de Setores", "O campo Setor é de preenchimento obrigatório!", "Setor"},
        {"positions", [] { return forms::create<TformCadCargos>(); },
         [] { return static_cast<TformCadTabelaAuxiliar*>(forms::instance<TformCadCargos>()); }, "Cargos", "Cargo_ID",
         "Cadastro de Cargos", "O campo Cargo é de preenchimento obrigatório!", "Cargo"},
        {"schooling", [] { return forms::create<TformCadEscolaridade>(); },
         [] { return static_cast<TformCadTabelaAuxiliar*>(forms::instance<TformCadEscolaridade>()); }, "Escolaridade",
         "Escolaridade_ID", "Cadastro de Escolaridade", "O campo Escolaridade é de preenchimento obrigatório!", "Escolaridade"},
        {"operators", [] { return forms::create<TformCadOperadoraCel>(); },
         [] { return static_cast<TformCadTabelaAuxiliar*>(forms::instance<TformCadOperadoraCel>()); }, "OperadoraCelular",
         "OperadoraCelular_ID", "Cadastro de Operadora de Celular", "O campo Operadora é de preenchimento obrigatório!",
         "OperadoraCelular"},
    };
}

} // namespace

// Every editor of the family: required description, a typed record saved, the lookup lists
// told, the search labelled, print disabled, the instance emptied on close.
TEST_F(LookupTableEditors, EachEditorSavesAndTellsItsLookupList)
{
    for (const Family& f : family()) {
        SCOPED_TRACE(f.name);
        // The table is emptied first, so the record saved below is the only 'Ótima' row and its
        // key reads back as 1.
        db::execScript(db::connection(), QStringLiteral("DELETE FROM %1").arg(f.table));
        // Clears the recorded messages, so shown() counts only this editor's.
        prompter.clear();
        QStringList changed;
        // Collects every table announced while this editor works; after the save it must hold this
        // editor's table exactly once and nothing else.
        auto listen = QObject::connect(&db::TableNotifier::instance(), &db::TableNotifier::tableChanged,
                                       [&](const QString& t) { changed << t; });
        QPointer<TformCadTabelaAuxiliar> form = f.create();
        showActive(form);
        EXPECT_EQ(form->windowTitle(), f.caption);
        // Print stays disabled on an empty table and again after a record exists.
        EXPECT_FALSE(child<QToolButton>(form, "btnImprime")->isEnabled());

        child<QToolButton>(form, "btnNovo")->click();
        EXPECT_EQ(QApplication::focusWidget(), child<dbui::DBEdit>(form, "DBEdit1"));
        // Saving a blank description shows exactly one message, titled Atenção, and leaves the
        // dataset in Insert.
        child<QPushButton>(form, "btnGrava")->click();
        ASSERT_EQ(prompter.shown().size(), 1);
        EXPECT_EQ(prompter.shown()[0].text, f.required);
        EXPECT_EQ(prompter.shown()[0].title, QStringLiteral("Atenção"));
        EXPECT_EQ(form->tbCadastro->state(), db::Dataset::Insert);

        type(child<dbui::DBEdit>(form, "DBEdit1"), QStringLiteral("Ótima"));
        // With a description typed, the save posts: the dataset goes back to Browse and the row is
        // in the table.
        child<QPushButton>(form, "btnGrava")->click();
        EXPECT_EQ(form->tbCadastro->state(), db::Dataset::Browse);
        EXPECT_EQ(scalar(QStringLiteral("SELECT %1 FROM %2 WHERE Descricao = 'Ótima'").arg(f.key, f.table)).toInt(), 1);
        EXPECT_EQ(changed, QStringList{f.table});
        EXPECT_FALSE(child<QToolButton>(form, "btnImprime")->isEnabled());

        // The search is labelled by the editor's own label.
        prompter.onDialog([&](QDialog* d) {
            auto* dialog = static_cast<TformPesquisa*>(d);
            EXPECT_EQ(child<QLabel>(dialog, "Label1")->text(), f.searchLabel);
            EXPECT_TRUE(child<dbui::DBGrid>(dialog, "DBGrid1")->isColumnHidden(0));
            // Typing 'oti' must bring back 'Ótima', so the search matches across case and the
            // accent; the grid's first column, the key, is hidden.
            type(child<QLineEdit>(dialog, "Edit1"), QStringLiteral("oti"));
            return int(QDialog::Accepted);
        });
        // The handler runs when btnProcura opens the search, and accepting it moves the editor to
        // the record found.
        child<QToolButton>(form, "btnProcura")->click();
        EXPECT_EQ(child<dbui::DBEdit>(form, "DBEdit1")->text(), QStringLiteral("Ótima"));

        // close() schedules the deletion. Flushing DeferredDelete events runs it at once, so the
        // QPointer goes null and forms no longer holds an instance.
        form->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(form.isNull());
        EXPECT_EQ(f.instance(), nullptr);
        // Disconnected on each pass, because the lambda writes to this pass's changed list, which
        // ends with the iteration.
        QObject::disconnect(listen);
    }
}

// One whole session of the category editor, typed as a person would.
TEST_F(LookupTableEditors, EditsTakeNoMoreThanTheirColumnHolds)
{
    // The sizes of the data model, per editor and edit.
    struct Case {
        // Each case opens its own editor; the category editor appears twice, once for each of its
        // edits.
        std::function<QWidget*()> create;
        const char* edit;
        int size;
    } cases[] = {
        {[] { return forms::create<TformCadCategoria>(); }, "DBEdit1", 30},
        {[] { return forms::create<TformCadCategoria>(); }, "DBEdit3", 100},
        {[] { return forms::create<TformCadAtividade>(); }, "DBEdit1", 30},
        {[] { return forms::create<TformCadSetor>(); }, "DBEdit1", 25},
        {[] { return forms::create<TformCadCargos>(); }, "DBEdit1", 25},
        {[] { return forms::create<TformCadEscolaridade>(); }, "DBEdit1", 80},
        {[] { return forms::create<TformCadOperadoraCel>(); }, "DBEdit1", 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        QPointer<QWidget> form = c.create();
        showActive(form);
        // The edit is looked up as a QLineEdit, whose maxLength is what limits the typing.
        auto* edit = form->findChild<QLineEdit*>(QString::fromLatin1(c.edit));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->maxLength(), c.size);
        // 240 characters typed: the column's size is what stays.
        edit->setFocus();
        // The focus is set first so the keys reach this edit; 240 is more than the largest size in
        // the table (100), so every edit is typed past its limit.
        type(edit, QString(240, u'x'));
        EXPECT_EQ(edit->text().size(), c.size);
        // Deleted before the next case, which may open the same editor class again.
        delete form.data();
    }
}

TEST_F(LookupTableEditors, CategoryEditingSession)
{
    db::Dataset lookup; // stands for the lookup list an employer editor's combo shows
    lookup.setQuery(QStringLiteral("SELECT Categoria_ID, Descricao FROM Categorias ORDER BY Descricao"));
    // Re-runs its query whenever Categorias is announced as changed; the checks after each save
    // read its recordCount.
    lookup.setRefreshOn({QStringLiteral("Categorias")});
    lookup.open();
    // The table starts with no categories, so the first code the editor proposes is 1.
    EXPECT_TRUE(lookup.isEmpty());

    QPointer<TformCadCategoria> form = forms::create<TformCadCategoria>();
    showActive(form);
    QStringList enabled;
    // Gathers the enabled toolbar buttons named btn..., sorted so their order on the toolbar does
    // not matter. With no records, only Novo and Sai may be used.
    for (QToolButton* b : child<QToolBar>(form, "barBotoes1")->findChildren<QToolButton*>())
        if (b->isEnabled() && b->objectName().startsWith(QLatin1String("btn")))
            enabled << b->objectName();
    enabled.sort();
    EXPECT_EQ(enabled, (QStringList{"btnNovo", "btnSai"}));

    // First category: Novo, name, Enter to the next field, guide name, PageDown, Enter on Gravar.
    child<QToolButton>(form, "btnNovo")->click();
    // Novo proposes code 1 in DBEdit2 and leaves the focus on the description, where the typing
    // goes.
    EXPECT_EQ(child<dbui::DBEdit>(form, "DBEdit2")->text(), QStringLiteral("1"));
    type(QApplication::focusWidget(), QStringLiteral("Comércio"));
    // Enter moves to the next field, the guide name; PageDown then jumps to Gravar, and Enter
    // there saves.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), child<dbui::DBEdit>(form, "DBEdit3"));
    type(QApplication::focusWidget(), QStringLiteral("Contribuição do Comércio"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    EXPECT_EQ(QApplication::focusWidget(), child<QPushButton>(form, "btnGrava"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(scalar(QStringLiteral("SELECT NomeGuia FROM Categorias WHERE Categoria_ID = 1")).toString(),
              QStringLiteral("Contribuição do Comércio"));
    // After the save, Alterar is enabled, the focus is back on the description and the lookup list
    // already counts the new row.
    EXPECT_TRUE(child<QToolButton>(form, "btnAltera")->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), child<dbui::DBEdit>(form, "DBEdit1")); // after post
    EXPECT_EQ(lookup.recordCount(), 1);                                           // the open lookup list sees it at once

    // Second one with Ctrl+Insert and Ctrl+Enter.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert, Qt::ControlModifier);
    // Ctrl+Insert starts a new record as Novo does and proposes the next code, 2.
    EXPECT_EQ(form->tbCadastro->state(), db::Dataset::Insert);
    EXPECT_EQ(child<dbui::DBEdit>(form, "DBEdit2")->text(), QStringLiteral("2"));
    child<dbui::DBEdit>(form, "DBEdit1")->setFocus();
    type(child<dbui::DBEdit>(form, "DBEdit1"), QStringLiteral("Indústria"));
    // Ctrl+Enter in the description saves without going to Gravar.
    QTest::keyClick(child<dbui::DBEdit>(form, "DBEdit1"), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Categorias")).toInt(), 2);
    EXPECT_EQ(lookup.recordCount(), 2);

    // A new record whose code is typed as an existing one switches to that one.
    child<QToolButton>(form, "btnNovo")->click();
    // Typing code 1 over the proposed code and tabbing away switches the editor from Insert to
    // Edit on the existing category 1, with no second row inserted.
    child<dbui::DBEdit>(form, "DBEdit2")->setFocus();
    child<dbui::DBEdit>(form, "DBEdit2")->selectAll();
    type(child<dbui::DBEdit>(form, "DBEdit2"), QStringLiteral("1"));
    QTest::keyClick(child<dbui::DBEdit>(form, "DBEdit2"), Qt::Key_Tab);
    EXPECT_EQ(form->tbCadastro->state(), db::Dataset::Edit);
    EXPECT_EQ(child<dbui::DBEdit>(form, "DBEdit1")->text(), QStringLiteral("Comércio"));
    // Cancelled, so category 1 is left unchanged.
    child<QPushButton>(form, "btnCancela")->click();

    // F2 with a search that finds nothing: the message, and the editor does not move.
    prompter.onDialog([](QDialog* d) {
        // The handler types 'nada', which matches no category, and accepts the dialog.
        type(child<QLineEdit>(static_cast<TformPesquisa*>(d), "Edit1"), QStringLiteral("nada"));
        return int(QDialog::Accepted);
    });
    child<dbui::DBEdit>(form, "DBEdit2")->setFocus();
    // F2 in the code field opens the search. When nothing is found, the prompter shows the
    // not-found message and the record stays on Comércio.
    QTest::keyClick(child<dbui::DBEdit>(form, "DBEdit2"), Qt::Key_F2);
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Categoria não encontrado(a)!"));
    EXPECT_EQ(child<dbui::DBEdit>(form, "DBEdit1")->text(), QStringLiteral("Comércio"));

    // Delete with confirmation.
    child<QPushButton>(form, "btnCancela")->click();
    // The Yes answer is queued before btnExclui asks for confirmation; afterwards one of the two
    // categories is left.
    prompter.answer(ui::Yes);
    child<QToolButton>(form, "btnExclui")->click();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Categorias")).toInt(), 1);
    // Deleting the editor also clears the instance forms keeps for its class.
    delete form.data();
    EXPECT_EQ(forms::instance<TformCadCategoria>(), nullptr);
}

TEST_F(LookupTableEditors, SectorGetsItsKeyFromTheDatabase)
{
    QPointer<TformCadSetor> form = forms::create<TformCadSetor>();
    showActive(form);
    EXPECT_EQ(form->findChild<dbui::DBEdit*>(QStringLiteral("DBEdit2")), nullptr); // no code shown
    child<QToolButton>(form, "btnNovo")->click();
    // With no code field, Novo puts the focus straight on the description.
    EXPECT_EQ(QApplication::focusWidget(), child<dbui::DBEdit>(form, "DBEdit1"));
    type(child<dbui::DBEdit>(form, "DBEdit1"), QStringLiteral("Financeiro"));
    type(child<dbui::DBEdit>(form, "DBEdit3"), QStringLiteral("Maria"));
    child<dbui::DBEdit>(form, "DBEdit4")->setFocus();
    // The cursor is moved to the start of the phone edit before its eleven digits are typed; the
    // saved value comes out formatted as (11) 98765-4321.
    child<dbui::DBEdit>(form, "DBEdit4")->home(false);
    type(child<dbui::DBEdit>(form, "DBEdit4"), QStringLiteral("11987654321"));
    child<QPushButton>(form, "btnGrava")->click();
    // The key is not typed anywhere; it is assigned on save and read back from the dataset as 1.
    EXPECT_EQ(form->tbCadastro->value("Setor_ID").toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Telefone FROM Setores WHERE Setor_ID = 1")).toString(),
              QStringLiteral("(11) 98765-4321"));
    delete form.data();
}

TEST_F(LookupTableEditors, DeletingARowInUseIsRefusedNamingWhatUsesIt)
{
    const bool related = scalar(QStringLiteral("SELECT COUNT(*) FROM pragma_foreign_key_list('Socios') "
                                               "WHERE \"table\" = 'Escolaridade'"))
                             .toInt()
        > 0;
    ASSERT_TRUE(related) << "members must refer to schooling (Socios.Escolaridade_ID -> Escolaridade)";
    db::exec(QStringLiteral("INSERT INTO Escolaridade (Escolaridade_ID, Descricao) VALUES (1, 'Médio')"));
    QStringList notnull;
    // Every NOT NULL, non-key column of Socios without a default gets 0, so the member row inserts
    // whatever such columns the schema has; the type, the code and the schooling key 1 are set
    // explicitly.
    QSqlQuery cols = db::exec(QStringLiteral("SELECT name, dflt_value FROM pragma_table_info('Socios') "
                                             "WHERE \"notnull\" = 1 AND pk = 0"));
    QStringList names{QStringLiteral("Tipo_ID"), QStringLiteral("Socio_ID"), QStringLiteral("Escolaridade_ID")};
    QVariantList values{0, 1, 1};
    while (cols.next())
        if (cols.value(1).isNull() && !names.contains(cols.value(0).toString())) {
            names << cols.value(0).toString();
            values << 0;
        }
    // One ? per column, in the same order as the names.
    QStringList marks;
    for (int i = 0; i < names.size(); ++i)
        marks << QStringLiteral("?");
    db::exec(QStringLiteral("INSERT INTO Socios (%1) VALUES (%2)").arg(names.join(u','), marks.join(u',')), values);
    QPointer<TformCadEscolaridade> form = forms::create<TformCadEscolaridade>();
    showActive(form);
    // Yes to the confirmation, yet the delete is refused: the schooling row stays and the message
    // tells of the members linked to it.
    prompter.answer(ui::Yes);
    child<QToolButton>(form, "btnExclui")->click();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Escolaridade")).toInt(), 1);
    EXPECT_EQ(prompter.lastText(),
              QStringLiteral("Este registro não pode ser excluído porque ainda tem sócios ligados a "
                             "ele.\nExclua-os antes ou marque o registro como inativo."));
    delete form.data();
}

// Employers, members and offices keep these codes without a relation in the database, so the
// editors themselves refuse to delete a row in use, saying how many use it.
TEST_F(LookupTableEditors, ARowThatEmployersMembersOrOfficesUseIsNotDeleted)
{
    registries_testing::tabelasDeApoio(); // sectors 1-3, categories 1-2, activity 1, offices 1 and 8888
    db::exec(QStringLiteral("INSERT INTO Atividades (AtividadeID, Descricao) VALUES (2, 'Atacado')"));
    // Employers 10, 11 and 12 through the shared helper; employer 12 gets 2 where the others get 1
    // in the fifth field, and the expected counts below depend on these values.
    for (qint64 id : {10, 11, 12})
        registries_testing::inserePatronal({id, QStringLiteral("Empresa %1").arg(id), true, {}, id == 12 ? 2 : 1, 1});
    // Only employer 10 gets activity 1, so activity 1 is used by exactly one employer.
    db::exec(QStringLiteral("UPDATE Patronais SET AtividadeID = 1 WHERE Patronal_ID = 10"));
    // Two members of sector 3, which no employer uses.
    QStringList names{QStringLiteral("Tipo_ID"), QStringLiteral("Socio_ID"), QStringLiteral("Setor_ID")};
    // Unlike the schooling test, the default check is done in the SQL; each required column not
    // already named is appended.
    QSqlQuery cols = db::exec(QStringLiteral("SELECT name FROM pragma_table_info('Socios') "
                                             "WHERE \"notnull\" = 1 AND pk = 0 AND dflt_value IS NULL"));
    while (cols.next())
        if (!names.contains(cols.value(0).toString()))
            names << cols.value(0).toString();
    QStringList marks;
    for (int i = 0; i < names.size(); ++i)
        marks << QStringLiteral("?");
    // Members 1 and 2, both type 0 in sector 3, with 0 in every other required column.
    for (int socio : {1, 2}) {
        QVariantList values{0, socio, 3};
        while (values.size() < names.size())
            values << 0;
        db::exec(QStringLiteral("INSERT INTO Socios (%1) VALUES (%2)").arg(names.join(u','), marks.join(u',')), values);
    }

    struct Case {
        const char* name;
        std::function<TformCadastro*()> open;
        const char* table;
        const char* key;
        int id;
        const char* message; // empty: nothing uses it, and it is deleted
    } cases[] = {
        {"category of three employers", [] { return forms::create<TformCadCategoria>(); }, "Categorias", "Categoria_ID", 1,
         "Este registro não pode ser excluído, pois é usado por 3 patronais."},
        {"activity of one employer", [] { return forms::create<TformCadAtividade>(); }, "Atividades", "AtividadeID", 1,
         "Este registro não pode ser excluído, pois é usado por 1 patronal."},
        {"sector of employers and an office", [] { return forms::create<TformCadSetor>(); }, "Setores", "Setor_ID", 1,
         "Este registro não pode ser excluído, pois é usado por 2 patronais e 2 escritórios."},
        {"sector of members only", [] { return forms::create<TformCadSetor>(); }, "Setores", "Setor_ID", 3,
         "Este registro não pode ser excluído, pois é usado por 2 sócios."},
        {"office of employers", [] { return forms::create<TformCadEscrit>(); }, "Escritorios", "Escritorio_ID", 1,
         "Este registro não pode ser excluído, pois é usado por 3 patronais."},
        {"category nobody uses", [] { return forms::create<TformCadCategoria>(); }, "Categorias", "Categoria_ID", 2, ""},
        {"activity nobody uses", [] { return forms::create<TformCadAtividade>(); }, "Atividades", "AtividadeID", 2, ""},
        {"office nobody uses", [] { return forms::create<TformCadEscrit>(); }, "Escritorios", "Escritorio_ID", 8888, ""},
    };
    // Each case opens its editor, moves to the row by key and deletes it with Yes queued. The row
    // must remain when a message is expected and be gone otherwise.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<TformCadastro> form = c.open();
        showActive(form);
        // locate failing ends the case, since the delete would then act on another row.
        ASSERT_TRUE(form->tbCadastro->locate(QString::fromLatin1(c.key), c.id));
        prompter.clear();
        prompter.answer(ui::Yes); // "Deseja realmente excluir o registro?"
        child<QToolButton>(form, "btnExclui")->click();
        // An empty message marks a row that nothing uses, so its delete must go through.
        const bool refused = *c.message != 0;
        // Counts the rows left with this key, with the id bound as a parameter.
        const int left =
            scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(QLatin1String(c.table), QLatin1String(c.key)),
                   {c.id})
                .toInt();
        EXPECT_EQ(left, refused ? 1 : 0);
        if (refused) {
            ASSERT_EQ(prompter.shown().size(), 1); // refused before asking
            EXPECT_EQ(prompter.shown()[0].text, QString::fromUtf8(c.message));
            EXPECT_EQ(prompter.shown()[0].title, QStringLiteral("Atenção"));
        }
        // Deleted before the next case, which may open the same editor class again.
        delete form.data();
    }
}

TEST_F(LookupTableEditors, NewActivityShowsInAnOpenComboAtOnce)
{
    // An employer-like form elsewhere: a combo over the activities lookup list.
    db::Dataset atividades;
    atividades.setQuery(QStringLiteral("SELECT AtividadeID, Descricao FROM Atividades ORDER BY Descricao"));
    atividades.setRefreshOn({QStringLiteral("Atividades")});
    atividades.open();
    // An employer-like record whose AtividadeID is 1, the key the activity saved below gets.
    db::Dataset patronal;
    patronal.setQuery(QStringLiteral("SELECT 1 AS AtividadeID"));
    patronal.open();
    // The combo shows the activity whose key matches the record's AtividadeID; with no activities
    // yet, it is blank.
    dbui::DBLookupCombo lcbAtividade(&patronal, QStringLiteral("AtividadeID"));
    lcbAtividade.setListSource(&atividades, QStringLiteral("AtividadeID"), QStringLiteral("Descricao"));
    EXPECT_TRUE(lcbAtividade.isBlank());

    QPointer<TformCadAtividade> form = forms::create<TformCadAtividade>();
    showActive(form);
    // Saving 'Metalurgia' announces Atividades, so the list refreshes, the combo gains one entry
    // and its current text follows the record's key.
    child<QToolButton>(form, "btnNovo")->click();
    type(child<dbui::DBEdit>(form, "DBEdit1"), QStringLiteral("Metalurgia"));
    child<QPushButton>(form, "btnGrava")->click();
    EXPECT_EQ(lcbAtividade.count(), 1);
    EXPECT_EQ(lcbAtividade.currentText(), QStringLiteral("Metalurgia"));
    // And a deleted one goes away too.
    prompter.answer(ui::Yes);
    // The confirmed delete announces the table too, which empties the combo.
    child<QToolButton>(form, "btnExclui")->click();
    EXPECT_EQ(lcbAtividade.count(), 0);
    delete form.data();
}

// What tells the members of the family apart: their controls and labels, whether Alterar
// takes the focus to the description, and whether a delete refreshes the lookup lists.
TEST_F(LookupTableEditors, MembersDifferAsTheyShould)
{
    // controls lists each labelled field on PainelDetalhe with its label. focusOnAlter says
    // whether Alterar puts the focus on the description, and refreshAfterDelete whether a delete
    // announces the table.
    struct Member {
        const char* name;
        std::function<TformCadTabelaAuxiliar*()> create;
        QString insert;
        QList<std::pair<QString, QString>> controls; // objectName, label
        bool focusOnAlter;
        bool refreshAfterDelete;
    };
    const QString codigo = QStringLiteral("Código");
    const Member members[] = {
        {"categories",
         [] { return forms::create<TformCadCategoria>(); },
         "INSERT INTO Categorias (Categoria_ID, Descricao) VALUES (1, 'A')",
         {{"DBEdit2", codigo}, {"DBEdit1", "Categoria"}, {"DBEdit3", "Nome da Guia (Outras Guias)"}},
         false,
         false},
        {"activities",
         [] { return forms::create<TformCadAtividade>(); },
         "INSERT INTO Atividades (AtividadeID, Descricao) VALUES (1, 'A')",
         {{"DBEdit2", codigo}, {"DBEdit1", "Atividade"}},
         true,
         true},
        {"sectors",
         [] { return forms::create<TformCadSetor>(); },
         "INSERT INTO Setores (Descricao) VALUES ('A')",
         {{"DBEdit1", "Setor"}, {"DBEdit3", "Responsável deste setor"}, {"DBEdit4", "Telefone"}},
         true,
         false},
        {"positions",
         [] { return forms::create<TformCadCargos>(); },
         "INSERT INTO Cargos (Cargo_ID, Descricao) VALUES (1, 'A')",
         {{"DBEdit2", codigo}, {"DBEdit1", "Cargo"}},
         true,
         true},
        {"schooling",
         [] { return forms::create<TformCadEscolaridade>(); },
         "INSERT INTO Escolaridade (Escolaridade_ID, Descricao) VALUES (1, 'A')",
         {{"DBEdit2", codigo}, {"DBEdit1", "Escolaridade"}},
         true,
         true},
        {"operators",
         [] { return forms::create<TformCadOperadoraCel>(); },
         "INSERT INTO OperadoraCelular (OperadoraCelular_ID, Descricao) VALUES (1, 'A')",
         {{"DBEdit2", codigo}, {"DBEdit1", "Operadora"}},
         true,
         true},
    };
    for (const Member& m : members) {
        SCOPED_TRACE(m.name);
        // One row is inserted so the editor opens on a record it can alter and delete; for
        // sectors, the database assigns the key.
        db::exec(m.insert);
        QPointer<TformCadTabelaAuxiliar> form = m.create();
        showActive(form);
        // The detail panel must use a QFormLayout, whose labelForField ties each field to its
        // label.
        auto* layout = qobject_cast<QFormLayout*>(child<QWidget>(form, "PainelDetalhe")->layout());
        ASSERT_TRUE(layout);
        // Counts the widgets that have a label in the form layout, so a labelled field missing
        // from controls makes the count fail.
        int shown = 0;
        for (QWidget* w : child<QWidget>(form, "PainelDetalhe")->findChildren<QWidget*>())
            if (layout->labelForField(w))
                ++shown;
        EXPECT_EQ(shown, m.controls.size());
        for (const auto& [name, label] : m.controls) {
            auto* w = child<QWidget>(form, "PainelDetalhe")->findChild<QWidget*>(name);
            ASSERT_TRUE(w) << name.toStdString();
            auto* l = qobject_cast<QLabel*>(layout->labelForField(w));
            ASSERT_TRUE(l) << name.toStdString();
            EXPECT_EQ(l->text(), label);
        }

        QWidget* outro = nullptr; // the first control other than the description
        for (const auto& control : m.controls)
            if (!outro && control.first != QLatin1String("DBEdit1"))
                outro = child<QWidget>(form, "PainelDetalhe")->findChild<QWidget*>(control.first);
        ASSERT_TRUE(outro);
        // The focus is put on another control first, so the check below tells whether Alterar
        // moves it to the description or leaves it where it is.
        outro->setFocus();
        child<QToolButton>(form, "btnAltera")->click();
        EXPECT_EQ(form->tbCadastro->state(), db::Dataset::Edit);
        EXPECT_EQ(QApplication::focusWidget() == child<dbui::DBEdit>(form, "DBEdit1"), m.focusOnAlter);
        // Cancelled, so the record is unchanged for the delete.
        child<QPushButton>(form, "btnCancela")->click();

        QStringList changed;
        // Listens only during the delete; categories and sectors are the members that must
        // announce nothing.
        auto listen = QObject::connect(&db::TableNotifier::instance(), &db::TableNotifier::tableChanged,
                                       [&](const QString& t) { changed << t; });
        prompter.answer(ui::Yes);
        child<QToolButton>(form, "btnExclui")->click();
        // The only row is gone in every case; what differs is whether tableChanged fired.
        EXPECT_TRUE(form->tbCadastro->isEmpty());
        EXPECT_EQ(!changed.isEmpty(), m.refreshAfterDelete);
        // Disconnected before this pass's changed list goes out of scope.
        QObject::disconnect(listen);
        delete form.data();
    }
}
