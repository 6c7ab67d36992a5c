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

bool Page::hasText(const QString& text) const { return texts().contains(text); }

QStringList Document::allTexts() const
{
    QStringList out;
    for (const Page& page : pages)
        out += page.texts();
    return out;
}

PageSetup PageSetup::a4(bool landscape)
{
    PageSetup s;
    s.paperMm = {210, 297};
    s.landscape = landscape;
    s.paperName = QStringLiteral("A4");
    return s;
}

PageSetup PageSetup::letter(bool landscape)
{
    PageSetup s;
    s.paperMm = {215.9, 279.4};
    s.landscape = landscape;
    s.paperName = QStringLiteral("Carta");
    return s;
}

PageSetup PageSetup::custom(double widthMm, double heightMm, bool landscape)
{
    PageSetup s;
    s.paperMm = {widthMm, heightMm};
    s.landscape = landscape;
    s.paperName = QStringLiteral("Personalizado");
    return s;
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
    if (landscape)
        return {longSide, shortSide};
    return paperMm;
}

QRectF PageSetup::printableMm() const
{
    const QSizeF size = sizeMm();
    return QRectF(margins.left, margins.top, size.width() - margins.left - margins.right,
                  size.height() - margins.top - margins.bottom);
}

} // namespace report
