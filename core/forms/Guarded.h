#pragma once
// Runs a handler and shows the database's (or any) error in the standard error box instead of
// letting it escape into the event loop:  connect(b, &QPushButton::clicked, this, guarded([this]{ ... }));
#include "platform/db/Database.h"
#include "platform/ui/Prompter.h"

#include <exception>
#include <utility>

template <class F>
auto guarded(F f)
{
    return [f = std::move(f)](auto&&...) {
        try {
            f();
        } catch (const db::Error& e) {
            ui::error(e.message(), QStringLiteral("Erro"));
        } catch (const std::exception& e) {
            ui::error(QString::fromLocal8Bit(e.what()), QStringLiteral("Erro"));
        }
    };
}
