/*
 * Exercises the dismissals register in two forms: the editor TformCadDesligamentos and the search
 * dialog TformPesqDesligamentos, both against a temporary database seeded with dismissals 1 to 4.
 * The fixture seeds the rows and opens the editor on demand, and it deletes the editor through a
 * QPointer at teardown. The search dialog is driven two ways. Built directly on the stack, it is
 * typed into and read back. Opened modally from the editor's btnProcura, it is reached through
 * FakePrompter, whose onDialog callback must be set before the click, drives keys and returns the
 * dialog's result.
 */
#include "core/data/Session.h"
#include "core/forms/FormOpener.h"
#include "platform/dbui/DBGrid.h"
#include "registries/members/CadDesligamentos.h"
#include "registries/members/PesqDesligamentos.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"

#include <QApplication>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

using testing_support::child;
using testing_support::FakePrompter;
using testing_support::TempDatabase;

namespace {

// Every test starts from the same four rows and an editor that is not yet open; openEditor must
// run before anything touches form.
class DismissalsRegister : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The session level is set before any form is built, so every form in these tests is
        // created under the same level.
        session().NivelUsuario = 9;
        // By name the rows sort as 2, 1, 3, 4. Rows 1, 2 and 3 start with "Sil" or "Síl", rows 1
        // and 3 have an employer starting with "Trans", and rows 1 and 4 share employer, office
        // and contact.
        const QVariantList rows[] = {
            {1, QStringLiteral("Silvana Costa"), QStringLiteral("Transportes Alfa"), QStringLiteral("Contábil Sul"),
             QStringLiteral("Ana")},
            {2, QStringLiteral("Silas Souza"), QStringLiteral("Avícola Beta"), QStringLiteral("Escritório Norte"),
             QStringLiteral("Bia")},
            {3, QStringLiteral("Sílvio Dias"), QStringLiteral("Trans Gama"), QStringLiteral("Contábil Sul"),
             QStringLiteral("Caio")},
            {4, QStringLiteral("Zeca Lima"), QStringLiteral("Transportes Alfa"), QStringLiteral("Contábil Sul"),
             QStringLiteral("Ana")},
        };
        // Each list binds positionally to the five placeholders, so its order must match the
        // column list.
        for (const QVariantList& r : rows)
            db::exec(QStringLiteral("INSERT INTO Desligamentos (Desligamento_ID, Funcionario, Empresa, Escritorio, Contato) "
                                    "VALUES (?, ?, ?, ?, ?)"),
                     r);
    }
    // form.data() is null if the editor was never opened or was already destroyed, and deleting
    // null does nothing.
    void TearDown() override { delete form.data(); }
    // The window is shown, activated and waited for because the tests compare
    // QApplication::focusWidget(), which stays null while no window of the application is active.
    void openEditor()
    {
        form = forms::create<TformCadDesligamentos>();
        form->show();
        QApplication::setActiveWindow(form);
        (void)QTest::qWaitForWindowActive(form);
    }
    TempDatabase database;
    FakePrompter prompter;
    // QPointer clears itself if the form is destroyed elsewhere, which keeps TearDown's delete
    // from acting on a dangling pointer.
    QPointer<TformCadDesligamentos> form;
};

// Reads one column's texts in grid order, one entry per row of the grid's dataset model. For
// example, column 0 after filtering by "Sil" and "Trans" gives rows 1 and 3 by name.
QStringList listed(TformPesqDesligamentos* dialog, int column)
{
    QStringList out;
    for (int r = 0; r < child<dbui::DBGrid>(dialog, "DBGrid1")->datasetModel()->rowCount(); ++r)
        out << child<dbui::DBGrid>(dialog, "DBGrid1")->cellText(r, column);
    return out;
}

} // namespace

TEST_F(DismissalsRegister, EditsTakeNoMoreThanTheirColumnHolds)
{
    openEditor();
    // Each edit's maxLength is paired with its column's width: 80 for name, employer and office,
    // 30 for the contact and 15 for the contact's phone.
    const QList<std::pair<QLineEdit*, int>> sizes{{child<dbui::DBEdit>(form, "txtFuncionario"), 80},
                                                  {child<dbui::DBEdit>(form, "txtEmpresa"), 80},
                                                  {child<dbui::DBEdit>(form, "txtEscritorio"), 80},
                                                  {child<dbui::DBEdit>(form, "txtContato"), 30},
                                                  {child<dbui::DBEdit>(form, "txtTelefoneContato"), 15}};
    for (const auto& [edit, size] : sizes)
        EXPECT_EQ(edit->maxLength(), size) << edit->objectName().toStdString();
}

TEST_F(DismissalsRegister, SavingWithoutTheEmployeeNameIsRefused)
{
    openEditor();
    // btnNovo starts an insert and puts focus on the employee-name edit, which the next
    // expectation checks.
    child<QToolButton>(form, "btnNovo")->click();
    EXPECT_EQ(QApplication::focusWidget(), child<dbui::DBEdit>(form, "txtFuncionario"));
    QTest::keyClicks(child<dbui::DBEdit>(form, "txtEmpresa"), QStringLiteral("Empresa X"));
    // Saving with the name empty must show exactly one warning and return focus to the name edit.
    // The dataset must also stay in Insert, so the employer text already typed is not lost.
    child<QPushButton>(form, "btnGrava")->click();
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown()[0].text, QStringLiteral("O campo Nome do Funcionário é de preenchimento obrigatório!"));
    EXPECT_EQ(prompter.shown()[0].title, QStringLiteral("Atenção"));
    EXPECT_EQ(prompter.shown()[0].icon, ui::Icon::Warning);
    EXPECT_EQ(QApplication::focusWidget(), child<dbui::DBEdit>(form, "txtFuncionario"));
    EXPECT_EQ(form->tbCadastro->state(), db::Dataset::Insert);

    QTest::keyClicks(child<dbui::DBEdit>(form, "txtFuncionario"), QStringLiteral("Novo Nome"));
    // home(false) moves the cursor to the first section without selecting, so the digits 05032016
    // fill day 05, month 03 and year 2016, which the database holds as 2016-03-05.
    child<dbui::DBDateEdit>(form, "dtDataCancelamento")->setFocus();
    child<dbui::DBDateEdit>(form, "dtDataCancelamento")->home(false);
    QTest::keyClicks(child<dbui::DBDateEdit>(form, "dtDataCancelamento"), QStringLiteral("05032016"));
    child<QPushButton>(form, "btnGrava")->click();
    // The new record is expected to get the ID 5, just after the four seeded rows.
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT DataDesligamento FROM Desligamentos WHERE Desligamento_ID = 5")).toString(),
              QStringLiteral("2016-03-05"));
    EXPECT_FALSE(child<QToolButton>(form, "btnImprime")->isEnabled());
    // An empty date stays empty.
    child<QToolButton>(form, "btnAltera")->click();
    // Clearing the date and saving must store NULL in DataDesligamento rather than some default
    // date.
    child<dbui::DBDateEdit>(form, "dtDataCancelamento")->clearDate();
    child<QPushButton>(form, "btnGrava")->click();
    EXPECT_TRUE(db::scalar(QStringLiteral("SELECT DataDesligamento FROM Desligamentos WHERE Desligamento_ID = 5")).isNull());
}

TEST_F(DismissalsRegister, SearchFiltersCombineAndTitlesOrder)
{
    // The dialog is built directly here, so no prompter callback is involved. Label6 shows the row
    // count: 4 with no filter.
    TformPesqDesligamentos dialog;
    dialog.Pesquisa(QStringLiteral("Funcionario"));
    EXPECT_EQ(child<QLabel>(&dialog, "Label6")->text(), QStringLiteral("4"));
    // The filters apply as keys are typed and combine. "Sil" keeps rows 1, 2 and 3, the accent on
    // row 3 not mattering, and "Trans" then drops row 2, leaving 2 rows.
    QTest::keyClicks(child<QLineEdit>(&dialog, "txtNome"), QStringLiteral("Sil"));
    QTest::keyClicks(child<QLineEdit>(&dialog, "txtEmpresa"), QStringLiteral("Trans"));
    EXPECT_EQ(listed(&dialog, 0), (QStringList{QStringLiteral("Silvana Costa"), QStringLiteral("Sílvio Dias")}));
    EXPECT_EQ(child<QLabel>(&dialog, "Label6")->text(), QStringLiteral("2"));
    // A title click orders by that column. Column 1 then lists row 3's employer before row 1's, as
    // "Trans Gama" sorts before "Transportes Alfa".
    Q_EMIT child<dbui::DBGrid>(&dialog, "DBGrid1")->horizontalHeader()->sectionClicked(1); // "Empresa"
    EXPECT_EQ(listed(&dialog, 1), (QStringList{QStringLiteral("Trans Gama"), QStringLiteral("Transportes Alfa")}));
    // A filter ending in a single quote must simply match nothing, so the count reads 0.
    QTest::keyClicks(child<QLineEdit>(&dialog, "txtContato"), QStringLiteral("zz'"));
    EXPECT_EQ(child<QLabel>(&dialog, "Label6")->text(), QStringLiteral("0"));
    // BitBtn1 clears the filter boxes and lists all 4 rows again.
    child<QPushButton>(&dialog, "BitBtn1")->click();
    EXPECT_EQ(child<QLabel>(&dialog, "Label6")->text(), QStringLiteral("4"));
    EXPECT_TRUE(child<QLineEdit>(&dialog, "txtNome")->text().isEmpty());
}

TEST_F(DismissalsRegister, EditorLocatesWhatTheSearchReturns)
{
    openEditor();
    // The editor opens showing record 1.
    EXPECT_EQ(child<dbui::DBEdit>(form, "txtFuncionario")->text(), QStringLiteral("Silvana Costa"));
    // Enter on a row: that record.
    prompter.onDialog([](QDialog* d) {
        auto* dialog = static_cast<TformPesqDesligamentos*>(d);
        QTest::keyClicks(child<QLineEdit>(dialog, "txtNome"), QStringLiteral("zec"));
        QTest::keyClick(child<QLineEdit>(dialog, "txtNome"), Qt::Key_Return);
        return dialog->result();
    });
    child<QToolButton>(form, "btnProcura")->click();
    // The editor moves to record 4, and no search dialog instance is left afterwards.
    EXPECT_EQ(child<dbui::DBEdit>(form, "txtFuncionario")->text(), QStringLiteral("Zeca Lima"));
    EXPECT_EQ(form->tbCadastro->value(QStringLiteral("Desligamento_ID")).toInt(), 4);
    EXPECT_EQ(forms::instance<TformPesqDesligamentos>(), nullptr);

    // Escape on a list of rows: no move.
    prompter.onDialog([](QDialog* d) {
        // Escape closes the dialog without a choice, so the editor stays on record 4.
        QTest::keyClick(child<QLineEdit>(static_cast<TformPesqDesligamentos*>(d), "txtNome"), Qt::Key_Escape);
        return d->result();
    });
    child<QToolButton>(form, "btnProcura")->click();
    EXPECT_EQ(child<dbui::DBEdit>(form, "txtFuncionario")->text(), QStringLiteral("Zeca Lima"));

    // Enter on an empty result: no choice, no move.
    prompter.onDialog([](QDialog* d) {
        auto* dialog = static_cast<TformPesqDesligamentos*>(d);
        // "ninguem" matches no row, and Return is pressed in another filter box: with an empty
        // grid nothing is chosen and the editor keeps record 4.
        QTest::keyClicks(child<QLineEdit>(dialog, "txtNome"), QStringLiteral("ninguem"));
        QTest::keyClick(child<QLineEdit>(dialog, "txtEmpresa"), Qt::Key_Return);
        return dialog->result();
    });
    child<QToolButton>(form, "btnProcura")->click();
    EXPECT_EQ(form->tbCadastro->value(QStringLiteral("Desligamento_ID")).toInt(), 4);
    EXPECT_EQ(child<dbui::DBEdit>(form, "txtFuncionario")->text(), QStringLiteral("Zeca Lima"));
}

// The editor's and the search dialog's controls carry their names and captions, and a
// double click on a row chooses it as Enter does.
TEST_F(DismissalsRegister, ControlsAreNamedAndADoubleClickChooses)
{
    openEditor();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Cadastro de Desligamentos"));
    struct Campo {
        const char* name;
        const char* label;
    };
    const Campo campos[] = {
        {"txtFuncionario", "Nome do Funcionário"},
        {"txtEmpresa", "Empresa"},
        {"txtEscritorio", "Escritório"},
        {"txtContato", "Pessoa para Contato"},
        {"txtTelefoneContato", "Telefone para Contato"},
        {"dtDataCancelamento", "Data Desligamento"},
    };
    // Captions are looked up through QFormLayout::labelForField, so each one must be the label
    // paired with that field in the detail panel, not just any label with that text.
    auto* layout = qobject_cast<QFormLayout*>(child<QWidget>(form, "PainelDetalhe")->layout());
    ASSERT_TRUE(layout);
    for (const Campo& c : campos) {
        SCOPED_TRACE(c.name);
        auto* w = form->findChild<QWidget*>(QString::fromLatin1(c.name));
        ASSERT_TRUE(w);
        auto* label = qobject_cast<QLabel*>(layout->labelForField(w));
        ASSERT_TRUE(label);
        EXPECT_EQ(label->text(), QString::fromUtf8(c.label));
    }

    // The lambda captures by reference, and its EXPECTs run inside the modal dialog's callback
    // before btnProcura's click returns.
    prompter.onDialog([&](QDialog* d) {
        auto* dialog = static_cast<TformPesqDesligamentos*>(d);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Pesquisa de Desligamentos"));
        // Label6 reads 4 as the dialog opens, the count of every row before any filter.
        const std::pair<const char*, const char*> captions[] = {{"Label5", "Quantidade de registros encontrados:"},
                                                                {"Label6", "4"}};
        for (const auto& [name, text] : captions) {
            auto* label = dialog->findChild<QLabel*>(QString::fromLatin1(name));
            EXPECT_TRUE(label && label->text() == QString::fromUtf8(text)) << name;
        }
        EXPECT_TRUE(dialog->findChild<db::Dataset*>(QStringLiteral("qrPesquisa")));
        EXPECT_EQ(child<QPushButton>(dialog, "BitBtn1")->text(), QStringLiteral("&Refazer Pesquisa"));
        EXPECT_EQ(child<QPushButton>(dialog, "btnSair")->text(), QStringLiteral("&Fechar Pesquisa"));
        // The current index is set first, then doubleClicked is emitted for model row 2, the third
        // row by name. The choice must match what Enter does on that row.
        const QModelIndex third = child<dbui::DBGrid>(dialog, "DBGrid1")->model()->index(2, 0);
        child<dbui::DBGrid>(dialog, "DBGrid1")->setCurrentIndex(third);
        Q_EMIT child<dbui::DBGrid>(dialog, "DBGrid1")->doubleClicked(third);
        return dialog->result();
    });
    child<QToolButton>(form, "btnProcura")->click();
    // Ordered by name: Silas, Silvana, Sílvio, Zeca; the third row is Sílvio.
    EXPECT_EQ(form->tbCadastro->value(QStringLiteral("Desligamento_ID")).toInt(), 3);
    EXPECT_EQ(child<dbui::DBEdit>(form, "txtFuncionario")->text(), QStringLiteral("Sílvio Dias"));
}
