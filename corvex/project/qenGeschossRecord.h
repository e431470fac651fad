#pragma once
// Storeys (layer part E): a layer-part row with the storey's position from the bottom, its height
// and the offsets of its three reference levels (millimetres), and a cache of its absolute
// levels that the storey table keeps up to date (never filed).
#include "corvex/project/qenGeschossHoehen.h"
#include "corvex/project/qenLayerPartLine.h"
#include "corvex/project/qenLayerPartsBaseRecord.h"

#include <array>
#include <cstdint>

class CORVEX_API qenGeschossRecord : public qenLayerPartsBaseRecord {
public:
    ACRX_DECLARE_MEMBERS(qenGeschossRecord);

    qenGeschossRecord();
    ~qenGeschossRecord() override;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

    int getCurrentVersion() const override;
    int setDataFromString(const CString& line) override;
    int setDataToString(CString& line) const override;

    // Position from the bottom, 0 = lowest storey.
    int getNummer() const;
    void setNummer(int number);
    // Storey height; negative below the ground floor (the magnitude is the height).
    int getHoehe() const;
    void setHoehe(int height);
    // Reference level 1 (UKHB) lies this far above the storey base.
    int getUkhbOffset() const;
    void setUkhbOffset(int offset);
    // Reference level 2 (OKABH) lies this far below reference level 3.
    int getOkabhTiefe() const;
    void setOkabhTiefe(int depth);
    // Reference level 3 (UKD) lies this far below the storey top.
    int getDeckenstaerke() const;
    void setDeckenstaerke(int thickness);
    // The three flags (index 0 to 2), 1 in a new record; 0 for another index.
    int getFlag(int index) const;
    void setFlag(int index, int flag);

    // The absolute levels in drawing units as last computed by the storey table. Setting them
    // needs read access only: they are not part of the filed record. They count as not computed
    // in a new record and after every input of the record's fields.
    qenGeschossHoehen getGeschossHoehen() const;
    void setGeschossHoehen(const qenGeschossHoehen& levels);
    bool hasGeschossHoehen() const;

private:
    // The fields of the text-file line.
    static const std::array<qenLayerPartLine::Field<qenGeschossRecord>, 9>& lineFields();

    // The filed integers in their order: number, height, the three offsets, the three flags.
    using FiledValues = std::array<std::int32_t, 8>;
    void setFiledValues(const FiledValues& values);

    std::int32_t m_fileVersion = 0;
    std::int32_t m_nummer = 0;
    std::int32_t m_hoehe = 0;
    std::int32_t m_ukhbOffset = 0;
    std::int32_t m_okabhTiefe = 0;
    std::int32_t m_deckenstaerke = 0;
    std::int32_t m_flags[3] = {1, 1, 1};
    qenGeschossHoehen m_levels;
    bool m_levelsComputed = false;
};

// The storey table lives in its own header; it is declared with its record.
#include "corvex/project/qenGeschossManager.h"
