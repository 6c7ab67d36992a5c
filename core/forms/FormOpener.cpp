#include "core/forms/FormOpener.h"

#include "platform/ui/OwnMnemonics.h"
#include "platform/ui/Prompter.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace forms {

namespace {
QPointer<QMainWindow> theMainWindow;
QPointer<QMdiArea> theMdiArea;

QMdiSubWindow* subWindowOf(QWidget* form)
{
    return form ? qobject_cast<QMdiSubWindow*>(form->parentWidget()) : nullptr;
}

// Where a form keeps the frame and the placement it asked for.
constexpr char kFrameProperty[] = "moldura";
constexpr char kPlacementProperty[] = "posicao";

// The title bar of a fixed frame: system menu, minimise and close, no maximise.
constexpr Qt::WindowFlags kFixedMinimiseFlags = Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint
    | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
} // namespace

void setFrame(QWidget* form, Frame frame)
{
    form->setProperty(kFrameProperty, static_cast<int>(frame));
}

Frame frameOf(const QWidget* form)
{
    return form->property(kFrameProperty).toInt() == static_cast<int>(Frame::FixedMinimise) ? Frame::FixedMinimise
                                                                                            : Frame::Sizeable;
}

void setPlacement(QWidget* form, Placement placement)
{
    form->setProperty(kPlacementProperty, static_cast<int>(placement));
}

Placement placementOf(const QWidget* form)
{
    switch (form->property(kPlacementProperty).toInt()) {
    case static_cast<int>(Placement::TopLeft):
        return Placement::TopLeft;
    case static_cast<int>(Placement::Centred):
        return Placement::Centred;
    default:
        return Placement::Area;
    }
}

void setMainWindow(QMainWindow* window)
{
    theMainWindow = window;
}

QMainWindow* mainWindow()
{
    return theMainWindow;
}

void setMdiArea(QMdiArea* area)
{
    theMdiArea = area;
}

QMdiArea* mdiArea()
{
    return theMdiArea;
}

WaitCursor::WaitCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
    restore();
}

void WaitCursor::restore()
{
    if (m_active) {
        QApplication::restoreOverrideCursor();
        m_active = false;
    }
}

QWidget* dialogParent()
{
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return theMainWindow.data();
}

void showChild(QWidget* form)
{
    form->setAttribute(Qt::WA_DeleteOnClose);
    if (!theMdiArea) {
        form->show();
        return;
    }
    // The size the form asked for, before the frame takes it.
    const bool sized = form->testAttribute(Qt::WA_Resized);
    const QSize wanted = form->size();
    const bool fixed = frameOf(form) == Frame::FixedMinimise;
    QMdiSubWindow* sub = theMdiArea->addSubWindow(form, fixed ? kFixedMinimiseFlags : Qt::WindowFlags());
    // The child's buttons keep their Alt letters from the main window's menu and toolbar.
    ui::ownMnemonics(form);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(form->windowIcon());
    // A form that closes itself takes its frame with it.
    QPointer<QMdiSubWindow> frame(sub);
    QObject::connect(form, &QObject::destroyed, sub, [frame] {
        if (frame)
            frame->deleteLater();
    });
    sub->show();
    form->show();
    // A fixed frame has no maximised state, not even while the other children are maximised.
    if (fixed && sub->isMaximized())
        sub->showNormal();
    if (sub->isMaximized()) {
        // While one child is maximised the area opens the others maximised too: no size of
        // their own then, or the frame would be drawn small over a maximised layout.
        theMdiArea->setActiveSubWindow(sub);
        return;
    }
    const QSize area = theMdiArea->viewport()->size();
    if (sized) {
        // The whole form shows where the area has room for it, without scroll bars, and never
        // smaller than its layout needs (no caption cut).
        const QSize frame = sub->size() - form->size();
        sub->resize(wanted.expandedTo(form->minimumSizeHint()) + frame);
    }
    // No frame is larger than the area (the area has no scroll bars): its title bar and its
    // buttons stay in view.
    sub->resize(sub->size().boundedTo(area));
    switch (placementOf(form)) {
    case Placement::TopLeft:
        sub->move(0, 0);
        break;
    case Placement::Centred:
        sub->move(qMax(0, (area.width() - sub->width()) / 2), qMax(0, (area.height() - sub->height()) / 2));
        break;
    case Placement::Area:
        break;
    }
    // A fixed border: the frame keeps the size it opened at (no edge or grip resizes it).
    if (fixed)
        sub->setFixedSize(sub->size());
    // Every frame opens wholly inside the area. The area placed it at the size the frame had
    // before it took the form's own, so a frame that grew since is moved up and left where it
    // would pass the area's edge.
    sub->move(qMax(0, qMin(sub->x(), area.width() - sub->width())), qMax(0, qMin(sub->y(), area.height() - sub->height())));
    theMdiArea->setActiveSubWindow(sub);
}

void bringBack(QWidget* form)
{
    if (QMdiSubWindow* sub = subWindowOf(form)) {
        if (sub->isMinimized() || sub->isMaximized())
            sub->showNormal();
        sub->show();
        form->show();
        if (QMdiArea* area = sub->mdiArea())
            area->setActiveSubWindow(sub);
        return;
    }
    if (form->isMinimized() || form->isMaximized())
        form->showNormal();
    form->show();
    form->raise();
    form->activateWindow();
}

int runModal(QDialog* form)
{
    QPointer<QDialog> guard(form);
    // Closing clears the attribute and only schedules the deletion; do it now, so the form's
    // pointer is empty as soon as the dialog returns.
    const bool freesItself = form->testAttribute(Qt::WA_DeleteOnClose);
    const int result = ui::execDialog(form);
    if (guard && freesItself)
        delete guard.data();
    return result;
}

} // namespace forms
