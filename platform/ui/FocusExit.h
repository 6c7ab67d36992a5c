#pragma once
// When the focus leaving a control counts as the clerk leaving it. Only a move to another
// control (Tab, Enter moving on, a click) does; the focus going away with its window (another
// window or MDI child, a dialog, a message box) or to a pop-up menu does not, and the control
// still has it when the clerk comes back. Nor does a click on a button that cancels what was
// typed (setCancels): the check of a control would only hold up what the cancel throws away.
//
// And the way out of a control that every way of saving a form takes first (SaveExit).
#include <QObject>
#include <QPointer>

#include <optional>

class QAbstractButton;
class QEvent;
class QWidget;

namespace ui {

// `event` is the focus going out of a control for another control, or to nowhere.
bool leavesControl(const QEvent* event);

// The same, and the focus lands on another control of `form` than `watched`.
bool leavesForAnotherControlOf(const QWidget* form, const QObject* watched, const QEvent* event);

// `button` cancels what the clerk typed: the focus going to it by a click leaves no control.
void setCancels(QAbstractButton* button);
// `widget` is such a button.
bool cancels(const QObject* widget);

// Said by the exit of `control` when it refused what the clerk typed (the clerk was told) and put
// back the value it held: when the clerk was leaving it for a form's save button, the clerk is
// taken back to it to correct the value, so the save stops there. Leaving it for any other control
// goes on as it was.
void refuseLeaving(QWidget* control);

// The way out of the control that has the focus, taken first by every way of saving a form: its
// save button clicked, the button's Alt shortcut, a key or a call that saves. The control is left
// for the save button, as a click on the button leaves it, so the control's exit runs as on any
// leaving; the save goes on only when that exit let the clerk go (the focus did not come back to
// the control, as it does when the exit refuses what was typed: refuseLeaving) and the form shows
// the record it showed (see moved()). A click on the button has already moved the focus when
// pressed: its exit ran then, and the click's save reads how it ended. Where that exit put a box
// before the clerk (a question, a refusal), the box took the mouse and the button will never hear
// its release: the button is not drawn down, and the click's save goes on at once, as the
// shortcut's does after the same box.
class SaveExit : public QObject {
public:
    SaveExit(QWidget* form, QAbstractButton* button);
    ~SaveExit() override;

    // The form shows another record, or its record changed state (cancelled, appended).
    void moved() { ++m_moves; }
    // Leaves the control with the focus for the save button: true when the save may go on.
    bool leave();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Left {
        QPointer<QWidget> control;
        quint64 moves = 0;
        bool byPress = false; // left as the button went down under the mouse
        quint64 boxes = 0;    // the prompter's boxes when the control was left
    };
    // After the exit of `left`: true when it let the clerk go on (see leave()).
    bool wentOn(const Left& left) const;
    bool inForm(const QObject* object) const;
    // The control of the form that has (or gets back) the focus of its window.
    QWidget* focused() const;
    QWidget* m_form;
    QAbstractButton* m_button;
    quint64 m_moves = 0;
    // A control left for the save button (by a click's press, Tab, Page Down) since the clerk last
    // typed or clicked elsewhere in the form.
    std::optional<Left> m_left;
};

} // namespace ui
