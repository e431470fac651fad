#pragma once
// The OpenCASCADE shape behind regions and solids, and what both do with it (not exported;
// only the sources of this folder include OpenCASCADE).
#include <acad/AcDb.h>
#include <acad/AcDbExtents.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcadErrorStatus.h>

#include <TopTools_ListOfShape.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Wire.hxx>

class AcDbDwgFiler;
class AcDbEntity;
class AcGiGeometry;
class AcGiWorldDraw;

namespace qenacad::solid {

struct OcctShape {
  TopoDS_Shape shape;
};

// The shape carried by the matrix: exactly for a similarity, through a general transform for
// a non-uniform scale; eCannotScaleNonUniformly for a singular or perspective matrix.
Acad::ErrorStatus transformShape(TopoDS_Shape& shape, const AcGeMatrix3d& xform);
// The tight box of the shape's geometry; eInvalidExtents for an empty shape.
Acad::ErrorStatus shapeExtents(const TopoDS_Shape& shape, AcDbExtents& extents);
// The shape as a byte count (UInt32) and the shape's binary form (0 bytes for none).
Acad::ErrorStatus writeShape(AcDbDwgFiler* filer, const TopoDS_Shape& shape);
// Reads what writeShape wrote; a damaged form gives eFilerError and leaves shape as it was.
Acad::ErrorStatus readShape(AcDbDwgFiler* filer, TopoDS_Shape& shape);
// Draws every edge once: lines as two-point polylines, circles and arcs of circles as such,
// other curves as polylines within the deviation.
void drawEdges(const TopoDS_Shape& shape, AcGiGeometry& geometry, double deviation);
// Draws one shell per face from the face's triangulation within the deviation (triangles facing
// out of the solid; edges on the face's boundary visible, inner edges silhouettes); true when
// a shell answered true.
bool drawFaceShells(const TopoDS_Shape& shape, AcGiGeometry& geometry, double deviation);

// Draws the faces for hidden, shaded and rendered views, the edges otherwise.
void drawShape(const TopoDS_Shape& shape, AcGiWorldDraw& mode);
// The modeller's union, intersection or cut of the two shapes with same-domain faces unified
// (left as cut where the unification fails); null when the operation fails (a modeller
// exception included).
TopoDS_Shape booleanOf(AcDb::BoolOperType operation, const TopoDS_Shape& a, const TopoDS_Shape& b);
// The same with several tools in one run (a united with, or cut by, all of them).
TopoDS_Shape booleanOf(AcDb::BoolOperType operation, const TopoDS_Shape& a, const TopTools_ListOfShape& tools);
// A box cut by boxes of its directions that each pass through it along one and the same of
// them, apart from each other and from its sides: the prism of its cross-section with their
// cross-sections as holes, the body the boolean and the unification of its faces give. Null
// when the shapes are not so.
TopoDS_Shape throughHolesCut(const TopoDS_Shape& a, const TopTools_ListOfShape& tools);

// The wire of a curve entity (line, arc, circle, polylines); false for another entity or a
// curve whose edges cannot be made.
bool curveWire(const AcDbEntity* entity, TopoDS_Wire& wire, bool& closed);

}  // namespace qenacad::solid
