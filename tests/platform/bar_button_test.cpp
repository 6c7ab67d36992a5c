// Toolbar buttons: each made as its form asks (focus, style, icon, place) and shown or hidden
// through the action the bar wraps it in.
#include "platform/ui/BarButton.h"

#include <QAction>
#include <QApplication>
#include <QLayout>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

TEST(BarButton, MadeAsTheFormAsks)
{
    QToolBar bar;
    bar.setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    QToolButton* plain = ui::barButton(&bar, "btnImprime", QStringLiteral("&Imprimir"));
    QToolButton* quiet = ui::barButton(&bar, "btnSai", QStringLiteral("&Sair"),
                                       {.icon = qApp->style()->standardIcon(QStyle::SP_DialogCloseButton),
                                        .style = Qt::ToolButtonTextOnly,
                                        .takesFocus = false});
    QToolButton* first = ui::barButton(&bar, "btnProcura", QStringLiteral("&Procurar"), {.before = ui::barAction(plain)});

    EXPECT_EQ(plain->objectName(), QStringLiteral("btnImprime"));
    EXPECT_EQ(plain->text(), QStringLiteral("&Imprimir"));
    EXPECT_EQ(plain->parentWidget(), &bar);
    // No style asked: the tool button's own, not the bar's.
    EXPECT_EQ(plain->toolButtonStyle(), QToolButton().toolButtonStyle());
    EXPECT_NE(plain->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(plain->icon().isNull());

    EXPECT_EQ(quiet->toolButtonStyle(), Qt::ToolButtonTextOnly);
    EXPECT_EQ(quiet->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(quiet->icon().isNull());

    QStringList order;
    for (QAction* a : bar.actions())
        order << bar.widgetForAction(a)->objectName();
    EXPECT_EQ(order, (QStringList{QStringLiteral("btnProcura"), QStringLiteral("btnImprime"), QStringLiteral("btnSai")}));
    EXPECT_EQ(bar.widgetForAction(ui::barAction(first)), first);
}

TEST(BarButton, ShownAndHiddenThroughItsAction)
{
    QToolBar bar;
    QToolButton* b = ui::barButton(&bar, "btnemail", QStringLiteral("E-mail"));
    bar.show();
    ui::showOnBar(b, false);
    bar.layout()->activate();
    EXPECT_FALSE(ui::barAction(b)->isVisible());
    EXPECT_FALSE(b->isVisible());
    ui::showOnBar(b, true);
    bar.layout()->activate();
    EXPECT_TRUE(ui::barAction(b)->isVisible());
    EXPECT_TRUE(b->isVisible());

    // A button on no bar: nothing to find, nothing happens.
    QToolButton loose;
    EXPECT_EQ(ui::barAction(&loose), nullptr);
    ui::showOnBar(&loose, false);
    ui::showOnBar(nullptr, false);
}
