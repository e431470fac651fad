/*
 * Turns chains of AutoCAD curves into planar regions and builds solids from regions and circles by
 * extruding, lofting, revolving and Boolean operations. For table data, createCurvesFromMatTable()
 * follows the element links and collects curves, createRegionFromMatTable() hands them to
 * createRegionFromCurves(), and repairSequence() there tries stronger repairs step by step until a
 * region comes out. The solid builders draw their own outlines, mostly in the YZ plane with the
 * length along X, and free sections, guides and paths once the solid is made. Failure is reported
 * as null or false, and a returned entity belongs to the caller. Region creation may swap the
 * curves in the list it is given, so a caller has to read that list again and must not keep older
 * pointers to its curves.
 */
#include "corvex/vdi/VdiCurveChains.h"

#include "corvex/vdi/VdiCurveElements.h"
#include "corvex/vdi/VdiElementRoutine.h"
#include "corvex/vdi/VdiGeometryCodes.h"
#include "corvex/vdi/VdiLog.h"

#include "halvik/qenEntityUtil.h"

#include <acad/AcDb3dSolid.h>
#include <acad/AcDbArc.h>
#include <acad/AcDbCircle.h>
#include <acad/AcDbExtents.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbLoftOptions.h>
#include <acad/AcDbRegion.h>
#include <acad/AcDbRevolveOptions.h>
#include <acad/AcGeCircArc3d.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGePlane.h>

#include <cmath>
#include <set>
#include <stdexcept>

namespace {

// Factor from degrees to radians: 90 * kDegree is pi / 2. Angles reach the bend functions in
// degrees and are converted just before the geometry calls.
constexpr double kDegree = M_PI / 180.0;

using CurveList = AcArray<AcDbEntity*>;

// An entity has a null object id until it is added to a database. The answer decides ownership: a
// resident entity belongs to its database and must not be deleted through a raw pointer.
bool inDatabase(const AcDbEntity* entity)
{
    return entity != nullptr && !entity->objectId().isNull();
}

// Null entries are copied as null, so index i means the same curve in both lists. The clones are
// not in a database, so deleteList() frees them.
CurveList cloneAll(const CurveList& curves)
{
    CurveList clones;
    for (AcDbEntity* curve : curves)
        clones.append(curve != nullptr ? static_cast<AcDbEntity*>(curve->clone()) : nullptr);
    return clones;
}

// Frees the curves that no database owns, and just drops the pointers to the others. Null entries
// are harmless to delete, and since the list ends up empty, a second call does nothing.
void deleteList(CurveList& curves)
{
    for (AcDbEntity* curve : curves)
        if (!inDatabase(curve))
            delete curve;
    curves.setLogicalLength(0);
}

// An eOk result with no region counts as failure, so callers may read regions[0] after true. The
// regions are new objects which the caller has to free, while the curves remain the property of
// the list.
bool regionsOf(const CurveList& curves, AcDbVoidPtrArray& regions)
{
    AcDbVoidPtrArray segments;
    for (AcDbEntity* curve : curves)
        segments.append(curve);
    return AcDbRegion::createFromCurves(segments, regions) == Acad::eOk && regions.length() > 0;
}

// The closed chain in place of the list (its old curves deleted); false when it cannot be closed.
bool closeChain(CurveList& curves)
{
    if (curves.length() < 2)
        return false;
    // The chain is closed twice, without and with the reversed flag, into separate lists. The
    // "Made" lists keep track of what has to be deleted when a variant is dropped.
    CurveList plain, plainMade, reversed, reversedMade;
    double plainGap = 0.0, reversedGap = 0.0;
    try {
        plainGap = closeCurveChain(curves, plain, plainMade, false);
        reversedGap = closeCurveChain(curves, reversed, reversedMade, true);
    } catch (const VdiCurveChainError&) {
        // Either call may throw, so both lists are cleared of whatever was made up to then. The
        // caller's curves are still in place at this point.
        deleteList(plainMade);
        deleteList(reversedMade);
        return false;
    }
    // The variant with the smaller gap wins and a tie goes to the reversed one: gaps of 0.5 and
    // 0.5 give reversed, 0.2 plain and 0.5 reversed give plain.
    const bool takeReversed = reversedGap <= plainGap;
    deleteList(takeReversed ? plainMade : reversedMade);
    // The old curves may go only now, after both attempts have read them.
    deleteList(curves);
    curves = takeReversed ? reversed : plain;
    return true;
}

// Replaces the arc at the index by the arc the other way round (through the middle of the points
// a quarter chord from its ends).
bool reverseArcAt(CurveList& curves, int index)
{
    auto* arc = AcDbArc::cast(curves[index]);
    if (arc == nullptr)
        return false;
    AcGePoint3d s, e;
    arc->getStartPoint(s);
    arc->getEndPoint(e);
    // With a chord of 8, circles of radius 2 are put around both ends. Each has to cut the arc
    // exactly once, otherwise the function gives up and the list stays as it was.
    const double quarter = s.distanceTo(e) / 4.0;
    AcGePoint3dArray nearStart, nearEnd;
    const AcDbCircle aroundStart(s, arc->normal(), quarter);
    const AcDbCircle aroundEnd(e, arc->normal(), quarter);
    arc->intersectWith(&aroundStart, AcDb::kOnBothOperands, nearStart);
    arc->intersectWith(&aroundEnd, AcDb::kOnBothOperands, nearEnd);
    if (nearStart.length() != 1 || nearEnd.length() != 1)
        return false;
    const AcGePoint3d middle = nearStart[0] + (nearEnd[0] - nearStart[0]) / 2.0;
    // The old end is passed first and the old start last, which is what turns the direction round.
    AcDbArc* replaced = threePointArc(e, middle, s);
    if (replaced == nullptr)
        return false;
    // The old arc is deleted once its replacement exists, and without asking inDatabase(). The
    // list must therefore hold loose clones, as the ones from cloneAll() in repairByArcsAndPlane()
    // are.
    delete arc;
    curves[index] = replaced;
    return true;
}

// False for null, for an entity that is not a curve, and when either end cannot be read. The two
// points may then be unset and must not be used.
bool startEnd(const AcDbEntity* entity, AcGePoint3d& start, AcGePoint3d& end)
{
    const auto* curve = AcDbCurve::cast(entity);
    return curve != nullptr && curve->getStartPoint(start) == Acad::eOk && curve->getEndPoint(end) == Acad::eOk;
}

// Moves an end of a line; any other entity is left unchanged without notice, so callers test for a
// line first.
void setEnd(AcDbEntity* entity, bool start, const AcGePoint3d& point)
{
    if (auto* line = AcDbLine::cast(entity))
        start ? line->setStartPoint(point) : line->setEndPoint(point);
}

// Projects the curves onto the plane of the first two lines that are not parallel and joins
// their ends.
bool alignToPlane(CurveList& curves)
{
    if (curves.length() < 2)
        return false;
    const AcDbLine* first = nullptr;
    const AcDbLine* second = nullptr;
    // Finds the first line and then the first later line not parallel to it. Directions (1,0,0),
    // (-1,0,0), (0,1,0) select the first and third, whose cross product gives the normal (0,0,1).
    // Without such a pair there is no plane and the list is left untouched.
    for (AcDbEntity* entity : curves) {
        const auto* line = AcDbLine::cast(entity);
        if (line == nullptr)
            continue;
        if (first == nullptr)
            first = line;
        else if (!(first->endPoint() - first->startPoint()).isParallelTo(line->endPoint() - line->startPoint())) {
            second = line;
            break;
        }
    }
    if (second == nullptr)
        return false;
    const AcGeVector3d normal = (first->endPoint() - first->startPoint())
                                    .crossProduct(second->endPoint() - second->startPoint())
                                    .normal();
    // The plane has to be complete before the projection loop, because that loop deletes curves,
    // the ones behind first and second among them.
    const AcGePlane plane(second->startPoint(), normal);
    for (int i = 0; i < curves.length(); ++i) {
        const auto* curve = AcDbCurve::cast(curves[i]);
        AcDbCurve* projected = nullptr;
        // A curve that cannot be projected keeps its place in the list unchanged. Replaced curves
        // are deleted without a database check, so this function too must be given clones.
        if (curve != nullptr && curve->getOrthoProjectedCurve(plane, projected) == Acad::eOk && projected != nullptr) {
            delete curves[i];
            curves[i] = projected;
        }
    }
    for (int i = 0; i < curves.length(); ++i) {
        // Read again on each pass because the loop can insert lines. The neighbours wrap round:
        // with 4 curves, index 0 has index 3 before it and index 1 after it.
        const int count = curves.length();
        AcDbEntity* q = curves[i];
        AcDbEntity* r = curves[(i + count - 1) % count];
        AcDbEntity* s = curves[(i + 1) % count];
        AcGePoint3d qs, qe, rs, re, ss, se;
        if (!startEnd(q, qs, qe) || !startEnd(r, rs, re) || !startEnd(s, ss, se))
            continue;
        // Captures the neighbours' ends by reference, so the test for the end of q below sees the
        // values refreshed after its start was moved.
        const auto coincides = [&](const AcGePoint3d& p) {
            return p.isEqualTo(rs) || p.isEqualTo(re) || p.isEqualTo(ss) || p.isEqualTo(se);
        };
        struct Candidate {
            AcGePoint3d point;
            AcDbEntity* owner;
            bool ownerStart;
        };
        const auto nearest = [](const AcGePoint3d& from, std::initializer_list<Candidate> candidates) {
            Candidate best = *candidates.begin();
            // The comparison is strict, so on equal distances the earlier candidate stays. The
            // call order matters: for the start of q the previous curve's end comes first, for its
            // end the next curve's start.
            for (const Candidate& c : candidates)
                if (from.distanceTo(c.point) < from.distanceTo(best.point))
                    best = c;
            return best;
        };
        if (!coincides(qs)) {
            const Candidate c = nearest(qs, {{re, r, false}, {rs, r, true}, {ss, s, true}, {se, s, false}});
            // The gap is closed by the gentlest change that works: a line moves its own end,
            // otherwise a neighbouring line is stretched to q, and if neither is a line, q is
            // shifted as a whole.
            if (AcDbLine::cast(q) != nullptr) {
                setEnd(q, true, c.point);
            } else if (AcDbLine::cast(c.owner) != nullptr) {
                setEnd(c.owner, c.ownerStart, qs);
            } else {
                AcGeMatrix3d move;
                move.setToTranslation(c.point - qs);
                q->transformBy(move);
            }
            // Any of the three curves may just have moved, so all six points are read again before
            // the other end is tested.
            startEnd(q, qs, qe);
            startEnd(r, rs, re);
            startEnd(s, ss, se);
        }
        if (!coincides(qe)) {
            const Candidate c = nearest(qe, {{ss, s, true}, {se, s, false}, {rs, r, true}, {re, r, false}});
            if (AcDbLine::cast(q) != nullptr) {
                setEnd(q, false, c.point);
            } else if (AcDbLine::cast(c.owner) != nullptr) {
                setEnd(c.owner, c.ownerStart, qe);
            } else {
                // Shifting q here would pull its start loose again, so a new line bridges the gap
                // instead. The extra step of i passes over that line, which already touches both
                // sides.
                curves.insertAt(i + 1, new AcDbLine(c.point, qe));
                ++i;
            }
        }
    }
    // True means that a plane was found and the ends were treated, not that the chain is closed;
    // regionsOf() decides that afterwards.
    return true;
}

// Steps 3 to 5 of an attempt on clones of the curves; on success the regions are made and, for
// steps 3 and 4, the repaired curves replace the list (the old ones deleted).
bool repairByArcsAndPlane(CurveList& curves, AcDbVoidPtrArray& regions)
{
    // Tries one reversed arc at a time. Each pass starts from fresh clones, so a failed reversal
    // does not carry over into the next one.
    for (int i = 0; i < curves.length(); ++i) {
        CurveList fresh = cloneAll(curves);
        if (reverseArcAt(fresh, i) && regionsOf(fresh, regions)) {
            deleteList(curves);
            curves = fresh;
            return true;
        }
        deleteList(fresh);
    }
    {
        CurveList fresh = cloneAll(curves);
        // The result is ignored on purpose: lines return false here and simply stay as they are
        // among the reversed arcs.
        for (int i = 0; i < fresh.length(); ++i)
            reverseArcAt(fresh, i);
        if (regionsOf(fresh, regions)) {
            deleteList(curves);
            curves = fresh;
            return true;
        }
        deleteList(fresh);
    }
    // The flattened clones are deleted even on success, so here the regions are the whole result
    // and the caller's list keeps its curves.
    CurveList fresh = cloneAll(curves);
    const bool ok = alignToPlane(fresh) && regionsOf(fresh, regions);
    deleteList(fresh);
    return ok;
}

// Runs the same repairs twice, first on copies and then on the caller's curves. While the first
// attempt succeeds, the caller's list is untouched; after the second it may hold different
// entities than before.
bool repairSequence(CurveList& curves, AcDbVoidPtrArray& regions)
{
    // Attempt A, on copies.
    CurveList clones = cloneAll(curves);
    bool done = regionsOf(clones, regions);
    if (!done) {
        // Closing works on a second set of copies, so that the arc and plane repairs can still
        // start from the unclosed clones if the closed chain yields no region.
        CurveList closed = cloneAll(clones);
        if (closeChain(closed)) {
            done = regionsOf(closed, regions);
            deleteList(closed);
            if (!done)
                done = repairByArcsAndPlane(clones, regions);
        } else {
            deleteList(closed);
        }
    }
    // Curves repaired in this attempt are thrown away with the clones; the regions made from them
    // live on by themselves.
    deleteList(clones);
    if (done)
        return true;
    // Attempt B, on the caller's curves.
    if (regionsOf(curves, regions))
        return true;
    // From here on the caller's loose curves can be deleted and replaced. Unlike in attempt A, the
    // arc and plane repairs then work on the closed chain.
    if (!closeChain(curves))
        return false;
    if (regionsOf(curves, regions))
        return true;
    return repairByArcsAndPlane(curves, regions);
}

// The array stores untyped pointers, so the cast is needed for the right destructor to run.
// Emptying it keeps the deleted regions from being reached again.
void freeRegions(AcDbVoidPtrArray& regions)
{
    for (void* region : regions)
        delete static_cast<AcDbRegion*>(region);
    regions.setLogicalLength(0);
}

AcDbCircle* circleAbout(const AcGePoint3d& centre, const AcGeVector3d& normal, double radius)
{
    return new AcDbCircle(centre, normal, radius);
}

// Sections, guides and path are only read here and stay with the caller, who frees them after
// success and failure alike. Guides are checked only when there are any, and a null path means a
// loft without one.
AcDb3dSolid* loft(AcArray<AcDbEntity*>& sections, AcArray<AcDbEntity*>& guides, AcDbEntity* path)
{
    AcDbLoftOptions options;
    if (!guides.isEmpty())
        options.checkGuideCurves(guides);
    auto* solid = new AcDb3dSolid;
    if (solid->createLoftedSolid(sections, guides, path, options) != Acad::eOk) {
        delete solid;
        return nullptr;
    }
    return solid;
}

// Lofts the two sections along the guides, then deletes sections and guides.
AcDb3dSolid* loftBetween(AcDbRegion* first, AcDbRegion* second, AcArray<AcDbEntity*>& guides)
{
    AcArray<AcDbEntity*> sections;
    sections.append(first);
    sections.append(second);
    AcDb3dSolid* solid = loft(sections, guides, nullptr);
    // The inputs go even when the loft failed, so a caller must not touch first, second or the
    // guides after this call, whatever it returned.
    delete first;
    delete second;
    deleteList(guides);
    return solid;
}

// The path arc about (0, R, 0) in the XY plane from the origin side, by the angle in degrees.
AcDbArc* bendPath(double midRadius, double pathRadius, double angle)
{
    // The reference vector points from the centre to the origin, so the arc starts at (0,
    // midRadius - pathRadius, 0). With midRadius 100, pathRadius 80 and 90 degrees it runs from
    // (0, 20, 0) to (80, 100, 0).
    const AcGeCircArc3d geArc(AcGePoint3d(0.0, midRadius, 0.0), AcGeVector3d::kZAxis,
                              AcGeVector3d(0.0, -midRadius, 0.0), pathRadius, 0.0, angle * kDegree);
    auto* arc = new AcDbArc;
    setDbArcFromGeArc(geArc, arc);
    return arc;
}

// Turns about the same centre as bendPath(), which is what places a section built at x = 0 on the
// end of the path. With midRadius 100 and 90 degrees the origin goes to (100, 100, 0). The two
// functions must keep the same centre and sense of rotation.
AcGeMatrix3d bendTurn(double midRadius, double angle)
{
    AcGeMatrix3d turn;
    turn.setToRotation(angle * kDegree, AcGeVector3d::kZAxis, AcGePoint3d(0.0, midRadius, 0.0));
    return turn;
}

}  // namespace

// Gives other files the rules of deleteList(): database curves survive, loose ones are freed, and
// the list ends up empty.
void deleteCurves(AcArray<AcDbEntity*>& curves)
{
    deleteList(curves);
}

// Follows the links from element to element and appends each curve made. False means just a start
// below 1 or a null record; a broken chain, a failed element or a foreign geometry code is logged
// and still returns true with the curves collected so far. Callers therefore learn from the region
// step whether the outline is usable.
bool createCurvesFromMatTable(AcArray<AcDbEntity*>& curves, const Vdi3805TablePtr& record, int startElement,
                              AcDbDatabase* database, const CString& name, int id,
                              Vdi3805GraphicsCreationObj& creation, const CString& contextText,
                              VdiPrototypeCache* cache)
{
    if (startElement < 1 || !record)
        return false;
    int current = startElement;
    int previous = 0;
    Vdi3805TablePtr link = record->getSiblingViaIndex(current);
    std::set<int> used;
    for (;;) {
        if (!link) {
            if (current != 0)
                writeVdiLog(L"WARNING %s (id = %5i): Chain broken: %i links to %i which doesn't exist.\r\n",
                            name.GetString(), id, previous, current);
            else
                writeVdiLog(L"WARNING %s (id = %5i): Previous error occurred _OR_ chain broken ( %i links to %i which "
                            L"doesn't exist.)\r\n",
                            name.GetString(), id, previous, 0);
            return true;
        }
        const CString code = link->getRawStringAt(4);
        CString subContext;
        subContext.Format(L"%s -> Index %i (%s)", contextText.GetString(), current, code.GetString());
        // Coming back to a used element ends the walk. The chain 1, 2, 3, 1 is properly closed and
        // ends silently, while 1, 2, 3, 2 re-enters in the middle and is logged as an error.
        if (used.count(current) != 0) {
            if (current != startElement)
                writeVdiLog(L"ERROR %s (id = %5i): Baustein %s wurde bereits erstellt! Fehlerhafter Verweiszyklus.\r\n",
                            name.GetString(), id, subContext.GetString());
            break;
        }
        // The code is tested before anything is built, so an element that is no curve ends the
        // chain without an entity to clean up.
        if (!isCurveIndex(geometryCodeIndex(code))) {
            writeVdiLog(L"WARNING %s (id = %5i): trying to extrude, rotate, etc. something that's not a curve: %s\r\n",
                        name.GetString(), id, code.GetString());
            break;
        }
        AcDbEntity* entity = nullptr;
        int next = 0;
        if (!createGestaltBaustein(entity, next, database, link, creation, subContext, cache)) {
            writeVdiLog(L"ERROR %s (id = %5i): createGestaltBaustein(%s) failed\r\n", name.GetString(), id,
                        subContext.GetString());
            // Zero leaves no link to follow, so the next pass logs the "Previous error" warning
            // and returns with the curves made before.
            next = 0;
        } else if (AcDbCurve::cast(entity) != nullptr) {
            curves.append(entity);
            used.insert(current);
        } else {
            // An entity that is no curve is of no use in an outline and is not in the list, so it
            // is freed here; the walk goes on with its successor.
            delete entity;
        }
        previous = current;
        current = next;
        link = current != 0 ? record->getSiblingViaIndex(current) : nullptr;
    }
    return true;
}

AcDbRegion* createRegionFromMatTable(const Vdi3805TablePtr& record, int startElement, AcDbDatabase* database,
                                     const CString& name, int id, Vdi3805GraphicsCreationObj& creation,
                                     const CString& contextText, VdiPrototypeCache* cache)
{
    AcArray<AcDbEntity*> curves;
    if (!createCurvesFromMatTable(curves, record, startElement, database, name, id, creation, contextText, cache))
        return nullptr;
    AcDbRegion* region = createRegionFromCurves(curves);
    // Tested after the region step, because that step may have put other curves into the list. The
    // region does not depend on the curves and survives their deletion.
    bool anyInDatabase = false;
    for (AcDbEntity* curve : curves)
        anyInDatabase = anyInDatabase || inDatabase(curve);
    if (!anyInDatabase)
        deleteList(curves);
    if (region == nullptr)
        writeVdiLog(L"ERROR %s (id = %5i): createRegionFromCurves() failed\r\n", name.GetString(), id);
    return region;
}

// Returns a copy of the first region found, or null if no repair helped. Copying lets
// freeRegions() clear the whole array without an exception for the one that is kept.
AcDbRegion* createRegionFromCurves(AcArray<AcDbEntity*>& curves)
{
    AcDbVoidPtrArray regions;
    AcDbRegion* result = nullptr;
    if (repairSequence(curves, regions) && regions.length() > 0)
        result = static_cast<AcDbRegion*>(static_cast<AcDbRegion*>(regions[0])->clone());
    freeRegions(regions);
    return result;
}

// Joins the points to a closed polygon, the last one back to the first. Equal neighbours give no
// line: four points with one repeated leave three lines and pass, three points with one repeated
// leave two and fail. That failure also empties the list, so callers here pass an empty one.
bool createCurvesFromPoints(AcArray<AcDbEntity*>& curves, const AcArray<AcGePoint3d>& points)
{
    if (points.length() < 3) {
        writeVdiLog(L"ERROR: Error creating curves from points. Too few points.\r\n");
        return false;
    }
    AcArray<AcDbEntity*> lines;
    for (int i = 0; i < points.length(); ++i) {
        const AcGePoint3d& from = points[i];
        const AcGePoint3d& to = points[(i + 1) % points.length()];
        if (!from.isEqualTo(to))
            lines.append(new AcDbLine(from, to));
    }
    if (lines.length() > 2) {
        for (AcDbEntity* line : lines)
            curves.append(line);
        return true;
    }
    deleteList(lines);
    curves.setLogicalLength(0);
    return false;
}

// Makes a new curve of the same kind between new ends and leaves the old one alone. A line needs
// just the ends, an arc also a point of the old arc, and any other kind gives null.
AcDbCurve* rebuildCurveBetween(const AcGePoint3d& start, const AcGePoint3d& end, const AcDbCurve* curve)
{
    if (AcDbLine::cast(curve) != nullptr)
        return new AcDbLine(start, end);
    const auto* arc = AcDbArc::cast(curve);
    if (arc == nullptr)
        return nullptr;
    AcGePoint3d s, e;
    arc->getStartPoint(s);
    arc->getEndPoint(e);
    // The point on the way is where a circle around the old start, with half the chord as radius,
    // cuts the arc: radius 5 for a chord of 10. It must be a single point, or no arc is made.
    const AcDbCircle around(s, arc->normal(), s.distanceTo(e) / 2.0);
    AcGePoint3dArray points;
    arc->intersectWith(&around, AcDb::kOnBothOperands, points);
    if (points.length() != 1)
        return nullptr;
    return threePointArc(start, points[0], end);
}

// Cuts away what lies beyond the axis, seen from the profile's centroid, so that the rest can be
// revolved. The profile is expected in the XY plane, as the centroid is taken in X and Y with z =
// 0. Both profile and axisPoint are changed in place.
bool cutProfileAtAxis(AcDbRegion* profile, AcGePoint3d& axisPoint, const AcGeVector3d& axisDirection)
{
    AcDbExtents extents;
    if (profile == nullptr || profile->getGeomExtents(extents) != Acad::eOk)
        return false;
    const double d = extents.minPoint().distanceTo(extents.maxPoint());
    AcGePoint2d centroid;
    if (!regionCentroid(profile, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, centroid))
        return false;
    const AcGePoint3d c(centroid.x, centroid.y, 0.0);
    const AcGeVector3d u = axisDirection.normal();
    // Foot of the perpendicular from the centroid to the axis. For the X axis and a centroid at
    // (3, 4) the foot is (3, 0) and n becomes (0, 1), pointing to the side that is kept.
    const AcGePoint3d foot = axisPoint + u * (c - axisPoint).dotProduct(u);
    AcGeVector3d n = c - foot;
    // A centroid on the axis gives no side to keep, so the cut is refused.
    if (n.isZeroLength())
        return false;
    n.normalize();
    // The cut runs 0.000008 beyond the axis and the axis itself moves 0.00001 the same way. The
    // remaining profile so stays 0.000002 clear of the new axis and does not touch it.
    const AcGePoint3d f = foot - n * 0.000008;
    axisPoint -= n * 0.00001;
    AcArray<AcGePoint3d> corners;
    // The rectangle reaches d to both sides of the foot and d away from the profile. As d is the
    // diagonal of the extents, it covers whatever part lies beyond the axis.
    const AcGePoint3d v1 = f + u * d;
    const AcGePoint3d v2 = v1 - n * d;
    const AcGePoint3d v3 = v2 - u * (2.0 * d);
    const AcGePoint3d v4 = f - u * d;
    corners.append(v1);
    corners.append(v2);
    corners.append(v3);
    corners.append(v4);
    AcArray<AcDbEntity*> lines;
    if (!createCurvesFromPoints(lines, corners))
        return false;
    AcDbRegion* rectangle = createRegionFromCurves(lines);
    deleteList(lines);
    if (rectangle == nullptr)
        return false;
    const bool ok = profile->booleanOper(AcDb::kBoolSubtract, rectangle) == Acad::eOk;
    delete rectangle;
    return ok;
}

// Draws two half circles joined by straight sides in the plane at the given x. The result spans 0
// to s2 in Y and 0 to s1 in Z, whichever is larger. Sizes 20 and 50 give r = 10, arc centres at y
// = 40 and y = 10, and straight sides of length 30.
AcDbRegion* createOval(AcArray<AcGePoint3d>* samplePoints, double s1, double s2, double x)
{
    const double lo = std::min(s1, s2);
    const double hi = std::max(s1, s2);
    const double r = lo / 2.0;
    AcArray<AcDbEntity*> curves;
    AcDbArc* first = threePointArc(AcGePoint3d(x, hi - r, 0.0), AcGePoint3d(x, hi, r), AcGePoint3d(x, hi - r, lo));
    AcDbArc* second = threePointArc(AcGePoint3d(x, r, lo), AcGePoint3d(x, 0.0, r), AcGePoint3d(x, r, 0.0));
    if (first == nullptr || second == nullptr) {
        delete first;
        delete second;
        return nullptr;
    }
    curves.append(first);
    // With equal sizes the two arcs already form a full circle and the straight sides would have
    // zero length.
    if (lo != hi)
        curves.append(new AcDbLine(AcGePoint3d(x, hi - r, lo), AcGePoint3d(x, r, lo)));
    curves.append(second);
    if (lo != hi)
        curves.append(new AcDbLine(AcGePoint3d(x, r, 0.0), AcGePoint3d(x, hi - r, 0.0)));
    AcDbRegion* region = createRegionFromCurves(curves);
    deleteList(curves);
    if (region == nullptr)
        return nullptr;
    AcGePoint3d c1(x, hi - r, r), c2(x, r, r);
    // The outline was drawn with its longer side along Y. If s1 is the larger size, Y and Z are
    // exchanged, and the arc centres go along because the sampling below starts from them.
    if (s1 > s2) {
        AcGeMatrix3d swap;
        swap(1, 1) = 0.0;
        swap(1, 2) = 1.0;
        swap(2, 1) = 1.0;
        swap(2, 2) = 0.0;
        region->transformBy(swap);
        c1.transformBy(swap);
        c2.transformBy(swap);
    }
    if (samplePoints != nullptr) {
        const AcGePoint3d middle = c1 + (c2 - c1) / 2.0;
        // One ray every 6 degrees from the middle, long enough to pass the outline. Point i of two
        // ovals thus belongs to the same angle, which createOvalTransitionSolid() uses to pair
        // them. A ray without a hit adds no point, so the list can be shorter than 60.
        for (int step = 0; step < 60; ++step) {
            const double phi = step * 6.0 * kDegree;
            const AcDbLine ray(middle, middle + AcGeVector3d(0.0, std::cos(phi), std::sin(phi)) * (s1 + s2));
            AcGePoint3dArray points;
            region->intersectWith(&ray, AcDb::kOnBothOperands, points);
            if (points.isEmpty())
                writeVdiLog(L"ERROR in createOval(): No intersection\r\n");
            else if (points.length() > 2 || (points.length() == 2 && !points[0].isEqualTo(points[1])))
                writeVdiLog(L"WARNING in createOval(): Too many intersections found\r\n");
            if (!points.isEmpty())
                samplePoints->append(points[0]);
        }
    }
    return region;
}

// Height goes in as s1 and width as s2, so the width lies along Y and the height along Z. The
// extrusion has no taper.
AcDb3dSolid* createSolidOVKA(double length, double width, double height)
{
    AcDbRegion* profile = createOval(nullptr, height, width, 0.0);
    if (profile == nullptr)
        return nullptr;
    auto* solid = new AcDb3dSolid;
    if (solid->extrude(profile, length, 0.0) != Acad::eOk) {
        delete solid;
        solid = nullptr;
    }
    delete profile;
    return solid;
}

AcDb3dSolid* createOvalBendSolid(double angle, double width, double height, double outerRadius)
{
    AcDbRegion* first = createOval(nullptr, height, width, 0.0);
    AcDbRegion* second = createOval(nullptr, height, width, 0.0);
    if (first == nullptr || second == nullptr) {
        delete first;
        delete second;
        return nullptr;
    }
    second->transformBy(bendTurn(outerRadius, angle));
    // The oval reaches from y = 0 to y = width, so the path is drawn in the middle of its width.
    // An outer radius of 100 and a width of 40 give a path radius of 80, starting at y = 20.
    AcDbArc* path = bendPath(outerRadius, outerRadius - width / 2.0, angle);
    AcArray<AcDbEntity*> sections, guides;
    sections.append(first);
    sections.append(second);
    AcDb3dSolid* solid = loft(sections, guides, path);
    if (solid == nullptr)
        writeVdiLog(L"ERROR: createLoftedSolid() failed\r\n");
    delete first;
    delete second;
    delete path;
    return solid;
}

AcDb3dSolid* createOvalTransitionSolid(double length, double width1, double width2, double height1, double height2,
                                       double offsetY, double offsetZ)
{
    AcArray<AcGePoint3d> points1, points2;
    AcDbRegion* first = createOval(&points1, height1, width1, 0.0);
    AcDbRegion* second = createOval(&points2, height2, width2, length);
    if (first == nullptr || second == nullptr) {
        delete first;
        delete second;
        return nullptr;
    }
    const AcGeVector3d offset(0.0, offsetY, offsetZ);
    AcGeMatrix3d move;
    move.setToTranslation(offset);
    second->transformBy(move);
    AcArray<AcDbEntity*> guides;
    // Points are paired by index, which holds only for lists of equal length; otherwise the loft
    // runs without guides. The second points were sampled before the region was moved, hence the
    // added offset.
    if (points1.length() == points2.length() && !points1.isEmpty())
        for (int i = 0; i < points1.length(); ++i)
            guides.append(new AcDbLine(points1[i], points2[i] + offset));
    return loftBetween(first, second, guides);
}

AcDb3dSolid* createSolidTRKU(double extraLength, double lengthX, double bottomWidth1, double topWidth1,
                             double height1, double trapezeOffset, double bottomWidth2, double height2,
                             double sideOffsetY, double heightOffsetZ)
{
    const double a = extraLength, L = lengthX, b = bottomWidth1, c = topWidth1, d = height1, e = trapezeOffset;
    const double f = bottomWidth2, g = height2, h = sideOffsetY, l = heightOffsetZ;
    AcArray<AcGePoint3d> s1, s2;
    s1.append(AcGePoint3d(0, 0, 0));
    s1.append(AcGePoint3d(0, b, 0));
    s1.append(AcGePoint3d(0, c + e, d));
    s1.append(AcGePoint3d(0, e, d));
    // The second trapezium keeps the side insets of the first. With b = 100, c = 60 and e = 10 the
    // insets are 10 and 30, so f = 80 gives a top from 10 to 50, before the side offset h.
    s2.append(AcGePoint3d(L, h, l));
    s2.append(AcGePoint3d(L, f + h, l));
    s2.append(AcGePoint3d(L, f + h - (b - c - e), l + g));
    s2.append(AcGePoint3d(L, e + h, l + g));
    if (a != 0.0) {
        for (int i = 0; i < 4; ++i) {
            const AcGeVector3d t = (s2[i] - s1[i]).normal();
            double phi = t.angleTo(AcGeVector3d::kXAxis);
            if (phi > M_PI)
                phi -= M_PI;
            // Dividing by the cosine makes each corner move by exactly a along X, however slanted
            // its edge is: a = 10 at 60 degrees gives k = 20. Both end faces so stay flat and
            // parallel.
            const double k = a / std::cos(phi);
            s1[i] -= t * k;
            s2[i] += t * k;
        }
    }
    AcArray<AcDbEntity*> lines1, lines2;
    AcDbRegion* first = createCurvesFromPoints(lines1, s1) ? createRegionFromCurves(lines1) : nullptr;
    AcDbRegion* second = createCurvesFromPoints(lines2, s2) ? createRegionFromCurves(lines2) : nullptr;
    deleteList(lines1);
    deleteList(lines2);
    if (first == nullptr || second == nullptr) {
        delete first;
        delete second;
        return nullptr;
    }
    AcArray<AcDbEntity*> guides;
    for (int i = 0; i < 4; ++i)
        guides.append(new AcDbLine(s1[i], s2[i]));
    return loftBetween(first, second, guides);
}

AcDb3dSolid* createSolidRURR(double length, double radius1, double radius2, double transitionRadius,
                             const CString& name, int id)
{
    const double a = length, b = radius1, c = radius2;
    // Equals the squared distance between the profile's ends divided by 2a. At this radius the arc
    // stands at right angles to the axis at one end; a smaller one would bulge past the end face.
    // Length 40 and radii 10 and 40 give 11.25 + 20 = 31.25.
    const double limit = std::abs((c - b) * (c - b) / (2.0 * a)) + a / 2.0;
    double t = transitionRadius;
    for (;;) {
        const AcGePoint3d p1(0.0, 0.0, b), p2(a, 0.0, c);
        AcDbRegion* region = nullptr;
        {
            const AcDbCircle around1(p1, AcGeVector3d::kYAxis, std::abs(t));
            const AcDbCircle around2(p2, AcGeVector3d::kYAxis, std::abs(t));
            AcGePoint3dArray centres;
            if (std::abs(t) > 0.0)
                around1.intersectWith(&around2, AcDb::kExtendBoth, centres);
            // The two crossings are the possible arc centres. With a radius of zero or below half
            // the distance between the ends there are none, and null is returned without trying a
            // correction.
            if (centres.length() < 2)
                return nullptr;
            // The sign of the radius selects the side: positive takes the centre farther from the
            // axis, so the arc dips towards it, and negative takes the other, so it bulges
            // outwards.
            const bool higher = t >= 0.0;
            const AcGePoint3d m = (centres[0].z > centres[1].z) == higher ? centres[0] : centres[1];
            const AcDbCircle half(p1, AcGeVector3d::kYAxis, p1.distanceTo(p2) / 2.0);
            const AcDbCircle aroundM(m, AcGeVector3d::kYAxis, std::abs(t));
            AcGePoint3dArray middles;
            half.intersectWith(&aroundM, AcDb::kExtendBoth, middles);
            if (middles.length() < 2)
                return nullptr;
            const AcGePoint3d mid = p1 + (p2 - p1) / 2.0;
            // The circle around p1 cuts the arc's full circle twice; the crossing nearer to the
            // middle of the chord lies on the short arc between the ends.
            const AcGePoint3d q = middles[0].distanceTo(mid) <= middles[1].distanceTo(mid) ? middles[0] : middles[1];
            AcArray<AcDbEntity*> curves;
            curves.append(new AcDbLine(AcGePoint3d::kOrigin, p1));
            if (AcDbArc* arc = threePointArc(p1, q, p2))
                curves.append(arc);
            curves.append(new AcDbLine(p2, AcGePoint3d(a, 0.0, 0.0)));
            curves.append(new AcDbLine(AcGePoint3d(a, 0.0, 0.0), AcGePoint3d::kOrigin));
            AcDbVoidPtrArray regions;
            if (regionsOf(curves, regions)) {
                // Taken out of the array first, so that freeRegions() does not delete the region
                // about to be revolved.
                region = static_cast<AcDbRegion*>(regions[0]);
                regions.removeAt(0);
            }
            freeRegions(regions);
            deleteList(curves);
        }
        if (region != nullptr) {
            auto* solid = new AcDb3dSolid;
            AcDbRevolveOptions options;
            const Acad::ErrorStatus es =
                solid->createRevolvedSolid(region, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, 2.0 * M_PI, 0.0, options);
            delete region;
            if (es != Acad::eOk) {
                writeVdiLog(L"ERROR %s (id = %5i): revolve(region, axisPoint=(%f, %f, %f), axisDirection=(%f, %f, %f), "
                            L"360°) failed\r\n",
                            name.GetString(), id, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0);
                delete solid;
                return nullptr;
            }
            solid->cleanBody();
            return solid;
        }
        double corrected = 0.0;
        // A radius below the limit, any negative one included, is raised to it and then grows in
        // steps of 1. With a limit of 31.25 the tries are 31.25, 32.25 and so on up to 41.25,
        // after which null is returned.
        if (t < limit)
            corrected = limit;
        else if (t < limit + 10.0)
            corrected = t + 1.0;
        else
            return nullptr;
        // Past 2^53 a step of 1 is lost: the same radius would be tried for ever.
        if (!(corrected > t))
            return nullptr;
        writeVdiLog(L"WARNING %s (id = %5i): createSolidRURR: invalid input, correcting radiusTransition to %f! "
                    L"length=%f, radius1=%f, radius2=%f, radiusTransition=%f\r\n",
                    name.GetString(), id, corrected, a, b, c, t);
        t = corrected;
    }
}

AcDb3dSolid* createTOBU(double angle, double midRadius, double startRadius, double endRadius)
{
    // A section radius equal to the bend radius would make the circle touch the bend axis, so it
    // is reduced by 0.001.
    const double r1 = startRadius == midRadius ? startRadius - 0.001 : startRadius;
    const double r2 = endRadius == midRadius ? endRadius - 0.001 : endRadius;
    const bool negative = angle < 0.0;
    // The bend is built for the positive angle and mirrored at the end if the angle was negative.
    const double alpha = std::abs(angle);
    AcDbCircle* first = circleAbout(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, r1);
    AcDbCircle* second = circleAbout(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, r2);
    second->transformBy(bendTurn(midRadius, alpha));
    AcDbArc* path = bendPath(midRadius, midRadius, alpha);
    AcArray<AcDbEntity*> sections, guides;
    sections.append(first);
    sections.append(second);
    AcDb3dSolid* solid = loft(sections, guides, path);
    // The sections and the path are still needed for the log, which is why they are deleted after
    // this block.
    if (solid == nullptr) {
        writeVdiLog(L"ERROR: createLoftedSolid() failed\r\n");
        writeVdiLog(L"  Cross Section Curves:\r\n");
        for (int i = 0; i < 2; ++i) {
            const AcDbCircle* circle = i == 0 ? first : second;
            const AcGeVector3d n = circle->normal();
            const AcGePoint3d c = circle->center();
            writeVdiLog(L"    %i: Normal=(%f, %f, %f), Center=(%f, %f, %f), Radius=%f\r\n", i, n.x, n.y, n.z, c.x, c.y,
                        c.z, circle->radius());
        }
        writeVdiLog(L"  Path:\r\n");
        AcGePoint3d s, e;
        path->getStartPoint(s);
        path->getEndPoint(e);
        const AcGePoint3d c = path->center();
        writeVdiLog(L"    Center=(%f, %f, %f), StartPoint=(%f, %f, %f), EndPoint=(%f, %f, %f), Radius=%f\r\n", c.x, c.y,
                    c.z, s.x, s.y, s.z, e.x, e.y, e.z, path->radius());
    } else if (negative) {
        AcGeMatrix3d mirror;
        // Reversing X gives the same solid as bending by the negative angle, because the bend
        // centre lies at x = 0.
        mirror(0, 0) = -1.0;
        solid->transformBy(mirror);
    }
    delete first;
    delete second;
    delete path;
    return solid;
}

AcDb3dSolid* createRURB(double angle, double midRadius, double startRadius, double endRadius, double wall)
{
    const auto segment = [&](double alpha, double r1, double r2) -> AcDb3dSolid* {
        AcDb3dSolid* outer = createTOBU(alpha, midRadius, r1, r2);
        // If the wall uses up either radius there is no room for a bore, and the solid stays
        // filled: radii 50 and 5 with a wall of 5 give no inner body. The same happens when the
        // inner body cannot be made.
        if (outer == nullptr || r1 <= wall || r2 <= wall)
            return outer;
        AcDb3dSolid* inner = createTOBU(alpha, midRadius, r1 - wall, r2 - wall);
        if (inner == nullptr)
            return outer;
        const bool ok = outer->booleanOper(AcDb::kBoolSubtract, inner) == Acad::eOk;
        delete inner;
        if (!ok) {
            delete outer;
            return nullptr;
        }
        return outer;
    };
    // From 180 degrees on the bend is made of two halves that meet at the mean radius. For 270
    // degrees and radii 50 and 30 these are 135 degrees from 50 to 40 and 135 degrees from 40 to
    // 30.
    if (angle < 180.0)
        return segment(angle, startRadius, endRadius);
    const double half = angle / 2.0;
    const double rm = (startRadius + endRadius) / 2.0;
    AcDb3dSolid* first = segment(half, startRadius, rm);
    AcDb3dSolid* second = segment(half, rm, endRadius);
    if (first == nullptr || second == nullptr) {
        delete first;
        delete second;
        return nullptr;
    }
    // Both halves are built starting at the origin, so the second has to be turned to the end of
    // the first before they are united.
    second->transformBy(bendTurn(midRadius, half));
    const bool ok = first->booleanOper(AcDb::kBoolUnite, second) == Acad::eOk;
    delete second;
    if (!ok) {
        delete first;
        return nullptr;
    }
    return first;
}
