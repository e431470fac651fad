/*
 * Keeps a room's values, points, text, object id and contour, and lists them in one table that
 * drives DWG reading and writing. Values and points are reached by indexes counted from 1; a
 * getter answers a neutral value for an index out of range and a setter ignores it before
 * asserting write access.
 */
#include "wexlo/records/WexloRaumRecord.h"

#include "wexlo/app/WexloModule.h"

#include "corvex/framework/QenRxClassDecorator.h"

QEN_RX_DXF_DEFINE_MEMBERS(WexloRaumRecord, WexloBaseRecord, L"WexloRaumRecord", wexloRecordAppDescription())

const WexloRecordFields::Table& WexloRaumRecord::fields()
{
    // Order here is the order in the stream, not that of the arrays: value 8 lies between points 2
    // and 3. Entries may not be moved, and a new one belongs at the end with a higher version. A
    // version 4 stream supplies the first 15 of the 19 entries; the object id, values 11 and 12
    // and the contour stay as they are.
    static const WexloRecordFields::Table table{
        WEXLO_FIELD(WexloRaumRecord, 1, Double, m_werte[0]),
        WEXLO_FIELD(WexloRaumRecord, 1, Double, m_werte[1]),
        WEXLO_FIELD(WexloRaumRecord, 1, Double, m_werte[2]),
        WEXLO_FIELD(WexloRaumRecord, 1, Double, m_werte[3]),
        WEXLO_FIELD(WexloRaumRecord, 1, Double, m_werte[4]),
        WEXLO_FIELD(WexloRaumRecord, 1, Double, m_werte[5]),
        WEXLO_FIELD(WexloRaumRecord, 1, Double, m_werte[6]),
        WEXLO_FIELD(WexloRaumRecord, 1, Point2d, m_punkte[0]),
        WEXLO_FIELD(WexloRaumRecord, 1, Point2d, m_punkte[1]),
        WEXLO_FIELD(WexloRaumRecord, 1, Double, m_werte[7]),
        WEXLO_FIELD(WexloRaumRecord, 1, Point2d, m_punkte[2]),
        WEXLO_FIELD(WexloRaumRecord, 1, Point2d, m_punkte[3]),
        WEXLO_FIELD(WexloRaumRecord, 3, Double, m_werte[8]),
        WEXLO_FIELD(WexloRaumRecord, 3, Double, m_werte[9]),
        WEXLO_FIELD(WexloRaumRecord, 4, String, m_text),
        WEXLO_FIELD(WexloRaumRecord, 5, HardPointer, m_objectId),
        WEXLO_FIELD(WexloRaumRecord, 6, Double, m_werte[10]),
        WEXLO_FIELD(WexloRaumRecord, 6, Double, m_werte[11]),
        WEXLO_FIELD(WexloRaumRecord, 7, Area, m_kontur),
    };
    return table;
}

WexloRaumRecord::WexloRaumRecord() : WexloRecordLevel(kRaum) {}

WexloRaumRecord::~WexloRaumRecord() = default;

double WexloRaumRecord::getWert(int index) const
{
    assertReadEnabled();
    return index >= 1 && index <= kWerte ? m_werte[index - 1] : 0.0;
}

void WexloRaumRecord::setWert(int index, double value)
{
    if (index < 1 || index > kWerte)
        return;
    assertWriteEnabled();
    m_werte[index - 1] = value;
}

AcGePoint2d WexloRaumRecord::getPunkt(int index) const
{
    assertReadEnabled();
    return index >= 1 && index <= kPunkte ? m_punkte[index - 1] : AcGePoint2d();
}

void WexloRaumRecord::setPunkt(int index, const AcGePoint2d& point)
{
    if (index < 1 || index > kPunkte)
        return;
    assertWriteEnabled();
    m_punkte[index - 1] = point;
}

CString WexloRaumRecord::getText() const
{
    assertReadEnabled();
    return m_text;
}

void WexloRaumRecord::setText(const CString& text)
{
    assertWriteEnabled();
    m_text = text;
}

// Answers the filed reference, not the record's own id, which objectId() gives.
AcDbObjectId WexloRaumRecord::getObjectId() const
{
    assertReadEnabled();
    return m_objectId;
}

void WexloRaumRecord::setObjectId(AcDbObjectId id)
{
    assertWriteEnabled();
    m_objectId = id;
}

// Hands out a reference into the record, so it must not be used once the record is gone, and it
// shows later changes by setKontur.
const qenFlaecheMitPunkten& WexloRaumRecord::getKontur() const
{
    assertReadEnabled();
    return m_kontur;
}

void WexloRaumRecord::setKontur(const qenFlaecheMitPunkten& contour)
{
    assertWriteEnabled();
    m_kontur.set(contour);
}
