#include "platform/ui/FocusExit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QWidget>

namespace ui {

bool leavesControl(const QEvent* event)
{
    if (event->type() != QEvent::FocusOut)
        return false;
    const auto reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

bool leavesForAnotherControlOf(const QWidget* form, const QObject* watched, const QEvent* event)
{
    if (!leavesControl(event))
        return false;
    const QWidget* destino = QApplication::focusWidget();
    return destino && destino != watched && form->isAncestorOf(destino);
}

} // namespace ui
