/*
 * Makes surfaces of revolution by turning a profile about an axis in equal steps. The two
 * drawRotFace overloads build the mesh: a row is one position of the profile, a column is the path
 * of one profile point. The remaining functions work out a profile, a step count and a step for
 * flat rings, discs, sphere caps and torus caps, and pass them on. Their counts come from the
 * facet deviation unless the caller supplies a count or deviation. Functions without a cache
 * parameter pass null, so their meshes are not kept.
 */
#include "corvex/display/qenDrawRotFace.h"

#include "corvex/display/qenDrawPrimitiveSupport.h"

#include <acad/AcGeMatrix3d.h>
#include <acad/AcGiCommonDraw.h>
#include <acad/AcGiGeometry.h>

#include <algorithm>
#include <cmath>

using namespace qenDrawSupport;

// Sweeps the line from A to B through steps * step, which need not be a full turn. Row n is stored
// even where it falls on row 0, so the closing strip needs no special case.
void drawRotFace(qenGeoCache* cache, const AcGiCommonDraw* draw, const AcGePoint3d& axisPoint,
                 const AcGeVector3d& axisDir, double step, int steps, const AcGePoint3d& profileA,
                 const AcGePoint3d& profileB, bool profileSilhouettes, bool circleAVisible, bool circleBVisible)
{
    const int n = steps;
    if (draw == nullptr || draw->rawGeometry() == nullptr || n < 1 || axisDir.isZeroLength())
        return;
    CachedMesh mesh(static_cast<std::uint32_t>(n + 1), 2);
    // Each row is the previous one turned once more, so one matrix serves the whole sweep.
    const AcGeMatrix3d rotation = AcGeMatrix3d::rotation(step, axisDir, axisPoint);
    AcGePoint3d a = profileA, b = profileB;
    for (int i = 0; i <= n; ++i) {
        mesh.vertices[2 * i] = a;
        mesh.vertices[2 * i + 1] = b;
        a = rotation * a;
        b = rotation * b;
    }
    MeshEdges edges = mesh.edges();
    for (int i = 0; i <= n; ++i)
        edges.setRow(static_cast<std::uint32_t>(i), profileSilhouettes ? kAcGiSilhouette : kAcGiInvisible);
    // Column 0 is the circle of A and column 1 that of B. With two columns a row has a single
    // edge, the profile line itself.
    edges.setColumn(0, circleAVisible ? kAcGiVisible : kAcGiInvisible);
    edges.setColumn(1, circleBVisible ? kAcGiVisible : kAcGiInvisible);
    mesh.draw(cache, *draw->rawGeometry());
}

void drawRotFace(qenGeoCache* cache, const AcGiCommonDraw* draw, const AcGePoint3d& axisPoint,
                 const AcGeVector3d& axisDir, double step, int steps, AcArray<AcGePoint3d> profile,
                 int outlinedProfiles, bool innerCircleSilhouettes)
{
    const int n = steps, m = profile.length();
    if (draw == nullptr || draw->rawGeometry() == nullptr || n < 1 || m < 2 || axisDir.isZeroLength())
        return;
    const bool hide = isHideMode(*draw);
    CachedMesh mesh(static_cast<std::uint32_t>(n + 1), static_cast<std::uint32_t>(m));
    const AcGeMatrix3d rotation = AcGeMatrix3d::rotation(step, axisDir, axisPoint);
    for (int j = 0; j < m; ++j)
        mesh.vertices[j] = profile[j];
    // Rows must be built in ascending order, because row i is read from row i - 1.
    for (int i = 1; i <= n; ++i)
        for (int j = 0; j < m; ++j)
            mesh.vertices[i * m + j] = rotation * mesh.vertices[(i - 1) * m + j];

    MeshEdges edges = mesh.edges();
    // About k profile lines: every c-th row; none for k below 1.
    const int spacing = outlinedProfiles >= 1 ? std::max(1, n / outlinedProfiles) : 0;
    // For n = 16 and 3 requested lines the spacing is 5 and rows 0, 5, 10 and 15 show. One line
    // gives a spacing of 16, and rows 0 and 16 coincide after a full turn. More lines than steps
    // mark every row.
    for (int i = 0; i <= n; ++i) {
        const bool outlined = spacing > 0 && i % spacing == 0;
        edges.setRow(static_cast<std::uint32_t>(i),
                     outlined ? kAcGiVisible : (hide ? kAcGiSilhouette : kAcGiInvisible));
    }
    // The first and last profile points always draw their circles; where such a point lies on the
    // axis, its circle has no length.
    for (int j = 0; j < m; ++j) {
        const bool rim = j == 0 || j == m - 1;
        edges.setColumn(static_cast<std::uint32_t>(j),
                        rim ? kAcGiVisible
                            : (innerCircleSilhouettes || hide ? kAcGiSilhouette : kAcGiInvisible));
    }
    mesh.draw(cache, *draw->rawGeometry());
}

void drawFaceRingScheibe(qenGeoCache* cache, const AcGiCommonDraw* draw, const AcGePoint3d& centre, const double& r1,
                         const double& r2, const AcGeVector3d& normal, const int* segments, const AcGeVector3d* startDir,
                         bool profileSilhouettes, bool innerCircleVisible, bool outerCircleVisible)
{
    if (draw == nullptr)
        return;
    // The count follows r2, since a larger circle needs more segments for the same deviation. A
    // count passed in is used as it is, and one below 1 must be turned away before the division.
    const int n = segments != nullptr ? *segments : circleSegmentCount(r2, facetDeviation(*draw, centre));
    if (n < 1)
        return;
    const double step = kTwoPi / n;
    // A start direction from the caller is not normalised here: it must be a unit vector across
    // the normal, or the radii come out scaled.
    const AcGeVector3d u = startDir != nullptr ? *startDir : unitPerp(normal);
    drawRotFace(cache, draw, centre, normal, step, n, centre + u * r1, centre + u * r2, profileSilhouettes,
                innerCircleVisible, outerCircleVisible);
}

void drawRingScheibe(qenGeoCache* cache, const AcGiCommonDraw* draw, const AcGePoint3d& centre, const double& r1,
                     const double& r2, const AcGeVector3d& normal, const AcGeVector3d& refDir, int segments,
                     bool profileSilhouettes, bool innerCircleVisible, bool outerCircleVisible)
{
    if (draw == nullptr)
        return;
    // The perpendicular stands in render mode and where refDir runs along the normal, as their
    // cross product then has no direction. Otherwise the first profile line lies across refDir,
    // which matches the seam of a drawRohr ring with the same axis and view.
    AcGeVector3d u = unitPerp(normal);
    if (!isRenderMode(*draw)) {
        const AcGeVector3d across = normal.crossProduct(refDir).normal();
        if (isUnit(across))
            u = across;
    }
    drawFaceRingScheibe(cache, draw, centre, r1, r2, normal, &segments, &u, profileSilhouettes, innerCircleVisible,
                        outerCircleVisible);
}

void drawFaceKreisScheibe(const AcGiCommonDraw* draw, const AcGePoint3d& centre, const double& radius,
                          const AcGeVector3d& normal, double* deviation, bool radialSilhouettes)
{
    if (draw == nullptr)
        return;
    const double d = deviation != nullptr ? *deviation : facetDeviation(*draw, centre);
    const int n = circleSegmentCount(radius, d);
    // The disc is a ring whose inner profile point is the centre. All vertices of column 0
    // coincide there, so that circle is kept invisible and the rim alone is shown.
    drawRotFace(nullptr, draw, centre, normal, kTwoPi / n, n, centre, centre + unitPerp(normal) * radius,
                radialSilhouettes, false, true);
}

void drawFaceKugelKappe(const AcGiCommonDraw* draw, const AcGePoint3d& sphereCentre, const AcGePoint3d& pole,
                        const double& capAngle, bool outline)
{
    if (draw == nullptr)
        return;
    const AcGeVector3d v = pole - sphereCentre;
    const double rho = v.length();
    // Without a distance between centre and pole there is no axis to turn about.
    if (rho <= kLengthTol)
        return;
    const AcGeVector3d q = unitPerp(v);
    const double d = facetDeviation(*draw, pole);
    const int p = bendSegmentCount(capAngle, rho, d);
    AcArray<AcGePoint3d> profile(p + 1);
    AcGeVector3d w = v;
    const AcGeMatrix3d rotation = AcGeMatrix3d::rotation(capAngle / p, q);
    // The profile runs from the pole to the rim in p equal turns about q, so column 0 of the mesh
    // is the pole and column p the rim.
    for (int j = 0; j <= p; ++j) {
        profile.append(sphereCentre + w);
        w = rotation * w;
    }
    // Around: from the chord between the pole and the rim.
    const double chord = std::sqrt(std::max(0.0, 2.0 * rho * rho - 2.0 * rho * rho * std::cos(capAngle)));
    const int n = circleSegmentCount(chord, d);
    drawRotFace(nullptr, draw, sphereCentre, v, kTwoPi / n, n, profile, outline ? 1 : 0, false);
}

void drawFaceTorusKappe(const AcGiCommonDraw* draw, const AcGePoint3d& axisPoint, const AcGePoint3d& tubeCentre,
                        const AcGeVector3d& axisDir, const double& tubeRadius, const double& startAngle,
                        const double& endAngle, bool outline)
{
    if (draw == nullptr)
        return;
    const AcGeVector3d v = tubeCentre - axisPoint;
    const double e = v.length();
    // t is the normal of the plane holding the axis and the tube centre. It vanishes when the tube
    // centre lies on the axis, where no such plane is defined.
    const AcGeVector3d t = v.crossProduct(axisDir);
    if (t.isZeroLength())
        return;
    const double d = facetDeviation(*draw, axisPoint);
    const double sweep = endAngle - startAngle;
    const int p = segmentCount(sweep, tubeRadius, d, 4);
    const double g = sweep / p;
    AcArray<AcGePoint3d> profile(p + 1);
    AcGeVector3d w = v.normal() * tubeRadius;
    // Angles count from the outward direction. With v perpendicular to the axis, 0 is the
    // outermost point of the tube, 90 degrees lies towards axisDir and 180 degrees faces the axis.
    w.rotateBy(startAngle, t);
    const AcGeMatrix3d rotation = AcGeMatrix3d::rotation(g, t);
    for (int j = 0; j <= p; ++j) {
        profile.append(tubeCentre + w);
        w = rotation * w;
    }
    // The count around the axis uses the distance of the tube centre, while the count along the
    // profile used the tube radius.
    const int n = circleSegmentCount(e, d);
    drawRotFace(nullptr, draw, axisPoint, axisDir, kTwoPi / n, n, profile, outline ? 1 : 0, false);
}
