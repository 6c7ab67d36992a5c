#pragma once
// The slips' drawing helper: positioned texts, boxes, lines, images and bar codes on one page-model
// page, in millimetres.
#include "platform/report/PageModel.h"

#include <QImage>
#include <QString>

namespace slips {

// Draws onto one page in millimetres from the paper's top-left corner: the slip pages' shared pen.
class PaginaMm {
public:
    report::Page page;

    void texto(double x, double y, double w, double h, const QString& t, double pt = 9, bool negrito = false,
               Qt::Alignment al = Qt::AlignLeft | Qt::AlignVCenter)
    {
        report::TextItem i;
        i.rect = QRectF(x, y, w, h);
        i.text = t;
        i.font = report::Font::arial(pt, negrito);
        i.align = al;
        push(i);
    }
    void memo(double x, double y, double w, double h, const QString& t, double pt = 8)
    {
        report::TextItem i;
        i.rect = QRectF(x, y, w, h);
        i.text = t;
        i.font = report::Font::arial(pt);
        i.align = Qt::AlignLeft | Qt::AlignTop;
        i.wordWrap = true;
        push(i);
    }
    void girado(double x, double y, double w, double h, const QString& t, double pt = 8)
    {
        report::TextItem i;
        i.rect = QRectF(x, y, w, h);
        i.text = t;
        i.font = report::Font::arial(pt, true);
        i.align = Qt::AlignCenter;
        i.rotation = 90;
        push(i);
    }
    void caixa(double x, double y, double w, double h, double pen = 0.2)
    {
        report::BoxItem b;
        b.rect = QRectF(x, y, w, h);
        b.penMm = pen;
        push(b);
    }
    void linha(double x1, double y1, double x2, double y2, double w = 0.2, Qt::PenStyle st = Qt::SolidLine)
    {
        report::LineItem l;
        l.from = QPointF(x1, y1);
        l.to = QPointF(x2, y2);
        l.widthMm = w;
        l.style = st;
        push(l);
    }
    void imagem(double x, double y, double w, double h, const QImage& img)
    {
        if (img.isNull())
            return;
        report::ImageItem i;
        i.rect = QRectF(x, y, w, h);
        i.image = img;
        push(i);
    }
    // A bar code from (x, y), h high; w: the room it may take (to the slip's right edge when not given).
    void barras(double x, double y, double h, const QString& dados, const barcode::Options& o, double w = -1)
    {
        report::BarcodeItem b;
        b.rect = QRectF(x, y, w > 0 ? w : 190 - (x - 10), h);
        b.symbology = barcode::Symbology::Interleaved2of5;
        b.data = dados;
        b.options = o;
        push(b);
    }
    // A labelled cell: the caption small at the top, the value below it.
    void campo(double x, double y, double w, double h, const QString& rotulo, const QString& valor,
               Qt::Alignment al = Qt::AlignLeft, double pt = 9, bool negrito = false)
    {
        caixa(x, y, w, h);
        texto(x + 1, y + 0.3, w - 2, 3, rotulo, 6);
        texto(x + 1, y + 3.3, w - 2, h - 3.6, valor, pt, negrito, al | Qt::AlignVCenter);
    }

private:
    template <class T> void push(const T& item)
    {
        report::Item it;
        it.data = item;
        page.items.append(it);
    }
};

} // namespace slips
