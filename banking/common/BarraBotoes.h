#pragma once
// A button of a form's toolbar, named and captioned, that takes no focus (the keys stay where
// the clerk types).
#include <QString>

class QToolBar;
class QToolButton;

namespace banking {
QToolButton* botaoBarra(QToolBar* barra, const char* nome, const QString& texto);
}
