#pragma once
// Forms laid out as a nested declaration instead of a long constructor:
//
//     using namespace layouting;
//     Column{
//         Grid{{QStringLiteral("Código"), Edit1, QStringLiteral("Nome"), Edit2},
//              {QStringLiteral("CEP"), Edit8, Span(3, Edit9)}},
//         Stretched(DBGrid1, 1),
//         Row{Label5, Label6, Stretch{}, BitBtn1, btnSair},
//     }.attachTo(this);
//
// A text becomes a label (the buddy of the widget that follows it in a Grid or Form row);
// a QWidget or QLayout goes in as it is; Stretch{} and Space{n} fill a box; Span(n, item)
// covers n columns of a Grid, Tall(n, item) n rows; Stretched(item, n) gives an item (or its Grid column) a stretch
// factor; Captioned(text, box) puts a caption above its box; Empty{} leaves a Grid cell blank.
#include <QString>
#include <initializer_list>
#include <memory>
#include <variant>
#include <vector>

class QLayout;
class QWidget;

namespace layouting {

class Layout;

struct Stretch {
    int factor = 1;
};
struct Space {
    int size = 0;
};
struct Empty { };

// An item of a layout: a widget, a nested layout, a caption or a filler.
class Item {
public:
    Item(QWidget* widget) : m_value(widget) { }
    Item(QLayout* layout) : m_value(layout) { }
    Item(const Layout& layout);
    Item(const QString& caption) : m_value(caption) { }
    Item(const char* caption) : m_value(QString::fromUtf8(caption)) { }
    Item(Stretch s) : m_value(s) { }
    Item(Space s) : m_value(s) { }
    Item(Empty e) : m_value(e) { }

    // Widgets are placed with a stretch factor (boxes) or a column span (grids).
    int stretch = 0;
    int span = 1;
    int rows = 1;
    using Value = std::variant<QWidget*, QLayout*, QString, Stretch, Space, Empty>;
    const Value& value() const { return m_value; }

private:
    Value m_value;
};

// A widget or layout that takes `factor` of the free room of its box.
inline Item Stretched(Item item, int factor)
{
    item.stretch = factor;
    return item;
}
// An item covering `columns` columns of a grid.
inline Item Span(int columns, Item item)
{
    item.span = columns;
    return item;
}

// An item covering `rows` rows of a grid (the rows below leave its columns free).
inline Item Tall(int rows, Item item)
{
    item.rows = rows;
    return item;
}

// A caption above its box (the caption's label is the box's buddy).
Item Captioned(const QString& caption, QWidget* box);

// The built layout, owned by the declaration until it is attached or taken.
class Layout {
public:
    // Installs the layout on `widget` (which owns it from then on).
    void attachTo(QWidget* widget) const;
    // Hands the layout over to the caller (to nest it in a layout of the caller's).
    QLayout* take() const;

protected:
    explicit Layout(QLayout* layout) : m_layout(layout) { }
    mutable QLayout* m_layout;
};

class Row : public Layout {
public:
    Row(std::initializer_list<Item> items);
};

class Column : public Layout {
public:
    Column(std::initializer_list<Item> items);
};

// Rows of cells; a caption is the buddy of the next widget of its row.
class Grid : public Layout {
public:
    Grid(std::initializer_list<std::initializer_list<Item>> rows);
    // Rows put together at run time (from a description of the fields).
    explicit Grid(const std::vector<std::vector<Item>>& rows);
    // Every column of the grid takes an equal share of the width (`columns` columns).
    Grid& equalColumns(int columns);

private:
    template <typename Rows> void fill(const Rows& rows);
};

// Caption and field per row, the captions in a column of their own.
class Form : public Layout {
public:
    Form(std::initializer_list<std::pair<QString, Item>> rows);
};

} // namespace layouting
