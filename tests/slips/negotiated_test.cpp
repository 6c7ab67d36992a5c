// The negotiated agreements register with its search, and the yearly window of the negotiated
// contribution, driven as a clerk would.
#include "core/data/Session.h"
#include "core/forms/FormOpener.h"
#include "platform/db/Database.h"
#include "platform/dbui/DBGrid.h"
#include "slips/CadAcordos.h"
#include "slips/CadParamNegocial.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

using testing_support::child;
using testing_support::FakePrompter;
using testing_support::TempDatabase;

namespace {

// The fixture sets the session's user level to 9 and seeds two active employers, 17 "Metalúrgica
// Alfa" and 18 "Beta Comércio". The forms are held in QPointer, so TearDown deletes only what a
// test created and still exists. TearDown runs before the members are destroyed, so the forms go
// before the temporary database.
class Negotiated : public ::testing::Test {
protected:
    void SetUp() override
    {
        session().NivelUsuario = 9;
        const std::pair<int, const char*> empresas[] = {{17, "Metalúrgica Alfa"}, {18, "Beta Comércio"}};
        for (const auto& [id, nome] : empresas)
            db::exec(QStringLiteral("INSERT INTO Patronais (Patronal_ID, RazaoSocial, Ativo) VALUES (?, ?, 1)"),
                     {id, QString::fromUtf8(nome)});
    }
    void TearDown() override
    {
        delete acordos.data();
        delete parametros.data();
    }
    template <class F> void mostra(F* form)
    {
        // The form is shown, made active, and waited on so that setFocus and the simulated key
        // clicks reach its widgets. The wait's result is ignored.
        form->show();
        QApplication::setActiveWindow(form);
        (void)QTest::qWaitForWindowActive(form);
    }
    void digita(QLineEdit* edit, const QString& texto)
    {
        // Selecting all first makes the typed text replace the field's contents rather than append
        // to them.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, texto);
    }
    TempDatabase database;
    FakePrompter prompter;
    QPointer<TformCadAcordos> acordos;
    QPointer<TformCadParamNegocial> parametros;
};

} // namespace

TEST_F(Negotiated, AgreementMonthsNeedAnEmployerAndAreFoundAgain)
{
    acordos = forms::create<TformCadAcordos>();
    mostra(acordos.data());
    EXPECT_EQ(acordos->windowTitle(), QStringLiteral("Cadastro de Acordos"));
    child<QToolButton>(acordos, "btnNovo")->click();
    // Dates are typed as bare digits: "15032025" is stored as 2025-03-15.
    digita(child<dbui::DBDateEdit>(acordos, "RzDBDateTimeEdit1"), QStringLiteral("15032025"));
    child<QPushButton>(acordos, "btnGrava")->click();
    // Saving without an employer is refused with this message, and the record stays in Insert so
    // the clerk can finish it.
    EXPECT_EQ(prompter.lastText(), QStringLiteral("O campo Patronal é de preenchimento obrigatório!"));
    EXPECT_EQ(acordos->tbCadastro->state(), db::Dataset::Insert);
    digita(child<dbui::DBEdit>(acordos, "DBEdit2"), QStringLiteral("18"));
    prompter.clear();
    child<QPushButton>(acordos, "btnGrava")->click();
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join(u'|').toStdString();
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT Patronal_ID || '/' || Periodo FROM Acordos")).toString(),
              QStringLiteral("18/2025-03-15"));
    EXPECT_EQ(child<dbui::DBLookupCombo>(acordos, "lcbPatronal")->currentText(), QStringLiteral("Beta Comércio"));
    db::exec(QStringLiteral("INSERT INTO Acordos (Patronal_ID, Periodo) VALUES (17, '2025-01-10'), (17, '2025-06-10')"));
    acordos->tbCadastro->refresh();

    // The search lists by employer and period, narrows by name, orders by the clicked title; Escape
    // still moves the editor to the current row.
    prompter.onDialog([](QDialog* d) {
        // The search first lists rows by employer, then by period. Clicking RazaoSocial puts 18
        // "Beta Comércio" first. Typing "Meta" keeps the two rows of employer 17. After moving to
        // the second of them, Escape still leaves the editor on 2025-06-10.
        auto* p = static_cast<TfrmPesqAcordos*>(d);
        EXPECT_EQ(p->windowTitle(), QStringLiteral("Pesquisa de Acordos"));
        QStringList linhas;
        for (int i = 0; i < p->qrPesquisa->recordCount(); ++i)
            linhas << child<dbui::DBGrid>(p, "DBGrid1")->cellText(i, 0) + u'|'
                    + child<dbui::DBGrid>(p, "DBGrid1")->cellText(i, 2);
        EXPECT_EQ(
            linhas,
            (QStringList{QStringLiteral("17|10/01/2025"), QStringLiteral("17|10/06/2025"), QStringLiteral("18|15/03/2025")}));
        p->DBGrid1TitleClick(QStringLiteral("RazaoSocial"));
        EXPECT_EQ(child<dbui::DBGrid>(p, "DBGrid1")->cellText(0, 0), QStringLiteral("18"));
        p->DBGrid1TitleClick(QStringLiteral("Periodo"));
        EXPECT_EQ(child<dbui::DBGrid>(p, "DBGrid1")->cellText(2, 2), QStringLiteral("10/06/2025"));
        child<QLineEdit>(p, "Edit2")->setText(QStringLiteral("Meta"));
        EXPECT_EQ(p->qrPesquisa->recordCount(), 2);
        p->qrPesquisa->moveTo(1);
        QTest::keyClick(child<QLineEdit>(p, "Edit2"), Qt::Key_Escape);
        return p->result();
    });
    child<QToolButton>(acordos, "btnProcura")->click();
    EXPECT_EQ(acordos->tbCadastro->value(QStringLiteral("Patronal_ID")).toInt(), 17);
    EXPECT_EQ(acordos->tbCadastro->value(QStringLiteral("Periodo")).toString(), QStringLiteral("2025-06-10"));
}

TEST_F(Negotiated, YearlyWindowEndsElevenMonthsLater)
{
    // The 2023 year is seeded so the second part can type an existing year.
    db::exec(QStringLiteral("INSERT INTO ParamNegocial (Ano, PeriodoIni, PeriodoFim) VALUES (2023, '2023-05-01', '2024-04-01')"));
    parametros = forms::create<TformCadParamNegocial>();
    mostra(parametros.data());
    EXPECT_EQ(parametros->windowTitle(), QStringLiteral("Cadastro de Parâmetros da Contribuição Negocial"));
    child<QToolButton>(parametros, "btnNovo")->click();
    digita(child<dbui::DBEdit>(parametros, "DBEdit2"), QStringLiteral("2024"));
    // The month field takes month and year, so "032024" is March 2024. Leaving it fills the end as
    // February 2025, eleven months later, and both are stored as first-of-month dates.
    digita(child<dbui::DBDateEdit>(parametros, "dtIni"), QStringLiteral("032024"));
    child<dbui::DBDateEdit>(parametros, "dtFim")->setFocus(); // leaving the first month
    EXPECT_EQ(child<dbui::DBDateEdit>(parametros, "dtFim")->text(), QStringLiteral("02/2025"));
    child<QPushButton>(parametros, "btnGrava")->click();
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join(u'|').toStdString();
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT PeriodoIni || '/' || PeriodoFim FROM ParamNegocial WHERE Ano = 2024")).toString(),
              QStringLiteral("2024-03-01/2025-02-01"));

    // An existing year typed into a new record shows that year in edit.
    child<QToolButton>(parametros, "btnNovo")->click();
    // Typing year 2023 into a new record switches the dataset to Edit and loads that year's May
    // 2023 start.
    digita(child<dbui::DBEdit>(parametros, "DBEdit2"), QStringLiteral("2023"));
    child<dbui::DBDateEdit>(parametros, "dtIni")->setFocus();
    EXPECT_EQ(parametros->tbCadastro->state(), db::Dataset::Edit);
    EXPECT_EQ(child<dbui::DBDateEdit>(parametros, "dtIni")->text(), QStringLiteral("05/2023"));
    child<QPushButton>(parametros, "btnCancela")->click();

    // No year: refused by the year's own check, which the save runs first as leaving it would.
    child<QToolButton>(parametros, "btnNovo")->click();
    // With no year, saving runs the year's own check first and is refused. The record stays in
    // Insert.
    child<QPushButton>(parametros, "btnGrava")->click();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Este campo não pode conter um valor nulo!"));
    EXPECT_EQ(parametros->tbCadastro->state(), db::Dataset::Insert);
}
