#pragma once
// How a caller opens a picker and takes its choice back as a value. The picker is made afresh
// as the instance of its class, prepared, run modally through the prompter and freed; it keeps
// what the user chose (Enter, a double click) and the caller reads it from the picker before it
// goes. Escape, the close box or an empty list is no choice: the answer is empty and the caller
// keeps what it had.
//
//   const std::optional<qint64> codigo = runPicker<TformPesqX>(this, {}, [](TformPesqX& p) { return p.escolhido(); });
#include "core/forms/FormOpener.h"
#include "platform/ui/Prompter.h"

#include <QDialog>
#include <functional>
#include <utility>

template <typename Picker, typename Read>
auto runPicker(QWidget* owner, const std::function<void(Picker*)>& prepare, Read read) -> decltype(read(std::declval<Picker&>()))
{
    delete forms::instance<Picker>();
    forms::create<Picker>(owner);
    if (prepare)
        prepare(forms::instance<Picker>());
    decltype(read(std::declval<Picker&>())) escolha{};
    if (ui::execDialog(forms::instance<Picker>()) == QDialog::Accepted && forms::instance<Picker>())
        escolha = read(*forms::instance<Picker>());
    delete forms::instance<Picker>();
    return escolha;
}
