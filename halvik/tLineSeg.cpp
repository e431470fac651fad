/*
 * Moves a line segment between memory and the drawing: reading copies both end points out of a
 * host line and binds the segment to its id, writing copies them back, and drawing creates a new
 * line and rebinds to it. An opened line is closed again before the method returns, so no open
 * pointer outlives a call. Reversing, translating and setting an end change the points in memory
 * alone; the drawing follows with the next Write or Draw.
 */
#include "halvik/tLineSeg.h"

#include "halvik/qenEntityUtil.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbLine.h>

#include <utility>

using LineUtils::ELineEdge;

ELineEdge tLineSeg::GetEdgeAtPoint(const AcGePoint3d& point, const AcGeTol& tol) const
{
    return LineUtils::edgeAtPoint(start, end, point, tol);
}

ELineEdge tLineSeg::GetNearestEdge(const AcGePoint3d& point) const
{
    return LineUtils::nearestEdge(start, end, point);
}

AcGePoint3d& tLineSeg::GetEdgePoint(ELineEdge edge) { return LineUtils::edgePoint(start, end, edge); }

const AcGePoint3d& tLineSeg::GetEdgePoint(ELineEdge edge) const
{
    // The cast selects the non-const overload; without it the call would pick this one again and
    // recurse without end.
    return const_cast<tLineSeg*>(this)->GetEdgePoint(edge);
}

void tLineSeg::SetEdgePoint(ELineEdge edge, const AcGePoint3d& point)
{
    if (edge == LineUtils::kStartEdge)
        start = point;
    else if (edge == LineUtils::kEndEdge)
        end = point;
}

tLineSeg& tLineSeg::Reverse()
{
    std::swap(start, end);
    return *this;
}

tLineSeg& tLineSeg::translateBy(const AcGeVector3d& vector)
{
    start += vector;
    end += vector;
    return *this;
}

AcDbObjectId tLineSeg::layerId() const { return LineUtils::entityLayer(id); }

bool tLineSeg::IsValid() const
{
    AcDbLine* line = nullptr;
    if (acdbOpenObject(line, id, AcDb::kForRead) != Acad::eOk)
        return false;
    line->close();
    return true;
}

bool tLineSeg::Read(const AcDbObjectId& lineId)
{
    AcDbLine* line = nullptr;
    if (acdbOpenObject(line, lineId, AcDb::kForRead) != Acad::eOk) {
        // A failed read also drops the earlier binding, so a later Write() cannot reach the
        // previous line with these reset points.
        start = end = AcGePoint3d::kOrigin;
        id = AcDbObjectId::kNull;
        return false;
    }
    start = line->startPoint();
    end = line->endPoint();
    id = lineId;
    line->close();
    return true;
}

bool tLineSeg::Write(const AcDbObjectId& lineId) const
{
    AcDbLine* line = nullptr;
    if (acdbOpenObject(line, lineId, AcDb::kForWrite) != Acad::eOk)
        return false;
    // The result is held in a variable so that the line is closed on success and failure alike.
    const bool done = line->setStartPoint(start) == Acad::eOk && line->setEndPoint(end) == Acad::eOk;
    line->close();
    return done;
}

bool tLineSeg::Write() const { return Write(id); }

AcDbObjectId tLineSeg::Draw(const AcDbObjectId& layer, AcDbBlockTableRecord* record)
{
    if (start.isEqualTo(end))
        return AcDbObjectId::kNull;
    auto* line = new AcDbLine(start, end);
    line->setLayer(layer);
    line->setColorIndex(256);
    AcDbObjectId drawn;
    if (record != nullptr) {
        if (record->appendAcDbEntity(drawn, line) != Acad::eOk)
            drawn = AcDbObjectId::kNull;
    } else {
        drawn = appendAcDbEntity(line, L"*Model_Space");
    }
    // A line the drawing did not take still belongs to this method and is deleted; one it took
    // belongs to the drawing and may only be closed.
    if (drawn.isNull()) {
        delete line;
        return AcDbObjectId::kNull;
    }
    line->close();
    id = drawn;
    return drawn;
}

AcDbObjectId tLineSeg::Draw(const AcCmColor& color, AcDb::LineWeight weight, const wchar_t* linetype)
{
    const AcDbObjectId drawn = Draw(AcDbObjectId::kNull);
    AcDbLine* line = nullptr;
    // If the new line cannot be reopened it stays drawn with its by-layer look, and its id is
    // still returned.
    if (drawn.isNull() || acdbOpenObject(line, drawn, AcDb::kForWrite) != Acad::eOk)
        return drawn;
    line->setColor(color);
    line->setLineWeight(weight);
    if (linetype != nullptr)
        line->setLinetype(linetype);
    line->close();
    return drawn;
}
