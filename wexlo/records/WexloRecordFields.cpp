/*
 * Moves the fields of a record level between its members and a DWG filer, guided by a table. Each
 * entry names the filed form, the version that introduced it and a function giving a typed pointer
 * to the member. read and write go through the table in order and hand each entry to readItem or
 * writeItem, which must agree on the form. The version number is not part of the table: the caller
 * files it first and checks it with readVersion. The first error ends the pass, and members
 * already read keep their new values.
 */
#include "wexlo/records/WexloRecordFields.h"

#include "halvik/qenFlaecheMitPunkten.h"

#include <acad/AcDbDwgFiler.h>

#include <string>

namespace WexloRecordFields {

namespace {

// Answers null when the slot holds a pointer to another type, which the callers turn into
// eInvalidInput before the filer is used.
template <class T>
T* as(const Slot& slot)
{
    T* const* p = std::get_if<T*>(&slot);
    return p != nullptr ? *p : nullptr;
}

Acad::ErrorStatus readPoints(AcDbDwgFiler* filer, AcGePoint3dArray& points)
{
    // Old points go first, even if the read then fails. With a count of 3 and a stream that ends
    // after one point, the array holds that one point and the filer's error is returned.
    points.setLogicalLength(0);
    std::int32_t count = 0;
    Acad::ErrorStatus es = filer->readInt32(&count);
    if (es != Acad::eOk)
        return es;
    // Zero is a valid count and gives an empty list; a negative one would skip the loop and pass
    // for empty, so it is refused.
    if (count < 0)
        return Acad::eFilerError;
    // The count is not trusted for the allocation: a damaged stream ends at its first bad item.
    for (std::int32_t i = 0; i < count; ++i) {
        AcGePoint3d point;
        if ((es = filer->readPoint3d(&point)) != Acad::eOk)
            return es;
        points.append(point);
    }
    return Acad::eOk;
}

Acad::ErrorStatus writePoints(AcDbDwgFiler* filer, const AcGePoint3dArray& points)
{
    Acad::ErrorStatus es = filer->writeInt32(points.length());
    // The status is part of the loop condition, so a failed count or point stops the writing.
    for (int i = 0; es == Acad::eOk && i < points.length(); ++i)
        es = filer->writePoint3d(points[i]);
    return es;
}

// The form decides what is taken from the stream and the slot decides where it goes. Both must
// match, and each case needs its counterpart in writeItem with the same layout, or the entries
// after it are read from the wrong place.
Acad::ErrorStatus readItem(AcDbDwgFiler* filer, Filed form, const Slot& slot)
{
    switch (form) {
    case Filed::Int8: {
        std::int8_t* member = as<std::int8_t>(slot);
        return member != nullptr ? filer->readInt8(member) : Acad::eInvalidInput;
    }
    case Filed::Bool: {
        bool value = false;
        // The member may be an integer or a bool. The integer is tried first and receives 1 or 0,
        // so a storey flag of -32768 is written as true and read back as 1.
        if (std::int32_t* member = as<std::int32_t>(slot)) {
            const Acad::ErrorStatus es = filer->readBool(&value);
            if (es == Acad::eOk)
                *member = value ? 1 : 0;
            return es;
        }
        bool* member = as<bool>(slot);
        return member != nullptr ? filer->readBool(member) : Acad::eInvalidInput;
    }
    case Filed::Double: {
        double* member = as<double>(slot);
        return member != nullptr ? filer->readDouble(member) : Acad::eInvalidInput;
    }
    case Filed::String: {
        CString* member = as<CString>(slot);
        if (member == nullptr)
            return Acad::eInvalidInput;
        // Read into a local so that a failed read leaves the member's old text in place.
        std::wstring text;
        const Acad::ErrorStatus es = filer->readString(text);
        if (es == Acad::eOk)
            *member = CString(text.c_str());
        return es;
    }
    case Filed::HardPointer: {
        AcDbObjectId* member = as<AcDbObjectId>(slot);
        if (member == nullptr)
            return Acad::eInvalidInput;
        // The filer fills a hard pointer id, while the member is a plain object id, assigned only
        // on success.
        AcDbHardPointerId id;
        const Acad::ErrorStatus es = filer->readHardPointerId(&id);
        if (es == Acad::eOk)
            *member = id;
        return es;
    }
    case Filed::Point2d: {
        AcGePoint2d* member = as<AcGePoint2d>(slot);
        return member != nullptr ? filer->readPoint2d(member) : Acad::eInvalidInput;
    }
    case Filed::Vector3d: {
        AcGeVector3d* member = as<AcGeVector3d>(slot);
        return member != nullptr ? filer->readVector3d(member) : Acad::eInvalidInput;
    }
    case Filed::Point3dList: {
        AcGePoint3dArray* member = as<AcGePoint3dArray>(slot);
        return member != nullptr ? readPoints(filer, *member) : Acad::eInvalidInput;
    }
    case Filed::Area: {
        qenFlaecheMitPunkten* member = as<qenFlaecheMitPunkten>(slot);
        if (member == nullptr)
            return Acad::eInvalidInput;
        // The format number has to equal the one given to writeDwgFields. The outcome is taken
        // from the filer's status afterwards.
        member->readDwgFields(filer, 1);
        return filer->filerStatus();
    }
    }
    // Reached only for a form that no case covers.
    return Acad::eInvalidInput;
}

Acad::ErrorStatus writeItem(AcDbDwgFiler* filer, Filed form, const Slot& slot)
{
    switch (form) {
    case Filed::Int8: {
        const std::int8_t* member = as<std::int8_t>(slot);
        return member != nullptr ? filer->writeInt8(*member) : Acad::eInvalidInput;
    }
    case Filed::Bool:
        if (const std::int32_t* member = as<std::int32_t>(slot))
            return filer->writeBool(*member != 0);
        if (const bool* member = as<bool>(slot))
            return filer->writeBool(*member);
        return Acad::eInvalidInput;
    case Filed::Double: {
        const double* member = as<double>(slot);
        return member != nullptr ? filer->writeDouble(*member) : Acad::eInvalidInput;
    }
    case Filed::String: {
        const CString* member = as<CString>(slot);
        return member != nullptr ? filer->writeString(member->str()) : Acad::eInvalidInput;
    }
    case Filed::HardPointer: {
        const AcDbObjectId* member = as<AcDbObjectId>(slot);
        return member != nullptr ? filer->writeHardPointerId(*member) : Acad::eInvalidInput;
    }
    case Filed::Point2d: {
        const AcGePoint2d* member = as<AcGePoint2d>(slot);
        return member != nullptr ? filer->writePoint2d(*member) : Acad::eInvalidInput;
    }
    case Filed::Vector3d: {
        const AcGeVector3d* member = as<AcGeVector3d>(slot);
        return member != nullptr ? filer->writeVector3d(*member) : Acad::eInvalidInput;
    }
    case Filed::Point3dList: {
        const AcGePoint3dArray* member = as<AcGePoint3dArray>(slot);
        return member != nullptr ? writePoints(filer, *member) : Acad::eInvalidInput;
    }
    case Filed::Area: {
        const qenFlaecheMitPunkten* member = as<qenFlaecheMitPunkten>(slot);
        if (member == nullptr)
            return Acad::eInvalidInput;
        member->writeDwgFields(filer, 1);
        return filer->filerStatus();
    }
    }
    return Acad::eInvalidInput;
}

}  // namespace

// The version is stored even when it is refused, so callers pass a local and copy it only after
// eOk. With current 3, the values 1 to 3 pass, while 0 and 4 answer eMakeMeProxy, which tells the
// host to keep the object as a proxy.
Acad::ErrorStatus readVersion(AcDbDwgFiler* filer, int current, std::int32_t& version)
{
    const Acad::ErrorStatus es = filer->readInt32(&version);
    if (es != Acad::eOk)
        return es;
    return version < 1 || version > current ? Acad::eMakeMeProxy : Acad::eOk;
}

const Table& none()
{
    // Static, so the returned reference stays valid for the whole run.
    static const Table empty;
    return empty;
}

// The record must be of the class the table was made for, since the slots reach into that class's
// members.
Acad::ErrorStatus read(AcDbObject& record, AcDbDwgFiler* filer, const Table& table, int version)
{
    for (const Field& field : table) {
        // Nothing is taken from the stream for a skipped field, and its member is not reset. With
        // version 3, an entry since 4 is passed over.
        if (field.since > version)
            continue;
        const Acad::ErrorStatus es = readItem(filer, field.as, field.slot(record));
        if (es != Acad::eOk)
            return es;
    }
    return filer->filerStatus();
}

Acad::ErrorStatus write(const AcDbObject& record, AcDbDwgFiler* filer, const Table& table)
{
    // Slots hand out the record's members; writing only reads them.
    AcDbObject& source = const_cast<AcDbObject&>(record);
    // No version test here: all entries are written, so the version filed before them has to be
    // the current one, as dwgOutLevel does.
    for (const Field& field : table) {
        const Acad::ErrorStatus es = writeItem(filer, field.as, field.slot(source));
        if (es != Acad::eOk)
            return es;
    }
    return filer->filerStatus();
}

}  // namespace WexloRecordFields
