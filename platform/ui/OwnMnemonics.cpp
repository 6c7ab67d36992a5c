#include "platform/ui/OwnMnemonics.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace ui {

namespace {

// The shown, enabled buttons of `form` whose caption gives Alt and `key`.
QList<QAbstractButton*> buttonsWithLetter(const QWidget* form, int key)
{
    const QKeySequence wanted(QKeyCombination(Qt::AltModifier, Qt::Key(key)));
    QList<QAbstractButton*> found;
    for (QAbstractButton* b : form->findChildren<QAbstractButton*>())
        if (b->isVisible() && b->isEnabled() && QKeySequence::mnemonic(b->text()) == wanted)
            found << b;
    return found;
}

// Alt and a letter or digit, as it reaches the control with the keyboard focus (or the window,
// when nothing in it has the focus), inside `area`. The one who takes it accepts the override, so
// that the key comes as a key and not as the window's shortcut, and acts on the press.
class LetterFilter : public QObject {
public:
    explicit LetterFilter(QWidget* area) : QObject(area), m_area(area) { qApp->installEventFilter(this); }

protected:
    // Whether the letter `key` is taken here, with the focus at `focus`; act() then does it.
    virtual bool takes(QWidget* focus, int key) = 0;
    virtual void act() = 0;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        QWidget* focus = QApplication::focusWidget();
        if (!widget || widget != (focus ? focus : widget->window()) || !(widget == m_area || m_area->isAncestorOf(widget)))
            return false;
        const auto* keyEvent = static_cast<QKeyEvent*>(event);
        const int key = keyEvent->key();
        if ((keyEvent->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier || key < Qt::Key_0 || key > Qt::Key_Z
            || !takes(widget, key))
            return false;
        if (event->type() == QEvent::ShortcutOverride)
            event->accept();
        else
            act();
        return true;
    }

    QWidget* m_area;
};

class OwnsMnemonics : public LetterFilter {
public:
    using LetterFilter::LetterFilter;

protected:
    bool takes(QWidget*, int key) override
    {
        m_button = nullptr;
        const QList<QAbstractButton*> buttons = buttonsWithLetter(m_area, key);
        // Two of the form's own: Qt's own turn-taking stands.
        if (buttons.size() == 1)
            m_button = buttons.first();
        return m_button != nullptr;
    }
    void act() override { m_button->animateClick(); }

private:
    QAbstractButton* m_button = nullptr;
};

class MenusOwnLetters : public LetterFilter {
public:
    explicit MenusOwnLetters(QMainWindow* window) : LetterFilter(window), m_window(window) { }

protected:
    bool takes(QWidget* focus, int key) override
    {
        m_menu = nullptr;
        m_button = nullptr;
        // A form of the window (a sub-window) with the focus keeps its own buttons' letters.
        for (QWidget* w = focus; w && w != m_window; w = w->parentWidget())
            if (w->windowType() == Qt::SubWindow && !buttonsWithLetter(w, key).isEmpty())
                return false;
        const QKeySequence wanted(QKeyCombination(Qt::AltModifier, Qt::Key(key)));
        for (QAction* a : m_window->menuBar()->actions())
            if (a->menu() && a->isVisible() && a->isEnabled() && QKeySequence::mnemonic(a->text()) == wanted) {
                m_menu = a;
                return true;
            }
        m_button = firstOfSharedToolbarLetter(wanted);
        return m_button != nullptr;
    }
    // Where no menu has the letter and several buttons of the window's toolbar share it ("&Sócios"
    // and "&Sair"), the first of them, left to right, takes it, as a toolbar does where a letter
    // is named twice; nullptr otherwise (one button alone has the letter as its own shortcut).
    QAbstractButton* firstOfSharedToolbarLetter(const QKeySequence& wanted) const
    {
        for (QToolBar* bar : m_window->findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly)) {
            QList<QAbstractButton*> sharing;
            for (QAction* a : bar->actions())
                if (auto* b = qobject_cast<QAbstractButton*>(bar->widgetForAction(a));
                    b && b->isVisible() && b->isEnabled() && QKeySequence::mnemonic(b->text()) == wanted)
                    sharing << b;
            if (sharing.size() > 1)
                return sharing.first();
        }
        return nullptr;
    }
    // Opens the menu with its first item ready, as the letter's own shortcut does: the key that
    // goes down a menu takes its first item, never opening the item's sub-menu.
    void act() override
    {
        if (!m_menu) {
            m_button->animateClick();
            return;
        }
        m_window->menuBar()->setActiveAction(m_menu);
        QMenu* menu = m_menu->menu();
        if (menu->isVisible() && !menu->activeAction()) {
            QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
            QCoreApplication::sendEvent(menu, &down);
        }
    }

private:
    QMainWindow* m_window;
    QAction* m_menu = nullptr;
    QAbstractButton* m_button = nullptr;
};

} // namespace

void ownMnemonics(QWidget* form)
{
    new OwnsMnemonics(form);
}

void menusOwnTheirLetters(QMainWindow* window)
{
    new MenusOwnLetters(window);
}

} // namespace ui
