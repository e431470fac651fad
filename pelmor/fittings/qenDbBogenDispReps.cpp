/*
 * Draws a pipe bend in five representations (axis, reference edges, single line, body, insulation)
 * and lets a grip change its insulation thickness. Each draw first obtains the bend from the
 * stream and then takes its geometry from it; lengths kept in millimetres are multiplied by the
 * bend's objZeinh() before they meet drawing points. The body and insulation also open the part
 * record, then choose between solids and tube drawing, the latter going through a geometry cache
 * that is replayed once filled. The body hands small bends over to the single line, while the axis
 * stays empty for them. The grip code depends on a shared name prefix to recognise its own grips.
 */
#include "pelmor/fittings/qenDbBogenDispReps.h"

#include "pelmor/display/qenPipeBlockDraw.h"
#include "pelmor/display/qenPipeDispRepDefine.h"
#include "pelmor/display/qenPipeDispTraits.h"
#include "pelmor/display/qenPipeDisplayHelpers.h"
#include "pelmor/display/qenPipeSolids.h"
#include "pelmor/fittings/qenDbBogen.h"
#include "pelmor/partsdata/qenDbBogenDataDict.h"

#include "corvex/display/QenStreamAcad.h"
#include "corvex/display/qenDrawRohr.h"
#include "corvex/display/qenDrawRotFace.h"
#include "corvex/display/qenGeoCache.h"
#include "corvex/display/qenVpDispCfg.h"
#include "corvex/framework/CGripUtil.h"
#include "corvex/framework/QenAnschluss.h"

#include "halvik/CDynDimUtil.h"

#include <acad/AcDb3dSolid.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbGripData.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcGiCommonDraw.h>
#include <acad/AcGiGeometry.h>

#include <algorithm>
#include <cmath>
#include <memory>

// Shorthand for the registration macros below; it is undefined again after them so that the single
// letter cannot replace identifiers in the rest of the code.
#define N kPelmorPipeSystems

QEN_RX_DXF_DEFINE_MEMBERS(qenDbBogenAxisDispRep, QenDbDispRep, L"QEN_BOGENAXIS_DISPREP", N)
QEN_RX_DXF_DEFINE_MEMBERS(qenDbBogenInsulationDispRep, QenDbDispRep, L"QEN_BOGENINSULATION_DISPREP", N)
QEN_RX_DXF_DEFINE_MEMBERS(qenDbBogenSingleLineDispRep, QenDbDispRep, L"QEN_BOGEN_SINGLE_LINE_DISPREP", N)
PELMOR_PIPE_DISP_REP_BODY(qenDbBogenBezugDispRep, L"QEN_ROHRBEZUG_DISPREP", N, qenDbBogen)
PELMOR_PIPE_DISP_REP_BODY(qenDbBogenBodyDispRep, L"QEN_BOGENBODY_DISPREP", N, qenDbBogen)

qenDbBogenAxisDispRep::qenDbBogenAxisDispRep() = default;
qenDbBogenAxisDispRep::~qenDbBogenAxisDispRep() = default;
// Ties the representation to the bend's runtime class; the insulation and single-line classes
// answer the same.
AcRxClass* qenDbBogenAxisDispRep::getEntityClass() const { return qenDbBogen::desc(); }
qenDbBogenInsulationDispRep::qenDbBogenInsulationDispRep() = default;
qenDbBogenInsulationDispRep::~qenDbBogenInsulationDispRep() = default;
AcRxClass* qenDbBogenInsulationDispRep::getEntityClass() const { return qenDbBogen::desc(); }
qenDbBogenSingleLineDispRep::qenDbBogenSingleLineDispRep() = default;
qenDbBogenSingleLineDispRep::~qenDbBogenSingleLineDispRep() = default;
AcRxClass* qenDbBogenSingleLineDispRep::getEntityClass() const { return qenDbBogen::desc(); }

#undef N

namespace {

constexpr double kPi = 3.14159265358979323846;
// Lengths at or below this count as zero, so that no cylinder or socket is built with a vanishing
// height.
constexpr double kTiny = 1e-10;

// The result may be null; each draw tests it and answers false before touching the bend.
qenDbBogen* bendOf(const QenStreamAcad& stream) { return qenDrawnPart<qenDbBogen>(stream); }

// Single-line mode, or the bend below the viewport's single-line size.
bool drawsSingleLine(const QenStreamAcad& stream, const qenDbBogen& bend)
{
    return qenDrawsSingleLine(stream, bend.dn());
}

// The lift toward the viewer of a line along the direction: c, divided by |sin| of its angle to
// the view and grown by the factor when that exceeds 0.1.
double lift(double c, const AcGeVector3d& direction, const AcGeVector3d& view, double factor)
{
    // With c = 100 and factor 1.1, a line square to the view is lifted 110 and one at 30 degrees
    // to it 220, because sin 30 is 0.5. Below the 0.1 limit, about 6 degrees, the quotient would
    // grow without bound, so plain c is returned without the factor.
    const double d = std::fabs(std::sin(direction.angleTo(view)));
    return d > 0.1 ? c / d * factor : c;
}

void polyline(QenStreamAcad& stream, const std::vector<AcGePoint3d>& points)
{
    stream.polyline(static_cast<std::uint32_t>(points.size()), points.data());
}

// The extension lines from the arc ends out to the connections, each moved by its own lift.
void extensionLines(QenStreamAcad& stream, const qenDbBogen& bend, const AcGeVector3d& view, double liftA,
                    double liftE)
{
    // The entry vector points into the bend and the exit vector out of it, hence the minus at A
    // and the plus at E. A zero extension draws no line.
    const double u = bend.objZeinh();
    const double eA = bend.anlaengungA() * u, eE = bend.anlaengungE() * u;
    const AcGeVector3d in = bend.eingangVec(), out = bend.ausgangVec();
    if (eA > 0.0)
        stream.line(bend.bogenStartpoint() + view * liftA, bend.bogenStartpoint() - in * eA + view * liftA);
    if (eE > 0.0)
        stream.line(bend.bogenEndpoint() + view * liftE, bend.bogenEndpoint() + out * eE + view * liftE);
}

// What the body and insulation read from the record, per end in the bend's own A/E order.
struct BendRecord {
    // Diameters and wall are stored as the record holds them; the users halve the diameters and
    // apply the unit factor. The index 0 is the bend's end A and 1 its end E, matching
    // getAnschluss().
    double outer = 0.0;
    double wall = 0.0;
    // Below 1 the body takes its arc division from the viewport instead of the record.
    int segments = 0;
    // Decides how the segment count is read: spread over a quarter turn when true, over the bend's
    // own angle when false.
    bool variable = true;
    double extensionDiameter[2] = {0.0, 0.0};
    double socketDiameter[2] = {0.0, 0.0};
    AcDbObjectId blockId;
};

// Answers false when the record cannot be opened, leaving out at its defaults; both callers then
// abandon the draw with false. The record is open only inside this function, so the values are
// copied out.
bool readRecord(const qenDbBogen& bend, BendRecord& out)
{
    AcDbObjectPointer<qenDbBogenDataDictRecord> record(bend.getPartRecId(), AcDb::kForRead);
    if (record.openStatus() != Acad::eOk)
        return false;
    // A bend can use its record the other way round. Then the record's A diameters go to index 1
    // and its E diameters to index 0, so later code can index by the bend's end without asking
    // again. The outer diameter, wall and block have no side and are copied as they are.
    const bool switched = bend.getSwitchedRecordUsage() != 0;
    out.outer = record->outerDiameter;
    out.wall = record->wallThickness;
    out.segments = record->segmentCount;
    out.variable = record->angleVariable != 0;
    out.extensionDiameter[switched ? 1 : 0] = record->extensionDiameterA;
    out.extensionDiameter[switched ? 0 : 1] = record->extensionDiameterE;
    out.socketDiameter[switched ? 1 : 0] = record->socketOuterDiameterA;
    out.socketDiameter[switched ? 0 : 1] = record->socketOuterDiameterE;
    out.blockId = record->getBlockId();
    return true;
}

// A dictionary that cannot be opened counts as not flexible, which keeps the end flags of the body
// tube at 1.
bool isTeilEinesFlexrohrs(const qenDbBogen& bend)
{
    AcDbObjectPointer<qenDbBogenDataDict> dict(bend.getPartDictId(), AcDb::kForRead);
    return dict.openStatus() == Acad::eOk && dict->isTeilEinesFlexrohrs();
}

// A missing connection counts as not joined, the same as a free one.
bool joined(const qenDbBogen& bend, int index)
{
    const QenAnschluss* end = bend.getAnschluss(index);
    return end != nullptr && !end->isFree();
}

// Takes ownership, so the solid is destroyed once it has been drawn. A null solid is skipped,
// which lets callers pass a builder's result straight in.
void drawSolid(AcGiCommonDraw* draw, std::unique_ptr<AcDb3dSolid> solid)
{
    if (solid)
        drawPipeSolid(draw, solid.get());
}

// The world axes onto (a vector perpendicular to the normal, normal x it, normal) at the centre.
AcGeMatrix3d tightBendPlacement(const AcGePoint3d& centre, const AcGeVector3d& normal)
{
    // Normalising first keeps scale out of the matrix; z x x then completes a right-handed frame
    // of unit axes.
    const AcGeVector3d z = normal.normal();
    const AcGeVector3d x = z.perpVector().normal();
    AcGeMatrix3d placement;
    placement.setToAlignCoordSys(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                                 AcGeVector3d::kZAxis, centre, x, z.crossProduct(x), z);
    return placement;
}

// Explode and hidden-line body: the lofted bend with its extension and socket cylinders, or the
// tight bend's torus sector where the pipe is at least as thick as the bend radius.
void drawBodySolids(QenStreamAcad& stream, const qenDbBogen& bend, const BendRecord& record, double sA, double sE)
{
    AcGiCommonDraw* draw = stream.commonDraw();
    const double u = bend.objZeinh();
    const double rp = bend.rohrRadius() * u, bendRadius = bend.bogenRadius() * u;
    const AcGeVector3d in = bend.eingangVec(), out = bend.ausgangVec();
    // Both vectors run inward, from the connection to the arc end, so subtracting them from the
    // arc ends gives the outer ends. They serve directly as cylinder axes: a start at endA with
    // axis vA finishes exactly at S.
    const AcGeVector3d vA = in * (bend.anlaengungA() * u), vE = -out * (bend.anlaengungE() * u);
    const AcGePoint3d S = bend.bogenStartpoint(), Ee = bend.bogenEndpoint();
    const AcGePoint3d endA = S - vA, endE = Ee - vE;
    const AcGePoint3d mid = bend.getPoint();
    // The loft is tried only while the pipe radius is below the bend radius; a pipe of radius 60
    // on a bend radius of 50 goes straight to the tight branch. A null result from pipeLoft leads
    // there too, so that branch cannot assume a tight bend.
    std::unique_ptr<AcDb3dSolid> loft = rp < bendRadius ? pipeLoft(S, in, rp, Ee, out, rp, &mid) : nullptr;
    if (loft) {
        drawSolid(draw, std::move(loft));
        if (vA.length() > kTiny)
            drawSolid(draw, pipeCylinder(endA, vA, rp));
        if (vE.length() > kTiny)
            drawSolid(draw, pipeCylinder(endE, vE, rp));
    } else {
        const QenAnschluss* a = bend.getAnschluss(0);
        const QenAnschluss* e = bend.getAnschluss(1);
        const double rho = record.outer / 2.0 * u;
        // The last term shifts the centre along A's normal by tan(angle/2) times the excess of
        // pipe radius over bend radius. At 90 degrees with radii 60 and 50 that is 1 * 10 = 10;
        // with equal radii it vanishes.
        const AcGePoint3d centre = endA + bend.spToBauteilCenVec() * rho +
                                   a->getNormal() * (std::tan(bend.angle() / 2.0) * (rp - bendRadius));
        if (vA.length() > kTiny)
            drawSolid(draw, pipeCylinder(endA, vA, rho));
        if (vE.length() > kTiny)
            drawSolid(draw, pipeCylinder(e->getPosition(), vE, rho));
        drawSolid(draw, pipeTightBendSolid(rho, tightBendPlacement(centre, bend.normal()), S, a->getNormal(), Ee,
                                           e->getNormal()));
    }
    const QenAnschluss* a = bend.getAnschluss(0);
    const QenAnschluss* e = bend.getAnschluss(1);
    // The socket cylinder begins at its outer face and runs back to the connection, so it lies
    // wholly beyond the pipe end. The socket lengths arrive already scaled, whereas the record's
    // diameters are scaled here.
    if (sA > 0.0 && std::fabs(sA) > kTiny)
        drawSolid(draw, pipeCylinder(endA + a->getNormal() * sA, -a->getNormal() * sA, record.socketDiameter[0] / 2.0 * u));
    if (sE > 0.0 && std::fabs(sE) > kTiny)
        drawSolid(draw, pipeCylinder(endE + e->getNormal() * sE, -e->getNormal() * sE, record.socketDiameter[1] / 2.0 * u));
}

}  // namespace

void qenBogenArcPoints(QenStreamAcad& stream, const qenDbBogen& bend, std::vector<AcGePoint3d>& points)
{
    const double u = bend.objZeinh();
    const double angle = bend.angle();
    const QenAnschluss* a = bend.getAnschluss(0);
    int k = 0;
    double step = 0.0;
    // A viewport configuration decides the division when there is one, otherwise the stream does.
    // In both cases the step that comes back is replaced below; only the count is kept.
    if (const qenVpDispCfg* cfg = stream.vpDispCfg()) {
        const double deviation = stream.deviation(kAcGiMaxDevForFacet, a->getPosition());
        k = cfg->calcSegmentsInArc(bend.objectId(), deviation, bend.bogenRadius() * u, angle, step);
    } else {
        stream.calcSegments(bend.bogenStartpoint(), bend.bogenRadius() * u, angle, k, step);
    }
    // At least four steps keep a short or coarse arc curved. The step must be recomputed after
    // raising the count: 90 degrees in 3 steps becomes 4 steps of 22.5, and the old 30 would
    // overshoot the end.
    k = std::max(k, 4);
    step = angle / k;
    points.resize(static_cast<std::size_t>(k) + 1);
    const AcGePoint3d S = bend.bogenStartpoint(), C = bend.bogenCenterpoint();
    const AcGeVector3d n = bend.normal();
    for (int i = 0; i <= k; ++i) {
        // rotateBy changes the point in place, so each pass starts from a fresh copy of the arc
        // start and turns it by the full angle so far; rounding does not build up from step to
        // step. The last point is the bend's own end point, so the arc meets the extension line
        // there exactly.
        AcGePoint3d p = S;
        points[static_cast<std::size_t>(i)] = i == k ? bend.bogenEndpoint() : p.rotateBy(step * i, n, C);
    }
}

// --- axis --------------------------------------------------------------------------------------

bool qenDbBogenAxisDispRep::draw(QenStreamAcad& stream, QenDispRepTData&)
{
    qenDbBogen* bend = bendOf(stream);
    if (bend == nullptr)
        return false;
    // True without drawing anything: the body representation draws the single line under this same
    // condition, and an axis would double it.
    if (drawsSingleLine(stream, *bend))
        return true;
    setAxisSubEntityTraits(stream);
    const AcGeVector3d v = qenViewDirection(stream);
    const double c = (bend->rohrRadius() + bend->isostaerke()) * bend->objZeinh();
    const double arcLift = stream.m_regenType == kAcGiForExplode ? 0.0 : lift(c, bend->eingangVec(), v, 1.1) * 1.1;
    // The member buffer is resized and refilled on each draw, so nothing from an earlier draw
    // survives, while its storage can be reused.
    qenBogenArcPoints(stream, *bend, m_points);
    for (AcGePoint3d& p : m_points)
        p += v * arcLift;
    polyline(stream, m_points);
    // The extension lines as the arc, without the explode exception and the arc's own factor.
    extensionLines(stream, *bend, v, lift(c, bend->eingangVec(), v, 1.1), lift(c, bend->ausgangVec(), v, 1.1));
    return true;
}

// --- reference edges ---------------------------------------------------------------------------

bool qenDbBogenBezugDispRep::draw(QenStreamAcad& stream, QenDispRepTData&)
{
    qenDbBogen* bend = bendOf(stream);
    if (bend == nullptr)
        return false;
    if (stream.m_regenType == kAcGiShadedDisplay || stream.m_regenType == kAcGiForExplode ||
        bend->getBezugAt(0) == eMitteMitte)
        return true;
    setBezugSubEntityTraits(stream);
    // The polyline runs from the reference point at end A through the bend's own reference point
    // to the one at end E.
    const AcGePoint3d points[3] = {bend->getBezugPointAt(0), bend->getBezugPoint(), bend->getBezugPointAt(1)};
    stream.polyline(3, points);
    return true;
}

// --- single line -------------------------------------------------------------------------------

bool qenDbBogenSingleLineDispRep::draw(QenStreamAcad& stream, QenDispRepTData&)
{
    qenDbBogen* bend = bendOf(stream);
    if (bend == nullptr)
        return false;
    setSingleLineSubEntityTraits(bend, stream);
    qenBogenArcPoints(stream, *bend, m_points);
    polyline(stream, m_points);
    // A zero view vector together with zero lifts leaves the lines on the true geometry, joined to
    // the unlifted arc.
    extensionLines(stream, *bend, AcGeVector3d(0, 0, 0), 0.0, 0.0);
    return true;
}

// --- body --------------------------------------------------------------------------------------

bool qenDbBogenBodyDispRep::draw(QenStreamAcad& stream, QenDispRepTData& data)
{
    qenDbBogen* bend = bendOf(stream);
    if (bend == nullptr)
        return false;
    if (drawsSingleLine(stream, *bend)) {
        // A temporary representation does the work with its own point buffer and sets the
        // single-line traits, so this has to come before the body traits are set.
        qenDbBogenSingleLineDispRep singleLine;
        return singleLine.draw(stream, data);
    }
    const int mode = qenPartDisplayMode(stream);
    const double u = bend->objZeinh();
    const AcGeVector3d in = bend->eingangVec(), out = bend->ausgangVec();
    const double eA = bend->anlaengungA() * u, eE = bend->anlaengungE() * u;
    const AcGePoint3d S = bend->bogenStartpoint(), Ee = bend->bogenEndpoint();
    const AcGePoint3d endA = S - in * eA, endE = Ee + out * eE;
    const double sA = bend->getRecordLengthAt(0) * u, sE = bend->getRecordLengthAt(1) * u;
    const double rp = bend->rohrRadius() * u;
    setBodySubEntityTraits(bend, stream);
    BendRecord record;
    // Traits are already set here, but no geometry has been sent, so a failure leaves no partly
    // drawn bend.
    if (!readRecord(*bend, record))
        return false;
    AcGiCommonDraw* draw = stream.commonDraw();
    // A block in detailed mode takes precedence over the solids, in explode and hidden-line views
    // as well.
    const bool block = mode == eBauteilDetailliert && !record.blockId.isNull();
    if ((stream.m_regenType == kAcGiForExplode || stream.m_bHlrActive) && !block) {
        drawBodySolids(stream, *bend, record, sA, sE);
        return true;
    }
    if (draw == nullptr || draw->rawGeometry() == nullptr)
        return true;
    const AcGeVector3d v = qenViewDirection(stream);
    int m = 0;
    double circleStep = 0.0;
    // The circle division m is worked out before the cache lookup because it is part of the key; a
    // zoom that changes m therefore asks for another entry.
    stream.calcSegments(endA, rp, m, circleStep);
    // Hidden-line drawing bypasses the cache, so everything below must accept a null cache. The
    // key also holds the mode, view direction and regeneration type, on which the drawn geometry
    // depends.
    qenGeoCache* cache = stream.m_bHlrActive ? nullptr
                                             : bend->getGeoCacheFor(desc(), mode, m, v, stream.m_regenType);
    if (cache != nullptr && cache->m_bFilled)
        return cache->draw(*draw->rawGeometry());

    if (block) {
        // If the block cannot be opened or the bend yields no transform, nothing is drawn and the
        // answer is still true; there is no fallback to the tube.
        AcDbBlockTableRecordPointer btr(record.blockId, AcDb::kForRead);
        AcGeMatrix3d xform;
        if (btr.openStatus() == Acad::eOk && bend->getCompoundObjectTransform(xform) == Acad::eOk)
            drawBlockContents(bend, btr.object(), xform, draw, stream.m_bHlrActive);
        return true;
    }

    const double angle = bend->angle();
    int arcCount = 0;
    double arcStep = 0.0;
    int fixedCount = 0;
    if (record.segments < 1) {
        stream.calcSegments(S, bend->bogenRadius() * u, angle, arcCount, arcStep);
    } else {
        fixedCount = 1;
        // The record's count applies to 90 degrees here: 6 segments give steps of 15 degrees, so a
        // 40 degree bend gets ceil(2.67) = 3 and a 10 degree bend is raised to the minimum of 2.
        if (record.variable) {
            arcStep = (kPi / 2.0) / record.segments;
            arcCount = std::max(2, static_cast<int>(std::ceil(angle / arcStep)));
        } else {
            // Here the division follows the bend's own angle: 4 segments at 90 degrees give a
            // count of 6 and a step of 90 / 5 = 18 degrees.
            arcCount = record.segments + 2;
            arcStep = angle / (record.segments + 1);
        }
    }
    const bool flexible = isTeilEinesFlexrohrs(*bend);
    // An end flag drops to 0 only where a flexible pipe's bend is joined to a neighbour; a free
    // end, or any end of an ordinary bend, keeps 1.
    const int capA = joined(*bend, 0) && flexible ? 0 : 1;
    const int capE = joined(*bend, 1) && flexible ? 0 : 1;
    drawRohrBogen(cache, draw, v, S, bend->bogenCenterpoint(), bend->normal(), angle, rp, arcCount, arcStep, m,
                  circleStep, fixedCount, capA, capE);

    // Extensions; a record without an extension diameter draws them with the bend's own.
    const double none = 0.0;
    const AcGePoint3d arcEnds[2] = {S, Ee};
    const AcGePoint3d ends[2] = {endA, endE};
    const AcGeVector3d normals[2] = {in, out};
    const double extensions[2] = {eA, eE};
    for (int i = 0; i < 2; ++i) {
        if (!(extensions[i] > 0.0))
            continue;
        const double diameter = record.extensionDiameter[i] > 0.0 ? record.extensionDiameter[i] : record.outer;
        const double re = diameter / 2.0 * u;
        drawRohr(cache, draw, v, arcEnds[i], ends[i], re, m, circleStep, none, none, 1, 1);
        // Where the extension and the bend differ by more than one unscaled unit in radius, a ring
        // fills the step at the arc end. Radii 57 and 50 give a ring from 50 to 57; min and max
        // keep the inner radius first whichever of the two is wider.
        if (mode != eBauteilVereinfacht && std::fabs(re - rp) > u)
            drawRingScheibe(cache, draw, arcEnds[i], std::min(re, rp), std::max(re, rp), normals[i], v, m, false,
                            true, true);
    }
    // Sockets outward from the connections.
    const double sockets[2] = {sA, sE};
    const AcGeVector3d outward[2] = {-in, out};
    const double wall = record.wall;
    // The bore is the bend's radius less the wall, and the outside comes from the record's socket
    // diameter for that end.
    for (int i = 0; i < 2; ++i)
        if (sockets[i] > 0.0 && std::fabs(sockets[i]) > kTiny)
            drawRohrStueck(cache, ends[i], outward[i], sockets[i], rp - wall * u, record.socketDiameter[i] / 2.0 * u,
                           draw, v, m, circleStep);
    // Wall rings at free ends without socket, or at every such end of a thick-walled bend.
    if (mode != eBauteilVereinfacht && wall > 0.0) {
        // The ratio test keeps the ring at joined ends of thick pipe: wall 20 on diameter 100 is
        // 0.2 and draws it, wall 10 does not. Checking D first avoids dividing by zero.
        const double D = bend->durchmesser();
        for (int i = 0; i < 2; ++i) {
            if (sockets[i] > 0.0 && std::fabs(sockets[i]) > kTiny)
                continue;
            if (joined(*bend, i) && !(D > 0.0 && wall / D > 0.15))
                continue;
            // The ring sits at the outer end of the extension, so it must use the extension's
            // diameter where the record has one, or it would not match the tube drawn there.
            const double ro = (record.extensionDiameter[i] > 0.0 ? record.extensionDiameter[i] : record.outer) / 2.0 * u;
            drawRingScheibe(cache, draw, ends[i], ro - wall * u, ro, normals[i], v, m, false, true, true);
        }
    }
    return true;
}

// --- insulation --------------------------------------------------------------------------------

bool qenDbBogenInsulationDispRep::draw(QenStreamAcad& stream, QenDispRepTData&)
{
    qenDbBogen* bend = bendOf(stream);
    if (bend == nullptr)
        return false;
    if (!bend->isInsulated())
        return true;
    const double u = bend->objZeinh();
    const double ri = (bend->rohrRadius() + bend->isostaerke()) * u, rp = bend->rohrRadius() * u;
    const double bendRadius = bend->bogenRadius() * u;
    // Opening the record acts as a condition here: a bend without a readable record gets no
    // insulation, while the radii come from the bend itself.
    BendRecord record;
    if (!readRecord(*bend, record))
        return false;
    setInsulationSubEntityTraits(bend, stream);
    AcGiCommonDraw* draw = stream.commonDraw();
    if (draw == nullptr || draw->rawGeometry() == nullptr)
        return true;
    const QenAnschluss* a = bend->getAnschluss(0);
    const QenAnschluss* e = bend->getAnschluss(1);
    const AcGeVector3d in = bend->eingangVec(), out = bend->ausgangVec();
    const double eA = bend->anlaengungA() * u, eE = bend->anlaengungE() * u;
    const AcGePoint3d S = bend->bogenStartpoint(), Ee = bend->bogenEndpoint();
    // Explode tries the loft whatever the radii, hidden line only while the insulated radius is
    // below the bend radius. If no loft results, control falls through to the tube drawing below,
    // so nothing may be drawn before the loft is known to exist.
    if (stream.m_regenType == kAcGiForExplode || (stream.m_bHlrActive && ri < bendRadius)) {
        const AcGePoint3d mid = bend->getPoint();
        if (std::unique_ptr<AcDb3dSolid> loft = pipeLoft(a->getPosition() + in * eA, in, ri,
                                                         e->getPosition() - out * eE, out, ri, &mid)) {
            drawSolid(draw, std::move(loft));
            if (eA > kTiny)
                drawSolid(draw, pipeCylinder(a->getPosition(), in * eA, ri));
            if (eE > kTiny)
                drawSolid(draw, pipeCylinder(e->getPosition(), -out * eE, ri));
            return true;
        }
    }
    const AcGeVector3d v = qenViewDirection(stream);
    const int mode = qenPartDisplayMode(stream);
    int m = 0;
    double circleStep = 0.0;
    stream.calcSegments(S, ri, m, circleStep);
    qenGeoCache* cache = bend->getGeoCacheFor(desc(), mode, m, v, 0);
    if (cache != nullptr && cache->m_bFilled)
        return cache->draw(*draw->rawGeometry());
    int arcCount = 0;
    double arcStep = 0.0;
    stream.calcSegments(S, bendRadius, bend->angle(), arcCount, arcStep);
    // The swept tube is used while the bend radius exceeds the insulated radius. Bend radius 100
    // with pipe radius 60 and insulation 40 fails that test, since 100 is not greater than 100,
    // and a hide or shade command then gets the solid sector.
    if (bendRadius > ri || stream.m_regenType != kAcGiHideOrShadeCommand) {
        drawRohrBogen(cache, draw, v, S, bend->bogenCenterpoint(), bend->normal(), bend->angle(), ri, arcCount,
                      arcStep, m, circleStep, 0, 1, 1);
    } else {
        // The tight bend's sector; the cut planes lie beyond the sockets.
        const double sA = bend->getRecordLengthAt(0) * u, sE = bend->getRecordLengthAt(1) * u;
        const AcGePoint3d cutA = S + a->getNormal() * (sA > kTiny ? sA : 0.0);
        const AcGePoint3d cutE = Ee + e->getNormal() * (sE > kTiny ? sE : 0.0);
        drawSolid(draw, pipeTightBendSolid(ri, tightBendPlacement(S + bend->spToBauteilCenVec() * ri, bend->normal()),
                                           cutA, a->getNormal(), cutE, e->getNormal()));
    }
    const double none = 0.0;
    if (eA > 0.0)
        drawRohr(cache, draw, v, S, a->getPosition(), ri, m, circleStep, none, none, 1, 1);
    if (eE > 0.0)
        drawRohr(cache, draw, v, Ee, e->getPosition(), ri, m, circleStep, none, none, 1, 1);
    // The rings span pipe surface to insulation surface and show the insulation's thickness at
    // both connections.
    drawRingScheibe(cache, draw, a->getPosition(), rp, ri, a->getNormal(), v, m, false, true, true);
    drawRingScheibe(cache, draw, e->getPosition(), rp, ri, e->getNormal(), v, m, false, true, true);
    return true;
}

// --- insulation grip ---------------------------------------------------------------------------

namespace {

// The part before the colons must stay equal to the prefix in moveGripPointsAt, or dragging the
// grip would be answered with eNotHandled.
const wchar_t* kGripName = L"qenDbBogenInsulationDispRep::std";

const ACHAR* insulationTooltip(AcDbGripData*)
{
    // Static because the returned pointer refers to this string's buffer and must outlive the
    // call. The text is translated anew on each call, and a later call replaces it.
    static CString text;
    text = pelmorTranslate(L"Isolierungstärke ändern");
    return text.GetString();
}

// The grip direction beside the arc midpoint for the view (zero when the view runs along the
// arc there).
AcGeVector3d gripDirection(const qenDbBogen& bend, const AcGeVector3d& view)
{
    const AcGePoint3d mid = bend.getPoint();
    // The tangent is the radius through the midpoint crossed with the plane normal, that is, the
    // pipe's direction there.
    const AcGeVector3d tangent = (mid - bend.bogenCenterpoint()).crossProduct(bend.normal()).normal();
    // 0.8 is the cosine of about 37 degrees: a view closer than that to the tangent, from either
    // side, gives no direction. Nearer still, the cross product below would shrink toward zero and
    // its direction become unstable.
    if (!(std::fabs(view.dotProduct(tangent)) < 0.8))
        return AcGeVector3d(0, 0, 0);
    // Perpendicular to both pipe and view, so the grip appears at the pipe's silhouette; the side
    // test then picks one of the two sides.
    AcGeVector3d g = tangent.crossProduct(view).normal();
    if (CDynDimUtil::isVectorOnCorrectDimSide(g, view, view.crossProduct(view.perpVector())))
        g = -g;
    return g;
}

}  // namespace

Acad::ErrorStatus qenDbBogenInsulationDispRep::getGripPoints(const AcDbEntity* entity, AcDbGripDataPtrArray& grips,
                                                             double, int, const AcGeVector3d& curViewDir, int) const
{
    const qenDbBogen* bend = entity != nullptr ? qenDbBogen::cast(entity) : nullptr;
    if (bend == nullptr)
        return Acad::eWrongObjectType;
    if (!bend->isInsulated())
        return Acad::eOk;
    const AcGeVector3d v = curViewDir.isZeroLength() ? AcGeVector3d::kZAxis : curViewDir.normal();
    const AcGePoint3d mid = bend->getPoint();
    const AcGeVector3d g = gripDirection(*bend, v);
    const double u = bend->objZeinh();
    // The point lies on the insulation's surface: diameter 100 and insulation 30 put it 80 units
    // from the midpoint, before scaling. With a zero direction it falls on the midpoint itself.
    const AcGePoint3d point = mid + g * ((bend->durchmesser() / 2.0 + bend->isostaerke()) * u);
    // The bend's normal stands in for a zero direction, so the grip is still created with a usable
    // axis.
    AcDbGripData* grip = CGripUtil::createGripData(bend, kGripName, CGripUtil::eTriangle, point, mid,
                                                   g.isZeroLength() ? bend->normal() : g, v, insulationTooltip,
                                                   nullptr, nullptr, nullptr, nullptr, nullptr,
                                                   AcCmEntityColor(0, 255, 255));
    if (grip != nullptr)
        grips.append(grip);
    return Acad::eOk;
}

Acad::ErrorStatus qenDbBogenInsulationDispRep::moveGripPointsAt(AcDbEntity* entity, const AcDbVoidPtrArray& gripAppData,
                                                                const AcGeVector3d& offset, int)
{
    const CString prefix = L"qenDbBogenInsulationDispRep";
    Acad::ErrorStatus result = Acad::eNotHandled;
    for (int i = 0; i < gripAppData.length(); ++i) {
        auto* grip = static_cast<CGripUtil*>(gripAppData[i]);
        // Grips with another name are passed over, and the result stays eNotHandled if none
        // matches. The entity is checked only after a match, so a foreign grip on another kind of
        // entity still gives eNotHandled, not eWrongObjectType.
        if (grip == nullptr || grip->getGripName().Left(prefix.GetLength()) != prefix)
            continue;
        qenDbBogen* bend = entity != nullptr ? qenDbBogen::cast(entity) : nullptr;
        if (bend == nullptr)
            return Acad::eWrongObjectType;
        // Millimetres through the unit factor; the dragged point is the grip point moved by the
        // offset, measured along the grip direction from the arc midpoint.
        const double u = bend->objZeinh();
        const double outer = bend->durchmesser() / 2.0;
        const AcGePoint3d base = grip->getBasePoint();
        const AcGeVector3d g = grip->getN().normal();
        const AcGePoint3d dragged = base + g * ((outer + bend->isostaerke()) * u) + offset;
        // Projecting onto the grip direction discards sideways movement, and dividing by the unit
        // factor returns the length to millimetres.
        const double distance = (dragged - base).dotProduct(g) / u;
        // Adding 5 before truncating rounds to the nearest ten. With an outer radius of 50, a
        // distance of 83 gives 38 / 10, truncated to 3, so 30; 86 gives 40. Dragging into the pipe
        // to 30 gives -10, which is raised to zero below.
        double thickness = std::trunc((distance - outer + 5.0) / 10.0) * 10.0;
        if (thickness < 0.0)
            thickness = 0.0;
        bend->setIsostaerke(thickness);
        // The drag point is put at the rounded thickness, so the grip moves in the same steps as
        // the insulation instead of following the cursor.
        grip->setDragPoint(base + g * ((thickness + outer) * u));
        result = Acad::eOk;
    }
    return result;
}
