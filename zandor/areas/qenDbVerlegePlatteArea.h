#pragma once
// The laying-panel area: a planar area with holes covered with the system panels that hold the
// heating pipes. It carries the panel size, the key of the panel system and the module display
// block (a block definition showing one panel module) and computes nothing itself; the commands
// of the user interface fill it. Transformation, stretching and extents are the base area's.
//
// DWG record version 1 after the base area's: Int32 version, String system key, Double base
// height, Double module display height, Double panel length, Double panel width, UInt16 extra
// value, HardPointerId module display block. Only version 1 is read (others answer 301); a "®"
// in the key reads as ':'. DXF: refused for DXF files; other filers get the base area's fields,
// the subclass marker and group 90 = 1 (not for bag filers).
#include "zandor/app/ZandorExport.h"

#include "corvex/annotation/qenDbBaseArea.h"

#include <cstdint>

class ZANDOR_API qenDbVerlegePlatteArea : public qenDbBaseArea {
public:
    ACRX_DECLARE_MEMBERS(qenDbVerlegePlatteArea);

    static constexpr int kCurrentVersion = 1;

    qenDbVerlegePlatteArea();
    ~qenDbVerlegePlatteArea() override;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    int CurrentVersion() const override;
    int BirthVersion() const override;
    CString getName() const override;
    // The entity base's lines, then "Fläche (m²)" (not translated): the area with holes in square
    // metres, two decimals.
    void summaryInfo(QenDesc* desc) const override;

    double getPlattenLaenge() const;
    void setPlattenLaenge(const double& length);
    double getPlattenBreite() const;
    void setPlattenBreite(const double& width);
    CString getSystemKey() const;
    void setSystemKey(const CString& key);
    void setModulDisplayBtrId(const AcDbObjectId& id);
    AcDbObjectId getModulDisplayBtrId() const { return m_modulDisplayBtrId; }
    // Along the contour normal, drawing units (not scaled by the unit factor).
    double getModulDisplayHoehe() const { return m_modulDisplayHoehe; }
    double getBasisHoehe() const { return m_basisHoehe; }
    // The record version last read (0 in a new area).
    int areaVersion() const { return m_version; }

protected:
    Acad::ErrorStatus subErase(bool erasing) override;

private:
    void beginEdit();

    int m_version = 0;
    CString m_systemKey;
    double m_basisHoehe = 0.0;
    double m_modulDisplayHoehe = 0.0;
    double m_plattenLaenge = 50.0;
    double m_plattenBreite = 50.0;
    std::uint16_t m_extra = 0;
    AcDbObjectId m_modulDisplayBtrId;
};
