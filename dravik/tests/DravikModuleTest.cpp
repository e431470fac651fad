// Loading the duct module: its classes, views, switches and the solid modeller.
#include "DravikTestFixture.h"

#include "dravik/catalog/qenDuctCatalogFamily.h"
#include "dravik/display/qenDbDuctDispReps.h"
#include "dravik/equipment/qenDbVariant.h"

#include "corvex/display/QenDispRepMgr.h"
#include "halvik/QENTARVARS.h"

#include <acad/AcDbModeler.h>
#include <acad/AcRxClass.h>

#include <cstdlib>
#include <cwctype>
#include <dlfcn.h>
#include <filesystem>
#include <stdexcept>
#include <qentest/RunPath.h>

namespace {

// Takes its text by value, so the letters are changed in a private copy. The result is compared
// with the DXF name.
std::wstring upper(std::wstring text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

// Gives the view keys in the order they are registered. A class without display information yields
// an empty list, so the comparison fails with readable output instead of following a null pointer.
std::vector<std::wstring> viewKeysOf(AcRxClass* entityClass)
{
    std::vector<std::wstring> keys;
    if (const dispRepClassInfo* info = QenDispRepMgr::instance()->classInfo(entityClass)) {
        for (const dispRepViewInfo* view : info->views)
            keys.emplace_back(view->key.GetString());
    }
    return keys;
}

}  // namespace

TEST_F(DravikTest, EveryClassOfTheModuleCarriesItsUpperCasedNameAsDxfName)
{
    // The total checked at the end adds up as 2 entity classes + 14 views + 1 definition record +
    // 2 * 34 catalogue classes = 85. A new class in the module changes it.
    int classes = 0;
    for (const AcRxClass* cls : acrxClassList()) {
        // The null test comes first because a class may have no application name, and building a
        // wstring from a null pointer is undefined.
        if (cls->appName() == nullptr || std::wstring(cls->appName()) != L"Dravik")
            continue;
        ++classes;
        // Asserted rather than expected, as the next line builds a string from the pointer.
        ASSERT_NE(cls->dxfName(), nullptr) << cls->name();
        EXPECT_EQ(std::wstring(cls->dxfName()), upper(cls->name()));
    }
    // The duct, the inline equipment and their 14 views, the connector definition record and a
    // dictionary and record class for each of the 34 catalogue families.
    EXPECT_EQ(classes, 85);
    EXPECT_STREQ(qenDbDuct::desc()->myParent()->name(), L"qenDbMediumObject");
    EXPECT_STREQ(qenDbVariant::desc()->myParent()->name(), L"qenDbMediumObject");
    EXPECT_STREQ(qenDbDuctLineDispRep::desc()->myParent()->name(), L"QenDbDispRep");
}

TEST_F(DravikTest, RegisteringAgainAnswersTheSameClass)
{
    AcRxClass* registered = qenDbDuct::desc();
    ASSERT_NE(registered, nullptr);
    const std::size_t classes = acrxClassList().size();
    // The second call has to be without effect: same descriptor, same answer to a lookup by name,
    // and a class list that has not grown. A second descriptor would leave objects made earlier
    // with a class that no longer matches.
    qenDbDuct::rxInit();
    EXPECT_EQ(qenDbDuct::desc(), registered);
    EXPECT_EQ(acrxFindAcRxClass(L"qenDbDuct"), registered);
    EXPECT_EQ(acrxClassList().size(), classes);
}

// Duct and variant have the same seven keys but not the same order: S_Innenleben is third for the
// duct and sixth for the variant. Comparing the vectors checks the order as well as the content.
TEST_F(DravikTest, DuctOffersExactlyItsSevenViewsInOrder)
{
    const std::vector<std::wstring> expected = {L"G_Stroemungsrichtung", L"A_Koerper",      L"S_Innenleben",
                                                L"B_Daemmung",           L"M_RohrAchsen",   L"P_Bezugskanten",
                                                L"I_Anschlusspfeile"};
    EXPECT_EQ(viewKeysOf(qenDbDuct::desc()), expected);
    const std::vector<std::wstring> variant = {L"G_Stroemungsrichtung", L"A_Koerper",    L"B_Daemmung",
                                               L"M_RohrAchsen",         L"P_Bezugskanten", L"S_Innenleben",
                                               L"I_Anschlusspfeile"};
    EXPECT_EQ(viewKeysOf(qenDbVariant::desc()), variant);
}

TEST_F(DravikTest, ModellerRunsWhileTheModuleIsLoaded)
{
    const int running = acdbModelerStartCount();
    // Only a lower bound is asked for, since others in the process may hold the modeller running
    // too. The module's own share is read from the difference of one below.
    EXPECT_GE(running, 1);
    ASSERT_TRUE(acrxDynamicLinker->unloadModule(QEN_DRAVIK_MODULE_W, false));
    EXPECT_EQ(acdbModelerStartCount(), running - 1);
    // Loading again must raise the count by exactly one, which shows that start and stop are
    // paired. It also leaves the module loaded, as TearDown expects.
    ASSERT_TRUE(acrxDynamicLinker->loadModule(QEN_DRAVIK_MODULE_W, false));
    EXPECT_EQ(acdbModelerStartCount(), running);
}

TEST_F(DravikTest, ShadowSwitchFollowsTheDrawingAndKeepsItsValueWithoutTheVariable)
{
    QENTARVARS* vars = GetQeNtarVarsPtr();
    ASSERT_NE(vars, nullptr);
    // Shadows are switched on first so that the 0 from the drawing makes a visible change;
    // starting from off, the check would pass without the variable being read.
    qenDbDuctAnschluss::setShadows(true);
    vars->make(L"KANAL_SHOWSHADOWS", 0, eVarSaveDwg);
    vars->make(L"KANAL_ANSCHLUSSTOOLTIP", 3, eVarSaveDwg);
    // The variables take effect with this message; making them in the drawing does not change the
    // switches by itself.
    acrxDynamicLinker->sendMessageToAll(AcRx::kLoadDwgMsg, nullptr);
    EXPECT_FALSE(qenDbDuctAnschluss::getShadows());
    EXPECT_EQ(qenDbDuctAnschluss::getModeTooltip(), 3);

    // A drawing without the variables keeps the last values.
    ASSERT_EQ(acDocManager->appContextNewDocument(nullptr), Acad::eOk);
    acrxDynamicLinker->sendMessageToAll(AcRx::kLoadDwgMsg, nullptr);
    EXPECT_FALSE(qenDbDuctAnschluss::getShadows());
    EXPECT_EQ(qenDbDuctAnschluss::getModeTooltip(), 3);

    // Now the new drawing gets the variable, and the next message takes over its value, so keeping
    // the old one was due to the absent variable alone.
    vars->make(L"KANAL_SHOWSHADOWS", 1, eVarSaveDwg);
    acrxDynamicLinker->sendMessageToAll(AcRx::kLoadDwgMsg, nullptr);
    EXPECT_TRUE(qenDbDuctAnschluss::getShadows());
    // The mode is static and outlives the drawing, so it is put back for the tests that follow.
    qenDbDuctAnschluss::setModeTooltip(0);
}

// Without the module's initialisation: a host that already holds "qenDbDuct" of another module.
TEST(DravikClassMismatch, AnotherClassUnderTheDuctsNameAbortsTheRegistration)
{
    // Throwing from the handler turns the abort into something the test can catch and keeps rxInit
    // from carrying on after the mismatch.
    acrxSetAbortHandler([](const ACHAR* text) {
        throw std::runtime_error(std::string(text, text + std::char_traits<wchar_t>::length(text)));
    });
    // The foreign class has to exist before rxInit runs, so that the registration finds the name
    // taken.
    AcRxClass* foreign = newAcRxClass(L"qenDbDuct", L"AcDbEntity");
    ASSERT_NE(foreign, nullptr);
    try {
        qenDbDuct::rxInit();
        ADD_FAILURE() << "no abort";
    } catch (const std::runtime_error& abort) {
        EXPECT_STREQ(abort.what(), "Class mismatch");
    }
    // Both steps undo global state: with the foreign class left in the list, a later load of the
    // module would meet the same mismatch, and the handler would stay in force.
    deleteAcRxClass(foreign);
    acrxSetAbortHandler({});
}

// The initialisation function the module hands the drawing variables lives in the module file:
// once a copy of the file is unloaded and gone, resetting the variables must not call into it.
TEST_F(DravikTest, UnloadingWithdrawsTheDrawingVariablesInitialisation)
{
    ASSERT_NE(GetQeNtarVarsPtr(), nullptr);
    const std::wstring wide = QEN_DRAVIK_MODULE_W;
    // The copy has its own path, so the loader treats it as a separate library from the module the
    // fixture has already loaded. That one stays in place while the copy comes and goes.
    const std::filesystem::path copy = qentest::testPath("DravikVarsUnderTest_2k25x64.dbx");
    std::filesystem::copy_file(std::filesystem::path(std::string(wide.begin(), wide.end())), copy);
    const std::string path = copy.string();
    const std::wstring widePath(path.begin(), path.end());
    ASSERT_TRUE(acrxDynamicLinker->loadModule(widePath.c_str(), false)) << acrxDynamicLinker->lastErrorText();
    ASSERT_TRUE(acrxDynamicLinker->unloadModule(widePath.c_str(), false)) << acrxDynamicLinker->lastErrorText();
    // RTLD_NOLOAD answers a handle only if the library is still in the process and does not load
    // it. A handle obtained this way counts as a reference, hence the dlclose.
    void* handle = dlopen(path.c_str(), RTLD_NOLOAD | RTLD_LAZY);
    if (handle != nullptr)
        dlclose(handle);
    // Without this the test could pass for the wrong reason, as a call into a library that is
    // still mapped would succeed.
    ASSERT_EQ(handle, nullptr) << "the copy is still loaded";
    // The reset runs in a child process: a jump into unmapped code would end that child and be
    // reported as a failure instead of taking the test program down. Exit code 0 means newInit
    // returned.
    EXPECT_EXIT(
        {
            QENTARVARS::newInit();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
