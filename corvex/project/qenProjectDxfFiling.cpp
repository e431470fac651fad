/*
 * Writes and reads the same short record in the same order, so the two functions must change
 * together. A bag filer gets no version from dxfOut, and dxfIn makes up for that by taking the
 * current version when the next item is not a 32-bit integer group. On an error return the
 * caller's version keeps its old value.
 */
#include "corvex/project/qenProjectDxfFiling.h"

namespace qenProjectDxfFiling {

Acad::ErrorStatus dxfOut(const AcDbObject& object, AcDbDxfFiler* filer, const wchar_t* className,
                         int version)
{
    if (filer->filerType() == AcDb::kFileFiler)
        return Acad::eNotImplementedYet;
    Acad::ErrorStatus es = object.AcDbObject::dxfOutFields(filer);
    if (es != Acad::eOk)
        return es;
    es = filer->writeString(AcDb::kDxfSubclass, className);
    if (es != Acad::eOk || filer->filerType() == AcDb::kBagFiler)
        return es;
    return filer->writeInt32(AcDb::kDxfInt32, version);
}

Acad::ErrorStatus dxfIn(AcDbObject& object, AcDbDxfFiler* filer, const wchar_t* className,
                        int currentVersion, int& version)
{
    if (filer->filerType() == AcDb::kFileFiler) {
        filer->setError(Acad::eBadDxfSequence, L"dxfNotSupported");
        return Acad::eBadDxfSequence;
    }
    const Acad::ErrorStatus es = object.AcDbObject::dxfInFields(filer);
    if (es != Acad::eOk)
        return es;
    if (!filer->atSubclassData(className))
        return Acad::eBadDxfSequence;
    resbuf item{};
    if (filer->readItem(&item) == Acad::eOk) {
        if (item.restype == AcDb::kDxfInt32) {
            if (item.resval.rlong > currentVersion)
                return Acad::eMakeMeProxy;
            version = item.resval.rlong;
            return Acad::eOk;
        }
        // The item belongs to whatever is read next, so it goes back to the filer.
        filer->pushBackItem();
    }
    version = currentVersion;
    return Acad::eOk;
}

}  // namespace qenProjectDxfFiling
