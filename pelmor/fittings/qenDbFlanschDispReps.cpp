/*
 * Draws the flange as axis, reference edge, single line and body; each draw fetches the flange
 * first and answers false when there is none. The body chooses between the single line, solids for
 * explode and hidden-line views, the catalogue's block, and faceted surfaces. Solids and surfaces
 * both take their scaled dimensions from Sections and walk a point from A towards E, advancing it
 * section by section. Surfaces go through a geometry cache where one is available, so an unchanged
 * view can be replayed instead of rebuilt.
 */
#include "pelmor/fittings/qenDbFlanschDispReps.h"

#include "pelmor/connect/PipeSolidBuilders.h"
#include "pelmor/display/qenPipeBlockDraw.h"
#include "pelmor/display/qenPipeDispRepDefine.h"
#include "pelmor/display/qenPipeDispTraits.h"
#include "pelmor/display/qenPipeDisplayHelpers.h"
#include "pelmor/display/qenPipeSolids.h"
#include "pelmor/fittings/qenDbFlansch.h"
#include "pelmor/partsdata/qenDbEndbauteilDataDict.h"

#include "corvex/display/QenStreamAcad.h"
#include "corvex/display/qenDrawRohr.h"
#include "corvex/display/qenDrawRotFace.h"
#include "corvex/display/qenGeoCache.h"
#include "corvex/display/qenVpDispCfg.h"
#include "corvex/framework/QenAnschluss.h"

#include <acad/AcDb3dSolid.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcGiCommonDraw.h>
#include <acad/AcGiGeometry.h>

#include <cmath>

#define N kPelmorPipeSystems

PELMOR_PIPE_DISP_REP_BODY(qenDbFlanschAxisDispRep, L"QEN_FlanschAXIS_DISPREP", N, qenDbFlansch)
PELMOR_PIPE_DISP_REP_BODY(qenDbFlanschBezugDispRep, L"QEN_ROHRBEZUG_DISPREP", N, qenDbFlansch)
PELMOR_PIPE_DISP_REP_BODY(qenDbFlanschBodyDispRep, L"QEN_FlanschBODY_DISPREP", N, qenDbFlansch)
PELMOR_PIPE_DISP_REP_BODY(qenDbFlanschSingleLineDispRep, L"QEN_FlanschSingleLine_DISPREP", N, qenDbFlansch)

#undef N

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTiny = 1e-10;

qenDbFlansch* flangeOf(const QenStreamAcad& stream) { return qenDrawnPart<qenDbFlansch>(stream); }

bool drawsSingleLine(const QenStreamAcad& stream, const qenDbFlansch& flange)
{
    // Axis and body both ask here, by the DN of connection 0, so the axis vanishes exactly when
    // the body turns into a single line.
    return qenDrawsSingleLine(stream, flange.getAnschluss(0)->getDn());
}

// The record's sections in drawing units; a section is present when its length (in millimetres,
// the socket's in drawing units) is not 0.
struct Sections {
    double d2 = 0.0;  // D/2
    double r[7] = {};
    double l[7] = {};
    bool on[7] = {};
    int holes = 0;
    double holeRadius = 0.0, boltCircle = 0.0;

    Sections(const qenDbFlanschDataDictRecord& record, double f)
        : d2(record.outerRadius * f), holes(record.holeCount), holeRadius(record.holeRadius * f),
          boltCircle(record.boltCircleRadius * f)
    {
        // Slot 0 stays empty so that an index equals the record's section number. Slot 5 is the
        // neck with the pipe's outer radius, slot 6 the socket at E; both arrays must keep the
        // same order.
        const double radii[7] = {0.0, record.section1Radius, record.section2Radius, record.section3Radius,
                                 record.section4Radius, record.outerRadius, record.socketRadiusE};
        const double lengths[7] = {0.0, record.section1Length, record.section2Length, record.section3Length,
                                   record.section4Length, record.neckLength, record.insertionDepthE};
        for (int i = 1; i < 7; ++i) {
            r[i] = radii[i] * f;
            l[i] = lengths[i] * f;
            on[i] = std::fabs(i == 6 ? l[i] : lengths[i]) > kTiny;
        }
    }
};

// One solid refilled per present section and drawn; a section the host cannot build is left out.
void drawSectionSolids(QenStreamAcad& stream, const qenDbFlansch& flange, const Sections& s)
{
    AcGiCommonDraw* draw = stream.commonDraw();
    const AcGeVector3d a = flange.achsVec();
    AcGePoint3d p = flange.startpoint();
    AcDb3dSolid solid;
    auto cylinder = [&](const AcGePoint3d& from, double length, double radius) {
        // A failed build draws nothing, but the callers advance p regardless, so the later
        // sections keep their place.
        if (createCylinderSolid(solid, from, from + a * length, radius))
            drawPipeSolid(draw, &solid);
    };
    const bool collar = s.on[2];
    for (int i : {1, 2})
        if (s.on[i]) {
            cylinder(p, s.l[i], s.r[i]);
            p += a * s.l[i];
        }
    if (s.on[3]) {
        cylinder(p, s.l[3], s.r[3]);
        // With a collar the plate sits loose around the part: the collar's radius is continued
        // through the plate and p is not advanced, so the next section starts at the plate's
        // front. Without a collar the plate takes up length of its own.
        if (collar)
            cylinder(p, s.l[3], s.r[2]);
        else
            p += a * s.l[3];
    }
    if (s.on[4]) {
        // The taper runs from section 4's radius at the plate side to D/2, where the neck
        // continues.
        if (createFrustumSolid(solid, p, p + a * s.l[4], a, s.r[4], s.d2))
            drawPipeSolid(draw, &solid);
        p += a * s.l[4];
    }
    if (s.on[5]) {
        cylinder(p, s.l[5], s.d2);
        p += a * s.l[5];
    }
    if (s.on[6])
        cylinder(p, s.l[6], s.r[6]);
}

}  // namespace

// --- axis --------------------------------------------------------------------------------------

bool qenDbFlanschAxisDispRep::draw(QenStreamAcad& stream, QenDispRepTData&)
{
    qenDbFlansch* flange = flangeOf(stream);
    if (flange == nullptr)
        return false;
    // True with nothing drawn: the single line already stands for the axis.
    if (drawsSingleLine(stream, *flange))
        return true;
    setAxisSubEntityTraits(stream);
    const AcGeVector3d v = qenViewDirection(stream);
    const double f = flange->objZeinh();
    double lift = 0.0;
    if (stream.m_regenType != kAcGiForExplode) {
        const double s = std::fabs(std::sin(flange->achsVec().angleTo(v)));
        // The line is moved towards the viewer so that the body does not cover it. Across the axis
        // (s = 1) a radius of 100 gives a lift of 110, at 30 degrees (s = 0.5) it gives 220,
        // before the unit factor. Looking almost along the axis the division would grow without
        // bound, so the plain radius is used. An exploded axis gets no lift and keeps its true
        // position.
        lift = s <= 0.1 ? flange->maxRadius() * f : flange->maxRadius() / s * 1.1 * f;
    }
    static AcGePoint3d points[2];
    points[0] = flange->startpoint() + v * lift;
    points[1] = flange->endpoint() + v * lift;
    stream.polyline(2, points);
    return true;
}

// --- reference edge ----------------------------------------------------------------------------

bool qenDbFlanschBezugDispRep::draw(QenStreamAcad& stream, QenDispRepTData&)
{
    qenDbFlansch* flange = flangeOf(stream);
    if (flange == nullptr)
        return false;
    // These cases count as handled, so the answer is true although no edge is drawn.
    if (stream.m_regenType == kAcGiShadedDisplay || stream.m_regenType == kAcGiForExplode ||
        flange->getBauteilBezugAt(0) == eMitteMitte)
        return true;
    setBezugSubEntityTraits(stream);
    static AcGePoint3d points[2];
    points[0] = flange->getBezugPointAt(0);
    points[1] = flange->getBezugPointAt(1);
    stream.polyline(2, points);
    return true;
}

// --- single line -------------------------------------------------------------------------------

bool qenDbFlanschSingleLineDispRep::draw(QenStreamAcad& stream, QenDispRepTData&)
{
    qenDbFlansch* flange = flangeOf(stream);
    if (flange == nullptr)
        return false;
    double plate = 0.0;
    {
        // The block limits the record's open time to reading the plate radius; nothing is drawn
        // while it is open.
        AcDbObjectPointer<qenDbFlanschDataDictRecord> record(flange->getPartRecId(), AcDb::kForRead);
        if (record.openStatus() != Acad::eOk)
            return false;
        plate = record->section3Radius * flange->objZeinh();
    }
    setSingleLineSubEntityTraits(flange, stream);
    static AcGePoint3d points[2];
    points[0] = flange->startpoint();
    points[1] = flange->endpoint();
    stream.polyline(2, points);
    // The plate's stroke crosses the line a third of the way from A: for a flange from 0 to 90 it
    // stands at 30.
    const AcGePoint3d m = points[0] + (points[1] - points[0]) / 3.0;
    AcGeVector3d p;
    // The stroke's direction depends on the view, so it has to be computed for each draw. It
    // reaches one plate radius to either side, 220 in all for a radius of 110.
    perpVectorTowards(p, flange->achsVec(), qenViewDirection(stream));
    points[0] = m + p * plate;
    points[1] = m - p * plate;
    stream.polyline(2, points);
    return true;
}

// --- body --------------------------------------------------------------------------------------

bool qenDbFlanschBodyDispRep::draw(QenStreamAcad& stream, QenDispRepTData& data)
{
    qenDbFlansch* flange = flangeOf(stream);
    if (flange == nullptr)
        return false;
    if (drawsSingleLine(stream, *flange)) {
        qenDbFlanschSingleLineDispRep singleLine;
        // The single line's answer is passed on, so a record that does not open gives false here
        // as well.
        return singleLine.draw(stream, data);
    }
    const int mode = qenPartDisplayMode(stream);
    AcDbObjectPointer<qenDbFlanschDataDictRecord> record(flange->getPartRecId(), AcDb::kForRead);
    if (record.openStatus() != Acad::eOk)
        return false;
    const double f = flange->objZeinh();
    const AcGePoint3d start = flange->startpoint();
    int n = 0;
    double step = 0.0;
    const qenVpDispCfg* cfg = stream.vpDispCfg();
    // A fixed segment count from the viewport settings goes before any computed one; 8 segments
    // give a step of 2 pi / 8, about 0.785. Otherwise the count follows from the radius, through
    // the settings where there are any and through the stream where there are none.
    if (cfg != nullptr && cfg->isSegmentRestrictionActive() != 0 && cfg->getRestrictedSegments() > 0) {
        n = cfg->getRestrictedSegments();
        step = 2.0 * kPi / n;
    } else if (cfg != nullptr) {
        n = cfg->calcSegmentsInCircle(flange->objectId(), stream.deviation(kAcGiMaxDevForFacet, start),
                                      flange->radius() * f, step);
    } else {
        stream.calcSegments(start, flange->radius() * f, n, step);
    }
    setBodySubEntityTraits(flange, stream);
    const Sections s(*record, f);
    // Solids replace the surfaces for explode and hidden line, except in detailed mode with a
    // block: that case passes on to the block further down.
    if ((stream.m_regenType == kAcGiForExplode || stream.m_bHlrActive) &&
        (mode != eBauteilDetailliert || record->getBlockId().isNull())) {
        drawSectionSolids(stream, *flange, s);
        return true;
    }
    AcGiCommonDraw* draw = stream.commonDraw();
    // Without a geometry target or with no segments there is nothing to draw, which is not treated
    // as a failure.
    if (draw == nullptr || draw->rawGeometry() == nullptr || n < 1)
        return true;
    const AcGeVector3d v = qenViewDirection(stream);
    // The cache is looked up by mode, segment count and view direction, since the facets and
    // outlines depend on them. Hidden-line drawing goes without it. An unfilled cache is handed to
    // the drawing helpers below.
    qenGeoCache* cache = stream.m_bHlrActive ? nullptr : flange->getGeoCacheFor(desc(), mode, n, v, 0);
    if (cache != nullptr && cache->m_bFilled)
        return cache->draw(*draw->rawGeometry());
    if (mode == eBauteilDetailliert) {
        // The opened block has to be closed here, also when the transform fails and nothing is
        // drawn. If it does not open, the sections below are drawn instead.
        if (AcDbBlockTableRecord* block = record->getBtr(AcDb::kForRead)) {
            AcGeMatrix3d xform;
            if (flange->getCompoundObjectTransform(xform) == Acad::eOk)
                drawBlockContents(flange, block, xform, draw, stream.m_bHlrActive);
            block->close();
            return true;
        }
    }
    const AcGeVector3d a = flange->achsVec();
    const double none = 0.0;
    auto cylinder = [&](const AcGePoint3d& from, double length, double radius) {
        drawRohr(cache, draw, v, from, from + a * length, radius, n, step, none, none, 1, 1);
    };
    auto ring = [&](const AcGePoint3d& at, double inner, double outer) {
        drawRingScheibe(cache, draw, at, inner, outer, a, v, n, false, true, true);
    };
    AcGePoint3d p = start;
    const bool collar = s.on[2];
    if (mode != eBauteilDetailliert) {
        // The simple form merges sections 1 to 3 into one disc of the plate's radius, closed by a
        // ring on each face.
        const double w = s.l[1] + s.l[2] + s.l[3];
        ring(p, s.d2, s.r[3]);
        cylinder(p, w, s.r[3]);
        ring(p + a * w, s.d2, s.r[3]);
        p += a * w;
        // A collar's plate takes up no length of its own in the detailed form, so its length is
        // taken off again here. With lengths 3, 10, 20, 0 and 60 the disc is 33 and the rest 60 -
        // 20 = 40, which ends at 73, as the detailed 3 + 10 + 60 does.
        cylinder(p, collar ? s.l[4] + s.l[5] - s.l[3] : s.l[4] + s.l[5], s.d2);
        return true;
    }
    if (s.on[1]) {
        // Only the front face is closed here; the step at the back is covered by the next
        // section's ring, which starts at this radius.
        ring(p, s.d2, s.r[1]);
        cylinder(p, s.l[1], s.r[1]);
        p += a * s.l[1];
    }
    if (collar) {
        ring(p, s.r[1], s.r[2]);
        cylinder(p, s.l[2], s.r[2]);
        ring(p, s.r[4], s.r[2]);
        p += a * s.l[2];
    }
    if (s.on[3]) {
        cylinder(p, s.l[3], s.r[3]);
        if (s.holes > 0) {
            const double b = 2.0 * kPi / s.holes;
            AcGeVector3d u = flange->normal();
            // The first hole lies half a pitch off the normal, so the holes straddle it: 8 holes
            // have a pitch of 45 degrees and stand at 22.5, 67.5 and so on. They are drawn as
            // cylinder walls only; the plate's rings are not cut.
            u.rotateBy(b / 2.0, a);
            for (int i = 0; i < s.holes; ++i) {
                cylinder(p + u * s.boltCircle, s.l[3], s.holeRadius);
                u.rotateBy(b, a);
            }
        }
        // As with the solids, p stays at the plate's front when there is a collar, and the taper
        // or neck then starts inside the plate.
        if (collar) {
            cylinder(p, s.l[3], s.r[2]);
            ring(p, s.r[2], s.r[3]);
            ring(p + a * s.l[3], s.r[4], s.r[3]);
        } else {
            ring(p, s.r[1], s.r[3]);
            ring(p + a * s.l[3], s.r[4], s.r[3]);
            p += a * s.l[3];
        }
    }
    if (s.on[4]) {
        drawCone(cache, draw, v, p, p + a * s.l[4], a, s.r[4], s.d2, n, step);
        p += a * s.l[4];
    }
    if (s.on[5]) {
        cylinder(p, s.l[5], s.d2);
        p += a * s.l[5];
    }
    if (s.on[6]) {
        // The socket is wider than the pipe, so both its ends are closed down to D/2. As the last
        // section it does not advance p.
        ring(p, s.d2, s.r[6]);
        cylinder(p, s.l[6], s.r[6]);
        ring(p + a * s.l[6], s.d2, s.r[6]);
    }
    return true;
}
