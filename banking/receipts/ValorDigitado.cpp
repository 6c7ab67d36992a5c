/*
 * Checks an amount typed into a field with money::parse. Positive values pass; zero, or an empty
 * field, passes only where the caller allows it. Anything else is refused with an error box, and
 * the field gets the focus back with its text selected.
 */
#include "banking/receipts/ValorDigitado.h"

#include "platform/db/Database.h"
#include "platform/ui/Prompter.h"

#include <QLineEdit>

namespace receipts {

std::optional<qint64> valorDigitado(QLineEdit* edit, bool zeroPermitido, QWidget* parent)
{
    const QString texto = edit->text().trimmed();
    if (texto.isEmpty() && zeroPermitido)
        return 0;
    bool ok = false;
    const qint64 valor = money::parse(texto, &ok);
    if (ok && (valor > 0 || (zeroPermitido && valor == 0)))
        return valor;
    recusaValor(edit, parent);
    return std::nullopt;
}

void recusaValor(QLineEdit* edit, QWidget* parent)
{
    ui::message(u'"' + edit->text().trimmed() + QStringLiteral("\" não é um valor válido!"), QStringLiteral("Erro"),
                ui::Icon::Error, ui::Ok, parent);
    edit->setFocus();
    edit->selectAll();
}

} // namespace receipts
