/*
 * Checks the built library from outside: its version resource and the names it exports. The
 * version data is read once from the file and once from the loaded module, and both must agree
 * byte for byte. The export test runs nm on the library and compares the complete list, so an
 * added symbol fails it just as a removed one does.
 */
#include "OstrelTestUtil.h"

#include <halcore/CLogger.h>
#include <win/Module.h>
#include <win/Version.h>

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <string>
#include <vector>
#include <qentest/RunPath.h>

using namespace ostreltest;

TEST(Library, VersionResource)
{
    const std::wstring file = qenwin::toWindowsPath(OSTREL_LIBRARY);
    // Starts at 1 so that the check below can see the call set it to 0.
    DWORD handle = 1;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &handle);
    ASSERT_GT(size, 0u);
    EXPECT_EQ(handle, 0u);
    std::vector<char> block(size);
    ASSERT_TRUE(GetFileVersionInfoW(file.c_str(), 0, size, block.data()));
    void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", &value, &length));
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    EXPECT_EQ(fixed->dwSignature, static_cast<DWORD>(VS_FFI_SIGNATURE));
    EXPECT_EQ(fixed->dwFileVersionMS, (2u << 16) | 0u);
    EXPECT_EQ(fixed->dwFileVersionLS, (1u << 16) | 5u);
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &value, &length));
    // The low word is the language 0x0407 and the high word the code page 0x04B0. The string
    // table's key writes them the other way round, as 040704b0.
    EXPECT_EQ(*static_cast<const DWORD*>(value), 0x04B00407u);
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\StringFileInfo\\040704b0\\FileVersion", &value, &length));
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(value)), L"2, 0, 1, 5");
    // Counted in characters including the terminator: ten for "2, 0, 1, 5" and one more.
    EXPECT_EQ(length, 11u);
    // Key names are found in any letter case, but the language must match exactly, as the next
    // check shows.
    EXPECT_TRUE(VerQueryValueW(block.data(), L"\\StringFileInfo\\040704B0\\productversion", &value, &length));
    EXPECT_FALSE(VerQueryValueW(block.data(), L"\\StringFileInfo\\040904b0\\FileVersion", &value, &length));
    EXPECT_FALSE(VerQueryValueW(block.data(), L"\\StringFileInfo\\040704b0\\Missing", &value, &length));
    // A buffer even one byte too small is refused.
    EXPECT_FALSE(GetFileVersionInfoW(file.c_str(), 0, size - 1, block.data()));

    // The loaded module answers the same bytes.
    const HMODULE module = qenwin::moduleFromAddress(reinterpret_cast<const void*>(&IUParseFile));
    HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(VS_VERSION_INFO), RT_VERSION);
    ASSERT_NE(resource, nullptr);
    ASSERT_EQ(SizeofResource(module, resource), size);
    // The block from the file must be compared while still unchanged, since it serves as the
    // reference for the loaded module.
    EXPECT_EQ(std::memcmp(LockResource(LoadResource(module, resource)), block.data(), size), 0);
    // Modules without a version resource of their own have none, whatever they link.
    EXPECT_EQ(FindResourceW(nullptr, MAKEINTRESOURCEW(VS_VERSION_INFO), RT_VERSION), nullptr);
    const std::wstring halcore = qenwin::toWindowsPath(
        qenwin::moduleNativePath(qenwin::moduleFromAddress(reinterpret_cast<const void*>(&CLogger::GetInstance))));
    EXPECT_EQ(GetFileVersionInfoSizeW(halcore.c_str(), nullptr), 0u);
    EXPECT_EQ(GetFileVersionInfoSizeW(writeFile("not-elf.dll", "MZ garbage").c_str(), nullptr), 0u);
    EXPECT_EQ(GetFileVersionInfoSizeW(winPath("missing.dll").c_str(), nullptr), 0u);
    // Belongs to the missing file just above; another library call in between could overwrite the
    // error.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(Library, ExportsExactlyTheInterface)
{
    // The quotes keep a library path with blanks together as one shell argument.
    const std::string command = "nm -D --defined-only '" + std::string(OSTREL_LIBRARY) + "'";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_TRUE(pipe);
    std::vector<std::string> names;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string text(line);
        // nm prints address, type and name, so the name is what follows the last blank, still with
        // its line end.
        const size_t blank = text.find_last_of(' ');
        std::string name = text.substr(blank + 1);
        name.erase(name.find_last_not_of("\n\r") + 1);
        names.push_back(name);
    }
    ::pclose(pipe);
    const std::vector<std::string> expected = {
        "IUAddRegion", "IUCheckOSVersion", "IUCopyFile", "IUDestroyParsedInfo", "IUDisable", "IUEnable",
        "IUEqualPath", "IUGetAttribute", "IUGetAttributeEx", "IUGetNodeAttributes", "IUGetToken",
        "IUInitLanguage", "IUIs64BitSystem", "IUNormalizePath", "IUParseFile", "IUPrepareAcadInfos",
        "IUProcessFeatureExecutes", "IUResetRegions", "IUResolveAliasesInDir", "IUResolveAliasesInFile",
        "IUResolveAliasesInString", "IUSelectRegion", "IUSetAttribute", "IUSetAttributeEx", "IUSetEnvVar",
        "IUStrReplace", "IUStrReplaceNoCase", "IUTestCondition", "IUTr", "IUWriteToFile", "IUadvMessageBox",
        "IUAddPredefinedUsergroupToDir", "IUAddPredefinedUsergroupToFileACL", "IUCreateProjectLink",
        "IURegRollbackMngr_Commit", "IURegRollbackMngr_Rollback", "IURegRollbackMngr_StoreKey",
        "IURegisterAcadEnablers", "IURegisterArxFilesForDemandLoad"};
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::string> want = expected;
    std::sort(want.begin(), want.end());
    // Sorting both lists makes nm's order irrelevant, while duplicates still count. If nm prints
    // nothing, the empty list fails here too.
    EXPECT_EQ(sorted, want);
}
