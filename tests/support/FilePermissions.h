#pragma once
// While it lives, file permissions bind this thread as they bind any user's desk, even when the
// tests run as the superuser (whose override of them is set aside meanwhile).
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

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

} // namespace testing_support
