/*
 * Creates a named, captioned tool button on a toolbar and finds the action the bar wraps it in;
 * that action's visibility shows or hides the button.
 */
#include "platform/ui/BarButton.h"

#include <QAction>
#include <QToolBar>
#include <QToolButton>

namespace ui {

QToolButton* barButton(QToolBar* bar, const char* name, const QString& text, const BarButton& how)
{
    auto* b = new QToolButton(bar);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    if (!how.icon.isNull())
        b->setIcon(how.icon);
    if (how.style)
        b->setToolButtonStyle(*how.style);
    if (!how.takesFocus)
        b->setFocusPolicy(Qt::NoFocus);
    if (how.before)
        bar->insertWidget(how.before, b);
    else
        bar->addWidget(b);
    return b;
}

QAction* barAction(QToolButton* button)
{
    auto* bar = button ? qobject_cast<QToolBar*>(button->parentWidget()) : nullptr;
    if (!bar)
        return nullptr;
    // The action whose widget is this button; null when the bar has none.
    for (QAction* a : bar->actions())
        if (bar->widgetForAction(a) == button)
            return a;
    return nullptr;
}

void showOnBar(QToolButton* button, bool visible)
{
    if (QAction* a = barAction(button))
        a->setVisible(visible);
}

} // namespace ui
