#pragma once
// Disciplines: a layer-part row that groups the media of one trade (by dictionary keys), and the
// discipline table. Disciplines have no text file.
#include "corvex/project/qenBaseLayerPartManager.h"
#include "corvex/project/qenLayerPartsBaseRecord.h"

#include <set>

class qenGewerkRecord;

class CORVEX_API qenDisciplineRecord : public qenLayerPartsBaseRecord {
public:
    ACRX_DECLARE_MEMBERS(qenDisciplineRecord);

    using MediumSet = std::set<CString>;

    qenDisciplineRecord();
    ~qenDisciplineRecord() override;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

    int getCurrentVersion() const override;

    // The medium dictionary keys of the discipline, sorted, without duplicates.
    void addMedium(const CString& key);
    void removeMedium(const CString& key);
    bool hasMedium(const CString& key) const;
    const MediumSet& getMediums() const;
    void setMediums(const MediumSet& keys);

    // The dictionary key of the discipline's trade.
    CString getGewerkDictKey() const;
    void setGewerkDictKey(const CString& key);
    // A further dictionary key kept with the discipline.
    CString getRefDictKey() const;
    void setRefDictKey(const CString& key);

    // The trade of the trade key in the working database, open for read (the caller closes it);
    // null when there is none.
    qenGewerkRecord* openGewerkRecord() const;
    // That trade's layer key; empty when there is none.
    CString getGewerkLayerKey() const;

private:
    std::int32_t m_fileVersion = 0;
    CString m_gewerkDictKey;
    CString m_refDictKey;
    MediumSet m_mediums;
};

// The discipline table "QEN_Disciplines_Dict".
class CORVEX_API qenDisciplinesManager final : public qenBaseLayerPartManager {
public:
    static qenDisciplinesManager* instance();

private:
    qenDisciplinesManager();
};
