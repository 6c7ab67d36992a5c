#pragma once
// This desk: the machine the program runs on, as the program and the office know it. What one
// desk leaves for itself (a work file in a folder of its own disk, where another machine has a
// folder of the same path) is told apart by it, and the clerks of the other desks are told its
// name. Tests install their own desks, so that one process, or two, can be two desks.
#include <QString>

namespace ui {

class Desk {
public:
    virtual ~Desk() = default;
    // What tells this machine from every other one of the office, the same at every start.
    virtual QString id() const = 0;
    // Its name as the office knows it (the machine's host name).
    virtual QString name() const = 0;
};

Desk& desk();
// Installs a desk (tests); nullptr goes back to the real one. The caller keeps ownership.
void setDesk(Desk* desk);

// The machine itself: its id is made from the system's machine id and host name (a machine
// renamed, or a copy of a disk given another name, is another desk), hashed, so that what the
// database keeps does not reveal the system's own id; its name is the host name.
class SystemDesk : public Desk {
public:
    QString id() const override;
    QString name() const override;
};

} // namespace ui
