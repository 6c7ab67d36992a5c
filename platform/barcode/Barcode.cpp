/*
 * Turns text into bar code bars of chosen physical widths. zint encodes the text into a vector
 * symbol without its printed text. `encode` then walks zint's rectangles and sorts each bar and
 * each gap into narrow or wide by how many modules it spans, laying them out again in millimetres.
 * `draw` encodes, then paints each bar as a black rectangle spanning the target's full height.
 */
#include "platform/barcode/Barcode.h"

#include <QPainter>
#include <zint.h>

#include <memory>

namespace barcode {

namespace {

struct SymbolDeleter {
    // The symbol is freed on every return of `encode`, the early error returns included.
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

} // namespace

Pattern encode(Symbology symbology, const QString& data, const Options& options)
{
    Pattern pattern;
    if (data.isEmpty()) {
        pattern.error = QStringLiteral("Código de barras vazio.");
        return pattern;
    }
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    symbol->symbology = symbology == Symbology::Interleaved2of5 ? BARCODE_C25INTER : BARCODE_CODE39;
    symbol->show_hrt = 0;
    symbol->option_2 = options.checkCharacter ? 1 : 0;
    // Characters outside Latin-1 become "?" here before zint sees them.
    const QByteArray bytes = data.toLatin1();
    const int rc = ZBarcode_Encode_and_Buffer_Vector(symbol.get(), reinterpret_cast<const unsigned char*>(bytes.constData()),
                                                     int(bytes.size()), 0);
    // Results below ZINT_ERROR are warnings and the bars are still used.
    if (rc >= ZINT_ERROR || !symbol->vector) {
        pattern.error = QString::fromLatin1(symbol->errtxt);
        return pattern;
    }
    // zint draws each module as a fixed number of vector units; a run of one module is a
    // narrow element, a longer run a wide one (zint's own ratio varies by symbology).
    const double unit = symbol->vector->width / double(symbol->width);
    // With narrowMm 0 the bars are laid out with a 1 mm narrow bar, and `draw` later scales them
    // to the rectangle.
    const double narrow = options.narrowMm > 0 ? options.narrowMm : 1.0;
    const double wide = narrow * options.ratio;
    double x = 0;       // laid-out position in mm
    double lastEnd = 0; // end of the previous bar in zint units
    for (zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next) {
        // With 2 units per module, a gap of 6 units is 3 modules and becomes wide; a gap of 2
        // units is 1 module and becomes narrow. A gap under half a module adds nothing, as before
        // the first bar when it starts at 0.
        const double gapModules = (r->x - lastEnd) / unit;
        if (gapModules > 0.5)
            x += gapModules > 1.5 ? wide : narrow;
        const double barModules = r->width / unit;
        // With the defaults, a narrow bar is 0.254 mm and a wide one 0.762 mm.
        const double w = barModules > 1.5 ? wide : narrow;
        pattern.bars.append({x, w});
        x += w;
        lastEnd = r->x + r->width;
    }
    // The width ends at the right edge of the last bar; no space after it is counted.
    pattern.widthMm = x;
    return pattern;
}

bool draw(QPainter& painter, const QRectF& rectMm, double unitsPerMm, Symbology symbology, const QString& data,
          const Options& options)
{
    const Pattern pattern = encode(symbology, data, options);
    if (!pattern.ok() || pattern.widthMm <= 0)
        return false;
    // A fixed narrow width keeps the millimetres as laid out, even past the rectangle's right
    // edge. Otherwise the symbol is stretched: a 25 mm pattern in a 50 mm rectangle gives a scale
    // of 2.
    const double scale = options.narrowMm > 0 ? 1.0 : rectMm.width() / pattern.widthMm;
    // The caller's pen and brush are restored afterwards.
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const Bar& bar : pattern.bars) {
        const QRectF r((rectMm.left() + bar.xMm * scale) * unitsPerMm, rectMm.top() * unitsPerMm,
                       bar.widthMm * scale * unitsPerMm, rectMm.height() * unitsPerMm);
        painter.drawRect(r);
    }
    painter.restore();
    return true;
}

} // namespace barcode
