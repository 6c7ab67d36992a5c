#include "core/data/Session.h"
#include "core/forms/FormOpener.h"
#include "platform/dbui/DBGrid.h"
#include "registries/members/CadDesligamentos.h"
#include "registries/members/PesqDesligamentos.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"

#include <QApplication>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

using testing_support::FakePrompter;
using testing_support::TempDatabase;

namespace {

class DismissalsRegister : public ::testing::Test {
protected:
    void SetUp() override
    {
        session().NivelUsuario = 9;
        session().Retorno.clear();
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
        for (const QVariantList& r : rows)
            db::exec(QStringLiteral("INSERT INTO Desligamentos (Desligamento_ID, Funcionario, Empresa, Escritorio, Contato) "
                                    "VALUES (?, ?, ?, ?, ?)"),
                     r);
    }
    void TearDown() override { delete form.data(); }
    void openEditor()
    {
        form = forms::create<TformCadDesligamentos>();
        form->show();
        QApplication::setActiveWindow(form);
        (void)QTest::qWaitForWindowActive(form);
    }
    TempDatabase database;
    FakePrompter prompter;
    QPointer<TformCadDesligamentos> form;
};

QStringList listed(TformPesqDesligamentos* dialog, int column)
{
    QStringList out;
    for (int r = 0; r < dialog->DBGrid1->datasetModel()->rowCount(); ++r)
        out << dialog->DBGrid1->cellText(r, column);
    return out;
}

} // namespace

TEST_F(DismissalsRegister, EditsTakeNoMoreThanTheirColumnHolds)
{
    openEditor();
    const QList<std::pair<QLineEdit*, int>> sizes{{form->txtFuncionario, 80},
                                                  {form->txtEmpresa, 80},
                                                  {form->txtEscritorio, 80},
                                                  {form->txtContato, 30},
                                                  {form->txtTelefoneContato, 15}};
    for (const auto& [edit, size] : sizes)
        EXPECT_EQ(edit->maxLength(), size) << edit->objectName().toStdString();
}

TEST_F(DismissalsRegister, SavingWithoutTheEmployeeNameIsRefused)
{
    openEditor();
    form->btnNovo->click();
    EXPECT_EQ(QApplication::focusWidget(), form->txtFuncionario);
    QTest::keyClicks(form->txtEmpresa, QStringLiteral("Empresa X"));
    form->btnGrava->click();
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown()[0].text, QStringLiteral("O campo Nome do Funcionário é de preenchimento obrigatório!"));
    EXPECT_EQ(prompter.shown()[0].title, QStringLiteral("Atenção"));
    EXPECT_EQ(prompter.shown()[0].icon, ui::Icon::Warning);
    EXPECT_EQ(QApplication::focusWidget(), form->txtFuncionario);
    EXPECT_EQ(form->tbCadastro->state(), db::Dataset::Insert);

    QTest::keyClicks(form->txtFuncionario, QStringLiteral("Novo Nome"));
    form->dtDataCancelamento->setFocus();
    form->dtDataCancelamento->home(false);
    QTest::keyClicks(form->dtDataCancelamento, QStringLiteral("05032016"));
    form->btnGrava->click();
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT DataDesligamento FROM Desligamentos WHERE Desligamento_ID = 5")).toString(),
              QStringLiteral("2016-03-05"));
    EXPECT_FALSE(form->btnImprime->isEnabled());
    // An empty date stays empty.
    form->btnAltera->click();
    form->dtDataCancelamento->clearDate();
    form->btnGrava->click();
    EXPECT_TRUE(db::scalar(QStringLiteral("SELECT DataDesligamento FROM Desligamentos WHERE Desligamento_ID = 5")).isNull());
}

TEST_F(DismissalsRegister, SearchFiltersCombineAndTitlesOrder)
{
    TformPesqDesligamentos dialog;
    dialog.Pesquisa(QStringLiteral("Funcionario"));
    EXPECT_EQ(dialog.Label6->text(), QStringLiteral("4"));
    QTest::keyClicks(dialog.txtNome, QStringLiteral("Sil"));
    QTest::keyClicks(dialog.txtEmpresa, QStringLiteral("Trans"));
    EXPECT_EQ(listed(&dialog, 0), (QStringList{QStringLiteral("Silvana Costa"), QStringLiteral("Sílvio Dias")}));
    EXPECT_EQ(dialog.Label6->text(), QStringLiteral("2"));
    Q_EMIT dialog.DBGrid1->horizontalHeader()->sectionClicked(1); // "Empresa"
    EXPECT_EQ(listed(&dialog, 1), (QStringList{QStringLiteral("Trans Gama"), QStringLiteral("Transportes Alfa")}));
    QTest::keyClicks(dialog.txtContato, QStringLiteral("zz'"));
    EXPECT_EQ(dialog.Label6->text(), QStringLiteral("0"));
    dialog.BitBtn1->click();
    EXPECT_EQ(dialog.Label6->text(), QStringLiteral("4"));
    EXPECT_TRUE(dialog.txtNome->text().isEmpty());
}

TEST_F(DismissalsRegister, EditorLocatesWhatTheSearchReturns)
{
    openEditor();
    EXPECT_EQ(form->txtFuncionario->text(), QStringLiteral("Silvana Costa"));
    // Enter on a row: that record.
    prompter.onDialog([](QDialog* d) {
        auto* dialog = static_cast<TformPesqDesligamentos*>(d);
        QTest::keyClicks(dialog->txtNome, QStringLiteral("zec"));
        QTest::keyClick(dialog->txtNome, Qt::Key_Return);
        return int(QDialog::Accepted);
    });
    form->btnProcura->click();
    EXPECT_EQ(form->txtFuncionario->text(), QStringLiteral("Zeca Lima"));
    EXPECT_EQ(session().Retorno, QStringLiteral("4"));
    EXPECT_EQ(forms::instance<TformPesqDesligamentos>(), nullptr);

    // Escape: no move, even with a key left in Retorno by another search.
    session().Retorno = QStringLiteral("2");
    prompter.onDialog([](QDialog* d) {
        QTest::keyClick(static_cast<TformPesqDesligamentos*>(d)->txtNome, Qt::Key_Escape);
        return int(QDialog::Rejected);
    });
    form->btnProcura->click();
    EXPECT_EQ(form->txtFuncionario->text(), QStringLiteral("Zeca Lima"));

    // Enter on an empty result: an empty Retorno, no move.
    prompter.onDialog([](QDialog* d) {
        auto* dialog = static_cast<TformPesqDesligamentos*>(d);
        QTest::keyClicks(dialog->txtNome, QStringLiteral("ninguem"));
        QTest::keyClick(dialog->txtEmpresa, Qt::Key_Return);
        return int(QDialog::Accepted);
    });
    form->btnProcura->click();
    EXPECT_EQ(session().Retorno, QString());
    EXPECT_EQ(form->txtFuncionario->text(), QStringLiteral("Zeca Lima"));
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
    auto* layout = qobject_cast<QFormLayout*>(form->PainelDetalhe->layout());
    ASSERT_TRUE(layout);
    for (const Campo& c : campos) {
        SCOPED_TRACE(c.name);
        auto* w = form->findChild<QWidget*>(QString::fromLatin1(c.name));
        ASSERT_TRUE(w);
        auto* label = qobject_cast<QLabel*>(layout->labelForField(w));
        ASSERT_TRUE(label);
        EXPECT_EQ(label->text(), QString::fromUtf8(c.label));
    }

    prompter.onDialog([&](QDialog* d) {
        auto* dialog = static_cast<TformPesqDesligamentos*>(d);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Pesquisa de Desligamentos"));
        const std::pair<const char*, const char*> captions[] = {{"Label5", "Quantidade de registros encontrados:"},
                                                                {"Label6", "4"}};
        for (const auto& [name, text] : captions) {
            auto* label = dialog->findChild<QLabel*>(QString::fromLatin1(name));
            EXPECT_TRUE(label && label->text() == QString::fromUtf8(text)) << name;
        }
        EXPECT_TRUE(dialog->findChild<db::Dataset*>(QStringLiteral("qrPesquisa")));
        EXPECT_EQ(dialog->BitBtn1->text(), QStringLiteral("&Refazer Pesquisa"));
        EXPECT_EQ(dialog->btnSair->text(), QStringLiteral("&Fechar Pesquisa"));
        const QModelIndex third = dialog->DBGrid1->model()->index(2, 0);
        dialog->DBGrid1->setCurrentIndex(third);
        Q_EMIT dialog->DBGrid1->doubleClicked(third);
        return dialog->result();
    });
    form->btnProcura->click();
    // Ordered by name: Silas, Silvana, Sílvio, Zeca; the third row is Sílvio.
    EXPECT_EQ(session().Retorno, QStringLiteral("3"));
    EXPECT_EQ(form->txtFuncionario->text(), QStringLiteral("Sílvio Dias"));
}
