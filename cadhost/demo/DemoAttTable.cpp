/*
 * Gathers the ids of the ducts in the current space, sets up an attribute list over them, has a
 * table created from that list and returns a report line read back from the finished table. The
 * list setup is a function of its own so that other code can apply the same columns and grouping.
 * A space or table that does not open, or a space without ducts, gives null.
 */
#include "DemoAttTable.h"
#include "DemoLayout.h"

#include "corvex/attributes/qenCadAttList.h"
#include "corvex/attributes/qenCadAttTable.h"
#include "dravik/duct/qenDbDuct.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbTable.h>
#include <mfc/Format.h>

#include <set>
#include <string>

namespace demo {

void fillAttributeList(qenCadAttList& list, const AcArray<AcDbObjectId>& ids)
{
    list.setFullIdArray(ids, -1);
    std::set<CString> types;
    // The types are read back from the list, so the ids have to be in it first.
    for (const auto& entry : list.getTypesInfo())
        types.insert(entry.first);
    list.setCheckedTypeKeys(types);
    list.setCheckedParamNames({L"QEN_ELEMENT_TYPE", L"LAYER"});
    list.setGroupers({L"QEN_ELEMENT_TYPE"});
}

const wchar_t* addAttributeTable(AcDbDatabase* db)
{
    AcArray<AcDbObjectId> ducts;
    {
        // The block closes the space again before the table is created.
        AcDbBlockTableRecordPointer space(db->currentSpaceId(), AcDb::kForRead);
        if (space.openStatus() != Acad::eOk)
            return nullptr;
        for (const AcDbObjectId& id : space->entityIds()) {
            // The typed open is the class filter: an entity that is not a duct fails to open and
            // is skipped.
            AcDbObjectPointer<qenDbDuct> duct(id, AcDb::kForRead);
            if (duct.openStatus() == Acad::eOk)
                ducts.append(id);
        }
    }
    if (ducts.isEmpty())
        return nullptr;
    qenCadAttList list(qenCadAttList::eListMode);
    fillAttributeList(list, ducts);
    const AcDbObjectId id =
        qenCadAttTable::create(list, AcGePoint3d(0.0, -30.0, 0.0) + areaOffset(Area::kTable), false, L"Luftkanäle", AcDbObjectId::kNull);
    AcDbObjectPointer<AcDbTable> table(id, AcDb::kForRead);
    if (table.openStatus() != Acad::eOk)
        return nullptr;
    // Static so that the returned pointer outlives the call; the next call overwrites the text.
    static std::wstring line;
    line = qenmfc::format(L"Attribute table \"%s\" in model space: %d rows x %d columns over %d ducts grouped by "
                          L"QEN_ELEMENT_TYPE (count \"%s\"), its list settings on the table",
                          table->textStringConst(0, 0), static_cast<int>(table->numRows()),
                          static_cast<int>(table->numColumns()), ducts.length(), table->textStringConst(2, 0));
    return line.c_str();
}

}  // namespace demo
