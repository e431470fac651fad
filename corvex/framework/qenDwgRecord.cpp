#include "corvex/framework/qenDwgRecord.h"

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbObject.h>

namespace qenDwgRecord {

Acad::ErrorStatus readVersion(AcDbDwgFiler* filer, int currentVersion, std::int32_t& version)
{
    const Acad::ErrorStatus es = filer->readInt32(&version);
    if (es != Acad::eOk)
        return es;
    if (version < 1 || version > currentVersion)
        return Acad::eMakeMeProxy;
    return Acad::eOk;
}

Acad::ErrorStatus writeObjectHead(const AcDbObject& object, AcDbDwgFiler* filer, int version)
{
    const Acad::ErrorStatus es = object.AcDbObject::dwgOutFields(filer);
    if (es != Acad::eOk)
        return es;
    filer->writeInt32(version);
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
