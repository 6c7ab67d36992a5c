/*
 * Prints a listing as lines of text on a TextReport. printRows walks the rows once. Where a
 * group's key changes, it prints the footers of the groups that close (with totals over their
 * rows), then the separators and headers of the groups that open, then each record through
 * printRecord, and finally the summary band. The next line to print is an int passed by reference
 * through these functions. Each block calls rp.newPage() when it would pass the layout's lastLine.
 */
#include "platform/textprint/ListingText.h"

#include <algorithm>

namespace textprint {

int printHeader(TextReport& rp, const report::TextLayout& layout)
{
    int line = layout.headerLine;
    for (int i = 0; i < layout.header.size(); ++i)
        rp.print(line++, 1, layout.header[i], layout.headerStyles.value(i, Normal));
    return layout.firstLine > 0 ? layout.firstLine : line;
}

namespace {

void printCell(TextReport& rp, const report::TextCell& cell, int line, const QString& text)
{
    const int at = line + cell.line;
    if (cell.upTo > 0 && at > cell.upTo)
        return;
    if (cell.right)
        rp.printRight(at, cell.column, text, cell.style);
    else
        rp.print(at, cell.column, text, cell.style);
}

} // namespace

void printCells(TextReport& rp, const report::Listing& listing, const QList<report::TextCell>& cells, const report::Row& row,
                int line)
{
    for (const report::TextCell& cell : cells)
        printCell(rp, cell, line, listing.cellText(cell, row));
}

// A total cell takes its label and value from totals[cell.total], computed over `rows` and cut to
// cell.width when one is set.
void printBand(TextReport& rp, const report::Listing& listing, const report::TextBand& band, const report::Row& row, int& line,
               const QList<report::ListTotal>& totals, const QList<report::Row>& rows)
{
    if (band.cells.isEmpty())
        return;
    const report::TextLayout& layout = listing.text;
    const int last = band.lastLine > 0 ? band.lastLine : layout.lastLine;
    auto print = [&](const report::TextCell& cell, int at) {
        if (cell.total < 0) {
            printCell(rp, cell, at, listing.cellText(cell, row));
            return;
        }
        const report::ListTotal t = totals.value(cell.total);
        QString text = (cell.text ? cell.text(row) : t.label) + report::formatValue(t.compute(rows), t.format);
        if (cell.width > 0)
            text = text.left(cell.width);
        printCell(rp, cell, at, text);
    };
    if (band.eachLine) {
        int lines = 0;
        for (const report::TextCell& cell : band.cells)
            lines = std::max(lines, cell.line + 1);
        // Each line of the band is checked against the page end on its own. print(cell, line - l)
        // lands on `line` because printCell adds cell.line back.
        for (int l = 0; l < lines; ++l) {
            if (line > last)
                rp.newPage();
            for (const report::TextCell& cell : band.cells)
                if (cell.line == l)
                    print(cell, line - l);
            ++line;
        }
        return;
    }
    if (band.lines > 0 && line + band.lines - 1 > last)
        rp.newPage();
    const int top = layout.firstLine > 0 ? layout.firstLine : layout.headerLine + int(layout.header.size());
    // A notAtTop band, such as a separator, is skipped on the first body line or above it.
    if (band.notAtTop && line <= top)
        return;
    for (const report::TextCell& cell : band.cells)
        print(cell, line);
    line += band.advance;
}

void printRecord(TextReport& rp, const report::Listing& listing, const report::Row& row, int& line)
{
    const report::TextLayout& layout = listing.text;
    // The record's whole block of layout.lines must fit, while sub-rows and the closing line are
    // checked one line at a time.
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

void printRows(TextReport& rp, const report::Listing& listing, const QList<report::Row>& rows, int& line,
               const std::function<void(int done, int total)>& progress)
{
    const QList<report::ListGroup>& groups = listing.groups;
    const QList<report::TextGroup>& bands = listing.text.groups;
    QList<int> starts(groups.size(), 0); // first row of each group being printed
    // rows.value(0) gives an empty Row when there are no rows, so the opening band still prints.
    printBand(rp, listing, listing.text.opening, rows.value(0), line);
    // The footers of the groups from the innermost to `level`, over their rows up to `end`.
    auto closeGroups = [&](int level, int end) {
        for (int g = int(groups.size()) - 1; g >= level; --g)
            if (!bands.value(g).footer.cells.isEmpty())
                printBand(rp, listing, bands[g].footer, rows[end - 1], line, groups[g].totals,
                          rows.mid(starts[g], end - starts[g]));
    };
    for (int i = 0; i < rows.size(); ++i) {
        const report::Row& row = rows[i];
        int level = 0; // the outermost group whose key changes here (all of them on the first row)
        if (i > 0) {
            level = int(groups.size());
            for (int g = 0; g < groups.size(); ++g)
                if (groups[g].keyOf(row) != groups[g].keyOf(rows[i - 1])) {
                    level = g;
                    break;
                }
            closeGroups(level, i);
        }
        bool newPage = false;
        for (int g = level; g < groups.size(); ++g)
            newPage = newPage || groups[g].newPage;
        if (i > 0 && newPage)
            rp.newPage();
        for (int g = level; g < groups.size(); ++g) {
            starts[g] = i;
            if (i > 0)
                printBand(rp, listing, bands.value(g).separator, row, line);
            printBand(rp, listing, bands.value(g).header, row, line);
        }
        // Repeated headers get lines = 0 so that printBand does not turn the page again itself.
        if (line + listing.text.lines - 1 > listing.text.lastLine) {
            rp.newPage();
            for (int g = 0; g < groups.size(); ++g)
                if (groups[g].repeatHeader && bands.value(g).repeatHeader) {
                    report::TextBand again = bands.value(g).header;
                    again.lines = 0;
                    printBand(rp, listing, again, row, line);
                }
        }
        printRecord(rp, listing, row, line);
        if (progress)
            progress(i + 1, int(rows.size()));
    }
    // Skipped when there are no rows, since closeGroups reads rows[end - 1].
    if (!rows.isEmpty())
        closeGroups(0, int(rows.size()));
    // The layout's own totals take precedence over the listing's; either set is computed over all
    // rows.
    printBand(rp, listing, listing.text.summary, rows.value(rows.size() - 1), line,
              listing.text.totals.isEmpty() ? listing.totals : listing.text.totals, rows);
}

} // namespace textprint
