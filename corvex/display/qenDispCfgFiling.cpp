/*
 * Writes and reads an object's DXF data as its subclass marker followed by one version number, and
 * refuses DXF files in both directions.
 */
#include "corvex/display/qenDispCfgFiling.h"

namespace qenDispCfgFiling {

Acad::ErrorStatus dxfOutVersion(const AcDbObject& object, AcDbDxfFiler* filer, int version)
{
    if (filer->filerType() == AcDb::kFileFiler)
        return Acad::eNotImplementedYet;
    Acad::ErrorStatus es = object.AcDbObject::dxfOutFields(filer);
    if (es != Acad::eOk)
        return es;
    es = filer->writeString(AcDb::kDxfSubclass, object.isA()->name());
    // A bag filer gets the marker but no version; dxfInVersion() takes a missing version as the
    // current one.
    if (es != Acad::eOk || filer->filerType() == AcDb::kBagFiler)
        return es;
    return filer->writeInt32(AcDb::kDxfInt32, version);
}

Acad::ErrorStatus dxfInVersion(AcDbObject& object, AcDbDxfFiler* filer, int currentVersion,
                               int& version)
{
    if (filer->filerType() == AcDb::kFileFiler) {
        filer->setError(Acad::eBadDxfSequence, L"dxfNotSupported");
        return Acad::eBadDxfSequence;
    }
    Acad::ErrorStatus es = object.AcDbObject::dxfInFields(filer);
    if (es != Acad::eOk)
        return es;
    if (!filer->atSubclassData(object.isA()->name()))
        return Acad::eBadDxfSequence;
    resbuf item{};
    if (filer->readItem(&item) == Acad::eOk) {
        if (item.restype == AcDb::kDxfInt32) {
            // A higher version makes the object a proxy, which preserves its data; an equal or
            // lower one is accepted.
            if (item.resval.rlong > currentVersion)
                return Acad::eMakeMeProxy;
            version = item.resval.rlong;
            return Acad::eOk;
        }
        // An item of another type is not ours, so it goes back for the next reader.
        filer->pushBackItem();
    }
    version = currentVersion;
    return Acad::eOk;
}

}  // namespace qenDispCfgFiling
