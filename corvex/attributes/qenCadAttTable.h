#pragma once
// Places the content of an attribute list into the drawing as a table entity and keeps the
// list's settings on it, so that the table can be rebuilt later from the current objects. No
// data of its own: everything it needs afterwards is on the table.
//
// Layout: row 0 the title, row 1 one header per checked parameter (its long description), then
// one row per list row, each cell the displayed value of the row's first object followed by a
// blank and the unit label when there is one. Without a template the table takes the style
// "Standard", headers centred at the top, numbers top right and texts top centre, each column as
// wide as its header text plus the margins. With a template the table takes the template's
// style, margins, column widths, content scale and the format of its header and first data row.
// The table is scaled (1 in paper space, drawing unit times "MASSSTAB" in the model), put on the
// layer of component "@LEGENDE", moved to the insertion point and appended to its space; the
// variable "CadAttListSettings" of the table holds the list's settings tree as text.
//
// Each operation answers the id of the new table or the null id (nothing changed then). Main
// thread; the current document is locked while a table is made or replaced.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcArray.h>
#include <acad/AcDbObjectId.h>
#include <acad/AcGePoint3d.h>
#include <mfc/CString.h>

class qenCadAttList;

class CORVEX_API qenCadAttTable {
public:
    static constexpr const wchar_t* kSettingsVar = L"CadAttListSettings";
    static constexpr const wchar_t* kLegendComponent = L"@LEGENDE";
    static constexpr const wchar_t* kStandardStyle = L"Standard";

    // A new table from the list; templateTableId may be null or name no table. The null id
    // without a style "Standard" (and no template), for a list without checked parameters, or
    // when the table or its settings cannot be stored.
    static AcDbObjectId create(qenCadAttList& list, const AcGePoint3d& insertionPoint, bool inPaperSpace,
                               const CString& title, const AcDbObjectId& templateTableId);
    // A new table from the list in place of the old one (its title, position, space, format and
    // entity properties); the old one is erased.
    static AcDbObjectId replace(const AcDbObjectId& tableId, qenCadAttList& list);
    // The table rebuilt for the objects with the settings stored on it.
    static AcDbObjectId refresh(const AcDbObjectId& tableId, const AcArray<AcDbObjectId>& objectIds);

    qenCadAttTable() = delete;
};
