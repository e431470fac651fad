/*
 * Draws flat-oval ducts as wireframes by building cross-sections and joining their matching
 * points. Both entry points reduce the duct to two half-circle centres M1 and M2 plus height,
 * width and outline directions, step these along the run or bend with a matrix, and pass the
 * resulting list to the longitudinal lines. A straight run with no twist, intermediate sections or
 * diagonals skips the list and extrudes six points of one section. The section list and the point
 * buffer are function statics, cleared and refilled on use, so their contents last just until the
 * next fill.
 */
#include "corvex/display/qenDrawWireFlach.h"

#include "corvex/display/qenDrawPrimitiveSupport.h"

#include <acad/AcGeMatrix3d.h>
#include <acad/AcGiCommonDraw.h>
#include <acad/AcGiGeometry.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace qenDrawSupport;

namespace {

// The points of one flat-oval section.
struct FlatOvalSection {
    // J is the outline side, W the width direction and H the height direction, all expected as
    // unit vectors because they are scaled by rho directly. M2 subtracts J and W as it is the
    // opposite half circle.
    AcGePoint3d outline1, outline2;  // M1 + k rho J, M2 - k rho J
    AcGePoint3d extreme1, extreme2;  // M1 + k rho W, M2 - k rho W
    // The corners carry no k, so the arcs still end on the straight sides when the extremes are
    // scaled.
    AcGePoint3d upper1, lower1, upper2, lower2;  // M1 +- rho H, M2 +- rho H

    FlatOvalSection(const AcGePoint3d& m1, const AcGePoint3d& m2, const AcGeVector3d& up, const AcGeVector3d& across,
                    const AcGeVector3d& outlineSide, double rho, double factor)
        : outline1(m1 + outlineSide * (factor * rho)), outline2(m2 - outlineSide * (factor * rho)),
          extreme1(m1 + across * (factor * rho)), extreme2(m2 - across * (factor * rho)), upper1(m1 + up * rho),
          lower1(m1 - up * rho), upper2(m2 + up * rho), lower2(m2 - up * rho)
    {
    }

    void drawArcs(AcGiGeometry& geometry) const
    {
        // Three-point arc: a true half circle at k = 1, a flatter one through the same corners at
        // k = 0.9.
        geometry.circularArc(upper1, extreme1, lower1);
        // Starts at the lower corner so that both arcs run the same way round the section.
        geometry.circularArc(lower2, extreme2, upper2);
    }
    void drawOutline(AcGiGeometry& geometry) const
    {
        drawArcs(geometry);
        const AcGePoint3d top[2] = {upper1, upper2}, bottom[2] = {lower1, lower2};
        geometry.polyline(2, top, nullptr, -1);
        geometry.polyline(2, bottom, nullptr, -1);
    }
    // The panel diagonals from the previous section.
    void drawDiagonals(AcGiGeometry& geometry, const FlatOvalSection& previous) const
    {
        // Crosses a flat side from the M1 end of the previous section to the M2 end of this one.
        const AcGePoint3d top[2] = {previous.upper1, upper2}, bottom[2] = {previous.lower1, lower2};
        geometry.polyline(2, top, nullptr, -1);
        geometry.polyline(2, bottom, nullptr, -1);
    }
};

std::vector<FlatOvalSection>& sections()
{
    // Keeps its capacity between calls; a caller must clear it before filling.
    static std::vector<FlatOvalSection> list;
    return list;
}

// The six longitudinal lines through the sections, marker 2.
void drawLongitudinals(AcGiGeometry& geometry, const std::vector<FlatOvalSection>& list)
{
    static std::vector<AcGePoint3d> points;
    AcGePoint3d FlatOvalSection::*members[6] = {&FlatOvalSection::outline1, &FlatOvalSection::outline2,
                                                &FlatOvalSection::upper1,   &FlatOvalSection::lower1,
                                                &FlatOvalSection::upper2,   &FlatOvalSection::lower2};
    for (auto member : members) {
        points.clear();
        for (const FlatOvalSection& section : list)
            points.push_back(section.*member);
        geometry.polyline(static_cast<std::uint32_t>(points.size()), points.data(), nullptr, 2);
    }
}

// The outline side seen along the view: (tangent x view) normalised, negated when the height
// direction faces away from the viewer, the width direction where the view runs along the tangent.
AcGeVector3d outlineSide(const AcGeVector3d& tangent, const AcGeVector3d& view, const AcGeVector3d& up,
                         const AcGeVector3d& across)
{
    // Tangent X, up Z and view Z give -Y, which is also the width direction tangent x up. View -Z
    // gives +Y, and the negation turns it back to -Y. With up square to the tangent the side thus
    // stays on the outer half of the M1 circle.
    AcGeVector3d side = tangent.crossProduct(view).normal();
    if (view.dotProduct(up) < 0.0)
        side.negate();
    return isUnit(side) ? side : across;
}

}  // namespace

void drawWireFlachRohr(const AcGiCommonDraw* draw, int options, const AcGeVector3d& viewDir,
                       const AcGeVector3d& heightDirStart, const AcGeVector3d& heightDirEnd, const AcGeVector3d& axis,
                       const AcGePoint3d& start, const double& height, const double& width, const double& length,
                       const double& factor, const double& sectionSpacing)
{
    if (draw == nullptr || draw->rawGeometry() == nullptr)
        return;
    AcGiGeometry& geometry = *draw->rawGeometry();
    const AcGeVector3d a = axis.normal();
    // A height direction along the axis gives no unit vector here, and the test below returns
    // before anything is drawn.
    const AcGeVector3d across1 = axis.crossProduct(heightDirStart).normal();
    const AcGeVector3d across2 = axis.crossProduct(heightDirEnd).normal();
    if (!isUnit(across1) || !isUnit(across2))
        return;
    const AcGeVector3d up1 = heightDirStart.normal(), up2 = heightDirEnd.normal();
    const AcGeVector3d side = outlineSide(axis, viewDir, heightDirStart, across1);
    // Height 200 and width 500 give rho 100 and offset 150, so the extremes lie 250 from the axis,
    // half the width. Equal height and width give offset 0, a circle.
    const double rho = height / 2.0, offset = width / 2.0 - rho;
    // The axis is used as passed, so length is the true run length for a unit axis.
    const AcGePoint3d end = start + axis * length;

    // The end sections are drawn at factor 1.0 and before the length test, so a run of no length
    // still shows them.
    if ((options & 1) != 0)
        FlatOvalSection(start + across1 * offset, start - across1 * offset, up1, across1, side, rho, 1.0)
            .drawOutline(geometry);
    if ((options & 2) != 0)
        FlatOvalSection(end + across2 * offset, end - across2 * offset, up2, across2, side, rho, 1.0)
            .drawOutline(geometry);
    if ((axis * length).length() <= kLengthTol)
        return;

    // Opposite height directions also count as parallel: the oval looks the same after half a
    // turn.
    if (!up1.isParallelTo(up2) || (options & (4 | 8)) != 0) {
        const int c = spacingCount(length, sectionSpacing);
        // angleTo answers 0 to 2 pi about the axis; a turn of 350 degrees has to become -10 to
        // take the short way.
        const double twist = normaliseTwist(heightDirStart.angleTo(heightDirEnd, axis));
        // One step turns about the axis line and shifts along it. Length 1000, a twist of 90
        // degrees and c = 4 give 250 and 22.5 degrees a step. The line maps onto itself, so the
        // same matrix serves each step; direction vectors take up just the rotation.
        const AcGeMatrix3d move =
            AcGeMatrix3d::translation(axis * (length / c)) * AcGeMatrix3d::rotation(twist / c, a, start);
        std::vector<FlatOvalSection>& list = sections();
        list.clear();
        AcGePoint3d m1 = start + across1 * offset, m2 = start - across1 * offset;
        AcGeVector3d up = up1, across = across1;
        for (int i = 0; i <= c; ++i) {
            list.emplace_back(m1, m2, up, across, side, rho, factor);
            m1 = move * m1;
            m2 = move * m2;
            up = move * up;
            across = move * across;
        }
        // Outlines stop before c because the end section has its own option bit, while the
        // diagonals need the last panel too.
        for (int i = 1; i <= c; ++i) {
            if ((options & 4) != 0 && i < c)
                list[i].drawOutline(geometry);
            if ((options & 8) != 0) {
                list[i].drawArcs(geometry);
                list[i].drawDiagonals(geometry, list[i - 1]);
            }
        }
        drawLongitudinals(geometry, list);
        return;
    }
    // Without twist the six points move parallel to the axis, so one section is enough.
    const FlatOvalSection first(start + across1 * offset, start - across1 * offset, up1, across1, side, rho, factor);
    const AcGeVector3d along = axis * length;
    for (const AcGePoint3d& p :
         {first.outline2, first.outline1, first.upper1, first.lower1, first.upper2, first.lower2}) {
        const AcGePoint3d points[2] = {p, p + along};
        geometry.polyline(2, points, nullptr, -1);
    }
}

void drawWireFlachBogen(const AcGiCommonDraw* draw, int options, const AcGeVector3d& viewDir,
                        const AcGePoint3d& start, const AcGeVector3d& startTangent, const AcGeVector3d& bendAxis,
                        const AcGeVector3d& heightDirStart, const AcGeVector3d& heightDirEnd, const double& height,
                        const double& width, const double& bendAngle, const AcGePoint3d& centre, double factor,
                        const double& sectionSpacing)
{
    const double bendRadius = start.distanceTo(centre);
    // Testing the arc length covers both a tiny angle and a start point on the centre.
    if (draw == nullptr || draw->rawGeometry() == nullptr || bendAxis.isZeroLength() || startTangent.isZeroLength() ||
        std::fabs(bendAngle) * bendRadius <= kLengthTol)
        return;
    AcGiGeometry& geometry = *draw->rawGeometry();
    const int k = bendSegmentCount(bendAngle, bendRadius, facetDeviation(*draw, start));
    // Whole drawing units per segment; below one unit the spacing stays 1, which also avoids
    // dividing by zero.
    const double sigma = bendAngle / k;
    // Sections between outlines.
    const double segmentLength = std::floor(sigma * bendRadius);
    int spacing = 1;
    // At the upper bound k + 1 the outline loop draws section 0 and then steps past k.
    if (segmentLength >= 1.0)
        spacing = clampedCount(sectionSpacing / segmentLength, 1, k + 1);  // segmentLength is whole
    // Turns the end height direction back through the bend, so that the twist can be measured in
    // the start section's plane.
    AcGeVector3d endUp = heightDirEnd;
    endUp.rotateBy(-bendAngle, bendAxis);
    const double twist = normaliseTwist(heightDirStart.angleTo(endUp, startTangent));

    const double rho = height / 2.0, offset = width / 2.0 - rho;
    AcGeVector3d tangent = startTangent.normal(), up = heightDirStart.normal();
    AcGePoint3d c = start;
    AcGeVector3d across = tangent.crossProduct(up).normal();
    AcGePoint3d m1 = c + across * offset, m2 = c - across * offset;
    const AcGeMatrix3d bend = AcGeMatrix3d::rotation(sigma, bendAxis, centre);
    std::vector<FlatOvalSection>& list = sections();
    list.clear();
    for (int i = 0; i <= k; ++i) {
        across = tangent.crossProduct(up).normal();
        list.emplace_back(m1, m2, up, across, outlineSide(tangent, viewDir, up, across), rho, factor);
        // Tangent and centre point move on first, because the twist below turns about their new
        // position.
        tangent = bend * tangent;
        c = bend * c;
        // The right-hand factor acts first: bend to the next section, then twist there about its
        // tangent. The matrix is rebuilt in each pass since that tangent changes.
        const AcGeMatrix3d move = AcGeMatrix3d::rotation(twist / k, tangent, c) * bend;
        m1 = move * m1;
        m2 = move * m2;
        up = move * up;
    }
    // With bit 4 set the loop below already draws section 0.
    if ((options & 1) != 0 && (options & 4) == 0)
        list[0].drawOutline(geometry);
    if ((options & 4) != 0)
        for (int i = 0; i <= k; i += spacing)
            list[i].drawOutline(geometry);
    // Starts at 1 because a diagonal needs the section before it.
    if ((options & 8) != 0)
        for (int i = 1; i <= k; i += spacing) {
            list[i].drawArcs(geometry);
            list[i].drawDiagonals(geometry, list[i - 1]);
        }
    drawLongitudinals(geometry, list);
}
