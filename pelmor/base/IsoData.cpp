/*
 * Looks up the insulation at one connection of a pipe part. The overload taking an id opens the
 * part for reading and passes it to the overload taking a pointer, which finds the part's class by
 * casting and picks the thickness for the index. Record and text come from the part as a whole,
 * whatever the index.
 */
#include "pelmor/base/IsoData.h"

#include "pelmor/base/qenDbPipeBaseObject.h"
#include "pelmor/fittings/qenDbBogen.h"
#include "pelmor/fittings/qenDbTStueck.h"
#include "pelmor/fittings/qenDbUebergang.h"
#include "pelmor/pipes/qenDbRohr.h"

#include <acad/AcDbObjectPointer.h>

bool IsoData::getIsoData(AcDbObjectId& isoRecordId, double& thickness, CString& text,
                         const qenDbPipeBaseObject* part, int index)
{
    if (part == nullptr)
        return false;
    if (const auto* pipe = qenDbRohr::cast(part)) {
        thickness = pipe->isostaerke();
    } else if (const auto* bend = qenDbBogen::cast(part)) {
        thickness = bend->isostaerke();
    } else if (const auto* tee = qenDbTStueck::cast(part)) {
        switch (index) {
        case 0: thickness = tee->isostaerkeE(); break;
        case 1: thickness = tee->isostaerkeA(); break;
        case 2: thickness = tee->isostaerkeT(); break;
        default: return false;
        }
    } else if (const auto* transition = qenDbUebergang::cast(part)) {
        switch (index) {
        case 0: thickness = transition->isostaerkeE(); break;
        case 1: thickness = transition->isostaerkeA(); break;
        default: return false;
        }
    } else {
        return false;
    }
    // Reached only after a thickness was found, so a false return leaves all three outputs as the
    // caller set them.
    isoRecordId = part->getIsoRecordId();
    text = part->getIsoText();
    return true;
}

bool IsoData::getIsoData(AcDbObjectId& isoRecordId, double& thickness, CString& text, AcDbObjectId partId,
                         int index)
{
    // The part is held open only until this call returns.
    AcDbObjectPointer<qenDbPipeBaseObject> part(partId, AcDb::kForRead);
    if (part.openStatus() != Acad::eOk)
        return false;
    return getIsoData(isoRecordId, thickness, text, part.object(), index);
}
