#pragma once
// Shared enumerations of the geometry library.
#include <win/Export.h>

#ifndef ACAD_API
#define ACAD_API QEN_EXPORT
#endif

namespace AcGe {

// Outcome of geometric operations that can fail on degenerate input.
enum ErrorCondition {
  kOk = 0,
  k0This,
  k0Arg1,
  k0Arg2,
  kPerpendicularArg1Arg2,
  kEqualArg1Arg2,
  kEqualArg1Arg3,
  kEqualArg2Arg3,
  kLinearlyDependentArg1Arg2Arg3,
  kArg1TooBig,
  kArg1OnThis,
  kArg1InsideThis,
  kNonCoplanarGeometry,
  kDegenerateGeometry,
  kSingularPoint
};

// Where a point lies against a bounded entity (a face, a region).
enum PointContainment { kInside = 0, kOutside = 1, kOnBoundary = 2 };

// Kinds of geometric entities (AcGeEntity3d::type, isKindOf).
enum EntityId : int {
  kEntity3d,
  kCurve3d,
  kLinearEnt3d,
  kLine3d,
  kLineSeg3d,
  kCircArc3d,
  kSurface,
  kPlanarEnt,
  kPlane,
  kCylinder,
  kCone,
  kTorus,
  kEllipArc3d,
  kPolyline3d,
  kCompositeCrv3d
};

}  // namespace AcGe

using AcGeError = AcGe::ErrorCondition;
