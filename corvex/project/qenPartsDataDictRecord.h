#pragma once
// One size or variant of a parts-data family: up to four level values that address it in its
// dictionary, a record text, a characteristic value, the drawing file of its 3D block and one
// description per connection. The trade modules derive one record class per family type and
// fill it from the parts-data files through the level operations.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcDbObject.h>
#include <mfc/CString.h>

#include <array>

class AcDbBlockTableRecord;
class CLeaf;
class CStringList;
class qenPartsDataDict;

class CORVEX_API qenPartsDataDictRecord : public AcDbObject {
public:
    ACRX_DECLARE_MEMBERS(qenPartsDataDictRecord);

    static constexpr int kLevels = 4;
    static constexpr int kConnections = 4;

    qenPartsDataDictRecord();
    ~qenPartsDataDictRecord() override;

    virtual int BirthVersion() const;
    virtual int CurrentVersion() const;

    // Take the data of one level from a tree leaf (the last level from the record leaf itself);
    // false rejects the record. The base takes nothing and answers false.
    virtual bool setLevel1FromLeaf(CLeaf* leaf, const CString& dataTypeName, const CString& blockFolder,
                                   qenPartsDataDict* dict, CStringList& scratch);
    virtual bool setLevel2FromLeaf(CLeaf* leaf, const CString& dataTypeName, const CString& blockFolder,
                                   qenPartsDataDict* dict, CStringList& scratch);
    virtual bool setLevel3FromLeaf(CLeaf* leaf, const CString& dataTypeName, const CString& blockFolder,
                                   qenPartsDataDict* dict, CStringList& scratch);
    virtual bool setLevel4FromLeaf(CLeaf* leaf, const CString& dataTypeName, const CString& blockFolder,
                                   qenPartsDataDict* dict, CStringList& scratch);
    // The parts-list text built from the dictionary's parts-list format; empty in the base.
    virtual CString getStlText();
    // A characteristic dimension of the record; 0 in the base.
    virtual double getNumericValue();

    // Level values 1 to 4 (DBL_MAX while unset); another level answers DBL_MAX and is not set.
    double getLevelValue(int level) const;
    void setLevelValue(int level, double value);
    const std::array<double, kLevels>& levelValues() const;

    // Connection descriptions 0 to 3 (empty when not set, or for another index).
    CString getAnsDesc(int connection) const;
    void setAnsDesc(int connection, const CString& text);

    CString getRecordText() const;
    void setRecordText(const CString& text);
    double getRecordValue() const;
    void setRecordValue(double value);
    CString getBlockFilePath() const;
    void setBlockFilePath(const CString& path);
    AcDbObjectId getBlockId() const;
    void setBlockId(AcDbObjectId blockId);
    // The record's block definition opened in the mode (the caller closes it); loaded from the
    // block file as a new anonymous block into the record's drawing when the stored id does not
    // open, and the id kept (a cached value: no write check). Null when it cannot be had.
    AcDbBlockTableRecord* getBtr(AcDb::OpenMode mode);

    // The record version last read (0 in a new record).
    int fileVersion() const;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
    // The stored level value (1 to 4), for the size names a derived record binds to it.
    double& levelRef(int level) { return m_levels[static_cast<std::size_t>(level - 1)]; }
    // The stored block id, for a derived record whose own record files it again.
    AcDbObjectId& blockIdRef() { return m_blockId; }

private:
    int m_fileVersion = 0;
    std::array<double, kLevels> m_levels;
    CString m_recordText;
    double m_recordValue;
    CString m_blockFilePath;
    AcDbObjectId m_blockId;
    std::array<CString, kConnections> m_ansDesc;
};
