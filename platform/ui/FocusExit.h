#pragma once
// When the focus leaving a control counts as the clerk leaving it. Only a move to another
// control (Tab, Enter moving on, a click) does; the focus going away with its window (another
// window or MDI child, a dialog, a message box) or to a pop-up menu does not, and the control
// still has it when the clerk comes back.
class QEvent;
class QObject;
class QWidget;

namespace ui {

// `event` is the focus going out of a control for another control, or to nowhere.
bool leavesControl(const QEvent* event);

// The same, and the focus lands on another control of `form` than `watched`.
bool leavesForAnotherControlOf(const QWidget* form, const QObject* watched, const QEvent* event);

} // namespace ui
