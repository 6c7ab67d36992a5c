#include "support/WindowsShare.h"

#include <dlfcn.h>

namespace testing_support {

bool underWindowsLockRules()
{
    using Active = int (*)();
    const auto active = reinterpret_cast<Active>(dlsym(RTLD_DEFAULT, "vorso_windows_locks_active"));
    return active && active() != 0;
}

QProcessEnvironment windowsLockEnvironment(const QString& folder, bool refuseAlone)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(VORSO_WINDOWS_LOCKS_LIB));
    env.insert(QStringLiteral("VORSO_WINDOWS_LOCKS_DIR"), folder);
    if (refuseAlone)
        env.insert(QStringLiteral("VORSO_WINDOWS_LOCKS_REFUSE_ALONE"), QStringLiteral("1"));
    return env;
}

} // namespace testing_support
