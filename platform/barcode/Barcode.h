#pragma once
// Bar codes of the slips and cards: Interleaved 2 of 5 (boletos and guides, 44 digits) and
// Code 39 (member cards). zint encodes the symbol; we lay out the bars ourselves so the
// narrow bar width, the wide-to-narrow ratio and the height are the ones the layouts give.
#include <QList>
#include <QRectF>
#include <QString>

class QPainter;

namespace barcode {

enum class Symbology { Interleaved2of5, Code39 };

struct Options {
    bool checkCharacter = false; // Code 39 modulo-43 check character / I2of5 check digit
    double narrowMm = 0.254;     // narrow bar width; 0 stretches the symbol over the whole rectangle
    double ratio = 3.0;          // wide bar = ratio x narrow bar
};

struct Bar {
    double xMm; // left edge from the start of the symbol
    double widthMm;
};

// The bars of one symbol, laid out from its left edge.
struct Pattern {
    QList<Bar> bars;
    double widthMm = 0;
    QString error; // empty when the data encoded
    bool ok() const { return error.isEmpty(); }
};

Pattern encode(Symbology symbology, const QString& data, const Options& options = {});

// Draws the symbol with its left edge at rectMm.left(), bars as tall as the rectangle.
// `unitsPerMm` converts millimetres into the painter's coordinates.
// With options.narrowMm == 0 the symbol is stretched to the rectangle's width.
bool draw(QPainter& painter, const QRectF& rectMm, double unitsPerMm, Symbology symbology, const QString& data,
          const Options& options = {});

} // namespace barcode
