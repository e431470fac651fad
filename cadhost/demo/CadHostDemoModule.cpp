// Entry points of the demo module. The classes and views its objects need are the modules' own:
// the modules register them when they initialise.
#include "CadHostDemo.h"
#include "DemoAttTable.h"
#include "DemoCableTrays.h"
#include "DemoContourArea.h"
#include "DemoDimension.h"
#include "DemoDuctInsulation.h"
#include "DemoDuctTakeOff.h"
#include "DemoDucts.h"
#include "DemoEquipment.h"
#include "DemoHiddenLine.h"
#include "DemoInfoMarker.h"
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
#include <win/Export.h>

ACRX_DEFINE_API_VERSION

extern "C" QEN_EXPORT AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* appId)
{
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
    if (const Acad::ErrorStatus es = demo::addNetComponentEntities(db, space); es != Acad::eOk)
        return es;
    if (const Acad::ErrorStatus es = demo::addDuctEntities(db, space); es != Acad::eOk)
        return es;
    if (const Acad::ErrorStatus es = demo::addDuctInsulation(db, space); es != Acad::eOk)
        return es;
    if (const Acad::ErrorStatus es = demo::addEquipmentEntities(db, space); es != Acad::eOk)
        return es;
    if (const Acad::ErrorStatus es = demo::addPipeEntities(db, space); es != Acad::eOk)
        return es;
    if (const Acad::ErrorStatus es = demo::addCableTrayEntities(db, space); es != Acad::eOk)
        return es;
    if (const Acad::ErrorStatus es = demo::addContourArea(space); es != Acad::eOk)
        return es;
    if (const Acad::ErrorStatus es = demo::addDimension(space); es != Acad::eOk)
        return es;
    if (const Acad::ErrorStatus es = demo::addInfoMarkerAndMultiText(space); es != Acad::eOk)
        return es;
    if (const Acad::ErrorStatus es = demo::addMarkerArea(space); es != Acad::eOk)
        return es;
    if (const Acad::ErrorStatus es = demo::addVdiProduct(db, space); es != Acad::eOk)
        return es;
    return demo::addPipeArea(space);
}

extern "C" QEN_EXPORT const wchar_t* cadhostDemoAddLater(AcDbDatabase* db)
{
    return demo::addDuctTakeOff(db, demo::addHiddenLineView(db, demo::addAttributeTable(db)));
}

// Every model-space object as one element of the building, through the product export.
extern "C" QEN_EXPORT int cadhostDemoExportIfc(AcDbDatabase* db, const wchar_t* path)
{
    AcDbHostApplicationServices* services = acdbHostApplicationServices();
    AcDbDatabase* working = services->workingDatabase();
    services->setWorkingDatabase(db);
    const CNode product(L"Demo");
    std::vector<std::pair<const CNode*, AcDbObjectId>> items;
    AcDbBlockTableRecord* space = nullptr;
    if (acdbOpenObject(space, db->currentSpaceId(), AcDb::kForRead) == Acad::eOk) {
        for (const AcDbObjectId& id : space->entityIds())
            items.emplace_back(&product, id);
        space->close();
    }
    int elements = -1;
    {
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
    const int ducts = demo::compareDucts(saved, read);
    const int pipes = demo::comparePipes(saved, read);
    const int markers = demo::compareMarkerAreas(saved, read);
    const int pipeAreas = demo::comparePipeAreas(saved, read);
    const int info = demo::compareInfoMarkerAndMultiText(saved, read);
    const int trays = demo::compareCableTrays(saved, read);
    const int equipment = demo::compareEquipment(saved, read);
    const int vdi = demo::compareVdiProducts(saved, read);
    return ducts < 0 || pipes < 0 || trays < 0 || markers < 0 || pipeAreas < 0 || info < 0 || equipment < 0 ||
                   vdi < 0
               ? -1
               : ducts + pipes + trays + markers + pipeAreas + info + equipment + vdi;
}

extern "C" QEN_EXPORT const wchar_t* cadhostDemoDescription()
{
    return L", a net component of block DEMO_VALVE with two ends and a label of block DEMO_LABEL, a connection entity, "
           L"3 joined ducts: 600x200 of 1500 mm (insulated with 30 mm, with two cut-outs and a divider plate), "
           L"a reducer to 400x200, 400x200 of 800 and 1500 mm, a 90-degree bend, "
           L"a transition to round DN 200, then a round duct DN 200 of 1500 mm (insulated with 30 mm) and a round tee "
           L"with a branch DN 160, its run end capped, "
           L"a round silencer DN 250 of 1000 mm made from graphics lines (body, insulation, flow symbol for supply air), "
           L"a pipe fan DN 250 of 600 mm with a symbol-pipe body and a flow symbol for supply air, "
           L"a joined pipe run DN 100: a pipe of 1500 mm, a 90-degree bend, a pipe of 1000 mm, a tee, a pipe of 1000 mm, "
           L"a reducer to DN 50, "
           L"the tee's branch closed by a welding-neck flange with 8 bolt holes and a blind flange, "
           L"an insulated hose DN 100 with three bends, "
           L"3 cable trays 300x60 of 2000 (with a cut-out), 900 and 2000 mm, a 90-degree bend and a tee, joined, "
           L"a room contour with a hole, a dimension of its width, an info marker with a recording, a multi-text "
           L"of two texts (not kept in the file), an area marker with a hole, a VDI product entity (a cuboid with a "
           L"cylinder cut out) with a VDI connection entity on its face and a heating-circuit area with its meander";
}

extern "C" QEN_EXPORT const wchar_t* const* cadhostDemoReportedClasses()
{
    static const wchar_t* const classes[] = {L"qenDbNetComponent", L"qenDbLabel",       L"AcDbAnschluss",
                                             L"qenDbDuct",         L"qenDbContourArea", L"qenDbMarkerArea",
                                             L"AcDbTable",         L"qenDbPipeArea",    L"qenDbInfoEntity",
                                             L"qenDbBemassung",    L"qenDbRohr",        L"qenDbTStueck",
                                             L"qenDbUebergang",    L"qenDbCableTray",    L"qenDbVariant",
                                             L"qenDbFlansch",      L"qenDbEndbauteil",   L"qenDbFlexRohr",
                                             L"qenDbVdiEntity",    L"qenDbVdiAnschluss", nullptr};
    return classes;
}
