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

    int getCount() const;
    int getLeveldataCount() const;
    // The record ids in stored order.
    std::vector<AcDbObjectId> getRecordIds() const;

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

    int m_fileVersion = 0;
    std::vector<AcDbObjectId> m_recordIds;
};
