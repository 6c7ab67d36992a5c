#include "platform/ui/SelectOnEntry.h"

#include "platform/ui/Clock.h"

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
            m_edit->selectAll();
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

private:
    QLineEdit* m_edit;
    bool m_keyboard;
    bool m_held = false;       // the left button went down here and its press was answered by the selection
    bool m_forwarding = false; // the press of a drag, handed to the edit
    QPoint m_pressedAt;
};

// A digit typed over the whole date of a date box starts the date again from its first section.
class RetypesDate : public QObject {
public:
    RetypesDate(QDateTimeEdit* box, QLineEdit* edit) : QObject(box), m_box(box), m_edit(edit) { }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_box || event->type() != QEvent::KeyPress || m_box->isReadOnly())
            return false;
        const QString typed = static_cast<QKeyEvent*>(event)->text();
        if (typed.size() != 1 || !typed.at(0).isDigit() || m_edit->text().isEmpty()
            || m_edit->selectedText().size() != m_edit->text().size())
            return false;
        // An empty box shows its blank text in place of the sections: today's date gives it
        // sections to type over.
        if (!m_box->specialValueText().isEmpty() && m_box->dateTime() == m_box->minimumDateTime())
            m_box->setDate(sysclock::today());
        m_box->setCurrentSectionIndex(0);
        m_box->setSelectedSection(m_box->sectionAt(0));
        return false;
    }

private:
    QDateTimeEdit* m_box;
    QLineEdit* m_edit;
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
    edit->installEventFilter(new SelectsOnClick(edit, false));
    box->installEventFilter(new RetypesDate(box, edit));
}

} // namespace ui
