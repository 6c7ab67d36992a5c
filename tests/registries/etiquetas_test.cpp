// Member labels (dot-matrix two across and the 6180 sheet) and loose labels: the query, the
// label lines, golden dot-matrix pages, the sheet's geometry and the forms.
#include "core/forms/FormOpener.h"
#include "core/forms/LookupCombo.h"
#include "listagens_helpers.h"
#include "platform/dbui/CheckList.h"
#include "platform/ui/Clock.h"
#include "registries/labels/RelEtiqSoc.h"
#include "support/FakePrinters.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using testing_support::child;

using namespace listagens;

namespace {

// The same Municipio_ID keys as in the address-label tests. They print as "Arcoverde - PE" and
// "Recife - PE".
constexpr int arcoverde = 2601201;
constexpr int recife = 2611606;

// Members of Tipo_ID 0 are listed when active. Those of Tipo_ID 1 must also not be cancelled,
// which is why Fábio (6) is left out and Gabi (7) kept. Eva (5) is inactive.
class Etiquetas : public ::testing::Test {
protected:
    void SetUp() override
    {
        runAll(QStringLiteral("INSERT INTO Patronais (Patronal_ID, RazaoSocial, Ativo) VALUES (?, ?, 1)"),
               {{1, "Alfa Ltda"}, {2, "Beta SA"}});
        // Carla has no CEP or district, and Davi has no employment row at all, yet the "all" case
        // still lists him. Only Ana has a business address.
        runAll(QStringLiteral("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, Ativo, Cancelado, Endereco, Numero, Complemento, "
                              "CEP, Bairro, Municipio_ID, EnderecoComercial, NumeroComercial, CEPComercial, BairroComercial, "
                              "MunicipioComercial_ID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {{0, 1, "Ana Souza", 1, 0, "Rua A", "10", "Apto 1", "56500-000", "Centro", arcoverde, "Av B", "200", "50000-000",
                 "Boa Vista", recife},
                {0, 2, "Bruno Lima", 1, 0, "Rua C", QVariant(), QVariant(), "50000-100", "Derby", recife, QVariant(), QVariant(),
                 QVariant(), QVariant(), QVariant()},
                {0, 3, "Carla Dias", 1, 0, "Rua D", "1", QVariant(), QVariant(), QVariant(), recife, QVariant(), QVariant(),
                 QVariant(), QVariant(), QVariant()},
                {0, 4, "Davi Rocha", 1, 0, "Rua E", "5", QVariant(), "56500-100", "Sul", arcoverde, QVariant(), QVariant(),
                 QVariant(), QVariant(), QVariant()},
                {0, 5, "Eva Prado", 0, 0, "Rua F", "6", QVariant(), QVariant(), QVariant(), arcoverde, QVariant(), QVariant(),
                 QVariant(), QVariant(), QVariant()},
                {1, 6, "Fábio Melo", 1, 1, "Rua G", "7", QVariant(), QVariant(), QVariant(), arcoverde, QVariant(), QVariant(),
                 QVariant(), QVariant(), QVariant()},
                {1, 7, "Gabi Reis", 1, 0, "Rua H", "8", QVariant(), QVariant(), QVariant(), arcoverde, QVariant(), QVariant(),
                 QVariant(), QVariant(), QVariant()}});
        // Bruno has two open employments, so he appears twice in the list and on the printed page.
        runAll(QStringLiteral("INSERT INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID, DataAdmissao, DataDemissao) "
                              "VALUES (?, ?, ?, ?, ?)"),
               {{0, 1, 1, "2020-01-01", QVariant()},
                {0, 2, 1, "2020-01-01", QVariant()}, // two current employers
                {0, 2, 2, "2021-01-01", QVariant()},
                {0, 3, 1, "2010-01-01", "2015-01-01"}}); // every employment ended: not listed
    }

    // Gives one "Socio_ID|Nome" string per query row, in query order.
    static QStringList names(const FiltroEtiqSoc& f) { return joined(rows(ConsultaEtiqSoc(f)), {"Socio_ID", "Nome"}); }

    testing_support::TempDatabase database;
    testing_support::FakePrompter prompter;
};

TEST_F(Etiquetas, WhoIsListed)
{
    struct Case {
        const char* name;
        // Initialized by position: Tipo, business address flag, employer, town, then number
        // ordering. Only the patronal and comercial names appear in the code.
        FiltroEtiqSoc filter;
        QStringList expected;
    } cases[] = {
        {"all", {}, {"1|Ana Souza", "2|Bruno Lima", "2|Bruno Lima", "4|Davi Rocha"}},
        {"by number", {0, false, {}, {}, true}, {"1|Ana Souza", "2|Bruno Lima", "2|Bruno Lima", "4|Davi Rocha"}},
        {"one employer", {0, false, 2, {}, false}, {"2|Bruno Lima"}},
        {"residential town", {0, false, {}, recife, false}, {"2|Bruno Lima", "2|Bruno Lima"}},
        {"business town", {0, true, {}, recife, false}, {"1|Ana Souza"}},
        {"user members not cancelled", {1, false, {}, {}, false}, {"7|Gabi Reis"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(names(c.filter), c.expected) << c.name;
    // The employer text must not be spliced into the SQL.
    FiltroEtiqSoc hostile;
    hostile.patronal = QStringLiteral("1 OR 1=1");
    EXPECT_FALSE(ConsultaEtiqSoc(hostile).sql.contains(QStringLiteral("1=1")));
}

// A member label has four lines and no contact line. Missing number and complement leave just the
// street, as in "Rua C".
TEST_F(Etiquetas, LabelLines)
{
    const QList<report::Row> residential = rows(ConsultaEtiqSoc({}));
    EXPECT_EQ(EtiquetaSocio(residential[0]),
              QStringList({"Ana Souza", "Rua A, 10 Apto 1", "Arcoverde - PE", "56500-000 - Bairro : Centro"}));
    EXPECT_EQ(EtiquetaSocio(residential[1]), QStringList({"Bruno Lima", "Rua C", "Recife - PE", "50000-100 - Bairro : Derby"}));
    FiltroEtiqSoc business;
    business.comercial = true;
    // The business address uses the commercial columns, which have no complement, so Ana's line is
    // "Av B, 200" without "Apto 1".
    EXPECT_EQ(EtiquetaSocio(rows(ConsultaEtiqSoc(business))[0]),
              QStringList({"Ana Souza", "Av B, 200", "Recife - PE", "50000-000 - Bairro : Boa Vista"}));
}

TEST_F(Etiquetas, DotMatrixGoldenPageTwoAcross)
{
    auto* form = forms::make<TformRelEtiqSoc>();
    // Four rows: Ana, Bruno twice, and Davi.
    ASSERT_EQ(child<dbui::CheckList>(form, "lvEtiq")->topLevelItemCount(), 4);
    EXPECT_EQ(child<dbui::CheckList>(form, "lvEtiq")->topLevelItem(0)->text(0), QStringLiteral("000001"));
    EXPECT_EQ(child<dbui::CheckList>(form, "lvEtiq")->topLevelItem(0)->text(1), QStringLiteral("Ana Souza"));
    EXPECT_TRUE(child<QRadioButton>(form, "ckMatricial")->isChecked());
    // Nothing starts ticked, so CheckBox1 ticks all four rows before printing.
    child<QCheckBox>(form, "CheckBox1")->click();
    child<QToolButton>(form, "ToolButton2")->click();
    const QList<textprint::TextPage>& pages = form->rpRelatorio.pages();
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0].lines, 96);
    EXPECT_EQ(pages[0].columns, 136);
    QStringList got;
    for (int i = 1; i <= 17; ++i)
        got << trimmedEnd(pages[0].line(i));
    const QStringList expected = {
        at({{1, "Ana Souza"}, {63, "Bruno Lima"}}),
        at({{1, "Rua A, 10 Apto 1"}, {63, "Rua C"}}),
        at({{1, "Arcoverde - PE"}, {63, "Recife - PE"}}),
        at({{1, "56500-000 - Bairro : Centro"}, {63, "50000-100 - Bairro : Derby"}}),
        QString(),
        QString(),
        QString(),
        QString(),
        at({{1, "Bruno Lima"}, {63, "Davi Rocha"}}),
        at({{1, "Rua C"}, {63, "Rua E, 5"}}),
        at({{1, "Recife - PE"}, {63, "Arcoverde - PE"}}),
        at({{1, "50000-100 - Bairro : Derby"}, {63, "56500-100 - Bairro : Sul"}}),
        QString(),
        QString(),
        QString(),
        QString(),
        QString(),
    };
    EXPECT_EQ(got, expected);

    // Only the ticked rows; none ticked: the job opens and closes without a label.
    child<QCheckBox>(form, "CheckBox1")->click();
    child<dbui::CheckList>(form, "lvEtiq")->topLevelItem(3)->setCheckState(0, Qt::Checked);
    child<QToolButton>(form, "ToolButton2")->click();
    EXPECT_EQ(trimmedEnd(form->rpRelatorio.pages()[0].line(1)), QStringLiteral("Davi Rocha"));
    child<dbui::CheckList>(form, "lvEtiq")->topLevelItem(3)->setCheckState(0, Qt::Unchecked);
    child<QToolButton>(form, "ToolButton2")->click();
    ASSERT_EQ(form->rpRelatorio.pages().size(), 1);
    EXPECT_TRUE(trimmedEnd(form->rpRelatorio.pages()[0].line(1)).isEmpty());
    form->close();
}

TEST_F(Etiquetas, The25thLabelStartsANewPage)
{
    // This adds 22 members without addresses, making 26 rows. Name order puts "Zeca 100" to "Zeca
    // 121" after Davi, so label k is Zeca (95 + k).
    for (int i = 100; i < 122; ++i)
        run(QStringLiteral("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, Ativo) VALUES (0, ?, ?, 1)"),
            {i, QStringLiteral("Zeca %1").arg(i)});
    auto* form = forms::make<TformRelEtiqSoc>();
    ASSERT_EQ(child<dbui::CheckList>(form, "lvEtiq")->topLevelItemCount(), 26);
    child<QCheckBox>(form, "CheckBox1")->click();
    child<QToolButton>(form, "ToolButton2")->click();
    const QList<textprint::TextPage>& pages = form->rpRelatorio.pages();
    // With an eight-line pitch, 96 lines hold 12 rows of two, which is 24 labels per page. Labels
    // 25 and 26 therefore move to page 2.
    ASSERT_EQ(pages.size(), 2);
    // Labels 23 and 24 on the last row of the page, the 25th at line 1, column 1 of the next.
    EXPECT_EQ(trimmedEnd(pages[0].line(89)), at({{1, "Zeca 118"}, {63, "Zeca 119"}}));
    EXPECT_EQ(trimmedEnd(pages[1].line(1)), at({{1, "Zeca 120"}, {63, "Zeca 121"}}));
    form->close();
}

TEST_F(Etiquetas, ChoicesReloadTheListAndClearTicks)
{
    auto* form = forms::make<TformRelEtiqSoc>();
    child<QCheckBox>(form, "CheckBox1")->click();
    // Switching the address kind reloads the list, which drops the ticks that CheckBox1 had set
    // and unchecks CheckBox1 itself.
    child<QRadioButton>(form, "rbComercial")->click();
    EXPECT_EQ(child<dbui::CheckList>(form, "lvEtiq")->checkedRows().size(), 0);
    EXPECT_FALSE(child<QCheckBox>(form, "CheckBox1")->isChecked());
    // Once the business address is chosen, the town filter matches commercial towns, so only Ana
    // remains.
    child<LookupCombo>(form, "lcbMunicipio")->setKey(recife);
    ASSERT_EQ(child<dbui::CheckList>(form, "lvEtiq")->topLevelItemCount(), 1);
    EXPECT_EQ(child<dbui::CheckList>(form, "lvEtiq")->topLevelItem(0)->text(1), QStringLiteral("Ana Souza"));
    child<LookupCombo>(form, "lcbMunicipio")->clearKey();
    child<QRadioButton>(form, "rbResidencial")->click();
    child<LookupCombo>(form, "lcbPatronal")->setKey(2);
    ASSERT_EQ(child<dbui::CheckList>(form, "lvEtiq")->topLevelItemCount(), 1);
    EXPECT_EQ(child<dbui::CheckList>(form, "lvEtiq")->topLevelItem(0)->text(1), QStringLiteral("Bruno Lima"));
    form->close();

    // The second argument sets Tipo, so this form lists only Tipo_ID 1 members who are not
    // cancelled: Gabi.
    auto* users = forms::make<TformRelEtiqSoc>(nullptr, 1);
    EXPECT_EQ(users->Tipo, 1);
    ASSERT_EQ(child<dbui::CheckList>(users, "lvEtiq")->topLevelItemCount(), 1);
    EXPECT_EQ(child<dbui::CheckList>(users, "lvEtiq")->topLevelItem(0)->text(1), QStringLiteral("Gabi Reis"));
    users->close();
}

TEST_F(Etiquetas, EachMemberLabelFormNamesItsOwnJob)
{
    testing_support::FakePrinters printers;
    struct Case {
        int tag;
        const char* job;
    } cases[] = {{0, "Etiquetas dos Sócios"}, {1, "Etiquetas dos Sócios/Usuários"}};
    // Both the sheet and dot-matrix modes must add one job named after the form. On failure, the
    // prompter's messages are shown to explain why no job was added.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        TformRelEtiqSoc* form = c.tag ? forms::make<TformRelEtiqSocUsuario>() : forms::make<TformRelEtiqSoc>();
        child<QCheckBox>(form, "CheckBox1")->click();
        for (QRadioButton* mode : {child<QRadioButton>(form, "ckJato"), child<QRadioButton>(form, "ckMatricial")}) {
            mode->click();
            const qsizetype before = printers.jobs().size();
            child<QToolButton>(form, "btnImprime")->click();
            ASSERT_GT(printers.jobs().size(), before) << prompter.texts().join(u'|').toStdString();
            EXPECT_EQ(printers.jobs()[before].jobName, QString::fromUtf8(c.job));
        }
        form->close();
    }
}

TEST_F(Etiquetas, SheetGeometry)
{
    // There are two four-line labels, so the A and B lines can be told apart by text.
    const QList<labels::Label> four = {{"A1", "A2", "A3", "A4"}, {"B1", "B2", "B3", "B4"}};
    const report::Document doc = labels::sheetReport(QStringLiteral("Etiquetas Empresas"), four, FolhaEtiquetasSocios()).build();
    EXPECT_EQ(doc.name, QStringLiteral("Etiquetas Empresas"));
    EXPECT_NEAR(doc.setup.sizeMm().width(), 216, 0.5);
    EXPECT_NEAR(doc.setup.sizeMm().height(), 279, 0.5);
    QHash<QString, report::TextItem> items;
    for (const report::TextItem& t : doc.pages[0].itemsOf<report::TextItem>())
        items.insert(t.text, t);
    ASSERT_TRUE(items.contains("A1") && items.contains("A4") && items.contains("B1"));
    // Lines 3.969, 8.467, 12.965, 17.463 mm from the label's top; the next label 69.8 mm along.
    EXPECT_NEAR(items["A2"].rect.top() - items["A1"].rect.top(), 8.467 - 3.969, 0.01);
    EXPECT_NEAR(items["A4"].rect.top() - items["A1"].rect.top(), 17.463 - 3.969, 0.01);
    EXPECT_NEAR(items["B1"].rect.left() - items["A1"].rect.left(), 69.8, 0.01);
    EXPECT_NEAR(items["A1"].rect.width(), 63.236, 0.01);
    EXPECT_NEAR(items["A1"].rect.height(), 3.969, 0.01);
    EXPECT_EQ(items["A1"].font.pointSize, 8);

    // A loose label prints its single line centered at 12 pt, with a taller 4.868 mm box that
    // starts lower in the label.
    const report::Document loose =
        labels::sheetReport(QStringLiteral("Etiquetas Avulsas"), {{"JOSE"}}, FolhaEtiquetasAvulsas()).build();
    const QList<report::TextItem> one = loose.pages[0].itemsOf<report::TextItem>();
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one[0].font.pointSize, 12);
    EXPECT_TRUE(one[0].align & Qt::AlignHCenter);
    EXPECT_NEAR(one[0].rect.height(), 4.868, 0.01);
    // The offset is measured against A1 of the member sheet, so this assumes both sheets place
    // their first label at the same spot.
    EXPECT_NEAR(one[0].rect.top() - items["A1"].rect.top(), 10.054 - 3.969, 0.01);
}

TEST_F(Etiquetas, LooseLabelsAreTypedInUpperCase)
{
    auto* form = forms::make<TformRelEtiqAvulsas>();
    form->show();
    // Text is upper-cased as it is typed, not when it is added.
    QTest::keyClicks(child<QLineEdit>(form, "txtNome"), QStringLiteral("maria"));
    EXPECT_EQ(child<QLineEdit>(form, "txtNome")->text(), QStringLiteral("MARIA"));
    child<QPushButton>(form, "btnAdicionar")->click();
    EXPECT_TRUE(child<QLineEdit>(form, "txtNome")->text().isEmpty());
    // The field was cleared by the previous add, so this adds an empty label as the second row.
    child<QPushButton>(form, "btnAdicionar")->click(); // an empty label is allowed
    ASSERT_EQ(child<QListWidget>(form, "lvEtiq")->count(), 2);
    EXPECT_EQ(child<QListWidget>(form, "lvEtiq")->item(0)->text(), QStringLiteral("MARIA"));
    // Delete with no selected row does nothing; with one it removes it.
    child<QListWidget>(form, "lvEtiq")->clearSelection();
    // Delete acts only on the current row. With no row selected, the count stays at two.
    QTest::keyClick(child<QListWidget>(form, "lvEtiq"), Qt::Key_Delete);
    EXPECT_EQ(child<QListWidget>(form, "lvEtiq")->count(), 2);
    child<QListWidget>(form, "lvEtiq")->setCurrentRow(1);
    QTest::keyClick(child<QListWidget>(form, "lvEtiq"), Qt::Key_Delete);
    EXPECT_EQ(child<QListWidget>(form, "lvEtiq")->count(), 1);
    form->close();
}

} // namespace
