// Real module files through the host's loader: Corvex itself, a base module, a trade module
// deriving from it, and a trade module whose initialisation fails.
#include "corvex/framework/qenBauteilKlassifizierung.h"
#include "corvex/tests/modules/log/TestLog.h"

#include <acad/AcDbEntity.h>
#include <acad/AcHostRelease.h>
#include <acad/AcRxDynamicLinker.h>
#include <mfc/AfxExtension.h>
#include <win/Module.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>
#include <qentest/RunPath.h>

namespace {

// The module paths are supplied as macros. The trade module links the base module, so loading
// kTrade alone also maps the file of kBase.
const std::wstring kBase = QEN_TEST_BASE_MODULE;
const std::wstring kTrade = QEN_TEST_TRADE_MODULE;
const std::wstring kInitFails = QEN_TEST_INITFAILS_MODULE;

// Turns each wide character into one char without any encoding step, which suits ASCII paths and
// names.
std::string narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// Whether the file is still mapped (the handle is given back at once).
bool fileLoaded(const std::wstring& path)
{
    // RTLD_NOLOAD maps nothing: it gives a handle only if the file is already in the process. That
    // handle still counts as a reference, so without the dlclose the check itself would keep the
    // file mapped and spoil later checks.
    void* handle = dlopen(narrow(path).c_str(), RTLD_NOLOAD | RTLD_LAZY);
    if (handle != nullptr)
        dlclose(handle);
    return handle != nullptr;
}

bool registered(const wchar_t* name) { return acrxFindAcRxClass(name) != nullptr; }

// Looks for a whole entry such as "trade:initApp", not a part of one. The list is held in a local
// so that begin and end belong to the same vector.
bool noted(const std::string& entry)
{
    const std::vector<std::string> notes = corvextest::notes();
    return std::find(notes.begin(), notes.end(), entry) != notes.end();
}

// Result of one classification query. The fields stay empty and answered stays false when no
// module's callback takes the entity.
struct Classification {
    bool answered = false;
    CString trade, partGroup, partType, subType, ifcEntity, ifcType, ifcPredefinedType;
};

// A null entity is passed on as it is; the tests use that to see whether a callback is still asked
// at all.
Classification classify(const AcDbEntity* entity)
{
    Classification c;
    c.answered = qenBauteilKlassifizierung::getTypeInfoFromEnt(entity, &c.trade, &c.partGroup, &c.partType,
                                                               &c.subType, &c.ifcEntity, &c.ifcType,
                                                               &c.ifcPredefinedType);
    return c;
}

// Creates the object through the class registry, as the test has no link to the module's types.
// The result is null if the name is not registered. The caller owns the object and must destroy it
// before unloading the module that holds its code.
std::unique_ptr<AcDbEntity> create(const wchar_t* className)
{
    const AcRxClass* cls = acrxFindAcRxClass(className);
    return std::unique_ptr<AcDbEntity>(cls != nullptr ? AcDbEntity::cast(cls->create()) : nullptr);
}

// Gives each test a clean start and end, since loader, class registry, notes and abort handler are
// shared by the whole process. Tests may leave modules loaded or stop at a failed ASSERT; TearDown
// unloads the rest and then checks that no class was left behind.
class ModuleLoading : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The host reports a class that a module left behind when its file went.
        ::testing::internal::CaptureStderr();
        corvextest::clearNotes();
        // Turns a host abort into an exception, so that it fails the running test with the host's
        // text.
        acrxSetAbortHandler([](const ACHAR* text) {
            throw std::runtime_error(std::string(text, text + std::char_traits<wchar_t>::length(text)));
        });
    }
    void TearDown() override
    {
        // The modules that depend on kBase go first and the base module last. Those a test has
        // already unloaded are skipped.
        for (const std::wstring& module : {kTrade, kInitFails, kBase}) {
            if (acrxDynamicLinker->isModuleLoaded(module.c_str()))
                acrxDynamicLinker->unloadModule(module.c_str(), false);
        }
        acrxSetAbortHandler({});
        // Capturing ends only after the unloading above, because that is when the host would write
        // its message about a class left behind.
        const std::string errors = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(errors.find("left class"), std::string::npos) << errors;
    }

    static bool load(const std::wstring& module) { return acrxDynamicLinker->loadModule(module.c_str(), false); }
    static bool unload(const std::wstring& module) { return acrxDynamicLinker->unloadModule(module.c_str(), false); }
};

}  // namespace

TEST_F(ModuleLoading, CorvexInitialisesAsAnUnlockedMdiAwareExtensionModule)
{
    // The file name carries a suffix that depends on the host release, so it is put together at
    // run time.
    const std::wstring corvex = L"Corvex" + std::wstring(acHostRelease().moduleSuffix);
    // Finds a module only if it is already in the process; it does not load one.
    HINSTANCE instance = GetModuleHandleW(corvex.c_str());
    ASSERT_NE(instance, nullptr);
    const std::vector<HMODULE> chain = qenmfc::extensionModules();
    EXPECT_NE(std::find(chain.begin(), chain.end(), instance), chain.end());

    // The loader is given the full path of the very file that is already mapped, so that it takes
    // over this instance.
    wchar_t path[MAX_PATH] = {};
    ASSERT_GT(GetModuleFileNameW(instance, path, MAX_PATH), 0u);
    ASSERT_TRUE(acrxDynamicLinker->loadModule(path, false)) << acrxDynamicLinker->lastErrorText();
    EXPECT_FALSE(acrxDynamicLinker->isApplicationLocked(path));
    EXPECT_TRUE(acrxDynamicLinker->isAppMDIAware(path));
    EXPECT_TRUE(acrxDynamicLinker->unloadModule(path, false)) << acrxDynamicLinker->lastErrorText();
}

// Only the trade module is loaded by request. Its leaf class needs its parents registered,
// although the base module that declares them never ran initApp, so the registration has to walk
// up the ancestors and stop there: the side object stays out.
TEST_F(ModuleLoading, TradeModuleRegistersTheAncestorsThatItsBaseModuleDeclares)
{
    ASSERT_TRUE(load(kTrade)) << acrxDynamicLinker->lastErrorText();
    EXPECT_TRUE(noted("trade:initApp"));
    EXPECT_FALSE(noted("base:initApp")) << "the base module came as a dependency and was not initialised";

    for (const wchar_t* name : {L"qenTestLeafEntity", L"qenTestMidEntity", L"qenTestBaseEntity"})
        EXPECT_TRUE(registered(name)) << name;
    EXPECT_FALSE(registered(L"qenTestSideObject")) << "no ancestor of the trade's classes";
    EXPECT_STREQ(acrxFindAcRxClass(L"qenTestLeafEntity")->myParent()->name(), L"qenTestMidEntity");

    ASSERT_TRUE(unload(kTrade));
    for (const wchar_t* name : {L"qenTestLeafEntity", L"qenTestMidEntity", L"qenTestBaseEntity"})
        EXPECT_FALSE(registered(name)) << name << ": only the trade module counted on it";
    EXPECT_FALSE(fileLoaded(kTrade));
    // The base file was held only by the trade module's link to it, so it goes as well.
    EXPECT_FALSE(fileLoaded(kBase));
}

// Both modules count on the mid and base entity classes here. Unloading the trade module takes
// away one count, so these classes stay until the base module goes too.
TEST_F(ModuleLoading, UnloadingTheTradeModuleKeepsTheBaseClasses)
{
    ASSERT_TRUE(load(kBase));
    ASSERT_TRUE(load(kTrade));
    ASSERT_TRUE(unload(kTrade));
    EXPECT_FALSE(fileLoaded(kTrade));
    EXPECT_FALSE(registered(L"qenTestLeafEntity"));
    for (const wchar_t* name : {L"qenTestMidEntity", L"qenTestBaseEntity", L"qenTestSideObject", L"qenTestSharedObject"})
        EXPECT_TRUE(registered(name)) << name;

    ASSERT_TRUE(unload(kBase));
    EXPECT_FALSE(fileLoaded(kBase));
    EXPECT_FALSE(registered(L"qenTestMidEntity") || registered(L"qenTestSharedObject"));
}

// The reverse order: unloading the base module succeeds, but its file stays mapped through the
// trade module's link. Classes that only the base module counted on go at once, while the
// ancestors of the leaf class stay until the trade module is unloaded.
TEST_F(ModuleLoading, BaseModuleUnloadedFirstKeepsWhatTheTradeModuleNeeds)
{
    ASSERT_TRUE(load(kBase));
    ASSERT_TRUE(load(kTrade));
    ASSERT_TRUE(unload(kBase));
    ASSERT_TRUE(fileLoaded(kBase)) << "the trade module links it";
    EXPECT_TRUE(registered(L"qenTestMidEntity") && registered(L"qenTestBaseEntity"));
    EXPECT_FALSE(registered(L"qenTestSideObject") || registered(L"qenTestSharedObject"));

    ASSERT_TRUE(unload(kTrade));
    EXPECT_FALSE(registered(L"qenTestMidEntity") || registered(L"qenTestBaseEntity"));
    EXPECT_FALSE(fileLoaded(kBase));
}

TEST_F(ModuleLoading, DeclaredAndDirectlyRegisteredClassIsRegisteredOnce)
{
    ASSERT_TRUE(load(kBase)) << acrxDynamicLinker->lastErrorText();
    const AcRxClass* shared = acrxFindAcRxClass(L"qenTestSharedObject");
    ASSERT_NE(shared, nullptr);
    int dwg = 0;
    int maintenance = 0;
    shared->getClassVersion(dwg, maintenance);
    EXPECT_EQ(dwg, acHostRelease().dwgVersion);
    EXPECT_EQ(maintenance, acHostRelease().maintenanceVersion);
    // A lookup by name returns one class even if there were two of that name, so the entries in
    // the full list are counted.
    const std::vector<AcRxClass*> classes = acrxClassList();
    EXPECT_EQ(std::count_if(classes.begin(), classes.end(),
                            [](const AcRxClass* cls) { return std::wstring(cls->name()) == L"qenTestSharedObject"; }),
              1);
}

TEST_F(ModuleLoading, UnloadedModuleLoadsAgainAndRegistersItsClassesAgain)
{
    // Several rounds show that an unload leaves nothing behind that would block or falsify the
    // next load.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(load(kTrade)) << acrxDynamicLinker->lastErrorText();
        std::unique_ptr<AcDbEntity> leaf = create(L"qenTestLeafEntity");
        ASSERT_NE(leaf, nullptr);
        EXPECT_STREQ(leaf->isA()->name(), L"qenTestLeafEntity");
        EXPECT_TRUE(classify(leaf.get()).answered);
        // The entity's destructor is code of the module, so the entity has to go before the
        // unload.
        leaf.reset();
        ASSERT_TRUE(unload(kTrade));
        EXPECT_FALSE(fileLoaded(kTrade));
        EXPECT_FALSE(registered(L"qenTestLeafEntity"));
    }
}

TEST_F(ModuleLoading, TradeModuleWhoseInitAppAnswers3IsRefusedWithoutInitAppMsg)
{
    // The base module is loaded separately first, so that counts taken by the failing module can
    // be told from its own.
    ASSERT_TRUE(load(kBase));
    EXPECT_FALSE(load(kInitFails));
    EXPECT_NE(std::wstring(acrxDynamicLinker->lastErrorText()).find(L"answered 3"), std::wstring::npos)
        << acrxDynamicLinker->lastErrorText();
    EXPECT_TRUE(noted("initfails:initApp"));
    EXPECT_FALSE(noted("initfails:initAppMsg"));
    EXPECT_FALSE(fileLoaded(kInitFails));

    // It registered its class and counted on the base module's before it failed: its class went
    // with it, the base module's stay for the base module alone.
    EXPECT_FALSE(registered(L"qenTestFailedEntity"));
    // If the failed module had not given back its counts, the two classes would still be
    // registered after this unload.
    ASSERT_TRUE(unload(kBase));
    EXPECT_FALSE(registered(L"qenTestMidEntity") || registered(L"qenTestBaseEntity"));

    // It registered a callback too: no question reaches its unloaded code.
    corvextest::clearNotes();
    // With no module left, a query must find no callback: no answer and no note.
    EXPECT_FALSE(classify(nullptr).answered);
    EXPECT_TRUE(corvextest::notes().empty());

    // Its entry point itself answers 3.
    void* handle = dlopen(narrow(kInitFails).c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    // Taken straight from the file, past the host's loader, so the return value is seen without
    // the loader's handling of it.
    auto entryPoint = reinterpret_cast<AcRxEntryPointFn>(dlsym(handle, "acrxEntryPoint"));
    ASSERT_NE(entryPoint, nullptr);
    EXPECT_EQ(entryPoint(AcRx::kInitAppMsg, nullptr), AcRx::kRetError);
    dlclose(handle);
    EXPECT_FALSE(fileLoaded(kInitFails));
}

// Callbacks are asked in load order until one answers. The base module takes the mid entity at
// once; for the leaf it is asked first, does not answer, and the trade module does, which the
// order of the notes shows.
TEST_F(ModuleLoading, ClassificationAsksTheModulesInTurnAndForgetsAnUnloadedOne)
{
    ASSERT_TRUE(load(kBase));
    ASSERT_TRUE(load(kTrade));

    std::unique_ptr<AcDbEntity> mid = create(L"qenTestMidEntity");
    std::unique_ptr<AcDbEntity> leaf = create(L"qenTestLeafEntity");
    ASSERT_TRUE(mid && leaf);

    corvextest::clearNotes();
    Classification c = classify(mid.get());
    EXPECT_TRUE(c.answered);
    EXPECT_EQ(c.trade, CString(L"Base"));
    EXPECT_EQ(corvextest::notes(), std::vector<std::string>{"base:classify"}) << "the first answer wins";

    corvextest::clearNotes();
    c = classify(leaf.get());
    EXPECT_TRUE(c.answered);
    EXPECT_EQ(c.trade, CString(L"Trade"));
    EXPECT_EQ(c.ifcEntity, CString(L"ifcFlowSegment"));
    EXPECT_EQ(c.ifcType, CString(L"ifcDuctSegmentType"));
    EXPECT_EQ(c.ifcPredefinedType, CString(L".RIGIDSEGMENT."));
    EXPECT_EQ(corvextest::notes(), (std::vector<std::string>{"base:classify", "trade:classify"}));

    // The way back from tags to numbers: the trade module's tags give 1, 2, 3, 4.
    int kind = 0, group = 0, type = 0, subType = 0;
    EXPECT_TRUE(qenBauteilKlassifizierung::getTypeInfoFromTags(L"Trade", L"Leaf", L"Straight", L"", kind,
                                                               group, type, subType));
    EXPECT_EQ((std::vector<int>{kind, group, type, subType}), (std::vector<int>{1, 2, 3, 4}));

    leaf.reset();
    ASSERT_TRUE(unload(kTrade));
    corvextest::clearNotes();
    EXPECT_TRUE(classify(mid.get()).answered);
    // The same tags find nothing once the trade module is gone, and the query adds no note, so the
    // list below holds just the entry from classifying mid.
    EXPECT_FALSE(qenBauteilKlassifizierung::getTypeInfoFromTags(L"Trade", L"Leaf", L"Straight", L"", kind,
                                                                group, type, subType));
    EXPECT_EQ(corvextest::notes(), std::vector<std::string>{"base:classify"});

    // Destroyed while the base module, which holds its code, is still loaded.
    mid.reset();
    ASSERT_TRUE(unload(kBase));
    corvextest::clearNotes();
    EXPECT_FALSE(classify(nullptr).answered);
    EXPECT_TRUE(corvextest::notes().empty());
}
