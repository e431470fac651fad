#pragma once
// Per-face attributes of a mesh or shell: arrays the caller owns, one entry per face (hole loops
// of a shell are not faces). A null array means the attribute is not given.
#include <acad/AcCmEntityColor.h>
#include <acad/AcCmTransparency.h>
#include <acad/AcDbEntityTypes.h>
#include <acad/AcDbObjectId.h>
#include <acad/AcGeVector3d.h>

#include <cstdint>

class ACAD_API AcGiFaceData {
public:
  void setColors(const short* colors) { mColors = colors; }
  void setTrueColors(const AcCmEntityColor* colors) { mTrueColors = colors; }
  void setLayers(const AcDbObjectId* layers) { mLayers = layers; }
  void setSelectionMarkers(const AcGsMarker* markers) { mSelectionMarkers = markers; }
  void setNormals(const AcGeVector3d* normals) { mNormals = normals; }
  // Values of AcGiVisibility.
  void setVisibility(const std::uint8_t* visibility) { mVisibility = visibility; }
  void setMaterials(const AcDbObjectId* materials) { mMaterials = materials; }
  void setTransparency(const AcCmTransparency* transparency) { mTransparency = transparency; }

  const short* colors() const { return mColors; }
  const AcCmEntityColor* trueColors() const { return mTrueColors; }
  const AcDbObjectId* layerIds() const { return mLayers; }
  const AcGsMarker* selectionMarkers() const { return mSelectionMarkers; }
  const AcGeVector3d* normals() const { return mNormals; }
  const std::uint8_t* visibility() const { return mVisibility; }
  const AcDbObjectId* materials() const { return mMaterials; }
  const AcCmTransparency* transparency() const { return mTransparency; }

private:
  const short* mColors = nullptr;
  const AcCmEntityColor* mTrueColors = nullptr;
  const AcDbObjectId* mLayers = nullptr;
  const AcGsMarker* mSelectionMarkers = nullptr;
  const AcGeVector3d* mNormals = nullptr;
  const std::uint8_t* mVisibility = nullptr;
  const AcDbObjectId* mMaterials = nullptr;
  const AcCmTransparency* mTransparency = nullptr;
};
