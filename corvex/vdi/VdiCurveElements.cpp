/*
 * Turns table records into curves and bodies and supplies the small operations that curve chains
 * are repaired with. A curve builder reads its geometry in the plane z = 0, applies the placement
 * and hands back the link to the next element. A body builder takes such a link from its record,
 * has the chain functions make a region or path of it, and extrudes, revolves or lofts that. New
 * entities are heap objects in no database, so whoever receives one must delete it; the regions
 * and paths used on the way are deleted here.
 */
#include "corvex/vdi/VdiCurveElements.h"

#include "corvex/vdi/VdiCurveChains.h"
#include "corvex/vdi/VdiLog.h"

#include "halvik/qenEntityUtil.h"

#include <acad/AcDb3dSolid.h>
#include <acad/AcDbArc.h>
#include <acad/AcDbCircle.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbLoftOptions.h>
#include <acad/AcDbRegion.h>
#include <acad/AcDbRevolveOptions.h>
#include <acad/AcDbSweepOptions.h>
#include <acad/AcGeCircArc3d.h>
#include <acad/AcGeLine2d.h>

#include <cmath>
#include <memory>
#include <stdexcept>

AcDbArc* threePointArc(const AcGePoint3d& start, const AcGePoint3d& through, const AcGePoint3d& end)
{
    try {
        const AcGeCircArc3d geArc(start, through, end);
        // Held until set: the conversion throws for points that nearly coincide.
        auto arc = std::make_unique<AcDbArc>();
        setDbArcFromGeArc(geArc, arc.get());
        return arc.release();
    } catch (const std::invalid_argument&) {
        // Only invalid_argument counts as "no such arc"; other exceptions go through to the
        // caller. reverseCurve turns the null into its own false.
        return nullptr;
    }
}

namespace {

// Points of the (bounded) curve on the circle of that radius about the centre, in the curve's
// plane.
AcGePoint3dArray pointsAtDistance(const AcDbArc* arc, const AcGePoint3d& centre, double radius)
{
    AcGePoint3dArray points;
    // The circle takes the arc's normal so that both lie in one plane. kOnBothOperands extends
    // neither curve, so a crossing on the arc's full circle but outside its sweep is not reported.
    const AcDbCircle circle(centre, arc->normal(), radius);
    arc->intersectWith(&circle, AcDb::kOnBothOperands, points);
    return points;
}

}  // namespace

bool createBausteinSTRE(AcDbEntity*& entity, int& nextElement, const Vdi3805TablePtr& record,
                        const AcGeMatrix3d& placement)
{
    // The record holds only x and y, so the line is laid out at z = 0 and gets its place in space
    // by transforming both end points.
    nextElement = record->getRawIntAt(14);
    AcGePoint3d start(record->getDoubleAt(15), record->getDoubleAt(16), 0.0);
    AcGePoint3d end(record->getDoubleAt(17), record->getDoubleAt(18), 0.0);
    start.transformBy(placement);
    end.transformBy(placement);
    entity = new AcDbLine(start, end);
    return true;
}

bool createBausteinKREI(AcDbEntity*& entity, int& nextElement, const Vdi3805TablePtr& record,
                        const AcGeMatrix3d& placement)
{
    // The link is set before the radius is tested, so the caller has it even when this element is
    // refused.
    nextElement = record->getRawIntAt(14);
    const double radius = record->getDoubleAt(15);
    // Refuses negative radii as well as zero and rounding noise.
    if (radius <= 1e-14)
        return false;
    auto* circle = new AcDbCircle(AcGePoint3d(record->getDoubleAt(16), record->getDoubleAt(17), 0.0),
                                  AcGeVector3d::kZAxis, radius);
    circle->transformBy(placement);
    entity = circle;
    return true;
}

// Runs the arc counter-clockwise about +Z from the start direction to the end direction. The end
// point supplies only an angle: its distance from the centre is not used.
bool createBausteinBOGN(AcDbEntity*& entity, int& nextElement, const Vdi3805TablePtr& record,
                        const AcGeMatrix3d& placement)
{
    nextElement = record->getRawIntAt(14);
    const AcGePoint3d start(record->getDoubleAt(15), record->getDoubleAt(16), 0.0);
    const AcGePoint3d end(record->getDoubleAt(17), record->getDoubleAt(18), 0.0);
    double radius = record->getDoubleAt(19);
    const AcGePoint3d centre(record->getDoubleAt(20), record->getDoubleAt(21), 0.0);
    // A radius of 0 means it is to be derived: start (3, 4) about centre (0, 0) gives 5. If start
    // and centre coincide there is nothing to derive it from.
    if (radius == 0.0) {
        radius = start.distanceTo(centre);
        if (radius == 0.0)
            return false;
    }
    const AcGeVector3d reference = start - centre;
    const AcGeVector3d toEnd = end - centre;
    // Reached with a radius given in the record but the start on the centre: the arc would have no
    // direction to count its angle from.
    if (reference.isZeroLength())
        return false;
    // The reference axis makes the angle directed, so end (0, -1) seen from start (1, 0) is three
    // quarters of a turn, not one quarter. A negative answer is brought into the range by adding a
    // full turn.
    double sweep = toEnd.isZeroLength() ? 0.0 : reference.angleTo(toEnd, AcGeVector3d::kZAxis);
    if (sweep < 0.0)
        sweep += 2.0 * M_PI;
    const AcGeCircArc3d geArc(centre, AcGeVector3d::kZAxis, reference, radius, 0.0, sweep);
    auto* arc = new AcDbArc;
    setDbArcFromGeArc(geArc, arc);
    arc->transformBy(placement);
    entity = arc;
    return true;
}

// Extrudes the profile whose chain begins at the element in field 18. True means that the profile
// was found; when the modeller refuses it, the failure is logged and entity keeps the value the
// caller gave it. The rotation and the loft answer in the same way.
bool createBausteinTRAN(AcDbEntity*& entity, const Vdi3805TablePtr& record, const CString& code, int id,
                        AcDbDatabase* database, Vdi3805GraphicsCreationObj& creation, const CString& contextText,
                        VdiPrototypeCache* cache)
{
    AcGeVector3d direction(record->getDoubleAt(14), record->getDoubleAt(15), record->getDoubleAt(16));
    const double length = record->getDoubleAt(17);
    const int profileElement = record->getRawIntAt(18);
    // The test is on the absolute value, so a negative length is allowed and extrudes against the
    // direction.
    if (std::abs(length) < 1e-5) {
        writeVdiLog(L"WARNING %s (id = %5i): translation object with length 0\r\n", code.GetString(), id);
        return false;
    }
    AcDbRegion* profile =
        createRegionFromMatTable(record, profileElement, database, code, id, creation, contextText, cache);
    if (profile == nullptr)
        return false;
    // Only the direction of the vector may count: (0, 0, 2) with length 500 must give 500, not
    // 1000.
    direction.normalize(AcGeContext::gTol);
    auto* solid = new AcDb3dSolid;
    AcDbSweepOptions options;
    if (solid->createExtrudedSolid(profile, direction * length, options) != Acad::eOk) {
        writeVdiLog(L"ERROR %s (id = %5i): createExtrudedSolid() failed\r\n", code.GetString(), id);
        delete solid;
    } else {
        entity = solid;
    }
    delete profile;
    return true;
}

bool createBausteinROTA(AcDbEntity*& entity, const Vdi3805TablePtr& record, const CString& code, int id,
                        AcDbDatabase* database, Vdi3805GraphicsCreationObj& creation, const CString& contextText,
                        VdiPrototypeCache* cache)
{
    const AcGeVector3d axis(record->getDoubleAt(14), record->getDoubleAt(15), record->getDoubleAt(16));
    AcGePoint3d axisPoint(record->getDoubleAt(17), record->getDoubleAt(18), record->getDoubleAt(19));
    const double angle = record->getDoubleAt(20);
    const int profileElement = record->getRawIntAt(21);
    AcDbRegion* profile =
        createRegionFromMatTable(record, profileElement, database, code, id, creation, contextText, cache);
    if (profile == nullptr)
        return false;
    // A profile that crosses its axis would sweep through itself, so it is cut first. axisPoint
    // goes in by reference and may come back changed; the revolve has to use the value it has
    // after this call.
    cutProfileAtAxis(profile, axisPoint, axis);
    auto* solid = new AcDb3dSolid;
    AcDbRevolveOptions options;
    if (solid->createRevolvedSolid(profile, axisPoint, axis, angle * M_PI / 180.0, 0.0, options) != Acad::eOk) {
        writeVdiLog(L"ERROR %s (id = %5i): revolve() failed\r\n", code.GetString(), id);
        delete solid;
    } else {
        // Removes edges and faces that the shape does not need.
        solid->cleanBody();
        entity = solid;
    }
    delete profile;
    return true;
}

bool createBausteinALBK(AcDbEntity*& entity, const Vdi3805TablePtr& record, const CString& code, int id,
                        AcDbDatabase* database, Vdi3805GraphicsCreationObj& creation, const CString& contextText,
                        VdiPrototypeCache* cache)
{
    const int startCover = record->getRawIntAt(14);
    const int endCover = record->getRawIntAt(15);
    const int pathStart = record->getRawIntAt(16);
    // Both covers are attempted before giving up, so that the log names each one that is missing.
    // Deleting the null one of the pair does nothing.
    AcDbRegion* first = createRegionFromMatTable(record, startCover, database, code, id, creation, contextText, cache);
    if (first == nullptr)
        writeVdiLog(L"ERROR %s (id = %5i): start cover surface is nullptr\r\n", code.GetString(), id);
    AcDbRegion* last = createRegionFromMatTable(record, endCover, database, code, id, creation, contextText, cache);
    if (last == nullptr)
        writeVdiLog(L"ERROR %s (id = %5i): end cover surface is nullptr\r\n", code.GetString(), id);
    if (first == nullptr || last == nullptr) {
        delete first;
        delete last;
        return false;
    }
    AcArray<AcDbEntity*> path;
    if (!createCurvesFromMatTable(path, record, pathStart, database, code, id, creation, contextText, cache)) {
        writeVdiLog(L"ERROR %s (id = %5i): createCurvesFromMatTable() failed\r\n", code.GetString(), id);
        delete first;
        delete last;
        // The chain may have been filled in part before it failed, so the list is emptied here
        // too.
        deleteCurves(path);
        return false;
    }
    AcArray<AcDbEntity*> sections;
    sections.append(first);
    sections.append(last);
    AcArray<AcDbEntity*> guides;
    AcDbLoftOptions options;
    auto* solid = new AcDb3dSolid;
    // The empty test must come first, because path[0] is read in the second half of the condition.
    // The loft follows this first curve of the chain.
    if (path.isEmpty() || solid->createLoftedSolid(sections, guides, path[0], options) != Acad::eOk) {
        writeVdiLog(L"ERROR %s (id = %5i): createLoftedSolid() failed\r\n", code.GetString(), id);
        delete solid;
    } else {
        entity = solid;
    }
    // sections holds the same two pointers and must not be deleted as well.
    delete first;
    delete last;
    deleteCurves(path);
    return true;
}

// Drops a perpendicular from the reference to find the side to move to. For the line y = 0,
// reference (3, 5) and distance 2, the foot is (3, 0), the unit offset (0, 1), and the line ends
// at y = 2. A reference on the line names no side, so the line stays where it is.
void offsetLine2d(const AcGePoint2d& reference, double distance, AcGeLine2d& line)
{
    const AcGePoint2d foot = line.closestPointTo(reference, AcGeContext::gTol);
    AcGeVector2d offset = reference - foot;
    if (offset.isZeroLength())
        return;
    offset.normalize();
    line.translateBy(offset * distance);
}

bool reverseCurve(AcDbCurve* curve, AcDbCurve*& reversed)
{
    reversed = nullptr;
    if (const auto* line = AcDbLine::cast(curve)) {
        reversed = new AcDbLine(line->endPoint(), line->startPoint());
        return true;
    }
    const auto* arc = AcDbArc::cast(curve);
    if (arc == nullptr)
        return false;
    AcGePoint3d a, b;
    arc->getStartPoint(a);
    arc->getEndPoint(b);
    // Any inner point of the arc will do to carry it through the same circle backwards; this one
    // is where the arc is half a chord away from its start. For the upper unit semicircle from (1,
    // 0) to (-1, 0) the chord is 2, and the point at distance 1 is (0.5, 0.866).
    const AcGePoint3dArray points = pointsAtDistance(arc, a, a.distanceTo(b) / 2.0);
    if (points.length() != 1)
        return false;
    reversed = threePointArc(b, points[0], a);
    return reversed != nullptr;
}

// Makes one step more than there are curves: with three, steps 0 to 2 chain them up and step 3
// comes back to the first to close the ring. The first curve is only borrowed until then. An empty
// source gives an empty output and a gap of 0.
double closeCurveChain(const AcArray<AcDbEntity*>& source, AcArray<AcDbEntity*>& output,
                       AcArray<AcDbEntity*>& created, bool reverseFirst)
{
    output.setLogicalLength(0);
    const int count = source.length();
    AcGePoint3d previous = AcGePoint3d::kOrigin;
    double gaps = 0.0;
    AcDbCurve* reversedFirst = nullptr;
    for (int i = 0; i <= count && count > 0; ++i) {
        auto* curve = AcDbCurve::cast(source[i % count]);
        if (curve == nullptr)
            continue;
        if (i == 0) {
            AcDbCurve* first = curve;
            if (reverseFirst && reverseCurve(curve, reversedFirst))
                first = reversedFirst;
            output.append(first);
            first->getEndPoint(previous);
        } else if (i < count) {
            AcGePoint3d start, end;
            curve->getStartPoint(start);
            curve->getEndPoint(end);
            // A curve may be stored in either direction, so the nearer end is joined on; a tie
            // goes to the start. From (10, 0), a line (20, 0) to (10.1, 0) is joined by its end:
            // the gap grows by 0.1 and the new line runs (10, 0) to (20, 0).
            const bool startNear = previous.distanceTo(start) <= previous.distanceTo(end);
            const AcGePoint3d nearEnd = startNear ? start : end;
            const AcGePoint3d farEnd = startNear ? end : start;
            gaps += previous.distanceTo(nearEnd);
            AcDbCurve* rebuilt = rebuildCurveBetween(previous, farEnd, curve);
            if (rebuilt == nullptr) {
                delete reversedFirst;
                throw VdiCurveChainError("ERROR: Cannot close curve: full circle not implemented");
            }
            output.append(rebuilt);
            created.append(rebuilt);
            rebuilt->getEndPoint(previous);
        } else {
            AcGePoint3d firstStart;
            curve->getStartPoint(firstStart);
            gaps += previous.distanceTo(firstStart);
            AcGePoint3d firstEnd;
            // The end comes from the output, not from the source, since the second curve was
            // joined to the first as it was put there, perhaps reversed.
            AcDbCurve::cast(output[0])->getEndPoint(firstEnd);
            AcDbCurve* closing = rebuildCurveBetween(previous, firstEnd, curve);
            // Can go only now that its end point has been read. output[0] may still point to it,
            // and is either emptied or overwritten below.
            delete reversedFirst;
            reversedFirst = nullptr;
            if (closing == nullptr) {
                // A first curve that cannot close the chain fails it like any other.
                output.setLogicalLength(0);
                throw VdiCurveChainError("ERROR: Cannot close curve: full circle not implemented");
            }
            created.append(closing);
            output[0] = closing;
        }
    }
    return gaps;
}

bool regionCentroid(const AcDbRegion* region, const AcGePoint3d& origin, const AcGeVector3d& xAxis,
                    const AcGeVector3d& yAxis, AcGePoint2d& centroid)
{
    // getAreaProp fills all of these together; everything but the centroid is dropped.
    double perimeter = 0.0, area = 0.0, prodInertia = 0.0;
    double momInertia[2], prinMoments[2], radiiGyration[2];
    AcGeVector2d prinAxes[2];
    AcGePoint2d low, high;
    return region != nullptr && region->getAreaProp(origin, xAxis, yAxis, perimeter, area, centroid, momInertia,
                                                    prodInertia, prinMoments, prinAxes, radiiGyration, low,
                                                    high) == Acad::eOk;
}

void appendEntity(AcArray<AcDbEntity*>& list, AcDbEntity* entity)
{
    list.append(entity);
}
