#pragma once
// A mount table of the test's own in place of the system's (/proc/self/mountinfo): installs
// itself, goes away with the test.
#include "platform/files/Mounts.h"

namespace testing_support {

class FakeMountTable : public files::MountTable {
public:
    explicit FakeMountTable(const QByteArray& text) : m_text(text) { files::setMountTable(this); }
    ~FakeMountTable() override { files::setMountTable(nullptr); }
    QByteArray text() const override { return m_text; }

private:
    QByteArray m_text;
};

} // namespace testing_support
