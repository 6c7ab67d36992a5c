/*
 * Keeps three process-wide tables in function-local statics: the form openers by item name, the
 * listeners by owner, and the main window's own work by item. registerForm stores an opener,
 * replacing any earlier one of that name, and then runs every listener so the window can enable
 * the newly wired item. opener and has look at own work first and fall back to the form opener.
 * removeOwnWork drops own work and listeners by owner, while clear forgets only the form openers.
 */
#include "app/MenuRegistry.h"

#include <QHash>
#include <QList>

namespace {
QHash<QString, std::function<void()>>& openers()
{
    static QHash<QString, std::function<void()>> all;
    return all;
}

struct Listener {
    const QObject* owner = nullptr;
    std::function<void()> run;
};

QList<Listener>& listeners()
{
    static QList<Listener> all;
    return all;
}

struct OwnWork {
    const QObject* owner = nullptr;
    std::function<void()> run;
    bool needsForm = false;
};

QHash<QString, OwnWork>& ownWork()
{
    static QHash<QString, OwnWork> all;
    return all;
}
} // namespace

void registerForm(const QString& item, std::function<void()> open)
{
    openers().insert(item, std::move(open));
    // Walks a copy, so a listener that adds or removes listeners while it runs does not change the
    // list being iterated.
    for (const Listener& listener : QList<Listener>(listeners()))
        listener.run();
}

namespace menu_registry {

std::function<void()> formOpener(const QString& item)
{
    return openers().value(item);
}

std::function<void()> opener(const QString& item)
{
    const auto own = ownWork().constFind(item);
    // Own work with an empty function counts as absent, and the form opener is used instead.
    if (own != ownWork().constEnd() && own->run)
        return own->run;
    return formOpener(item);
}

bool has(const QString& item)
{
    const bool form = bool(formOpener(item));
    const auto own = ownWork().constFind(item);
    // With needsForm, for example "GuiaSindical1", own work alone is not enough: the item is
    // usable only once a form opener is registered for it as well.
    if (own != ownWork().constEnd() && own->run)
        return !own->needsForm || form;
    return form;
}

void registerOwnWork(const QObject* owner, const QString& item, std::function<void()> run, bool needsForm)
{
    ownWork().insert(item, OwnWork{owner, std::move(run), needsForm});
}

void whenFormRegistered(const QObject* owner, std::function<void()> run)
{
    listeners().append(Listener{owner, std::move(run)});
}

void removeOwnWork(const QObject* owner)
{
    for (auto it = ownWork().begin(); it != ownWork().end();)
        it = it->owner == owner ? ownWork().erase(it) : std::next(it);
    listeners().removeIf([owner](const Listener& l) { return l.owner == owner; });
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
