/*
 * Derives the view's matrices from its camera position, target and up vector, and from the pixel
 * corners. The eye system has its origin at the target, not at the camera, with z pointing towards
 * the camera. Nothing is cached, so changed fields take effect on the next call.
 */
#include <acad/AcGiRecording.h>

#include <cmath>

void AcGiRecordingView::setViewDirection(const AcGeVector3d& direction) {
  if (direction.isZeroLength()) return;
  double distance = cameraLocation.distanceTo(cameraTarget);
  if (distance <= 0.0) distance = 1.0;
  // Swings the camera round the target at its old distance: from (0, 0, 5) about the origin,
  // direction (1, 0, 0) gives (5, 0, 0).
  cameraLocation = cameraTarget + direction.normal() * distance;
}

AcGeVector3d AcGiRecordingView::viewDirection() const {
  const AcGeVector3d direction = cameraLocation - cameraTarget;
  return direction.isZeroLength() ? AcGeVector3d(0.0, 0.0, 1.0) : direction.normal();
}

AcGeMatrix3d AcGiRecordingView::worldToEye() const {
  const AcGeVector3d zAxis = viewDirection();
  AcGeVector3d yAxis = cameraUpVector - zAxis * cameraUpVector.dotProduct(zAxis);
  // An up vector along the view direction leaves nothing after the projection, so a perpendicular
  // is picked.
  yAxis = yAxis.isZeroLength() ? zAxis.perpVector().normal() : yAxis.normal();
  const AcGeVector3d xAxis = yAxis.crossProduct(zAxis);
  const AcGeMatrix3d eyeToWorld = AcGeMatrix3d().setCoordSystem(cameraTarget, xAxis, yAxis, zAxis);
  return eyeToWorld.inverse();
}

AcGeMatrix3d AcGiRecordingView::deviceToEye() const {
  // Pixels grow from the lower-left corner towards the upper-right one, whichever way the
  // numbers run; the middle of the corners is the target.
  const double sx = dcUpperRight.x >= dcLowerLeft.x ? 1.0 : -1.0;
  const double sy = dcUpperRight.y >= dcLowerLeft.y ? 1.0 : -1.0;
  const double px = pixelsInUnitSquare.x > 0.0 ? pixelsInUnitSquare.x : 1.0;
  const double py = pixelsInUnitSquare.y > 0.0 ? pixelsInUnitSquare.y : 1.0;
  const double midX = (dcLowerLeft.x + dcUpperRight.x) / 2.0;
  const double midY = (dcLowerLeft.y + dcUpperRight.y) / 2.0;
  AcGeMatrix3d m;
  m(0, 0) = sx / px;
  // With corners 0 and 800 and 100 pixels per unit, pixel 800 becomes (800 - 400) / 100 = 4. The
  // zero z row below puts points on the target plane.
  m(0, 3) = -midX * sx / px;
  m(1, 1) = sy / py;
  m(1, 3) = -midY * sy / py;
  m(2, 2) = 0.0;
  return m;
}
