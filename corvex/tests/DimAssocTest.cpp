// The host's associative-dimension module is taken only by an absolute path from the host
// program's folder: a file of its name anywhere else is never loaded.
#include "CorvexAppFixture.h"

#include "corvex/framework/qenDimAssoc.h"

#include <acad/AcDbEntity.h>

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <qentest/RunPath.h>

namespace fs = std::filesystem;

namespace {

const fs::path kFake = QEN_FAKE_DIMASSOC_LIBRARY;
const fs::path kWithoutFunction = QEN_DLI_TARGET_LIBRARY;

bool fileLoaded(const fs::path& path)
{
    void* handle = dlopen(path.c_str(), RTLD_NOLOAD | RTLD_LAZY);
    if (handle != nullptr)
        dlclose(handle);
    return handle != nullptr;
}

// A copy of the library under the module's name in a folder below the test's.
fs::path plant(const fs::path& library, const std::string& folder)
{
    const fs::path target = qentest::testPath(folder + "/AcDimX25.dll");
    fs::copy_file(library, target, fs::copy_options::overwrite_existing);
    return target;
}

CString windowsForm(const fs::path& path) { return CString(path.wstring().c_str()); }

// Works in another folder while it lives.
class CurrentFolder {
public:
    explicit CurrentFolder(const fs::path& folder) : m_before(fs::current_path()) { fs::current_path(folder); }
    ~CurrentFolder() { fs::current_path(m_before); }

private:
    fs::path m_before;
};

}  // namespace

TEST(DimAssoc, ModuleIsLookedForInTheHostProgramsFolder)
{
    wchar_t program[MAX_PATH] = {};
    ASSERT_GT(GetModuleFileNameW(nullptr, program, MAX_PATH), 0u);
    std::wstring expected(program);
    expected = expected.substr(0, expected.rfind(L'\\') + 1) + L"AcDimX25.dll";
    EXPECT_EQ(std::wstring(qenDimAssoc::modulePath().GetString()), expected);
}

TEST(DimAssoc, ModuleAtAnAbsolutePathIsToldOfTheClassAndStaysUntilFreed)
{
    const fs::path module = plant(kFake, "host");
    AcRxClass* cls = AcDbEntity::desc();
    HMODULE loaded = qenDimAssoc::enableFor(windowsForm(module), cls);
    ASSERT_NE(loaded, nullptr);
    auto lastClass = reinterpret_cast<const void* (*)()>(GetProcAddress(loaded, "fakeDimAssocLastClass"));
    auto calls = reinterpret_cast<int (*)()>(GetProcAddress(loaded, "fakeDimAssocCalls"));
    ASSERT_TRUE(lastClass && calls);
    EXPECT_EQ(lastClass(), cls);
    EXPECT_EQ(calls(), 1);
    EXPECT_TRUE(fileLoaded(module));
    EXPECT_TRUE(FreeLibrary(loaded));
    EXPECT_FALSE(fileLoaded(module));
}

TEST(DimAssoc, MissingModuleOrFunctionIsSkippedAndNothingStaysLoaded)
{
    EXPECT_EQ(qenDimAssoc::enableFor(windowsForm(qentest::testPath("none") / "AcDimX25.dll"), nullptr), nullptr);
    const fs::path other = plant(kWithoutFunction, "other");
    EXPECT_EQ(qenDimAssoc::enableFor(windowsForm(other), nullptr), nullptr);
    EXPECT_FALSE(fileLoaded(other));
}

TEST_F(CorvexAppTest, DimAssocModuleInTheCurrentFolderIsNeverLoaded)
{
    const fs::path planted = plant(kFake, "cwd");
    const CurrentFolder inPlantedFolder(planted.parent_path());
    for (const wchar_t* name : {L"AcDimX25.dll", L"./AcDimX25.dll", L"AcDimX25"})
        EXPECT_EQ(qenDimAssoc::enableFor(name, AcDbEntity::desc()), nullptr);
    EXPECT_FALSE(fileLoaded(planted));

    // Start-up looks in the program's folder, which holds none: skipped, and the load succeeds.
    ASSERT_TRUE(loadCorvex()) << acrxDynamicLinker->lastErrorText();
    EXPECT_FALSE(fileLoaded(planted));
    EXPECT_EQ(GetModuleHandleW(L"AcDimX25.dll"), nullptr);
}
