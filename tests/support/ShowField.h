#pragma once
// Shows a form's control as the clerk finds it before clicking it: the tab page that holds it
// chosen (every tab widget on the way up) and scrolled into view where a page scrolls; and where
// to click in a line of text.
#include <QLineEdit>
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

// A point at mid height of `e` where a click puts the cursor at `position` of the text, as the
// clerk sees the text: just before the middle of the character at `position`, where a line with a
// mask (whose click takes the character under the pointer) and a plain line agree. Near the left
// edge when there is no such point.
inline QPoint pointAt(QLineEdit* e, qsizetype position)
{
    e->repaint(); // the text placed where the clerk sees it
    const int y = e->height() / 2;
    int x = -1;
    for (int i = 1; i < e->width() - 1; ++i)
        if (e->cursorPositionAt({i, y}) == position)
            x = i;
        else if (x >= 0)
            break;
    return {x >= 0 ? x : 3, y};
}

} // namespace testing_support
