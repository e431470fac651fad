// A module that registers display representations, one for the host's line and one for an
// entity class of its own, and forgets to unregister them when it unloads.
#include "corvex/display/QenDbDispRep.h"
#include "corvex/display/QenDispRepMgr.h"

#include <acad/AcDbEntity.h>
#include <acad/AcDbLine.h>
#include <acad/AcRxDynamicLinker.h>
#include <acad/acrxEntryPoint.h>
#include <win/Export.h>

class QenTestForgottenRep : public QenDbDispRep {
public:
    ACRX_DECLARE_MEMBERS(QenTestForgottenRep);
};
ACRX_CONS_DEFINE_MEMBERS(QenTestForgottenRep, QenDbDispRep, 0)

class QenTestForgottenEntity : public AcDbEntity {
public:
    ACRX_DECLARE_MEMBERS(QenTestForgottenEntity);
};
ACRX_CONS_DEFINE_MEMBERS(QenTestForgottenEntity, AcDbEntity, 0)

extern "C" QEN_EXPORT AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* appId)
{
    if (msg == AcRx::kInitAppMsg) {
        acrxUnlockApplication(appId);
        QenTestForgottenRep::rxInit();
        QenTestForgottenEntity::rxInit();
        acrxBuildClassHierarchy();
        QenDispRepMgr* mgr = QenDispRepMgr::instance();
        mgr->registerView(QenTestForgottenRep::desc(), AcDbLine::desc(), L"X_TestForgotten", L"Forgotten");
        mgr->registerView(QenTestForgottenRep::desc(), QenTestForgottenEntity::desc(), L"X_TestForgotten",
                          L"Forgotten");
    }
    return AcRx::kRetOK;
}

ACRX_DEFINE_API_VERSION
