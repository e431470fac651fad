/*
 * Draws the pipe tee as lifted axes, reference lines, a single line, a body and an insulation.
 * Each draw takes the tee from the stream and works from the connection positions, already in
 * drawing units, while radii, lengths and record values are millimetres and need the objZeinh
 * factor. Body and insulation first try a united solid for explode and hidden-line views, unless
 * the body has a catalogue block, and fall through to surface pieces when the union fails. The
 * surface pieces go through a geometry cache fetched from the tee. The segment count is part of
 * the cache request, so calcSegments has to run first, and a filled cache is replayed instead of
 * drawing again.
 */
#include "pelmor/fittings/qenDbTStueckDispReps.h"

#include "pelmor/display/qenPipeBlockDraw.h"
#include "pelmor/display/qenPipeDispRepDefine.h"
#include "pelmor/display/qenPipeDispTraits.h"
#include "pelmor/display/qenPipeDisplayHelpers.h"
#include "pelmor/display/qenPipeSolids.h"
#include "pelmor/fittings/qenDbTStueck.h"
#include "pelmor/partsdata/qenDbTStueckDataDict.h"

#include "corvex/display/QenStreamAcad.h"
#include "corvex/display/qenDrawCutRohr.h"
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

#include <algorithm>
#include <cmath>
#include <memory>

// Short aliases for the five macro lines below. They must be undefined again before the code
// starts, because D is also used there as a variable and as a member name and would otherwise be
// replaced by the macro text.
#define N kPelmorPipeSystems
#define D pelmorAppDescription()

PELMOR_PIPE_DISP_REP_BODY(qenDbTStueckAxisDispRep, L"QEN_TSTUECKAXIS_DISPREP", N, qenDbTStueck)
PELMOR_PIPE_DISP_REP_BODY(qenDbTStueckBezugDispRep, L"QEN_TSTUECKBEZUG_DISPREP", N, qenDbTStueck)
PELMOR_PIPE_DISP_REP_BODY(qenDbTStueckBodyDispRep, L"QEN_TSTUECKBODY_DISPREP", D, qenDbTStueck)
PELMOR_PIPE_DISP_REP_BODY(qenDbTStueckInsulationDispRep, L"QEN_TSTUECKINSULATION_DISPREP", N, qenDbTStueck)
PELMOR_PIPE_DISP_REP_BODY(qenDbTStueckSingleLineDispRep, L"QEN_TSTUECKSingleLine_DISPREP", D, qenDbTStueck)

#undef N
#undef D

namespace {

// Zone lengths, reducer length and insulation thicknesses up to this size count as absent, which
// avoids tubes and cones of no length.
constexpr double kTiny = 1e-10;

qenDbTStueck* teeOf(const QenStreamAcad& stream) { return qenDrawnPart<qenDbTStueck>(stream); }

// Depends on the DN of connection A alone, so a small branch on a large run does not trigger it.
// The axis and the body ask the same question, which keeps the axis from being drawn over the
// single line.
bool singleLineCase(const QenStreamAcad& stream, const qenDbTStueck& tee)
{
    return qenDrawsSingleLine(stream, tee.dnA());
}

// The three connection positions A, E, T.
struct TeePoints {
    // World positions in drawing units, not to be scaled again. The direction d runs from A to E
    // and b from the centre out to T, so adding a multiple of d leaves the tee at E but enters it
    // at A.
    AcGePoint3d start, end, t, centre;
    AcGeVector3d d, b;
};

TeePoints pointsOf(const qenDbTStueck& tee)
{
    return {tee.getAnschluss(0)->getPosition(), tee.getAnschluss(1)->getPosition(), tee.getAnschluss(2)->getPosition(),
            tee.getPoint(), tee.runDirection(), tee.branchDirection()};
}

// What the body reads from the record per connection A, E, T.
struct TeeRecord {
    // Values are kept as the record gives them, in millimetres, and indexed 0 A, 1 E, 2 T like
    // getAnschluss. The run has one wall value here, wallA, which the body uses at E as well.
    double depth[3] = {0.0, 0.0, 0.0};
    double socket[3] = {0.0, 0.0, 0.0};
    double zoneDiameter[3] = {0.0, 0.0, 0.0};
    double wallA = 0.0;
    double wallT = 0.0;
    AcDbObjectId blockId;
};

// Copies the values out so that the record is closed again before any drawing starts. On failure
// the output keeps its zeros and null block id, and the callers give up with false.
bool readRecord(const qenDbTStueck& tee, TeeRecord& out)
{
    AcDbObjectPointer<qenDbTStueckDataDictRecord> record(tee.getPartRecId(), AcDb::kForRead);
    if (record.openStatus() != Acad::eOk)
        return false;
    out.depth[0] = record->insertionDepthA;
    out.depth[1] = record->insertionDepthE;
    out.depth[2] = record->insertionDepthT;
    out.socket[0] = record->socketOuterDiameterA;
    out.socket[1] = record->socketOuterDiameterE;
    out.socket[2] = record->socketOuterDiameterT;
    out.zoneDiameter[0] = record->endDiameterA;
    out.zoneDiameter[1] = record->endDiameterE;
    out.zoneDiameter[2] = record->endDiameterT;
    out.wallA = record->wallThicknessA;
    out.wallT = record->wallThicknessT;
    out.blockId = record->getBlockId();
    return true;
}

void drawSolid(AcGiCommonDraw* draw, std::unique_ptr<AcDb3dSolid> solid)
{
    // A null solid is skipped silently, so one failed collar does not stop the other pieces from
    // being drawn.
    if (solid)
        drawPipeSolid(draw, solid.get());
}

// The run lofted from the start to the end united with the branch extruded from T to the
// centre; null when a step fails.
std::unique_ptr<AcDb3dSolid> runWithBranch(const TeePoints& p, double runStart, double runEnd, double branch)
{
    // The loft tapers evenly over the whole run from A to E, whereas the surface drawing keeps a
    // straight tube and a short reducer cone.
    std::unique_ptr<AcDb3dSolid> run = pipeLoft(p.start, p.d, runStart, p.end, p.d, runEnd);
    // The branch ends at the centre, inside the run, so the two solids overlap and can be united
    // without a gap.
    std::unique_ptr<AcDb3dSolid> side = pipeCylinder(p.t, p.centre - p.t, branch);
    // The union changes the run in place and consumes the branch, so the run alone is the result.
    if (!run || !side || run->booleanOper(AcDb::kBoolUnite, side.get()) != Acad::eOk)
        return nullptr;
    return run;
}

}  // namespace

// --- axis --------------------------------------------------------------------------------------

bool qenDbTStueckAxisDispRep::draw(QenStreamAcad& stream, QenDispRepTData&)
{
    qenDbTStueck* tee = teeOf(stream);
    if (tee == nullptr)
        return false;
    if (singleLineCase(stream, *tee))
        return true;
    setAxisSubEntityTraits(stream);
    const double u = tee->objZeinh();
    // The largest outer radius including insulation, in drawing units. The lift is measured from
    // it so that the axis clears the thickest part of the tee.
    const double R = std::max({tee->radiusA() + tee->isostaerkeA(), tee->radiusE() + tee->isostaerkeE(),
                               tee->radiusT() + tee->isostaerkeT()}) * u;
    const AcGeVector3d v = qenViewDirection(stream);
    const TeePoints p = pointsOf(*tee);
    const bool exploding = stream.m_regenType == kAcGiForExplode;
    double e = 0.0;
    if (!exploding) {
        // Leaving a cylinder of radius R from its axis along v takes R / sin(angle). At 30 degrees
        // s is 0.5, e is 2 R and the line is lifted by 2.2 R. When the view runs almost along the
        // axis, s at or below 0.1, the quotient would grow without limit, so plain R is used.
        const double s = std::fabs(std::sin(p.d.angleTo(v)));
        e = s <= 0.1 ? R : R / s;
    }
    // Both ends get the same offset, so the line stays parallel to the run. With e left at 0 for
    // explode it lies exactly on the axis.
    stream.line(p.start + v * (1.1 * e), p.end + v * (1.1 * e));
    e = 0.0;
    if (!exploding) {
        // The branch has its own angle to the view and so needs its own lift, since a view across
        // the run may look straight along the branch.
        const double s = std::fabs(std::sin(p.b.angleTo(v)));
        e = s <= 0.1 ? R : R / s * 1.1;
    }
    stream.line(p.t + v * (1.1 * e), p.centre + v * (1.1 * e));
    return true;
}

// --- reference edges ---------------------------------------------------------------------------

bool qenDbTStueckBezugDispRep::draw(QenStreamAcad& stream, QenDispRepTData&)
{
    qenDbTStueck* tee = teeOf(stream);
    if (tee == nullptr)
        return false;
    if (stream.m_regenType == kAcGiShadedDisplay || stream.m_regenType == kAcGiForExplode)
        return true;
    setBezugSubEntityTraits(stream);
    const TeePoints p = pointsOf(*tee);
    // One offset serves both ends of the run, so the line is parallel to the axis. A zero offset
    // means the reference is the axis itself and no separate line is drawn.
    const AcGeVector3d run = tee->getBezugVecAt(0);
    if (!run.isZeroLength())
        stream.line(p.start + run, p.end + run);
    // The branch has an offset of its own, read at index 2, and is tested separately from the run.
    const AcGeVector3d branch = tee->getBezugVecAt(2);
    if (!branch.isZeroLength())
        stream.line(p.centre + branch, p.t + branch);
    return true;
}

// --- single line -------------------------------------------------------------------------------

bool qenDbTStueckSingleLineDispRep::draw(QenStreamAcad& stream, QenDispRepTData&)
{
    qenDbTStueck* tee = teeOf(stream);
    if (tee == nullptr)
        return false;
    TeeRecord record;
    // None of the record's values are used here. The read only makes sure that a tee whose record
    // cannot be opened answers false.
    if (!readRecord(*tee, record))
        return false;
    setSingleLineSubEntityTraits(tee, stream);
    const TeePoints p = pointsOf(*tee);
    stream.line(p.start, p.end);
    stream.line(p.centre, p.t);
    return true;
}

// --- body --------------------------------------------------------------------------------------

bool qenDbTStueckBodyDispRep::draw(QenStreamAcad& stream, QenDispRepTData& data)
{
    qenDbTStueck* tee = teeOf(stream);
    if (tee == nullptr)
        return false;
    if (singleLineCase(stream, *tee)) {
        // The temporary representation draws into the same stream, and its result is passed on,
        // including false for an unreadable record.
        qenDbTStueckSingleLineDispRep singleLine;
        return singleLine.draw(stream, data);
    }
    TeeRecord record;
    if (!readRecord(*tee, record))
        return false;
    setBodySubEntityTraits(tee, stream);
    const int mode = qenPartDisplayMode(stream);
    const double u = tee->objZeinh();
    const TeePoints p = pointsOf(*tee);
    const double rA = tee->radiusA(), rE = tee->radiusE(), rT = tee->radiusT();
    const double DA = 2.0 * rA, DE = 2.0 * rE, DT = 2.0 * rT;
    const double ZA = tee->zoneLength(0), ZE = tee->zoneLength(1), ZT = tee->zoneLength(2);
    const double W = tee->reducerLength();
    const double* t = record.depth;
    const double* S = record.socket;
    const double* G = record.zoneDiameter;
    // The block counts only in the detailed mode and when the record names one. Otherwise the
    // shape is built from the dimensions below.
    const bool block = mode == eBauteilDetailliert && !record.blockId.isNull();
    AcGiCommonDraw* draw = stream.commonDraw();
    // For each connection the points are the outer socket end, the connection itself and the inner
    // end of its end zone. With u = 1, a depth of 30 and a zone of 10 at A, P1 lies 30 before A
    // and P3 lies 10 behind it. At E the signs turn round, because d points out of the tee there.
    const AcGePoint3d P1 = p.start - p.d * (t[0] * u), P2 = p.start, P3 = p.start + p.d * (ZA * u);
    const AcGePoint3d P4 = p.end + p.d * (t[1] * u), P5 = p.end, P6 = p.end - p.d * (ZE * u);
    const AcGePoint3d P7 = p.t + p.b * (t[2] * u), P8 = p.t, P9 = p.t - p.b * (ZT * u);

    // With a block the solid is left out, and explode and hidden-line views continue to the block
    // drawing below.
    if ((stream.m_regenType == kAcGiForExplode || stream.m_bHlrActive) && !block) {
        // Equal run and branch radii would make the union meet in a tangent seam.
        const double branch = rT == rA && rT != 0.0 && rE != 0.0 ? 0.99 * rT : rT;
        // If the union fails nothing has been drawn yet, so control can fall through to the
        // surface drawing.
        if (std::unique_ptr<AcDb3dSolid> body = runWithBranch(p, rA * u, rE * u, branch * u)) {
            drawSolid(draw, std::move(body));
            struct Piece {
                bool when;
                AcGePoint3d from;
                double radius;
                AcGePoint3d to;
            };
            // Sockets and end zones are drawn as separate cylinders and not united with the body.
            // The flag keeps cylinders of no height from being created, and the stored diameters
            // are halved to radii.
            const Piece pieces[] = {{t[0] > 0.0, P1, S[0] / 2.0 * u, P2}, {ZA > 0.0, P2, G[0] / 2.0 * u, P3},
                                    {ZE > 0.0, P5, G[1] / 2.0 * u, P6}, {t[1] > 0.0, P4, S[1] / 2.0 * u, P5},
                                    {ZT > 0.0, P8, G[2] / 2.0 * u, P9}, {t[2] > 0.0, P7, S[2] / 2.0 * u, P8}};
            for (const Piece& piece : pieces)
                if (piece.when)
                    drawSolid(draw, pipeCylinder(piece.from, piece.to - piece.from, piece.radius));
            return true;
        }
    }
    if (draw == nullptr || draw->rawGeometry() == nullptr)
        return true;
    const AcGeVector3d v = qenViewDirection(stream);
    int n = 0;
    double step = 0.0;
    // The run radius at A sets the segment count, which the branch, zones and sockets then share.
    stream.calcSegments(p.start, rA * u, n, step);
    // Hidden-line views get no cache. The drawing helpers below are then called with a null cache.
    qenGeoCache* cache = stream.m_bHlrActive ? nullptr : tee->getGeoCacheFor(desc(), mode, n, v, 0);
    if (cache != nullptr && cache->m_bFilled)
        return cache->draw(*draw->rawGeometry());
    // Explode and hidden-line views arrive here too. If the block or the transform is not
    // available, nothing is drawn and the answer is still true.
    if (block) {
        AcDbBlockTableRecordPointer btr(record.blockId, AcDb::kForRead);
        AcGeMatrix3d xform;
        if (btr.openStatus() == Acad::eOk && tee->getCompoundObjectTransform(xform) == Acad::eOk)
            drawBlockContents(tee, btr.object(), xform, draw, stream.m_bHlrActive);
        return true;
    }
    const double none = 0.0;
    // Sockets outward from the connections.
    if (t[0] * u > 0.0)
        drawRohrStueck(cache, p.start, -p.d, t[0] * u, (rA - record.wallA) * u, S[0] / 2.0 * u, draw, v, n, step);
    if (t[1] * u > 0.0)
        drawRohrStueck(cache, p.end, p.d, t[1] * u, (rE - record.wallA) * u, S[1] / 2.0 * u, draw, v, n, step);
    if (t[2] * u > 0.0)
        drawRohrStueck(cache, p.t, p.b, t[2] * u, (rT - record.wallT) * u, S[2] / 2.0 * u, draw, v, n, step);
    // End zones with their step rings.
    struct Zone {
        // An end zone from its connection to its inner end, with its own diameter G, the diameter
        // D of the adjoining pipe and the axis direction for the ring.
        double length;
        AcGePoint3d from, to;
        double G, D;
        AcGeVector3d normal;
    };
    const Zone zones[] = {{ZA, p.start, P3, G[0], DA, p.d}, {ZE, p.end, P6, G[1], DE, p.d}, {ZT, p.t, P9, G[2], DT, p.b}};
    for (const Zone& z : zones) {
        // Written as a negated comparison, so a length that is not a number is skipped as well.
        if (!(std::fabs(z.length) > kTiny))
            continue;
        drawRohr(cache, draw, v, z.from, z.to, z.G / 2.0 * u, n, step, none, none, 1, 1);
        // The ring closes the step at the inner end of the zone. Taking min and max lets the zone
        // be wider or narrower than the pipe: G 120 and D 100 give a ring from 50 to 60, and so do
        // the swapped values.
        if (mode != eBauteilVereinfacht && std::fabs(z.G - z.D) > u)
            drawRingScheibe(cache, draw, z.to, std::min(z.G, z.D) / 2.0 * u, std::max(z.G, z.D) / 2.0 * u, z.normal, v,
                            n, false, true, true);
    }
    // Run and reducer.
    const AcGePoint3d runEnd = p.end - p.d * ((W + ZE) * u);
    // The tube keeps A's radius up to the reducer. With a zone of 20 at E and a reducer of 50 it
    // stops 70 before E, and the cone covers the stretch from 70 to 20 before E, where the zone
    // begins.
    drawRohr(cache, draw, v, P3, runEnd, rA * u, n, step, none, none, 1, 1);
    if (std::fabs(W) > kTiny)
        drawCone(cache, draw, v, runEnd, P6, p.d, rA * u, rE * u, n, step);
    // The simplified mode runs the branch straight to the centre without working out the
    // intersection, and leaves before the wall rings.
    if (mode == eBauteilVereinfacht) {
        drawRohr(cache, draw, v, p.centre, P9, rT * u, n, step, none, none, 1, 1);
        return true;
    }
    // On a reduced run the larger of the two radii is passed for the intersection.
    drawPipeWithPipeIntersection(cache, draw, v, P9, p.centre, rT * u, std::max(rA, rE) * u, p.d, n, step, 0);
    // Wall rings at ends without socket.
    if (record.wallA > 0.0) {
        const bool thick = DA > 0.0 && record.wallA / DA > 0.0;
        const AcGePoint3d at[3] = {p.start, p.end, p.t};
        const double D[3] = {DA, DE, DT};
        const double wall[3] = {record.wallA, record.wallA, record.wallT};
        const AcGeVector3d normals[3] = {p.d, p.d, p.b};
        for (int k = 0; k < 3; ++k) {
            const QenAnschluss* end = tee->getAnschluss(k);
            if (t[k] != 0.0 || !(thick || (end != nullptr && end->isFree())))
                continue;
            // The ring's outer diameter is that of the end zone where the record gives one,
            // otherwise that of the pipe. A diameter of 114 with a wall of 4 gives a ring from 53
            // to 57.
            const double J = G[k] > 0.0 ? G[k] : D[k];
            drawRingScheibe(cache, draw, at[k], (J / 2.0 - wall[k]) * u, J / 2.0 * u, normals[k], v, n, false, true,
                            true);
        }
    }
    return true;
}

// --- insulation --------------------------------------------------------------------------------

bool qenDbTStueckInsulationDispRep::draw(QenStreamAcad& stream, QenDispRepTData&)
{
    qenDbTStueck* tee = teeOf(stream);
    if (tee == nullptr)
        return false;
    if (!tee->isInsulated())
        return true;
    const double u = tee->objZeinh();
    const double rA = tee->radiusA(), rE = tee->radiusE(), rT = tee->radiusT();
    const double iA = tee->isostaerkeA(), iE = tee->isostaerkeE(), iT = tee->isostaerkeT();
    const double W = tee->reducerLength();
    const TeePoints p = pointsOf(*tee);
    const AcGeVector3d v = qenViewDirection(stream);
    int n = 0;
    double step = 0.0;
    // The insulated radius sets the segment count, since that is the surface being drawn.
    stream.calcSegments(p.start, (rA + iA) * u, n, step);
    setInsulationSubEntityTraits(tee, stream);
    AcGiCommonDraw* draw = stream.commonDraw();
    if (stream.m_regenType == kAcGiForExplode || stream.m_bHlrActive) {
        // The radii go out to the insulation surface, so this is a filled solid that includes the
        // pipe's space, not a hollow shell.
        if (std::unique_ptr<AcDb3dSolid> shell = runWithBranch(p, (rA + iA) * u, (rE + iE) * u, (rT + iT) * u)) {
            drawSolid(draw, std::move(shell));
            return true;
        }
    }
    if (draw == nullptr || draw->rawGeometry() == nullptr)
        return true;
    const int mode = qenPartDisplayMode(stream);
    qenGeoCache* cache = tee->getGeoCacheFor(desc(), mode, n, v, 0);
    if (cache != nullptr && cache->m_bFilled)
        return cache->draw(*draw->rawGeometry());
    const double none = 0.0;
    // The cone ends at E itself here, because the insulation runs over the end zones and they are
    // not subtracted as in the body.
    const AcGePoint3d coneStart = p.end - p.d * (W * u);
    // Each connection's thickness switches its own part on, so a tee can be insulated on the run
    // and bare on the branch. The ring closes the end between pipe surface and insulation surface.
    if (std::fabs(iA) > kTiny) {
        drawRohr(cache, draw, v, p.start, coneStart, (rA + iA) * u, n, step, none, none, 1, 1);
        drawRingScheibe(cache, draw, p.start, rA * u, (rA + iA) * u, p.d, v, n, false, true, true);
    }
    if (std::fabs(iE) > kTiny) {
        // The cone joins the two insulated radii. With rA 50, rE 40 and 30 of insulation on both,
        // it goes from 80 to 70. Without a reducer only the end ring remains.
        if (std::fabs(W) > kTiny)
            drawCone(cache, draw, v, coneStart, p.end, p.d, (rA + iA) * u, (rE + iE) * u, n, step);
        drawRingScheibe(cache, draw, p.end, rE * u, (rE + iE) * u, p.d, v, n, false, true, true);
    }
    if (std::fabs(iT) > kTiny) {
        // As with the body, the simplified mode skips the intersection and lets the tube end at
        // the centre.
        if (mode == eBauteilVereinfacht)
            drawRohr(cache, draw, v, p.t, p.centre, (rT + iT) * u, n, step, none, none, 1, 1);
        else
            drawPipeWithPipeIntersection(cache, draw, v, p.t, p.centre, (rT + iT) * u,
                                         std::max({rA + iA, rE + iE, rT + iT}) * u, p.d, n, step, 0);
        drawRingScheibe(cache, draw, p.t, rT * u, (rT + iT) * u, p.b, v, n, false, true, true);
    }
    return true;
}

// The grip array is left as it came in, so the insulation contributes no grip of its own.
Acad::ErrorStatus qenDbTStueckInsulationDispRep::getGripPoints(const AcDbEntity*, AcDbGripDataPtrArray&, double, int,
                                                               const AcGeVector3d&, int) const
{
    return Acad::eOk;
}

// Matches getGripPoints: the entity is left unchanged and success is reported.
Acad::ErrorStatus qenDbTStueckInsulationDispRep::moveGripPointsAt(AcDbEntity*, const AcDbVoidPtrArray&,
                                                                  const AcGeVector3d&, int)
{
    return Acad::eOk;
}
