#pragma once
// Helpers of the Windows stand-in's tests.
#include <win/Path.h>

#include <qentest/TestEnv.h>

#include <string>

namespace wintest {

// The current test's folder in Windows form, without a trailing '\'.
inline std::wstring testDirW() { return qenwin::toWindowsPath(qentest::testDir().string()); }

}  // namespace wintest
