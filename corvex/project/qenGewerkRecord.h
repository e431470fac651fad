#pragma once
// Trades (layer part G): a layer-part row that also filters what the user is offered in the
// trade (active command groups, switched-off catalogues, parts sets and media), and the trade
// table. Lists keep insertion order; membership is exact, case-sensitive comparison.
#include "corvex/project/qenBaseLayerPartManager.h"
#include "corvex/project/qenLayerPartLine.h"
#include "corvex/project/qenLayerPartsBaseRecord.h"

#include <vector>

class CORVEX_API qenGewerkRecord : public qenLayerPartsBaseRecord {
public:
    ACRX_DECLARE_MEMBERS(qenGewerkRecord);

    using StringList = std::vector<CString>;

    qenGewerkRecord();
    ~qenGewerkRecord() override;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

    int getCurrentVersion() const override;
    int setDataFromString(const CString& line) override;
    int setDataToString(CString& line) const override;

    bool isCmdGrpActive(const CString& name) const;
    // Adds the name when absent (flag set) or removes it (flag clear).
    void setCmdGrpActive(const CString& name, bool active);
    const StringList& getActiveCmdGrps() const;

    // A catalogue is active while it is not in the switched-off list.
    bool isCatalogActive(const CString& name) const;
    void setCatalogActive(const CString& name, bool active);
    const StringList& getDeActivatedCatalogs() const;

    bool isPartsSetActive(const CString& name) const;
    void setPartsSetActive(const CString& name, bool active);
    const StringList& getDeActivatedPartsSets() const;

    bool isMediumActive(const CString& key) const;
    void setMediumActive(const CString& key, bool active);
    const StringList& getDeActivatedMedia() const;

    // A reference kept with the trade (null in every record made here).
    AcDbObjectId objectReference() const;
    void setObjectReference(AcDbObjectId id);

private:
    // The fields of the text-file line.
    static const std::array<qenLayerPartLine::Field<qenGewerkRecord>, 6>& lineFields();

    std::int32_t m_fileVersion = 0;
    AcDbObjectId m_objectReference;
    StringList m_activeCmdGrps;
    StringList m_deactivatedCatalogs;
    StringList m_deactivatedPartsSets;
    StringList m_deactivatedMedia;
};

// The trade table "QEN_GEWERKE_DICT". The queries of the active trade (the active selection)
// hand out that record's list, valid until the drawing changes the record, or a process-wide
// empty list when there is no trade; they always answer 1.
class CORVEX_API qenGewerkeManager final : public qenBaseLayerPartManager {
public:
    using StringList = qenGewerkRecord::StringList;

    static qenGewerkeManager* instance();

    int getActDeActivatedCatalogs(const StringList*& list, AcDbDatabase* db);
    int getActDeActivatedPartsSets(const StringList*& list, AcDbDatabase* db);
    int getActDeActivatedMedia(const StringList*& list, AcDbDatabase* db);
    // The trade to use for a request: the requested key while the active trade of the working
    // drawing is the requested one or a standard trade (H, S, L, E, A, G, K), else the active key.
    CString preferGewerk(const CString& requested);
    static bool isStandardGewerk(const CString& key);

    void getFileHeader(CString& header, CString& prefix) override;

private:
    qenGewerkeManager();

    using ListOf = const StringList& (qenGewerkRecord::*)() const;
    // That list of the active trade, else none.
    const StringList* activeList(AcDbDatabase* db, ListOf list, const StringList& none);
};
