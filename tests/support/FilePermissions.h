#pragma once
// While it lives, file permissions bind this thread as they bind any user's desk, even when the
// tests run as the superuser (whose override of them is set aside meanwhile).
#include <QFile>
#include <QString>

#include <algorithm>
#include <linux/capability.h>
#include <optional>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace testing_support {

class UnderFilePermissions {
public:
    UnderFilePermissions()
    {
        if (syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_lowered = syscall(SYS_capset, &m_header, lowered) == 0;
    }
    ~UnderFilePermissions()
    {
        if (m_lowered)
            syscall(SYS_capset, &m_header, m_saved);
    }
    UnderFilePermissions(const UnderFilePermissions&) = delete;
    UnderFilePermissions& operator=(const UnderFilePermissions&) = delete;

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_lowered = false;
};

// Makes `file` one that this desk may write but not read, as a share's access list may set it:
// owned by another user (nobody), in this process's group, mode 0620; where the file cannot be
// given away, this user's own, mode 0220. False when neither could be done.
inline bool makeWriteOnly(const QString& file)
{
    const QByteArray path = QFile::encodeName(file);
    if (::chown(path.constData(), 65534, ::getegid()) == 0)
        return ::chmod(path.constData(), 0620) == 0;
    return ::chmod(path.constData(), 0220) == 0;
}

// A group other than this process's own that it may give a file, as the office's group, which
// every desk's user is in, is given to its database: any group for the superuser, else one of this
// user's other groups. None when this user is in no other group.
inline std::optional<gid_t> givableGroup()
{
    if (::geteuid() == 0)
        return gid_t(4242);
    std::vector<gid_t> groups(size_t(std::max(::getgroups(0, nullptr), 0)));
    groups.resize(size_t(std::max(::getgroups(int(groups.size()), groups.data()), 0)));
    for (gid_t g : groups)
        if (g != ::getegid())
            return g;
    return std::nullopt;
}

} // namespace testing_support
