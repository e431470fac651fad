// Entry points of the demo module. The classes and views its objects need are the modules' own:
// the modules register them when they initialise.
#include "CadHostDemo.h"
#include "DemoDucts.h"
#include "DemoNetComponent.h"

#include <acad/AcRxDynamicLinker.h>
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
    return demo::addDuctEntities(db, space);
}

extern "C" QEN_EXPORT int cadhostDemoCompare(AcDbDatabase* saved, AcDbDatabase* read)
{
    return demo::compareDucts(saved, read);
}

extern "C" QEN_EXPORT const wchar_t* cadhostDemoDescription()
{
    return L", a net component of block DEMO_VALVE with two ends and a label of block DEMO_LABEL, a connection entity, "
           L"3 joined ducts 400x200 of 1500, 800 and 1500 mm";
}

extern "C" QEN_EXPORT const wchar_t* const* cadhostDemoReportedClasses()
{
    static const wchar_t* const classes[] = {L"qenDbNetComponent", L"qenDbLabel", L"AcDbAnschluss", L"qenDbDuct",
                                                nullptr};
    return classes;
}
