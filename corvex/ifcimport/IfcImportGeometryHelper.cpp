/*
 * Converts IFC curves and profiles into AcGe curves and database regions, combines solids in the
 * drawing, and works out normals, main face directions and convex hulls. Curve work passes through
 * piecesOf and polylineOf, which flatten a curve to points; region building ends in
 * regionOfEntities, which consumes the temporary entities it is given. Solids are combined on
 * temporary AcDb3dSolid objects, and the database solid receives the new body only after the
 * modeller reports success. Face measurement walks loops, derives a normal for each and leaves the
 * choice to IfcDirectionBuckets. Failure is reported as false, null or a zero count, and the raw
 * region pointers returned belong to the caller.
 */
#include "corvex/ifcimport/IfcImportGeometryHelper.h"

#include "corvex/ifcimport/IfcCurveRecords.h"
#include "corvex/ifcimport/IfcDirectionBuckets.h"
#include "corvex/ifcimport/IfcProfileRecords.h"
#include "corvex/ifcimport/IfcRepresentationRecords.h"

#include <acad/AcBrBrep.h>
#include <acad/AcBrTraverser.h>
#include <acad/AcDb3dPolyline.h>
#include <acad/AcDb3dSolid.h>
#include <acad/AcDbCircle.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbRegion.h>
#include <acad/AcDbSubDMesh.h>
#include <acad/AcDbSurface.h>
#include <acad/AcGeCircArc3d.h>
#include <acad/AcGeCompositeCurve3d.h>
#include <acad/AcGeDoubleArray.h>
#include <acad/AcGeIntArray.h>
#include <acad/AcGeInterval.h>
#include <acad/AcGeLineSeg3d.h>
#include <acad/AcGePolyline3d.h>
#include <acad/AcGeVoidPointerArray.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <set>
#include <stdexcept>

// Taking Z as x cross y keeps the 3D system right-handed even for a mirrored 2D placement: axes
// (1,0) and (0,1) give Z = (0,0,1), while (1,0) and (0,-1) give (0,0,-1).
AcGeMatrix3d IfcImportGeometryHelper::matrixFrom2dPlacement(const AcGeMatrix2d& matrix2d)
{
    AcGePoint2d origin;
    AcGeVector2d x, y;
    matrix2d.getCoordSystem(origin, x, y);
    const AcGeVector3d x3(x.x, x.y, 0.0);
    const AcGeVector3d y3(y.x, y.y, 0.0);
    AcGeMatrix3d m;
    m.setCoordSystem(AcGePoint3d(origin.x, origin.y, 0.0), x3, y3, x3.crossProduct(y3));
    return m;
}

// Sets trimmedCurve.curve only when an arc was built; on a false return the curve it already had
// is untouched. MasterRepresentation selects the trim data, 1 for parameters and 0 for points, and
// other values are refused.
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
            // DBL_MAX marks a trim parameter that was not supplied, so both must be present before
            // an angle is computed.
            if (trimmedCurve.trimParameter1 == DBL_MAX || trimmedCurve.trimParameter2 == DBL_MAX)
                return false;
            // The arc constructor takes radians measured from refVec. A file in degrees is scaled
            // here, so 90 becomes about 1.5708.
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

namespace {

// The simple pieces of a curve, owned.
std::vector<std::unique_ptr<AcGeCurve3d>> piecesOf(const AcGeCurve3d& curve)
{
    std::vector<std::unique_ptr<AcGeCurve3d>> pieces;
    AcGeVoidPointerArray parts;
    AcGeIntArray made;
    // An empty result means the curve could not be exploded; polylineOf then returns null and
    // databaseCurves an empty list.
    if (!curve.explode(parts, made))
        return pieces;
    for (int i = 0; i < parts.length(); ++i) {
        auto* piece = static_cast<AcGeCurve3d*>(parts[i]);
        // A nonzero made flag means explode allocated the piece for the caller, so it is adopted.
        // Otherwise the piece still belongs to the source curve, and a copy is taken so that the
        // unique_ptr never frees something it does not own.
        pieces.emplace_back(made[i] != 0 ? piece : static_cast<AcGeCurve3d*>(piece->copy()));
    }
    return pieces;
}

// Database curves of the curve: one circle for a full circular arc, else one per piece.
std::vector<AcDbEntity*> databaseCurves(const AcGeCurve3d& curve)
{
    // The entities are plain heap objects that are not in the database. Whoever receives the
    // vector must delete them, which regionOfEntities does.
    std::vector<AcDbEntity*> curves;
    const auto toEntity = [&curves](const AcGeCurve3d& piece) {
        if (const auto* arc = dynamic_cast<const AcGeCircArc3d*>(&piece); arc != nullptr && arc->isFullCircle()) {
            curves.push_back(new AcDbCircle(arc->center(), arc->normal(), arc->radius()));
        } else if (const auto* line = dynamic_cast<const AcGeLineSeg3d*>(&piece)) {
            curves.push_back(new AcDbLine(line->startPoint(), line->endPoint()));
        } else if (auto polyline = IfcImportGeometryHelper::polylineOf(piece)) {
            // The cast holds because polylineOf builds nothing but AcGePolyline3d. A polyline of
            // one point encloses nothing and is dropped.
            const auto& points = static_cast<const AcGePolyline3d&>(*polyline).fitPoints();
            if (points.length() >= 2)
                curves.push_back(new AcDb3dPolyline(AcDb::k3dSimplePoly, points, false));
        }
    };
    // A circular arc is handled whole, before any exploding, so a full circle stays an exact
    // AcDbCircle. A partial arc falls through toEntity to the sampled polyline.
    if (const auto* arc = dynamic_cast<const AcGeCircArc3d*>(&curve)) {
        toEntity(*arc);
        return curves;
    }
    for (const auto& piece : piecesOf(curve))
        toEntity(*piece);
    return curves;
}

// Takes ownership of the curves and deletes them whether or not a region results. When several
// regions come out they are united into the first, which the caller then owns; null means no
// region could be made.
AcDbRegion* regionOfEntities(std::vector<AcDbEntity*> curves)
{
    AcDbVoidPtrArray in, out;
    for (AcDbEntity* c : curves)
        in.append(c);
    // An empty list is turned into an error here so that it takes the same cleanup path as a
    // modeller failure.
    const Acad::ErrorStatus es = curves.empty() ? Acad::eInvalidInput : AcDbRegion::createFromCurves(in, out);
    for (AcDbEntity* c : curves)
        delete c;
    if (es != Acad::eOk || out.isEmpty()) {
        for (int i = 0; i < out.length(); ++i)
            delete static_cast<AcDbRegion*>(out[i]);
        return nullptr;
    }
    auto* first = static_cast<AcDbRegion*>(out[0]);
    for (int i = 1; i < out.length(); ++i) {
        auto* other = static_cast<AcDbRegion*>(out[i]);
        if (first->booleanOper(AcDb::kBoolUnite, other) != Acad::eOk) {
            // Regions before index i were already merged and deleted, so only i onwards remain.
            // With three regions and a failure at i = 1, this frees out[1] and out[2], and first
            // is freed after it.
            for (int k = i; k < out.length(); ++k)
                delete static_cast<AcDbRegion*>(out[k]);
            delete first;
            return nullptr;
        }
        delete other;
    }
    return first;
}

// Exact arithmetic of the orientation test: sums of doubles kept as non-overlapping expansions.
void twoSum(double a, double b, double& x, double& y)
{
    // Barring overflow, x is the rounded sum and y the exact rounding error, whichever operand is
    // larger: a = 1 and b = 2^-60 give x = 1 and y = 2^-60. The order of operations matters, since
    // a compiler allowed to reassociate floating-point arithmetic could reduce y to zero.
    x = a + b;
    const double bv = x - a;
    y = (a - (x - bv)) + (b - bv);
}

// Adds b to the expansion without losing a bit. The running sum q is carried from the smallest
// component to the largest, each rounding error replaces the component it came from, and the final
// q is appended as the largest. For example {1} plus 2^-60 becomes {2^-60, 1}. The vector grows by
// one entry per call, and entries may be zero.
void growExpansion(std::vector<double>& e, double b)
{
    double q = b;
    for (double& component : e) {
        double sum = 0.0, err = 0.0;
        twoSum(q, component, sum, err);
        component = err;
        q = sum;
    }
    e.push_back(q);
}

// Components are ordered by magnitude and do not overlap, so the largest nonzero one outweighs all
// the rest together and its sign is the sign of the whole sum. Zero entries have to be skipped; if
// nothing else is left, the sum is exactly zero.
int expansionSign(const std::vector<double>& e)
{
    for (auto it = e.rbegin(); it != e.rend(); ++it)
        if (*it != 0.0)
            return *it > 0.0 ? 1 : -1;
    return 0;
}

// Gathers the vertex points of the edges of one loop.
void loopPoints(const AcBrLoop& loop, AcGePoint3dArray& points)
{
    AcBrLoopEdgeTraverser edges;
    if (edges.setLoop(loop) != Acad::eOk)
        return;
    // Points are appended without clearing the array, which lets vertexPoints collect many loops
    // into one list. Each edge contributes one end, so a loop made of a single closed edge, such
    // as a circle, gives at most one point.
    for (; !edges.done(); edges.next()) {
        AcBrEdge edge;
        AcBrVertex v;
        AcGePoint3d p;
        if (edges.getEdge(edge) == Acad::eOk && edge.getVertex1(v) == Acad::eOk && v.getPoint(p) == Acad::eOk)
            points.append(p);
    }
}

}  // namespace

// Samples every bounded piece of the curve and chains the samples into one polyline, or returns
// null when there are none. Only consecutive repeats are dropped, so a closed curve keeps its
// closing point equal to its first.
std::unique_ptr<AcGeCurve3d> IfcImportGeometryHelper::polylineOf(const AcGeCurve3d& curve)
{
    AcGePoint3dArray all;
    for (const auto& piece : piecesOf(curve)) {
        AcGeInterval interval;
        piece->getInterval(interval);
        // An unbounded piece, such as an infinite line, has no finite parameter range to sample.
        if (!interval.isBounded())
            continue;
        AcGePoint3dArray samples;
        AcGeDoubleArray params;
        // 0.001 is the allowed deviation of the chords from the true curve, in the curve's own
        // length units. A smaller value follows arcs more closely but adds points to every later
        // region and profile.
        piece->getSamplePoints(interval.lowerBound(), interval.upperBound(), 0.001, samples, params);
        if (samples.isEmpty())
            continue;
        // A piece that does not start where the chain ends is taken to run backwards. With the
        // chain ending at (1,0) and a piece from (1,1) to (1,0), reversing gives (1,0), (1,1), and
        // the shared (1,0) is then skipped.
        if (!all.isEmpty() && !samples[0].isEqualTo(all.last()))
            samples.reverse();
        for (const AcGePoint3d& p : samples)
            if (all.isEmpty() || !p.isEqualTo(all.last()))
                all.append(p);
    }
    if (all.isEmpty())
        return nullptr;
    return std::make_unique<AcGePolyline3d>(all);
}

// Appends the boundary to outer and the holes to inner without clearing either. A false return can
// leave them partly filled, because the outer curve is stored before the holes are converted, so
// use them only after true.
bool IfcImportGeometryHelper::profileCurves(const IfcProfileDefinition& profile, Curves& outer, Curves& inner)
{
    if (!profile.isValid())
        return false;
    if (const auto* rect = dynamic_cast<const IfcRectangleProfileDef*>(&profile)) {
        const auto* position = dynamic_cast<const IfcAxis2Placement2D*>(rect->Position);
        // A missing placement, or one that is not 2D, leaves the identity matrix and the profile
        // centred on the origin.
        const AcGeMatrix3d m = position != nullptr ? matrixFrom2dPlacement(position->matrix) : AcGeMatrix3d();
        // The rectangle is centred on its placement: XDim 4 and YDim 2 give corners (-2,-1),
        // (2,-1), (2,1) and (-2,1) before the transform, in counter-clockwise order.
        const double x = rect->XDim / 2.0, y = rect->YDim / 2.0;
        const AcGePoint3d corners[4] = {AcGePoint3d(-x, -y, 0).transformBy(m), AcGePoint3d(x, -y, 0).transformBy(m),
                                        AcGePoint3d(x, y, 0).transformBy(m), AcGePoint3d(-x, y, 0).transformBy(m)};
        AcGeVoidPointerArray lines;
        for (int i = 0; i < 4; ++i)
            lines.append(new AcGeLineSeg3d(corners[i], corners[(i + 1) % 4]));
        outer.emplace_back(new AcGeCompositeCurve3d(lines));
        for (int i = 0; i < lines.length(); ++i)
            delete static_cast<AcGeLineSeg3d*>(lines[i]);
        return true;
    }
    if (const auto* circle = dynamic_cast<const IfcCircleProfileDef*>(&profile)) {
        const auto* position = dynamic_cast<const IfcAxis2Placement2D*>(circle->Position);
        const AcGeMatrix3d m = position != nullptr ? matrixFrom2dPlacement(position->matrix) : AcGeMatrix3d();
        AcGePoint3d origin;
        AcGeVector3d xAxis, yAxis, zAxis;
        m.getCoordSystem(origin, xAxis, yAxis, zAxis);
        // Only the origin and Z axis of the placement are used, as turning a full circle in its
        // own plane changes nothing.
        outer.emplace_back(new AcGeCircArc3d(origin, zAxis.normal(), circle->Radius));
        return true;
    }
    if (const auto* arbitrary = dynamic_cast<const IfcArbitraryClosedProfileDef*>(&profile)) {
        if (arbitrary->OuterCurve == nullptr || arbitrary->OuterCurve->curve == nullptr)
            return false;
        auto polyline = polylineOf(*arbitrary->OuterCurve->curve);
        if (polyline == nullptr)
            return false;
        outer.push_back(std::move(polyline));
        if (const auto* voids = dynamic_cast<const IfcArbitraryProfileDefWithVoids*>(&profile))
            for (const IfcCurve3d* c : voids->InnerCurves) {
                // One unusable hole rejects the whole profile instead of yielding a shape with
                // that hole filled in.
                if (c == nullptr || c->curve == nullptr)
                    return false;
                auto inside = polylineOf(*c->curve);
                if (inside == nullptr)
                    return false;
                inner.push_back(std::move(inside));
            }
        return true;
    }
    return false;
}

// The region returned is not in the database and belongs to the caller. It is null if the curve
// gives no usable entities or the modeller cannot build a region.
AcDbRegion* IfcImportGeometryHelper::regionOfCurve(const AcGeCurve3d& curve) { return regionOfEntities(databaseCurves(curve)); }

AcDbRegion* IfcImportGeometryHelper::regionOfPoints(const AcGePoint3dArray& points)
{
    if (points.length() < 3)
        return nullptr;
    // Works on a copy so that the caller's points are not changed. The polyline is created as
    // open, so closure comes from repeating the first point: a triangle given as three points
    // becomes four vertices, and one already closed is left as it is.
    AcGePoint3dArray loop = points;
    if (!loop.last().isEqualTo(loop.first()))
        loop.append(loop.first());
    return regionOfEntities({new AcDb3dPolyline(AcDb::k3dSimplePoly, loop, false)});
}

// Combines other into target and returns the target's id, or null on failure. Operation is the
// numeric AcDb::BoolOperType: 0 unites, 1 intersects and 2 subtracts other from target. Identical
// ids are refused, since one object cannot be opened twice for writing.
AcDbObjectId IfcImportGeometryHelper::booleanSolids(int operation, AcDbObjectId target, AcDbObjectId other,
                                                    bool eraseOther)
{
    if (operation < 0 || operation > 2 || target.isNull() || other.isNull() || target == other)
        return AcDbObjectId::kNull;
    AcDb3dSolid* targetSolid = nullptr;
    if (acdbOpenObject(targetSolid, target, AcDb::kForWrite) != Acad::eOk)
        return AcDbObjectId::kNull;
    AcDb3dSolid* otherSolid = nullptr;
    if (acdbOpenObject(otherSolid, other, AcDb::kForWrite) != Acad::eOk) {
        targetSolid->close();
        return AcDbObjectId::kNull;
    }
    // The modeller works on these two temporaries, so the target is given a new body, and other is
    // erased, only once the operation has succeeded.
    AcDb3dSolid first, second;
    first.setBody(targetSolid->body());
    second.setBody(otherSolid->body());
    const bool done = first.booleanOper(static_cast<AcDb::BoolOperType>(operation), &second) == Acad::eOk;
    if (done) {
        targetSolid->setBody(first.body());
        if (eraseOther)
            otherSolid->erase();
    }
    // Both solids are closed whatever the outcome; one left open would make later attempts to open
    // it fail.
    otherSolid->close();
    targetSolid->close();
    return done ? target : AcDbObjectId::kNull;
}

// Cuts all the tools from target in one operation and, if that fails, one by one. Returns how many
// were subtracted, with 0 meaning the target is unchanged. The tool solids themselves are neither
// erased nor hidden.
int IfcImportGeometryHelper::subtractSolids(AcDbObjectId target, const AcDbObjectIdArray& others)
{
    if (target.isNull())
        return 0;
    std::set<AcDbObjectId> seen;
    AcDbObjectIdArray tools;
    std::vector<std::unique_ptr<AcDb3dSolid>> copies;
    for (const AcDbObjectId& id : others) {
        // Null ids, the target itself and repeats are skipped, so that the count is of distinct
        // solids: {A, A, null, target, B} leaves A and B.
        if (id.isNull() || id == target || !seen.insert(id).second)
            continue;
        AcDb3dSolid* solid = nullptr;
        if (acdbOpenObject(solid, id, AcDb::kForRead) != Acad::eOk)
            continue;
        copies.push_back(std::make_unique<AcDb3dSolid>());
        copies.back()->setBody(solid->body());
        solid->close();
        tools.append(id);
    }
    if (tools.isEmpty())
        return 0;
    AcDb3dSolid* targetSolid = nullptr;
    if (acdbOpenObject(targetSolid, target, AcDb::kForWrite) != Acad::eOk)
        return 0;
    AcDb3dSolid result;
    result.setBody(targetSolid->body());
    // These are borrowed pointers; the copies vector owns the solids and must outlive subtractAll.
    AcArray<AcDb3dSolid*> operands;
    for (const auto& copy : copies)
        operands.append(copy.get());
    const bool done = result.subtractAll(operands) == Acad::eOk;
    if (done)
        targetSolid->setBody(result.body());
    // The target has to be closed before the fallback below, because booleanSolids opens it for
    // writing again.
    targetSolid->close();
    if (done)
        return tools.length();
    // One at a time: a solid the modeller cannot cut leaves the others to be cut.
    int count = 0;
    for (const AcDbObjectId& id : tools)
        if (!booleanSolids(AcDb::kBoolSubtract, target, id, false).isNull())
            ++count;
    return count;
}

// Merges every earlier solid into the last one, whose id is returned: for {A, B, C}, A and then B
// go into C. The last id must not occur earlier in the list, as booleanSolids refuses to unite a
// solid with itself. A failed union returns null but keeps the merges already made. A single id is
// returned without being opened.
AcDbObjectId IfcImportGeometryHelper::uniteSolids(const AcDbObjectIdArray& ids, bool eraseMerged)
{
    if (ids.isEmpty())
        return AcDbObjectId::kNull;
    if (ids.length() == 1)
        return ids[0];
    const AcDbObjectId last = ids.last();
    {
        // Checks that the survivor can be opened as a solid before anything is merged. Without
        // this its id could be returned unchecked when every other solid is skipped.
        AcDb3dSolid* solid = nullptr;
        if (acdbOpenObject(solid, last, AcDb::kForRead) != Acad::eOk)
            return AcDbObjectId::kNull;
        solid->close();
    }
    for (int i = 0; i + 1 < ids.length(); ++i) {
        AcDb3dSolid* solid = nullptr;
        // A solid that cannot be opened is passed over, whereas one that opens but cannot be
        // united ends the whole merge.
        if (acdbOpenObject(solid, ids[i], AcDb::kForRead) != Acad::eOk)
            continue;
        solid->close();
        if (booleanSolids(0, last, ids[i], eraseMerged).isNull())
            return AcDbObjectId::kNull;
        // Merged solids that are kept are hidden, as they would otherwise be displayed on top of
        // the union that already contains them.
        if (!eraseMerged) {
            AcDbEntity* merged = nullptr;
            if (acdbOpenObject(merged, ids[i], AcDb::kForWrite) == Acad::eOk) {
                merged->setVisibility(AcDb::kInvisible);
                merged->close();
            }
        }
    }
    return last;
}

namespace {

// Twice the loop's vector area (Newell): its direction is the way the loop turns.
AcGeVector3d newellVector(const AcGePoint3dArray& points)
{
    AcGeVector3d n(0.0, 0.0, 0.0);
    const int count = points.length();
    // For the unit square (0,0), (1,0), (1,1), (0,1) the only nonzero term is (1 - 0) * (1 + 1) =
    // 2 in n.z. That is twice the area, and positive for a counter-clockwise loop.
    for (int i = 0; i < count; ++i) {
        const AcGePoint3d& a = points[i];
        const AcGePoint3d& b = points[(i + 1) % count];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    return n;
}

}  // namespace

// Finds the loop's normal from its first two edges that are not parallel, turns it to match the
// loop's direction and carries it through matrix. Returns false only when a later edge leaves the
// plane, in which case normal may already hold an untransformed value.
bool IfcImportGeometryHelper::calcLoopNormal(const AcGePoint3dArray& points, const AcGeMatrix3d& matrix,
                                             AcGeVector3d& normal)
{
    AcGeVector3d first;
    bool haveFirst = false, haveNormal = false;
    const int n = points.length();
    for (int i = 0; i < n; ++i) {
        const AcGeVector3d e = points[(i + 1) % n] - points[i];
        // Repeated points, including a closing point equal to the first, give edges without
        // direction that would spoil the parallel and perpendicular tests.
        if (e.isZeroLength())
            continue;
        if (haveNormal) {
            if (!e.isPerpendicularTo(normal))
                return false;
        } else if (!haveFirst) {
            first = e;
            haveFirst = true;
        } else if (!e.isParallelTo(first)) {
            normal = first.crossProduct(e).normal();
            haveNormal = true;
        }
    }
    // A loop that is all on one line has no unique normal, so any perpendicular to it is used; a
    // loop with no length at all falls back to the Z axis. Both still return true.
    if (!haveNormal)
        normal = haveFirst ? first.perpVector() : AcGeVector3d::kZAxis;
    else if (newellVector(points).dotProduct(normal) < 0.0)
        normal = -normal;  // the first corner was a reflex one: the loop turns the other way
    normal.transformBy(matrix);
    // The matrix may scale, so the unit length has to be restored.
    normal.normalize();
    return true;
}

// Stricter than calcLoopNormal: it fails for fewer than three points, for a loop with no area and
// for points off the plane. The normal's sign is standardised, so it does not tell which way the
// loop turns.
bool IfcImportGeometryHelper::planarLoopNormal(const AcGePoint3dArray& points, AcGeVector3d& normal)
{
    const int count = points.length();
    if (count < 3)
        return false;
    // Newell's sum about the first point, then every point within the modeller's tolerance of
    // the plane.
    const AcGePoint3d& o = points[0];
    AcGeVector3d n(0.0, 0.0, 0.0);
    for (int i = 0; i < count; ++i) {
        // Measuring from the first point keeps the factors small for geometry far from the origin,
        // where products of large coordinates would lose the digits that define the plane.
        const AcGeVector3d a = points[i] - o;
        const AcGeVector3d b = points[(i + 1) % count] - o;
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    const double length = n.length();
    // Written as a negated comparison so that a NaN length is rejected too.
    if (!(length > 1e-12))
        return false;
    n /= length;
    constexpr double kConfusion = 1e-7;
    for (const AcGePoint3d& p : points)
        if (std::abs((p - o).dotProduct(n)) > kConfusion)
            return false;
    const double tol = 1e-9;
    // The first of z, y and x that is not negligible is made positive, so (0,0,-1) becomes (0,0,1)
    // and the opposite faces of a box report the same direction. The tolerance stops rounding
    // noise in z from flipping a normal that really lies along y.
    const double sign = std::abs(n.z) > tol ? n.z : std::abs(n.y) > tol ? n.y : n.x;
    normal = sign < 0.0 ? -n : n;
    return true;
}

// Feeds face normals, areas and a point on each face into the buckets and returns their winner.
// Meshes are measured through temporary regions, solids and surfaces through their boundary
// representation.
bool IfcImportGeometryHelper::mainFaceDirection(const AcDbEntity& entity, AcGeVector3d& direction, double& area,
                                                AcGePoint3d& point)
{
    IfcDirectionBuckets buckets;
    if (const auto* mesh = AcDbSubDMesh::cast(&entity)) {
        AcGePoint3dArray vertices;
        AcArray<std::int32_t> faces;
        mesh->getVertices(vertices);
        mesh->getFaceArray(faces);
        // The face array stores a vertex count followed by that many indices. For
        // {4,0,1,2,3,3,4,5,6}, i goes from 0 to 5 and then to 9. The count can be negative, hence
        // the absolute value, and the check on k stops a truncated last face from reading past the
        // end.
        for (int i = 0; i < faces.length();) {
            const int count = std::abs(faces[i]);
            AcGePoint3dArray loop;
            for (int k = 1; k <= count && i + k < faces.length(); ++k)
                loop.append(vertices[faces[i + k]]);
            i += count + 1;
            std::unique_ptr<AcDbRegion> region(regionOfPoints(loop));
            AcGeVector3d n;
            double a = 0.0;
            // A null region covers loops with fewer than three points, so loop.first() is not
            // reached for an empty loop.
            if (region && region->getNormal(n) == Acad::eOk && region->getArea(a) == Acad::eOk)
                buckets.add(n, a, loop.first());
        }
    } else if (AcDb3dSolid::cast(&entity) != nullptr || AcDbSurface::cast(&entity) != nullptr) {
        AcBrBrep brep;
        if (brep.set(entity) != Acad::eOk)
            return buckets.winner(direction, area, point);
        AcBrBrepFaceTraverser faces;
        faces.setBrep(brep);
        for (; !faces.done(); faces.next()) {
            AcBrFace face;
            double faceArea = 0.0;
            if (faces.getFace(face) != Acad::eOk || face.getSurfaceArea(faceArea) != Acad::eOk)
                continue;
            AcBrFaceLoopTraverser loops;
            loops.setFace(face);
            for (; !loops.done(); loops.next()) {
                AcBrLoop loop;
                if (loops.getLoop(loop) != Acad::eOk)
                    continue;
                AcGePoint3dArray points;
                loopPoints(loop, points);
                AcGeVector3d n;
                if (planarLoopNormal(points, n))
                    buckets.add(n, faceArea, points.first());
            }
        }
    } else {
        // For other kinds of entity the result is a zero direction and an area of -1, and point is
        // left untouched.
        direction = AcGeVector3d(0.0, 0.0, 0.0);
        area = -1.0;
        return false;
    }
    return buckets.winner(direction, area, point);
}

// Appends the loop points of every face without removing repeats, so a box gives 24 points, one
// per edge of each of its six faces. The array is unchanged if no boundary representation can be
// made.
void IfcImportGeometryHelper::vertexPoints(const AcDbEntity& entity, AcGePoint3dArray& points)
{
    AcBrBrep brep;
    if (brep.set(entity) != Acad::eOk)
        return;
    AcBrBrepFaceTraverser faces;
    faces.setBrep(brep);
    for (; !faces.done(); faces.next()) {
        AcBrFace face;
        if (faces.getFace(face) != Acad::eOk)
            continue;
        AcBrFaceLoopTraverser loops;
        loops.setFace(face);
        for (; !loops.done(); loops.next()) {
            AcBrLoop loop;
            if (loops.getLoop(loop) == Acad::eOk)
                loopPoints(loop, points);
        }
    }
}

// Returns 1 when a, b, c turn counter-clockwise, -1 when clockwise and 0 when exactly collinear.
// For (0,0), (1,0), (0,1), left is 0 and right is -1, so det is 1.
int IfcImportGeometryHelper::orientation(const AcGePoint2d& a, const AcGePoint2d& b, const AcGePoint2d& c)
{
    const double left = (a.x - c.x) * (b.y - c.y), right = (a.y - c.y) * (b.x - c.x);
    const double det = left - right;
    // Bounds the rounding error of det. Beyond it the sign of det is certain and the cheap path
    // suffices; nearly or exactly collinear points go on to the exact sum.
    const double bound = 3.3306690738754716e-16 * (std::abs(left) + std::abs(right));
    if (det > bound || -det > bound)
        return det > 0.0 ? 1 : -1;
    // The six products exactly (each as its rounded value and its error), summed exactly.
    const double products[6][2] = {{a.x, b.y}, {-a.x, c.y}, {-c.x, b.y}, {-a.y, b.x}, {a.y, c.x}, {c.y, b.x}};
    std::vector<double> sum;
    for (const auto& p : products) {
        const double hi = p[0] * p[1];
        // The fused multiply-add rounds once, so lo is exactly what rounding removed from hi. The
        // c.x * c.y terms cancel in the expanded determinant, which is why six products are
        // enough.
        const double lo = std::fma(p[0], p[1], -hi);
        growExpansion(sum, lo);
        growExpansion(sum, hi);
    }
    return expansionSign(sum);
}

// Builds the hull counter-clockwise from the lowest of the leftmost points, without repeating the
// start and without points in the middle of an edge. Fewer than three distinct points come back
// sorted, and collinear input gives just its two ends.
std::vector<AcGePoint2d> IfcImportGeometryHelper::convexHull(std::vector<AcGePoint2d> points)
{
    std::sort(points.begin(), points.end(),
              [](const AcGePoint2d& p, const AcGePoint2d& q) { return p.x < q.x || (p.x == q.x && p.y < q.y); });
    // Removing repeats relies on the sort having made equal points adjacent. The comparison is
    // exact, in keeping with the exact orientation test.
    points.erase(std::unique(points.begin(), points.end(),
                             [](const AcGePoint2d& p, const AcGePoint2d& q) { return p.x == q.x && p.y == q.y; }),
                 points.end());
    if (points.size() < 3)
        return points;
    std::vector<AcGePoint2d> hull(2 * points.size());
    std::size_t k = 0;
    for (const AcGePoint2d& p : points) {
        // Popping on 0 as well as on right turns is what drops collinear points: (0,0), (0.5,0),
        // (1,0) keeps only the two ends.
        while (k >= 2 && orientation(hull[k - 2], hull[k - 1], p) <= 0)
            --k;
        hull[k++] = p;
    }
    // The return pass builds the upper chain from right to left. Setting t to k + 1 protects the
    // lower chain, including its rightmost point, from being popped.
    for (std::size_t i = points.size() - 1, t = k + 1; i > 0; --i) {
        const AcGePoint2d& p = points[i - 1];
        while (k >= t && orientation(hull[k - 2], hull[k - 1], p) <= 0)
            --k;
        hull[k++] = p;
    }
    // The upper chain ends by adding the starting point again, so the last entry is cut off.
    hull.resize(k - 1);
    return hull;
}
