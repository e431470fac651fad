#pragma once
// A parts-data dictionary: one product family of one manufacturer inside the drawing, its sizes
// and variants as records addressed by up to four level values. A dictionary is owned by its
// parts set and owns its records. The trade modules derive one dictionary class per family type;
// the derived constructor sets the level count and the level formats.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcCmColor.h>
#include <acad/AcDbObject.h>
#include <mfc/CString.h>

#include <array>
#include <vector>

class CNode;
class qenPartsDataDictRecord;

class CORVEX_API qenPartsDataDict : public AcDbObject {
public:
    ACRX_DECLARE_MEMBERS(qenPartsDataDict);

    // Two level values match when they differ by at most this; a requested DBL_MAX matches all.
    static constexpr double kLevelTolerance = 0.001;

    qenPartsDataDict();
    ~qenPartsDataDict() override;

    virtual int BirthVersion() const;
    virtual int CurrentVersion() const;

    // Fills the dictionary (open for write) from the parts-data node and the set file's node that
    // refers to it, loads its render material and creates its records; answers 1. Derived
    // classes call the base and read further keys.
    virtual int setFromNodes(CNode* setRoot, CNode* refNode, CNode* dataNode, const CString& dataTypeName,
                             const CString& filePath);
    // A new record of the family's record class, not yet in a database (the caller owns it);
    // null in the base, so a base dictionary never gets records.
    virtual qenPartsDataDictRecord* createRecord();
    // The parts-set group that dictionaries of this class belong to; empty in the base.
    virtual CString getSetGroupName();

    // Makes the dictionary the record's owner, adds a record that has no id yet to the
    // dictionary's database and appends it; answers the record's id. The null id (nothing
    // changed) when the dictionary itself is not in a database. The caller closes the record.
    AcDbObjectId appendRec(qenPartsDataDictRecord* record);

    // The first record (stored order) whose level values match the given ones.
    AcDbObjectId getAt(const double& l1) const;
    AcDbObjectId getAt(const double& l1, const double& l2) const;
    AcDbObjectId getAt(const double& l1, const double& l2, const double& l3) const;
    AcDbObjectId getAt(const double& l1, const double& l2, const double& l3, const double& l4) const;

    // Distinct values (exact) of one level of the records matching the given levels; the count.
    int getL1DataArray(std::vector<double>& values) const;
    int getL2DataArray(double l1, std::vector<double>& values) const;
    int getL3DataArray(double l1, double l2, std::vector<double>& values) const;
    int getL4DataArray(double l1, double l2, double l3, std::vector<double>& values) const;
    // Distinct values of the level (1 to 4) of the records matching every given level up to the
    // depth the given pointers reach.
    int getDataArray(int level, const double* l1, const double* l2, const double* l3, const double* l4,
                     std::vector<double>& values) const;
    // Ids of the records matching the given levels (L1: all); the count.
    int getL1RecordIds(std::vector<AcDbObjectId>& ids) const;
    int getL2RecordIds(double l1, std::vector<AcDbObjectId>& ids) const;
    int getL3RecordIds(double l1, double l2, std::vector<AcDbObjectId>& ids) const;
    int getL4RecordIds(double l1, double l2, double l3, std::vector<AcDbObjectId>& ids) const;
    // Records whose L1 or L2 matches; a value of exactly 0 selects all.
    int getL1OrL2RecordIds(double value, std::vector<AcDbObjectId>& ids) const;
    // Records whose L3 matches; the number found.
    int getL3RecordIdsFromValue(double value, std::vector<AcDbObjectId>& ids) const;
    // Records matching every given level the level count reaches (L1 whenever given).
    int getRecordIds(const double* l1, const double* l2, const double* l3, const double* l4,
                     std::vector<AcDbObjectId>& ids) const;
    // Orders the records by their levels: f1 1 sorts L1 ascending, 0 keeps the sequence of L1
    // values and sorts among equal ones; at levels 2 to 4 a flag of 1 sorts ascending, 0
    // descending, ties going to the next level and then to the stored order.
    void sortRecords(int f1, int f2, int f3, int f4);

    int getCount() const;
    int getLeveldataCount() const;
    // The record ids in stored order.
    std::vector<AcDbObjectId> getRecordIds() const;
    // Takes these records out of the list (they stay in the drawing).
    void removeRecordIds(const std::vector<AcDbObjectId>& ids);

    double minPressure() const;
    double maxPressure() const;
    // Stored texts.
    CString getStrId() const;
    CString getStrGroup1() const;
    CString getSelectionBmpName() const;
    CString getHerstellerKuerzel() const;
    CString subTypeString() const;
    CString getMmdFile() const;
    // Stored texts translated as data texts.
    CString getComboSelText() const;
    CString getDescr() const;
    CString getWerkstoff() const;
    CString getHerstellerName() const;
    CString getStlFormat() const;
    CString getKtextFormat() const { return getStlFormat(); }
    CString getLtextFormat() const;
    CString getPlFormat() const;
    CString getDimtextFormat() const;
    CString getL1Format() const;
    CString getL2Format() const;
    CString getL3Format() const;
    int getDataCategory() const;
    AcCmColor getMaterialColor() const;
    AcDbObjectId getMaterialId() const;

    // The record version last read (0 in a new dictionary).
    int fileVersion() const;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
    // The family's data, filled by the derived classes from the parts-data files.
    CString m_strId;
    CString m_subType;
    double m_minPn = 0.0;
    double m_maxPn;
    CString m_group1;
    CString m_group2;
    int m_levelCount = 0;
    std::array<CString, 4> m_levelFormats;
    CString m_name;
    CString m_selectionBmp;
    CString m_dimensionBmp;
    CString m_descr;
    CString m_werkstoff;
    CString m_stlFormat;
    CString m_ltextFormat;
    CString m_plFormat;
    CString m_dimtextFormat;
    CString m_hstName;
    CString m_hstKzl;
    AcCmColor m_materialColor;
    AcDbObjectId m_materialId;
    CString m_mmdFile;
    int m_dataCategory = 0;

private:
    // The first record matching every given level (count levels of values).
    AcDbObjectId findRecord(const double* values, int count) const;
    // Calls visit(id, levels) for every record that opens, in stored order.
    template <typename Visit>
    void forEachRecord(Visit&& visit) const;
    // Distinct values of level `level` of the records matching the first count values.
    int collectValues(int level, const double* values, int count, std::vector<double>& out) const;
    int collectIds(const double* values, int count, std::vector<AcDbObjectId>& out) const;
    void readLeaves(CNode* node, bool referring, CString& materialName);
    void loadMaterial(const CString& materialName, const CString& filePath);
    void createRecords(CNode* dataNode, const CString& dataTypeName, const CString& blockFolder);

    int m_fileVersion = 0;
    std::vector<AcDbObjectId> m_recordIds;
};
