/*
 * Holds a contour with holes in m_flmp and, beside it, one height per contour point in m_heights.
 * Edits that add or drop points go to the contour first and then adjust the height list, so that
 * an index means the same point in both. Heights are multiplied by objZeinh when a roof point is
 * asked for, and the same factor turns the area into square metres for the summary and the room
 * attributes. The DWG reader fills in what older record versions lack, partly from a drawing
 * variable. Grips, stretching and object snaps work on the contour points without their heights.
 */
#include "corvex/annotation/qenDbContourArea.h"

#include "corvex/annotation/QenDesc.h"
#include "corvex/attributes/qenCadAttDef.h"
#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/CorvexUiWrapper.h"
#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDwgRecord.h"
#include "corvex/framework/qenDxfRecord.h"
#include "corvex/project/CRoomData.h"
#include "halvik/QENTARVARS.h"
#include "halvik/qenDbIdUtil.h"

#include <halcore/qenUnits.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcGeLineSeg3d.h>
#include <acad/AcGeMatrix3d.h>
#include <halcore/CTranslationManager.h>
#include <halcore/StringFormat.h>

#include <algorithm>
#include <cmath>
#include <numbers>

QEN_RX_DXF_DEFINE_MEMBERS(qenDbContourArea, qenDbBaseObject, L"QENDBCONTOURAREA", L"QENTAR_PLUV_DESCR")
QEN_RX_DECLARE_CLASS(qenDbContourArea, qenDbBaseObject, hCorvexInstance);

namespace {

constexpr const wchar_t* kClassName = L"qenDbContourArea";
constexpr const wchar_t* kRoomLabelVariable = L"RoomLabel";
// Marks "no reference point" inside an ordinary point member, so a real reference point at this
// position would count as not set. Code that uses m_refPoint as geometry has to ask hasRefPoint
// first.
const AcGePoint3d kNoRefPoint(-1.0, -1.0, -1.0);

// Units of the room attributes.
constexpr std::int32_t kUnitTemperature = eUnitDegC;
constexpr std::int32_t kUnitArea = eUnitM2;

CString translate(const wchar_t* text)
{
    return CTranslationManager::GetInstance()->GetDataText(CString(text), pCorvexTranslation);
}

qenCadAttDef roomDefinition(const wchar_t* key, const CString& value, std::int32_t unit, bool readOnly)
{
    return qenCadAttDef(CString(key), value, unit, readOnly, !readOnly, eQenCadAttBuiltIn, 0, false, CString(),
                        false);
}

}  // namespace

qenDbContourArea::qenDbContourArea() = default;

qenDbContourArea::~qenDbContourArea() = default;

// ---- editing ----

int qenDbContourArea::insertedIndex(const AcGePoint3dArray& before, const AcGePoint3dArray& after,
                                    const AcGePoint3d& point)
{
    // Anything but growth by exactly one point answers -1, and the caller then leaves the heights
    // alone. This covers a point that landed in a hole.
    if (after.length() != before.length() + 1)
        return -1;
    // Finds the first place where the lists differ: from (A, B, C) to (A, B, X, C) it stops at 2.
    // From (A, B) to (A, A, B) with the new point A it stops at 1, and the second loop steps back
    // to 0. A point added at the end gives the old length.
    int k = 0;
    while (k < before.length() && before[k] == after[k])
        ++k;
    // Next to an equal point the first of the two is taken for the new one.
    while (k > 0 && after[k - 1] == point)
        --k;
    return k;
}

void qenDbContourArea::addHole(const AcGePoint3dArray& points)
{
    assertWriteEnabled();
    // Heights exist for contour points only, so a new hole needs no entry in m_heights.
    m_flmp.addLoch(points);
}

bool qenDbContourArea::insertContourPoint(int index, const AcGePoint3d& point)
{
    assertWriteEnabled();
    const int count = m_flmp.getKonturPoints().length();
    // The contour answers true for indexes it does not act on: only a new point brings a height.
    if (m_flmp.insertKonturPointAt(index, point) && m_flmp.getKonturPoints().length() == count + 1 &&
        static_cast<std::size_t>(index) <= m_heights.size())
        m_heights.insert(m_heights.begin() + index, 0.0);
    return true;
}

bool qenDbContourArea::insertPointOnContour(const AcGePoint3d& point)
{
    assertWriteEnabled();
    // This has to be a copy, since the insertion changes the contour's own list and insertedIndex
    // compares the two states.
    const AcGePoint3dArray before = m_flmp.getKonturPoints();
    if (m_flmp.insertPointOnKontur(point)) {
        // The point may have gone into a hole.
        const int at = insertedIndex(before, m_flmp.getKonturPoints(), point);
        if (at >= 0 && static_cast<std::size_t>(at) <= m_heights.size())
            m_heights.insert(m_heights.begin() + at, 0.0);
    }
    return true;
}

bool qenDbContourArea::modifyContourPoint(int index, const AcGePoint3d& point, bool keepValid)
{
    assertWriteEnabled();
    return m_flmp.modifyKonturPoint(index, point, keepValid, AcGeContext::gTol);
}

void qenDbContourArea::modifyHeight(int index, double height)
{
    assertWriteEnabled();
    // An index outside the list is ignored without a message, matching getPointHeight, which
    // answers 0 for it.
    if (index >= 0 && static_cast<std::size_t>(index) < m_heights.size())
        m_heights[static_cast<std::size_t>(index)] = height;
}

void qenDbContourArea::purgeContourPoints()
{
    assertWriteEnabled();
    const AcGePoint3dArray before = m_flmp.getKonturPoints();
    // The factor is drawing units per millimetre, so points within 1 mm count as equal whatever
    // the drawing unit is: 0.001 in a drawing in metres. The vector tolerance is one degree in
    // radians, about 0.0175.
    AcGeTol tol;
    tol.setEqualPoint(objZeinh());
    tol.setEqualVector(std::numbers::pi / 180.0);
    m_flmp.cleanObsoleteKonturKanten(tol);
    // The clean-up only drops points (and may move one between collinear edges): walk both lists
    // in order so that each remaining point keeps the height of the point it was.
    const AcGePoint3dArray& after = m_flmp.getKonturPoints();
    std::vector<double> heights;
    heights.reserve(static_cast<std::size_t>(after.length()));
    // First old point not yet used up. If (A, B, C, D) with heights 0, 1, 2, 3 shrinks to (A, C,
    // D), the search for C passes B and takes index 2, then D takes index 3, which gives the
    // heights 0, 2, 3.
    int from = 0;
    for (int k = 0; k < after.length(); ++k) {
        int j = from;
        while (j < before.length() && !before[j].isEqualTo(after[k], tol))
            ++j;
        if (j == before.length())
            j = from;  // a moved point takes the place of the next one
        // When the old points are used up, j equals their number and the new point gets 0. The old
        // heights are read through getPointHeight, so m_heights must stay unchanged until the new
        // list is complete.
        heights.push_back(j < before.length() ? getPointHeight(j) : 0.0);
        // Moving past the matched point keeps the order and stops two equal points from taking the
        // same height.
        from = j + 1;
    }
    m_heights = std::move(heights);
}

bool qenDbContourArea::removeContourPoint(int index)
{
    assertWriteEnabled();
    const int count = m_flmp.getKonturPoints().length();
    if (m_flmp.removeKonturPointAt(index) && m_flmp.getKonturPoints().length() == count - 1 &&
        static_cast<std::size_t>(index) < m_heights.size())
        m_heights.erase(m_heights.begin() + index);
    return true;
}

bool qenDbContourArea::setContour(const AcGePoint3dArray& points)
{
    assertWriteEnabled();
    m_flmp.setKontur(points);
    // The size comes from the contour after it has taken the points, not from the argument, so the
    // lists agree even if the contour stores a different number. Earlier heights are lost.
    m_heights.assign(static_cast<std::size_t>(m_flmp.getKonturPoints().length()), 0.0);
    return true;
}

void qenDbContourArea::setHeight(double height)
{
    assertWriteEnabled();
    // Overwrites the existing entries only. Without a contour the list is empty and the value is
    // not kept for points added later, which start at 0.
    std::fill(m_heights.begin(), m_heights.end(), height);
}

void qenDbContourArea::setLabelId(const AcDbObjectId& labelId)
{
    assertWriteEnabled();
    m_labelId = labelId;
}

void qenDbContourArea::setRefPoint(const AcGePoint3d& point)
{
    assertWriteEnabled();
    m_refPoint = point;
}

void qenDbContourArea::setType(EType type)
{
    assertWriteEnabled();
    m_type = type;
}

// ---- queries ----

qenDbContourArea::EType qenDbContourArea::getType() const
{
    assertReadEnabled();
    return m_type;
}

const qenFlaecheMitPunkten& qenDbContourArea::getFlMp() const
{
    assertReadEnabled();
    return m_flmp;
}

const std::vector<double>& qenDbContourArea::getHeights() const
{
    assertReadEnabled();
    return m_heights;
}

double qenDbContourArea::getPointHeight(int index) const
{
    assertReadEnabled();
    if (index < 0 || static_cast<std::size_t>(index) >= m_heights.size())
        return 0.0;
    return m_heights[static_cast<std::size_t>(index)];
}

AcGePoint3d qenDbContourArea::getRoofPoint(int index) const
{
    assertReadEnabled();
    AcGePoint3d point = m_flmp.getKonturPoint(index);
    // The height of the point the contour answered: a negative index is the last, the count the
    // first.
    const int count = m_flmp.getKonturPoints().length();
    // With 4 points, index -1 reads the height of point 3 and index 4 that of point 0.
    const int own = index < 0 ? count - 1 : index == count ? 0 : index;
    // Heights are kept in millimetres and converted here: 2500 in a drawing in metres, with the
    // factor 0.001, raises the point by 2.5.
    point.z += getPointHeight(own) * objZeinh();
    return point;
}

bool qenDbContourArea::hasRefPoint() const
{
    assertReadEnabled();
    // Compares within the global tolerance, so a marker that has picked up tiny rounding
    // differences still reads as not set.
    return !m_refPoint.isEqualTo(kNoRefPoint, AcGeContext::gTol);
}

AcGePoint3d qenDbContourArea::getRefPoint() const
{
    assertReadEnabled();
    return m_refPoint;
}

AcDbObjectId qenDbContourArea::getLabelId() const
{
    assertReadEnabled();
    return m_labelId;
}

int qenDbContourArea::version() const
{
    assertReadEnabled();
    return m_version;
}

int qenDbContourArea::CurrentVersion() const { return kCurrentVersion; }
int qenDbContourArea::BirthVersion() const { return kCurrentVersion; }

CString qenDbContourArea::getName() const
{
    assertReadEnabled();
    switch (m_type) {
    case eStoreyOutline:
        return translate(L"Geschossumriss");
    case eRoomContour:
        return translate(L"Raumkontur");
    case eShaft:
        return translate(L"Schacht");
    case eRoofArea:
        return translate(L"Dachfläche");
    // Catches eTypeNone and also unknown numbers, since dwgInFields casts the stored integer to
    // the type without a range check.
    default:
        return CString();
    }
}

double qenDbContourArea::netArea() const
{
    // Drawing units squared to m²: the factor is drawing units per millimetre.
    const double factor = objZeinh();
    // In a drawing in millimetres the factor is 1 and 20,000,000 square units give 20 m². In
    // metres the factor is 0.001, the divisor becomes 1 and 20 square units give 20 m².
    return m_flmp.getArea(true) / (factor * factor * 1000000.0);
}

void qenDbContourArea::summaryInfo(QenDesc* desc) const
{
    assertReadEnabled();
    qenDbBaseObject::summaryInfo(desc);
    if (desc == nullptr)
        return;
    desc->streamDouble(translate(L"Fläche (m²)"), netArea(), 2);
    AcDbExtents extents;
    // Without extents the level is reported as 0. Otherwise the lowest Z is converted to metres:
    // 2800 with the factor 1 gives 2.8.
    const double lowest = m_flmp.getGeomExtents(extents) ? extents.minPoint().z : 0.0;
    desc->streamDouble(translate(L"Höhenlage(m)"), lowest / (objZeinh() * 1000.0), 10);
}

int qenDbContourArea::getCadAttDefs(std::vector<qenCadAttDef>& definitions) const
{
    qenDbBaseObject::getCadAttDefs(definitions);
    // The base class's definitions are already in the list at this point, so other types keep
    // those even though the answer is 0.
    if (m_type != eRoomContour)
        return 0;
    CRoomData room;
    // The room values come from the label block. If it cannot be read, the room adds no
    // definitions, not even the net area, which does not depend on the label, yet the answer is
    // still 1.
    if (!room.ReadFromBlockRef(m_labelId))
        return 1;
    definitions.push_back(roomDefinition(L"QEN_ROOM_NAME", room.m_roomName, qenCadAttDef::kUnitText, false));
    definitions.push_back(roomDefinition(L"QEN_ROOM_NUMBER", room.m_roomNumber, qenCadAttDef::kUnitText, false));
    definitions.push_back(
        roomDefinition(L"QEN_APARTMENT_NAME", room.m_apartmentName, qenCadAttDef::kUnitText, false));
    definitions.push_back(roomDefinition(L"QEN_BUILDING_PART", room.m_buildingPart, qenCadAttDef::kUnitText, false));
    definitions.push_back(roomDefinition(L"QEN_BA_ROOM_TYPE", sformat(L"%i", room.m_roomType),
                                         qenCadAttDef::kUnitWholeNumber, false));
    definitions.push_back(roomDefinition(L"QEN_HT_ROOM_TEMPERATURE", sformat(L"%.1f", room.m_heatingTemperature),
                                         kUnitTemperature, false));
    definitions.push_back(roomDefinition(L"QEN_CO_ROOM_TEMPERATURE", sformat(L"%.1f", room.m_coolingTemperature),
                                         kUnitTemperature, false));
    // Read-only because it is calculated from the contour, while the entries above come from the
    // label.
    definitions.push_back(roomDefinition(L"QEN_ROOM_NET_AREA", sformat(L"%.5f", netArea()), kUnitArea, true));
    return 1;
}

// ---- filing ----

Acad::ErrorStatus qenDbContourArea::audit(AcDbAuditInfo* auditInfo) { return qenDbBaseObject::audit(auditInfo); }

Acad::ErrorStatus qenDbContourArea::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    const Acad::ErrorStatus es = qenDbBaseObject::dwgOutFields(filer);
    if (es != Acad::eOk)
        return es;
    // The order from here on is version, contour, flag, heights, type, reference point, label.
    // dwgInFields reads by position, so a change needs a new version number and a matching branch
    // there.
    filer->writeInt32(kCurrentVersion);
    if (!m_flmp.writeDwgFields(filer, 2))
        return filer->filerStatus();
    // The reader uses this flag only for records below version 3, to choose the type. It is still
    // written because the reader expects a bool here in every version.
    filer->writeBool(true);
    // No count is stored, since the reader takes it from the contour. Going through getPointHeight
    // writes exactly one double per contour point, with 0 where the list is shorter.
    for (int i = 0; i < m_flmp.getKonturPoints().length(); ++i)
        filer->writeDouble(getPointHeight(i));
    filer->writeInt32(m_type);
    filer->writePoint3d(m_refPoint);
    filer->writeSoftPointerId(m_labelId);
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbContourArea::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = qenDbBaseObject::dwgInFields(filer);
    if (es != Acad::eOk)
        return es;
    std::int32_t version = 0;
    if ((es = qenDwgRecord::readVersion(filer, kCurrentVersion, version)) != Acad::eOk) {
        // The version that was read is kept even when the object is to become a proxy, so
        // version() can still report it.
        if (es == Acad::eMakeMeProxy)
            m_version = version;
        return es;
    }
    m_version = version;
    m_flmp.readDwgFields(filer, 2);
    bool flag = false;
    if ((es = filer->readBool(&flag)) != Acad::eOk)
        return es;
    // The contour must have been read by now, because its point count decides how many heights
    // follow. In version 1 records none follow and the zeros remain.
    const int count = m_flmp.getKonturPoints().length();
    m_heights.assign(static_cast<std::size_t>(count), 0.0);
    if (version >= 2) {
        for (double& height : m_heights)
            if ((es = filer->readDouble(&height)) != Acad::eOk)
                return es;
    }
    // Reset before the version check, because records below version 3 store neither value and the
    // object may hold old ones from before the read.
    m_refPoint = kNoRefPoint;
    m_labelId = AcDbObjectId::kNull;
    if (version >= 3) {
        std::int32_t type = 0;
        if ((es = filer->readInt32(&type)) != Acad::eOk || (es = filer->readPoint3d(&m_refPoint)) != Acad::eOk)
            return es;
        m_type = static_cast<EType>(type);
        AcDbSoftPointerId label;
        if ((es = filer->readSoftPointerId(&label)) != Acad::eOk)
            return es;
        m_labelId = label;
    } else {
        // Older records know only the flag: true becomes an area without type, false a storey
        // outline. The label is then looked up in the drawing variable.
        m_type = flag ? eTypeNone : eStoreyOutline;
        readLabelFromVariable();
    }
    return filer->filerStatus();
}

void qenDbContourArea::readLabelFromVariable()
{
    QENTARVARS* vars = GetQeNtarVarsPtr();
    // The variable holds the label's handle as text. When it is missing the method leaves
    // m_labelId as it is, which is null because dwgInFields has just cleared it.
    CString handle;
    if (vars == nullptr || !vars->get(kRoomLabelVariable, handle, this))
        return;
    // The label lies in the drawing of the area (the working drawing for an area of none).
    AcDbDatabase* db = database();
    if (db == nullptr)
        db = acdbHostApplicationServices()->workingDatabase();
    m_labelId = objIdFromHandleString(handle, db, nullptr, false);
}

Acad::ErrorStatus qenDbContourArea::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    return qenDxfRecord::writeLevel(
        filer, [this](AcDbDxfFiler* f) { return qenDbBaseObject::dxfOutFields(f); }, kClassName, kCurrentVersion);
}

Acad::ErrorStatus qenDbContourArea::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    std::int32_t version = 0;
    const Acad::ErrorStatus es = qenDxfRecord::readLevel(
        filer, [this](AcDbDxfFiler* f) { return qenDbBaseObject::dxfInFields(f); }, kClassName, kCurrentVersion,
        version);
    // The member changes only after a successful read, so a failed one leaves the earlier version
    // in place.
    if (es == Acad::eOk)
        m_version = version;
    return es;
}

// ---- geometry ----

Acad::ErrorStatus qenDbContourArea::subTransformBy(const AcGeMatrix3d& xform)
{
    assertWriteEnabled();
    const bool withRefPoint = hasRefPoint();
    m_flmp.transformBy(xform);
    const double scale = xform.scale();
    // The unit factor has to follow a scaling, or areas in square metres and roof heights would
    // change. Scaling a drawing in millimetres by 0.001 takes the factor from 1 to 0.001, and 20
    // m² stays 20 m². The threshold keeps rounding noise from pure moves and rotations out of the
    // factor.
    if (std::fabs(scale - 1.0) > 1e-10)
        setObjZeinh(objZeinh() * scale);
    // The "not set" marker must not be transformed, since after a move it would read as a real
    // reference point.
    if (withRefPoint)
        m_refPoint.transformBy(xform);
    return Acad::eOk;
}

Acad::ErrorStatus qenDbContourArea::subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& /*osnapModes*/,
                                                     AcDbIntArray& /*geomIds*/) const
{
    // Grips and stretch points are the same list in contour order, so a grip index is also a
    // contour index.
    return subGetStretchPoints(gripPoints);
}

Acad::ErrorStatus qenDbContourArea::subGetStretchPoints(AcGePoint3dArray& stretchPoints) const
{
    assertReadEnabled();
    stretchPoints.append(m_flmp.getKonturPoints());
    return Acad::eOk;
}

Acad::ErrorStatus qenDbContourArea::subMoveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset)
{
    assertWriteEnabled();
    const AcGeVector3d normal = m_flmp.getNormal().normal();
    // Removes the part of the offset along the normal so that the points stay in the area's plane.
    // With the normal (0,0,1), an offset of (3,4,5) becomes (3,4,0). The normal is taken once
    // before the loop, so every point gets the same move.
    const AcGeVector3d move = offset - normal * offset.dotProduct(normal);
    for (int k = 0; k < indices.length(); ++k) {
        const int index = indices[k];
        const AcGePoint3dArray& points = m_flmp.getKonturPoints();
        if (index < 0 || index >= points.length())
            continue;
        m_flmp.modifyKonturPoint(index, points[index] + move, false, AcGeContext::gTol);
    }
    return Acad::eOk;
}

Acad::ErrorStatus qenDbContourArea::subGetGeomExtents(AcDbExtents& extents) const
{
    assertReadEnabled();
    extents = AcDbExtents();
    const AcGePoint3dArray& points = m_flmp.getKonturPoints();
    for (int i = 0; i < points.length(); ++i)
        extents.addPoint(points[i]);
    // Without this check the marker would stretch the box to (-1,-1,-1).
    if (hasRefPoint())
        extents.addPoint(m_refPoint);
    return Acad::eOk;
}

Acad::ErrorStatus qenDbContourArea::subGetOsnapPoints(AcDb::OsnapMode osnapMode, AcGsMarker /*gsSelectionMark*/,
                                                      const AcGePoint3d& pickPoint, const AcGePoint3d& /*lastPoint*/,
                                                      const AcGeMatrix3d& /*viewXform*/,
                                                      AcGePoint3dArray& snapPoints, AcDbIntArray& /*geomIds*/) const
{
    assertReadEnabled();
    const AcGePoint3dArray& points = m_flmp.getKonturPoints();
    const int n = points.length();
    switch (osnapMode) {
    case AcDb::kOsModeEnd:
        snapPoints.append(points);
        if (hasRefPoint())
            snapPoints.append(m_refPoint);
        return Acad::eOk;
    case AcDb::kOsModeMid:
        // The modulo closes the contour: with 4 points, the last midpoint lies between point 3 and
        // point 0. With no points the loop does not run, so there is no division by zero.
        for (int i = 0; i < n; ++i)
            snapPoints.append(points[i] + (points[(i + 1) % n] - points[i]) * 0.5);
        return Acad::eOk;
    case AcDb::kOsModeNear: {
        AcGePoint3d onPlane;
        // The caller's array may already hold points, and then a miss here is not reported as an
        // error.
        if (!m_flmp.getPointInFlaeche(onPlane, pickPoint, CorvexUiWrapper::getViewDir(), false))
            return snapPoints.isEmpty() ? Acad::eInvalidInput : Acad::eOk;
        for (const AcGeLineSeg3d& edge : m_flmp.getKonturKanten()) {
            const AcGeVector3d along = edge.endPoint() - edge.startPoint();
            const double length2 = along.lengthSqrd();
            // Coinciding end points would lead to a division by zero in the next step.
            if (length2 <= 0.0)
                continue;
            // The nearest point of the edge's line, kept when it lies on the edge.
            const double t = (onPlane - edge.startPoint()).dotProduct(along) / length2;
            // For an edge from (0,0) to (10,0) and the point (4,3), t is 40/100 = 0.4 and the
            // nearest point is (4,0). For (12,3), t is 1.2 and (12,0) lies off the edge, so it is
            // dropped rather than moved to the end point.
            const AcGePoint3d nearest = edge.startPoint() + along * t;
            if (edge.isOn(nearest, AcGeContext::gTol))
                snapPoints.append(nearest);
        }
        return snapPoints.isEmpty() ? Acad::eInvalidInput : Acad::eOk;
    }
    default:
        return Acad::eNotApplicable;
    }
}
