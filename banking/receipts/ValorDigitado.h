#pragma once
// An amount typed by the clerk in a receipt form: a well-formed number above zero (or zero,
// where the field allows it; an empty such field is zero). Anything else is refused with
// "\"...\" não é um valor válido!" and the field is selected for typing again.
#include <QtGlobal>

#include <optional>

class QLineEdit;
class QWidget;

namespace receipts {

std::optional<qint64> valorDigitado(QLineEdit* edit, bool zeroPermitido, QWidget* parent = nullptr);
// Refuses the field's text as an amount: the message, and the field selected for typing again.
void recusaValor(QLineEdit* edit, QWidget* parent = nullptr);

} // namespace receipts
