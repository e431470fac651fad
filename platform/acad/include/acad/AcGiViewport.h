#pragma once
// The viewport a drawable is drawn in by viewportDraw: its camera and transforms.
//
// Eye coordinates have their origin at the camera target, the Z axis pointing from the target
// to the camera (the view direction) and the Y axis along the camera's up vector.
#include <acad/AcDbObjectId.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGePoint2d.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>
#include <acad/AcRxObject.h>

#include <cstdint>

class AcGiContextualAttributes;

class ACAD_API AcGiViewport : public AcRxObject {
public:
  ACRX_DECLARE_MEMBERS(AcGiViewport);

  // Model coordinates are those of the drawable being drawn (its model transform included).
  virtual void getModelToEyeTransform(AcGeMatrix3d& xform) const = 0;
  virtual void getEyeToModelTransform(AcGeMatrix3d& xform) const = 0;
  virtual void getWorldToEyeTransform(AcGeMatrix3d& xform) const = 0;
  virtual void getEyeToWorldTransform(AcGeMatrix3d& xform) const = 0;

  virtual bool isPerspective() const = 0;
  // Apply or undo the perspective division on an eye point; false when not perspective.
  virtual bool doPerspective(AcGePoint3d& point) const = 0;
  virtual bool doInversePerspective(AcGePoint3d& point) const = 0;

  // The pixels covered by one drawing unit in x and y at a world point.
  virtual void getNumPixelsInUnitSquare(const AcGePoint3d& worldPoint, AcGePoint2d& pixelArea,
                                        bool includePerspective = true) const = 0;

  virtual void getCameraLocation(AcGePoint3d& location) const = 0;
  virtual void getCameraTarget(AcGePoint3d& target) const = 0;
  virtual void getCameraUpVector(AcGeVector3d& upVector) const = 0;

  virtual std::uintptr_t viewportId() const = 0;
  virtual std::int16_t acadWindowId() const = 0;
  virtual void getViewportDcCorners(AcGePoint2d& lowerLeft, AcGePoint2d& upperRight) const = 0;
  // True when the viewport has clip planes; their distances from the target along the view
  // direction.
  virtual bool getFrontAndBackClipValues(bool& clipFront, bool& clipBack, double& front, double& back) const = 0;
  virtual double linetypeScaleMultiplier() const = 0;
  virtual double linetypeGenerationCriteria() const = 0;
  virtual bool layerVisible(const AcDbObjectId& layerId) const { return true; }
  // From the target to the camera.
  virtual AcGeVector3d viewDir() const { return AcGeVector3d(0.0, 0.0, 1.0); }
  virtual const AcGiContextualAttributes* contextualAttributes() const { return nullptr; }

protected:
  AcGiViewport() = default;
};
