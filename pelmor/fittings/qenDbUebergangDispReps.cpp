/*
 * Draws a transition part as axis line, reference edge, single-line symbol, body or insulation,
 * one class per view. Each draw fetches the part from the stream, and all but the axis and
 * reference edge also open its catalogue record, whose lengths are multiplied by the part's unit
 * factor. The body hands over to the single-line class for small parts; otherwise it tries solids
 * for explode and hidden-line output, then a filled cache, then the record's block, and finally
 * surfaces. A solid that can't be built is no error: control falls through to the surface code.
 * Body and insulation share the loft helper, so their stubs and cone line up.
 */
#include "pelmor/fittings/qenDbUebergangDispReps.h"

#include "pelmor/display/qenPipeBlockDraw.h"
#include "pelmor/display/qenPipeDispRepDefine.h"
#include "pelmor/display/qenPipeDispTraits.h"
#include "pelmor/display/qenPipeDisplayHelpers.h"
#include "pelmor/display/qenPipeSolids.h"
#include "pelmor/fittings/qenDbUebergang.h"
#include "pelmor/partsdata/qenDbUebergangDataDict.h"

#include "corvex/display/QenStreamAcad.h"
#include "corvex/display/qenDrawRohr.h"
#include "corvex/display/qenDrawRotFace.h"
#include "corvex/display/qenGeoCache.h"
#include "corvex/display/qenVpDispCfg.h"
#include "corvex/framework/QenAnschluss.h"

#include <acad/AcDb3dSolid.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbCircle.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbLoftOptions.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbPolyline.h>
#include <acad/AcDbRegion.h>
#include <acad/AcGiCommonDraw.h>
#include <acad/AcGiGeometry.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

// Short name for the system list in the five macro lines below. It is undefined straight after
// them because a one-letter macro would also replace any later identifier of that name.
#define N kPelmorPipeSystems

PELMOR_PIPE_DISP_REP_BODY(qenDbUebergangAxisDispRep, L"QEN_UebergangAXIS_DISPREP", N, qenDbUebergang)
PELMOR_PIPE_DISP_REP_BODY(qenDbUebergangBezugDispRep, L"QEN_ROHRBEZUG_DISPREP", N, qenDbUebergang)
PELMOR_PIPE_DISP_REP_BODY(qenDbUebergangBodyDispRep, L"QEN_UebergangBODY_DISPREP", N, qenDbUebergang)
PELMOR_PIPE_DISP_REP_BODY(qenDbUebergangInsulationDispRep, L"QEN_UebergangINSULATION_DISPREP", N, qenDbUebergang)
PELMOR_PIPE_DISP_REP_BODY(qenDbUebergangSingleLineDispRep, L"QEN_UebergangSingleLine_DISPREP", N, qenDbUebergang)

#undef N

namespace {

constexpr double kPi = 3.14159265358979323846;
// Compared directly with unscaled record values, and multiplied by the unit factor where the
// tested length is already scaled.
constexpr double kTiny = 1e-10;

// Null when the stream is drawing something other than a transition; every draw tests this first
// and answers false.
qenDbUebergang* transitionOf(const QenStreamAcad& stream) { return qenDrawnPart<qenDbUebergang>(stream); }

// Single-line mode, or DN of A below the viewport's single-line size.
bool drawsSingleLine(const QenStreamAcad& stream, const qenDbUebergang& part)
{
    return qenDrawsSingleLine(stream, part.dnA());
}

bool isFree(const qenDbUebergang& part, int index)
{
    const QenAnschluss* end = part.getAnschluss(index);
    // A missing connection counts as free, so the body closes that end with a ring just as it does
    // for an unconnected one.
    return end == nullptr || end->isFree();
}

bool solidOutput(const QenStreamAcad& stream)
{
    // Explode and hidden-line output get real solids where one can be built; every other
    // regeneration goes straight to surfaces and the cache.
    return stream.m_regenType == kAcGiForExplode || stream.m_bHlrActive;
}

// Answers false for a null solid, which lets a caller chain the build and the draw in one
// condition and fall through to its surfaces when the build failed. The solid stays owned here and
// is deleted on return.
bool drawSolid(QenStreamAcad& stream, std::unique_ptr<AcDb3dSolid> solid)
{
    if (!solid)
        return false;
    drawPipeSolid(stream.commonDraw(), solid.get());
    return true;
}

// Circles (normal along the axis) lofted along the line from the first centre to the last.
std::unique_ptr<AcDb3dSolid> loftCircles(const std::vector<AcGePoint3d>& centres, const std::vector<double>& radii,
                                         const AcGeVector3d& axis)
{
    // Owns the circles, while sections holds bare pointers to them, so this vector has to live
    // until the loft call has returned. The function expects at least one centre and one radius
    // per centre.
    std::vector<std::unique_ptr<AcDbCircle>> circles;
    AcArray<AcDbEntity*> sections;
    for (std::size_t i = 0; i < centres.size(); ++i) {
        // Written as a negated comparison so that a NaN radius is refused along with zero and
        // negative ones.
        if (!(radii[i] > 0.0))
            return nullptr;
        circles.push_back(std::make_unique<AcDbCircle>(centres[i], axis, radii[i]));
        sections.append(circles.back().get());
    }
    // Coinciding ends would leave the path line without length, so there is nothing to loft along.
    if (centres.front().isEqualTo(centres.back()))
        return nullptr;
    AcDbLine path(centres.front(), centres.back());
    // Stays empty: the path line, not guide curves, leads the loft.
    AcArray<AcDbEntity*> guides;
    AcDbLoftOptions options;
    auto solid = std::make_unique<AcDb3dSolid>();
    if (solid->createLoftedSolid(sections, guides, &path, options) != Acad::eOk)
        return nullptr;
    return solid;
}

// The circles of a reducer's outline or insulation: the radii at the start and end, the stubs'
// ends in between when they are not 0.
std::unique_ptr<AcDb3dSolid> loftReducer(const qenDbUebergang& part, const qenDbUebergangDataDictRecord& record,
                                         double radiusA, double radiusE)
{
    // Builds two to four circles in order from start to end. With a unit factor of 1,
    // straightLength1 = 50 and straightLength2 = 0, the circles sit at the start, 50 further in
    // and at the end, with radii A, A and E: a cylinder of 50 followed by a cone. The body passes
    // the bare pipe radii, the insulation the radii including its thickness.
    const double u = part.objZeinh();
    const AcGeVector3d e = part.eingangVec();
    std::vector<AcGePoint3d> centres{part.startpoint()};
    std::vector<double> radii{radiusA};
    if (std::fabs(record.straightLength1) > kTiny) {
        centres.push_back(part.startpoint() + record.straightLength1 * u * e);
        radii.push_back(radiusA);
    }
    if (std::fabs(record.straightLength2) > kTiny) {
        centres.push_back(part.endpoint() - record.straightLength2 * u * e);
        radii.push_back(radiusE);
    }
    centres.push_back(part.endpoint());
    radii.push_back(radiusE);
    return loftCircles(centres, radii, e);
}

// The profile's running sums as a polyline in the plane (start; inward axis, a perpendicular),
// turned a full turn about the axis; null when the polyline does not close or does not turn.
std::unique_ptr<AcDb3dSolid> revolveProfile(const qenDbUebergang& part, const std::vector<double>& profile)
{
    // The profile is a flat list of pairs, each a step along the axis and a step away from it. The
    // first pair leads from the start point to the first vertex, so the start point itself is no
    // vertex. The pairs 0,50 100,0 0,10 -100,0 0,-10 give (0,50), (100,50), (100,60), (0,60) and
    // again (0,50). The steps after the first pair must add up to zero, since the outline is not
    // closed separately.
    const double u = part.objZeinh();
    AcDbPolyline outline;
    double x = 0.0, y = 0.0;
    // The bound stops before a trailing value without a partner, so a list of odd length loses its
    // last number instead of being read past its end.
    for (std::size_t i = 0; i + 1 < profile.size(); i += 2) {
        x += profile[i] * u;
        y += profile[i + 1] * u;
        outline.addVertexAt(outline.numVerts(), AcGePoint2d(x, y));
    }
    AcDbVoidPtrArray curves, regions;
    // The array holds the address of a local polyline and does not own it, unlike the regions that
    // come back, which belong to this function.
    curves.append(&outline);
    // Exactly one region is accepted. With several, all are deleted here before giving up, because
    // nothing else holds them.
    if (AcDbRegion::createFromCurves(curves, regions) != Acad::eOk || regions.length() != 1) {
        for (int i = 0; i < regions.length(); ++i)
            delete static_cast<AcDbRegion*>(regions[i]);
        return nullptr;
    }
    std::unique_ptr<AcDbRegion> region(static_cast<AcDbRegion*>(regions[0]));
    const AcGeVector3d e = part.eingangVec().normal();
    const AcGeVector3d p = e.perpVector().normal();
    AcGeMatrix3d place;
    // Moves the outline from the XY plane to the part: the origin goes to the start point, X onto
    // the axis and Y onto the perpendicular. The axis then lies in the region's plane, as the
    // revolve below requires.
    place.setToAlignCoordSys(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, AcGeVector3d::kZAxis,
                             part.startpoint(), e, p, e.crossProduct(p));
    if (region->transformBy(place) != Acad::eOk)
        return nullptr;
    auto solid = std::make_unique<AcDb3dSolid>();
    if (solid->revolve(region.get(), part.startpoint(), e, 2.0 * kPi) != Acad::eOk)
        return nullptr;
    return solid;
}

// The gasket's cylinder of R1 between start and end about A's axis.
std::unique_ptr<AcDb3dSolid> gasketCylinder(const qenDbUebergang& part)
{
    const double u = part.objZeinh();
    const AcGePoint3d s = part.startpoint(), e = part.endpoint();
    auto solid = std::make_unique<AcDb3dSolid>();
    // Equal bottom and top radii turn the frustum into a cylinder. It is created about the origin
    // with its height along Z, hence the placement that follows.
    if (solid->createFrustum(s.distanceTo(e), part.radiusA() * u, part.radiusA() * u, part.radiusA() * u) != Acad::eOk)
        return nullptr;
    const QenAnschluss* a = part.getAnschluss(0);
    AcGeMatrix3d place;
    // The cylinder is centred on its origin, so it goes to the middle between start and end;
    // placing it at the start would leave half of it outside the part. Its Z axis follows the
    // cross product of connection 0's X and Y vectors.
    place.setToAlignCoordSys(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, AcGeVector3d::kZAxis,
                             s + (e - s) / 2.0, a->getXVec(), a->getYVec(), a->getXVec().crossProduct(a->getYVec()));
    if (solid->transformBy(place) != Acad::eOk)
        return nullptr;
    return solid;
}

void polyline(QenStreamAcad& stream, const std::vector<AcGePoint3d>& points)
{
    stream.polyline(static_cast<std::uint32_t>(points.size()), points.data());
}

bool hasBlock(qenDbUebergangDataDictRecord& record)
{
    // Opening the block is the test itself. It is closed again at once, and the body's draw opens
    // it a second time when it really needs the contents.
    AcDbBlockTableRecord* block = record.getBtr(AcDb::kForRead);
    if (block == nullptr)
        return false;
    block->close();
    return true;
}

}  // namespace

// --- axis --------------------------------------------------------------------------------------

bool qenDbUebergangAxisDispRep::draw(QenStreamAcad& stream, QenDispRepTData&)
{
    qenDbUebergang* part = transitionOf(stream);
    if (part == nullptr)
        return false;
    // True means handled, with nothing drawn: at this size the body's draw puts out the
    // single-line symbol instead.
    if (drawsSingleLine(stream, *part))
        return true;
    const AcGeVector3d v = qenViewDirection(stream);
    const AcGeVector3d a = part->eingangVec();
    setAxisSubEntityTraits(stream);
    // Stays 0 for explode, so the exploded line lies on the true axis rather than in front of the
    // part.
    double lift = 0.0;
    if (stream.m_regenType != kAcGiForExplode) {
        const double u = part->objZeinh();
        // The sine of the angle between axis and view tells how far to travel along the view to
        // leave a pipe of radius r: r divided by the sine. For r = 50 that is 50 at a right angle
        // and 100 at 30 degrees. Looking nearly along the axis, at a sine of 0.1 or less, the
        // quotient would grow without limit, so r itself is used.
        const double d = std::fabs(std::sin(a.angleTo(v)));
        // Takes the larger end including its insulation, so that one lift clears the whole part.
        const double r = std::max((part->radiusA() + part->isostaerkeA()) * u, (part->radiusE() + part->isostaerkeE()) * u);
        lift = d <= 0.1 ? r : r / d;
    }
    // The factor 1.1 puts the line a tenth beyond the computed lift, so it doesn't coincide with
    // the surface it should stand in front of.
    const AcGePoint3d points[2] = {part->startpoint() + 1.1 * lift * v, part->endpoint() + 1.1 * lift * v};
    stream.polyline(2, points);
    return true;
}

// --- reference edge ------------------------------------------------------------------------------

bool qenDbUebergangBezugDispRep::draw(QenStreamAcad& stream, QenDispRepTData&)
{
    qenDbUebergang* part = transitionOf(stream);
    if (part == nullptr)
        return false;
    // The reference at index 0 alone decides whether the edge is drawn; the kind at the other end
    // isn't consulted.
    if (stream.m_regenType == kAcGiShadedDisplay || stream.m_regenType == kAcGiForExplode ||
        part->getBezugAt(0) == eMitteMitte)
        return true;
    setBezugSubEntityTraits(stream);
    const AcGePoint3d points[2] = {part->getBezugPointAt(0), part->getBezugPointAt(1)};
    stream.polyline(2, points);
    return true;
}

// --- single line -------------------------------------------------------------------------------

bool qenDbUebergangSingleLineDispRep::draw(QenStreamAcad& stream, QenDispRepTData&)
{
    qenDbUebergang* part = transitionOf(stream);
    if (part == nullptr)
        return false;
    AcDbObjectPointer<qenDbUebergangDataDictRecord> record(part->getPartRecId(), AcDb::kForRead);
    if (record.openStatus() != Acad::eOk)
        return false;
    const double u = part->objZeinh();
    const AcGeVector3d a = part->ausgangVec();
    AcGeVector3d s;
    // All symbols are flat figures in the plane of a and s. Because s is derived from the view
    // direction, they are worked out anew for the current view.
    perpVectorTowards(s, a, qenViewDirection(stream));
    setSingleLineSubEntityTraits(part, stream);
    const AcGePoint3d S = part->startpoint(), E = part->endpoint();
    const double r1 = part->radiusA() * u, r2 = part->radiusE() * u;
    std::vector<AcGePoint3d> points;
    if (record->hasProfile()) {
        // One pass on each side of the axis, the second mirroring the first. The points and the
        // running position must be reset per pass, or the second outline would start where the
        // first one ended.
        for (double side : {1.0, -1.0}) {
            points.clear();
            AcGePoint3d q = S;
            for (std::size_t i = 0; i + 1 < record->profile.size(); i += 2) {
                q += record->profile[i] * u * a + side * record->profile[i + 1] * u * s;
                points.push_back(q);
            }
            polyline(stream, points);
        }
        return true;
    }
    switch (part->uebergangTyp()) {
    case eReducer:
    // A triangle with its base across the start and its tip at the end. The first point is
    // repeated at the end because the polyline is not closed by itself; the other symbols do the
    // same.
    case eEccentricReducer: points = {S - r1 * s, S + r1 * s, E, S - r1 * s}; break;
    case eScrewTransition: {
        const double f = std::max(record->socketOuterDiameter1, record->socketOuterDiameter2) / 2.0 * u;
        // Uses the larger socket for both ends. The line runs down one long side, cuts in from the
        // end to the start point, goes back out to the end and returns along the other side.
        points = {S - f * s, S + f * s, E + f * s, S, E - f * s, S - f * s};
        break;
    }
    case eFlangeGasket: {
        const AcGePoint3d mid = part->midpoint();
        if (AcGiCommonDraw* draw = stream.commonDraw(); draw != nullptr && draw->rawGeometry() != nullptr)
            draw->rawGeometry()->polypoint(1, &mid);
        // Returns here because points is still empty for a gasket; its symbol is the single point
        // just drawn.
        return true;
    }
    case eTransition:
        if (S.isEqualTo(E))
            return true;
        // The triangle's base goes to the wider end: radii 30 and 20 give a base of 60 at the
        // start and the tip at the end, radii 20 and 30 the reverse. Equal radii give a closed
        // rectangle.
        if (std::fabs(r1 - r2) > kTiny * u)
            points = r1 > r2 ? std::vector<AcGePoint3d>{S - r1 * s, S + r1 * s, E, S - r1 * s}
                             : std::vector<AcGePoint3d>{E - r2 * s, E + r2 * s, S, E - r2 * s};
        else
            points = {S - r1 * s, S + r1 * s, E + r1 * s, E - r1 * s, S - r1 * s};
        break;
    default: return true;
    }
    polyline(stream, points);
    return true;
}

// --- body --------------------------------------------------------------------------------------

bool qenDbUebergangBodyDispRep::draw(QenStreamAcad& stream, QenDispRepTData& data)
{
    qenDbUebergang* part = transitionOf(stream);
    if (part == nullptr)
        return false;
    if (drawsSingleLine(stream, *part)) {
        // A temporary object is enough, since the symbol is drawn from the stream and the part it
        // refers to.
        qenDbUebergangSingleLineDispRep singleLine;
        return singleLine.draw(stream, data);
    }
    AcDbObjectPointer<qenDbUebergangDataDictRecord> record(part->getPartRecId(), AcDb::kForRead);
    if (record.openStatus() != Acad::eOk)
        return false;
    const int mode = qenPartDisplayMode(stream);
    const int kind = part->uebergangTyp();
    const double u = part->objZeinh();
    const AcGeVector3d v = qenViewDirection(stream);
    const AcGeVector3d a = part->ausgangVec();
    setBodySubEntityTraits(part, stream);
    // A block counts in the detailed mode alone. It takes precedence over everything below: the
    // solids are skipped when there is one, even for explode and hidden-line output.
    const bool block = mode == eBauteilDetailliert && hasBlock(*record);
    // The profile is tried first, whatever the kind, then the loft or the gasket cylinder. Screw
    // transitions and plain transitions without a profile have no solid form and go on to the
    // surfaces.
    if (solidOutput(stream) && !block) {
        if (record->hasProfile() && drawSolid(stream, revolveProfile(*part, record->profile)))
            return true;
        if ((kind == eReducer || kind == eEccentricReducer) &&
            drawSolid(stream, loftReducer(*part, *record, part->radiusA() * u, part->radiusE() * u)))
            return true;
        if (kind == eFlangeGasket && drawSolid(stream, gasketCylinder(*part)))
            return true;
    }
    AcGiCommonDraw* draw = stream.commonDraw();
    if (draw == nullptr || draw->rawGeometry() == nullptr)
        return true;
    const AcGePoint3d S = part->startpoint(), E = part->endpoint(), M = part->midpoint();
    const double r1 = part->radiusA() * u, r2 = part->radiusE() * u;
    int n = 0;
    double step = 0.0;
    stream.calcSegments(S, r1, n, step);
    // The segment count, mode, view direction and regeneration type all go into the lookup, so a
    // change that affects the picture has to be reflected there. Hidden-line output works without
    // a cache, which is why the drawing calls below may receive a null one.
    qenGeoCache* cache = stream.m_bHlrActive ? nullptr : part->getGeoCacheFor(desc(), mode, n, v, stream.m_regenType);
    if (cache != nullptr && cache->m_bFilled)
        return cache->draw(*draw->rawGeometry());

    if (block) {
        // The block must be closed on both paths, also when no transform is available and nothing
        // is drawn. The cache isn't handed on here, unlike in the surface calls.
        AcDbBlockTableRecord* btr = record->getBtr(AcDb::kForRead);
        AcGeMatrix3d xform;
        if (btr != nullptr && part->getCompoundObjectTransform(xform) == Acad::eOk)
            drawBlockContents(part, btr, xform, draw, stream.m_bHlrActive);
        if (btr != nullptr)
            btr->close();
        return true;
    }

    const QenAnschluss* endA = part->getAnschluss(0);
    const QenAnschluss* endE = part->getAnschluss(1);
    const double none = 0.0;
    if (record->hasProfile()) {
        AcGeVector3d p;
        int divisor = 4;
        // Seen square to the axis, the contour of a turned body lies at right angles to both view
        // and axis. Choosing p that way puts the profile on the visible outline; for any other
        // view an arbitrary perpendicular serves.
        if (v.isPerpendicularTo(a)) {
            p = v.crossProduct(a).normal();
            divisor = 2;
        } else {
            p = a.perpVector().normal();
        }
        AcArray<AcGePoint3d> points;
        AcGePoint3d q = S;
        for (std::size_t i = 0; i + 1 < record->profile.size(); i += 2) {
            // The same running sum as in revolveProfile, but built directly in space from the
            // start point.
            q += record->profile[i] * u * a + record->profile[i + 1] * u * p;
            points.append(q);
        }
        drawRotFace(cache, draw, S, a, step, n, points, divisor, true);
        return true;
    }
    const double depthA = record->insertionDepth1 * u, depthE = record->insertionDepth2 * u;
    const double stubA = record->straightLength1 * u, stubE = record->straightLength2 * u;
    const double sockA = record->socketOuterDiameter1 / 2.0 * u, sockE = record->socketOuterDiameter2 / 2.0 * u;
    switch (kind) {
    case eReducer:
    case eEccentricReducer: {
        if (depthA > kTiny * u)
            drawRohrStueck(cache, S, endA->getNormal(), depthA, r1, sockA, draw, v, n, step);
        if (depthE > kTiny * u)
            drawRohrStueck(cache, E, endE->getNormal(), depthE, r2, sockE, draw, v, n, step);
        const bool hasStubA = std::fabs(record->straightLength1) > kTiny;
        const bool hasStubE = std::fabs(record->straightLength2) > kTiny;
        if (hasStubA)
            drawRohr(cache, draw, v, S, S + stubA * a, r1, n, step, none, none, 1, 1);
        if (hasStubE)
            drawRohr(cache, draw, v, E - stubE * a, E, r2, n, step, none, none, 1, 1);
        // The cone fills just the stretch the stubs leave over. For a part 200 long with a stub of
        // 50 at the start and none at the end, it runs from 50 to 200.
        drawCone(cache, draw, v, S + (hasStubA ? stubA : 0.0) * a, E - (hasStubE ? stubE : 0.0) * a, a, r1, r2, n,
                 step);
        const double t1 = record->wallThickness1, t2 = record->wallThickness2;
        if (mode != eBauteilVereinfacht && t1 > 0.0) {
            // Measured at the first end and applied to both: a wall of 4 on a diameter of 20 gives
            // 0.2 and so rings at either end, even a connected one. The test on outerDiameter1
            // comes first to avoid dividing by zero.
            const bool thick = record->outerDiameter1 > 0.0 && t1 / record->outerDiameter1 > 0.15;
            // The ring sits at the outer mouth of the insertion piece, one insertion depth before
            // the start, and reaches inward by the wall thickness.
            if (isFree(*part, 0) || thick || record->insertionDepth1 > 0.0)
                drawRingScheibe(cache, draw, S - depthA * a, r1 - t1 * u, r1, a, v, n, false, true, true);
            if (isFree(*part, 1) || thick || record->insertionDepth2 > 0.0)
                drawRingScheibe(cache, draw, E + depthE * a, r2 - t2 * u, r2, a, v, n, false, true, true);
        }
        break;
    }
    case eScrewTransition: {
        const double d1 = record->outerDiameter1 / 2.0 * u, d2 = record->outerDiameter2 / 2.0 * u;
        // The outer shape of an end: a hexagon at an internal thread, else round.
        auto outer = [&](const QenAnschluss* end, const AcGePoint3d& from, const AcGePoint3d& to, double radius) {
            // The socket radius is taken as the distance to the hexagon's flats, so the corners
            // lie further out by 1 / cos 30 degrees: 20 becomes about 23.1. Six segments of 60
            // degrees make the tube a hexagon.
            if (end->getVerbindungsTyp() == VerschraubungInnengewinde)
                drawRohr(cache, draw, AcGeVector3d::kZAxis, from, to, radius / std::cos(kPi / 6.0), 6, kPi / 3.0, none,
                         none, 1, 1);
            else
                drawRohr(cache, draw, v, from, to, radius, n, step, none, none, 1, 1);
        };
        // Both halves start at the outer mouth of their insertion depth and meet in the midpoint.
        const AcGePoint3d fromA = S - depthA * a, fromE = E + depthE * a;
        drawRohr(cache, draw, v, fromA, M, d1, n, step, none, none, 1, 1);
        if (record->socketOuterDiameter1 > record->outerDiameter1) {
            outer(endA, fromA, M, sockA);
            // Covers the step between the pipe and the wider socket, which ends at the midpoint.
            drawRingScheibe(cache, draw, M, d1, sockA, -a, v, n, false, true, true);
        }
        drawRohr(cache, draw, v, fromE, M, d2, n, step, none, none, 1, 1);
        if (record->socketOuterDiameter2 > record->outerDiameter2) {
            outer(endE, fromE, M, sockE);
            drawRingScheibe(cache, draw, M, d1, sockE, a, v, n, false, true, true);
        }
        break;
    }
    case eTransition:
        if (depthA > kTiny * u)
            drawRohrStueck(cache, S, endA->getNormal(), depthA, sockA, sockA, draw, v, n, step);
        if (depthE > kTiny * u)
            drawRohrStueck(cache, E, endE->getNormal(), depthE, sockE, sockE, draw, v, n, step);
        // With start and end in one place just the socket pieces above are drawn, as a cone or
        // cylinder would have no length.
        if (!S.isEqualTo(E)) {
            if (std::fabs(part->radiusA() - part->radiusE()) <= kTiny)
                drawRohr(cache, draw, v, S, E, r1, n, step, none, none, 1, 1);
            else
                drawCone(cache, draw, v, S, E, a, r1, r2, n, step);
        }
        break;
    case eFlangeGasket: {
        const double t1 = record->wallThickness1 * u, t2 = record->wallThickness2 * u;
        // Two cylinders form the inner and outer wall of the gasket; rings close the ends that
        // have no neighbour.
        drawRohr(cache, draw, v, S, E, r2, n, step, none, none, 1, 1);
        drawRohr(cache, draw, v, S, E, r2 + t2, n, step, none, none, 1, 1);
        if (isFree(*part, 0))
            drawRingScheibe(cache, draw, S, r1, r1 + t1, a, v, n, false, true, true);
        if (isFree(*part, 1))
            drawRingScheibe(cache, draw, E, r2, r2 + t2, a, v, n, false, true, true);
        break;
    }
    default: break;
    }
    return true;
}

// --- insulation --------------------------------------------------------------------------------

bool qenDbUebergangInsulationDispRep::draw(QenStreamAcad& stream, QenDispRepTData&)
{
    qenDbUebergang* part = transitionOf(stream);
    if (part == nullptr)
        return false;
    if (part->uebergangTyp() == eFlangeGasket || !part->hasInsulation())
        return true;
    AcDbObjectPointer<qenDbUebergangDataDictRecord> record(part->getPartRecId(), AcDb::kForRead);
    if (record.openStatus() != Acad::eOk)
        return false;
    double tA = part->isostaerkeA(), tE = part->isostaerkeE();
    // A thickness given at one end holds for both: 0 and 30 become 30 and 30. Without this the
    // insulation would taper down to the bare pipe.
    if (tA == 0.0 && tE > 0.0)
        tA = tE;
    else if (tE == 0.0 && tA > 0.0)
        tE = tA;
    const double u = part->objZeinh();
    const double roA = (part->radiusA() + tA) * u, roE = (part->radiusE() + tE) * u;
    const double riA = part->radiusA() * u, riE = part->radiusE() * u;
    const AcGeVector3d a = part->ausgangVec();
    setInsulationSubEntityTraits(part, stream);
    // The loft runs for every kind that gets here, not just reducers. It is a full body from the
    // axis outward, without a bore for the pipe.
    if (solidOutput(stream) && drawSolid(stream, loftReducer(*part, *record, roA, roE)))
        return true;
    AcGiCommonDraw* draw = stream.commonDraw();
    if (draw == nullptr || draw->rawGeometry() == nullptr)
        return true;
    const AcGePoint3d S = part->startpoint(), E = part->endpoint();
    const AcGeVector3d v = qenViewDirection(stream);
    int n = 0;
    double step = 0.0;
    stream.calcSegments(S, roA, n, step);
    qenGeoCache* cache = part->getGeoCacheFor(desc(), qenPartDisplayMode(stream), n, v, stream.m_regenType);
    if (cache != nullptr && cache->m_bFilled)
        return cache->draw(*draw->rawGeometry());
    const double none = 0.0;
    const bool hasStubA = std::fabs(record->straightLength1) > kTiny;
    const bool hasStubE = std::fabs(record->straightLength2) > kTiny;
    // The same split into stubs and middle piece as in the body, so the insulation changes its
    // slope where the pipe does.
    const AcGePoint3d from = S + (hasStubA ? record->straightLength1 * u : 0.0) * a;
    const AcGePoint3d to = E - (hasStubE ? record->straightLength2 * u : 0.0) * a;
    if (hasStubA)
        drawRohr(cache, draw, v, S, from, roA, n, step, none, none, 1, 1);
    if (hasStubE)
        drawRohr(cache, draw, v, E, to, roE, n, step, none, none, 1, 1);
    if (std::fabs(riA - riE) <= kTiny)
        drawRohr(cache, draw, v, from, to, roE, n, step, none, none, 1, 1);
    else
        drawCone(cache, draw, v, from, to, a, roA, roE, n, step);
    // The end rings cover the gap from the pipe's surface to the insulation's, for example from 57
    // to 87 with a thickness of 30. The opposite normals make both face away from the part.
    drawRingScheibe(cache, draw, S, riA, roA, -a, v, n, false, true, true);
    drawRingScheibe(cache, draw, E, riE, roE, a, v, n, false, true, true);
    return true;
}

Acad::ErrorStatus qenDbUebergangInsulationDispRep::getGripPoints(const AcDbEntity*, AcDbGripDataPtrArray&, double, int,
                                                                 const AcGeVector3d&, int) const
{
    return Acad::eOk;
}

Acad::ErrorStatus qenDbUebergangInsulationDispRep::moveGripPointsAt(AcDbEntity*, const AcDbVoidPtrArray&,
                                                                    const AcGeVector3d&, int)
{
    return Acad::eOk;
}
