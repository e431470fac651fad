#pragma once
// A parts set: the part of one manufacturer's catalogue that a drawing uses for one trade, a
// named collection of parts-data dictionaries grouped by the kind of part. Every set is an entry
// of the drawing's "PARTS_SETS_DICT" (qenPartsSetsManager) and owns its dictionaries. Former
// groups stay as abandoned groups after a reload while the drawing still refers to them.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcDbObject.h>
#include <mfc/CString.h>

#include <vector>

class CNode;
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

    // Adds the dictionary (not yet in a database, or a deep clone already in the set's database)
    // to the set's database under the group of that name, created at the end when missing, and
    // makes the set its owner; answers its id. The null id when the dictionary cannot be added
    // or lies in another database (it is then not listed; a new group stays).
    // The caller closes the dictionary.
    AcDbObjectId appendDict(qenPartsDataDict* dict, const CString& groupName);
    // The first dictionary of the groups with the ID and sub-type of the given one; null when
    // none or when the given one does not open.
    AcDbObjectId containsADictLikeThis(AcDbObjectId dictId) const;
    // The first dictionary of the groups with that ID; null when none.
    AcDbObjectId getDataDictId(const CString& strId) const;
    // The first dictionary of the named group with that Group1 that reaches the pressure.
    AcDbObjectId getDataDictId(const CString& groupName, double pressure, const CString& group1) const;

    // A dictionary reaches pressure p when its MaxPn is above p or within kPressureTolerance.
    static constexpr double kPressureTolerance = 1e-10;
    // The dictionaries of the named group (every group for an empty name) that reach the
    // pressure and, with minTest and a pressure above 0, whose MinPn is not above it; of those
    // with one non-empty Group1 only the first. Answer the count (the list is emptied first).
    int getDataDicts(const CString& groupName, double pressure, std::vector<AcDbObjectId>& ids) const;
    int getDataDicts(const CString& groupName, double pressure, bool minTest, std::vector<AcDbObjectId>& ids) const;
    // The same for one sub-type of the named group, and one level count.
    int getDataDicts(const CString& groupName, const CString& subType, double pressure,
                     std::vector<AcDbObjectId>& ids) const;
    int getDataDicts(const CString& groupName, const CString& subType, double pressure, int levelCount,
                     std::vector<AcDbObjectId>& ids) const;
    // The dictionaries for group, sub-type, pressure and level count; while none qualify, for
    // group, sub-type and pressure, then for group and pressure. The count.
    int getDataDictsWidening(const CString& groupName, const CString& subType, double pressure, int levelCount,
                             std::vector<AcDbObjectId>& ids) const;
    // Adds each MaxPn of the named group and each MinPn above 0 not yet listed, then sorts the
    // list; nothing for an empty name.
    void getDictPnArray(const CString& groupName, std::vector<double>& values) const;
    // The smallest MinPn and largest MaxPn of the named group (from DBL_MAX and 0); unchanged
    // for an empty name.
    void getMinMaxPn(const CString& groupName, double& minPn, double& maxPn) const;
    // The maximum of getMinMaxPn; 0 for an empty name.
    double getMaxPn(const CString& groupName) const;
    // At least one group and at least one dictionary in the groups.
    bool isValidSet() const;
    // The distinct data categories of all dictionaries, in order of first appearance.
    void dataCategories(std::vector<int>& categories) const;
    bool dataCategoriesAccepted() const;
    void setDataCategoriesAccepted();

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

    // Fills the set (open for write) from the Set node of a set description file: texts,
    // pressures and one group per child node, each "Dictref" made into a dictionary found
    // through the parts-data index. True when the set has a group afterwards.
    bool fillFromSetNode(CNode* setRoot, CNode* setNode);
    // After a reload: each group takes as last used the dictionary with the ID of the abandoned
    // group's last-used one; then the abandoned groups are purged.
    void restoreLruDicts();
    // Takes the records no object refers to out of the abandoned dictionaries, and emptied
    // dictionaries and groups out of the lists (nothing is erased).
    void purgeAbandonedGroups();
    // The current groups are appended to the abandoned ones (before a reload).
    void abandonCurrentGroups();

    const std::vector<partsSetGroup>& groups() const;
    const std::vector<partsSetGroup>& abandonedGroups() const;

    // The record version last read (0 in a new set).
    int fileVersion() const;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
    // Wblock of objects, xref bind and xref insert: the set goes into the destination's
    // "PARTS_SETS_DICT" by the duplicate-record rule (qenDictRecordClone); otherwise, and for a
    // set that is no entry there, the host's clone.
    Acad::ErrorStatus subWblockClone(AcRxObject* ownerObject, AcDbObject*& clonedObject, AcDbIdMapping& idMap,
                                     bool isPrimary = true) const override;

private:
    // Candidates of the getDataDicts variants in group order, unique by Group1.
    template <typename Accept>
    int collectDicts(const CString& groupName, bool emptyMeansAll, std::vector<AcDbObjectId>& ids, Accept&& accept) const;
    void addValidConnections(CNode* pairsNode);

    const partsSetGroup* findGroup(const CString& groupName) const;

    int m_fileVersion = 0;
    CString m_hersteller;
    CString m_displayName;
    CString m_descr;
    std::vector<double> m_pnList;
    CString m_catalogId;
    std::vector<partsSetGroup> m_groups;
    std::vector<partsSetGroup> m_abandonedGroups;
    int m_dataCategoriesAccepted = 0;
};
