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

bool singleLineWanted(const qenVpDispCfg* vp, double dn)
{
    return vp != nullptr && (vp->bauteilDisplayMode() == eBauteilEinStrich ||
                             (vp->is1StrichFuerKleineDimensionen() != 0 && vp->getMaxMMFuerEinStrich() > dn));
}

// The vertices without those equal to one kept before them.
AcGePoint3dArray distinctVertices(const qenDbFlexRohr& pipe)
{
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
    for (int i = 0; i + 1 < vertices.length(); ++i) {
        path.pieces.append(vertices[i]);
        path.pieces.append(vertices[i + 1]);
    }
}

// The run of the displays: the path, or the vertex polyline when it cannot be computed; true
// when the path was computed.
bool displayRun(qenDbFlexRohrAxisDispRep& axis, const qenDbFlexRohr& pipe, int mode, qenFlexRohrPath& path)
{
    AcGePoint3dArray vertices = distinctVertices(pipe);
    const AcGeVector3d e1 = pipe.getAnschlussAt(0)->getNormal().normal();
    const AcGeVector3d e2 = pipe.getAnschlussAt(1)->getNormal().normal();
    if (axis.nominalRadius() > axis.smallestRadius() &&
        axis.runPath(vertices, e1, e2, mode, qenDbFlexRohrAxisDispRep::kDisplayAttempts, path))
        return true;
    polylinePieces(vertices, path);
    return false;
}

}  // namespace

// --- axis ------------------------------------------------------------------------------------

bool qenDbFlexRohrAxisDispRep::draw(QenStreamAcad& stream, QenDispRepTData& /*data*/)
{
    const qenDbFlexRohr* pipe = qenFlexRohrOf(stream);
    if (pipe == nullptr)
        return false;
    if (singleLineWanted(stream.vpDispCfg(), pipe->dn()))
        return true;
    setAxisSubEntityTraits(stream);
    takeWorkingValues(*pipe, kDefaultPipeRadius);
    qenFlexRohrPath path;
    displayRun(*this, *pipe, 0, path);
    for (int i = 0; i + 2 < path.arcPoints.length(); i += 3)
        stream.circularArc(path.arcPoints[i], path.arcPoints[i + 1], path.arcPoints[i + 2]);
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
    qenDbFlexRohrAxisDispRep axis;
    axis.takeWorkingValues(*pipe, kDefaultPipeRadius);
    m_smallest = axis.smallestRadius();
    m_upper = axis.upperBound();
    m_nominal = axis.nominalRadius();
    const double z = pipe->objZeinh();
    const double wall = pipe->wandstaerke() * z;
    qenFlexRohrPath path;
    const bool computed = displayRun(axis, *pipe, 2, path);
    const bool startStraight = !computed || axis.startStraight();
    const bool endStraight = !computed || axis.endStraight();

    if (singleLineWanted(stream.vpDispCfg(), pipe->dn())) {
        qenDbFlexRohrSingleLineDispRep singleLine;
        return singleLine.draw(stream, data);
    }
    AcGiCommonDraw* draw = stream.commonDraw();
    if (draw == nullptr)
        return true;
    setBodySubEntityTraits(pipe, stream);
    AcGeVector3d view;
    stream.viewDirection(view);

    const QenAnschluss* start = pipe->getAnschlussAt(0);
    const QenAnschluss* end = pipe->getAnschlussAt(1);
    bool startOpen = true;
    bool endOpen = true;
    if (end->getVerbindungsTyp() == 26) {
        startOpen = start->isFree();
        endOpen = end->isFree();
    }
    const double r = axis.pipeRadius();
    const double inner = std::max(0.0, r - wall);
    int segments = 0;
    double step = 0.0;
    stream.calcSegments(pipe->startpoint(), r, segments, step);

    const int pieceCount = path.pieces.length() / 2;
    for (int i = 0; i < pieceCount; ++i) {
        const AcGePoint3d& a = path.pieces[2 * i];
        const AcGePoint3d& b = path.pieces[2 * i + 1];
        if (a.isEqualTo(b))
            continue;
        const bool outline = (i == 0 && startStraight) || (i == pieceCount - 1 && endStraight);
        drawRohr(nullptr, draw, view, a, b, r, segments, step, inner, inner, outline ? 1 : 0, 0);
    }

    const int bends = path.arcPoints.length() / 3;
    const AcGePoint3d P0 = pipe->startpoint();
    const AcGePoint3d Pm = pipe->endpoint();
    for (int k = 0; k < bends; ++k) {
        const AcGePoint3d& first = path.arcPoints[3 * k];
        const AcGePoint3d& middle = path.arcPoints[3 * k + 1];
        const AcGePoint3d& last = path.arcPoints[3 * k + 2];
        const double radius = k * 2 < static_cast<int>(path.arcData.size()) ? path.arcData[2 * k] : 0.0;
        const double sweep = k * 2 + 1 < static_cast<int>(path.arcData.size()) ? std::fabs(path.arcData[2 * k + 1]) : 0.0;
        if (radius <= 0.0 || sweep <= 0.0)
            continue;
        const AcGePoint3d chordMid = first + (last - first) * 0.5;
        const AcGePoint3d centre = middle + (chordMid - middle).normal() * radius;
        // The bend's plane, turned so that the sweep from the first point reaches the last.
        AcGeVector3d normal = k < static_cast<int>(path.arcNormals.size()) ? path.arcNormals[k] : AcGeVector3d::kZAxis;
        const AcGeVector3d turn = (first - centre).crossProduct(last - centre);
        if (!turn.isZeroLength() && turn.dotProduct(normal) < 0.0)
            normal = -normal;
        // Outline circles: at the start side of the first bend, at the end side of the bend
        // whose tangent point lies at the end.
        bool ringFirst = false;
        bool ringLast = false;
        if (k == 0 && startOpen && !startStraight) {
            (first.distanceTo(P0) <= last.distanceTo(P0) ? ringFirst : ringLast) = true;
        }
        const bool nextToEnd = std::min(first.distanceTo(Pm), last.distanceTo(Pm)) <= 1.0 * z + 1e-9;
        if (nextToEnd && endOpen && !endStraight) {
            (first.distanceTo(Pm) <= last.distanceTo(Pm) ? ringFirst : ringLast) = true;
        }
        int arcCount = 0;
        double arcStep = 0.0;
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
    if (!view.isParallelTo(u) && !view.isPerpendicularTo(u))
        return qenDbFlexRohrBodyDispRep::draw(stream, data);
    AcDbObjectPointer<qenDbRohrDataDictRecord> record(pipe->getPartRecId(), AcDb::kForRead);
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
    return pipe != nullptr && qenPipeRunViews::drawSingleLine(stream, *pipe);
}

// --- insulation ------------------------------------------------------------------------------

bool qenDbFlexRohrInsulationDispRep::draw(QenStreamAcad& stream, QenDispRepTData& /*data*/)
{
    qenDbFlexRohr* pipe = qenFlexRohrOf(stream);
    if (pipe == nullptr)
        return false;
    if (!pipe->isInsulated())
        return true;
    // Seen along the straight line between the ends.
    const AcGeVector3d u = pipe->richtVecFirstAns();
    const AcGeVector3d chord = pipe->endpoint() - pipe->startpoint();
    const AcGeVector3d along = chord.isZeroLength() ? u : chord.normal();
    return qenPipeRunViews::drawInsulation(stream, *pipe, desc(), pipe->radius(), pipe->isostaerke(), u, along, true);
}

AcGeVector3d qenInsulationGripAxis(const qenDbFlexRohr& pipe) { return pipe.richtVecFirstAns(); }

Acad::ErrorStatus qenDbFlexRohrInsulationDispRep::getGripPoints(const AcDbEntity* entity, AcDbGripDataPtrArray& grips,
                                                               double /*curViewUnitSize*/, int /*gripSize*/,
                                                               const AcGeVector3d& curViewDir, int /*bitFlags*/) const
{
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
