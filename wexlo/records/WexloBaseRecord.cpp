/*
 * Files, reads back and edits one node of the record tree, whose links to parent and children are
 * held as ids. dwgOutLevel and dwgInLevel extend the DWG functions for a derived class: the base
 * part goes first, then the level's version and table fields, so writing and reading must keep the
 * same order. DXF takes the same path through qenDxfRecord, but hands over only a class name and a
 * version. getSubtreeExtents opens the children one after another and descends, with a per-thread
 * set that stops it at records already met.
 */
#include "wexlo/records/WexloBaseRecord.h"

#include "wexlo/app/WexloModule.h"

#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDxfRecord.h"

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>
#include <acad/AcDbExtents.h>

#include <string>
#include <unordered_set>

QEN_RX_DXF_DEFINE_MEMBERS(WexloBaseRecord, AcDbObject, L"WexloBaseRecord", wexloRecordAppDescription())

namespace {

// Subclass marker of this level in DXF; reading requires it, so a changed name makes data written
// earlier unreadable.
constexpr const wchar_t* kClassName = L"WexloBaseRecord";

// The records of the extents walk in progress on this thread (null outside a walk).
thread_local std::unordered_set<AcDbObjectId>* tExtentsWalk = nullptr;

// One level of an extents walk: the outermost level owns the set of records met.
class ExtentsWalk {
public:
    // The pointer is tested before it is set, so only the first walk object on the thread becomes
    // the owner; nested ones find it set and share the owner's set.
    ExtentsWalk() : m_outer(tExtentsWalk == nullptr)
    {
        if (m_outer)
            tExtentsWalk = &m_met;
    }
    // Runs on each return path of getSubtreeExtents. Only the owner resets the pointer, otherwise
    // the first child to finish would end the walk for its siblings.
    ~ExtentsWalk()
    {
        if (m_outer)
            tExtentsWalk = nullptr;
    }
    // A copy of the owner would also reset the pointer, while tExtentsWalk still refers to the
    // original's m_met.
    ExtentsWalk(const ExtentsWalk&) = delete;
    ExtentsWalk& operator=(const ExtentsWalk&) = delete;

    // False when the record was met before in this walk.
    bool enter(AcDbObjectId id) { return id.isNull() || tExtentsWalk->insert(id).second; }

private:
    bool m_outer;
    // Filled only in the owner; in nested levels it stays empty.
    std::unordered_set<AcDbObjectId> m_met;
};

}  // namespace

WexloBaseRecord::WexloBaseRecord() = default;

WexloBaseRecord::WexloBaseRecord(Kind kind) : m_kind(kind) {}

WexloBaseRecord::~WexloBaseRecord() = default;

int WexloBaseRecord::CurrentVersion() const { return kCurrentVersion; }
int WexloBaseRecord::BirthVersion() const { return kCurrentVersion; }

// Example: A has child B and B lists A again. A and B enter the set, the second visit to A finds
// its id there and returns true at once, so the recursion ends. The same rule makes a record
// reachable by two paths count once.
bool WexloBaseRecord::getSubtreeExtents(AcDbExtents& box, bool second) const
{
    assertReadEnabled();
    ExtentsWalk walk;
    if (!walk.enter(objectId()))
        return true;
    // Tests for corners exactly at the origin, and does so before any child is opened, so the unit
    // box stays in the result even when no child opens.
    if (box.minPoint() == AcGePoint3d::kOrigin && box.maxPoint() == AcGePoint3d::kOrigin)
        box.set(AcGePoint3d(-1, -1, -1), AcGePoint3d(1, 1, 1));
    // The children collect into a separate box whose corners start away from the origin, so the
    // origin test above does not fire when the first child receives it.
    AcDbExtents work(AcGePoint3d(1, 1, 1), AcGePoint3d(-1, -1, -1));
    for (int i = 0; i < m_childIds.length(); ++i) {
        WexloBaseRecord* child = nullptr;
        // An id that does not open as a record is skipped and the walk goes on with its siblings.
        if (acdbOpenObject(child, m_childIds[i], AcDb::kForRead) != Acad::eOk)
            continue;
        // The child's answer is ignored: a component with an empty contour answers false, yet this
        // level still answers true.
        child->getSubtreeExtents(work, second);
        child->close();
    }
    box.addExt(work);
    return true;
}

Acad::ErrorStatus WexloBaseRecord::audit(AcDbAuditInfo* /*auditInfo*/) { return Acad::eOk; }

Acad::ErrorStatus WexloBaseRecord::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer);
    if (es != Acad::eOk)
        return es;
    // Writes the class's current version, not m_version: a record read as version 1 is written as
    // version 2, while getVersion goes on answering 1 until the next read.
    filer->writeInt32(kCurrentVersion);
    filer->writeInt8(static_cast<std::int8_t>(m_kind));
    filer->writeString(m_number.str());
    filer->writeString(m_name.str());
    // Parent and children are filed as hard pointers, which keep their targets from being purged
    // but do not own them.
    filer->writeHardPointerId(m_parentId);
    filer->writeInt32(m_childIds.length());
    for (int i = 0; i < m_childIds.length(); ++i)
        filer->writeHardPointerId(m_childIds[i]);
    // The results of the single writes are not looked at; the filer's own status at the end is the
    // answer.
    return filer->filerStatus();
}

Acad::ErrorStatus WexloBaseRecord::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    // The loop below appends, so reading into a record that already has children, as undo does,
    // would otherwise double the list.
    m_childIds.setLogicalLength(0);
    Acad::ErrorStatus es = AcDbObject::dwgInFields(filer);
    if (es != Acad::eOk)
        return es;
    // Read into a local first: a refused version leaves m_version as it was. Fields are then
    // assigned one by one, so a later failure leaves the earlier ones with their new values.
    std::int32_t version = 0;
    if ((es = WexloRecordFields::readVersion(filer, kCurrentVersion, version)) != Acad::eOk)
        return es;
    m_version = version;
    std::int8_t kind = 0;
    if ((es = filer->readInt8(&kind)) != Acad::eOk)
        return es;
    // The signed byte widens with its sign, so kNone (-1) comes back as -1.
    m_kind = kind;
    std::wstring text;
    if ((es = filer->readString(text)) != Acad::eOk)
        return es;
    m_number = CString(text.c_str());
    if ((es = filer->readString(text)) != Acad::eOk)
        return es;
    m_name = CString(text.c_str());
    AcDbHardPointerId id;
    if ((es = filer->readHardPointerId(&id)) != Acad::eOk)
        return es;
    m_parentId = id;
    std::int32_t count = 0;
    if ((es = filer->readInt32(&count)) != Acad::eOk)
        return es;
    if (count < 0)
        return Acad::eFilerError;
    // The count is not trusted for the allocation: a damaged stream ends at its first bad item.
    for (std::int32_t i = 0; i < count; ++i) {
        if ((es = filer->readHardPointerId(&id)) != Acad::eOk)
            return es;
        m_childIds.append(id);
    }
    return filer->filerStatus();
}

Acad::ErrorStatus WexloBaseRecord::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    // The qualified call inside the lambda runs the host class's function; an unqualified one
    // would dispatch virtually and come back into this override.
    return qenDxfRecord::writeLevel(
        filer, [this](AcDbDxfFiler* f) { return AcDbObject::dxfOutFields(f); }, kClassName, kCurrentVersion);
}

Acad::ErrorStatus WexloBaseRecord::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    std::int32_t version = 0;
    const Acad::ErrorStatus es = qenDxfRecord::readLevel(
        filer, [this](AcDbDxfFiler* f) { return AcDbObject::dxfInFields(f); }, kClassName, kCurrentVersion, version);
    // After a failed read the old version stays. Number, name, parent and children are not touched
    // here.
    if (es == Acad::eOk)
        m_version = version;
    return es;
}

Acad::ErrorStatus WexloBaseRecord::dwgOutLevel(AcDbDwgFiler* filer, int current,
                                               const WexloRecordFields::Table& fields) const
{
    // Qualified on purpose: a virtual call would start the derived class's own filing again
    // instead of writing the base part.
    Acad::ErrorStatus es = WexloBaseRecord::dwgOutFields(filer);
    if (es != Acad::eOk || (es = filer->writeInt32(current)) != Acad::eOk)
        return es;
    return WexloRecordFields::write(*this, filer, fields);
}

Acad::ErrorStatus WexloBaseRecord::dwgInLevel(AcDbDwgFiler* filer, int current,
                                              const WexloRecordFields::Table& fields, std::int32_t& version)
{
    Acad::ErrorStatus es = WexloBaseRecord::dwgInFields(filer);
    if (es != Acad::eOk)
        return es;
    std::int32_t read = 0;
    if ((es = WexloRecordFields::readVersion(filer, current, read)) != Acad::eOk)
        return es;
    // Set before the fields are read, so the caller sees the new version even when one of them
    // fails.
    version = read;
    // Passes the version found in the stream, not the current one, so that fields added later are
    // skipped for older data.
    return WexloRecordFields::read(*this, filer, fields, read);
}

Acad::ErrorStatus WexloBaseRecord::dxfOutLevel(AcDbDxfFiler* filer, const wchar_t* className, int current) const
{
    return qenDxfRecord::writeLevel(
        filer, [this](AcDbDxfFiler* f) { return WexloBaseRecord::dxfOutFields(f); }, className, current);
}

Acad::ErrorStatus WexloBaseRecord::dxfInLevel(AcDbDxfFiler* filer, const wchar_t* className, int current,
                                              std::int32_t& version)
{
    return qenDxfRecord::readLevel(
        filer, [this](AcDbDxfFiler* f) { return WexloBaseRecord::dxfInFields(f); }, className, current, version);
}

int WexloBaseRecord::getVersion() const
{
    assertReadEnabled();
    return m_version;
}

int WexloBaseRecord::getKind() const
{
    assertReadEnabled();
    return m_kind;
}

CString WexloBaseRecord::getNumber() const
{
    assertReadEnabled();
    return m_number;
}

void WexloBaseRecord::setNumber(const CString& number)
{
    assertWriteEnabled();
    m_number = number;
}

CString WexloBaseRecord::getName() const
{
    assertReadEnabled();
    return m_name;
}

void WexloBaseRecord::setName(const CString& name)
{
    assertWriteEnabled();
    m_name = name;
}

AcDbObjectId WexloBaseRecord::getParentId() const
{
    assertReadEnabled();
    return m_parentId;
}

void WexloBaseRecord::setParentId(AcDbObjectId parentId)
{
    // Asserting write access also lets the host record the state for undo, so it has to come
    // before the assignment; the other setters keep this order too.
    assertWriteEnabled();
    m_parentId = parentId;
}

// Changes this side of the link only: the child's parent id has to be set on the child itself.
int WexloBaseRecord::addChild(AcDbObjectId childId)
{
    assertWriteEnabled();
    m_childIds.append(childId);
    return m_childIds.length();
}

bool WexloBaseRecord::removeChild(AcDbObjectId childId)
{
    const int at = m_childIds.find(childId);
    if (at < 0)
        return false;
    // Asserted only once the id is found, so a miss leaves the record unmodified.
    assertWriteEnabled();
    m_childIds.removeAt(at);
    return true;
}

int WexloBaseRecord::getChildIds(AcDbObjectIdArray& ids) const
{
    assertReadEnabled();
    ids = m_childIds;
    return ids.length();
}

void WexloBaseRecord::setChildIds(const AcDbObjectIdArray& ids)
{
    assertWriteEnabled();
    m_childIds = ids;
}
