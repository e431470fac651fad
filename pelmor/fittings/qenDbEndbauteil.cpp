/*
 * Keeps an end part's catalogue values, its one connection and the geometry derived from them.
 * Kind, connection and insulation thickness are filed in the drawing; radii and length come from
 * the catalogue record. takeOverCatalogData has to run before calcGeometry, which needs the length
 * to place the far end. Changes that affect the shape drop the geometry caches, so the display
 * draws the part anew.
 */
#include "pelmor/fittings/qenDbEndbauteil.h"

#include "pelmor/app/PelmorModule.h"
#include "pelmor/fittings/qenFittingGeometry.h"
#include "pelmor/partsdata/qenDbEndbauteilDataDict.h"

#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDxfRecord.h"

#include "halvik/qenBezug.h"

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbExtents.h>
#include <acad/AcDbObjectPointer.h>

#include <cmath>

QEN_RX_DXF_DEFINE_MEMBERS(qenDbEndbauteil, qenDbPipeBaseObject, L"QENDBENDBAUTEIL", pelmorAppDescription())

qenDbEndbauteil::qenDbEndbauteil() = default;

qenDbEndbauteil::~qenDbEndbauteil() = default;

int qenDbEndbauteil::CurrentVersion() const { return kVersion; }

int qenDbEndbauteil::BirthVersion() const { return kVersion; }

QenAnschluss* qenDbEndbauteil::regularAnschluss(int index) const { return pickAnschluss(index, {&m_a}); }

int qenDbEndbauteil::getAnschlussCount(bool withOpenings) const
{
    assertReadEnabled();
    return 1 + (withOpenings ? ausschnittCount() : 0);
}

// Cut-outs are numbered after the single connection, so index 1 is cut-out 0 and index 3 is
// cut-out 2.
QenAnschluss* qenDbEndbauteil::getAnschluss(int index) const
{
    assertReadEnabled();
    if (index <= 0)
        return const_cast<QenAnschluss*>(&m_a);
    return ausschnittAt(index - 1);
}

// --- filing ----------------------------------------------------------------------------------

Acad::ErrorStatus qenDbEndbauteil::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = writeOwnHead(filer, kVersion);
    if (es != Acad::eOk)
        return es;
    // Kind, connection and thickness must keep this order, because dwgInFields reads them back by
    // position alone. A new field needs a matching read there and a version to tell old drawings
    // apart.
    filer->writeInt32(m_typ);
    if ((es = writeConnections(filer, {&m_a})) != Acad::eOk)
        return es;
    filer->writeDouble(m_iso);
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbEndbauteil::dwgInFields(AcDbDwgFiler* filer)
{
    Acad::ErrorStatus es = readOwnHead(filer, kVersion, m_version);
    if (es != Acad::eOk)
        return es;
    filer->readInt32(&m_typ);
    if ((es = readConnections(filer, {&m_a})) != Acad::eOk)
        return es;
    filer->readDouble(&m_iso);
    if ((es = filer->filerStatus()) != Acad::eOk)
        return es;
    // Radii and length are not filed here, so they have to come from the catalogue again. This
    // waits until the filer has reported the kind, connection and thickness as read.
    updateFromRecord();
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbEndbauteil::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    return writeOwnDxfHead(filer, L"qenDbEndbauteil", kVersion);
}

Acad::ErrorStatus qenDbEndbauteil::dxfInFields(AcDbDxfFiler* filer)
{
    return readOwnDxfHead(filer, L"qenDbEndbauteil", kVersion, m_version);
}

// --- catalogue and geometry ------------------------------------------------------------------

void qenDbEndbauteil::takeOverCatalogData()
{
    {
        // The dictionary goes first because the kind it delivers decides below which radius counts
        // as the largest. Its block closes it before the record is opened.
        AcDbObjectPointer<qenDbEndbauteilDataDict> dict(getPartDictId(), AcDb::kForRead);
        if (dict.openStatus() == Acad::eOk) {
            m_a.setMinPn(dict->minPressure());
            m_a.setPn(dict->maxPressure());
            m_typ = dict->kind();
            m_a.setVerbindungsTyp(dict->getVerbindungstypAt(0));
        }
    }
    AcDbObjectPointer<qenDbEndbauteilDataDictRecord> record(getPartRecId(), AcDb::kForRead);
    // Without a record the previous size stays in place, although the dictionary values above may
    // already be new.
    if (record.openStatus() != Acad::eOk)
        return;
    m_a.setDn(record->getLevelValue(1));
    m_a.setDurchmesser(record->outerDiameter);
    m_a.setDimensionBezeichnung(record->getAnsDesc(0));
    m_radius = record->outerRadius;
    // The plate of a blind flange reaches beyond the pipe radius, and the extents are built from
    // this value.
    m_maxRadius = m_typ == eBlindFlange ? record->disc2Radius : record->outerRadius;
    m_laenge = record->length;
}

void qenDbEndbauteil::calcGeometry()
{
    m_normalVec = m_a.getYVec();
    // The body lies opposite the connection's normal, and this axis must be set before the end
    // point uses it. With normal (1,0,0), position 0, length 50 and a unit factor of 0.001 the far
    // end lies at (-0.05,0,0).
    m_achsVec = -m_a.getNormal();
    m_startPoint = m_a.getPosition();
    m_endPoint = m_startPoint + m_achsVec * m_laenge * objZeinh();
    calcBezugVec();
    resetAllGeoCaches();
}

int qenDbEndbauteil::changeIsostaerke(double thickness)
{
    // A negative thickness would shrink the reference square through the axis.
    if (thickness < 0.0)
        return 0;
    beginChange();
    // The reference point is taken before and after the offset is recomputed, and the part moves
    // back by the difference. If the new thickness shifts the point up by 20, the part moves down
    // by 20.
    const AcGePoint3d before = connectedPointHook2();
    m_iso = thickness;
    calcBezugVec();
    moveBy(before - connectedPointHook2());
    resetAllGeoCaches();
    return 1;
}

void qenDbEndbauteil::setIsostaerke(double thickness)
{
    beginChange();
    m_iso = thickness;
    // The insulation's drawing follows the thickness.
    resetAllGeoCaches();
}

bool qenDbEndbauteil::hasInsulation() const
{
    assertReadEnabled();
    // Both conditions are needed: a thickness of 30 without an insulation record still counts as
    // uninsulated. The tolerance treats rounding residue as zero.
    return std::fabs(m_iso) > 1e-10 && !getIsoRecordId().isNull();
}

Acad::ErrorStatus qenDbEndbauteil::subTransformBy(const AcGeMatrix3d& xform)
{
    return transformStraightBy(xform, {&m_a});
}

Acad::ErrorStatus qenDbEndbauteil::subGetGeomExtents(AcDbExtents& extents) const
{
    assertReadEnabled();
    qenAddFittingEnds(extents, m_startPoint, m_a.getXVec(), m_a.getYVec(), m_endPoint, m_a.getXVec(), m_a.getYVec(),
                      m_maxRadius * objZeinh());
    return Acad::eOk;
}

Acad::ErrorStatus qenDbEndbauteil::subGetOsnapPoints(AcDb::OsnapMode osnapMode, AcGsMarker gsSelectionMark,
                                                     const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                                     const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                                     AcDbIntArray& geomIds) const
{
    // The base class fills the list first; the points below are added to it, not put in its place.
    qenDbPipeBaseObject::subGetOsnapPoints(osnapMode, gsSelectionMark, pickPoint, lastPoint, viewXform, snapPoints,
                                           geomIds);
    if (osnapMode == AcDb::kOsModeMid)
        snapPoints.append(getPoint());
    else if (osnapMode == AcDb::kOsModeEnd || osnapMode == AcDb::kOsModeCen)
        snapPoints.append(getPoint() + m_achsVec * m_laenge * objZeinh());
    return Acad::eOk;
}

// --- queries ---------------------------------------------------------------------------------

AcGePoint3d qenDbEndbauteil::getPoint() const
{
    assertReadEnabled();
    return m_startPoint;
}

AcGePoint3d qenDbEndbauteil::midpoint() const
{
    assertReadEnabled();
    return m_endPoint;
}

// The part holds a single reference kind, so the index makes no difference here.
int qenDbEndbauteil::getBezugAt(int) const { return getBauteilBezug(); }

int qenDbEndbauteil::setBezugAt(int index, enBezugType bezug)
{
    beginChange();
    if (index == 0)
        setBauteilBezug(bezug);
    calcBezugVec();
    return 1;
}

// The reference point is the connection point plus the offset from calcBezugVec, so it is out of
// date until that has run after a change.
AcGePoint3d qenDbEndbauteil::connectedPointHook(int) const { return m_startPoint + m_bezugVec; }

int qenDbEndbauteil::getIsoDataAt(int, AcDbObjectId& isoRecordId, double& thickness, CString& text) const
{
    isoRecordId = getIsoRecordId();
    thickness = m_iso;
    text = getIsoText();
    return 1;
}

double qenDbEndbauteil::getRecordLengthAt(int index) const
{
    if (index != 0)
        return 0.0;
    AcDbObjectPointer<qenDbEndbauteilDataDictRecord> record(getPartRecId(), AcDb::kForRead);
    // The depth is returned in catalogue units; the unit factor is not applied here.
    return record.openStatus() == Acad::eOk ? record->insertionDepth : 0.0;
}

int qenDbEndbauteil::endbauteilTyp() const { return m_typ; }
