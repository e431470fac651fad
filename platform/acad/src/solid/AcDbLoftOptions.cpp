/*
 * Accepts guide curves only if each entity is an open curve with readable end points; the first
 * failure refuses the list, and an empty list passes.
 */
#include <acad/AcDbLoftOptions.h>

#include <acad/AcDbCurve.h>

Acad::ErrorStatus AcDbLoftOptions::checkGuideCurves(AcArray<AcDbEntity*>& guideCurves, bool) const {
  for (AcDbEntity* guide : guideCurves) {
    const auto* curve = AcDbCurve::cast(guide);
    AcGePoint3d start, end;
    if (curve == nullptr || curve->isClosed() || curve->getStartPoint(start) != Acad::eOk ||
        curve->getEndPoint(end) != Acad::eOk)
      return Acad::eInvalidInput;
  }
  return Acad::eOk;
}
