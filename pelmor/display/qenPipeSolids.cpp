/*
 * Builds solids for pipe bodies outside any database and draws them. pipeLoft runs along a line or
 * along an arc from pipeArcThrough, pipeCylinder pushes a circle along a vector, and
 * pipeTightBendSolid cuts a torus down with two boxes from boxBeyond. A builder stops with null at
 * the first unusable input or failed modeller step; otherwise the caller owns the result.
 * drawPipeSolid works on a solid that stays with its caller.
 */
#include "pelmor/display/qenPipeSolids.h"

#include "halvik/qenEntityUtil.h"

#include <acad/AcDb3dSolid.h>
#include <acad/AcDbArc.h>
#include <acad/AcDbCircle.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbLoftOptions.h>
#include <acad/AcDbPolyline.h>
#include <acad/AcDbSweepOptions.h>
#include <acad/AcGeCircArc3d.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGiCommonDraw.h>
#include <acad/AcGiGeometry.h>

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The box beyond the plane through the point: a square of 2000 drawing units in the plane,
// extruded 1000 along the outward normal.
std::unique_ptr<AcDb3dSolid> boxBeyond(const AcGePoint3d& point, const AcGeVector3d& outward)
{
    // The normal is made unit length here, so the box depth does not depend on the length of the
    // vector passed in. x, y and n form a right-handed frame, which the alignment below needs.
    const AcGeVector3d n = outward.normal();
    const AcGeVector3d x = n.perpVector().normal();
    const AcGeVector3d y = n.crossProduct(x);
    constexpr double half = 1000.0;
    AcDbPolyline square;
    const AcGePoint3d corners[4] = {point + (x + y) * half, point + (y - x) * half, point - (x + y) * half,
                                    point + (x - y) * half};
    AcGeMatrix3d toPlane;
    toPlane.setToAlignCoordSys(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                               AcGeVector3d::kZAxis, point, x, y, n);
    // A polyline stores 2D vertices in its own plane, so the corners are first taken back into
    // that plane: the first one, point + (x + y) * 1000, becomes (1000, 1000). The transform after
    // closing puts the square in place.
    const AcGeMatrix3d fromPlane = toPlane.inverse();
    for (int i = 0; i < 4; ++i) {
        const AcGePoint3d local = fromPlane * corners[i];
        square.addVertexAt(static_cast<unsigned>(i), AcGePoint2d(local.x, local.y));
    }
    square.setClosed(true);
    square.transformBy(toPlane);
    auto box = std::make_unique<AcDb3dSolid>();
    AcDbSweepOptions options;
    if (box->createExtrudedSolid(&square, n * half, options) != Acad::eOk)
        return nullptr;
    return box;
}

}  // namespace

std::unique_ptr<AcDbArc> pipeArcThrough(const AcGePoint3d& start, const AcGePoint3d& mid, const AcGePoint3d& end)
{
    AcGeCircArc3d arc;
    // Three points on one line make set() fail. The negated comparison also turns away a radius
    // that is not a number.
    if (arc.set(start, mid, end) != AcGe::kOk || !(arc.radius() > 1e-10))
        return nullptr;
    auto path = std::make_unique<AcDbArc>();
    path->setCenter(arc.center());
    path->setNormal(arc.normal());
    path->setRadius(arc.radius());
    // The angles in the arc's own convention: parameters of a nearly closed arc from angle 0.
    double a = 0.0, b = 0.0;
    // getParamAtPoint() needs a point that lies on the curve, so the arc is opened to almost the
    // full circle before start and end are looked up. Normal and radius must be set by then.
    if (path->setStartAngle(0.0) != Acad::eOk || path->setEndAngle(2.0 * kPi - 1e-9) != Acad::eOk ||
        path->getParamAtPoint(start, a) != Acad::eOk || path->getParamAtPoint(end, b) != Acad::eOk)
        return nullptr;
    // Ends closer than 1e-4 radians are refused, as they leave no usable sweep. a may be larger
    // than b: an arc from 5.5 to 0.8 simply runs through angle 0.
    if (std::fabs(a - b) <= 1e-4 || path->setStartAngle(a) != Acad::eOk || path->setEndAngle(b) != Acad::eOk)
        return nullptr;
    return path;
}

std::unique_ptr<AcDb3dSolid> pipeLoft(const AcGePoint3d& start, const AcGeVector3d& startNormal, double startRadius,
                                      const AcGePoint3d& end, const AcGeVector3d& endNormal, double endRadius,
                                      const AcGePoint3d* mid)
{
    if (!(startRadius > 0.0) || !(endRadius > 0.0) || startNormal.isZeroLength() || endNormal.isZeroLength() ||
        start.isEqualTo(end))
        return nullptr;
    // Both circles live on the stack and the section array holds bare pointers to them, so they
    // must outlast the loft call. The guide array stays empty because the path alone leads the
    // loft.
    AcDbCircle first(start, startNormal.normal(), startRadius);
    AcDbCircle last(end, endNormal.normal(), endRadius);
    std::unique_ptr<AcDbEntity> path;
    if (mid != nullptr)
        path = pipeArcThrough(start, *mid, end);
    else
        path = std::make_unique<AcDbLine>(start, end);
    if (!path)
        return nullptr;
    AcArray<AcDbEntity*> sections, guides;
    sections.append(&first);
    sections.append(&last);
    AcDbLoftOptions options;
    auto solid = std::make_unique<AcDb3dSolid>();
    if (solid->createLoftedSolid(sections, guides, path.get(), options) != Acad::eOk)
        return nullptr;
    return solid;
}

std::unique_ptr<AcDb3dSolid> pipeCylinder(const AcGePoint3d& centre, const AcGeVector3d& along, double radius)
{
    if (!(radius > 0.0) || along.isZeroLength())
        return nullptr;
    AcDbCircle circle(centre, along.normal(), radius);
    AcDbSweepOptions options;
    auto solid = std::make_unique<AcDb3dSolid>();
    // The circle's normal is unit length, but the extrusion gets the vector as given: its length
    // is the cylinder's height.
    if (solid->createExtrudedSolid(&circle, along, options) != Acad::eOk)
        return nullptr;
    return solid;
}

std::unique_ptr<AcDb3dSolid> pipeTightBendSolid(double rho, const AcGeMatrix3d& placement, const AcGePoint3d& cutA,
                                                const AcGeVector3d& outwardA, const AcGePoint3d& cutE,
                                                const AcGeVector3d& outwardE)
{
    if (!(rho > 0.0) || outwardA.isZeroLength() || outwardE.isZeroLength())
        return nullptr;
    auto torus = std::make_unique<AcDb3dSolid>();
    // The torus is created about the origin and then placed. With rho 50 the tube reaches from the
    // torus axis out to 100.
    if (torus->createTorus(rho, rho) != Acad::eOk || torus->transformBy(placement) != Acad::eOk)
        return nullptr;
    // Each pass removes what lies beyond one plane, so what remains is on the inner side of both.
    // The cut reaches as far as the box does, 1000 drawing units sideways and in depth.
    for (const auto& [point, outward] : {std::pair{cutA, outwardA}, std::pair{cutE, outwardE}}) {
        std::unique_ptr<AcDb3dSolid> box = boxBeyond(point, outward);
        if (!box || torus->booleanOper(AcDb::kBoolSubtract, box.get()) != Acad::eOk)
            return nullptr;
    }
    // The subtractions can succeed and still leave nothing, which counts as a failure too.
    if (torus->isNull())
        return nullptr;
    return torus;
}

void drawPipeSolid(AcGiCommonDraw* draw, AcDb3dSolid* solid)
{
    if (draw == nullptr || solid == nullptr || draw->rawGeometry() == nullptr)
        return;
    // The traits go onto the solid itself before it is drawn, so the caller's solid is changed by
    // the call.
    setEntityPropsFromSubEntityTraits(solid, draw->subEntityTraits());
    draw->rawGeometry()->draw(solid);
}
