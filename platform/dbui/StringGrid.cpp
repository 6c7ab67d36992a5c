/*
 * Keeps the texts in one flat row-major vector and the cell colours in a hash keyed by the same
 * index, and rebuilds both in resizeCells whenever the row or column count changes, so index(row,
 * column) always matches m_columns. Fixed rows stay at the top of the viewport, and the scrolling
 * rows start at m_top, which follows the vertical scroll bar through updateScrollBar and
 * scrollContentsBy. cellRect and cellAt convert between cells and viewport pixels using a pitch of
 * row height plus one grid line; painting, the mouse handlers and setCurrentRow all go through
 * them. A press on a button cell is tracked in m_pressing and m_pressed, so the button looks
 * pressed only while the pointer stays on it, and the click signal comes on release.
 */
#include "platform/dbui/StringGrid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace dbui {

namespace {

// Width of any column that has no setColumnWidth entry.
constexpr int kDefaultWidth = 64;
constexpr int kLine = 1;   // the grid line after each cell
constexpr int kIndent = 2; // texts start this far from the cell's left edge

} // namespace

StringGrid::StringGrid(QWidget* parent) : QAbstractScrollArea(parent)
{
    // Reached by the mouse, not by Tab (the books move between their pickers with Tab).
    setFocusPolicy(Qt::ClickFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setMouseTracking(true);
    m_titleFont = font();
    resizeCells(1, 1);
}

void StringGrid::resizeCells(int rows, int columns)
{
    // At least one row and one column always remain, so m_rows - 1 and m_columns - 1 below are
    // never negative.
    rows = qMax(rows, 1);
    columns = qMax(columns, 1);
    // A fresh vector is needed because a cell's index depends on the column count: cell (1,0) is
    // at 3 with three columns but at 2 with two. Copying by row and column keeps each text in its
    // own cell.
    QVector<QString> cells(rows * columns);
    QHash<int, Colors> colors;
    for (int r = 0; r < qMin(rows, m_rows); ++r)
        for (int c = 0; c < qMin(columns, m_columns); ++c) {
            // index() still uses the old m_columns here, because m_columns is only updated further
            // down.
            cells[r * columns + c] = m_cells.value(index(r, c));
            const auto it = m_colors.constFind(index(r, c));
            if (it != m_colors.constEnd())
                colors.insert(r * columns + c, it.value());
        }
    m_cells = std::move(cells);
    m_colors = std::move(colors);
    m_rowData.resize(rows);
    m_rows = rows;
    m_columns = columns;
    // Fixed rows and columns always leave at least one data row and one data column: five fixed
    // rows in a grid shrunk to three rows become two.
    m_fixedRows = qMin(m_fixedRows, m_rows - 1);
    m_fixedColumns = qMin(m_fixedColumns, m_columns - 1);
    m_fixedRows = qMax(m_fixedRows, 0);
    m_fixedColumns = qMax(m_fixedColumns, 0);
    // A press in progress is dropped, because its cell may have moved or gone.
    m_pressed = m_pressing = {-1, -1};
    // The current row stays where it was, inside the data rows.
    const int current = m_current < 0 ? m_fixedRows : qBound(m_fixedRows, m_current, m_rows - 1);
    m_top = qBound(m_fixedRows, m_top, m_rows - 1);
    // The scroll range is updated before setCurrentRow, so that ensureVisible scrolls within the
    // new range.
    updateScrollBar();
    setCurrentRow(current);
    viewport()->update();
}

void StringGrid::setColumnCount(int columns)
{
    resizeCells(m_rows, columns);
}

void StringGrid::setRowCount(int rows)
{
    resizeCells(rows, m_columns);
}

void StringGrid::setFixedColumns(int columns)
{
    m_fixedColumns = qBound(0, columns, m_columns - 1);
    viewport()->update();
}

void StringGrid::setFixedRows(int rows)
{
    m_fixedRows = qBound(0, rows, m_rows - 1);
    // m_top must never point into the fixed rows, and the current row is pushed out of the new
    // title rows.
    m_top = qMax(m_top, m_fixedRows);
    updateScrollBar();
    setCurrentRow(qMax(m_current, m_fixedRows));
    viewport()->update();
}

void StringGrid::reset()
{
    m_fixedRows = m_fixedColumns = 0;
    m_cells.clear();
    m_colors.clear();
    m_rowData.clear();
    // With zero old rows and columns, resizeCells copies nothing. Column widths, kinds, pictures
    // and alignments are kept.
    m_rows = m_columns = 0;
    resizeCells(1, 1);
}

void StringGrid::clearRows(int firstRow)
{
    // A negative firstRow counts as 0; the row count itself does not change.
    for (int r = qMax(firstRow, 0); r < m_rows; ++r) {
        for (int c = 0; c < m_columns; ++c) {
            m_cells[index(r, c)].clear();
            m_colors.remove(index(r, c));
        }
        m_rowData[r] = QVariant();
    }
    viewport()->update();
}

void StringGrid::setDefaultRowHeight(int pixels)
{
    // At least 1 pixel, because visibleScrollRows and cellAt divide by the row pitch.
    m_rowHeight = qMax(pixels, 1);
    updateScrollBar();
    viewport()->update();
}

void StringGrid::setColumnWidth(int column, int pixels)
{
    // A negative width counts as 0; updateGeometry is called because sizeHint adds up the widths.
    m_widths.insert(column, qMax(pixels, 0));
    updateGeometry();
    viewport()->update();
}

int StringGrid::columnWidth(int column) const
{
    return m_widths.value(column, kDefaultWidth);
}

void StringGrid::setColumnKind(int column, ColumnKind kind)
{
    m_kinds.insert(column, kind);
    viewport()->update();
}

void StringGrid::setColumnImage(int column, const QImage& image)
{
    m_images.insert(column, image);
    viewport()->update();
}

void StringGrid::setColumnAlignment(int column, Qt::Alignment alignment)
{
    m_alignments.insert(column, alignment);
    viewport()->update();
}

void StringGrid::setCell(int row, int column, const QString& text)
{
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns)
        return;
    m_cells[index(row, column)] = text;
    // Repaints only this cell's rectangle.
    viewport()->update(cellRect(row, column));
}

QString StringGrid::cell(int row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns)
        return {};
    return m_cells.at(index(row, column));
}

void StringGrid::setRowData(int row, const QVariant& data)
{
    if (row >= 0 && row < m_rows)
        m_rowData[row] = data;
}

QVariant StringGrid::rowData(int row) const
{
    // Any row out of range gives a null QVariant.
    return m_rowData.value(row);
}

void StringGrid::setCellColors(int row, int column, const QColor& background, const QColor& text)
{
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns)
        return;
    // Giving two invalid colours drops the entry, so drawCell falls back to the palette.
    if (!background.isValid() && !text.isValid())
        m_colors.remove(index(row, column));
    else
        m_colors.insert(index(row, column), {background, text});
    viewport()->update(cellRect(row, column));
}

QColor StringGrid::cellBackground(int row, int column) const
{
    // A cell without colours of its own gives an invalid QColor.
    return m_colors.value(index(row, column)).background;
}

void StringGrid::setCurrentRow(int row)
{
    // The row is clamped into the data rows: with 10 rows and 1 fixed row, 0 becomes 1 and 20
    // becomes 9.
    const int wanted = m_fixedRows >= m_rows ? -1 : qBound(m_fixedRows, row, m_rows - 1);
    // The row is scrolled into sight even when it is already current; the signal is sent only on a
    // change.
    ensureVisible(wanted);
    if (wanted == m_current)
        return;
    m_current = wanted;
    viewport()->update();
    Q_EMIT currentRowChanged(m_current);
}

// ---- geometry

int StringGrid::visibleScrollRows() const
{
    // The height left below the fixed rows, divided by the pitch, never less than 1. Example: a
    // 160-pixel viewport, one fixed row and height 15 give (160-16)/16 = 9.
    const int free = viewport()->height() - m_fixedRows * (m_rowHeight + kLine);
    return qMax(1, free / (m_rowHeight + kLine));
}

void StringGrid::updateScrollBar()
{
    const int scrolling = m_rows - m_fixedRows;
    QScrollBar* bar = verticalScrollBar();
    // The bar's value is the offset of the first shown data row. With 30 rows, 1 fixed and 9
    // visible, the range is 0..20.
    bar->setRange(0, qMax(0, scrolling - visibleScrollRows()));
    bar->setPageStep(visibleScrollRows());
    bar->setSingleStep(1);
    // The bar's value may lie past a shrunk maximum, so m_top is derived from the clamped value.
    m_top = m_fixedRows + qMin(bar->value(), bar->maximum());
}

void StringGrid::ensureVisible(int row)
{
    if (row < m_fixedRows)
        return;
    QScrollBar* bar = verticalScrollBar();
    // Scrolls as little as possible: a row above the window becomes the first row shown, and a row
    // below becomes the last. Example: m_top 1 with 9 visible and row 12 gives value 3, so rows
    // 4..12 are shown.
    const int first = m_top, last = m_top + visibleScrollRows() - 1;
    if (row < first)
        bar->setValue(row - m_fixedRows);
    else if (row > last)
        bar->setValue(row - m_fixedRows - visibleScrollRows() + 1);
}

void StringGrid::scrollContentsBy(int, int)
{
    // Pixel deltas are ignored; the position is recomputed from the bar's value and the whole
    // viewport is repainted.
    m_top = m_fixedRows + verticalScrollBar()->value();
    viewport()->update();
}

void StringGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A new height changes how many rows fit, and with it the scroll range.
    updateScrollBar();
}

int StringGrid::rowTop(int row) const
{
    // Fixed rows are counted from the top, rows scrolled above the window give -1, and the rest
    // follow the fixed rows: with 1 fixed row, m_top 5 and pitch 16, row 7 starts at (1+7-5)*16 =
    // 48.
    if (row < m_fixedRows)
        return row * (m_rowHeight + kLine);
    if (row < m_top)
        return -1;
    return (m_fixedRows + row - m_top) * (m_rowHeight + kLine);
}

QRect StringGrid::cellRect(int row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns)
        return {};
    const int top = rowTop(row);
    // Rows whose top lies below the viewport also give an empty rect.
    if (top < 0 || top >= viewport()->height())
        return {};
    int left = 0;
    // Columns never scroll (the horizontal bar is off), so columns past the width are simply
    // clipped.
    for (int c = 0; c < column; ++c)
        left += columnWidth(c) + kLine;
    return QRect(left, top, columnWidth(column), m_rowHeight);
}

QPair<int, int> StringGrid::cellAt(const QPoint& point) const
{
    if (point.x() < 0 || point.y() < 0)
        return {-1, -1};
    const int pitch = m_rowHeight + kLine;
    const int line = point.y() / pitch;
    const int row = line < m_fixedRows ? line : m_top + line - m_fixedRows;
    if (row >= m_rows || point.y() % pitch >= m_rowHeight)
        return {-1, -1};
    int left = 0;
    for (int c = 0; c < m_columns; ++c) {
        const int w = columnWidth(c);
        if (point.x() < left + w)
            return {row, c};
        // The one-pixel line between columns belongs to no cell.
        if (point.x() < left + w + kLine)
            return {-1, -1};
        left += w + kLine;
    }
    return {-1, -1};
}

// The button of a cell: the last pixels of its width, strictly inside its height.
bool StringGrid::inButton(int row, int column, const QPoint& point) const
{
    if (row < m_fixedRows || column < m_fixedColumns || columnKind(column) == Text)
        return false;
    const QRect r = cellRect(row, column);
    if (r.isEmpty())
        return false;
    const int right = r.x() + r.width(), bottom = r.y() + r.height();
    // The strict bounds make the clickable columns right-14 < x < right, which are exactly the
    // ButtonWidth pixels drawButton paints. The cell's top pixel row is excluded.
    return point.x() > right - ButtonArea && point.x() < right && point.y() > r.y() && point.y() < bottom;
}

QSize StringGrid::sizeHint() const
{
    int width = 0;
    for (int c = 0; c < m_columns; ++c)
        width += columnWidth(c) + kLine;
    width += verticalScrollBar()->sizeHint().width() + 2 * frameWidth();
    // Sized for at most 20 rows; any more have to be scrolled.
    const int height = qMin(m_rows, 20) * (m_rowHeight + kLine) + 2 * frameWidth();
    return {width, height};
}

// ---- drawing

void StringGrid::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    // Window colour shows wherever there is no cell, such as right of the last column.
    p.fillRect(viewport()->rect(), palette().color(QPalette::Window));
    const QColor line = palette().color(QPalette::Dark);
    const int height = viewport()->height();
    QVector<int> rows;
    for (int r = 0; r < m_fixedRows; ++r)
        rows << r;
    // A row partly past the bottom is still drawn; the painter cuts it off at the viewport.
    for (int r = m_top; r < m_rows && rowTop(r) < height; ++r)
        rows << r;
    for (int r : rows) {
        for (int c = 0; c < m_columns; ++c) {
            const QRect rect = cellRect(r, c);
            if (rect.isEmpty())
                continue;
            // The clip keeps long texts inside their cell; the grid lines are drawn afterwards,
            // outside it, in the one-pixel gap to the right of and below the cell.
            p.save();
            p.setClipRect(rect);
            drawCell(p, r, c, rect);
            p.restore();
            p.setPen(line);
            p.drawLine(rect.right() + 1, rect.top(), rect.right() + 1, rect.bottom() + 1);
            p.drawLine(rect.left(), rect.bottom() + 1, rect.right() + 1, rect.bottom() + 1);
        }
    }
}

void StringGrid::drawCell(QPainter& p, int row, int column, const QRect& rect) const
{
    const bool fixed = row < m_fixedRows || column < m_fixedColumns;
    // Only data cells of the current row are highlighted, not its cells in fixed columns.
    const bool selected = !fixed && row == m_current;
    QColor background =
        fixed ? palette().color(QPalette::Button) : palette().color(selected ? QPalette::Highlight : QPalette::Base);
    QColor text = palette().color(fixed ? QPalette::ButtonText : (selected ? QPalette::HighlightedText : QPalette::Text));
    const auto own = m_colors.constFind(index(row, column));
    if (own != m_colors.constEnd()) {
        if (own->background.isValid()) {
            background = own->background;
            // A coloured cell of the selected row keeps its colour and shows dark text on it.
            if (selected)
                text = Qt::black;
        }
        // An explicit text colour overrides both the palette and the black chosen for a coloured
        // selected cell.
        if (own->text.isValid())
            text = own->text;
    }
    p.fillRect(rect, background);
    const bool title = row < m_fixedRows;
    // Button cells show only their background and the button, never their text.
    if (!title && !fixed && columnKind(column) != Text) {
        const QRect button(rect.x() + rect.width() - ButtonWidth, rect.y(), ButtonWidth, rect.height());
        const bool pressed = m_pressed == qMakePair(row, column);
        // A column without a picture gives a null QImage, and an Image column then shows a plain
        // button face without dots.
        const QImage image = m_images.value(column);
        drawButton(p, button, pressed, columnKind(column) == Image ? &image : nullptr);
        return;
    }
    if (title) {
        p.setFont(m_titleFont);
        // The title colour applies only to title cells that have no colours of their own.
        if (m_titleColor.isValid() && own == m_colors.constEnd())
            text = m_titleColor;
    }
    p.setPen(text);
    const Qt::Alignment align = title ? Qt::AlignHCenter : m_alignments.value(column, Qt::AlignLeft);
    // Texts that are not centred start kIndent pixels in from the left edge.
    const QRect area = (align & Qt::AlignHCenter) ? rect : rect.adjusted(kIndent, 0, 0, 0);
    p.drawText(area, int(align | Qt::AlignVCenter | Qt::TextSingleLine), cell(row, column));
}

void StringGrid::drawButton(QPainter& p, const QRect& r, bool pressed, const QImage* image) const
{
    p.fillRect(r, palette().color(QPalette::Button));
    // When pressed, both edges turn grey and the contents shift one pixel right and down.
    const QColor light = pressed ? QColor(Qt::gray) : QColor(Qt::white);
    const QColor shadow = pressed ? QColor(Qt::gray) : palette().color(QPalette::Shadow);
    p.setPen(light);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(shadow);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    const int shift = pressed ? 1 : 0;
    if (image && !image->isNull()) {
        const QRect inner = r.adjusted(1 + shift, 1 + shift, -1 + shift, -1 + shift);
        // The picture is scaled to fit inside the border, keeping its aspect ratio, and centred.
        const QImage scaled = image->scaled(inner.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        p.drawImage(inner.x() + (inner.width() - scaled.width()) / 2, inner.y() + (inner.height() - scaled.height()) / 2, scaled);
        return;
    }
    if (image)
        return;
    // Three small dots in a row, in the middle.
    const int y = r.y() + r.height() / 2 + shift;
    // The three 2-pixel dots, 3 pixels apart, span 8 pixels; this centres them.
    const int x = r.x() + (r.width() - 8) / 2 + shift;
    for (int i = 0; i < 3; ++i)
        p.fillRect(x + i * 3, y, 2, 2, Qt::black);
}

// ---- mouse and keys

void StringGrid::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const auto [row, column] = cellAt(at);
    // A press on a title row, or outside every cell, leaves the current row where it is; any mouse
    // button selects the row, but only the left button presses a button.
    if (row >= m_fixedRows && row >= 0)
        setCurrentRow(row);
    m_pressing = {-1, -1};
    if (event->button() == Qt::LeftButton && inButton(row, column, at))
        m_pressing = {row, column};
    m_pressed = m_pressing;
    viewport()->update();
    event->accept();
}

void StringGrid::mouseMoveEvent(QMouseEvent* event)
{
    // Only a press that began on a button is followed; other moves are ignored even though mouse
    // tracking is on.
    if (m_pressing.first >= 0) {
        // Pressed while the pointer stays on the button, raised when it leaves.
        const QPair<int, int> now =
            inButton(m_pressing.first, m_pressing.second, event->position().toPoint()) ? m_pressing : QPair<int, int>{-1, -1};
        if (now != m_pressed) {
            m_pressed = now;
            viewport()->update();
        }
    }
    event->accept();
}

void StringGrid::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const auto [row, column] = cellAt(at);
    const QPair<int, int> pressing = m_pressing;
    // The press state is cleared before the signals, so pressedButton() already reports none to
    // their receivers.
    m_pressing = m_pressed = {-1, -1};
    viewport()->update();
    if (row >= m_fixedRows && row >= 0 && column >= 0) {
        // buttonClicked needs the press and the release on the same button. cellClicked follows
        // for every data-row cell, fixed columns included.
        if (pressing == qMakePair(row, column) && inButton(row, column, at))
            Q_EMIT buttonClicked(row, column);
        Q_EMIT cellClicked(row, column);
    }
    event->accept();
}

void StringGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    const auto [row, column] = cellAt(event->position().toPoint());
    if (row >= m_fixedRows && row >= 0 && column >= 0)
        Q_EMIT cellDoubleClicked(row, column);
    event->accept();
}

void StringGrid::keyPressEvent(QKeyEvent* event)
{
    // The page is the number of visible scrolling rows; setCurrentRow clamps, so PageDown near the
    // end lands on the last row.
    const int page = visibleScrollRows();
    switch (event->key()) {
    case Qt::Key_Up:
        setCurrentRow(m_current - 1);
        break;
    case Qt::Key_Down:
        setCurrentRow(m_current + 1);
        break;
    case Qt::Key_PageUp:
        setCurrentRow(m_current - page);
        break;
    case Qt::Key_PageDown:
        setCurrentRow(m_current + page);
        break;
    case Qt::Key_Home:
        setCurrentRow(m_fixedRows);
        break;
    case Qt::Key_End:
        setCurrentRow(m_rows - 1);
        break;
    case Qt::Key_Delete:
        // Never sent when there is no current row (-1).
        if (m_current >= m_fixedRows && m_current >= 0)
            Q_EMIT deletePressed(m_current);
        break;
    default:
        // Other keys go to the base class and are not accepted here.
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

} // namespace dbui
