// The Halvik module file through the host's loader: extension-module start-up, translations,
// its entry point, unloading. The module is loaded from a copy of its own in the test's folder,
// so that it comes and goes with each test even when the test program links Halvik.
#include <acad/AcRxDynamicLinker.h>
#include <halcore/CTranslationManager.h>
#include <mfc/AfxExtension.h>
#include <win/Module.h>

#include <qentest/TestEnv.h>
#include <qentest/RunPath.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr const wchar_t* kFileName = L"HalvikUnderTest_2k25x64.dbx";

bool fileLoaded(const std::string& path)
{
    void* handle = dlopen(path.c_str(), RTLD_NOLOAD | RTLD_LAZY);
    if (handle != nullptr)
        dlclose(handle);
    return handle != nullptr;
}

bool inExtensionChain(HMODULE module)
{
    const std::vector<HMODULE> chain = qenmfc::extensionModules();
    return std::find(chain.begin(), chain.end(), module) != chain.end();
}

class HalvikModule : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::copy_file(QEN_HALVIK_MODULE, qentest::testPath("HalvikUnderTest_2k25x64.dbx"));
        path = qentest::testPath("HalvikUnderTest_2k25x64.dbx").string();
        widePath = std::wstring(path.begin(), path.end());
    }
    void TearDown() override
    {
        if (acrxDynamicLinker->isModuleLoaded(widePath.c_str()))
            acrxDynamicLinker->unloadModule(widePath.c_str(), false);
    }

    std::string path;
    std::wstring widePath;
};

}  // namespace

TEST_F(HalvikModule, LoadsUnlockedAndMdiAwareWithItsTranslationsAndUnloadsCompletely)
{
    ASSERT_TRUE(acrxDynamicLinker->loadModule(widePath.c_str(), false)) << acrxDynamicLinker->lastErrorText();
    EXPECT_FALSE(acrxDynamicLinker->isApplicationLocked(widePath.c_str()));
    EXPECT_TRUE(acrxDynamicLinker->isAppMDIAware(widePath.c_str()));

    HMODULE halvik = GetModuleHandleW(kFileName);
    ASSERT_NE(halvik, nullptr);
    EXPECT_TRUE(inExtensionChain(halvik));
    EXPECT_NE(CTranslationManager::GetInstance()->GetModule(halvik), nullptr);

    ASSERT_TRUE(acrxDynamicLinker->unloadModule(widePath.c_str(), false)) << acrxDynamicLinker->lastErrorText();
    EXPECT_FALSE(fileLoaded(path));
    EXPECT_FALSE(inExtensionChain(halvik));
    EXPECT_EQ(CTranslationManager::GetInstance()->GetModule(halvik), nullptr)
        << "no translation module of an unloaded file is kept";
}

TEST_F(HalvikModule, EntryPointAnswersZeroToEveryMessage)
{
    ASSERT_TRUE(acrxDynamicLinker->loadModule(widePath.c_str(), false));
    auto entryPoint = reinterpret_cast<AcRxEntryPointFn>(GetProcAddress(GetModuleHandleW(kFileName), "acrxEntryPoint"));
    ASSERT_NE(entryPoint, nullptr);
    for (int msg = AcRx::kNullMsg; msg <= AcRx::kSuspendMsg + 1; ++msg)
        EXPECT_EQ(entryPoint(static_cast<AcRx::AppMsgCode>(msg), nullptr), AcRx::kRetOK) << msg;
    // Answering every message changed nothing of its registration with the host.
    EXPECT_FALSE(acrxDynamicLinker->isApplicationLocked(widePath.c_str()));
}

TEST_F(HalvikModule, RefusedExtensionModuleStartUpFailsTheLoad)
{
    qenmfc::failExtensionModuleInit(1);
    EXPECT_FALSE(acrxDynamicLinker->loadModule(widePath.c_str(), false));
    EXPECT_FALSE(fileLoaded(path));
    EXPECT_EQ(GetModuleHandleW(kFileName), nullptr);

    // The next attempt starts up normally.
    EXPECT_TRUE(acrxDynamicLinker->loadModule(widePath.c_str(), false)) << acrxDynamicLinker->lastErrorText();
}
