/*
 * Stateless drawing steps for a pipe, each setting its own sub-entity traits on the stream before
 * it emits geometry. The flat body is computed in millimetres and relies on a pushed model
 * transform, while the two lines and the insulation work directly in the coordinates of the pipe's
 * end points. Only the insulation keeps results: it asks the pipe for a geometry cache, replays a
 * filled one and otherwise draws afresh, handing the cache to the drawing helpers.
 */
#include "pelmor/pipes/qenPipeRunViews.h"

#include "pelmor/base/qenDbPipeBaseObject.h"
#include "pelmor/display/qenPipeDispTraits.h"
#include "pelmor/display/qenPipeDisplayHelpers.h"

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
#include <acad/AcDbSweepOptions.h>
#include <acad/AcGeLineSeg3d.h>
#include <acad/AcGePlane.h>
#include <acad/AcGiCommonDraw.h>
#include <acad/AcGiGeometry.h>

#include <algorithm>
#include <cmath>

// Steps a rest down from the total by one bar at a time: 14000 with bars of 6000 gives pieces of
// 6000, 6000 and 2000.
void qenPipeRunViews::drawFlatBody(QenStreamAcad& stream, const qenDbPipeBaseObject& pipe, const AcGeVector3d& u,
                                   const AcGeVector3d& view, double radius, double total, double bar)
{
    AcGiCommonDraw* draw = stream.commonDraw();
    AcGiGeometry* geometry = draw != nullptr ? draw->rawGeometry() : nullptr;
    if (geometry == nullptr)
        return;
    CorvexDbData* dbData = CorvexDbData::instance(pipe.database());
    const AcGeMatrix3d toReal = dbData != nullptr ? dbData->fromBaseToRealScaleMat() : AcGeMatrix3d::kIdentity;
    const AcGeMatrix3d toBase = dbData != nullptr ? dbData->fromRealToBaseScaleMat() : AcGeMatrix3d::kIdentity;
    // From here to the pop, points are in millimetres, so the start point goes through the inverse
    // matrix first. A return added in between would leave the transform on the stack.
    geometry->pushModelTransform(toReal);
    const AcGePoint3d start = toBase * pipe.startpoint();
    setBodySubEntityTraits(&pipe, stream);
    // Has to come before the cross product, which has no direction for parallel vectors. Opposite
    // directions count as parallel too.
    if (view.isParallelTo(u)) {
        stream.circle(start, radius, u);
    } else {
        const AcGeVector3d offset = u.crossProduct(view).normal() * radius;
        const double p = bar > 0.0 && total > bar ? bar : total;
        const bool startWelded = pipe.getAnschlussAt(0)->getVerbindungsTyp() == RohrEinschweissung;
        const bool endWelded = pipe.getAnschlussAt(1)->getVerbindungsTyp() == RohrEinschweissung;
        AcGePoint3d current = start;
        // The threshold keeps a rounding remainder from drawing a sliver behind the last bar.
        for (double rest = total; rest > 1e-10 && p > 0.0; rest -= p) {
            const AcGePoint3d pieceEnd = current + u * std::min(p, rest);
            const bool last = p >= rest;
            if (!startWelded && !(last && endWelded)) {
                const AcGePoint3d outline[4] = {current + offset, pieceEnd + offset, pieceEnd - offset,
                                                current - offset};
                stream.polygon(4, outline);
            }
            current += u * p;
        }
    }
    geometry->popModelTransform();
}

bool qenPipeRunViews::drawReferenceLine(QenStreamAcad& stream, const qenDbPipeBaseObject& pipe)
{
    if (stream.m_regenType == kAcGiRenderCommand || stream.m_regenType == kAcGiForExplode)
        return true;
    // The start offset alone decides; with a zero offset at the end the line runs to the end point
    // itself.
    const AcGeVector3d startOffset = pipe.getBezugVecAt(0);
    if (startOffset.isZeroLength())
        return true;
    setBezugSubEntityTraits(stream);
    const AcGePoint3d points[2] = {pipe.startpoint() + startOffset, pipe.endpoint() + pipe.getBezugVecAt(1)};
    stream.polyline(2, points);
    return true;
}

bool qenPipeRunViews::drawSingleLine(QenStreamAcad& stream, const qenDbPipeBaseObject& pipe)
{
    setSingleLineSubEntityTraits(&pipe, stream);
    const AcGePoint3d points[2] = {pipe.startpoint(), pipe.endpoint()};
    stream.polyline(2, points);
    return true;
}

bool qenPipeRunViews::drawInsulation(QenStreamAcad& stream, qenDbPipeBaseObject& pipe, const AcRxClass* rep,
                                     double radius, double thickness, const AcGeVector3d& u)
{
    AcGiCommonDraw* draw = stream.commonDraw();
    AcGiGeometry* geometry = draw != nullptr ? draw->rawGeometry() : nullptr;
    if (geometry == nullptr)
        return true;
    setInsulationSubEntityTraits(&pipe, stream);
    // Brings the millimetre sizes to the units of the end points: with a factor of 0.001, radius
    // 50 and thickness 30 give 0.05 and 0.08.
    const double z = pipe.objZeinh();
    const double rIn = radius * z;
    const double rOut = rIn + thickness * z;
    const AcGePoint3d start = pipe.startpoint();
    const AcGePoint3d end = pipe.endpoint();
    if (stream.m_regenType == kAcGiForExplode || stream.m_bHlrActive) {
        AcDbCircle circle(start, pipe.eingangVec(), rOut);
        AcDbSweepOptions options;
        AcDb3dSolid solid;
        // When the extrusion fails, control falls through to the tube below, so the insulation
        // still gets drawn.
        if (solid.createExtrudedSolid(&circle, end - start, options) == Acad::eOk) {
            setEntityPropsFromSubEntityTraits(&solid, draw->subEntityTraits());
            geometry->draw(&solid);
            return true;
        }
    }
    int segments = 0;
    double step = 0.0;
    // The segment count, the view and the display mode select the cache, so all three must be
    // known before it is fetched.
    stream.calcSegments(start, rOut, segments, step);
    AcGeVector3d view;
    stream.viewDirection(view);
    const qenVpDispCfg* vp = stream.vpDispCfg();
    const int mode = vp != nullptr ? vp->bauteilDisplayMode() : 0;
    qenGeoCache* cache = pipe.getGeoCacheFor(rep, mode, segments, view, 0);
    if (cache != nullptr && cache->m_bFilled)
        return cache->draw(*geometry);
    drawRohr(cache, draw, view, start, end, rOut, segments, step, 0.0, 0.0, 1, 1);
    drawRingScheibe(cache, draw, start, rIn, rOut, u, view, segments, false, false, false);
    // The end ring takes the reversed direction, so both rings are given the direction into the
    // pipe.
    drawRingScheibe(cache, draw, end, rIn, rOut, -u, view, segments, false, false, false);
    // The section at the front clipping plane, looking along the pipe.
    bool frontClip = false, backClip = false;
    AcGePlane front, back;
    AcGePoint3d crossing;
    // For unit vectors the dot product is the cosine, so 0.04 admits views up to about 16 degrees
    // off the axis, from either end. The plane may be read only after getClipPlanes has reported a
    // front clip, and the segment limits the crossing to the pipe's length.
    if (stream.viewportDraw() != nullptr && std::fabs(std::fabs(view.dotProduct(u)) - 1.0) <= 0.04 &&
        getClipPlanes(draw, frontClip, front, backClip, back) && frontClip &&
        AcGeLineSeg3d(start, end).intersectWith(front, crossing))
        qenGeoCache::circle(cache, *geometry, crossing, rOut, front.normal());
    return true;
}
