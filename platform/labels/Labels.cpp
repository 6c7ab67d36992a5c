/*
 * Prints lists of labels, each a list of text lines, in two ways. For continuous stock,
 * setUpDotMatrix sizes the text job and printDotMatrix moves a start position across, then down
 * one label height, and turns the page when that position reaches the page's last line. For
 * sheets, sheetReport makes each label a report row under the key "Linhas". The detail's draw
 * callback reads that row back and draws each line in a font that fittedFont shrinks to the text
 * width.
 */
#include "platform/labels/Labels.h"

#include "platform/report/Render.h"

#include <QFontMetricsF>
#include <cmath>

namespace labels {

namespace {

// The label's font, made smaller when the line would not fit the label's width (a long name
// is shrunk to fit rather than cut); never below 4 points.
report::Font fittedFont(const report::Font& font, const QString& text, double widthMm)
{
    if (text.isEmpty() || widthMm <= 0)
        return font;
    QFont measured = report::qtFont(font);
    measured.setPixelSize(1000); // one em of 1000 pixels: the measure does not depend on a screen
    // Points to millimetres: an 8-point em is 8 × 25.4 / 72 ≈ 2.82 mm.
    const double emMm = font.pointSize * 25.4 / 72.0;
    const double textMm = QFontMetricsF(measured).horizontalAdvance(text) / 1000.0 * emMm;
    if (textMm <= widthMm)
        return font;
    // Scales the size by the ratio of widths and rounds down to a tenth so the line ends inside
    // the width: 8 pt, a text of 80 mm and a width of 63.236 mm give 6.3236, cut to 6.3.
    const double size = std::floor(font.pointSize * widthMm / textMm * 10.0) / 10.0;
    return font.withSize(std::max(4.0, size));
}

} // namespace

void setUpDotMatrix(textprint::TextReport& job, const DotMatrixLayout& layout)
{
    job.setPageSize(layout.pageLines, layout.pageColumns);
    job.setLinesPerInch(layout.linesPerInch);
    job.setCharsPerInch(layout.charsPerInch);
}

void printDotMatrix(textprint::TextReport& job, const QList<Label>& labels, int copies, const DotMatrixLayout& layout)
{
    // The job is opened only when it is not open yet, so a job already in use goes on from its
    // current page.
    if (!job.isOpen())
        job.open();
    int line = 1;
    int column = 1;
    for (const Label& label : labels) {
        // A count below 1 still prints each label once.
        for (int copy = 0; copy < std::max(1, copies); ++copy) {
            if (line >= layout.pageLines) {
                job.newPage();
                line = 1;
            }
            for (int i = 0; i < label.size(); ++i)
                job.print(line + i, column, label.at(i).left(layout.labelWidth));
            // Columns go 1, then 63 (not beyond 64), then 125, which wraps to 1 one label lower:
            // two labels across.
            column += layout.columnStep;
            if (column > layout.lastStartColumn) {
                column = 1;
                line += layout.labelLines;
            }
        }
    }
}

SheetLayout SheetLayout::model6180(const QList<double>& lineTopsMm)
{
    SheetLayout s;
    s.page = report::PageSetup::letter().withMargins(4.8, 12.7, 0, 1.0);
    s.columnLeftMm = {4.8, 74.6, 144.4};
    s.columnWidthMm = 69.8;
    s.labelHeightMm = 25.4;
    s.lineTopsMm = lineTopsMm;
    return s;
}

report::Report sheetReport(const QString& name, const QList<Label>& labels, const SheetLayout& layout, int copies, int skip)
{
    report::Report r(name, layout.page);
    for (int i = 0; i < labels.size(); ++i) {
        report::Row row;
        row.insert(QStringLiteral("Linhas"), labels.at(i));
        r.rows.append(row);
    }
    r.columns.count = int(layout.columnLeftMm.size());
    r.columns.leftMm = layout.columnLeftMm;
    r.columns.widthMm = layout.columnWidthMm;
    r.detailRepeat = std::max(1, copies);
    r.skipDetails = skip;
    r.detail.height = layout.labelHeightMm;
    // The layout is captured by value, so the callback stays valid after the caller's layout is
    // gone.
    r.detail.draw = [layout](report::Canvas& c) {
        const QStringList lines = c.ctx().value(QStringLiteral("Linhas")).toStringList();
        // Label lines beyond the configured tops are not drawn.
        for (int i = 0; i < layout.lineTopsMm.size() && i < lines.size(); ++i)
            c.text({layout.textLeftMm, layout.lineTopsMm.at(i), layout.textWidthMm, layout.lineHeightMm}, lines.at(i),
                   fittedFont(layout.font, lines.at(i), layout.textWidthMm), layout.align);
    };
    return r;
}

} // namespace labels
