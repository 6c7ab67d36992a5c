/*
 * Runs the action of the first rule matching a key press and reports whether one ran.
 */
#include "core/forms/KeyRules.h"

#include <QKeyEvent>

namespace keys {

bool handle(const QObject* watched, const QEvent* event, std::initializer_list<Rule> rules)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    int key = static_cast<const QKeyEvent*>(event)->key();
    // Keypad Enter counts as Return, so one rule covers both keys.
    if (key == Qt::Key_Enter)
        key = Qt::Key_Return;
    for (const Rule& rule : rules) {
        if (rule.widget == watched && rule.key == key) {
            rule.action();
            return true;
        }
    }
    return false;
}

} // namespace keys
