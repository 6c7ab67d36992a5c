#pragma once
// What the printed-sheet forms (colony slip, club invitation, games sheet) share: their toolbar
// and the way a page goes to the preview or the printer.
#include "platform/report/PageModel.h"

class QAction;
class QToolBar;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace folhas {

struct Barra {
    QVBoxLayout* layout; // the form's layout, the toolbar on top
    QToolBar* barra;
    QToolButton* imprimir;   // "&Imprimir"
    QToolButton* visualizar; // "&Visualizar"
    QToolButton* sair;       // "&Sair", closing the form
};
Barra montaBarra(QWidget* form);

// The page in the preview or on the printer (through the print dialog when `dialogo`), in the
// document's copies; a failure is shown.
void emite(const report::Document& documento, bool visualizar, bool dialogo, QWidget* parent);

} // namespace folhas
