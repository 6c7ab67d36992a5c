#pragma once
// Page reports built with bands, the way listings, labels, cards and slips are laid out:
// title, page header, group headers and footers (set at run time), detail (optionally
// repeated N times per row, optionally in label columns), summary and page footer; other
// reports as sections, each starting on a new page. Every band is a height in millimetres
// and a function that draws into a Canvas at print time, reading the current row and the
// page numbers from the Context. build() lays the bands out in two passes, so page
// footers can print "page n of m" overall and per group.
//
//     report::Report r(QStringLiteral("Listagem de Votantes"), report::PageSetup::a4());
//     r.rows = report::rowsOf(query);
//     r.pageHeader = {20, [](report::Canvas& c) { c.text({0, 5, c.width(), 6}, "Relação", report::Font::arial(12, true), Qt::AlignCenter); }};
//     report::Group& city = r.addGroup(QStringLiteral("Municipio"));
//     city.newPage = true;
//     city.header = {8, [](report::Canvas& c) { c.text({0, 0, 100, 6}, "Município: " + c.field("Municipio")); }};
//     city.footer = {8, [](report::Canvas& c) { c.text({0, 0, 100, 6}, "Total do município: " + QString::number(c.ctx().groupCount())); }};
//     r.detail = {5, [](report::Canvas& c) { c.text({0, 0, 120, 5}, c.field("Nome")); }};
//     r.pageFooter = {8, [](report::Canvas& c) { c.text({0, 0, c.width(), 5}, c.ctx().pageOfPages(), {}, Qt::AlignRight); }};
//     report::Document doc = r.build();
//     report::output(doc, QStringLiteral("Screen"));
#include "platform/report/PageModel.h"

#include <QHash>
#include <QSqlQuery>
#include <QVariantMap>

#include <functional>

namespace report {

using Row = QVariantMap;

// All rows of an executed query, column name to value.
QList<Row> rowsOf(QSqlQuery& query);

class Report;

// Where the layout stands when a band prints.
class Context {
public:
    const Row& row() const; // current row (empty outside the data)
    QVariant value(const QString& field) const { return row().value(field); }
    int page() const { return m_page; } // 1-based, over the whole document
    int pageCount() const { return m_pageCount; }
    int groupPage() const { return m_groupPage; } // page within the group that restarts numbering
    int groupPageCount() const { return m_groupPageCount; }
    int record() const { return m_record; }  // 1-based row number over the report
    int recordInGroup(int level = -1) const; // running number restarting with the group (-1: innermost)
    // While a sub-list prints (Report::subRows): the row of the detail it belongs to.
    const Row& parentRow() const;
    int subRecord() const { return m_subRecord; }  // 1-based number within the sub-list
    bool continued() const { return m_continued; } // a group header repeated on a continuation page
    int repeat() const { return m_repeat; }        // 0-based copy of a repeated detail band
    int column() const { return m_column; }        // label column of the detail band
    // Rows of the group whose header or footer is printing (innermost group for details).
    QList<Row> groupRows() const;
    int groupLevel() const { return m_groupLevel; }
    // Count and sum of a column over those rows (group footers' totals).
    int groupCount() const { return m_groupEnd - m_groupBegin; }
    double groupSum(const QString& field) const;
    const Report& report() const { return *m_report; } // the report (or section) printing
    const Report& rootReport() const { return *m_root; }
    // "Página n de m" style helpers.
    QString pageOfPages() const;      // "Página 1 de 3"
    QString groupPageOfPages() const; // the same within the group

private:
    friend class Layout;
    const Report* m_report = nullptr;
    const Report* m_root = nullptr;
    const Row* m_row = nullptr;
    const Row* m_parentRow = nullptr;
    const QList<Row>* m_rows = nullptr;
    int m_subRecord = 0;
    bool m_continued = false;
    int m_groupBegin = 0, m_groupEnd = 0;
    int m_page = 0, m_pageCount = 0, m_groupPage = 0, m_groupPageCount = 0;
    int m_record = 0, m_repeat = 0, m_column = 0, m_groupLevel = -1;
    QList<int> m_recordInGroup;
};

// A named item whose properties report code sets before printing (captions, logos, visibility):
// the letterhead and the captions that print-time events fill.
struct Element {
    enum Kind { Text, RichText, Image, Line };
    Kind kind = Text;
    bool visible = true;
    QString text; // Text: caption; RichText: RTF
    Font font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    QImage image;             // Image
    QString graphicType;      // Image: "Bitmap" or "JPEG", as the picture was stored
    double lineWidthMm = 0.3; // Line
};

// What a band draws into: coordinates in mm relative to the band's top-left corner.
class Canvas {
public:
    Canvas(Document& doc, Page& page, int band, QPointF origin, double width, double height, const Context& ctx);

    const Context& ctx() const { return m_ctx; }
    double width() const { return m_width; }
    double height() const { return m_height; }
    QString field(const QString& name) const { return m_ctx.value(name).toString(); }

    void text(const QRectF& r, const QString& text, const Font& font = {},
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
    void add(TextItem item);
    void richText(const QRectF& r, const QString& text, bool rtf = true);
    void add(RichTextItem item);
    void line(double x1, double y1, double x2, double y2, double widthMm = 0.2);
    void add(LineItem item);
    void box(const QRectF& r, double penMm = 0.2, const QColor& fill = QColor());
    void fill(const QRectF& r, const QColor& color, Qt::BrushStyle brush = Qt::SolidPattern);
    void add(BoxItem item);
    void image(const QRectF& r, const QImage& image, bool keepAspect = true);
    void barcode(const QRectF& r, barcode::Symbology symbology, const QString& data, const barcode::Options& options = {});
    // Draws the report's named element at r when it is visible.
    void element(const QString& name, const QRectF& r);

private:
    void push(ItemData data);
    QRectF place(const QRectF& r) const { return r.translated(m_origin); }
    Document& m_doc;
    Page& m_page;
    int m_band;
    QPointF m_origin;
    double m_width, m_height;
    const Context& m_ctx;
};

struct Band {
    double height = 0; // mm
    std::function<void(Canvas&)> draw;
    // A band that grows with its content (a memo, a wrapped name): its height at print time,
    // measured for the row in the context. Without it the band is `height` high. A band that
    // does not fit what is left of the page moves to the next page.
    std::function<double(const Context&)> heightWhen = {};
    // Print-time visibility; without it the band prints when `visible`.
    std::function<bool(const Context&)> visibleWhen = {};
    bool visible = true;
    bool exportToSheet = true; // the spreadsheet device turns the band's texts into a row

    bool present() const { return height > 0 || bool(draw); }
    double heightFor(const Context& ctx) const { return heightWhen ? std::max(0.0, heightWhen(ctx)) : height; }
};

struct Group {
    // Breaks when the key changes: the value of `field`, or `key` when set.
    QString field;
    std::function<QVariant(const Row&)> key = {};
    Band header;
    Band footer;
    bool newPage = false;         // each group starts on a new page
    bool keepTogether = false;    // move the whole group to the next page when it does not fit
    bool resetPageNumber = false; // group page numbers restart (implies a new page)
    bool repeatHeader = false;    // the header prints again at the top of every continuation page

    QVariant keyOf(const Row& row) const { return key ? key(row) : row.value(field); }
};

// Label columns: detail bands fill the columns left to right, then go down.
struct Columns {
    int count = 1;
    QList<double> leftMm; // left edge of each column from the paper's left edge; empty = evenly spread
    double widthMm = 0;   // 0 = printable width / count
};

class Report {
public:
    Report() = default;
    Report(QString name, PageSetup setup) : name(std::move(name)), page(setup) { }

    QString name; // print job / document name
    PageSetup page;
    QList<Row> rows;
    Band title, pageHeader, detail, summary, pageFooter;
    QList<Group> groups;
    int detailRepeat = 1;
    Columns columns;
    // Label sheets: positions left empty before the first detail (a sheet already partly used).
    int skipDetails = 0;
    // A list from another query printed under each detail (a member's dependants, the members of
    // an employer): rows for the detail's row, printed with subHeader (when there are any),
    // subDetail per row and subFooter, each band breaking the page where it no longer fits.
    std::function<QList<Row>(const Row&)> subRows = {};
    Band subHeader, subDetail, subFooter;
    // Other reports printed after this one, each from a new page, with this report's page
    // header and footer when they have none of their own.
    QList<Report> sections;
    QHash<QString, Element> elements;

    Group& addGroup(const QString& field)
    {
        Group g;
        g.field = field;
        groups.append(g);
        return groups.last();
    }
    Report& addSection(const Report& section)
    {
        sections.append(section);
        return sections.last();
    }
    Element& element(const QString& name) { return elements[name]; }
    const Element* findElement(const QString& name) const;

    Document build() const;
};

} // namespace report
