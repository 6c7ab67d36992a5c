#pragma once
// The page model of page reports: pages of items placed in millimetres from the top-left
// corner of the paper. Report code builds it with report::Report (bands) or by hand; the
// devices (preview, printer, PDF, spreadsheet, mail) only render it.
#include "platform/barcode/Barcode.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>

#include <variant>

namespace report {

struct Font {
    QString family = QStringLiteral("Arial");
    double pointSize = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    static Font arial(double size, bool bold = false) { return {QStringLiteral("Arial"), size, bold, false, false}; }
    Font withBold(bool b = true) const
    {
        Font f = *this;
        f.bold = b;
        return f;
    }
    Font withSize(double s) const
    {
        Font f = *this;
        f.pointSize = s;
        return f;
    }
};

struct TextItem {
    QRectF rect; // mm
    QString text;
    Font font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool wordWrap = false;
    bool clip = true; // cut at the rectangle
    QColor color = Qt::black;
    double rotation = 0; // degrees, counter-clockwise, about the rectangle's centre
    QVariant value;      // the raw value, for the spreadsheet (numbers stay numbers)
};

// A paragraph of rich text; RTF (the letterhead's base-territory text) or HTML. A text longer
// than one page (a letter) is laid out in pages of the rectangle's size: `page` is the page of
// that layout shown here (see richTextPageCount); -1 draws the text once, cut at the rectangle.
struct RichTextItem {
    QRectF rect;
    QString text;
    bool rtf = true;
    int page = -1;
};

struct LineItem {
    QPointF from; // mm
    QPointF to;
    double widthMm = 0.2;
    QColor color = Qt::black;
    Qt::PenStyle style = Qt::SolidLine;
};

// A rectangle: border (penMm 0 = none) and fill (invalid colour = none); a hatched
// fill uses one of Qt's pattern brushes (Qt::BDiagPattern, Qt::CrossPattern, ...).
struct BoxItem {
    QRectF rect;
    double penMm = 0.2;
    QColor penColor = Qt::black;
    QColor fill;
    Qt::BrushStyle brush = Qt::SolidPattern;
    double radiusMm = 0;
};

struct ImageItem {
    QRectF rect;
    QImage image;
    bool keepAspect = true; // fit inside the rectangle keeping the proportions; false stretches
};

struct BarcodeItem {
    QRectF rect;
    barcode::Symbology symbology = barcode::Symbology::Interleaved2of5;
    QString data;
    barcode::Options options;
};

using ItemData = std::variant<TextItem, RichTextItem, LineItem, BoxItem, ImageItem, BarcodeItem>;

struct Item {
    ItemData data;
    int band = -1; // index into Document::bands of the band that printed it; -1 none
};

enum class BandKind { Title, PageHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter, Free };

// One band as it was printed: what the spreadsheet device turns into a row.
struct PrintedBand {
    BandKind kind = BandKind::Free;
    int page = 0;
    bool exportToSheet = true;
};

struct Page {
    QList<Item> items;

    template <typename T> QList<T> itemsOf() const
    {
        QList<T> out;
        for (const Item& item : items)
            if (const T* t = std::get_if<T>(&item.data))
                out.append(*t);
        return out;
    }
    // The texts of the page in printing order (handy in tests).
    QStringList texts() const;
    // Whether a text item with exactly this text is on the page.
    bool hasText(const QString& text) const;
};

struct Margins {
    double left = 10, top = 10, right = 10, bottom = 10;
};

struct PageSetup {
    QSizeF paperMm{210, 297}; // as the paper is named (width x height), before orientation
    bool landscape = false;
    Margins margins;
    QString paperName = QStringLiteral("A4");

    static PageSetup a4(bool landscape = false);
    static PageSetup letter(bool landscape = false); // "Carta", 216 x 279 mm
    static PageSetup custom(double widthMm, double heightMm, bool landscape = false);
    PageSetup withMargins(double left, double top, double right, double bottom) const;

    QSizeF sizeMm() const;      // the paper as printed (orientation applied)
    QRectF printableMm() const; // inside the margins
};

struct Document {
    QString name; // print job and document name
    PageSetup setup;
    QList<Page> pages;
    QList<PrintedBand> bands;
    int copies = 1; // what the printer makes, also from the preview's print button

    int pageCount() const { return int(pages.size()); }
    // Text items of every page, in order.
    QStringList allTexts() const;
};

} // namespace report
