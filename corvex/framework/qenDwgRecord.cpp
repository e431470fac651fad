#include "corvex/framework/qenDwgRecord.h"

#include <acad/AcDbDwgFiler.h>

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

}  // namespace qenDwgRecord
