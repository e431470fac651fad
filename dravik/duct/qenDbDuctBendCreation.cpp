// Creating bends and angles: the record values, the tangent lengths, and the placement from the
// start point or from the corner point.
#include "dravik/duct/qenDbDuct.h"

#include "dravik/catalog/qenDbBogenDataDict.h"
#include "dravik/duct/qenDuctCreationGeometry.h"
#include "dravik/duct/qenDuctSizing.h"

#include <acad/AcDbObjectPointer.h>

#include <cmath>

namespace {

using qenDuctCreation::kDeg;
using qenDuctCreation::rotated;

// Types 5 to 8 are rectangular, 53 and 54 oval, 103 and 104 round. readBendRecord relies on this
// check, as it treats what is neither rectangular nor oval as round.
bool isBendType(int typ) { return (typ >= 5 && typ <= 8) || typ == 53 || typ == 54 || typ == 103 || typ == 104; }
bool isRectBend(int typ) { return typ >= 5 && typ <= 8; }
bool isTransitionBend(int typ) { return typ == 6 || typ == 8; }

}  // namespace

// Inner radius R, extensions AE and AA, and the widths of the tangent rule, in millimetres.
struct qenDbDuct::BendValues {
    double radius = 0.0;
    double inlet = 0.0;
    double outlet = 0.0;
    double widthIn = 0.0;
    double widthOut = 0.0;
    // True only if the values came from an opened rectangular record; placeBend chooses the
    // tangent rule by it.
    bool rectRecord = false;
};

// Fills v and the connector sizes from the catalogue record. Only rectangular bends can do without
// a record, since their parameters already hold the sizes; the other shapes return false.
bool qenDbDuct::readBendRecord(const AcDbObjectId& recordId, BendValues& v)
{
    const int typ = m_bauteilTyp;
    bool read = false;
    if (isRectBend(typ)) {
        AcDbObjectPointer<qenDbRechteckBogenDataDictRecord> record(recordId, AcDb::kForRead);
        if (record.openStatus() == Acad::eOk) {
            m_params[17] = 0.0;
            setAnschlussHoehe(record->a, -1);
            // The outlet takes the second width, as P4 does: a transition bend keeps its two widths.
            setAnschlussBreite(record->b, 0);
            setAnschlussBreite(record->b2, 1);
            m_params[1] = record->a;
            m_params[2] = record->b;
            m_params[4] = record->b2;
            v = {record->innenRadius, record->anlaengungEingang, record->anlaengungAusgang, record->b, record->b, true};
            m_intParams[1] = record->segmente;
            setEndKinds(record->anschlussTyp1, record->anschlussTyp2);
            read = true;
        } else {
            // Without a record the stored parameters supply the sizes, and the inlet and outlet
            // widths may differ in v.
            m_anschluesse[0]->setHoehe(m_params[1]);
            m_anschluesse[0]->setBreite(m_params[2]);
            m_anschluesse[1]->setHoehe(m_params[1]);
            m_anschluesse[1]->setBreite(m_params[4]);
            v = {m_params[11], m_params[6], m_params[5], m_params[2], m_params[4], false};
            m_intParams[1] = typ == 7 || typ == 8 ? 2 : 0;
        }
    } else if (typ == 53 || typ == 54) {
        AcDbObjectPointer<qenDbOvalBogenDataDictRecord> record(recordId, AcDb::kForRead);
        if (record.openStatus() != Acad::eOk)
            return false;
        setAnschlussHoehe(record->a, -1);
        setAnschlussBreite(record->b, -1);
        m_params[1] = record->a;
        m_params[2] = record->b;
        v = {record->getInnenradius(), record->getAnlaengungEingang(), record->getAnlaengungAusgang(), record->b,
             record->b, false};
        m_intParams[1] = record->segmente;
        setEndKinds(record->anschlussTyp1, record->anschlussTyp2);
        read = true;
    } else {
        AcDbObjectPointer<qenDbRundBogenDataDictRecord> record(recordId, AcDb::kForRead);
        if (record.openStatus() != Acad::eOk)
            return false;
        setAnschlussDurchmesser(record->dn, record->durchmesser, -1);
        m_params[4] = record->dn;
        v = {record->getInnenradius(), record->getAnlaengungEingang(), record->getAnlaengungAusgang(),
             record->durchmesser, record->durchmesser, false};
        m_intParams[1] = record->segmente;
        setEndKinds(record->anschlussTyp1, record->anschlussTyp2);
        read = true;
    }
    // Writes the record's radius and extensions back to the parameters. In the case without a
    // record they came from there, so nothing is copied.
    if (read) {
        m_params[11] = v.radius;
        m_params[6] = v.inlet;
        m_params[5] = v.outlet;
    }
    return true;
}

// Common placement for both entry points: byCorner tells whether point is the corner of the two
// axes or the start of the inlet. Wrong type, too few connectors or an angle that is not finite
// return 0 before the bend is touched.
int qenDbDuct::placeBend(AcDbObjectId& recordId, const AcGePoint3d& point, const AcGeVector3d& direction,
                         const AcGeVector3d& xAxis, bool byCorner)
{
    const int typ = m_bauteilTyp;
    if (!isBendType(typ) || !hasAnschluesse(2) || !std::isfinite(m_params[15]))
        return 0;
    beginCreation(recordId, point, direction, xAxis, !byCorner);
    m_params[0] = 0.0;
    // The sign of the angle only tells the side of the turn. It is kept here and the parameter
    // stores the magnitude, so later steps work with a positive angle.
    const bool turnedBack = m_params[15] < 0.0;
    m_params[15] = std::fabs(m_params[15]);
    BendValues v;
    if (!readBendRecord(recordId, v))
        return 0;

    double tIn = 0.0, tOut = 0.0;
    // Transition bends get their tangents from checkEFRichtungsAenderung, except when placed by
    // the corner with record values; that case uses the half-angle rule below.
    if (isTransitionBend(typ) && !(byCorner && v.rectRecord)) {
        double extra1 = 0.0, extra2 = 0.0;
        checkEFRichtungsAenderung(m_params[2], m_params[4], m_params[15], m_params[11], m_params[17], extra1, extra2,
                                  tIn, tOut);
    } else {
        // Each tangent uses the width of the opposite end, because the inlet has to reach across
        // half the outlet and the other way round. Radius 100, inlet 200, outlet 300 and 90
        // degrees give tIn = 250 and tOut = 200.
        const double t = std::tan(m_params[15] * kDeg / 2.0);
        tIn = (v.widthOut / 2.0 + v.radius) * t;
        tOut = (v.widthIn / 2.0 + v.radius) * t;
    }

    const double u = objZeinh();
    // Reversing across also reverses side, the axis of rotation, so the same positive angle turns
    // the bend the other way.
    const AcGeVector3d across = turnedBack ? xAxis : -xAxis;
    const AcGeVector3d side = direction.crossProduct(across);
    m_seitenVec = side;
    // From the start point the corner lies one extension and one tangent ahead: inlet 50 and tIn
    // 200 put it 250 along direction. When the corner is given, the inlet goes back by the same
    // length.
    const AcGePoint3d corner = byCorner ? point : point + direction * ((v.inlet + tIn) * u);
    m_anschluesse[0]->setPosition(byCorner ? corner - direction * ((v.inlet + tIn) * u) : point);
    m_anschluesse[0]->setCoords(-across, side);
    m_basePoint = corner;
    const AcGeVector3d outDirection = rotated(direction, m_params[15], side);
    m_anschluesse[1]->setPosition(corner + outDirection * ((v.outlet + tOut) * u));
    // The outlet takes across with the opposite sign to the inlet, as the two connectors face away
    // from each other.
    m_anschluesse[1]->setCoords(rotated(across, m_params[15], side), side);
    // Kept in millimetres; the scaling to drawing units was applied to the positions alone.
    m_tangentIn = tIn;
    m_tangentOut = tOut;
    updateGeometry();
    return 1;
}

int qenDbDuct::setDataWithStartPointRichtungsaenderung(AcDbObjectId& recordId, const AcGePoint3d& point,
                                                       const AcGeVector3d& direction, const AcGeVector3d& xAxis)
{
    return placeBend(recordId, point, direction, xAxis, false);
}

int qenDbDuct::setDataWithAxisPointRichtungsaenderung(AcDbObjectId& recordId, const AcGePoint3d& point,
                                                      const AcGeVector3d& direction, const AcGeVector3d& xAxis)
{
    return placeBend(recordId, point, direction, xAxis, true);
}
