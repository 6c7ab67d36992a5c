// The back of the slips: its title per contribution type, the copies, the union as sender, and
// nothing printed while no type is chosen.
#include "slips_helpers.h"

#include "core/forms/FormOpener.h"
#include "platform/db/Database.h"
#include "platform/report/Output.h"
#include "platform/ui/Clock.h"
#include "slips/VersoGuias.h"
#include "support/FakePrinters.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace slips;
using testing_support::child;
using testing_support::FakePrompter;

namespace {

// Fixture for every test here: a fresh temporary database and a fixed clock, so what the form
// takes from the current moment is the same on each run.
class Verso : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock is pinned before any form is built, because the form reads it when it is made.
        sysclock::setNow(QDateTime(QDate(2024, 6, 3), QTime(8, 0)));
        // This UPDATE changes every Sindicato row; the name, short name and street set here are
        // the texts later searched for in the printed PDF.
        db::exec(QStringLiteral("UPDATE Sindicato SET Nome = 'Sindicato dos Exemplos', NomeAbrv = 'SINDEXEMPLO', "
                                "Endereco = 'Rua das Flores', Numero = '100', Bairro = 'Centro', CEP = '01000-000'"));
    }
    // An empty QDateTime is passed to undo the fixed clock set in SetUp, so later tests are not
    // pinned to it.
    void TearDown() override { sysclock::setNow(QDateTime()); }
    // As a fixture member it is built before SetUp runs and destroyed after TearDown, so SetUp's
    // UPDATE always finds the database open.
    testing_support::TempDatabase database;
};

} // namespace

// Table-driven: types 0 to 3 each give their own titled year, and any type outside that range (-1
// or 4) gives an empty title.
TEST_F(Verso, TitlePerContributionType)
{
    const struct {
        int tipo;
        const char* titulo;
    } casos[] = {
        {0, "CONTRIBUIÇÃO ASSOCIATIVA - 2024"},
        {1, "CONTRIBUIÇÃO CONFEDERATIVA - 2024"},
        {2, "CONTRIBUIÇÃO NEGOCIAL - 2024"},
        {3, "CONTRIBUIÇÃO SINDICAL - 2024"},
        {-1, ""},
        {4, ""},
    };
    // Streaming c.tipo names the failing case in the message.
    for (const auto& c : casos)
        EXPECT_EQ(tituloVerso(c.tipo, 2024), QString::fromUtf8(c.titulo)) << c.tipo;
}

TEST_F(Verso, FormPrintsItsCopiesOrNothingWithoutAType)
{
    // Both fakes exist before the form is made and clicked; the test reads the message box and the
    // print jobs from them.
    FakePrompter prompter;
    testing_support::FakePrinters printers;
    // The unique_ptr deletes the form when the test ends.
    std::unique_ptr<TfrmVersoGuias> forma(forms::make<TfrmVersoGuias>());
    TfrmVersoGuias& f = *forma;
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Impressão do verso das guias"));
    EXPECT_EQ(child<QGroupBox>(&f, "RadioGroup1")->title(), QStringLiteral("Tipo de Contribuição"));
    QStringList itens;
    for (QRadioButton* b : child<QGroupBox>(&f, "RadioGroup1")->findChildren<QRadioButton*>())
        itens << b->text();
    EXPECT_EQ(itens,
              (QStringList{QStringLiteral("&Associativa"), QStringLiteral("&Confederativa"), QStringLiteral("&Negocial"),
                           QStringLiteral("&Sindical")}));
    // A tipo() of -1 means no radio button is checked at the start, which is why the first print
    // click below prints nothing.
    EXPECT_EQ(f.tipo(), -1);
    EXPECT_EQ(child<QSpinBox>(&f, "SpinEdit1")->value(), 1);
    EXPECT_EQ(child<QSpinBox>(&f, "SpinEdit1")->minimum(), 1);
    // 2024 is the year of the clock fixed in SetUp.
    EXPECT_EQ(child<QSpinBox>(&f, "SpinEdit2")->value(), 2024);
    EXPECT_EQ(child<QSpinBox>(&f, "SpinEdit2")->minimum(), 1990);
    EXPECT_EQ(child<QSpinBox>(&f, "SpinEdit2")->maximum(), 2050);

    // No type: an information box without text, and nothing printed.
    child<QToolButton>(&f, "btnImprime")->click();
    // ASSERT stops the test when no box or several appeared, since first() below needs exactly
    // one.
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown().first().icon, ui::Icon::Information);
    EXPECT_TRUE(prompter.lastText().isEmpty());
    EXPECT_TRUE(printers.jobs().isEmpty());

    // Negocial with 3 copies for 2025: the PDF should have 3 pages, each titled CONTRIBUIÇÃO
    // NEGOCIAL - 2025, as tituloVerso(2, 2025) gives.
    child<QRadioButton>(&f, "rbNegocial")->click();
    child<QSpinBox>(&f, "SpinEdit1")->setValue(3);
    child<QSpinBox>(&f, "SpinEdit2")->setValue(2025);
    child<QToolButton>(&f, "btnImprime")->click();
    ASSERT_EQ(printers.jobs().size(), 1);
    EXPECT_EQ(printers.jobs().first().jobName, QStringLiteral("Verso das Guias"));
    const QString pdf = printers.jobs().first().pdfFile;
    EXPECT_EQ(slips_testing::pdfPages(pdf), 3);
    // Blank runs are merged so phrases of several words match however pdftotext spaced them.
    const QString texto = slips_testing::simplified(slips_testing::pdfText(pdf));
    EXPECT_EQ(texto.count(QStringLiteral("CONTRIBUIÇÃO NEGOCIAL - 2025")), 3);
    for (const char* t :
         {"DESTINATÁRIO", "REMETENTE", "Para uso dos CORREIOS", "Sindicato dos Exemplos", "SINDEXEMPLO", "Rua das Flores",
          "Mudou-se", "Não existe o nº Indicado", "Falecido", "Reintegrado ao Serviço Postal em:", "Visto Responsável"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t;

    // "&Visualizar" opens the preview and prints nothing.
    bool previa = false;
    // The handler answers Rejected so the dialog closes at once; previa records whether the dialog
    // shown was a report::PreviewDialog.
    prompter.onDialog([&previa](QDialog* d) {
        previa = qobject_cast<report::PreviewDialog*>(d) != nullptr;
        return int(QDialog::Rejected);
    });
    child<QToolButton>(&f, "btVisualiza")->click();
    EXPECT_TRUE(previa);
    // Still one job: previewing adds no print job.
    EXPECT_EQ(printers.jobs().size(), 1);
}

TEST_F(Verso, PagesAreAlikeAndHoldTheUnionAsSender)
{
    // The query only yields a one-row record with the column names documentoVerso reads, so pages
    // are built without the union's tables.
    QSqlQuery q = db::exec(QStringLiteral("SELECT 'SINDEXEMPLO' AS NomeAbrv, 'Rua das Flores, 100' AS EndCompleto2, "
                                          "'São Paulo - SP' AS MunicipioUF, '01000-000 - Centro' AS CEPBairro, "
                                          "'Sindicato dos Exemplos' AS Nome, NULL AS Logotipo"));
    ASSERT_TRUE(q.next());
    // Type 1 for 2023 with 2 copies: two pages, each titled CONTRIBUIÇÃO CONFEDERATIVA - 2023.
    const report::Document doc = documentoVerso(q.record(), tituloVerso(1, 2023), 2);
    EXPECT_EQ(doc.name, QStringLiteral("Verso das Guias"));
    ASSERT_EQ(doc.pageCount(), 2);
    QStringList pagina1;
    QStringList pagina2;
    // Only text items are gathered, page by page, in the order they were placed.
    for (const report::Item& i : doc.pages.at(0).items)
        if (const auto* t = std::get_if<report::TextItem>(&i.data))
            pagina1 << t->text;
    for (const report::Item& i : doc.pages.at(1).items)
        if (const auto* t = std::get_if<report::TextItem>(&i.data))
            pagina2 << t->text;
    // Equal lists mean both copies carry the same texts in the same order.
    EXPECT_EQ(pagina1, pagina2);
    for (const char* t : {"CONTRIBUIÇÃO CONFEDERATIVA - 2023", "SINDEXEMPLO", "Rua das Flores, 100", "São Paulo - SP",
                          "01000-000 - Centro", "Sindicato dos Exemplos"})
        EXPECT_TRUE(pagina1.contains(QString::fromUtf8(t))) << t;
    // Ten tick boxes in two columns, inside the postal box.
    int caixas = 0;
    // A box counts when it is 4 wide, its left edge is at 28 or 85 (the two columns), and it lies
    // between y 115 and 154.
    for (const report::Item& i : doc.pages.at(0).items)
        if (const auto* b = std::get_if<report::BoxItem>(&i.data))
            if (b->rect.width() == 4 && (b->rect.x() == 28 || b->rect.x() == 85) && b->rect.y() > 115 && b->rect.bottom() < 154)
                ++caixas;
    EXPECT_EQ(caixas, 10);
}
