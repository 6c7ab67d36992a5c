#include "platform/ui/Guarded.h"

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Prompter.h"

#include <exception>

namespace ui {

bool guard(const std::function<void()>& action, QWidget* parent)
{
    try {
        action();
        return true;
    } catch (const db::Abort&) {
    } catch (const db::Error& e) {
        error(e.message(), QStringLiteral("Erro"), parent);
    } catch (const std::exception& e) {
        error(QString::fromLocal8Bit(e.what()), QStringLiteral("Erro"), parent);
    }
    return false;
}

} // namespace ui
