// Page reports: bands, groups, page numbers, columns, sections and the devices.
#include "platform/report/Output.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "support/FakePrinters.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/report_helpers.h"

#include <QSqlQuery>

#include <QAction>
#include <QFile>
#include <QFontMetricsF>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;
using namespace report_testing;

namespace {

// Builds a Row by inserting each name/value pair in turn, so the test rows hold a column name per
// value like the rows that rowsOf makes from a query.
Row row(std::initializer_list<std::pair<QString, QVariant>> values)
{
    Row r;
    for (const auto& [k, v] : values)
        r.insert(k, v);
    return r;
}

// The text lambda runs each time the band is drawn, not when the band is made. Page-dependent
// texts such as pageOfPages therefore come out right on every page. The text fills the whole band
// canvas from its origin.
Band textBand(double height, std::function<QString(const Context&)> text)
{
    Band b;
    b.height = height;
    b.draw = [text](Canvas& c) { c.text({0, 0, c.width(), c.height()}, text(c.ctx())); };
    return b;
}

// An 8 mm footer whose text the tests expect as "Página N de M", for example "Página 2 de 2" on
// the last of two pages.
Band pageFooter()
{
    return textBand(8, [](const Context& c) { return c.pageOfPages(); });
}

// Members by town and employer: two towns, the first with two employers.
Report groupedListing()
{
    Report r(QStringLiteral("Listagem de Votantes"), PageSetup::a4());
    r.rows = {
        row({{"Municipio", "Arcoverde - PE"}, {"Empresa", "Alfa"}, {"Nome", "Ana"}, {"Qtd", 2}}),
        row({{"Municipio", "Arcoverde - PE"}, {"Empresa", "Alfa"}, {"Nome", "Bruno"}, {"Qtd", 3}}),
        row({{"Municipio", "Arcoverde - PE"}, {"Empresa", "Beta"}, {"Nome", "Carla"}, {"Qtd", 5}}),
        row({{"Municipio", "Recife - PE"}, {"Empresa", "Gama"}, {"Nome", "Davi"}, {"Qtd", 7}}),
    };
    r.pageHeader = textBand(15, [](const Context&) { return QStringLiteral("Relação de Sócios"); });
    // Town is group 0, the outer level. Its newPage puts Recife on its own page even though all
    // four rows fit on one page.
    Group& town = r.addGroup(QStringLiteral("Municipio"));
    town.newPage = true;
    town.header = textBand(8, [](const Context& c) { return "Município: " + c.value("Municipio").toString(); });
    town.footer = textBand(8, [](const Context& c) {
        // For Arcoverde, groupRows has 3 rows and groupSum adds Qtd 2 + 3 + 5 = 10, giving "Total
        // do município: 3 (10)".
        return QStringLiteral("Total do município: %1 (%2)").arg(c.groupRows().size()).arg(c.groupSum("Qtd"));
    });
    Group& firm = r.addGroup(QStringLiteral("Empresa"));
    firm.header = textBand(6, [](const Context& c) { return "Empresa: " + c.value("Empresa").toString(); });
    r.detail = textBand(
        5, [](const Context& c) { return QStringLiteral("%1 %2").arg(c.recordInGroup(0)).arg(c.value("Nome").toString()); });
    r.pageFooter = pageFooter();
    return r;
}

// Collects the top edges of the page's text items in the same order that texts() lists them. The
// indexes below line up with the printed texts.
QList<double> topsOf(const Page& page)
{
    QList<double> tops;
    for (const TextItem& t : page.itemsOf<TextItem>())
        tops.append(t.rect.top());
    return tops;
}

} // namespace

TEST(ReportModelBands, GroupsPrintHeadersFootersAndRestartRunningNumbers)
{
    // Two pages, because the town group's newPage breaks before Recife.
    const Document doc = groupedListing().build();
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(doc.pages[0].texts(),
              (QStringList{"Relação de Sócios", "Município: Arcoverde - PE", "Empresa: Alfa", "1 Ana", "2 Bruno", "Empresa: Beta",
                           "3 Carla", "Total do município: 3 (10)", "Página 1 de 2"}));
    EXPECT_EQ(doc.pages[1].texts(),
              (QStringList{"Relação de Sócios", "Município: Recife - PE", "Empresa: Gama", "1 Davi", "Total do município: 1 (7)",
                           "Página 2 de 2"}));
    // Bands stack from the top margin; the page footer sits on the bottom margin.
    const QList<double> tops = topsOf(doc.pages[0]);
    EXPECT_DOUBLE_EQ(tops[0], 10);         // page header
    // 10 mm top margin plus the 15 mm page header.
    EXPECT_DOUBLE_EQ(tops[1], 25);         // town header
    // Index 3 is the first detail, after the page header, the town header (8 mm) and the firm
    // header (6 mm): 25 + 8 + 6 = 39.
    EXPECT_DOUBLE_EQ(tops[3], 25 + 8 + 6); // first detail
    // The footer sits at 297 page height minus the 10 mm margin minus its own 8 mm height, which
    // is 279.
    EXPECT_DOUBLE_EQ(tops.last(), 297 - 10 - 8);
}

TEST(ReportModelBands, DetailsOverflowOntoNewPagesWithHeaderAndPageCount)
{
    struct Case {
        int rows;
        int pages;
    };
    // Body: 297 - 20 margins - 15 header - 8 footer = 254 mm, 50 details of 5 mm.
    for (const Case& c : {Case{50, 1}, Case{51, 2}, Case{100, 2}, Case{101, 3}}) {
        // 50 details use 250 of the 254 mm. A 51st would need 255 mm and goes to page 2, so 100
        // rows make 2 pages and 101 rows make 3.
        Report r(QStringLiteral("Lista"), PageSetup::a4());
        for (int i = 1; i <= c.rows; ++i)
            r.rows.append(row({{"Nome", QStringLiteral("Sócio %1").arg(i)}}));
        r.pageHeader = textBand(15, [](const Context& ctx) { return "Cabeçalho " + QString::number(ctx.page()); });
        r.detail = textBand(5, [](const Context& ctx) { return ctx.value("Nome").toString(); });
        r.pageFooter = pageFooter();
        const Document doc = r.build();
        ASSERT_EQ(doc.pageCount(), c.pages) << c.rows;
        const Page& last = doc.pages.last();
        // The header is drawn again on each page with ctx.page(), so the first text on the last
        // page carries the last page number.
        EXPECT_EQ(last.texts().first(), "Cabeçalho " + QString::number(c.pages));
        EXPECT_EQ(last.texts().last(), QStringLiteral("Página %1 de %1").arg(c.pages));
        // The second-to-last text is the last detail, because the page footer is always the last
        // item.
        EXPECT_EQ(last.texts().at(last.texts().size() - 2), QStringLiteral("Sócio %1").arg(c.rows));
        // No text crosses the bottom margin at 287 mm. The 0.001 allows for rounding when band
        // heights are added up.
        for (const Page& page : doc.pages)
            for (const TextItem& t : page.itemsOf<TextItem>())
                EXPECT_LE(t.rect.bottom(), 297 - 10 + 0.001);
    }
}

TEST(ReportModelBands, KeepTogetherMovesAGroupThatDoesNotFit)
{
    // The body runs from 15 mm (below the page header) to 269 mm; group A fills it up to
    // 5 + rowsA x 5, then group B (header and rows of 5 mm) follows.
    struct Case {
        int rowsA, rowsB;
        bool keep;
        bool headerOnFirstPage;
        QStringList secondPage;
    };
    // With 48 rows, A takes 5 + 240 mm and ends at 260. B's header ends at 265, and b0 would end
    // at 270, past 269. With 46 rows, A ends at 250; the header, b0 and b1 end by 265, and b2
    // would reach 270. keepTogether moves the whole of B with its header. Without it, B's header
    // stays on page 1 and is not printed again on page 2.
    const Case cases[] = {
        // A ends at 260: B's header fits, its first row does not.
        {48, 3, true, false, {"Cabeçalho", "Grupo B", "b0", "b1", "b2", "Página 2 de 2"}},
        {48, 3, false, true, {"Cabeçalho", "b0", "b1", "b2", "Página 2 de 2"}},
        // A ends at 250: B's header and two rows fit, the other two do not.
        {46, 4, true, false, {"Cabeçalho", "Grupo B", "b0", "b1", "b2", "b3", "Página 2 de 2"}},
        {46, 4, false, true, {"Cabeçalho", "b2", "b3", "Página 2 de 2"}},
    };
    for (const Case& c : cases) {
        Report r(QStringLiteral("Lista"), PageSetup::a4());
        for (int i = 0; i < c.rowsA; ++i)
            r.rows.append(row({{"G", "A"}, {"Nome", QString::number(i)}}));
        for (int i = 0; i < c.rowsB; ++i)
            r.rows.append(row({{"G", "B"}, {"Nome", "b" + QString::number(i)}}));
        r.pageHeader = textBand(15, [](const Context&) { return QStringLiteral("Cabeçalho"); });
        Group& g = r.addGroup(QStringLiteral("G"));
        g.keepTogether = c.keep;
        g.header = textBand(5, [](const Context& ctx) { return "Grupo " + ctx.value("G").toString(); });
        r.detail = textBand(5, [](const Context& ctx) { return ctx.value("Nome").toString(); });
        r.pageFooter = pageFooter();
        const Document doc = r.build();
        ASSERT_EQ(doc.pageCount(), 2);
        // The header of group B is on page 1 exactly when keepTogether is off.
        EXPECT_EQ(doc.pages[0].hasText("Grupo B"), c.headerOnFirstPage) << c.rowsA << c.keep;
        EXPECT_EQ(doc.pages[1].texts(), c.secondPage) << c.rowsA << c.keep;
    }
}

TEST(ReportModelBands, GroupPageNumbersRestartPerGroup)
{
    Report r(QStringLiteral("Folha de Votantes"), PageSetup::a4());
    // A body of 254 mm holds 50 details of 5 mm. Group 7's 60 rows take pages 1 and 2 (50 + 10).
    // The expected total of 3 pages shows that group 9 starts page 3 even though newPage is not
    // set.
    for (int i = 0; i < 60; ++i)
        r.rows.append(row({{"Patronal_ID", 7}, {"Nome", QString::number(i)}}));
    for (int i = 0; i < 10; ++i)
        r.rows.append(row({{"Patronal_ID", 9}, {"Nome", QString::number(i)}}));
    r.pageHeader = textBand(15, [](const Context& c) { return "Empresa " + c.value("Patronal_ID").toString(); });
    Group& g = r.addGroup(QStringLiteral("Patronal_ID"));
    // groupPageOfPages counts pages inside the group, while page() and pageCount() still count the
    // whole document.
    g.resetPageNumber = true;
    r.detail = textBand(5, [](const Context& c) { return c.value("Nome").toString(); });
    r.pageFooter = textBand(8, [](const Context& c) {
        return c.groupPageOfPages() + QStringLiteral(" / total %1 de %2").arg(c.page()).arg(c.pageCount());
    });
    const Document doc = r.build();
    ASSERT_EQ(doc.pageCount(), 3);
    EXPECT_EQ(doc.pages[0].texts().last(), "Página 1 de 2 / total 1 de 3");
    EXPECT_EQ(doc.pages[1].texts().last(), "Página 2 de 2 / total 2 de 3");
    EXPECT_EQ(doc.pages[2].texts().last(), "Página 1 de 1 / total 3 de 3");
    // On page 3 the page header is drawn with group 9's value.
    EXPECT_EQ(doc.pages[2].texts().first(), "Empresa 9");
}

TEST(ReportModelBands, LabelsFillColumnsLeftToRightThenDown)
{
    // Letter sheet of 3 x 10 labels (25.4 mm high, columns at 4.8, 74.6 and 144.4 mm).
    Report r(QStringLiteral("Etiquetas Empresas"), PageSetup::letter().withMargins(4.8, 12.7, 0, 1.0));
    // A 3 × 10 sheet takes 30 labels, so the 31st label prints alone on page 2. Ten rows of 25.4
    // mm from 12.7 mm reach 266.7 mm, inside the 279.4 mm page.
    for (int i = 1; i <= 31; ++i)
        r.rows.append(row({{"Nome", QStringLiteral("Nome %1").arg(i)}}));
    r.columns.count = 3;
    r.columns.leftMm = {4.8, 74.6, 144.4};
    r.columns.widthMm = 69.8;
    // The detail height is one label row. Each record takes one column cell, and a new row starts
    // after the third column.
    r.detail.height = 25.4;
    r.detail.draw = [](Canvas& c) {
        // With columns set, the canvas is the column width, not the page width.
        EXPECT_DOUBLE_EQ(c.width(), 69.8);
        c.text({3.704, 3.969, 63.236, 3.969}, c.field("Nome"), Font::arial(8));
    };
    const Document doc = r.build();
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(doc.pages[0].itemsOf<TextItem>().size(), 30);
    const auto labels = doc.pages[0].itemsOf<TextItem>();
    // labels[1] is the second record, in the same row but the second column. Its x is the column's
    // left edge plus the text's 3.704 mm offset.
    EXPECT_NEAR(labels[1].rect.left(), 74.6 + 3.704, 1e-9);
    EXPECT_NEAR(labels[1].rect.top(), 12.7 + 3.969, 1e-9);
    // labels[3], the fourth record, wraps back to the first column one label row (25.4 mm) lower.
    EXPECT_NEAR(labels[3].rect.left(), 4.8 + 3.704, 1e-9);
    EXPECT_NEAR(labels[3].rect.top(), 12.7 + 25.4 + 3.969, 1e-9);
    EXPECT_EQ(doc.pages[1].texts(), QStringList{"Nome 31"});
}

TEST(ReportModelBands, RepeatedDetailAndPrintTimeVisibility)
{
    Report r(QStringLiteral("Folhas Avulsas"), PageSetup::a4());
    r.rows = {row({{"Nome", "Ana"}, {"Dependente", ""}}), row({{"Nome", "Bia"}, {"Dependente", "Caio"}})};
    // Each row's detail is drawn three times, with repeat() giving 0, 1 and 2.
    r.detailRepeat = 3;
    r.detail =
        textBand(5, [](const Context& c) { return QStringLiteral("%1 %2").arg(c.value("Nome").toString()).arg(c.repeat()); });
    // visibleWhen is checked per row at print time. The first row has an empty Dependente, so none
    // of its three repeats print.
    r.detail.visibleWhen = [](const Context& c) { return !c.value("Dependente").toString().isEmpty(); };
    // record() reads 2 at the summary even though only the second row printed.
    r.summary = textBand(5, [](const Context& c) { return QStringLiteral("Registros: %1").arg(c.record()); });
    const Document doc = r.build();
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(doc.pages[0].texts(), (QStringList{"Bia 0", "Bia 1", "Bia 2", "Registros: 2"}));
}

TEST(ReportModelBands, SectionsStartNewPagesAndShareTheParentsFrame)
{
    Report main(QStringLiteral("Lista de Votantes"), PageSetup::a4());
    main.pageHeader = textBand(10, [](const Context&) { return QStringLiteral("Cabeçalho"); });
    main.pageFooter = pageFooter();
    // Neither sheets nor hidden has a page header of its own, so main's header and footer frame
    // their page.
    Report sheets;
    sheets.rows = {row({{"Nome", "Ana"}}), row({{"Nome", "Bia"}})};
    sheets.detail = textBand(5, [](const Context& c) { return c.value("Nome").toString(); });
    Report roll;
    roll.rows = {row({{"Nome", "Caio"}})};
    // roll's own page header takes the place of main's on its page. Main's footer still prints,
    // and it numbers pages across all sections ("Página 2 de 2").
    roll.pageHeader = textBand(10, [](const Context&) { return QStringLiteral("Lista de Chamada"); });
    roll.detail = sheets.detail;
    Report hidden;
    hidden.rows = {row({{"Nome", "Zeca"}})};
    hidden.detail = sheets.detail;
    // The invisible detail leaves this section with nothing to print. The expected total of 2
    // pages shows it adds no page, so roll lands on page 2.
    hidden.detail.visible = false;
    main.addSection(sheets);
    main.addSection(hidden);
    main.addSection(roll);
    const Document doc = main.build();
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(doc.pages[0].texts(), (QStringList{"Cabeçalho", "Ana", "Bia", "Página 1 de 2"}));
    EXPECT_EQ(doc.pages[1].texts(), (QStringList{"Lista de Chamada", "Caio", "Página 2 de 2"}));
}

TEST(ReportModelBands, NamedElementsPrintOnlyWhenVisible)
{
    Report r(QStringLiteral("Carta"), PageSetup::a4());
    // Text and visibility are set on the report by element name. A band draws the element by that
    // name wherever it places it.
    r.element("lblTitulo").text = QStringLiteral("Sócios e Dependentes");
    r.element("lblOculto").text = QStringLiteral("não sai");
    r.element("lblOculto").visible = false;
    r.title.height = 10;
    r.title.draw = [](Canvas& c) {
        c.element("lblTitulo", {0, 0, 100, 5});
        c.element("lblOculto", {0, 5, 100, 5});
        // A name never set up on the report prints nothing; the expected texts list only the
        // title.
        c.element("semNome", {0, 5, 100, 5});
    };
    const Document doc = r.build();
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(doc.pages[0].texts(), QStringList{"Sócios e Dependentes"});
}

TEST(ReportModelPaper, SizesAndOrientation)
{
    struct Case {
        PageSetup setup;
        double width, height;
        const char* pdfPoints; // pdfinfo's page size
    };
    // PDF points are mm / 25.4 × 72, rounded. For example, 210 gives 595.3 → 595 and 297 gives
    // 841.9 → 842. Letter gives 612 × 792, and 163 × 115 gives 462.0 × 326.0.
    const Case cases[] = {
        {PageSetup::a4(), 210, 297, "595 x 842"},
        {PageSetup::a4(true), 297, 210, "842 x 595"},
        {PageSetup::letter(), 215.9, 279.4, "612 x 792"},
        {PageSetup::custom(163, 115, true), 163, 115, "462 x 326"},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        EXPECT_NEAR(c.setup.sizeMm().width(), c.width, 1e-9);
        EXPECT_NEAR(c.setup.sizeMm().height(), c.height, 1e-9);
        Report r(QStringLiteral("Envelope"), c.setup.withMargins(6.35, 2, 6.35, 6.35));
        r.rows = {row({{"Nome", "José"}})};
        r.detail = textBand(58.2, [](const Context& ctx) { return ctx.value("Nome").toString(); });
        // Each case writes the same file again, and it is read back before the next case
        // overwrites it.
        const QString file = dir.filePath(QStringLiteral("p.pdf"));
        ASSERT_TRUE(writePdf(r.build(), file).ok);
        EXPECT_EQ(pdfPageSize(file), QString::fromLatin1(c.pdfPoints));
    }
}

TEST(ReportModelDevices, PdfHoldsEveryKindOfItem)
{
    Report r(QStringLiteral("Relação de Sócios"), PageSetup::a4());
    for (int i = 1; i <= 60; ++i)
        r.rows.append(row({{"Nome", QStringLiteral("Associado %1").arg(i)}}));
    // A 40 mm header leaves 297 − 20 − 40 − 8 = 229 mm, room for 45 details of 5 mm. The 60 rows
    // therefore need the 2 pages checked below.
    r.pageHeader.height = 40;
    r.pageHeader.draw = [](Canvas& c) {
        TextItem title;
        title.rect = {0, 0, c.width(), 8};
        title.text = QStringLiteral("Relação de Sócios");
        title.font = Font::arial(14, true);
        title.align = Qt::AlignCenter;
        c.add(title);
        // The RTF is drawn as rich text. pdfText later finds its words, so they reach the PDF as
        // text.
        c.richText(
            {0, 10, c.width(), 8},
            QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\qc\\b\\fs16 BASE TERRITORIAL:\\b0  Recife\\par}"));
        c.box({0, 20, 50, 10}, 0.3);
        c.fill({55, 20, 50, 10}, Qt::gray, Qt::BDiagPattern);
        c.fill({110, 20, 50, 10}, QColor(220, 220, 220));
        // A 40 × 20 pixel image is drawn into a 20 × 10 mm box.
        QImage logo(40, 20, QImage::Format_RGB32);
        logo.fill(Qt::darkBlue);
        c.image({165, 20, 20, 10}, logo);
        c.line(0, 35, c.width(), 35, 0.5);
    };
    r.detail = textBand(5, [](const Context& c) { return c.value("Nome").toString(); });
    r.pageFooter = pageFooter();
    QTemporaryDir dir;
    const OutputResult out = output(r.build(), QStringLiteral("PDF"), dir.filePath("Relacao.pdf"));
    ASSERT_TRUE(out.ok) << out.error.toStdString();
    EXPECT_EQ(pdfPages(out.file), 2);
    const QString text = pdfText(out.file);
    EXPECT_TRUE(text.contains("Relação de Sócios"));
    EXPECT_TRUE(text.contains("BASE TERRITORIAL: Recife"));
    EXPECT_TRUE(text.contains("Associado 60"));
    EXPECT_TRUE(text.contains("Página 2 de 2"));
}

TEST(ReportModelDevices, SpreadsheetHasOneRowPerBandWithColumnsByPosition)
{
    Report r(QStringLiteral("Contribuições dos Sócios"), PageSetup::a4());
    r.rows = {row({{"Nome", "Ana"}, {"Cidade", "Recife"}, {"Qtd", 3}}), row({{"Nome", "Bruno"}, {"Cidade", ""}, {"Qtd", 12}})};
    r.pageHeader = textBand(10, [](const Context&) { return QStringLiteral("Sindicato"); });
    r.title.height = 6;
    r.title.draw = [](Canvas& c) {
        c.text({0, 0, 60, 6}, QStringLiteral("Nome"));
        c.text({60, 0, 60, 6}, QStringLiteral("Cidade"));
        c.text({120, 0, 20, 6}, QStringLiteral("Qtd"));
    };
    r.detail.height = 5;
    r.detail.draw = [](Canvas& c) {
        c.text({0, 0, 60, 5}, c.field("Nome"));
        if (!c.field("Cidade").isEmpty())
            c.text({60, 0, 60, 5}, c.field("Cidade"));
        TextItem qtd;
        qtd.rect = {120, 0, 20, 5};
        qtd.text = c.field("Qtd");
        qtd.value = c.ctx().value("Qtd");
        c.add(qtd);
    };
    r.pageFooter = pageFooter();
    const Document doc = r.build();
    // sheetRows gives one row per band, in print order. The page header appears once and the page
    // footer not at all. Columns follow x position: 0 → A, 60 → B, 120 → C. A position with no
    // text reads "".
    EXPECT_EQ(sheetRows(doc),
              (QList<QStringList>{{"Sindicato"}, {"Nome", "Cidade", "Qtd"}, {"Ana", "Recife", "3"}, {"Bruno", "", "12"}}));

    QTemporaryDir dir;
    // The ".XLS" name comes back as ".xlsx" in the same folder, as the next check shows.
    const OutputResult out = output(doc, QStringLiteral("XLSReport"), dir.filePath("Contribuições dos Sócios.XLS"));
    ASSERT_TRUE(out.ok) << out.error.toStdString();
    EXPECT_EQ(out.file, dir.filePath("Contribuições dos Sócios.xlsx"));
    ASSERT_TRUE(QFile::exists(out.file));
    const QString strings = zipMember(out.file, "xl/sharedStrings.xml");
    for (const char* s : {"Sindicato", "Nome", "Cidade", "Qtd", "Ana", "Recife", "Bruno"})
        EXPECT_TRUE(strings.contains(QStringLiteral("<t>%1</t>").arg(QString::fromUtf8(s)))) << s;
    EXPECT_FALSE(strings.contains("Página"));
    const QString sheet = zipMember(out.file, "xl/worksheets/sheet1.xml");
    // Qtd has a value set, so its cell is numeric, with no t="s". Row 3 is the first detail, after
    // the header in row 1 and the titles in row 2.
    EXPECT_TRUE(sheet.contains("<c r=\"C3\"><v>3</v></c>")) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains("<c r=\"C4\"><v>12</v></c>"));
    EXPECT_TRUE(sheet.contains("<c r=\"A4\" t=\"s\">"));
    // The empty city was never drawn, so the sheet file has no B4 cell at all, even though
    // sheetRows shows "" there.
    EXPECT_FALSE(sheet.contains("r=\"B4\""));
}

TEST(ReportModelDevices, MailHandsAPrivateTemporaryPdfToTheHook)
{
    Report r(QStringLiteral("Boleto"), PageSetup::a4());
    r.rows = {row({{"Nome", "Empresa Alfa"}})};
    r.detail = textBand(5, [](const Context& c) { return c.value("Nome").toString(); });
    const Document doc = r.build();

    testing_support::FakePrompter prompter;
    // With no mail hook set, mail reports failure.
    EXPECT_FALSE(mail(doc, {}).ok); // no mail layer yet
    QString seenFile, seenText, seenSubject;
    QStringList seenTo;
    QFile::Permissions folderPerms;
    setMailHook([&](const MailRequest& m) {
        seenFile = m.attachment;
        seenSubject = m.subject;
        seenTo = m.recipients;
        seenText = pdfText(m.attachment);
        folderPerms = QFileInfo(QFileInfo(m.attachment).absolutePath()).permissions();
        return true;
    });
    MailRequest request;
    request.documentName = QStringLiteral("Boleto Confederativa 131226-101500");
    request.subject = QStringLiteral("Contribuição Confederativa ref. 12/2026");
    request.recipients = {QStringLiteral("rh@alfa.com.br")};
    const OutputResult out = mail(doc, request);
    // The hook is cleared before the assertions, so a failing ASSERT cannot leave it set for later
    // tests.
    setMailHook(nullptr);
    ASSERT_TRUE(out.ok) << out.error.toStdString();
    // The attachment is named from documentName plus ".pdf".
    EXPECT_TRUE(seenFile.endsWith("/Boleto Confederativa 131226-101500.pdf"));
    EXPECT_TRUE(seenText.contains("Empresa Alfa"));
    EXPECT_EQ(seenSubject, request.subject);
    EXPECT_EQ(seenTo, request.recipients);
    // The folder holding the attachment cannot be read by the group or by others.
    EXPECT_FALSE(folderPerms & (QFile::ReadOther | QFile::ReadGroup));
    // By the time mail returns, the attachment file is gone.
    EXPECT_FALSE(QFile::exists(seenFile)); // removed after use
}

TEST(ReportModelDevices, PrinterGoesThroughThePrintDialogSeam)
{
    Report r(QStringLiteral("Listagem de Votantes"), PageSetup::a4(true));
    r.rows = {row({{"Nome", "Ana"}})};
    r.detail = textBand(5, [](const Context& c) { return c.value("Nome").toString(); });
    const Document doc = r.build();
    testing_support::FakePrinters printers;
    // FakePrinters records each print job. The job takes the report title as its name, and
    // landscape A4 comes out as 842 x 595 points.
    const OutputResult out = output(doc, QStringLiteral("Printer"));
    ASSERT_TRUE(out.ok);
    ASSERT_EQ(printers.jobs().size(), 1);
    EXPECT_EQ(printers.jobs()[0].jobName, "Listagem de Votantes");
    EXPECT_TRUE(printers.jobs()[0].dialogShown);
    EXPECT_TRUE(pdfText(printers.jobs()[0].pdfFile).contains("Ana"));
    EXPECT_EQ(pdfPageSize(printers.jobs()[0].pdfFile), "842 x 595");

    // The fourth argument false skips the print dialog, and a job is still recorded.
    EXPECT_FALSE(output(doc, QStringLiteral("Printer"), {}, false).error.size() > 0);
    EXPECT_FALSE(printers.jobs().last().dialogShown);
    // A cancelled dialog gives ok false with an empty error, so a cancel is not shown as a
    // failure.
    printers.cancelDialog();
    const OutputResult cancelled = output(doc, QStringLiteral("Printer"));
    EXPECT_FALSE(cancelled.ok);
    EXPECT_TRUE(cancelled.error.isEmpty());
    EXPECT_FALSE(output(doc, QStringLiteral("Plotter")).ok);
    const int jobs = int(printers.jobs().size());
    // A document with no pages is refused with a message before any job is made, so the job count
    // stays the same.
    EXPECT_EQ(output(Document{}, QStringLiteral("Printer")).error, "O relatório não tem páginas.");
    EXPECT_EQ(printers.jobs().size(), jobs);
}

TEST(ReportModelDevices, ScreenPreviewPagesZoomsAndPrints)
{
    Report r(QStringLiteral("Lista"), PageSetup::a4());
    // Without header or footer the body is 297 − 20 = 277 mm, room for 55 details, so 80 rows make
    // 2 pages.
    for (int i = 0; i < 80; ++i)
        r.rows.append(row({{"Nome", QString::number(i)}}));
    r.detail = textBand(5, [](const Context& c) { return c.value("Nome").toString(); });
    const Document doc = r.build();
    ASSERT_EQ(doc.pageCount(), 2);

    testing_support::FakePrompter prompter;
    testing_support::FakePrinters printers;
    bool seen = false;
    // onDialog catches the modal preview, and its return value stands in as the dialog's result.
    prompter.onDialog([&](QDialog* dialog) {
        auto* preview = qobject_cast<PreviewDialog*>(dialog);
        EXPECT_NE(preview, nullptr);
        if (!preview)
            return int(QDialog::Rejected);
        seen = true;
        auto* label = preview->findChild<QLabel*>("lblPagina");
        EXPECT_EQ(label->text(), "Página 1 de 2");
        preview->findChild<QAction*>("actProxima")->trigger();
        EXPECT_EQ(label->text(), "Página 2 de 2");
        EXPECT_EQ(preview->currentPage(), 1);
        // "Next" on the last page keeps the index at 1.
        preview->findChild<QAction*>("actProxima")->trigger();
        EXPECT_EQ(preview->currentPage(), 1);
        preview->setZoom(2.0);
        const QSize big = preview->findChild<QLabel*>("lblPaginaImagem")->size();
        preview->setZoom(0.5);
        EXPECT_LT(preview->findChild<QLabel*>("lblPaginaImagem")->width(), big.width());
        preview->fitPageWidth();
        EXPECT_GT(preview->zoom(), 0.1);
        // Printing from the preview sends the whole document, so the job below has 2 pages.
        preview->findChild<QAction*>("actImprimir")->trigger();
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(output(doc, QStringLiteral("Screen")).ok);
    EXPECT_TRUE(seen);
    ASSERT_EQ(printers.jobs().size(), 1);
    EXPECT_EQ(pdfPages(printers.jobs()[0].pdfFile), 2);
}

TEST(ReportModelRichText, RtfParagraphBecomesCentredHtml)
{
    // \fs16 is in half points, so the text comes out at 8pt. The \'c9 escape gives the accented
    // letter in the expected text. \{ and \} become literal braces, and the font table name does
    // not reach the HTML.
    const QString html = rtfToHtml(
        QStringLiteral("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fnil Arial;}}\r\n{\\colortbl ;\\red0\\green0\\blue0;}\r\n"
                       "\\viewkind4\\uc1\\pard\\qc\\cf1\\b\\fs16 MINIST\\'c9RIO:\\b0  Recife \\{1\\}\\par\r\n}"));
    EXPECT_TRUE(html.contains("align=\"center\""));
    EXPECT_TRUE(html.contains("font-size:8pt;font-weight:700;font-style:normal\">MINISTÉRIO:</span>"));
    EXPECT_TRUE(html.contains("> Recife {1}</span>"));
    EXPECT_FALSE(html.contains("Arial"));
}

TEST(ReportModelRows, RowsOfAQueryKeepColumnNamesAndValues)
{
    testing_support::TempDatabase database;
    QSqlQuery query(database.connection());
    ASSERT_TRUE(query.exec("SELECT 1 AS Socio_ID, 'Ana' AS Nome UNION ALL SELECT 2, NULL ORDER BY 1"));
    // rowsOf starts from the first row wherever the query currently stands.
    query.next(); // already moved: the rows still start at the first
    const QList<Row> rows = rowsOf(query);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].value("Socio_ID").toInt(), 1);
    EXPECT_EQ(rows[0].value("Nome").toString(), "Ana");
    EXPECT_TRUE(rows[1].contains("Nome"));
    // A NULL column stays in the row as a present key with a null value.
    EXPECT_TRUE(rows[1].value("Nome").isNull());
}

TEST(ReportModelDevices, QueueNotAcceptingJobsIsAnErrorNotASilentLoss)
{
    Report r(QStringLiteral("Lista"), PageSetup::a4());
    r.rows = {row({{"Nome", "Ana"}})};
    r.detail = textBand(5, [](const Context& c) { return c.value("Nome").toString(); });
    const Document doc = r.build();
    testing_support::FakePrinters printers;
    // The fake reports this refusal. With or without the dialog, output fails with the refusal
    // text, and the job's PDF no longer exists afterwards.
    printers.refuseJobs(report::notAcceptingJobs(QStringLiteral("Laser")));
    for (bool dialog : {true, false}) {
        const OutputResult out = output(doc, QStringLiteral("Printer"), {}, dialog);
        EXPECT_FALSE(out.ok);
        EXPECT_TRUE(out.error.startsWith("A impressora Laser não está aceitando trabalhos de impressão."));
        ASSERT_FALSE(printers.jobs().isEmpty());
        EXPECT_FALSE(QFile::exists(printers.jobs().last().pdfFile)); // nothing sent
    }
    // An empty refusal lets jobs through again.
    printers.refuseJobs(QString());
    EXPECT_TRUE(output(doc, QStringLiteral("Printer"), {}, false).ok);
}

TEST(ReportModelDevices, SystemPrintersReadWhetherTheQueueAcceptsJobs)
{
    testing_support::CapturingProcesses processes;
    report::SystemPrinters system;
    struct Case {
        const char* lpoptions; // standard output; nullptr: lpoptions failed
        bool refused;
    };
    // Only printer-is-accepting-jobs decides the result. The first and third cases are false, so
    // they are refused. The second is paused but accepting, so it is not refused. A failed
    // lpoptions run (exit 1, no output) yields no refusal.
    const Case cases[] = {
        {"copies=1 device-uri=socket://127.0.0.1:9102 printer-info='Laser da sala' printer-is-accepting-jobs=false "
         "printer-state=3",
         true},
        {"copies=1 printer-is-accepting-jobs=true printer-state=5 printer-state-reasons=paused\n", false},
        {"printer-is-accepting-jobs=false\n", true},
        {nullptr, false},
    };
    for (const Case& c : cases) {
        ui::ProcessResult answer;
        answer.started = true;
        answer.exitCode = c.lpoptions ? 0 : 1;
        answer.output = c.lpoptions ? QByteArray(c.lpoptions) : QByteArray();
        processes.answer(answer);
        const QString refusal = system.jobRefusal(QStringLiteral("Laser"));
        EXPECT_EQ(refusal.isEmpty(), !c.refused) << (c.lpoptions ? c.lpoptions : "failed");
        // Each query runs with "-p" and the printer name.
        EXPECT_EQ(processes.runs().last().arguments, (QStringList{"-p", "Laser"}));
    }
    const auto runs = processes.runs().size();
    // With an empty printer name, no process is run.
    EXPECT_TRUE(system.jobRefusal(QString()).isEmpty()); // print to file: no queue to ask
    EXPECT_EQ(processes.runs().size(), runs);
}

// Texts are laid out with the metrics of a fine device; the screen draws hinted glyphs a little
// wider, and a text is cut at its box. A text up to a few percent wider than its box on the
// drawing device is drawn condensed into it, every glyph whole; a text far wider is cut as before.
TEST(ReportModelDevices, TextSlightlyWiderThanItsBoxOnTheDeviceIsCondensedIntoIt)
{
    const double dpi = 96;
    const QString text = QStringLiteral("R O R O R O R O R O R O");
    // Twelve glyphs, six R and six O. The spaces leave blank columns, so each glyph counts as one
    // run of ink.
    const int glyphs = 12;
    QImage probe(1, 1, QImage::Format_RGB32);
    // 96 / 0.0254 ≈ 3779.5, rounded to 3780 dots per metre. This makes QFontMetricsF measure the
    // text as it would be drawn at 96 dpi.
    probe.setDotsPerMeterX(qRound(dpi / 0.0254));
    probe.setDotsPerMeterY(qRound(dpi / 0.0254));
    // The width in pixels divided by the dpi and multiplied by 25.4 gives the text's width in mm
    // on that device.
    const double deviceMm = QFontMetricsF(qtFont(Font::arial(8)), &probe).horizontalAdvance(text) / dpi * 25.4;
    struct Case {
        double widthFactor; // the box's width against the text's width on the device
        bool whole;
    };
    // At 1.1 the text fits. At 0.96 and 0.92 it is condensed but drawn whole. At 0.6 it is cut, so
    // fewer than 12 runs appear.
    for (const Case& c : {Case{1.1, true}, Case{0.96, true}, Case{0.92, true}, Case{0.6, false}}) {
        Document doc;
        doc.setup = PageSetup::a4();
        Page page;
        TextItem t;
        t.rect = QRectF(10, 10, deviceMm * c.widthFactor, 6);
        t.text = text;
        t.font = Font::arial(8);
        page.items.append(Item{t});
        doc.pages.append(page);
        const QImage img = pageImage(doc, 0, dpi);
        // Glyphs drawn: runs of columns with ink.
        int runs = 0;
        bool inRun = false;
        for (int x = 0; x < img.width(); ++x) {
            bool ink = false;
            // Only the top quarter of the page is scanned. The text at 10 mm sits near pixel 38 of
            // a page about 1123 pixels tall at 96 dpi. A grey level under 160 counts as ink.
            for (int y = 0; y < img.height() / 4 && !ink; ++y)
                ink = qGray(img.pixel(x, y)) < 160;
            if (ink && !inRun)
                ++runs;
            inRun = ink;
        }
        // Exactly 12 runs means every glyph was drawn whole.
        EXPECT_EQ(runs == glyphs, c.whole) << c.widthFactor << ": " << runs << " glyphs drawn";
    }
}
