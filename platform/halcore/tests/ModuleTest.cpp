/*
 * Checks how modules are described, found, loaded and listed, with the Halcore library in the test
 * process as the known module. Loading is tried relative to a calling module: first its own
 * folder, then the common folders above it, but not the current folder. Small library copies are
 * laid out in the test folder to decide between these places. Handles that a test loads are freed
 * again, since loaded modules are shared by the whole process.
 */
#include <halcore/CDllModule.h>
#include <halcore/ModuleLoading.h>

#include <qentest/TestEnv.h>
#include <qentest/RunPath.h>

#include <win/Module.h>
#include <win/UiService.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Finds the library through the address of one of its functions, so no file name is needed; the
// tests do not free this handle.
HMODULE halcoreModule()
{
    return qenwin::moduleFromAddress(reinterpret_cast<const void*>(&LoadQentarLib));
}

// The native path is used because std::filesystem works on the real file system, not on the
// Windows spelling.
fs::path libFolder()
{
    return fs::path(qenwin::moduleNativePath(halcoreModule())).parent_path();
}

}  // namespace

TEST(Modules, ModuleInformation)
{
    CDllModule info;
    // Before Init there is no module, and the answer is an empty text.
    EXPECT_EQ(info.Get(DllModule::eFilePath), L"");
    info.Init(halcoreModule());
    EXPECT_EQ(info.GetInstance(), halcoreModule());
    EXPECT_EQ(info.Get(DllModule::eFileName), L"Halcore_140x64.so");
    EXPECT_EQ(info.Get(DllModule::eShortName), L"Halcore_140x64");
    const CString folder = info.Get(DllModule::eFolder);
    EXPECT_EQ(folder + L"Halcore_140x64.so", info.Get(DllModule::eFilePath));
    EXPECT_EQ(info.Get(DllModule::eBlockFolder), folder);  // symbol drawings lie beside the module
    EXPECT_EQ(folder.Right(5), L"\\lib\\");
    EXPECT_EQ(info.Get(DllModule::eInstallFolder) + L"lib\\", folder);
    EXPECT_EQ(info.Get(DllModule::eDataFolder), info.Get(DllModule::eInstallFolder) + L"Data\\");
}

TEST(Modules, LoadQentarLibFindsBesideTheCaller)
{
    // "libqenwin.so" lies beside Halcore; the ".dll" spelling finds the ".so" file.
    HMODULE byName = LoadQentarLib(L"libqenwin.so", halcoreModule());
    ASSERT_TRUE(byName);
    // The second load yields the same handle but counts as a load of its own, hence two
    // FreeLibrary calls.
    HMODULE byDll = LoadQentarLib(L"libqenwin.dll", halcoreModule());
    EXPECT_EQ(byDll, byName);
    FreeLibrary(byDll);
    FreeLibrary(byName);

    EXPECT_EQ(LoadQentarLib(L"NoSuchLibrary_140x64.dll", halcoreModule()), nullptr);
    EXPECT_EQ(LoadQentarLib(L"", halcoreModule()), nullptr);
    EXPECT_EQ(LoadQentarLib(L"C:\\no\\such.dll", halcoreModule()), nullptr);
}

TEST(Modules, LoadQentarLibNeverUsesTheCurrentFolder)
{
    // A library only in the current folder is not loaded.
    const fs::path here = qentest::testDir() / "cwd";
    fs::create_directories(here);
    // The copy gets a name that the library folder does not have, so a hit could come from the
    // current folder only.
    fs::copy_file(libFolder() / "libqenwin.so", here / "OnlyHere_140x64.so");
    const fs::path before = fs::current_path();
    fs::current_path(here);
    EXPECT_EQ(LoadQentarLib(L"OnlyHere_140x64.so", halcoreModule()), nullptr);
    // The current folder belongs to the process and has to be put back for the later tests.
    fs::current_path(before);
}

TEST(Modules, SearchModuleByPrefixAndExtension)
{
    // The number is how many characters of the name are compared. With 8, "HALCORE_and more"
    // counts as "HALCORE_"; case is ignored, also in the extension, and a null extension accepts
    // any.
    EXPECT_EQ(searchModule(L"Halcore_", 8, L"so"), halcoreModule());
    EXPECT_EQ(searchModule(L"HALCORE_and more", 8, L"SO"), halcoreModule());
    EXPECT_EQ(searchModule(L"Halcore_", 8, nullptr), halcoreModule());
    EXPECT_EQ(searchModule(L"Halcore_", 8, L"arx"), nullptr);
    EXPECT_EQ(searchModule(L"CorvexUi", 8, L"arx"), nullptr);
}

TEST(Modules, ModuleListHoldsTheProgramFirstAndFollowsLoading)
{
    // Starts with an entry that matches no module, to show that the list is replaced and not added
    // to.
    std::vector<QenLoadedModule> modules{{nullptr, L"stale"}};
    const int count = GetModuleList(modules);
    ASSERT_EQ(count, static_cast<int>(modules.size()));
    ASSERT_GT(count, 2);
    EXPECT_EQ(modules[0].handle, GetModuleHandleW(nullptr));
    auto has = [](const std::vector<QenLoadedModule>& list, HMODULE handle, const CString& tail) {
        for (const auto& m : list)
            if (m.handle == handle && m.fileName.Right(tail.GetLength()) == tail)
                return true;
        return false;
    };
    EXPECT_TRUE(has(modules, halcoreModule(), L"\\lib\\Halcore_140x64.so"));
    for (const auto& m : modules)
        EXPECT_NE(m.fileName, L"stale");

    // A copy at a path of its own is held by nobody else, so the one FreeLibrary below really
    // unloads it.
    const fs::path copy = qentest::testDir() / "Garvold_list.so";
    fs::copy_file(HALCORE_TINY_MODULE, copy);
    HMODULE loaded = LoadLibraryW(CString(copy.c_str()));
    ASSERT_NE(loaded, nullptr);
    // The list is a snapshot and has to be fetched again after each load or unload.
    GetModuleList(modules);
    EXPECT_TRUE(has(modules, loaded, L"\\Garvold_list.so"));
    ASSERT_TRUE(FreeLibrary(loaded));
    GetModuleList(modules);
    EXPECT_FALSE(has(modules, loaded, L"\\Garvold_list.so"));
}

TEST(Modules, FailureMessageGoesThroughTheUiService)
{
    qenwin::UiService& ui = qenwin::UiService::instance();
    ui.clear();
    ShowDliFailureMessage(L"Error in Modul.dbx!\nRequired program part Mureno_140x64.dll cannot be found.");
    const auto shown = ui.messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, L"Error in Modul.dbx!\nRequired program part Mureno_140x64.dll cannot be found.");
    // The type also carries bits for buttons, so only the icon bits are compared.
    EXPECT_EQ(shown[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    ui.clear();
}

TEST(Modules, LoadQentarLibFindsTheCommonFolders)
{
    const fs::path drive = qentest::testDir() / "drive";
    // With the caller in A\B, one step up reaches A\Common Files and two steps up reach the Common
    // Files folder of the drive.
    fs::create_directories(drive / "A" / "B");
    fs::create_directories(drive / "Common Files" / "Dll");
    fs::copy_file(HALCORE_TINY_MODULE, drive / "A/B/Caller.so");
    fs::copy_file(HALCORE_TINY_MODULE, drive / "Common Files/Dll/Target_140x64.so");
    HMODULE caller = LoadLibraryW(L"C:\\A\\B\\Caller.so");
    ASSERT_TRUE(caller);

    // Only in "..\..\Common Files\Dll\" of the caller's folder.
    HMODULE target = LoadQentarLib(L"Target_140x64.dll", caller);
    ASSERT_TRUE(target);
    // Both files are copies of one library, so differing handles prove that the wanted file was
    // loaded and not the caller taken again.
    EXPECT_NE(target, caller);
    EXPECT_TRUE(fs::equivalent(qenwin::moduleNativePath(target), drive / "Common Files/Dll/Target_140x64.so"));
    FreeLibrary(target);

    // The nearer common folder comes first, the caller's own folder before both.
    fs::create_directories(drive / "A" / "Common Files" / "Dll");
    fs::copy_file(HALCORE_TINY_MODULE, drive / "A/Common Files/Dll/Near_140x64.so");
    fs::copy_file(HALCORE_TINY_MODULE, drive / "Common Files/Dll/Near_140x64.so");
    target = LoadQentarLib(L"Near_140x64.so", caller);
    ASSERT_TRUE(target);
    EXPECT_TRUE(fs::equivalent(qenwin::moduleNativePath(target), drive / "A/Common Files/Dll/Near_140x64.so"));
    // Freed before a nearer file of the same name is added, so that no loaded module of that name
    // is left when the next call searches.
    FreeLibrary(target);
    fs::copy_file(HALCORE_TINY_MODULE, drive / "A/B/Near_140x64.so");
    target = LoadQentarLib(L"Near_140x64.so", caller);
    ASSERT_TRUE(target);
    EXPECT_TRUE(fs::equivalent(qenwin::moduleNativePath(target), drive / "A/B/Near_140x64.so"));
    FreeLibrary(target);
    FreeLibrary(caller);
}
