#pragma once
// A viewport of a layout: a rectangle in paper space (centre, width, height) through which the
// model is seen (view target, direction, centre, height and twist), with the layers frozen in
// this viewport only.
#include <acad/AcDbEntity.h>
#include <acad/AcGePoint2d.h>

#include <vector>

class ACAD_API AcDbViewport : public AcDbEntity {
public:
  ACRX_DECLARE_MEMBERS(AcDbViewport);
  AcDbViewport();
  ~AcDbViewport() override;

  // The frame in paper space. Width and height are above 0 (eInvalidInput otherwise).
  AcGePoint3d centerPoint() const;
  Acad::ErrorStatus setCenterPoint(const AcGePoint3d& center);
  double width() const;
  Acad::ErrorStatus setWidth(double width);
  double height() const;
  Acad::ErrorStatus setHeight(double height);

  // The view: model-space target, direction from the target to the camera (not zero), the view
  // centre in display coordinates, the model height the frame shows (above 0) and the twist.
  AcGePoint3d viewTarget() const;
  Acad::ErrorStatus setViewTarget(const AcGePoint3d& target);
  AcGeVector3d viewDirection() const;
  Acad::ErrorStatus setViewDirection(const AcGeVector3d& direction);
  AcGePoint2d viewCenter() const;
  Acad::ErrorStatus setViewCenter(const AcGePoint2d& center);
  double viewHeight() const;
  Acad::ErrorStatus setViewHeight(double height);
  double twistAngle() const;
  Acad::ErrorStatus setTwistAngle(double angle);
  // Paper units per model unit: height / viewHeight (1:50 is 0.02). Setting it keeps the frame
  // and changes the view height; a scale that is not above 0 or not finite is eInvalidInput.
  double customScale() const;
  Acad::ErrorStatus setCustomScale(double scale);
  // A locked viewport keeps its view (off by default).
  bool isLocked() const;
  Acad::ErrorStatus setLocked();
  Acad::ErrorStatus setUnlocked();
  // The camera's lens length in millimetres (above 0; 50 by default) and whether the view is
  // a perspective one (off by default).
  double lensLength() const;
  Acad::ErrorStatus setLensLength(double length);
  bool isPerspectiveOn() const;
  Acad::ErrorStatus setPerspectiveOn();
  Acad::ErrorStatus setPerspectiveOff();

  // Front and back clipping planes: distances from the view target along the view direction
  // (the front one toward the camera), each switched on or off (off by default).
  bool isFrontClipOn() const;
  Acad::ErrorStatus setFrontClipOn();
  Acad::ErrorStatus setFrontClipOff();
  double frontClipDistance() const;
  Acad::ErrorStatus setFrontClipDistance(double distance);
  bool isBackClipOn() const;
  Acad::ErrorStatus setBackClipOn();
  Acad::ErrorStatus setBackClipOff();
  double backClipDistance() const;
  Acad::ErrorStatus setBackClipDistance(double distance);

  // The viewport's number in its layout (1 is the layout's own paper-space viewport); 0 until
  // numbered.
  int number() const;
  Acad::ErrorStatus setNumber(int number);
  bool isOn() const;
  Acad::ErrorStatus setOn();
  Acad::ErrorStatus setOff();

  // Layers frozen in this viewport only. Freezing ignores null ids and layers already frozen;
  // thawing ignores layers that are not. eNotOpenForWrite follows the open rules.
  Acad::ErrorStatus freezeLayersInViewport(const AcDbObjectIdArray& layerIds);
  Acad::ErrorStatus thawLayersInViewport(const AcDbObjectIdArray& layerIds);
  Acad::ErrorStatus thawAllLayersInViewport();
  bool isLayerFrozenInViewport(const AcDbObjectId& layerId) const;
  // In the order they were frozen.
  Acad::ErrorStatus getFrozenLayerList(AcDbObjectIdArray& layerIds) const;

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
  // The frame as a closed polyline.
  bool subWorldDraw(AcGiWorldDraw* mode) override;
  // Moves the centre; a uniform scale scales the frame (the view keeps its scale factor).
  // eCannotScaleNonUniformly otherwise.
  Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
  Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;

private:
  friend class AcDbBlockTableRecord;
  // The frame corners counter-clockwise from the lower left.
  void corners(AcGePoint3d (&points)[4]) const;
  // As the host does when a new viewport is appended to a block: freezes the layers that are
  // frozen by default in new viewports (VPDFLT). A viewport whose state was filed in (a copy, a
  // viewport read from a drawing) keeps its frozen layers as they are.
  void freezeDefaultLayers();

  AcGePoint3d mCenter;
  double mWidth = 1.0;
  double mHeight = 1.0;
  AcGePoint3d mViewTarget;
  AcGeVector3d mViewDirection = AcGeVector3d::kZAxis;
  AcGePoint2d mViewCenter;
  double mViewHeight = 1.0;
  double mTwist = 0.0;
  double mLensLength = 50.0;
  bool mPerspective = false;
  bool mLocked = false;
  bool mFrontClip = false;
  bool mBackClip = false;
  double mFrontClipDistance = 0.0;
  double mBackClipDistance = 0.0;
  int mNumber = 0;
  bool mOn = true;
  std::vector<AcDbObjectId> mFrozenLayers;
  // Made here, not filed in.
  bool mNew = true;
};
