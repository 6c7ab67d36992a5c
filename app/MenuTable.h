#pragma once
// The main menu as a table, from which the main window builds its menu.
#include <QList>

// One item of the main menu: its parent's component name (empty for the menu bar), its own
// component name, caption, Tag (-1 keeps it out of the rights editor), whether it holds a
// sub-menu, and the form class it opens (documentation for wiring).
struct MenuItemDef {
    const char* parent;
    const char* name;
    const char* caption;
    int tag;
    bool submenu;
    const char* form;
};

// Every item in menu order.
const QList<MenuItemDef>& menuTable();
