/*
 * Drives the dynamic linker through loading, locking, refusing and unloading two small test
 * modules, and checks what each step leaves behind. The modules write their steps as words into a
 * shared log that the tests read through takeLog, while isMapped asks the system loader whether a
 * file is really in the process. Environment variables set before a load change how the probe
 * module answers. Linker, log and environment are shared by the whole process, so the fixture
 * clears the switches and the log before each case and unloads what is left after it.
 */
#include "LoaderLog.h"

#include <acad/AcRxClass.h>
#include <acad/AcRxDynamicLinker.h>

#include <win/Path.h>

#include <qentest/TestEnv.h>
#include <qentest/RunPath.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

const std::string kDir = LOADER_MODULE_DIR;
const std::string kProbe = kDir + "/LoaderProbe_2k25x64.dbx";
const std::string kDependent = kDir + "/LoaderDependent_2k25x64.dbx";

// Each byte becomes one wide character, so the result is right for ASCII paths only.
std::wstring wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

bool isMapped(const std::string& path)
{
    // RTLD_NOLOAD gives a handle only when the file is already mapped, so asking never loads it.
    void* handle = dlopen(path.c_str(), RTLD_NOLOAD | RTLD_LAZY);
    // A successful dlopen adds a reference even with RTLD_NOLOAD. Without this dlclose the file
    // would stay mapped, and later checks that it is gone would fail.
    if (handle != nullptr)
        dlclose(handle);
    return handle != nullptr;
}

// Finds the load address by asking dladdr which file holds the exported entry point. Answers null
// when the file is not mapped or the symbol is not found.
const void* baseOf(const std::string& path)
{
    void* handle = dlopen(path.c_str(), RTLD_NOLOAD | RTLD_LAZY);
    if (handle == nullptr)
        return nullptr;
    Dl_info info{};
    const void* base = nullptr;
    if (void* symbol = dlsym(handle, "acrxEntryPoint"); symbol != nullptr && dladdr(symbol, &info) != 0)
        base = info.dli_fbase;
    dlclose(handle);
    return base;
}

// Asks the mapped probe for the id it kept from its init message. The answer is null when the
// probe is not mapped, and also when it is mapped but not initialised, as when it came in only as
// a dependency.
void* probeAppId()
{
    void* handle = dlopen(kProbe.c_str(), RTLD_NOLOAD | RTLD_LAZY);
    if (handle == nullptr)
        return nullptr;
    auto fn = reinterpret_cast<void* (*)()>(dlsym(handle, "probeAppId"));
    void* appId = fn != nullptr ? fn() : nullptr;
    dlclose(handle);
    return appId;
}

std::string takeLog()
{
    // Copied before the clear, because loaderLogText points into the very string that
    // loaderLogClear empties.
    std::string text = loaderLogText();
    loaderLogClear();
    return text;
}

class Loader : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A switch left over from an earlier case, or set in the calling shell, would change the
        // probe's answers.
        for (const char* name : {"QEN_PROBE_DLLMAIN_FAIL", "QEN_PROBE_INIT_ANSWER", "QEN_PROBE_STAY_LOCKED",
                                 "QEN_PROBE_KEEP_CLASS"})
            unsetenv(name);
        loaderLogClear();
    }
    void TearDown() override
    {
        // Leave nothing loaded for the next case when all cases share one process.
        unsetenv("QEN_PROBE_STAY_LOCKED");
        // A locked module refuses to unload, so the lock goes first. The switch does not matter
        // for this; the lock was left during the init message.
        if (void* appId = probeAppId())
            acrxUnlockApplication(appId);
        for (const std::wstring& name : acrxDynamicLinker->loadedModules())
            acrxDynamicLinker->unloadModule(name.c_str(), false);
    }
    AcRxDynamicLinker* linker = acrxDynamicLinker;
};

}  // namespace

TEST_F(Loader, LoadsInitialisesUnloadsAndLoadsAgain)
{
    // Static objects are built only when the file is mapped, so a probe left over from elsewhere
    // would spoil the log expected below.
    ASSERT_FALSE(isMapped(kProbe));
    // The wide error text is narrowed for the gtest message, which is built only when the load
    // fails.
    ASSERT_TRUE(linker->loadModule(wide(kProbe).c_str(), false)) << std::string(linker->lastErrorText(), linker->lastErrorText() + wcslen(linker->lastErrorText()));
    // Static objects first, then DllMain with the module's own instance, then the init message.
    EXPECT_EQ(takeLog(), "probe:static probe:attach probe:init");
    EXPECT_TRUE(linker->isModuleLoaded(wide(kProbe).c_str()));
    // A bare file name finds the module too, and letter case does not count.
    EXPECT_TRUE(linker->isModuleLoaded(L"loaderprobe_2K25x64.DBX"));
    EXPECT_FALSE(linker->isModuleLoaded(L"LoaderDependent_2k25x64.dbx"));
    EXPECT_EQ(linker->loadedModules(), std::vector<std::wstring>{wide(kProbe)});
    // The probe unlocks itself and registers as MDI aware while it handles the init message, which
    // gives this answer and the next.
    EXPECT_FALSE(acrxApplicationIsLocked(wide(kProbe).c_str()));
    EXPECT_TRUE(acrxIsAppMDIAware(L"LoaderProbe_2k25x64.dbx"));
    EXPECT_EQ(linker->moduleFileName(probeAppId()), wide(kProbe));

    AcRxClass* cls = acrxFindAcRxClass(L"ProbeObject");
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->module(), baseOf(kProbe));
    EXPECT_EQ(std::wstring(cls->dxfName()), L"PROBEOBJECT");

    // Loading a loaded module again changes nothing.
    EXPECT_TRUE(linker->loadModule(wide(kProbe).c_str(), false));
    EXPECT_EQ(takeLog(), "");

    linker->sendMessageToAll(AcRx::kLoadDwgMsg, nullptr);
    EXPECT_EQ(takeLog(), "probe:loadDwg");

    ASSERT_TRUE(linker->unloadModule(wide(kProbe).c_str(), false));
    // The unload message comes while the module is still whole, then DllMain's detach, then the
    // static destructors. This mirrors the order of loading.
    EXPECT_EQ(takeLog(), "probe:unload probe:detach probe:~static");
    EXPECT_FALSE(isMapped(kProbe));
    EXPECT_EQ(acrxFindAcRxClass(L"ProbeObject"), nullptr);
    EXPECT_FALSE(linker->isModuleLoaded(wide(kProbe).c_str()));
    // Unloading a module that is no longer loaded is answered with false.
    EXPECT_FALSE(linker->unloadModule(wide(kProbe).c_str(), false));

    // Again, by its Windows-form path: static objects and class are made anew.
    std::wstring windowsPath = qenwin::toWindowsPath(kProbe);
    ASSERT_TRUE(linker->loadModule(windowsPath.c_str(), false));
    EXPECT_EQ(takeLog(), "probe:static probe:attach probe:init");
    EXPECT_NE(acrxFindAcRxClass(L"ProbeObject"), nullptr);
    // Loaded by its Windows path, the module is still found by its native path.
    EXPECT_TRUE(linker->isModuleLoaded(wide(kProbe).c_str()));
    ASSERT_TRUE(linker->unloadModule(windowsPath.c_str(), false));
    EXPECT_FALSE(isMapped(kProbe));
}

TEST_F(Loader, LockedModuleStaysLoaded)
{
    // With this switch the probe skips the unlock in its init message, so the lock it was loaded
    // with stays.
    setenv("QEN_PROBE_STAY_LOCKED", "1", 1);
    ASSERT_TRUE(linker->loadModule(wide(kProbe).c_str(), false));
    EXPECT_TRUE(acrxApplicationIsLocked(wide(kProbe).c_str()));
    EXPECT_FALSE(linker->unloadModule(wide(kProbe).c_str(), false));
    EXPECT_NE(std::wstring(linker->lastErrorText()).find(L"locked"), std::wstring::npos);
    EXPECT_TRUE(isMapped(kProbe));
    // Drops the load events, so that the last comparison sees the unload alone.
    takeLog();

    void* appId = probeAppId();
    ASSERT_NE(appId, nullptr);
    EXPECT_TRUE(acrxUnlockApplication(appId));
    // Locking again after an unlock must block the unload as the first lock did.
    EXPECT_TRUE(acrxLockApplication(appId));
    EXPECT_FALSE(linker->unloadModule(wide(kProbe).c_str(), false));
    EXPECT_TRUE(acrxUnlockApplication(appId));
    EXPECT_TRUE(linker->unloadModule(wide(kProbe).c_str(), false));
    EXPECT_EQ(takeLog(), "probe:unload probe:detach probe:~static");

    // The address of a local variable is no application id, so both calls must refuse it.
    int unknown = 0;
    EXPECT_FALSE(acrxUnlockApplication(&unknown));
    EXPECT_FALSE(acrxRegisterAppMDIAware(&unknown));
}

TEST_F(Loader, LiveObjectsOfItsClassesKeepTheModule)
{
    ASSERT_TRUE(linker->loadModule(wide(kProbe).c_str(), false));
    AcRxClass* cls = acrxFindAcRxClass(L"ProbeObject");
    ASSERT_NE(cls, nullptr);
    AcRxObject* object = cls->create();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->isA(), cls);
    // The count is raised by hand, and must be lowered again before the module can go.
    cls->addLiveObject();

    EXPECT_FALSE(linker->unloadModule(wide(kProbe).c_str(), false));
    EXPECT_NE(std::wstring(linker->lastErrorText()).find(L"ProbeObject"), std::wstring::npos);
    EXPECT_TRUE(linker->isModuleLoaded(wide(kProbe).c_str()));
    // The refusal comes before the unload message, so the module is not told to clean up while it
    // has to go on working.
    EXPECT_EQ(std::string(loaderLogText()).find("probe:unload"), std::string::npos);

    cls->releaseLiveObject();
    // The object's code lies in the module, so it has to be deleted while the file is still
    // mapped.
    delete object;
    EXPECT_TRUE(linker->unloadModule(wide(kProbe).c_str(), false));
    EXPECT_FALSE(isMapped(kProbe));
}

TEST_F(Loader, RefusedInitialisationClosesTheFileAndDropsItsClasses)
{
    // The probe returns this number from its init message, after it has registered its class.
    setenv("QEN_PROBE_INIT_ANSWER", "3", 1);
    EXPECT_FALSE(linker->loadModule(wide(kProbe).c_str(), false));
    EXPECT_NE(std::wstring(linker->lastErrorText()).find(L"3"), std::wstring::npos);
    // There is no probe:unload here: a module that refused gets no unload message. The probe's own
    // class removal therefore does not run, and the linker has to drop the class.
    EXPECT_EQ(takeLog(), "probe:static probe:attach probe:init probe:detach probe:~static");
    EXPECT_FALSE(isMapped(kProbe));
    EXPECT_FALSE(linker->isModuleLoaded(wide(kProbe).c_str()));
    // The class it registered before refusing would point into the closed file.
    EXPECT_EQ(acrxFindAcRxClass(L"ProbeObject"), nullptr);
}

TEST_F(Loader, DllMainAnsweringFalseRefusesTheModule)
{
    setenv("QEN_PROBE_DLLMAIN_FAIL", "1", 1);
    EXPECT_FALSE(linker->loadModule(wide(kProbe).c_str(), false));
    EXPECT_NE(std::wstring(linker->lastErrorText()).find(L"DllMain"), std::wstring::npos);
    std::string log = takeLog();
    // A false answer from DllMain stops the load before the entry point is called.
    EXPECT_EQ(log.find("probe:init"), std::string::npos) << log;
    EXPECT_FALSE(isMapped(kProbe));
    EXPECT_TRUE(linker->loadedModules().empty());
}

TEST_F(Loader, ClassLeftRegisteredIsRemovedWithTheModule)
{
    // The probe now leaves its class registered on unload, so only the linker can remove it.
    setenv("QEN_PROBE_KEEP_CLASS", "1", 1);
    ASSERT_TRUE(linker->loadModule(wide(kProbe).c_str(), false));
    ASSERT_TRUE(linker->unloadModule(wide(kProbe).c_str(), false));
    EXPECT_FALSE(isMapped(kProbe));
    EXPECT_EQ(acrxFindAcRxClass(L"ProbeObject"), nullptr);
    // And it can come back.
    ASSERT_TRUE(linker->loadModule(wide(kProbe).c_str(), false));
    // The case ends with the module loaded, and TearDown unloads it.
    EXPECT_NE(acrxFindAcRxClass(L"ProbeObject"), nullptr);
}

TEST_F(Loader, DependentModuleBringsItsDependencyEachWithItsOwnDllMain)
{
    ASSERT_TRUE(linker->loadModule(wide(kDependent).c_str(), false));
    // The system loader maps the probe first because the dependent module links it. The 42 comes
    // from probeAnswer, so the call across modules works. A DllMain given the wrong instance would
    // log attach:foreign instead.
    EXPECT_EQ(takeLog(), "probe:static probe:attach dependent:static dependent:attach dependent:init:42");
    // The dependency is mapped but is no loaded application of its own.
    EXPECT_TRUE(isMapped(kProbe));
    EXPECT_FALSE(linker->isModuleLoaded(wide(kProbe).c_str()));

    ASSERT_TRUE(linker->loadModule(wide(kProbe).c_str(), false));
    // Static objects and DllMain had their turn when the file was mapped as a dependency, so only
    // the init message is left.
    EXPECT_EQ(takeLog(), "probe:init");

    // Unloading the dependency first leaves its file in place for the other module.
    ASSERT_TRUE(linker->unloadModule(wide(kProbe).c_str(), false));
    EXPECT_EQ(takeLog(), "probe:unload");
    EXPECT_TRUE(isMapped(kProbe));

    ASSERT_TRUE(linker->unloadModule(wide(kDependent).c_str(), false));
    // The dependent module goes first and the probe after it, the reverse of loading. The probe
    // detaches only now, when its last user is gone.
    EXPECT_EQ(takeLog(), "dependent:unload dependent:detach dependent:~static probe:detach probe:~static");
    EXPECT_FALSE(isMapped(kDependent));
    EXPECT_FALSE(isMapped(kProbe));
}

TEST_F(Loader, RefusesWhatIsNoModule)
{
    // A path to refuse, and a piece of text that the error must contain.
    struct Case {
        std::string path;
        const wchar_t* reason;
    };
    // A module file of the other release is refused before it is opened.
    std::filesystem::path otherRelease = qentest::testPath("LoaderProbe_2k21x64.dbx");
    // The copy has the probe's own content, so only its name can be the cause of the refusal.
    // copy_file throws when the target exists, so the path must be unused.
    std::filesystem::copy_file(kProbe, otherRelease);
    // The log library is a real shared library without the entry point, and a folder is reported
    // like a missing file.
    const Case cases[] = {
        {otherRelease.string(), L"another release"},
        {kDir + "/Missing_2k25x64.dbx", L"file not found"},
        {kDir + "/libloaderlog.so", L"acrxEntryPoint"},
        {kDir, L"file not found"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(linker->loadModule(wide(c.path).c_str(), false)) << c.path;
        EXPECT_NE(std::wstring(linker->lastErrorText()).find(c.reason), std::wstring::npos) << c.path;
    }
    // A bare name is looked for beside the host library, never in the current folder.
    const std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(kDir);
    // The file does exist in the current folder now, so a load that looked there would succeed. A
    // failed EXPECT does not leave the test, so the old folder is restored either way.
    EXPECT_FALSE(linker->loadModule(L"LoaderProbe_2k25x64.dbx", false));
    std::filesystem::current_path(cwd);
    EXPECT_FALSE(linker->loadModule(nullptr, false));
    EXPECT_FALSE(linker->loadModule(L"", false));
    EXPECT_TRUE(linker->loadedModules().empty());
    EXPECT_FALSE(isMapped(otherRelease.string()));
}

namespace {

// Notes each module about to be closed and whether its file was still mapped then.
class UnloadWatch : public AcRxDLinkerReactor {
public:
    void rxAppWillBeUnloaded(const ACHAR* moduleName) override
    {
        names.push_back(moduleName);
        // Looks at the probe's file whichever module is named, which is enough while only the
        // probe is loaded.
        stillMapped.push_back(isMapped(kProbe));
        // Removing itself from inside the callback checks that the linker copes with a reactor
        // list that changes while it is notifying.
        if (removeSelf)
            acrxDynamicLinker->removeReactor(this);
    }
    std::vector<std::wstring> names;
    std::vector<bool> stillMapped;
    bool removeSelf = false;
};

}  // namespace

TEST_F(Loader, ReactorsHearOfAModuleBeforeItsFileIsClosed)
{
    UnloadWatch watch;
    UnloadWatch once;
    once.removeSelf = true;
    linker->addReactor(&watch);
    // Added twice on purpose: the single name expected after the unload shows that it is notified
    // once.
    linker->addReactor(&watch);
    linker->addReactor(&once);
    ASSERT_TRUE(linker->loadModule(wide(kProbe).c_str(), false));
    EXPECT_TRUE(watch.names.empty());
    ASSERT_TRUE(linker->unloadModule(wide(kProbe).c_str(), false));
    EXPECT_EQ(watch.names, std::vector<std::wstring>{wide(kProbe)});
    EXPECT_EQ(watch.stillMapped, std::vector<bool>{true});
    EXPECT_EQ(once.names.size(), 1u);

    // A refused unload says nothing; a refused initialisation closes the file too.
    setenv("QEN_PROBE_STAY_LOCKED", "1", 1);
    ASSERT_TRUE(linker->loadModule(wide(kProbe).c_str(), false));
    EXPECT_FALSE(linker->unloadModule(wide(kProbe).c_str(), false));
    EXPECT_EQ(watch.names.size(), 1u);
    acrxUnlockApplication(probeAppId());
    unsetenv("QEN_PROBE_STAY_LOCKED");
    ASSERT_TRUE(linker->unloadModule(wide(kProbe).c_str(), false));
    setenv("QEN_PROBE_INIT_ANSWER", "3", 1);
    EXPECT_FALSE(linker->loadModule(wide(kProbe).c_str(), false));
    // Three notices: the first unload, the unload after unlocking, and the refused initialisation.
    // The refused unload added none.
    EXPECT_EQ(watch.names.size(), 3u);
    EXPECT_EQ(once.names.size(), 1u);
    // The linker holds the address of a local that is about to end. The other reactor has already
    // removed itself.
    linker->removeReactor(&watch);
}
