/*
 * Keeps a planar contour with holes in a database entity and passes edits, filing, transformation
 * and stretch points on to it. The editing methods go through beginEdit before they touch the
 * contour, so the entity counts as changed even when the contour then refuses the edit and the
 * method returns false. Reading and transforming take the same route. Stretch points are handed
 * out as one flat list, and moving them decodes the indices by the same order, so those two
 * methods have to change together.
 */
#include "corvex/annotation/qenDbBaseArea.h"

#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDwgRecord.h"
#include "corvex/framework/qenDxfRecord.h"

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>
#include <acad/AcGeMatrix3d.h>

#include <cmath>

QEN_RX_NO_CONS_DEFINE_MEMBERS(qenDbBaseArea, qenDbMediumObject)
QEN_RX_DECLARE_CLASS(qenDbBaseArea, qenDbMediumObject, hCorvexInstance);

namespace {
constexpr const wchar_t* kClassName = L"qenDbBaseArea";
}

// One instance serves the whole module. GetArea returns a reference to it, so what one caller
// changes is seen by the others.
rasterAreaVerlegung qenDbBaseArea::m_rArea;

qenDbBaseArea::qenDbBaseArea() = default;

qenDbBaseArea::~qenDbBaseArea() = default;

rasterAreaVerlegung& qenDbBaseArea::GetArea() { return m_rArea; }

const qenFlaecheMitPunkten& qenDbBaseArea::getFlMp() const { return m_flmp; }

CString qenDbBaseArea::getHtPin() const { return m_htPin; }

void qenDbBaseArea::setHtPin(const CString& htPin)
{
    beginEdit();
    m_htPin = htPin;
}

// Has to run before a member is changed: the host saves the state for undo when write access is
// asserted, and a value changed earlier would already be part of that saved state.
void qenDbBaseArea::beginEdit()
{
    assertWriteEnabled();
    setChanged();
}

bool qenDbBaseArea::addLoch(const AcGePoint3dArray& points)
{
    beginEdit();
    return m_flmp.addLoch(points);
}

bool qenDbBaseArea::appendKonturPoint(const AcGePoint3d& point)
{
    beginEdit();
    return m_flmp.appendKonturPoint(point);
}

void qenDbBaseArea::cleanObsoleteKonturPoints()
{
    beginEdit();
    // Which points count as obsolete is judged with the host's global tolerance, so the result can
    // vary with that setting.
    m_flmp.cleanObsoleteKonturPoints(AcGeContext::gTol);
}

bool qenDbBaseArea::insertKonturPointAt(int index, const AcGePoint3d& point)
{
    beginEdit();
    return m_flmp.insertKonturPointAt(index, point);
}

bool qenDbBaseArea::insertPointOnKontur(const AcGePoint3d& point)
{
    beginEdit();
    return m_flmp.insertPointOnKontur(point);
}

bool qenDbBaseArea::modifyKonturPoint(int index, const AcGePoint3d& point, bool keepValid)
{
    beginEdit();
    return m_flmp.modifyKonturPoint(index, point, keepValid, AcGeContext::gTol);
}

bool qenDbBaseArea::modifyKonturPoint(int hole, int index, const AcGePoint3d& point, bool keepValid)
{
    beginEdit();
    return m_flmp.modifyKonturPoint(hole, index, point, keepValid, AcGeContext::gTol);
}

bool qenDbBaseArea::removeKonturPointAt(int index)
{
    beginEdit();
    return m_flmp.removeKonturPointAt(index);
}

bool qenDbBaseArea::removeKonturPointAt(int hole, int index)
{
    beginEdit();
    return m_flmp.removeKonturPointAt(hole, index);
}

bool qenDbBaseArea::removeLoch(int hole)
{
    beginEdit();
    return m_flmp.removeLoch(hole);
}

bool qenDbBaseArea::set(const qenFlaecheMitPunkten& area)
{
    beginEdit();
    return m_flmp.set(area);
}

bool qenDbBaseArea::setFixCoordSys(const AcGePoint3d& origin, const AcGeVector3d& xAxis)
{
    beginEdit();
    m_flmp.setFixCoordSys(origin, xAxis);
    return true;
}

bool qenDbBaseArea::setKontur(const AcGePoint3dArray& points)
{
    beginEdit();
    return m_flmp.setKontur(points);
}

bool qenDbBaseArea::setNormalToBeOnThisSide(const AcGeVector3d& side)
{
    beginEdit();
    return m_flmp.setNormalToBeOnThisSide(side);
}

bool qenDbBaseArea::setPunkteInLaufrichtung(bool clockwise)
{
    beginEdit();
    return m_flmp.setPunkteInLaufrichtung(clockwise);
}

int qenDbBaseArea::CurrentVersion() const { return kCurrentVersion; }
int qenDbBaseArea::BirthVersion() const { return kCurrentVersion; }

Acad::ErrorStatus qenDbBaseArea::audit(AcDbAuditInfo* auditInfo) { return qenDbMediumObject::audit(auditInfo); }

Acad::ErrorStatus qenDbBaseArea::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    const Acad::ErrorStatus es = qenDbMediumObject::dwgOutFields(filer);
    if (es != Acad::eOk)
        return es;
    filer->writeInt32(kCurrentVersion);
    // The 2 is the format of the contour block and is counted apart from the record version.
    // dwgInFields has to choose the format that matches it.
    m_flmp.writeDwgFields(filer, 2);
    filer->writeString(static_cast<const wchar_t*>(m_htPin));
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbBaseArea::dwgInFields(AcDbDwgFiler* filer)
{
    beginEdit();
    Acad::ErrorStatus es = qenDbMediumObject::dwgInFields(filer);
    if (es != Acad::eOk)
        return es;
    std::int32_t version = 0;
    if ((es = qenDwgRecord::readVersion(filer, kCurrentVersion, version)) != Acad::eOk)
        return es;
    m_version = version;
    // A version 1 record holds the contour in format 1, a later one in format 2. The wrong format
    // would misread the block and what follows it.
    m_flmp.readDwgFields(filer, version == 1 ? 1 : 2);
    std::wstring htPin;
    // Goes through a local string, so a failed read keeps the old HtPin.
    if (filer->readString(htPin) == Acad::eOk)
        m_htPin = htPin.c_str();
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbBaseArea::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    const Acad::ErrorStatus es = qenDbMediumObject::dxfOutFields(filer);
    if (es != Acad::eOk)
        return es;
    return qenDxfRecord::writeHead(filer, kClassName, kCurrentVersion);
}

Acad::ErrorStatus qenDbBaseArea::dxfInFields(AcDbDxfFiler* filer)
{
    beginEdit();
    Acad::ErrorStatus es = qenDbMediumObject::dxfInFields(filer);
    if (es != Acad::eOk)
        return es;
    std::int32_t version = 0;
    // The version is taken over only from a record that was read successfully.
    if ((es = qenDxfRecord::readHead(filer, kClassName, kCurrentVersion, version)) == Acad::eOk)
        m_version = version;
    return es;
}

Acad::ErrorStatus qenDbBaseArea::subTransformBy(const AcGeMatrix3d& xform)
{
    beginEdit();
    m_flmp.transformBy(xform);
    const double scale = xform.scale();
    // Rotations can yield a scale that misses 1 by rounding noise. The tolerance keeps such
    // transformations from slowly changing the unit factor. A real scale of 2 turns a factor of
    // 0.5 into 1.0.
    if (std::fabs(scale - 1.0) > 1e-10)
        setObjZeinh(objZeinh() * scale);
    return Acad::eOk;
}

Acad::ErrorStatus qenDbBaseArea::subGetStretchPoints(AcGePoint3dArray& points) const
{
    assertReadEnabled();
    points.append(m_flmp.getKonturPoints());
    for (const qenFlaecheMitPunkten* hole : m_flmp.getLoecher())
        points.append(hole->getKonturPoints());
    return Acad::eOk;
}

Acad::ErrorStatus qenDbBaseArea::subMoveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset)
{
    beginEdit();
    const AcGeVector3d n = m_flmp.getNormal().normal();
    // Takes the part along the normal out of the offset, so the contour stays planar. With the
    // normal (0, 0, 1), an offset of (3, 2, 5) becomes (3, 2, 0).
    const AcGeVector3d move = offset - n * offset.dotProduct(n);
    for (int k = 0; k < indices.length(); ++k) {
        int index = indices[k];
        if (index < 0)
            continue;
        const int outer = m_flmp.getKonturPoints().length();
        if (index < outer) {
            m_flmp.modifyKonturPoint(-1, index, m_flmp.getKonturPoints()[index] + move, false, AcGeContext::gTol);
            continue;
        }
        // From here on the index counts through the holes. With 4 outer points and holes of 3 and
        // 5 points, index 8 becomes 4, is past the first hole, becomes 1 and names the second
        // point of the second hole.
        index -= outer;
        const auto& holes = m_flmp.getLoecher();
        for (int h = 0; h < holes.length(); ++h) {
            const int count = holes[h]->getKonturPoints().length();
            if (index < count) {
                m_flmp.modifyKonturPoint(h, index, holes[h]->getKonturPoints()[index] + move, false,
                                         AcGeContext::gTol);
                // Without the break, the same index would be compared with the next hole and could
                // move a point there too.
                break;
            }
            // An index beyond the last hole runs out of the loop and moves nothing.
            index -= count;
        }
    }
    return Acad::eOk;
}

Acad::ErrorStatus qenDbBaseArea::subGetGeomExtents(AcDbExtents& extents) const
{
    assertReadEnabled();
    if (extents.minPoint() == AcGePoint3d::kOrigin && extents.maxPoint() == AcGePoint3d::kOrigin)
        extents.set(AcGePoint3d(1, 1, 1), AcGePoint3d(-1, -1, -1));
    const AcGePoint3dArray& points = m_flmp.getKonturPoints();
    // Holes are left out; the box is extended by the outer contour alone.
    for (int i = 0; i < points.length(); ++i)
        extents.addPoint(points[i]);
    return Acad::eOk;
}
