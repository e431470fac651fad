// Creating branch fittings: branches and counterflow branches, double branches, Y-pieces and
// collars, from the start point and by the axis point.
#include "dravik/duct/qenDbDuct.h"

#include "dravik/catalog/qenDbAbzweigDataDict.h"
#include "dravik/catalog/qenDbDoppelabzweigDataDict.h"
#include "dravik/catalog/qenDbHosenstueckDataDict.h"
#include "dravik/catalog/qenDbStutzenDataDict.h"
#include "dravik/duct/qenDbDuctAnschluss.h"
#include "dravik/duct/qenDuctCreationGeometry.h"

#include "corvex/framework/CAnschlussGeo.h"

#include <acad/AcDbObjectPointer.h>
#include <acad/AcGeMatrix3d.h>

#include <algorithm>
#include <cmath>

namespace {

using qenDuctCreation::kDeg;
using qenDuctCreation::meet;
using qenDuctCreation::rotated;
using qenDuctCreation::widthOf;

// Main-run length developed along the axis of an oval or round branch.
double developed(double p24, double angle, double across)
{
    // A slanted branch lengthens the run by its crossing of the main duct: p24 = 200, across = 200
    // and 45 degrees give 2 * (100 + 200) = 600. From 90 degrees on that part is left out and the
    // result is 400.
    return angle >= 90.0 ? 2.0 * p24 : 2.0 * (across / 2.0 / std::tan(angle * kDeg) + p24);
}

bool isRectBranch(int typ) { return typ == 17 || typ == 18; }
bool isOvalBranch(int typ) { return typ == 61 || typ == 62; }
bool isRoundBranch(int typ) { return typ == 109 || typ == 110; }

}  // namespace

// Chooses between types 17 and 18 by the offset between inlet and outlet, so both connectors have
// to be in their final position before the call.
void qenDbDuct::retypeRectangularBranch()
{
    if (!isRectBranch(m_bauteilTyp))
        return;
    CAnschlussGeo geo(m_anschluesse[0]);
    geo.setAnschluesse(m_anschluesse[0], m_anschluesse[1], nullptr, nullptr);
    double o1 = 0.0, o2 = 0.0, o3 = 0.0, o4 = 0.0;
    geo.getVersatz(0, 1, o1, o2, o3, o4);
    // The offset is rounded to whole millimetres, so 0.4 still gives type 17 and 0.6 gives type
    // 18.
    setBauteilTyp(std::round(o2 / objZeinh()) == 0.0 ? 17 : 18);
}

// Record values of a branch (also for the counterflow form): sizes, parameters, connector kinds;
// the branch depth in millimetres (0: measured). vertical tells an "OvalAbzweig90Vertikal" branch
// when asked for.
void qenDbDuct::readBranchRecord(const AcDbObjectId& recordId, double& depth, bool* vertical)
{
    // A depth that stays 0 tells the caller to find the branch length from the geometry. This
    // happens if the record cannot be opened.
    depth = 0.0;
    const int typ = m_bauteilTyp;
    if (isRectBranch(typ)) {
        AcDbObjectPointer<qenDbRechteckAbzweigDataDictRecord> record(recordId, AcDb::kForRead);
        if (record.openStatus() == Acad::eOk) {
            m_params[17] = 0.0;
            m_params[0] = record->laenge;
            m_params[24] = record->abzweigAbstand;
            m_params[25] = record->winkel;
            m_params[9] = record->abzweigLaenge;
            // Depth from the main axis, not from the wall: b1 = 400 and a branch length of 100
            // give 300.
            m_params[29] = record->b1 / 2.0 + record->abzweigLaenge;
            m_params[1] = record->a;
            m_params[2] = record->b1;
            m_params[4] = record->b2;
            m_params[8] = record->b3;
            m_params[11] = m_params[12] = record->radius;
            // What remains of the run on either side of a centred branch: a length of 600 and b3 =
            // 300 leave 150.
            m_params[10] = (m_params[0] - m_params[8]) / 2.0;
            // Only an eccentric branch carries the difference of the main widths; the start point
            // placement turns it into the shift of the outlet.
            m_params[5] = record->exzentrisch == 1 ? m_params[4] - m_params[2] : 0.0;
            setAnschlussTyp(static_cast<lueftungAnschlussProperty>(record->anschlussTyp1), 0);
            setAnschlussTyp(static_cast<lueftungAnschlussProperty>(record->anschlussTyp2), 1);
            setAnschlussTyp(static_cast<lueftungAnschlussProperty>(record->anschlussTyp3), 2);
            depth = m_params[29];
        } else {
            // Without a record the branch position follows from the stored width and margin, 300 /
            // 2 + 150 = 300, and the branch is taken as square to the run.
            m_params[24] = m_params[8] / 2.0 + m_params[10];
            m_params[25] = 90.0;
        }
        // Runs with and without a record, since both cases leave the sizes in the same parameters.
        const double sizes[3] = {m_params[2], m_params[4], m_params[8]};
        for (int i = 0; i < 3; ++i) {
            m_anschluesse[i]->setHoehe(m_params[1]);
            m_anschluesse[i]->setBreite(sizes[i]);
        }
    } else if (isOvalBranch(typ)) {
        if (vertical != nullptr) {
            // Written for oval types only, so the caller has to start with a defined value. The
            // orientation comes from the part's dictionary and not from the single record.
            AcDbObjectPointer<qenDbOvalAbzweigDataDict> dict(getPartDictId(), AcDb::kForRead);
            *vertical = dict.openStatus() == Acad::eOk && dict->subTypeString() == L"OvalAbzweig90Vertikal";
        }
        AcDbObjectPointer<qenDbOvalAbzweigDataDictRecord> record(recordId, AcDb::kForRead);
        if (record.openStatus() == Acad::eOk) {
            setAnschlussHoehe(record->a, -1);
            const double widths[3] = {record->b1, record->b2, record->b3};
            for (int i = 0; i < 3; ++i)
                setAnschlussBreite(widths[i], i);
            m_params[29] = record->abzweigLaenge;
            m_params[25] = record->winkel;
            m_params[0] = record->laenge;
            m_params[24] = record->abzweigAbstand;
            depth = m_params[29];
            m_params[26] = developed(m_params[24], m_params[25], std::max(record->b1, record->b2));
            setAnschlussTyp(static_cast<lueftungAnschlussProperty>(record->anschlussTyp1), 0);
            setAnschlussTyp(static_cast<lueftungAnschlussProperty>(record->anschlussTyp2), 1);
            setAnschlussTyp(static_cast<lueftungAnschlussProperty>(record->anschlussTyp3), 2);
        }
    } else if (isRoundBranch(typ)) {
        AcDbObjectPointer<qenDbRundAbzweigDataDictRecord> record(recordId, AcDb::kForRead);
        if (record.openStatus() == Acad::eOk) {
            setAnschlussDurchmesser(record->d1, record->durchmesser1, 0);
            setAnschlussDurchmesser(record->d2, record->durchmesser2, 1);
            setAnschlussDurchmesser(record->d3, record->durchmesser3, 2);
            m_params[0] = record->laenge;
            m_params[24] = record->abzweigAbstand;
            m_params[25] = record->winkel;
            depth = record->abzweigLaenge;
            const double across = std::max(record->durchmesser1, record->durchmesser2);
            // Run up to the branch plus the part behind it: p24 = 200 and across = 200 give 400 at
            // 45 degrees, and also 400 from 90 degrees on, where p24 is counted twice.
            m_params[26] = m_params[24] + (m_params[25] >= 90.0 ? m_params[24] : across / std::tan(m_params[25] * kDeg));
            setAnschlussTyp(static_cast<lueftungAnschlussProperty>(record->anschlussTyp1), 0);
            setAnschlussTyp(static_cast<lueftungAnschlussProperty>(record->anschlussTyp2), 1);
            setAnschlussTyp(static_cast<lueftungAnschlussProperty>(record->anschlussTyp3), 2);
        }
    }
}

// Places the outlet first, then finds the point where the branch axis crosses the main axis and
// sets the third connector out from there. Returns 0 if the part lacks three connectors.
int qenDbDuct::setDataWithStartPointAbzweig(AcDbObjectId& recordId, const AcGePoint3d& point,
                                            const AcGeVector3d& direction, const AcGeVector3d& xAxis)
{
    if (!hasAnschluesse(3))
        return 0;
    beginCreation(recordId, point, direction, xAxis);
    const AcGeVector3d w = m_seitenVec;
    const double u = objZeinh();
    double depth = 0.0;
    bool vertical = false;
    readBranchRecord(recordId, depth, &vertical);
    AcGeVector3d shift;
    if (isRectBranch(m_bauteilTyp))
        shift = xAxis * ((widthOf(*m_anschluesse[0]) / 2.0 - widthOf(*m_anschluesse[1]) / 2.0 + m_params[5]) * u);

    const AcGePoint3d p0 = m_anschluesse[0]->getPosition();
    const AcGePoint3d p1 = point + direction * (m_params[0] * u) + shift;
    m_anschluesse[1]->setPosition(p1);
    m_anschluesse[1]->setCoords(-xAxis, w);
    // Runs from connector to connector, so it is slanted when the outlet is shifted. The crossing
    // has to be found on this line, as q lies on the unshifted axis.
    const AcGeVector3d mainAxis = p1 - p0;
    const AcGePoint3d q = p0 + direction * (m_params[24] * u);
    const AcGePoint3d centre = meet(p0, mainAxis, q, xAxis);
    double d = depth * u;
    if (depth == 0.0) {
        // Without a depth the branch ends on a line parallel to direction, half the outlet width
        // plus parameter 9 away from the outlet's centre. Width 300 and parameter 9 at 100 give
        // 250 on a run without shift.
        const AcGePoint3d q2 = p1 - xAxis * ((widthOf(*m_anschluesse[1]) / 2.0 + m_params[9]) * u);
        d = centre.distanceTo(meet(q2, direction, q, xAxis));
    }
    const AcGeVector3d d2 = rotated(direction, m_params[25], w);
    const AcGeVector3d u2 = rotated(xAxis, m_params[25], w);
    // A vertical branch leaves along the side vector, square to the plane of the run, and does not
    // use the angle. Its axes are built anew for that direction.
    if (vertical) {
        m_anschluesse[2]->setPosition(centre + w * d);
        m_anschluesse[2]->setCoords(xAxis, w.crossProduct(xAxis));
    } else {
        m_anschluesse[2]->setPosition(centre + d2 * d);
        m_anschluesse[2]->setCoords(-u2, w);
    }
    updateGeometry();
    // Comes last because it measures the offset on the connectors as placed and may change the
    // part type.
    retypeRectangularBranch();
    return 1;
}

int qenDbDuct::setDataWithAxisPointAbzweig(AcDbObjectId& recordId, const AcGePoint3d& point,
                                           const AcGeVector3d& direction, const AcGeVector3d& xAxis)
{
    if (!hasAnschluesse(3))
        return 0;
    // The connector count is tested beforehand, so a part with too few of them returns before the
    // base point is changed.
    return placeByAxisPoint(&qenDbDuct::setDataWithStartPointAbzweig, recordId, point, direction, xAxis);
}

// Builds a run with two opposite branches: connectors 0 and 1 are the run, 2 and 3 the branches.
// The three shapes differ in how they are read, and the placement afterwards is common to them.
int qenDbDuct::setDataWithStartPointDoppelabzweig(AcDbObjectId& recordId, const AcGePoint3d& point,
                                                  const AcGeVector3d& direction, const AcGeVector3d& xAxis)
{
    if (!hasAnschluesse(4))
        return 0;
    beginCreation(recordId, point, direction, xAxis);
    const AcGeVector3d w = m_seitenVec;
    const double u = objZeinh();
    double depth1 = 0.0, depth2 = 0.0;
    const int typ = m_bauteilTyp;
    // Takes the connector kinds in slot order, two for the run and then one for each branch.
    auto kinds = [this](int t1, int t2, int t3, int t4) {
        const int kinds[4] = {t1, t2, t3, t4};
        for (int i = 0; i < 4; ++i)
            setAnschlussTyp(static_cast<lueftungAnschlussProperty>(kinds[i]), i);
    };
    if (typ == 20) {
        AcDbObjectPointer<qenDbRechteckDoppelabzweigDataDictRecord> record(recordId, AcDb::kForRead);
        if (record.openStatus() == Acad::eOk) {
            m_params[17] = 0.0;
            m_params[0] = record->laenge;
            m_params[24] = m_params[27] = record->abzweigAbstand;
            m_params[9] = record->abzweigLaenge;
            m_params[29] = m_params[30] = record->b1 / 2.0 + record->abzweigLaenge;
            m_params[25] = m_params[28] = record->winkel;
            m_params[11] = m_params[12] = m_params[13] = m_params[14] = record->radius;
            m_params[1] = record->a;
            m_params[2] = record->b1;
            m_params[4] = record->b2;
            m_params[8] = record->b3;
            m_params[6] = record->b4;
            // In this fitting parameters 6 and 5 hold the width and the margin of the second
            // branch, as 8 and 10 do for the first. A length of 600 with b4 = 200 gives a margin
            // of 200.
            m_params[5] = (m_params[0] - m_params[6]) / 2.0;
            m_params[10] = (m_params[0] - m_params[8]) / 2.0;
            depth1 = m_params[29];
            depth2 = m_params[30];
            kinds(record->anschlussTyp1, record->anschlussTyp2, record->anschlussTyp3, record->anschlussTyp4);
        } else {
            // The branch positions are worked out separately from each branch's own width and
            // margin, so they may differ here, while a record gives one distance for both. The
            // depths stay 0 and are measured in place.
            m_params[24] = m_params[8] / 2.0 + m_params[10];
            m_params[27] = m_params[6] / 2.0 + m_params[5];
            m_params[25] = m_params[28] = 90.0;
        }
        // The second branch takes its width from parameter 6, which is why the order is not
        // ascending.
        const double widths[4] = {m_params[2], m_params[4], m_params[8], m_params[6]};
        for (int i = 0; i < 4; ++i) {
            m_anschluesse[i]->setHoehe(m_params[1]);
            m_anschluesse[i]->setBreite(widths[i]);
        }
    } else if (typ == 64) {
        AcDbObjectPointer<qenDbOvalDoppelabzweigDataDictRecord> record(recordId, AcDb::kForRead);
        if (record.openStatus() == Acad::eOk) {
            setAnschlussHoehe(record->a, -1);
            const double widths[4] = {record->b1, record->b2, record->b3, record->b4};
            for (int i = 0; i < 4; ++i)
                setAnschlussBreite(widths[i], i);
            m_params[0] = record->laenge;
            m_params[24] = m_params[27] = record->abzweigAbstand;
            m_params[25] = m_params[28] = record->winkel;
            depth1 = record->abzweigLaenge1;
            depth2 = record->abzweigLaenge2;
            m_params[26] = developed(m_params[24], m_params[25], std::max(record->b1, record->b2));
            kinds(record->anschlussTyp1, record->anschlussTyp2, record->anschlussTyp3, record->anschlussTyp4);
        }
    } else if (typ == 112) {
        AcDbObjectPointer<qenDbRundDoppelabzweigDataDictRecord> record(recordId, AcDb::kForRead);
        if (record.openStatus() == Acad::eOk) {
            const double dn[4] = {record->d1, record->d2, record->d3, record->d4};
            const double outer[4] = {record->durchmesser1, record->durchmesser2, record->durchmesser3,
                                     record->durchmesser4};
            for (int i = 0; i < 4; ++i)
                setAnschlussDurchmesser(dn[i], outer[i], i);
            m_params[0] = record->laenge;
            m_params[24] = m_params[27] = record->abzweigAbstand;
            m_params[25] = m_params[28] = record->winkel;
            depth1 = record->abzweigLaenge1;
            depth2 = record->abzweigLaenge2;
            const double across = std::max(record->durchmesser1, record->durchmesser2);
            m_params[26] = m_params[24] + (m_params[25] >= 90.0 ? m_params[24] : across / std::tan(m_params[25] * kDeg));
            kinds(record->anschlussTyp1, record->anschlussTyp2, record->anschlussTyp3, record->anschlussTyp4);
        }
    }

    const AcGePoint3d p0 = m_anschluesse[0]->getPosition();
    const AcGePoint3d p1 = point + direction * (m_params[0] * u);
    m_anschluesse[1]->setPosition(p1);
    m_anschluesse[1]->setCoords(-xAxis, w);
    const AcGeVector3d mainAxis = p1 - p0;
    // Distance from the run's axis to the end of a branch, used when no depth was read: half the
    // outlet width plus parameter 9.
    const double reach = (widthOf(*m_anschluesse[1]) / 2.0 + m_params[9]) * u;
    // Places one branch: position is its distance along the run, angle its turn against direction,
    // and side the sign along xAxis where its end is searched. A depth other than 0 makes side
    // irrelevant.
    auto place = [&](int slot, double position, double depth, double angle, double side) {
        const AcGePoint3d q = p0 + direction * (position * u);
        const AcGePoint3d centre = meet(p0, mainAxis, q, xAxis);
        double d = depth * u;
        if (depth == 0.0)
            d = centre.distanceTo(meet(p1 + xAxis * (side * reach), direction, q, xAxis));
        m_anschluesse[slot]->setPosition(centre + rotated(direction, angle, w) * d);
        m_anschluesse[slot]->setCoords(-rotated(xAxis, angle, w), w);
    };
    // The two branches mirror each other. The sign of side has to fit the sign of the angle: a
    // positive angle turns towards the negative xAxis side.
    place(2, m_params[24], depth1, m_params[25], -1.0);
    place(3, m_params[27], depth2, -m_params[25], 1.0);
    updateGeometry();
    return 1;
}

int qenDbDuct::setDataWithAxisPointDoppelabzweig(AcDbObjectId& recordId, const AcGePoint3d& point,
                                                 const AcGeVector3d& direction, const AcGeVector3d& xAxis)
{
    if (!hasAnschluesse(4))
        return 0;
    return placeByAxisPoint(&qenDbDuct::setDataWithStartPointDoppelabzweig, recordId, point, direction, xAxis);
}

// Handles two layouts: type 111 spreads two slanted outlets from a common point, the other types
// set two parallel outlets side by side at the end of the part.
int qenDbDuct::setDataWithStartPointHosenstueck(AcDbObjectId& recordId, const AcGePoint3d& point,
                                                const AcGeVector3d& direction, const AcGeVector3d& xAxis)
{
    if (!hasAnschluesse(3))
        return 0;
    beginCreation(recordId, point, direction, xAxis);
    const AcGeVector3d w = m_seitenVec;
    const double u = objZeinh();
    const int typ = m_bauteilTyp;
    auto kinds = [this](int t1, int t2, int t3) {
        const int kinds[3] = {t1, t2, t3};
        for (int i = 0; i < 3; ++i)
            setAnschlussTyp(static_cast<lueftungAnschlussProperty>(kinds[i]), i);
    };
    double depth = 0.0;
    if (typ == 19) {
        AcDbObjectPointer<qenDbRechteckHosenstueckDataDictRecord> record(recordId, AcDb::kForRead);
        const bool opened = record.openStatus() == Acad::eOk;
        if (opened) {
            m_params[17] = 0.0;
            m_params[0] = record->laenge;
            m_params[29] = record->abzweigLaenge;
            m_params[24] = record->abzweigAbstand;
            m_params[25] = record->winkel;
            m_params[1] = record->a;
            m_params[2] = record->b1;
            m_params[4] = record->b2;
            m_params[8] = record->b3;
        }
        // Filled from the parameters so that a part without a readable record keeps the sizes it
        // already has.
        const double widths[3] = {m_params[2], m_params[4], m_params[8]};
        for (int i = 0; i < 3; ++i) {
            m_anschluesse[i]->setHoehe(m_params[1]);
            m_anschluesse[i]->setBreite(widths[i]);
        }
        if (opened) {
            // Set only from a record; otherwise the stored offset stays and enters the outlet
            // positions below.
            m_params[5] = m_params[4] - m_params[2];
            kinds(record->anschlussTyp1, record->anschlussTyp2, record->anschlussTyp3);
        }
    } else if (typ == 63) {
        AcDbObjectPointer<qenDbOvalHosenstueckDataDictRecord> record(recordId, AcDb::kForRead);
        if (record.openStatus() == Acad::eOk) {
            setAnschlussHoehe(record->a, -1);
            const double widths[3] = {record->b1, record->b2, record->b3};
            for (int i = 0; i < 3; ++i)
                setAnschlussBreite(widths[i], i);
            m_params[0] = record->laenge;
            m_params[24] = record->abzweigAbstand;
            kinds(record->anschlussTyp1, record->anschlussTyp2, record->anschlussTyp3);
        }
    } else if (typ == 111) {
        AcDbObjectPointer<qenDbRundHosenstueckDataDictRecord> record(recordId, AcDb::kForRead);
        if (record.openStatus() == Acad::eOk) {
            setAnschlussDurchmesser(record->d1, record->durchmesser1, 0);
            setAnschlussDurchmesser(record->d2, record->durchmesser2, 1);
            setAnschlussDurchmesser(record->d3, record->durchmesser3, 2);
            m_params[0] = record->laenge;
            m_params[29] = record->abzweigLaenge;
            m_params[24] = record->abzweigAbstand;
            m_params[25] = record->winkel;
            depth = m_params[29];
            kinds(record->anschlussTyp1, record->anschlussTyp2, record->anschlussTyp3);
        }
    }

    if (typ == 111) {
        // The fork is moved back so that the outlets end at the full length of the part: a length
        // of 500 and branches of 200 at 60 degrees put it at 500 - 100 = 400.
        const AcGePoint3d centre =
            m_anschluesse[0]->getPosition() +
            direction * ((m_params[0] - std::cos(m_params[25] * kDeg) * m_params[29]) * u);
        // Same angle with opposite signs, which makes the outlets symmetrical to the inlet axis.
        for (auto [slot, angle] : {std::pair{1, m_params[25]}, std::pair{2, -m_params[25]}}) {
            m_anschluesse[slot]->setPosition(centre + rotated(direction, angle, w) * (depth * u));
            m_anschluesse[slot]->setCoords(-rotated(xAxis, angle, w), w);
        }
    } else {
        const double w0 = widthOf(*m_anschluesse[0]);
        const double w1 = widthOf(*m_anschluesse[1]);
        const double w2 = widthOf(*m_anschluesse[2]);
        // Offsets of the two outlet centres against the inlet axis, taken along the negative
        // xAxis. Inlet 400, both outlets 200, parameter 5 at 0 and parameter 9 at 100 give k = 100
        // and m = -200. The outlets then reach from 0 to 200 and from -300 to -100, with parameter
        // 9 as the gap between them.
        const double k = m_params[5] - w1 / 2.0 + w0 / 2.0;
        const double m = m_params[5] - w1 - m_params[9] - w2 / 2.0 + w0 / 2.0;
        const AcGePoint3d end = point + direction * (m_params[0] * u);
        m_anschluesse[1]->setPosition(end - xAxis * (k * u));
        m_anschluesse[2]->setPosition(end - xAxis * (m * u));
        for (int slot : {1, 2})
            m_anschluesse[slot]->setCoords(-xAxis, direction.crossProduct(-xAxis));
    }
    updateGeometry();
    return 1;
}

// The first connector sits on the wall of another part and the second is the free end. Record
// values include the radius of that wall, which lengthens the collar further down.
int qenDbDuct::setDataWithStartPointStutzen(AcDbObjectId& recordId, const AcGePoint3d& point,
                                            const AcGeVector3d& direction, const AcGeVector3d& xAxis)
{
    if (!hasAnschluesse(2))
        return 0;
    beginCreation(recordId, point, direction, xAxis);
    const double u = objZeinh();
    const int typ = m_bauteilTyp;
    if (typ == 4) {
        AcDbObjectPointer<qenDbRechteckStutzenDataDictRecord> record(recordId, AcDb::kForRead);
        if (record.openStatus() == Acad::eOk) {
            m_params[17] = 0.0;
            m_anschluesse[0]->setOnRadius(record->aufsatzDurchmesser / 2.0);
            setAnschlussHoehe(record->a, -1);
            setAnschlussBreite(record->b, -1);
            m_params[0] = record->laenge;
            // Only the free end takes a connector kind from the record.
            setAnschlussTyp(static_cast<lueftungAnschlussProperty>(record->anschlussTyp2), 1);
        } else {
            // Without a record the two ends may have different widths, from parameters 2 and 4.
            // The wall radius of the first connector is left as it is.
            m_anschluesse[0]->setHoehe(m_params[1]);
            m_anschluesse[0]->setBreite(m_params[2]);
            m_anschluesse[1]->setHoehe(m_params[1]);
            m_anschluesse[1]->setBreite(m_params[4]);
        }
    } else if (typ == 52) {
        AcDbObjectPointer<qenDbOvalStutzenDataDictRecord> record(recordId, AcDb::kForRead);
        if (record.openStatus() == Acad::eOk) {
            m_anschluesse[0]->setOnRadius(record->aufsatzDurchmesser / 2.0);
            setAnschlussHoehe(record->a, -1);
            setAnschlussBreite(record->b, -1);
            m_params[0] = record->laenge;
            setAnschlussTyp(static_cast<lueftungAnschlussProperty>(record->anschlussTyp2), 1);
        }
    } else if (typ == 102) {
        AcDbObjectPointer<qenDbRundStutzenDataDictRecord> record(recordId, AcDb::kForRead);
        if (record.openStatus() == Acad::eOk) {
            m_anschluesse[0]->setOnRadius(record->aufsatzDurchmesser / 2.0);
            setAnschlussDurchmesser(record->dn, record->durchmesser, -1);
            m_params[0] = record->laenge;
            setAnschlussTyp(static_cast<lueftungAnschlussProperty>(record->anschlussTyp2), 1);
        }
    }
    AcGeVector3d shift;
    // Rectangular collars alone are set off sideways, by half of parameter 11. Its sign is
    // ignored, so the shift goes towards the negative xAxis in either case.
    if (typ == 4 && m_params[11] != 0.0)
        shift = -xAxis * (std::fabs(m_params[11]) / 2.0);
    double extra = 0.0;
    const double r = m_anschluesse[0]->getOnRadius();
    if (r > 0.0) {
        const qenDbDuctAnschluss& free = *m_anschluesse[1];
        const double h = (free.istRund() ? free.getDurchmesser() : free.getHoehe()) / 2.0;
        // On a curved wall the collar grows by the depth of the curve under its opening: r = 100
        // and h = 60 give 100 - 80 = 20. An opening wider than the curve gets no addition, which
        // also keeps the root from going negative.
        if (h <= r)
            extra = r - std::sqrt(r * r - h * h);
    }
    // The extra length is in millimetres like the parameter, so both are scaled together.
    m_anschluesse[1]->setPosition(point + direction * ((m_params[0] + extra) * u) + shift * u);
    m_anschluesse[1]->setCoords(-xAxis, direction.crossProduct(-xAxis));
    updateGeometry();
    return 1;
}

// Builds the branch from its side connector: point is the end of the branch and direction leads
// into the fitting. The run is then laid through the crossing, the reverse of the order used from
// the start point.
int qenDbDuct::setDataWithGegenstromStartPointAbzweig(AcDbObjectId& recordId, const AcGePoint3d& point,
                                                      const AcGeVector3d& direction, const AcGeVector3d& xAxis)
{
    if (!hasAnschluesse(3))
        return 0;
    assertWriteEnabled();
    setChanged();
    setMaterialId(recordId);
    // Has to be set before the connectors, whose axes and rotations are all based on it.
    m_seitenVec = xAxis.crossProduct(direction);
    const AcGeVector3d w = m_seitenVec;
    m_anschluesse[2]->setPosition(point);
    m_anschluesse[2]->setCoords(xAxis, w);
    const double u = objZeinh();
    double depth = 0.0;
    // Sizes the connectors as well, so it has to come before the width of the outlet is used for
    // the depth. The null argument skips the query for a vertical branch.
    readBranchRecord(recordId, depth, nullptr);
    const double d = depth != 0.0 ? depth * u : (widthOf(*m_anschluesse[1]) / 2.0 + m_params[9]) * u;
    const AcGePoint3d centre = point + direction * d;
    // Points from the crossing back to the inlet. The branch leaves the run at the angle of
    // parameter 25, so turning its outward direction by the rest to 180 degrees gives the way
    // against the run.
    const AcGeVector3d a = rotated(-direction, 180.0 - m_params[25], w);
    const AcGeVector3d b = rotated(-xAxis, 180.0 - m_params[25], w);
    // The crossing divides the run: with a length of 600 and a branch distance of 250 the inlet
    // lies 250 to one side and the outlet 350 to the other.
    m_anschluesse[0]->setPosition(centre + a * (m_params[24] * u));
    m_anschluesse[0]->setCoords(-b, w);
    m_anschluesse[1]->setPosition(centre - a * ((m_params[0] - m_params[24]) * u));
    m_anschluesse[1]->setCoords(b, w);
    updateGeometry();
    // Follows the placement, as in the forward form, because the type depends on where inlet and
    // outlet ended up.
    retypeRectangularBranch();
    return 1;
}

int qenDbDuct::setDataWithGegenstromAxisPointAbzweig(AcDbObjectId& recordId, const AcGePoint3d& point,
                                                     const AcGeVector3d& direction, const AcGeVector3d& xAxis)
{
    if (!hasAnschluesse(3))
        return 0;
    assertWriteEnabled();
    const AcGePoint3d before = m_basePoint;
    m_basePoint = point;
    // A failed creation puts the former base point back.
    if (setDataWithGegenstromStartPointAbzweig(recordId, point, direction, xAxis) == 0) {
        m_basePoint = before;
        return 0;
    }
    transformBy(AcGeMatrix3d::translation(abzweigpoint() - m_basePoint));
    return 1;
}

// Runs the given start point creation as if point were the inlet, then moves the finished fitting.
// The member pointer lets single and double branches share these steps.
int qenDbDuct::placeByAxisPoint(Creation create, AcDbObjectId& recordId, const AcGePoint3d& point,
                                const AcGeVector3d& direction, const AcGeVector3d& xAxis)
{
    assertWriteEnabled();
    // The base point is replaced before the creation runs, so the old value is needed to undo that
    // on failure.
    const AcGePoint3d before = m_basePoint;
    m_basePoint = point;
    if ((this->*create)(recordId, point, direction, xAxis) == 0) {
        m_basePoint = before;
        return 0;
    }
    // Moves the fitting back by the branch distance, so that with parameter 24 at 300 the inlet
    // ends 300 before the given point. It can only follow the creation, which fills this parameter
    // from the record.
    transformBy(AcGeMatrix3d::translation(-direction * (m_params[24] * objZeinh())));
    return 1;
}
