/*
 * Checks how a running module is matched: a bare name ignores case and may lack the folder but
 * must be complete, while a full path has to be that of the loaded file.
 */
#include <halcore/ProcessUtils.h>

#include <qentest/TestEnv.h>
#include <win/Module.h>

#include <gtest/gtest.h>

TEST(ModuleRunning, ByFileNameIgnoringCaseOrByPath)
{
    wchar_t self[4096] = {};
    ASSERT_GT(GetModuleFileNameW(nullptr, self, 4096), 0u);
    EXPECT_TRUE(IsModuleRunning(self));
    EXPECT_TRUE(IsModuleRunning(L"HALCORE_TESTS"));
    EXPECT_TRUE(IsModuleRunning(L"halcore_tests"));
    EXPECT_FALSE(IsModuleRunning(L"halcore_test"));
    EXPECT_FALSE(IsModuleRunning(CString(qentest::testPath("halcore_tests").c_str())));
    EXPECT_FALSE(IsModuleRunning(CString()));
}
