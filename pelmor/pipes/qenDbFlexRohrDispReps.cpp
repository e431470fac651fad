/*
 * Draws a flexible pipe as axis, body, flat body, reference line, single line or insulation tube.
 * Axis, body and insulation share one route: working radii are taken from the pipe first,
 * displayRun then turns its vertices into straight pieces and bends, and loops emit those as
 * lines, tubes or solids. Body and insulation compute the run on a temporary axis object and
 * rebuild each bend's centre and turning sense with runBend. When no run can be computed, the same
 * loops draw the vertex polyline. The reference line, the single line and the flat body seen along
 * or across the start leave drawing to qenPipeRunViews.
 */
#include "pelmor/pipes/qenDbFlexRohrDispReps.h"

#include "pelmor/display/qenPipeDispRepDefine.h"
#include "pelmor/display/qenPipeDispTraits.h"
#include "pelmor/pipes/qenPipeRunViews.h"
#include "pelmor/display/qenPipeDisplayHelpers.h"
#include "pelmor/partsdata/qenDbRohrDataDict.h"
#include "pelmor/pipes/qenDbFlexRohr.h"
#include "pelmor/pipes/qenPipeInsulationGrip.h"

#include "corvex/display/QenStreamAcad.h"
#include "corvex/display/qenDrawRohr.h"
#include "corvex/display/qenDrawRotFace.h"
#include "corvex/display/qenGeoCache.h"
#include "corvex/display/qenVpDispCfg.h"
#include "corvex/framework/CorvexDbData.h"
#include "corvex/framework/eVerbindungsTyp.h"
#include "halvik/qenEntityUtil.h"

#include <acad/AcDb3dSolid.h>
#include <acad/AcDbCircle.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbRevolveOptions.h>
#include <acad/AcDbSweepOptions.h>
#include <acad/AcGeLineSeg3d.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGiCommonDraw.h>
#include <acad/AcGiGeometry.h>

#include <algorithm>
#include <cmath>

#define N kPelmorPipeSystems
#define D pelmorAppDescription()

PELMOR_PIPE_DISP_REP_BODY(qenDbFlexRohrAxisDispRep, L"QEN_ROHRAXIS_DISPREP", N, qenDbFlexRohr)
PELMOR_PIPE_DISP_REP_BODY(qenDbFlexRohrBezugDispRep, L"QEN_ROHRBEZUG_DISPREP", N, qenDbFlexRohr)
PELMOR_PIPE_DISP_REP_BODY(qenDbFlexRohrBodyDispRep, L"QEN_ROHRBODY_DISPREP", D, qenDbFlexRohr)
PELMOR_PIPE_FLAT_DISP_REP_BODY(qenDbFlexRohrFlatBodyDispRep, qenDbFlexRohrBodyDispRep, L"QEN_ROHRFLATBODY_DISPREP")
PELMOR_PIPE_DISP_REP_BODY(qenDbFlexRohrInsulationDispRep, L"QEN_ROHRINSULATION_DISPREP", N, qenDbFlexRohr)
PELMOR_PIPE_DISP_REP_BODY(qenDbFlexRohrSingleLineDispRep, L"QEN_ROHR_SINGLE_LINE_DISPREP", N, qenDbFlexRohr)

qenDbFlexRohr* qenFlexRohrOf(const QenStreamAcad& stream)
{
    return stream.m_pObject != nullptr ? qenDbFlexRohr::cast(stream.m_pObject) : nullptr;
}

namespace {

// The mode forces the single line for every size; otherwise the limit must be switched on and lie
// strictly above dn. With a limit of 50, dn 40 gives a single line and dn 50 does not. Without a
// viewport configuration the answer is false.
bool singleLineWanted(const qenVpDispCfg* vp, double dn)
{
    return vp != nullptr && (vp->bauteilDisplayMode() == eBauteilEinStrich ||
                             (vp->is1StrichFuerKleineDimensionen() != 0 && vp->getMaxMMFuerEinStrich() > dn));
}

// The vertices without those equal to one kept before them.
AcGePoint3dArray distinctVertices(const qenDbFlexRohr& pipe)
{
    // Each vertex is compared with all those kept, not just its neighbour, so a path that returns
    // to an earlier point loses the second visit: A, B, A, C becomes A, B, C. The order of first
    // appearance stays.
    const AcGePoint3dArray all = pipe.getVertices();
    AcGePoint3dArray kept;
    for (int i = 0; i < all.length(); ++i) {
        bool seen = false;
        for (int j = 0; j < kept.length() && !seen; ++j)
            seen = kept[j].isEqualTo(all[i]);
        if (!seen)
            kept.append(all[i]);
    }
    return kept;
}

// The consecutive pairs of the vertices as pieces.
void polylinePieces(const AcGePoint3dArray& vertices, qenFlexRohrPath& path)
{
    path.clear();
    // Inner vertices are stored twice, as the end of one piece and the start of the next: three
    // vertices give four points. None or one vertex gives no piece, because i + 1 < length fails
    // at once.
    for (int i = 0; i + 1 < vertices.length(); ++i) {
        path.pieces.append(vertices[i]);
        path.pieces.append(vertices[i + 1]);
    }
}

// The run of the displays: the path, or the vertex polyline when it cannot be computed; true
// when the path was computed.
bool displayRun(qenDbFlexRohrAxisDispRep& axis, const qenDbFlexRohr& pipe, int mode, qenFlexRohrPath& path)
{
    // A working copy, since runPath changes the array it is given: emptied on success, simplified
    // on failure. After a failed run the polyline below therefore joins the simplified vertices,
    // not the pipe's full list.
    AcGePoint3dArray vertices = distinctVertices(pipe);
    const AcGeVector3d e1 = pipe.getAnschlussAt(0)->getNormal().normal();
    const AcGeVector3d e2 = pipe.getAnschlussAt(1)->getNormal().normal();
    // runPath repeats only while the nominal radius exceeds the smallest, so equal or reversed
    // radii go straight to the polyline, here with all distinct vertices still in place.
    if (axis.nominalRadius() > axis.smallestRadius() &&
        axis.runPath(vertices, e1, e2, mode, qenDbFlexRohrAxisDispRep::kDisplayAttempts, path))
        return true;
    // This also clears the bends, so callers may loop over arcPoints without asking which kind of
    // run they got.
    polylinePieces(vertices, path);
    return false;
}

// Bend k of a computed run: its first tangent point, centre, plane normal (turned so that the
// sweep from the first tangent point reaches the last), radius and sweep; false for a bend
// without radius or sweep.
struct RunBend {
    AcGePoint3d first;
    AcGePoint3d last;
    AcGePoint3d centre;
    AcGeVector3d normal;
    double radius = 0.0;
    // Absolute value; the turning sense is carried by the normal alone.
    double sweep = 0.0;
};

// Bend k owns points 3k to 3k + 2, the pair 2k and 2k + 1 of arcData and normal k. The data pairs
// exist only for runs in modes 1 and 2, so a mode 0 run yields false here; the axis display draws
// its arcs from the three points instead.
bool runBend(const qenFlexRohrPath& path, int k, RunBend& bend)
{
    bend.first = path.arcPoints[3 * k];
    const AcGePoint3d& middle = path.arcPoints[3 * k + 1];
    bend.last = path.arcPoints[3 * k + 2];
    // A missing data entry reads as 0 and makes the bend fail the test below, rather than indexing
    // past the vector.
    bend.radius = k * 2 < static_cast<int>(path.arcData.size()) ? path.arcData[2 * k] : 0.0;
    bend.sweep = k * 2 + 1 < static_cast<int>(path.arcData.size()) ? std::fabs(path.arcData[2 * k + 1]) : 0.0;
    if (bend.radius <= 0.0 || bend.sweep <= 0.0)
        return false;
    // The centre lies on the line from the arc's middle through the middle of the chord, one
    // radius away. For first (1,0), middle (0.707,0.707), last (0,1) and radius 1 the chord middle
    // is (0.5,0.5), and the step from the arc's middle ends at (0,0).
    const AcGePoint3d chordMid = bend.first + (bend.last - bend.first) * 0.5;
    bend.centre = middle + (chordMid - middle).normal() * bend.radius;
    bend.normal = k < static_cast<int>(path.arcNormals.size()) ? path.arcNormals[k] : AcGeVector3d::kZAxis;
    // The cross product points along the axis of the turn from first to last; a stored normal
    // against it is reversed. For a half turn the product has zero length and the stored normal
    // stays as it is.
    const AcGeVector3d turn = (bend.first - bend.centre).crossProduct(bend.last - bend.centre);
    if (!turn.isZeroLength() && turn.dotProduct(bend.normal) < 0.0)
        bend.normal = -bend.normal;
    return true;
}

}  // namespace

// --- axis ------------------------------------------------------------------------------------

bool qenDbFlexRohrAxisDispRep::draw(QenStreamAcad& stream, QenDispRepTData& /*data*/)
{
    const qenDbFlexRohr* pipe = qenFlexRohrOf(stream);
    if (pipe == nullptr)
        return false;
    // Nothing is drawn but the answer is true: under the same condition the body representation
    // draws the single line in place of the pipe.
    if (singleLineWanted(stream.vpDispCfg(), pipe->dn()))
        return true;
    setAxisSubEntityTraits(stream);
    // Must come before displayRun, which reads the radii held by this object.
    takeWorkingValues(*pipe, kDefaultPipeRadius);
    qenFlexRohrPath path;
    // The result is not needed: either way path holds something to draw, and with the polyline the
    // arc loop simply finds no triples.
    displayRun(*this, *pipe, 0, path);
    for (int i = 0; i + 2 < path.arcPoints.length(); i += 3)
        stream.circularArc(path.arcPoints[i], path.arcPoints[i + 1], path.arcPoints[i + 2]);
    // Pieces are point pairs, hence the step of 2. Pairs with equal points are dropped, as they
    // would give a line without length.
    for (int i = 0; i + 1 < path.pieces.length(); i += 2) {
        const AcGePoint3d points[2] = {path.pieces[i], path.pieces[i + 1]};
        if (!points[0].isEqualTo(points[1]))
            stream.polyline(2, points);
    }
    return true;
}

// --- body ------------------------------------------------------------------------------------

bool qenDbFlexRohrBodyDispRep::draw(QenStreamAcad& stream, QenDispRepTData& data)
{
    qenDbFlexRohr* pipe = qenFlexRohrOf(stream);
    if (pipe == nullptr)
        return false;
    // A local axis object keeps the run's radii and end flags apart from those of the axis
    // representation itself.
    qenDbFlexRohrAxisDispRep axis;
    axis.takeWorkingValues(*pipe, kDefaultPipeRadius);
    m_smallest = axis.smallestRadius();
    m_upper = axis.upperBound();
    m_nominal = axis.nominalRadius();
    const double z = pipe->objZeinh();
    // The record gives millimetres: a wall of 2 with objZeinh 0.001 becomes 0.002 in the drawing.
    // The radius from the axis object is already scaled and must not be multiplied again.
    const double wall = pipe->wandstaerke() * z;
    qenFlexRohrPath path;
    const bool computed = displayRun(axis, *pipe, 2, path);
    // Read only after displayRun, since the flags describe the run just made. The polyline has no
    // bends, so both its ends count as straight.
    const bool startStraight = !computed || axis.startStraight();
    const bool endStraight = !computed || axis.endStraight();

    if (singleLineWanted(stream.vpDispCfg(), pipe->dn())) {
        qenDbFlexRohrSingleLineDispRep singleLine;
        return singleLine.draw(stream, data);
    }
    AcGiCommonDraw* draw = stream.commonDraw();
    // Without a common draw there is nothing to draw on; true still reports the pipe as handled.
    if (draw == nullptr)
        return true;
    setBodySubEntityTraits(pipe, stream);
    AcGeVector3d view;
    stream.viewDirection(view);

    const QenAnschluss* start = pipe->getAnschlussAt(0);
    const QenAnschluss* end = pipe->getAnschlussAt(1);
    bool startOpen = true;
    bool endOpen = true;
    // The type of the end connection decides for both ends: with 26 an end counts as open only
    // while its connection is free, with any other value both are open. Only open ends get an
    // outline circle on a bend.
    if (end->getVerbindungsTyp() == 26) {
        startOpen = start->isFree();
        endOpen = end->isFree();
    }
    const double r = axis.pipeRadius();
    // A wall thicker than the radius gives 0 instead of a negative inner radius.
    const double inner = std::max(0.0, r - wall);
    int segments = 0;
    double step = 0.0;
    // One division of the circumference for the whole pipe, so that straight tubes and bends meet
    // with the same number of segments.
    stream.calcSegments(pipe->startpoint(), r, segments, step);

    const int pieceCount = path.pieces.length() / 2;
    for (int i = 0; i < pieceCount; ++i) {
        const AcGePoint3d& a = path.pieces[2 * i];
        const AcGePoint3d& b = path.pieces[2 * i + 1];
        // A piece without length has no direction to build a tube along.
        if (a.isEqualTo(b))
            continue;
        const bool outline = (i == 0 && startStraight) || (i == pieceCount - 1 && endStraight);
        drawRohr(nullptr, draw, view, a, b, r, segments, step, inner, inner, outline ? 1 : 0, 0);
    }

    const int bends = path.arcPoints.length() / 3;
    const AcGePoint3d P0 = pipe->startpoint();
    const AcGePoint3d Pm = pipe->endpoint();
    for (int k = 0; k < bends; ++k) {
        RunBend bend;
        if (!runBend(path, k, bend))
            continue;
        const AcGePoint3d& first = bend.first;
        const AcGePoint3d& last = bend.last;
        const AcGePoint3d& centre = bend.centre;
        const AcGeVector3d& normal = bend.normal;
        const double radius = bend.radius;
        const double sweep = bend.sweep;
        // Outline circles: at the start side of the first bend, at the end side of the bend
        // whose tangent point lies at the end.
        bool ringFirst = false;
        bool ringLast = false;
        // Only a run that begins with a bend needs this circle. The distances decide which tangent
        // point faces the start, so the order in which the triple is stored does not matter. The
        // conditional expression selects the flag that is set.
        if (k == 0 && startOpen && !startStraight) {
            (first.distanceTo(P0) <= last.distanceTo(P0) ? ringFirst : ringLast) = true;
        }
        // The end is found by distance, not by index, with a margin of 1 mm in drawing units plus
        // 1e-9 for rounding; at objZeinh 0.001 that is just over 0.001. The only bend of a short
        // run can get both circles.
        const bool nextToEnd = std::min(first.distanceTo(Pm), last.distanceTo(Pm)) <= 1.0 * z + 1e-9;
        if (nextToEnd && endOpen && !endStraight) {
            (first.distanceTo(Pm) <= last.distanceTo(Pm) ? ringFirst : ringLast) = true;
        }
        int arcCount = 0;
        double arcStep = 0.0;
        // Divides the sweep along the bend; segments and step still divide the tube's
        // circumference.
        stream.calcSegments(centre, radius, sweep, arcCount, arcStep);
        drawRohrBogen(nullptr, draw, view, first, centre, normal, sweep, r, arcCount, arcStep, segments, step, 0,
                      ringFirst ? 1 : 0, ringLast ? 1 : 0);
    }
    return true;
}

bool qenDbFlexRohrFlatBodyDispRep::draw(QenStreamAcad& stream, QenDispRepTData& data)
{
    const qenDbFlexRohr* pipe = qenFlexRohrOf(stream);
    if (pipe == nullptr)
        return false;
    AcGeVector3d view;
    stream.viewDirection(view);
    // Into the pipe.
    const AcGeVector3d u = -pipe->richtVecFirstAns();
    // The flat outlines hold only for a view exactly along or across the start direction, within
    // the geometry tolerance; an oblique view falls back to the body.
    if (!view.isParallelTo(u) && !view.isPerpendicularTo(u))
        return qenDbFlexRohrBodyDispRep::draw(stream, data);
    AcDbObjectPointer<qenDbRohrDataDictRecord> record(pipe->getPartRecId(), AcDb::kForRead);
    // A record that does not open gives a bar length of 0; the drawing still goes on.
    const double bar = record.openStatus() == Acad::eOk ? record->barLength : 0.0;
    qenPipeRunViews::drawFlatBody(stream, *pipe, u, view, pipe->radius(), pipe->length(), bar);
    return true;
}

// --- straight line between the ends ----------------------------------------------------------

bool qenDbFlexRohrBezugDispRep::draw(QenStreamAcad& stream, QenDispRepTData& /*data*/)
{
    const qenDbFlexRohr* pipe = qenFlexRohrOf(stream);
    return pipe != nullptr && qenPipeRunViews::drawReferenceLine(stream, *pipe);
}

bool qenDbFlexRohrSingleLineDispRep::draw(QenStreamAcad& stream, QenDispRepTData& /*data*/)
{
    const qenDbFlexRohr* pipe = qenFlexRohrOf(stream);
    // Needs no state of its own, which lets the body draw call it on a temporary object.
    return pipe != nullptr && qenPipeRunViews::drawSingleLine(stream, *pipe);
}

// --- insulation ------------------------------------------------------------------------------

bool qenDbFlexRohrInsulationDispRep::draw(QenStreamAcad& stream, QenDispRepTData& /*data*/)
{
    qenDbFlexRohr* pipe = qenFlexRohrOf(stream);
    if (pipe == nullptr)
        return false;
    // A bare pipe is a normal case, so it answers true with nothing drawn.
    if (!pipe->isInsulated())
        return true;
    AcGiCommonDraw* draw = stream.commonDraw();
    AcGiGeometry* geometry = draw != nullptr ? draw->rawGeometry() : nullptr;
    if (geometry == nullptr)
        return true;
    setInsulationSubEntityTraits(pipe, stream);
    const double z = pipe->objZeinh();
    const double rIn = pipe->radius() * z;
    // With radius 30, insulation 20 and objZeinh 0.001 the tube runs from 0.03 to 0.05.
    const double rOut = rIn + pipe->isostaerke() * z;
    const AcGePoint3d start = pipe->startpoint();
    const AcGePoint3d end = pipe->endpoint();
    const AcGeVector3d u = pipe->richtVecFirstAns();
    // The insulation wraps the body's run: a tube over each straight piece, a bent tube over each
    // bend, closed by rings at the two ends.
    qenDbFlexRohrAxisDispRep axis;
    // Only the run is wanted from this object; the tube radii come from the pipe above, so the
    // default pipe radius does not reach them.
    axis.takeWorkingValues(*pipe, qenDbFlexRohrAxisDispRep::kDefaultPipeRadius);
    qenFlexRohrPath path;
    // Mode 2, because runBend needs the radius, sweep and normal of each bend.
    displayRun(axis, *pipe, 2, path);
    const int pieceCount = path.pieces.length() / 2;
    const int bendCount = path.arcPoints.length() / 3;
    // Exploding and hidden-line output get real solids, one per piece and bend, filled up to the
    // outer radius.
    if (stream.m_regenType == kAcGiForExplode || stream.m_bHlrActive) {
        bool drawn = false;
        const auto output = [&](AcDb3dSolid& solid) {
            // The solid is an entity of its own, so the traits set for the insulation have to be
            // copied to it before it is drawn.
            setEntityPropsFromSubEntityTraits(&solid, draw->subEntityTraits());
            geometry->draw(&solid);
            drawn = true;
        };
        for (int i = 0; i < pieceCount; ++i) {
            const AcGePoint3d& a = path.pieces[2 * i];
            const AcGePoint3d& b = path.pieces[2 * i + 1];
            if (a.isEqualTo(b))
                continue;
            AcDbCircle circle(a, (b - a).normal(), rOut);
            AcDbSweepOptions options;
            AcDb3dSolid solid;
            if (solid.createExtrudedSolid(&circle, b - a, options) == Acad::eOk)
                output(solid);
        }
        for (int k = 0; k < bendCount; ++k) {
            RunBend bend;
            if (!runBend(path, k, bend))
                continue;
            // The profile must stand across the arc at its first tangent point. Normal x radial
            // direction is the tangent there: with the centre at the origin, first at (1,0,0) and
            // normal Z the circle faces Y, the way the bend sets out.
            AcDbCircle circle(bend.first, bend.normal.crossProduct(bend.first - bend.centre).normal(), rOut);
            AcDbRevolveOptions options;
            AcDb3dSolid solid;
            // The positive sweep follows the bend only because runBend has turned the normal to
            // suit it.
            if (solid.createRevolvedSolid(&circle, bend.centre, bend.normal, bend.sweep, 0.0, options) == Acad::eOk)
                output(solid);
        }
        // One solid is enough to finish here; only when none could be made does the tube drawing
        // below take over.
        if (drawn)
            return true;
    }
    int segments = 0;
    double step = 0.0;
    stream.calcSegments(start, rOut, segments, step);
    AcGeVector3d view;
    stream.viewDirection(view);
    const qenVpDispCfg* vp = stream.vpDispCfg();
    const int mode = vp != nullptr ? vp->bauteilDisplayMode() : 0;
    // The cached graphics depend on display mode, segment count and view direction, so those
    // select the cache. A filled one is replayed and the rest skipped; a null cache is passed on
    // to the helpers as it is.
    qenGeoCache* cache = pipe->getGeoCacheFor(desc(), mode, segments, view, 0);
    if (cache != nullptr && cache->m_bFilled)
        return cache->draw(*geometry);
    // Ring edges where the run meets the ends.
    const auto atEnd = [&](const AcGePoint3d& p) { return p.isEqualTo(start) || p.isEqualTo(end) ? 1 : 0; };
    for (int i = 0; i < pieceCount; ++i) {
        const AcGePoint3d& a = path.pieces[2 * i];
        const AcGePoint3d& b = path.pieces[2 * i + 1];
        // The inner radii are 0 because this is only the outer skin; the ring faces between rIn
        // and rOut are added at the two ends below.
        if (!a.isEqualTo(b))
            drawRohr(cache, draw, view, a, b, rOut, segments, step, 0.0, 0.0, atEnd(a), atEnd(b));
    }
    for (int k = 0; k < bendCount; ++k) {
        RunBend bend;
        if (!runBend(path, k, bend))
            continue;
        int arcCount = 0;
        double arcStep = 0.0;
        stream.calcSegments(bend.centre, bend.radius, bend.sweep, arcCount, arcStep);
        drawRohrBogen(cache, draw, view, bend.first, bend.centre, bend.normal, bend.sweep, rOut, arcCount, arcStep,
                      segments, step, 0, atEnd(bend.first), atEnd(bend.last));
    }
    drawRingScheibe(cache, draw, start, rIn, rOut, u, view, segments, false, false, false);
    drawRingScheibe(cache, draw, end, rIn, rOut, pipe->getAnschlussAt(1)->getNormal().normal(), view, segments, false,
                    false, false);
    // The section at the front clipping plane, looking along a straight piece.
    bool frontClip = false, backClip = false;
    AcGePlane front, back;
    // Needs a viewport and an active front plane; the back plane is fetched along with it but not
    // used.
    if (stream.viewportDraw() == nullptr || !getClipPlanes(draw, frontClip, front, backClip, back) || !frontClip)
        return true;
    for (int i = 0; i < pieceCount; ++i) {
        const AcGePoint3d& a = path.pieces[2 * i];
        const AcGePoint3d& b = path.pieces[2 * i + 1];
        AcGePoint3d crossing;
        // The bound accepts |cos| from 0.96, about 16 degrees off the view either way: 0.97
        // passes, 0.95 does not. The line segment ends at a and b, so a plane beyond the piece
        // gives no circle.
        if (!a.isEqualTo(b) && std::fabs(std::fabs(view.dotProduct((b - a).normal())) - 1.0) <= 0.04 &&
            AcGeLineSeg3d(a, b).intersectWith(front, crossing))
            qenGeoCache::circle(cache, *geometry, crossing, rOut, front.normal());
    }
    return true;
}

AcGeVector3d qenInsulationGripAxis(const qenDbFlexRohr& pipe) { return pipe.richtVecFirstAns(); }

Acad::ErrorStatus qenDbFlexRohrInsulationDispRep::getGripPoints(const AcDbEntity* entity, AcDbGripDataPtrArray& grips,
                                                               double /*curViewUnitSize*/, int /*gripSize*/,
                                                               const AcGeVector3d& curViewDir, int /*bitFlags*/) const
{
    // Only the view direction is passed on; the view unit size, grip size and flags have no
    // influence on the grip.
    return qenPipeInsulationGrip<qenDbFlexRohr, qenDbFlexRohrInsulationDispRep>::getGripPoints(entity, grips,
                                                                                               curViewDir);
}

Acad::ErrorStatus qenDbFlexRohrInsulationDispRep::moveGripPointsAt(AcDbEntity* entity,
                                                                   const AcDbVoidPtrArray& gripAppData,
                                                                   const AcGeVector3d& offset, int /*bitFlags*/)
{
    return qenPipeInsulationGrip<qenDbFlexRohr, qenDbFlexRohrInsulationDispRep>::moveGripPointsAt(entity, gripAppData,
                                                                                                  offset);
}
