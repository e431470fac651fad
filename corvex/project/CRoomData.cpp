/*
 * Moves a room's data between the members, the variable "RoomData" stored on a drawing object, and
 * the attributes of a room label block. In the stored chain a value is known only by its position,
 * so write and read must keep the same order, and the stored version tells read how many values to
 * expect; versions below 5 go to readOldLayout. For a label, ReadFromBlockRef loads the variable
 * first and lets the attributes override it, while WriteToBlockRef stores the variable and then
 * fills the attributes.
 */
#include "corvex/project/CRoomData.h"

#include "corvex/framework/CorvexModule.h"
#include "halvik/BlockUtils.h"
#include "halvik/QENTARVARS.h"
#include "halvik/RESBUFCLASS.h"

#include <acad/AcDbAttribute.h>
#include <acad/AcDbBlockReference.h>
#include <acad/resbuf.h>
#include <halcore/CTranslationManager.h>
#include <halcore/NumberFormat.h>

namespace {

constexpr const wchar_t* kVariable = L"RoomData";

CString translated(const wchar_t* text)
{
    return CTranslationManager::GetInstance()->GetDataText(CString(text), pCorvexTranslation);
}

// Integer entries are accepted for a real value; an entry of another kind, such as a text, counts
// as 0 and does not stop the reading.
double realOf(const resbuf* rb)
{
    switch (acutResbufKind(rb->restype)) {
    case AcResbufKind::kReal: return rb->resval.rreal;
    case AcResbufKind::kInt16: return rb->resval.rint;
    case AcResbufKind::kInt32: return rb->resval.rlong;
    default: return 0.0;
    }
}

int int16Of(const resbuf* rb)
{
    switch (acutResbufKind(rb->restype)) {
    case AcResbufKind::kReal: return static_cast<int>(rb->resval.rreal);
    case AcResbufKind::kInt16:
    case AcResbufKind::kInt32: return rb->resval.rint;
    default: return 0;
    }
}

std::int32_t int32Of(const resbuf* rb)
{
    switch (acutResbufKind(rb->restype)) {
    case AcResbufKind::kReal: return static_cast<std::int32_t>(rb->resval.rreal);
    case AcResbufKind::kInt16: return rb->resval.rint;
    case AcResbufKind::kInt32: return rb->resval.rlong;
    default: return 0;
    }
}

CString textOf(const resbuf* rb)
{
    return acutResbufKind(rb->restype) == AcResbufKind::kString && rb->resval.rstring ? CString(rb->resval.rstring)
                                                                                      : CString();
}

// A text; a group-300 text longer than 126 characters is kept in segments (as RESBUFCLASS adds
// it), so the following group-300 elements are its further segments. rb is left on its last one.
CString takeText(const resbuf*& rb)
{
    CString text = textOf(rb);
    // Neighbouring group-300 entries are joined without any mark between them, so two separate
    // texts must not follow each other directly in the chain.
    if (rb->restype == 300)
        while (rb->rbnext && rb->rbnext->restype == 300) {
            rb = rb->rbnext;
            text += textOf(rb);
        }
    return text;
}

CString temperatureText(double value)
{
    // Zero stands for "not set" and leaves the attribute blank, so a real 0 degrees is not shown
    // either.
    if (value == 0.0)
        return CString();
    CString text;
    text.Format(L"%s°C", FormatNumber(value, 0, false).GetString());
    return text;
}

CString loadText(double value, const CString& unit)
{
    if (value == 0.0)
        return CString();
    CString text;
    text.Format(L"%s %s", FormatNumber(value, 0, false).GetString(), unit.GetString());
    return text;
}

bool hasAttribute(const AcDbBlockReference* ref, const wchar_t* tag)
{
    CString unused;
    return BlockUtils::GetAttributeVal(ref, tag, unused);
}

}  // namespace

CRoomData::CRoomData() : qeNtarVarsContainer(kCurrentVersion) {}

bool CRoomData::BlockIsRoomLabel(const AcDbObjectId& id)
{
    AcDbBlockReference* ref = nullptr;
    if (acdbOpenObject(ref, id, AcDb::kForRead) != Acad::eOk || ref == nullptr)
        return false;
    const bool label = hasAttribute(ref, L"RNAME");
    ref->close();
    return label;
}

bool CRoomData::NotHeated() const
{
    return m_roomType == 8 || m_roomType == 51;
}

bool CRoomData::ReadFromObject(const AcDbObjectId& id)
{
    QENTARVARS* vars = GetQeNtarVarsPtr();
    return vars && vars->get(kVariable, *this, eVarSaveObject, id);
}

bool CRoomData::WriteToObject(const AcDbObjectId& id) const
{
    QENTARVARS* vars = GetQeNtarVarsPtr();
    return vars && vars->make_set(kVariable, *this, eVarSaveObject, id) > 0;
}

bool CRoomData::ReadFromBlockRef(const AcDbObjectId& id)
{
    AcDbBlockReference* ref = nullptr;
    if (acdbOpenObject(ref, id, AcDb::kForRead) != Acad::eOk || ref == nullptr)
        return false;
    // Comes before the attributes so that they overwrite the stored values. Its failure does not
    // end the method: a label without the variable still supplies its attributes.
    ReadFromObject(id);
    bool found = false;
    // The |= evaluates its right side even when found is already true; with || the first hit would
    // keep the later attributes from being read.
    found |= BlockUtils::GetAttributeVal(ref, L"RNAME", m_roomName);
    found |= BlockUtils::GetAttributeVal(ref, L"RNR", m_roomNumber);
    found |= BlockUtils::GetAttributeVal(ref, L"TI", m_heatingTemperature, false);
    if (BlockUtils::GetAttributeVal(ref, L"TIKUEHL", m_coolingTemperature, false))
        found = true;
    else
        found |= BlockUtils::GetAttributeVal(ref, L"TK", m_coolingTemperature, false);
    BlockUtils::GetAttributeVal(ref, L"APARTNAME", m_apartmentName);
    // The cooling load is read only from a label that has the heating load attribute, and neither
    // of them counts towards found.
    if (BlockUtils::GetAttributeVal(ref, L"RHEATLOAD+", m_heatingLoad, true))
        BlockUtils::GetAttributeVal(ref, L"RCOOLLOAD+", m_coolingLoad, true);
    if (m_storedVersion > 6)
        BlockUtils::GetAttributeVal(ref, L"BUILDINGPART", m_buildingPart);
    ref->close();
    return found;
}

bool CRoomData::WriteToBlockRef(const AcDbObjectId& id) const
{
    AcDbBlockReference* ref = nullptr;
    if (acdbOpenObject(ref, id, AcDb::kForWrite) != Acad::eOk || ref == nullptr)
        return false;
    QENTARVARS* vars = GetQeNtarVarsPtr();
    const int made = vars ? vars->make(kVariable, *this, ref) : 0;
    // A result of 0 is a failure and 1 requires the separate set; after any other result the
    // attributes are written directly.
    if (made == 0 || (made == 1 && !vars->set(kVariable, *this, ref))) {
        ref->close();
        return false;
    }
    BlockUtils::SetAttributeVal(ref, L"RNAME", m_roomName);
    BlockUtils::SetAttributeVal(ref, L"RNR", m_roomNumber);
    BlockUtils::SetAttributeVal(ref, L"TI", temperatureText(m_heatingTemperature));
    const CString cooling = temperatureText(m_coolingTemperature);
    // SetAttributeVal returning false does not tell a missing attribute from a failed write, so
    // hasAttribute decides: TK is filled only on labels without TIKUEHL.
    if (!BlockUtils::SetAttributeVal(ref, L"TIKUEHL", cooling) && !hasAttribute(ref, L"TIKUEHL"))
        BlockUtils::SetAttributeVal(ref, L"TK", cooling);
    BlockUtils::SetAttributeVal(ref, L"APARTNAME", m_apartmentName);
    // The heating load alone picks the unit for both loads, and the numbers are not converted:
    // 1500 is shown in W, 100 or 12 in kW.
    const CString unit = m_heatingLoad > 100.0 ? translated(L"@Watt@W") : translated(L"@Einheit Kilowatt@kW");
    if (BlockUtils::SetAttributeVal(ref, L"RHEATLOAD+", loadText(m_heatingLoad, unit)) ||
        hasAttribute(ref, L"RHEATLOAD+"))
        BlockUtils::SetAttributeVal(ref, L"RCOOLLOAD+", loadText(m_coolingLoad, unit));
    BlockUtils::SetAttributeVal(ref, L"BUILDINGPART", m_buildingPart);
    ref->close();
    return true;
}

// The entries carry no version of their own, so a new value belongs at the end, with a higher
// kCurrentVersion and a matching version test in read. The two group-300 texts are kept apart by
// the loads, and the second is followed by group 1005; side by side, takeText would merge them.
// The chain of && stops at the first entry that fails.
bool CRoomData::write(RESBUFCLASS& chain) const
{
    return chain.Add(40, m_heatingTemperature) == RTNORM && chain.Add(40, m_coolingTemperature) == RTNORM &&
           chain.Add(290, m_storeyHeight ? 1 : 0) == RTNORM &&
           chain.Add(90, static_cast<long>(m_heightOffset)) == RTNORM &&
           chain.Add(290, m_secondFlag ? 1 : 0) == RTNORM && chain.Add(90, m_roomType) == RTNORM &&
           chain.Add(300, m_apartmentName.GetString()) == RTNORM && chain.Add(40, m_heatingLoad) == RTNORM &&
           chain.Add(40, m_coolingLoad) == RTNORM && chain.Add(300, m_buildingPart.GetString()) == RTNORM &&
           chain.Add(1005, m_ifcGuid.GetString()) == RTNORM;
}

bool CRoomData::read(RESBUFCLASS& chain)
{
    const resbuf* rb = chain.GetAct();
    const int v = m_storedVersion;
    if (v < 5)
        return readOldLayout(rb);
    // Each value from the next entry; a chain that ends early ends the reading.
    auto next = [&rb]() {
        // Hands out the entry rb points to and moves rb on, so after a call rb is already one
        // entry ahead of e.
        const resbuf* current = rb;
        if (rb)
            rb = rb->rbnext;
        return current;
    };
    const resbuf* e = nullptr;
    if (!(e = next()))
        return true;
    m_heatingTemperature = realOf(e);
    if (!(e = next()))
        return true;
    m_coolingTemperature = realOf(e);
    if (!(e = next()))
        return true;
    m_storeyHeight = int16Of(e) != 0;
    if (!(e = next()))
        return true;
    m_heightOffset = int32Of(e);
    if (!(e = next()))
        return true;
    m_secondFlag = int16Of(e) != 0;
    if (!(e = next()))
        return true;
    // Stored as a 32-bit group 90 but read through the 16-bit member, so room types have to fit
    // into 16 bits.
    m_roomType = int16Of(e);
    if (!(e = next()))
        return true;
    m_apartmentName = takeText(e);
    // takeText may have moved e over several segments while rb still points behind the first one.
    // Without this line the second segment of a long name would be read as the heating load.
    rb = e->rbnext;
    // The version is tested before next() takes an entry. Loads need version 6, the building part
    // 7 and the GUID 8; members not reached keep the values they had.
    if (v < 6 || !(e = next()))
        return true;
    m_heatingLoad = realOf(e);
    if (!(e = next()))
        return true;
    m_coolingLoad = realOf(e);
    if (v < 7 || !(e = next()))
        return true;
    m_buildingPart = takeText(e);
    rb = e->rbnext;
    if (v < 8 || !(e = next()))
        return true;
    m_ifcGuid = textOf(e);
    return true;
}

bool CRoomData::readOldLayout(const resbuf* rb)
{
    const int v = m_storedVersion;
    // The only failure of the old layout: a chain that is empty or does not start with a real.
    // Ending early after that is accepted, as in read.
    if (!rb || rb->restype != RTREAL)
        return false;
    m_heatingTemperature = rb->resval.rreal;
    rb = rb->rbnext;
    if (!rb)
        return true;
    m_coolingTemperature = realOf(rb);
    // Version 1 ends after the two temperatures; version 2 adds three values, version 3 the room
    // type and version 4 the apartment name.
    if (v < 2)
        return true;
    rb = rb->rbnext;
    if (!rb)
        return true;
    m_storeyHeight = int16Of(rb) != 0;
    rb = rb->rbnext;
    if (!rb)
        return true;
    m_heightOffset = int16Of(rb);
    rb = rb->rbnext;
    if (!rb)
        return true;
    m_secondFlag = int16Of(rb) != 0;
    // The assignment inside the condition runs only when the version has a further entry, and a
    // null result ends the reading.
    if (v < 3 || !(rb = rb->rbnext))
        return true;
    m_roomType = int16Of(rb);
    if (v < 4 || !(rb = rb->rbnext))
        return true;
    m_apartmentName = takeText(rb);
    return true;
}
