#pragma once
// Per-vertex attributes of a mesh or shell: arrays the caller owns, one entry per vertex.
// A null array means the attribute is not given.
#include <acad/AcCmEntityColor.h>
#include <acad/AcGeVector3d.h>
#include <acad/AcGiTypes.h>

class ACAD_API AcGiVertexData {
public:
  void setNormals(const AcGeVector3d* normals) { mNormals = normals; }
  void setOrientationFlag(AcGiOrientationType orientation) { mOrientation = orientation; }
  void setTrueColors(const AcCmEntityColor* colors) { mTrueColors = colors; }

  const AcGeVector3d* normals() const { return mNormals; }
  AcGiOrientationType orientationFlag() const { return mOrientation; }
  const AcCmEntityColor* trueColors() const { return mTrueColors; }

private:
  const AcGeVector3d* mNormals = nullptr;
  AcGiOrientationType mOrientation = kAcGiNoOrientation;
  const AcCmEntityColor* mTrueColors = nullptr;
};
