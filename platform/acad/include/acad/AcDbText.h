#pragma once
// A single line of text. Its frame: the position (left end of the baseline), the baseline
// direction (the rotation in the ECS of the normal), height, width factor and slant. Texts
// that are not left- and baseline-aligned place themselves by the alignment point.
#include <acad/AcDbEntity.h>

#include <string>

class ACAD_API AcDbText : public AcDbEntity {
public:
  ACRX_DECLARE_MEMBERS(AcDbText);
  AcDbText();
  AcDbText(const AcGePoint3d& position, const ACHAR* text, AcDbObjectId style = AcDbObjectId::kNull,
           double height = 0.0, double rotation = 0.0);
  ~AcDbText() override;

  AcGePoint3d position() const;
  Acad::ErrorStatus setPosition(const AcGePoint3d& position);
  AcGePoint3d alignmentPoint() const;
  Acad::ErrorStatus setAlignmentPoint(const AcGePoint3d& point);
  // True for the left/baseline alignment, where the alignment point plays no part.
  bool isDefaultAlignment() const;
  AcGeVector3d normal() const;
  Acad::ErrorStatus setNormal(const AcGeVector3d& normal);
  double thickness() const;
  Acad::ErrorStatus setThickness(double thickness);
  double oblique() const;
  Acad::ErrorStatus setOblique(double angle);
  double rotation() const;
  Acad::ErrorStatus setRotation(double angle);
  // Above 0; eInvalidInput otherwise.
  double height() const;
  Acad::ErrorStatus setHeight(double height);
  double widthFactor() const;
  Acad::ErrorStatus setWidthFactor(double factor);
  // The text itself; setTextString copies it (null counts as empty).
  const ACHAR* textStringConst() const;
  ACHAR* textString() const;  // a copy from std::malloc: the caller releases it with std::free
  Acad::ErrorStatus setTextString(const ACHAR* text);
  AcDbObjectId textStyle() const;
  Acad::ErrorStatus setTextStyle(AcDbObjectId style);
  AcDb::TextHorzMode horizontalMode() const;
  Acad::ErrorStatus setHorizontalMode(AcDb::TextHorzMode mode);
  AcDb::TextVertMode verticalMode() const;
  Acad::ErrorStatus setVerticalMode(AcDb::TextVertMode mode);
  // Backward (mirrored in X) and upside down (mirrored in Y).
  bool isMirroredInX() const;
  Acad::ErrorStatus mirrorInX(bool mirror);
  bool isMirroredInY() const;
  Acad::ErrorStatus mirrorInY(bool mirror);

  // Places the position from the alignment point, height and width (justified texts other
  // than aligned and fitted ones); a left baseline text is left as it is. db (the text's own or
  // the working database when null) is where its style would be found.
  Acad::ErrorStatus adjustAlignment(const AcDbDatabase* db = nullptr);

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
  using AcDbEntity::subGetGripPoints;
  using AcDbEntity::subMoveGripPointsAt;
  using AcDbEntity::subGetOsnapPoints;
  // Any transformation that keeps the text planar; a mirror makes the text backward.
  Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
  // The box of the text's frame: each character is taken as wide as high (times the width
  // factor).
  Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
  Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                     AcDbIntArray& geomIds) const override;
  Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
  Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode osnapMode, AcGsMarker gsSelectionMark,
                                      const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                      const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                      AcDbIntArray& geomIds) const override;
  // A text primitive at the start of the baseline, with height, width factor and slant; a
  // mirrored text runs backward or upside down. The thickness as a trait.
  bool subWorldDraw(AcGiWorldDraw* mode) override;

private:
  // The start of the baseline as drawn, the reading direction and up (mirrors applied).
  void textFrame(AcGePoint3d& origin, AcGeVector3d& xDir, AcGeVector3d& yDir) const;

  AcGePoint3d mPosition;
  AcGePoint3d mAlignment;
  AcGeVector3d mNormal = AcGeVector3d::kZAxis;
  double mThickness = 0.0;
  double mOblique = 0.0;
  double mRotation = 0.0;
  double mHeight = 1.0;
  double mWidthFactor = 1.0;
  std::wstring mText;
  AcDbObjectId mStyle;
  AcDb::TextHorzMode mHorzMode = AcDb::kTextLeft;
  AcDb::TextVertMode mVertMode = AcDb::kTextBase;
  bool mMirrorX = false;
  bool mMirrorY = false;
};
