/*
 * Draws round, conical and flat-oval bodies as meshes whose edges carry visibility codes, each
 * followed on request by a polyline in front of the body. Each public function checks its
 * arguments, fills the static point buffer row by row, marks edges in the static visibility buffer
 * and hands both to drawMesh; the overlay comes last, in traits of its own. Point order ties these
 * steps together: the column helpers pick lines by column number alone, so a section must be
 * appended with the start point and count they assume.
 */
#include "corvex/display/qenDrawVdFace.h"

#include "corvex/display/qenDrawPrimitiveSupport.h"

#include <acad/AcGeCylinder.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGiCommonDraw.h>
#include <acad/AcGiGeometry.h>
#include <acad/AcGiSubEntityTraits.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace qenDrawSupport;

namespace {

// The overlay arguments of one call, in the order in which the public functions brace-initialise
// them; moving a field shifts the values in those lists. drawStraightOverlay tests the draw flag,
// drawOverlay does not, so drawVdFaceFlachBogen tests it itself.
struct Overlay {
    bool draw;
    AcDbObjectId layer;
    int color;
    AcDbObjectId linetype;
    AcDb::LineWeight lineWeight;
};

// Static so that the capacity is reused between calls. The previous body's points are still
// inside, so each user clears before appending. drawTwoRows reads this buffer directly and not
// through an argument.
std::vector<AcGePoint3d>& vdPoints()
{
    static std::vector<AcGePoint3d> points;
    return points;
}

// One code per mesh edge. The assign in each user both resizes it and wipes the previous mesh's
// codes; it has to run before MeshEdges takes data(), since a later reallocation would leave that
// pointer dangling.
std::vector<std::uint8_t>& vdVisibility()
{
    static std::vector<std::uint8_t> visibility;
    return visibility;
}

std::vector<AcGePoint3d>& overlayPoints()
{
    static std::vector<AcGePoint3d> points;
    return points;
}

// How far in front of the axis the overlay lies: 1.1 base / |sin(direction, view)|, the base
// itself where the body runs almost along the view.
double overlayDistance(double base, const AcGeVector3d& direction, const AcGeVector3d& view)
{
    // Dividing by the sine undoes the foreshortening, so the line ends up 1.1 base from the axis
    // measured square to it: base 100 at 30 degrees gives a distance of 220, of which 110 is
    // square to the axis. At a sine of 0.1 or less, about 5.7 degrees, the quotient would run
    // away.
    const double sine = std::fabs(std::sin(direction.angleTo(view)));
    return sine > 0.1 ? 1.1 * base / sine : base;
}

// The overlay polyline in its own traits, which are set back afterwards.
void drawOverlay(const AcGiCommonDraw& draw, const Overlay& overlay, const std::vector<AcGePoint3d>& points,
                 AcGsMarker marker)
{
    AcGiSubEntityTraits& traits = draw.subEntityTraits();
    // Read as a true colour, not as an index, so that a caller's RGB colour survives. The old
    // values have to be read before the first setter below.
    const AcCmEntityColor color = traits.trueColor();
    const AcDbObjectId linetype = traits.lineTypeId();
    const AcDb::LineWeight lineWeight = traits.lineWeight();
    const AcDbObjectId layer = traits.layerId();
    traits.setColor(static_cast<std::uint16_t>(overlay.color));
    traits.setLineType(overlay.linetype);
    traits.setLineWeight(overlay.lineWeight);
    traits.setLayer(overlay.layer);
    draw.rawGeometry()->polyline(static_cast<std::uint32_t>(points.size()), points.data(), nullptr, marker);
    traits.setLayer(layer);
    traits.setTrueColor(color);
    traits.setLineType(linetype);
    traits.setLineWeight(lineWeight);
}

void drawStraightOverlay(const AcGiCommonDraw& draw, const Overlay& overlay, double base, const AcGePoint3d& p1,
                         const AcGePoint3d& p2, const AcGeVector3d& direction, const AcGeVector3d& view)
{
    if (!overlay.draw)
        return;
    const AcGeVector3d offset = view.normal() * overlayDistance(base, direction, view);
    std::vector<AcGePoint3d>& points = overlayPoints();
    points.assign({p1 + offset, p2 + offset});
    drawOverlay(draw, overlay, points, -1);
}

// The view-aligned seam of the hidden-line faces: (a x view) normalised, else the view's
// perpendicular.
AcGeVector3d vdSeam(const AcGeVector3d& axis, const AcGeVector3d& view)
{
    // The cross product vanishes when the axis runs along the view, and isUnit then rejects it.
    // The fallback is square to the view and so to the parallel axis too, which keeps it usable as
    // a radius direction.
    const AcGeVector3d seam = axis.crossProduct(view).normal();
    return isUnit(seam) ? seam : unitPerp(view);
}

// Column edges of a two-row hidden-line body: the outline columns 0 and n/2 visible, or every
// column a silhouette.
void setVdColumns(MeshEdges& edges, int n, bool allSilhouettes)
{
    // With the seam square to the view, columns 0 and n/2 lie on opposite sides of the body, for n
    // = 12 columns 0 and 6. Column n repeats column 0 when the steps make a full turn, so it stays
    // invisible and the line is not drawn twice.
    for (int column = 0; column <= n; ++column) {
        const bool outline = column == 0 || column == n / 2;
        edges.setColumn(static_cast<std::uint32_t>(column),
                        allSilhouettes ? kAcGiSilhouette : (outline ? kAcGiVisible : kAcGiInvisible));
    }
}

// Expects vdPoints to hold two rows of n + 1 points, row 0 first. With vdColumns set columnCode is
// ignored; without it allSilhouettes is.
void drawTwoRows(AcGiGeometry& geometry, int n, std::uint8_t rowCode, bool allSilhouettes, bool vdColumns,
                 std::uint8_t columnCode)
{
    const std::uint32_t columns = static_cast<std::uint32_t>(n + 1);
    std::vector<std::uint8_t>& visibility = vdVisibility();
    visibility.assign(MeshEdges::count(2, columns), kAcGiInvisible);
    MeshEdges edges(visibility.data(), 2, columns);
    edges.setRow(0, rowCode);
    edges.setRow(1, rowCode);
    if (vdColumns)
        setVdColumns(edges, n, allSilhouettes);
    else
        for (std::uint32_t column = 0; column < columns; ++column)
            edges.setColumn(column, columnCode);
    drawMesh(geometry, 2, columns, vdPoints(), visibility);
}

// Column edges of a flat-oval section of n + 3 columns: every one a silhouette (and the
// silhouette colour set when it is 0 or more), else the corner and extreme lines visible.
void setFlatOvalColumns(const AcGiCommonDraw& draw, MeshEdges& edges, int n, bool allSilhouettes, int color)
{
    if (allSilhouettes) {
        // A negative colour leaves the current one in force. The overlay is drawn later and saves
        // the traits only then, so it puts this colour back and not the caller's.
        if (color >= 0)
            draw.subEntityTraits().setColor(static_cast<std::uint16_t>(color));
        for (int column = 0; column < n + 3; ++column)
            edges.setColumn(static_cast<std::uint32_t>(column), kAcGiSilhouette);
        return;
    }
    // For n = 12 these are 0, 3, 6, 7, 10, 13 and 14: start, middle and end of the first half
    // circle, the same of the second, and the closing column on top of column 0. The second group
    // carries a + 1 because each half circle has n/2 + 1 points.
    const int lines[7] = {0, n / 4, n / 2, n / 2 + 1, 3 * n / 4 + 1, n + 1, n + 2};
    for (int column : lines)
        edges.setColumn(static_cast<std::uint32_t>(column), kAcGiVisible);
}

// One section of a flat-oval duct: the first half circle from its start about the line through
// m1 along the axis, the second from its start about the line through m2, and the first point
// again (n + 3 points).
void appendFlatOvalSection(std::vector<AcGePoint3d>& out, int n, double step, const AcGeVector3d& axis,
                           const AcGePoint3d& m1, const AcGePoint3d& start1, const AcGePoint3d& m2,
                           const AcGePoint3d& start2)
{
    // The buffer may already hold earlier sections, so the closing point is found through this
    // section's own start index. n has to be even: only then do two runs of n/2 + 1 points and the
    // closing one make n + 3, and n/2 steps have to cover half a turn.
    const std::size_t first = out.size();
    appendRing(out, n / 2 + 1, start1, step, axis, m1);
    appendRing(out, n / 2 + 1, start2, step, axis, m2);
    out.push_back(out[first]);
}

}  // namespace

// Both rings start at the same seam direction, so column i joins two points of one generator. The
// seam faces sideways to the view, which is what makes columns 0 and n/2 the outline.
void drawVdFaceRohr(const AcGiCommonDraw* draw, int, const AcGeVector3d& viewDir, const AcGePoint3d& p1,
                    const AcGePoint3d& p2, double step, int segments, const double& radius, const double&,
                    bool allSilhouettes, int, bool overlay, AcDbObjectId overlayLayer, int overlayColor,
                    const AcDbObjectId& overlayLinetype, const AcDb::LineWeight& overlayLineWeight)
{
    const int n = segments;
    if (draw == nullptr || draw->rawGeometry() == nullptr || n < 1 || p1.isEqualTo(p2))
        return;
    const AcGeVector3d axis = (p2 - p1).normal();
    const AcGeVector3d seam = vdSeam(axis, viewDir);
    std::vector<AcGePoint3d>& points = vdPoints();
    points.clear();
    appendRing(points, n + 1, p1 + seam * radius, step, axis, p1);
    // p1 serves as centre of this ring too, because a rotation about the axis line is the same
    // from any point on that line.
    appendRing(points, n + 1, p2 + seam * radius, step, axis, p1);
    drawTwoRows(*draw->rawGeometry(), n, kAcGiVisible, allSilhouettes, true, 0);
    drawStraightOverlay(*draw, {overlay, overlayLayer, overlayColor, overlayLinetype, overlayLineWeight}, radius, p1,
                        p2, axis, viewDir);
}

// The seam here depends on the axis alone and not on the view, so no column is known to be an
// outline and all get one code. The end circles stay invisible either way. The axis is used as
// given, not derived from p1 and p2.
void drawVdFaceRedu(const AcGiCommonDraw* draw, const AcGeVector3d& viewDir, const AcGePoint3d& p1,
                    const AcGePoint3d& p2, const AcGeVector3d& axis, const double& r1, const double& r2, double step,
                    int segments, bool longitudinalVisible, int, bool overlay, AcDbObjectId overlayLayer,
                    int overlayColor, const AcDbObjectId& overlayLinetype, const AcDb::LineWeight& overlayLineWeight)
{
    const int n = segments;
    if (draw == nullptr || draw->rawGeometry() == nullptr || n < 1 || p1.isEqualTo(p2) || axis.isZeroLength())
        return;
    const AcGeVector3d seam = unitPerp(axis);
    std::vector<AcGePoint3d>& points = vdPoints();
    points.clear();
    appendRing(points, n + 1, p1 + seam * r1, step, axis, p1);
    appendRing(points, n + 1, p2 + seam * r2, step, axis, p2);
    drawTwoRows(*draw->rawGeometry(), n, kAcGiInvisible, false, false,
                longitudinalVisible ? kAcGiVisible : kAcGiInvisible);
    // The larger radius keeps the overlay in front of the wider end as well: radii 100 and 60,
    // seen square to the axis, put it 110 away.
    drawStraightOverlay(*draw, {overlay, overlayLayer, overlayColor, overlayLinetype, overlayLineWeight},
                        std::max(r1, r2), p1, p2, axis, viewDir);
}

void drawVdFaceRohrOnRohr(const AcGiCommonDraw* draw, const AcGeVector3d& viewDir, const AcGePoint3d& p1,
                          const AcGePoint3d& p2, double step, int segments, const double& radius,
                          const double& mainRadius, const AcGeVector3d& mainAxis, bool allSilhouettes, int,
                          bool overlay, AcDbObjectId overlayLayer, int overlayColor,
                          const AcDbObjectId& overlayLinetype, const AcDb::LineWeight& overlayLineWeight)
{
    const int n = segments;
    if (draw == nullptr || draw->rawGeometry() == nullptr || n < 1 || p1.isEqualTo(p2) || mainAxis.isZeroLength())
        return;
    const AcGeVector3d axis = (p2 - p1).normal();
    const AcGeVector3d length = p2 - p1;
    const AcGeCylinder mainPipe(mainRadius, p2, mainAxis);
    const AcGePoint3d start = p1 + vdSeam(axis, viewDir) * radius;
    std::vector<AcGePoint3d>& points = vdPoints();
    points.clear();
    // Cut row and plain row share start point and step, so each column runs along one generator
    // from the main pipe back to p1.
    appendCutRing(points, n + 1, start, step, axis, p1, mainPipe, length);
    appendRing(points, n + 1, start, step, axis, p1);
    drawTwoRows(*draw->rawGeometry(), n, kAcGiVisible, allSilhouettes, true, 0);
    // p2 lies on the main pipe's axis, a whole main radius below its surface, so that radius and
    // not the branch's is the base.
    drawStraightOverlay(*draw, {overlay, overlayLayer, overlayColor, overlayLinetype, overlayLineWeight}, mainRadius,
                        p1, p2, axis, viewDir);
}

void drawVdFaceFlachRohr(const AcGiCommonDraw* draw, int options, const AcGeVector3d& viewDir,
                         const AcGeVector3d& heightDirStart, const AcGeVector3d& heightDirEnd, const AcGePoint3d& p1,
                         const AcGePoint3d& p2, const double& height, const double& width,
                         const double& sectionSpacing, const double& step, int segments, bool allSilhouettes,
                         int silhouetteColor, bool overlay, AcDbObjectId overlayLayer, int overlayColor,
                         const AcDbObjectId& overlayLinetype, const AcDb::LineWeight& overlayLineWeight)
{
    const int n = segments;
    if (draw == nullptr || draw->rawGeometry() == nullptr || n < 2 || p1.isEqualTo(p2))
        return;
    const AcGeVector3d axis = (p2 - p1).normal();
    const AcGeVector3d across = axis.crossProduct(heightDirStart).normal();
    // The end direction is tested as well because the twist is an angle about the axis, and a
    // direction along the axis has none.
    if (!isUnit(across) || !isUnit(axis.crossProduct(heightDirEnd).normal()))
        return;
    const double length = p1.distanceTo(p2);
    // rho is the radius of the half circles and offset the distance of their centres from the
    // middle: height 200 and width 500 give 100 and 150, and 2 (150 + 100) is the width again.
    const double rho = height / 2.0, offset = width / 2.0 - rho;
    AcGeVector3d up = heightDirStart.normal();
    AcGePoint3d m1 = p1 - across * offset, m2 = p1 + across * offset;
    const double twist = normaliseTwist(heightDirStart.angleTo(heightDirEnd, axis));
    const int k = spacingCount(length, sectionSpacing);
    // One move applied k times spreads length and twist evenly: length 1000, twist 40 degrees and
    // k = 4 give 250 and 10 degrees per section. Turning about the axis and sliding along it
    // commute, so the fixed pivot p1 holds for every section.
    const AcGeMatrix3d move =
        AcGeMatrix3d::translation(axis * (length / k)) * AcGeMatrix3d::rotation(twist / k, axis, p1);

    std::vector<AcGePoint3d>& points = vdPoints();
    points.clear();
    for (int i = 0; i <= k; ++i) {
        // A positive turn about the axis carries -up towards -across and up towards across, so
        // each half circle bulges away from the other. The signs of the centres and of their start
        // points belong together; changing one alone would turn an arc inward.
        appendFlatOvalSection(points, n, step, axis, m1, m1 - up * rho, m2, m2 + up * rho);
        m1 = move * m1;
        m2 = move * m2;
        up = move * up;
    }
    const std::uint32_t rows = static_cast<std::uint32_t>(k + 1), columns = static_cast<std::uint32_t>(n + 3);
    std::vector<std::uint8_t>& visibility = vdVisibility();
    visibility.assign(MeshEdges::count(rows, columns), kAcGiInvisible);
    MeshEdges edges(visibility.data(), rows, columns);
    for (std::uint32_t i = 0; i < rows; ++i)
        if ((options & 4) != 0 || i == 0 || i + 1 == rows)
            edges.setRow(i, kAcGiVisible);
    setFlatOvalColumns(*draw, edges, n, allSilhouettes, silhouetteColor);
    drawMesh(*draw->rawGeometry(), rows, columns, points, visibility);
    drawStraightOverlay(*draw, {overlay, overlayLayer, overlayColor, overlayLinetype, overlayLineWeight}, rho, p1, p2,
                        axis, viewDir);
}

void drawVdFaceFlachBogen(const AcGiCommonDraw* draw, int options, const AcGeVector3d& viewDir,
                          const AcGePoint3d& start, const AcGeVector3d& startTangent, const AcGeVector3d& bendAxis,
                          const AcGeVector3d& heightDirStart, const AcGeVector3d& heightDirEnd, const double& height,
                          const double& width, const double& bendAngle, const double& sectionSpacing,
                          const AcGePoint3d& centre, bool startSectionOutlined, bool endSectionOutlined,
                          bool allSilhouettes, int silhouetteColor, bool overlay, AcDbObjectId overlayLayer,
                          int overlayColor, const AcDbObjectId& overlayLinetype,
                          const AcDb::LineWeight& overlayLineWeight)
{
    const double bendRadius = centre.distanceTo(start);
    // The arc length test catches a zero angle and a start point on the bend centre alike.
    if (draw == nullptr || draw->rawGeometry() == nullptr || bendAxis.isZeroLength() || startTangent.isZeroLength() ||
        std::fabs(bendAngle) * bendRadius <= kLengthTol)
        return;
    const double d = facetDeviation(*draw, start);
    const int k = bendSegmentCount(bendAngle, bendRadius, d);
    // Outline spacing in sections.
    const double segmentLength = bendRadius * bendAngle / k;
    // Steps shorter than one unit keep the spacing at 1. The upper limit k + 1 lies beyond the
    // last row k, so at that limit only row 0 is outlined.
    int spacing = 1;
    if (std::floor(segmentLength) >= 1.0)
        spacing = clampedCount(sectionSpacing / segmentLength, 1, k + 1);
    // The end direction is turned back by the bend into the start plane before the two are
    // compared; otherwise the bend itself would count as twist.
    AcGeVector3d endUp = heightDirEnd;
    endUp.rotateBy(-bendAngle, bendAxis);
    const double twist = normaliseTwist(heightDirStart.angleTo(endUp, startTangent));

    const double rho = height / 2.0, offset = width / 2.0 - rho;
    const int m = quarterSegmentCount(rho, d);
    AcGeVector3d tangent = startTangent.normal(), up = heightDirStart.normal();
    const AcGeVector3d across = tangent.crossProduct(up).normal();
    AcGePoint3d c = start, m1 = start + across * offset, m2 = start - across * offset;
    const AcGeMatrix3d bend = AcGeMatrix3d::rotation(bendAngle / k, bendAxis, centre);

    std::vector<AcGePoint3d>& points = vdPoints();
    std::vector<AcGePoint3d>& front = overlayPoints();
    points.clear();
    front.clear();
    for (int i = 0; i <= k; ++i) {
        appendFlatOvalSection(points, m, kTwoPi / m, tangent, m1, m1 + up * rho, m2, m2 - up * rho);
        // Each point gets its own distance, since the angle between tangent and view changes along
        // the bend.
        if (overlay)
            front.push_back(c + viewDir.normal() * overlayDistance(height, tangent, viewDir));
        tangent = bend * tangent;
        c = bend * c;
        // The right factor acts first: the bend brings the section to its next place, then a k-th
        // of the twist turns it about the tangent and centre found there. Both must therefore be
        // advanced before this line. They take the bend alone, as a twist leaves its own axis
        // unmoved.
        const AcGeMatrix3d move = AcGeMatrix3d::rotation(twist / k, tangent, c) * bend;
        m1 = move * m1;
        m2 = move * m2;
        up = move * up;
    }
    const std::uint32_t rows = static_cast<std::uint32_t>(k + 1), columns = static_cast<std::uint32_t>(m + 3);
    std::vector<std::uint8_t>& visibility = vdVisibility();
    visibility.assign(MeshEdges::count(rows, columns), kAcGiInvisible);
    MeshEdges edges(visibility.data(), rows, columns);
    for (std::uint32_t i = 0; i < rows; ++i) {
        // With bit 4 the start and end flags are not consulted: spacing 3 and k = 10 outline rows
        // 0, 3, 6 and 9. Without it the flags decide for the two end rows and the inner ones stay
        // unmarked.
        const bool outlined = (options & 4) != 0 ? static_cast<int>(i) % spacing == 0
                                                 : (i == 0 && startSectionOutlined) ||
                                                       (i + 1 == rows && endSectionOutlined);
        if (outlined)
            edges.setRow(i, kAcGiVisible);
    }
    setFlatOvalColumns(*draw, edges, m, allSilhouettes, silhouetteColor);
    drawMesh(*draw->rawGeometry(), rows, columns, points, visibility);
    if (overlay)
        drawOverlay(*draw, {overlay, overlayLayer, overlayColor, overlayLinetype, overlayLineWeight}, front, 2);
}
