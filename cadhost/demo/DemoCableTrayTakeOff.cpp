/*
 * Walks the current space once, asks each cable tray for its take-off entry and builds a text row
 * from it while adding up the sums. The heading and sums are put between the caller's text and the
 * rows, which is why the rows are collected separately first.
 */
#include "DemoCableTrayTakeOff.h"

#include "tressa/tray/qenDbCableTray.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbObjectPointer.h>
#include <mfc/Format.h>

#include <string>

namespace demo {

const wchar_t* addCableTrayTakeOff(AcDbDatabase* db, const wchar_t* before)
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
        AcDbObjectPointer<qenDbCableTray> tray(id, AcDb::kForRead);
        if (tray.openStatus() != Acad::eOk)
            continue;
        elektroAufmassEntry e = tray->getAufmassDaten(false, 0.0, CString());
        // Called before the group is read. A negative group prints as "-"; a fitting's number is
        // lowered by 6, so 7 prints as F1.
        e.setAbrechnungsGruppe();
        // Straight trays bill in groups L1 to L5, fittings in F1 to F5.
        const CString group = e.abrechnungsGruppe < 0 ? CString(L"-")
                              : e.istFormteil         ? qenmfc::format(L"F%d", e.abrechnungsGruppe - 6)
                                                      : qenmfc::format(L"L%d", e.abrechnungsGruppe);
        rows += qenmfc::format(L"\n  %s %.0fx%.0f: L %.0f, %.2f m2 billed %.2f m2 (%s)", e.kuerzel.GetString(),
                               e.mass[2], e.mass[1], e.mass[0], e.flaeche, e.abrechnungsFlaeche, group.GetString());
        billed += e.abrechnungsFlaeche;
        // Fittings count towards the billed area but not the tray length; a straight tray of 2000
        // mm adds 2 m.
        if (!e.istFormteil)
            length += e.mass[0] / 1000.0;
        ++parts;
    }
    if (parts == 0)
        return before;
    // The returned pointer refers to this static text and holds until the next call.
    static std::wstring line;
    line = qenmfc::format(L"%s\n== Cable-tray take-off ==\nCable-tray take-off of %d parts: %.2f m2 billed, %.3f m of straight tray", before, parts,
                          billed, length) +
           rows;
    return line.c_str();
}

}  // namespace demo
