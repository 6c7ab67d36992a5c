#pragma once
// A layer's table of main-menu items: the item's component name (its objectName, as listed in
// app/MenuTable.cpp), the work behind it, and the class of the form it opens. A row that opens a
// form names the form here and only here:
//
//   forms::MenuForms menu_forms::registries()
//   {
//       return {
//           forms::item<TformCadCategoria>("Categoria1"),                    // MDI child
//           forms::item<TfrmParametros>("Parmetrosdosistema1", forms::Modal), // modal dialog
//           forms::item<TformRecebimentos>("Recebimentos1", [] { abreRecebimentos(TformRecebimentos::Modo::Baixar); }),
//           {"Backup1", [] { runBackupDialog(...); }},                       // work with no form of its own
//       };
//   }
//
// Each layer keeps the table of the items it owns in <layer>/MenuForms.cpp; app/FormWiring.cpp
// registers every table with the main menu.
#include "core/forms/FormOpener.h"

#include <functional>
#include <vector>

namespace forms {

struct MenuForm {
    const char* item;
    std::function<void()> open;
    const char* form = nullptr; // the class of the form the item opens; none for work of its own
    bool modal = false;         // opened as a modal dialog
};
using MenuForms = std::vector<MenuForm>;

enum Opening { Child, Modal };

// An item that opens the form of class T: an MDI child window, or a modal dialog.
template <class T> MenuForm item(const char* name, Opening opening = Child)
{
    return {name, opener<T>(opening == Modal), T::staticMetaObject.className(), opening == Modal};
}
// An item whose work goes around the form of class T (opened in a mode, after a check).
template <class T> MenuForm item(const char* name, std::function<void()> work)
{
    return {name, std::move(work), T::staticMetaObject.className(), false};
}

} // namespace forms
