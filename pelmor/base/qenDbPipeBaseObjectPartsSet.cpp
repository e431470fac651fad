// The shared step of every pipe part's parts-set switch (pressure and target dictionary), the
// insulation query through inline components and the dimension getters of the pipe parts.
#include "pelmor/base/qenDbPipeBaseObject.h"
#include "pelmor/base/qenPipeCatalogSteps.h"

#include "pelmor/app/PelmorModule.h"
#include "pelmor/fittings/qenDbFlansch.h"
#include "pelmor/fittings/qenDbUebergang.h"
#include "pelmor/partsdata/qenDbUebergangDataDict.h"

#include "corvex/framework/qenPartsSetChangeOptions.h"
#include "corvex/project/qenPartsDataDict.h"
#include "corvex/project/qenPartsSet.h"

#include "halvik/CDynDimUtil.h"

#include <acad/AcDbObjectPointer.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Absolute slack when a requested pressure lies just above a dictionary's limit, so that a
// rounding remainder does not refuse a dictionary that matches.
constexpr double kPressureTolerance = 1e-10;

// A transition whose dictionary is a flange gasket's.
bool isFlangeGasket(const qenDbPipeBaseObject& part)
{
    // The class test comes first, so only a transition has its dictionary opened. One that does
    // not open counts as no gasket.
    if (!part.isKindOf(qenDbUebergang::desc()))
        return false;
    AcDbObjectPointer<qenDbUebergangDataDict> dict(part.getPartDictId(), AcDb::kForRead);
    return dict.openStatus() == Acad::eOk && dict->kind() == eFlangeGasket;
}

// Both dictionaries open and name the same parts-set group.
bool sameSetGroup(AcDbObjectId a, AcDbObjectId b)
{
    AcDbObjectPointer<qenPartsDataDict> first(a, AcDb::kForRead);
    if (first.openStatus() != Acad::eOk)
        return false;
    // The name is copied so that the first dictionary can close before the second opens; a and b
    // may be the same id.
    const CString group = first->getSetGroupName();
    first.close();
    AcDbObjectPointer<qenPartsDataDict> second(b, AcDb::kForRead);
    return second.openStatus() == Acad::eOk && second->getSetGroupName() == group;
}

}  // namespace

// --- the shared switching step ---------------------------------------------------------------

int qenDbPipeBaseObject::startPartsSetChange(const qenPartsSetChangeOptions& options, qenDbBaseObject* reference,
                                             const QenAnschluss* referenceConnection, CString& message,
                                             bool placementNeedsIt, bool recordNeedsIt, double& systemPressure,
                                             AcDbObjectId& targetDictId)
{
    // Runs before the input check, so the part is already open for write and marked as changed
    // even when 0 follows. In that early return message, systemPressure and targetDictId stay as
    // the caller passed them.
    beginChange();
    if (qenPipeCatalogSteps::lacksInput(options, reference, referenceConnection, placementNeedsIt, recordNeedsIt))
        return 0;
    systemPressure = getSystemDruckAt(0);
    double nominal = 0.0;
    targetDictId = getPartDictId();
    return findTargetPartDict(options, reference, referenceConnection, message, systemPressure, nominal, targetDictId);
}

// Works in three stages: the pressure to withstand, a candidate dictionary taken from the
// reference, then a check of that candidate against the pressure, which may replace it. Nothing on
// the part itself is changed here; the caller applies the results.
int qenDbPipeBaseObject::findTargetPartDict(const qenPartsSetChangeOptions& options, qenDbBaseObject* reference,
                                            const QenAnschluss* referenceConnection, CString& message,
                                            double& systemPressure, double& nominalPressure,
                                            AcDbObjectId& targetDictId)
{
    const QenAnschluss* own0 = getAnschluss(0);
    const double ownPn = own0 != nullptr ? own0->getPn() : 0.0;
    const double ownSystem = getSystemDruckAt(0);
    const bool flange = isKindOf(qenDbFlansch::desc());
    const bool gasket = isFlangeGasket(*this);

    double requested = ownSystem;
    nominalPressure = 0.0;
    // Flanges and flange gaskets are chosen by nominal pressure too. With nominal 16 and system 10
    // they request 16, while another part requests 10 and reports nominal 0.
    if (flange || gasket) {
        requested = std::max(ownPn, ownSystem);
        nominalPressure = requested;
    }
    systemPressure = ownSystem;
    // Kept to tell later whether the reference changed the requested pressure; this decides both
    // the search and the message.
    const double initial = requested;

    if (options.copyPressure != 0 && referenceConnection != nullptr) {
        const int type = referenceConnection->getVerbindungsTyp();
        // The nominal pressure counts only between flange and flange or flange and gasket. A
        // reference with nominal 40 and system 25 then requests 40; for any other pairing, gasket
        // to gasket included, it requests 25 and nominal 0.
        if ((type == Flanschverbindung && gasket) || (type == FlanschdichtungRund && flange) ||
            (type == Flanschverbindung && flange)) {
            requested = std::max(referenceConnection->getPn(), referenceConnection->getSystemDruck());
            nominalPressure = requested;
        } else {
            requested = referenceConnection->getSystemDruck();
            nominalPressure = 0.0;
        }
        systemPressure = referenceConnection->getSystemDruck();
    }

    const AcDbObjectId own = getPartDictId();
    AcDbObjectId target = own;
    if (reference != nullptr) {
        const AcDbObjectId referenceDict = reference->getPartDictId();
        // The reference must be of this part's own runtime class or derived from it; otherwise its
        // dictionary would describe a different kind of part.
        const bool sameClass = reference->isKindOf(isA());
        // When moving to another parts set, the reference's own dictionary is preferred and the
        // set is searched by pressure if it does not qualify. That search can give null. Without a
        // change of set, a reference dictionary that does not qualify leaves the part's own in
        // place.
        if (options.changePartsSet != 0 && reference->getPartsSetId() != getPartsSetId()) {
            if (options.searchReferenceSet != 0 && referenceDict != own && sameClass && sameSetGroup(own, referenceDict))
                target = referenceDict;
            else
                target = findDictInPartsSet(reference->getPartsSetId(), requested);
        } else if (options.searchReferenceSet != 0 && referenceDict != own && sameClass &&
                   sameSetGroup(own, referenceDict)) {
            target = referenceDict;
        }
    }

    const CString pressureFailure = pelmorTranslate(L"Bauteil konnte Material-/Ausführungsänderung durch Druckänderung nicht übernehmen.");
    const CString plainFailure = pelmorTranslate(L"Bauteil konnte Material-/Ausführungsänderung nicht übernehmen.");
    // Stays empty as long as the switch is possible; the end of the method tests just this.
    CString failure;
    if (target.isNull()) {
        // Unchanged dictionary and unchanged pressure skip the check below, so a part keeps what
        // it has even where its pressure exceeds the limit.
        failure = options.copyPressure != 0 ? pressureFailure : plainFailure;
    } else if (target != own || requested != initial) {
        AcDbObjectPointer<qenPartsDataDict> dict(target, AcDb::kForRead);
        if (dict.openStatus() == Acad::eOk) {
            // The limit is copied and the dictionary closed because findDictForPressure opens the
            // same id again.
            const double maximum = dict->maxPressure();
            dict.close();
            if (requested <= maximum || std::fabs(requested - maximum) <= kPressureTolerance) {
                // The candidate already suffices, but a changed pressure may suit another
                // dictionary of the same article group better. This is tried only when the part's
                // system pressure is not below its nominal one: 10 and 10 search, 10 and 16 keep
                // the candidate. Finding none is no failure.
                if (requested != initial && ownSystem >= ownPn) {
                    const AcDbObjectId better = findDictForPressure(this, target, requested, 0);
                    if (!better.isNull())
                        target = better;
                }
            } else if (requested != initial) {
                // Candidate too weak for a pressure taken from the reference, such as 25 against a
                // limit of 16: here any dictionary of the set group will do, and finding none
                // refuses the switch.
                target = findDictForPressure(this, target, requested, 1);
                if (target.isNull())
                    failure = pressureFailure;
            } else {
                // The pressure is the part's own, so the new dictionary is what does not fit. No
                // substitute is searched.
                failure = plainFailure;
            }
        }
    }

    // The message is written only on failure; after success it still holds the caller's text.
    if (!failure.IsEmpty()) {
        message = failure;
        targetDictId = own;
        systemPressure = ownSystem;
        nominalPressure = ownPn;
        return 0;
    }
    targetDictId = target;
    return 1;
}

// The pressure is a condition of every search step; only the likeness to the part's present
// dictionary is loosened. The first id the set delivers is taken.
AcDbObjectId qenDbPipeBaseObject::findDictInPartsSet(AcDbObjectId partsSetId, double pressure) const
{
    AcDbObjectPointer<qenPartsSet> set(partsSetId, AcDb::kForRead);
    if (set.openStatus() != Acad::eOk)
        return AcDbObjectId::kNull;
    CString group;
    CString subType;
    int levels = 1;
    {
        AcDbObjectPointer<qenPartsDataDict> dict(getPartDictId(), AcDb::kForRead);
        if (dict.openStatus() == Acad::eOk) {
            group = dict->getSetGroupName();
            subType = dict->subTypeString();
            levels = dict->getLeveldataCount();
        }
    }
    std::vector<AcDbObjectId> ids;
    // The short circuit keeps the order from narrow to wide: a later search runs only when the one
    // before counted no dictionary.
    if (set->getDataDicts(group, subType, pressure, levels, ids) > 0 || set->getDataDicts(group, subType, pressure, ids) > 0 ||
        set->getDataDicts(group, pressure, ids) > 0)
        return ids.front();
    return AcDbObjectId::kNull;
}

// Reaches the parts set as the owner of dictId, so the result comes from the same set as the
// dictionary passed in. Null also when the dictionary or its set does not open.
AcDbObjectId findDictForPressure(const qenDbPipeBaseObject* /*part*/, AcDbObjectId dictId, double pressure,
                                 int anyOfGroup)
{
    AcDbObjectPointer<qenPartsDataDict> dict(dictId, AcDb::kForRead);
    if (dict.openStatus() != Acad::eOk)
        return AcDbObjectId::kNull;
    const CString group = dict->getSetGroupName();
    const CString group1 = dict->getStrGroup1();
    const AcDbObjectId ownerId = dict->ownerId();
    dict.close();
    AcDbObjectPointer<qenPartsSet> set(ownerId, AcDb::kForRead);
    if (set.openStatus() != Acad::eOk)
        return AcDbObjectId::kNull;
    // The article group is tried first; the wider search needs anyOfGroup to be exactly 1.
    AcDbObjectId found = set->getDataDictId(group, pressure, group1);
    if (found.isNull() && anyOfGroup == 1) {
        std::vector<AcDbObjectId> ids;
        if (set->getDataDicts(group, pressure, ids) > 0)
            found = ids.front();
    }
    return found;
}

CString getPartDictSelText(const qenDbPipeBaseObject* part)
{
    if (part == nullptr)
        return CString();
    AcDbObjectPointer<qenPartsDataDict> dict(part->getPartDictId(), AcDb::kForRead);
    return dict.openStatus() == Acad::eOk ? dict->getComboSelText() : CString();
}

// --- insulation behind inline components -----------------------------------------------------

int qenDbPipeBaseObject::findIsoDataAmAnschluss(AcDbObjectId objectId, int index, double& thickness,
                                                AcDbObjectId& isoRecordId, CString& text)
{
    // The text and the record id are reset at once, but thickness is not: its value counts only
    // when the result is 1.
    text.Empty();
    isoRecordId = AcDbObjectId::kNull;
    // Each object is asked once: a ring of valves ends instead of walking forever.
    std::vector<AcDbObjectId> visited;
    for (;;) {
        if (std::find(visited.begin(), visited.end(), objectId) != visited.end())
            return 0;
        visited.push_back(objectId);
        AcDbObjectPointer<qenDbConnectedObject> object(objectId, AcDb::kForRead);
        if (object.openStatus() != Acad::eOk)
            return 0;
        // Only pipe parts are asked for insulation. Other connected objects, and pipe parts that
        // do not answer, are walked through.
        if (const auto* part = qenDbPipeBaseObject::cast(object.object())) {
            if (part->getIsoDataAt(index, isoRecordId, thickness, text) != 0)
                return 1;
        }
        if (object->getAnschlussCount(false) <= 1)
            return 0;
        // Connections 0 and 1 count as opposite ends. Entered at 0, a valve is left at 1; entered
        // at 2 or higher, there is no way through and the search ends.
        const QenAnschluss* through = index == 0 ? object->getAnschluss(1) : index == 1 ? object->getAnschluss(0) : nullptr;
        if (through == nullptr || through->getConBauteilId().isNull() || through->getConAnsNr() < 0)
            return 0;
        // Object and index must move on together: the index is the partner's own connection
        // number, at which the next pass asks.
        objectId = through->getConBauteilId();
        index = through->getConAnsNr();
    }
}

// --- dimensions ------------------------------------------------------------------------------

namespace {

// The text is measured between the two points given. The callers shift both by the same vector, so
// it still shows the true length on the axis.
CQenAlignedDim* newAlignedDim(const AcGePoint3d& a, const AcGePoint3d& b, const AcGeVector3d& offset, int flag,
                              double unitFactor)
{
    auto* dim = new CQenAlignedDim();
    dim->firstPoint = a;
    dim->secondPoint = b;
    dim->offset = offset;
    dim->notEditable = flag != 0;
    dim->text = CDynDimUtil::createMillimeterDimText(a, b, unitFactor);
    dim->constrain = false;
    return dim;
}

}  // namespace

// On false the dimension pointer is left untouched; on true it holds a new record.
bool qenDbPipeBaseObject::getLengthDimension(CQenAlignedDim*& dimension, const AcGeVector3d& v,
                                             const AcGeVector3d& w, int flag, bool, bool flip) const
{
    const QenAnschluss* end = getAnschluss(0);
    if (hasStartEndPoints() == 0 || getAnschlussCount(false) < 1 || end == nullptr)
        return false;
    AcGeVector3d d = (-end->getNormal()).crossProduct(v).normal();
    // Millimetres times the unit factor: insulation 30 and diameter 100 give 80, which at a factor
    // of 0.001 is 0.08 drawing units from the axis.
    const double offset = (isoDicke() + end->getDurchmesser() / 2.0) * objZeinh();
    // The direction is turned when the side test and flip differ, so flip puts the line on the
    // opposite side.
    if (CDynDimUtil::isVectorOnCorrectDimSide(d, v, w) != flip)
        d = -d;
    dimension = newAlignedDim(startpoint() + d * offset, endpoint() + d * offset, d, flag, objZeinh());
    return true;
}

bool qenDbPipeBaseObject::axisDimension(int index, CQenAlignedDim*& dimension, const AcGeVector3d& v,
                                        const AcGeVector3d& w, int flag, bool flip) const
{
    const QenAnschluss* end = getAnschluss(index);
    if (isRigid() == 0 || getAnschlussCount(false) < index + 1 || end == nullptr)
        return false;
    AcGeVector3d d = (-end->getNormal()).crossProduct(v).normal();
    const double offset = (isoDicke() + end->getDurchmesser() / 2.0) * objZeinh();
    // Kept from before the turn, because it also decides the order of the two points below. flip
    // therefore changes the side of the line but not that order.
    const bool onSide = CDynDimUtil::isVectorOnCorrectDimSide(d, v, w);
    if (onSide != flip)
        d = -d;
    const AcGePoint3d axis = nextAxisPointToAnschluss(index) + d * offset;
    const AcGePoint3d centre = achsenZentrum() + d * offset;
    dimension = onSide ? newAlignedDim(axis, centre, d, flag, objZeinh()) : newAlignedDim(centre, axis, d, flag, objZeinh());
    return true;
}

bool qenDbPipeBaseObject::getFirstAxisDimension(CQenAlignedDim*& dimension, const AcGeVector3d& v,
                                                const AcGeVector3d& w, int flag, bool, bool flip) const
{
    return axisDimension(0, dimension, v, w, flag, flip);
}

bool qenDbPipeBaseObject::getSecondAxisDimension(CQenAlignedDim*& dimension, const AcGeVector3d& v,
                                                 const AcGeVector3d& w, int flag, bool, bool flip) const
{
    return axisDimension(1, dimension, v, w, flag, flip);
}

// Index 2 requires at least three connections, so a part with two answers false.
bool qenDbPipeBaseObject::getThirdAxisDimension(CQenAlignedDim*& dimension, const AcGeVector3d& v,
                                                const AcGeVector3d& w, int flag, bool, bool flip) const
{
    return axisDimension(2, dimension, v, w, flag, flip);
}
