/*
 * Turns the view direction into a long pick segment and lets the geometry library find the point
 * of the axis closest to it.
 */
#include "corvex/display/qenSegmentSnap.h"

#include <acad/AcGeLineSeg3d.h>
#include <acad/AcGeVector3d.h>

void qenAppendNearestOnSegment(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& pickPoint,
                               const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints)
{
    AcGeVector3d view = AcGeVector3d::kZAxis;
    view.transformBy(viewXform.inverse());
    if (view.isZeroLength())
        view = AcGeVector3d::kZAxis;
    view.normalize();
    if (a.isEqualTo(b)) {
        snapPoints.append(a);
        return;
    }
    // closestPointTo returns the point on a-b; onPick receives its partner on the pick line and is
    // dropped.
    const AcGeLineSeg3d pick(pickPoint, pickPoint - view * 1000000.0);
    AcGePoint3d onPick;
    snapPoints.append(AcGeLineSeg3d(a, b).closestPointTo(pick, onPick));
}
