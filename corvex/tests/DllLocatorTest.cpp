// The DLL locator's path rules on their own (its source is compiled into this test as into every
// module): nothing is ever looked up relative to the current folder.
#include "shared/DllLocator.h"

#include <qentest/TestEnv.h>
#include <win/Path.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

std::wstring windowsFolder(const fs::path& folder)
{
    return qenwin::toWindowsPath(folder.string()) + L"\\";
}

// Runs in the folder and comes back.
class CurrentFolder {
public:
    explicit CurrentFolder(const fs::path& folder) : previous_(fs::current_path()) { fs::current_path(folder); }
    ~CurrentFolder() { fs::current_path(previous_); }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    fs::path previous_;
};

TEST(DllLocator, NeverAnswersAPathRelativeToTheCurrentFolder)
{
    // A library of the wanted name in the current folder, and a module folder without any
    // common-library folder.
    qentest::writeFile("cwd/Halcore_Planted.so", "x");
    const fs::path module = qentest::testDir() / "A" / "B";
    fs::create_directories(module);
    const CurrentFolder inCwd(qentest::testDir() / "cwd");

    EXPECT_EQ(DllLocator::commonLibraryFolder(windowsFolder(module)), L"");
    EXPECT_EQ(DllLocator::libraryPath(windowsFolder(module), L"Halcore_Planted.so"), L"");
    // No module folder, or a relative one: nothing is looked up at all.
    EXPECT_EQ(DllLocator::commonLibraryFolder(L""), L"");
    EXPECT_EQ(DllLocator::libraryPath(L"", L"Halcore_Planted.so"), L"");
    EXPECT_EQ(DllLocator::libraryPath(L".\\", L"Halcore_Planted.so"), L"");
    // A name with a folder part is no file name.
    EXPECT_EQ(DllLocator::libraryPath(windowsFolder(module), L"..\\..\\cwd\\Halcore_Planted.so"), L"");
}

TEST(DllLocator, CommonFolderIsTheFirstExistingCandidateAndLibrariesAreFiles)
{
    const fs::path module = qentest::testDir() / "A" / "B";
    fs::create_directories(module / "Tools");
    fs::create_directories(qentest::testDir() / "Common Files" / "Dll" / "Halcore_Folder.so");
    qentest::writeFile("Common Files/Dll/Halcore_File.so", "x");
    const std::wstring folder = windowsFolder(module);

    EXPECT_EQ(DllLocator::commonLibraryFolder(folder), folder + L"..\\..\\Common Files\\Dll\\");
    EXPECT_EQ(DllLocator::libraryPath(folder, L"Halcore_File.so"),
              folder + L"..\\..\\Common Files\\Dll\\Halcore_File.so");
    // A folder of the library's name is not the library.
    EXPECT_EQ(DllLocator::libraryPath(folder, L"Halcore_Folder.so"), L"");
}

TEST(DllLocator, CommonRuntimePrefixIgnoresCase)
{
    for (const wchar_t* name : {L"Halcore_140x64.so", L"HALCORE_140x64.so", L"halcore_x.dll", L"Halcore_"})
        EXPECT_TRUE(DllLocator::isCommonRuntimeLibrary(name)) << name;
    for (const wchar_t* name : {L"Halcore140x64.so", L"Halcor", L"", L"Mureno_140x64.so", L"xHalcore_.so"})
        EXPECT_FALSE(DllLocator::isCommonRuntimeLibrary(name)) << name;
}

TEST(DllLocator, ModuleFolderOfThisModuleEndsInABackslash)
{
    const std::wstring folder = DllLocator::moduleFolder(DllLocator::thisModule());
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), L'\\');
    const std::wstring file = DllLocator::moduleFileName(DllLocator::thisModule());
    EXPECT_EQ(file.substr(0, folder.size()), folder);
    EXPECT_EQ(file.find(L'\\', folder.size()), std::wstring::npos);
}

}  // namespace
