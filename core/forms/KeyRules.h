#pragma once
// Keyboard moves of the small dialogs (Enter goes to the next field, an arrow to the previous
// one, Enter in the last field confirms), written as a table of rules for an event filter:
//
//   return keys::handle(watched, event, {{txtSenha, Qt::Key_Up, [this] { txtUsuario->setFocus(); }}})
//          || QDialog::eventFilter(watched, event);
#include <QEvent>
#include <QObject>
#include <functional>
#include <initializer_list>

namespace keys {

struct Rule {
    const QObject* widget;
    int key; // Qt::Key_Return also stands for the keypad's Enter
    std::function<void()> action;
};

// Runs the first rule matching a key press on the watched widget; true when one ran (the key is
// consumed).
bool handle(const QObject* watched, const QEvent* event, std::initializer_list<Rule> rules);

} // namespace keys
