#pragma once
// Shows a form's control as the clerk finds it before clicking it: the tab page that holds it
// chosen (every tab widget on the way up) and scrolled into view where a page scrolls.
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>

namespace testing_support {

inline void bringIntoView(QWidget* control)
{
    for (QWidget* w = control; w && w->parentWidget(); w = w->parentWidget())
        if (auto* pages = qobject_cast<QStackedWidget*>(w->parentWidget()))
            if (auto* tabs = qobject_cast<QTabWidget*>(pages->parentWidget()))
                tabs->setCurrentWidget(w);
    for (QWidget* w = control->parentWidget(); w; w = w->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(w))
            scroll->ensureWidgetVisible(control);
}

} // namespace testing_support
