#pragma once
// The own fields of a building-structure record level as one table: each field names the record
// version from which on it is filed and the form it takes on the DWG stream. The table drives
// reading and writing alike: a record of version v reads the fields of versions up to v (the
// others keep their values), writing files every field (the current version).
//
//     static const WexloRecordFields::Table t{
//         WEXLO_FIELD(WexloThing, 1, Double, m_werte[0]),
//         WEXLO_FIELD(WexloThing, 3, String, m_text)};
#include <acad/AcDbObject.h>
#include <acad/AcDbObjectId.h>
#include <acad/AcGePoint2d.h>
#include <acad/AcGePoint3dArray.h>
#include <acad/AcGeVector3d.h>
#include <mfc/CString.h>

#include <cstdint>
#include <variant>
#include <vector>

class AcDbDwgFiler;
class qenFlaecheMitPunkten;

namespace WexloRecordFields {

// Forms on the stream. Bool files an Int32 member as "not 0" (read back as 0 or 1) or a bool;
// Point3dList an Int32 count, then each point; Area the area block of format 1.
enum class Filed { Int8, Bool, Double, String, HardPointer, Point2d, Vector3d, Point3dList, Area };

using Slot = std::variant<std::int8_t*, std::int32_t*, bool*, double*, CString*, AcDbObjectId*, AcGePoint2d*,
                          AcGeVector3d*, AcGePoint3dArray*, qenFlaecheMitPunkten*>;

struct Field {
    int since;
    Filed as;
    Slot (*slot)(AcDbObject& record);
};

using Table = std::vector<Field>;

// The table of a level without fields.
const Table& none();

// Reads the Int32 version of a record level: the filer's status when the read fails, 301 for a
// version outside 1 to current.
Acad::ErrorStatus readVersion(AcDbDwgFiler* filer, int current, std::int32_t& version);

// The fields filed from version 1 up to version, in order; the first failing status. A form that
// does not fit its member answers eInvalidInput; a negative point count eFilerError.
Acad::ErrorStatus read(AcDbObject& record, AcDbDwgFiler* filer, const Table& table, int version);
Acad::ErrorStatus write(const AcDbObject& record, AcDbDwgFiler* filer, const Table& table);

}  // namespace WexloRecordFields

#define WEXLO_FIELD(RECORD, SINCE, AS, MEMBER)                                                       \
    ::WexloRecordFields::Field                                                                       \
    {                                                                                                \
        (SINCE), ::WexloRecordFields::Filed::AS,                                                     \
            [](AcDbObject& o) -> ::WexloRecordFields::Slot { return &static_cast<RECORD&>(o).MEMBER; } \
    }
