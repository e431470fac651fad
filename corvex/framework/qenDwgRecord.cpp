/*
 * Files and checks the version number at the start of a record's DWG data. Reading must follow the
 * order of writing, the host object's fields first and the version after them, or the filer gets
 * out of step.
 */
#include "corvex/framework/qenDwgRecord.h"

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbObject.h>
#include <acad/DwgItems.h>

namespace qenDwgRecord {

Acad::ErrorStatus readVersion(AcDbDwgFiler* filer, int currentVersion, std::int32_t& version)
{
    const Acad::ErrorStatus es = DwgItems(filer).read(&version);
    if (es != Acad::eOk)
        return es;
    // With a current version of 2, a stored 3 is refused, so that data in an unknown layout is not
    // read as if it were known.
    if (version < 1 || version > currentVersion)
        return Acad::eMakeMeProxy;
    return Acad::eOk;
}

Acad::ErrorStatus writeObjectHead(const AcDbObject& object, AcDbDwgFiler* filer, int version)
{
    // The qualified call runs the host object's own filing and not a derived override, which could
    // lead back here.
    const Acad::ErrorStatus es = object.AcDbObject::dwgOutFields(filer);
    if (es != Acad::eOk)
        return es;
    DwgItems(filer).write(static_cast<std::int32_t>(version));
    return Acad::eOk;
}

Acad::ErrorStatus readObjectHead(AcDbObject& object, AcDbDwgFiler* filer, int currentVersion,
                                 std::int32_t& version)
{
    const Acad::ErrorStatus es = object.AcDbObject::dwgInFields(filer);
    if (es != Acad::eOk)
        return es;
    return readVersion(filer, currentVersion, version);
}

}  // namespace qenDwgRecord
