#pragma once
// The cable-tray parts-data dictionary and its record, for the catalogue kinds
// "KabelKanalVariabel" (one level: widths on a grid within a range) and "KabelKanalFix" (two
// levels: a height, then its widths). A record carries the section length of straight trays, the
// divider flag, the style and the ladder rungs; the dictionary answers the nearest width or
// height with its record.
#include "tressa/app/TressaExport.h"

#include "corvex/framework/qenFieldTable.h"
#include "corvex/project/qenPartsDataDict.h"
#include "corvex/project/qenPartsDataDictRecord.h"

#include <cstdint>
#include <vector>

class TRESSA_API qenDbCabletrayDataDictRecord : public qenPartsDataDictRecord {
public:
    ACRX_DECLARE_MEMBERS(qenDbCabletrayDataDictRecord);
    static constexpr int kVersion = 1;

    qenDbCabletrayDataDictRecord();
    ~qenDbCabletrayDataDictRecord() override;

    // The own fields after the base's record, in filing order.
    static const qenFieldTable::Table& fieldTable();

    // Variable kind: article, value, section length, smallest width, second dimension, largest
    // width, extra value, width step, extra value, then divider, style and rungs. Fixed kind:
    // height, value, extra value, section length, then the same tail. Another kind reads nothing.
    // Always true.
    bool setLevel1FromLeaf(CLeaf* leaf, const CString& dataTypeName, const CString& blockFolder,
                           qenPartsDataDict* dict, CStringList& scratch) override;
    // Fixed kind: article, width, text; true. Another kind reads nothing and answers false.
    bool setLevel2FromLeaf(CLeaf* leaf, const CString& dataTypeName, const CString& blockFolder,
                           qenPartsDataDict* dict, CStringList& scratch) override;
    // The dictionary's short-text format with "<ArtNr>", "<b>" (smallest width) and "<a>"
    // (second dimension) replaced; without a format the description and "<b>x<a>".
    CString getStlText() override;
    double getNumericValue() override { return zahlenwert; }

    // Base record, Int32 version 1 and the own fields; another version answers eMakeMeProxy.
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    // Not for DXF files; other filers the subclass marker and the version.
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

    double hoehe() const { return getLevelValue(1); }
    double breite() const { return getLevelValue(2); }
    // The width grid of a variable record: breiteMin, breiteMin + breiteSchritt, ... up to
    // breiteMax; only the two limits when the step is not above 0.
    std::vector<double> widthGrid() const;
    // w lies from breiteMin - step / 2 to breiteMax + step / 2 (bounds included; the limits
    // alone without a step).
    bool rangeHolds(double w) const;
    // w rounded on the width grid as the lookup rounds on a list of grid values: the grid value
    // below w, w itself on the grid, the first value below it and the last above it; computed
    // without building the grid. w itself without a grid.
    double roundOnGrid(double w) const;

    std::int32_t version = 0;
    bool fix = false;
    double zahlenwert;
    double zusatzwertFix;
    double schusslaenge;
    double breiteMin;
    double wertA;
    double breiteMax;
    double zusatzwert1;
    double breiteSchritt;
    double zusatzwert2;
    std::int32_t mitTrennsteg = 0;
    std::int32_t style = 0;
    double sprossenAbstand;
    double sprossenBreite;
    CString text;
};

class TRESSA_API qenDbCabletrayDataDict : public qenPartsDataDict {
public:
    ACRX_DECLARE_MEMBERS(qenDbCabletrayDataDict);
    static constexpr int kVersion = 1;

    qenDbCabletrayDataDict();
    ~qenDbCabletrayDataDict() override;

    // One level for "KabelKanalVariabel", else two; the data node's "Gewicht" is the weight; then
    // the base's filling and its result.
    int setFromNodes(CNode* setRoot, CNode* refNode, CNode* dataNode, const CString& dataTypeName,
                     const CString& filePath) override;
    // A new cable-tray record.
    qenPartsDataDictRecord* createRecord() override;
    // "KabelKanal".
    CString getSetGroupName() override;

    // The first record that holds the size: a variable record whose widths reach
    // max(needle, start), a fixed record whose smallest width is needle and second dimension start.
    AcDbObjectId find(const double& needle, const double& start) const;
    // The record of the width nearest to the larger of a and b; null when none.
    AcDbObjectId getAt(const double& a, const double& b) const;
    // The catalogue width nearest to w, with its record in id (which, when it names a variable
    // record, is searched first).
    double getClosestBreite(const double& w, AcDbObjectId& id) const;
    // The record height nearest to h with its record and width (DBL_MAX for variable records); h
    // and nothing changed without records.
    double getClosestHoehe(const double& h, double& breite, AcDbObjectId& id) const;

    double gewicht() const { return m_gewicht; }

    // Base record, Int32 version 1, Double weight; another version answers eMakeMeProxy.
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

private:
    std::int32_t m_version = 0;
    double m_gewicht;
};
