/*
 * Gives a tee its drawing properties, pressure, reference and insulation, and only then places it,
 * by its start point or by its axis point.
 */
#include "pelmor/connect/qenTStueckConstructUtils.h"

#include "pelmor/fittings/qenDbTStueck.h"

int qenTStueckConstructUtils::setTStueckData(qenDbTStueck* tee, double unit, const AcCmColor& color,
                                             const AcDbObjectId& layerId, const AcDbObjectId& linetypeId,
                                             AcDb::LineWeight lineWeight, double systemPressure,
                                             const AcDbObjectId& recordId, enBezugType bezug, const CString& isoName,
                                             double isoA, double isoE, double isoT, const AcDbObjectId& isoRecordId,
                                             int startPoint, const AcGePoint3d& point, const AcGeVector3d& direction1,
                                             const AcGeVector3d& direction2, double value)
{
    // A null tee also answers 1, so the result does not tell the caller whether anything was set.
    if (tee == nullptr)
        return 1;
    tee->setObjZeinh(unit);
    // The true arguments carry each property to subentities; the false one disallows a hidden
    // layer. The returned statuses are not looked at, so the later steps run whatever these calls
    // answer.
    tee->setColor(color, true);
    tee->setLayer(layerId, true, false);
    tee->setLinetype(linetypeId, true);
    tee->setLineWeight(lineWeight, true);
    tee->setSystemDruckAt(systemPressure, 0);
    tee->setSwitchedRecordUsage(0);
    tee->setBauteilBezugAt(0, startPoint ? bezug : qenBezug::spiegelbild(bezug, true));
    tee->setIsoText(isoName);
    tee->setIsostaerken(isoA, isoE, isoT);
    tee->setIsoRecordId(isoRecordId);
    if (startPoint)
        tee->setDataWithStartPoint(recordId, point, direction1, direction2, value);
    else
        tee->setDataWithAxisPoint(recordId, point, direction1, direction2, value);
    return 1;
}
