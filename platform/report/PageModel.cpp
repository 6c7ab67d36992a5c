/*
 * Answers text lookups by walking pages and items in printing order, and builds paper presets that
 * differ only in size and name through one shared builder. Paper is stored as named; orientation
 * is applied only when sizeMm is asked, and printableMm derives the margin box from that.
 */
#include "platform/report/PageModel.h"

namespace report {

QStringList Page::texts() const
{
    QStringList out;
    for (const Item& item : items)
        if (const auto* t = std::get_if<TextItem>(&item.data))
            out.append(t->text);
    return out;
}

bool Page::hasText(const QString& text) const
{
    return texts().contains(text);
}

QStringList Document::allTexts() const
{
    QStringList out;
    for (const Page& page : pages)
        out += page.texts();
    return out;
}

namespace {
// Margins keep their 10 mm defaults here; withMargins replaces them on a copy.
PageSetup paper(double widthMm, double heightMm, bool landscape, const QString& name)
{
    PageSetup s;
    s.paperMm = {widthMm, heightMm};
    s.landscape = landscape;
    s.paperName = name;
    return s;
}
} // namespace

PageSetup PageSetup::a4(bool landscape)
{
    return paper(210, 297, landscape, QStringLiteral("A4"));
}

PageSetup PageSetup::letter(bool landscape)
{
    return paper(215.9, 279.4, landscape, QStringLiteral("Carta"));
}

PageSetup PageSetup::custom(double widthMm, double heightMm, bool landscape)
{
    return paper(widthMm, heightMm, landscape, QStringLiteral("Personalizado"));
}

PageSetup PageSetup::withMargins(double left, double top, double right, double bottom) const
{
    PageSetup s = *this;
    s.margins = {left, top, right, bottom};
    return s;
}

QSizeF PageSetup::sizeMm() const
{
    // A custom paper given wider than high is already the printed shape when landscape.
    const double shortSide = std::min(paperMm.width(), paperMm.height());
    const double longSide = std::max(paperMm.width(), paperMm.height());
    // For example, A4 landscape turns 210 x 297 into 297 x 210, while a custom 297 x 210 portrait
    // paper is returned unchanged.
    if (landscape)
        return {longSide, shortSide};
    return paperMm;
}

QRectF PageSetup::printableMm() const
{
    const QSizeF size = sizeMm();
    // A4 portrait with the default margins gives the rectangle (10, 10, 190, 277).
    return QRectF(margins.left, margins.top, size.width() - margins.left - margins.right,
                  size.height() - margins.top - margins.bottom);
}

} // namespace report
