#pragma once
// A hatched or solid-filled area bounded by loops in the plane of its normal at its
// elevation. Each loop is a closed polyline of vertices and bulges.
#include <acad/AcDbEntity.h>
#include <acad/AcGeDoubleArray.h>
#include <acad/AcGePoint2dArray.h>

#include <string>
#include <vector>

class ACAD_API AcDbHatch : public AcDbEntity {
public:
  ACRX_DECLARE_MEMBERS(AcDbHatch);
  enum HatchPatternType { kUserDefined = 0, kPreDefined = 1, kCustomDefined = 2 };
  enum HatchLoopType {
    kDefault = 0, kExternal = 1, kPolyline = 2, kDerived = 4, kTextbox = 8, kOutermost = 0x10
  };

  AcDbHatch();
  ~AcDbHatch() override;

  // "SOLID" makes the hatch a solid fill.
  Acad::ErrorStatus setPattern(HatchPatternType type, const ACHAR* name);
  HatchPatternType patternType() const;
  const ACHAR* patternName() const;
  bool isSolidFill() const;
  double patternAngle() const;
  Acad::ErrorStatus setPatternAngle(double angle);
  double patternScale() const;
  Acad::ErrorStatus setPatternScale(double scale);
  bool associative() const;
  Acad::ErrorStatus setAssociative(bool associative);

  double elevation() const;
  Acad::ErrorStatus setElevation(double elevation);
  AcGeVector3d normal() const;
  Acad::ErrorStatus setNormal(const AcGeVector3d& normal);

  int numLoops() const;
  // At least three vertices, or two with a bulge; bulges as many as vertices or none.
  Acad::ErrorStatus appendLoop(std::int32_t loopType, const AcGePoint2dArray& vertices,
                               const AcGeDoubleArray& bulges);
  Acad::ErrorStatus getLoopAt(int index, std::int32_t& loopType, AcGePoint2dArray& vertices,
                              AcGeDoubleArray& bulges) const;
  Acad::ErrorStatus removeLoopAt(int index);
  // The area of the outer loops less the others (the first loop counts as outer).
  Acad::ErrorStatus getArea(double& area) const;

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  // Groups 2 (pattern), 76 (kind), 52 (angle, degrees), 41 (scale), 71 (associative), 38,
  // 210, 91 (loops), then per loop 92 (kind), 93 (vertices) and per vertex 10 and 42.
  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
  // As a polyline: a mirror keeps the normal and reverses the bulges; arcs need a uniform scale.
  Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
  Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
  // A solid fill as one shell of its loops (the first and the outer loops faces, the others
  // holes of the face before), without edges; a pattern hatch as the outlines of its loops.
  bool subWorldDraw(AcGiWorldDraw* mode) override;

private:
  struct Loop {
    std::int32_t type = kDefault;
    std::vector<AcGePoint2d> vertices;
    std::vector<double> bulges;
  };
  static double loopArea(const Loop& loop);

  std::wstring mPatternName = L"SOLID";
  HatchPatternType mPatternType = kPreDefined;
  double mPatternAngle = 0.0;
  double mPatternScale = 1.0;
  bool mAssociative = false;
  double mElevation = 0.0;
  AcGeVector3d mNormal = AcGeVector3d::kZAxis;
  std::vector<Loop> mLoops;
};
