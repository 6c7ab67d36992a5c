#pragma once
// A layer's table of main-menu items: the item's component name (its objectName, as listed in
// app/MenuTable.cpp) and the work behind it, most often the opener of a form:
//
//   forms::MenuForms menu_forms::registries()
//   {
//       return {
//           {"Categoria1", forms::opener<TformCadCategoria>()},     // MDI child
//           {"Parmetrosdosistema1", forms::opener<TfrmParametros>(true)}, // modal dialog
//           {"Recebimentos1", [] { abreRecebimentos(TformRecebimentos::Modo::Baixar); }},
//       };
//   }
//
// Each layer keeps the table of the items it owns in <layer>/MenuForms.cpp; app/FormWiring.cpp
// registers every table with the main menu.
#include <functional>
#include <vector>

namespace forms {

struct MenuForm {
    const char* item;
    std::function<void()> open;
};
using MenuForms = std::vector<MenuForm>;

} // namespace forms
