/*
 * Builds round discs, holes, pipes, cylinders, symbol pipes and rings from the measures in their
 * graphics lines. Each addToBuffer works between beginCopy and endCopy: it sets up the shared
 * section objects, appends outline points, then adds the loops or quads that index them.
 * drawOutline later finds the points of a copy through copyVertices and relies on the order in
 * which the rings were appended. Because the section objects are shared, whatever a method
 * attaches to them has to be detached before it returns.
 */
#include "dravik/drawelements/CCircleDrawElements.h"

#include "dravik/drawelements/CBasicDrawBuffer.h"
#include "dravik/drawelements/qenDrawElementState.h"

#include <algorithm>
#include <cmath>

// ---- face ----

CCircleFaceDrawElement::CCircleFaceDrawElement() : CCircleFaceDrawElement(201) {}

CCircleFaceDrawElement::CCircleFaceDrawElement(int elementCode) : CBasicDrawElement(elementCode) {}

bool CCircleFaceDrawElement::setDataFromLine(const CString& line, AcDbDictionary* materials)
{
    if (!CBasicDrawElement::setDataFromLine(line, materials))
        return false;
    d = nextDouble();
    return true;
}

bool CCircleFaceDrawElement::isValid() const
{
    return d != 0.0;
}

void CCircleFaceDrawElement::appendDisc(CBasicDrawBuffer& buffer, int copy, bool hole)
{
    // beginCopy and endCopy stay outside the diameter test, so a disc without diameter still opens
    // and closes its copy, with nothing appended between.
    beginCopy(buffer, copy);
    if (d != 0.0) {
        setUpRoundSection(copyOrigin(copy), d);
        int count = 0;
        const int t = appendSectionOutline(buffer, 0.0, s_circleSegments, count);
        if (count > 0)
            buffer.appendLoop(t, count, hole, 1);
    }
    endCopy(buffer);
}

void CCircleFaceDrawElement::addToBuffer(CBasicDrawBuffer& buffer, int copy)
{
    appendDisc(buffer, copy, false);
}

void CCircleFaceDrawElement::drawOutline(QenStreamAcad& stream, QenDispRepTData&, const CBasicDrawBuffer& buffer,
                                         int copy)
{
    int first = 0, end = 0;
    if (copyVertices(copy, first, end))
        drawClosedPolygon(stream, buffer, first, end - first);
}

void CCircleFaceDrawElement::drawTwoRings(QenStreamAcad& stream, const CBasicDrawBuffer& buffer, int copy) const
{
    int first = 0, end = 0;
    copyVertices(copy, first, end);
    // Works because the two rings of a copy lie one after the other with equal point counts: 72
    // points split into 36 and 36. If the lookup leaves both bounds at zero, half is 0 and nothing
    // is drawn.
    const int half = (end - first) / 2;
    if (half < 1)
        return;
    drawClosedPolygon(stream, buffer, first, half);
    drawClosedPolygon(stream, buffer, first + half, end - first - half);
}

void CCircleFaceDrawElement::setDiameter(double diameter)
{
    d = diameter;
}

// ---- hole ----

CCircleHoleDrawElement::CCircleHoleDrawElement() : CCircleFaceDrawElement(200) {}

void CCircleHoleDrawElement::addToBuffer(CBasicDrawBuffer& buffer, int copy)
{
    appendDisc(buffer, copy, true);
}

// ---- pipe ----

CCirclePipeDrawElement::CCirclePipeDrawElement() : CCirclePipeDrawElement(202) {}

CCirclePipeDrawElement::CCirclePipeDrawElement(int elementCode) : CCircleFaceDrawElement(elementCode) {}

bool CCirclePipeDrawElement::setDataFromLine(const CString& line, AcDbDictionary* materials)
{
    // The base class reader is called directly, since the one of CCircleFaceDrawElement would
    // already use up the diameter field.
    if (!CBasicDrawElement::setDataFromLine(line, materials))
        return false;
    // The end diameter starts out equal to d, so a line that gives no other value describes a
    // straight pipe. f is the diameter of the round body the far end meets; 0 means a flat end.
    d = e = nextDouble();
    l = nextDouble();
    nextDoubleOrKeep(e);
    f = nextDouble();
    return true;
}

bool CCirclePipeDrawElement::isValid() const
{
    return d != 0.0 && l != 0.0;
}

bool CCirclePipeDrawElement::hasSilhouette() const
{
    return true;
}

// Appends the start ring, the far ring and the strip between them, and returns the number of
// points the strip uses per ring. The start ring begins at the buffer length before the call, the
// far ring at endRing.
int CCirclePipeDrawElement::appendPipe(CBasicDrawBuffer& buffer, int copy, double bodyDiameter, int& endRing)
{
    // Set before the early return, so the caller has a defined index even when nothing is
    // appended.
    endRing = buffer.vertices.length();
    if (d == 0.0 || l == 0.0)
        return 0;
    const AcGePoint3d o = copyOrigin(copy);
    setUpRoundSection(o, d);
    int startCount = 0, endCount = 0;
    const int t = appendSectionOutline(buffer, 0.0, s_circleSegments, startCount);
    const double u = s_drawElementZeinh;
    const AcGePoint3d far = o + xAxis * (u * l);
    // Position and diameters are changed for the far ring; the type and axes from
    // setUpRoundSection stay in force, so the points of both rings correspond.
    s_scratchAnschluss.setPosition(far);
    s_scratchAnschluss.setDurchmesser(e);
    s_scratchAnschluss.setDn(e);
    s_anschlussGeo.setOnRadius(bodyDiameter / 2.0, 0.0, 0.0, 0.0);
    // A far ring on a round body of diameter f: the body's axis runs across the pipe (along the
    // section's width) f/2 beyond its end. The work object projects onto a body it is given as
    // reference, from the ring's plane, and sets every point one unit deeper: the body it is
    // given stands one unit back, and the ring is asked from a plane in front of it, so that
    // the points land on the body itself. A body narrower than the ring cannot take it: the
    // ring stays flat.
    QenAnschluss body;
    const bool onBody = bodyDiameter != 0.0 && std::fabs(bodyDiameter) >= std::fabs(e);
    if (onBody) {
        // Example with u = 1, the far end at x = 1000 and e = 200: for a body diameter of 300 the
        // ring is asked from x = 998 and the body stands at 1149, one unit short of its true axis
        // at 1150. For -300 the signs turn round: 1002 and 851.
        const AcGeVector3d back = xAxis * (bodyDiameter > 0.0 ? -u : u);
        s_scratchAnschluss.setPosition(far + back * 2.0);
        body.setVerbindungsTyp(KanalflanschRund);
        body.setPosition(far + back + xAxis * (u * bodyDiameter / 2.0));
        s_anschlussGeo.setOnRadius(bodyDiameter / 2.0, &body, nullptr);
    }
    endRing = appendSectionOutline(buffer, 0.0, s_circleSegments, endCount);
    // body is a local object while s_anschlussGeo outlives this call. Without the reset it would
    // keep a pointer to a destroyed body, and later sections could be projected onto it.
    if (onBody)
        s_anschlussGeo.setOnRadius(0.0, nullptr, nullptr);
    // The strip joins points of equal index, so it must not run past the shorter ring.
    const int count = std::min(startCount, endCount);
    appendRingStrip(buffer, t, endRing, count, alongEdgeFlag(buffer));
    return count;
}

void CCirclePipeDrawElement::addToBuffer(CBasicDrawBuffer& buffer, int copy)
{
    beginCopy(buffer, copy);
    int endRing = 0;
    appendPipe(buffer, copy, f, endRing);
    endCopy(buffer);
}

void CCirclePipeDrawElement::drawOutline(QenStreamAcad& stream, QenDispRepTData&, const CBasicDrawBuffer& buffer,
                                         int copy)
{
    drawTwoRings(stream, buffer, copy);
}

void CCirclePipeDrawElement::setDiameter(double diameter)
{
    // Overwrites the end diameter too, so for a tapering pipe setEndDiameter has to be called
    // afterwards.
    d = e = diameter;
}

void CCirclePipeDrawElement::setEndDiameter(double diameter)
{
    e = diameter;
}

void CCirclePipeDrawElement::setLength(double length)
{
    l = length;
}

// ---- cylinder ----

CCircleCylinderDrawElement::CCircleCylinderDrawElement() : CCirclePipeDrawElement(204) {}

bool CCircleCylinderDrawElement::setDataFromLine(const CString& line, AcDbDictionary* materials)
{
    if (!CBasicDrawElement::setDataFromLine(line, materials))
        return false;
    d = e = nextDouble();
    l = nextDouble();
    nextDoubleOrKeep(e);
    return true;
}

void CCircleCylinderDrawElement::addToBuffer(CBasicDrawBuffer& buffer, int copy)
{
    beginCopy(buffer, copy);
    int endRing = 0;
    // The start ring's index is noted before appendPipe adds points, because that method hands
    // back just the far one.
    const int t = buffer.vertices.length();
    // Body diameter 0 keeps the far ring flat, so that a plain loop can close it.
    const int count = appendPipe(buffer, copy, 0.0, endRing);
    // Both end caps use the ring points already in the buffer. A zero diameter or length gives
    // count 0 and no caps.
    if (count > 0) {
        buffer.appendLoop(t, count, false, 1);
        buffer.appendLoop(endRing, count, false, 1);
    }
    endCopy(buffer);
}

// ---- symbol pipe ----

CCircleSymbolPipeDrawElement::CCircleSymbolPipeDrawElement() : CCirclePipeDrawElement(203) {}

bool CCircleSymbolPipeDrawElement::setDataFromLine(const CString& line, AcDbDictionary* materials)
{
    if (!CBasicDrawElement::setDataFromLine(line, materials))
        return false;
    // This line format has no end diameter, so e always equals d after reading and the block name
    // follows the length directly.
    d = e = nextDouble();
    l = nextDouble();
    blockName = nextField();
    nextIntOrKeep(scaleMode);
    const double s1 = nextScaleValue(), s2 = nextScaleValue(), s3 = nextScaleValue();
    nextIntOrKeep(visibilityMode);
    // Modes 3 and 4 are worked out here when applyCommonScaleMode does not settle the scale. For
    // values 0.5, 0.8 and 2, mode 3 gives (0.8, 0.8, 1) and mode 4 gives (2, 2, 2). The comparison
    // keeps the signs, so -2 and 1 yield 1.
    if (!applyCommonScaleMode(scaleMode, s1, s2, s3, scale)) {
        if (scaleMode == 3) {
            const double g = std::max(s1, s2);
            scale.set(g, g, 1.0);
        } else if (scaleMode == 4) {
            const double g = std::max({s1, s2, s3});
            scale.set(g, g, g);
        }
    }
    return true;
}

bool CCircleSymbolPipeDrawElement::isValid() const
{
    return CCirclePipeDrawElement::isValid() && !blockName.IsEmpty() && scale.sx != 0.0 && scale.sy != 0.0 &&
           scale.sz != 0.0;
}

void CCircleSymbolPipeDrawElement::copyFrom(const CBasicDrawElement& other)
{
    CBasicDrawElement::copyFrom(other);
    // Block data comes across from any kind that carries it, such as a block reference; other
    // kinds leave it unchanged here.
    if (const auto* same = dynamic_cast<const qenBlockElementData*>(&other))
        copyBlockData(*same);
}

void CCircleSymbolPipeDrawElement::addToBuffer(CBasicDrawBuffer& buffer, int copy)
{
    beginCopy(buffer, copy);
    int endRing = 0;
    appendPipe(buffer, copy, f, endRing);
    endCopy(buffer);
    // The pipe's surface goes into the buffer, whereas its block is merely counted and appears
    // through drawBlock.
    ++buffer.blockElementCount;
}

void CCircleSymbolPipeDrawElement::transformBy(const AcGeMatrix3d& matrix)
{
    // Position and axes stay as read, so the buffer geometry is built untransformed;
    // beginBlockDraw applies the matrix to its own copy of the frame.
    blockTransform = matrix;
}

bool CCircleSymbolPipeDrawElement::isBlockElement() const
{
    return true;
}

void CCircleSymbolPipeDrawElement::setBlockName(const CString& block)
{
    blockName = block;
}

void CCircleSymbolPipeDrawElement::setScale(const AcGeScale3d& blockScale)
{
    scale = blockScale;
}

AcGeScale3d CCircleSymbolPipeDrawElement::getScale() const
{
    return scale;
}

// ---- ring ----

CCircleRahmenDrawElement::CCircleRahmenDrawElement() : CCircleFaceDrawElement(205) {}

bool CCircleRahmenDrawElement::setDataFromLine(const CString& line, AcDbDictionary* materials)
{
    if (!CBasicDrawElement::setDataFromLine(line, materials))
        return false;
    d = nextDouble();
    r1 = nextDouble();
    return true;
}

bool CCircleRahmenDrawElement::isValid() const
{
    return d != 0.0 && r1 != 0.0;
}

void CCircleRahmenDrawElement::addToBuffer(CBasicDrawBuffer& buffer, int copy)
{
    beginCopy(buffer, copy);
    if (d != 0.0 && r1 != 0.0) {
        setUpRoundSection(copyOrigin(copy), d);
        int outer = 0, inner = 0;
        // The frame lies outside d: with d = 200, r1 = 30 and a unit factor of 1, the outer loop
        // is asked with offset 30 and the hole with offset 0, so d is the opening. Both use the
        // same section and segment setting, one after the other, which is what drawTwoRings needs
        // to split them.
        const int t = appendSectionOutline(buffer, s_drawElementZeinh * r1, s_circleSegments, outer);
        if (outer > 0)
            buffer.appendLoop(t, outer, false, 1);
        const int hole = appendSectionOutline(buffer, 0.0, s_circleSegments, inner);
        if (inner > 0)
            buffer.appendLoop(hole, inner, true, 1);
    }
    endCopy(buffer);
}

void CCircleRahmenDrawElement::drawOutline(QenStreamAcad& stream, QenDispRepTData&, const CBasicDrawBuffer& buffer,
                                           int copy)
{
    drawTwoRings(stream, buffer, copy);
}

void CCircleRahmenDrawElement::setFrameWidth(double width)
{
    r1 = width;
}
