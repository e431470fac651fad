/*
 * Ties the duct module into the host and the framework. initApp prepares the modeller, the
 * variable store and the classification callbacks before it hands over to QenAppDbx, and exitApp
 * takes back the modeller, shared display data and variable hooks before the base class's exit.
 * The views are keyed by the two entity classes, qenDbDuct and qenDbVariant. The drawing variables
 * come from dravikVars, which may be null; the steps that need them are then skipped and the rest
 * still runs.
 */
#include "dravik/duct/LuftkanalApp.h"

#include "dravik/display/qenDbDuctDispReps.h"
#include "dravik/duct/DravikModule.h"
#include "dravik/duct/DuctClassification.h"
#include "dravik/duct/qenDbDuct.h"
#include "dravik/duct/qenDbDuctAnschluss.h"
#include "dravik/equipment/qenDbVariant.h"
#include "dravik/equipment/qenDbVariantDispReps.h"

#include "corvex/display/QenAnschlussDispRep.h"
#include "corvex/display/QenDispRepMgr.h"
#include "corvex/framework/qenBauteilKlassifizierung.h"
#include "halvik/QENTARVARS.h"

#include <acad/AcDbModeler.h>
#include <acad/AcRxClass.h>
#include <acad/AcRxDynamicLinker.h>

namespace {

AcRxClass* gpLuftkanalAppClass = nullptr;

// A named function rather than a lambda at each call, because exitApp has to remove the very
// pointer that initApp added.
void noDefaults(QENTARVARS*) {}

}  // namespace

LuftkanalApp::LuftkanalApp(HINSTANCE instance) : QenAppDbx(L"Dravik", instance, pDravikTranslation) {}

LuftkanalApp::~LuftkanalApp() = default;

AcRxClass* LuftkanalApp::isA() const
{
    // The lookup is repeated until the class is found and then cached, so a call made too early
    // does no lasting harm. The slot is added only once, on the successful lookup.
    if (gpLuftkanalAppClass == nullptr) {
        gpLuftkanalAppClass = acrxFindAcRxClass(L"LuftkanalApp");
        if (gpLuftkanalAppClass != nullptr)
            gpLuftkanalAppClass->addDescSlot(&gpLuftkanalAppClass);
    }
    return gpLuftkanalAppClass;
}

CString LuftkanalApp::vendorInformation(int& number) const
{
    number = 12;
    return CString(L"qeNtar GmbH");
}

AcRx::AppRetCode LuftkanalApp::initAppMsg() { return AcRx::kRetOK; }

AcRx::AppRetCode LuftkanalApp::unloadAppMsg() { return AcRx::kRetOK; }

AcRx::AppRetCode LuftkanalApp::initDwg()
{
    if (QENTARVARS* vars = dravikVars()) {
        // Shared by both reads; each setter runs only after its own get has succeeded, so the
        // first variable's value cannot slip into the second.
        int value = 0;
        if (vars->get(L"KANAL_ANSCHLUSSTOOLTIP", value, eVarSaveDwgOrCfg))
            qenDbDuctAnschluss::setModeTooltip(value);
        if (vars->get(L"KANAL_SHOWSHADOWS", value, eVarSaveDwgOrCfg))
            qenDbDuctAnschluss::setShadows(value != 0);
    }
    return AcRx::kRetOK;
}

void LuftkanalApp::registerViews()
{
    // Duct and equipment use the same internal names, such as A_Koerper, with a representation
    // class of their own behind each. The exception is QenAnschlussDispRep, which serves both
    // entity classes with one display name.
    QenDispRepMgr* mgr = QenDispRepMgr::instance();
    const CString arrows = QenAnschlussDispRep::GetDisplayName();
    AcRxClass* duct = qenDbDuct::desc();
    mgr->registerView(qenDbDuctDirectionDispRep::desc(), duct, L"G_Stroemungsrichtung",
                      dravikTranslate(L"@Disp-Rep@Strömungsrichtung"));
    mgr->registerView(qenDbDuctBodyDispRep::desc(), duct, L"A_Koerper", dravikTranslate(L"@Disp-Rep@Bauteil"));
    mgr->registerView(qenDbDuctInnenlebenDispRep::desc(), duct, L"S_Innenleben", dravikTranslate(L"Innenleben"));
    mgr->registerView(qenDbDuctIsoDispRep::desc(), duct, L"B_Daemmung", dravikTranslate(L"@Disp-Rep@Dämmung"));
    mgr->registerView(qenDbDuctAxisDispRep::desc(), duct, L"M_RohrAchsen", dravikTranslate(L"@Disp-Rep@Rohrachsen"));
    mgr->registerView(qenDbDuctBezugDispRep::desc(), duct, L"P_Bezugskanten",
                      dravikTranslate(L"@Disp-Rep@Bezugskanten"));
    mgr->registerView(QenAnschlussDispRep::desc(), duct, L"I_Anschlusspfeile", arrows);
    AcRxClass* variant = qenDbVariant::desc();
    mgr->registerView(qenDbVariantDirectionDispRep::desc(), variant, L"G_Stroemungsrichtung",
                      dravikTranslate(L"@Disp-Rep@Strömungsrichtung"));
    mgr->registerView(qenDbVariantBodyDispRep::desc(), variant, L"A_Koerper", dravikTranslate(L"@Disp-Rep@Bauteil"));
    mgr->registerView(qenDbVariantIsoDispRep::desc(), variant, L"B_Daemmung", dravikTranslate(L"@Disp-Rep@Dämmung"));
    mgr->registerView(qenDbVariantAxisDispRep::desc(), variant, L"M_RohrAchsen",
                      dravikTranslate(L"@Disp-Rep@Rohrachsen"));
    mgr->registerView(qenDbVariantBezugDispRep::desc(), variant, L"P_Bezugskanten",
                      dravikTranslate(L"@Disp-Rep@Bezugskanten"));
    mgr->registerView(qenDbVariantInsideDispRep::desc(), variant, L"S_Innenleben",
                      dravikTranslate(L"@Disp-Rep@Innenleben"));
    mgr->registerView(QenAnschlussDispRep::desc(), variant, L"I_Anschlusspfeile", arrows);
}

void LuftkanalApp::unRegisterViews()
{
    // Views are removed by entity class, not one by one, so a view added for either class above
    // needs no change here.
    QenDispRepMgr* mgr = QenDispRepMgr::instance();
    mgr->unregisterAllViews(qenDbDuct::desc());
    mgr->unregisterAllViews(qenDbVariant::desc());
}

AcRx::AppRetCode LuftkanalApp::initApp()
{
    // Declares that the module copes with several open drawings; without it the host would
    // restrict itself to one.
    acrxRegisterAppMDIAware(appId());
    // Paired with acdbModelerEnd in exitApp; solid operations need the modeller running in
    // between.
    acdbModelerStart();
    if (QENTARVARS* vars = dravikVars()) {
        // Both functions are in place before initMem is called.
        vars->AddDwgInitFunc(noDefaults);
        vars->AddMemInitFunc(noDefaults);
        vars->initMem();
    }
    qenBauteilKlassifizierung::addTypeFunctions(dravikTypeInfoFromEnt, dravikTypeInfoFromTags);
    return QenAppDbx::initApp();
}

AcRx::AppRetCode LuftkanalApp::exitApp()
{
    // Everything initApp set up on its own, and the line representations' shared data, is given up
    // before QenAppDbx::exitApp runs, the reverse of initApp, where the base class also comes
    // last.
    acdbModelerEnd();
    qenDbDuctLineDispRep::releaseShared();
    qenDbVariantLineDispRep::releaseShared();
    // The function lives in this module: the store must not call it once the module is gone.
    if (QENTARVARS* vars = dravikVars()) {
        vars->RemoveDwgInitFunc(noDefaults);
        vars->RemoveMemInitFunc(noDefaults);
    }
    return QenAppDbx::exitApp();
}
