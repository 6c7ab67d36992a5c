#include "platform/textprint/ListingText.h"

namespace textprint {

int printHeader(TextReport& rp, const report::TextLayout& layout)
{
    int line = layout.headerLine;
    for (const QString& text : layout.header)
        rp.print(line++, 1, text);
    return line;
}

void printCells(TextReport& rp, const report::Listing& listing, const QList<report::TextCell>& cells, const report::Row& row,
                int line)
{
    for (const report::TextCell& cell : cells) {
        const int at = line + cell.line;
        if (cell.upTo > 0 && at > cell.upTo)
            continue;
        const QString text = listing.cellText(cell, row);
        if (cell.right)
            rp.printRight(at, cell.column, text, cell.style);
        else
            rp.print(at, cell.column, text, cell.style);
    }
}

void printRecord(TextReport& rp, const report::Listing& listing, const report::Row& row, int& line)
{
    const report::TextLayout& layout = listing.text;
    if (line + layout.lines - 1 > layout.lastLine)
        rp.newPage();
    const int first = line;
    printCells(rp, listing, layout.cells, row, first);
    line = first + layout.advance;
    if (!layout.subCells.isEmpty() && listing.sub.rows) {
        for (const report::Row& sub : listing.sub.rows(row)) {
            if (line > layout.lastLine)
                rp.newPage();
            printCells(rp, listing, layout.subCells, sub, line);
            ++line;
        }
    }
    if (!layout.closing.isEmpty()) {
        if (line > layout.lastLine)
            rp.newPage();
        printCells(rp, listing, layout.closing, row, line);
        ++line;
    }
}

} // namespace textprint
