// Address labels of offices (with the employers that have no office), employers and
// associations: who is listed and in which order, the five label lines, golden dot-matrix
// pages (copies, the name cut), and the 6180 sheet with copies.
#include "core/forms/FormOpener.h"
#include "core/forms/LookupCombo.h"
#include "listagens_helpers.h"
#include "platform/dbui/CheckList.h"
#include "registries/labels/RelEtiquetas.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

using testing_support::child;

using namespace listagens;

namespace {

// Municipio_ID keys shared by the fixtures. The label expectations below show arcoverde printed as
// "Arcoverde - PE" and recife as "Recife - PE", so the test database must resolve these keys to
// those towns.
constexpr int arcoverde = 2601201;
constexpr int recife = 2611606;

// Turns each top-level row of the check list into one string, with its columns joined by '|', so a
// whole list compares in one assertion. The form shows codes zero-padded to six digits, for
// example "000010|Escritório|Contábil Zeta", unlike the raw query rows.
QStringList captions(dbui::CheckList* list)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QStringList cols;
        for (int c = 0; c < list->columnCount(); ++c)
            cols << list->topLevelItem(i)->text(c);
        out << cols.join(u'|');
    }
    return out;
}

// gtest builds a new fixture for each test, so every test starts from exactly the rows that SetUp
// inserts.
class EtiquetasEnderecos : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Categories 1 and 2 are the only keys that Patronais.Categoria_ID and the category filter
        // refer to.
        runAll(QStringLiteral("INSERT INTO Categorias (Categoria_ID, Descricao) VALUES (?, ?)"),
               {{1, "Comércio"}, {2, "Indústria"}});
        // Office 11's only employer (3) is inactive, and no order lists office 11. Office 8888
        // never appears as an Escritório row. Its active employers 4, 5 and 6 appear instead, each
        // typed Patronal under code 8888 and carrying its own address.
        runAll(QStringLiteral("INSERT INTO Escritorios (Escritorio_ID, Nome, Contato, Endereco, Numero, Complemento, Bairro, "
                              "CEP, Municipio_ID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {{10, "Contábil Zeta", "Rita", "Rua do Sol", "12", "Sala 3", "Centro", "56500-000", arcoverde},
                {11, "Escritório Sem Cliente Ativo", "Caio", "Rua X", "1", QVariant(), "Sul", "50000-000", recife},
                {12, "Assessoria Alfa", QVariant(), "Av Norte", QVariant(), QVariant(), QVariant(), "50000-100", recife},
                {8888, "SEM ESCRITÓRIO", QVariant(), "Rua Y", "2", QVariant(), QVariant(), QVariant(), recife}});
        // Employer 3 is inactive and never listed. Employers 4 and 5 share a name but not an
        // address, so both labels must survive. Employer 6 lacks contact, number and district.
        // Employer 7's 61-character name is cut on dot-matrix labels.
        runAll(QStringLiteral("INSERT INTO Patronais (Patronal_ID, RazaoSocial, Contato, Endereco, Numero, Complemento, "
                              "Bairro, CEP, Municipio_ID, Escritorio_ID, Categoria_ID, Ativo) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {{1, "Padaria Boa Vista", "Joana", "Rua A", "5", QVariant(), "Boa Vista", "50000-200", recife, 10, 1, 1},
                {2, "Mercado Central", "Pedro", "Rua B", "7", "Loja 2", "Centro", "56500-100", arcoverde, 10, 2, 1},
                {3, "Oficina Inativa", "Luiz", "Rua C", "9", QVariant(), "Sul", "50000-300", recife, 11, 1, 0},
                {4, "Loja Sem Escritório", "Ana", "Rua D", "3", QVariant(), "Derby", "50000-400", recife, 8888, 1, 1},
                {5, "Loja Sem Escritório", "Bia", "Rua E", "4", QVariant(), "Pina", "50000-500", recife, 8888, 2, 1},
                {6, "Bar Sem Escritório", QVariant(), "Rua F", QVariant(), QVariant(), QVariant(), "56500-200", arcoverde, 8888,
                 2, 1},
                {7, "Construtora Com Nome Muito Comprido Para A Etiqueta Matricial", "Rui", "Rua G", "8", QVariant(), "Norte",
                 "50000-600", recife, 12, 1, 1}});
        // Members of Tipo_ID 0, linked to employers 1 and 2 below.
        runAll(QStringLiteral("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, Ativo) VALUES (?, ?, ?, 1)"),
               {{0, 1, "Ana"}, {0, 2, "Beto"}});
        // Ana's employment at employer 1 has no DataDemissao, while Beto's at employer 2 ended. So
        // only employer 1 counts as having members still employed.
        runAll(QStringLiteral("INSERT INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID, DataAdmissao, DataDemissao) "
                              "VALUES (?, ?, ?, ?, ?)"),
               {{0, 1, 1, "2020-01-01", QVariant()}, {0, 2, 2, "2019-01-01", "2021-05-01"}});
        // Association 1 has every field filled and association 2 has nulls. Together they show
        // which fixed texts stay when fields are empty.
        runAll(QStringLiteral("INSERT INTO Associacoes (Associacao_ID, Nome, Presidente, Endereco, Numero, Complemento, Bairro, "
                              "CEP, Municipio_ID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {{1, "Associação dos Moradores", "José Prado", "Rua H", 100, "Casa", "Centro", "56500-300", arcoverde},
                {2, "Amigos do Bairro", QVariant(), "Rua I", QVariant(), QVariant(), QVariant(), "50000-700", recife}});
    }

    testing_support::TempDatabase database;
    testing_support::FakePrompter prompter;
};

// Each order lists the same five rows. Codigo sorts by Escritorio_ID, then name. Tipo puts
// Escritório before Patronal, so Alfa comes before Zeta. Nome mixes both types, so "Bar Sem
// Escritório" falls between the two offices.
TEST_F(EtiquetasEnderecos, OfficeListOrders)
{
    struct Case {
        OrdemEtiqEsc ordem;
        QStringList expected;
    } cases[] = {
        {OrdemEtiqEsc::Codigo,
         {"10|Escritório|Contábil Zeta", "12|Escritório|Assessoria Alfa", "8888|Patronal|Bar Sem Escritório",
          "8888|Patronal|Loja Sem Escritório", "8888|Patronal|Loja Sem Escritório"}},
        {OrdemEtiqEsc::Tipo,
         {"12|Escritório|Assessoria Alfa", "10|Escritório|Contábil Zeta", "8888|Patronal|Bar Sem Escritório",
          "8888|Patronal|Loja Sem Escritório", "8888|Patronal|Loja Sem Escritório"}},
        {OrdemEtiqEsc::Nome,
         {"12|Escritório|Assessoria Alfa", "8888|Patronal|Bar Sem Escritório", "10|Escritório|Contábil Zeta",
          "8888|Patronal|Loja Sem Escritório", "8888|Patronal|Loja Sem Escritório"}},
    };
    // The order is streamed on failure, so a broken case can be identified.
    for (const Case& c : cases)
        EXPECT_EQ(joined(rows(ConsultaEtiqEsc(c.ordem)), {"Escritorio_ID", "Tipo", "Nome"}), c.expected) << int(c.ordem);
}

// Employer 3 is inactive and absent in every case. The default is name order: Bar (6), Construtora
// (7), Loja (4), Loja (5), Mercado (2), Padaria (1). Category 1 keeps 7, 4 and 1 in that same name
// order.
TEST_F(EtiquetasEnderecos, EmployerListFilters)
{
    struct Case {
        const char* name;
        // Initialized by position: category, the only-with-current-members flag, then code
        // ordering, as the case names show.
        FiltroEtiqPat filter;
        QStringList expected;
    } cases[] = {
        {"all active, by name", {}, {"6", "7", "4", "5", "2", "1"}},
        {"by code", {QVariant(), false, true}, {"1", "2", "4", "5", "6", "7"}},
        {"category", {1, false, false}, {"7", "4", "1"}},
        {"with members still employed", {QVariant(), true, false}, {"1"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(joined(rows(ConsultaEtiqPat(c.filter)), {"Patronal_ID"}), c.expected) << c.name;
    // The category must reach the query as a bound value. The SQL text may not contain it, and
    // because the string matches no Categoria_ID, nothing is listed.
    FiltroEtiqPat hostile;
    hostile.categoria = QStringLiteral("1 OR 1=1");
    EXPECT_FALSE(ConsultaEtiqPat(hostile).sql.contains(QStringLiteral("1=1")));
    EXPECT_TRUE(rows(ConsultaEtiqPat(hostile)).isEmpty());
}

// An office label has five lines: name, "A/C SR(A). " plus contact, street with ", number" and
// complement, "town - PE", and "CEP - Bairro : district". An association label prints the
// president bare and drops the "Bairro :" text.
TEST_F(EtiquetasEnderecos, LabelLines)
{
    // In Codigo order, row 0 is office 10 and row 1 is office 12.
    const QList<report::Row> escritorios = rows(ConsultaEtiqEsc(OrdemEtiqEsc::Codigo));
    EXPECT_EQ(EtiquetaContato(escritorios[0], "Nome"),
              QStringList({"Contábil Zeta", "A/C SR(A). Rita", "Rua do Sol, 12 Sala 3", "Arcoverde - PE",
                           "56500-000 - Bairro : Centro"}));
    // No contact, number nor district: the fixed texts stay.
    EXPECT_EQ(EtiquetaContato(escritorios[1], "Nome"),
              QStringList({"Assessoria Alfa", "A/C SR(A). ", "Av Norte", "Recife - PE", "50000-100 - Bairro : "}));
    // With true, association 1 comes before association 2, unlike the form's list further down,
    // which shows Amigos first.
    const QList<report::Row> associacoes = rows(ConsultaEtiqAssoc(true));
    EXPECT_EQ(EtiquetaAssociacao(associacoes[0]),
              QStringList({"Associação dos Moradores", "José Prado", "Rua H, 100 Casa", "Arcoverde - PE", "56500-300 - Centro"}));
    // With no president, line two is empty rather than removed, and the missing number leaves no
    // comma, so every label keeps five lines.
    EXPECT_EQ(EtiquetaAssociacao(associacoes[1]), QStringList({"Amigos do Bairro", "", "Rua I", "Recife - PE", "50000-700 - "}));
}

// The dot-matrix page is 96 lines by 136 columns. Labels sit at columns 1 and 63, and each row of
// labels spans eight lines: five of text, then three blank.
TEST_F(EtiquetasEnderecos, OfficeFormGoldenDotMatrixPage)
{
    auto* form = forms::make<TformRelEtiqEsc>();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Etiquetas dos Escritórios"));
    EXPECT_EQ(
        captions(child<dbui::CheckList>(form, "lvEtiq")),
        QStringList({"000010|Escritório|Contábil Zeta", "000012|Escritório|Assessoria Alfa", "008888|Patronal|Bar Sem Escritório",
                     "008888|Patronal|Loja Sem Escritório", "008888|Patronal|Loja Sem Escritório"}));
    // Two firms of the same name without office: each label carries its own address.
    child<dbui::CheckList>(form, "lvEtiq")->topLevelItem(0)->setCheckState(0, Qt::Checked);
    child<dbui::CheckList>(form, "lvEtiq")->topLevelItem(3)->setCheckState(0, Qt::Checked);
    child<dbui::CheckList>(form, "lvEtiq")->topLevelItem(4)->setCheckState(0, Qt::Checked);
    child<QToolButton>(form, "ToolButton2")->click();
    // The page list belongs to the last print job; the later click in this test replaces it.
    const QList<textprint::TextPage>& pages = form->rpRelatorio.pages();
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0].lines, 96);
    EXPECT_EQ(pages[0].columns, 136);
    QStringList got;
    for (int i = 1; i <= 17; ++i)
        got << trimmedEnd(pages[0].line(i));
    const QStringList expected = {
        at({{1, "Contábil Zeta"}, {63, "Loja Sem Escritório"}}),
        at({{1, "A/C SR(A). Rita"}, {63, "A/C SR(A). Ana"}}),
        at({{1, "Rua do Sol, 12 Sala 3"}, {63, "Rua D, 3"}}),
        at({{1, "Arcoverde - PE"}, {63, "Recife - PE"}}),
        at({{1, "56500-000 - Bairro : Centro"}, {63, "50000-400 - Bairro : Derby"}}),
        QString(),
        QString(),
        QString(),
        at({{1, "Loja Sem Escritório"}}),
        at({{1, "A/C SR(A). Bia"}}),
        at({{1, "Rua E, 4"}}),
        at({{1, "Recife - PE"}}),
        at({{1, "50000-500 - Bairro : Pina"}}),
        QString(),
        QString(),
        QString(),
        QString(),
    };
    EXPECT_EQ(got, expected);

    // A click on "Nome" reorders the list and loses the ticks.
    Q_EMIT child<dbui::CheckList>(form, "lvEtiq")->header()->sectionClicked(2);
    EXPECT_EQ(child<dbui::CheckList>(form, "lvEtiq")->topLevelItem(0)->text(2), QStringLiteral("Assessoria Alfa"));
    EXPECT_TRUE(child<dbui::CheckList>(form, "lvEtiq")->checkedRows().isEmpty());
    // Nothing ticked: the job opens and closes without a label.
    child<QToolButton>(form, "ToolButton2")->click();
    ASSERT_EQ(form->rpRelatorio.pages().size(), 1);
    EXPECT_TRUE(trimmedEnd(form->rpRelatorio.pages()[0].line(1)).isEmpty());
    form->close();
}

// Row 0 in name order is employer 6, so row 1 is employer 7 with the long name. That is why the
// code is asserted before the row is ticked.
TEST_F(EtiquetasEnderecos, EmployerCopiesAndNameCutOnDotMatrix)
{
    auto* form = forms::make<TformRelEtiqPat>();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Etiquetas das Empresas"));
    EXPECT_EQ(child<QSpinBox>(form, "seQtdEtiq")->minimum(), 1);
    EXPECT_EQ(child<QSpinBox>(form, "seQtdEtiq")->maximum(), 1000);
    ASSERT_EQ(child<dbui::CheckList>(form, "lvEtiq")->topLevelItem(1)->text(0), QStringLiteral("000007"));
    child<dbui::CheckList>(form, "lvEtiq")->topLevelItem(1)->setCheckState(0, Qt::Checked); // the long name
    child<QSpinBox>(form, "seQtdEtiq")->setValue(3);
    child<QToolButton>(form, "ToolButton2")->click();
    const textprint::TextPage& page = form->rpRelatorio.pages().value(0);
    // Three copies: left, right, then left of the next row; the name cut at 45 characters.
    const QString nome = QStringLiteral("Construtora Com Nome Muito Comprido Para A Et");
    // Padding to 62 characters makes the second copy start at column 63. For example, 45 name
    // characters plus 17 spaces.
    EXPECT_EQ(trimmedEnd(page.line(1)), QString(nome + QString(62 - nome.size(), u' ') + nome));
    EXPECT_EQ(trimmedEnd(page.line(2)), at({{1, "A/C SR(A). Rui"}, {63, "A/C SR(A). Rui"}}));
    EXPECT_EQ(trimmedEnd(page.line(9)), nome);
    EXPECT_EQ(trimmedEnd(page.line(13)), QStringLiteral("50000-600 - Bairro : Norte"));
    EXPECT_TRUE(trimmedEnd(page.line(17)).isEmpty());

    // The sheet keeps the whole name and repeats the label in three positions in a row.
    const report::Document sheet = form->FolhaJato();
    EXPECT_EQ(sheet.name, QStringLiteral("Etiquetas Empresas"));
    QList<report::TextItem> firsts;
    for (const report::TextItem& t : sheet.pages[0].itemsOf<report::TextItem>())
        if (t.text.startsWith(QStringLiteral("Construtora")))
            firsts << t;
    ASSERT_EQ(firsts.size(), 3);
    EXPECT_EQ(firsts[0].text, QStringLiteral("Construtora Com Nome Muito Comprido Para A Etiqueta Matricial"));
    EXPECT_NEAR(firsts[1].rect.left() - firsts[0].rect.left(), 69.8, 0.01);
    EXPECT_NEAR(firsts[2].rect.left() - firsts[0].rect.left(), 2 * 69.8, 0.01);
    EXPECT_NEAR(firsts[0].rect.top(), firsts[2].rect.top(), 0.01);

    // The category and "only with members" reload the list.
    child<LookupCombo>(form, "DBLookupComboBox1")->setKey(2);
    EXPECT_EQ(captions(child<dbui::CheckList>(form, "lvEtiq")),
              QStringList({"000006|Bar Sem Escritório", "000005|Loja Sem Escritório", "000002|Mercado Central"}));
    child<LookupCombo>(form, "DBLookupComboBox1")->clearKey();
    // With the category cleared, only-with-members keeps employer 1 alone, since Beto's employment
    // at employer 2 ended.
    child<QCheckBox>(form, "ckPatronaisComSocios")->click();
    EXPECT_EQ(captions(child<dbui::CheckList>(form, "lvEtiq")), QStringList({"000001|Padaria Boa Vista"}));
    form->close();
}

TEST_F(EtiquetasEnderecos, SheetLinesOfAnAssociationLabel)
{
    auto* form = forms::make<TformRelEtiqAssoc>();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Etiquetas das Associações"));
    // The form lists associations by name, so Amigos do Bairro (2) comes before association 1.
    EXPECT_EQ(captions(child<dbui::CheckList>(form, "lvEtiq")),
              QStringList({"000002|Amigos do Bairro", "000001|Associação dos Moradores"}));
    // CheckBox1 ticks every row, so both associations reach the sheet.
    child<QCheckBox>(form, "CheckBox1")->click();
    const report::Document sheet = form->FolhaJato();
    // The sheet is about 216 by 279 mm.
    EXPECT_NEAR(sheet.setup.sizeMm().width(), 216, 0.5);
    EXPECT_NEAR(sheet.setup.sizeMm().height(), 279, 0.5);
    QHash<QString, report::TextItem> items;
    for (const report::TextItem& t : sheet.pages[0].itemsOf<report::TextItem>())
        items.insert(t.text, t);
    ASSERT_TRUE(items.contains("Associação dos Moradores") && items.contains("José Prado"));
    // Five text lines are measured relative to the first label's name line, so the check does not
    // depend on where the label sits on the page.
    const report::TextItem& first = items["Associação dos Moradores"];
    // Tops 2.117, 6.879, 11.377, 15.875 and 20.373 mm inside the 25.4 mm label; Arial 8.
    const double tops[] = {2.117, 6.879, 11.377, 15.875, 20.373};
    const char* lines[] = {"Associação dos Moradores", "José Prado", "Rua H, 100 Casa", "Arcoverde - PE", "56500-300 - Centro"};
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(items.contains(QString::fromUtf8(lines[i]))) << lines[i];
        EXPECT_NEAR(items[QString::fromUtf8(lines[i])].rect.top() - first.rect.top(), tops[i] - tops[0], 0.01) << lines[i];
    }
    EXPECT_NEAR(first.rect.width(), 63.236, 0.01);
    EXPECT_EQ(first.font.pointSize, 8);
    // The second label beside the first.
    EXPECT_NEAR(first.rect.left() - items["Amigos do Bairro"].rect.left(), 69.8, 0.01);
    form->close();
}

} // namespace
