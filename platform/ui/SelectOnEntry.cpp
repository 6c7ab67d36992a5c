#include "platform/ui/SelectOnEntry.h"

#include "platform/ui/DateTyping.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace ui {

namespace {

// The clicks of a line edit (an amount's own, or the one inside a date box) while its text is the
// program's.
class SelectsOnClick : public QObject {
public:
    // `keyboard`: a focus reached by the keyboard selects the text too (a plain line edit; a date
    // box selects a section of its own then).
    SelectsOnClick(QLineEdit* edit, bool keyboard) : QObject(edit), m_edit(edit), m_keyboard(keyboard) { }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_edit || m_forwarding)
            return false;
        switch (event->type()) {
        case QEvent::FocusIn:
            if (m_keyboard)
                switch (static_cast<QFocusEvent*>(event)->reason()) {
                case Qt::TabFocusReason:
                case Qt::BacktabFocusReason:
                case Qt::ShortcutFocusReason:
                case Qt::OtherFocusReason:
                    m_edit->selectAll();
                    break;
                default:
                    break;
                }
            return false;
        case QEvent::MouseButtonDblClick:
            // The second click of a double-click whose press the field never saw.
            if (m_held)
                return true;
            [[fallthrough]];
        case QEvent::MouseButtonPress: {
            // The press is the line edit's own only once the clerk has changed the text (setText
            // clears the mark): before that it selects the text, where the edit would have put
            // the cursor before, inside or after it.
            const auto* mouse = static_cast<QMouseEvent*>(event);
            m_held = mouse->button() == Qt::LeftButton && !m_edit->isReadOnly() && !m_edit->isModified();
            if (!m_held)
                return false;
            m_pressedAt = mouse->position().toPoint();
            selectWhole(m_pressedAt);
            return true;
        }
        case QEvent::MouseMove: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (!m_held || !(mouse->buttons() & Qt::LeftButton))
                return false;
            if ((mouse->position().toPoint() - m_pressedAt).manhattanLength() < QApplication::startDragDistance())
                return true; // the hand's tremor during a click
            // A drag the clerk means: the edit has the press where it was, and selects from there.
            m_held = false;
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(m_pressedAt), m_edit->mapToGlobal(QPointF(m_pressedAt)),
                              Qt::LeftButton, Qt::LeftButton, mouse->modifiers(), mouse->pointingDevice());
            m_forwarding = true;
            QCoreApplication::sendEvent(m_edit, &press);
            m_forwarding = false;
            return false;
        }
        case QEvent::MouseButtonRelease:
            if (!m_held || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
                return false;
            m_held = false;
            return true;
        default:
            return false;
        }
    }

    // Answers a click at `at` (in the edit) with the whole text selected.
    virtual void selectWhole(const QPoint& at)
    {
        Q_UNUSED(at);
        m_edit->selectAll();
    }

    QLineEdit* m_edit;

private:
    bool m_keyboard;
    bool m_held = false;       // the left button went down here and its press was answered by the selection
    bool m_forwarding = false; // the press of a drag, handed to the edit
    QPoint m_pressedAt;
};

// A date box with sections. Selecting the whole date on a click is for typing only: the arrow
// keys, Page Up and Page Down, the wheel and the spin buttons step the part of the date under the
// click (a plain box steps the part the cursor is in; with the whole date selected the cursor is
// at its end, in the year). What is typed is the date typing's (DateTyping).
class SelectsWholeDate : public SelectsOnClick {
public:
    SelectsWholeDate(QDateTimeEdit* box, QLineEdit* edit) : SelectsOnClick(edit, false), m_box(box)
    {
        box->installEventFilter(this);
    }

protected:
    void selectWhole(const QPoint& at) override
    {
        // The part under the click is the one a plain box would step: the box takes it from the
        // cursor put there.
        m_clicked = -1;
        if (!showsBlank()) {
            m_edit->setCursorPosition(m_edit->cursorPositionAt(at));
            m_clicked = m_box->currentSectionIndex();
        }
        m_edit->selectAll();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_box)
            return SelectsOnClick::eventFilter(watched, event);
        switch (event->type()) {
        case QEvent::KeyPress: {
            if (m_box->isReadOnly())
                return false;
            const auto* key = static_cast<QKeyEvent*>(event);
            switch (key->key()) {
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
                aimSteps();
                return false;
            default:
                break;
            }
            m_clicked = -1;
            return false;
        }
        case QEvent::Wheel:
        case QEvent::MouseButtonPress: // on the spin buttons (a press in the text is the edit's)
            aimSteps();
            return false;
        case QEvent::FocusOut:
            m_clicked = -1;
            return false;
        default:
            return false;
        }
    }

private:
    // An empty box shows its blank text in place of the sections.
    bool showsBlank() const { return !m_box->specialValueText().isEmpty() && m_box->dateTime() == m_box->minimumDateTime(); }
    bool wholeSelected() const { return !m_edit->text().isEmpty() && m_edit->selectedText().size() == m_edit->text().size(); }
    // A step about to be taken: the part the click fell in, while the whole date it selected is
    // still selected.
    void aimSteps()
    {
        if (m_clicked >= 0 && wholeSelected())
            m_box->setCurrentSectionIndex(m_clicked);
        m_clicked = -1;
    }

    QDateTimeEdit* m_box;
    int m_clicked = -1; // the section under the click that selected the whole date
};

} // namespace

void selectOnEntry(QLineEdit* edit)
{
    edit->installEventFilter(new SelectsOnClick(edit, true));
}

void selectOnEntry(QDateTimeEdit* box)
{
    auto* edit = box->findChild<QLineEdit*>();
    if (!edit)
        return;
    edit->installEventFilter(new SelectsWholeDate(box, edit));
    // No step goes past the dates a box takes.
    if (box->minimumDate() < datetyping::earliest())
        box->setMinimumDate(datetyping::earliest());
    if (box->maximumDate() > datetyping::latest())
        box->setMaximumDate(datetyping::latest());
    // Installed last, the typing sees the box's keys first.
    typesDates(box);
}

} // namespace ui
