#pragma once
// A parts set: the part of one manufacturer's catalogue that a drawing uses for one trade, a
// named collection of parts-data dictionaries grouped by the kind of part. Every set is an entry
// of the drawing's "PARTS_SETS_DICT" (qenPartsSetsManager) and owns its dictionaries. Former
// groups stay as abandoned groups after a reload while the drawing still refers to them.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcDbObject.h>
#include <mfc/CString.h>

#include <vector>

class qenPartsDataDict;

// One group of a set: the dictionaries of one kind of part and the one last chosen.
struct partsSetGroup {
    CString groupName;
    std::vector<AcDbObjectId> dictIds;
    AcDbObjectId lruDictId;
};

class CORVEX_API qenPartsSet : public AcDbObject {
public:
    ACRX_DECLARE_MEMBERS(qenPartsSet);

    qenPartsSet();
    ~qenPartsSet() override;

    virtual int BirthVersion() const;
    virtual int CurrentVersion() const;

    // Adds the dictionary (not yet in a database) to the set's database under the group of that
    // name, created at the end when missing, and makes the set its owner; answers its id. The
    // null id when the dictionary cannot be added (it is then not listed; a new group stays).
    // The caller closes the dictionary.
    AcDbObjectId appendDict(qenPartsDataDict* dict, const CString& groupName);
    // The first dictionary of the groups with the ID and sub-type of the given one; null when
    // none or when the given one does not open.
    AcDbObjectId containsADictLikeThis(AcDbObjectId dictId) const;
    // The first dictionary of the groups with that ID; null when none.
    AcDbObjectId getDataDictId(const CString& strId) const;

    // The group's last-used dictionary; null when the group is missing.
    AcDbObjectId getLruDictFor(const CString& groupName) const;
    // Sets it when the id is null or one of the group's dictionaries; other ids are ignored.
    void setLruDictFor(const CString& groupName, AcDbObjectId dictId);

    // Nominal pressures offered for selection.
    int getPnSuggestionArray(std::vector<double>& values) const;

    CString getCatalogId() const;
    void setCatalogId(const CString& catalogId);
    // Display name, description and manufacturer, translated as data texts.
    CString getComboSelText() const;
    CString getDescr() const;
    CString getHersteller() const;
    void setComboSelText(const CString& text);
    void setDescr(const CString& text);

    const std::vector<partsSetGroup>& groups() const;
    const std::vector<partsSetGroup>& abandonedGroups() const;

    // The record version last read (0 in a new set).
    int fileVersion() const;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

private:
    const partsSetGroup* findGroup(const CString& groupName) const;

    int m_fileVersion = 0;
    CString m_hersteller;
    CString m_displayName;
    CString m_descr;
    std::vector<double> m_pnList;
    CString m_catalogId;
    std::vector<partsSetGroup> m_groups;
    std::vector<partsSetGroup> m_abandonedGroups;
};
