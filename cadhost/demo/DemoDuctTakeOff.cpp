/*
 * Gathers the quantities of the current space in one pass and appends them to a report text handed
 * in by the caller. An object is tried first as equipment and then as a duct part; what opens as
 * neither is skipped. Rows collect in three separate strings, since duct rows, equipment rows and
 * data rows stand in different sections of the finished text, while the sums grow beside them.
 * Without a duct part the incoming text is returned unchanged.
 */
#include "DemoDuctTakeOff.h"

#include "dravik/duct/qenDbDuct.h"
#include "dravik/equipment/qenDbVariant.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbObjectPointer.h>
#include <mfc/Format.h>

#include <string>

namespace demo {

const wchar_t* addDuctTakeOff(AcDbDatabase* db, const wchar_t* before)
{
    if (before == nullptr)
        return nullptr;
    AcDbBlockTableRecordPointer space(db->currentSpaceId(), AcDb::kForRead);
    if (space.openStatus() != Acad::eOk)
        return before;
    std::wstring rows, equipmentRows, dataRows;
    int parts = 0;
    double billed = 0.0, length = 0.0;
    for (const AcDbObjectId& id : space->entityIds()) {
        // Equipment ends its turn in this branch, so it adds nothing to parts, billed or length.
        if (AcDbObjectPointer<qenDbVariant> variant(id, AcDb::kForRead); variant.openStatus() == Acad::eOk) {
            const kanalAufmassEntry e = variant->getAufmassDaten(CString());
            equipmentRows += qenmfc::format(L"\n  %s %s: L %.0f, insulation %.0f mm %.2f m2", e.kuerzel.GetString(),
                                            e.stueckliste.dimText.GetString(), e.stueckliste.dimL, e.isoDicke,
                                            e.isoFlaeche);
            dataRows += L"\n  " + std::wstring(variant->getDatenformatZeile(1, 1, CString()).GetString());
            continue;
        }
        AcDbObjectPointer<qenDbDuct> duct(id, AcDb::kForRead);
        if (duct.openStatus() != Acad::eOk)
            continue;
        // Every part with its code or abbreviation, then the rows of its caps.
        dataRows += L"\n  " + std::wstring(duct->getDatenformatZeile(1, 1, CString(), true).GetString());
        // The caps may fill several rows; the prefix indents just the first, so the others get
        // their two blanks after the line break.
        if (const CString caps = duct->getDatenformatZeileBoden(1, CString(), true); !caps.IsEmpty()) {
            CString indented = caps;
            indented.Replace(L"\n", L"\n  ");
            dataRows += L"\n  " + std::wstring(indented.GetString());
        }
        // Not const, because setAbrechnungsGruppe works on this copy before its group and billed
        // area are read below.
        kanalAufmassEntry e = duct->getAufmassDaten(false, false, 0.0, CString());
        e.setAbrechnungsGruppe();
        const stuecklisteEntry row = duct->getStuecklisteDaten(CString());
        // One row per part: the parts-list text's line breaks become blanks.
        CString text = row.stlText;
        text.Replace(L"\n", L" ");
        text.Trim();
        rows += qenmfc::format(L"\n  %s %s: L %.0f, %.2f m2 billed %.2f m2 (%s), %.3f %s \"%s\"", e.kuerzel.GetString(),
                               e.stueckliste.dimText.GetString(), e.stueckliste.dimL, e.flaeche, e.abrechnungsFlaeche,
                               e.stueckliste.gruppe.GetString(), row.menge, row.einheit.GetString(),
                               text.GetString());
        // and its remarks (cut-outs, divider plate), one line each.
        CString remarks = e.stueckliste.bemerkung;
        remarks.Trim();
        if (!remarks.IsEmpty()) {
            remarks.Replace(L"\n", L"; ");
            rows += qenmfc::format(L", remarks \"%s\"", remarks.GetString());
        }
        billed += e.abrechnungsFlaeche;
        // Only quantities in metres are summed: rows of 1.5 m, 0.8 m and one in another unit give
        // 2.300 m of duct.
        if (row.einheit == L"m")
            length += row.menge;
        ++parts;
    }
    // Equipment rows gathered so far are dropped here too, as only ducts count as parts.
    if (parts == 0)
        return before;
    // Static because the caller gets a pointer into it, which holds until the next call that
    // builds a report.
    static std::wstring line;
    line = qenmfc::format(L"%s\n== Take-off ==\nDuct take-off (DIN) of %d parts: %.2f m2 billed, %.3f m of duct",
                          before, parts, billed, length) +
           rows + L"\nEquipment take-off (DIN):" + equipmentRows + L"\n== Data rows ==\nData rows (format 1):" + dataRows;
    return line.c_str();
}

}  // namespace demo
