#pragma once
// Trades (layer part G): a layer-part row that also filters what the user is offered in the
// trade (active command groups, switched-off catalogues, parts sets and media), and the trade
// table. Lists keep insertion order; membership is exact, case-sensitive comparison.
#include "corvex/project/qenBaseLayerPartManager.h"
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
    std::int32_t m_fileVersion = 0;
    AcDbObjectId m_objectReference;
    StringList m_activeCmdGrps;
    StringList m_deactivatedCatalogs;
    StringList m_deactivatedPartsSets;
    StringList m_deactivatedMedia;
};

// The trade table "QEN_GEWERKE_DICT".
class CORVEX_API qenGewerkeManager final : public qenBaseLayerPartManager {
public:
    static qenGewerkeManager* instance();

private:
    qenGewerkeManager();
};
