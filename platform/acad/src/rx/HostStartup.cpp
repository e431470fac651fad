// Start-up of the host library: its own run-time classes and its module alias.
#include <acad/AcRxDynamicLinker.h>
#include <acad/AcRxService.h>

#include <win/Module.h>

namespace {

struct HostStartup {
    HostStartup()
    {
        AcRxObject::rxInit();
        AcRxClass::rxInit();
        AcRxService::rxInit();
        AcRxDynamicLinker::rxInit();
        acrxBuildClassHierarchy();
        // Modules ask for the host by its original file name.
        qenwin::setModuleAlias(L"accore.dll", qenwin::moduleFromAddress(reinterpret_cast<const void*>(&acrxFindAcRxClass)));
    }
};

const HostStartup startup;

}  // namespace
