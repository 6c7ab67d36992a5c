#pragma once
// A button on a form's toolbar: named (its object name, which tests and rights find), captioned,
// placed at the bar's end or before one of its actions, with the focus and style the form asks.
// A widget on a toolbar is shown and hidden through the action the bar wraps it in: showOnBar.
//
//     btnImprime = ui::barButton(barBotoes1, "btnImprime", QStringLiteral("&Imprimir"),
//                                {.style = Qt::ToolButtonTextUnderIcon});
//     btnSai = ui::barButton(barBotoes1, "btnSai", QStringLiteral("&Sair"), {.takesFocus = false});
//     ui::showOnBar(btnemail, false);
#include <QIcon>
#include <QString>

#include <optional>

class QAction;
class QToolBar;
class QToolButton;

namespace ui {

struct BarButton {
    QIcon icon = {};
    // The button's own style; unset: a tool button's default (its text alone while it has no icon).
    std::optional<Qt::ToolButtonStyle> style = std::nullopt;
    // False: a click leaves the keyboard focus where the clerk types.
    bool takesFocus = true;
    // Placed before this action of the bar; null: at the bar's end.
    QAction* before = nullptr;
};

QToolButton* barButton(QToolBar* bar, const char* name, const QString& text, const BarButton& how = {});

// The action the bar wraps a button in (null when the button is on no bar).
QAction* barAction(QToolButton* button);
// Shows or hides a button placed on a bar.
void showOnBar(QToolButton* button, bool visible);

} // namespace ui
