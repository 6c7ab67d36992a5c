#pragma once
// A desk of the test's own in place of the machine (see platform/ui/Desk.h): installs itself,
// goes away with the test. become() makes this process another desk, so that one process plays
// several desks of the office in turn; a process it starts is given the desk it is to be.
#include "platform/ui/Desk.h"

namespace testing_support {

class FakeDesk : public ui::Desk {
public:
    explicit FakeDesk(const QString& name) : m_name(name) { ui::setDesk(this); }
    ~FakeDesk() override { ui::setDesk(nullptr); }
    FakeDesk(const FakeDesk&) = delete;
    FakeDesk& operator=(const FakeDesk&) = delete;

    void become(const QString& name) { m_name = name; }
    QString name() const override { return m_name; }

private:
    QString m_name;
};

} // namespace testing_support
