// The flexible pipe and the catalogue, by the straight pipe's rules (qenPipeRunRules.h): the
// developed length wherever the straight pipe uses its length, the straight distance as the axis
// length, the heights from the ends, and no material or slope entries.
#include "pelmor/pipes/qenDbFlexRohr.h"

#include "pelmor/pipes/qenPipeRunRules.h"

#include <acad/AcDbObjectPointer.h>

// Hands the shared rules a view of this pipe. The start and end are pointers to this pipe's own
// connections, so the result may be used only while the pipe stays open and alive. The length from
// length() has already been divided by objZeinh, and the axis length is divided here to match it.
qenPipeRun qenDbFlexRohr::run() const
{
    qenPipeRun r;
    r.part = this;
    r.start = &m_start;
    r.end = &m_end;
    r.length = length();
    r.axisLength = nextAxisPointToAnschluss(0).distanceTo(nextAxisPointToAnschluss(1)) / objZeinh();
    r.dn = dn();
    r.diameter = durchmesser();
    r.wall = wandstaerke();
    r.insulation = isostaerke();
    r.straight = false;
    r.hasHeightExtents = true;
    r.heightExtents = endExtents();
    return r;
}

int qenDbFlexRohr::changePartsSetFrom(const qenPartsSetChangeOptions& options, qenDbBaseObject* reference,
                                      QenAnschluss* referenceConnection, CString& message)
{
    double pressure = 0.0;
    AcDbObjectId targetDictId;
    // A 0 ends the change before anything below runs. Otherwise the pressure and target dictionary
    // filled in here go on to the rules.
    if (startPartsSetChange(options, reference, referenceConnection, message, true, true, pressure, targetDictId) == 0)
        return 0;
    // The rules change the pipe through these callbacks. They capture this and must not be kept
    // beyond the call.
    qenPipeRunSwitch steps;
    steps.beginChange = [this] { beginChange(); };
    steps.setSwitchedRecordUsage = [this](int flag) { setSwitchedRecordUsage(flag); };
    steps.moveEndOnto = [this](int end, const AcGePoint3d& p) { return moveEndOnto(end, p); };
    steps.radius = [this] { return radius(); };
    return qenPipeRunRules::changePartsSet(*this, steps, options, reference, referenceConnection, message, pressure,
                                           targetDictId);
}

qenBauteildaten* qenDbFlexRohr::getBauteilDaten(enBtDataGetBits parts) const
{
    return qenPipeRunRules::bauteilDaten(run(), parts);
}

int qenDbFlexRohr::getCadAttDefs(std::vector<qenCadAttDef>& definitions) const
{
    qenDbPipeBaseObject::getCadAttDefs(definitions);
    qenPipeRunRules::cadAttDefs(run(), definitions);
    return 1;
}

CString qenDbFlexRohr::getPossibleAttributeValues(const CString& attributeKey, AcDbObjectId objectId)
{
    const CString values = qenDbPipeBaseObject::getPossibleAttributeValues(attributeKey, objectId);
    // The values are for the pipe behind objectId, which need not be this one. If it cannot be
    // opened as a flexible pipe, the base class's values go back unchanged.
    AcDbObjectPointer<qenDbFlexRohr> pipe(objectId, AcDb::kForRead);
    if (pipe.openStatus() != Acad::eOk)
        return values;
    return qenPipeRunRules::possibleValues(values, attributeKey, pipe->getPartDictId());
}
