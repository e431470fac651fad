/*
 * Draws the end part in separate representations for axis, reference edge, insulation and body.
 * Each fetches the part from the stream, opens its catalogue record where sizes are needed and
 * scales them by the part's unit factor. A draw answers false when the part or record is not
 * available, and true also when there is deliberately nothing to show. Insulation and body try a
 * solid first for exploding and hidden-line output, then fall back to faces, which go through a
 * geometry cache. The cap's outline is built by one shared function for both solid and faces.
 */
#include "pelmor/fittings/qenDbEndbauteilDispReps.h"

#include "pelmor/display/qenPipeBlockDraw.h"
#include "pelmor/display/qenPipeDispRepDefine.h"
#include "pelmor/display/qenPipeDispTraits.h"
#include "pelmor/display/qenPipeDisplayHelpers.h"
#include "pelmor/display/qenPipeSolids.h"
#include "pelmor/fittings/qenDbEndbauteil.h"
#include "pelmor/partsdata/qenDbEndbauteilDataDict.h"

#include "corvex/display/QenStreamAcad.h"
#include "corvex/display/qenDrawRohr.h"
#include "corvex/display/qenDrawRotFace.h"
#include "corvex/display/qenGeoCache.h"
#include "corvex/display/qenVpDispCfg.h"
#include "corvex/framework/QenAnschluss.h"

#include <acad/AcDb3dPolyline.h>
#include <acad/AcDb3dSolid.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbRevolveOptions.h>
#include <acad/AcGiCommonDraw.h>
#include <acad/AcGiGeometry.h>

#include <cmath>
#include <memory>

// Limited to the five definitions below and undefined right after them, since a one-letter macro
// would replace any later N in this source.
#define N kPelmorPipeSystems

PELMOR_PIPE_DISP_REP_BODY(qenDbEndbauteilAxisDispRep, L"QEN_EndbauteilAXIS_DISPREP", N, qenDbEndbauteil)
PELMOR_PIPE_DISP_REP_BODY(qenDbEndbauteilBezugDispRep, L"QEN_ROHRBEZUG_DISPREP", N, qenDbEndbauteil)
PELMOR_PIPE_DISP_REP_BODY(qenDbEndbauteilBodyDispRep, L"QEN_EndbauteilBODY_DISPREP", N, qenDbEndbauteil)
PELMOR_PIPE_DISP_REP_BODY(qenDbEndbauteilInsulationDispRep, L"QEN_EndbauteilINSULATION_DISPREP", N, qenDbEndbauteil)
PELMOR_PIPE_DISP_REP_BODY(qenDbEndbauteilSingleLineDispRep, L"QEN_Endbauteil_SINGLE_LINE_DISPREP", N, qenDbEndbauteil)

#undef N

namespace {

constexpr double kPi = 3.14159265358979323846;
// Catalogue lengths at or below this count as zero, so rounding residue creates no faces.
constexpr double kTiny = 1e-10;

qenDbEndbauteil* partOf(const QenStreamAcad& stream) { return qenDrawnPart<qenDbEndbauteil>(stream); }

// The comparison is strict, so a part exactly at the limit keeps its full drawing. Without a
// viewport configuration no part counts as small.
bool belowSingleLineSize(const QenStreamAcad& stream, double size)
{
    const qenVpDispCfg* cfg = stream.vpDispCfg();
    return cfg != nullptr && cfg->is1StrichFuerKleineDimensionen() != 0 && size < cfg->getMaxMMFuerEinStrich();
}

// The length L of the record by kind (0 for another kind).
double lengthOf(const qenDbEndbauteilDataDictRecord& record, int kind)
{
    switch (kind) {
    case eCap:
    case eFlatCap: return record.length;
    // A blind flange is as long as its two stacked discs, for example 20 + 3 = 23; its length
    // field is not used.
    case eBlindFlange: return record.disc1Thickness + record.disc2Thickness;
    default: return 0.0;
    }
}

// In these two cases the callers try real solids before they draw faces.
bool drawsSolids(const QenStreamAcad& stream) { return stream.m_regenType == kAcGiForExplode || stream.m_bHlrActive; }

}  // namespace

// --- axis --------------------------------------------------------------------------------------

bool qenDbEndbauteilAxisDispRep::draw(QenStreamAcad& stream, QenDispRepTData&)
{
    qenDbEndbauteil* part = partOf(stream);
    if (part == nullptr)
        return false;
    if (qenPartDisplayMode(stream) == eBauteilEinStrich || belowSingleLineSize(stream, part->getAnschluss(0)->getDn()))
        return true;
    const double f = part->objZeinh();
    const AcGeVector3d a = part->achsVec();
    AcGePoint3d end = part->startpoint();
    {
        AcDbObjectPointer<qenDbEndbauteilDataDictRecord> record(part->getPartRecId(), AcDb::kForRead);
        if (record.openStatus() != Acad::eOk)
            return false;
        // The end is taken from the record by kind, so the axis of a blind flange covers both
        // discs. The block closes the record before anything is drawn.
        end += a * lengthOf(*record, part->endbauteilTyp()) * f;
    }
    setAxisSubEntityTraits(stream);
    const AcGeVector3d v = qenViewDirection(stream);
    // The line is shifted along the view direction so that the body does not cover it. At 30
    // degrees to the axis a radius of 50 needs 50 / 0.5 * 1.1 = 110, and the factor below makes it
    // 121. Looking almost along the axis, the division would grow without bound, so the plain
    // radius is used. Exploding keeps the line on the true axis.
    double lift = 0.0;
    if (stream.m_regenType != kAcGiForExplode) {
        const double s = std::fabs(std::sin(a.angleTo(v)));
        lift = s <= 0.1 ? part->radius() * f : part->radius() / s * f * 1.1;
    }
    static AcGePoint3d points[2];
    points[0] = part->startpoint() + v * lift * 1.1;
    points[1] = end + v * lift * 1.1;
    stream.polyline(2, points);
    return true;
}

// --- reference edge ----------------------------------------------------------------------------

bool qenDbEndbauteilBezugDispRep::draw(QenStreamAcad& stream, QenDispRepTData&)
{
    qenDbEndbauteil* part = partOf(stream);
    if (part == nullptr)
        return false;
    // Shaded and exploded output leave the edge out, and so does the eMitteMitte reference.
    if (stream.m_regenType == kAcGiShadedDisplay || stream.m_regenType == kAcGiForExplode ||
        part->getBauteilBezugAt(0) == eMitteMitte)
        return true;
    setBezugSubEntityTraits(stream);
    double length = 0.0;
    {
        AcDbObjectPointer<qenDbEndbauteilDataDictRecord> record(part->getPartRecId(), AcDb::kForRead);
        if (record.openStatus() != Acad::eOk)
            return false;
        length = lengthOf(*record, part->endbauteilTyp()) * part->objZeinh();
    }
    static AcGePoint3d points[2];
    points[0] = part->getBezugPointAt(0);
    // The edge runs parallel to the axis from the reference point, over the same length as the
    // drawn axis.
    points[1] = points[0] + part->achsVec() * length;
    stream.polyline(2, points);
    return true;
}

// --- insulation --------------------------------------------------------------------------------

bool qenDbEndbauteilInsulationDispRep::draw(QenStreamAcad& stream, QenDispRepTData&)
{
    qenDbEndbauteil* part = partOf(stream);
    if (part == nullptr)
        return false;
    if (!part->hasInsulation())
        return true;
    setInsulationSubEntityTraits(part, stream);
    AcDbObjectPointer<qenDbEndbauteilDataDictRecord> record(part->getPartRecId(), AcDb::kForRead);
    if (record.openStatus() != Acad::eOk)
        return false;
    const double f = part->objZeinh();
    // The insulation lies on the part's radius: a radius of 57 with a thickness of 30 gives 57
    // inside and 87 outside, before scaling.
    const double ro = (part->isostaerke() + part->radius()) * f, ri = part->radius() * f;
    const double length = lengthOf(*record, part->endbauteilTyp()) * f;
    record.close();
    const AcGePoint3d start = part->startpoint();
    const AcGeVector3d a = part->achsVec();
    AcGiCommonDraw* draw = stream.commonDraw();
    if (drawsSolids(stream)) {
        // When no solid comes back, control drops through to the faces below, so the insulation is
        // still drawn.
        if (std::unique_ptr<AcDb3dSolid> solid = pipeCylinder(start, part->eingangVec() * length, ro)) {
            drawPipeSolid(draw, solid.get());
            return true;
        }
    }
    if (draw == nullptr || draw->rawGeometry() == nullptr)
        return true;
    int n = 0;
    double step = 0.0;
    stream.calcSegments(start, ro, n, step);
    const AcGeVector3d v = qenViewDirection(stream);
    // The cache is requested for mode, segment count and view direction, because the faces depend
    // on them. A filled one is replayed without new calculation; a null one only means drawing
    // directly.
    qenGeoCache* cache = part->getGeoCacheFor(desc(), qenPartDisplayMode(stream), n, v, 0);
    if (cache != nullptr && cache->m_bFilled)
        return cache->draw(*draw->rawGeometry());
    const double none = 0.0;
    drawRohr(cache, draw, v, start, start + a * length, ro, n, step, none, none, 1, 1);
    // The ring closes the sleeve at the far end between the part's radius and the outer radius.
    drawRingScheibe(cache, draw, start + a * length, ri, ro, a, v, n, false, true, true);
    return true;
}

Acad::ErrorStatus qenDbEndbauteilInsulationDispRep::getGripPoints(const AcDbEntity*, AcDbGripDataPtrArray&, double,
                                                                  int, const AcGeVector3d&, int) const
{
    // Success with an untouched list means the insulation adds no grips of its own.
    return Acad::eOk;
}

Acad::ErrorStatus qenDbEndbauteilInsulationDispRep::moveGripPointsAt(AcDbEntity*, const AcDbVoidPtrArray&,
                                                                     const AcGeVector3d&, int)
{
    return Acad::eOk;
}

// --- single line -------------------------------------------------------------------------------

bool qenDbEndbauteilSingleLineDispRep::draw(QenStreamAcad&, QenDispRepTData&) { return false; }

// --- cap profile -------------------------------------------------------------------------------

void qenBuildCapProfile(QenStreamAcad& stream, const qenDbEndbauteil& part, const qenDbEndbauteilDataDictRecord& record,
                        const AcGeVector3d& view, bool solid, qenCapProfile& out)
{
    // The reset comes before the checks, so an early return leaves an empty profile. The callers
    // recognise it by fewer than two points.
    out = qenCapProfile();
    const double f = part.objZeinh();
    const double R = record.crownRadius, Ro = record.outerRadius, H = record.length, h1 = record.straightFlangeHeight;
    const double s = record.wallThickness, r = record.knuckleRadius;
    // Without height, or with a crown narrower than the cap, there is no profile to revolve.
    if (std::fabs(H + h1) <= kTiny || !(R >= Ro) || !(R > 0.0))
        return;
    // The crown is a sphere of radius R, and l is the distance from its centre to the plane where
    // it is as wide as the cap. R = 100 and Ro = 60 give l = 80 and a crown 20 high; with H = 50 a
    // straight part of t = 30 remains.
    const double l = std::sqrt(R * R - Ro * Ro);
    double t = H - (R - l);
    const double diff = t - h1;
    double alpha = std::asin(Ro / R);
    double u = 0.0, k = 0.0;
    // If more than 2 is left above the straight flange, a knuckle arc fills the gap; a smaller
    // rest stays in the straight part. Continuing with h1 = 25: diff = 5, alpha = 36.87 degrees, g
    // = 26.57, so u = 5 / 0.5 = 10 and k = 53.13. The crown's sweep shrinks by asin(0.05) to about
    // 34 degrees. The min keeps asin within its range when diff exceeds R.
    if (diff > 2.0) {
        t = h1;
        const double g = (kPi / 2.0 - alpha) / 2.0;
        u = diff / std::tan(g);
        k = 2.0 * g;
        alpha -= std::asin(std::min(1.0, diff / R));
    }
    const QenAnschluss* c = part.getAnschluss(0);
    AcGeVector3d x = c->getXVec(), y = c->getYVec();
    const AcGeVector3d nrm = c->getNormal();
    if (!solid) {
        // Seen from the side, the profile is turned square to the view so that it forms the
        // outline. y must be the normal crossed with x, because only then do positive steps in
        // turn lead into the cap. The solid ignores the view, since its shape must not depend on
        // it.
        if (view.isPerpendicularTo(nrm)) {
            x = nrm.crossProduct(view).normal();
            y = nrm.crossProduct(x);
            out.across = true;
        } else if (view.isParallelTo(nrm)) {
            // Looking along the normal, the straight side shrinks to a single point, so its first
            // point is left out below.
            out.axial = true;
        }
    }
    const AcGePoint3d start = part.startpoint();
    const AcGePoint3d p0 = start + x * Ro * f;
    if (!out.axial)
        out.points.append(p0);
    out.points.append(p0 - nrm * t * f);
    // Each step rotates a copy of the last point around y and appends it, so an arc continues
    // where the previous piece ended. This needs at least one point in the list, which the append
    // above provides.
    auto turn = [&](double radius, double sweep, const AcGePoint3d& centre) {
        int segments = 0;
        double step = 0.0;
        stream.calcSegments(start, radius * f, sweep, segments, step);
        for (int i = 0; i < segments; ++i) {
            AcGePoint3d next = out.points.last();
            out.points.append(next.rotateBy(step, y, centre));
        }
    };
    if (std::fabs(u) > kTiny) {
        out.hasKnuckle = true;
        // For the faces the knuckle centre lies u inside the outer radius. In the example that is
        // 50 from the axis at height 25, and the arc ends 56 from the axis at height 33.
        turn(u, k, start + x * ((solid ? Ro - r : Ro - u) * f) - nrm * t * f);
    }
    // The crown's centre lies on the axis at height H - R, in the example at -50 for the faces.
    // Sweeping the last point by 34 degrees brings it to the axis at a height of about 50, the
    // cap's full length.
    turn(R, alpha, start - nrm * ((solid ? H - R - s : H - R) * f));
}

// --- body --------------------------------------------------------------------------------------

namespace {

// The cap's profile revolved into a solid (the profile without its last point, spline-fitted);
// false when the profile is empty or the host cannot revolve it.
bool drawCapSolid(QenStreamAcad& stream, const qenDbEndbauteil& part, const qenDbEndbauteilDataDictRecord& record)
{
    qenCapProfile profile;
    qenBuildCapProfile(stream, part, record, qenViewDirection(stream), true, profile);
    // A false here or after the revolve is no error for the body: its draw goes on with faces.
    if (profile.points.length() < 2)
        return false;
    AcGePoint3dArray vertices;
    for (int i = 0; i + 1 < profile.points.length(); ++i)
        vertices.append(profile.points[i]);
    AcDb3dPolyline polyline(AcDb::k3dSimplePoly, vertices, false);
    polyline.splineFit();
    // Polyline and solid live only for this draw and are not added to the drawing.
    AcDb3dSolid solid;
    AcDbRevolveOptions options;
    if (solid.createRevolvedSolid(&polyline, part.startpoint(), part.eingangVec(), 2.0 * kPi, 0.0, options) !=
        Acad::eOk)
        return false;
    drawPipeSolid(stream.commonDraw(), &solid);
    return true;
}

}  // namespace

bool qenDbEndbauteilBodyDispRep::draw(QenStreamAcad& stream, QenDispRepTData& data)
{
    qenDbEndbauteil* part = partOf(stream);
    if (part == nullptr)
        return false;
    int mode = qenPartDisplayMode(stream);
    if (mode == eBauteilEinStrich || belowSingleLineSize(stream, part->getAnschluss(0)->getDurchmesser())) {
        // The single-line representation answers false, so the part continues in simplified mode,
        // without a catalogue block and without the detailed faces.
        qenDbEndbauteilSingleLineDispRep singleLine;
        if (singleLine.draw(stream, data))
            return true;
        mode = eBauteilVereinfacht;
    }
    AcDbObjectPointer<qenDbEndbauteilDataDictRecord> record(part->getPartRecId(), AcDb::kForRead);
    if (record.openStatus() != Acad::eOk)
        return false;
    setBodySubEntityTraits(part, stream);
    const int kind = part->endbauteilTyp();
    // Only caps are revolved. In detailed mode a cap with a catalogue block skips this, because
    // the block is drawn further down instead.
    if (drawsSolids(stream) && (mode != eBauteilDetailliert || record->getBlockId().isNull()) && kind == eCap &&
        drawCapSolid(stream, *part, *record))
        return true;

    AcGiCommonDraw* draw = stream.commonDraw();
    if (draw == nullptr || draw->rawGeometry() == nullptr)
        return true;
    const double f = part->objZeinh();
    const AcGePoint3d start = part->startpoint();
    const AcGeVector3d a = part->achsVec();
    const AcGeVector3d v = qenViewDirection(stream);
    const double rp = part->radius() * f;
    int n = 0;
    double step = 0.0;
    stream.calcSegments(start, rp, n, step);
    // Hidden-line output bypasses the cache and generates the faces anew.
    qenGeoCache* cache = stream.m_bHlrActive ? nullptr : part->getGeoCacheFor(desc(), mode, n, v, 0);
    if (cache != nullptr && cache->m_bFilled)
        return cache->draw(*draw->rawGeometry());

    // A catalogue block replaces the generated faces completely and is drawn without the cache. It
    // was opened for reading, so it must be closed even when the transform fails and nothing is
    // drawn.
    AcDbBlockTableRecord* block = mode == eBauteilDetailliert ? record->getBtr(AcDb::kForRead) : nullptr;
    if (block != nullptr) {
        AcGeMatrix3d xform;
        if (part->getCompoundObjectTransform(xform) == Acad::eOk)
            drawBlockContents(part, block, xform, draw, stream.m_bHlrActive);
        block->close();
        return true;
    }
    const double depth = record->insertionDepth * f;
    // The socket extends against the axis, away from the body: a depth of 20 with a socket
    // diameter of 120 gives a piece 20 long with an outer radius of 60.
    if (depth > 0.0)
        drawRohrStueck(cache, start, -a, depth, rp, record->socketOuterDiameter / 2.0 * f, draw, v, n, step);

    AcGePoint3d e = start;
    const double none = 0.0;
    switch (kind) {
    case eCap: {
        qenCapProfile profile;
        qenBuildCapProfile(stream, *part, *record, v, false, profile);
        const double ro = record->outerRadius * f;
        // Without a usable profile the cap is shown as a flat disc at the connection. Otherwise
        // the profile is turned around the axis in n steps, with 24 segments 15 degrees each.
        if (std::fabs(record->length + record->straightFlangeHeight) <= kTiny || profile.points.length() < 2)
            drawRingScheibe(cache, draw, start, 0.0, ro, a, v, n, false, true, true);
        else
            drawRotFace(cache, draw, start, a, 2.0 * kPi / n, n, profile.points, profile.across ? 2 : 8, false);
        const double s = record->wallThickness;
        const double d = part->getAnschluss(0)->getDurchmesser();
        // The wall's cut face is drawn when the end is free, sits in a socket or has a thick wall:
        // 10 / 60 = 0.167 exceeds the limit, 5 / 114 = 0.044 does not. Testing d first avoids
        // dividing by zero. The ring lies at the outer end of the socket.
        if (mode == eBauteilDetailliert && s > 0.0 &&
            (part->getAnschluss(0)->isFree() || (d > 0.0 && s / d > 0.15) || record->insertionDepth > 0.0))
            drawRingScheibe(cache, draw, start - a * depth, (part->radius() - s) * f, rp, a, v, n, false, true, true);
        break;
    }
    case eFlatCap: {
        const double ro = record->outerRadius * f;
        const AcGePoint3d far = e + a * record->length * f;
        // A shell and two full discs close the flat cap on both sides, each disc facing outwards.
        drawRohr(cache, draw, v, e, far, ro, n, step, none, none, 1, 1);
        drawRingScheibe(cache, draw, e, 0.0, ro, -a, v, n, false, true, true);
        drawRingScheibe(cache, draw, far, 0.0, ro, a, v, n, false, true, true);
        break;
    }
    case eBlindFlange:
        // Outside detailed mode a blind flange shows no discs, at most its socket piece.
        if (mode != eBauteilDetailliert)
            break;
        if (std::fabs(record->disc1Thickness) > kTiny) {
            const double r1 = record->disc1Radius * f;
            drawRingScheibe(cache, draw, e, rp, r1, -a, v, n, false, true, true);
            const AcGePoint3d next = e + a * record->disc1Thickness * f;
            drawRohr(cache, draw, v, e, next, r1, n, step, none, none, 1, 1);
            // Moving e on stacks the second disc onto the first: with thicknesses 20 and 3 it
            // spans 20 to 23, which matches lengthOf. If the first disc is missing, the second
            // starts at the connection.
            e = next;
        }
        if (std::fabs(record->disc2Thickness) > kTiny) {
            const double r1 = record->disc1Radius * f, r2 = record->disc2Radius * f;
            const AcGePoint3d next = e + a * record->disc2Thickness * f;
            drawRohr(cache, draw, v, e, next, r2, n, step, none, none, 1, 1);
            // On the side of the connection only the ring beyond the first disc's radius is drawn,
            // since that disc covers the rest; the far side is a full disc.
            drawRingScheibe(cache, draw, e, r1, r2, -a, v, n, false, true, true);
            drawRingScheibe(cache, draw, next, 0.0, r2, a, v, n, false, true, true);
        }
        break;
    default: break;
    }
    return true;
}
