/*
 * Builds one choice text from the parts sets of a trade, reading the working drawing's deactivated
 * catalogues first so that the query can leave them out, and writing the sets out in the order the
 * query gives.
 */
#include "corvex/project/qenPartsSetChoice.h"

#include "corvex/project/qenGewerkRecord.h"
#include "corvex/project/qenPartsSetsManager.h"

#include <acad/AcDbHostApplicationServices.h>
#include <mfc/CStringList.h>

#include <vector>

CString partsSetChoiceList(const CString& tradeKey, qenChoiceEntryFormat entry, const wchar_t* unnamedGroup)
{
    CString result;
    AcDbDatabase* working = acdbHostApplicationServices()->workingDatabase();
    const qenGewerkeManager::StringList* catalogs = nullptr;
    qenGewerkeManager::instance()->getActDeActivatedCatalogs(catalogs, working);
    CStringList excluded;
    if (catalogs != nullptr)
        for (const CString& catalog : *catalogs)
            excluded.AddTail(catalog);
    std::vector<partsSetInfo> infos;
    qenPartsSetsManager::getPartsSetsInfo(infos, tradeKey, &excluded, L"*", working, nullptr);
    bool open = false;
    CString group;
    for (const partsSetInfo& info : infos) {
        CString display = info.displayName;
        display.Remove(L'<');
        display.Remove(L'>');
        display.Replace(L"\r\n", L" ");
        // Taken before "|" is replaced: for "A|B" the key is the hash of "A|B", while "A/B" is
        // shown.
        const CString key = qenPartsSetsManager::getHashedName(display);
        const CString maker = info.hersteller.IsEmpty() ? CString(unnamedGroup) : info.hersteller;
        // Only neighbouring sets share a group: makers X, Y, X give three groups. The test of open
        // is needed for a first set whose maker is empty, as it would equal the initial group text
        // and get no "<".
        if (!open || maker != group) {
            if (open)
                result += L">";
            result += L"<" + maker;
            group = maker;
            open = true;
        }
        CString shown = display;
        shown.Replace(L"|", L"/");
        result += entry(key, shown);
    }
    if (open)
        result += L">";
    return result;
}
