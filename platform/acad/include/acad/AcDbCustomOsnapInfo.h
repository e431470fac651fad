#pragma once
// The protocol class of a custom object snap: a mode names its protocol class
// (AcDbCustomOsnapMode::entityOsnapClass), and an object of a class derived from it, added as
// protocol extension of an entity class, answers the mode's snap points for entities of that
// class (and of the classes derived from it that have no extension of their own).
#include <acad/AcArray.h>
#include <acad/AcDbEntityTypes.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGePoint3dArray.h>
#include <acad/AcRxObject.h>

class AcDbEntity;
class AcGeCurve3d;

using AcGeCurve3dPtrArray = AcArray<AcGeCurve3d*>;

class ACAD_API AcDbCustomOsnapInfo : public AcRxObject {
public:
    ACRX_DECLARE_MEMBERS(AcDbCustomOsnapInfo);

    // The snap points of the picked entity (open for read when called; the info may close it,
    // the host does not use it afterwards). Points in world coordinates; curves are owned by
    // the caller.
    virtual Acad::ErrorStatus getOsnapInfo(AcDbEntity* pickedObject, AcGsMarker gsSelectionMark,
                                           const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                           const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                           AcDbIntArray& geomIdsForPts, AcGeCurve3dPtrArray& snapCurves,
                                           AcDbIntArray& geomIdsForLines) = 0;

protected:
    AcDbCustomOsnapInfo() = default;
};
