/*
 * Runs a handler and turns what it throws into the standard error box titled "Erro": a db::Error
 * shows its message, a std::exception its text, and db::Abort shows nothing, all three returning
 * false. While OneBoxPerFailure scopes are open, the texts already shown are kept, so each text
 * appears once until the outermost scope ends.
 */
#include "platform/ui/Guarded.h"

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Prompter.h"

#include <QStringList>

#include <exception>

namespace ui {

namespace {

// The scopes of OneBoxPerFailure open now, and the failures shown under them.
int g_scopes = 0;
QStringList g_shown;

void show(const QString& text, QWidget* parent)
{
    if (g_scopes > 0) {
        if (g_shown.contains(text))
            return;
        g_shown << text;
    }
    error(text, QStringLiteral("Erro"), parent);
}

} // namespace

OneBoxPerFailure::OneBoxPerFailure()
{
    ++g_scopes;
}

OneBoxPerFailure::~OneBoxPerFailure()
{
    if (--g_scopes == 0)
        g_shown.clear();
}

bool guard(const std::function<void()>& action, QWidget* parent)
{
    try {
        action();
        return true;
    } catch (const db::Abort&) {
    } catch (const db::Error& e) {
        show(e.message(), parent);
    } catch (const std::exception& e) {
        show(QString::fromLocal8Bit(e.what()), parent);
    }
    return false;
}

} // namespace ui
