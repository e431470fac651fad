// The DLL locator and delay-load hooks every module carries, seen through a probe module that
// binds functions of a small library by name. The probe is copied into a folder tree below the
// test's folder, with copies of the library where each case needs them.
#include <qentest/TestEnv.h>
#include <qentest/RunPath.h>
#include <win/Module.h>
#include <win/Path.h>
#include <win/UiService.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using ProbeCall = int (*)(const char*, const char*);
using ProbeReset = void (*)();

class DelayLoadHookTest : public ::testing::Test {
protected:
    void SetUp() override { qenwin::UiService::instance().clear(); }

    void TearDown() override
    {
        if (probe_ != nullptr) {
            reset_();
            FreeLibrary(probe_);
        }
        qenwin::UiService::instance().clear();
    }

    // Copies the probe module into the folder (below the test's folder) and loads it.
    void installProbe(const std::string& folder)
    {
        makeFolder(folder);
        const fs::path path = qentest::testDir() / folder / "DliProbe_2k25x64.dbx";
        fs::copy_file(QEN_DLI_PROBE_MODULE, path);
        probe_ = LoadLibraryW(qenwin::toWindowsPath(path.string()).c_str());
        ASSERT_NE(probe_, nullptr);
        call_ = reinterpret_cast<ProbeCall>(GetProcAddress(probe_, "dliProbeCall"));
        reset_ = reinterpret_cast<ProbeReset>(GetProcAddress(probe_, "dliProbeReset"));
        ASSERT_NE(call_, nullptr);
        ASSERT_NE(reset_, nullptr);
    }

    // A copy of the library at the path below the test's folder.
    static fs::path placeLibrary(const std::string& relativePath)
    {
        const fs::path path = qentest::testDir() / relativePath;
        fs::create_directories(path.parent_path());
        fs::copy_file(QEN_DLI_TARGET_LIBRARY, path);
        return path;
    }

    static void makeFolder(const std::string& relative) { fs::create_directories(qentest::testDir() / relative); }

    int call(const char* library, const char* function) const { return call_(library, function); }

    std::wstring probeFileName() const
    {
        wchar_t name[4096];
        const DWORD n = GetModuleFileNameW(probe_, name, 4096);
        return std::wstring(name, n);
    }

    static std::vector<std::wstring> messageTexts()
    {
        std::vector<std::wstring> texts;
        for (const auto& m : qenwin::UiService::instance().messages())
            texts.push_back(m.text);
        return texts;
    }

    // The file the loaded module of that name came from; empty when none is loaded.
    static fs::path loadedFrom(const wchar_t* fileName)
    {
        const HMODULE module = GetModuleHandleW(fileName);
        return module ? fs::weakly_canonical(qenwin::moduleNativePath(module)) : fs::path();
    }

    static bool isLoaded(const fs::path& path)
    {
        void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
        if (handle != nullptr)
            dlclose(handle);
        return handle != nullptr;
    }

    std::wstring cannotBeFound(const wchar_t* library) const
    {
        return L"Error in " + probeFileName() + L"!\nRequired program part " + library + L" cannot be found.";
    }

    std::wstring notCompatible(const wchar_t* library, const wchar_t* function) const
    {
        return L"Error in " + probeFileName() + L"!\nRequired program part " + library +
               L" is not compatible with the current program version.\nMissing function: " + function;
    }

    HMODULE probe_ = nullptr;
    ProbeCall call_ = nullptr;
    ProbeReset reset_ = nullptr;
};

// The module sits in A\B\; where the common run-time library is found.
TEST_F(DelayLoadHookTest, LocatesTheCommonRuntimeLibraryBesideTheModuleOrInTheFirstCommonFolder)
{
    const struct {
        const char* name;
        std::vector<const char*> folders;    // created empty
        std::vector<const char*> libraries;  // copies of the library
        const char* expected;                // where it loads from; null: nowhere
    } cases[] = {
        {"beside the module first", {}, {"A/B/Halcore_Dli.so", "Common Files/Dll/Halcore_Dli.so"},
         "A/B/Halcore_Dli.so"},
        {"second candidate, two levels up", {}, {"Common Files/Dll/Halcore_Dli.so"}, "Common Files/Dll/Halcore_Dli.so"},
        {"first candidate, one level up", {}, {"A/Common Files/Dll/Halcore_Dli.so", "Common Files/Dll/Halcore_Dli.so"},
         "A/Common Files/Dll/Halcore_Dli.so"},
        {"tools folder", {}, {"A/B/Tools/Halcore_Dli.so"}, "A/B/Tools/Halcore_Dli.so"},
        {"empty first candidate is chosen", {"A/Common Files/Dll"}, {"Common Files/Dll/Halcore_Dli.so"}, nullptr},
        {"an empty first candidate hides the later ones", {"A/Common Files/Dll"}, {"A/B/Tools/Halcore_Dli.so"},
         nullptr},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string root = "tree" + std::to_string(index++) + "/";
        for (const char* folder : c.folders)
            makeFolder(root + folder);
        for (const char* library : c.libraries)
            placeLibrary(root + library);
        installProbe(root + "A/B");
        qenwin::UiService::instance().clear();

        if (c.expected != nullptr) {
            EXPECT_EQ(call("Halcore_Dli.so", "dliTargetAnswer"), 42);
            EXPECT_EQ(loadedFrom(L"Halcore_Dli.so"), fs::weakly_canonical(qentest::testDir() / root / c.expected));
            EXPECT_TRUE(messageTexts().empty());
        } else {
            // Not found in the chosen folder; the platform's own search by name fails as well.
            EXPECT_EQ(call("Halcore_Dli.so", "dliTargetAnswer"), 0);
            EXPECT_EQ(loadedFrom(L"Halcore_Dli.so"), fs::path());
            EXPECT_EQ(messageTexts(), std::vector<std::wstring>{cannotBeFound(L"Halcore_Dli.so")});
        }
        reset_();
        FreeLibrary(probe_);
        probe_ = nullptr;
    }
}

TEST_F(DelayLoadHookTest, CommonRuntimePrefixIgnoresCase)
{
    // The first common folder exists but is empty: the locator finds nothing for names with the
    // prefix, while other names go to the common run-time library's loader, which searches on.
    makeFolder("A/Common Files/Dll");
    for (const char* name : {"Halcore_Upper.so", "HALCORE_Upper2.so", "halcore_lower.so", "Other_Lib.so"})
        placeLibrary(std::string("Common Files/Dll/") + name);
    installProbe("A/B");

    EXPECT_EQ(call("Halcore_Upper.so", "dliTargetAnswer"), 0);
    EXPECT_EQ(call("HALCORE_Upper2.so", "dliTargetAnswer"), 0);
    EXPECT_EQ(call("halcore_lower.so", "dliTargetAnswer"), 0);
    EXPECT_EQ(call("Other_Lib.so", "dliTargetAnswer"), 42);
    EXPECT_EQ(loadedFrom(L"Other_Lib.so"), fs::weakly_canonical(qentest::testDir() / "Common Files/Dll/Other_Lib.so"));
}

TEST_F(DelayLoadHookTest, LibraryLoadedByAnotherModuleIsTakenWithoutSearchAndReferenced)
{
    // Nowhere the locator would look.
    const fs::path elsewhere = placeLibrary("elsewhere/Halcore_Loaded.so");
    const HMODULE own = LoadLibraryW(qenwin::toWindowsPath(elsewhere.string()).c_str());
    ASSERT_NE(own, nullptr);
    installProbe("A/B");

    EXPECT_EQ(call("Halcore_Loaded.so", "dliTargetAnswer"), 42);
    EXPECT_EQ(call("Halcore_Loaded.so", "dliTargetOther"), 7);
    EXPECT_TRUE(messageTexts().empty());

    // The probe holds a reference of its own.
    ASSERT_TRUE(FreeLibrary(own));
    EXPECT_TRUE(isLoaded(elsewhere));
    reset_();
    EXPECT_FALSE(isLoaded(elsewhere));
}

TEST_F(DelayLoadHookTest, MissingLibraryIsReportedOncePerEpisodeAndAnswersZero)
{
    placeLibrary("A/B/Halcore_Present.so");
    installProbe("A/B");

    EXPECT_EQ(call("Halcore_Missing.so", "dliTargetAnswer"), 0);
    EXPECT_EQ(messageTexts(), std::vector<std::wstring>{cannotBeFound(L"Halcore_Missing.so")});
    // Further functions of the same library: silent while no other library is loaded.
    EXPECT_EQ(call("Halcore_Missing.so", "dliTargetOther"), 0);
    EXPECT_EQ(call("Halcore_Missing.so", "dliTargetAnswer"), 0);
    EXPECT_EQ(messageTexts().size(), 1u);

    // Loading another library opens a new episode: the next function of the missing library is
    // reported, as a missing function.
    EXPECT_EQ(call("Halcore_Present.so", "dliTargetAnswer"), 42);
    EXPECT_EQ(messageTexts().size(), 1u);
    EXPECT_EQ(call("Halcore_Missing.so", "thirdFunction"), 0);
    const auto texts = messageTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1], notCompatible(L"Halcore_Missing.so", L"thirdFunction"));
}

TEST_F(DelayLoadHookTest, MissingFunctionIsReportedOnceAndAnswersZero)
{
    placeLibrary("A/B/Halcore_Old.so");
    installProbe("A/B");

    EXPECT_EQ(call("Halcore_Old.so", "dliTargetNewer"), 0);
    EXPECT_EQ(messageTexts(), std::vector<std::wstring>{notCompatible(L"Halcore_Old.so", L"dliTargetNewer")});
    EXPECT_EQ(call("Halcore_Old.so", "dliTargetNewest"), 0);
    EXPECT_EQ(call("Halcore_Old.so", "dliTargetNewer"), 0);
    EXPECT_EQ(messageTexts().size(), 1u);
    // What the library has is bound all the same.
    EXPECT_EQ(call("Halcore_Old.so", "dliTargetAnswer"), 42);
}

TEST_F(DelayLoadHookTest, NeverLoadsFromTheCurrentFolder)
{
    // No common-library folder anywhere, and libraries of the wanted names in the current folder.
    placeLibrary("cwd/Halcore_Planted.so");
    placeLibrary("cwd/Planted_Other.so");
    installProbe("A/B");
    const fs::path previous = fs::current_path();
    fs::current_path(qentest::testDir() / "cwd");

    const int prefixed = call("Halcore_Planted.so", "dliTargetAnswer");
    const int other = call("Planted_Other.so", "dliTargetAnswer");
    fs::current_path(previous);

    EXPECT_EQ(prefixed, 0);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(loadedFrom(L"Halcore_Planted.so"), fs::path());
    EXPECT_EQ(loadedFrom(L"Planted_Other.so"), fs::path());
    EXPECT_EQ(messageTexts(), (std::vector<std::wstring>{cannotBeFound(L"Halcore_Planted.so"),
                                                          cannotBeFound(L"Planted_Other.so")}));
}

}  // namespace
