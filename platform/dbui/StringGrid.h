#pragma once
// An owner-drawn grid of texts, for the appointment books: fixed title rows and fixed columns
// that stay in place while the rows scroll, whole-row selection, colours per cell, columns of
// small buttons (three dots, or a picture) and the Delete key. The form fills the cells and
// their colours; the grid draws them and says what the user clicked or pressed.
#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QString>
#include <QVariant>
#include <QVector>

namespace dbui {

class StringGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    // How the data rows of a column are drawn. Fixed rows always show their text.
    enum ColumnKind {
        Text,
        Button, // a raised button with three dots at the cell's right edge
        Image,  // a button showing the column's picture
    };
    // A button cell's clickable part: this many pixels from the cell's right edge.
    static constexpr int ButtonArea = 14;
    static constexpr int ButtonWidth = 13;

    explicit StringGrid(QWidget* parent = nullptr);

    // Size. Shrinking drops the cells, colours and row data beyond the new size.
    void setColumnCount(int columns);
    void setRowCount(int rows);
    int columnCount() const { return m_columns; }
    int rowCount() const { return m_rows; }
    void setFixedColumns(int columns);
    void setFixedRows(int rows);
    int fixedColumns() const { return m_fixedColumns; }
    int fixedRows() const { return m_fixedRows; }
    // A grid showing nothing: one empty cell, no fixed rows or columns.
    void reset();
    // Empties the texts, colours and row data of every row from `firstRow` on.
    void clearRows(int firstRow);

    void setDefaultRowHeight(int pixels);
    int defaultRowHeight() const { return m_rowHeight; }
    void setColumnWidth(int column, int pixels);
    int columnWidth(int column) const;

    // Column settings (kept while the grid changes size).
    void setColumnKind(int column, ColumnKind kind);
    ColumnKind columnKind(int column) const { return m_kinds.value(column, Text); }
    void setColumnImage(int column, const QImage& image);
    // Alignment of a column's texts in data rows (left, two pixels in, by default; titles centred).
    void setColumnAlignment(int column, Qt::Alignment alignment);

    // Texts.
    void setCell(int row, int column, const QString& text);
    QString cell(int row, int column) const;
    // What the form keeps for each row (the patient of an appointment row ...).
    void setRowData(int row, const QVariant& data);
    QVariant rowData(int row) const;

    // Colours of one data cell: background, and the text colour (also on the selected row).
    void setCellColors(int row, int column, const QColor& background, const QColor& text = {});
    QColor cellBackground(int row, int column) const;
    void setTitleFont(const QFont& font)
    {
        m_titleFont = font;
        viewport()->update();
    }
    void setTitleColor(const QColor& color)
    {
        m_titleColor = color;
        viewport()->update();
    }

    // The current row (whole-row selection); -1 when the grid has no data row.
    int currentRow() const { return m_current; }
    void setCurrentRow(int row);

    // Geometry in viewport coordinates (for tests and hit testing); an empty rect when the cell
    // is scrolled out of sight. cellAt gives {-1, -1} outside every cell.
    QRect cellRect(int row, int column) const;
    QPair<int, int> cellAt(const QPoint& point) const;
    // The pressed button cell, {-1, -1} when none.
    QPair<int, int> pressedButton() const { return m_pressed; }
    int topRow() const { return m_top; }

    QSize sizeHint() const override;

Q_SIGNALS:
    // The mouse button was released on the button of a data row's Button or Image cell.
    void buttonClicked(int row, int column);
    // The mouse button was released anywhere on a data cell.
    void cellClicked(int row, int column);
    void cellDoubleClicked(int row, int column);
    // Delete pressed on the current data row.
    void deletePressed(int row);
    void currentRowChanged(int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct Colors {
        QColor background;
        QColor text;
    };
    int index(int row, int column) const { return row * m_columns + column; }
    bool inButton(int row, int column, const QPoint& point) const;
    int visibleScrollRows() const;
    void updateScrollBar();
    void ensureVisible(int row);
    int rowTop(int row) const;
    void drawCell(QPainter& p, int row, int column, const QRect& rect) const;
    void drawButton(QPainter& p, const QRect& rect, bool pressed, const QImage* image) const;
    void resizeCells(int rows, int columns);

    int m_columns = 1;
    int m_rows = 1;
    int m_fixedColumns = 0;
    int m_fixedRows = 0;
    int m_rowHeight = 15;
    int m_top = 0; // first scrolling row shown
    int m_current = -1;
    QVector<QString> m_cells;
    QVector<QVariant> m_rowData;
    QHash<int, Colors> m_colors; // by cell index
    QHash<int, int> m_widths;
    QHash<int, ColumnKind> m_kinds;
    QHash<int, QImage> m_images;
    QHash<int, Qt::Alignment> m_alignments;
    QFont m_titleFont;
    QColor m_titleColor;
    QPair<int, int> m_pressed{-1, -1};
    QPair<int, int> m_pressing{-1, -1}; // button cell where the press began
};

} // namespace dbui
