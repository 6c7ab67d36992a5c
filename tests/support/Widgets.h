#pragma once
// Finds a form's control by its object name, for tests that drive an editor whose controls are
// private: `child<dbui::DBEdit>(form, "DBEdit9")`. A name the form does not hold, or a control
// of another kind, throws, so the test fails naming it instead of crashing.
#include <QObject>
#include <QString>
#include <stdexcept>

namespace testing_support {

template <class W> W* child(const QObject* parent, const QString& name)
{
    W* w = parent->findChild<W*>(name);
    if (!w)
        throw std::runtime_error("no control " + name.toStdString() + " in " + parent->objectName().toStdString());
    return w;
}

// The same through an owning pointer (std::unique_ptr, QPointer).
template <class W, class P>
requires requires(const P& p)
{
    p.get();
}
W* child(const P& owner, const QString& name)
{
    return child<W>(static_cast<const QObject*>(owner.get()), name);
}

} // namespace testing_support
