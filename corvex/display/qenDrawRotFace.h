#pragma once
// Surfaces of revolution and discs: a profile (one segment or a point list) revolved about an
// axis into one mesh, and the annular faces, discs, spherical and toroidal caps built on it.
// Functions that count their own segments take them from the view's facet deviation, within
// [their minimum, 512]. Mesh layout, edge order and codes as in qenDrawRohr.h; a zero axis, fewer
// than one step or fewer than two profile points draw nothing. Host main thread only.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcArray.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>

class AcGiCommonDraw;
class qenGeoCache;

// The segment A-B revolved n steps of s: profile lines as silhouettes, the circles traced by A
// and by B visible, each on request.
CORVEX_API void drawRotFace(qenGeoCache* cache, const AcGiCommonDraw* draw, const AcGePoint3d& axisPoint,
                            const AcGeVector3d& axisDir, double step, int steps, const AcGePoint3d& profileA,
                            const AcGePoint3d& profileB, bool profileSilhouettes, bool circleAVisible,
                            bool circleBVisible);
// A profile revolved n steps of s: about k profile lines outlined (row 0 always among them; none
// for k below 1), the circles of the first and last profile points visible, the inner ones
// silhouettes on request or in hide mode.
CORVEX_API void drawRotFace(qenGeoCache* cache, const AcGiCommonDraw* draw, const AcGePoint3d& axisPoint,
                            const AcGeVector3d& axisDir, double step, int steps, AcArray<AcGePoint3d> profile,
                            int outlinedProfiles, bool innerCircleSilhouettes);
// An annulus from r1 to r2 about the normal: the given count (null: from the deviation at the
// centre) and start direction (null: the normal's perpendicular).
CORVEX_API void drawFaceRingScheibe(qenGeoCache* cache, const AcGiCommonDraw* draw, const AcGePoint3d& centre,
                                    const double& r1, const double& r2, const AcGeVector3d& normal,
                                    const int* segments, const AcGeVector3d* startDir, bool profileSilhouettes,
                                    bool innerCircleVisible, bool outerCircleVisible);
// An annulus whose seam lies across the reference direction (the normal's perpendicular in
// render mode).
CORVEX_API void drawRingScheibe(qenGeoCache* cache, const AcGiCommonDraw* draw, const AcGePoint3d& centre,
                                const double& r1, const double& r2, const AcGeVector3d& normal,
                                const AcGeVector3d& refDir, int segments, bool profileSilhouettes,
                                bool innerCircleVisible, bool outerCircleVisible);
// A full disc, uncached; its rim outlined, its radial lines silhouettes on request.
CORVEX_API void drawFaceKreisScheibe(const AcGiCommonDraw* draw, const AcGePoint3d& centre, const double& radius,
                                     const AcGeVector3d& normal, double* deviation, bool radialSilhouettes);
// A spherical cap from the pole down by the cap angle, uncached.
CORVEX_API void drawFaceKugelKappe(const AcGiCommonDraw* draw, const AcGePoint3d& sphereCentre,
                                   const AcGePoint3d& pole, const double& capAngle, bool outline);
// A toroidal cap: the arc of the tube circle from start to end angle revolved about the axis,
// uncached.
CORVEX_API void drawFaceTorusKappe(const AcGiCommonDraw* draw, const AcGePoint3d& axisPoint,
                                   const AcGePoint3d& tubeCentre, const AcGeVector3d& axisDir,
                                   const double& tubeRadius, const double& startAngle, const double& endAngle,
                                   bool outline);
