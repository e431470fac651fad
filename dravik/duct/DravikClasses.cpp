// The classes of the duct module, declared to the class manager in registration order.
#include "dravik/catalog/qenDbAbzweigDataDict.h"
#include "dravik/catalog/qenDbBogenDataDict.h"
#include "dravik/catalog/qenDbDeckelDataDict.h"
#include "dravik/catalog/qenDbDoppelabzweigDataDict.h"
#include "dravik/catalog/qenDbDoppelmuffenDataDict.h"
#include "dravik/catalog/qenDbEtageDataDict.h"
#include "dravik/catalog/qenDbHosenstueckDataDict.h"
#include "dravik/catalog/qenDbKanalDataDict.h"
#include "dravik/catalog/qenDbMuffenDataDict.h"
#include "dravik/catalog/qenDbOvalrohrDataDict.h"
#include "dravik/catalog/qenDbRahmenverbinderDataDict.h"
#include "dravik/catalog/qenDbRundrohrDataDict.h"
#include "dravik/catalog/qenDbStutzenDataDict.h"
#include "dravik/catalog/qenDbUebergangDataDict.h"
#include "dravik/catalog/qenDbVerbinderDict.h"
#include "dravik/display/qenDbDuctDispReps.h"
#include "dravik/duct/DravikModule.h"
#include "dravik/duct/qenDbDuct.h"
#include "dravik/equipment/qenDbVariant.h"
#include "dravik/equipment/qenDbVariantDispReps.h"

#include "corvex/framework/QenRxClassDecorator.h"

// Every entry gives the class, its base and the handle of this module. None of the bases is in the
// list itself, and a class can join the host's class tree only under a registered base, so the
// bases have to be registered before these. qenDbDuct is the class under which
// LuftkanalApp::registerViews files the duct views and the first one dravikTypeInfoFromEnt casts
// to.
QEN_RX_DECLARE_CLASS(qenDbDuct, qenDbMediumObject, hDravikInstance);
// Seven representations belong to the duct part, up to qenDbDuctLineDispRep. Six of them are hung
// on qenDbDuct by registerViews, so a new one needs an entry here and a call there; with the entry
// alone the class is known but is no view.
QEN_RX_DECLARE_CLASS(qenDbDuctAxisDispRep, QenDbDispRep, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbDuctBezugDispRep, QenDbDispRep, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbDuctBodyDispRep, QenDbDispRep, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbDuctDirectionDispRep, QenDbDispRep, hDravikInstance);
// Registered as the view S_Innenleben; the equipment's class for the same view name is called
// qenDbVariantInsideDispRep.
QEN_RX_DECLARE_CLASS(qenDbDuctInnenlebenDispRep, QenDbDispRep, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbDuctIsoDispRep, QenDbDispRep, hDravikInstance);
// Not passed to registerViews, so it is not among the duct's views; exitApp still calls its
// releaseShared.
QEN_RX_DECLARE_CLASS(qenDbDuctLineDispRep, QenDbDispRep, hDravikInstance);
// A sibling of qenDbDuct under the same base, not derived from it. A cast to qenDbDuct gives null
// for equipment, so classification and view registration have to handle the two classes
// separately.
QEN_RX_DECLARE_CLASS(qenDbVariant, qenDbMediumObject, hDravikInstance);
// The equipment repeats the duct part's seven representations in the same order, and the six
// registered ones use the same view names, such as A_Koerper.
QEN_RX_DECLARE_CLASS(qenDbVariantAxisDispRep, QenDbDispRep, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbVariantBezugDispRep, QenDbDispRep, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbVariantBodyDispRep, QenDbDispRep, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbVariantDirectionDispRep, QenDbDispRep, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbVariantInsideDispRep, QenDbDispRep, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbVariantIsoDispRep, QenDbDispRep, hDravikInstance);
// As with its duct counterpart, registerViews leaves it out while exitApp releases its shared
// data.
QEN_RX_DECLARE_CLASS(qenDbVariantLineDispRep, QenDbDispRep, hDravikInstance);
// From here on the entries come in pairs, with one exception below: a dictionary under
// qenPartsDataDict, then its record class under qenPartsDataDictRecord, named like the dictionary
// with Record added. If such an object is stored in a drawing, the host needs its class registered
// to read it as more than a proxy, so both halves of a pair belong here.
QEN_RX_DECLARE_CLASS(qenDbOvalDeckelDataDict, qenPartsDataDict, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbOvalDeckelDataDictRecord, qenPartsDataDictRecord, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbRechteckDeckelDataDict, qenPartsDataDict, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbRechteckDeckelDataDictRecord, qenPartsDataDictRecord, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbRundDeckelDataDict, qenPartsDataDict, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbRundDeckelDataDictRecord, qenPartsDataDictRecord, hDravikInstance);
// A single pair, without the split into Oval, Rechteck and Rund.
QEN_RX_DECLARE_CLASS(qenDbRahmenverbinderDataDict, qenPartsDataDict, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbRahmenverbinderDataDictRecord, qenPartsDataDictRecord, hDravikInstance);
// The one record class with another base, qenLayerPartsBaseRecord, and with no dictionary entry
// beside it; the pair pattern does not apply to it.
QEN_RX_DECLARE_CLASS(qenDbVerbinderDictRecord, qenLayerPartsBaseRecord, hDravikInstance);
// Three pairs in the order Oval, Rechteck, Rund, an order the next groups keep up to Hosenstueck.
// Each shape has classes of its own, so a new group split this way takes six entries: three
// dictionaries and three records.
QEN_RX_DECLARE_CLASS(qenDbOvalBogenDataDict, qenPartsDataDict, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbOvalBogenDataDictRecord, qenPartsDataDictRecord, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbRechteckBogenDataDict, qenPartsDataDict, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbRechteckBogenDataDictRecord, qenPartsDataDictRecord, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbRundBogenDataDict, qenPartsDataDict, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbRundBogenDataDictRecord, qenPartsDataDictRecord, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbOvalEtageDataDict, qenPartsDataDict, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbOvalEtageDataDictRecord, qenPartsDataDictRecord, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbRechteckEtageDataDict, qenPartsDataDict, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbRechteckEtageDataDictRecord, qenPartsDataDictRecord, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbRundEtageDataDict, qenPartsDataDict, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbRundEtageDataDictRecord, qenPartsDataDictRecord, hDravikInstance);
// Abzweig and Doppelabzweig are separate triples under the common bases. Neither derives from the
// other, so a cast to one does not accept objects of the other.
QEN_RX_DECLARE_CLASS(qenDbOvalAbzweigDataDict, qenPartsDataDict, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbOvalAbzweigDataDictRecord, qenPartsDataDictRecord, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbRechteckAbzweigDataDict, qenPartsDataDict, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbRechteckAbzweigDataDictRecord, qenPartsDataDictRecord, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbRundAbzweigDataDict, qenPartsDataDict, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbRundAbzweigDataDictRecord, qenPartsDataDictRecord, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbOvalDoppelabzweigDataDict, qenPartsDataDict, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbOvalDoppelabzweigDataDictRecord, qenPartsDataDictRecord, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbRechteckDoppelabzweigDataDict, qenPartsDataDict, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbRechteckDoppelabzweigDataDictRecord, qenPartsDataDictRecord, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbRundDoppelabzweigDataDict, qenPartsDataDict, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbRundDoppelabzweigDataDictRecord, qenPartsDataDictRecord, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbOvalHosenstueckDataDict, qenPartsDataDict, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbOvalHosenstueckDataDictRecord, qenPartsDataDictRecord, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbRechteckHosenstueckDataDict, qenPartsDataDict, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbRechteckHosenstueckDataDictRecord, qenPartsDataDictRecord, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbRundHosenstueckDataDict, qenPartsDataDict, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbRundHosenstueckDataDictRecord, qenPartsDataDictRecord, hDravikInstance);
// Kanal, Ovalrohr and Rundrohr take one pair each, six entries for the three together.
QEN_RX_DECLARE_CLASS(qenDbKanalDataDict, qenPartsDataDict, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbKanalDataDictRecord, qenPartsDataDictRecord, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbOvalrohrDataDict, qenPartsDataDict, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbOvalrohrDataDictRecord, qenPartsDataDictRecord, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbRundrohrDataDict, qenPartsDataDict, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbRundrohrDataDictRecord, qenPartsDataDictRecord, hDravikInstance);
// The triples resume here, again as Oval, Rechteck, Rund, and run to the end of the list.
QEN_RX_DECLARE_CLASS(qenDbOvalMuffenDataDict, qenPartsDataDict, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbOvalMuffenDataDictRecord, qenPartsDataDictRecord, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbRechteckMuffenDataDict, qenPartsDataDict, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbRechteckMuffenDataDictRecord, qenPartsDataDictRecord, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbRundMuffenDataDict, qenPartsDataDict, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbRundMuffenDataDictRecord, qenPartsDataDictRecord, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbOvalUebergangDataDict, qenPartsDataDict, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbOvalUebergangDataDictRecord, qenPartsDataDictRecord, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbRechteckUebergangDataDict, qenPartsDataDict, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbRechteckUebergangDataDictRecord, qenPartsDataDictRecord, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbRundUebergangDataDict, qenPartsDataDict, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbRundUebergangDataDictRecord, qenPartsDataDictRecord, hDravikInstance);
// These classes do not derive from the Muffen ones above; they hang directly under the common
// bases.
QEN_RX_DECLARE_CLASS(qenDbOvalDoppelmuffenDataDict, qenPartsDataDict, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbOvalDoppelmuffenDataDictRecord, qenPartsDataDictRecord, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbRechteckDoppelmuffenDataDict, qenPartsDataDict, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbRechteckDoppelmuffenDataDictRecord, qenPartsDataDictRecord, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbRundDoppelmuffenDataDict, qenPartsDataDict, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbRundDoppelmuffenDataDictRecord, qenPartsDataDictRecord, hDravikInstance);
// A drawing keeps the class names of its custom objects, so renaming an entry cuts it off from
// objects already saved under the old name.
QEN_RX_DECLARE_CLASS(qenDbOvalStutzenDataDict, qenPartsDataDict, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbOvalStutzenDataDictRecord, qenPartsDataDictRecord, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbRechteckStutzenDataDict, qenPartsDataDict, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbRechteckStutzenDataDictRecord, qenPartsDataDictRecord, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbRundStutzenDataDict, qenPartsDataDict, hDravikInstance);
QEN_RX_DECLARE_CLASS(qenDbRundStutzenDataDictRecord, qenPartsDataDictRecord, hDravikInstance);
