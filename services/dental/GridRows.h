#pragma once
// The read-only lists of the dental windows on the owner-drawn grid: one title row, then the
// rows of texts, the first one current.
#include <QList>
#include <QStringList>

namespace dbui {
class StringGrid;
}

namespace dental {
// Sets the grid to its titles (and column widths in pixels), with no data row.
void setTitles(dbui::StringGrid* grid, const QStringList& titles, const QList<int>& widths);
// Replaces the data rows; the first one becomes current (none on an empty list). The grid's
// signals stay quiet while it is filled.
void setRows(dbui::StringGrid* grid, const QList<QStringList>& rows);
} // namespace dental
