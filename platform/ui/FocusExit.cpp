#include "platform/ui/FocusExit.h"

#include "platform/ui/Prompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QWidget>

namespace ui {

namespace {
const char* const kCancela = "vorsoCancela";
const char* const kGrava = "vorsoGrava";
} // namespace

bool leavesControl(const QEvent* event)
{
    if (event->type() != QEvent::FocusOut)
        return false;
    const auto reason = static_cast<const QFocusEvent*>(event)->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return false;
    // The focus going to the control that has it now (it is set before the control left hears).
    const QWidget* destino = QApplication::focusWidget();
    return !(reason == Qt::MouseFocusReason && cancels(destino));
}

bool leavesForAnotherControlOf(const QWidget* form, const QObject* watched, const QEvent* event)
{
    if (!leavesControl(event))
        return false;
    const QWidget* destino = QApplication::focusWidget();
    return destino && destino != watched && form->isAncestorOf(destino);
}

void setCancels(QAbstractButton* button)
{
    button->setProperty(kCancela, true);
}

bool cancels(const QObject* widget)
{
    return widget && widget->property(kCancela).toBool();
}

void refuseLeaving(QWidget* control)
{
    // The window's own focus: after the message its window may not be active again yet.
    const QWidget* destino = control->window()->focusWidget();
    if (destino && destino != control && destino->property(kGrava).toBool())
        control->setFocus(Qt::OtherFocusReason);
}

// ---- SaveExit

SaveExit::SaveExit(QWidget* form, QAbstractButton* button) : QObject(form), m_form(form), m_button(button)
{
    m_button->setProperty(kGrava, true);
    qApp->installEventFilter(this);
}

SaveExit::~SaveExit()
{
    qApp->removeEventFilter(this);
}

bool SaveExit::inForm(const QObject* object) const
{
    const auto* w = qobject_cast<const QWidget*>(object);
    return w && (w == m_form || m_form->isAncestorOf(w));
}

bool SaveExit::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusOut:
        // Seen before the control's own exit runs: what the form shows now is what the exit found.
        if (watched != m_button && inForm(watched) && QApplication::focusWidget() == m_button)
            m_left = Left{static_cast<QWidget*>(watched), m_moves,
                          static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason, boxesShown()};
        break;
    case QEvent::MouseButtonPress:
        if (watched == m_button && m_left && m_left->byPress && m_left->boxes != boxesShown()) {
            // The press moved the focus, and the exit of the control it left put a box before the
            // clerk: the box had the release. The click is done here, its save reading how the
            // exit ended.
            m_button->click();
            return true;
        }
        [[fallthrough]];
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
        // The clerk acts elsewhere in the form (a shortcut is first offered to the control with
        // the focus): a control left for the button earlier is no longer this save's business.
        if (watched != m_button && inForm(watched))
            m_left.reset();
        break;
    default:
        break;
    }
    return false;
}

QWidget* SaveExit::focused() const
{
    // The window's own focus: after a message box its window may not be active again yet, and the
    // control an exit gave the focus back to gets it when it is.
    QWidget* w = m_form->window()->focusWidget();
    return w && (w == m_form || m_form->isAncestorOf(w)) ? w : nullptr;
}

bool SaveExit::leave()
{
    if (m_left) {
        // Left when the button was pressed (or reached by the keyboard): its exit has run.
        const Left left = *m_left;
        m_left.reset();
        return wentOn(left);
    }
    QWidget* foco = focused();
    // Only a control of the active window is left (a form driven while not shown saves as it is).
    if (!foco || foco == m_button || QApplication::focusWidget() != foco)
        return true;
    const Left left{foco, m_moves};
    m_button->setFocus(Qt::OtherFocusReason);
    m_left.reset();
    return wentOn(left);
}

bool SaveExit::wentOn(const Left& left) const
{
    // The exit showed another record, or kept the clerk in the control (or took the clerk back).
    return left.moves == m_moves && !(left.control && focused() == left.control);
}

} // namespace ui
