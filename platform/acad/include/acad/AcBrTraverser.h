#pragma once
// Walks over a boundary representation: the faces of a brep, the loops of a face (the outer
// one first), the edges of a loop in the order they follow each other and the vertices of a
// loop in that order (each edge's start in the loop's sense; the outer loop runs counter-
// clockwise about the face's outward normal, holes the other way). A traverser that
// was never set, or has passed its last element, is done; getting an element then answers
// eNotApplicable.
#include <acad/AcBrBrep.h>

#include <vector>

class ACAD_API AcBrTraverser {
public:
  virtual ~AcBrTraverser();
  bool done() const { return mIndex >= mItems.size(); }
  AcBr::ErrorStatus next();
  AcBr::ErrorStatus restart();

protected:
  AcBrTraverser();
  // The elements, each as a shared piece of topology.
  std::vector<AcBrEntity> mItems;
  std::size_t mIndex = 0;
};

class ACAD_API AcBrBrepFaceTraverser : public AcBrTraverser {
public:
  AcBr::ErrorStatus setBrep(const AcBrBrep& brep);
  AcBr::ErrorStatus getFace(AcBrFace& face) const;
};

class ACAD_API AcBrFaceLoopTraverser : public AcBrTraverser {
public:
  AcBr::ErrorStatus setFace(const AcBrFace& face);
  AcBr::ErrorStatus getLoop(AcBrLoop& loop) const;

private:
  std::vector<AcBr::LoopType> mTypes;
  std::shared_ptr<qenacad::solid::OcctShape> mFace;
};

class ACAD_API AcBrLoopEdgeTraverser : public AcBrTraverser {
public:
  AcBr::ErrorStatus setLoop(const AcBrLoop& loop);
  AcBr::ErrorStatus getEdge(AcBrEdge& edge) const;
};

class ACAD_API AcBrLoopVertexTraverser : public AcBrTraverser {
public:
  AcBr::ErrorStatus setLoop(const AcBrLoop& loop);
  AcBr::ErrorStatus getVertex(AcBrVertex& vertex) const;
};
