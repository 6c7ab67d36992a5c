/*
 * Detects the preloaded library that imposes a share's lock rules, and builds the environment that
 * loads it for a child process on one folder.
 */
#include "support/WindowsShare.h"

#include <dlfcn.h>

namespace testing_support {

bool underWindowsLockRules()
{
    using Active = int (*)();
    // Looking the symbol up in RTLD_DEFAULT finds it only when the preload library is loaded into
    // this process; otherwise the result is null and the answer is false.
    const auto active = reinterpret_cast<Active>(dlsym(RTLD_DEFAULT, "vorso_windows_locks_active"));
    return active && active() != 0;
}

QProcessEnvironment windowsLockEnvironment(const QString& folder, ShareRefuses refuses, int refusal)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(VORSO_WINDOWS_LOCKS_LIB));
    env.insert(QStringLiteral("VORSO_WINDOWS_LOCKS_DIR"), folder);
    // Removed first, so a refusal inherited from this process's own environment does not carry
    // over when the caller asks for Nothing.
    env.remove(QStringLiteral("VORSO_WINDOWS_LOCKS_REFUSE"));
    if (refuses == ShareRefuses::EveryLockAlone)
        env.insert(QStringLiteral("VORSO_WINDOWS_LOCKS_REFUSE"), QStringLiteral("alone"));
    else if (refuses == ShareRefuses::EveryLock)
        env.insert(QStringLiteral("VORSO_WINDOWS_LOCKS_REFUSE"), QStringLiteral("every"));
    env.insert(QStringLiteral("VORSO_WINDOWS_LOCKS_ERRNO"), QString::number(refusal));
    return env;
}

} // namespace testing_support
