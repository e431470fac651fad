// Creation of cable-tray parts: binding to a catalogue record, the section sizes of the ends and
// their layout from a point, a run direction and a cross direction, by part kind.
#include "tressa/tray/qenDbCableTray.h"

#include "tressa/catalog/qenDbCabletrayDataDict.h"

#include "corvex/framework/CAnschlussGeo.h"

#include <acad/AcGeLine3d.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcDbObjectPointer.h>

#include <cmath>
#include <optional>

namespace {

double radians(double degrees) { return degrees * 3.14159265358979323846 / 180.0; }

void place(qenDbCableTrayAnschluss* end, const AcGePoint3d& position, const AcGeVector3d& xAxis,
           const AcGeVector3d& yAxis)
{
    end->setPosition(position);
    end->setCoords(xAxis, yAxis);
}

void size(qenDbCableTrayAnschluss* end, double width, double height)
{
    end->setBreite(width);
    end->setHoehe(height);
}

// Treats both inputs as endless lines, so the lengths of da and db do not matter. The result is
// empty for a zero direction and for lines that are parallel or pass each other in space; callers
// must then keep or compute another value.
std::optional<AcGePoint3d> meet(const AcGePoint3d& a, const AcGeVector3d& da, const AcGePoint3d& b,
                                const AcGeVector3d& db)
{
    AcGePoint3d hit;
    if (da.isZeroLength() || db.isZeroLength() || !AcGeLine3d(a, da).intersectWith(AcGeLine3d(b, db), hit))
        return std::nullopt;
    return hit;
}

// Works on a copy because rotateBy() changes the vector it is called on.
AcGeVector3d turned(const AcGeVector3d& v, double degrees, const AcGeVector3d& axis)
{
    AcGeVector3d r = v;
    return r.rotateBy(radians(degrees), axis);
}

}  // namespace

// Common start of the layouts. All ends are tested before anything is written, so a false return
// leaves the part unchanged. The run and cross vectors should be perpendicular unit vectors:
// lengths are multiplied straight onto them, and the audit rejects ends whose axes are not. With
// run (1,0,0) and cross (0,1,0), m_yVec becomes (0,0,-1). The anchor is the end that sits on the
// given point.
bool qenDbCableTray::beginCreation(int ends, int anchor, const AcDbObjectId& record, const AcGePoint3d& point,
                                   const AcGeVector3d& run, const AcGeVector3d& cross)
{
    for (int i = 0; i < ends; ++i) {
        if (m_anschluesse[static_cast<std::size_t>(i)] == nullptr)
            return false;
    }
    assertWriteEnabled();
    setPartRecId(record);
    m_yVec = cross.crossProduct(run);
    place(m_anschluesse[static_cast<std::size_t>(anchor)], point, cross, m_yVec);
    return true;
}

// Takes the result of a layout and passes a failure on as 0. Otherwise the finished part is
// shifted as a whole, which keeps its sizes and axes: a centre at (300,0,0) with the target at the
// origin gives a move of -300 in x.
int qenDbCableTray::centredOn(int built, const AcGePoint3d& target)
{
    if (built == 0)
        return 0;
    transformBy(AcGeMatrix3d::translation(target - m_mittelpunkt));
    return 1;
}

// Common finish of the kinds with two ends. It needs m_yVec from beginCreation() and the end sizes
// already set, since updateGeometry() comes last. The length p[0] is scaled by objZeinh() here,
// but the offset is added as it is and must already be in drawing units: p[0] = 500 with a factor
// of 0.001 puts end 1 0.5 along the run. The reversed cross axis makes the two ends face opposite
// ways.
int qenDbCableTray::finishRun(const AcGePoint3d& point, const AcGeVector3d& run, const AcGeVector3d& cross,
                              const AcGeVector3d& offset)
{
    place(m_anschluesse[1], point + run * (m_parameterDouble[0] * objZeinh()) + offset, -cross, m_yVec);
    updateGeometry();
    return 1;
}

// The part kind must be set beforehand, as it picks the layout; a kind without a case gives 0 and
// leaves the part untouched.
int qenDbCableTray::setDataWithStartPoint(const AcDbObjectId& record, const AcGePoint3d& point,
                                          const AcGeVector3d& run, const AcGeVector3d& cross)
{
    switch (m_bauteilArt) {
    case eArtKanal: return setDataWithStartPointKanal(record, point, run, cross);
    case eArtAbzweig: return setDataWithStartPointAbzweig(record, point, run, cross);
    case eArtDoppelabzweig: return setDataWithStartPointDoppelabzweig(record, point, run, cross);
    case eArtEtage: return setDataWithStartPointEtage(record, point, run, cross);
    case eArtRichtungsaenderung: return setDataWithStartPointRichtungsaenderung(record, point, run, cross);
    case eArtStutzen: return setDataWithStartPointStutzen(record, point, run, cross);
    case eArtUebergang: return setDataWithStartPointUebergang(record, point, run, cross);
    }
    return 0;
}

int qenDbCableTray::setDataWithStartPointKanal(const AcDbObjectId& record, const AcGePoint3d& point,
                                               const AcGeVector3d& run, const AcGeVector3d& cross)
{
    if (!beginCreation(2, 0, record, point, run, cross))
        return 0;
    const double u = objZeinh();
    auto& p = m_parameterDouble;
    if (m_bauteilTyp == eKabelKanal || m_bauteilTyp == eKabelKanalKurz) {
        AcDbObjectPointer<qenDbCabletrayDataDictRecord> entry(record, AcDb::kForRead);
        if (entry.openStatus() == Acad::eOk) {
            // A record with fix set dictates the section; otherwise the parameters do. If the
            // record cannot be opened, the ends keep the sizes they had and the layout still goes
            // on.
            const bool fixed = entry->fix;
            for (int i = 0; i < 2; ++i)
                size(m_anschluesse[static_cast<std::size_t>(i)], fixed ? entry->breite() : p[2],
                     fixed ? entry->hoehe() : p[1]);
        }
    }
    place(m_anschluesse[1], point + run * (p[0] * u), -cross, m_yVec);
    // The type follows the built length, so it is decided after end 1 is placed. A length of
    // exactly kKurzLaenge still counts as short.
    setBauteilTyp(length() <= kKurzLaenge * u ? eKabelKanalKurz : eKabelKanal);
    updateGeometry();
    return 1;
}

int qenDbCableTray::setDataWithStartPointEtage(const AcDbObjectId& record, const AcGePoint3d& point,
                                               const AcGeVector3d& run, const AcGeVector3d& cross)
{
    if (!beginCreation(2, 0, record, point, run, cross))
        return 0;
    const double u = objZeinh();
    auto& p = m_parameterDouble;
    if (m_bauteilTyp == eEtage) {
        size(m_anschluesse[0], p[2], p[1]);
        size(m_anschluesse[1], p[4], p[1]);
    }
    // End 1 is shifted so that its edge on the -cross side lies p[5] beyond that of end 0. With
    // p[2] = 200, p[4] = 300 and p[5] = 50 the shift is 50 - 50 = 0, and the edges lie at -100 and
    // -150. With p[5] = 0 the centres are aligned, not the edges.
    const AcGeVector3d o = p[5] != 0.0 ? cross * (((p[4] - p[2]) / 2.0 - p[5]) * u) : AcGeVector3d();
    return finishRun(point, run, cross, o);
}

int qenDbCableTray::setDataWithStartPointStutzen(const AcDbObjectId& record, const AcGePoint3d& point,
                                                 const AcGeVector3d& run, const AcGeVector3d& cross)
{
    if (!beginCreation(2, 0, record, point, run, cross))
        return 0;
    const double u = objZeinh();
    auto& p = m_parameterDouble;
    AcGeVector3d o;
    if (m_bauteilTyp == eStutzen) {
        size(m_anschluesse[0], p[2], p[1]);
        size(m_anschluesse[1], p[4], p[1]);
        // The sign of p[11] has no effect: 100 and -100 both move end 1 by 50 towards -cross.
        if (p[11] != 0.0)
            o = -cross * (std::fabs(p[11]) / 2.0 * u);
    }
    return finishRun(point, run, cross, o);
}

int qenDbCableTray::setDataWithStartPointUebergang(const AcDbObjectId& record, const AcGePoint3d& point,
                                                   const AcGeVector3d& run, const AcGeVector3d& cross)
{
    if (!beginCreation(2, 0, record, point, run, cross))
        return 0;
    const double u = objZeinh();
    auto& p = m_parameterDouble;
    AcGeVector3d o;
    if (m_bauteilTyp == eUebergangSym || m_bauteilTyp == eUebergangAsym) {
        for (int i = 0; i < 2; ++i)
            m_anschluesse[static_cast<std::size_t>(i)]->setVerbindungsTyp(kVerbindungsTyp);
        size(m_anschluesse[0], p[2], p[1]);
        // Unlike the other kinds, a transition has a second height, p[3], for end 1.
        size(m_anschluesse[1], p[4], p[3]);
        if (m_bauteilTyp == eUebergangAsym) {
            // Created after both ends have their sizes and given the unit factor, because
            // finishRun() adds the resulting vector without scaling it.
            CAnschlussGeo geo(m_anschluesse[0], m_anschluesse[1]);
            geo.setUnitFactor(u);
            o = geo.getOffsetVec(0, 1, p[5], p[6]);
        }
    }
    return finishRun(point, run, cross, o);
}

int qenDbCableTray::setDataWithStartPointAbzweig(const AcDbObjectId& record, const AcGePoint3d& point,
                                                 const AcGeVector3d& run, const AcGeVector3d& cross)
{
    if (!beginCreation(3, 0, record, point, run, cross))
        return 0;
    const double u = objZeinh();
    auto& p = m_parameterDouble;
    AcGeVector3d o;
    if (m_bauteilTyp == eTStueck) {
        size(m_anschluesse[0], p[2], p[1]);
        size(m_anschluesse[1], p[4], p[1]);
        size(m_anschluesse[2], p[8], p[1]);
        // Distance from end 0 to the branch axis along the run: p[8] = 200 and p[10] = 50 give
        // 150.
        p[23] = p[8] / 2.0 + p[10];
        p[24] = 90.0;
        // Lines up the edges on the +cross side, away from the branch, and then adds p[5]. With
        // p[2] = 300, p[4] = 200 and p[5] = 0 the shift is 50, and both edges lie at 150.
        o = cross * ((p[2] / 2.0 - p[4] / 2.0 + p[5]) * u);
    }
    const AcGePoint3d start = m_anschluesse[0]->getPosition();
    place(m_anschluesse[1], point + run * (p[0] * u) + o, -cross, m_yVec);
    const AcGePoint3d end = m_anschluesse[1]->getPosition();
    // The centre lies on the line between the two ends, which slants if end 1 is offset. With end
    // 0 at the origin, end 1 at (500,50) and p[23] = 150, it is (150,15), not (150,0). If the
    // lines do not meet, the earlier m_mittelpunkt stays.
    if (const auto centre = meet(start, end - start, start + run * (p[23] * u), cross))
        m_mittelpunkt = *centre;
    const double w1 = m_anschluesse[1]->getBreite();
    const AcGePoint3d side = end - cross * ((w1 / 2.0 + p[9]) * u);
    // The branch is measured from the centre to a line parallel to the run, p[9] outside the wall
    // of end 1. Continuing the example with w1 = 200 and p[9] = 30, that line lies at 50 - 130 =
    // -80, so the branch is 15 + 80 = 95 long. The fallback of 130 ignores the slant.
    const auto reach = meet(m_mittelpunkt, cross, side, run);
    const double branch = reach ? m_mittelpunkt.distanceTo(*reach) : (w1 / 2.0 + p[9]) * u;
    // Turning about m_yVec takes the run direction towards -cross, the side on which the branch
    // length was measured.
    const AcGeVector3d d2 = turned(run, p[24], m_yVec);
    const AcGeVector3d x2 = turned(cross, p[24], m_yVec);
    place(m_anschluesse[2], m_mittelpunkt + d2 * branch, -x2, m_yVec);
    updateGeometry();
    return 1;
}

// Lays the T-piece out backwards: the point is the branch end, anchor 2, and the run vector leads
// from there into the main run. Ends 0 and 1 are then derived from the centre.
int qenDbCableTray::setDataWithGegenstromStartPointAbzweig(const AcDbObjectId& record, const AcGePoint3d& point,
                                                           const AcGeVector3d& run, const AcGeVector3d& cross)
{
    if (!beginCreation(3, 2, record, point, run, cross))
        return 0;
    const double u = objZeinh();
    auto& p = m_parameterDouble;
    if (m_bauteilTyp == eTStueck) {
        size(m_anschluesse[0], p[2], p[1]);
        size(m_anschluesse[1], p[4], p[1]);
        size(m_anschluesse[2], p[8], p[1]);
        p[23] = p[8] / 2.0 + p[10];
        p[24] = 90.0;
    }
    const double w1 = m_anschluesse[1]->getBreite();
    // Half the width of end 1 plus p[9], so the sizes have to be set first; a width of 200 and
    // p[9] = 30 put the centre 130 from the branch end.
    m_mittelpunkt = point + run * ((w1 / 2.0 + p[9]) * u);
    // The run's direction and cross axis: -d and -x turned by 180 - the branch angle.
    const AcGeVector3d along = turned(-run, 180.0 - p[24], m_yVec);
    const AcGeVector3d across = turned(-cross, 180.0 - p[24], m_yVec);
    place(m_anschluesse[0], m_mittelpunkt + along * (p[23] * u), -across, m_yVec);
    // The two distances add up to p[0]: with p[0] = 500 and p[23] = 150, end 0 lies 150 to one
    // side of the centre and end 1 350 to the other.
    place(m_anschluesse[1], m_mittelpunkt - along * ((p[0] - p[23]) * u), across, m_yVec);
    updateGeometry();
    return 1;
}

int qenDbCableTray::setDataWithStartPointDoppelabzweig(const AcDbObjectId& record, const AcGePoint3d& point,
                                                       const AcGeVector3d& run, const AcGeVector3d& cross)
{
    if (!beginCreation(4, 0, record, point, run, cross))
        return 0;
    const double u = objZeinh();
    auto& p = m_parameterDouble;
    if (m_bauteilTyp == eKreuzung) {
        size(m_anschluesse[0], p[2], p[1]);
        size(m_anschluesse[1], p[4], p[1]);
        size(m_anschluesse[2], p[8], p[1]);
        size(m_anschluesse[3], p[6], p[1]);
        p[23] = p[8] / 2.0 + p[10];
        // Here p[5] belongs to the second branch and is not a sideways offset as in the single
        // branch: p[6] = 100 and p[5] = 80 put its axis 130 from end 0.
        p[26] = p[6] / 2.0 + p[5];
        p[24] = 90.0;
        p[27] = 90.0;
    }
    const AcGePoint3d start = m_anschluesse[0]->getPosition();
    place(m_anschluesse[1], point + run * (p[0] * u), -cross, m_yVec);
    const AcGePoint3d end = m_anschluesse[1]->getPosition();
    if (const auto centre = meet(start, end - start, start + run * (p[23] * u), cross))
        m_mittelpunkt = *centre;
    // The second branch has its own foot on the run, so the two branches need not face each other;
    // they do when p[23] equals p[26].
    if (const auto second = meet(start, end - start, start + run * (p[26] * u), cross))
        m_basePoint2 = *second;
    const double reachWidth = (m_anschluesse[1]->getBreite() / 2.0 + p[9]) * u;
    // Distance from a branch's foot, along cross, to the line through side parallel to the run;
    // half the width plus p[9] if there is no intersection.
    const auto branchLength = [&](const AcGePoint3d& from, const AcGePoint3d& side) {
        const auto reach = meet(from, cross, side, run);
        return reach ? from.distanceTo(*reach) : reachWidth;
    };
    const double b2 = branchLength(m_mittelpunkt, end - cross * reachWidth);
    const double b3 = branchLength(m_basePoint2, end + cross * reachWidth);
    place(m_anschluesse[2], m_mittelpunkt + turned(run, p[24], m_yVec) * b2, -turned(cross, p[24], m_yVec), m_yVec);
    // The negated angle sends this branch to the +cross side, matching the sign used for b3.
    place(m_anschluesse[3], m_basePoint2 + turned(run, -p[24], m_yVec) * b3, -turned(cross, -p[24], m_yVec),
          m_yVec);
    updateGeometry();
    return 1;
}

// Serves both entry points for a change of direction. The point is either end 0 or, with
// cornerAtPoint, the corner where the two axes meet.
int qenDbCableTray::layoutRichtungsaenderung(const AcDbObjectId& record, const AcGePoint3d& point,
                                             const AcGeVector3d& run, const AcGeVector3d& cross, bool cornerAtPoint)
{
    if (!beginCreation(2, 0, record, point, run, cross))
        return 0;
    const double u = objZeinh();
    auto& p = m_parameterDouble;
    if (m_bauteilTyp == eBogen || m_bauteilTyp == eWinkel) {
        size(m_anschluesse[0], p[2], p[1]);
        size(m_anschluesse[1], p[2], p[1]);
        m_parameterInt[1] = m_bauteilTyp == eWinkel ? 2 : 0;
        // Distance from the corner to where the curve begins: p[2] = 200, p[11] = 100 and 90
        // degrees give (100 + 100) * tan(45) = 200. The other types keep the tangent lengths
        // already stored.
        const double tangent = (p[2] / 2.0 + p[11]) * std::tan(radians(std::fabs(p[15]) / 2.0));
        m_tangentenLaenge = {tangent, tangent};
    }
    // A negative angle turns to the other side.
    const bool otherSide = p[15] < 0.0;
    // The sign has been read into otherSide just before; from here on the stored angle is positive
    // and the side shows in the axes alone.
    p[15] = std::fabs(p[15]);
    AcGeVector3d xAxis = cross;
    // Both axes are reversed together, which keeps the frame's handedness. A positive angle turns
    // the run towards -cross, a negative one towards +cross.
    if (otherSide) {
        m_yVec = run.crossProduct(cross);
        xAxis = -cross;
    } else {
        m_yVec = run.crossProduct(-cross);
    }
    const AcGeVector3d s = otherSide ? cross : -cross;
    const double in = (p[6] + m_tangentenLaenge[0]) * u;
    // Steps back from the corner by the straight piece p[6] plus the tangent: 50 + 200 puts end 0
    // 250 before it.
    const AcGePoint3d start = cornerAtPoint ? point - run * in : point;
    // Replaces the placement made by beginCreation(), which knew neither the turning side nor a
    // start moved back from the corner.
    place(m_anschluesse[0], start, xAxis, m_yVec);
    m_mittelpunkt = start + run * in;
    const AcGeVector3d d1 = turned(run, p[15], m_yVec);
    const AcGeVector3d s1 = turned(s, p[15], m_yVec);
    place(m_anschluesse[1], m_mittelpunkt + d1 * ((p[5] + m_tangentenLaenge[1]) * u), s1, m_yVec);
    updateGeometry();
    return 1;
}

int qenDbCableTray::setDataWithStartPointRichtungsaenderung(const AcDbObjectId& record, const AcGePoint3d& point,
                                                            const AcGeVector3d& run, const AcGeVector3d& cross)
{
    return layoutRichtungsaenderung(record, point, run, cross, false);
}

int qenDbCableTray::setDataWithAxisPointRichtungsaenderung(const AcDbObjectId& record, const AcGePoint3d& point,
                                                           const AcGeVector3d& run, const AcGeVector3d& cross)
{
    return layoutRichtungsaenderung(record, point, run, cross, true);
}

// A nonzero angle selects the change of direction whatever the part kind says, since its corner
// can be placed directly. Other parts are built from the start point and then shifted onto their
// centre.
int qenDbCableTray::setDataWithAxisPoint(const AcDbObjectId& record, const AcGePoint3d& point,
                                         const AcGeVector3d& run, const AcGeVector3d& cross)
{
    if (m_parameterDouble[15] != 0.0)
        return setDataWithAxisPointRichtungsaenderung(record, point, run, cross);
    return centredOn(setDataWithStartPoint(record, point, run, cross), point);
}

int qenDbCableTray::setDataWithAxisPointAbzweig(const AcDbObjectId& record, const AcGePoint3d& point,
                                                const AcGeVector3d& run, const AcGeVector3d& cross)
{
    return centredOn(setDataWithStartPointAbzweig(record, point, run, cross), point);
}

int qenDbCableTray::setDataWithAxisPointDoppelabzweig(const AcDbObjectId& record, const AcGePoint3d& point,
                                                      const AcGeVector3d& run, const AcGeVector3d& cross)
{
    return centredOn(setDataWithStartPointDoppelabzweig(record, point, run, cross), point);
}

// The layout leaves end 2 on the point and the centre ahead of it along the run. With the centre
// 130 ahead, the whole part moves back by 130.
int qenDbCableTray::setDataWithGegenstromAxisPointAbzweig(const AcDbObjectId& record, const AcGePoint3d& point,
                                                          const AcGeVector3d& run, const AcGeVector3d& cross)
{
    if (setDataWithGegenstromStartPointAbzweig(record, point, run, cross) == 0)
        return 0;
    // Moved by the vector from the centre to the branch end: the centre lands on the point.
    transformBy(AcGeMatrix3d::translation(m_anschluesse[2]->getPosition() - m_mittelpunkt));
    return 1;
}
