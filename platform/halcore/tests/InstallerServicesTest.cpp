// Services the installer relies on: write-protected drives, folder creation with parents, the
// restart record and multi-string registry values.
#include <halcore/FileUtils.h>
#include <halcore/ProcessUtils.h>
#include <halcore/RegistryUtils.h>
#include <qentest/TestEnv.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// The drive list is read anew at each call, as the loop changes it between calls. Entries are
// single letters parted by ';' or ',' with an optional colon and blanks, and case does not count:
// "E, F" blocks f:\x. "DE" is no valid entry, so D: stays writable.
TEST(InstallerServices, DrivesNamedInTheSettingAreWriteProtected)
{
    std::filesystem::create_directories(qentest::testPath("drive"));
    struct Case {
        const char* setting;
        const wchar_t* path;
        BOOL writable;
    } cases[] = {
        {"", L"C:", TRUE},          {"D", L"D:\\Daten", FALSE}, {"d:;E:", L"E:", FALSE},
        {"DE", L"D:", TRUE},        {"E, F", L"f:\\x", FALSE},  {"E", L"C:\\", TRUE},
    };
    for (const Case& c : cases) {
        ::setenv("QEN_READONLY_DRIVES", c.setting, 1);
        EXPECT_EQ(c.writable, IsDriveWritable(c.path)) << c.setting;
    }
    ::unsetenv("QEN_READONLY_DRIVES");
}

TEST(InstallerServices, FoldersAreCreatedWithTheirParents)
{
    // Paths on C: land in the test folder's "drive" directory, which is how the next line can
    // check the result natively.
    EXPECT_TRUE(CreateDirectoryRecursive(L"C:\\A\\B\\C\\"));
    EXPECT_TRUE(std::filesystem::is_directory(qentest::testPath("drive/A/B/C")));
    EXPECT_TRUE(CreateDirectoryRecursive(L"C:\\A\\B"));  // exists already
    qentest::writeFile("drive/Datei", "");
    // Datei is a plain file, so no folder can be made beneath it and the call has to report that.
    EXPECT_FALSE(CreateDirectoryRecursive(L"C:\\Datei\\Unter"));
    EXPECT_FALSE(CreateDirectoryRecursive(L""));
}

TEST(InstallerServices, RestartIsOnlyRecorded)
{
    const std::filesystem::path record = qentest::testPath("reboot.txt");
    ::setenv("QEN_REBOOT_RECORD", record.c_str(), 1);
    // The counter belongs to the process and may already have counted, so only the difference is
    // compared.
    const int before = RebootRequestCount();
    EXPECT_TRUE(RebootWindows());
    EXPECT_EQ(before + 1, RebootRequestCount());
    EXPECT_EQ("RebootWindows\n", qentest::readFile(record));
    ::unsetenv("QEN_REBOOT_RECORD");
}

TEST(InstallerServices, MultiStringValuesRoundTrip)
{
    CStringArray values, read;
    values.Add(L"\\??\\C:\\a");
    values.Add(L"");  // would end the list: left out, the later entry is kept
    values.Add(L"!\\??\\C:\\b");
    ASSERT_TRUE(RegistryUtils::WriteMultiString(HKEY_LOCAL_MACHINE, L"Software\\T", L"M", values));
    ASSERT_TRUE(RegistryUtils::ReadMultiString(HKEY_LOCAL_MACHINE, L"Software\\T", L"M", read));
    // Three entries were added but two come back; the test must stop here otherwise, since the
    // next lines index both.
    ASSERT_EQ(2, read.GetSize());
    EXPECT_EQ(CString(L"\\??\\C:\\a"), read[0]);
    EXPECT_EQ(CString(L"!\\??\\C:\\b"), read[1]);
    EXPECT_FALSE(RegistryUtils::ReadMultiString(HKEY_LOCAL_MACHINE, L"Software\\T", L"Fehlt", read));
    // S holds a single string, so the read below fails on the value's type, not on a missing name.
    RegistryUtils::WriteString(HKEY_LOCAL_MACHINE, L"Software\\T", L"S", L"x");
    EXPECT_FALSE(RegistryUtils::ReadMultiString(HKEY_LOCAL_MACHINE, L"Software\\T", L"S", read));
}

}  // namespace
