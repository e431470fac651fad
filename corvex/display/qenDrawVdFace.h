#pragma once
// Hidden-line faces: body meshes like the face bodies of qenDrawFace.h plus, on request, an
// overlay polyline along the body moved towards the viewer in front of the body's own surface,
// drawn in the layer, colour, linetype and lineweight passed in; the traits are set back
// afterwards (the silhouette colour of the flat-oval bodies is not). Straight into the
// context's geometry, without a cache. A zero-length axis or fewer than one ring segment draws
// nothing. Not re-entrant (static buffers); host main thread only.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcDbEntityTypes.h>
#include <acad/AcDbObjectId.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>

class AcGiCommonDraw;

// Every function ends with the overlay arguments: draw it, its layer, colour index, linetype and
// lineweight. Arguments without a name are not used.

CORVEX_API void drawVdFaceRohr(const AcGiCommonDraw* draw, int, const AcGeVector3d& viewDir, const AcGePoint3d& p1,
                               const AcGePoint3d& p2, double step, int segments, const double& radius,
                               const double&, bool allSilhouettes, int, bool overlay, AcDbObjectId overlayLayer,
                               int overlayColor, const AcDbObjectId& overlayLinetype,
                               const AcDb::LineWeight& overlayLineWeight);
CORVEX_API void drawVdFaceRedu(const AcGiCommonDraw* draw, const AcGeVector3d& viewDir, const AcGePoint3d& p1,
                               const AcGePoint3d& p2, const AcGeVector3d& axis, const double& r1, const double& r2,
                               double step, int segments, bool longitudinalVisible, int, bool overlay,
                               AcDbObjectId overlayLayer, int overlayColor, const AcDbObjectId& overlayLinetype,
                               const AcDb::LineWeight& overlayLineWeight);
// A branch from its free end p1 cut at the main pipe (an unbounded cylinder along the main axis
// through p2); a generator that misses it ends level with p2.
CORVEX_API void drawVdFaceRohrOnRohr(const AcGiCommonDraw* draw, const AcGeVector3d& viewDir, const AcGePoint3d& p1,
                                     const AcGePoint3d& p2, double step, int segments, const double& radius,
                                     const double& mainRadius, const AcGeVector3d& mainAxis, bool allSilhouettes,
                                     int, bool overlay, AcDbObjectId overlayLayer, int overlayColor,
                                     const AcDbObjectId& overlayLinetype, const AcDb::LineWeight& overlayLineWeight);
// A flat-oval duct from p1 to p2, its section (two half circles of diameter h, total width b)
// turning from the height direction at p1 to that at p2 by at most a quarter turn; options 4
// outlines every section. Nothing is drawn when a height direction runs along the axis.
CORVEX_API void drawVdFaceFlachRohr(const AcGiCommonDraw* draw, int options, const AcGeVector3d& viewDir,
                                    const AcGeVector3d& heightDirStart, const AcGeVector3d& heightDirEnd,
                                    const AcGePoint3d& p1, const AcGePoint3d& p2, const double& height,
                                    const double& width, const double& sectionSpacing, const double& step,
                                    int segments, bool allSilhouettes, int silhouetteColor, bool overlay,
                                    AcDbObjectId overlayLayer, int overlayColor, const AcDbObjectId& overlayLinetype,
                                    const AcDb::LineWeight& overlayLineWeight);
// A flat-oval bend; options 4 outlines every spaced section.
CORVEX_API void drawVdFaceFlachBogen(const AcGiCommonDraw* draw, int options, const AcGeVector3d& viewDir,
                                     const AcGePoint3d& start, const AcGeVector3d& startTangent,
                                     const AcGeVector3d& bendAxis, const AcGeVector3d& heightDirStart,
                                     const AcGeVector3d& heightDirEnd, const double& height, const double& width,
                                     const double& bendAngle, const double& sectionSpacing, const AcGePoint3d& centre,
                                     bool startSectionOutlined, bool endSectionOutlined, bool allSilhouettes,
                                     int silhouetteColor, bool overlay, AcDbObjectId overlayLayer, int overlayColor,
                                     const AcDbObjectId& overlayLinetype, const AcDb::LineWeight& overlayLineWeight);
