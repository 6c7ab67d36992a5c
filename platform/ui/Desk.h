#pragma once
// This desk: the machine the program runs on, as the office knows it. The clerks of the other
// desks are told its name (where a file it wrote waits, for one). It proves nothing about what
// the desk sees: a folder of one path may be another folder at the same machine (a share not
// mounted, another mount namespace or session) as at another, and a machine may be a clone of
// another. Tests install their own desks, so that one process, or two, can be two desks.
#include <QString>

namespace ui {

class Desk {
public:
    virtual ~Desk() = default;
    // Its name as the office knows it (the machine's host name).
    virtual QString name() const = 0;
};

Desk& desk();
// Installs a desk (tests); nullptr goes back to the real one. The caller keeps ownership.
void setDesk(Desk* desk);

// The machine itself, named by its host name.
class SystemDesk : public Desk {
public:
    QString name() const override;
};

} // namespace ui
