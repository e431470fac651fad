#pragma once
// A dimension of the distance between two points, its dimension line parallel to the line
// through them and passing through the dimension-line point.
#include <acad/AcDbDimension.h>

class ACAD_API AcDbAlignedDimension : public AcDbDimension {
public:
  ACRX_DECLARE_MEMBERS(AcDbAlignedDimension);
  AcDbAlignedDimension();
  AcDbAlignedDimension(const AcGePoint3d& xLine1Point, const AcGePoint3d& xLine2Point,
                       const AcGePoint3d& dimLinePoint, const ACHAR* dimText = nullptr,
                       AcDbObjectId dimStyle = AcDbObjectId::kNull);
  ~AcDbAlignedDimension() override;

  AcGePoint3d xLine1Point() const;
  Acad::ErrorStatus setXLine1Point(const AcGePoint3d& point);
  AcGePoint3d xLine2Point() const;
  Acad::ErrorStatus setXLine2Point(const AcGePoint3d& point);
  AcGePoint3d dimLinePoint() const;
  Acad::ErrorStatus setDimLinePoint(const AcGePoint3d& point);
  // Angle of the extension lines against the perpendicular of the dimension line (0 straight).
  double oblique() const;
  Acad::ErrorStatus setOblique(double angle);

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

protected:
  // The distance of the two extension-line points.
  double subMeasurement() const override;
  Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
  Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;

private:
  AcGePoint3d mXLine1Point;
  AcGePoint3d mXLine2Point;
  AcGePoint3d mDimLinePoint;
  double mOblique = 0.0;
};
