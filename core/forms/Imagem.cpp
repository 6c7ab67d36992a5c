#include "core/forms/Imagem.h"

#include <cmath>
#include <numbers>
#include <vector>

QImage RotacionaBitmap(const QImage& origem, QPoint centro, const QColor& fundo, double angulo)
{
    const double twoPi = 2 * std::numbers::pi;
    while (angulo >= twoPi)
        angulo -= twoPi;
    while (angulo < 0)
        angulo += twoPi;
    const double c = std::cos(angulo);
    const double s = std::sin(angulo);
    const QImage src = origem.convertToFormat(QImage::Format_ARGB32);

    // The corners turned about the centre, rounded half to even, give the new size.
    const double cx = centro.x(), cy = centro.y();
    const QPointF corners[] = {
        {0, 0}, {double(src.width()), 0}, {0, double(src.height())}, {double(src.width()), double(src.height())}};
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    bool first = true;
    for (const QPointF& p : corners) {
        const double dx = p.x() - cx, dy = p.y() - cy;
        const double x = std::nearbyint(c * dx - s * dy);
        const double y = std::nearbyint(s * dx + c * dy);
        if (first) {
            minX = maxX = x;
            minY = maxY = y;
            first = false;
        } else {
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    const int width = int(maxX - minX);
    const int height = int(maxY - minY);
    QImage out(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32);
    out.fill(fundo);
    if (width <= 0 || height <= 0)
        return out;

    // Every source pixel goes to where its centre turns; a copy to the neighbour below
    // (or to the right) covers the holes that rounding leaves at other angles.
    // A neighbour copy never overwrites a pixel that a source pixel landed on.
    std::vector<char> landed(size_t(width) * size_t(height), 0);
    const bool below = angulo < std::numbers::pi / 2 || (angulo > std::numbers::pi && angulo < 3 * std::numbers::pi / 2);
    for (int y = 0; y < src.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        for (int x = 0; x < src.width(); ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            const int nx = int(std::floor(c * dx - s * dy - minX));
            const int ny = int(std::floor(s * dx + c * dy - minY));
            if (nx < 0 || ny < 0 || nx >= width || ny >= height)
                continue;
            out.setPixel(nx, ny, line[x]);
            landed[size_t(ny) * size_t(width) + size_t(nx)] = 1;
            const int ex = below ? nx : nx + 1;
            const int ey = below ? ny + 1 : ny;
            if (ex < width && ey < height && !landed[size_t(ey) * size_t(width) + size_t(ex)])
                out.setPixel(ex, ey, line[x]);
        }
    }
    return out;
}
