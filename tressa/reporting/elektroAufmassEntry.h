#pragma once
// The plain records that carry quantities out of the cable-tray module: stuecklisteEntry, one
// parts-list row, and elektroAufmassEntry, one take-off row that begins with a parts-list row.
// Dimensions are millimetres, surfaces square metres, weights kilograms.
#include "tressa/app/TressaExport.h"

#include <acad/AcDbObjectId.h>
#include <mfc/CString.h>

#include <array>
#include <cstdint>

// In a namespace of their own: the duct module exports a different record of the same name, and
// a module that links both must not have one's members taken for the other's.
namespace tressa {

struct TRESSA_API stuecklisteEntry {
    stuecklisteEntry() = default;
    stuecklisteEntry(const stuecklisteEntry&) = default;
    // Everything but the position number.
    stuecklisteEntry& operator=(const stuecklisteEntry& other);

    // Number, dimensions 0 to 4 (exact; NaN never equal) and the texts from the designation to
    // the note, case-sensitive; quantity, billing text and position number are not compared.
    bool isEqual(const stuecklisteEntry& other) const;

    double menge = 1.0;
    std::int32_t nummer = 0;
    std::array<double, 5> masse{};
    CString abrechnungsText;
    CString positionsNummer;
    CString bezeichnung;
    CString einheit;
    CString herstellerName;
    CString herstellerKuerzel;
    CString artikelNummer;
    CString stuecklistenText;
    CString freitext;
    CString bemerkung;
};

struct TRESSA_API elektroAufmassEntry {
    elektroAufmassEntry() = default;
    elektroAufmassEntry(const elektroAufmassEntry&) = default;
    // Every field but dimension 7 and, of the parts-list row, quantity, number, dimensions and
    // unit.
    elektroAufmassEntry& operator=(const elektroAufmassEntry& other);

    // The parts-list rows, the fitting flag, dimensions 0 to 6 and 8 to 15 (exact), the
    // abbreviation, parts-list text, designation and note; material and value with mitMaterial,
    // the four ids with mitIds.
    bool isEqual(const elektroAufmassEntry& other, bool mitMaterial, bool mitIds) const;
    // The group by the largest of dimensions 1 to 6 and 8 (limits 500, 1000, 1500, 2000): 1 to 5
    // with "L%d" for a straight tray, 7 to 11 with "F%d" (group - 6) for a fitting.
    void setAbrechnungsGruppe();

    stuecklisteEntry eintrag;
    bool istFormteil = true;
    std::int32_t bauteilTyp = -1;
    // Element i belongs to parameter i of the tray; element 7 is never set.
    std::array<double, 16> mass{};
    double flaeche = 0.0;
    double abrechnungsFlaeche = 0.0;
    std::int32_t abrechnungsGruppe = -1;
    CString kuerzel;
    CString text1;
    AcDbObjectId partRecId;
    CString material;
    double materialWert = 0.0;
    CString text2;
    std::array<double, 3> wert{};
    CString text3;
    std::array<double, 3> wert2{};
    double gewicht = 0.0;
    std::array<double, 3> wert3{};
    std::array<AcDbObjectId, 4> ids{};
};

}  // namespace tressa

using tressa::elektroAufmassEntry;
using tressa::stuecklisteEntry;
