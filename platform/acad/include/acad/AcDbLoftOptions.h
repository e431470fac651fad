#pragma once
// Options of lofting sections into solids. Only the ruled switch is taken here: ruled lofts join
// neighbouring sections by straight lines, smooth lofts pass one surface through all of them.
#include <acad/AcArray.h>
#include <acad/AcDb.h>
#include <acad/AcadErrorStatus.h>

class AcDbEntity;

class ACAD_API AcDbLoftOptions {
public:
  AcDbLoftOptions() = default;

  bool ruled() const { return mRuled; }
  void setRuled(bool ruled) { mRuled = ruled; }
  // eOk when every guide is a curve with a start and an end (a line, an arc, an open polyline),
  // eInvalidInput otherwise; an empty list is eOk.
  Acad::ErrorStatus checkGuideCurves(AcArray<AcDbEntity*>& guideCurves, bool displayErrorMessages = false) const;

private:
  bool mRuled = false;
};
