// The straight pipe's body: single line, solids, tubes with socket steps, cut-out ends, bar
// marks and the symbols of a pipe cut by the front clipping plane or seen end-on.
#include "pelmor/pipes/qenDbRohrDispReps.h"

#include "pelmor/display/qenPipeBlockDraw.h"
#include "pelmor/display/qenPipeDispTraits.h"
#include "pelmor/display/qenPipeDisplayHelpers.h"
#include "pelmor/partsdata/qenDbRohrDataDict.h"
#include "pelmor/pipes/qenDbRohr.h"

#include "corvex/display/QenStreamAcad.h"
#include "corvex/display/qenDrawCutRohr.h"
#include "corvex/display/qenDrawRohr.h"
#include "corvex/display/qenDrawRotFace.h"
#include "corvex/display/qenVpDispCfg.h"
#include "halvik/qenEntityUtil.h"

#include <acad/AcArray.h>
#include <acad/AcDb3dSolid.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbCircle.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbSweepOptions.h>
#include <acad/AcGeLine3d.h>
#include <acad/AcGeLineSeg3d.h>
#include <acad/AcGiCommonDraw.h>
#include <acad/AcGiGeometry.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// One record end: insertion depth c, socket length a, socket outer diameter d and second socket
// diameter b (millimetres).
struct RecordEnd {
    double c = 0.0, a = 0.0, d = 0.0, b = 0.0;
};

// The argument is a record end (0 is A, anything else E), not a connection index. The draw
// converts with qenDbRohr::recordEnd first, because end A of the record need not lie at the pipe's
// start connection.
RecordEnd recordEnd(const qenDbRohrDataDictRecord& record, int end)
{
    if (end == 0)
        return {record.insertionDepthA, record.socketLengthA, record.socketOuterDiameterA, record.socketDiameter2A};
    return {record.insertionDepthE, record.socketLengthE, record.socketOuterDiameterE, record.socketDiameter2E};
}

// A pipe end joined to a cut-out of its partner: the partner's trim surfaces and, for a straight
// partner whose axis meets this pipe's, its radius and direction.
struct CutEnd {
    bool atCutOut = false;
    bool pipePartner = false;
    double radius = 0.0;
    AcGeVector3d direction;
    AcArray<const AcGeSurface*> surfaces;
    AcDbObjectPointer<qenDbPipeBaseObject> partner;
};

// Leaves the result untouched, so atCutOut stays false, for an unconnected end, a partner that
// does not open, or a join to one of the partner's regular connections. On a straight pipe the
// regular connections are 0 and 1, so a partner number of 2 or more means a cut-out.
void findCutEnd(const qenDbRohr& pipe, int index, CutEnd& out)
{
    const QenAnschluss* end = pipe.getAnschlussAt(index);
    if (end == nullptr || end->getConAnsNr() < 0 || end->getConBauteilId().isNull())
        return;
    {
        AcDbObjectPointer<qenDbConnectedObject> partner(end->getConBauteilId(), AcDb::kForRead);
        if (partner.openStatus() != Acad::eOk || end->getConAnsNr() < partner->getAnschlussCount(false))
            return;
    }
    // Set before the partner is opened as a pipe part. If that open fails, the end still counts as
    // cut, but with no surfaces and radius 0, and the draw has to cope with that.
    out.atCutOut = true;
    // This handle lives in the result, so the partner stays open for read while the caller uses
    // the surface pointers collected from it.
    out.partner.open(end->getConBauteilId(), AcDb::kForRead);
    if (out.partner.openStatus() != Acad::eOk)
        return;
    out.partner->getIntersectionSurfaces(out.surfaces);
    const qenDbRohr* main = qenDbRohr::cast(out.partner.object());
    if (main == nullptr)
        return;
    const AcGeLine3d own(pipe.startpoint(), pipe.richtVec());
    const AcGeLine3d other(main->startpoint(), main->richtVec());
    AcGePoint3d crossing;
    // Parallel or skew axes do not meet, so pipePartner stays false and radius 0; such an end is
    // trimmed by the partner's surfaces instead. The radius is stored in drawing units, unlike
    // qenDbRohr::radius.
    if (own.intersectWith(other, crossing)) {
        out.pipePartner = true;
        out.radius = main->radius() * main->objZeinh();
        out.direction = main->richtVec();
    }
}

// Extrudes a circle into the solid; false when the modeller refuses.
bool extrudeCircle(AcDb3dSolid& solid, const AcGePoint3d& centre, double radius, const AcGeVector3d& normal,
                   const AcGeVector3d& path)
{
    // Ends without a length or diameter in the record lead to empty pieces, as does a middle piece
    // whose sockets use up the whole pipe, so these are refused before the modeller sees them.
    if (radius <= 0.0 || path.isZeroLength())
        return false;
    AcDbCircle circle(centre, normal, radius);
    AcDbSweepOptions options;
    return solid.createExtrudedSolid(&circle, path, options) == Acad::eOk;
}

// The limit itself still gets the full body: with a limit of 50, DN 40 becomes a single line and
// DN 50 does not. Without a viewport configuration the answer is false.
bool singleLineWanted(const qenVpDispCfg* vp, double dn)
{
    return vp != nullptr && (vp->bauteilDisplayMode() == eBauteilEinStrich ||
                             (vp->is1StrichFuerKleineDimensionen() != 0 && vp->getMaxMMFuerEinStrich() > dn));
}

// The block under the transform that scales by size and maps the world axes onto x, y, z at
// origin.
void drawSymbol(const qenDbRohr& pipe, const AcDbObjectId& blockId, double size, const AcGePoint3d& origin,
                const AcGeVector3d& x, const AcGeVector3d& y, QenStreamAcad& stream)
{
    AcDbObjectPointer<AcDbBlockTableRecord> block(blockId, AcDb::kForRead);
    if (block.openStatus() != Acad::eOk)
        return;
    // The scaling stands on the right and so acts first, about the block's origin; a block one
    // unit wide comes out size units wide at the target point. x and y should be perpendicular
    // unit vectors, since z is their cross product.
    const AcGeMatrix3d xform = AcGeMatrix3d::alignCoordSys(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis,
                                                           AcGeVector3d::kYAxis, AcGeVector3d::kZAxis, origin, x, y,
                                                           x.crossProduct(y)) *
                               AcGeMatrix3d::scaling(size);
    drawBlockContents(&pipe, block.object(), xform, stream.commonDraw(), stream.m_bHlrActive);
}

}  // namespace

bool qenDbRohrBodyDispRep::draw(QenStreamAcad& stream, QenDispRepTData& data)
{
    qenDbRohr* pipe = qenRohrOf(stream);
    if (pipe == nullptr)
        return false;
    const qenVpDispCfg* vp = stream.vpDispCfg();
    if (singleLineWanted(vp, pipe->dn())) {
        qenDbRohrSingleLineDispRep singleLine;
        return singleLine.draw(stream, data);
    }
    setBodySubEntityTraits(pipe, stream);
    AcDbObjectPointer<qenDbRohrDataDictRecord> record(pipe->getPartRecId(), AcDb::kForRead);
    if (record.openStatus() != Acad::eOk)
        return true;
    AcGiCommonDraw* draw = stream.commonDraw();
    AcGiGeometry* geometry = draw != nullptr ? draw->rawGeometry() : nullptr;
    if (geometry == nullptr)
        return true;

    // From here on, catalogue millimetres are multiplied by z to give drawing distances; the radii
    // made by rad already include it.
    const double z = pipe->objZeinh();
    const AcGeVector3d u = pipe->richtVec();
    const AcGePoint3d start = pipe->startpoint();
    const AcGePoint3d end = pipe->endpoint();
    const RecordEnd S = recordEnd(*record, pipe->recordEnd(0));
    const RecordEnd N = recordEnd(*record, pipe->recordEnd(1));
    const double T = record->wallThickness;
    const double D = record->outerDiameter;
    auto rad = [z](double diameter) { return diameter * 0.5 * z; };

    // Along the axis the order is P0, P1, P2, P5, P4, P3. Insertion depth lies outside the
    // connection point and socket length inside it: with c = 50, a = 80 and z = 1, P0 is 50 before
    // the start and P2 80 after it. With c and a both 0, P0, P1 and P2 coincide.
    const AcGePoint3d P0 = start - u * S.c * z, P1 = start, P2 = start + u * S.a * z;
    const AcGePoint3d P5 = end - u * N.a * z, P4 = end, P3 = end + u * N.c * z;
    const double Rm = rad(std::max(D, record->envelopeDiameter));
    // Inner radii of the ring faces that close the steps between pieces. Where a neighbouring
    // piece exists, the ring reaches in to that piece's outer radius: with c > 0 and d = 120,
    // ringB gives 60 at z = 1. Where none exists, the wall thickness comes into it. ringM looks
    // for the socket first, then the insertion piece, then the plain pipe.
    auto ringD = [&](const RecordEnd& X) { return rad(X.d - T); };
    auto ringB = [&](const RecordEnd& X) { return X.c > 0.0 ? rad(X.d) : rad(X.b - T); };
    auto ringM = [&](const RecordEnd& X) { return X.a > 0.0 ? rad(X.b) : X.c > 0.0 ? rad(X.d) : rad(D - T); };

    CutEnd cutS, cutN;
    findCutEnd(*pipe, 0, cutS);
    findCutEnd(*pipe, 1, cutN);
    AcGeVector3d view;
    stream.viewDirection(view);

    // Solids: explode and hidden-line views.
    if (stream.m_regenType == kAcGiForExplode || stream.m_bHlrActive) {
        AcDb3dSolid solid;
        setEntityPropsFromSubEntityTraits(&solid, draw->subEntityTraits());
        auto piece = [&](const AcGePoint3d& at, double radius, const AcGeVector3d& normal, const AcGeVector3d& path) {
            if (extrudeCircle(solid, at, radius, normal, path))
                geometry->draw(&solid);
        };
        // Without a cut end the pipe is up to five separate cylinders. Those at the far end are
        // extruded backwards with normal -u, so that the circle's normal and the path agree.
        if (!cutS.atCutOut && !cutN.atCutOut) {
            if (S.c > 0.0)
                piece(P0, rad(S.d), u, P1 - P0);
            if (S.a > 0.0)
                piece(P1, rad(S.b), u, P2 - P1);
            piece(P2, Rm, u, P5 - P2);
            if (N.a > 0.0)
                piece(P4, rad(N.b), -u, P5 - P4);
            if (N.c > 0.0)
                piece(P3, rad(N.d), -u, P4 - P3);
        } else {
            // The cylinder is lengthened by the partner's radius so that it reaches into the
            // partner, whose shape is then subtracted to leave the saddle. An end with radius 0 is
            // not lengthened. Socket steps are not drawn in this case.
            const AcGePoint3d Q0 = P0 - u * cutS.radius;
            const AcGePoint3d Q3 = P3 + u * cutN.radius;
            if (extrudeCircle(solid, Q0, Rm, u, Q3 - Q0)) {
                const CutEnd& cut = cutS.atCutOut ? cutS : cutN;
                const AcGePoint3d centre = cutS.atCutOut ? Q0 : Q3;
                if (cut.radius > 0.0 && !cut.direction.isZeroLength()) {
                    AcDb3dSolid tool;
                    // The tool is centred on the lengthened end and must stick out of the pipe on
                    // both sides. With Rm = 50 it runs from 100 before the centre to 100 after it,
                    // 200 in all, against a pipe 100 wide.
                    if (extrudeCircle(tool, centre - cut.direction * 2.0 * Rm, cut.radius, cut.direction,
                                      cut.direction * 4.0 * Rm))
                        solid.booleanOper(AcDb::kBoolSubtract, &tool);
                }
                geometry->draw(&solid);
            }
        }
        // An exploded pipe consists of its solids alone, whereas a hidden-line view goes on to the
        // symbols below.
        if (stream.m_regenType == kAcGiForExplode)
            return true;
    } else {
        int segments = 0;
        double step = 0.0;
        stream.calcSegments(start, pipe->radius() * z, segments, step);
        const double r = pipe->radius() * z;
        const int mode = vp != nullptr ? vp->bauteilDisplayMode() : 0;
        // Display mode 0, also assumed without a viewport configuration, ignores cut-outs and
        // draws plain tubes with their socket steps.
        const bool cutOut = mode != 0 && (cutS.atCutOut || cutN.atCutOut);
        auto tube = [&](const AcGePoint3d& from, const AcGePoint3d& to, double radius, double innerFrom, double innerTo,
                        bool edgeFrom, bool edgeTo) {
            drawRohr(nullptr, draw, view, from, to, radius, segments, step, innerFrom, innerTo, edgeFrom ? 1 : 0,
                     edgeTo ? 1 : 0);
        };
        auto startPieces = [&] {
            if (S.c > 0.0)
                tube(P0, P1, rad(S.d), ringD(S), 0.0, true, true);
            if (S.a > 0.0)
                tube(P1, P2, rad(S.b), ringB(S), 0.0, true, true);
        };
        auto endPieces = [&] {
            if (N.a > 0.0)
                tube(P5, P4, rad(N.b), ringB(N), 0.0, true, true);
            if (N.c > 0.0)
                tube(P4, P3, rad(N.d), ringD(N), 0.0, true, true);
        };
        const QenAnschluss* startEnd = pipe->getAnschlussAt(0);
        const QenAnschluss* endEnd = pipe->getAnschlussAt(1);
        // The exact pipe-to-pipe cut handles one cut end only. The uncut end is passed first and
        // stops at its socket, whose pieces are drawn separately; the cut end comes second, hence
        // P5 to P0 here and P2 to P3 below.
        if (cutOut && cutS.atCutOut && !cutN.atCutOut && cutS.pipePartner) {
            drawPipeWithPipeIntersection(nullptr, draw, view, P5, P0, r, cutS.radius, cutS.direction, segments, step, 1);
            endPieces();
        } else if (cutOut && cutN.atCutOut && !cutS.atCutOut && cutN.pipePartner) {
            startPieces();
            drawPipeWithPipeIntersection(nullptr, draw, view, P2, P3, r, cutN.radius, cutN.direction, segments, step, 1);
        } else if (cutOut) {
            // Covers two cut ends, partners that are not straight pipes and axes that do not meet.
            // An uncut end has an empty surface list, and its socket steps are left out.
            drawRohrWithIntersectingEnds(nullptr, draw, view, P0, P3, r, segments, step, cutS.surfaces, cutN.surfaces);
        } else {
            startPieces();
            // The edge circle appears only at a free end or against a socket, so a plain joined
            // end shows no line between the two parts.
            tube(P2, P5, Rm, ringM(S), ringM(N), startEnd->isFree() || S.a > 0.0, endEnd->isFree() || N.a > 0.0);
            endPieces();
        }

        // Bar marks.
        const double mark = record->fixedLength > 0.0 ? record->fixedLength : record->barLength;
        const double L = pipe->length(true);
        // Fewer than 50 bar lengths are required, which bounds the loop and keeps a long pipe with
        // short bars from filling up with rings.
        if (mark > 0.0 && L / mark < 50.0) {
            // A mark needs some pipe left beyond it. At z = 1, 14000 with bars of 6000 gets rings
            // at 6000 and 12000, while 12000 gets one at 6000 and none on its end.
            for (int k = 1; L - (k - 1) * mark - mark > z; ++k)
                drawRingScheibe(nullptr, draw, start + u * k * mark * z, 0.9 * Rm, 1.1 * Rm, u, view, segments, false,
                                true, true);
        }
    }

    // Symbols: the section at the front clipping plane, else the end-on symbol.
    const double inner = (pipe->radius() - T) * 2.0 * z;
    // For unit vectors the tolerance of 0.04 means a cosine of at least 0.96, so a view up to
    // about 16 degrees off the axis, from either side, still counts as end-on.
    const bool axial = std::fabs(std::fabs(view.dotProduct(u)) - 1.0) <= 0.04;
    bool sectionDrawn = false;
    bool frontClip = false, backClip = false;
    AcGePlane front, back;
    if ((stream.viewportDraw() != nullptr || stream.m_bHlrActive) && axial &&
        getClipPlanes(draw, frontClip, front, backClip, back) && frontClip) {
        AcGePoint3d crossing;
        // Tests the segment, not the infinite axis: a clipping plane beyond either end leaves
        // sectionDrawn false, and the end-on symbol is drawn instead.
        if (AcGeLineSeg3d(start, end).intersectWith(front, crossing)) {
            AcGePoint3d origin;
            AcGeVector3d axisX, axisY;
            front.getCoordSystem(origin, axisX, axisY);
            // Shifted one millimetre against the view vector so that the symbol does not lie in
            // the clipping plane itself.
            drawSymbol(*pipe, pipe->getShadowPipeBlock(false), inner, crossing - view * z, -axisX, axisY, stream);
            stream.circle(crossing, pipe->radius() * z, front.normal());
            sectionDrawn = true;
        }
    }
    if (!sectionDrawn && axial) {
        // Picks the end whose connection normal points along the view vector. If that end is
        // joined, the hidden variant of the symbol is used.
        const int facing = view.dotProduct(pipe->getAnschlussAt(0)->getNormal()) > 0.0 ? 0 : 1;
        const QenAnschluss* connection = pipe->getAnschlussAt(facing);
        const bool joined = !connection->isFree();
        const AcGeVector3d x = view.perpVector().normal();
        const AcGeVector3d y = view.crossProduct(x);
        // x is a unit vector perpendicular to the view, so this product gives the view direction
        // back, and the symbol sits 10 mm in front of the end along it.
        const AcGeVector3d zAxis = x.crossProduct(y);
        drawSymbol(*pipe, pipe->getShadowPipeBlock(joined), inner, connection->getPosition() + zAxis * 10.0 * z, x, y,
                   stream);
    }
    return true;
}
