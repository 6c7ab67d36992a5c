#pragma once
// The main menu as a table, from which the main window builds its menu.
#include <QList>

// One item of the main menu: its parent's component name (empty for the menu bar), its own
// component name, caption, Tag (-1 keeps it out of the rights editor) and whether it holds a
// sub-menu. What an item opens is said by the table of the layer that holds its form
// (<layer>/MenuForms.cpp).
struct MenuItemDef {
    const char* parent;
    const char* name;
    const char* caption;
    int tag;
    bool submenu;
};

// Every item in menu order.
const QList<MenuItemDef>& menuTable();
