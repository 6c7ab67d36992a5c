#pragma once
// Painting the page model with QPainter: the one drawing routine behind the preview, the
// printer and the PDF file. The painter's device must be set up so one millimetre is
// logicalDpiX / 25.4 device units from the paper's top-left corner (full page).
#include "platform/report/PageModel.h"

class QPainter;
class QFont;

namespace report {

void renderPage(QPainter& painter, const Page& page);
// The Qt font of a report font. Reports name "Arial": it resolves to Liberation Sans, which
// has the same metrics, so texts do not clip earlier than the layouts expect.
QFont qtFont(const Font& font);
QString resolvedFamily(const QString& family);
// A page as an image at the given resolution (preview, tests).
QImage pageImage(const Document& doc, int pageIndex, double dotsPerInch);
// The HTML of a small RTF paragraph (alignment, bold, italic, font size, \'hh characters).
QString rtfToHtml(const QString& rtf);
// How many pages of `sizeMm` the HTML text takes when laid out page after page (at least one).
int richTextPageCount(const QString& html, const QSizeF& sizeMm);

} // namespace report
