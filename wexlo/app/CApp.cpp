/*
 * Brings the building-structure module up and down within AutoCAD and refreshes the record
 * managers for a drawing. Start-up does the module's own steps first and then hands over to
 * QenAppDbx; shutdown likewise ends the modeller and withdraws the drawing hook before the base
 * class finishes. What one side sets up the other must take back, which holds for the marker's
 * view as well.
 */
#include "wexlo/app/CApp.h"

#include "wexlo/app/WexloModule.h"
#include "wexlo/managers/WexloManagers.h"
#include "wexlo/marker/qenDbMarkerArea.h"
#include "wexlo/marker/qenMarkerAreaDispRep.h"

#include "corvex/display/QenDispRepMgr.h"
#include "halvik/QENTARVARS.h"

#include <acad/AcDbModeler.h>
#include <acad/AcRxDynamicLinker.h>

namespace {

// A named function, since adding and removing the hook must pass the same address.
void noVariables(QENTARVARS*) {}

}  // namespace

CApp::CApp(HINSTANCE instance) : QenAppDbx(L"Wexlo", instance, pWexloTranslation) {}

CApp::~CApp() = default;

AcRx::AppRetCode CApp::initDwg()
{
    WexloProjektManager::instance()->updateLaufnummer();
    WexloGebaeudeManager::instance()->updateLaufnummer();
    WexloBauabschnittManager::instance()->updateLaufnummer();
    WexloGeschossManager::instance()->updateLaufnummer();
    WexloWohnungManager::instance()->updateLaufnummer();
    WexloRaumManager::instance()->updateLaufnummer();
    WexloRaumbauteilManager::instance()->updateLaufnummer();
    return AcRx::kRetOK;
}

void CApp::registerViews()
{
    QenDispRepMgr::instance()->registerView(qenMarkerAreaDispRep::desc(), qenDbMarkerArea::desc(), L"A_Koerper",
                                            wexloTranslate(L"@Disp-Rep@Bauteil"));
}

void CApp::unRegisterViews() { QenDispRepMgr::instance()->unregisterAllViews(qenDbMarkerArea::desc()); }

AcRx::AppRetCode CApp::initApp()
{
    // Without this AutoCAD treats the application as unfit for several open drawings.
    acrxRegisterAppMDIAware(appId());
    acdbModelerStart();
    if (QENTARVARS* vars = wexloVars())
        vars->AddDwgInitFunc(noVariables);
    return QenAppDbx::initApp();
}

AcRx::AppRetCode CApp::exitApp()
{
    acdbModelerEnd();
    // The function lives in this file: the store must not call it once the file is gone.
    if (QENTARVARS* vars = wexloVars())
        vars->RemoveDwgInitFunc(noVariables);
    return QenAppDbx::exitApp();
}
