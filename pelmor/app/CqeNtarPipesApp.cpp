/*
 * Ties the pipe module to its host: it holds the solid modeller open and registers how pipe parts
 * are displayed and classified. The constructor and destructor bracket the modeller's use. In
 * registerViews a table links part classes to representation classes, a second loop adds the
 * connection arrows, and the classification callbacks are installed last. unRegisterViews takes
 * the views away again part by part, so both functions must name the same part classes.
 */
#include "pelmor/app/CqeNtarPipesApp.h"

#include "pelmor/app/PelmorModule.h"
#include "pelmor/app/PipeClassification.h"
#include "pelmor/display/qenPipeDispReps.h"
#include "pelmor/fittings/qenDbBogen.h"
#include "pelmor/fittings/qenDbEndbauteil.h"
#include "pelmor/fittings/qenDbFlansch.h"
#include "pelmor/fittings/qenDbTStueck.h"
#include "pelmor/fittings/qenDbUebergang.h"
#include "pelmor/pipes/qenDbFlexRohr.h"
#include "pelmor/pipes/qenDbRohr.h"

#include "corvex/display/QenAnschlussDispRep.h"
#include "corvex/display/QenDispRepMgr.h"
#include "corvex/framework/qenBauteilKlassifizierung.h"

#include <acad/AcDbModeler.h>

// The modeller is started once the base class is built and stopped in the destructor, so each
// start has its matching end.
CqeNtarPipesApp::CqeNtarPipesApp(HINSTANCE instance) : QenAppDbx(L"Pelmor", instance, pPelmorTranslation)
{
    acdbModelerStart();
}

CqeNtarPipesApp::~CqeNtarPipesApp() { acdbModelerEnd(); }

// This and the next two hooks have no work of their own; they report success so that the framework
// carries on.
AcRx::AppRetCode CqeNtarPipesApp::initAppMsg() { return AcRx::kRetOK; }

AcRx::AppRetCode CqeNtarPipesApp::unloadAppMsg() { return AcRx::kRetOK; }

AcRx::AppRetCode CqeNtarPipesApp::initDwg() { return AcRx::kRetOK; }

void CqeNtarPipesApp::registerViews()
{
    QenDispRepMgr* mgr = QenDispRepMgr::instance();
    // Classes are held as pointers to their desc functions, not as results, so the descriptors are
    // fetched only when registerViews runs and not while the table is initialised.
    struct View {
        AcRxClass* (*entity)();
        const wchar_t* key;
        AcRxClass* (*rep)();
        const wchar_t* caption;
    };
    // Rows for one kind of view share their key across the parts, for example A_Koerper for the
    // body, while the caption may differ: B_Daemmung reads "Dämmung" on pipes and "Isolierung" on
    // fittings. Flexible pipes have no reference-edge row and flanges no insulation row. The part
    // between the @ signs is context for the translation, not display text.
    static const View views[] = {
        {qenDbRohr::desc, L"A_Koerper", qenDbRohrBodyDispRep::desc, L"@Disp-Rep@Bauteil"},
        {qenDbRohr::desc, L"B_Daemmung", qenDbRohrInsulationDispRep::desc, L"@Disp-Rep@Dämmung"},
        {qenDbRohr::desc, L"M_RohrAchsen", qenDbRohrAxisDispRep::desc, L"@Disp-Rep@Rohrachsen"},
        {qenDbRohr::desc, L"P_Bezugskanten", qenDbRohrBezugDispRep::desc, L"@Disp-Rep@Bezugskanten"},
        {qenDbFlexRohr::desc, L"A_Koerper", qenDbFlexRohrBodyDispRep::desc, L"@Disp-Rep@Bauteil"},
        {qenDbFlexRohr::desc, L"B_Daemmung", qenDbFlexRohrInsulationDispRep::desc, L"@Disp-Rep@Dämmung"},
        {qenDbFlexRohr::desc, L"M_RohrAchsen", qenDbFlexRohrAxisDispRep::desc, L"@Disp-Rep@Rohrachsen"},
        {qenDbBogen::desc, L"A_Koerper", qenDbBogenBodyDispRep::desc, L"@Disp-Rep@Bauteil"},
        {qenDbBogen::desc, L"B_Daemmung", qenDbBogenInsulationDispRep::desc, L"@Disp-Rep@Isolierung"},
        {qenDbBogen::desc, L"M_RohrAchsen", qenDbBogenAxisDispRep::desc, L"@Disp-Rep@Rohrachsen"},
        {qenDbBogen::desc, L"P_Bezugskanten", qenDbBogenBezugDispRep::desc, L"@Disp-Rep@Bezugskanten"},
        {qenDbTStueck::desc, L"A_Koerper", qenDbTStueckBodyDispRep::desc, L"@Disp-Rep@Bauteil"},
        {qenDbTStueck::desc, L"B_Daemmung", qenDbTStueckInsulationDispRep::desc, L"@Disp-Rep@Isolierung"},
        {qenDbTStueck::desc, L"M_RohrAchsen", qenDbTStueckAxisDispRep::desc, L"@Disp-Rep@Rohrachsen"},
        {qenDbTStueck::desc, L"P_Bezugskanten", qenDbTStueckBezugDispRep::desc, L"@Disp-Rep@Bezugskanten"},
        {qenDbUebergang::desc, L"A_Koerper", qenDbUebergangBodyDispRep::desc, L"@Disp-Rep@Bauteil"},
        {qenDbUebergang::desc, L"B_Daemmung", qenDbUebergangInsulationDispRep::desc, L"@Disp-Rep@Isolierung"},
        {qenDbUebergang::desc, L"M_RohrAchsen", qenDbUebergangAxisDispRep::desc, L"@Disp-Rep@Rohrachsen"},
        {qenDbUebergang::desc, L"P_Bezugskanten", qenDbUebergangBezugDispRep::desc, L"@Disp-Rep@Bezugskanten"},
        {qenDbFlansch::desc, L"A_Koerper", qenDbFlanschBodyDispRep::desc, L"@Disp-Rep@Bauteil"},
        {qenDbFlansch::desc, L"M_RohrAchsen", qenDbFlanschAxisDispRep::desc, L"@Disp-Rep@Rohrachsen"},
        {qenDbFlansch::desc, L"P_Bezugskanten", qenDbFlanschBezugDispRep::desc, L"@Disp-Rep@Bezugskanten"},
        {qenDbEndbauteil::desc, L"A_Koerper", qenDbEndbauteilBodyDispRep::desc, L"@Disp-Rep@Bauteil"},
        {qenDbEndbauteil::desc, L"B_Daemmung", qenDbEndbauteilInsulationDispRep::desc, L"@Disp-Rep@Isolierung"},
        {qenDbEndbauteil::desc, L"M_RohrAchsen", qenDbEndbauteilAxisDispRep::desc, L"@Disp-Rep@Rohrachsen"},
        {qenDbEndbauteil::desc, L"P_Bezugskanten", qenDbEndbauteilBezugDispRep::desc, L"@Disp-Rep@Bezugskanten"},
    };
    // Captions are translated here, at registration, so the translation module must be in place by
    // then to get more than the source text.
    for (const View& view : views)
        mgr->registerView(view.rep(), view.entity(), view.key, pelmorTranslate(view.caption));
    // The arrows use one representation class for the seven parts, so a new part class needs an
    // entry here, in the table above and in unRegisterViews.
    for (AcRxClass* (*part)() : {qenDbRohr::desc, qenDbFlexRohr::desc, qenDbBogen::desc, qenDbTStueck::desc,
                                 qenDbUebergang::desc, qenDbFlansch::desc, qenDbEndbauteil::desc})
        mgr->registerView(QenAnschlussDispRep::desc(), part(), L"I_Anschlusspfeile",
                          QenAnschlussDispRep::GetDisplayName());
    // From here on the framework can ask this module to classify an entity, or to turn text keys
    // into codes.
    qenBauteilKlassifizierung::addTypeFunctions(classifyPipePart, classifyPipePartTags);
}

// Removal goes by part class alone, which covers the table's views and the arrows together; keys
// and captions are not needed again.
void CqeNtarPipesApp::unRegisterViews()
{
    QenDispRepMgr* mgr = QenDispRepMgr::instance();
    for (AcRxClass* (*part)() : {qenDbRohr::desc, qenDbFlexRohr::desc, qenDbBogen::desc, qenDbTStueck::desc,
                                 qenDbUebergang::desc, qenDbEndbauteil::desc, qenDbFlansch::desc})
        mgr->unregisterAllViews(part());
}
