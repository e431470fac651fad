#include "pelmor/base/qenDbPipeBaseObjectFactory.h"

#include "pelmor/base/qenDbPipeBaseObject.h"
#include "pelmor/partsdata/qenDbPipeBaseDataDict.h"
#include "pelmor/pipes/qenDbRohr.h"

#include "corvex/project/qenPartsDataDictRecord.h"

#include <acad/AcDbObjectPointer.h>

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
    if (group == L"Rohre") {
        auto pipe = std::make_unique<qenDbRohr>();
        pipe->setObjZeinh(unitFactor);
        pipe->setDimensions(recordId);
        pipe->setSwitchedRecordUsage(reverse);
        pipe->setGeometry(point, point + direction * 10.0, secondDirection);
        return pipe;
    }
    return nullptr;
}
