// The classes of the cable-tray module, declared to the class manager in registration order, and
// its two parts-data type names.
#include "tressa/app/TressaModule.h"
#include "tressa/catalog/qenDbCabletrayDataDict.h"
#include "tressa/display/qenDbCableTrayDispReps.h"
#include "tressa/tray/qenDbCableTray.h"

#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/project/qenPartsDataDictDecorator.h"

QEN_RX_DECLARE_CLASS(qenDbCableTray, qenDbMediumObject, hTressaInstance);
QEN_RX_DECLARE_CLASS(qenDbCableTrayBezugDispRep, QenDbDispRep, hTressaInstance);
QEN_RX_DECLARE_CLASS(qenDbCableTrayBodyDispRep, QenDbDispRep, hTressaInstance);
QEN_RX_DECLARE_CLASS(qenDbCableTrayLineDispRep, QenDbDispRep, hTressaInstance);
QEN_RX_DECLARE_CLASS(qenDbCabletrayDataDict, qenPartsDataDict, hTressaInstance);
QEN_RX_DECLARE_CLASS(qenDbCabletrayDataDictRecord, qenPartsDataDictRecord, hTressaInstance);

namespace {

qenPartsDataDict* makeCabletrayDataDict() { return new qenDbCabletrayDataDict(); }

const qenPartsDataDictDecorator kVariabel(makeCabletrayDataDict, L"KabelKanalVariabel");
const qenPartsDataDictDecorator kFix(makeCabletrayDataDict, L"KabelKanalFix");

}  // namespace
