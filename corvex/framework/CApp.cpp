/*
 * Brings Corvex up in the host and takes it down again. initApp reads the graphics cache setting,
 * runs the base start, then loads the library held in m_dimAssoc and installs two reactors;
 * exitApp takes these back and also clears the module out of the representation manager. initDwg
 * prepares the working drawing with a registered application and the view generation variables.
 * Classes and views each have a registering and an unregistering method, and an addition to the
 * first usually needs a matching entry in the second.
 */
#include "corvex/framework/CApp.h"

#include "corvex/annotation/CQenBemDictRecord.h"
#include "corvex/annotation/QenPosNr.h"
#include "corvex/annotation/qenLabelCommandReactor.h"
#include "corvex/annotation/qenContourAreaDispRep.h"
#include "corvex/annotation/qenDbContourArea.h"
#include "corvex/annotation/qenDbInfoEntity.h"
#include "corvex/display/QenAnschlussDispRep.h"
#include "corvex/display/QenDispRepMgr.h"
#include "corvex/display/qenAcGiContext.h"
#include "corvex/display/qenAcGiSubEntityTraits.h"
#include "corvex/display/qenAcGiWorldDraw.h"
#include "corvex/display/qenAcGiWorldGeometry.h"
#include "corvex/display/qenDbNetComponent.h"
#include "corvex/display/qenDbNetComponentDispReps.h"
#include "corvex/hiddenline/qenHLRGiContexts.h"
#include "corvex/framework/AcDbAnschluss.h"
#include "corvex/framework/AcDbAnschlussOsnap.h"
#include "corvex/framework/AcDbDragLine.h"
#include "corvex/framework/AcDbQenRail.h"
#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenDbmodKeeper.h"
#include "corvex/framework/QenModifiedComponentsReactor.h"
#include "corvex/framework/QenUtBlockRefReactor.h"
#include "corvex/framework/qenDbConnectedObject.h"
#include "corvex/framework/qenDimAssoc.h"
#include "corvex/ifcexport/IfcGiContexts.h"
#include "halvik/QENTARVARS.h"

#include <acad/AcCmEntityColor.h>
#include <acad/AcDbEntityTypes.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcDbSymbolTableRecord.h>
#include <acad/acrxClassDictionary.h>
#include <halcore/CCabinetHandling.h>
#include <halcore/CTranslationManager.h>
#include <win/Module.h>

namespace {

// One value for the whole module: 1 until initApp finds CRVX_CACHE_GRAPHICS or setCacheGraphics is
// called.
int cacheGraphics = 1;

CString translated(const wchar_t* text)
{
    return CTranslationManager::GetInstance()->GetDataText(CString(text), pCorvexTranslation);
}

// Null without host services or without a working drawing; initDwg answers that case with an
// error.
AcDbDatabase* workingDatabase()
{
    AcDbHostApplicationServices* services = acdbHostApplicationServices();
    return services != nullptr ? services->workingDatabase() : nullptr;
}

// Adds the registered application of the special connection types when the table lacks it;
// the table is open for read and may be upgraded.
void addSpecialConnectionApp(AcDbDatabase* db, AcDbRegAppTable* table)
{
    // Makes repeated calls for the same drawing harmless: the table is not upgraded to write when
    // the entry is there.
    if (table->has(AcDbAnschluss::kSpezialAnschlussApp))
        return;
    const QenDbmodKeeper dbmod(db);
    if (table->upgradeOpen() != Acad::eOk)
        return;
    auto* record = new AcDbRegAppTableRecord();
    record->setName(AcDbAnschluss::kSpezialAnschlussApp);
    // Once added, the record belongs to the database and only has to be closed. If adding fails,
    // it still belongs to this function and must be deleted.
    if (table->add(record) == Acad::eOk)
        record->close();
    else
        delete record;
}

void makeViewGenerationVariables(QENTARVARS* vars)
{
    const int items = 3;
    // Colour and line weight are kept as plain integers, the colour in the packed form of a
    // ByLayer entity colour, so a reader has to convert them back.
    const int colorByLayer = static_cast<int>(AcCmEntityColor(AcCmEntityColor::kByLayer).color());
    const int lineWeight = AcDb::kLnWtByBlock;
    const double linetypeScale = 1.0;
    const int checkDwgExport = 0;
    const int dwgOutScaled = 1;
    vars->make(L"ABBILDGEN_ITEMS", items, eVarSaveDwg);
    vars->make(L"ABBILDGEN_COLOR_VERDECKT", colorByLayer, eVarSaveDwg);
    vars->make(L"ABBILDGEN_LTYP_VERDECKT", translated(L"@ACAD-Linientyp@VERDECKT"), eVarSaveDwg);
    vars->make(L"ABBILDGEN_LWEIGHT_VERDECKT", lineWeight, eVarSaveDwg);
    vars->make(L"ABBILDGEN_LTFAKTOR_VERDECKT", linetypeScale, eVarSaveDwg);
    vars->make(L"ABBILDGEN_CHECK_DWG_EXPORT", checkDwgExport, eVarSaveDwg);
    vars->make(L"ABBILDGEN_DWGOUT_SCALED", dwgOutScaled, eVarSaveDwg);
}

// There is only a toggle, so the flag is tested first; a second call would otherwise switch the
// entities on again.
void switchConnectionEntitiesOff()
{
    if (AcDbAnschluss::isVisibleFlag())
        AcDbAnschluss::toggleVisibleFlag();
}

}  // namespace

void setCacheGraphics(int value) { cacheGraphics = value; }
int getCacheGraphics() { return cacheGraphics; }

CApp::CApp(HINSTANCE instance) : QenAppDbx(L"Corvex", instance, pCorvexTranslation)
{
    pQeNtarVars = GetQeNtarVarsPtr();
}

CApp::~CApp() = default;

AcRx::AppRetCode CApp::initApp()
{
    const QenDbmodKeeper dbmod(workingDatabase());
    int cache = 0;
    // A variable that is not found leaves cacheGraphics as it was, which is why the value is read
    // into a local first.
    if (pQeNtarVars != nullptr && pQeNtarVars->get(L"CRVX_CACHE_GRAPHICS", cache, eVarSaveDwgOrCfg))
        cacheGraphics = cache;
    const AcRx::AppRetCode answer = QenAppDbx::initApp();
    // Once the class is registered: before, there would be no class to hand over.
    if (m_dimAssoc == nullptr)
        m_dimAssoc = qenDimAssoc::enableFor(qenDimAssoc::modulePath(), qenDbConnectedObject::desc());
    QenModifiedComponentsReactor::install();
    qenLabelCommandReactor::install();
    return answer;
}

// The reactors go first, since one left installed could still be called after the module's code is
// gone. The base exit runs before the library in m_dimAssoc is released.
AcRx::AppRetCode CApp::exitApp()
{
    QenModifiedComponentsReactor::remove();
    qenLabelCommandReactor::remove();
    CCabinetHandling::destroy();
    const AcRx::AppRetCode answer = QenAppDbx::exitApp();
    // Nothing of Corvex stays with the representation manager, which outlives the unload while
    // the file stays loaded.
    QenDispRepMgr::instance()->dropModule(moduleInstance());
    // Clearing the handle keeps a second exit from freeing the library twice and lets a later
    // initApp load it again.
    if (m_dimAssoc != nullptr) {
        FreeLibrary(m_dimAssoc);
        m_dimAssoc = nullptr;
    }
    return answer;
}

// A missing drawing is an error, but a table that cannot be opened answers kRetOK and skips both
// the registered application and the variables.
AcRx::AppRetCode CApp::initDwg()
{
    AcDbDatabase* db = workingDatabase();
    if (db == nullptr)
        return AcRx::kRetError;
    const QenDbmodKeeper dbmod(db);
    AcDbRegAppTable* table = nullptr;
    if (db->getRegAppTable(table, AcDb::kForRead) != Acad::eOk || table == nullptr)
        return AcRx::kRetOK;
    addSpecialConnectionApp(db, table);
    if (pQeNtarVars != nullptr)
        makeViewGenerationVariables(pQeNtarVars);
    // The table stays open until here, upgraded to write if the application had to be added.
    // addSpecialConnectionApp never closes it, so any new return placed above must do so.
    table->close();
    return AcRx::kRetOK;
}

// AcDbQenRailMover comes before the wagon and hinge classes derived from it. A class added to the
// first block also needs an entry in unRegisterClasses.
void CApp::registerClasses()
{
    AcDbAnschluss::rxInit();
    switchConnectionEntitiesOff();
    AcDbQenRail::rxInit();
    AcDbQenRailMover::rxInit();
    AcDbQenRailWagon::rxInit();
    AcDbQenRailHing::rxInit();
    AcDbAnschlussOsnapBaseClass::rxInit();
    QenUtBlockRefReactor::rxInit();
    AcDbDragLine::rxInit();
    qenDbInfoEntity::rxInit();
    CQenBemDictRecord::rxInit();
    QenPosNr::rxInit();

    // Registered through their declarations already: found again.
    qenAcGiContext::rxInit();
    qenAcGiSubEntityTraits::rxInit();
    qenAcGiWorldDraw::rxInit();
    qenAcGiWorldGeometry::rxInit();
    qenAcGiViewportDraw::rxInit();
    qenAcGiViewportGeometry::rxInit();
    qenAcGiViewport::rxInit();
    IfcGiContext::rxInit();
    IfcGiSubEntityTraits::rxInit();
    IfcGiWorldDraw::rxInit();
    IfcGiWorldGeometry::rxInit();
    IfcGiViewportDraw::rxInit();
    IfcGiViewportGeometry::rxInit();
    IfcGiViewport::rxInit();
    qenHLRGiContext::rxInit();
    qenHLRGiSubEntityTraits::rxInit();
    qenHLRGiWorldDraw::rxInit();
    qenHLRGiWorldGeometry::rxInit();
    qenHLRGiViewportDraw::rxInit();
    qenHLRGiViewportGeometry::rxInit();
    qenHLRGiViewport::rxInit();

    // Builds the runtime class tree from the classes registered so far, so every new rxInit call
    // belongs above this line. The snap mode is set up last and, in unRegisterClasses, taken down
    // first.
    acrxBuildClassHierarchy();
    AcDbAnschlussOsnapMode::setUp();
}

// Deletes the eleven classes of the first block in registerClasses; the drawing context classes of
// the second block are not in the list. A class without a descriptor is skipped.
void CApp::unRegisterClasses()
{
    AcDbAnschlussOsnapMode::tearDown();
    // Derived rail classes before their parent.
    for (AcRxClass* cls : {QenUtBlockRefReactor::desc(), AcDbAnschlussOsnapBaseClass::desc(), AcDbQenRailHing::desc(),
                           AcDbQenRailWagon::desc(), AcDbQenRailMover::desc(), AcDbQenRail::desc(),
                           qenDbInfoEntity::desc(), AcDbAnschluss::desc(), AcDbDragLine::desc(),
                           CQenBemDictRecord::desc(), QenPosNr::desc()})
        if (cls != nullptr)
            deleteAcRxClass(cls);
}

// The third argument is a fixed key and the fourth a translated display name, so only the latter
// depends on the language. L"A_Koerper" appears twice, for two different classes.
void CApp::registerViews()
{
    QenDispRepMgr* views = QenDispRepMgr::instance();
    AcRxClass* component = qenDbNetComponent::desc();
    views->registerView(qenDbNetComponentBodyDispRep::desc(), component, L"A_Koerper", translated(L"@Disp-Rep@Bauteil"));
    views->registerView(qenDbNetComponentManuDetailDispRep::desc(), component, L"S_ManuDetail",
                        translated(L"@EN:Manufacturer Detail@Herstellerdetails"));
    views->registerView(qenDbNetComponentInsulationDispRep::desc(), component, L"B_Daemmung",
                        translated(L"@Disp-Rep@Dämmung"));
    views->registerView(QenAnschlussDispRep::desc(), component, L"I_Anschlusspfeile",
                        QenAnschlussDispRep::GetDisplayName());
    views->registerView(qenContourAreaDispRep::desc(), qenDbContourArea::desc(), L"A_Koerper",
                        translated(L"@Disp-Rep@Bauteil"));
}

// Removes views by class, not one by one, so another view for these two classes needs no change
// here, whereas a view for a third class needs its own line.
void CApp::unRegisterViews()
{
    QenDispRepMgr* views = QenDispRepMgr::instance();
    views->unregisterAllViews(qenDbNetComponent::desc());
    views->unregisterAllViews(qenDbContourArea::desc());
}
