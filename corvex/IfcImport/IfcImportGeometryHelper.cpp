/*
 * Turns 2D placements into 3D matrices and trimmed circles into arcs. An arc is built from the
 * trim angles or from the trim points, depending on the record's MasterRepresentation, and is
 * stored in the record itself. When no arc can be built, the answer is false and the record keeps
 * the curve it had.
 */
#include "corvex/IfcImport/IfcImportGeometryHelper.h"

#include "corvex/IfcImport/IfcCurveRecords.h"

#include <acad/AcGeCircArc3d.h>

#include <cfloat>
#include <cmath>
#include <stdexcept>

AcGeMatrix3d IfcImportGeometryHelper::matrixFrom2dPlacement(const AcGeMatrix2d& matrix2d)
{
    AcGePoint2d origin;
    AcGeVector2d x, y;
    matrix2d.getCoordSystem(origin, x, y);
    const AcGeVector3d x3(x.x, x.y, 0.0);
    const AcGeVector3d y3(y.x, y.y, 0.0);
    AcGeMatrix3d m;
    // The cross product keeps the system right-handed: X (1, 0) with Y (0, -1) gives a Z axis of
    // -1.
    m.setCoordSystem(AcGePoint3d(origin.x, origin.y, 0.0), x3, y3, x3.crossProduct(y3));
    return m;
}

bool IfcImportGeometryHelper::arcOfTrimmedCircle(IfcTrimmedCurve& trimmedCurve, bool parametersInRadians)
{
    const auto* circle = dynamic_cast<const IfcCircle*>(trimmedCurve.BasisCurve);
    if (circle == nullptr || circle->curve == nullptr)
        return false;
    const auto* full = dynamic_cast<const AcGeCircArc3d*>(circle->curve.get());
    if (full == nullptr)
        return false;
    try {
        if (trimmedCurve.MasterRepresentation == 1) {
            // DBL_MAX marks a trim parameter without a value.
            if (trimmedCurve.trimParameter1 == DBL_MAX || trimmedCurve.trimParameter2 == DBL_MAX)
                return false;
            // The arc takes radians, so a parameter of 90 degrees becomes about 1.571.
            const double toRadians = parametersInRadians ? 1.0 : M_PI / 180.0;
            trimmedCurve.curve = std::make_unique<AcGeCircArc3d>(
                full->center(), full->normal(), full->refVec(), full->radius(),
                trimmedCurve.trimParameter1 * toRadians, trimmedCurve.trimParameter2 * toRadians);
            return true;
        }
        if (trimmedCurve.MasterRepresentation == 0) {
            const AcGePoint3d centre = full->center();
            const AcGeVector3d first = trimmedCurve.trimPoint1 - centre;
            const AcGeVector3d second = trimmedCurve.trimPoint2 - centre;
            const double m = first.angleTo(second);
            AcGeVector3d middle = first;
            // Half the angle between the two directions leads to the third point that the arc
            // needs: with the first at 0 and the second at 90 degrees counterclockwise about the
            // normal, it lies at 45.
            middle.rotateBy(m / 2.0, full->normal());
            trimmedCurve.curve =
                std::make_unique<AcGeCircArc3d>(trimmedCurve.trimPoint1, centre + middle, trimmedCurve.trimPoint2);
            return true;
        }
    } catch (const std::invalid_argument&) {
        // Coincident or collinear trim points: no arc.
    }
    return false;
}
