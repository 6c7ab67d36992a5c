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

// The page in the preview, or straight on the printer ("&Imprimir" of these forms asks
// nothing), in the document's copies; a failure is shown. True when it took place.
bool emite(const report::Document& documento, bool visualizar, QWidget* parent);

} // namespace folhas
