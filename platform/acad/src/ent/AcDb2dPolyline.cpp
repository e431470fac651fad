/*
 * Implements the 2D polyline on top of an AcDbPolyline member, mShape, which holds the vertices,
 * bulges, widths, closed flag, elevation, thickness and normal. This class adds only the polyline
 * type and the default widths for new vertices, and forwards geometry queries and drawing to
 * mShape. Filing writes the vertices out one by one. Reading checks the values first, then empties
 * mShape and builds it again.
 */
#include <acad/AcDb2dPolyline.h>

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>
#include <acad/AcGiWorldDraw.h>
#include <acad/AcGiWorldGeometry.h>

#include "EntFiling.h"
#include "EntGeometry.h"
#include "EntStartup.h"

#include <algorithm>

ACRX_DXF_DEFINE_MEMBERS(AcDb2dPolyline, AcDbCurve, QEN_ENT_DWG_VERSION, QEN_ENT_MAINT_VERSION, 0, POLYLINE,
                        ObjectDBX Classes)

namespace {

// Upper limit of 16,777,216 for the vertex count in a DWG, so that a damaged count is refused
// before the read loop starts.
constexpr std::int32_t kMaxVertices = 1 << 24;

// One vertex as filed.
struct Vertex {
  // The member order matters, because dxfInFields fills a Vertex by position: point, start width,
  // end width, bulge.
  AcGePoint2d point;
  double startWidth = 0.0;
  double endWidth = 0.0;
  double bulge = 0.0;
};

// The statuses of the three calls are not checked, so the index must be below numVerts. The
// callers here loop within that limit.
Vertex vertexOf(const AcDbPolyline& shape, unsigned int index) {
  Vertex v;
  shape.getPointAt(index, v.point);
  shape.getBulgeAt(index, v.bulge);
  shape.getWidthsAt(index, v.startWidth, v.endWidth);
  return v;
}

}  // namespace

AcDb2dPolyline::AcDb2dPolyline() = default;
AcDb2dPolyline::AcDb2dPolyline(AcDb::Poly2dType type, const AcGePoint3dArray& vertices, double elevation, bool closed,
                               double defStartWidth, double defEndWidth, const AcGeDoubleArray* bulges)
    : mType(type), mDefaultStartWidth(defStartWidth), mDefaultEndWidth(defEndWidth) {
  for (int i = 0; i < vertices.length(); ++i) {
    // The bulge list may be missing or shorter than the vertex list. With four vertices and two
    // bulges, the last two vertices get bulge 0, which is a straight segment.
    const double bulge = bulges != nullptr && i < bulges->length() ? (*bulges)[i] : 0.0;
    // Only x and y of each vertex are used. The height of the whole polyline comes from the
    // elevation argument, and each vertex starts with the default widths.
    mShape.addVertexAt(static_cast<unsigned int>(i), AcGePoint2d(vertices[i].x, vertices[i].y), bulge, defStartWidth,
                       defEndWidth);
  }
  mShape.setElevation(elevation);
  mShape.setClosed(closed);
}
AcDb2dPolyline::~AcDb2dPolyline() = default;

AcDb::Poly2dType AcDb2dPolyline::polyType() const {
  assertReadEnabled();
  return mType;
}
Acad::ErrorStatus AcDb2dPolyline::setPolyType(AcDb::Poly2dType type) {
  // Checked before assertWriteEnabled, so a refused type does not touch the object. The same
  // limits are applied to the type in dwgInFields and dxfInFields.
  if (type < AcDb::k2dSimplePoly || type > AcDb::k2dCubicSplinePoly) return Acad::eInvalidInput;
  assertWriteEnabled();
  mType = type;
  return Acad::eOk;
}
Acad::ErrorStatus AcDb2dPolyline::makeClosed() {
  assertWriteEnabled();
  mShape.setClosed(true);
  return Acad::eOk;
}
Acad::ErrorStatus AcDb2dPolyline::makeOpen() {
  assertWriteEnabled();
  mShape.setClosed(false);
  return Acad::eOk;
}
double AcDb2dPolyline::elevation() const {
  assertReadEnabled();
  return mShape.elevation();
}
Acad::ErrorStatus AcDb2dPolyline::setElevation(double elevation) {
  assertWriteEnabled();
  mShape.setElevation(elevation);
  return Acad::eOk;
}
AcGeVector3d AcDb2dPolyline::normal() const {
  assertReadEnabled();
  return mShape.normal();
}
Acad::ErrorStatus AcDb2dPolyline::setNormal(const AcGeVector3d& normal) {
  AcGeVector3d unit;
  // The vector is brought to unit length before it reaches mShape. One without a usable direction
  // is refused before the object is opened to change.
  if (!qenacad::ent::unitDirection(normal, unit)) return Acad::eInvalidInput;
  assertWriteEnabled();
  return mShape.setNormal(unit);
}
double AcDb2dPolyline::thickness() const {
  assertReadEnabled();
  return mShape.thickness();
}
Acad::ErrorStatus AcDb2dPolyline::setThickness(double thickness) {
  assertWriteEnabled();
  return mShape.setThickness(thickness);
}
double AcDb2dPolyline::defaultStartWidth() const {
  assertReadEnabled();
  return mDefaultStartWidth;
}
double AcDb2dPolyline::defaultEndWidth() const {
  assertReadEnabled();
  return mDefaultEndWidth;
}

unsigned int AcDb2dPolyline::numVerts() const {
  assertReadEnabled();
  return mShape.numVerts();
}
// A negative width asks for the default, while 0 is a real width. With both defaults at 2, widths
// of -1 and 0 give the new vertex 2 and 0.
Acad::ErrorStatus AcDb2dPolyline::appendVertex(const AcGePoint2d& point, double bulge, double startWidth,
                                              double endWidth) {
  assertWriteEnabled();
  return mShape.addVertexAt(mShape.numVerts(), point, bulge, startWidth < 0.0 ? mDefaultStartWidth : startWidth,
                            endWidth < 0.0 ? mDefaultEndWidth : endWidth);
}
Acad::ErrorStatus AcDb2dPolyline::getVertexAt(unsigned int index, AcGePoint2d& point, double& bulge) const {
  assertReadEnabled();
  Acad::ErrorStatus es = mShape.getPointAt(index, point);
  // The bulge is read only when the point was found, so the first error is the one reported.
  return es != Acad::eOk ? es : mShape.getBulgeAt(index, bulge);
}
AcGePoint3d AcDb2dPolyline::vertexPosition(unsigned int index) const {
  assertReadEnabled();
  AcGePoint3d point;
  // The status is dropped because the method returns only a point. A caller that is unsure of the
  // index should compare it with numVerts first.
  mShape.getPointAt(index, point);
  return point;
}
Acad::ErrorStatus AcDb2dPolyline::setVertexAt(unsigned int index, const AcGePoint2d& point, double bulge) {
  // This check covers both calls below, which is why the status of setPointAt is not looked at.
  // The vertex widths are not changed.
  if (index >= mShape.numVerts()) return Acad::eInvalidIndex;
  assertWriteEnabled();
  mShape.setPointAt(index, point);
  return mShape.setBulgeAt(index, bulge);
}

bool AcDb2dPolyline::isClosed() const {
  assertReadEnabled();
  return mShape.isClosed();
}
// The parameters in this and the following curve queries are those of mShape, so values from one
// can be passed to another.
Acad::ErrorStatus AcDb2dPolyline::getStartParam(double& param) const {
  assertReadEnabled();
  return mShape.getStartParam(param);
}
Acad::ErrorStatus AcDb2dPolyline::getEndParam(double& param) const {
  assertReadEnabled();
  return mShape.getEndParam(param);
}
Acad::ErrorStatus AcDb2dPolyline::getStartPoint(AcGePoint3d& point) const {
  assertReadEnabled();
  return mShape.getStartPoint(point);
}
Acad::ErrorStatus AcDb2dPolyline::getEndPoint(AcGePoint3d& point) const {
  assertReadEnabled();
  return mShape.getEndPoint(point);
}
Acad::ErrorStatus AcDb2dPolyline::getPointAtParam(double param, AcGePoint3d& point) const {
  assertReadEnabled();
  return mShape.getPointAtParam(param, point);
}
Acad::ErrorStatus AcDb2dPolyline::getDistAtParam(double param, double& dist) const {
  assertReadEnabled();
  return mShape.getDistAtParam(param, dist);
}
Acad::ErrorStatus AcDb2dPolyline::getArea(double& area) const {
  assertReadEnabled();
  return mShape.getArea(area);
}

// All vertex coordinates live in mShape, so this one call moves the whole polyline.
Acad::ErrorStatus AcDb2dPolyline::subTransformBy(const AcGeMatrix3d& xform) { return mShape.transformBy(xform); }

Acad::ErrorStatus AcDb2dPolyline::subGetGeomExtents(AcDbExtents& extents) const {
  return mShape.getGeomExtents(extents);
}

Acad::ErrorStatus AcDb2dPolyline::subExplode(AcDbVoidPtrArray& entitySet) const {
  // The pieces are collected in a list of their own, so entities already in the caller's entitySet
  // are not given new properties.
  AcDbVoidPtrArray pieces;
  const Acad::ErrorStatus es = mShape.explode(pieces);
  for (void* piece : pieces) {
    // The pieces are made by mShape, which is a bare member. Layer, colour and the like have to
    // come from this entity.
    static_cast<AcDbEntity*>(piece)->setPropertiesFrom(this);
    entitySet.append(piece);
  }
  // The status is returned only after the loop, so pieces made before a failure still reach the
  // caller, who then owns them.
  return es;
}

// Adds one grip for each vertex, in vertex order, behind those already in the array. The snap
// modes and geometry ids are not filled.
Acad::ErrorStatus AcDb2dPolyline::subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                                   AcDbIntArray& geomIds) const {
  for (unsigned int i = 0; i < mShape.numVerts(); ++i) {
    AcGePoint3d point;
    mShape.getPointAt(i, point);
    gripPoints.append(point);
  }
  return Acad::eOk;
}

Acad::ErrorStatus AcDb2dPolyline::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbCurve::dwgOutFields(filer);
  if (es != Acad::eOk) return es;
  // From here to the last vertex the values carry no tags, so dwgInFields must read the same types
  // in the same order.
  filer->writeInt16(static_cast<std::int16_t>(mType));
  filer->writeBool(mShape.isClosed());
  filer->writeDouble(mShape.elevation());
  filer->writeDouble(mShape.thickness());
  filer->writeVector3d(mShape.normal());
  filer->writeDouble(mDefaultStartWidth);
  filer->writeDouble(mDefaultEndWidth);
  // The count goes before the vertices because dwgInFields needs it to know how many to read.
  filer->writeInt32(static_cast<std::int32_t>(mShape.numVerts()));
  for (unsigned int i = 0; i < mShape.numVerts(); ++i) {
    const Vertex v = vertexOf(mShape, i);
    filer->writePoint2d(v.point);
    // In DWG the bulge precedes the two widths, unlike in dxfOutFields, where it comes last.
    filer->writeDouble(v.bulge);
    filer->writeDouble(v.startWidth);
    filer->writeDouble(v.endWidth);
  }
  return filer->filerStatus();
}

Acad::ErrorStatus AcDb2dPolyline::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbCurve::dwgInFields(filer);
  if (es != Acad::eOk) return es;
  // The type, closed flag, elevation, thickness, normal and count are held in locals until they
  // have been checked, so a bad header leaves mShape and mType as they were.
  std::int16_t type = 0;
  bool closed = false;
  double elevation = 0.0;
  double thickness = 0.0;
  AcGeVector3d normal;
  std::int32_t count = 0;
  filer->readInt16(&type);
  filer->readBool(&closed);
  filer->readDouble(&elevation);
  filer->readDouble(&thickness);
  qenacad::ent::readUnitVector(filer, normal);
  filer->readDouble(&mDefaultStartWidth);
  filer->readDouble(&mDefaultEndWidth);
  filer->readInt32(&count);
  // One check covers all the header reads above. It must come before the values are used, since a
  // failed read leaves them without meaning.
  if ((es = filer->filerStatus()) != Acad::eOk) return es;
  // A value out of range marks the filer as failed as well, so code that looks only at the filer
  // status also sees the error. The length test refuses a normal without direction.
  if (type < AcDb::k2dSimplePoly || type > AcDb::k2dCubicSplinePoly || count < 0 || count > kMaxVertices ||
      normal.length() < 1e-12) {
    filer->setFilerStatus(Acad::eFilerError);
    return Acad::eFilerError;
  }
  // The old vertices must go first. addVertexAt inserts at position i, so any left over would end
  // up behind the new ones.
  mShape.reset(false, 0);
  // The filer status is tested on each round, so data that ends early stops the loop instead of
  // adding empty vertices up to the filed count.
  for (std::int32_t i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) {
    Vertex v;
    filer->readPoint2d(&v.point);
    filer->readDouble(&v.bulge);
    filer->readDouble(&v.startWidth);
    filer->readDouble(&v.endWidth);
    // Negative widths are raised to 0. In appendVertex a negative number asks for the default, but
    // in filed data it has no such meaning.
    mShape.addVertexAt(static_cast<unsigned int>(i), v.point, v.bulge, std::max(v.startWidth, 0.0),
                       std::max(v.endWidth, 0.0));
  }
  mType = static_cast<AcDb::Poly2dType>(type);
  mShape.setClosed(closed);
  mShape.setElevation(elevation);
  mShape.setThickness(thickness);
  mShape.setNormal(normal);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDb2dPolyline::dxfOutFields(AcDbDxfFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbCurve::dxfOutFields(filer);
  if (es != Acad::eOk) return es;
  filer->writeString(AcDb::kDxfSubclass, L"AcDb2dPolyline");
  // The closed state is the lowest bit of this flag group. dxfInFields tests just that bit, so
  // other bits set in a file do no harm.
  filer->writeInt16(AcDb::kDxfInt16, mShape.isClosed() ? 1 : 0);
  filer->writeInt16(AcDb::DxfCode(75), static_cast<std::int16_t>(mType));
  filer->writeDouble(AcDb::kDxfElevation, mShape.elevation());
  filer->writeDouble(AcDb::kDxfThickness, mShape.thickness());
  filer->writeVector3d(AcDb::kDxfNormalX, mShape.normal());
  // The default widths use the same group codes as the vertex widths below. They must be written
  // before the first point, because dxfInFields tells them apart only by position.
  filer->writeDouble(AcDb::kDxfReal, mDefaultStartWidth);
  filer->writeDouble(AcDb::DxfCode(41), mDefaultEndWidth);
  for (unsigned int i = 0; i < mShape.numVerts(); ++i) {
    const Vertex v = vertexOf(mShape, i);
    // The point has to lead each vertex, since dxfInFields starts a new vertex there and gives the
    // widths and bulge that follow to it.
    filer->writePoint2d(AcDb::kDxfXCoord, v.point);
    filer->writeDouble(AcDb::kDxfReal, v.startWidth);
    filer->writeDouble(AcDb::DxfCode(41), v.endWidth);
    filer->writeDouble(AcDb::DxfCode(42), v.bulge);
  }
  return filer->filerStatus();
}

Acad::ErrorStatus AcDb2dPolyline::dxfInFields(AcDbDxfFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbCurve::dxfInFields(filer);
  if (es != Acad::eOk) return es;
  std::vector<Vertex> vertices;
  bool closed = false;
  // A file without group 75 keeps the current type. Elevation, thickness, closed flag and normal
  // instead fall back to the fixed values set here.
  AcDb::Poly2dType type = mType;
  double elevation = 0.0;
  double thickness = 0.0;
  AcGeVector3d normal = AcGeVector3d::kZAxis;
  // The callback answers true for a group it has taken, and false for one it does not know or
  // cannot accept, such as a type out of range.
  es = qenacad::ent::readDxfGroups(filer, L"AcDb2dPolyline", [&](const resbuf& rb) {
    switch (rb.restype) {
      case AcDb::kDxfInt16: closed = (rb.resval.rint & 1) != 0; return true;
      case 75:
        if (rb.resval.rint < AcDb::k2dSimplePoly || rb.resval.rint > AcDb::k2dCubicSplinePoly) return false;
        type = static_cast<AcDb::Poly2dType>(rb.resval.rint);
        return true;
      case AcDb::kDxfElevation: elevation = rb.resval.rreal; return true;
      case AcDb::kDxfThickness: thickness = rb.resval.rreal; return true;
      case AcDb::kDxfNormalX: qenacad::ent::dxfUnitVector(filer, rb, normal); return true;
      case AcDb::kDxfXCoord:
        // The new vertex starts with the default widths read so far and bulge 0, so groups absent
        // for this vertex keep those values.
        vertices.push_back(Vertex{AcGePoint2d(rb.resval.rpoint[0], rb.resval.rpoint[1]), mDefaultStartWidth,
                                  mDefaultEndWidth, 0.0});
        return true;
      case AcDb::kDxfReal:
      case 41: {
        const double width = std::max(rb.resval.rreal, 0.0);
        // Before the first point a width is a default, after it the width of the latest vertex.
        // For the groups 40=2, 41=2, point, 40=0, point, the first vertex has widths 0 and 2 and
        // the second has 2 and 2.
        if (vertices.empty())
          (rb.restype == AcDb::kDxfReal ? mDefaultStartWidth : mDefaultEndWidth) = width;
        else
          (rb.restype == AcDb::kDxfReal ? vertices.back().startWidth : vertices.back().endWidth) = width;
        return true;
      }
      case 42:
        // A bulge before the first point has no vertex to belong to. Without this test, back()
        // would be called on an empty vector.
        if (vertices.empty()) return false;
        vertices.back().bulge = rb.resval.rreal;
        return true;
      default: return false;
    }
  });
  // Up to here only the default widths may have changed. The shape and type are replaced below,
  // after all groups were read.
  if (es != Acad::eOk) return es;
  mShape.reset(false, 0);
  // Adding at numVerts appends, so the vertices keep the order of their points in the file.
  for (const Vertex& vertex : vertices)
    mShape.addVertexAt(mShape.numVerts(), vertex.point, vertex.bulge, vertex.startWidth, vertex.endWidth);
  mType = type;
  mShape.setClosed(closed);
  mShape.setElevation(elevation);
  mShape.setThickness(thickness);
  mShape.setNormal(normal);
  return Acad::eOk;
}

bool AcDb2dPolyline::subWorldDraw(AcGiWorldDraw* mode) { return mShape.worldDraw(mode); }
