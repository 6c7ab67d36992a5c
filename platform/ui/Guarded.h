#pragma once
// The one error path of the forms' handlers. A handler runs guarded so that what goes wrong in it
// is shown in the standard error box instead of escaping into the event loop:
//
//     ui::guard([this] { tbCadastro->open(); });                 // run now
//     connect(b, &QPushButton::clicked, this, ui::guarded([this] { gravar(); }));   // as a slot
//
// A database error shows its message, any other exception its text; db::Abort (an operation the
// form called off itself, having already said why) shows nothing.
#include <QWidget>

#include <functional>
#include <utility>

namespace ui {

// Runs `action`; false when it did not run to its end (an error was shown, or it was called off).
// The box is parented to `parent` when given.
bool guard(const std::function<void()>& action, QWidget* parent = nullptr);

// While it lives, a failure whose text a guard already showed during its life is not shown again:
// one box for one failure that one piece of work meets twice (a form's constructor and its
// FormCreate reading a damaged table each). Nested, the outermost one counts. Forms are built
// under one (core/forms/FormOpener.h).
class OneBoxPerFailure {
public:
    OneBoxPerFailure();
    ~OneBoxPerFailure();
    OneBoxPerFailure(const OneBoxPerFailure&) = delete;
    OneBoxPerFailure& operator=(const OneBoxPerFailure&) = delete;
};

// `action` wrapped for a signal: any arguments of the signal are ignored.
template <class F> auto guarded(F action, QWidget* parent = nullptr)
{
    return [action = std::move(action), parent](auto&&...) { guard(action, parent); };
}

} // namespace ui
