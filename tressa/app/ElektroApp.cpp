/*
 * Ties the cable-tray module to the CAD host and the framework. initApp hands function pointers to
 * the variable store and the classification; after that the store can call setDwgDefaults to
 * create the drawing variables, and initDwg carries their values into settings shared by all
 * connection ends. exitApp takes the store's pointers back before the framework's own shutdown.
 * The store may be absent, so each use tests it first.
 */
#include "tressa/app/ElektroApp.h"

#include "tressa/app/CableTrayClassification.h"
#include "tressa/app/TressaModule.h"
#include "tressa/display/qenDbCableTrayDispReps.h"
#include "tressa/tray/qenDbCableTray.h"
#include "tressa/tray/qenDbCableTrayAnschluss.h"

#include "corvex/display/QenAnschlussDispRep.h"
#include "corvex/display/QenDispRepMgr.h"
#include "corvex/framework/qenBauteilKlassifizierung.h"
#include "halvik/QENTARVARS.h"

#include <acad/AcDbModeler.h>
#include <acad/AcRxClass.h>
#include <acad/AcRxDynamicLinker.h>

namespace {

AcRxClass* gpElektroAppClass = nullptr;

constexpr const wchar_t* kTooltipVar = L"ELEKTRO_ANSCHLUSSTOOLTIP";
constexpr const wchar_t* kShadowsVar = L"ELEKTRO_SHOWSHADOWS";

// The module has no defaults of this kind, but registers the empty function and removes it again
// in exitApp.
void noMemDefaults(QENTARVARS*) {}

}  // namespace

ElektroApp::ElektroApp(HINSTANCE instance) : QenAppDbx(L"Tressa", instance, pTressaTranslation) {}

ElektroApp::~ElektroApp() = default;

// Looked up on first use and then kept. A failed search is not remembered, so a call made before
// the class is registered does no harm to later ones.
AcRxClass* ElektroApp::isA() const
{
    if (gpElektroAppClass == nullptr) {
        gpElektroAppClass = acrxFindAcRxClass(L"ElektroApp");
        if (gpElektroAppClass != nullptr)
            gpElektroAppClass->addDescSlot(&gpElektroAppClass);
    }
    return gpElektroAppClass;
}

void ElektroApp::setDwgDefaults(QENTARVARS* vars)
{
    if (vars == nullptr)
        return;
    vars->make(kTooltipVar, 7, eVarSaveDwg);
    vars->make(kShadowsVar, 1, eVarSaveDwg);
}

AcRx::AppRetCode ElektroApp::initDwg()
{
    if (QENTARVARS* vars = tressaVars()) {
        // Shared by both reads; each setter runs only if its own read succeeded, so the first
        // value never reaches the second setting.
        int value = 0;
        if (vars->get(kTooltipVar, value, eVarSaveDwgOrCfg))
            qenDbCableTrayAnschluss::setModeTooltip(value);
        if (vars->get(kShadowsVar, value, eVarSaveDwgOrCfg))
            qenDbCableTrayAnschluss::setShadows(value);
    }
    return AcRx::kRetOK;
}

// All three views belong to the one tray class, which is why unRegisterViews can remove them with
// a single call.
void ElektroApp::registerViews()
{
    QenDispRepMgr* mgr = QenDispRepMgr::instance();
    AcRxClass* tray = qenDbCableTray::desc();
    mgr->registerView(qenDbCableTrayBodyDispRep::desc(), tray, L"A_Koerper", tressaTranslate(L"@Disp-Rep@Bauteil"));
    mgr->registerView(qenDbCableTrayBezugDispRep::desc(), tray, L"P_Bezugskanten",
                      tressaTranslate(L"@Disp-Rep@Bezugskanten"));
    mgr->registerView(QenAnschlussDispRep::desc(), tray, L"I_Anschlusspfeile", QenAnschlussDispRep::GetDisplayName());
}

void ElektroApp::unRegisterViews() { QenDispRepMgr::instance()->unregisterAllViews(qenDbCableTray::desc()); }

AcRx::AppRetCode ElektroApp::initApp()
{
    acrxRegisterAppMDIAware(appId());
    acdbModelerStart();
    if (QENTARVARS* vars = tressaVars()) {
        vars->AddDwgInitFunc(setDwgDefaults);
        vars->AddMemInitFunc(noMemDefaults);
        // Comes after both functions have been added to the store.
        vars->initMem();
    }
    qenBauteilKlassifizierung::addTypeFunctions(tressaTypeInfoFromEnt, tressaTypeInfoFromTags);
    return QenAppDbx::initApp();
}

// Undoes initApp: the modeller is ended once for its one start, and the framework's exit comes
// last, as its initialisation did.
AcRx::AppRetCode ElektroApp::exitApp()
{
    acdbModelerEnd();
    qenDbCableTrayLineDispRep::releaseShared();
    // The functions live in this module: the store must not call them once the module is gone.
    if (QENTARVARS* vars = tressaVars()) {
        // Must name the same functions that initApp added.
        vars->RemoveDwgInitFunc(setDwgDefaults);
        vars->RemoveMemInitFunc(noMemDefaults);
    }
    return QenAppDbx::exitApp();
}
