#pragma once
// Rectangular duct catalogues: "RechteckKanalFix", a list of article sizes (two levels: height
// a, width b), and "RechteckKanalVariabel", ranges of widths and heights on a step grid (one
// level). The lookups tell the kinds apart by the type text ("RechteckKanalFix" ignoring case is
// the article kind); each walks the records in stored order and skips records that do not open.
#include "dravik/catalog/qenDuctDataDict.h"
#include "dravik/catalog/qenDuctDataDictRecord.h"

class DRAVIK_API qenDbKanalDataDict : public qenDuctDataDict {
public:
    ACRX_DECLARE_MEMBERS(qenDbKanalDataDict);

    qenDbKanalDataDict();
    ~qenDbKanalDataDict() override;
    static const qenFieldTable::Table& fieldTable();

    // Article kind: the first record of that height (the level-1 lookup: within 0.001, any
    // height for the largest double) whose width is exactly the width. Variable
    // kind: the first record whose largest width and height both reach the larger size.
    AcDbObjectId find(const double& hoehe, const double& breite) const;
    // Article kind: the two-level lookup; variable kind: the record of the closest width (width
    // above height) or height.
    AcDbObjectId getAt(const double& hoehe, const double& breite) const;
    // The width to use, id set to the record it comes from (unchanged without one). Article
    // kind: the nearest width, first of equals. Variable kind: the request rounded up to the
    // grid of the records covering it, clamped to the grid's ends; a record whose step is not
    // above 0 has no grid.
    double getClosestBreite(const double& breite, AcDbObjectId& id) const;
    double getClosestHoehe(const double& hoehe, AcDbObjectId& id) const;
    bool isArticleCatalog() const;

    double rauhigkeit;
    double gewicht;

private:
    double closest(bool breite, double request, AcDbObjectId& id) const;
};

class DRAVIK_API qenDbKanalDataDictRecord : public qenDuctDataDictRecord {
public:
    ACRX_DECLARE_MEMBERS(qenDbKanalDataDictRecord);

    qenDbKanalDataDictRecord();
    ~qenDbKanalDataDictRecord() override;
    const qenDuctRecordLayout& layout() const override;
    static const qenDuctRecordLayout& recordLayout();

    double& a;
    double& b;
    bool artikel;
    double materialDicke;
    double schussLaenge;
    double breiteMin;
    double hoeheMin;
    double breiteMax;
    double hoeheMax;
    double breiteSchritt;
    double hoeheSchritt;
    std::int32_t typ;
    std::int32_t anschlussTyp1;
    std::int32_t anschlussTyp2;
    CString zusatzText;
};
