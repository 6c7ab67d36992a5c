#pragma once
// Reading back what the slip pages wrote: the text of a PDF and the bar codes zbarimg finds on
// its pages.
#include "support/report_helpers.h" // the tools that read them, and readable QString failures

#include <QString>
#include <QStringList>

class QTreeWidget;

namespace slips_testing {

QString pdfText(const QString& pdf);
int pdfPages(const QString& pdf);
// Every bar code on every page, page after page ("I2/5:" and the like stripped).
QStringList barCodes(const QString& pdf);
// The text with runs of blanks made one blank (pdftotext spreads printed blanks).
QString simplified(const QString& text);
// The first column of a list's rows, in the order shown (the payers' codes).
QStringList codigos(const QTreeWidget* lista);

} // namespace slips_testing
