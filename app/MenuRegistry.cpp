#include "app/MenuRegistry.h"

#include "app/Principal.h"

#include <QHash>

namespace {
QHash<QString, std::function<void()>>& openers()
{
    static QHash<QString, std::function<void()>> all;
    return all;
}
} // namespace

void registerForm(const QString& item, std::function<void()> open)
{
    openers().insert(item, std::move(open));
    if (frmPrincipal)
        frmPrincipal->AplicaAcessos();
}

namespace menu_registry {

std::function<void()> opener(const QString& item)
{
    return openers().value(item);
}

bool has(const QString& item)
{
    return openers().contains(item) && bool(openers().value(item));
}

QStringList items()
{
    return openers().keys();
}

void clear()
{
    openers().clear();
}

} // namespace menu_registry
