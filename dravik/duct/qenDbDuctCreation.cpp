// Creating duct parts: the shared frame, the two dispatchers, straight and flexible ducts.
#include "dravik/duct/qenDbDuct.h"

#include "dravik/catalog/qenDbKanalDataDict.h"
#include "dravik/catalog/qenDbOvalrohrDataDict.h"
#include "dravik/catalog/qenDbRundrohrDataDict.h"

#include <acad/AcDbObjectPointer.h>
#include <acad/AcGeMatrix3d.h>

#include <cmath>

// Creates duct parts from a catalogue record, a point and two directions, and transforms finished
// ones. setDataWithAxisPoint records the base point and, unless m_params[15] calls for the axis
// variant, goes through setDataWithStartPoint, which picks the creation method by m_bauteilArt. A
// straight duct first checks that its ends exist, then sets up the shared frame, takes sizes,
// places the far end and rebuilds the geometry. Creation methods answer 0 for failure and 1 for
// success, and the axis-point path relies on that to restore the base point.
bool qenDbDuct::hasAnschluesse(int count) const
{
    for (int i = 0; i < count; ++i) {
        if (i >= kMaxAnschluesse || m_anschluesse[i] == nullptr)
            return false;
    }
    return true;
}

// Common first step of creation. With placeInlet set, slot 0 is dereferenced unchecked, so callers
// must have confirmed it with hasAnschluesse.
void qenDbDuct::beginCreation(const AcDbObjectId& recordId, const AcGePoint3d& point, const AcGeVector3d& direction,
                              const AcGeVector3d& xAxis, bool placeInlet)
{
    assertWriteEnabled();
    setChanged();
    setMaterialId(recordId);
    // Set even when the inlet is not placed. The order of the factors fixes the sign: xAxis
    // (0,1,0) and direction (1,0,0) give (0,0,-1).
    m_seitenVec = xAxis.crossProduct(direction);
    if (!placeInlet)
        return;
    m_anschluesse[0]->setPosition(point);
    m_anschluesse[0]->setCoords(xAxis, m_seitenVec);
}

void qenDbDuct::setEndKinds(int first, int second)
{
    setAnschlussTyp(static_cast<lueftungAnschlussProperty>(first), 0);
    setAnschlussTyp(static_cast<lueftungAnschlussProperty>(second), 1);
}

int qenDbDuct::setDataWithStartPointKanal(AcDbObjectId& recordId, const AcGePoint3d& point,
                                          const AcGeVector3d& direction, const AcGeVector3d& xAxis)
{
    // Checked before anything is modified, so a return of 0 leaves the part as it was.
    if (!hasAnschluesse(2))
        return 0;
    beginCreation(recordId, point, direction, xAxis);
    const int typ = m_bauteilTyp;
    if (typ >= 1 && typ <= 3) {
        AcDbObjectPointer<qenDbKanalDataDictRecord> record(recordId, AcDb::kForRead);
        if (record.openStatus() == Acad::eOk) {
            m_params[17] = 0.0;
            // Only an article record dictates the size, with a as height and b as width. Any other
            // record leaves the dimensions to m_params[1] and m_params[2], as does one that cannot
            // be opened.
            if (record->artikel) {
                for (int i = 0; i < 2; ++i) {
                    m_anschluesse[i]->setHoehe(record->a);
                    m_anschluesse[i]->setBreite(record->b);
                }
                setAnschlussTyp(static_cast<lueftungAnschlussProperty>(record->anschlussTyp1), 0);
                setAnschlussTyp(static_cast<lueftungAnschlussProperty>(record->anschlussTyp2), 1);
            } else {
                for (int i = 0; i < 2; ++i) {
                    setAnschlussHoehe(m_params[1], i);
                    setAnschlussBreite(m_params[2], i);
                }
            }
        } else {
            // Without its record the part keeps the sizes of its parameters.
            for (int i = 0; i < 2; ++i) {
                setAnschlussHoehe(m_params[1], i);
                setAnschlussBreite(m_params[2], i);
            }
        }
    } else if (typ == 50) {
        AcDbObjectPointer<qenDbOvalrohrDataDictRecord> record(recordId, AcDb::kForRead);
        // If the oval or round record does not open, the ends keep their present sizes and kinds,
        // and creation still goes on to place the outlet.
        if (record.openStatus() == Acad::eOk) {
            setAnschlussHoehe(record->a, -1);
            setAnschlussBreite(record->b, -1);
            setAnschlussTyp(static_cast<lueftungAnschlussProperty>(record->anschlussTyp1), 0);
            setAnschlussTyp(static_cast<lueftungAnschlussProperty>(record->anschlussTyp2), 1);
        }
    } else if (typ == 100) {
        AcDbObjectPointer<qenDbRundrohrDataDictRecord> record(recordId, AcDb::kForRead);
        if (record.openStatus() == Acad::eOk) {
            setAnschlussDurchmesser(record->dn, record->durchmesser, -1);
            setAnschlussTyp(static_cast<lueftungAnschlussProperty>(record->anschlussTyp1), 0);
            setAnschlussTyp(static_cast<lueftungAnschlussProperty>(record->anschlussTyp2), 1);
        }
    }
    const double u = objZeinh();
    // m_params[0] is the duct length without the drawing unit: 1200 with a unit of 0.001 puts the
    // outlet 1.2 away from the inlet.
    m_anschluesse[1]->setPosition(point + direction * (m_params[0] * u));
    // The cross product equals xAxis x direction, so the outlet shares the inlet's side vector
    // while its x axis is reversed.
    m_anschluesse[1]->setCoords(-xAxis, direction.crossProduct(-xAxis));
    // Needs both ends in place, since length() reads their positions. The limit is scaled like the
    // length: at a unit of 1, 900 gives type 3 and 901 gives type 1. The type held before is
    // replaced either way.
    if (isRechteck())
        setBauteilTyp(length() <= 900.0 * u ? 3 : 1);
    updateGeometry();
    return 1;
}

// Takes only the diameters from the record. No end is positioned, so the point and directions
// given to setDataWithStartPoint have no effect on a flexible duct.
int qenDbDuct::setDataFlexrohr(const AcDbObjectId& recordId)
{
    AcDbObjectPointer<qenDbRundrohrDataDictRecord> record(recordId, AcDb::kForRead);
    if (record.openStatus() != Acad::eOk)
        return 0;
    setAnschlussDurchmesser(record->dn, record->durchmesser, -1);
    return 1;
}

// Dispatches on m_bauteilArt, not on the finer m_bauteilTyp, which the straight duct evaluates
// itself. A kind without a case returns 0, which setDataWithAxisPoint treats as a failed creation.
int qenDbDuct::setDataWithStartPoint(AcDbObjectId& recordId, const AcGePoint3d& point, const AcGeVector3d& direction,
                                     const AcGeVector3d& xAxis)
{
    switch (m_bauteilArt) {
    case eKanal: return setDataWithStartPointKanal(recordId, point, direction, xAxis);
    case eFlexrohr: return setDataFlexrohr(recordId);
    case eAbzweig: return setDataWithStartPointAbzweig(recordId, point, direction, xAxis);
    case eDoppelabzweig: return setDataWithStartPointDoppelabzweig(recordId, point, direction, xAxis);
    case eEtage: return setDataWithStartPointEtage(recordId, point, direction, xAxis);
    case eHosenstueck: return setDataWithStartPointHosenstueck(recordId, point, direction, xAxis);
    case eRichtungsaenderung: return setDataWithStartPointRichtungsaenderung(recordId, point, direction, xAxis);
    case eStutzen: return setDataWithStartPointStutzen(recordId, point, direction, xAxis);
    case eUebergang: return setDataWithStartPointUebergang(recordId, point, direction, xAxis);
    case eDoppelmuffe:
    case eDoppelnippel: return setDataWithStartPointDoppelmuffe(recordId, point, direction, xAxis);
    default: return 0;
    }
}

int qenDbDuct::setDataWithAxisPoint(AcDbObjectId& recordId, const AcGePoint3d& point, const AcGeVector3d& direction,
                                    const AcGeVector3d& xAxis)
{
    assertWriteEnabled();
    // Kept so that a failed creation can put the base point back. Nothing else is rolled back
    // here.
    const AcGePoint3d before = m_basePoint;
    m_basePoint = point;
    if (!(m_params[15] == 0.0)) {
        if (setDataWithAxisPointRichtungsaenderung(recordId, point, direction, xAxis) == 0) {
            m_basePoint = before;
            return 0;
        }
        return 1;
    }
    if (setDataWithStartPoint(recordId, point, direction, xAxis) == 0) {
        m_basePoint = before;
        return 0;
    }
    setChanged();
    // Shifts the whole part by the offset from the base point to startPoint(); if the two
    // coincide, the move is zero. It runs only after creation has succeeded, because the start has
    // to be known.
    transformBy(AcGeMatrix3d::translation(startPoint() - m_basePoint));
    return 1;
}

Acad::ErrorStatus qenDbDuct::subTransformBy(const AcGeMatrix3d& xform)
{
    assertWriteEnabled();
    setChanged();
    const double scale = xform.scale();
    // Within this tolerance the matrix counts as free of scaling, and ends and cut-outs take the
    // full transformation, orientation included.
    if (std::fabs(scale - 1.0) <= 1e-10) {
        for (int i = 0; i < m_anschlussCount; ++i)
            m_anschluesse[i]->doTransformBy(xform);
        for (int i = 0; i < m_ausschnittCount; ++i)
            m_ausschnitte[i]->doTransformBy(xform);
    } else {
        // Scaling goes into the drawing unit instead of the stored sizes. A unit of 0.001 scaled
        // by 1000 becomes 1, so a width of 400 stays 400 but now measures 400 in the drawing
        // instead of 0.4. Scaling the sizes as well would count the factor twice.
        setObjZeinh(objZeinh() * scale);
        for (int i = 0; i < m_anschlussCount; ++i) {
            // transformBy changes the point it is called on, so the position is fetched into a
            // local and written back through the setter.
            AcGePoint3d position = m_anschluesse[i]->getPosition();
            m_anschluesse[i]->setPosition(position.transformBy(xform));
            m_anschluesse[i]->updateVerbinderData();
        }
        for (int i = 0; i < m_ausschnittCount; ++i) {
            qenDbDuctAusschnitt& cut = *m_ausschnitte[i];
            AcGePoint3d position = cut.getPosition();
            cut.setPosition(position.transformBy(xform));
            double x = 0.0, y = 0.0;
            cut.getLocalCoordinatesIntern(x, y);
            // Local cut-out coordinates are held in drawing lengths, unlike the sizes, and
            // therefore need the factor themselves: 0.25 scaled by 1000 becomes 250.
            cut.setLocalCoordinatesIntern(x * scale, y * scale);
        }
    }
    updateGeometry();
    // The path points of a flexible duct are stored apart from its ends. Both arrays have to move
    // with them, or length() would measure from the new start to points at the old place.
    if (isFlexrohr()) {
        for (int i = 0; i < m_controlPoints.length(); ++i)
            m_controlPoints[i].transformBy(xform);
        for (int i = 0; i < m_curvePoints.length(); ++i)
            m_curvePoints[i].transformBy(xform);
    }
    return Acad::eOk;
}
