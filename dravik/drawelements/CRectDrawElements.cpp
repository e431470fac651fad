/*
 * Builds rectangles, holes, tapered pipes, boxes and frames from one corner routine.
 * appendRectangle adds four vertices in a fixed order, and side faces, end caps and outlines
 * address them by offset from the first index, so that order ties these methods together.
 * addToBuffer wraps a copy in beginCopy and endCopy even if a zero size appends nothing, and
 * drawOutline checks the vertex count before it uses the offsets. Stored sizes are unscaled;
 * s_drawElementZeinh is applied when points are computed.
 */
#include "dravik/drawelements/CRectDrawElements.h"

#include "dravik/drawelements/CBasicDrawBuffer.h"
#include "dravik/drawelements/qenDrawElementState.h"

#include <algorithm>
#include <cmath>

// ---- face ----

CRectFaceDrawElement::CRectFaceDrawElement() : CRectFaceDrawElement(101) {}

CRectFaceDrawElement::CRectFaceDrawElement(int elementCode) : CBasicDrawElement(elementCode) {}

bool CRectFaceDrawElement::setDataFromLine(const CString& line, AcDbDictionary* materials)
{
    if (!CBasicDrawElement::setDataFromLine(line, materials))
        return false;
    a = nextDouble();
    b = nextDouble();
    nextIntOrKeep(alignment);
    return true;
}

bool CRectFaceDrawElement::isValid() const
{
    return a != 0.0 && b != 0.0;
}

// A rectangle grows from its origin towards -Y and +Z, so adding b/2 on Y and taking a/2 off Z
// centres it. With a scale of 1, a = 200 and b = 400, mode 4 spans Y from 200 to -200 and Z from
// -100 to 100. Unlisted modes, and for a face also 3 and 5, leave the origin alone.
AcGePoint3d CRectFaceDrawElement::placedOrigin(int copy, int mode, bool pipe) const
{
    const double u = s_drawElementZeinh;
    const AcGeVector3d halfB = yAxis * (u * b / 2.0), halfA = zAxis * (u * a / 2.0), halfL = xAxis * (u * l / 2.0);
    const AcGePoint3d o = copyOrigin(copy);
    switch (mode) {
    case 1: return o + halfB;
    case 2: return o - halfA;
    case 3: return pipe ? o + halfL : o;
    case 4: return o + halfB - halfA;
    case 5: return pipe ? o - halfL + halfB - halfA : o;
    default: return o;
    }
}

// Corners run from p towards -Y, up along +Z and back along +Y. Callers get the first index and
// rely on the other three following it directly.
int CRectFaceDrawElement::appendRectangle(CBasicDrawBuffer& buffer, const AcGePoint3d& p, double height,
                                          double width) const
{
    const double u = s_drawElementZeinh;
    const AcGePoint3d v0 = p;
    const AcGePoint3d v1 = v0 - yAxis * (u * width);
    const AcGePoint3d v2 = v1 + zAxis * (u * height);
    const AcGePoint3d v3 = v2 + yAxis * (u * width);
    const int t = buffer.appendVertex(v0);
    buffer.appendVertex(v1);
    buffer.appendVertex(v2);
    buffer.appendVertex(v3);
    return t;
}

void CRectFaceDrawElement::addToBuffer(CBasicDrawBuffer& buffer, int copy)
{
    beginCopy(buffer, copy);
    if (a != 0.0 && b != 0.0) {
        const int t = appendRectangle(buffer, placedOrigin(copy, alignment, false), a, b);
        buffer.appendLoop(t, 4, false, 1);
    }
    endCopy(buffer);
}

void CRectFaceDrawElement::drawOutline(QenStreamAcad& stream, QenDispRepTData&, const CBasicDrawBuffer& buffer,
                                       int copy)
{
    int first = 0, end = 0;
    if (copyVertices(copy, first, end) && end - first >= 4)
        drawClosedPolygon(stream, buffer, first, 4);
}

void CRectFaceDrawElement::setWidth(double width)
{
    b = width;
}

void CRectFaceDrawElement::setHeight(double height)
{
    a = height;
}

// ---- hole ----

CRectHoleDrawElement::CRectHoleDrawElement() : CRectFaceDrawElement(100) {}

void CRectHoleDrawElement::addToBuffer(CBasicDrawBuffer& buffer, int copy)
{
    beginCopy(buffer, copy);
    if (a != 0.0 && b != 0.0) {
        const int t = appendRectangle(buffer, copyOrigin(copy), a, b);
        buffer.appendLoop(t, 4, true, 1);
    }
    endCopy(buffer);
}

// ---- pipe ----

CRectPipeDrawElement::CRectPipeDrawElement() : CRectPipeDrawElement(102) {}

CRectPipeDrawElement::CRectPipeDrawElement(int elementCode) : CRectFaceDrawElement(elementCode) {}

bool CRectPipeDrawElement::setDataFromLine(const CString& line, AcDbDictionary* materials)
{
    // Calls the base class directly, because the face's version would already consume fields 16 to
    // 18 in its own meaning.
    if (!CBasicDrawElement::setDataFromLine(line, materials))
        return false;
    a = c = nextDouble();
    b = d = nextDouble();
    l = nextDouble();
    nextDoubleOrKeep(c);
    nextDoubleOrKeep(d);
    nextIntOrKeep(alignment);
    return true;
}

bool CRectPipeDrawElement::isValid() const
{
    return a != 0.0 && b != 0.0 && l != 0.0;
}

int CRectPipeDrawElement::appendPipe(CBasicDrawBuffer& buffer, int copy, int placement) const
{
    // -1 marks nothing appended because 0 can be a valid first index. c and d are not tested, so
    // an end size of 0 collapses the end ring to a line or point.
    if (a == 0.0 || b == 0.0 || l == 0.0)
        return -1;
    const double u = s_drawElementZeinh;
    const AcGePoint3d p = placedOrigin(copy, placement, true);
    const int t = appendRectangle(buffer, p, a, b);
    // Half the size difference on each axis keeps the end centred. With a scale of 1, a = 200, c =
    // 100, b = 400 and d = 300, the end starts 50 higher and spans Y -50 to -350 within the
    // start's 0 to -400.
    const AcGePoint3d end = p + zAxis * (u * (a - c) / 2.0) - yAxis * (u * (b - d) / 2.0) + xAxis * (u * l);
    appendRectangle(buffer, end, c, d);
    // Each side joins two neighbouring start corners with the end corners four indexes further on:
    // bottom, -Y side, top, +Y side.
    buffer.appendQuad(t + 1, t, t + 4, t + 5, 1, 1, 1, 1);
    buffer.appendQuad(t + 2, t + 1, t + 5, t + 6, 1, 1, 1, 1);
    buffer.appendQuad(t + 3, t + 2, t + 6, t + 7, 1, 1, 1, 1);
    buffer.appendQuad(t, t + 3, t + 7, t + 4, 1, 1, 1, 1);
    return t;
}

void CRectPipeDrawElement::addToBuffer(CBasicDrawBuffer& buffer, int copy)
{
    beginCopy(buffer, copy);
    appendPipe(buffer, copy, alignment);
    endCopy(buffer);
}

void CRectPipeDrawElement::drawOutline(QenStreamAcad& stream, QenDispRepTData&, const CBasicDrawBuffer& buffer,
                                       int copy)
{
    int f = 0, end = 0;
    if (!copyVertices(copy, f, end) || end - f < 8)
        return;
    drawClosedPolygon(stream, buffer, f, 4);
    drawClosedPolygon(stream, buffer, f + 4, 4);
    for (int k = 0; k < 4; ++k)
        drawEdge(stream, buffer, f + k, f + 4 + k);
}

void CRectPipeDrawElement::setWidth(double width)
{
    b = d = width;
}

void CRectPipeDrawElement::setHeight(double height)
{
    a = c = height;
}

void CRectPipeDrawElement::setEndWidth(double width)
{
    d = width;
}

void CRectPipeDrawElement::setEndHeight(double height)
{
    c = height;
}

void CRectPipeDrawElement::setLength(double length)
{
    l = length;
}

// ---- box ----

CRectBoxDrawElement::CRectBoxDrawElement() : CRectPipeDrawElement(104) {}

void CRectBoxDrawElement::addToBuffer(CBasicDrawBuffer& buffer, int copy)
{
    beginCopy(buffer, copy);
    const int t = appendPipe(buffer, copy, alignment);
    // The caps reuse the pipe's eight vertices, so the inherited outline still finds its two
    // rings.
    if (t >= 0) {
        buffer.appendQuad(t + 1, t, t + 3, t + 2, 1, 1, 1, 1);
        buffer.appendQuad(t + 4, t + 5, t + 6, t + 7, 1, 1, 1, 1);
    }
    endCopy(buffer);
}

// ---- symbol pipe ----

CRectSymbolPipeDrawElement::CRectSymbolPipeDrawElement() : CRectPipeDrawElement(103) {}

bool CRectSymbolPipeDrawElement::setDataFromLine(const CString& line, AcDbDictionary* materials)
{
    if (!CBasicDrawElement::setDataFromLine(line, materials))
        return false;
    a = c = nextDouble();
    b = d = nextDouble();
    l = nextDouble();
    blockName = nextField();
    nextIntOrKeep(scaleMode);
    // Initialisers in one declaration run left to right, so the fields are read in order; as
    // arguments of a single call their order would be unspecified.
    const double s1 = nextScaleValue(), s2 = nextScaleValue(), s3 = nextScaleValue();
    nextIntOrKeep(visibilityMode);
    if (!applyCommonScaleMode(scaleMode, s1, s2, s3, scale) && (scaleMode == 3 || scaleMode == 4)) {
        // Both modes fit the symbol to 80 percent of the smallest pipe size: a = 200, b = -400 and
        // l = 500 give g = 160. Of the scale values only the sign counts here, as a mirror. Mode 3
        // sets no sz at this point.
        const double g = 0.8 * std::min({std::fabs(a), std::fabs(b), l});
        scale.sx = scale.sy = g;
        if (scaleMode == 4)
            scale.sz = g;
        if (s2 < 0.0)
            scale.sx = -g;
        if (s1 < 0.0)
            scale.sy = -g;
    }
    return true;
}

bool CRectSymbolPipeDrawElement::isValid() const
{
    return CRectPipeDrawElement::isValid() && !blockName.IsEmpty() && scale.sx != 0.0 && scale.sy != 0.0 &&
           scale.sz != 0.0;
}

void CRectSymbolPipeDrawElement::copyFrom(const CBasicDrawElement& other)
{
    CBasicDrawElement::copyFrom(other);
    // The other element may be of a kind without block data; the pointer cast then gives null and
    // this element keeps its own block fields.
    if (const auto* same = dynamic_cast<const qenBlockElementData*>(&other))
        copyBlockData(*same);
}

void CRectSymbolPipeDrawElement::addToBuffer(CBasicDrawBuffer& buffer, int copy)
{
    beginCopy(buffer, copy);
    appendPipe(buffer, copy, 0);
    endCopy(buffer);
    ++buffer.blockElementCount;
}

void CRectSymbolPipeDrawElement::transformBy(const AcGeMatrix3d& matrix)
{
    // A later matrix replaces the earlier one; the two are not combined.
    blockTransform = matrix;
}

bool CRectSymbolPipeDrawElement::isBlockElement() const
{
    return true;
}

void CRectSymbolPipeDrawElement::setBlockName(const CString& block)
{
    blockName = block;
}

void CRectSymbolPipeDrawElement::setScale(const AcGeScale3d& blockScale)
{
    scale = blockScale;
}

AcGeScale3d CRectSymbolPipeDrawElement::getScale() const
{
    return scale;
}

// ---- frame ----

CRectRahmenDrawElement::CRectRahmenDrawElement() : CRectFaceDrawElement(105) {}

bool CRectRahmenDrawElement::setDataFromLine(const CString& line, AcDbDictionary* materials)
{
    if (!CBasicDrawElement::setDataFromLine(line, materials))
        return false;
    a = nextDouble();
    b = nextDouble();
    r1 = nextDouble();
    return true;
}

bool CRectRahmenDrawElement::isValid() const
{
    return a != 0.0 && b != 0.0 && r1 != 0.0;
}

void CRectRahmenDrawElement::addToBuffer(CBasicDrawBuffer& buffer, int copy)
{
    beginCopy(buffer, copy);
    if (a != 0.0 && b != 0.0 && r1 != 0.0) {
        const double u = s_drawElementZeinh;
        const AcGePoint3d o = copyOrigin(copy);
        // The outer corner moves out by r1 on Y and Z, and both sizes grow by twice r1. With a
        // scale of 1, b = 400 and r1 = 30, it spans Y 30 to -430 around the inner 0 to -400.
        const int t = appendRectangle(buffer, o + yAxis * (u * r1) - zAxis * (u * r1), 2.0 * r1 + a, 2.0 * r1 + b);
        buffer.appendLoop(t, 4, false, 1);
        // The inner ring must follow the outer face: a hole loop belongs to the face before it,
        // and drawOutline expects these corners at offset 4.
        const int inner = appendRectangle(buffer, o, a, b);
        buffer.appendLoop(inner, 4, true, 1);
    }
    endCopy(buffer);
}

void CRectRahmenDrawElement::drawOutline(QenStreamAcad& stream, QenDispRepTData&, const CBasicDrawBuffer& buffer,
                                         int copy)
{
    int first = 0, end = 0;
    if (!copyVertices(copy, first, end) || end - first < 8)
        return;
    drawClosedPolygon(stream, buffer, first, 4);
    drawClosedPolygon(stream, buffer, first + 4, 4);
}

void CRectRahmenDrawElement::setFrameWidth(double width)
{
    r1 = width;
}
