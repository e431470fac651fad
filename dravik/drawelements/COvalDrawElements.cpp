/*
 * Turns oval sizes into face loops, hole loops and open pipe strips. A line is read field by field
 * in a fixed order; addToBuffer then appends a copy's vertices between beginCopy and endCopy, and
 * drawOutline finds them again through copyVertices. Outlines are taken from a shared scratch
 * section that setUpOvalSection prepares, so one ring must be appended before the section is
 * changed for the next. Zero start sizes append nothing, yet the copy is still opened and closed.
 */
#include "dravik/drawelements/COvalDrawElements.h"

#include "dravik/drawelements/CBasicDrawBuffer.h"
#include "dravik/drawelements/qenDrawElementState.h"

#include <algorithm>

// ---- face ----

COvalFaceDrawElement::COvalFaceDrawElement() : COvalFaceDrawElement(301) {}

COvalFaceDrawElement::COvalFaceDrawElement(int elementCode) : CBasicDrawElement(elementCode) {}

bool COvalFaceDrawElement::setDataFromLine(const CString& line, AcDbDictionary* materials)
{
    if (!CBasicDrawElement::setDataFromLine(line, materials))
        return false;
    a = nextDouble();
    b = nextDouble();
    nextIntOrKeep(alignment);
    return true;
}

bool COvalFaceDrawElement::isValid() const
{
    return a != 0.0 && b != 0.0;
}

void COvalFaceDrawElement::appendOval(CBasicDrawBuffer& buffer, int copy, bool hole)
{
    beginCopy(buffer, copy);
    if (a != 0.0 && b != 0.0) {
        // Width goes in before height here, although the line gives a first.
        setUpOvalSection(copyOrigin(copy), b, a);
        int count = 0;
        const int t = appendSectionOutline(buffer, 0.0, s_circleSegments, count);
        if (count > 0)
            buffer.appendLoop(t, count, hole, 1);
    }
    endCopy(buffer);
}

void COvalFaceDrawElement::addToBuffer(CBasicDrawBuffer& buffer, int copy)
{
    appendOval(buffer, copy, false);
}

void COvalFaceDrawElement::drawOutline(QenStreamAcad& stream, QenDispRepTData&, const CBasicDrawBuffer& buffer,
                                       int copy)
{
    int first = 0, end = 0;
    if (copyVertices(copy, first, end))
        drawClosedPolygon(stream, buffer, first, end - first);
}

void COvalFaceDrawElement::setWidth(double width)
{
    b = width;
}

void COvalFaceDrawElement::setHeight(double height)
{
    a = height;
}

// ---- hole ----

COvalHoleDrawElement::COvalHoleDrawElement() : COvalFaceDrawElement(300) {}

void COvalHoleDrawElement::addToBuffer(CBasicDrawBuffer& buffer, int copy)
{
    appendOval(buffer, copy, true);
}

// ---- pipe ----

COvalPipeDrawElement::COvalPipeDrawElement() : COvalFaceDrawElement(302) {}

bool COvalPipeDrawElement::setDataFromLine(const CString& line, AcDbDictionary* materials)
{
    if (!CBasicDrawElement::setDataFromLine(line, materials))
        return false;
    // The end size starts as a copy of the start size, so empty end fields give a straight pipe.
    // With 200, 400, 1000, empty, 300 the end becomes c = 200 and d = 300.
    a = c = nextDouble();
    b = d = nextDouble();
    l = nextDouble();
    nextDoubleOrKeep(c);
    nextDoubleOrKeep(d);
    nextIntOrKeep(alignment);
    return true;
}

bool COvalPipeDrawElement::isValid() const
{
    return a != 0.0 && b != 0.0 && l != 0.0;
}

bool COvalPipeDrawElement::hasSilhouette() const
{
    return true;
}

void COvalPipeDrawElement::addToBuffer(CBasicDrawBuffer& buffer, int copy)
{
    beginCopy(buffer, copy);
    if (a != 0.0 && b != 0.0 && l != 0.0) {
        const AcGePoint3d o = copyOrigin(copy);
        setUpOvalSection(o, b, a);
        int startCount = 0, endCount = 0;
        const int t = appendSectionOutline(buffer, 0.0, s_circleSegments, startCount);
        // Only position and size of the scratch section change for the end ring. The start ring
        // has to be in the buffer by now, because these setters overwrite the section it was taken
        // from.
        s_scratchAnschluss.setPosition(o + xAxis * (s_drawElementZeinh * l));
        s_scratchAnschluss.setBreite(d);
        s_scratchAnschluss.setHoehe(c);
        const int endRing = appendSectionOutline(buffer, 0.0, s_circleSegments, endCount);
        appendRingStrip(buffer, t, endRing, std::min(startCount, endCount), alongEdgeFlag(buffer));
    }
    endCopy(buffer);
}

void COvalPipeDrawElement::drawOutline(QenStreamAcad& stream, QenDispRepTData&, const CBasicDrawBuffer& buffer,
                                       int copy)
{
    int first = 0, end = 0;
    copyVertices(copy, first, end);
    // The rings lie one after the other, so the halves match them when their counts are equal: 48
    // vertices split into offsets 0 to 23 and 24 to 47.
    const int half = (end - first) / 2;
    if (half < 1)
        return;
    drawClosedPolygon(stream, buffer, first, half);
    drawClosedPolygon(stream, buffer, first + half, end - first - half);
}

void COvalPipeDrawElement::setWidth(double width)
{
    // Sets the end as well, so a taper from setEndWidth must be set after this call.
    b = d = width;
}

void COvalPipeDrawElement::setHeight(double height)
{
    a = c = height;
}

void COvalPipeDrawElement::setEndWidth(double width)
{
    d = width;
}

void COvalPipeDrawElement::setEndHeight(double height)
{
    c = height;
}

void COvalPipeDrawElement::setLength(double length)
{
    l = length;
}
