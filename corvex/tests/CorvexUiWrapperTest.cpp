// Late binding of the user-interface module's and the host core's functions, against fake
// user-interface modules: CorvexUi (everything but the object-snap value) and its fallback
// HalvikUi (the object-snap value and a few functions both have).
#include "corvex/framework/CorvexUiWrapper.h"

#include "FakeUiRecord.h"

#include <acad/AcApDocManager.h>
#include <acad/AcRxDynamicLinker.h>
#include <acad/acedViewport.h>
#include <win/Module.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>
#include <qentest/RunPath.h>

namespace {

// Checks how CorvexUiWrapper finds functions in modules loaded at run time, and what it answers
// without them. A test loads the fake modules it needs, calls the wrapper's static functions and
// compares the results with the module's FakeUiRecord, which holds the arguments received and the
// values to return. The wrapper remembers what it found and also what it missed, so the order of
// loading and calling is part of what is tested. Calling unregister before and after each test
// keeps these memories from passing to the next.
class CorvexUiWrapperTest : public ::testing::Test {
protected:
    void SetUp() override { CorvexUiWrapper::unregister(); }

    void TearDown() override
    {
        // The user-interface module forgets Corvex's bindings before it unloads.
        CorvexUiWrapper::unregister();
        // One FreeLibrary for each LoadLibraryA in load, and only after unregister, so the wrapper
        // holds no function of a module that is going away.
        for (HMODULE module : loaded_)
            FreeLibrary(module);
    }

    // Gets the record through a function the module exports. The reference comes from the module,
    // so it is for use only until TearDown frees it.
    FakeUiRecord& load(const char* path)
    {
        const HMODULE module = LoadLibraryA(path);
        EXPECT_NE(module, nullptr) << path;
        loaded_.push_back(module);
        auto record = reinterpret_cast<FakeUiRecordFunction>(GetProcAddress(module, "fakeUiRecord"));
        EXPECT_NE(record, nullptr);
        return *record();
    }

    FakeUiRecord& loadUi() { return load(QEN_FAKE_CORVEXUI_MODULE); }
    FakeUiRecord& loadFallback() { return load(QEN_FAKE_HALVIKUI_MODULE); }

    std::vector<HMODULE> loaded_;
};

TEST_F(CorvexUiWrapperTest, WithoutUiModulesEveryFunctionGivesItsFixedAnswer)
{
    // The text shows that a conversion without a module leaves the buffer as it is and does not
    // even empty it.
    char buffer[64] = "untouched";
    EXPECT_EQ(CorvexUiWrapper::getOrthomode(), 1);
    EXPECT_EQ(CorvexUiWrapper::getOsnapVal(), 1);
    EXPECT_EQ(CorvexUiWrapper::getUcsIcon(), 1);
    EXPECT_FALSE(CorvexUiWrapper::isAnschlussOsnapActive());
    EXPECT_EQ(CorvexUiWrapper::getViewDir(), AcGeVector3d::kZAxis);
    const AcGePlane ucs = CorvexUiWrapper::getUCS();
    EXPECT_EQ(ucs.pointOnPlane(), AcGePoint3d::kOrigin);
    EXPECT_EQ(ucs.normal(), AcGeVector3d::kZAxis);
    EXPECT_EQ(CorvexUiWrapper::qenAcdbAngToS(1.0, 2, 3, buffer), -5001);
    EXPECT_EQ(CorvexUiWrapper::qenAcdbRToS(1.0, 2, 3, buffer), -5001);
    EXPECT_STREQ(buffer, "untouched");
    EXPECT_EQ(CorvexUiWrapper::acedGetVarDouble(L"LTSCALE"), 0.0);
    EXPECT_EQ(CorvexUiWrapper::activateAnschlussOsnap(true, nullptr, true, true, true), -1);
    // The setters do nothing.
    CorvexUiWrapper::setOrthomode(0);
    CorvexUiWrapper::setOsnapVal(0);
    CorvexUiWrapper::setUcsIcon(0);
    CorvexUiWrapper::deActivateAnschlussOsnap(2);
    CorvexUiWrapper::setUCS(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis);
    // Still 1 after setOrthomode(0): the wrapper keeps no value of its own that a setter could
    // change.
    EXPECT_EQ(CorvexUiWrapper::getOrthomode(), 1);
    EXPECT_FALSE(CorvexUiWrapper::isUiModuleAvailable());
}

TEST_F(CorvexUiWrapperTest, UiModuleFunctionsAreBoundAndCorvexRegistersOnce)
{
    // Loaded before the first call to the wrapper, because a name asked for earlier would stay
    // unbound.
    FakeUiRecord& ui = loadUi();
    EXPECT_TRUE(CorvexUiWrapper::isUiModuleAvailable());
    // The search for the module registers Corvex as a side effect, handing over Corvex's own
    // module handle.
    EXPECT_EQ(ui.registerCalls, 1);
    EXPECT_EQ(ui.registeredInstance, GetModuleHandleW(L"Corvex_2k25x64.dbx"));

    CorvexUiWrapper::setOrthomode(3);
    EXPECT_EQ(CorvexUiWrapper::getOrthomode(), 3);
    CorvexUiWrapper::setUcsIcon(0);
    EXPECT_EQ(CorvexUiWrapper::getUcsIcon(), 0);
    EXPECT_TRUE(CorvexUiWrapper::isAnschlussOsnapActive());

    EXPECT_EQ(CorvexUiWrapper::getViewDir(), AcGeVector3d(0, -1, 0));
    // Callers of getViewDir give no argument; the wrapper adds this 1 itself.
    EXPECT_EQ(ui.viewDirArgument, 1);
    EXPECT_EQ(CorvexUiWrapper::getUCS().pointOnPlane(), AcGePoint3d(1, 2, 3));

    char buffer[64] = {};
    EXPECT_EQ(CorvexUiWrapper::qenAcdbRToS(1.25, 2, 3, buffer), 5100);
    // The fake writes its arguments into the text: 2 after the name, then 1.25 with three
    // decimals. Swapped arguments would give another text.
    EXPECT_STREQ(buffer, "real2:1.250");
    EXPECT_EQ(CorvexUiWrapper::qenAcdbAngToS(0.5, 1, 2, buffer), 5100);
    EXPECT_STREQ(buffer, "ang1:0.50");
    EXPECT_EQ(CorvexUiWrapper::acedGetVarDouble(L"LTSCALE"), 2.5);

    // Merely an address to recognize: it is compared as a pointer and not read as a connection
    // here.
    const auto* end = reinterpret_cast<const QenAnschluss*>(&ui);
    // The alternating flags show whether the four keep their order around the pointer, which
    // stands between the first and the second.
    EXPECT_EQ(CorvexUiWrapper::activateAnschlussOsnap(true, end, false, true, false), 4);
    EXPECT_EQ(ui.activateEnd, static_cast<const void*>(end));
    EXPECT_TRUE(ui.activateArguments[0]);
    EXPECT_FALSE(ui.activateArguments[1]);
    EXPECT_TRUE(ui.activateArguments[2]);
    EXPECT_FALSE(ui.activateArguments[3]);
    CorvexUiWrapper::deActivateAnschlussOsnap(7);
    EXPECT_EQ(ui.deActivateMode, 7);

    // Found once: later bindings do not register again.
    EXPECT_EQ(ui.registerCalls, 1);
}

TEST_F(CorvexUiWrapperTest, SetUcsAddsTheZAxisAsCrossProduct)
{
    FakeUiRecord& ui = loadUi();
    // The expected z is x cross y. The last case gives the axes in the opposite order, Y x X = -Z,
    // so a wrapper that swapped the factors or assumed a fixed z would fail.
    const struct {
        AcGeVector3d x, y, z;
    } cases[] = {
        {AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, AcGeVector3d(0, 0, 1)},
        {AcGeVector3d::kYAxis, AcGeVector3d::kZAxis, AcGeVector3d(1, 0, 0)},
        {AcGeVector3d::kYAxis, AcGeVector3d::kXAxis, AcGeVector3d(0, 0, -1)},
    };
    for (const auto& c : cases) {
        CorvexUiWrapper::setUCS(AcGePoint3d(4, 5, 6), c.x, c.y);
        // Row 0 holds the origin, rows 1 and 2 the axes as given, and row 3 the axis the wrapper
        // has computed.
        const double* z = ui.ucs[3];
        EXPECT_EQ(AcGeVector3d(z[0], z[1], z[2]), c.z);
        EXPECT_EQ(AcGePoint3d(ui.ucs[0][0], ui.ucs[0][1], ui.ucs[0][2]), AcGePoint3d(4, 5, 6));
        EXPECT_EQ(AcGeVector3d(ui.ucs[1][0], ui.ucs[1][1], ui.ucs[1][2]), c.x);
        EXPECT_EQ(AcGeVector3d(ui.ucs[2][0], ui.ucs[2][1], ui.ucs[2][2]), c.y);
    }
    EXPECT_EQ(ui.setUcsCalls, 3);
}

TEST_F(CorvexUiWrapperTest, NameMissingFromTheUiModuleComesFromTheFallback)
{
    FakeUiRecord& ui = loadUi();
    FakeUiRecord& fallback = loadFallback();
    // Differs from the 5 that the fallback gives when it is alone, so the answer tells which
    // module was called.
    ui.orthomode = 3;

    // The search runs for each name separately, so both modules can serve side by side: this name
    // comes from the fallback, the others from the user-interface module.
    CorvexUiWrapper::setOsnapVal(9);
    EXPECT_EQ(fallback.osnapVal, 9);
    EXPECT_EQ(ui.osnapVal, 0);
    EXPECT_EQ(CorvexUiWrapper::getOsnapVal(), 9);
    // Where both have it, the user-interface module's function is taken.
    EXPECT_EQ(CorvexUiWrapper::getOrthomode(), 3);
    // Only the user-interface module is told about Corvex.
    EXPECT_EQ(ui.registerCalls, 1);
    EXPECT_EQ(fallback.registerCalls, 0);
}

TEST_F(CorvexUiWrapperTest, FallbackAloneServesWhatItHasAndTheRestKeepsItsDefaults)
{
    FakeUiRecord& fallback = loadFallback();
    // The fallback does not count as the user-interface module although its functions are used,
    // and so it is not told about Corvex either.
    EXPECT_FALSE(CorvexUiWrapper::isUiModuleAvailable());
    EXPECT_EQ(CorvexUiWrapper::getOrthomode(), 5);
    EXPECT_TRUE(CorvexUiWrapper::isAnschlussOsnapActive());
    // From here on come names the fallback lacks, answered as if no module were loaded.
    EXPECT_EQ(CorvexUiWrapper::getViewDir(), AcGeVector3d::kZAxis);
    EXPECT_EQ(CorvexUiWrapper::getUcsIcon(), 1);
    EXPECT_EQ(fallback.registerCalls, 0);
}

TEST_F(CorvexUiWrapperTest, FailedNameStaysUnboundUntilUnregister)
{
    // Asked while no module is loaded, so the miss is remembered under this name. Binding by the
    // decorated name meets the same remembered miss.
    EXPECT_EQ(CorvexUiWrapper::getOrthomode(), 1);
    EXPECT_EQ(CorvexUiWrapper::bindUiFunction(L"?getOrthomode@@YAHXZ"), nullptr);

    FakeUiRecord& ui = loadUi();
    // 3 and 4 both differ from the fixed answer 1, so each result shows whether the module was
    // reached.
    ui.orthomode = 3;
    ui.ucsIcon = 4;
    // The failed name is not tried again; a name not asked for yet finds the module.
    EXPECT_EQ(CorvexUiWrapper::getOrthomode(), 1);
    EXPECT_EQ(CorvexUiWrapper::bindUiFunction(L"?getOrthomode@@YAHXZ"), nullptr);
    EXPECT_EQ(CorvexUiWrapper::getUcsIcon(), 4);
    // Finding the module for another name in between does not clear the earlier miss.
    EXPECT_EQ(CorvexUiWrapper::getOrthomode(), 1);

    // Drops the misses together with the bindings, so the next call searches again.
    CorvexUiWrapper::unregister();
    EXPECT_EQ(CorvexUiWrapper::getOrthomode(), 3);
    EXPECT_NE(CorvexUiWrapper::bindUiFunction(L"?getOrthomode@@YAHXZ"), nullptr);
}

TEST_F(CorvexUiWrapperTest, AvailabilityIsSearchedOnceUntilUnregister)
{
    // The negative answer is remembered as well, so the module loaded next stays unseen and gets
    // no registration.
    EXPECT_FALSE(CorvexUiWrapper::isUiModuleAvailable());
    FakeUiRecord& ui = loadUi();
    EXPECT_FALSE(CorvexUiWrapper::isUiModuleAvailable());
    EXPECT_EQ(ui.registerCalls, 0);

    CorvexUiWrapper::unregister();
    EXPECT_TRUE(CorvexUiWrapper::isUiModuleAvailable());
    EXPECT_EQ(ui.registerCalls, 1);
}

TEST_F(CorvexUiWrapperTest, UntranslatableOrUnknownNamesBindNothing)
{
    // With the module loaded, a null result is due to the name and not to a missing module.
    loadUi();
    // In turn a well-formed name the module lacks, a template's name, a name that breaks off after
    // its return type, and an empty one.
    for (const wchar_t* name : {L"?noSuchFunction@@YAHXZ", L"??$max@H@@YAHHH@Z", L"?broken@@YAH", L""})
        EXPECT_EQ(CorvexUiWrapper::bindUiFunction(name), nullptr) << name;
    EXPECT_EQ(CorvexUiWrapper::bindUiFunction(nullptr), nullptr);
}

TEST_F(CorvexUiWrapperTest, HostCoreFunctionsComeFromTheLoadedHost)
{
    ASSERT_EQ(acDocManager->appContextNewDocument(nullptr), Acad::eOk);
    AcApDocument* doc = acDocManager->curDocument();
    ASSERT_NE(doc, nullptr);

    // Asked directly from the host, so the wrapper must return this same id and not merely some
    // fixed answer.
    const AcDbObjectId active = ::acedActiveViewportId();
    EXPECT_FALSE(active.isNull());
    EXPECT_EQ(CorvexUiWrapper::acedActiveViewportId(), active);
    CorvexUiWrapper::acedVports2VportTableRecords();
    EXPECT_NE(CorvexUiWrapper::bindHostFunction(L"?acedVports2VportTableRecords@@YA?AW4ErrorStatus@Acad@@XZ"),
              nullptr);
    // The UI search has nothing to do with the host core.
    EXPECT_FALSE(CorvexUiWrapper::isUiModuleAvailable());

    EXPECT_EQ(acDocManager->closeDocument(doc), Acad::eOk);
    // With its only document closed the host has no active viewport, and the wrapper must pass
    // that on as a null id.
    EXPECT_TRUE(CorvexUiWrapper::acedActiveViewportId().isNull());
}

TEST_F(CorvexUiWrapperTest, AUiModuleTheLoaderUnloadsIsForgotten)
{
    const std::wstring path(QEN_FAKE_CORVEXUI_MODULE, QEN_FAKE_CORVEXUI_MODULE + std::strlen(QEN_FAKE_CORVEXUI_MODULE));
    // Loaded through the linker and not through load, so it is missing from loaded_ and TearDown
    // does not free it a second time.
    ASSERT_TRUE(acrxDynamicLinker->loadModule(path.c_str(), false));
    EXPECT_TRUE(CorvexUiWrapper::isUiModuleAvailable());
    CorvexUiWrapper::setOrthomode(3);
    EXPECT_EQ(CorvexUiWrapper::getOrthomode(), 3);

    // The test does not call unregister here, so the wrapper has to drop its bindings on its own;
    // a kept pointer would lead into code no longer in memory.
    ASSERT_TRUE(acrxDynamicLinker->unloadModule(path.c_str(), false));
    // Also shows that the wrapper holds no reference that keeps the module loaded, without which
    // the checks below would prove nothing.
    ASSERT_EQ(GetModuleHandleW(path.c_str()), nullptr) << "the file is closed";
    // Nothing of it is called: the fixed answers again.
    EXPECT_FALSE(CorvexUiWrapper::isUiModuleAvailable());
    EXPECT_EQ(CorvexUiWrapper::getOrthomode(), 1);
}

}  // namespace
