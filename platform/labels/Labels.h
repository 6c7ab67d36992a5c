#pragma once
// The label engine: one list of address blocks (a few lines each) printed either on
// continuous dot-matrix label stock, two labels across, or as a page report on a sheet of
// labels (the Letter sheet of 3 x 10 labels, model 6180). Copies repeat a label in the next
// positions; a sheet already partly used can start at a later position.
#include "platform/report/Report.h"
#include "platform/textprint/TextReport.h"

namespace labels {

using Label = QStringList; // the printed lines, top to bottom

// Continuous stock: pages of 96 lines by 136 columns at 8 lines per inch and 17 characters
// per inch; labels 8 lines apart, two across at columns 1 and 63; every line cut at the
// label's width so it never runs into the label beside it.
struct DotMatrixLayout {
    int pageLines = 96;
    int pageColumns = 136;
    int linesPerInch = 8;
    int charsPerInch = 17;
    int labelLines = 8;       // from one label's first line to the next one's below
    int columnStep = 62;      // from one label's first column to the next one's beside it
    int lastStartColumn = 64; // a label does not start beyond this column
    int labelWidth = 62;      // characters printed of each line
};

// Sets the job's page (lines, columns, pitch, spacing) to the layout.
void setUpDotMatrix(textprint::TextReport& job, const DotMatrixLayout& layout = {});
// Prints the labels into an open job, `copies` times each, from its current page; the job's
// new-page handler runs at every page as usual.
void printDotMatrix(textprint::TextReport& job, const QList<Label>& labels, int copies = 1, const DotMatrixLayout& layout = {});

// A sheet of labels.
struct SheetLayout {
    report::PageSetup page;
    QList<double> columnLeftMm; // left edge of each label column from the paper's left edge
    double columnWidthMm = 69.8;
    double labelHeightMm = 25.4;
    double textLeftMm = 3.704; // inside the label
    double textWidthMm = 63.236;
    QList<double> lineTopsMm; // top of each printed line inside the label
    double lineHeightMm = 3.969;
    report::Font font = report::Font::arial(8);
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;

    // Letter, 3 x 10 labels of 25.4 x 66.7 mm: margins top 12.7, left 4.8, right 0, bottom 1.0;
    // columns at 4.8, 74.6 and 144.4 mm, 69.8 mm apart; lines in Arial 8 with these tops.
    static SheetLayout model6180(const QList<double>& lineTopsMm);
};

// The page report of the labels (name: the print job), `copies` times each, leaving the first
// `skip` positions of the first sheet empty.
report::Report sheetReport(const QString& name, const QList<Label>& labels, const SheetLayout& layout, int copies = 1,
                           int skip = 0);

} // namespace labels
