// The straight pipe and the catalogue: the parts-set switch, parts-list data, attribute
// definitions and the selectable nominal widths, by the pipe-run rules (qenPipeRunRules.h).
#include "pelmor/pipes/qenDbRohr.h"

#include "pelmor/pipes/qenPipeRunRules.h"

#include <acad/AcDbExtents.h>
#include <acad/AcDbObjectPointer.h>

#include <algorithm>
#include <cmath>

// Gathers the values the shared rules work on. The run holds pointers to this pipe and its two
// connections, not copies, so it must not outlive the pipe or be kept past a change.
qenPipeRun qenDbRohr::run() const
{
    qenPipeRun r;
    r.part = this;
    r.start = &m_start;
    r.end = &m_end;
    r.length = length(true);
    // The axis points are in drawing units, so the distance is divided back to millimetres: 2.5 at
    // objZeinh 0.001 gives 2500.
    r.axisLength = nextAxisPointToAnschluss(0).distanceTo(nextAxisPointToAnschluss(1)) / objZeinh();
    r.dn = dn();
    r.diameter = durchmesser();
    r.wall = wandstaerke();
    r.insulation = isostaerke();
    // The flag tells cadAttDefs whether the box can be used; without it the axis heights stand in
    // for top and bottom.
    r.hasHeightExtents = getGeomExtents(r.heightExtents) == Acad::eOk;
    return r;
}

// --- parts-set switch ------------------------------------------------------------------------

int qenDbRohr::changePartsSetFrom(const qenPartsSetChangeOptions& options, qenDbBaseObject* reference,
                                  QenAnschluss* referenceConnection, CString& message)
{
    double pressure = 0.0;
    AcDbObjectId targetDictId;
    // This has to run first, since it supplies the pressure and the target dictionary the shared
    // rules need; 0 ends the switch before anything below is touched.
    if (startPartsSetChange(options, reference, referenceConnection, message, true, true, pressure, targetDictId) == 0)
        return 0;
    // The shared rules reach the pipe's own members through these callbacks. They capture this, so
    // they are good for the duration of the call below.
    qenPipeRunSwitch steps;
    steps.beginChange = [this] { beginChange(); };
    steps.setSwitchedRecordUsage = [this](int flag) { setSwitchedRecordUsage(flag); };
    steps.moveEndOnto = [this](int end, const AcGePoint3d& p) { return (end == 0 ? setStartpoint(p) : setEndpoint(p)) != 0; };
    steps.radius = [this] { return radius(); };
    return qenPipeRunRules::changePartsSet(*this, steps, options, reference, referenceConnection, message, pressure,
                                           targetDictId);
}

// --- parts list ------------------------------------------------------------------------------

qenRohrListQuantity qenDbRohr::listQuantity(double length, double fixedLength, double barLength, bool endsDiffer)
{
    qenRohrListQuantity q;
    // A fixed length counts as one piece whatever the measured length, and goes before the bar
    // rule.
    if (fixedLength > 0.0) {
        q.byPiece = true;
        q.quantity = q.secondQuantity = 1.0;
    } else if (barLength > 0.0 && endsDiffer) {
        q.byPiece = true;
        // Started bars count in full: 7000 over bars of 3000 gives ceil(2.33) = 3, and 500 gives
        // 1.
        q.quantity = q.secondQuantity = std::ceil(std::max(1.0, length / barLength));
    } else {
        // Sold by length, 2500 mm is listed as 2.5 and 2500.
        q.quantity = length / 1000.0;
        q.secondQuantity = length;
    }
    return q;
}

double qenDbRohr::listLength(double gap) const { return qenPipeRunRules::listLength(run(), gap); }

qenBauteildaten* qenDbRohr::getBauteilDaten(enBtDataGetBits parts) const
{
    return qenPipeRunRules::bauteilDaten(run(), parts);
}

// --- attributes ------------------------------------------------------------------------------

int qenDbRohr::getCadAttDefs(std::vector<qenCadAttDef>& definitions) const
{
    qenDbPipeBaseObject::getCadAttDefs(definitions);
    qenPipeRunRules::cadAttDefs(run(), definitions);
    return 1;
}

CString qenDbRohr::getPossibleAttributeValues(const CString& attributeKey, AcDbObjectId objectId)
{
    const CString values = qenDbPipeBaseObject::getPossibleAttributeValues(attributeKey, objectId);
    // The pipe is opened by the id passed in; when that fails, the base class's values are
    // returned unchanged.
    AcDbObjectPointer<qenDbRohr> pipe(objectId, AcDb::kForRead);
    if (pipe.openStatus() != Acad::eOk)
        return values;
    return qenPipeRunRules::possibleValues(values, attributeKey, pipe->getPartDictId());
}
