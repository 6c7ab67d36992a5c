#pragma once
// A declared listing (report::Listing) printed on a text report: the column titles of its text
// layout at the top of each page, then one record per row, each value at the line and column its
// cell gives. The page frame itself (union, title, page number) stays the report form's.
//
//     void TformRelX::rpRelatorioNewPage(int pagina)
//     {
//         TformRelatorios::rpRelatorioNewPage(pagina);
//         linha = textprint::printHeader(rpRelatorio, listagem.text);
//     }
//     ...
//     for (const report::Row& r : linhas)
//         textprint::printRecord(rpRelatorio, listagem, r, linha);
#include "platform/report/Listing.h"
#include "platform/textprint/TextReport.h"

namespace textprint {

// Prints the layout's header lines from its header line on; returns the first line under them.
int printHeader(TextReport& rp, const report::TextLayout& layout);

// Prints a row's record at `line` and moves `line` to the next record. When the record's lines
// would pass the layout's last line, a new page comes first: its page handler sets `line` to the
// page's first free line (pass the variable the handler sets). The rows of the listing's sub-list
// and the closing line follow, each on a new page when it would pass the last line.
void printRecord(TextReport& rp, const report::Listing& listing, const report::Row& row, int& line);

// The cells of a record at a given first line, with no page check (records of a sub-list).
void printCells(TextReport& rp, const report::Listing& listing, const QList<report::TextCell>& cells, const report::Row& row,
                int line);

} // namespace textprint
