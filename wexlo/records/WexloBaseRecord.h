#pragma once
// Base of the building-structure records: a non-graphical object of the drawing, filed in one
// dictionary per kind below the named-object dictionary (see WexloBaseManager), that knows its
// kind, its running number, its name, its parent record and its child records in insertion
// order. Records form the tree project -> building -> section -> storey -> flat -> room -> room
// component; the tree is kept through the ids only.
//
// DWG record: the host object's fields, then Int32 base version 2, Int8 kind, String number,
// String name, HardPointerId parent, Int32 child count and each child as HardPointerId. Base
// versions 1 and 2 are read (same layout), others answer 301; the children are cleared first.
// Each derived record follows with its own Int32 version and its fields (WexloRecordFields),
// reading versions 1 to its current one and answering 301 otherwise.
//
// DXF: a file filer is refused (reading sets the filer error 52 "dxfNotSupported" and answers
// 52, writing answers 1 with nothing written); other filers get the host object's fields and one
// subclass marker per class level, each followed by group 90 with the level's version (not for
// bag filers). Reading needs every marker (52), takes an optional group 90 (above the current
// version 301) and assumes the current version without one.
#include "wexlo/app/WexloExport.h"
#include "wexlo/records/WexloRecordFields.h"

#include <acad/AcDbObject.h>
#include <acad/AcDbObjectId.h>
#include <mfc/CString.h>

#include <cstdint>

class AcDbExtents;

class WEXLO_API WexloBaseRecord : public AcDbObject {
public:
    ACRX_DECLARE_MEMBERS(WexloBaseRecord);

    static constexpr int kCurrentVersion = 2;

    // Record kinds.
    enum Kind : std::int32_t {
        kNone = -1,
        kProjekt = 0,
        kGebaeude = 1,
        kBauabschnitt = 2,
        kGeschoss = 3,
        kWohnung = 4,
        kRaum = 5,
        kRaumbauteil = 6,
    };

    WexloBaseRecord();
    ~WexloBaseRecord() override;

    // Own protocol, in slot order: both version queries answer the class's current version.
    virtual int CurrentVersion() const;
    virtual int BirthVersion() const;
    // Adds the extents of the record's subtree to box and answers true. A box with both corners
    // at the origin first becomes (-1,-1,-1) .. (1,1,1); the children that open as records add
    // theirs (second passed on). A record met again within one walk (a record that is its own
    // ancestor) adds nothing.
    virtual bool getSubtreeExtents(AcDbExtents& box, bool second) const;

    // eOk.
    Acad::ErrorStatus audit(AcDbAuditInfo* auditInfo) override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

    // The base version last read (0 in a new record).
    int getVersion() const;
    int getKind() const;
    // The running number as decimal text.
    CString getNumber() const;
    void setNumber(const CString& number);
    CString getName() const;
    void setName(const CString& name);
    AcDbObjectId getParentId() const;
    void setParentId(AcDbObjectId parentId);

    // Appends the id (no duplicate check); the new count.
    int addChild(AcDbObjectId childId);
    // Removes the first occurrence; false when the id is no child.
    bool removeChild(AcDbObjectId childId);
    // Replaces the array's content by the children; their count.
    int getChildIds(AcDbObjectIdArray& ids) const;
    void setChildIds(const AcDbObjectIdArray& ids);

protected:
    explicit WexloBaseRecord(Kind kind);

    // The filing of a derived level: the base record first, then the level's version and fields.
    // version is set when the level's version was read.
    Acad::ErrorStatus dwgOutLevel(AcDbDwgFiler* filer, int current, const WexloRecordFields::Table& fields) const;
    Acad::ErrorStatus dwgInLevel(AcDbDwgFiler* filer, int current, const WexloRecordFields::Table& fields,
                                 std::int32_t& version);
    Acad::ErrorStatus dxfOutLevel(AcDbDxfFiler* filer, const wchar_t* className, int current) const;
    Acad::ErrorStatus dxfInLevel(AcDbDxfFiler* filer, const wchar_t* className, int current, std::int32_t& version);

private:
    std::int32_t m_version = 0;
    std::int32_t m_kind = kNone;
    CString m_number;
    CString m_name;
    AcDbObjectId m_parentId;
    AcDbObjectIdArray m_childIds;
};
