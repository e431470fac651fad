#include "halvik/GeometryUtils.h"

#include <acad/AcDbBlockReference.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbEntity.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbViewport.h>
#include <acad/AcGeCone.h>
#include <acad/AcGeCylinder.h>
#include <acad/AcGeLine3d.h>
#include <acad/AcGeTorus.h>

#include <cfloat>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

}  // namespace

AcGePoint3d EbeneOrg(const AcGePlane& plane)
{
    AcGePoint3d origin;
    AcGeVector3d u, v;
    plane.getCoordSystem(origin, u, v);
    return origin;
}

AcGeVector3d EbeneXdir(const AcGePlane& plane)
{
    AcGePoint3d origin;
    AcGeVector3d u, v;
    plane.getCoordSystem(origin, u, v);
    return u;
}

AcGeVector3d EbeneYdir(const AcGePlane& plane)
{
    AcGePoint3d origin;
    AcGeVector3d u, v;
    plane.getCoordSystem(origin, u, v);
    return v;
}

AcGePlane UcsToEbene()
{
    AcGePlane plane;
    const AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (db != nullptr)
        plane.set(db->ucsorg(), db->ucsxdir(), db->ucsydir());
    return plane;
}

void elevateEbene(AcGePlane& plane, double height)
{
    plane.transformBy(AcGeMatrix3d::translation(plane.normal() * height));
}

AcGePlane& reverseEbene(AcGePlane& plane)
{
    AcGePoint3d origin;
    AcGeVector3d u, v;
    plane.getCoordSystem(origin, u, v);
    plane.set(origin, u, -v);
    return plane;
}

void setFromPlaneToPlane(AcGeMatrix3d& matrix, const AcGePlane& from, const AcGePlane& to)
{
    AcGePoint3d o1, o2;
    AcGeVector3d u1, v1, u2, v2;
    from.getCoordSystem(o1, u1, v1);
    to.getCoordSystem(o2, u2, v2);
    matrix.setToAlignCoordSys(o1, u1, v1, from.normal(), o2, u2, v2, to.normal());
}

void setFromPlaneToWorld(AcGeMatrix3d& matrix, const AcGePlane& plane)
{
    AcGePoint3d o;
    AcGeVector3d u, v;
    plane.getCoordSystem(o, u, v);
    matrix.setToAlignCoordSys(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, AcGeVector3d::kZAxis, o,
                              u, v, plane.normal());
}

void setFromWorldToPlane(AcGeMatrix3d& matrix, const AcGePlane& plane)
{
    AcGePoint3d o;
    AcGeVector3d u, v;
    plane.getCoordSystem(o, u, v);
    matrix.setToAlignCoordSys(o, u, v, plane.normal(), AcGePoint3d::kOrigin, AcGeVector3d::kXAxis,
                              AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
}

AcGeVector3d cleanVec(const AcGeVector3d& vector)
{
    AcGeVector3d clean = vector;
    for (unsigned i = 0; i < 3; ++i)
        if (std::fabs(clean[i]) < 1e-10)
            clean[i] = 0.0;
    return clean;
}

void QenRot1Point(double point[3], const double center[3], double angle, int selector, bool round)
{
    int iu = 0, iv = 0;
    switch (selector) {
    case 0: iu = 2; iv = 1; break;
    case 1: iu = 0; iv = 2; break;
    case 2: iu = 0; iv = 1; break;
    default: return;
    }
    if (angle < 0.0)
        angle += 360.0;
    const double theta = angle * kPi / 180.0;
    const double du = point[iu] - center[iu];
    const double dv = point[iv] - center[iv];
    double u = du * std::cos(theta) - dv * std::sin(theta) + center[iu];
    double v = dv * std::cos(theta) + du * std::sin(theta) + center[iv];
    if (round) {
        u = std::ceil(u * 10000.0) / 10000.0;
        v = std::ceil(v * 10000.0) / 10000.0;
    }
    point[iu] = u == 0.0 ? 0.0 : u;
    point[iv] = v == 0.0 ? 0.0 : v;
}

bool isPspPointInsideViewport(const AcGePoint3d& point, const AcDbViewport* viewport)
{
    if (viewport == nullptr)
        return false;
    const AcGePoint3d c = viewport->centerPoint();
    const double w = viewport->width() / 2.0, h = viewport->height() / 2.0;
    return c.x - w <= point.x && point.x <= c.x + w && c.y - h <= point.y && point.y <= c.y + h;
}

void modelSpaceToPaperSpace(const AcDbViewport* viewport, AcGeMatrix3d& matrix)
{
    matrix.setToIdentity();
    if (viewport == nullptr)
        return;
    const AcGeVector3d direction = viewport->viewDirection();
    AcGeVector3d z = direction.normal();
    AcGeVector3d x = AcGeVector3d::kZAxis.crossProduct(direction);
    AcGeVector3d y;
    if (!x.isZeroLength()) {
        x.normalize();
        y = z.crossProduct(x);
    } else {
        x = AcGeVector3d::kXAxis;
        y = AcGeVector3d::kYAxis;
        z = AcGeVector3d::kZAxis;
        if (direction.z < 0.0) {
            x.negate();
            z.negate();
        }
    }
    const AcGePoint2d viewCenter = viewport->viewCenter();
    const AcGePoint3d target = viewport->viewTarget();
    AcGeMatrix3d p = AcGeMatrix3d::translation(AcGeVector3d(viewCenter.x, viewCenter.y, 0.0));
    AcGeMatrix3d frame;
    frame.setCoordSystem(AcGePoint3d::kOrigin, x, y, z);
    p.preMultBy(frame);
    p.preMultBy(AcGeMatrix3d::translation(target.asVector()));
    p.preMultBy(AcGeMatrix3d::rotation(-viewport->twistAngle(), z, target));

    const AcGePoint3d c = viewport->centerPoint();
    AcGeMatrix3d q = AcGeMatrix3d::translation(-c.asVector());
    q.postMultBy(AcGeMatrix3d::scaling(viewport->viewHeight() / viewport->height(), c));

    AcGeMatrix3d m;
    if (viewport->isPerspectiveOn()) {
        const double ratio = viewport->width() / viewport->height();
        const double a = std::sqrt(ratio * ratio + 1.0);
        const double b = direction.length();
        const double f = viewport->lensLength() * viewport->viewHeight() * a / 42.0;
        m(2, 2) = (f - (b - f)) / f;
        m(2, 3) = (b - f) * (b - f) / f;
        m(3, 2) = -1.0 / f;
        m(3, 3) = b / f;
    }
    matrix = q.inverse() * m * p.inverse();
}

bool GeometryUtils::ExtentsIntersect(const AcDbExtents& a, const AcDbExtents& b, bool withZ)
{
    const AcGePoint3d amin = a.minPoint(), amax = a.maxPoint(), bmin = b.minPoint(), bmax = b.maxPoint();
    if (bmin.x > amax.x || amin.x > bmax.x)
        return false;
    if (bmin.y > amax.y || amin.y > bmax.y)
        return false;
    if (withZ && (bmin.z > amax.z || amin.z > bmax.z))
        return false;
    return true;
}

bool GeometryUtils::ExtentsOverlapInXY(const AcDbExtents& a, const AcDbExtents& b)
{
    return ExtentsIntersect(a, b, false);
}

bool GeometryUtils::IsPointInsideExtents(const AcDbExtents& extents, const AcGePoint3d& point, bool withZ,
                                         bool inclusive, double tol)
{
    const AcGePoint3d lo = extents.minPoint(), hi = extents.maxPoint();
    auto inside = [&](double m, double big, double c) {
        if (inclusive)
            return (c > m || std::fabs(c - m) <= tol) && (big > c || std::fabs(big - c) <= tol);
        return c > m && std::fabs(c - m) > tol && big > c && std::fabs(c - big) > tol;
    };
    return inside(lo.x, hi.x, point.x) && inside(lo.y, hi.y, point.y) && (!withZ || inside(lo.z, hi.z, point.z));
}

int GetBlockRefPos(const AcDbObjectId& id, AcGePoint3d& position)
{
    AcDbBlockReference* ref = nullptr;
    if (acdbOpenObject(ref, id, AcDb::kForRead) != Acad::eOk || ref == nullptr)
        return 0;
    position = ref->position();
    ref->close();
    return 1;
}

AcGePoint3d GetBlockRefPos(const AcDbObjectId& id)
{
    AcGePoint3d position;
    if (GetBlockRefPos(id, position) == 0)
        return AcGePoint3d(DBL_MAX, DBL_MAX, DBL_MAX);
    return position;
}

int GetBlockRefRotation(const AcDbObjectId& id, double& rotation)
{
    AcDbBlockReference* ref = nullptr;
    if (acdbOpenObject(ref, id, AcDb::kForRead) != Acad::eOk || ref == nullptr)
        return 0;
    rotation = ref->rotation();
    ref->close();
    return 1;
}

int GetGeomExtents(const AcDbObjectId& id, AcDbExtents& extents)
{
    extents = AcDbExtents();
    AcDbEntity* entity = nullptr;
    if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk || entity == nullptr)
        return 0;
    const Acad::ErrorStatus es = entity->getGeomExtents(extents);
    entity->close();
    return es == Acad::eOk ? 1 : 0;
}

AcGePoint2d getFlaechenSchwerpunkt(const AcArray<AcGePoint2d>& points)
{
    const int n = points.length();
    double sx = 0.0, sy = 0.0, sc = 0.0;
    for (int i = 0; i < n; ++i) {
        const AcGePoint2d& a = points[i];
        const AcGePoint2d& b = points[(i + 1) % n];
        const double c = a.x * b.y - a.y * b.x;
        sx += (a.x + b.x) / 3.0 * c;
        sy += (a.y + b.y) / 3.0 * c;
        sc += c;
    }
    if (sc != 0.0 && std::isfinite(sx / sc) && std::isfinite(sy / sc))
        return AcGePoint2d(sx / sc, sy / sc);
    // No area: the mean of the points.
    if (n == 0)
        return AcGePoint2d::kOrigin;
    double mx = 0.0, my = 0.0;
    for (const AcGePoint2d& p : points) {
        mx += p.x;
        my += p.y;
    }
    return AcGePoint2d(mx / n, my / n);
}

void splitSurfacesIntoDerivedElements(const AcGeSurfacePtrArray& surfaces, AcGeCylinderPtrArray& cylinders,
                                      AcGeTorusPtrArray& tori, AcGeConePtrArray& cones)
{
    cylinders.setLogicalLength(0);
    tori.setLogicalLength(0);
    cones.setLogicalLength(0);
    for (AcGeSurface* surface : surfaces) {
        if (surface == nullptr)
            continue;
        switch (surface->type()) {
        case AcGe::kCylinder: cylinders.append(static_cast<AcGeCylinder*>(surface)); break;
        case AcGe::kTorus: tori.append(static_cast<AcGeTorus*>(surface)); break;
        case AcGe::kCone: cones.append(static_cast<AcGeCone*>(surface)); break;
        default: break;
        }
    }
}

AcGePoint3d closestPointTo(const AcGePoint3d& point, const AcGeSurfacePtrArray& surfaces)
{
    AcGeCylinderPtrArray cylinders;
    AcGeTorusPtrArray tori;
    AcGeConePtrArray cones;
    splitSurfacesIntoDerivedElements(surfaces, cylinders, tori, cones);
    AcGePoint3d best = AcGePoint3d::kOrigin;
    double bestDistance = DBL_MAX;
    auto consider = [&](const AcGeSurface& surface) {
        const AcGePoint3d q = surface.closestPointTo(point, AcGeContext::gTol);
        if (q.distanceTo(point) < bestDistance) {
            bestDistance = q.distanceTo(point);
            best = q;
        }
    };
    for (const AcGeCylinder* c : cylinders)
        consider(*c);
    for (const AcGeTorus* t : tori)
        consider(*t);
    for (const AcGeCone* c : cones)
        consider(*c);
    return best;
}

AcGePoint3d closestPointTo(const AcGePoint3d& point, const AcGeVector3d& direction,
                           const AcGeSurfacePtrArray& surfaces)
{
    AcGeCylinderPtrArray cylinders;
    AcGeTorusPtrArray tori;
    AcGeConePtrArray cones;
    splitSurfacesIntoDerivedElements(surfaces, cylinders, tori, cones);
    AcGePoint3d best = AcGePoint3d::kOrigin;
    if (direction.isZeroLength())
        return best;
    const AcGeLine3d line(point, direction);
    double bestDistance = DBL_MAX;
    AcGePoint3d hits[4];
    auto take = [&](int count) {
        for (int i = 0; i < count; ++i) {
            if ((hits[i] - point).dotProduct(direction) < 0.0)
                continue;  // behind the ray's start
            if (hits[i].distanceTo(point) < bestDistance) {
                bestDistance = hits[i].distanceTo(point);
                best = hits[i];
            }
        }
    };
    int count = 0;
    for (const AcGeCylinder* c : cylinders)
        if (c->intersectWith(line, count, hits[0], hits[1]))
            take(count);
    for (const AcGeTorus* t : tori)
        if (t->intersectWith(line, count, hits[0], hits[1], hits[2], hits[3]))
            take(count);
    for (const AcGeCone* c : cones)
        if (c->intersectWith(line, count, hits[0], hits[1]))
            take(count);
    return best;
}
