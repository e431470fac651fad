/*
 * Writes and reads the DXF form of records and hands their items out one at a time. Object
 * functions file the host object's fields and then go through the head functions, which handle the
 * subclass marker and the version. The item readers share one helper that checks the group code
 * before a value is taken. Since the filer keeps the position, the calls must follow the order in
 * which the items were written.
 */
#include "corvex/framework/qenDxfRecord.h"

#include <acad/AcDb.h>
#include <acad/resbuf.h>

namespace qenDxfRecord {

namespace {

// The next item when it has the group code; pushed back otherwise.
Acad::ErrorStatus nextItem(AcDbDxfFiler* filer, short code, resbuf& item)
{
    item = resbuf{};
    const Acad::ErrorStatus es = filer->readItem(&item);
    if (es != Acad::eOk)
        return es;
    // Pushing the item back leaves it for the next call, so a caller can try another code after a
    // mismatch, for example for an optional item.
    if (item.restype != code) {
        filer->pushBackItem();
        return Acad::eBadDxfSequence;
    }
    return Acad::eOk;
}

bool isIntegerGroup(short code)
{
    return (code >= 60 && code <= 99) || (code >= 170 && code <= 179) || (code >= 270 && code <= 299) ||
           (code >= 400 && code <= 409) || (code >= 1060 && code <= 1071);
}

bool isLongGroup(short code)
{
    // These groups carry 32-bit values and the other integer groups 16-bit ones; readInt picks the
    // member of the value union by this.
    return (code >= 90 && code <= 99) || (code >= 420 && code <= 429) || (code >= 440 && code <= 459) ||
           code == 1071;
}

Acad::ErrorStatus refuseDxfFile(AcDbDxfFiler* filer)
{
    filer->setError(Acad::eBadDxfSequence, L"dxfNotSupported");
    return Acad::eBadDxfSequence;
}

}  // namespace

Acad::ErrorStatus writeHead(AcDbDxfFiler* filer, const wchar_t* className, int version)
{
    if (filer->filerType() == AcDb::kFileFiler)
        return Acad::eNotImplementedYet;
    // A bag filer gets the marker without a version, which is why readHead accepts a head that has
    // none.
    const Acad::ErrorStatus es = filer->writeString(AcDb::kDxfSubclass, className);
    if (es != Acad::eOk || filer->filerType() == AcDb::kBagFiler)
        return es;
    return filer->writeInt32(AcDb::kDxfInt32, version);
}

Acad::ErrorStatus readHead(AcDbDxfFiler* filer, const wchar_t* className, int currentVersion,
                           std::int32_t& version)
{
    if (filer->filerType() == AcDb::kFileFiler)
        return refuseDxfFile(filer);
    if (!filer->atSubclassData(className))
        return Acad::eBadDxfSequence;
    // This stands when no item follows or when the next one is not the version. That next item is
    // pushed back, as it is already the first field of the record.
    version = currentVersion;
    resbuf item{};
    if (filer->readItem(&item) == Acad::eOk) {
        if (item.restype != AcDb::kDxfInt32) {
            filer->pushBackItem();
            return Acad::eOk;
        }
        // version still holds the current version when an unknown one is refused, so callers must
        // look at the status.
        if (item.resval.rlong < 1 || item.resval.rlong > currentVersion)
            return Acad::eMakeMeProxy;
        version = item.resval.rlong;
    }
    return Acad::eOk;
}

Acad::ErrorStatus writeObject(const AcDbObject& object, AcDbDxfFiler* filer, const wchar_t* className,
                              int version)
{
    if (filer->filerType() == AcDb::kFileFiler)
        return Acad::eNotImplementedYet;
    const Acad::ErrorStatus es = object.AcDbObject::dxfOutFields(filer);
    if (es != Acad::eOk)
        return es;
    return writeHead(filer, className, version);
}

Acad::ErrorStatus readObject(AcDbObject& object, AcDbDxfFiler* filer, const wchar_t* className,
                             int currentVersion, int& version)
{
    if (filer->filerType() == AcDb::kFileFiler)
        return refuseDxfFile(filer);
    Acad::ErrorStatus es = object.AcDbObject::dxfInFields(filer);
    if (es != Acad::eOk)
        return es;
    // The local value keeps the caller's version untouched until the head has been read in full.
    std::int32_t read = 0;
    if ((es = readHead(filer, className, currentVersion, read)) == Acad::eOk)
        version = read;
    return es;
}

Acad::ErrorStatus readInt(AcDbDxfFiler* filer, short code, std::int32_t& value)
{
    resbuf item;
    const Acad::ErrorStatus es = nextItem(filer, code, item);
    if (es != Acad::eOk)
        return es;
    if (!isIntegerGroup(code))
        return Acad::eBadDxfSequence;
    // Group 70 is taken from the 16-bit member and group 90 from the 32-bit one. Reading the wrong
    // member would cut the value short or pick up bytes that were not set.
    value = isLongGroup(code) ? item.resval.rlong : item.resval.rint;
    return Acad::eOk;
}

Acad::ErrorStatus readDouble(AcDbDxfFiler* filer, short code, double& value)
{
    resbuf item;
    const Acad::ErrorStatus es = nextItem(filer, code, item);
    if (es == Acad::eOk)
        value = item.resval.rreal;
    return es;
}

Acad::ErrorStatus readString(AcDbDxfFiler* filer, short code, std::wstring& value)
{
    resbuf item;
    const Acad::ErrorStatus es = nextItem(filer, code, item);
    // A string item without text gives an empty string, so the null pointer never reaches the
    // assignment.
    if (es == Acad::eOk)
        value = item.resval.rstring != nullptr ? item.resval.rstring : L"";
    return es;
}

Acad::ErrorStatus skipItem(AcDbDxfFiler* filer, short code)
{
    resbuf item;
    return nextItem(filer, code, item);
}

}  // namespace qenDxfRecord
