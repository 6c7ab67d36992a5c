#include "platform/ui/OwnMnemonics.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>

namespace ui {

namespace {

class OwnsMnemonics : public QObject {
public:
    explicit OwnsMnemonics(QWidget* form) : QObject(form), m_form(form) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return false;
        // The key as it reaches the control with the focus, inside the form.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget != QApplication::focusWidget() || !(widget == m_form || m_form->isAncestorOf(widget)))
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier)
            return false;
        QAbstractButton* button = buttonOf(key->key());
        if (!button)
            return false;
        if (event->type() == QEvent::ShortcutOverride) {
            // The key comes to the form as a key, not as the window's shortcut.
            event->accept();
            return true;
        }
        button->animateClick();
        return true;
    }

private:
    // The one shown, enabled button of the form whose caption gives Alt and `key`.
    QAbstractButton* buttonOf(int key) const
    {
        if (key < Qt::Key_0 || key > Qt::Key_Z)
            return nullptr;
        const QKeySequence wanted(QKeyCombination(Qt::AltModifier, Qt::Key(key)));
        QAbstractButton* found = nullptr;
        for (QAbstractButton* b : m_form->findChildren<QAbstractButton*>()) {
            if (!b->isVisible() || !b->isEnabled() || QKeySequence::mnemonic(b->text()) != wanted)
                continue;
            if (found)
                return nullptr; // two of the form's own: Qt's own turn-taking stands
            found = b;
        }
        return found;
    }

    QWidget* m_form;
};

} // namespace

void ownMnemonics(QWidget* form)
{
    new OwnsMnemonics(form);
}

} // namespace ui
