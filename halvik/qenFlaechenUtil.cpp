/*
 * Combines and cuts planar areas and converts between their contours and host regions. A boolean
 * operation is tried on the polygon engine first and goes to host regions when the engine gives no
 * answer; regionToFlaechen reads the resulting region back into contours and holes. Cutting takes
 * another path: the contour and the cutting paths become lines, the lines become regions, and
 * these become areas again. Regions handed out by createRegion and createRegions belong to the
 * caller.
 */
#include "halvik/qenFlaechenUtil.h"

#include "halvik/qenPlanarShape.h"
#include "halvik/qenStreckeMitPunkten.h"

#include <acad/AcBrBrep.h>
#include <acad/AcBrTraverser.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbRegion.h>
#include <acad/AcGeMatrix3d.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// When the first point's x lies beyond this on either side, the region code can work at a
// thousandth of the size and scale back afterwards: 20,000,000 becomes 20,000 for the host call.
constexpr double kFarOff = 10000000.0;

// A copy taken at start-up, so later changes to AcGeContext::gTol do not reach it. getTol returns
// it by reference, and a change made there holds for later readers.
AcGeTol gModuleTol = AcGeContext::gTol;

// Lines of the closed contour (no closing line when the last point repeats the first).
void appendContourLines(AcDbVoidPtrArray& curves, const AcGePoint3dArray& points)
{
    // The lines are created here and belong to the holder of curves, who releases them with
    // deleteAll. A, B, C gives AB, BC and then CA; A, B, C, A gives the same three from the loop
    // alone.
    for (int i = 0; i + 1 < points.length(); ++i)
        curves.append(new AcDbLine(points[i], points[i + 1]));
    if (points.length() > 1 && !points.first().isEqualTo(points.last()))
        curves.append(new AcDbLine(points.last(), points.first()));
}

void deleteAll(AcDbVoidPtrArray& entities)
{
    for (void* p : entities)
        delete static_cast<AcDbEntity*>(p);
    // The pointers are dropped along with the entities, so the array cannot lead to freed memory.
    entities.setLogicalLength(0);
}

// The first region of the curves; the others are deleted.
AcDbRegion* firstRegion(AcDbVoidPtrArray& curves)
{
    AcDbVoidPtrArray regions;
    const Acad::ErrorStatus es = AcDbRegion::createFromCurves(curves, regions);
    // The regions do not depend on the lines they were made from, so the lines go at once, whether
    // or not the call succeeded.
    deleteAll(curves);
    AcDbRegion* result = nullptr;
    for (int i = 0; i < regions.length(); ++i) {
        auto* region = static_cast<AcDbRegion*>(regions[i]);
        // With an error status no region is kept, even if some were made.
        if (es == Acad::eOk && result == nullptr)
            result = region;
        else
            delete region;
    }
    return result;
}

// The clone belongs to the caller. A host boolean operation changes its operands, so regions held
// by an area are copied before one is run.
AcDbRegion* cloneRegion(const AcDbRegion* region)
{
    return region != nullptr ? static_cast<AcDbRegion*>(region->clone()) : nullptr;
}

// The loop's points from the far ends of its edges, in the host's order.
AcGePoint3dArray loopPoints(const AcBrLoop& loop, const AcGeTol& tol)
{
    AcGePoint3dArray points;
    AcBrLoopEdgeTraverser edges;
    edges.setLoop(loop);
    AcGePoint3d start, current;
    bool first = true;
    for (; !edges.done(); edges.next()) {
        AcBrEdge edge;
        AcBrVertex v1, v2;
        AcGePoint3d q, r;
        if (edges.getEdge(edge) != Acad::eOk || edge.getVertex1(v1) != Acad::eOk ||
            edge.getVertex2(v2) != Acad::eOk || v1.getPoint(q) != Acad::eOk || v2.getPoint(r) != Acad::eOk)
            continue;
        // The first edge is taken as running from q to r, so r becomes the first point and q is
        // remembered in case this proves wrong.
        if (first) {
            points.append(r);
            start = q;
            current = r;
            first = false;
            continue;
        }
        // A further edge is joined at the end equal to current and its other end is the next
        // point, whichever way the edge itself runs. Edges AB, CB, CA give B, C, A.
        if (current.isEqualTo(q, tol)) {
            current = r;
        } else if (current.isEqualTo(r, tol)) {
            current = q;
        } else {
            // The first edge ran the other way round.
            if (q.isEqualTo(r, tol))
                continue;
            // With edge BA followed by BC, A was noted first but BC does not touch it. Point 0
            // becomes B, current moves to C, and the list reads B, C.
            points[0] = start;
            current = start.isEqualTo(q, tol) ? r : q;
        }
        points.append(current);
    }
    return points;
}

// The operation on host regions, for inputs the polygon engine cannot take as they are.
bool booleanOperOnRegions(qenFlaecheMitPunktenArray& result, AcDb::BoolOperType operation,
                          const qenFlaecheMitPunkten& a, const qenFlaecheMitPunkten& b, bool outerOnly,
                          const AcGeTol& tol)
{
    // With outerOnly, A goes in without its holes, and booleanOper puts them back on the result
    // afterwards.
    const AcDbRegion* ra = a.getRegion(!outerOnly);
    const AcDbRegion* rb = b.getRegion(true);
    if (ra == nullptr || rb == nullptr)
        return false;
    std::unique_ptr<AcDbRegion> copyA(cloneRegion(ra));
    std::unique_ptr<AcDbRegion> copyB(cloneRegion(rb));
    if (!copyA || !copyB)
        return false;
    Acad::ErrorStatus es = copyA->booleanOper(operation, copyB.get());
    // The host refuses regions in slightly different planes. If the planes are parallel and closer
    // than the larger of the point tolerance and 0.0001, B's contour is projected onto A's plane
    // and the operation is run again.
    if (es == Acad::eNonCoplanarGeometry) {
        const AcGePlane& planeA = a.getPlane();
        const AcGePlane& planeB = b.getPlane();
        const double distance = std::fabs(planeA.signedDistanceTo(b.getOrigin()));
        if (!planeA.isParallelTo(planeB, tol) || distance >= std::max(tol.equalPoint(), 0.0001))
            return false;
        AcGePoint3dArray projected(b.getKonturPoints().length());
        for (const AcGePoint3d& p : b.getKonturPoints())
            projected.append(planeA.closestPointTo(p));
        const qenFlaecheMitPunkten flat(projected);
        const AcDbRegion* rflat = flat.getRegion(false);
        if (rflat == nullptr)
            return false;
        // Fresh copies are made so that the second run does not depend on what the refused one
        // left in its operands.
        copyA.reset(cloneRegion(ra));
        copyB.reset(cloneRegion(rflat));
        const bool farOff = std::fabs(a.getKonturPoint(0).x) > kFarOff;
        if (farOff) {
            copyA->transformBy(AcGeMatrix3d::scaling(0.001));
            copyB->transformBy(AcGeMatrix3d::scaling(0.001));
        }
        es = copyA->booleanOper(operation, copyB.get());
        // Both copies are scaled back, since the result may be read from either of them below.
        if (farOff && es == Acad::eOk) {
            copyA->transformBy(AcGeMatrix3d::scaling(1000.0));
            copyB->transformBy(AcGeMatrix3d::scaling(1000.0));
        }
    }
    if (es != Acad::eOk)
        return false;
    // The result is looked for in A's copy; B's copy is read only when that yields no area.
    if (!qenFlaechenUtil::regionToFlaechen(result, copyA.get()))
        qenFlaechenUtil::regionToFlaechen(result, copyB.get());
    return result.GetSize() > 0;
}

bool booleanOperOnRegions(qenFlaecheMitPunktenArray& result, AcDb::BoolOperType operation,
                          const AcGePoint3dArray& a, const AcGePoint3dArray& b)
{
    // Both regions are made for this call alone, so they can be combined without cloning.
    std::unique_ptr<AcDbRegion> ra(qenFlaechenUtil::createRegion(a));
    std::unique_ptr<AcDbRegion> rb(qenFlaechenUtil::createRegion(b));
    if (!ra || !rb)
        return false;
    if (ra->booleanOper(operation, rb.get()) != Acad::eOk)
        return false;
    return qenFlaechenUtil::regionToFlaechen(result, ra.get());
}

// The area's region can be built: known without the host for a contour the engine takes.
bool buildsRegion(const qenFlaecheMitPunkten& area)
{
    return area.getPlanarShape(false) != nullptr || area.isValid();
}

// B's points lie in A's plane as the host sees coplanar regions.
bool inPlaneOf(const qenPlanarFrame& frame, const qenFlaecheMitPunkten& b)
{
    const qenPlanarShape* shape = b.getPlanarShape(false);
    const qenPlanarFrame other = shape != nullptr ? shape->frame() : qenPlanarFrame::of(b.getKonturPoints());
    // The absolute value lets normals that point opposite ways pass as the same plane direction.
    if (!other.isValid() || std::fabs(frame.normal().dotProduct(other.normal())) < 1.0 - 1e-10)
        return false;
    const AcGePoint3d& p = b.getKonturPoints().first();
    const double size = std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z), 1.0});
    // Between parallel planes, the height of one point is enough. The limit grows with the
    // coordinates, as doubles get coarser far out: it is 1e-6 up to a size of 1,000,000 and 1e-5
    // at 10,000,000.
    return std::fabs(frame.height(p)) <= std::max(1e-6, size * 1e-12);
}

// A op B on the polygon engine; done false when the engine cannot take them or fails.
bool booleanOperOnShapes(qenFlaecheMitPunktenArray& result, AcDb::BoolOperType operation,
                         const qenFlaecheMitPunkten& a, const qenFlaecheMitPunkten& b, bool outerOnly,
                         const AcGeTol& tol, bool& done)
{
    // done tells the caller whether the answer is final. While it is false, an early return hands
    // the operation on to host regions.
    done = false;
    const qenPlanarShape* shapeA = a.getPlanarShape(!outerOnly);
    if (shapeA == nullptr)
        return false;
    const qenPlanarFrame& frame = shapeA->frame();
    std::unique_ptr<qenPlanarShape> own;
    const qenPlanarShape* shapeB = nullptr;
    if (inPlaneOf(frame, b)) {
        shapeB = b.getPlanarShape(true);
        // Coordinates can be compared only within one frame, so B is built again in A's frame when
        // its own differs. own keeps that shape alive while shapeB points to it.
        if (shapeB != nullptr && !shapeB->frame().isSameAs(frame)) {
            own = qenPlanarShape::create(b, frame, true);
            shapeB = own.get();
        }
    } else {
        // Parallel planes a tiny distance apart: B's contour is taken onto A's plane.
        const AcGePlane& planeA = a.getPlane();
        const double distance = std::fabs(planeA.signedDistanceTo(b.getOrigin()));
        if (!planeA.isParallelTo(b.getPlane(), tol) || distance >= std::max(tol.equalPoint(), 0.0001)) {
            // Planes that are tilted or too far apart are a final no, so the host is not asked.
            done = true;
            return false;
        }
        if (b.getPlanarShape(false) == nullptr)
            return false;
        // Only B's contour is taken over, without its holes, as in the projected case on host
        // regions.
        own = qenPlanarShape::create(qenFlaecheMitPunkten(b.getKonturPoints()), frame, false);
        shapeB = own.get();
    }
    if (shapeB == nullptr)
        return false;
    // B's vertices a hair off A's edges go onto them as the modeller merges them; near misses
    // that remain stay with the modeller.
    if (shapeA->nearlyMeets(*shapeB)) {
        // shapeB may point to the shape held by own. snappedTo runs on it before the assignment
        // releases it.
        own = shapeB->snappedTo(*shapeA);
        shapeB = own.get();
        if (shapeB == nullptr || shapeA->nearlyMeets(*shapeB))
            return false;
    }
    bool failed = false;
    const bool ok = shapeA->combine(result, operation, *shapeB, failed);
    // A false from combine without a failure is an answer too and must not send the operation to
    // the host.
    done = !failed;
    return ok;
}

}  // namespace

AcGeTol& qenFlaechenUtil::getTol()
{
    return gModuleTol;
}

// Tries the contour as it is, then scaled down, then without the points where it reverses, and
// returns null if none of these works.
AcDbRegion* qenFlaechenUtil::createRegion(const AcGePoint3dArray& points)
{
    if (points.length() < 3)
        return nullptr;
    AcDbVoidPtrArray curves;
    appendContourLines(curves, points);
    if (AcDbRegion* region = firstRegion(curves))
        return region;

    if (std::fabs(points.first().x) > kFarOff) {
        AcGePoint3dArray scaled(points.length());
        for (const AcGePoint3d& p : points)
            scaled.append(AcGePoint3d(p.x * 0.001, p.y * 0.001, p.z * 0.001));
        // The recursion scales until x is within the limit: 2e10 becomes 2e7 and then 2e4, and
        // each level enlarges its region by 1000 on the way back.
        if (AcDbRegion* region = createRegion(scaled)) {
            region->transformBy(AcGeMatrix3d::scaling(1000.0));
            return region;
        }
    }
    if (points.length() < 5)
        return nullptr;
    // Drop the points where the contour turns back on itself, then try again.
    AcGePoint3dArray reduced(points);
    bool removed = false;
    const bool closed = reduced.first().isEqualTo(reduced.last());
    for (int k = 1; k < reduced.length();) {
        const bool last = k == reduced.length() - 1;
        // In a closed list the last point repeats the first and has to stay.
        if (last && closed)
            break;
        const AcGePoint3d& next = last ? reduced.first() : reduced[k + 1];
        const AcGeVector3d in = (reduced[k] - reduced[k - 1]).normal();
        const AcGeVector3d out = (next - reduced[k]).normal();
        // A dot product of unit directions below -0.9999 means a turn back to within about 0.8
        // degrees. After a removal k stays, because the next point has moved into its place and
        // must be judged against point k - 1.
        if (in.dotProduct(out) < -0.9999) {
            reduced.removeAt(k);
            removed = true;
            continue;
        }
        ++k;
    }
    // The retry happens only after a removal, so each one has fewer points and the recursion comes
    // to an end.
    return removed ? createRegion(reduced) : nullptr;
}

AcDbRegion* qenFlaechenUtil::createRegion(const qenFlaecheMitPunkten& area)
{
    AcDbRegion* region = createRegion(area.getKonturPoints());
    if (region == nullptr)
        return nullptr;
    for (const qenFlaecheMitPunkten* hole : area.getLoecher()) {
        // The nested call also handles holes within the hole. A hole that gives no region is
        // passed over.
        std::unique_ptr<AcDbRegion> holeRegion(createRegion(*hole));
        if (holeRegion)
            region->booleanOper(AcDb::kBoolSubtract, holeRegion.get());
    }
    return region;
}

// areas is emptied first, so it is empty after a failure as well. Each face makes an area of its
// own: a region in two separate parts gives two.
bool qenFlaechenUtil::regionToFlaechen(qenFlaecheMitPunktenArray& areas, const AcDbRegion* region)
{
    areas.RemoveAll();
    if (region == nullptr)
        return false;
    AcBrBrep brep;
    if (brep.set(*region) != Acad::eOk)
        return false;
    AcBrBrepFaceTraverser faces;
    faces.setBrep(brep);
    for (; !faces.done(); faces.next()) {
        AcBrFace face;
        faces.getFace(face);
        qenFlaecheMitPunkten area;
        AcBrFaceLoopTraverser loops;
        loops.setFace(face);
        for (; !loops.done(); loops.next()) {
            AcBrLoop loop;
            AcBr::LoopType type = AcBr::kLoopUnclassified;
            loops.getLoop(loop);
            loop.getType(type);
            const AcGePoint3dArray points = loopPoints(loop, getTol());
            // A loop the host could not classify counts as the outer contour. Loops of kinds not
            // named here are ignored.
            if (type == AcBr::kLoopExterior || type == AcBr::kLoopUnclassified)
                area.setKontur(points);
            else if (type == AcBr::kLoopInterior)
                area.addLoch(points);
        }
        if (area.getKonturPoints().length() > 2)
            areas.Add(area);
    }
    return areas.GetSize() > 0;
}

bool qenFlaechenUtil::booleanOper(qenFlaecheMitPunktenArray& result, AcDb::BoolOperType operation,
                                  const qenFlaecheMitPunkten& a, const qenFlaecheMitPunkten& b, bool outerOnly,
                                  const AcGeTol& tol)
{
    if (!buildsRegion(a) || !buildsRegion(b))
        return false;
    bool done = false;
    bool ok = booleanOperOnShapes(result, operation, a, b, outerOnly, tol, done);
    if (!done)
        ok = booleanOperOnRegions(result, operation, a, b, outerOnly, tol);
    if (!ok)
        return false;
    for (INT_PTR i = 0; i < result.GetSize(); ++i) {
        qenFlaecheMitPunkten& area = result[i];
        // The pieces take over A's fixed origin and X axis, so they keep A's coordinate system and
        // not B's.
        area.setFixCoordSys(a.getFixOrigin(), a.getFixXAxis());
        // With outerOnly, A's holes took no part in the operation, so their contours are added to
        // each piece here.
        if (outerOnly)
            for (const qenFlaecheMitPunkten* hole : a.getLoecher())
                area.addLoch(hole->getKonturPoints());
    }
    return result.GetSize() > 0;
}

bool qenFlaechenUtil::booleanOper(qenFlaecheMitPunktenArray& result, AcDb::BoolOperType operation,
                                  const AcGePoint3dArray& a, const AcGePoint3dArray& b)
{
    const qenFlaecheMitPunkten areaA(a), areaB(b);
    if (!areaA.isValid() || !areaB.isValid())
        return false;
    const qenPlanarShape* shapeA = areaA.getPlanarShape(false);
    if (shapeA != nullptr && inPlaneOf(shapeA->frame(), areaB)) {
        std::unique_ptr<qenPlanarShape> own;
        const qenPlanarShape* shapeB = areaB.getPlanarShape(false);
        if (shapeB != nullptr && !shapeB->frame().isSameAs(shapeA->frame())) {
            own = qenPlanarShape::create(areaB, shapeA->frame(), false);
            shapeB = own.get();
        }
        bool failed = true;
        // No snapping is tried here: outlines that nearly meet go to host regions, as do those the
        // engine fails on.
        if (shapeB != nullptr && !shapeA->nearlyMeets(*shapeB)) {
            const bool ok = shapeA->combine(result, operation, *shapeB, failed);
            if (!failed)
                return ok;
        }
    }
    return booleanOperOnRegions(result, operation, a, b);
}

bool qenFlaechenUtil::createRegions(AcArray<AcDbRegion*>& regions, const qenFlaecheMitPunkten& area,
                                    const qenStreckeMitPunktenArray& paths)
{
    // Crossings are inserted into a copy, so that the contour lines break where the paths meet
    // them. The edges come from the untouched area, and the loop over them is not disturbed.
    qenFlaecheMitPunkten copy(area);
    AcDbVoidPtrArray curves;
    const AcArray<AcGeLineSeg3d>& edges = area.getKonturKanten();
    for (INT_PTR p = 0; p < paths.GetSize(); ++p) {
        const AcGePoint3dArray& points = paths[p].getStreckenPoints();
        for (int k = 0; k + 1 < points.length(); ++k) {
            curves.append(new AcDbLine(points[k], points[k + 1]));
            const AcGeLineSeg3d segment(points[k], points[k + 1]);
            for (const AcGeLineSeg3d& edge : edges) {
                AcGePoint3d crossing;
                if (!segment.intersectWith(edge, crossing))
                    continue;
                // A crossing at the end of an edge is a corner already, and inserting it would
                // give a line of no length. The order of crossings does not matter: an edge from 0
                // to 10 crossed at 7 and then 3 becomes 0, 7, 10 and then 0, 3, 7, 10.
                if (!crossing.isEqualTo(edge.startPoint()) && !crossing.isEqualTo(edge.endPoint()))
                    copy.insertPointOnKontur(crossing);
            }
        }
    }
    appendContourLines(curves, copy.getKonturPoints());
    AcDbVoidPtrArray made;
    const Acad::ErrorStatus es = AcDbRegion::createFromCurves(curves, made);
    deleteAll(curves);
    // From here on the regions belong to the caller, who has to delete them, as cutThrough does.
    regions.setLogicalLength(0);
    for (void* region : made)
        regions.append(static_cast<AcDbRegion*>(region));
    (void)es;
    if (regions.length() > 2) {
        delete regions.first();
        regions.removeFirst();
    }
    return regions.length() > 0;
}

// The pieces are added behind what result already holds, since it is not emptied here.
bool qenFlaechenUtil::cutThrough(qenFlaecheMitPunktenArray& result, const qenFlaecheMitPunkten& area,
                                 const qenStreckeMitPunktenArray& paths)
{
    AcArray<AcDbRegion*> regions;
    if (!createRegions(regions, area, paths))
        return false;
    for (AcDbRegion* region : regions) {
        qenFlaecheMitPunktenArray pieces;
        regionToFlaechen(pieces, region);
        delete region;
        for (INT_PTR i = 0; i < pieces.GetSize(); ++i) {
            // The lines were made from the outer contour only, so the area's holes have to be
            // added to the pieces afterwards.
            for (const qenFlaecheMitPunkten* hole : area.getLoecher())
                pieces[i].addLoch(hole->getKonturPoints());
            result.Add(pieces[i]);
        }
    }
    return result.GetSize() > 0;
}
