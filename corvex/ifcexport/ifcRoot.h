#pragma once
// The roots of the IFC entity records that carry a GlobalId. Attributes are ready-to-write
// texts ("$" unset, literals with their apostrophes, enumerations with their dots, instance
// numbers without '#'); number stays empty until the record is written. getGuid answers the
// record's quoted GlobalId; the records write the one ifcOutputFile::claimGuid makes unique.
#include "corvex/framework/CorvexExport.h"
#include "corvex/ifcexport/ifcOutputFile.h"

#include <acad/AcDbObjectId.h>
#include <mfc/CString.h>

#include <vector>

struct CORVEX_API ifcBase {
    virtual ~ifcBase() = default;
};

struct CORVEX_API ifcRoot : ifcBase {
    CString number;
    CString ownerHistory = L"#2";
    CString name = L"$";
    CString description = L"$";

    virtual CString getGuid(ifcOutputFile& file) = 0;

    // guid quoted: as it is when it begins with an apostrophe, "''" when empty.
    static CString quoted(const CString& guid);

protected:
    // Takes the file's next number and keeps it as text.
    int takeNumber(ifcOutputFile& file);
    // The GlobalId to write: getGuid, made unique by the file (key: what a taken one gives way to).
    CString claimGuid(ifcOutputFile& file, const CString& key);
    int m_number = 0;
};

// Objects with a placement. The GlobalId is the object's IFC_GUID attribute when the record was
// made for an object that has one; else the one "IFCGUIDS" holds for guidKey (getIfcGuidsMap);
// else one made from guidKey and the file's fingerprint.
struct CORVEX_API ifcVisibleObject : ifcRoot {
    CString objectType = L"$";
    CString objectPlacement = L"$";
    CString representation = L"$";
    CString tag = L"$";
    AcDbObjectId entity;
    CString guidKey;

    explicit ifcVisibleObject(const CString& key);
    explicit ifcVisibleObject(const AcDbObjectId& objectId);

    CString getGuid(ifcOutputFile& file) override;
};

// Relations and definitions: the GlobalId is made from guidKey (set by write) and the
// fingerprint; an empty key ("$" counts as empty) from "%i" of the record's number, so that no
// two such records share one.
struct CORVEX_API ifcNonVisibleObjectWithGuid : ifcRoot {
    CString guidKey;

    CString getGuid(ifcOutputFile& file) override;

protected:
    // When the file knows relating's GlobalId: that one followed by those of the related
    // instances it knows, in order; otherwise guidKey stays as it is.
    void setKeyFromTable(const ifcOutputFile& file, int relating, const std::vector<int>& related);
};
