#pragma once
// Per-edge attributes of a mesh or shell: arrays the caller owns, one entry per edge in the
// primitive's edge order. A null array means the attribute is not given.
#include <acad/AcCmEntityColor.h>
#include <acad/AcDbEntityTypes.h>
#include <acad/AcDbObjectId.h>

#include <cstdint>

class ACAD_API AcGiEdgeData {
public:
  void setColors(const short* colors) { mColors = colors; }
  void setTrueColors(const AcCmEntityColor* colors) { mTrueColors = colors; }
  void setLayers(const AcDbObjectId* layers) { mLayers = layers; }
  void setLineTypes(const AcDbObjectId* linetypes) { mLineTypes = linetypes; }
  void setSelectionMarkers(const AcGsMarker* markers) { mSelectionMarkers = markers; }
  // Values of AcGiVisibility.
  void setVisibility(const std::uint8_t* visibility) { mVisibility = visibility; }

  const short* colors() const { return mColors; }
  const AcCmEntityColor* trueColors() const { return mTrueColors; }
  const AcDbObjectId* layerIds() const { return mLayers; }
  const AcDbObjectId* linetypeIds() const { return mLineTypes; }
  const AcGsMarker* selectionMarkers() const { return mSelectionMarkers; }
  const std::uint8_t* visibility() const { return mVisibility; }

private:
  const short* mColors = nullptr;
  const AcCmEntityColor* mTrueColors = nullptr;
  const AcDbObjectId* mLayers = nullptr;
  const AcDbObjectId* mLineTypes = nullptr;
  const AcGsMarker* mSelectionMarkers = nullptr;
  const std::uint8_t* mVisibility = nullptr;
};
