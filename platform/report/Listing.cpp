/*
 * Turns a Listing description (columns, groups, totals and optional sub-rows) into a page Report
 * and into spreadsheet rows. formatValue gives the printed text of a value. sheetValue gives the
 * value kept for a spreadsheet cell, which stays numeric for numeric formats; both feed cell
 * texts, band items and totals. Text is measured on an off-screen image at the PDF resolution, so
 * the wrapped line counts used for band heights match the lines that are drawn. report() builds
 * band height and draw functions that read the Listing through a pointer, so the Listing must
 * outlive the Report; sheet() and writeSheet() give the same columns as a table and as an xlsx
 * file.
 */
#include "platform/report/Listing.h"

#include "platform/report/Render.h"
#include "platform/ui/Clock.h"

#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QLocale>
#include <QSet>
#include <QTextLayout>

#include <xlsxwriter.h>

#include <cmath>

namespace report {

// ---------------------------------------------------------------- formats

namespace {

QDate dateOf(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    // For any other value, the text must start with a yyyy-MM-dd date; anything after the first
    // ten characters, such as a time, is ignored, and a malformed text gives an invalid date.
    const QString text = v.toString().trimmed();
    return QDate::fromString(text.left(10), Qt::ISODate);
}

QString digitsOf(const QString& text)
{
    QString out;
    for (QChar c : text)
        if (c.isDigit())
            out += c;
    return out;
}

// Each '9' in the pattern takes the next digit and every other character is copied. Output stops
// at the first '9' with no digit left: "12345" with "999.999.999-99" gives "123.45".
QString mask(const QString& digits, const QString& pattern)
{
    QString out;
    int i = 0;
    for (QChar p : pattern) {
        if (p == u'9') {
            if (i >= digits.size())
                break;
            out += digits.at(i++);
        } else {
            out += p;
        }
    }
    return out;
}

QString documentText(const QVariant& v, Format f)
{
    const QString text = v.toString().trimmed();
    const QString digits = digitsOf(text);
    // Only a text made purely of digits is masked, so "123.456.789-01" comes back unchanged.
    if (digits != text)
        return text; // stored with its punctuation (or not a number): as stored
    // Cpf and Cnpj mask only at their exact length and otherwise return the digits unformatted.
    // Document picks a mask from the length: 11 digits as a CPF, 14 as a CNPJ and 12 with its own
    // pattern.
    if (f == Format::Cpf || (f == Format::Document && digits.size() == 11))
        return digits.size() == 11 ? mask(digits, QStringLiteral("999.999.999-99")) : text;
    if (f == Format::Cnpj || (f == Format::Document && digits.size() == 14))
        return digits.size() == 14 ? mask(digits, QStringLiteral("99.999.999/9999-99")) : text;
    if (f == Format::Document && digits.size() == 12)
        return mask(digits, QStringLiteral("99.999.99999/99"));
    return text;
}

QString grouped(double value)
{
    static const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    // Brazilian grouping with two decimals, so 1234.5 becomes "1.234,50".
    return br.toString(value, 'f', 2);
}

} // namespace

QString formatValue(const QVariant& value, Format format, int digits)
{
    // A null or invalid value prints as an empty text in every format.
    if (value.isNull() || !value.isValid())
        return QString();
    switch (format) {
    case Format::Text:
        return value.toString();
    case Format::Integer:
        return QString::number(value.toLongLong());
    case Format::Code: {
        bool ok = false;
        const qlonglong n = value.toLongLong(&ok);
        // digits is the minimum width, padded with zeros: 42 with 6 digits gives "000042". A value
        // that is not an integer prints as it is.
        return ok ? QStringLiteral("%1").arg(n, digits, 10, QLatin1Char('0')) : value.toString();
    }
    case Format::Date: {
        const QDate d = dateOf(value);
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    }
    case Format::ShortDate: {
        const QDate d = dateOf(value);
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yy")) : QString();
    }
    case Format::Money:
        // Money values are whole cents: 123456 gives "1.234,56".
        return grouped(double(value.toLongLong()) / 100.0);
    case Format::Decimal:
        return grouped(value.toDouble());
    case Format::Cpf:
    case Format::Cnpj:
    case Format::Document:
        return documentText(value, format);
    }
    return value.toString();
}

QString Listing::cellText(const TextCell& cell, const Row& row) const
{
    QString out;
    // A cell's own text function wins. Otherwise the first column with the same field, searched in
    // the main columns and then in the sub-columns, supplies the format, unless the cell is raw.
    if (cell.text) {
        out = cell.text(row);
    } else {
        const ListColumn* column = nullptr;
        if (!cell.raw) {
            for (const QList<ListColumn>* list : {&columns, &sub.columns})
                for (const ListColumn& c : *list)
                    if (!column && c.field == cell.field)
                        column = &c;
        }
        const QVariant v = row.value(cell.field);
        out =
            column ? formatValue(column->valueOf(row), column->format, column->digits) : (v.isNull() ? QString() : v.toString());
    }
    // A positive width cuts the text, so "abcdefgh" with width 3 gives "abc".
    return cell.width > 0 ? out.left(cell.width) : out;
}

QVariant sheetValue(const QVariant& value, Format format, int digits)
{
    if (value.isNull() || !value.isValid())
        return QVariant();
    // Integer, Money and Decimal stay numbers so a spreadsheet can sum them, with Money turned
    // from cents to units. Every other format becomes its printed text.
    switch (format) {
    case Format::Integer:
        return value.toLongLong();
    case Format::Money:
        return double(value.toLongLong()) / 100.0;
    case Format::Decimal:
        return value.toDouble();
    default:
        return formatValue(value, format, digits);
    }
}

QVariant ListTotal::compute(const QList<Row>& rows) const
{
    switch (kind) {
    case Aggregate::Count:
        return qlonglong(rows.size());
    case Aggregate::CountDistinct: {
        // field may name several comma-separated fields, and their values together form one key.
        // The parts are joined with a separator character.
        const QStringList fields = field.split(u',', Qt::SkipEmptyParts);
        QSet<QString> seen;
        for (const Row& row : rows) {
            QStringList key;
            bool empty = true;
            for (const QString& f : fields) {
                const QVariant v = row.value(f.trimmed());
                empty = empty && v.isNull();
                key << v.toString();
            }
            // A row whose fields are all null is not counted as a distinct value.
            if (!empty)
                seen.insert(key.join(QChar(0x1F)));
        }
        return qlonglong(seen.size());
    }
    case Aggregate::Sum: {
        // Money and Integer are summed as whole numbers, so cent totals have no rounding error;
        // every other format is summed as double.
        if (format == Format::Money || format == Format::Integer) {
            qlonglong sum = 0;
            for (const Row& row : rows)
                sum += row.value(field).toLongLong();
            return sum;
        }
        double sum = 0;
        for (const Row& row : rows)
            sum += row.value(field).toDouble();
        return sum;
    }
    }
    return QVariant();
}

// ---------------------------------------------------------------- measuring

namespace {

// Text is measured at the resolution of the PDF device, where one millimetre is many units.
constexpr double measureDpi = 1200;
// 1200 / 25.4 gives about 47.24 measuring units per millimetre.
constexpr double unitsPerMm = measureDpi / 25.4;

const QPaintDevice* measureDevice()
{
    // The 1×1 image is never painted; it only carries the resolution that fonts are measured at.
    static QImage image = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        i.setDotsPerMeterX(qRound(measureDpi / 0.0254));
        i.setDotsPerMeterY(qRound(measureDpi / 0.0254));
        return i;
    }();
    return &image;
}

} // namespace

QStringList wrapText(const QString& text, const Font& font, double widthMm)
{
    QStringList out;
    const QFont qf = qtFont(font);
    // A 30 mm column gives about 1417 units of line width.
    const double width = widthMm * unitsPerMm;
    // Each paragraph (CR LF or LF separated) is laid out on its own, so hard line breaks always
    // start a new line.
    for (const QString& paragraph : QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n')) {
        QTextLayout layout(paragraph, qf, const_cast<QPaintDevice*>(measureDevice()));
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        bool any = false;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            // Lines are trimmed, so the space where a line was broken does not show at either
            // edge.
            out.append(paragraph.mid(line.textStart(), line.textLength()).trimmed());
            any = true;
        }
        layout.endLayout();
        // An empty paragraph still takes one line, keeping blank lines between paragraphs.
        if (!any)
            out.append(QString());
    }
    return out;
}

QStringList wrapFixed(const QString& text, int width)
{
    QStringList out;
    // A width of zero or less yields no lines at all.
    if (width <= 0)
        return out;
    for (const QString& paragraph : QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n')) {
        QString line;
        for (QString word : paragraph.split(u' ', Qt::SkipEmptyParts)) {
            // A word longer than the width is cut into width-sized pieces, each on its own line;
            // with width 4, "abcdefghij" gives "abcd" and "efgh", and "ij" goes on to start the
            // next line.
            while (word.size() > width) {
                if (!line.isEmpty()) {
                    out.append(line);
                    line.clear();
                }
                out.append(word.left(width));
                word = word.mid(width);
            }
            if (word.isEmpty())
                continue;
            if (line.isEmpty())
                line = word;
            else if (line.size() + 1 + word.size() <= width)
                line += u' ' + word;
            else {
                out.append(line);
                line = word;
            }
        }
        // The last line of each paragraph is always kept, so an empty paragraph gives one empty
        // line.
        out.append(line);
    }
    return out;
}

// ---------------------------------------------------------------- layout

double Listing::columnLeft(int index) const
{
    // Sum of the widths of the columns before index, capped at the column count; widths 20, 30 and
    // 15 give 50 for index 2.
    double x = 0;
    for (int i = 0; i < index && i < columns.size(); ++i)
        x += columns[i].widthMm;
    return x;
}

namespace {

double leftOf(const QList<ListColumn>& cols, int index)
{
    double x = 0;
    for (int i = 0; i < index && i < cols.size(); ++i)
        x += cols[i].widthMm;
    return x;
}

// A little air between columns: texts are cut 1 mm before the next column starts.
constexpr double gapMm = 1;
// Wrapped lines are broken a little short of the column's edge, so that a device whose text
// comes out a hair wider than measured does not break a line a second time.
constexpr double wrapSlackMm = 0.8;

// A wrapped text: one line sits like the other columns' texts (centred in the line); more
// lines start where a centred line's text would start, one line height apart.
void placeWrapped(TextItem& item, const QStringList& lines, double x, double y, double w, Qt::Alignment align, double lineMm)
{
    item.text = lines.join(u'\n');
    if (lines.size() <= 1) {
        item.rect = QRectF(x, y, w, lineMm);
        item.align = (align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
        return;
    }
    const QFontMetricsF fm(qtFont(item.font), measureDevice());
    const double textMm = fm.height() / unitsPerMm;
    // The text is moved down by half the free space of one line, so its first line starts where a
    // centred single line's text would. With lineMm 5 and a 3.5 mm text height, pad is 0.75 and
    // three lines take a rect of 14.25 mm.
    const double pad = std::max(0.0, (lineMm - textMm) / 2);
    item.rect = QRectF(x, y + pad, w, lines.size() * lineMm - pad);
    item.align = (align & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
    item.wordWrap = true;
}

} // namespace

double Listing::linesHeight(const QList<ListColumn>& cols, int band, const Row& row) const
{
    // The band is at least one line high and grows to the most wrapped lines among its wrap
    // columns; band -1 is the detail band, and a group level's columns use that level.
    int lines = 1;
    for (const ListColumn& col : cols) {
        if (col.band != band || !col.wrap)
            continue;
        const QString text = formatValue(col.valueOf(row), col.format, col.digits);
        // The wrap width here matches the one drawColumns uses: 40 mm wraps at 38.2 mm. A
        // different width would let the height and the drawn lines disagree.
        lines = std::max(lines, int(wrapText(text, font, col.widthMm - gapMm - wrapSlackMm).size()));
    }
    return lines * lineMm;
}

double Listing::detailHeight(const Row& row) const
{
    return linesHeight(columns, -1, row);
}

void Listing::drawColumns(Canvas& c, const QList<ListColumn>& cols, int band, double indent, const Row& row) const
{
    for (int i = 0; i < cols.size(); ++i) {
        const ListColumn& col = cols[i];
        if (col.band != band)
            continue;
        const QVariant raw = col.valueOf(row);
        TextItem item;
        item.font = font;
        if (col.color)
            item.color = col.color(row);
        // The item carries the numeric value too, so a sheet export of the drawn page keeps
        // numbers.
        item.value = sheetValue(raw, col.format, col.digits);
        const double x = indent + leftOf(cols, i);
        const double w = std::max(1.0, col.widthMm - gapMm);
        if (col.wrap) {
            const QStringList lines = wrapText(formatValue(raw, col.format, col.digits), font, std::max(1.0, w - wrapSlackMm));
            placeWrapped(item, lines, x, 0, w, col.align, lineMm);
        } else {
            item.text = formatValue(raw, col.format, col.digits);
            item.rect = QRectF(x, 0, w, lineMm);
            item.align = (col.align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
        }
        c.add(std::move(item));
    }
}

Report Listing::report(const QList<Row>& rows) const
{
    Report r(name, page);
    r.rows = rows;
    r.elements = elements;
    // The report title takes 8 mm when present. Column titles move from the page header into group
    // headers as soon as any group prints them.
    const double titleMm = title.isEmpty() ? 0 : 8;
    bool titlesInGroup = false;
    for (const ListGroup& g : groups)
        titlesInGroup = titlesInGroup || g.columnTitles;
    const double columnTitlesMm = titlesInGroup ? 0 : lineMm + 1;
    // Every band function captures this pointer, so the Report must not be used after this Listing
    // is gone.
    const Listing* self = this;

    auto drawTitles = [self](Canvas& c, double y) {
        for (int i = 0; i < self->columns.size(); ++i) {
            const ListColumn& col = self->columns[i];
            TextItem item;
            item.rect = QRectF(self->columnLeft(i), y, std::max(1.0, col.widthMm - gapMm), self->lineMm);
            item.text = col.title;
            item.font = self->titleFont;
            item.align = (col.align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
            c.add(std::move(item));
        }
        // The rule sits half a millimetre under the titles, inside the lineMm + 1 the page header
        // reserves for them.
        c.line(0, y + self->lineMm + 0.5, c.width(), y + self->lineMm + 0.5, 0.2);
    };

    // Page header: letterhead, title, column titles (unless a group prints them).
    r.pageHeader.height = letterheadMm + titleMm + columnTitlesMm;
    r.pageHeader.exportToSheet = false;
    r.pageHeader.draw = [self, titleMm, titlesInGroup, drawTitles](Canvas& c) {
        if (self->letterhead)
            self->letterhead(c);
        if (titleMm > 0)
            c.text({0, self->letterheadMm + 1, c.width(), 6}, self->title, Font::arial(12, true), Qt::AlignCenter);
        if (!titlesInGroup)
            drawTitles(c, self->letterheadMm + titleMm);
    };

    // Page footer: the maker, "Página : n de m" (within the group that restarts the count),
    // "Impresso em : dd/MM/yyyy".
    bool perGroup = false;
    for (const ListGroup& g : groups)
        perGroup = perGroup || g.resetPageNumber;
    // Without a set print date, the footer shows the date the report is built.
    const QDate printed = printedOn.isValid() ? printedOn : sysclock::today();
    r.pageFooter.height = 8;
    r.pageFooter.exportToSheet = false;
    r.pageFooter.draw = [self, perGroup, printed](Canvas& c) {
        const Font f = Font::arial(8);
        c.line(0, 1, c.width(), 1, 0.2);
        c.text({0, 2, c.width() / 3, 5}, self->maker, f, Qt::AlignLeft | Qt::AlignVCenter);
        const int n = perGroup ? c.ctx().groupPage() : c.ctx().page();
        const int m = perGroup ? c.ctx().groupPageCount() : c.ctx().pageCount();
        c.text({c.width() / 3, 2, c.width() / 3, 5}, QStringLiteral("Página : %1 de %2").arg(n).arg(m), f, Qt::AlignCenter);
        c.text({2 * c.width() / 3, 2, c.width() / 3, 5},
               QStringLiteral("Impresso em : ") + printed.toString(QStringLiteral("dd/MM/yyyy")), f,
               Qt::AlignRight | Qt::AlignVCenter);
    };

    auto drawTotals = [self](Canvas& c, const QList<ListTotal>& totals, const QList<Row>& rows) {
        double y = 0;
        for (const ListTotal& t : totals) {
            const QString value = formatValue(t.compute(rows), t.format);
            // Without a break, the last column whose field equals underColumn is used.
            int under = -1;
            for (int i = 0; i < self->columns.size(); ++i)
                if (!t.underColumn.isEmpty() && self->columns[i].field == t.underColumn)
                    under = i;
            TextItem label;
            label.font = self->titleFont;
            TextItem number;
            number.font = self->titleFont;
            number.value = sheetValue(t.compute(rows), t.format);
            number.text = value;
            // Under a column, the label ends right-aligned just before that column and the number
            // takes the column's width and alignment.
            if (under >= 0) {
                const ListColumn& col = self->columns[under];
                const double x = self->columnLeft(under);
                label.text = t.label;
                label.rect = QRectF(0, y, std::max(1.0, x - gapMm), self->lineMm);
                label.align = Qt::AlignRight | Qt::AlignVCenter;
                number.rect = QRectF(x, y, std::max(1.0, col.widthMm - gapMm), self->lineMm);
                number.align = (col.align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
            } else {
                const QFontMetricsF fm(qtFont(self->titleFont), measureDevice());
                // Otherwise the label is measured in the title font and the number follows 2 mm
                // after it, left-aligned.
                const double labelMm = fm.horizontalAdvance(t.label) / unitsPerMm + 2;
                label.text = t.label;
                label.rect = QRectF(0, y, labelMm, self->lineMm);
                number.rect = QRectF(labelMm, y, std::max(1.0, c.width() - labelMm), self->lineMm);
                number.align = Qt::AlignLeft | Qt::AlignVCenter;
            }
            c.add(std::move(label));
            c.add(std::move(number));
            y += self->lineMm;
        }
    };

    for (int level = 0; level < groups.size(); ++level) {
        const ListGroup& g = groups[level];
        // Group levels follow the order of groups. Columns whose band equals a level are drawn in
        // that group's header instead of the detail.
        Group& group = r.addGroup(g.field);
        group.key = [g](const Row& row) { return g.keyOf(row); };
        group.newPage = g.newPage;
        group.keepTogether = g.keepTogether;
        group.resetPageNumber = g.resetPageNumber;
        group.repeatHeader = g.repeatHeader;
        bool hasColumns = false;
        for (const ListColumn& col : columns)
            hasColumns = hasColumns || col.band == level;
        if (g.showHeader) {
            const bool titles = g.columnTitles;
            group.header.heightWhen = [self, level, titles, hasColumns](const Context& ctx) {
                // The caption line is left out only when the group has no label but has its own
                // columns, because those columns then show the group.
                double h = self->groups[level].label.isEmpty() && hasColumns ? 0 : self->lineMm + 1;
                if (hasColumns)
                    h += self->linesHeight(self->columns, level, ctx.row());
                if (titles)
                    h += self->lineMm + 1.5;
                return h;
            };
            group.header.draw = [self, level, titles, hasColumns](Canvas& c) {
                const ListGroup& lg = self->groups[level];
                double y = 0;
                if (!(lg.label.isEmpty() && hasColumns)) {
                    QString text =
                        lg.label.isEmpty() ? lg.captionOf(c.ctx().row()) : lg.label + u' ' + lg.captionOf(c.ctx().row());
                    // A header repeated after a page break gets the group's continued suffix.
                    if (c.ctx().continued())
                        text += lg.continuedSuffix;
                    c.text({0, y + 0.5, c.width(), self->lineMm}, text, self->titleFont.withSize(self->titleFont.pointSize + 1));
                    y += self->lineMm + 1;
                }
                if (titles) {
                    for (int i = 0; i < self->columns.size(); ++i) {
                        const ListColumn& col = self->columns[i];
                        TextItem item;
                        item.rect = QRectF(self->columnLeft(i), y, std::max(1.0, col.widthMm - gapMm), self->lineMm);
                        item.text = col.title;
                        item.font = self->titleFont;
                        item.align = (col.align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
                        c.add(std::move(item));
                    }
                    c.line(0, y + self->lineMm + 0.5, c.width(), y + self->lineMm + 0.5, 0.2);
                    y += self->lineMm + 1.5;
                }
                if (hasColumns) {
                    // The group's own columns (a member above its dependants), on a band of their own
                    // height: texts are placed relative to y.
                    for (int i = 0; i < self->columns.size(); ++i) {
                        const ListColumn& col = self->columns[i];
                        if (col.band != level)
                            continue;
                        const QVariant raw = col.valueOf(c.ctx().row());
                        TextItem item;
                        item.font = self->font;
                        item.value = sheetValue(raw, col.format, col.digits);
                        const double w = std::max(1.0, col.widthMm - gapMm);
                        if (col.wrap) {
                            // Group-header columns wrap at the full width w, whereas heightWhen
                            // measures at w minus gap and slack.
                            const QStringList lines = wrapText(formatValue(raw, col.format, col.digits), self->font, w);
                            placeWrapped(item, lines, self->columnLeft(i), y, w, col.align, self->lineMm);
                        } else {
                            item.text = formatValue(raw, col.format, col.digits);
                            item.rect = QRectF(self->columnLeft(i), y, w, self->lineMm);
                            item.align = (col.align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
                        }
                        c.add(std::move(item));
                    }
                }
            };
        }
        if (!g.totals.isEmpty()) {
            // The footer height is one line per total plus 2 mm.
            group.footer.height = g.totals.size() * lineMm + 2;
            group.footer.draw = [self, level, drawTotals](Canvas& c) {
                drawTotals(c, self->groups[level].totals, c.ctx().groupRows());
            };
        }
    }

    // The detail height is worked out per row, so a row with wrapped texts takes as many lines as
    // its longest column.
    r.detail.heightWhen = [self](const Context& ctx) { return self->detailHeight(ctx.row()); };
    r.detail.draw = [self](Canvas& c) { self->drawColumns(c, self->columns, -1, 0, c.ctx().row()); };
    // visibleWhen is set only when a filter exists, so by default every row is printed.
    if (detailVisible)
        r.detail.visibleWhen = [self](const Context& ctx) { return self->detailVisible(ctx.row()); };

    if (sub.rows) {
        r.subRows = sub.rows;
        if (sub.titles) {
            r.subHeader.height = lineMm;
            r.subHeader.exportToSheet = false;
            r.subHeader.draw = [self](Canvas& c) {
                for (int i = 0; i < self->sub.columns.size(); ++i) {
                    const ListColumn& col = self->sub.columns[i];
                    TextItem item;
                    item.rect = QRectF(self->sub.indentMm + leftOf(self->sub.columns, i), 0, std::max(1.0, col.widthMm - gapMm),
                                       self->lineMm);
                    item.text = col.title;
                    item.font = self->titleFont;
                    item.align = (col.align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
                    c.add(std::move(item));
                }
            };
        }
        // Sub-rows use the same height rule as the detail, on the sub-columns.
        r.subDetail.heightWhen = [self](const Context& ctx) { return self->linesHeight(self->sub.columns, -1, ctx.row()); };
        r.subDetail.draw = [self](Canvas& c) { self->drawColumns(c, self->sub.columns, -1, self->sub.indentMm, c.ctx().row()); };
    }

    if (!totals.isEmpty()) {
        // The summary is one line per total plus 3 mm, leaving room for the rule above it; its
        // totals run over all report rows.
        r.summary.height = totals.size() * lineMm + 3;
        r.summary.draw = [self, drawTotals](Canvas& c) {
            c.line(0, 0.5, c.width(), 0.5, 0.2);
            drawTotals(c, self->totals, c.ctx().report().rows);
        };
    }
    return r;
}

// ---------------------------------------------------------------- spreadsheet

QList<QList<QVariant>> Listing::sheet(const QList<Row>& rows) const
{
    // The first row holds the titles: group sheet titles, then main columns, then sub-columns, in
    // the same order as the values.
    QList<QList<QVariant>> out;
    QList<QVariant> titles;
    for (const ListGroup& g : groups)
        if (!g.sheetTitle.isEmpty())
            titles << g.sheetTitle;
    for (const ListColumn& col : columns)
        titles << col.title;
    for (const ListColumn& col : sub.columns)
        titles << col.title;
    out.append(titles);
    auto values = [this](const Row& row) {
        QList<QVariant> line;
        for (const ListGroup& g : groups)
            if (!g.sheetTitle.isEmpty())
                line << QVariant(g.captionOf(row));
        for (const ListColumn& col : columns)
            line << sheetValue(col.valueOf(row), col.format, col.digits);
        return line;
    };
    // A row without children gives one line with no sub-column cells. A row with children repeats
    // its own values on each child's line.
    for (const Row& row : rows) {
        const QList<Row> children = sub.rows ? sub.rows(row) : QList<Row>();
        if (children.isEmpty()) {
            out.append(values(row));
            continue;
        }
        for (const Row& child : children) {
            QList<QVariant> line = values(row);
            for (const ListColumn& col : sub.columns)
                line << sheetValue(col.valueOf(child), col.format, col.digits);
            out.append(line);
        }
    }
    return out;
}

OutputResult Listing::writeSheet(const QList<Row>& rows, const QString& fileName) const
{
    QString sheetName;
    // The characters dropped here are the ones that Excel does not allow in sheet names, and 31
    // characters is its length limit.
    for (QChar c : name.isEmpty() ? title : name)
        if (!QStringLiteral("[]:*?/\\").contains(c))
            sheetName += c;
    sheetName = sheetName.trimmed().left(31);
    if (sheetName.isEmpty())
        sheetName = QStringLiteral("Relatório");
    // formats runs parallel to the sheet's columns and decides which numeric cells get the money
    // number format.
    QList<Format> formats;
    for (const ListGroup& g : groups)
        if (!g.sheetTitle.isEmpty())
            formats << Format::Text;
    for (const ListColumn& col : columns)
        formats << col.format;
    for (const ListColumn& col : sub.columns)
        formats << col.format;
    const QList<QList<QVariant>> cells = sheet(rows);
    return writeWorkbook(xlsxFileName(fileName), [&](lxw_workbook* workbook) {
        const QByteArray sheetUtf8 = sheetName.toUtf8();
        lxw_worksheet* ws = workbook_add_worksheet(workbook, sheetUtf8.constData());
        lxw_format* bold = workbook_add_format(workbook);
        format_set_bold(bold);
        lxw_format* money = workbook_add_format(workbook);
        format_set_num_format(money, "#,##0.00");
        for (int r = 0; r < cells.size(); ++r)
            for (int c = 0; c < cells[r].size(); ++c) {
                const QVariant& v = cells[r][c];
                // Null cells are left empty in the file.
                if (v.isNull())
                    continue;
                const auto type = v.typeId();
                // Only rows after the titles are written as numbers. Money and Decimal columns get
                // "#,##0.00", and other numbers get no format.
                if (r > 0 && (type == QMetaType::LongLong || type == QMetaType::Int || type == QMetaType::Double)) {
                    const bool isMoney = formats.value(c) == Format::Money || formats.value(c) == Format::Decimal;
                    worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), v.toDouble(), isMoney ? money : nullptr);
                } else {
                    const QByteArray text = v.toString().toUtf8();
                    worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), text.constData(), r == 0 ? bold : nullptr);
                }
            }
    });
}

} // namespace report
