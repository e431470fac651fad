// Section outlines of the round and oval kinds and the silhouettes of round and oval pipes.
#include "dravik/drawelements/CBasicDrawElement.h"

#include "dravik/drawelements/CBasicDrawBuffer.h"
#include "dravik/drawelements/qenDrawElementState.h"

#include "corvex/display/QenStreamAcad.h"

#include <acad/AcGeCircArc3d.h>
#include <acad/AcGeLineSeg3d.h>
#include <acad/AcGePlane.h>
#include <acad/AcGiTypes.h>

#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;

// Outline points of one request; emptied by every request.
AcGePoint3dArray s_outline;

void setUpScratch(const AcGePoint3d& p, const AcGeVector3d& y, const AcGeVector3d& z)
{
    s_scratchAnschluss.setPosition(p);
    s_scratchAnschluss.setCoords(-y, z);
}

}  // namespace

void CBasicDrawElement::setUpRoundSection(const AcGePoint3d& p, double diameter) const
{
    setUpScratch(p, yAxis, zAxis);
    s_scratchAnschluss.setVerbindungsTyp(KanalflanschRund);
    s_scratchAnschluss.setDurchmesser(diameter);
    s_scratchAnschluss.setDn(diameter);
    s_anschlussGeo.setUnitFactor(s_drawElementZeinh);
    s_anschlussGeo.setAnschluesse(&s_scratchAnschluss, nullptr, nullptr, nullptr);
}

void CBasicDrawElement::setUpOvalSection(const AcGePoint3d& p, double width, double height) const
{
    setUpScratch(p, yAxis, zAxis);
    s_scratchAnschluss.setVerbindungsTyp(KanalflanschOval);
    s_scratchAnschluss.setBreite(width);
    s_scratchAnschluss.setHoehe(height);
    s_anschlussGeo.setUnitFactor(s_drawElementZeinh);
    s_anschlussGeo.setAnschluesse(&s_scratchAnschluss, nullptr, nullptr, nullptr);
}

int CBasicDrawElement::appendSectionOutline(CBasicDrawBuffer& buffer, double offset, int request, int& count)
{
    s_outline.setLogicalLength(0);
    s_anschlussGeo.getAnschlussPoints(0, s_outline, offset, request, false);
    const int first = buffer.vertices.length();
    buffer.vertices.append(s_outline);
    count = s_outline.length();
    return first;
}

void CBasicDrawElement::appendRingStrip(CBasicDrawBuffer& buffer, int ringA, int ringB, int count, int alongFlag)
{
    if (count < 2)
        return;
    for (int i = 0; i + 1 < count; ++i)
        buffer.appendQuad(ringA + i + 1, ringA + i, ringB + i, ringB + i + 1, 1, alongFlag, 1, alongFlag);
    buffer.appendQuad(ringA, ringA + count - 1, ringB + count - 1, ringB, 1, alongFlag, 1, alongFlag);
}

int CBasicDrawElement::alongEdgeFlag(const CBasicDrawBuffer& buffer)
{
    return buffer.regenType == kAcGiHideOrShadeCommand ? kAcGiSilhouette : kAcGiInvisible;
}

void CBasicDrawElement::drawRoundSilhouette(QenStreamAcad& stream, QenDispRepTData&, const AcGeMatrix3d& matrix,
                                             int copy)
{
    if (code < 202 || code > 204)
        return;
    AcGeVector3d view;
    stream.viewDirection(view);
    const double u = s_drawElementZeinh;
    AcGePoint3d c1 = copyOrigin(copy);
    c1.transformBy(matrix);
    AcGeVector3d a0 = xAxis;
    a0.transformBy(matrix);
    // A far end fitted to a round body of diameter f; a body narrower than the pipe cannot
    // take it, and the end stays flat.
    double length = l;
    if (f != 0.0 && std::fabs(f) >= std::fabs(d))
        length = f / 2.0 + l - std::sqrt(f * f / 4.0 - d * d / 4.0);
    const AcGePoint3d c2 = c1 + a0 * (u * length);
    const AcGeVector3d axis = c2 - c1;
    if (axis.isZeroLength() || axis.isParallelTo(view))
        return;
    const AcGeVector3d across = axis.crossProduct(view).normal();
    const double r1 = u * d / 2.0, r2 = u * e / 2.0;
    if (d == e) {
        stream.cachedLine(c1 + across * r1, c1 + axis + across * r1);
        stream.cachedLine(c1 - across * r1, c1 + axis - across * r1);
        return;
    }
    if (axis.isPerpendicularTo(view)) {
        stream.cachedLine(c1 + across * r1, c2 + across * r2);
        stream.cachedLine(c1 - across * r1, c2 - across * r2);
        return;
    }

    // A cone seen obliquely: the tangents from the apex's image to the image of the wide end.
    const bool firstWide = r1 > r2;
    const AcGePoint3d wide = firstWide ? c1 : c2, narrow = firstWide ? c2 : c1;
    const double rw = firstWide ? r1 : r2, rs = firstWide ? r2 : r1;
    const AcGeVector3d towardsApex = (firstWide ? axis : -axis).normal();
    const AcGePoint3d apex = wide + towardsApex * (wide.distanceTo(narrow) * rw / (rw - rs));
    const AcGeCircArc3d wideCircle(wide, -towardsApex, rw);
    const AcGeLineSeg3d toApex(wide, apex);
    int hits = 0;
    AcGePoint3d onArc1, onArc2, onLine1, onLine2;
    if (!wideCircle.projIntersectWith(toApex, view, hits, onArc1, onArc2, onLine1, onLine2) || hits == 0)
        return;  // the apex is seen inside the wide end
    // The wide circle is seen as an ellipse with half axes rw across and k × rw along the axis.
    const double k = std::fabs(view.normal().dotProduct(towardsApex));
    const double j = k * rw;
    const AcGePlane viewPlane(wide, view);
    const AcGePoint3d narrowImage = narrow.project(viewPlane, view);
    const AcGePoint3d apexImage = apex.project(viewPlane, view);
    AcGeVector3d along = narrowImage - wide;
    if (along.isZeroLength())
        along = apexImage - wide;
    along.normalize();
    const AcGeVector3d side = along.crossProduct(view).normal();
    const double distance = wide.distanceTo(apexImage);
    if (std::fabs((apexImage - wide).angleTo(side) - kPi / 2.0) > 1e-10 || !(distance > j))
        return;
    const double phi = std::acos(j / distance);
    // The tangent points are taken back along the view direction onto the end sections, so the
    // lines lie on the cone.
    const AcGePlane wideSection(wide, towardsApex);
    const AcGePlane narrowSection(narrow, towardsApex);
    for (const double sign : {1.0, -1.0}) {
        const AcGePoint3d t = wide + side * (sign * rw * std::sin(phi)) + along * (j * std::cos(phi));
        const AcGePoint3d s = narrow + side * (sign * rs * std::sin(phi)) + along * (k * rs * std::cos(phi));
        stream.cachedLine(t.project(wideSection, view), s.project(narrowSection, view));
    }
}

void CBasicDrawElement::drawOvalSilhouette(QenStreamAcad& stream, QenDispRepTData&, const AcGeMatrix3d& matrix,
                                            int copy)
{
    if (code != 302)
        return;
    AcGeVector3d view;
    stream.viewDirection(view);
    const double u = s_drawElementZeinh;
    AcGePoint3d p = copyOrigin(copy);
    p.transformBy(matrix);
    AcGeVector3d x = xAxis, y = yAxis, z = zAxis;
    x.transformBy(matrix);
    y.transformBy(matrix);
    z.transformBy(matrix);
    const AcGeVector3d axis = x * (u * l);
    if (axis.isZeroLength() || axis.isParallelTo(view))
        return;
    AcGeVector3d across = axis.crossProduct(view).normal();
    // A section of the given height and width as two half circles joined by straight sides
    // along g.
    struct Section {
        AcGeVector3d g;
        double straight;
        double radius;
    };
    const auto sectionOf = [&](double height, double width) {
        const bool wider = width > height;
        return Section{wider ? -y : z, u * std::fabs(width - height) / 2.0, u * (wider ? height : width) / 2.0};
    };
    const Section start = sectionOf(a, b), end = sectionOf(c, d);
    // The line on the side the start's half circle centre is moved to.
    if (across.dotProduct(start.g) < 0.0)
        across = -across;
    // Each line runs between the points of the two sections farthest along ±across, so a
    // tapering pipe is bounded by its end section too.
    const auto farthest = [&](const AcGePoint3d& centre, const Section& section, double sign) {
        const double side = section.g.dotProduct(across) < 0.0 ? -1.0 : 1.0;
        return centre + section.g * (sign * side * section.straight) + across * (sign * section.radius);
    };
    for (const double sign : {1.0, -1.0})
        stream.cachedLine(farthest(p, start, sign), farthest(p + axis, end, sign));
}
