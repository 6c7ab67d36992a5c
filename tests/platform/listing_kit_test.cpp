// The listing kit: formats, growing bands, repeated group headers, sub-lists, labels on
// dot-matrix stock and on the 6180 sheet, printed grids of mixed pitches, file output,
// e-mail through the default mail program and the private temporary folder.
#include "platform/db/SqlText.h"
#include "platform/labels/Labels.h"
#include "platform/mail/ReportMail.h"
#include "platform/report/FileOutput.h"
#include "platform/report/Listing.h"
#include "platform/report/Render.h"
#include "platform/textprint/ListingText.h"
#include "platform/textprint/TextReport.h"
#include "platform/ui/TempFolder.h"
#include "support/FakePrinters.h"
#include "support/FakePrompter.h"
#include "support/XlsxReader.h"
#include "support/report_helpers.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace report;

namespace {

Row row(std::initializer_list<std::pair<QString, QVariant>> values)
{
    Row r;
    for (const auto& [k, v] : values)
        r.insert(k, v);
    return r;
}

// The text items of a page with their top edge, in printing order.
QList<std::pair<QString, double>> textsWithTop(const Page& page)
{
    QList<std::pair<QString, double>> out;
    for (const TextItem& t : page.itemsOf<TextItem>())
        out.append({t.text, t.rect.top()});
    return out;
}

double topOf(const Page& page, const QString& text)
{
    for (const TextItem& t : page.itemsOf<TextItem>())
        if (t.text == text)
            return t.rect.top();
    return -1;
}

} // namespace

TEST(ListingFormats, ValuesPrintAsListingsShowThem)
{
    struct Case {
        QVariant value;
        Format format;
        int digits;
        const char* expected;
    };
    const Case cases[] = {
        {QVariant(), Format::Text, 0, ""},
        {42, Format::Code, 5, "00042"},
        {123456, Format::Code, 5, "123456"},
        {QStringLiteral("2026-03-05"), Format::Date, 0, "05/03/2026"},
        {QDate(1999, 12, 31), Format::ShortDate, 0, "31/12/99"},
        {QStringLiteral("2026-03-05 10:20:00"), Format::Date, 0, "05/03/2026"},
        {QStringLiteral(""), Format::Date, 0, ""},
        {qlonglong(123456789), Format::Money, 0, "1.234.567,89"},
        {qlonglong(5), Format::Money, 0, "0,05"},
        {qlonglong(-1050), Format::Money, 0, "-10,50"},
        {1234.5, Format::Decimal, 0, "1.234,50"},
        {QStringLiteral("12345678909"), Format::Cpf, 0, "123.456.789-09"},
        {QStringLiteral("123.456.789-09"), Format::Cpf, 0, "123.456.789-09"},
        {QStringLiteral("11222333000181"), Format::Cnpj, 0, "11.222.333/0001-81"},
        {QStringLiteral("11222333000181"), Format::Document, 0, "11.222.333/0001-81"},
        {QStringLiteral("123456789012"), Format::Document, 0, "12.345.67890/12"},
        {QStringLiteral("12345678909"), Format::Document, 0, "123.456.789-09"},
        {QStringLiteral("1234"), Format::Cpf, 0, "1234"}, // not a CPF: as stored
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatValue(c.value, c.format, c.digits), QString::fromUtf8(c.expected)) << c.expected;
    // The spreadsheet keeps numbers as numbers, money in reais.
    EXPECT_EQ(sheetValue(qlonglong(123456), Format::Money).toDouble(), 1234.56);
    EXPECT_EQ(sheetValue(7, Format::Integer).typeId(), QMetaType::LongLong);
    EXPECT_EQ(sheetValue(7, Format::Code, 3).toString(), QStringLiteral("007"));
}

TEST(ListingFormats, FixedWidthWrapping)
{
    struct Case {
        const char* text;
        int width;
        QStringList lines;
    };
    const Case cases[] = {
        {"Sr. Caixa, não receber após o vencimento", 15, {"Sr. Caixa, não", "receber após o", "vencimento"}},
        {"curto", 10, {"curto"}},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ fim", 10, {"ABCDEFGHIJ", "KLMNOPQRST", "UVWXYZ fim"}},
        {"linha um\nlinha dois", 40, {"linha um", "linha dois"}},
        {"", 10, {""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wrapFixed(QString::fromUtf8(c.text), c.width), c.lines) << c.text;
}

TEST(ListingLayout, ColumnsTotalsAndTheStandardFooter)
{
    Listing l;
    l.name = QStringLiteral("Listagem de Empresas");
    l.title = QStringLiteral("Empresas por Município");
    l.printedOn = QDate(2026, 12, 13);
    l.columns = {{"Patronal_ID", "Código", 20, Qt::AlignRight, Format::Code, 5},
                 {"RazaoSocial", "Razão Social", 100},
                 {"Valor", "Valor", 30, Qt::AlignRight, Format::Money}};
    ListGroup& town = l.addGroup("Municipio", "Município:");
    town.totals = {{"Total do município:", Aggregate::Count, {}, Format::Integer, {}},
                   {"Soma:", Aggregate::Sum, "Valor", Format::Money, "Valor"}};
    l.totals = {{"Total geral:", Aggregate::Count, {}, Format::Integer, {}}};
    const QList<Row> rows = {
        row({{"Patronal_ID", 1}, {"RazaoSocial", "Alfa"}, {"Municipio", "Arcoverde - PE"}, {"Valor", qlonglong(1050)}}),
        row({{"Patronal_ID", 2}, {"RazaoSocial", "Beta"}, {"Municipio", "Arcoverde - PE"}, {"Valor", qlonglong(250)}}),
        row({{"Patronal_ID", 3}, {"RazaoSocial", "Gama"}, {"Municipio", "Recife - PE"}, {"Valor", qlonglong(100000)}}),
    };
    const Document doc = l.build(rows);
    ASSERT_EQ(doc.pageCount(), 1);
    const Page& p = doc.pages[0];
    const QStringList texts = p.texts();
    // Header, column titles, groups with their lines and totals, grand total, footer.
    const QStringList expected = {"Empresas por Município",
                                  "Código",
                                  "Razão Social",
                                  "Valor",
                                  "Município: Arcoverde - PE",
                                  "00001",
                                  "Alfa",
                                  "10,50",
                                  "00002",
                                  "Beta",
                                  "2,50",
                                  "Total do município:",
                                  "2",
                                  "Soma:",
                                  "13,00",
                                  "Município: Recife - PE",
                                  "00003",
                                  "Gama",
                                  "1.000,00",
                                  "Total do município:",
                                  "1",
                                  "Soma:",
                                  "1.000,00",
                                  "Total geral:",
                                  "3",
                                  "Halvorin Sistemas",
                                  "Página : 1 de 1",
                                  "Impresso em : 13/12/2026"};
    EXPECT_EQ(texts, expected);
    // Columns stand where declared: the amount of the sum under the "Valor" column, right aligned.
    for (const TextItem& t : p.itemsOf<TextItem>()) {
        if (t.text == u"13,00") {
            EXPECT_NEAR(t.rect.left(), 10 + 120, 0.01);
            EXPECT_TRUE(t.align & Qt::AlignRight);
        }
        if (t.text == u"Alfa") {
            EXPECT_NEAR(t.rect.left(), 10 + 20, 0.01);
        }
    }
    // The footer sits at the bottom of the printable area.
    EXPECT_NEAR(topOf(p, "Halvorin Sistemas"), 297 - 10 - 8 + 2, 0.01);
}

// The text form of a grouped listing: one declaration of columns, groups and totals, the text
// layout placing them. A short page (records on lines 3 to 9) puts the breaks where they matter:
// a group's header may end a page (it asks for no room), a rule and a footer take the room they need.
TEST(ListingText, GroupsPrintHeadersRulesAndTotalsAndTheSummaryEndsTheList)
{
    Listing l;
    l.columns = {{"Codigo", "Código", 15, Qt::AlignRight, Format::Code, 3},
                 {"Nome", "Nome", 60},
                 {"Valor", "Valor", 20, Qt::AlignRight, Format::Money}};
    ListGroup& town = l.addGroup("Cidade", "Cidade:");
    town.totals = {{"Pessoas: ", Aggregate::Count}, {"Total: ", Aggregate::Sum, "Valor", Format::Money}};
    l.totals = {{"Geral: ", Aggregate::Sum, "Valor", Format::Money}};
    l.text.header = {"COD NOME", QString(30, u'=')};
    l.text.headerStyles = {textprint::Bold};
    l.text.headerLine = 1;
    l.text.lastLine = 9;
    l.text.cells = {{"Codigo", 0, 1}, {"Nome", 0, 5, 6}, {"Valor", 0, 20, 0, 0, true}};
    TextGroup g;
    g.separator = {{{{}, 0, 1, 0, 0, false, false, 0, [](const Row&) { return QString(10, u'-'); }}}, 1, 1};
    g.header = {{{"Cidade", 0, 1, 0, textprint::Bold}}, 0, 1};
    TextCell pessoas{{}, 0, 1};
    pessoas.total = 0;
    TextCell soma{{}, 0, 20, 0, 0, true};
    soma.total = 1;
    soma.text = [](const Row&) { return QString(); };
    g.footer = {{pessoas, soma}, 1, 1};
    l.text.groups = {g};
    TextCell geral{{}, 0, 19, 0, textprint::Bold};
    geral.total = 0;
    l.text.summary = {{geral}, 1, 1};

    QList<Row> rows;
    for (int i = 1; i <= 7; ++i)
        rows << row({{"Codigo", i},
                     {"Nome", QStringLiteral("Pessoa %1").arg(i)},
                     {"Cidade",
                      i <= 3       ? "Arcoverde"
                          : i <= 6 ? "Recife"
                                   : "Salgueiro"},
                     {"Valor", qlonglong(i * 100)}});
    textprint::TextReport rp(12, 30);
    int line = 0;
    rp.onNewPage = [&](int) { line = textprint::printHeader(rp, l.text); };
    rp.open();
    textprint::printRows(rp, l, rows, line);
    auto page = [&](int p) {
        QStringList grid = rp.pages()[p].grid();
        for (QString& s : grid)
            while (s.endsWith(u' '))
                s.chop(1);
        return grid.mid(0, 10);
    };
    auto rec = [](int i) { return QStringLiteral("%1 Pessoa      %2,00").arg(i, 3, 10, QLatin1Char('0')).arg(i); };
    const QString rule(10, u'-');
    ASSERT_EQ(rp.pages().size(), 3);
    // The header on the last line; its first record on the next page.
    EXPECT_EQ(page(0),
              QStringList({"COD NOME", QString(30, u'='), "Arcoverde", rec(1), rec(2), rec(3), "Pessoas: 3      6,00", rule,
                           "Recife", QString()}));
    // A footer that would pass the last line goes to the next page, the summary after it.
    EXPECT_EQ(page(1),
              QStringList({"COD NOME", QString(30, u'='), rec(4), rec(5), rec(6), "Pessoas: 3     15,00", rule, "Salgueiro",
                           rec(7), QString()}));
    EXPECT_EQ(
        page(2).mid(0, 5),
        QStringList({"COD NOME", QString(30, u'='), "Pessoas: 1      7,00", QString(18, u' ') + "Geral: 28,00", QString()}));
    EXPECT_EQ(rp.pages()[0].spans.value(1).first().style, textprint::Bold);
    EXPECT_EQ(rp.pages()[1].spans.value(8).first().style, textprint::Bold);
    EXPECT_EQ(rp.pages()[2].spans.value(4).first().style, textprint::Bold);

    // A heading of its own before the first record, and the town's header again at the top of
    // the page its records continue on.
    town.repeatHeader = true;
    l.text.opening = {{{{}, 0, 1, 0, 0, false, false, 0, [](const Row&) { return QStringLiteral("LISTA"); }}}, 1, 1};
    rp.open();
    textprint::printRows(rp, l, rows, line);
    ASSERT_EQ(rp.pages().size(), 3);
    EXPECT_EQ(page(0).mid(2, 3), QStringList({"LISTA", "Arcoverde", rec(1)}));
    EXPECT_EQ(page(1).mid(2, 3), QStringList({"Recife", rec(4), rec(5)}));
    EXPECT_EQ(page(2).mid(2, 4), QStringList({"Salgueiro", rec(7), "Pessoas: 1      7,00", QString(18, u' ') + "Geral: 28,00"}));
}

// A rule between groups that is left out at the top of a page, footer lines each with their own
// page check against a last line of their own, a header repeated by the page report only, and a
// summary counting what the listing's totals do not.
TEST(ListingText, BandsWithTheirOwnPageRules)
{
    Listing l;
    l.columns = {{"Codigo", "Código", 15, Qt::AlignRight, Format::Code, 3},
                 {"Valor", "Valor", 20, Qt::AlignRight, Format::Money}};
    ListGroup& town = l.addGroup("Cidade", "Cidade:");
    town.repeatHeader = true;
    town.totals = {{"N: ", Aggregate::Count}};
    l.totals = {{"Geral: ", Aggregate::Sum, "Valor", Format::Money}};
    l.text.header = {"COD"};
    l.text.headerLine = 1;
    l.text.lastLine = 6;
    l.text.cells = {{"Codigo", 0, 1}};
    auto fixed = [](const QString& text) {
        return TextCell{{}, 0, 1, 0, 0, false, false, 0, [text](const Row&) { return text; }};
    };
    TextGroup g;
    g.separator = {{fixed("-----")}, 2, 1, true};
    g.header = {{{"Cidade", 0, 1}}, 0, 1};
    g.repeatHeader = false;
    TextCell n{{}, 0, 1};
    n.total = 0;
    TextCell rule = fixed("=====");
    rule.line = 1;
    g.footer = {{n, rule}, 1, 1, false, true, 7};
    l.text.groups = {g};
    TextCell linhas{{}, 0, 1};
    linhas.total = 0;
    l.text.summary = {{linhas}, 1, 1, false, true, 7};
    l.text.totals = {{"Linhas: ", Aggregate::Count}};

    QList<Row> rows;
    for (int i = 1; i <= 12; ++i)
        rows << row({{"Codigo", i}, {"Cidade", i <= 2 ? "A" : i <= 7 ? "B" : "C"}, {"Valor", qlonglong(100)}});
    textprint::TextReport rp(8, 20);
    int line = 0;
    rp.onNewPage = [&](int) { line = textprint::printHeader(rp, l.text); };
    rp.open();
    textprint::printRows(rp, l, rows, line);
    QList<QStringList> pages;
    for (const auto& page : rp.pages()) {
        QStringList grid = page.grid();
        for (QString& s : grid)
            while (s.endsWith(u' '))
                s.chop(1);
        while (!grid.isEmpty() && grid.last().isEmpty())
            grid.removeLast();
        pages << grid;
    }
    EXPECT_EQ(pages,
              QList<QStringList>({
                  // The first group's footer fits; the next group's rule and header do not.
                  {"COD", "A", "001", "002", "N: 2", "====="},
                  // No rule on top of the page, and "B" is not repeated where its records go on.
                  {"COD", "B", "003", "004", "005", "006"},
                  {"COD", "007", "N: 5", "=====", "-----", "C"},
                  // The total still fits on line 7; the rule under it goes to the next page.
                  {"COD", "008", "009", "010", "011", "012", "N: 5"},
                  {"COD", "=====", "Linhas: 12"},
              }));
}

TEST(ListingLayout, WrappedColumnsGrowTheLineAndBreakThePage)
{
    Listing l;
    l.name = QStringLiteral("Observações");
    l.page = PageSetup::a4().withMargins(10, 10, 10, 10);
    l.columns = {{"Nome", "Nome", 40}, {"Obs", "Observação", 60, Qt::AlignLeft, Format::Text, 0, -1, true}};
    const QString memo = QStringLiteral("Palavra ").repeated(60).trimmed(); // many lines at 60 mm
    QList<Row> rows;
    for (int i = 1; i <= 3; ++i)
        rows.append(row({{"Nome", QStringLiteral("Sócio %1").arg(i)}, {"Obs", i == 2 ? memo : QStringLiteral("curta")}}));
    const double tall = l.detailHeight(rows[1]);
    const int lines = int(wrapText(memo, l.font, 59).size());
    EXPECT_GT(lines, 5);
    EXPECT_DOUBLE_EQ(tall, lines * l.lineMm);
    EXPECT_DOUBLE_EQ(l.detailHeight(rows[0]), l.lineMm);

    // Only so much room: the tall line does not fit under the first and moves to page 2.
    l.page = PageSetup::custom(210, 10 + 10 + 8 + 5.5 + 4.5 + tall - 1);
    const Document doc = l.build(rows);
    ASSERT_EQ(doc.pageCount(), 3);
    EXPECT_TRUE(doc.pages[0].hasText("Sócio 1"));
    EXPECT_FALSE(doc.pages[0].hasText("Sócio 2"));
    EXPECT_TRUE(doc.pages[1].hasText("Sócio 2"));
    EXPECT_TRUE(doc.pages[2].hasText("Sócio 3"));
    // The memo is one wrapped item as tall as its lines.
    for (const TextItem& t : doc.pages[1].itemsOf<TextItem>())
        if (t.text.startsWith("Palavra")) {
            EXPECT_TRUE(t.wordWrap);
            EXPECT_NEAR(t.rect.bottom() - topOf(doc.pages[1], "Sócio 2"), tall, 0.001);
            EXPECT_GT(t.rect.top(), topOf(doc.pages[1], "Sócio 2"));
            EXPECT_EQ(t.text.split(u'\n').size(), lines);
        }
}

TEST(ListingLayout, GroupHeadersRepeatOnContinuationPagesAndSubListsBreak)
{
    Listing l;
    l.name = QStringLiteral("Sócios e dependentes");
    l.printedOn = QDate(2026, 12, 13);
    l.columns = {{"Nome", "Sócio", 80}};
    ListGroup& employer = l.addGroup("Empresa", "Empresa:");
    employer.repeatHeader = true;
    employer.continuedSuffix = " (continuação)";
    // Each member's dependants come from another query.
    QHash<QString, QList<Row>> dependants;
    for (int d = 1; d <= 30; ++d)
        dependants["Ana"].append(row({{"Dependente", QStringLiteral("Dep %1").arg(d)}, {"Parentesco", "Filho"}}));
    dependants["Bruno"].append(row({{"Dependente", "Dep B"}, {"Parentesco", "Esposa"}}));
    l.sub.rows = [&dependants](const Row& r) { return dependants.value(r.value("Nome").toString()); };
    l.sub.columns = {{"Dependente", "Dependente", 60}, {"Parentesco", "Parentesco", 30}};
    l.sub.indentMm = 10;
    l.page = PageSetup::custom(210, 110); // room for a few lines a page
    const QList<Row> rows = {row({{"Empresa", "Alfa"}, {"Nome", "Ana"}}), row({{"Empresa", "Alfa"}, {"Nome", "Bruno"}}),
                             row({{"Empresa", "Beta"}, {"Nome", "Carla"}})};
    const Document doc = l.build(rows);
    ASSERT_GE(doc.pageCount(), 3);
    // Every page that continues Alfa starts with its header again, marked as continued.
    EXPECT_TRUE(doc.pages[0].hasText("Empresa: Alfa"));
    EXPECT_TRUE(doc.pages[1].hasText("Empresa: Alfa (continuação)"));
    // Dependants follow each other across the pages, in order, each once; Ana's come before Bruno.
    QStringList seen;
    for (const Page& p : doc.pages)
        for (const QString& t : p.texts())
            if (t.startsWith("Dep "))
                seen << t;
    QStringList want;
    for (int d = 1; d <= 30; ++d)
        want << QStringLiteral("Dep %1").arg(d);
    want << "Dep B";
    EXPECT_EQ(seen, want);
    // Nothing is drawn below the footer's top.
    const double footerTop = 110 - 10 - 8;
    for (const Page& p : doc.pages)
        for (const auto& [text, top] : textsWithTop(p))
            if (text != u"Halvorin Sistemas" && !text.startsWith("Página") && !text.startsWith("Impresso")) {
                EXPECT_LT(top, footerTop) << text.toStdString();
            }
    // Beta is not a continuation: its header prints once, plain.
    int betaHeaders = 0;
    for (const Page& p : doc.pages) {
        betaHeaders += int(p.texts().count("Empresa: Beta"));
        EXPECT_FALSE(p.hasText("Empresa: Beta (continuação)"));
    }
    EXPECT_EQ(betaHeaders, 1);

    // The spreadsheet has one row per dependant, the member repeated.
    const QList<QList<QVariant>> sheet = l.sheet(rows);
    ASSERT_EQ(sheet.size(), 1 + 30 + 1 + 1);
    EXPECT_EQ(sheet[0], QList<QVariant>({"Sócio", "Dependente", "Parentesco"}));
    EXPECT_EQ(sheet[31], QList<QVariant>({"Bruno", "Dep B", "Esposa"}));
    EXPECT_EQ(sheet[32], QList<QVariant>({"Carla"}));
}

TEST(ListingLayout, PageNumbersRestartPerGroupWhenAsked)
{
    Listing l;
    l.name = QStringLiteral("Sócios por empresa");
    l.columns = {{"Nome", "Nome", 80}};
    ListGroup& g = l.addGroup("Empresa", "Empresa:");
    g.resetPageNumber = true;
    l.page = PageSetup::custom(210, 80);
    QList<Row> rows;
    for (int i = 0; i < 12; ++i)
        rows.append(row({{"Empresa", "Alfa"}, {"Nome", QStringLiteral("A%1").arg(i)}}));
    rows.append(row({{"Empresa", "Beta"}, {"Nome", "B"}}));
    const Document doc = l.build(rows);
    QStringList numbers;
    for (const Page& p : doc.pages)
        for (const QString& t : p.texts())
            if (t.startsWith("Página"))
                numbers << t;
    ASSERT_GE(numbers.size(), 3);
    EXPECT_EQ(numbers.first(), "Página : 1 de " + QString::number(numbers.size() - 1));
    EXPECT_EQ(numbers.last(), "Página : 1 de 1");
}

// ---------------------------------------------------------------- labels

TEST(Labels, DotMatrixPageTwoAcrossCutAtTheLabelWidth)
{
    QList<labels::Label> list;
    for (int i = 1; i <= 25; ++i)
        list.append({QStringLiteral("NOME %1").arg(i), QStringLiteral("RUA %1, 10").arg(i), QStringLiteral("RECIFE - PE"),
                     QStringLiteral("50000-000 - Bairro : CENTRO")});
    list[1][0] = QString(70, u'X'); // a name wider than the label
    textprint::TextReport job;
    labels::setUpDotMatrix(job);
    int newPages = 0;
    job.onNewPage = [&](int) { ++newPages; };
    job.open();
    labels::printDotMatrix(job, list);
    job.finish();
    EXPECT_EQ(job.format().linesPerInch, 8);
    EXPECT_EQ(job.format().charsPerInch, 17);
    ASSERT_EQ(job.pages().size(), 2);
    EXPECT_EQ(newPages, 2);

    // Golden page 1: labels 8 lines apart from line 1, at columns 1 and 63, 24 a page.
    QStringList golden(96);
    auto put = [&golden](int line, int column, const QString& text) {
        QString& l = golden[line - 1];
        if (l.size() < column - 1)
            l += QString(column - 1 - l.size(), u' ');
        l += text;
    };
    for (int i = 1; i <= 24; ++i) {
        const int first = 1 + ((i - 1) / 2) * 8;
        const int column = (i % 2 == 1) ? 1 : 63;
        const QString name = i == 2 ? QString(62, u'X') : QStringLiteral("NOME %1").arg(i);
        put(first, column, name);
        put(first + 1, column, QStringLiteral("RUA %1, 10").arg(i));
        put(first + 2, column, "RECIFE - PE");
        put(first + 3, column, "50000-000 - Bairro : CENTRO");
    }
    EXPECT_EQ(job.pages()[0].grid(), golden);
    // The 25th label starts page 2 at line 1, column 1.
    EXPECT_EQ(job.pages()[1].line(1), "NOME 25");
    EXPECT_EQ(job.pages()[1].line(4), "50000-000 - Bairro : CENTRO");

    // Three copies go left, right, left.
    textprint::TextReport copies;
    labels::setUpDotMatrix(copies);
    copies.open();
    labels::printDotMatrix(copies, {{"ALFA LTDA"}}, 3);
    copies.finish();
    EXPECT_EQ(copies.pages()[0].line(1), "ALFA LTDA" + QString(53, u' ') + "ALFA LTDA");
    EXPECT_EQ(copies.pages()[0].line(9), "ALFA LTDA");
}

// A name longer than the label is shrunk to the label's width on the sheet, never run past it
// (into the next label or off the paper); a name that fits keeps the layout's 8 points.
TEST(Labels, ALongNameIsShrunkToItsLabel)
{
    const labels::SheetLayout layout = labels::SheetLayout::model6180({2.117, 6.879, 11.377, 15.875, 20.373});
    const QString longo = QStringLiteral("CONSTRUTORA E INCORPORADORA DE EMPREENDIMENTOS IMOBILIÁRIOS NORDESTE LTDA");
    const QList<labels::Label> list = {{"Curta"}, {"Curta"}, {longo}};
    const Document doc = labels::sheetReport("Etiquetas Empresas", list, layout).build();
    double tamanhoLongo = 0;
    for (const TextItem& t : doc.pages[0].itemsOf<TextItem>()) {
        if (t.text == "Curta")
            EXPECT_EQ(t.font.pointSize, 8);
        else
            tamanhoLongo = t.font.pointSize;
    }
    EXPECT_GE(tamanhoLongo, 4);
    EXPECT_LT(tamanhoLongo, 8);
    // Drawn on a PDF, the long name ends inside its label (third column: 144.4 + 3.704 + 63.236 mm).
    QTemporaryDir dir;
    const QString pdf = dir.filePath("etiquetas.pdf");
    ASSERT_TRUE(report::writePdf(doc, pdf).ok);
    const QString boxes = QString::fromUtf8(report_testing::runTool("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, "-"}));
    double fim = 0;
    const QRegularExpression word(QStringLiteral("xMax=\"([0-9.]+)\"[^>]*>([^<]*)<"));
    for (auto m = word.globalMatch(boxes); m.hasNext();) {
        const auto w = m.next();
        if (longo.contains(w.captured(2)) && w.captured(2) != "Curta")
            fim = std::max(fim, w.captured(1).toDouble());
    }
    EXPECT_GT(fim, 0) << boxes.toStdString();
    EXPECT_LE(fim, (144.4 + 3.704 + 63.236) / 25.4 * 72 + 0.5) << boxes.toStdString();
}

TEST(Labels, Sheet6180PositionsCopiesAndFirstLabel)
{
    const labels::SheetLayout layout = labels::SheetLayout::model6180({2.117, 6.879, 11.377, 15.875, 20.373});
    QList<labels::Label> list;
    for (int i = 1; i <= 31; ++i)
        list.append({QStringLiteral("Empresa %1").arg(i), "A/C SR(A). ", "Rua A, 1 ", "Recife - PE", "50000-000 - Bairro : "});
    const Document doc = labels::sheetReport("Etiquetas Empresas", list, layout).build();
    EXPECT_EQ(doc.name, "Etiquetas Empresas");
    EXPECT_NEAR(doc.setup.sizeMm().width(), 215.9, 0.01);
    EXPECT_NEAR(doc.setup.sizeMm().height(), 279.4, 0.01);
    ASSERT_EQ(doc.pageCount(), 2); // 30 a sheet

    // Label n sits in column (n-1) % 3 and row (n-1) / 3: x = column left + 3.704, y = 12.7 +
    // row * 25.4 + line top.
    const double lefts[] = {4.8, 74.6, 144.4};
    struct Case {
        int label;
        int line;
        double top;
    };
    for (const Case& c : {Case{1, 0, 2.117}, Case{2, 0, 2.117}, Case{3, 4, 20.373}, Case{4, 1, 6.879}, Case{30, 2, 11.377}}) {
        const double left = lefts[(c.label - 1) % 3] + 3.704;
        const double top = 12.7 + ((c.label - 1) / 3) * 25.4 + c.top;
        const QString text = list[c.label - 1][c.line];
        int found = 0;
        for (const TextItem& t : doc.pages[0].itemsOf<TextItem>()) {
            if (t.text != text || std::abs(t.rect.left() - left) > 0.001 || std::abs(t.rect.top() - top) > 0.001)
                continue;
            ++found;
            EXPECT_NEAR(t.rect.width(), 63.236, 0.001);
            EXPECT_NEAR(t.rect.height(), 3.969, 0.001);
            EXPECT_EQ(t.font.family, "Arial");
            EXPECT_EQ(t.font.pointSize, 8);
        }
        EXPECT_EQ(found, 1) << c.label << "/" << c.line;
    }
    EXPECT_EQ(doc.pages[1].texts().first(), "Empresa 31");

    // A sheet already used up to its fourth label starts at the fifth; copies fill the next places.
    const Document skipped = labels::sheetReport("Etiquetas Empresas", {{"Alfa"}, {"Beta"}}, layout, 3, 4).build();
    QList<std::pair<double, double>> at;
    for (const TextItem& t : skipped.pages[0].itemsOf<TextItem>())
        at.append({t.rect.left() - 3.704, t.rect.top() - 2.117 - 12.7});
    const QList<std::pair<double, double>> want = {{74.6, 25.4}, {144.4, 25.4}, {4.8, 50.8},
                                                   {74.6, 50.8}, {144.4, 50.8}, {4.8, 76.2}};
    ASSERT_EQ(at.size(), want.size());
    for (int i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(at[i].first, want[i].first, 0.001) << i;
        EXPECT_NEAR(at[i].second, want[i].second, 0.001) << i;
    }
    EXPECT_EQ(skipped.pages[0].texts(), QStringList({"Alfa", "Alfa", "Alfa", "Beta", "Beta", "Beta"}));
}

// ---------------------------------------------------------------- text layer

TEST(TextPrintedGrid, CompressedBesideNormalTextShowsAsPrinted)
{
    textprint::TextReport rp(3, 40);
    rp.open();
    // "NOME" at 10 cpi from column 1; a 17-column compressed frame piece right after it, at
    // column 5: on paper it ends at 5 + 20 * 10/20 = column 14, before "FIM" at column 16.
    rp.print(1, 1, "NOME");
    rp.print(1, 5, "[compr. 20 cpi ok]  ", textprint::Compressed20);
    rp.print(1, 16, "FIM");
    rp.print(2, 1, "EXPANDIDO", textprint::Expanded);
    rp.finish();
    const QStringList grid = rp.pages()[0].printedGrid(10, 20);
    // On a 20 cpi grid normal letters take every other cell, 20 cpi letters every cell,
    // expanded letters every fourth.
    EXPECT_EQ(grid[0], "N O M E [compr. 20 cpi ok]    F I M");
    EXPECT_EQ(grid[1], "E   X   P   A   N   D   I   D   O");
    EXPECT_EQ(grid[0].size(), 35);
    // The character grid of the page keeps one column per character, as before.
    EXPECT_EQ(rp.pages()[0].line(1).left(4), "NOME");
}

TEST(TextPreview, DrawsThePageAsPrintedAtPageWidth)
{
    testing_support::FakePrompter prompter;
    textprint::TextReport rp(10, 80);
    rp.open();
    rp.print(1, 1, "Halvorin Sistemas", textprint::Compressed20);
    rp.print(1, 40, "NORMAL");
    rp.finish();
    bool checked = false;
    prompter.onDialog([&](QDialog* dialog) {
        auto* preview = qobject_cast<textprint::TextPreviewDialog*>(dialog);
        EXPECT_NE(preview, nullptr);
        if (!preview)
            return int(QDialog::Rejected);
        dialog->resize(1000, 600);
        dialog->show();
        QApplication::processEvents();
        // At page width the page image fills the visible width.
        auto* image = dialog->findChild<QLabel*>("txtPagina");
        EXPECT_NE(image, nullptr);
        if (image) {
            EXPECT_GT(image->width(), 900);
        }
        EXPECT_GT(preview->zoom(), 0.5);
        checked = true;
        return int(QDialog::Accepted);
    });
    rp.showPreview();
    EXPECT_TRUE(checked);
    // The compressed span is narrower on the page image: its ink ends well before column 17.
    const QImage page = rp.pageImage(0, 100);
    const double k = 100 / 25.4;
    const int left = int(10 * k), cell = int(25.4 / 10 * k);
    int lastInk = 0;
    for (int x = left; x < left + 20 * cell; ++x)
        for (int y = int(10 * k); y < int((10 + 25.4 / 6) * k); ++y)
            if (qGray(page.pixel(x, y)) < 128)
                lastInk = x;
    EXPECT_GT(lastInk, left);
    EXPECT_LT(lastInk, left + 10 * cell);
}

// ---------------------------------------------------------------- SQL of ticked codes

TEST(SqlText, TickedCodesAreBoundValues)
{
    db::SqlText q;
    q.line("SELECT * FROM Dependentes");
    q.line("WHERE Parentesco_ID IN " + q.in({4, 11, QStringLiteral("3); DROP TABLE Socios; --")}));
    q.line("AND Socio_ID = ?", {7});
    EXPECT_EQ(q.sql, "SELECT * FROM Dependentes\nWHERE Parentesco_ID IN (?, ?, ?)\nAND Socio_ID = ?");
    EXPECT_EQ(q.values, QVariantList({4, 11, QStringLiteral("3); DROP TABLE Socios; --"), 7}));
    db::SqlText none;
    EXPECT_EQ(none.in({}), "(NULL)");
    EXPECT_TRUE(none.values.isEmpty());
}

// ---------------------------------------------------------------- files and mail

namespace {
Document smallDocument(const QString& name)
{
    Listing l;
    l.name = name;
    l.columns = {{"Nome", "Nome", 80}};
    return l.build({row({{"Nome", "Ana"}})});
}
} // namespace

TEST(FileOutput, SavedMessageOnlyAfterARealWrite)
{
    testing_support::FakePrompter prompter;
    QTemporaryDir dir;
    const Document doc = smallDocument("Listagem");

    // Cancelled: nothing written, nothing said.
    OutputResult r = saveInChosenFolder(doc, "PDF", "Listagem.pdf");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(prompter.shown().isEmpty());
    EXPECT_EQ(prompter.fileRequests(), QStringList({"Caminho"}));
    EXPECT_EQ(prompter.folderStarts(), QStringList({QDir::homePath()}));

    // A folder without the final separator: the file goes inside it.
    prompter.answerFile(dir.path());
    r = saveInChosenFolder(doc, "XLSReport", "Sócios Inativos agrupados por Municipio e Empresa.XLS");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const QString xlsx = dir.filePath("Sócios Inativos agrupados por Municipio e Empresa.xlsx");
    EXPECT_TRUE(QFileInfo::exists(xlsx));
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown()[0].text, "Arquivo salvo em \"" + QDir::toNativeSeparators(xlsx) + "\"");
    EXPECT_EQ(prompter.shown()[0].title, "Vorso");

    // A folder that cannot be written: the error, never "Arquivo salvo em".
    prompter.clear();
    prompter.answerFile(dir.filePath("nao-existe/sub"));
    r = saveInChosenFolder(doc, "PDF", "Listagem.pdf");
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown()[0].icon, ui::Icon::Error);
    EXPECT_FALSE(prompter.shown()[0].text.contains("Arquivo salvo em"));
}

TEST(ReportMail, XdgEmailGetsAnAttachmentThatOutlivesIt)
{
    testing_support::FakePrompter prompter;
    testing_support::CapturingProcesses processes;
    mail::installReportMailHook();
    const Document doc = smallDocument("Relação de Sócios");
    MailRequest request;
    request.subject = "Relação de Sócios";
    request.recipients = {"rh@alfa.com.br", "-x@evil"};
    const OutputResult result = report::mail(doc, request);
    setMailHook(nullptr);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    ASSERT_EQ(processes.runs().size(), 1);
    const testing_support::ProgramRun& run = processes.runs()[0];
    EXPECT_EQ(run.program, "xdg-email");
    const QStringList& a = run.arguments;
    const int attach = int(a.indexOf("--attach"));
    ASSERT_GE(attach, 0);
    const QString file = a.value(attach + 1);
    EXPECT_TRUE(file.endsWith("/Relação de Sócios.pdf"));
    EXPECT_EQ(a.mid(0, attach), QStringList({"--utf8", "--subject", "Relação de Sócios"}));
    EXPECT_EQ(a.mid(attach + 2), QStringList({"rh@alfa.com.br"})); // an "address" that is an option is dropped
    // The mail program reads the file after xdg-email returned: it is still there, in the
    // private folder, readable only by the user.
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_TRUE(report_testing::pdfText(file).contains("Ana"));
    EXPECT_TRUE(file.startsWith(ui::privateTempFolder() + "/"));
    const QFileInfo folder(ui::privateTempFolder());
    EXPECT_FALSE(folder.permissions() & (QFile::ReadOther | QFile::ReadGroup | QFile::ExeOther));

    // A failing mail program is a failure.
    processes.answer({true, 3, {}, {}});
    mail::installReportMailHook();
    EXPECT_FALSE(report::mail(doc, request).ok);
    setMailHook(nullptr);
}

TEST(PrivateTempFolder, NamesAreSafeAndNotReused)
{
    const QString a = ui::privateTempFile("../Relatório: 1/2.pdf");
    EXPECT_EQ(QFileInfo(a).absolutePath(), ui::privateTempFolder());
    EXPECT_EQ(QFileInfo(a).fileName(), "_Relatório_ 1_2.pdf");
    QFile f(a);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(QFileInfo(ui::privateTempFile("../Relatório: 1/2.pdf")).fileName(), "_Relatório_ 1_2 (2).pdf");
    const QString folder = ui::privateTempFolder();
    ui::removePrivateTempFolder();
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_NE(ui::privateTempFolder(), folder); // a new one when needed again
}

TEST(ReportPreview, OpensMaximisedAtPageWidthAndPrintsCopies)
{
    testing_support::FakePrompter prompter;
    testing_support::FakePrinters printers;
    const Document doc = smallDocument("Listagem de Votantes");
    bool checked = false;
    prompter.onDialog([&](QDialog* dialog) {
        auto* preview = qobject_cast<PreviewDialog*>(dialog);
        EXPECT_NE(preview, nullptr);
        if (!preview)
            return int(QDialog::Rejected);
        EXPECT_TRUE(dialog->windowState() & Qt::WindowMaximized);
        dialog->show();
        QApplication::processEvents();
        auto* image = dialog->findChild<QLabel*>("lblPaginaImagem");
        EXPECT_NE(image, nullptr);
        if (image) {
            EXPECT_GT(image->width(), dialog->width() * 0.8);
        }
        // The print button drops down to "Salvar como PDF...".
        auto* button = dialog->findChild<QToolButton*>("btnImprimir");
        EXPECT_NE(button, nullptr);
        if (button) {
            EXPECT_EQ(button->popupMode(), QToolButton::MenuButtonPopup);
            EXPECT_NE(button->menu()->findChild<QAction*>("actSalvarPDF"), nullptr);
        }
        checked = true;
        return int(QDialog::Accepted);
    });
    OutputOptions options;
    options.device = "Screen";
    options.previewMaximized = true;
    options.previewPageWidth = true;
    EXPECT_TRUE(output(doc, options).ok);
    EXPECT_TRUE(checked);

    OutputOptions printOptions;
    printOptions.device = "Printer";
    printOptions.copies = 2;
    printOptions.showPrintDialog = false;
    EXPECT_TRUE(output(doc, printOptions).ok);
    ASSERT_EQ(printers.jobs().size(), 1);
}

TEST(ReportFonts, ArialResolvesToLiberationSans)
{
    ASSERT_TRUE(QFontDatabase::hasFamily("Liberation Sans")) << "fonts-liberation (scripts/packages.txt)";
    EXPECT_EQ(resolvedFamily("Arial"), "Liberation Sans");
    EXPECT_EQ(qtFont(Font::arial(10)).family(), "Liberation Sans");
    EXPECT_EQ(resolvedFamily("Courier New"), "Courier New");
}
