#pragma once
// The lock rules of a Windows or Samba share, as the library tests/preload/WindowsLocks.cpp puts
// them on the files of one folder of a test process (the entries "winshare.*" of ctest load it
// for the suites of tests/windows_share_suites.txt).
#include <QProcessEnvironment>
#include <QString>

namespace testing_support {

// True when this process runs under those rules.
bool underWindowsLockRules();

// The environment of a program started under those rules on the files of `folder`; with
// `refuseAlone`, the share also refuses every lock asked alone, as a rule of its own.
QProcessEnvironment windowsLockEnvironment(const QString& folder, bool refuseAlone = false);

} // namespace testing_support
