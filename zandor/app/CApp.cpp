/*
 * Ties the surface-heating module into the host when it is loaded and out again when it is
 * unloaded. initApp takes the modeller and hooks in the drawing defaults before the framework's
 * own start, and exitApp gives both back before the framework's end. The view methods are
 * overrides for the framework and work on the shared view manager, so each area class registered
 * in one must also be released in the other.
 */
#include "zandor/app/CApp.h"

#include "zandor/app/ZandorModule.h"
#include "zandor/areas/qenDbIsoArea.h"
#include "zandor/areas/qenDbPipeArea.h"
#include "zandor/areas/qenDbVerlegePlatteArea.h"
#include "zandor/display/qenDaemmFlaecheDispRep.h"
#include "zandor/display/qenEstrichFlaecheDispRep.h"
#include "zandor/display/qenPlatteMitSchraffDispRep.h"
#include "zandor/display/qenRohrVerlegungDispRep.h"

#include "corvex/display/QenAnschlussDispRep.h"
#include "corvex/display/QenDispRepMgr.h"
#include "halvik/QENTARVARS.h"

#include <acad/AcDbModeler.h>
#include <acad/AcRxDynamicLinker.h>

CApp::CApp(HINSTANCE instance) : QenAppDbx(L"Zandor", instance, pZandorTranslation) {}

CApp::~CApp() = default;

void CApp::makeDefaults(QENTARVARS* vars)
{
    vars->make(L"MAX_FLHK_PIPE2WALL_OFFSET", 300.0, eVarSaveDwg);
    vars->make(L"FLHK_OLD_LAYOUT", 0, eVarSaveDwg);
    vars->make(L"FLHK_TAKE_CARE_OF_RASTER", 0, eVarSaveDwg);
}

void CApp::registerViews()
{
    QenDispRepMgr* mgr = QenDispRepMgr::instance();
    const CString body = zandorTranslate(L"@Disp-Rep@Bauteil");
    // The pipe area gets two representations under the same key, screed and pipe layout, and a
    // third under a key of its own.
    mgr->registerView(qenDaemmFlaecheDispRep::desc(), qenDbIsoArea::desc(), L"A_Koerper", body);
    mgr->registerView(qenEstrichFlaecheDispRep::desc(), qenDbPipeArea::desc(), L"A_Koerper", body);
    mgr->registerView(qenRohrVerlegungDispRep::desc(), qenDbPipeArea::desc(), L"A_Koerper", body);
    mgr->registerView(qenPlatteMitSchraffDispRep::desc(), qenDbVerlegePlatteArea::desc(), L"A_Koerper", body);
    mgr->registerView(QenAnschlussDispRep::desc(), qenDbPipeArea::desc(), L"I_Anschlusspfeile",
                      QenAnschlussDispRep::GetDisplayName());
}

void CApp::unRegisterViews()
{
    QenDispRepMgr* mgr = QenDispRepMgr::instance();
    // Views are withdrawn by area class, so three calls cover the five registrations above.
    mgr->unregisterAllViews(qenDbIsoArea::desc());
    mgr->unregisterAllViews(qenDbPipeArea::desc());
    mgr->unregisterAllViews(qenDbVerlegePlatteArea::desc());
}

AcRx::AppRetCode CApp::initApp()
{
    acrxRegisterAppMDIAware(appId());
    // Counted by the host; acdbModelerEnd in exitApp is its counterpart.
    acdbModelerStart();
    // The store can be null, and the module then starts without its drawing defaults.
    if (QENTARVARS* vars = zandorVars())
        vars->AddDwgInitFunc(makeDefaults);
    return QenAppDbx::initApp();
}

AcRx::AppRetCode CApp::exitApp()
{
    acdbModelerEnd();
    // The function lives in this file: the store must not call it once the file is gone.
    if (QENTARVARS* vars = zandorVars())
        vars->RemoveDwgInitFunc(makeDefaults);
    return QenAppDbx::exitApp();
}
