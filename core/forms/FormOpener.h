#pragma once
// How the program makes and opens its forms. The registry (core/forms/FormRegistry.h) keeps the
// one open instance of each form class; forms::create makes a form, makes it the instance of its
// class and runs its FormCreate() once the whole form is built (so no form calls it from its
// constructor). The instance empties itself when the form is destroyed, so no form clears it in
// its destructor. AbreFormulario opens the form of a class: it brings back the open instance,
// or creates one through forms::create when there is none.
//
//   AbreFormulario<TformCadCategorias>();                      // MDI child (or top-level)
//   AbreFormulario<TformConfigBD>(true);                       // modal dialog
//   auto* picker = forms::create<TFormPesqSocios>(owner);      // made by hand, same rules
//   auto* editor = forms::make<TformCadDep>(&host, tipo);      // a form that is nobody's instance
//   registerForm("Categoria1", forms::opener<TformCadCategoria>());  // the opener as a value
//
// A form class needs a constructor taking the parent widget (QWidget* = nullptr). Modal forms
// are QDialogs and run through the prompter (ui::execDialog), so tests can drive them. A form
// opened modally that set Qt::WA_DeleteOnClose is destroyed when its dialog returns; others
// stay the instance of their class until their owner destroys them (the login dialog). An MDI child
// that was given a size opens at that size (as far as the area allows); every child's frame opens
// wholly inside the area, no larger than the area. A form declares the
// frame it lives in with setFrame (the usual sizeable frame unless it says otherwise) and where
// its frame opens in the area with setPlacement (where the area puts it unless it says
// otherwise); the form itself never moves inside its frame.
#include "core/forms/FormRegistry.h"
#include "platform/ui/Guarded.h"

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <type_traits>
#include <utility>

class QMainWindow;
class QMdiArea;

namespace forms {

// The main window and its MDI area (set by the main window; empty in tests that need none).
void setMainWindow(QMainWindow* window);
QMainWindow* mainWindow();
void setMdiArea(QMdiArea* area);
QMdiArea* mdiArea();

// The hourglass for the lifetime of the object, restored on every path.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    void restore();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool m_active = true;
};

// The frame of an MDI child. Sizeable: the usual frame (minimise, maximise, any size).
// FixedMinimise: a fixed single border with the system menu, minimise and close only; the frame
// keeps the size the form opens at and is never maximised.
enum class Frame { Sizeable, FixedMinimise };
// Declared by the form (in its constructor); applied by showChild when it is placed in the area.
void setFrame(QWidget* form, Frame frame);
Frame frameOf(const QWidget* form);

// Where the frame of an MDI child opens. Area: where the area places a new child. TopLeft: the
// top-left corner of the area. Centred: the middle of the area.
enum class Placement { Area, TopLeft, Centred };
// Declared by the form (in its constructor or FormCreate); applied by showChild.
void setPlacement(QWidget* form, Placement placement);
Placement placementOf(const QWidget* form);

// Parent for a modal form: the active window or the main window.
QWidget* dialogParent();
// Shows a newly created non-modal form as an MDI child of the main window (as a window of its
// own when there is no MDI area); the form frees itself when closed. While the clerk works in it,
// Alt and a letter of one of its buttons press that button, though the main window's menu or
// toolbar has the letter too.
void showChild(QWidget* form);
// Brings an open non-modal form back: normal size when minimised or maximised, to the front.
void bringBack(QWidget* form);
// Runs a modal form; destroys it afterwards when it frees itself on close.
int runModal(QDialog* form);

// Runs a newly built form's FormCreate(), when it has one (a public member; a base form's may be
// virtual, since it runs after all the constructors).
template <class T> void runFormCreate(T* form)
{
    if constexpr (requires(T & f) { f.FormCreate(); })
        form->FormCreate();
}

// Makes a form that is no instance of the registry: constructs it, then runs its FormCreate().
// A failure its building meets more than once (its constructor and its FormCreate reading one
// damaged table) is shown once.
template <class T, class... Args> T* make(Args&&... args)
{
    static_assert(std::is_base_of_v<QObject, T>, "forms are objects");
    const ui::OneBoxPerFailure once;
    T* form = new T(std::forward<Args>(args)...);
    runFormCreate(form);
    return form;
}

// Makes a form of class T and makes it the instance of T (core/forms/FormRegistry.h), then runs
// its FormCreate(), a failure met more than once shown once (as make does). Answers the form.
template <class T, class... Args> T* create(Args&&... args)
{
    static_assert(std::is_base_of_v<QObject, T>, "forms are objects");
    const ui::OneBoxPerFailure once;
    T* form = new T(std::forward<Args>(args)...);
    setInstance<T>(form);
    runFormCreate(form);
    return form;
}

// Opens the form of class T: the instance when there is one (brought back, or run again when
// modal), otherwise a new one. Modal forms run through the prompter.
template <class T> void open(bool modal = false)
{
    static_assert(std::is_base_of_v<QWidget, T>, "forms are widgets");
    WaitCursor wait;
    T* form = instance<T>();
    if (!form) {
        form = create<T>(modal ? dialogParent() : nullptr);
        if (!modal) {
            showChild(form);
            return;
        }
    }
    if (modal) {
        if constexpr (std::is_base_of_v<QDialog, T>) {
            wait.restore();
            runModal(form);
        } else {
            // A modal form ought to be a dialog; a plain widget is shown application-modal.
            form->setWindowModality(Qt::ApplicationModal);
            form->show();
        }
        return;
    }
    bringBack(form);
}

// The opener of the form of class T as a value (a menu item's work).
template <class T> std::function<void()> opener(bool modal = false)
{
    return [modal] { open<T>(modal); };
}

} // namespace forms

template <class T> void AbreFormulario(bool modal = false)
{
    forms::open<T>(modal);
}
