#pragma once
// A declared listing (report::Listing) printed on a text report: the column titles of its text
// layout at the top of each page, then one record per row, each value at the line and column its
// cell gives; where the key of one of the listing's groups changes, the group's footer (its
// totals), a rule and the next group's header (on a new page when the group asks for one, and
// again at the top of the pages its records continue on when it asks for that); after the last
// row the summary. The page frame itself (union, title, page number) stays the report form's.
//
//     void TformRelX::rpRelatorioNewPage(int pagina)
//     {
//         TformRelatorios::rpRelatorioNewPage(pagina);
//         linha = textprint::printHeader(rpRelatorio, listagem.text);
//     }
//     ...
//     textprint::printRows(rpRelatorio, listagem, linhas, linha, [this](int i, int n) { progresso(i, n); });
#include "platform/report/Listing.h"
#include "platform/textprint/TextReport.h"

#include <functional>

namespace textprint {

// Prints the layout's header lines from its header line on, each in its style; returns the first
// line of the records (the line under them unless the layout names one).
int printHeader(TextReport& rp, const report::TextLayout& layout);

// Prints a row's record at `line` and moves `line` to the next record. When the record's lines
// would pass the layout's last line, a new page comes first: its page handler sets `line` to the
// page's first free line (pass the variable the handler sets). The rows of the listing's sub-list
// and the closing line follow, each on a new page when it would pass the last line.
void printRecord(TextReport& rp, const report::Listing& listing, const report::Row& row, int& line);

// The cells of a record at a given first line, with no page check (records of a sub-list).
void printCells(TextReport& rp, const report::Listing& listing, const QList<report::TextCell>& cells, const report::Row& row,
                int line);

// A band at `line` (a new page first when its lines would pass the last line), which then moves
// `line` past it. Its total cells count over `rows` with `totals`.
void printBand(TextReport& rp, const report::Listing& listing, const report::TextBand& band, const report::Row& row, int& line,
               const QList<report::ListTotal>& totals = {}, const QList<report::Row>& rows = {});

// The opening, every row as a record with the bands of the groups, and the summary (see above).
// `progress` hears the number of rows printed after each one.
void printRows(TextReport& rp, const report::Listing& listing, const QList<report::Row>& rows, int& line,
               const std::function<void(int done, int total)>& progress = {});

} // namespace textprint
