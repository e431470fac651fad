#pragma once
// A row of one of the project-structure tables (storeys, plants, trades, plan types, components,
// media, disciplines): the common fields of every kind. The row's dictionary key is its entry name
// in the owning dictionary, not a field.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcDbObject.h>
#include <mfc/CString.h>

#include <cstdint>

class CORVEX_API qenLayerPartsBaseRecord : public AcDbObject {
public:
    ACRX_DECLARE_MEMBERS(qenLayerPartsBaseRecord);

    qenLayerPartsBaseRecord();
    ~qenLayerPartsBaseRecord() override;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

    // The class's current record version; getDwgVersion answers the same.
    virtual int getCurrentVersion() const;
    virtual int getDwgVersion() const;
    // Fills the record from one line of the kind's text file; nonzero on success (the base: 0).
    virtual int setDataFromString(const CString& line);
    // The record as one line of the text file, "\n" included; nonzero when a line was produced
    // (the base: 0 and no line). A kind answers 0 when a field cannot stand in the line.
    virtual int setDataToString(CString& line) const;

    // The version found by the last input of this base (0 in a new record).
    int fileVersion() const;

    int getLockFlag() const;
    void setLockFlag(int lock);
    int getActiveFlag() const;
    void setActiveFlag(int active);
    CString getBezeichnung() const;
    void setBezeichnung(const CString& designation);
    CString getLayerkuerzel() const;
    void setLayerkuerzel(const CString& layerKey);

    // The entry name in the owning dictionary; empty when the owner cannot be opened or does not
    // hold the record.
    CString getDictkuerzel() const;
    // The designation is still the translated default.
    bool isUnnamed() const;

    // The designation a new record gets.
    static CString defaultBezeichnung();

protected:
    // The head of a derived level: this base's fields, then the level's version (DWG) or its
    // marker and version (DXF, see qenDxfRecord). A DWG version outside 1 to currentVersion
    // answers eMakeMeProxy; the DXF version is set only when the head was read.
    Acad::ErrorStatus dwgOutLevel(AcDbDwgFiler* filer, int version) const;
    Acad::ErrorStatus dwgInLevel(AcDbDwgFiler* filer, int currentVersion, std::int32_t& version);
    Acad::ErrorStatus dxfOutLevel(AcDbDxfFiler* filer, const wchar_t* className, int version) const;
    Acad::ErrorStatus dxfInLevel(AcDbDxfFiler* filer, const wchar_t* className, int currentVersion,
                                 std::int32_t& version);

private:
    // A record of version 1 takes its layer key from its entry name, once its owner is known.
    void resolveLayerKey() const;

    std::int32_t m_fileVersion = 0;
    std::int32_t m_lockFlag = 0;
    std::int32_t m_activeFlag = 0;
    CString m_bezeichnung;
    mutable CString m_layerkuerzel;
    mutable bool m_layerKeyFromEntryName = false;
};
