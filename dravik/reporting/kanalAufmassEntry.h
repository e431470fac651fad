#pragma once
// The plain value records that carry quantities out of the duct module: stuecklisteEntry, one
// parts-list row, and kanalAufmassEntry, one take-off row that begins with a parts-list part.
// Dimensions are millimetres, run lengths metres, surfaces square metres, weights kilograms.
#include "dravik/duct/DravikExport.h"

#include <acad/AcDbObjectId.h>
#include <mfc/CString.h>

#include <array>

struct DRAVIK_API stuecklisteEntry {
    stuecklisteEntry() = default;
    stuecklisteEntry(const stuecklisteEntry&) = default;
    // Every field but the position number and the reference point, which stay the target's.
    stuecklisteEntry& operator=(const stuecklisteEntry& other);

    // Rows that may be merged: caller flag and text equal; then the same non-empty manufacturer
    // and article decide alone; else type, L, A to D, the texts (not for types 1, 3, 21), unit,
    // article, manufacturer and (without ohneBemerkung) the remark. Exact comparisons.
    bool isEqual(const stuecklisteEntry& other, bool ohneBemerkung) const;

    bool userFlag = false;
    CString userText;
    double menge = 1.0;
    int bauteilTyp = 0;
    double dimL = 0.0;
    double dimA = 0.0;
    double dimB = 0.0;
    double dimC = 0.0;
    double dimD = 0.0;
    CString gruppe;
    CString posNr;
    CString dimText;
    CString einheit;
    CString herstellerName;
    CString herstellerKuerzel;
    CString artikel;
    CString stlText;
    CString langText;
    CString bemerkung;
    std::array<double, 3> bezugspunkt{};
};

struct DRAVIK_API kanalAufmassEntry {
    // Part type -1, quantity 1, formstueck set, billing group -1, everything else 0 or empty.
    explicit kanalAufmassEntry(bool oenorm);
    kanalAufmassEntry(const kanalAufmassEntry&) = default;
    // Every field but dimG and, of the parts-list part, caller flag and text, quantity, unit and
    // reference point, which stay the target's.
    kanalAufmassEntry& operator=(const kanalAufmassEntry& other);

    // Rows that may be merged: the parts-list parts (with ohneBemerkung), the fitting flag, every
    // dimension but G and the abbreviation; material, connectors, insulation and lining on
    // request.
    bool isEqual(const kanalAufmassEntry& other, bool mitMaterial, bool mitVerbindern, bool mitIso, bool mitInnenIso,
                 bool ohneBemerkung) const;
    // Billing group and its text ("K%d"/"L%d", fittings "F%d") by the largest of A to F, H and C2.
    void setAbrechnungsGruppe();

    stuecklisteEntry stueckliste;
    bool oenorm;
    bool formstueck = true;
    bool ohneFlaeche = false;
    int leitblechAnzahl = 0;
    double dimE = 0.0;
    double dimF = 0.0;
    double dimG = 0.0;
    double dimH = 0.0;
    double dimM = 0.0;
    double dimN = 0.0;
    double dimR1 = 0.0;
    double dimR2 = 0.0;
    double dimR3 = 0.0;
    double dimR4 = 0.0;
    double dimW = 0.0;
    double laenge1 = 0.0;
    double laenge2 = 0.0;
    double laenge3 = 0.0;
    double dn1 = 0.0;
    double dn2 = 0.0;
    double dn3 = 0.0;
    double dimL1 = 0.0;
    double dimC2 = 0.0;
    double dimE1 = 0.0;
    double dimE2 = 0.0;
    double dimX = 0.0;
    double dimY = 0.0;
    double flaeche = 0.0;
    double abrechnungsFlaeche = 0.0;
    double zusatzWert = 0.0;
    int abrechnungsGruppe = -1;
    CString kuerzel;
    CString zusatzText;
    AcDbObjectId katalogRecordId;
    CString werkstoff;
    CString katalogBeschreibung;
    double blechdicke = 0.0;
    CString isoName;
    CString isoKurzName;
    CString innenIsoKurzName;
    double isoDicke = 0.0;
    double isoFlaeche = 0.0;
    double isoAbrechnungsFlaeche = 0.0;
    CString innenIsoName;
    double innenIsoDicke = 0.0;
    double innenIsoFlaeche = 0.0;
    double innenIsoAbrechnungsFlaeche = 0.0;
    double gewicht = 0.0;
    double isoGewicht = 0.0;
    double innenIsoGewicht = 0.0;
    std::array<AcDbObjectId, 4> verbinderId{};
    std::array<bool, 4> hatPasslaenge{};
};
