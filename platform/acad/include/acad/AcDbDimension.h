#pragma once
// The base of dimension entities: the plane the dimension lies in (normal and elevation), the
// dimension text, the dimension style and the colours of dimension lines, extension lines and
// text. The text "" shows the measurement, "<>" inside a text stands for it.
#include <acad/AcCmColor.h>
#include <acad/AcDbEntity.h>

#include <string>

class ACAD_API AcDbDimension : public AcDbEntity {
public:
  ACRX_DECLARE_MEMBERS(AcDbDimension);
  ~AcDbDimension() override;

  // Unit length; eInvalidInput for a zero vector.
  AcGeVector3d normal() const;
  Acad::ErrorStatus setNormal(const AcGeVector3d& normal);
  // Distance of the dimension's plane from the origin along the normal.
  double elevation() const;
  Acad::ErrorStatus setElevation(double elevation);

  // The text stays valid until the text is changed or the entity deleted.
  const ACHAR* dimensionText() const;
  Acad::ErrorStatus setDimensionText(const ACHAR* text);

  AcDbObjectId dimensionStyle() const;
  Acad::ErrorStatus setDimensionStyle(AcDbObjectId styleId);

  // Dimension-line, extension-line and text colour; by block in a new dimension.
  AcCmColor dimclrd() const;
  Acad::ErrorStatus setDimclrd(const AcCmColor& color);
  AcCmColor dimclre() const;
  Acad::ErrorStatus setDimclre(const AcCmColor& color);
  AcCmColor dimclrt() const;
  Acad::ErrorStatus setDimclrt(const AcCmColor& color);

  // The measured value: a distance or an angle in radians.
  Acad::ErrorStatus measurement(double& value) const;

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

protected:
  AcDbDimension();

  virtual double subMeasurement() const = 0;
  // The database's current dimension style.
  void subSetDatabaseDefaults(AcDbDatabase* database) override;
  // Turns the plane by xform so that it passes through the transformed point.
  void transformPlane(const AcGeMatrix3d& xform, const AcGePoint3d& transformedPointOnPlane);

private:
  AcGeVector3d mNormal = AcGeVector3d::kZAxis;
  double mElevation = 0.0;
  std::wstring mText;
  AcDbObjectId mDimStyle;
  AcCmColor mDimclrd;
  AcCmColor mDimclre;
  AcCmColor mDimclrt;
};
