/*
 * Builds Qt layouts from nested declarations. Each Row, Column, Grid or Form creates its Qt layout
 * in its constructor and fills it from Items, whose variant says whether to add a widget, nest a
 * layout, make a caption label or set a filler. A nested declaration becomes an Item by handing
 * its layout over through take(), and attachTo() gives the outermost one to a widget; after
 * either, the declaration holds nullptr.
 */
#include "platform/ui/Layouting.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QWidget>

namespace layouting {

namespace {

QWidget* widgetOf(const Item& item)
{
    // Returns nullptr for anything but a widget, so a caption followed by a layout, another
    // caption or a filler gets no buddy.
    const auto* w = std::get_if<QWidget*>(&item.value());
    return w ? *w : nullptr;
}

// A caption's label, buddy of the widget that follows it (when one does).
QLabel* labelOf(const QString& caption, const Item* next)
{
    auto* label = new QLabel(caption);
    if (next)
        if (QWidget* buddy = widgetOf(*next))
            label->setBuddy(buddy);
    return label;
}

template <typename It> void fillBox(QBoxLayout* box, It first, It last)
{
    for (It it = first; it != last; ++it) {
        const It next = std::next(it);
        // The last item has nothing after it, so a caption that ends the box becomes a label
        // without a buddy.
        const Item* following = next != last ? &*next : nullptr;
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, QWidget*>)
                    box->addWidget(v, it->stretch);
                else if constexpr (std::is_same_v<T, QLayout*>)
                    box->addLayout(v, it->stretch);
                else if constexpr (std::is_same_v<T, QString>)
                    box->addWidget(labelOf(v, following));
                else if constexpr (std::is_same_v<T, Stretch>)
                    box->addStretch(v.factor);
                else if constexpr (std::is_same_v<T, Space>)
                    box->addSpacing(v.size);
            },
            it->value());
    }
}

} // namespace

Item Captioned(const QString& caption, QWidget* box)
{
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(labelOf(caption, nullptr));
    // The label is the column's first item, so item 0 is that label; its buddy is set here because
    // labelOf was given no following item.
    static_cast<QLabel*>(column->itemAt(0)->widget())->setBuddy(box);
    column->addWidget(box);
    return Item(static_cast<QLayout*>(column));
}

Item::Item(const Layout& layout) : m_value(layout.take())
{
}

void Layout::attachTo(QWidget* widget) const
{
    widget->setLayout(take());
}

QLayout* Layout::take() const
{
    QLayout* l = m_layout;
    // Cleared so the layout is handed over only once: a second take() or attachTo() gets nullptr.
    m_layout = nullptr;
    return l;
}

Row::Row(std::initializer_list<Item> items) : Layout(new QHBoxLayout)
{
    fillBox(static_cast<QBoxLayout*>(m_layout), items.begin(), items.end());
}

Column::Column(std::initializer_list<Item> items) : Layout(new QVBoxLayout)
{
    fillBox(static_cast<QBoxLayout*>(m_layout), items.begin(), items.end());
}

Grid::Grid(std::initializer_list<std::initializer_list<Item>> rows) : Layout(new QGridLayout)
{
    fill(rows);
}

Grid::Grid(const std::vector<std::vector<Item>>& rows) : Layout(new QGridLayout)
{
    fill(rows);
}

Grid& Grid::equalColumns(int columns)
{
    for (int c = 0; c < columns; ++c)
        static_cast<QGridLayout*>(m_layout)->setColumnStretch(c, 1);
    return *this;
}

template <typename Rows> void Grid::fill(const Rows& rows)
{
    auto* grid = static_cast<QGridLayout*>(m_layout);
    int r = 0;
    for (const auto& row : rows) {
        int c = 0;
        for (auto it = row.begin(); it != row.end(); ++it) {
            // Same rule as in boxes, within one row: in {"Código", Edit1, "Nome", Edit2}, "Código"
            // becomes Edit1's buddy and "Nome" Edit2's.
            const Item* following = std::next(it) != row.end() ? &*std::next(it) : nullptr;
            std::visit(
                [&](const auto& v) {
                    using T = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<T, QWidget*>)
                        grid->addWidget(v, r, c, it->rows, it->span);
                    else if constexpr (std::is_same_v<T, QLayout*>)
                        grid->addLayout(v, r, c, it->rows, it->span);
                    else if constexpr (std::is_same_v<T, QString>)
                        grid->addWidget(labelOf(v, following), r, c, 1, it->span);
                    else if constexpr (std::is_same_v<T, Stretch>)
                        grid->setColumnStretch(c, v.factor);
                    else if constexpr (std::is_same_v<T, Space>)
                        grid->setColumnMinimumWidth(c, v.size);
                },
                it->value());
            // A Stretched item's factor goes to the column it starts in.
            if (it->stretch > 0)
                grid->setColumnStretch(c, it->stretch);
            // Columns advance by span, so in {"CEP", Edit8, Span(3, Edit9)} Edit9 starts at column
            // 2 and covers columns 2 to 4; an Empty cell only advances c. Each row starts again at
            // column 0, whatever a Tall item above covers.
            c += it->span;
        }
        ++r;
    }
}

Form::Form(std::initializer_list<std::pair<QString, Item>> rows) : Layout(new QFormLayout)
{
    auto* form = static_cast<QFormLayout*>(m_layout);
    for (const auto& [caption, item] : rows) {
        // Only widgets and layouts make rows; a row whose item is a caption, a filler or Empty
        // adds nothing.
        if (QWidget* w = widgetOf(item))
            form->addRow(caption, w);
        else if (const auto* l = std::get_if<QLayout*>(&item.value()))
            form->addRow(caption, *l);
    }
}

} // namespace layouting
