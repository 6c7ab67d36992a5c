/*
 * Draws the page model on any QPainter, turning millimetres into device units from the device's
 * logical resolution, and renders page images for the preview. A visitor struct handles each item
 * kind; most branches save and restore the painter so transforms and clips stay within one item.
 * Paged rich text is laid out on a fixed 96 dpi device, so richTextPageCount agrees with what is
 * drawn later. A small parser turns RTF into simple HTML before Qt lays it out.
 */
#include "platform/report/Render.h"

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

namespace report {

// Only Arial is replaced, and only when Liberation Sans is installed. That check runs once, on the
// first call, and is kept for the rest of the run.
QString resolvedFamily(const QString& family)
{
    if (family.compare(QStringLiteral("Arial"), Qt::CaseInsensitive) != 0)
        return family;
    static const bool liberation = QFontDatabase::hasFamily(QStringLiteral("Liberation Sans"));
    return liberation ? QStringLiteral("Liberation Sans") : family;
}

QFont qtFont(const Font& f)
{
    QFont font(resolvedFamily(f.family));
    font.setPointSizeF(f.pointSize);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    return font;
}

namespace {

QRectF scaled(const QRectF& r, double k)
{
    return QRectF(r.x() * k, r.y() * k, r.width() * k, r.height() * k);
}

// Paged rich text is laid out on one fixed device of 96 dots per inch, whatever it is drawn on,
// so the page breaks counted when the report is built are the ones drawn on screen, paper or PDF.
constexpr double kLayoutDpi = 96;
constexpr double kLayoutPerMm = kLayoutDpi / 25.4;

QPaintDevice* layoutDevice()
{
    // A 1x1 image is enough because only its dots per metre affect layout: 96 / 0.0254 rounds to
    // 3780.
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(qRound(kLayoutDpi / 0.0254));
        image.setDotsPerMeterY(qRound(kLayoutDpi / 0.0254));
        return image;
    }();
    return &device;
}

// The document of a paged text laid out in pages of `sizeMm`.
void layOutPaged(QTextDocument& doc, const QString& html, const QSizeF& sizeMm)
{
    doc.documentLayout()->setPaintDevice(layoutDevice());
    doc.setDocumentMargin(0);
    doc.setHtml(html);
    // Page size in layout units is mm times 96/25.4, so a 100 mm high rectangle gives pages of
    // about 378 units. With a zero margin the page is exactly the rectangle.
    doc.setPageSize(QSizeF(sizeMm.width() * kLayoutPerMm, sizeMm.height() * kLayoutPerMm));
}

struct Painter {
    QPainter& p;
    double k; // device units per mm

    void operator()(const TextItem& t) const
    {
        p.save();
        p.setFont(qtFont(t.font));
        p.setPen(t.color);
        QRectF r = scaled(t.rect, k);
        int flags = int(t.align) | (t.wordWrap ? Qt::TextWordWrap : Qt::TextSingleLine);
        // The origin moves to the rectangle's centre, and the angle is negated because Qt rotates
        // clockwise while the model counts counter-clockwise.
        if (t.rotation != 0) {
            const QPointF c = r.center();
            p.translate(c);
            p.rotate(-t.rotation);
            // At 90, 270 or -90 degrees the box's sides swap. A 40 x 10 mm rectangle is laid out
            // 10 wide and 40 high, so once turned it covers the same 40 x 10 footprint.
            const bool quarter = std::abs(std::fmod(t.rotation, 180.0)) == 90.0;
            const QSizeF s = quarter ? QSizeF(r.height(), r.width()) : r.size();
            r = QRectF(QPointF(-s.width() / 2, -s.height() / 2), s);
        }
        if (t.clip)
            p.setClipRect(r, Qt::IntersectClip);
        // Texts are laid out with the metrics of a fine device; on a coarse one (the screen) hinted
        // glyphs come out a little wider. A text that fitted its box there is drawn a hair narrower
        // here rather than spill into the next column or break a line once more.
        if (t.rotation == 0 && r.width() > 0) {
            const QFontMetricsF fm(p.font(), p.device());
            double widest = 0;
            for (const QString& line : t.text.split(u'\n'))
                widest = std::max(widest, fm.horizontalAdvance(line));
            // Only an overflow of up to 12% is squeezed. A 54-unit line in a 50-unit box is scaled
            // by 50/54, about 0.93, while a 60-unit line is drawn unscaled.
            if (widest > r.width() && widest <= r.width() * 1.12) {
                const double f = r.width() / widest;
                p.translate(r.left(), 0);
                p.scale(f, 1);
                r = QRectF(0, r.top(), widest, r.height());
            }
        }
        p.drawText(r, flags, t.text);
        p.restore();
    }

    void operator()(const RichTextItem& t) const
    {
        // A non-negative page draws one slice of the fixed-resolution layout. Otherwise the text
        // is laid out on the target device at the rectangle's width and cut at its height.
        if (t.page >= 0) {
            drawPaged(t);
            return;
        }
        QTextDocument doc;
        doc.documentLayout()->setPaintDevice(p.device());
        doc.setDocumentMargin(0);
        if (t.rtf)
            doc.setHtml(rtfToHtml(t.text));
        else
            doc.setHtml(t.text);
        const QRectF r = scaled(t.rect, k);
        doc.setTextWidth(r.width());
        p.save();
        p.translate(r.topLeft());
        doc.drawContents(&p, QRectF(0, 0, r.width(), r.height()));
        p.restore();
    }

    void drawPaged(const RichTextItem& t) const
    {
        QTextDocument doc;
        layOutPaged(doc, t.rtf ? rtfToHtml(t.text) : t.text, t.rect.size());
        const QSizeF pageSize = doc.pageSize();
        const QRectF r = scaled(t.rect, k);
        p.save();
        p.setClipRect(r, Qt::IntersectClip);
        p.translate(r.topLeft());
        // Layout units are scaled back to device units by k / (96/25.4), then shifted up by whole
        // pages so the chosen slice starts at the rectangle's top. Page 2 of 378-unit pages starts
        // 756 units down.
        p.scale(k / kLayoutPerMm, k / kLayoutPerMm);
        p.translate(0, -t.page * pageSize.height());
        doc.drawContents(&p, QRectF(0, t.page * pageSize.height(), pageSize.width(), pageSize.height()));
        p.restore();
    }

    void operator()(const LineItem& l) const
    {
        p.save();
        // Widths are at least one device unit: 0.2 mm at 96 dpi is about 0.76 units and is drawn
        // as 1.
        QPen pen(l.color, std::max(l.widthMm * k, 1.0), l.style, Qt::FlatCap);
        p.setPen(pen);
        p.drawLine(l.from * k, l.to * k);
        p.restore();
    }

    void operator()(const BoxItem& b) const
    {
        p.save();
        if (b.penMm > 0)
            p.setPen(QPen(b.penColor, std::max(b.penMm * k, 1.0)));
        else
            p.setPen(Qt::NoPen);
        if (b.fill.isValid()) {
            QBrush brush(b.fill, b.brush);
            if (b.brush != Qt::SolidPattern) {
                // Pattern brushes are in device pixels; keep the hatching about 1 mm apart.
                QTransform t;
                // At 600 dpi, k is about 23.6 units per mm, so the pattern is enlarged about 5.9
                // times.
                t.scale(k / 4, k / 4);
                brush.setTransform(t);
            }
            p.setBrush(brush);
        } else {
            p.setBrush(Qt::NoBrush);
        }
        const QRectF r = scaled(b.rect, k);
        if (b.radiusMm > 0)
            p.drawRoundedRect(r, b.radiusMm * k, b.radiusMm * k);
        else
            p.drawRect(r);
        p.restore();
    }

    void operator()(const ImageItem& i) const
    {
        if (i.image.isNull())
            return;
        QRectF r = scaled(i.rect, k);
        if (i.keepAspect) {
            // The image is centred: a 200 x 100 image in a 50 x 50 box is drawn 50 x 25, offset
            // 12.5 down.
            QSizeF s = QSizeF(i.image.size()).scaled(r.size(), Qt::KeepAspectRatio);
            r = QRectF(r.left() + (r.width() - s.width()) / 2, r.top() + (r.height() - s.height()) / 2, s.width(), s.height());
        }
        p.drawImage(r, i.image);
    }

    void operator()(const BarcodeItem& b) const { barcode::draw(p, b.rect, k, b.symbology, b.data, b.options); }
};

} // namespace

void renderPage(QPainter& painter, const Page& page)
{
    const double k = painter.device()->logicalDpiX() / 25.4;
    Painter draw{painter, k};
    for (const Item& item : page.items)
        std::visit(draw, item.data);
}

QImage pageImage(const Document& doc, int pageIndex, double dotsPerInch)
{
    const QSizeF mm = doc.setup.sizeMm();
    const double k = dotsPerInch / 25.4;
    // A4 at 96 dpi gives 794 x 1123 pixels. An index outside the document yields a blank white
    // page of that size.
    QImage image(QSize(qRound(mm.width() * k), qRound(mm.height() * k)), QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dotsPerInch / 0.0254));
    image.setDotsPerMeterY(qRound(dotsPerInch / 0.0254));
    image.fill(Qt::white);
    if (pageIndex >= 0 && pageIndex < doc.pages.size()) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        renderPage(painter, doc.pages.at(pageIndex));
    }
    return image;
}

int richTextPageCount(const QString& html, const QSizeF& sizeMm)
{
    QTextDocument doc;
    layOutPaged(doc, html, sizeMm);
    // An empty text still counts as one page.
    return std::max(1, doc.pageCount());
}

QString rtfToHtml(const QString& rtf)
{
    // State holds the current group's formatting. '{' pushes a copy and '}' pops it, so formatting
    // set inside a group ends with the group.
    struct State {
        bool bold = false, italic = false;
        // RTF's \fs counts half points, so the default of 24 is 12 pt.
        int halfPoints = 24;
        QString align = QStringLiteral("left");
        bool skip = false;
    };
    QList<State> stack;
    State st;
    QString html;
    QString paragraph;
    bool spanOpen = false;
    auto closeSpan = [&] {
        if (spanOpen)
            paragraph += QStringLiteral("</span>");
        spanOpen = false;
    };
    // Each text run gets its own span carrying the full current formatting. Text inside skipped
    // groups, such as the font or colour table, is dropped.
    auto appendText = [&](const QString& text) {
        if (st.skip || text.isEmpty())
            return;
        closeSpan();
        paragraph += QStringLiteral("<span style=\"font-size:%1pt;font-weight:%2;font-style:%3\">")
                         .arg(st.halfPoints / 2.0)
                         .arg(st.bold ? 700 : 400)
                         .arg(st.italic ? QStringLiteral("italic") : QStringLiteral("normal"));
        paragraph += text.toHtmlEscaped();
        spanOpen = true;
    };
    auto endParagraph = [&] {
        closeSpan();
        html += QStringLiteral("<p align=\"%1\" style=\"margin:0\">%2</p>").arg(st.align, paragraph);
        paragraph.clear();
    };
    QString run;
    auto flush = [&] {
        appendText(run);
        run.clear();
    };
    const int n = int(rtf.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = rtf.at(i);
        if (c == u'{') {
            flush();
            stack.append(st);
            continue;
        }
        if (c == u'}') {
            flush();
            if (!stack.isEmpty())
                st = stack.takeLast();
            continue;
        }
        if (c == u'\r' || c == u'\n')
            continue;
        if (c != u'\\') {
            run += c;
            continue;
        }
        // A control word, symbol or hex character.
        if (i + 1 >= n)
            break;
        const QChar next = rtf.at(i + 1);
        if (next == u'\\' || next == u'{' || next == u'}') {
            run += next;
            ++i;
            continue;
        }
        if (next == u'\'') {
            // \'hh reads the two hex digits as one Latin-1 character. Together with the loop's
            // ++i, four characters are consumed: backslash, quote and the two digits.
            const QByteArray hex = rtf.mid(i + 2, 2).toLatin1();
            const char byte = char(hex.toInt(nullptr, 16));
            run += QString::fromLatin1(&byte, 1);
            i += 3;
            continue;
        }
        int j = i + 1;
        while (j < n && rtf.at(j).isLetter())
            ++j;
        const QString word = rtf.mid(i + 1, j - i - 1);
        // The parameter is an optional minus sign or digit followed by digits. In \fs28 the word
        // is fs and the parameter 28, and one following space is consumed as the delimiter.
        int k = j;
        if (k < n && (rtf.at(k) == u'-' || rtf.at(k).isDigit())) {
            ++k;
            while (k < n && rtf.at(k).isDigit())
                ++k;
        }
        const QString param = rtf.mid(j, k - j);
        if (k < n && rtf.at(k) == u' ')
            ++k;
        i = k - 1;
        flush();
        if (word == u"fonttbl" || word == u"colortbl" || word == u"stylesheet" || word == u"info")
            st.skip = true;
        else if (word == u"par")
            endParagraph();
        else if (word == u"b")
            st.bold = param != u"0";
        else if (word == u"i")
            st.italic = param != u"0";
        else if (word == u"fs")
            st.halfPoints = param.toInt() > 0 ? param.toInt() : 24;
        else if (word == u"qc")
            st.align = QStringLiteral("center");
        else if (word == u"qr")
            st.align = QStringLiteral("right");
        else if (word == u"qj")
            st.align = QStringLiteral("justify");
        else if (word == u"ql" || word == u"pard")
            st.align = QStringLiteral("left");
        else if (word == u"line")
            run += QChar(0x2028);
        else if (word == u"tab")
            run += u'\t';
    }
    // Text after the last \par still becomes a final paragraph.
    flush();
    if (!paragraph.isEmpty())
        endParagraph();
    return html;
}

} // namespace report
