#pragma once
// The frame-connector catalogue of a parts set: one record per profile frame that serves
// rectangular ducts up to its size limit (level 1), with its frame width, weight per metre,
// colour, line weight, render material and up to three additional articles. Key text "+" marks
// the entry for the choice by size, "-" the entry without frame connector.
#include "dravik/catalog/qenDuctDataDict.h"
#include "dravik/catalog/qenDuctDataDictRecord.h"

#include <acad/AcCmColor.h>

#include <array>

class DRAVIK_API qenDbRahmenverbinderDataDict : public qenDuctDataDict {
public:
    ACRX_DECLARE_MEMBERS(qenDbRahmenverbinderDataDict);
    qenDbRahmenverbinderDataDict();
    ~qenDbRahmenverbinderDataDict() override;

    // The first record (stored order) whose size limit reaches the size, reached its limit;
    // below the limit of the last smaller record before it. All 0 and null when none reaches.
    AcDbObjectId selectRahmenverbinderBySize(double size, double& below, double& reached) const;
};

class DRAVIK_API qenDbRahmenverbinderDataDictRecord : public qenDuctDataDictRecord {
public:
    ACRX_DECLARE_MEMBERS(qenDbRahmenverbinderDataDictRecord);

    static constexpr int kMaxZusatzArtikel = 3;

    qenDbRahmenverbinderDataDictRecord();
    ~qenDbRahmenverbinderDataDictRecord() override;
    const qenDuctRecordLayout& layout() const override;
    static const qenDuctRecordLayout& recordLayout();

    // Index 0 to 2 with an article text: the three values and true; else false, outputs unchanged.
    bool getZusatzArtikel(int index, CString& artikel, int& anzahl, double& wert) const;

    double& groesseMax;
    std::int32_t rahmenbreite;
    std::int32_t zweiterWert;
    double gewichtProMeter;
    AcCmColor farbe;
    std::int32_t linienstaerke;
    AcDbObjectId materialId;
    CString name;
    CString schluessel;
    std::int32_t zusatzArtikelAnzahl;
    std::array<CString, kMaxZusatzArtikel> zusatzArtikel;
    std::array<std::int32_t, kMaxZusatzArtikel> zusatzArtikelInt;
    std::array<double, kMaxZusatzArtikel> zusatzArtikelWert;
    CString materialName;
};
