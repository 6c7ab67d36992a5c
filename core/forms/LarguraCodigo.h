#pragma once
// A code box beside the combo that names the code (employer, activity code ...): the code box
// keeps room for its digits however long the combo's texts are, and the combo takes the rest
// of the line instead of growing to its longest text.
class QComboBox;
class QLineEdit;

void CodigoAoLadoDaLista(QLineEdit* codigo, int caracteres, QComboBox* lista);
