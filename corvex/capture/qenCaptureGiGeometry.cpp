/*
 * Reduces the many forms of the host's primitives to the few that a family's sink implements. The
 * derived forms work out their values and then call the basic form through virtual dispatch, so
 * the result lands in the sink's own override. Forms without a counterpart end here with a fixed
 * answer. No state is kept in this base; the current transform belongs to the sink and is read
 * from it when needed.
 */
#include "corvex/capture/qenCaptureGiGeometry.h"

#include <acad/AcDbPolyline.h>
#include <acad/AcGeCircArc3d.h>

// Goes through the sink's matrix push, so the sink's ordinary popModelTransform undoes it.
bool qenCaptureGiGeometry::pushModelTransform(const AcGeVector3d& normal)
{
    return pushModelTransform(AcGeMatrix3d::planeToWorld(normal));
}

AcGeMatrix3d qenCaptureGiGeometry::pushPositionTransform(AcGiPositionTransformBehavior, const AcGePoint3d&)
{
    return AcGeMatrix3d::kIdentity;
}

AcGeMatrix3d qenCaptureGiGeometry::pushPositionTransform(AcGiPositionTransformBehavior, const AcGePoint2d&)
{
    return AcGeMatrix3d::kIdentity;
}

AcGeMatrix3d qenCaptureGiGeometry::pushScaleTransform(AcGiScaleTransformBehavior, const AcGePoint3d&)
{
    return AcGeMatrix3d::kIdentity;
}

AcGeMatrix3d qenCaptureGiGeometry::pushScaleTransform(AcGiScaleTransformBehavior, const AcGePoint2d&)
{
    return AcGeMatrix3d::kIdentity;
}

AcGeMatrix3d qenCaptureGiGeometry::pushOrientationTransform(AcGiOrientationTransformBehavior)
{
    return AcGeMatrix3d::kIdentity;
}

bool qenCaptureGiGeometry::circle(const AcGePoint3d& first, const AcGePoint3d& second, const AcGePoint3d& third) const
{
    AcGeCircArc3d arc;
    // The order sets the direction of the normal. For (1,0), (0,1), (-1,0) the arc runs from (0,1)
    // through (1,0) to (-1,0), clockwise seen from +Z, so the normal is -Z; centre and radius do
    // not depend on the order.
    if (arc.set(second, first, third) != AcGe::kOk)
        return true;
    return circle(arc.center(), arc.radius(), arc.normal());
}

bool qenCaptureGiGeometry::circularArc(const AcGePoint3d& start, const AcGePoint3d& point, const AcGePoint3d& end,
                                       AcGiArcType arcType) const
{
    AcGeCircArc3d arc;
    if (arc.set(start, point, end) != AcGe::kOk)
        return true;
    // Only the difference of the angles is passed, as the start vector already fixes where the arc
    // begins. For (1,0), (0,1), (-1,0) that gives centre (0,0), radius 1, start vector (1,0) and a
    // sweep of pi.
    return circularArc(arc.center(), arc.radius(), arc.normal(), start - arc.center(), arc.endAng() - arc.startAng(),
                       arcType);
}

bool qenCaptureGiGeometry::ellipticalArc(const AcGePoint3d&, const AcGeVector3d&, double, double, double, double,
                                         double, AcGiArcType) const
{
    return true;
}

bool qenCaptureGiGeometry::polyline(const AcGiPolyline& polyline) const
{
    // The parameter hides the method's name, so this-> is needed to reach the point form.
    return this->polyline(polyline.points(), polyline.vertexList(), polyline.normal(), polyline.baseSubEntMarker());
}

bool qenCaptureGiGeometry::polyPolyline(std::uint32_t numPolylines, const AcGiPolyline* polylines) const
{
    bool any = false;
    // The call stands before "|| any" so that it is always made; the other way round, the first
    // true would skip all later polylines. A null array or a count of 0 gives false.
    for (std::uint32_t i = 0; polylines != nullptr && i < numPolylines; ++i)
        any = polyline(polylines[i]) || any;
    return any;
}

bool qenCaptureGiGeometry::polyPolygon(std::uint32_t, const std::uint32_t*, const AcGePoint3d*, const std::uint32_t*,
                                       const AcGePoint3d*, const AcCmEntityColor*, const AcCmEntityColor*,
                                       const AcCmTransparency*) const
{
    return true;
}

bool qenCaptureGiGeometry::text(const AcGePoint3d&, const AcGeVector3d&, const AcGeVector3d&, double, double, double,
                                const ACHAR*) const
{
    return true;
}

bool qenCaptureGiGeometry::text(const AcGePoint3d&, const AcGeVector3d&, const AcGeVector3d&, const ACHAR*,
                                std::int32_t, bool, const AcGiTextStyle&) const
{
    return true;
}

bool qenCaptureGiGeometry::xline(const AcGePoint3d&, const AcGePoint3d&) const { return true; }
bool qenCaptureGiGeometry::ray(const AcGePoint3d&, const AcGePoint3d&) const { return true; }
bool qenCaptureGiGeometry::rowOfDots(int, const AcGePoint3d&, const AcGeVector3d&) const { return true; }
bool qenCaptureGiGeometry::pushClipBoundary(AcGiClipBoundary*) { return false; }
void qenCaptureGiGeometry::popClipBoundary() {}

bool qenCaptureGiGeometry::worldLine(const AcGePoint3d points[2])
{
    // The sink's polyline expects model coordinates, so the current model transform is taken out
    // first. With a model shifted by (10,0,0), the world point (12,0,0) is passed as (2,0,0).
    AcGeMatrix3d toModel;
    getWorldToModelTransform(toModel);
    const AcGePoint3d model[2] = {toModel * points[0], toModel * points[1]};
    return polyline(2, model, nullptr, -1);
}

bool qenCaptureGiGeometry::polypoint(std::uint32_t numPoints, const AcGePoint3d* points, const AcGeVector3d* normals,
                                     const AcGsMarker* subEntMarkers) const
{
    // Normals and markers run parallel to the points, so each array given needs numPoints entries.
    // Unlike polyPolyline, a true answer ends the loop and the remaining points are not passed on.
    for (std::uint32_t i = 0; points != nullptr && i < numPoints; ++i) {
        const AcGePoint3d twice[2] = {points[i], points[i]};
        if (polyline(2, twice, normals != nullptr ? &normals[i] : nullptr,
                     subEntMarkers != nullptr ? subEntMarkers[i] : -1))
            return true;
    }
    return false;
}

bool qenCaptureGiGeometry::hasWidth(const AcDbPolyline& lwBuf)
{
    const unsigned int count = lwBuf.numVerts();
    for (unsigned int i = 0; i < count; ++i) {
        // Each segment has its own two widths, so a taper from 0 to 5 counts as well. The
        // comparison with 0 is exact.
        double w0 = 0.0, w1 = 0.0;
        lwBuf.getWidthsAt(i, w0, w1);
        if (w0 != 0.0 || w1 != 0.0)
            return true;
    }
    return false;
}

AcGePoint3dArray qenCaptureGiGeometry::vertexPoints(const AcDbPolyline& lwBuf)
{
    const unsigned int count = lwBuf.numVerts();
    AcGePoint3dArray points;
    for (unsigned int i = 0; i < count; ++i) {
        AcGePoint3d p;
        lwBuf.getPointAt(i, p);
        points.append(p);
    }
    // The count is tested first because an empty array has no first or last point. A closed square
    // of 4 vertices gives 5 points; one whose fifth vertex already repeats the first stays at 5.
    // Bulges are not read, so an arc segment contributes only its end points.
    if (count > 0 && lwBuf.isClosed() && !points.last().isEqualTo(points.first()))
        points.append(points.first());
    return points;
}
