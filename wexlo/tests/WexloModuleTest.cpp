// Loading the building-structure module: its classes and view, the modeller, unloading, and a
// drawing with a record tree and markers saved and read back.
#include "WexloTestFixture.h"

#include "wexlo/marker/qenMarkerAreaDispRep.h"
#include "wexlo/records/WexloGeschossRecord.h"
#include "wexlo/records/WexloProjektRecord.h"
#include "wexlo/records/WexloRaumRecord.h"
#include "wexlo/records/WexloRaumbauteilRecord.h"

#include "corvex/display/QenDispRepMgr.h"
#include "halvik/QENTARVARS.h"

#include <acad/AcDbModeler.h>
#include <acad/AcRxClass.h>
#include <mfc/AfxExtension.h>
#include <win/Module.h>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <qentest/RunPath.h>

namespace {

// Expected class tree, from class name to the name of its direct parent. The first test looks up
// each registered class here and the unload test walks the keys to see them gone, so a new class
// of the module needs an entry here and a higher count in that first test.
const std::map<std::wstring, std::wstring> kClasses = {
    {L"WexloBauabschnittRecord", L"WexloBaseRecord"}, {L"WexloGebaeudeRecord", L"WexloBaseRecord"},
    {L"WexloBaseRecord", L"AcDbObject"},              {L"WexloGeschossRecord", L"WexloBaseRecord"},
    {L"qenDbMarkerArea", L"qenDbBaseArea"},           {L"qenMarkerAreaDispRep", L"QenDbDispRep"},
    {L"WexloProjektRecord", L"WexloBaseRecord"},      {L"WexloRaumbauteilRecord", L"WexloBaseRecord"},
    {L"WexloRaumRecord", L"WexloBaseRecord"},         {L"WexloWohnungRecord", L"WexloBaseRecord"}};

// Answers an empty list when the manager holds nothing for the class, so a comparison with the
// expected keys fails cleanly instead of reading through null.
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

TEST_F(WexloTest, LoadingRegistersTheTenClassesUnderTheirNames)
{
    int classes = 0;
    // The class list is shared by everything loaded in the host, so the classes of this module are
    // picked out by their application name.
    for (const AcRxClass* cls : acrxClassList()) {
        // A class may carry no application name. The empty text then matches neither name below
        // and the class is passed over.
        const std::wstring app = cls->appName() != nullptr ? cls->appName() : L"";
        if (app != L"qeNtar Wexlo building structure" && app != L"Wexlo")
            continue;
        ++classes;
        const auto it = kClasses.find(cls->name());
        // Fatal, because it->second is read further down and the end iterator must not be
        // dereferenced.
        ASSERT_NE(it, kClasses.end()) << cls->name();
        ASSERT_NE(cls->dxfName(), nullptr);
        EXPECT_STREQ(cls->dxfName(), cls->name());
        ASSERT_NE(cls->myParent(), nullptr) << cls->name();
        EXPECT_EQ(cls->myParent()->name(), it->second);
        // The module registers under two application names: the two classes whose names begin with
        // "q" under "Wexlo", the records under the longer text.
        EXPECT_EQ(app, cls->name()[0] == L'q' ? L"Wexlo" : L"qeNtar Wexlo building structure");
        // Both start values differ from the expected 25 and 0, so a call that leaves them
        // untouched fails the test.
        int dwg = 0;
        int maintenance = -1;
        cls->getClassVersion(dwg, maintenance);
        EXPECT_EQ(dwg, 25);
        EXPECT_EQ(maintenance, 0);
        EXPECT_EQ(cls->proxyFlags(), AcDb::kEraseAllowed);
    }
    // The loop checks only what it meets; this count is what notices a class that was not
    // registered at all.
    EXPECT_EQ(classes, 10);
    // create() returns an object that belongs to the caller, hence the unique_ptr around it.
    std::unique_ptr<AcRxObject> made(WexloRaumRecord::desc()->create());
    EXPECT_NE(WexloRaumRecord::cast(made.get()), nullptr);
}

TEST_F(WexloTest, MarkerOffersOneViewWithTheBodyCaption)
{
    EXPECT_EQ(viewKeysOf(qenDbMarkerArea::desc()), std::vector<std::wstring>{L"A_Koerper"});
    const dispRepClassInfo* info = QenDispRepMgr::instance()->classInfo(qenDbMarkerArea::desc());
    ASSERT_NE(info, nullptr);
    // Fatal, because the next line reads the first instance.
    ASSERT_EQ(info->instances.size(), 1u);
    EXPECT_TRUE(info->instances[0]->isKindOf(qenMarkerAreaDispRep::desc()));
    EXPECT_EQ(info->views[0]->displayName, L"Bauteil");
}

TEST_F(WexloTest, UnloadingRemovesClassesViewsAndTheModeller)
{
    // Later counts are compared with this one, so starts held by other modules do not matter: a
    // count of 2 has to fall to 1 on unloading and return to 2 on loading again.
    const int running = acdbModelerStartCount();
    EXPECT_GE(running, 1);
    ASSERT_TRUE(acrxDynamicLinker->unloadModule(QEN_WEXLO_MODULE_W, false));
    for (const auto& [name, parent] : kClasses)
        EXPECT_EQ(acrxFindAcRxClass(name.c_str()), nullptr) << name;
    // The base classes stay with Corvex.
    EXPECT_NE(acrxFindAcRxClass(L"qenDbBaseArea"), nullptr);
    EXPECT_EQ(acdbModelerStartCount(), running - 1);

    // Loading a second time shows that unloading left nothing behind that stops the classes, the
    // view or the modeller from being set up again.
    ASSERT_TRUE(acrxDynamicLinker->loadModule(QEN_WEXLO_MODULE_W, false));
    EXPECT_NE(acrxFindAcRxClass(L"WexloRaumbauteilRecord"), nullptr);
    EXPECT_EQ(viewKeysOf(qenDbMarkerArea::desc()), std::vector<std::wstring>{L"A_Koerper"});
    EXPECT_EQ(acdbModelerStartCount(), running);
}

TEST_F(WexloTest, RegisteringAgainAnswersTheSameClass)
{
    AcRxClass* registered = WexloRaumRecord::desc();
    ASSERT_NE(registered, nullptr);
    // A repeated registration has to keep both the class pointer and the length of the list; a
    // second entry would show here as one class more.
    const std::size_t classes = acrxClassList().size();
    WexloRaumRecord::rxInit();
    EXPECT_EQ(WexloRaumRecord::desc(), registered);
    EXPECT_EQ(acrxClassList().size(), classes);
}

// Without the module's initialisation: a host that already holds the name of another module.
TEST(WexloClassMismatch, AnotherClassUnderARecordsNameAbortsTheRegistration)
{
    // Turns the host's abort into an exception the test can catch. The text is narrowed character
    // by character, which is enough for plain ASCII such as "Class mismatch".
    acrxSetAbortHandler([](const ACHAR* text) {
        throw std::runtime_error(std::string(text, text + std::char_traits<wchar_t>::length(text)));
    });
    // One record and the marker, as the two stand for the module's two application names.
    for (const auto& [name, init] : std::vector<std::pair<const wchar_t*, void (*)()>>{
             {L"WexloRaumRecord", &WexloRaumRecord::rxInit}, {L"qenDbMarkerArea", &qenDbMarkerArea::rxInit}}) {
        // The foreign class takes the name before init() runs, so init() finds it occupied by a
        // class that is not its own.
        AcRxClass* foreign = newAcRxClass(name, L"AcDbObject");
        ASSERT_NE(foreign, nullptr);
        try {
            init();
            // Reached only when init() returns normally, that is, when it accepted the foreign
            // class.
            ADD_FAILURE() << "no abort";
        } catch (const std::runtime_error& abort) {
            EXPECT_STREQ(abort.what(), "Class mismatch");
        }
        // Frees the name again; left in place, it would collide with the module's own registration
        // in a later test of the same process.
        deleteAcRxClass(foreign);
    }
    // The throwing handler is process-wide, so it is replaced before other tests run.
    acrxSetAbortHandler({});
}

TEST_F(WexloTest, DrawingWithARecordTreeAndMarkersSavesAndReadsBack)
{
    // The tree is built from the top down, because each record needs the id of its parent:
    // "Neubau", then "EG", then "Bad", and the component "Boden" below the room.
    const AcDbObjectId projekt = file<WexloProjektRecord>(WexloProjektManager::instance(), L"Neubau");
    const AcDbObjectId geschoss = file<WexloGeschossRecord>(WexloGeschossManager::instance(), L"EG", projekt);
    const AcDbObjectId raum = file<WexloRaumRecord>(WexloRaumManager::instance(), L"Bad", geschoss);
    // A 3000 by 2000 rectangle with one triangular hole. The reading side expects the same shape
    // as 4 contour points and 1 hole.
    const AcDbObjectId markerId = addToModelSpace(marker(points({{0, 0, 0}, {3000, 0, 0}, {3000, 2000, 0}, {0, 2000, 0}}),
                                                         {points({{100, 100, 0}, {200, 100, 0}, {100, 200, 0}})})
                                                      .release());
    // Built by hand instead of through file(), because it also needs the marker's id and a contour
    // before the manager takes it.
    auto* teil = new WexloRaumbauteilRecord();
    teil->setName(L"Boden");
    teil->setParentId(raum);
    teil->setMarkerId(markerId);
    teil->setKonturPoints(points({{0, 0, 0}, {3000, 2000, 0}}), false);
    WexloRaumbauteilManager::instance()->appendRec(teil, db);

    const auto read = saveAndRead();
    WexloRaumManager* rooms = WexloRaumManager::instance();
    // Written as "Neubau" and looked up as "neubau": the search by name has to ignore case, as it
    // does for "bad" below. The empty id stands for a record without a parent.
    const AcDbObjectId readProjekt = WexloProjektManager::instance()->findRecAtName(L"neubau", {}, read.get());
    ASSERT_FALSE(readProjekt.isNull());
    const AcDbObjectId readGeschoss = WexloGeschossManager::instance()->findRecAtName(L"EG", readProjekt, read.get());
    const AcDbObjectId readRaum = rooms->findRecAtName(L"bad", readGeschoss, read.get());
    ASSERT_FALSE(readRaum.isNull());
    const AcDbObjectId readTeil =
        WexloRaumbauteilManager::instance()->findRecAtName(L"Boden", readRaum, read.get());
    ASSERT_FALSE(readTeil.isNull());

    AcDbObjectIdArray components;
    // The search starts at the project and has to descend through storey and room to reach the
    // component.
    EXPECT_TRUE(WexloBaseManager::collectRaumbauteilIds(readProjekt, components));
    ASSERT_EQ(components.length(), 1);
    EXPECT_EQ(components[0], readTeil);

    // Declared after the database that was read, so it is destroyed first and closes the record
    // while that database still exists.
    AcDbObjectPointer<WexloRaumbauteilRecord> component(readTeil, AcDb::kForWrite);
    ASSERT_EQ(component.openStatus(), Acad::eOk);
    // The number was not set when the record was built, so it has to come back empty.
    EXPECT_EQ(component->getRecordVersion(), 4);
    EXPECT_EQ(component->getNumber(), L"");
    {
        // The inner block closes the marker again before eraseMarker() has to open the same object
        // for erasing.
        AcDbObjectPointer<qenDbMarkerArea> readMarker(component->getMarkerId(), AcDb::kForRead);
        ASSERT_EQ(readMarker.openStatus(), Acad::eOk);
        // The stored id has to lead to the marker in the database that was read, not to the one in
        // the source drawing.
        EXPECT_EQ(readMarker->database(), read.get());
        EXPECT_EQ(readMarker->markerVersion(), 1);
        EXPECT_EQ(readMarker->getFlMp().getKonturPoints().length(), 4);
        EXPECT_EQ(readMarker->getFlMp().getLoecher().length(), 1);
    }
    EXPECT_TRUE(component->eraseMarker());
    EXPECT_TRUE(component->getMarkerId().isErased());
    EXPECT_EQ(rooms->getCount(read.get()), 1);
}

namespace {

bool fileLoaded(const std::string& path)
{
    // RTLD_NOLOAD yields a handle only for a file that is already loaded. It still adds a
    // reference, which dlclose gives back; otherwise this check would itself keep the file in
    // memory.
    void* handle = dlopen(path.c_str(), RTLD_NOLOAD | RTLD_LAZY);
    if (handle != nullptr)
        dlclose(handle);
    return handle != nullptr;
}

}  // namespace

// The module file under another name in the test's folder, so that it comes and goes with the test
// although the test program links the module (its neighbours are loaded already).
TEST_F(WexloTest, ARefusedExtensionStartUpRefusesTheLoadAndUnloadingLetsTheFileGo)
{
    const std::wstring wide = QEN_WEXLO_MODULE_W;
    const std::filesystem::path copy = qentest::testPath("WexloUnderTest_2k25x64.dbx");
    std::filesystem::copy_file(std::filesystem::path(std::string(wide.begin(), wide.end())), copy);
    const std::string path = copy.string();
    const std::wstring widePath(path.begin(), path.end());

    // Makes one extension start-up fail. The load right after it is refused, and the next one has
    // to succeed without any reset.
    qenmfc::failExtensionModuleInit(1);
    EXPECT_FALSE(acrxDynamicLinker->loadModule(widePath.c_str(), false));
    // A refused load must not leave the file mapped in the process.
    EXPECT_FALSE(fileLoaded(path));

    ASSERT_TRUE(acrxDynamicLinker->loadModule(widePath.c_str(), false)) << acrxDynamicLinker->lastErrorText();
    EXPECT_TRUE(fileLoaded(path));
    EXPECT_TRUE(acrxDynamicLinker->isAppMDIAware(widePath.c_str()));
    ASSERT_TRUE(acrxDynamicLinker->unloadModule(widePath.c_str(), false)) << acrxDynamicLinker->lastErrorText();
    EXPECT_FALSE(fileLoaded(path));
    // The module the program links keeps its classes.
    EXPECT_NE(acrxFindAcRxClass(L"WexloRaumRecord"), nullptr);
}

// The initialisation function the module hands the drawing variables lives in the module file:
// once the file is gone, resetting the variables must not call it.
TEST_F(WexloTest, UnloadingWithdrawsTheDrawingVariablesInitialisation)
{
    // Without the store there would be no registered function to withdraw, and the test would show
    // nothing.
    ASSERT_NE(GetQeNtarVarsPtr(), nullptr);
    const std::wstring wide = QEN_WEXLO_MODULE_W;
    const std::filesystem::path copy = qentest::testPath("WexloVarsUnderTest_2k25x64.dbx");
    std::filesystem::copy_file(std::filesystem::path(std::string(wide.begin(), wide.end())), copy);
    const std::string path = copy.string();
    const std::wstring widePath(path.begin(), path.end());
    ASSERT_TRUE(acrxDynamicLinker->loadModule(widePath.c_str(), false)) << acrxDynamicLinker->lastErrorText();
    ASSERT_TRUE(acrxDynamicLinker->unloadModule(widePath.c_str(), false)) << acrxDynamicLinker->lastErrorText();
    // Fatal, because a call into a file that is still mapped would work, and the check below would
    // pass without proving the withdrawal.
    ASSERT_FALSE(fileLoaded(path));
    // Runs in a child process: a call into the unloaded file would crash the child and show as a
    // wrong exit, while the test program goes on.
    EXPECT_EXIT(
        {
            QENTARVARS::newInit();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
