#pragma once
// A paragraph text: contents with line breaks ("\P" or a new line), placed by its attachment
// point at the location, running along the direction in the plane of the normal.
#include <acad/AcDbEntity.h>

#include <string>
#include <vector>

class ACAD_API AcDbMText : public AcDbEntity {
public:
  ACRX_DECLARE_MEMBERS(AcDbMText);
  enum AttachmentPoint {
    kTopLeft = 1, kTopCenter = 2, kTopRight = 3,
    kMiddleLeft = 4, kMiddleCenter = 5, kMiddleRight = 6,
    kBottomLeft = 7, kBottomCenter = 8, kBottomRight = 9
  };

  AcDbMText();
  ~AcDbMText() override;

  AcGePoint3d location() const;
  Acad::ErrorStatus setLocation(const AcGePoint3d& location);
  AcGeVector3d normal() const;
  Acad::ErrorStatus setNormal(const AcGeVector3d& normal);
  // The direction of the lines; projected into the plane of the normal and normalised.
  AcGeVector3d direction() const;
  Acad::ErrorStatus setDirection(const AcGeVector3d& direction);
  // The angle of the direction in the plane of the normal.
  double rotation() const;
  Acad::ErrorStatus setRotation(double angle);
  // The width of the text box; 0 lets each line be as long as it is.
  double width() const;
  Acad::ErrorStatus setWidth(double width);
  double textHeight() const;
  Acad::ErrorStatus setTextHeight(double height);
  double lineSpacingFactor() const;
  Acad::ErrorStatus setLineSpacingFactor(double factor);
  AttachmentPoint attachment() const;
  Acad::ErrorStatus setAttachment(AttachmentPoint attachment);
  AcDbObjectId textStyle() const;
  Acad::ErrorStatus setTextStyle(AcDbObjectId style);
  // The contents with their formatting codes; contents() copies from std::malloc.
  const ACHAR* contentsConst() const;
  ACHAR* contents() const;
  Acad::ErrorStatus setContents(const ACHAR* text);
  // The lines of the contents.
  std::vector<std::wstring> lines() const;
  // The height of the text box: first line plus the spacing of the others.
  double actualHeight() const;
  double actualWidth() const;

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
  // The text stays readable under a mirror: the box is mirrored by swapping the left and right
  // attachments. Uneven scales of the text plane are refused.
  Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
  // The text box (characters taken as wide as high).
  Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
  // One single-line text per line, left-aligned in the box, with the paragraph's properties.
  Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const override;
  // One text primitive per line, left-aligned in the box.
  bool subWorldDraw(AcGiWorldDraw* mode) override;

private:
  // The box's top-left corner and its axes.
  void frame(AcGePoint3d& topLeft, AcGeVector3d& xDir, AcGeVector3d& yDir) const;
  // The start of each line's baseline, in line order.
  std::vector<AcGePoint3d> baselines() const;

  AcGePoint3d mLocation;
  AcGeVector3d mNormal = AcGeVector3d::kZAxis;
  AcGeVector3d mDirection = AcGeVector3d::kXAxis;
  double mWidth = 0.0;
  double mHeight = 1.0;
  double mSpacing = 1.0;
  AttachmentPoint mAttachment = kTopLeft;
  AcDbObjectId mStyle;
  std::wstring mContents;
};
