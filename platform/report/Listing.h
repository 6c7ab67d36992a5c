#pragma once
// Listings declared, not drawn: columns (field, title, width, alignment, format), groups with
// their header line and their totals, grand totals, the letterhead and the standard footer
// ("Halvorin Sistemas", "Página : n de m", "Impresso em : dd/MM/yyyy"). The declaration makes
// the page report and, with one column per field, the spreadsheet.
//
//     report::Listing l;
//     l.name = QStringLiteral("Listagem de Empresas");
//     l.title = QStringLiteral("Empresas por Município");
//     l.columns = {{"Patronal_ID", "Código", 15, Qt::AlignRight, report::Format::Code, 5},
//                  {"RazaoSocial", "Razão Social", 110},
//                  {"CNPJ", "CNPJ", 40, Qt::AlignLeft, report::Format::Document}};
//     report::ListGroup& town = l.addGroup("Municipio", "Município:");
//     town.totals = {{"Total do município:", report::Aggregate::Count}};
//     report::Document doc = l.build(rows);
//     l.writeSheet(rows, folder + "Empresas.xlsx");
#include "platform/report/Output.h"
#include "platform/report/Report.h"

#include <QDate>

namespace report {

enum class Format {
    Text,
    Integer,   // 1234
    Code,      // zero-padded to `digits` ("00042")
    Date,      // dd/MM/yyyy
    ShortDate, // dd/MM/yy
    Money,     // integer centavos as 1.234,56
    Decimal,   // a number with two decimals, 1.234,56
    Cpf,       // 999.999.999-99
    Cnpj,      // 99.999.999/9999-99
    Document,  // CPF, CEI (99.999.99999/99) or CNPJ by its number of digits
};

// A value as a listing prints it; empty for a null value. Dates come as QDate or ISO text;
// documents already stored with their punctuation print as stored.
QString formatValue(const QVariant& value, Format format, int digits = 0);
// The value the spreadsheet gets: numbers stay numbers (money in reais), the rest is the
// printed text.
QVariant sheetValue(const QVariant& value, Format format, int digits = 0);

struct ListColumn {
    QString field;
    QString title;
    double widthMm = 30;
    Qt::Alignment align = Qt::AlignLeft;
    Format format = Format::Text;
    int digits = 0; // Code: width with leading zeros
    // The band that prints the column: -1 the detail line, otherwise the header line of the
    // group of that index (a member's number and name above its dependants).
    int band = -1;
    bool wrap = false;                              // the text wraps inside the column and the line grows with it
    std::function<QVariant(const Row&)> value = {}; // computed instead of read from `field`
    std::function<QColor(const Row&)> color = {};   // the text's colour by row; default black

    QVariant valueOf(const Row& row) const { return value ? value(row) : row.value(field); }
};

enum class Aggregate {
    Count,         // rows of the group
    CountDistinct, // distinct values of `field` (several fields: comma-separated names)
    Sum,           // sum of `field`
};

struct ListTotal {
    QString label; // "Total do município:"
    Aggregate kind = Aggregate::Count;
    QString field = {};
    Format format = Format::Integer; // Money for sums of centavos
    // Printed under this column (by field) with the label before it; empty: the label and
    // the value together at the left.
    QString underColumn = {};

    QVariant compute(const QList<Row>& rows) const;
};

struct ListGroup {
    QString field = {}; // breaks when it changes
    std::function<QVariant(const Row&)> key = {};
    QString label;                                   // "Município:"
    std::function<QString(const Row&)> caption = {}; // the header's text; default: the field's value
    bool newPage = false;
    bool keepTogether = false;
    bool repeatHeader = false;    // again at the top of continuation pages
    QString continuedSuffix;      // added to the repeated header's text
    bool resetPageNumber = false; // "Página : n de m" counts within the group
    bool columnTitles = false;    // the column titles print under this header
    bool showHeader = true;       // a group may only carry totals or columns
    QList<ListTotal> totals;
    QString sheetTitle; // a column of the spreadsheet with the caption; empty: none

    QVariant keyOf(const Row& row) const { return key ? key(row) : row.value(field); }
    QString captionOf(const Row& row) const { return caption ? caption(row) : row.value(field).toString(); }
};

// A list from another query printed under each detail line (a member's dependants).
struct SubList {
    std::function<QList<Row>(const Row&)> rows = {};
    QList<ListColumn> columns;
    double indentMm = 10;
    bool titles = true; // the sub-list's column titles above its first line
};

// The same listing on a dot-matrix page: where each value of a record goes on the character
// grid. A cell names the listing's column it prints (its value and format are the column's), or
// a field of the row that no column shows; `text` replaces both.
//
//     l.text.header = {"COD  NOME", QString(80, u'=')};
//     l.text.lines = 2;                                  // a record needs two lines
//     l.text.advance = 3;                                // and the next starts a line below them
//     l.text.cells = {{"Escritorio_ID", 0, 1, 4}, {"Nome", 0, 6, 45}, {"Endereco2", 1, 1, 37}};
//
// Groups break where the listing's groups do, and their totals are the listing's own:
//
//     report::TextGroup town;
//     town.header = {{{"Municipio", 0, 1, 0, textprint::Bold}}, 1, 2};  // the town in bold, a blank line
//     report::TextCell count{{}, 0, 60, 0, 0, true};
//     count.total = 0;                                                     // "Total do município: 12" ending at 60
//     town.footer = {{count}};
//     l.text.groups = {town};
struct TextCell {
    QString field;
    int line = 0;   // line of the record, from 0
    int column = 1; // column of its first character on the page, from 1 (with `right`, of its last)
    int width = 0;  // cut to this many characters; 0: not cut
    int style = 0;  // textprint::Style
    bool right = false;
    bool raw = false; // the row's value as stored, not as its column formats it
    int upTo = 0;     // printed only while its line is at most this one; 0: always
    std::function<QString(const Row&)> text = {};
    // In a group's footer or the summary: the value of the total of this index (of the group's
    // `totals`, of the listing's in the summary) as the total formats it, after a label: `text`
    // when given, otherwise the total's own.
    int total = -1;
};

// Lines printed around the records: a group's header or footer, the rule between two groups,
// the listing's summary. A new page comes first when its first `lines` would pass the last line
// (0: never, the band may end on the line under the last one).
struct TextBand {
    QList<TextCell> cells;
    int lines = 1;
    int advance = 1; // lines from its first line to what follows it
    // Not printed on the first record line of a page (a rule between records); its page check
    // still comes first.
    bool notAtTop = false;
    // Each of its lines has its own page check (a new page when the line would pass the last
    // line) and the band moves past its lines one by one: `lines` and `advance` are unused.
    bool eachLine = false;
    int lastLine = 0; // the last line its page checks allow; 0: the layout's
};

// The dot-matrix form of the listing's group of the same index: it breaks where that group's key
// changes and, as that group asks, starts a new page and repeats its header at the top of a page
// its records continue on.
struct TextGroup {
    TextBand separator; // before the header of every group but the listing's first
    TextBand header;
    TextBand footer; // after the group's last row: its totals
    // The header again at the top of a continuation page, when the listing's group repeats it;
    // false: only the page report repeats it.
    bool repeatHeader = true;
};

struct TextLayout {
    QStringList header;      // the column titles, printed on every page from `headerLine` on
    QList<int> headerStyles; // the style of each header line (textprint::Style); missing: plain
    int headerLine = 5;
    int firstLine = 0; // the records' first line on a page; 0: the line under the header
    int lastLine = 60; // a record whose `lines` would pass it starts on a new page
    int lines = 1;     // lines of a record that must fit on the page
    int advance = 1;   // lines from a record's first line to the next record's
    QList<TextCell> cells;
    // The listing's sub-list under each record, one line a row, then the closing line (a rule);
    // each starts a new page when it would pass the last line.
    QList<TextCell> subCells;
    QList<TextCell> closing;
    TextBand opening;        // before the first record: the listing's own heading, once
    QList<TextGroup> groups; // by index of the listing's groups
    TextBand summary;        // after the last record: the listing's totals
    // The summary's totals when the text counts what the page report does not show; empty: the
    // listing's.
    QList<ListTotal> totals;
};

class Listing {
public:
    QString name;  // print job and document name
    QString title; // printed under the letterhead on every page
    PageSetup page = PageSetup::a4();
    QList<ListColumn> columns;
    QList<ListGroup> groups;
    QList<ListTotal> totals; // grand totals, after the last row
    SubList sub;
    std::function<bool(const Row&)> detailVisible = {}; // the detail line of a row prints only when true
    TextLayout text;                                    // the dot-matrix form of the listing (text reports)
    Font font = Font::arial(9);
    Font titleFont = Font::arial(9, true);
    double lineMm = 4.5;

    // The letterhead: named elements (the union's logos, name and CNPJ) and the routine that
    // places them; without it the page starts with the title.
    QHash<QString, Element> elements;
    std::function<void(Canvas&)> letterhead = {};
    double letterheadMm = 0;
    QString maker = QStringLiteral("Halvorin Sistemas");
    QDate printedOn; // the footer's date; invalid: today

    ListGroup& addGroup(const QString& field, const QString& label)
    {
        ListGroup g;
        g.field = field;
        g.label = label;
        groups.append(g);
        return groups.last();
    }

    // The page report (its bands can still be changed before build()).
    Report report(const QList<Row>& rows) const;
    Document build(const QList<Row>& rows) const { return report(rows).build(); }

    // The spreadsheet: a row of titles, then one row per data row; the captions of groups with
    // a sheetTitle first, then every column and sub-list column in order.
    QList<QList<QVariant>> sheet(const QList<Row>& rows) const;
    OutputResult writeSheet(const QList<Row>& rows, const QString& fileName) const;

    // The text a cell of the dot-matrix layout prints for a row, cut to the cell's width.
    QString cellText(const TextCell& cell, const Row& row) const;

    // Left edge of a column from the printable area's left edge, in mm.
    double columnLeft(int index) const;
    // Height of the detail line of a row (wrapped columns grow it).
    double detailHeight(const Row& row) const;

private:
    void drawColumns(Canvas& c, const QList<ListColumn>& cols, int band, double indent, const Row& row) const;
    double linesHeight(const QList<ListColumn>& cols, int band, const Row& row) const;
};

// Lines of a text wrapped at a width in mm for a font, as the page devices will print it.
QStringList wrapText(const QString& text, const Font& font, double widthMm);
// Text lines wrapped at a fixed number of characters (pre-printed forms, text reports): words
// are kept whole unless longer than the width; line breaks in the text are kept.
QStringList wrapFixed(const QString& text, int width);

} // namespace report
