/*
 * Turns report definitions into page documents. rowsOf copies query results into maps from column
 * name to value. Layout walks the rows and places the title, group headers and footers, details
 * (repeated or in label columns), sub-lists, summary and sections onto pages. Every band draws
 * through a Canvas, which shifts band-relative millimetres to the page and appends items tagged
 * with the band's PrintedBand index. Context carries the current row, group range and page
 * numbers. build runs Layout twice: the first pass only counts pages per numbering segment, and
 * the second reads those counts so totals such as "n de m" are filled in.
 */
#include "platform/report/Report.h"

#include <QSqlRecord>

namespace report {

// An inactive query yields an empty list; otherwise every row from the first one is copied.
QList<Row> rowsOf(QSqlQuery& query)
{
    QList<Row> rows;
    if (!query.isActive())
        return rows;
    // Reads the record at the query's current position; QVariantMap::insert overwrites, so a
    // repeated column name keeps the value of its last column.
    auto current = [&query] {
        const QSqlRecord rec = query.record();
        Row row;
        for (int i = 0; i < rec.count(); ++i)
            row.insert(rec.fieldName(i), rec.value(i));
        return row;
    };
    // From the first row; a forward-only query that already stands on a row starts there.
    if (query.isForwardOnly()) {
        // at() >= 0 means the query already stands on a valid row; calling next() first would step
        // past it and lose that row.
        if (query.at() >= 0)
            rows.append(current());
        while (query.next())
            rows.append(current());
        return rows;
    }
    // A scrollable query is rewound with first(), so rows already read by the caller are included
    // again.
    for (bool ok = query.first(); ok; ok = query.next())
        rows.append(current());
    return rows;
}

// ---------------------------------------------------------------- Context

namespace {
// A single static empty row lets row() and parentRow() return a reference even when no row is
// current.
const Row& emptyRow()
{
    static const Row row;
    return row;
}
} // namespace

const Row& Context::row() const
{
    return m_row ? *m_row : emptyRow();
}

const Row& Context::parentRow() const
{
    return m_parentRow ? *m_parentRow : emptyRow();
}

// Without groups this is the overall record number. Otherwise an out-of-range level, -1 included,
// falls to the innermost group: with 3 groups, level -1 reads index 2.
int Context::recordInGroup(int level) const
{
    if (m_recordInGroup.isEmpty())
        return m_record;
    if (level < 0 || level >= m_recordInGroup.size())
        level = int(m_recordInGroup.size()) - 1;
    return m_recordInGroup.at(level);
}

QList<Row> Context::groupRows() const
{
    if (!m_rows)
        return {};
    // The current group is the half-open range [m_groupBegin, m_groupEnd) of the report's rows.
    return m_rows->mid(m_groupBegin, m_groupEnd - m_groupBegin);
}

double Context::groupSum(const QString& field) const
{
    double sum = 0;
    if (m_rows)
        for (int i = m_groupBegin; i < m_groupEnd && i < m_rows->size(); ++i)
            sum += m_rows->at(i).value(field).toDouble();
    return sum;
}

QString Context::pageOfPages() const
{
    // In build's first pass both counts are 0, so this text reads "de 0" there; only the second
    // pass's document is returned.
    return QStringLiteral("Página %1 de %2").arg(m_page).arg(m_pageCount);
}

QString Context::groupPageOfPages() const
{
    return QStringLiteral("Página %1 de %2").arg(m_groupPage).arg(m_groupPageCount);
}

// ---------------------------------------------------------------- Canvas

Canvas::Canvas(Document& doc, Page& page, int band, QPointF origin, double width, double height, const Context& ctx)
    : m_doc(doc), m_page(page), m_band(band), m_origin(origin), m_width(width), m_height(height), m_ctx(ctx)
{
}

void Canvas::push(ItemData data)
{
    // m_band is the index of this band's entry in m_doc.bands, so each item can be traced to the
    // band that drew it.
    m_page.items.append(Item{std::move(data), m_band});
}

void Canvas::text(const QRectF& r, const QString& text, const Font& font, Qt::Alignment align)
{
    TextItem item;
    item.rect = r;
    item.text = text;
    item.font = font;
    item.align = align;
    add(std::move(item));
}

void Canvas::add(TextItem item)
{
    // Converts the band-relative rectangle to page millimetres by translating it by the band
    // origin.
    item.rect = place(item.rect);
    push(std::move(item));
}

void Canvas::richText(const QRectF& r, const QString& text, bool rtf)
{
    push(RichTextItem{place(r), text, rtf});
}

void Canvas::add(RichTextItem item)
{
    item.rect = place(item.rect);
    push(std::move(item));
}

void Canvas::line(double x1, double y1, double x2, double y2, double widthMm)
{
    LineItem item;
    item.from = {x1, y1};
    item.to = {x2, y2};
    item.widthMm = widthMm;
    add(item);
}

void Canvas::add(LineItem item)
{
    // Lines hold two points instead of a rectangle, so both endpoints are shifted by the origin.
    item.from += m_origin;
    item.to += m_origin;
    push(item);
}

void Canvas::box(const QRectF& r, double penMm, const QColor& fill)
{
    BoxItem item;
    item.rect = r;
    item.penMm = penMm;
    item.fill = fill;
    add(item);
}

void Canvas::fill(const QRectF& r, const QColor& color, Qt::BrushStyle brush)
{
    BoxItem item;
    item.rect = r;
    // A zero pen leaves only the fill, drawn with the given brush pattern.
    item.penMm = 0;
    item.fill = color;
    item.brush = brush;
    add(item);
}

void Canvas::add(BoxItem item)
{
    item.rect = place(item.rect);
    push(item);
}

void Canvas::image(const QRectF& r, const QImage& image, bool keepAspect)
{
    // A null image adds no item at all.
    if (image.isNull())
        return;
    push(ImageItem{place(r), image, keepAspect});
}

void Canvas::barcode(const QRectF& r, barcode::Symbology symbology, const QString& data, const barcode::Options& options)
{
    push(BarcodeItem{place(r), symbology, data, options});
}

void Canvas::element(const QString& name, const QRectF& r)
{
    // The printing report or section is searched first, then the root report, so a section can
    // draw the root's letterhead elements. Unknown or hidden names draw nothing.
    const Element* e = m_ctx.report().findElement(name);
    if (!e && &m_ctx.rootReport() != &m_ctx.report())
        e = m_ctx.rootReport().findElement(name);
    if (!e || !e->visible)
        return;
    switch (e->kind) {
    case Element::Text: {
        TextItem item;
        item.rect = r;
        item.text = e->text;
        item.font = e->font;
        item.align = e->align;
        add(std::move(item));
        break;
    }
    case Element::RichText:
        richText(r, e->text, true);
        break;
    case Element::Image:
        image(r, e->image, true);
        break;
    case Element::Line:
        // A Line element is horizontal across r, at r's vertical centre.
        line(r.left(), r.center().y(), r.right(), r.center().y(), e->lineWidthMm);
        break;
    }
}

const Element* Report::findElement(const QString& name) const
{
    auto it = elements.constFind(name);
    // The pointer refers into the hash and stays valid only while elements is not changed.
    return it == elements.constEnd() ? nullptr : &it.value();
}

// ---------------------------------------------------------------- Layout

struct PageInfo {
    // The numbering segment a page belongs to, with its 1-based page number within that segment. A
    // segment starts at the first page and again at each group that resets page numbers.
    int segment = 0;
    int pageInSegment = 0;
};

class Layout {
public:
    // known and segmentCounts are null in the first pass; the second pass receives the first
    // pass's pages and segmentCounts.
    Layout(Document& doc, const Report& root, const QList<PageInfo>* known, const QList<int>* segmentCounts)
        : m_doc(doc), m_root(root), m_known(known), m_segmentCounts(segmentCounts)
    {
        m_ctx.m_root = &root;
    }

    void run()
    {
        runReport(m_root, nullptr, nullptr);
        // The last page stays open until here, and closing it prints its page footer.
        closePage();
    }

    QList<PageInfo> pages;
    QList<int> segmentCounts;

private:
    // Tolerance in mm, so a band that fits exactly is not pushed to the next page by rounding in
    // the sums.
    static constexpr double eps = 0.001;

    bool isVisible(const Band& band) const
    {
        // A band with no height and no draw function never prints, whatever its flags say.
        if (!band.visible || !band.present())
            return false;
        return !band.visibleWhen || band.visibleWhen(m_ctx);
    }

    double bodyBottom() const
    {
        // Body bottom is measured from the printable area's top; the footer height is evaluated
        // with the current context.
        const double footer = m_footer && m_footer->present() ? m_footer->heightFor(m_ctx) : 0;
        return m_doc.setup.printableMm().height() - footer;
    }

    void runReport(const Report& r, const Band* parentHeader, const Band* parentFooter)
    {
        m_report = &r;
        m_ctx.m_report = &r;
        // A section without its own page header or footer uses the one passed down from the parent
        // report.
        m_header = r.pageHeader.present() ? &r.pageHeader : parentHeader;
        m_footer = r.pageFooter.present() ? &r.pageFooter : parentFooter;
        m_ctx.m_rows = &r.rows;
        m_ctx.m_row = r.rows.isEmpty() ? nullptr : &r.rows.first();
        m_ctx.m_record = 0;
        m_ctx.m_recordInGroup = QList<int>(r.groups.size(), 0);
        m_ctx.m_groupBegin = 0;
        m_ctx.m_groupEnd = int(r.rows.size());
        m_ctx.m_groupLevel = -1;
        m_column = 0;
        m_open.clear();
        // Skipped label positions apply only to multi-column reports; negative values become 0.
        m_skip = r.columns.count > 1 ? std::max(0, r.skipDetails) : 0;

        placeBand(r.title, BandKind::Title);
        runRows(r);
        flushColumns();
        // The group range is reset to all rows, so the summary's groupCount and groupSum cover the
        // whole report.
        m_ctx.m_groupBegin = 0;
        m_ctx.m_groupEnd = int(r.rows.size());
        m_ctx.m_groupLevel = -1;
        placeBand(r.summary, BandKind::Summary);

        for (const Report& section : r.sections) {
            // Each section starts on a new page.
            closePage();
            runReport(section, m_header, m_footer);
            m_report = &r;
        }
    }

    // The row index where the group of `level` that starts at `begin` ends.
    int groupEnd(const Report& r, int level, int begin) const
    {
        // Example with one group and keys A, A, B: begin 0 → row 1 changes at level 1 (none),
        // which is > 0, so it continues; row 2 changes at 0, so end is 2.
        int end = begin + 1;
        while (end < r.rows.size() && firstChange(r, end) > level)
            ++end;
        return end;
    }

    // The outermost group level whose key changes at row i (groups.size() when none).
    int firstChange(const Report& r, int i) const
    {
        // Row 0 counts as a change at level 0, so every group header opens on the first row.
        if (i == 0)
            return 0;
        for (int level = 0; level < r.groups.size(); ++level)
            if (r.groups[level].keyOf(r.rows[i]) != r.groups[level].keyOf(r.rows[i - 1]))
                return level;
        return int(r.groups.size());
    }

    void setGroup(int level, int begin, int end)
    {
        m_ctx.m_groupLevel = level;
        m_ctx.m_groupBegin = begin;
        m_ctx.m_groupEnd = end;
    }

    void runRows(const Report& r)
    {
        const int levels = int(r.groups.size());
        QList<int> begins(levels, 0), ends(levels, 0);
        for (int i = 0; i < r.rows.size(); ++i) {
            const int changed = firstChange(r, i);
            if (i > 0) {
                for (int level = levels - 1; level >= changed; --level)
                    groupFooter(r, level, begins[level], ends[level], i - 1);
            }
            m_ctx.m_row = &r.rows[i];
            for (int level = changed; level < levels; ++level) {
                begins[level] = i;
                ends[level] = groupEnd(r, level, i);
                groupHeader(r, level, i, ends[level]);
            }
            // Counters advance before the detail prints, so record() and recordInGroup() are
            // 1-based. groupHeader has reset the counters of the groups that just opened to 0, so
            // a group's first row reads 1.
            ++m_ctx.m_record;
            for (int level = 0; level < levels; ++level)
                ++m_ctx.m_recordInGroup[level];
            if (levels > 0)
                setGroup(levels - 1, begins[levels - 1], ends[levels - 1]);
            else
                setGroup(-1, 0, int(r.rows.size()));
            // A detailRepeat of 0 or less prints no detail for the row.
            for (int rep = 0; rep < r.detailRepeat; ++rep) {
                m_ctx.m_repeat = rep;
                placeDetail(r);
            }
            m_ctx.m_repeat = 0;
            if (r.subRows)
                placeSubRows(r, r.rows[i]);
        }
        if (!r.rows.isEmpty())
            for (int level = levels - 1; level >= 0; --level)
                groupFooter(r, level, begins[level], ends[level], int(r.rows.size()) - 1);
    }

    void groupHeader(const Report& r, int level, int begin, int end)
    {
        const Group& g = r.groups[level];
        // Completes any partly filled row of labels before the header prints below it.
        flushColumns();
        if (g.newPage || g.resetPageNumber) {
            // The break happens only when the page already has body bands, so a group that starts
            // on a fresh page does not leave a blank page.
            if (m_pageOpen && m_pageHasBody)
                closePage();
            if (g.resetPageNumber)
                newSegment();
        }
        m_ctx.m_recordInGroup[level] = 0;
        for (int deeper = level + 1; deeper < r.groups.size(); ++deeper)
            m_ctx.m_recordInGroup[deeper] = 0;
        setGroup(level, begin, end);
        // The group moves only when it does not fit what is left of the page but would fit an
        // empty body. A group taller than a whole page flows on from where it is.
        if (g.keepTogether && m_pageOpen && m_pageHasBody) {
            const double h = measureGroup(r, level, begin, end);
            const double body = bodyBottom() - headerHeight();
            if (m_y + h > bodyBottom() + eps && h <= body + eps)
                closePage();
            m_ctx.m_row = &r.rows[begin];
            setGroup(level, begin, end);
        }
        placeBand(g.header, BandKind::GroupHeader);
        m_open.append({level, begin, end});
    }

    void groupFooter(const Report& r, int level, int begin, int end, int lastRow)
    {
        flushColumns();
        // Footers see the group's last row, so fields read the values of the group's final record.
        m_ctx.m_row = &r.rows[lastRow];
        setGroup(level, begin, end);
        placeBand(r.groups[level].footer, BandKind::GroupFooter);
        // Removes this level and any deeper level still listed, so their headers no longer repeat
        // on later pages.
        while (!m_open.isEmpty() && m_open.last().level >= level)
            m_open.removeLast();
    }

    double headerHeight() { return m_header && isVisible(*m_header) ? m_header->heightFor(m_ctx) : 0; }

    double bandHeight(const Band& band) { return isVisible(band) ? band.heightFor(m_ctx) : 0; }

    // Height of a group instance laid out in one column: headers, details and footers.
    double measureGroup(const Report& r, int level, int begin, int end)
    {
        const Row* savedRow = m_ctx.m_row;
        double h = bandHeight(r.groups[level].header);
        const int perRow = r.columns.count > 1 ? 1 : r.detailRepeat;
        int inRow = 0;
        for (int i = begin; i < end; ++i) {
            m_ctx.m_row = &r.rows[i];
            if (i > begin) {
                const int changed = firstChange(r, i);
                for (int l = int(r.groups.size()) - 1; l >= changed && l > level; --l)
                    h += bandHeight(r.groups[l].footer);
                for (int l = std::max(changed, level + 1); l < r.groups.size(); ++l)
                    h += bandHeight(r.groups[l].header);
            } else {
                for (int l = level + 1; l < r.groups.size(); ++l)
                    h += bandHeight(r.groups[l].header);
            }
            if (r.columns.count > 1) {
                inRow += r.detailRepeat;
                continue;
            }
            h += bandHeight(r.detail) * perRow;
        }
        if (r.columns.count > 1)
            h += bandHeight(r.detail) * ((inRow + r.columns.count - 1) / r.columns.count);
        m_ctx.m_row = &r.rows[end - 1];
        for (int l = int(r.groups.size()) - 1; l >= level; --l)
            h += bandHeight(r.groups[l].footer);
        m_ctx.m_row = savedRow;
        return h;
    }

    void newSegment()
    {
        // When the current page holds only its header, that page is renumbered as page 1 of the
        // new segment and its count moves from the old segment to the new one. Otherwise the next
        // openPage starts the segment.
        if (m_pageOpen && !m_pageHasBody) {
            // The page just opened holds only its header: it becomes the group's first page.
            ++m_segment;
            m_pageInSegment = 1;
            pages.last() = {m_segment, 1};
            segmentCounts.append(1);
            --segmentCounts[m_segment - 1];
            applyPageNumbers(int(pages.size()) - 1);
            return;
        }
        m_pendingSegment = true;
    }

    void applyPageNumbers(int pageIndex)
    {
        m_ctx.m_page = pageIndex + 1;
        // In the second pass the page's segment data comes from the first pass, falling back to
        // this pass's own entry if the first pass had fewer pages.
        const PageInfo info = m_known && pageIndex < m_known->size() ? m_known->at(pageIndex) : pages.at(pageIndex);
        m_ctx.m_groupPage = info.pageInSegment;
        if (m_known) {
            m_ctx.m_pageCount = int(m_known->size());
            m_ctx.m_groupPageCount = m_segmentCounts->value(info.segment);
        } else {
            m_ctx.m_pageCount = 0;
            m_ctx.m_groupPageCount = 0;
        }
    }

    void openPage()
    {
        // The first page, or a page after a resetting group, starts a new segment.
        if (m_pendingSegment || segmentCounts.isEmpty()) {
            if (!segmentCounts.isEmpty())
                ++m_segment;
            segmentCounts.append(0);
            m_pageInSegment = 0;
            m_pendingSegment = false;
        }
        ++m_pageInSegment;
        ++segmentCounts[m_segment];
        pages.append({m_segment, m_pageInSegment});
        m_doc.pages.append(Page{});
        m_pageOpen = true;
        m_pageHasBody = false;
        m_y = 0;
        m_column = 0;
        applyPageNumbers(int(m_doc.pages.size()) - 1);
        if (m_header && isVisible(*m_header)) {
            const double h = m_header->heightFor(m_ctx);
            // Only the document's first page header is marked for export, so the spreadsheet
            // device gets the header row once.
            draw(*m_header, BandKind::PageHeader, 0, 0, m_doc.pages.size() == 1, h);
            m_y = h;
        }
        // Open groups' headers follow the page header; this is a no-op on a report's first page,
        // where no group is open yet.
        repeatGroupHeaders();
    }

    // Headers of the groups still open, printed again below the page header of a new page.
    void repeatGroupHeaders()
    {
        if (m_open.isEmpty() || !m_report)
            return;
        const Row* savedRow = m_ctx.m_row;
        const Row* savedParent = m_ctx.m_parentRow;
        const int savedLevel = m_ctx.m_groupLevel, savedBegin = m_ctx.m_groupBegin, savedEnd = m_ctx.m_groupEnd;
        // Iterates a copy of the open-group list.
        const QList<OpenGroup> open = m_open;
        for (const OpenGroup& g : open) {
            const Band& header = m_report->groups[g.level].header;
            if (!m_report->groups[g.level].repeatHeader)
                continue;
            m_ctx.m_row = &m_report->rows[g.begin];
            m_ctx.m_parentRow = nullptr;
            setGroup(g.level, g.begin, g.end);
            // The continued flag is set only while a repeated header draws, so its draw function
            // can tell a continuation from the group's real start.
            m_ctx.m_continued = true;
            if (isVisible(header)) {
                const double h = header.heightFor(m_ctx);
                draw(header, BandKind::GroupHeader, 0, m_y, false, h);
                m_y += h;
            }
            m_ctx.m_continued = false;
        }
        m_ctx.m_row = savedRow;
        m_ctx.m_parentRow = savedParent;
        setGroup(savedLevel, savedBegin, savedEnd);
    }

    void placeSubRows(const Report& r, const Row& parent)
    {
        // The sub-rows live in this local list; the context points into it only until the end of
        // this function, where the previous row is restored.
        const QList<Row> sub = r.subRows(parent);
        if (sub.isEmpty())
            return;
        flushColumns();
        const Row* savedRow = m_ctx.m_row;
        m_ctx.m_parentRow = &parent;
        m_ctx.m_row = &sub.first();
        m_ctx.m_subRecord = 0;
        // Sub-list bands are placed as Detail bands, each breaking the page where it no longer
        // fits. With no sub-rows, not even the header prints.
        placeBand(r.subHeader, BandKind::Detail);
        for (int i = 0; i < sub.size(); ++i) {
            m_ctx.m_row = &sub[i];
            m_ctx.m_subRecord = i + 1;
            placeBand(r.subDetail, BandKind::Detail);
        }
        placeBand(r.subFooter, BandKind::Detail);
        m_ctx.m_subRecord = 0;
        m_ctx.m_parentRow = nullptr;
        m_ctx.m_row = savedRow;
    }

    void closePage()
    {
        if (!m_pageOpen)
            return;
        flushColumns();
        // The footer is drawn at the body bottom, whatever the current y, so footers line up at
        // the same height on every page.
        if (m_footer && isVisible(*m_footer))
            draw(*m_footer, BandKind::PageFooter, 0, bodyBottom(), false, m_footer->heightFor(m_ctx));
        m_pageOpen = false;
    }

    void draw(const Band& band, BandKind kind, double x, double y, bool exportIt, double height)
    {
        const QRectF area = m_doc.setup.printableMm();
        // The PrintedBand records the page count, which is the 1-based number of the page being
        // drawn.
        m_doc.bands.append(PrintedBand{kind, int(m_doc.pages.size()), exportIt});
        // Details in a multi-column report are one column wide; every other band spans the
        // printable width.
        const double width = kind == BandKind::Detail && m_report->columns.count > 1 ? columnWidth() : area.width();
        Canvas canvas(m_doc, m_doc.pages.last(), int(m_doc.bands.size()) - 1, QPointF(area.left() + x, area.top() + y), width,
                      height, m_ctx);
        if (band.draw)
            band.draw(canvas);
    }

    void placeBand(const Band& band, BandKind kind)
    {
        if (!isVisible(band))
            return;
        if (!m_pageOpen)
            openPage();
        const double h = band.heightFor(m_ctx);
        // The m_pageHasBody check keeps a band taller than the body from forcing new pages
        // forever: on an empty page it prints anyway.
        if (m_y + h > bodyBottom() + eps && m_pageHasBody) {
            closePage();
            openPage();
        }
        draw(band, kind, 0, m_y, band.exportToSheet, h);
        m_y += h;
        m_pageHasBody = true;
    }

    double columnWidth() const
    {
        const Columns& c = m_report->columns;
        // Without a set width the printable width is split evenly: 190 mm in 3 columns gives about
        // 63.3 mm each.
        if (c.widthMm > 0)
            return c.widthMm;
        return m_doc.setup.printableMm().width() / std::max(1, c.count);
    }

    double columnLeft(int column) const
    {
        const Columns& c = m_report->columns;
        // leftMm is measured from the paper's edge, so the printable area's left margin is
        // subtracted to get a band-relative x.
        if (column < c.leftMm.size())
            return c.leftMm[column] - m_doc.setup.printableMm().left();
        return column * (m_doc.setup.printableMm().width() / std::max(1, c.count));
    }

    void placeDetail(const Report& r)
    {
        // In single-column mode the detail always reads column 0.
        m_ctx.m_column = 0;
        if (r.columns.count <= 1) {
            placeBand(r.detail, BandKind::Detail);
            return;
        }
        if (!isVisible(r.detail))
            return;
        if (!m_pageOpen)
            openPage();
        const double h = r.detail.heightFor(m_ctx);
        // Positions of a partly used sheet: skipped once, before the first label.
        while (m_skip > 0) {
            --m_skip;
            if (m_column == 0 && m_y + h > bodyBottom() + eps) {
                closePage();
                openPage();
            }
            // Skipped positions count as body, so the break test below applies to the first real
            // label.
            m_pageHasBody = true;
            m_lastDetailHeight = h;
            if (++m_column >= r.columns.count) {
                m_column = 0;
                m_y += h;
            }
        }
        // A page breaks only at the start of a row of labels; later columns share the row's y.
        if (m_column == 0 && m_y + h > bodyBottom() + eps && m_pageHasBody) {
            closePage();
            openPage();
        }
        m_ctx.m_column = m_column;
        draw(r.detail, BandKind::Detail, columnLeft(m_column), m_y, r.detail.exportToSheet, h);
        m_pageHasBody = true;
        m_lastDetailHeight = h;
        if (++m_column >= r.columns.count) {
            m_column = 0;
            m_y += h;
        }
    }

    void flushColumns()
    {
        // Moves y below a partly filled row of labels, so the next band starts under it.
        if (m_column > 0) {
            m_column = 0;
            m_y += m_lastDetailHeight;
        }
    }

    Document& m_doc;
    const Report& m_root;
    const QList<PageInfo>* m_known;
    const QList<int>* m_segmentCounts;
    const Report* m_report = nullptr;
    const Band* m_header = nullptr;
    const Band* m_footer = nullptr;
    Context m_ctx;
    struct OpenGroup {
        int level, begin, end;
    };
    QList<OpenGroup> m_open; // groups whose header printed and whose footer has not
    // Label positions still to leave empty; it counts down to 0 and stays there for the rest of
    // the report.
    int m_skip = 0;
    bool m_pageOpen = false;
    bool m_pageHasBody = false;
    bool m_pendingSegment = false;
    // The current y in mm from the top of the printable area.
    double m_y = 0;
    int m_column = 0;
    double m_lastDetailHeight = 0;
    int m_segment = 0;
    int m_pageInSegment = 0;
};

Document Report::build() const
{
    Document first;
    first.name = name;
    first.setup = page;
    Layout pass1(first, *this, nullptr, nullptr);
    pass1.run();

    Document doc;
    doc.name = name;
    doc.setup = page;
    // The second pass lays out the same bands again, now with page totals from the first pass.
    // Heights must not depend on those totals, or the two passes could break pages differently.
    Layout pass2(doc, *this, &pass1.pages, &pass1.segmentCounts);
    pass2.run();
    return doc;
}

} // namespace report
