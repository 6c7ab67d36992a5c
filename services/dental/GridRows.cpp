/*
 * Fills the owner-drawn grid of the read-only lists: setTitles lays out the fixed title row and
 * the column widths once, and setRows then replaces the data rows beneath it.
 */
#include "services/dental/GridRows.h"

#include "platform/dbui/StringGrid.h"

namespace dental {

void setTitles(dbui::StringGrid* grid, const QStringList& titles, const QList<int>& widths)
{
    grid->setColumnCount(int(titles.size()));
    grid->setRowCount(1);
    grid->setFixedRows(1);
    for (int c = 0; c < titles.size(); ++c) {
        grid->setCell(0, c, titles[c]);
        if (c < widths.size())
            grid->setColumnWidth(c, widths[c]);
    }
}

void setRows(dbui::StringGrid* grid, const QList<QStringList>& rows)
{
    const QSignalBlocker block(grid);
    grid->clearRows(1);
    grid->setRowCount(1 + int(rows.size()));
    // Texts beyond the column count that setTitles chose are dropped.
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size() && c < grid->columnCount(); ++c)
            grid->setCell(r + 1, c, rows[r][c]);
    grid->setCurrentRow(rows.isEmpty() ? -1 : 1);
}

} // namespace dental
