#pragma once
// Intersections of lines, arcs and circles (not exported): points where both meet, each operand
// bounded unless extended (a line to its infinite line, an arc to its circle). Circles and arcs
// meet other circles and arcs in their common plane only; a line meets a circle in its plane
// (two points at most) or where it pierces the plane. Overlapping curves give no points.
#include <acad/AcDbEntity.h>
#include <acad/AcDbEntityTypes.h>

namespace qenacad::ent {

// false when either entity is of another kind.
bool intersectCurves(const AcDbEntity* a, const AcDbEntity* b, AcDb::Intersect intType, AcGePoint3dArray& points);

}  // namespace qenacad::ent
