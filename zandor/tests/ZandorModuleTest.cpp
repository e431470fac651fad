// Loading the surface-heating module: its seven classes, the five views in their order, the
// layout's variable defaults, the modeller, class mismatches and unloading.
#include "ZandorTestFixture.h"

#include "zandor/display/qenDaemmFlaecheDispRep.h"
#include "zandor/display/qenEstrichFlaecheDispRep.h"
#include "zandor/display/qenPlatteMitSchraffDispRep.h"
#include "zandor/display/qenRohrVerlegungDispRep.h"

#include "corvex/display/QenAnschlussDispRep.h"
#include "corvex/display/QenDispRepMgr.h"
#include "halvik/QENTARVARS.h"

#include <acad/AcDbModeler.h>
#include <acad/AcRxClass.h>

#include <map>
#include <stdexcept>
#include <qentest/RunPath.h>

namespace {

// Class name to parent class and DXF name. The load test looks up each registered class here, and
// the unload test walks the whole table, so a new class of the module has to be entered.
const std::map<std::wstring, std::pair<std::wstring, std::wstring>> kClasses = {
    {L"qenDaemmFlaecheDispRep", {L"QenDbDispRep", L"qenDaemmFlaecheDispRep"}},
    {L"qenEstrichFlaecheDispRep", {L"QenDbDispRep", L"qenEstrichFlaecheDispRep"}},
    {L"qenPlatteMitSchraffDispRep", {L"QenDbDispRep", L"qenPlatteMitSchraffDispRep"}},
    {L"qenRohrVerlegungDispRep", {L"QenDbDispRep", L"qenRohrVerlegungDispRep"}},
    {L"qenDbIsoArea", {L"qenDbBaseArea", L"QENDBISOAREA"}},
    {L"qenDbPipeArea", {L"qenDbBaseArea", L"QENDBPIPEAREA"}},
    {L"qenDbVerlegePlatteArea", {L"qenDbBaseArea", L"qenDbVerlegePlatteArea"}}};

// (view key, representation class) of an entity class, in registration order.
std::vector<std::pair<std::wstring, std::wstring>> viewsOf(AcRxClass* entityClass)
{
    std::vector<std::pair<std::wstring, std::wstring>> views;
    // A class without registered views has no info and gives an empty list.
    if (const dispRepClassInfo* info = QenDispRepMgr::instance()->classInfo(entityClass)) {
        // Views and representation instances are parallel lists, matched by index; stopping at the
        // shorter one avoids reading past the end.
        for (std::size_t i = 0; i < info->views.size() && i < info->instances.size(); ++i)
            views.emplace_back(info->views[i]->key.GetString(), info->instances[i]->isA()->name());
    }
    return views;
}

}  // namespace

TEST_F(ZandorTest, LoadingRegistersTheSevenClassesUnderTheirDxfNames)
{
    int classes = 0;
    for (const AcRxClass* cls : acrxClassList()) {
        // The list holds the classes of all loaded modules, and some have no application name, so
        // null is tested before the string is built.
        if (cls->appName() == nullptr || std::wstring(cls->appName()) != L"qeNtar Zandor surface heating")
            continue;
        ++classes;
        const auto it = kClasses.find(cls->name());
        // Has to stop the test, since the iterator is dereferenced next.
        ASSERT_NE(it, kClasses.end()) << cls->name();
        EXPECT_EQ(std::wstring(cls->myParent()->name()), it->second.first);
        EXPECT_EQ(std::wstring(cls->dxfName()), it->second.second);
        int dwg = 0, maintenance = -1;
        cls->getClassVersion(dwg, maintenance);
        EXPECT_EQ(dwg, 25);
        EXPECT_EQ(maintenance, 0);
        EXPECT_EQ(cls->proxyFlags(), AcDb::kEraseAllowed);
    }
    // The lookup alone would not notice a class that failed to register; the count does.
    EXPECT_EQ(classes, 7);
    // Creates the object through its class descriptor, which is how the runtime makes one from a
    // name.
    std::unique_ptr<AcRxObject> made(qenRohrVerlegungDispRep::desc()->create());
    EXPECT_NE(qenRohrVerlegungDispRep::cast(made.get()), nullptr);
}

TEST_F(ZandorTest, TheViewsOfTheThreeAreasInTheirOrder)
{
    using V = std::vector<std::pair<std::wstring, std::wstring>>;
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(viewsOf(qenDbIsoArea::desc()), (V{{L"A_Koerper", L"qenDaemmFlaecheDispRep"}}));
    EXPECT_EQ(viewsOf(qenDbPipeArea::desc()), (V{{L"A_Koerper", L"qenEstrichFlaecheDispRep"},
                                                 {L"A_Koerper", L"qenRohrVerlegungDispRep"},
                                                 {L"I_Anschlusspfeile", L"QenAnschlussDispRep"}}));
    EXPECT_EQ(viewsOf(qenDbVerlegePlatteArea::desc()), (V{{L"A_Koerper", L"qenPlatteMitSchraffDispRep"}}));
    const dispRepClassInfo* info = QenDispRepMgr::instance()->classInfo(qenDbPipeArea::desc());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->views[0]->displayName, L"Bauteil");
    EXPECT_EQ(info->views.back()->displayName, QenAnschlussDispRep::GetDisplayName());
}

TEST_F(ZandorTest, EveryDrawingGetsTheLayoutDefaults)
{
    QENTARVARS* vars = GetQeNtarVarsPtr();
    ASSERT_NE(vars, nullptr);
    // What the store runs for a drawing.
    ASSERT_TRUE(vars->initDwg());
    // Start values that differ from the expected 300, 0 and 0, so a read that writes nothing is
    // noticed.
    double offset = 0.0;
    int old = -1, raster = -1;
    EXPECT_TRUE(vars->get(L"MAX_FLHK_PIPE2WALL_OFFSET", offset, eVarSaveDwg));
    EXPECT_TRUE(vars->get(L"FLHK_OLD_LAYOUT", old, eVarSaveDwg));
    EXPECT_TRUE(vars->get(L"FLHK_TAKE_CARE_OF_RASTER", raster, eVarSaveDwg));
    EXPECT_DOUBLE_EQ(offset, 300.0);
    EXPECT_EQ(old, 0);
    EXPECT_EQ(raster, 0);
}

TEST_F(ZandorTest, UnloadingRemovesClassesViewsAndTheModeller)
{
    // Other modules may have started the modeller too, so the test compares with this count and
    // not with a fixed number.
    const int running = acdbModelerStartCount();
    EXPECT_GE(running, 1);
    // The drawings go first, since they may hold objects of the classes about to be removed. The
    // front document is fetched anew each time because closing shrinks the list.
    while (acDocManager->documentCount() > 0)
        acDocManager->closeDocument(acDocManager->documents().front().get());
    ASSERT_TRUE(acrxDynamicLinker->unloadModule(QEN_ZANDOR_MODULE_W, false));
    for (const auto& [name, parentAndDxf] : kClasses)
        EXPECT_EQ(acrxFindAcRxClass(name.c_str()), nullptr) << name;
    // The base class is not registered by this module and has to survive the unload.
    EXPECT_NE(acrxFindAcRxClass(L"qenDbBaseArea"), nullptr);
    EXPECT_EQ(acdbModelerStartCount(), running - 1);

    // Loaded again so that the following tests find the module, and to show that a second
    // registration gives the same state.
    ASSERT_TRUE(acrxDynamicLinker->loadModule(QEN_ZANDOR_MODULE_W, false));
    EXPECT_NE(acrxFindAcRxClass(L"qenRohrVerlegungDispRep"), nullptr);
    EXPECT_EQ(viewsOf(qenDbVerlegePlatteArea::desc()).size(), 1u);
    EXPECT_EQ(acdbModelerStartCount(), running);
}

// Without the module's initialisation: a host that already holds the name of another module.
TEST(ZandorClassMismatch, AnotherClassUnderAZandorNameAbortsTheRegistration)
{
    // Throws instead of ending the process, which lets the test catch the abort. Narrowing
    // character by character is enough for the plain ASCII text expected.
    acrxSetAbortHandler([](const ACHAR* text) {
        throw std::runtime_error(std::string(text, text + std::char_traits<wchar_t>::length(text)));
    });
    for (const auto& [name, init] : std::vector<std::pair<const wchar_t*, void (*)()>>{
             {L"qenDbPipeArea", &qenDbPipeArea::rxInit}, {L"qenEstrichFlaecheDispRep", &qenEstrichFlaecheDispRep::rxInit}}) {
        // Takes the name first, with AcDbObject as parent, so that rxInit meets a class that is
        // not its own.
        AcRxClass* foreign = newAcRxClass(name, L"AcDbObject");
        ASSERT_NE(foreign, nullptr);
        try {
            init();
            // Reached when init returns normally, that is, when the clash went unnoticed.
            ADD_FAILURE() << "no abort";
        } catch (const std::runtime_error& abort) {
            EXPECT_STREQ(abort.what(), "Class mismatch");
        }
        // Runs on both paths and frees the name again for whatever registers it next.
        deleteAcRxClass(foreign);
    }
    // Removes the throwing handler, so it does not affect later tests.
    acrxSetAbortHandler({});
}
