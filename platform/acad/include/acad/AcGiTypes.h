#pragma once
// Enumerations of the drawing interfaces.
#include <win/Export.h>

#ifndef ACAD_API
#define ACAD_API QEN_EXPORT
#endif

// Why the graphics are generated.
enum AcGiRegenType {
  eAcGiRegenTypeInvalid = 0,
  kAcGiStandardDisplay = 2,
  kAcGiHideOrShadeCommand = 3,
  kAcGiRenderCommand = 4,
  kAcGiShadedDisplay = kAcGiRenderCommand,
  kAcGiForExplode = 5,
  kAcGiSaveWorldDrawForProxy = 6
};

// Whether closed primitives (polygons, circles, closed arcs, shells, meshes) are filled.
enum AcGiFillType { kAcGiFillAlways = 1, kAcGiFillNever = 2 };

// Visibility of an edge or a face: a silhouette edge is drawn only where the surface turns away
// from the viewer.
enum AcGiVisibility { kAcGiInvisible = 0, kAcGiVisible = 1, kAcGiSilhouette = 2 };

// How an arc is closed: not at all, by two radii (sector) or by its chord.
enum AcGiArcType { kAcGiArcSimple = 0, kAcGiArcSector = 1, kAcGiArcChord = 2 };

// Orientation of vertex normals relative to the faces.
enum AcGiOrientationType { kAcGiCounterClockwise = -1, kAcGiNoOrientation = 0, kAcGiClockwise = 1 };

// The kind of tessellation a deviation is asked for.
enum AcGiDeviationType {
  kAcGiMaxDevForCircle = 0,
  kAcGiMaxDevForCurve = 1,
  kAcGiMaxDevForBoundary = 2,
  kAcGiMaxDevForIsoline = 3,
  kAcGiMaxDevForFacet = 4
};

// Behaviours of the position, scale and orientation transforms.
enum AcGiPositionTransformBehavior {
  kAcGiWorldPosition = 0,
  kAcGiViewportPosition = 1,
  kAcGiScreenPosition = 2,
  kAcGiScreenLocalOriginPosition = 3,
  kAcGiWorldWithScreenOffsetPosition = 4
};
enum AcGiScaleTransformBehavior {
  kAcGiWorldScale = 0,
  kAcGiViewportScale = 1,
  kAcGiScreenScale = 2,
  kAcGiViewportLocalOriginScale = 3,
  kAcGiScreenLocalOriginScale = 4
};
enum AcGiOrientationTransformBehavior {
  kAcGiWorldOrientation = 0,
  kAcGiScreenOrientation = 1,
  kAcGiZAxisOrientation = 2
};
