#pragma once
// The lock rules of a Windows or Samba share, as the library tests/preload/WindowsLocks.cpp puts
// them on the files of one folder of a test process (the entries "winshare.*" of ctest load it
// for the suites of tests/windows_share_suites.txt).
#include <QProcessEnvironment>
#include <QString>
#include <cerrno>

namespace testing_support {

// True when this process runs under those rules.
bool underWindowsLockRules();

// What the share refuses besides, as a rule of its own: nothing, every lock asked alone, or every
// lock asked at all.
enum class ShareRefuses { Nothing, EveryLockAlone, EveryLock };

// The environment of a program started under those rules on the files of `folder`; what the share
// refuses as a rule of its own is refused with `refusal` (an errno: EACCES as a share answers, or
// what a folder that cannot lock files at all answers, such as ENOLCK).
QProcessEnvironment windowsLockEnvironment(const QString& folder, ShareRefuses refuses = ShareRefuses::Nothing,
                                           int refusal = EACCES);

} // namespace testing_support
