/*
 * Keeps the data of a room component, files it through one field table, and ends the extents walk
 * of the record tree: its override measures one of its own two contours instead of opening
 * children. Indexed accessors count from 1. The marker is a separate object known by id, so
 * eraseMarker opens it on its own and leaves this record unchanged.
 */
#include "wexlo/records/WexloRaumbauteilRecord.h"

#include "wexlo/app/WexloModule.h"

#include "corvex/framework/QenRxClassDecorator.h"

#include <acad/AcDbExtents.h>

QEN_RX_DXF_DEFINE_MEMBERS(WexloRaumbauteilRecord, WexloBaseRecord, L"WexloRaumbauteilRecord",
                          wexloRecordAppDescription())

const WexloRecordFields::Table& WexloRaumbauteilRecord::fields()
{
    // Stream order, with later versions at the end: a version 1 or 2 stream supplies the first 12
    // entries, version 3 adds value 5, and version 4 adds value 6 and the flag. The flag is a real
    // bool here, so it is filed through the bool slot and not through the integer one.
    static const WexloRecordFields::Table table{
        WEXLO_FIELD(WexloRaumbauteilRecord, 1, Int8, m_kleinwerte[0]),
        WEXLO_FIELD(WexloRaumbauteilRecord, 1, Int8, m_kleinwerte[1]),
        WEXLO_FIELD(WexloRaumbauteilRecord, 1, Double, m_werte[0]),
        WEXLO_FIELD(WexloRaumbauteilRecord, 1, Double, m_werte[1]),
        WEXLO_FIELD(WexloRaumbauteilRecord, 1, Double, m_werte[2]),
        WEXLO_FIELD(WexloRaumbauteilRecord, 1, Double, m_werte[3]),
        WEXLO_FIELD(WexloRaumbauteilRecord, 1, String, m_text),
        WEXLO_FIELD(WexloRaumbauteilRecord, 1, HardPointer, m_referenzId),
        WEXLO_FIELD(WexloRaumbauteilRecord, 1, HardPointer, m_markerId),
        WEXLO_FIELD(WexloRaumbauteilRecord, 1, Vector3d, m_vektor),
        WEXLO_FIELD(WexloRaumbauteilRecord, 1, Point3dList, m_kontur1),
        WEXLO_FIELD(WexloRaumbauteilRecord, 1, Point3dList, m_kontur2),
        WEXLO_FIELD(WexloRaumbauteilRecord, 3, Double, m_werte[4]),
        WEXLO_FIELD(WexloRaumbauteilRecord, 4, Double, m_werte[5]),
        WEXLO_FIELD(WexloRaumbauteilRecord, 4, Bool, m_flag),
    };
    return table;
}

WexloRaumbauteilRecord::WexloRaumbauteilRecord() : WexloRecordLevel(kRaumbauteil) {}

WexloRaumbauteilRecord::~WexloRaumbauteilRecord() = default;

// Does not enter the set of the base walk. A component listed twice is therefore measured twice,
// which leaves the box the same, since adding equal extents again changes nothing.
bool WexloRaumbauteilRecord::getSubtreeExtents(AcDbExtents& box, bool second) const
{
    assertReadEnabled();
    const AcGePoint3dArray& points = second ? m_kontur2 : m_kontur1;
    // Leaves before box is touched; the base walk ignores this answer and goes on with the next
    // child.
    if (points.isEmpty())
        return false;
    // Starts as the empty box of the default constructor, so the points alone determine it. Points
    // (0,0,0) and (2,3,0) give exactly these two corners, which are then merged into box.
    AcDbExtents contour;
    for (int i = 0; i < points.length(); ++i)
        contour.addPoint(points[i]);
    box.addExt(contour);
    return true;
}

std::int8_t WexloRaumbauteilRecord::getKleinwert(int index) const
{
    assertReadEnabled();
    return index >= 1 && index <= kKleinwerte ? m_kleinwerte[index - 1] : std::int8_t(0);
}

void WexloRaumbauteilRecord::setKleinwert(int index, std::int8_t value)
{
    // A wrong index returns before write access is asserted, so the record is not marked as
    // modified.
    if (index < 1 || index > kKleinwerte)
        return;
    assertWriteEnabled();
    m_kleinwerte[index - 1] = value;
}

double WexloRaumbauteilRecord::getWert(int index) const
{
    assertReadEnabled();
    return index >= 1 && index <= kWerte ? m_werte[index - 1] : 0.0;
}

void WexloRaumbauteilRecord::setWert(int index, double value)
{
    if (index < 1 || index > kWerte)
        return;
    assertWriteEnabled();
    m_werte[index - 1] = value;
}

CString WexloRaumbauteilRecord::getText() const
{
    assertReadEnabled();
    return m_text;
}

void WexloRaumbauteilRecord::setText(const CString& text)
{
    assertWriteEnabled();
    m_text = text;
}

AcDbObjectId WexloRaumbauteilRecord::getReferenzId() const
{
    assertReadEnabled();
    return m_referenzId;
}

void WexloRaumbauteilRecord::setReferenzId(AcDbObjectId id)
{
    assertWriteEnabled();
    m_referenzId = id;
}

AcDbObjectId WexloRaumbauteilRecord::getMarkerId() const
{
    assertReadEnabled();
    return m_markerId;
}

void WexloRaumbauteilRecord::setMarkerId(AcDbObjectId id)
{
    assertWriteEnabled();
    m_markerId = id;
}

AcGeVector3d WexloRaumbauteilRecord::getVektor() const
{
    assertReadEnabled();
    return m_vektor;
}

void WexloRaumbauteilRecord::setVektor(const AcGeVector3d& vector)
{
    assertWriteEnabled();
    m_vektor = vector;
}

bool WexloRaumbauteilRecord::getFlag() const
{
    assertReadEnabled();
    return m_flag;
}

void WexloRaumbauteilRecord::setFlag(bool flag)
{
    assertWriteEnabled();
    m_flag = flag;
}

int WexloRaumbauteilRecord::getKonturPoints(AcGePoint3dArray& points, bool second) const
{
    assertReadEnabled();
    // The same switch as in getSubtreeExtents and setKonturPoints: true selects the second contour
    // in all three.
    points = second ? m_kontur2 : m_kontur1;
    return points.length();
}

void WexloRaumbauteilRecord::setKonturPoints(const AcGePoint3dArray& points, bool second)
{
    assertWriteEnabled();
    (second ? m_kontur2 : m_kontur1) = points;
}

// Read access to this record is enough, because only the marker changes. m_markerId keeps the id
// afterwards; a second call then answers false, since an erased object does not open by default.
bool WexloRaumbauteilRecord::eraseMarker()
{
    assertReadEnabled();
    AcDbObject* marker = nullptr;
    if (acdbOpenObject(marker, m_markerId, AcDb::kForWrite) != Acad::eOk)
        return false;
    // The result is kept because the marker has to be closed whether or not the erase succeeded,
    // and its pointer must not be used after that.
    const Acad::ErrorStatus es = marker->erase();
    marker->close();
    return es == Acad::eOk;
}
