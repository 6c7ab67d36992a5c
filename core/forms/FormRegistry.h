#pragma once
// The one open instance of each form, data module and main window, found by its class:
//
//   if (auto* editor = forms::instance<TformCadSocio>())  // the open member editor, or nullptr
//       editor->Localiza(matricula);
//   forms::setInstance<TdmPrincipal>(dm);                 // an object made elsewhere becomes the one
//   forms::forget<TfrmLogin>();                           // no instance any more (the object stays)
//
// The registry holds each object weakly: its slot empties itself when the object is destroyed,
// however that happens (closed, deleted by its owner or its parent), so no destructor clears it.
// A slot is per class as written in the call: a form of a derived class is found under its own
// class, not under its base. forms::create and AbreFormulario (core/forms/FormOpener.h) fill the
// slot when they make a form. The class may be incomplete where instance() is only read.
#include <QObject>
#include <QPointer>

namespace forms {

namespace detail {
template <class T> struct Slot {
    QPointer<QObject> guard; // empties itself when the object is destroyed
    T* object = nullptr;     // the object as its class, valid while the guard holds it
};
template <class T> Slot<T>& slot()
{
    static Slot<T> s;
    return s;
}
} // namespace detail

// The instance of T, or nullptr when there is none (never made, or destroyed since).
template <class T> T* instance()
{
    const detail::Slot<T>& s = detail::slot<T>();
    return s.guard.isNull() ? nullptr : s.object;
}

// Makes `object` the instance of T (nullptr: none). Answers it.
template <class T> T* setInstance(T* object)
{
    detail::Slot<T>& s = detail::slot<T>();
    s.guard = object;
    s.object = object;
    return object;
}

// Leaves T without an instance; the object, if any, is not touched.
template <class T> void forget()
{
    detail::Slot<T>& s = detail::slot<T>();
    s.guard.clear();
    s.object = nullptr;
}

} // namespace forms
