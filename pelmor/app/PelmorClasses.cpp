// The classes of the pipe module, declared to the class manager in registration order, with the
// parts-data type names that choose the module's dictionaries and the module-wide containers of
// the connection engine.
#include "pelmor/app/PelmorModule.h"
#include "pelmor/app/PipeClassification.h"
#include "pelmor/base/qenDbPipeBaseObject.h"
#include "pelmor/display/qenPipeDispReps.h"
#include "pelmor/fittings/qenDbBogen.h"
#include "pelmor/fittings/qenDbEndbauteil.h"
#include "pelmor/fittings/qenDbFlansch.h"
#include "pelmor/fittings/qenDbTStueck.h"
#include "pelmor/fittings/qenDbUebergang.h"
#include "pelmor/partsdata/qenDbBogenDataDict.h"
#include "pelmor/partsdata/qenDbEndbauteilDataDict.h"
#include "pelmor/partsdata/qenDbPipeBaseDataDict.h"
#include "pelmor/partsdata/qenDbRohrDataDict.h"
#include "pelmor/partsdata/qenDbTStueckDataDict.h"
#include "pelmor/partsdata/qenDbUebergangDataDict.h"
#include "pelmor/pipes/qenDbFlexRohr.h"
#include "pelmor/pipes/qenDbRohr.h"

#include "corvex/framework/qenDbMediumObject.h"
#include "corvex/display/QenDbDispRep.h"
#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/project/qenPartsDataDictDecorator.h"
#include "corvex/project/qenPartsDataDictRecord.h"

namespace {

// Gives each dictionary class a plain function with one common signature, which is what the type
// tables below store. The object comes from new, so whoever calls the function takes over its
// ownership.
template <class Dict>
qenPartsDataDict* makePipeDict()
{
    return new Dict();
}

// Touches the connection engine's containers so that they are built at this point of the load.
struct PipeEngineContainers {
    // Each call builds a function-local static on first use and returns the same object
    // afterwards. The maps are only created here, not filled: the classification rows go in when
    // the first lookup needs them.
    PipeEngineContainers()
    {
        pipeClassificationRows();
        pipeClassificationCodes();
        pipeTransitionChainMap();
        pipeTransitionChainList();
    }
};

}  // namespace

// The order does not follow inheritance: qenDbFlexRohr stands here ahead of its base
// qenDbPipeBaseObject. The parent is given by name in the second argument, so take it from there
// and not from the position.
QEN_RX_DECLARE_CLASS(qenDbFlexRohr, qenDbPipeBaseObject, hPelmorInstance);
QEN_RX_DECLARE_CLASS(qenDbFlexRohrAxisDispRep, QenDbDispRep, hPelmorInstance);
QEN_RX_DECLARE_CLASS(qenDbFlexRohrBezugDispRep, QenDbDispRep, hPelmorInstance);
QEN_RX_DECLARE_CLASS(qenDbFlexRohrBodyDispRep, QenDbDispRep, hPelmorInstance);
// Derives from the body representation, not directly from QenDbDispRep, so a class test for
// qenDbFlexRohrBodyDispRep also accepts this one. The rigid pipe's flat body below is built the
// same way.
QEN_RX_DECLARE_CLASS(qenDbFlexRohrFlatBodyDispRep, qenDbFlexRohrBodyDispRep, hPelmorInstance);
QEN_RX_DECLARE_CLASS(qenDbFlexRohrInsulationDispRep, QenDbDispRep, hPelmorInstance);
// Declaring a representation makes its class known but does not put it on display; that takes a
// row in CqeNtarPipesApp::registerViews.
QEN_RX_DECLARE_CLASS(qenDbFlexRohrSingleLineDispRep, QenDbDispRep, hPelmorInstance);
// Common base of the seven part classes. classifyPipePart tests for it to recognise the module's
// own parts, so a new part that derives from another class would miss that branch.
QEN_RX_DECLARE_CLASS(qenDbPipeBaseObject, qenDbMediumObject, hPelmorInstance);
QEN_RX_DECLARE_CLASS(qenDbRohr, qenDbPipeBaseObject, hPelmorInstance);
QEN_RX_DECLARE_CLASS(qenDbRohrAxisDispRep, QenDbDispRep, hPelmorInstance);
QEN_RX_DECLARE_CLASS(qenDbRohrBezugDispRep, QenDbDispRep, hPelmorInstance);
QEN_RX_DECLARE_CLASS(qenDbRohrBodyDispRep, QenDbDispRep, hPelmorInstance);
QEN_RX_DECLARE_CLASS(qenDbRohrFlatBodyDispRep, qenDbRohrBodyDispRep, hPelmorInstance);
QEN_RX_DECLARE_CLASS(qenDbRohrInsulationDispRep, QenDbDispRep, hPelmorInstance);
QEN_RX_DECLARE_CLASS(qenDbRohrSingleLineDispRep, QenDbDispRep, hPelmorInstance);
// Statics within one source file are initialised from top to bottom, so this line's position
// decides when the containers are built: after the pipe classes and before the dictionaries.
// Statics are destroyed in reverse order, so moving it shifts both ends of their lifetime.
static const PipeEngineContainers pelmorEngineContainers;
// Dictionaries and their records come in pairs but have separate parents: the dictionary goes
// through the module's qenDbPipeBaseDataDict, the record straight to the framework's
// qenPartsDataDictRecord.
QEN_RX_DECLARE_CLASS(qenDbRohrDataDict, qenDbPipeBaseDataDict, hPelmorInstance);
QEN_RX_DECLARE_CLASS(qenDbRohrDataDictRecord, qenPartsDataDictRecord, hPelmorInstance);
// Nothing in this file reads the array, so its effect comes from constructing its elements; do not
// drop it as dead data. The texts are matching keys rather than captions and must stay exactly as
// spelled. Several names may lead to one dictionary class: the flexible pipe type shares the one
// for rigid pipes.
static const qenPartsDataDictDecorator pelmorRohrTypes[] = {
    {&makePipeDict<qenDbRohrDataDict>, L"einfache Rohre"},
    {&makePipeDict<qenDbRohrDataDict>, L"Rohre rawData"},
    {&makePipeDict<qenDbRohrDataDict>, L"Rohre rawData V2"},
    {&makePipeDict<qenDbRohrDataDict>, L"Flexrohre rawData V1"},
};
// For bends the dictionary and its types come before the part class; the other fittings declare
// the part first.
QEN_RX_DECLARE_CLASS(qenDbBogenDataDict, qenDbPipeBaseDataDict, hPelmorInstance);
QEN_RX_DECLARE_CLASS(qenDbBogenDataDictRecord, qenPartsDataDictRecord, hPelmorInstance);
static const qenPartsDataDictDecorator pelmorBogenTypes[] = {
    {&makePipeDict<qenDbBogenDataDict>, L"variable Boegen"},
    {&makePipeDict<qenDbBogenDataDict>, L"feste Boegen"},
    {&makePipeDict<qenDbBogenDataDict>, L"Boegen rawData"},
};
QEN_RX_DECLARE_CLASS(qenDbBogen, qenDbPipeBaseObject, hPelmorInstance);
QEN_RX_DECLARE_CLASS(qenDbBogenAxisDispRep, QenDbDispRep, hPelmorInstance);
QEN_RX_DECLARE_CLASS(qenDbBogenBezugDispRep, QenDbDispRep, hPelmorInstance);
QEN_RX_DECLARE_CLASS(qenDbBogenBodyDispRep, QenDbDispRep, hPelmorInstance);
QEN_RX_DECLARE_CLASS(qenDbBogenInsulationDispRep, QenDbDispRep, hPelmorInstance);
QEN_RX_DECLARE_CLASS(qenDbBogenSingleLineDispRep, QenDbDispRep, hPelmorInstance);
QEN_RX_DECLARE_CLASS(qenDbTStueck, qenDbPipeBaseObject, hPelmorInstance);
QEN_RX_DECLARE_CLASS(qenDbTStueckAxisDispRep, QenDbDispRep, hPelmorInstance);
QEN_RX_DECLARE_CLASS(qenDbTStueckBezugDispRep, QenDbDispRep, hPelmorInstance);
QEN_RX_DECLARE_CLASS(qenDbTStueckBodyDispRep, QenDbDispRep, hPelmorInstance);
QEN_RX_DECLARE_CLASS(qenDbTStueckInsulationDispRep, QenDbDispRep, hPelmorInstance);
QEN_RX_DECLARE_CLASS(qenDbTStueckSingleLineDispRep, QenDbDispRep, hPelmorInstance);
QEN_RX_DECLARE_CLASS(qenDbTStueckDataDict, qenDbPipeBaseDataDict, hPelmorInstance);
QEN_RX_DECLARE_CLASS(qenDbTStueckDataDictRecord, qenPartsDataDictRecord, hPelmorInstance);
// Plain, reducing and double-reducing tees differ only in their type name here; the same
// dictionary class serves them and the raw data type.
static const qenPartsDataDictDecorator pelmorTStueckTypes[] = {
    {&makePipeDict<qenDbTStueckDataDict>, L"einfaches TStueck"},
    {&makePipeDict<qenDbTStueckDataDict>, L"reduzierendes TStueck"},
    {&makePipeDict<qenDbTStueckDataDict>, L"doppel-reduzierendes TStueck"},
    {&makePipeDict<qenDbTStueckDataDict>, L"TStueck rawData V1"},
};
QEN_RX_DECLARE_CLASS(qenDbUebergang, qenDbPipeBaseObject, hPelmorInstance);
QEN_RX_DECLARE_CLASS(qenDbUebergangAxisDispRep, QenDbDispRep, hPelmorInstance);
QEN_RX_DECLARE_CLASS(qenDbUebergangBezugDispRep, QenDbDispRep, hPelmorInstance);
QEN_RX_DECLARE_CLASS(qenDbUebergangBodyDispRep, QenDbDispRep, hPelmorInstance);
QEN_RX_DECLARE_CLASS(qenDbUebergangInsulationDispRep, QenDbDispRep, hPelmorInstance);
QEN_RX_DECLARE_CLASS(qenDbUebergangSingleLineDispRep, QenDbDispRep, hPelmorInstance);
QEN_RX_DECLARE_CLASS(qenDbUebergangDataDict, qenDbPipeBaseDataDict, hPelmorInstance);
QEN_RX_DECLARE_CLASS(qenDbUebergangDataDictRecord, qenPartsDataDictRecord, hPelmorInstance);
// This group reaches beyond reducers: flange gaskets and screwed transitions also use the
// transition dictionary. "rawData" and "rotbody" names are separate keys, so each variant needs a
// row of its own even though the factory is the same.
static const qenPartsDataDictDecorator pelmorUebergangTypes[] = {
    {&makePipeDict<qenDbUebergangDataDict>, L"Reduzierung rawData V1"},
    {&makePipeDict<qenDbUebergangDataDict>, L"Reduzierung rotbody V1"},
    {&makePipeDict<qenDbUebergangDataDict>, L"ExzReduzierung rawData V1"},
    {&makePipeDict<qenDbUebergangDataDict>, L"Flanschdichtung rawData V1"},
    {&makePipeDict<qenDbUebergangDataDict>, L"Schraubuebergang rawData V1"},
    {&makePipeDict<qenDbUebergangDataDict>, L"Uebergang rawData V1"},
    {&makePipeDict<qenDbUebergangDataDict>, L"Uebergang rotbody V1"},
};
QEN_RX_DECLARE_CLASS(qenDbEndbauteil, qenDbPipeBaseObject, hPelmorInstance);
QEN_RX_DECLARE_CLASS(qenDbEndbauteilAxisDispRep, QenDbDispRep, hPelmorInstance);
QEN_RX_DECLARE_CLASS(qenDbEndbauteilBezugDispRep, QenDbDispRep, hPelmorInstance);
QEN_RX_DECLARE_CLASS(qenDbEndbauteilBodyDispRep, QenDbDispRep, hPelmorInstance);
QEN_RX_DECLARE_CLASS(qenDbEndbauteilInsulationDispRep, QenDbDispRep, hPelmorInstance);
QEN_RX_DECLARE_CLASS(qenDbEndbauteilSingleLineDispRep, QenDbDispRep, hPelmorInstance);
QEN_RX_DECLARE_CLASS(qenDbEndbauteilDataDict, qenDbPipeBaseDataDict, hPelmorInstance);
QEN_RX_DECLARE_CLASS(qenDbEndbauteilDataDictRecord, qenPartsDataDictRecord, hPelmorInstance);
// Blind flanges are listed with the end parts, not with the flanges, so their data is held in a
// qenDbEndbauteilDataDict.
static const qenPartsDataDictDecorator pelmorEndbauteilTypes[] = {
    {&makePipeDict<qenDbEndbauteilDataDict>, L"Boden rawData V1"},
    {&makePipeDict<qenDbEndbauteilDataDict>, L"Flachboden rawData V1"},
    {&makePipeDict<qenDbEndbauteilDataDict>, L"Blindflansch rawData V1"},
};
// Unlike the other fittings, the flange declares no insulation representation, which agrees with
// the missing insulation row in registerViews.
QEN_RX_DECLARE_CLASS(qenDbFlansch, qenDbPipeBaseObject, hPelmorInstance);
QEN_RX_DECLARE_CLASS(qenDbFlanschAxisDispRep, QenDbDispRep, hPelmorInstance);
QEN_RX_DECLARE_CLASS(qenDbFlanschBezugDispRep, QenDbDispRep, hPelmorInstance);
QEN_RX_DECLARE_CLASS(qenDbFlanschBodyDispRep, QenDbDispRep, hPelmorInstance);
QEN_RX_DECLARE_CLASS(qenDbFlanschSingleLineDispRep, QenDbDispRep, hPelmorInstance);
QEN_RX_DECLARE_CLASS(qenDbFlanschDataDict, qenDbPipeBaseDataDict, hPelmorInstance);
QEN_RX_DECLARE_CLASS(qenDbFlanschDataDictRecord, qenPartsDataDictRecord, hPelmorInstance);
// A single type still uses the array form, so a further flange type only needs another row.
static const qenPartsDataDictDecorator pelmorFlanschTypes[] = {
    {&makePipeDict<qenDbFlanschDataDict>, L"Flansch rawData V1"},
};
// The dictionaries' common base comes last, after the six classes that name it as parent.
QEN_RX_DECLARE_CLASS(qenDbPipeBaseDataDict, qenPartsDataDict, hPelmorInstance);
