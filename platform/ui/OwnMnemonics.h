#pragma once
// The Alt shortcuts of a form's own buttons ("&Salva", "&Gravar", "&Sair") while the clerk works in
// the form. A form shown inside a larger window (a child of the main window) shares its letters
// with that window's menu and toolbar; where both name the same letter, Alt and the letter would
// answer neither. While the keyboard focus is inside the form, the form's button wins: Alt and its
// letter click it as its shortcut does, when exactly one shown and enabled button of the form has
// that letter. Other letters stay the window's.
class QMainWindow;
class QWidget;

namespace ui {

void ownMnemonics(QWidget* form);

// The letters of a main window's top menus ("&Editar", "&Relatórios"): Alt and the letter open
// that menu, as they do where nothing else has the letter, though a button of the window's
// toolbar ("&Etiquetas", "&Receber") shares it. Only a top menu shown and enabled takes its
// letter; while the focus is inside a form of the window that has a shown, enabled button of its
// own with the letter, the form keeps it. A letter no top menu has and two buttons of the toolbar
// share ("&Sócios", "&Sair") clicks the first of them.
void menusOwnTheirLetters(QMainWindow* window);

} // namespace ui
