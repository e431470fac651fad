#pragma once
// A clip boundary pushed onto the geometry: a polygon in the plane given by a point and a
// normal, the transform into clip space and the optional front and back clip planes.
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGePoint2dArray.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>

struct AcGiClipBoundary {
  AcGeVector3d m_vNormal{0.0, 0.0, 1.0};
  AcGePoint3d m_ptPoint;
  AcGePoint2dArray m_aptPoints;
  AcGeMatrix3d m_xToClipSpace;
  AcGeMatrix3d m_xInverseBlockRefXForm;
  bool m_bClippingFront = false;
  bool m_bClippingBack = false;
  double m_dFrontClipZ = 0.0;
  double m_dBackClipZ = 0.0;
  bool m_bDrawBoundary = false;
};
