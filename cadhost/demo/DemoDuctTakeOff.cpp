#include "DemoDuctTakeOff.h"

#include "dravik/duct/qenDbDuct.h"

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
    std::wstring rows;
    int parts = 0;
    double billed = 0.0, length = 0.0;
    for (const AcDbObjectId& id : space->entityIds()) {
        AcDbObjectPointer<qenDbDuct> duct(id, AcDb::kForRead);
        if (duct.openStatus() != Acad::eOk)
            continue;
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
        billed += e.abrechnungsFlaeche;
        if (row.einheit == L"m")
            length += row.menge;
        ++parts;
    }
    if (parts == 0)
        return before;
    static std::wstring line;
    line = qenmfc::format(L"%s\nDuct take-off (DIN) of %d parts: %.2f m2 billed, %.3f m of duct", before, parts,
                          billed, length) +
           rows;
    return line.c_str();
}

}  // namespace demo
