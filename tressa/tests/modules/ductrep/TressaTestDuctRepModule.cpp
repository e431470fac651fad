// A module standing in for the duct module's body representation: a class of the duct's name
// under the DXF name that the cable tray's body representation files with as well. It registers
// the class when it initialises and deletes it when it unloads.
#include "corvex/display/QenDbDispRep.h"

#include <acad/AcRxDynamicLinker.h>
#include <acad/acrxEntryPoint.h>
#include <win/Export.h>

class qenDbDuctBodyDispRep : public QenDbDispRep {
public:
    ACRX_DECLARE_MEMBERS(qenDbDuctBodyDispRep);
};
ACRX_DXF_DEFINE_MEMBERS(qenDbDuctBodyDispRep, QenDbDispRep, 25, 0, 1,
                        QENDBDUCTBODYDISPREP, TressaTestDuctRep)

extern "C" QEN_EXPORT AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* appId)
{
    if (msg == AcRx::kInitAppMsg) {
        acrxUnlockApplication(appId);
        qenDbDuctBodyDispRep::rxInit();
        acrxBuildClassHierarchy();
    } else if (msg == AcRx::kUnloadAppMsg) {
        deleteAcRxClass(qenDbDuctBodyDispRep::desc());
    }
    return AcRx::kRetOK;
}

ACRX_DEFINE_API_VERSION
