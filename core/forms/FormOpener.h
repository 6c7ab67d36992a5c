#pragma once
// AbreFormulario: the one way the program opens its forms. Every form lives in a global
// pointer of its own; the opener creates the form when the pointer is empty and the pointer
// is emptied when the form is destroyed, so the form can be opened again after it closed.
//
//   TformCadCategorias* formCadCategorias = nullptr;            // the form's global
//   AbreFormulario(formCadCategorias);                          // MDI child (or top-level)
//   AbreFormulario(formConfigBD, true);                         // modal dialog
//
// A form class needs a constructor taking the parent widget (QWidget* = nullptr). Modal forms
// are QDialogs and run through the prompter (ui::execDialog), so tests can drive them. A form
// opened modally that set Qt::WA_DeleteOnClose is destroyed when its dialog returns; others
// stay in their pointer until their owner destroys them (the login dialog). An MDI child
// that was given a size opens at that size (as far as the area allows); one with the property
// "centrado" set opens centred in the area, the others at the top left.
#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <type_traits>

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

// Parent for a modal form: the active window or the main window.
QWidget* dialogParent();
// Shows a newly created non-modal form as an MDI child of the main window (as a window of its
// own when there is no MDI area); the form frees itself when closed.
void showChild(QWidget* form);
// Brings an open non-modal form back: normal size when minimised or maximised, to the front.
void bringBack(QWidget* form);
// Runs a modal form; destroys it afterwards when it frees itself on close.
int runModal(QDialog* form);

} // namespace forms

template <class T>
void AbreFormulario(T*& form, bool modal = false)
{
    static_assert(std::is_base_of_v<QWidget, T>, "forms are widgets");
    forms::WaitCursor wait;
    if (!form) {
        T* created = new T(modal ? forms::dialogParent() : nullptr);
        form = created;
        T** slot = &form;
        QObject::connect(created, &QObject::destroyed, [slot, created] {
            if (*slot == created)
                *slot = nullptr;
        });
        if (!modal) {
            forms::showChild(created);
            return;
        }
    }
    if (modal) {
        if constexpr (std::is_base_of_v<QDialog, T>) {
            wait.restore();
            forms::runModal(form);
        } else {
            // A modal form ought to be a dialog; a plain widget is shown application-modal.
            form->setWindowModality(Qt::ApplicationModal);
            form->show();
        }
        return;
    }
    forms::bringBack(form);
}
