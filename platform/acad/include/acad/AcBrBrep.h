#pragma once
// Read-only views of the boundary representation of a region, a solid or a surface: the brep, its faces, their loops,
// the loops' edges and the edges' vertices. Each is a value that shares the modeller's
// topology with the entity it came from; it stays valid after the entity changes or goes.
// A view that was never set is null and answers eNotApplicable.
#include <acad/AcBr.h>
#include <acad/AcGe.h>
#include <acad/AcGePoint3d.h>

#include <memory>

class AcDbEntity;
class AcDbFullSubentPath;

namespace qenacad::solid {
struct OcctShape;
}

// Base of the views: the shared piece of topology.
class ACAD_API AcBrEntity {
public:
  AcBrEntity();
  AcBrEntity(const AcBrEntity& other);
  AcBrEntity& operator=(const AcBrEntity& other);
  virtual ~AcBrEntity();

  bool isNull() const;

protected:
  friend class AcBrBrepFaceTraverser;
  friend class AcBrFaceLoopTraverser;
  friend class AcBrLoopEdgeTraverser;
  friend class AcBrLoopVertexTraverser;
  friend class AcBrEdge;

  std::unique_ptr<qenacad::solid::OcctShape> mShape;
};

class ACAD_API AcBrBrep : public AcBrEntity {
public:
  // The topology of a region, a 3D solid, a surface or a body; eInvalidInput for another entity
  // or an empty one.
  AcBr::ErrorStatus set(const AcDbEntity& entity);
  // The same for the entity that ends the path, opened for reading for the call, placed by the
  // block transforms of the references before it (outermost first). Only the whole entity (the
  // null sub-entity id) is served: eNotImplementedYet otherwise; eInvalidInput for an empty
  // path, or the status of opening an object.
  AcBr::ErrorStatus setSubentPath(const AcDbFullSubentPath& path);
};

class ACAD_API AcBrFace : public AcBrEntity {
public:
  // Where the point lies against the bounded face: a point off the face's plane is outside.
  AcBr::ErrorStatus getPointContainment(const AcGePoint3d& point, AcGe::PointContainment& containment) const;
  AcBr::ErrorStatus getSurfaceArea(double& area) const;
};

class ACAD_API AcBrLoop : public AcBrEntity {
public:
  // Exterior for the face's outer boundary, interior for a hole, unclassified when the face
  // has no outer boundary the modeller can tell.
  AcBr::ErrorStatus getType(AcBr::LoopType& type) const;

private:
  friend class AcBrFaceLoopTraverser;
  friend class AcBrLoopVertexTraverser;
  AcBr::LoopType mType = AcBr::kLoopUnclassified;
  std::shared_ptr<qenacad::solid::OcctShape> mFace;  // the face the loop bounds
};

class ACAD_API AcBrVertex : public AcBrEntity {
public:
  AcBr::ErrorStatus getPoint(AcGePoint3d& point) const;
};

class ACAD_API AcBrEdge : public AcBrEntity {
public:
  // The edge's own end vertices, whatever sense the loop takes it in.
  AcBr::ErrorStatus getVertex1(AcBrVertex& vertex) const;
  AcBr::ErrorStatus getVertex2(AcBrVertex& vertex) const;
};
