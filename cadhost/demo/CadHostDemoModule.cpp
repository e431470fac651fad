// Entry points of the demo module. The classes and views its objects need are the modules' own:
// the modules register them when they initialise.
#include "CadHostDemo.h"
#include "DemoAttTable.h"
#include "DemoCableTrayTakeOff.h"
#include "DemoCableTrays.h"
#include "DemoContourArea.h"
#include "DemoDimension.h"
#include "DemoDrainage.h"
#include "DemoDuctInsulation.h"
#include "DemoDuctTakeOff.h"
#include "DemoDucts.h"
#include "DemoEquipment.h"
#include "DemoExports.h"
#include "DemoHiddenLine.h"
#include "DemoInfoMarker.h"
#include "DemoLayout.h"
#include "DemoMarkerArea.h"
#include "DemoNetComponent.h"
#include "DemoPipeArea.h"
#include "DemoPipes.h"
#include "DemoVdiProduct.h"
#include "DemoViews.h"

#include "corvex/ifcexport/IfcGiWrapper.h"
#include "corvex/ifcexport/ifcMaker.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcRxDynamicLinker.h>
#include <halcore/CNode.h>
#include <acad/acrxEntryPoint.h>
#include <win/CodePage.h>
#include <win/Export.h>

#include <cstdio>
#include <string>

#include <functional>

// Exports the C functions that a host looks up by name to fill a drawing with demo objects, report
// on them, compare a saved drawing with the one read back, and export it. The functions that add
// objects share the layout from demo::layout(): cadhostDemoAddEntities resets it and assigns the
// first areas, and cadhostDemoAddLater continues with it, so they run in that order for one
// drawing. Most others hand straight on to the demo functions, while the IFC export does its own
// work around two process-wide settings.
ACRX_DEFINE_API_VERSION

extern "C" QEN_EXPORT AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* appId)
{
    // An application stays locked against unloading until it unlocks itself, and the host unloads
    // this module again. Other messages need no work and are answered with kRetOK.
    switch (msg) {
    case AcRx::kInitAppMsg:
        acrxDynamicLinker->unlockApplication(appId);
        acrxDynamicLinker->registerAppMDIAware(appId, true);
        break;
    default:
        break;
    }
    return AcRx::kRetOK;
}

extern "C" QEN_EXPORT Acad::ErrorStatus cadhostDemoAddEntities(AcDbDatabase* db, AcDbBlockTableRecord* space)
{
    using demo::Area;
    demo::DemoLayout& layout = demo::layout();
    // The layout outlives the call, so areas of an earlier drawing must be cleared before anything
    // is assigned.
    layout.reset();
    // What the host drew before.
    layout.assign(Area::kDrawing, space);
    // The lambdas only run in the loop below, in table order. An area may occur in several rows,
    // even apart from each other: kBuilding has three, with an annotation step between the second
    // and the third.
    const struct {
        Area area;
        std::function<Acad::ErrorStatus()> add;
    } steps[] = {
        {Area::kAnnotation, [&] { return demo::addNetComponentEntities(db, space); }},
        {Area::kVentilation, [&] { return demo::addDuctEntities(db, space); }},
        {Area::kVentilation, [&] { return demo::addDuctInsulation(db, space); }},
        {Area::kVentilation, [&] { return demo::addEquipmentEntities(db, space); }},
        {Area::kPiping, [&] { return demo::addPipeEntities(db, space); }},
        {Area::kCableTrays, [&] { return demo::addCableTrayEntities(db, space); }},
        {Area::kBuilding, [&] { return demo::addContourArea(space); }},
        {Area::kBuilding, [&] { return demo::addDimension(space); }},
        {Area::kAnnotation, [&] { return demo::addInfoMarkerAndMultiText(space); }},
        {Area::kBuilding, [&] { return demo::addMarkerArea(space); }},
        {Area::kVdi, [&] { return demo::addVdiProduct(db, space); }},
        {Area::kHeating, [&] { return demo::addPipeArea(space); }},
    };
    // assign is told the area and the space but not which objects are new, so it has to follow
    // each step before the next one adds more. The first failure ends the run, and what earlier
    // steps added stays in the space.
    for (const auto& step : steps) {
        if (const Acad::ErrorStatus es = step.add(); es != Acad::eOk)
            return es;
        layout.assign(step.area, space);
    }
    return Acad::eOk;
}

extern "C" QEN_EXPORT const wchar_t* cadhostDemoAddLater(AcDbDatabase* db)
{
    using demo::Area;
    demo::DemoLayout& layout = demo::layout();
    const wchar_t* drainage = demo::addDrainageRun(db, L"");
    if (drainage == nullptr)
        return nullptr;
    layout.assign(Area::kDrainage, db);
    const wchar_t* table = demo::addAttributeTable(db);
    if (table == nullptr)
        return nullptr;
    layout.assign(Area::kTable, db);
    static std::wstring text;
    // The first character of the drainage text is dropped, so that text must not be empty. The
    // string is static because its characters are passed on below and may be what the host
    // receives; the next call overwrites them.
    text = std::wstring(drainage + 1) + L"\n" + table + L"\n== Layout ==\nModel space in " +
           std::to_wstring(layout.extents().size()) + L" titled areas at one scale (1 unit = 50 mm):";
    if (layout.addTitles(db, text) != Acad::eOk) {
        // The host only learns that the step failed: the areas tell why.
        std::fputs(qenwin::wideToCodePage(text + L"\n", CP_UTF8).c_str(), stdout);
        return nullptr;
    }
    // Evaluated from the inside out: hidden-line view, duct take-off, cable tray take-off. Each
    // receives the text the previous one returned, null included.
    return demo::addCableTrayTakeOff(db, demo::addDuctTakeOff(db, demo::addHiddenLineView(db, text.c_str())));
}

extern "C" QEN_EXPORT const wchar_t* cadhostDemoExportFiles(AcDbDatabase* db, const wchar_t* drawingPath,
                                                            const wchar_t* folder)
{
    return demo::exportFiles(db, drawingPath, folder);
}

// Every model-space object as one element of the building, through the product export.
extern "C" QEN_EXPORT int cadhostDemoExportIfc(AcDbDatabase* db, const wchar_t* path)
{
    // The working database belongs to the whole process, so the host's is kept and put back at the
    // end; no return stands between the two.
    AcDbHostApplicationServices* services = acdbHostApplicationServices();
    AcDbDatabase* working = services->workingDatabase();
    services->setWorkingDatabase(db);
    const CNode product(L"Demo");
    std::vector<std::pair<const CNode*, AcDbObjectId>> items;
    AcDbBlockTableRecord* space = nullptr;
    if (acdbOpenObject(space, db->currentSpaceId(), AcDb::kForRead) == Acad::eOk) {
        // Only ids are collected, so the space is closed again before the export starts. All items
        // point to the one local node, which has to live until the export is done.
        for (const AcDbObjectId& id : space->entityIds())
            items.emplace_back(&product, id);
        space->close();
    }
    int elements = -1;
    {
        // The maker is registered by address, so the pointer is cleared before the block ends and
        // destroys it. The count stays -1 unless the export returns 1.
        ifcMaker maker;
        maker.includeBlockReferences = 1;
        IfcGiWrapper::setIfcMakerPtr(&maker);
        if (maker.createIfcFileForProduct(path, items) == 1)
            elements = static_cast<int>(maker.elementTable().size());
        IfcGiWrapper::setIfcMakerPtr(nullptr);
    }
    services->setWorkingDatabase(working);
    return elements;
}

extern "C" QEN_EXPORT const wchar_t* const* cadhostDemoViewKeys() { return demo::viewKeys(); }

extern "C" QEN_EXPORT Acad::ErrorStatus cadhostDemoShowOnlyView(AcDbDatabase* db, const wchar_t* key)
{
    return demo::showOnlyView(db, key);
}

extern "C" QEN_EXPORT int cadhostDemoCompare(AcDbDatabase* saved, AcDbDatabase* read)
{
    // All nine comparisons run before any result is tested. A negative one must not enter the sum:
    // 3 ducts and -1 for pipes would add up to 2 and look like a match.
    const int ducts = demo::compareDucts(saved, read);
    const int pipes = demo::comparePipes(saved, read);
    const int markers = demo::compareMarkerAreas(saved, read);
    const int pipeAreas = demo::comparePipeAreas(saved, read);
    const int info = demo::compareInfoMarkerAndMultiText(saved, read);
    const int trays = demo::compareCableTrays(saved, read);
    const int equipment = demo::compareEquipment(saved, read);
    const int vdi = demo::compareVdiProducts(saved, read);
    const int drainage = demo::compareDrainageRun(saved, read);
    return ducts < 0 || pipes < 0 || trays < 0 || markers < 0 || pipeAreas < 0 || info < 0 || equipment < 0 ||
                   vdi < 0 || drainage < 0
               ? -1
               : ducts + pipes + trays + markers + pipeAreas + info + equipment + vdi + drainage;
}

extern "C" QEN_EXPORT const wchar_t* cadhostDemoDescription()
{
    // Opens with a semicolon because the host appends it to a line of its own.
    return L"; ducts with a silencer and a fan, a pipe run with a flange and a hose, cable trays, a heating-circuit "
           L"area, a room contour and an area marker, a VDI product, a valve with its label and annotations";
}

extern "C" QEN_EXPORT const wchar_t* const* cadhostDemoReportedClasses()
{
    // Static, so the returned pointer stays valid after the call. The host reads up to the null
    // pointer, so new names go before it.
    static const wchar_t* const classes[] = {L"qenDbNetComponent", L"qenDbLabel",       L"AcDbAnschluss",
                                             L"qenDbDuct",         L"qenDbContourArea", L"qenDbMarkerArea",
                                             L"AcDbTable",         L"qenDbPipeArea",    L"qenDbInfoEntity",
                                             L"qenDbBemassung",    L"qenDbRohr",        L"qenDbTStueck",
                                             L"qenDbUebergang",    L"qenDbCableTray",    L"qenDbVariant",
                                             L"qenDbFlansch",      L"qenDbEndbauteil",   L"qenDbFlexRohr",
                                             L"qenDbVdiEntity",    L"qenDbVdiAnschluss", nullptr};
    return classes;
}
