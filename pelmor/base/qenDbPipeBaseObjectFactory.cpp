/*
 * Turns a parts record id into a new, placed pipe part. The record leads to its owning dictionary,
 * and that dictionary's set group picks the class: flange, transition or pipe. Each branch sets
 * the unit factor before it places the part, so the placement runs with it. A transition takes a
 * reference direction computed from the second direction; the other two use the second direction
 * as it is.
 */
#include "pelmor/base/qenDbPipeBaseObjectFactory.h"

#include "pelmor/base/qenDbPipeBaseObject.h"
#include "pelmor/fittings/qenDbFlansch.h"
#include "pelmor/fittings/qenDbUebergang.h"
#include "pelmor/partsdata/qenDbPipeBaseDataDict.h"
#include "pelmor/pipes/qenDbRohr.h"

#include "corvex/project/qenPartsDataDictRecord.h"

#include <acad/AcDbObjectPointer.h>

#include <numbers>

namespace {

// The transition's reference direction from the second direction s: of the host's perpendicular
// of the direction turned clockwise by 0 to 3 quarter turns, the first that lies most along s
// (the first when none does); s turned counter-clockwise by one quarter turn more than that.
AcGeVector3d transitionReference(const AcGeVector3d& direction, const AcGeVector3d& s)
{
    const AcGeVector3d p = direction.perpVector();
    int k = 0;
    double best = 0.0;
    for (int i = 0; i < 4; ++i) {
        // Every pass starts again from p, so i is the whole turn and rounding does not add up. The
        // strict comparison below keeps the earlier turn on a tie.
        AcGeVector3d turned = p;
        turned.rotateBy(-i * std::numbers::pi / 2.0, direction);
        const double dot = turned.dotProduct(s);
        if (dot > best) {
            best = dot;
            k = i;
        }
    }
    // With s exactly on turn k, the two turns cancel to one: for k = 1, s is p at -90 degrees,
    // plus 180 gives p at +90.
    AcGeVector3d r = s;
    r.rotateBy((k + 1) * std::numbers::pi / 2.0, direction);
    return r;
}

}  // namespace

std::unique_ptr<qenDbPipeBaseObject> qenDbPipeBaseObjectFactory::createObjectFromRecId(
    AcDbObjectId recordId, double unitFactor, int reverse, const AcGePoint3d& point, const AcGeVector3d& direction,
    const AcGeVector3d& secondDirection)
{
    AcDbObjectId dictId;
    {
        AcDbObjectPointer<qenPartsDataDictRecord> record(recordId, AcDb::kForRead);
        if (record.openStatus() != Acad::eOk)
            return nullptr;
        dictId = record->ownerId();
    }
    CString group;
    {
        AcDbObjectPointer<qenDbPipeBaseDataDict> dict(dictId, AcDb::kForRead);
        if (dict.openStatus() != Acad::eOk)
            return nullptr;
        group = dict->getSetGroupName();
    }
    // The group names are compared exactly, case included; another spelling ends in the empty
    // result.
    if (group == L"Flansche") {
        auto flange = std::make_unique<qenDbFlansch>();
        flange->setObjZeinh(unitFactor);
        if (reverse != 0)
            flange->setDataWithEndPoint(recordId, point, -direction, secondDirection);
        else
            flange->setDataWithStartPoint(recordId, point, direction, secondDirection);
        return flange;
    }
    if (group == L"Schraubuebergaenge" || group == L"Flanschdichtungen" || group == L"Reduzierungen") {
        auto transition = std::make_unique<qenDbUebergang>();
        transition->setObjZeinh(unitFactor);
        const AcGeVector3d reference = transitionReference(direction, secondDirection);
        if (reverse != 0)
            transition->setDataWithEndPoint(recordId, point, -direction, reference, 0.0);
        else
            transition->setDataWithStartPoint(recordId, point, direction, reference, 0.0);
        return transition;
    }
    if (group == L"Rohre") {
        auto pipe = std::make_unique<qenDbRohr>();
        pipe->setObjZeinh(unitFactor);
        pipe->setDimensions(recordId);
        pipe->setSwitchedRecordUsage(reverse);
        // The end point lies 10 units away only for a direction of length 1. reverse changes the
        // record flag here, not the geometry.
        pipe->setGeometry(point, point + direction * 10.0, secondDirection);
        return pipe;
    }
    return nullptr;
}
