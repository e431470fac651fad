#pragma once
// Field-descriptor tables of records that differ only in their fields. A record class describes
// its own fields once (member, memory type, default) and, per record version it accepts, the
// fields that version files with their filer types; the version's list drives reading and writing
// alike, so a new record is a new table, not new filing code. What a version does after reading
// (an old record without a field getting a value) is that version's hook.
//
// Header only: each module compiles the few inline functions it uses.
//
//     const qenFieldTable::Table& table() {
//         static const qenFieldTable::Table t{
//             {QEN_FIELD(qenDbThing, width, 0.0), QEN_FIELD(qenDbThing, name, 0.0)},
//             {{2, {{0, qenFieldTable::Filed::Double}, {1, qenFieldTable::Filed::Text}}},
//              {1, {{0, qenFieldTable::Filed::Double}}}}};
//         return t;
//     }
#include <acad/AcCmColor.h>
#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbObject.h>
#include <acad/AcDbObjectId.h>
#include <acad/acutPrint.h>
#include <mfc/CString.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <variant>
#include <vector>

namespace qenFieldTable {

// Where a field lives in its record.
using Slot = std::variant<double*, std::int32_t*, bool*, CString*, AcCmColor*, AcDbObjectId*>;

struct Field {
    const wchar_t* member;
    Slot (*slot)(AcDbObject& record);
    // The default of a number or flag; texts start empty, colours and ids as constructed.
    double init = 0.0;
};

// The form a field takes on the stream.
enum class Filed { Double, Int16, Int32, Bool, Text, Color, HardPointer, Int8 };

struct Item {
    int field;
    Filed as;
};

struct Version {
    int number;
    std::vector<Item> items;
    // Runs after the version's fields were read.
    void (*after)(AcDbObject& record) = nullptr;
};

struct Table {
    std::vector<Field> fields;
    // The current version first, then the older ones the class still reads.
    std::vector<Version> versions;

    int current() const { return versions.empty() ? 0 : versions.front().number; }
    const Version* find(int number) const
    {
        for (const Version& v : versions)
            if (v.number == number)
                return &v;
        return nullptr;
    }
    // The field's index, -1 for a name the table lacks.
    int indexOf(const wchar_t* member) const
    {
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (std::wstring(fields[i].member) == member)
                return static_cast<int>(i);
        return -1;
    }
};

#define QEN_FIELD(RECORD, MEMBER, INIT)                                                            \
    ::qenFieldTable::Field                                                                         \
    {                                                                                              \
        L## #MEMBER, [](AcDbObject& o) -> ::qenFieldTable::Slot { return &static_cast<RECORD&>(o).MEMBER; }, \
            (INIT)                                                                                 \
    }

// Every number and flag to its default, every text empty.
inline void setDefaults(AcDbObject& record, const Table& table)
{
    for (const Field& field : table.fields) {
        std::visit(
            [&](auto* p) {
                using T = std::remove_pointer_t<decltype(p)>;
                if constexpr (std::is_same_v<T, double>)
                    *p = field.init;
                else if constexpr (std::is_same_v<T, std::int32_t>)
                    *p = static_cast<std::int32_t>(field.init);
                else if constexpr (std::is_same_v<T, bool>)
                    *p = field.init != 0.0;
                else if constexpr (std::is_same_v<T, CString>)
                    p->Empty();
            },
            field.slot(record));
    }
}

// A field's value as a number (0 for texts, colours and ids).
inline double number(const Slot& slot)
{
    return std::visit(
        [](auto* p) -> double {
            using T = std::remove_pointer_t<decltype(p)>;
            if constexpr (std::is_same_v<T, double>)
                return *p;
            else if constexpr (std::is_same_v<T, std::int32_t> || std::is_same_v<T, bool>)
                return static_cast<double>(*p);
            else
                return 0.0;
        },
        slot);
}

// Sets a number or flag field from a number (texts, colours and ids stay).
inline void setNumber(const Slot& slot, double value)
{
    std::visit(
        [&](auto* p) {
            using T = std::remove_pointer_t<decltype(p)>;
            if constexpr (std::is_same_v<T, double>)
                *p = value;
            else if constexpr (std::is_same_v<T, std::int32_t>)
                *p = static_cast<std::int32_t>(value);
            else if constexpr (std::is_same_v<T, bool>)
                *p = value != 0.0;
        },
        slot);
}

inline Acad::ErrorStatus readItem(AcDbDwgFiler* filer, Filed as, const Slot& slot)
{
    Acad::ErrorStatus es = Acad::eOk;
    switch (as) {
    case Filed::Double: {
        double v = 0.0;
        if ((es = filer->readDouble(&v)) == Acad::eOk)
            setNumber(slot, v);
        break;
    }
    case Filed::Int16: {
        std::int16_t v = 0;
        if ((es = filer->readInt16(&v)) == Acad::eOk)
            setNumber(slot, v);
        break;
    }
    case Filed::Int32: {
        std::int32_t v = 0;
        if ((es = filer->readInt32(&v)) == Acad::eOk)
            setNumber(slot, v);
        break;
    }
    case Filed::Int8: {
        std::int8_t v = 0;
        if ((es = filer->readInt8(&v)) == Acad::eOk)
            setNumber(slot, v);
        break;
    }
    case Filed::Bool: {
        bool v = false;
        if ((es = filer->readBool(&v)) == Acad::eOk)
            setNumber(slot, v ? 1.0 : 0.0);
        break;
    }
    case Filed::Text: {
        std::wstring v;
        if ((es = filer->readString(v)) == Acad::eOk)
            if (CString* const* text = std::get_if<CString*>(&slot))
                **text = CString(v);
        break;
    }
    case Filed::Color:
        if (AcCmColor* const* color = std::get_if<AcCmColor*>(&slot))
            es = (*color)->dwgIn(filer);
        else
            es = Acad::eInvalidInput;
        break;
    case Filed::HardPointer: {
        AcDbHardPointerId v;
        if ((es = filer->readHardPointerId(&v)) == Acad::eOk)
            if (AcDbObjectId* const* id = std::get_if<AcDbObjectId*>(&slot))
                **id = v;
        break;
    }
    }
    return es;
}

// Whether a number is filed as it is in the form (integers: its whole part in the type's range).
inline bool fits(Filed as, double value)
{
    const auto within = [value](auto type) {
        using T = decltype(type);
        return std::isfinite(value) && std::trunc(value) >= static_cast<double>(std::numeric_limits<T>::min()) &&
               std::trunc(value) <= static_cast<double>(std::numeric_limits<T>::max());
    };
    switch (as) {
    case Filed::Int8: return within(std::int8_t{});
    case Filed::Int16: return within(std::int16_t{});
    case Filed::Int32: return within(std::int32_t{});
    default: return true;
    }
}

// The first field of the version whose value does not fit the form it is filed in; -1 when all fit.
inline int firstMisfit(const AcDbObject& record, const Table& table, const Version& version)
{
    AcDbObject& source = const_cast<AcDbObject&>(record);
    for (const Item& item : version.items)
        if (!fits(item.as, number(table.fields[static_cast<std::size_t>(item.field)].slot(source))))
            return item.field;
    return -1;
}

// Whether the field's own type holds the number (a 32-bit integer field: its whole part in range).
inline bool holds(const Slot& slot, double value)
{
    return !std::holds_alternative<std::int32_t*>(slot) || fits(Filed::Int32, value);
}

// Reports on the command line a catalogue record skipped for a value its field cannot take.
inline void reportMisfit(const CString& name, const wchar_t* member, double value)
{
    acutPrintf(L"\nCatalogue record %s skipped: %s = %.17g does not fit its field.", name.GetString(), member, value);
}

// Whether a record read from a catalogue fits the current version's forms; a record that does
// not is reported (with what names it) for the caller to skip.
inline bool fitsCurrent(const AcDbObject& record, const Table& table, const CString& name)
{
    if (table.versions.empty())
        return true;
    const int field = firstMisfit(record, table, table.versions.front());
    if (field < 0)
        return true;
    const Field& f = table.fields[static_cast<std::size_t>(field)];
    reportMisfit(name, f.member, number(f.slot(const_cast<AcDbObject&>(record))));
    return false;
}

// eInvalidInput, nothing written, for a number its form cannot hold.
inline Acad::ErrorStatus writeItem(AcDbDwgFiler* filer, Filed as, const Slot& slot)
{
    if (!fits(as, number(slot)))
        return Acad::eInvalidInput;
    switch (as) {
    case Filed::Double: return filer->writeDouble(number(slot));
    case Filed::Int16: return filer->writeInt16(static_cast<std::int16_t>(number(slot)));
    case Filed::Int32: return filer->writeInt32(static_cast<std::int32_t>(number(slot)));
    case Filed::Int8: return filer->writeInt8(static_cast<std::int8_t>(number(slot)));
    case Filed::Bool: return filer->writeBool(number(slot) != 0.0);
    case Filed::Text: {
        CString* const* text = std::get_if<CString*>(&slot);
        return filer->writeString(text != nullptr ? (*text)->str() : std::wstring());
    }
    case Filed::Color: {
        AcCmColor* const* color = std::get_if<AcCmColor*>(&slot);
        return color != nullptr ? (*color)->dwgOut(filer) : Acad::eInvalidInput;
    }
    case Filed::HardPointer: {
        AcDbObjectId* const* id = std::get_if<AcDbObjectId*>(&slot);
        return filer->writeHardPointerId(id != nullptr ? **id : AcDbObjectId::kNull);
    }
    }
    return Acad::eInvalidInput;
}

// The version's fields in order, then its hook; the first failing status.
inline Acad::ErrorStatus read(AcDbObject& record, AcDbDwgFiler* filer, const Table& table, const Version& version)
{
    for (const Item& item : version.items) {
        const Acad::ErrorStatus es = readItem(filer, item.as, table.fields[static_cast<std::size_t>(item.field)].slot(record));
        if (es != Acad::eOk)
            return es;
    }
    if (version.after != nullptr)
        version.after(record);
    return filer->filerStatus();
}

inline Acad::ErrorStatus write(const AcDbObject& record, AcDbDwgFiler* filer, const Table& table, const Version& version)
{
    // Slots hand out the record's fields; writing only reads them.
    AcDbObject& source = const_cast<AcDbObject&>(record);
    for (const Item& item : version.items) {
        const Acad::ErrorStatus es =
            writeItem(filer, item.as, table.fields[static_cast<std::size_t>(item.field)].slot(source));
        if (es != Acad::eOk)
            return es;
    }
    return filer->filerStatus();
}

// An Int32 version (kept in version), then that version's fields; eMakeMeProxy, nothing more
// read, for a version the table lacks.
inline Acad::ErrorStatus readVersioned(AcDbObject& record, AcDbDwgFiler* filer, const Table& table,
                                       std::int32_t& version)
{
    const Acad::ErrorStatus es = filer->readInt32(&version);
    if (es != Acad::eOk)
        return es;
    const Version* fields = table.find(version);
    return fields != nullptr ? read(record, filer, table, *fields) : Acad::eMakeMeProxy;
}

// The current version as an Int32, then its fields.
inline Acad::ErrorStatus writeCurrent(const AcDbObject& record, AcDbDwgFiler* filer, const Table& table)
{
    const Acad::ErrorStatus es = filer->writeInt32(table.current());
    return es != Acad::eOk ? es : write(record, filer, table, table.versions.front());
}

}  // namespace qenFieldTable
