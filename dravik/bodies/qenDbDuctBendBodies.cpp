// Bend and elbow bodies: the section swept about the bend centre (two centres for a rectangular
// bend whose widths differ) and the single mitre ring of an elbow.
#include "dravik/bodies/qenDbDuctBodyUtils.h"

#include "dravik/duct/qenDbDuct.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// The work ring of the sweep, reused from draw to draw.
AcGePoint3dArray& workRing()
{
    static AcGePoint3dArray ring(0, 64);
    return ring;
}

double endSize(const qenDbDuctAnschluss& end)
{
    return (end.istRund() ? end.getDurchmesser() : end.getBreite()) * qenDbDuctBodyUtils::s_zeinh;
}

// Appends the work ring and joins the ring at previous to it; answers the new ring's start.
int appendTurnedRing(int previous, int count, std::uint8_t seam)
{
    AcGePoint3dArray& work = workRing();
    const int first = qenDbDuctBodyUtils::s_vertices.length();
    for (int k = 0; k < count; ++k)
        qenDbDuctBodyUtils::s_vertices.append(work[k]);
    qenDbDuctBodyUtils::appendRingStrip(previous, first, count, seam, seam);
    return first;
}

}  // namespace

void qenDbDuctBodyUtils::appendBendSegments(const qenDbDuctAnschluss& a, const qenDbDuctAnschluss& b, int ringSize,
                                            int /*steps*/)
{
    qenDbDuct* duct = s_duct;
    int ia = 0, na = 0, ib = 0, nb = 0;
    if (duct == nullptr || !findSectionRing(&a, ia, na) || !findSectionRing(&b, ib, nb) || na != ringSize ||
        nb != ringSize || ringSize <= 0 || ib + nb > s_vertices.length())
        return;
    const double alpha = duct->getParameterDouble(15) * kPi / 180.0;
    int c = duct->getParameterInt(1);
    std::uint8_t seam = 1;
    if (c < 1) {
        c = static_cast<int>(std::floor(std::fabs(alpha) / (2.0 * kPi) * s_segments + 0.5));
        seam = 0;
    }
    if (c <= 1) {
        appendRingStrip(ia, ib, ringSize, seam, seam);
        return;
    }
    AcGePoint3dArray& work = workRing();
    work.setLogicalLength(0);
    for (int k = 0; k < ringSize; ++k)
        work.append(s_vertices[ia + k]);
    int previous = ia;

    // A round or oval bend whose ends differ is swept as an equal-width bend from A's ring; only
    // the rectangular bend of two widths turns its sides about two centres.
    if (ringSize != 4 || std::fabs(endSize(a) - endSize(b)) <= 1e-9) {
        const AcGeMatrix3d turn = bendTurn(*duct, alpha, c, duct->arcCenter());
        for (int step = 1; step < c; ++step) {
            for (int k = 0; k < ringSize; ++k)
                work[k].transformBy(turn);
            previous = appendTurnedRing(previous, ringSize, seam);
        }
        appendRingStrip(previous, ib, ringSize, seam, seam);
        return;
    }

    // Transition bend: the mitre points of the four corners first.
    const AcGeVector3d nA = a.getNormal().normal(), xA = a.getXVec().normal();
    const AcGeVector3d nB = b.getNormal().normal(), xB = b.getXVec().normal();
    AcGePoint3d m[4];
    for (int k = 0; k < 4; ++k)
        mitrePoint(s_vertices[ia + k], nA, s_vertices[ib + k], nB, m[k]);
    const double t = std::tan(std::fabs(alpha) / 2.0);
    const double r = duct->getParameterDouble(11) * s_zeinh;
    const double along = r * t;
    const double bSide = std::fmin(m[1].distanceTo(s_vertices[ia + 1]), m[1].distanceTo(s_vertices[ib + 1]));
    AcGePoint3d first, second;
    if (endSize(a) > endSize(b)) {
        first = m[0] + nA * along - xA * r;
        second = m[1] + nA * bSide - xA * (t != 0.0 ? bSide / t : 0.0);
    } else {
        first = m[0] + nB * along + xB * r;
        second = m[1] + nB * bSide + xB * (t != 0.0 ? bSide / t : 0.0);
    }
    s_vertices[ia] = m[0] + nA * along;
    s_vertices[ia + 3] = m[3] + nA * along;
    s_vertices[ia + 1] = m[1] + nA * bSide;
    s_vertices[ia + 2] = m[2] + nA * bSide;
    for (int k = 0; k < 4; ++k)
        work[k] = s_vertices[ia + k];
    const AcGeMatrix3d inner = bendTurn(*duct, alpha, c, first);
    const AcGeMatrix3d outer = bendTurn(*duct, alpha, c, second);
    for (int step = 1; step < c; ++step) {
        work[0].transformBy(inner);
        work[3].transformBy(inner);
        work[1].transformBy(outer);
        work[2].transformBy(outer);
        previous = appendTurnedRing(previous, 4, seam);
    }
    appendRingStrip(previous, ib, 4, seam, seam);
    duct->setArcCenters(first, second);
}

void qenDbDuctBodyUtils::appendMitreRing(const qenDbDuctAnschluss& a, const qenDbDuctAnschluss& b, int ringSize)
{
    int ia = 0, na = 0, ib = 0, nb = 0;
    if (!findSectionRing(&a, ia, na) || !findSectionRing(&b, ib, nb) || na != ringSize || nb != ringSize ||
        ringSize <= 0 || ib + nb > s_vertices.length())
        return;
    const AcGeVector3d nA = a.getNormal().normal();
    const AcGeVector3d nB = b.getNormal().normal();
    const int first = s_vertices.length();
    for (int k = 0; k < ringSize; ++k) {
        // Parallel lines (an elbow without angle) meet at the middle of the two ring points.
        AcGePoint3d meet;
        mitrePoint(s_vertices[ia + k], nA, s_vertices[ib + k], nB, meet);
        s_vertices.append(meet);
    }
    appendRingStrip(ia, first, ringSize, 0, 0);
    appendRingStrip(first, ib, ringSize, 0, 0);
}
