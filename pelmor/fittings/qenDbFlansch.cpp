/*
 * Keeps a two-ended flange consistent with its catalogue record. takeOverCatalogData copies
 * pressures, diameters and lengths into the connections and members, and calcGeometry then derives
 * the axis, the end point and connection E from connection A. Reading from a drawing ends with
 * this same pair of steps, so this class files neither radii nor length. Those members stay in
 * record units and are multiplied by objZeinh() wherever a distance in the drawing is needed.
 */
#include "pelmor/fittings/qenDbFlansch.h"

#include "pelmor/app/PelmorModule.h"
#include "pelmor/fittings/qenFittingGeometry.h"
#include "pelmor/partsdata/qenDbEndbauteilDataDict.h"

#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDxfRecord.h"

#include "halvik/qenBezug.h"

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbExtents.h>
#include <acad/AcDbObjectPointer.h>

#include <algorithm>

QEN_RX_DXF_DEFINE_MEMBERS(qenDbFlansch, qenDbPipeBaseObject, L"QENDBFlansch", pelmorAppDescription())

qenDbFlansch::qenDbFlansch()
{
    m_e.setParent(this);
    // A weld is only the starting value; it holds until takeOverCatalogData can open a dictionary
    // that names the connection type.
    m_e.setVerbindungsTyp(Schweissverbindung);
}

qenDbFlansch::~qenDbFlansch() = default;

int qenDbFlansch::CurrentVersion() const { return kVersion; }

int qenDbFlansch::BirthVersion() const { return kVersion; }

QenAnschluss* qenDbFlansch::regularAnschluss(int index) const { return pickAnschluss(index, {&m_a, &m_e}); }

// --- filing ----------------------------------------------------------------------------------

Acad::ErrorStatus qenDbFlansch::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = writeOwnHead(filer, kVersion);
    // dwgInFields reads in exactly this order: head, A, E, insulation thickness. A change here has
    // to be made there too, with a new version for drawings already saved.
    if (es != Acad::eOk || (es = writeConnections(filer, {&m_a, &m_e})) != Acad::eOk)
        return es;
    filer->writeDouble(m_iso);
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbFlansch::dwgInFields(AcDbDwgFiler* filer)
{
    Acad::ErrorStatus es = readOwnHead(filer, kVersion, m_version);
    if (es != Acad::eOk || (es = readConnections(filer, {&m_a, &m_e})) != Acad::eOk)
        return es;
    filer->readDouble(&m_iso);
    if ((es = filer->filerStatus()) != Acad::eOk)
        return es;
    // Runs only when all values were read without error. It overwrites the pressures just read
    // with the catalogue's where the dictionary opens, and places E anew from A.
    updateFromRecord();
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbFlansch::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    return writeOwnDxfHead(filer, L"qenDbFlansch", kVersion);
}

Acad::ErrorStatus qenDbFlansch::dxfInFields(AcDbDxfFiler* filer)
{
    return readOwnDxfHead(filer, L"qenDbFlansch", kVersion, m_version);
}

// --- catalogue and geometry ------------------------------------------------------------------

void qenDbFlansch::takeOverCatalogData()
{
    {
        // The inner block closes the dictionary before the record is opened. The two are
        // independent: a dictionary that does not open leaves the pressures and types alone, and
        // the record is still tried.
        AcDbObjectPointer<qenDbFlanschDataDict> dict(getPartDictId(), AcDb::kForRead);
        if (dict.openStatus() == Acad::eOk) {
            for (QenAnschluss* end : {&m_a, &m_e}) {
                end->setMinPn(dict->minPressure());
                end->setPn(dict->maxPressure());
            }
            m_a.setVerbindungsTyp(dict->getVerbindungstypAt(0));
            m_e.setVerbindungsTyp(dict->getVerbindungstypAt(1));
        }
    }
    AcDbObjectPointer<qenDbFlanschDataDictRecord> record(getPartRecId(), AcDb::kForRead);
    // Radii, length and DN then keep their earlier values, so calcGeometry can still run on them.
    if (record.openStatus() != Acad::eOk)
        return;
    for (QenAnschluss* end : {&m_a, &m_e}) {
        end->setDn(record->getLevelValue(1));
        end->setDurchmesser(record->outerDiameter);
    }
    m_a.setDimensionBezeichnung(record->getAnsDesc(0));
    m_e.setDimensionBezeichnung(record->getAnsDesc(1));
    m_radius = record->outerDiameter * 0.5;
    m_laenge = record->length;
    // The larger radius bounds the whole part: with a diameter of 114 and a plate radius of 110
    // this is max(57, 110) = 110.
    m_maxRadius = std::max(m_radius, record->section3Radius);
}

void qenDbFlansch::calcGeometry()
{
    // Cached shapes were built for the old position and size, so they are dropped before anything
    // is recomputed.
    resetAllGeoCaches();
    m_normalVec = m_a.getYVec();
    // A's normal points out of the part, so the axis towards E is its opposite.
    m_achsVec = -m_a.getNormal();
    m_startPoint = m_a.getPosition();
    // With a length of 50 and a unit factor of 0.001, E lies 0.05 drawing units from A.
    m_endPoint = m_startPoint + m_achsVec * m_laenge * objZeinh();
    m_e.setPosition(m_endPoint);
    // Reversing X while keeping Y also reverses the normal, so E faces out of the part at the far
    // end.
    m_e.setCoords(-m_a.getXVec(), m_a.getYVec());
    calcBezugVec();
}

Acad::ErrorStatus qenDbFlansch::subTransformBy(const AcGeMatrix3d& xform)
{
    return transformStraightBy(xform, {&m_a, &m_e});
}

Acad::ErrorStatus qenDbFlansch::subGetGeomExtents(AcDbExtents& extents) const
{
    assertReadEnabled();
    qenAddFittingEnds(extents, m_startPoint, m_a.getXVec(), m_a.getYVec(), m_endPoint, m_e.getXVec(), m_e.getYVec(),
                      m_maxRadius * objZeinh());
    return Acad::eOk;
}

Acad::ErrorStatus qenDbFlansch::subGetOsnapPoints(AcDb::OsnapMode osnapMode, AcGsMarker gsSelectionMark,
                                                  const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                                  const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                                  AcDbIntArray& geomIds) const
{
    // The base's status is not passed on; the middle is added to whatever snaps it found, and the
    // answer is eOk.
    qenDbPipeBaseObject::subGetOsnapPoints(osnapMode, gsSelectionMark, pickPoint, lastPoint, viewXform, snapPoints,
                                           geomIds);
    if (osnapMode == AcDb::kOsModeMid)
        snapPoints.append(getPoint());
    return Acad::eOk;
}

// --- queries ---------------------------------------------------------------------------------

AcGePoint3d qenDbFlansch::getPoint() const
{
    assertReadEnabled();
    return m_startPoint + (m_endPoint - m_startPoint) / 2.0;
}

AcGePoint3d qenDbFlansch::midpoint() const
{
    assertReadEnabled();
    return m_startPoint;
}

int qenDbFlansch::getBezugAt(int index) const
{
    // Seen from E the part is looked at in the opposite direction, which swaps left and right.
    // Only one kind is stored, so setBezugAt mirrors on the way in as this does on the way out.
    return index == 1 ? qenBezug::spiegelbild(getBauteilBezug(), true) : getBauteilBezug();
}

int qenDbFlansch::setBezugAt(int index, enBezugType bezug)
{
    beginChange();
    if (index == 0)
        setBauteilBezug(bezug);
    else if (index == 1)
        setBauteilBezug(qenBezug::spiegelbild(bezug, true));
    calcBezugVec();
    return 1;
}

AcGePoint3d qenDbFlansch::connectedPointHook(int index) const
{
    // Any index other than 0 counts as the end; both ends are shifted by the same offset.
    return (index != 0 ? m_endPoint : m_startPoint) + m_bezugVec;
}

double qenDbFlansch::getRecordLengthAt(int index) const
{
    if (index != 1)
        return 0.0;
    AcDbObjectPointer<qenDbFlanschDataDictRecord> record(getPartRecId(), AcDb::kForRead);
    // The depth is returned in record units, without the factor objZeinh().
    return record.openStatus() == Acad::eOk ? record->insertionDepthE : 0.0;
}
