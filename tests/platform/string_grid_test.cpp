#include "platform/dbui/StringGrid.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using dbui::StringGrid;

namespace {

const QColor kDismissed(255, 108, 112);
const QColor kSqueezeIn(202, 255, 202);

// A small book: title row, a fixed time column, a text column, a three-dots button column
// and a picture column; rows 1..rows-1 are data.
struct Book {
    explicit Book(int rows)
    {
        grid.setColumnCount(4);
        grid.setRowCount(rows);
        grid.setFixedRows(1);
        grid.setFixedColumns(1);
        grid.setDefaultRowHeight(15);
        const int widths[] = {40, 120, 13, 13};
        for (int c = 0; c < 4; ++c)
            grid.setColumnWidth(c, widths[c]);
        grid.setColumnKind(2, StringGrid::Button);
        grid.setColumnKind(3, StringGrid::Image);
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        grid.setColumnImage(3, picture);
        grid.setCell(0, 0, QStringLiteral("Hora"));
        grid.setCell(0, 1, QStringLiteral("Paciente"));
        for (int r = 1; r < rows; ++r)
            grid.setCell(r, 0, QStringLiteral("%1:00").arg(7 + r, 2, 10, QLatin1Char('0')));
        grid.resize(grid.sizeHint().width(), 8 * 16 + 4);
        grid.show();
    }
    QImage paint()
    {
        QImage image(grid.viewport()->size(), QImage::Format_RGB32);
        grid.viewport()->render(&image);
        return image;
    }
    // A point of a cell well away from its text and edges.
    QPoint inside(int row, int column, int fromRight = 2) const
    {
        const QRect r = grid.cellRect(row, column);
        return {r.x() + r.width() - fromRight, r.y() + r.height() / 2};
    }
    QColor at(const QImage& image, int row, int column) const { return image.pixelColor(inside(row, column)); }

    StringGrid grid;
};

bool hasColor(const QImage& image, const QRect& area, const QColor& color)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y) == color)
                return true;
    return false;
}

} // namespace

// The colours a row gets: own cell colours win over the plain and the selected backgrounds,
// fixed cells keep the button face unless coloured themselves.
TEST(StringGrid, CellColoursOverPlainSelectedAndFixedCells)
{
    Book book(6);
    StringGrid& g = book.grid;
    g.setCellColors(2, 1, kDismissed);
    g.setCellColors(3, 1, kSqueezeIn);
    g.setCellColors(3, 0, kSqueezeIn); // a fixed time cell coloured like its row
    g.setCurrentRow(3);
    const QImage image = book.paint();
    const QPalette pal = g.palette();
    EXPECT_EQ(book.at(image, 0, 1), pal.color(QPalette::Button)); // title
    EXPECT_EQ(book.at(image, 1, 0), pal.color(QPalette::Button)); // fixed column
    EXPECT_EQ(book.at(image, 1, 1), pal.color(QPalette::Base));   // plain row
    EXPECT_EQ(book.at(image, 2, 1), kDismissed);                  // coloured row
    EXPECT_EQ(book.at(image, 3, 1), kSqueezeIn);                  // selected, still coloured
    EXPECT_EQ(book.at(image, 3, 0), kSqueezeIn);                  // coloured fixed cell
    EXPECT_EQ(book.at(image, 4, 1), pal.color(QPalette::Base));
    // Moving the selection repaints the new current row in the highlight.
    g.setCurrentRow(4);
    EXPECT_EQ(book.at(book.paint(), 4, 1), pal.color(QPalette::Highlight));
    // Rows emptied for a rebuild lose their colours and texts.
    g.clearRows(1);
    EXPECT_EQ(book.at(book.paint(), 2, 1), pal.color(QPalette::Base));
    EXPECT_EQ(g.cell(2, 0), QString());
    EXPECT_EQ(g.cell(0, 0), QStringLiteral("Hora"));
}

// The selected row shows dark text on a coloured cell, and the title row its own font colour
// (texts are smoothed: the strokes are looked for, not exact pixels).
TEST(StringGrid, TextColoursOfTitleAndSelectedColouredRow)
{
    Book book(4);
    StringGrid& g = book.grid;
    g.setTitleColor(Qt::darkBlue);
    g.setCell(2, 1, QStringLiteral("MMMMMMMM"));
    g.setCellColors(2, 1, kDismissed);
    g.setCurrentRow(2);
    const QImage image = book.paint();
    const auto any = [&](const QRect& area, auto test) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (test(image.pixelColor(x, y)))
                    return true;
        return false;
    };
    EXPECT_TRUE(any(g.cellRect(0, 1), [](const QColor& c) { return c.blue() - c.red() > 40 && c.red() < 120; }));
    EXPECT_TRUE(any(g.cellRect(2, 1), [](const QColor& c) { return c.red() < 90 && c.green() < 90 && c.blue() < 90; }));
    // Not the selection's light text, which would vanish on the pale colours.
    EXPECT_FALSE(any(g.cellRect(2, 1), [](const QColor& c) { return c.green() > 200 && c.blue() > 200; }));
}

// Button cells: three dots drawn raised; pressed while the left button is held on the last
// pixels, raised again when the pointer leaves; a click needs press and release on the button.
TEST(StringGrid, ButtonCellsPressAndClick)
{
    Book book(4);
    StringGrid& g = book.grid;
    QSignalSpy buttons(&g, &StringGrid::buttonClicked);
    QSignalSpy cells(&g, &StringGrid::cellClicked);
    const QRect button = g.cellRect(2, 2);
    EXPECT_TRUE(hasColor(book.paint(), button, QColor(Qt::black)));            // the dots
    EXPECT_TRUE(hasColor(book.paint(), g.cellRect(2, 3), QColor(Qt::blue)));   // the picture
    EXPECT_FALSE(hasColor(book.paint(), g.cellRect(0, 2), QColor(Qt::black))); // no button in the title

    QWidget* vp = g.viewport();
    const QPoint onButton = book.inside(2, 2, 4);
    QTest::mousePress(vp, Qt::LeftButton, {}, onButton);
    EXPECT_EQ(g.pressedButton(), qMakePair(2, 2));
    EXPECT_EQ(g.currentRow(), 2);
    QTest::mouseMove(vp, book.inside(1, 1));
    EXPECT_EQ(g.pressedButton(), qMakePair(-1, -1));
    QTest::mouseMove(vp, onButton);
    EXPECT_EQ(g.pressedButton(), qMakePair(2, 2));
    QTest::mouseRelease(vp, Qt::LeftButton, {}, onButton);
    EXPECT_EQ(g.pressedButton(), qMakePair(-1, -1));
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons[0], (QList<QVariant>{2, 2}));
    ASSERT_EQ(cells.size(), 1);

    struct Case {
        const char* name;
        QPoint press, release;
    };
    const Case misses[] = {
        {"pressed elsewhere, released on the button", book.inside(1, 1), onButton},
        {"pressed on the button, released elsewhere", onButton, book.inside(3, 2, 4)},
        {"on the cell's top edge", QPoint(onButton.x(), button.y()), QPoint(onButton.x(), button.y())},
        {"on the title row", book.inside(0, 2, 4), book.inside(0, 2, 4)},
    };
    for (const Case& c : misses) {
        SCOPED_TRACE(c.name);
        buttons.clear();
        QTest::mousePress(vp, Qt::LeftButton, {}, c.press);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, c.release);
        EXPECT_TRUE(buttons.isEmpty());
    }
    // A picture column's cell is clicked as a whole (the form reads the column).
    cells.clear();
    QTest::mouseClick(vp, Qt::LeftButton, {}, book.inside(3, 3, 10));
    ASSERT_EQ(cells.size(), 1);
    EXPECT_EQ(cells[0], (QList<QVariant>{3, 3}));
}

// Keys move the current row within the data rows; Delete names the row; the grid scrolls so
// the current row is seen while the title row stays on top.
TEST(StringGrid, KeysMoveScrollAndDelete)
{
    Book book(40);
    StringGrid& g = book.grid;
    QSignalSpy deletes(&g, &StringGrid::deletePressed);
    g.setFocus();
    EXPECT_EQ(g.currentRow(), 1);
    QTest::keyClick(&g, Qt::Key_Up);
    EXPECT_EQ(g.currentRow(), 1); // never onto the title row
    QTest::keyClick(&g, Qt::Key_Down);
    QTest::keyClick(&g, Qt::Key_Delete);
    ASSERT_EQ(deletes.size(), 1);
    EXPECT_EQ(deletes[0][0].toInt(), 2);
    QTest::keyClick(&g, Qt::Key_End);
    EXPECT_EQ(g.currentRow(), 39);
    EXPECT_FALSE(g.cellRect(39, 1).isEmpty());
    EXPECT_TRUE(g.cellRect(2, 1).isEmpty());                  // scrolled out of sight
    EXPECT_EQ(g.cellRect(0, 0).y(), 0);                       // the title stays
    EXPECT_EQ(g.cellAt(QPoint(50, 16 + 7)).first, g.topRow()); // the first line under the title
    EXPECT_EQ(g.cellAt(QPoint(50, 7)).first, 0);
    QTest::keyClick(&g, Qt::Key_Home);
    EXPECT_EQ(g.currentRow(), 1);
    EXPECT_EQ(g.topRow(), 1);
}

// Rebuilding to nothing: a single empty cell with no fixed rows or columns, no buttons.
TEST(StringGrid, ResetLeavesOneEmptyCell)
{
    Book book(5);
    StringGrid& g = book.grid;
    g.setCell(3, 1, QStringLiteral("Ana"));
    g.setRowData(3, 42);
    g.setRowCount(3); // shrinking drops the rows beyond
    g.setRowCount(5);
    EXPECT_EQ(g.cell(3, 1), QString());
    EXPECT_FALSE(g.rowData(3).isValid());
    g.reset();
    EXPECT_EQ(g.rowCount(), 1);
    EXPECT_EQ(g.columnCount(), 1);
    EXPECT_EQ(g.fixedRows(), 0);
    EXPECT_EQ(g.fixedColumns(), 0);
    EXPECT_EQ(g.cell(0, 0), QString());
    // A grid with only its title row keeps it unfixed (a fixed row needs a row below it).
    g.setColumnCount(4);
    g.setFixedRows(1);
    EXPECT_EQ(g.fixedRows(), 0);
}
