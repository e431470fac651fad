/*
 * Builds the flat outline of a bend from the positions and directions of the part's first two
 * connections. The corner points are computed in drawing space, mapped into connection 0's frame
 * to become 2D vertices, and the finished polyline is then moved back to the part's bottom face.
 * The part comes from qenDbDuctBodyUtils::s_duct, which must be set before either function is
 * called. For type 6 the calculation also changes that part, by storing its arc centres.
 */
#include "dravik/duct/qenBogenProfil.h"

#include "dravik/bodies/qenDbDuctBodyUtils.h"
#include "dravik/duct/qenDbDuct.h"
#include "dravik/duct/qenDuctCreationGeometry.h"

#include <acad/AcDbPolyline.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGePoint2d.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using qenDuctCreation::kDeg;
using qenDuctCreation::meet;

// The two sides of a transition bend (type 6), each from its inlet edge through its arc.
void appendArcOutline(qenDbDuct& duct, const AcGePoint3d corners[4], const AcGeVector3d& n0, const AcGeVector3d& n1,
                      const AcGeVector3d& x0, const AcGeVector3d& x1, double e, double rho, AcGePoint3dArray& points)
{
    const AcGePoint3d& l0 = corners[0];
    const AcGePoint3d& r0 = corners[1];
    const AcGePoint3d& l1 = corners[2];
    const AcGePoint3d& r1 = corners[3];
    const double w0 = l0.distanceTo(r0);
    const double w1 = l1.distanceTo(r1);
    const double a = duct.getParameterDouble(15) * kDeg;
    // Arc divisions in proportion to the angle: 90 degrees with 36 segments per circle gives 9. A
    // very small angle rounds to 0 and gets no arc points.
    const int n = static_cast<int>(std::lround(std::fabs(a) / (2.0 * std::numbers::pi) * qenDbDuctBodyUtils::s_segments));

    const AcGePoint3d l0e = l0 - n0 * e;
    const AcGePoint3d r0e = r0 - n0 * e;
    AcGePoint3dArray outer;
    AcGePoint3dArray inner;
    outer.append(l0);
    outer.append(l0e);
    inner.append(r0);
    inner.append(r0e);
    // The sides cross over between the connections: L0 runs to R1 and R0 to L1. The normals are
    // negated to point into the part.
    const AcGePoint3d i1 = meet(l0e, -n0, r1, -n1);
    const AcGePoint3d i2 = meet(r0e, -n0, l1, -n1);
    const double half = std::tan(a / 2.0);
    const double k = half * rho;
    // The shorter leg from the corner limits the tangent length, so the arc fits on both legs; its
    // radius is then d / tan(a / 2).
    const double d = std::min(i2.distanceTo(r0e), i2.distanceTo(l1));
    AcGePoint3d m1;
    AcGePoint3d m2;
    // A straight part (angle 0) has no centres and no arc points.
    if (half != 0.0) {
        if (w0 > w1) {
            m1 = i1 + n0 * k - x0 * rho;
            m2 = i2 + n0 * d - x0 * (d / half);
        } else {
            m1 = i1 + n1 * k + x1 * rho;
            m2 = i2 + n1 * d + x1 * (d / half);
        }
        duct.setArcCenters(m1, m2);
    }
    if (n > 0) {
        const double step = a / n;
        const AcGeVector3d axis = duct.normal();
        AcGePoint3d t1 = i1 + n0 * k;
        AcGePoint3d t2 = i2 + n0 * d;
        for (int i = 1; i < n; ++i) {
            // rotateBy turns the point in place, so the steps add up: with n = 9 over 90 degrees,
            // eight points follow at 10 to 80 degrees from the tangent point.
            outer.append(t1.rotateBy(step, axis, m1));
            inner.append(t2.rotateBy(step, axis, m2));
        }
    }
    outer.append(r1);
    inner.append(l1);
    // Reversed so that the two lists form one ring, L0 to R1 and then L1 back to R0.
    inner.reverse();
    points.append(outer);
    points.append(inner);
}

}  // namespace

bool getBogenProfilPoints(QenStreamAcad*, AcGePoint3dArray& points, double offset)
{
    points.setLogicalLength(0);
    qenDbDuct* duct = qenDbDuctBodyUtils::s_duct;
    if (duct == nullptr || duct->getAnschlussCount(false) < 2)
        return false;
    const qenDbDuctAnschluss& a0 = *duct->getKanalAnschluss(0);
    const qenDbDuctAnschluss& a1 = *duct->getKanalAnschluss(1);
    const double u = duct->objZeinh();
    // The offset counts twice, once for each side, and is added before scaling: 400 with an offset
    // of 1 gives 402 times the unit factor.
    const double w0 = (duct->getParameterDouble(2) + 2.0 * offset) * u;
    const double w1 = (duct->getParameterDouble(4) + 2.0 * offset) * u;
    const AcGeVector3d n0 = a0.getNormal();
    const AcGeVector3d n1 = a1.getNormal();
    const AcGeVector3d x0 = a0.getXVec();
    const AcGeVector3d x1 = a1.getXVec();
    const AcGePoint3d l0 = a0.getPosition() - x0 * (w0 / 2.0);
    const AcGePoint3d r0 = a0.getPosition() + x0 * (w0 / 2.0);
    const AcGePoint3d l1 = a1.getPosition() - x1 * (w1 / 2.0);
    const AcGePoint3d r1 = a1.getPosition() + x1 * (w1 / 2.0);
    const int typ = duct->getBauteilTyp();
    if (typ == 7 || typ == 8) {
        for (const AcGePoint3d& p : {l0, r0, meet(r0, -n0, l1, -n1), l1, r1, meet(l0, -n0, r1, -n1)})
            points.append(p);
    } else if (typ == 6) {
        const AcGePoint3d corners[4] = {l0, r0, l1, r1};
        // The radius shrinks by the offset because the L0 side faces the arc centre, so widening
        // moves it inwards: 100 with an offset of 1 becomes 99.
        appendArcOutline(*duct, corners, n0, n1, x0, x1, duct->getParameterDouble(6) * u,
                         (duct->getParameterDouble(11) - offset) * u, points);
    }
    return true;
}

bool createBogenProfilPolyline(QenStreamAcad* context, AcDbPolyline* polyline, double offset)
{
    qenDbDuct* duct = qenDbDuctBodyUtils::s_duct;
    if (duct == nullptr || polyline == nullptr)
        return false;
    const int typ = duct->getBauteilTyp();
    if (typ == 4 || (typ >= 15 && typ <= 20) || duct->getAnschlussCount(false) < 1)
        return false;
    AcGePoint3dArray points;
    if (typ >= 5 && typ <= 8 && !getBogenProfilPoints(context, points, offset))
        return false;
    // Connection 0's frame: X axis to X, normal to Y, Y axis to Z.
    const qenDbDuctAnschluss& a0 = *duct->getKanalAnschluss(0);
    const AcGePoint3d origin = a0.getPosition();
    const AcGeVector3d x = a0.getXVec();
    const AcGeVector3d n = a0.getNormal();
    const AcGeVector3d y = a0.getYVec();
    const AcGeMatrix3d toFrame = AcGeMatrix3d::alignCoordSys(origin, x, n, y, AcGePoint3d::kOrigin,
                                                             AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                                                             AcGeVector3d::kZAxis);
    for (const AcGePoint3d& p : points) {
        const AcGePoint3d local = toFrame * p;
        // The frame's Z is dropped, as the outline lies in the plane of the X axis and the normal.
        // Bulge 0 gives straight edges; arcs arrive already divided into chords.
        polyline->addVertexAt(polyline->numVerts(), AcGePoint2d(local.x, local.y), 0.0, -1.0, -1.0);
    }
    polyline->setClosed(true);
    const AcGePoint3d bottom = origin - y * (duct->getParameterDouble(1) * duct->objZeinh() / 2.0);
    polyline->transformBy(AcGeMatrix3d::alignCoordSys(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis,
                                                      AcGeVector3d::kYAxis, AcGeVector3d::kZAxis, bottom, x, n, y));
    return true;
}
