#pragma once
// The duct catalogue families, one row each: the dictionary and record classes with their
// parents and DXF names, the parts-set group, the level counts (as constructed, while loading a
// variant, after loading it), the current versions, the catalogue variant names and the factory
// the variants are registered with. The row is the one source of these facts: the dictionary
// base reads it for loading, filing and the group, and the variant decorators are built from it.
#include "dravik/duct/DravikExport.h"

#include "corvex/framework/qenFieldTable.h"

#include <mfc/CString.h>

#include <utility>
#include <vector>

class qenPartsDataDict;
class qenPartsDataDictRecord;

struct DRAVIK_API qenDuctCatalogFamily {
    const wchar_t* dictClass;
    const wchar_t* dictParent;
    const wchar_t* dictDxfName;
    const wchar_t* recordClass;
    const wchar_t* recordParent;
    const wchar_t* recordDxfName;
    const wchar_t* group;
    // The level count a new dictionary has.
    int levels;
    // The level count in force while a variant loads and the one it keeps afterwards.
    int (*loadingLevels)(const CString& type);
    int (*loadedLevels)(const CString& type);
    int dictVersion;
    int recordVersion;
    std::vector<const wchar_t*> variants;
    qenPartsDataDict* (*makeDict)();
    qenPartsDataDictRecord* (*makeRecord)();
    // The dictionary's own fields and the data-node leaves ("Rauhigkeit") they are read from.
    const qenFieldTable::Table& (*dictFields)();
    std::vector<std::pair<const wchar_t*, int>> headerLeaves;

    // Every family, in registration order.
    static const std::vector<qenDuctCatalogFamily>& all();
    // The row of a dictionary class name; throws for a name no row has.
    static const qenDuctCatalogFamily& of(const wchar_t* dictClass);
};

// Level-count rules of the rows.
namespace qenDuctLevels {
inline int one(const CString&) { return 1; }
inline int two(const CString&) { return 2; }
// Flat (1) for the "V2" and "V3" variants, else two levels.
inline int flatFromV2(const CString& type) { return type.Find(L"V2") >= 0 || type.Find(L"V3") >= 0 ? 1 : 2; }
// A fixed count, and flat for the "V2" and "V3" variants, else that count.
template <int N>
int fixed(const CString&)
{
    return N;
}
template <int N>
int flatFromV2Else(const CString& type)
{
    return type.Find(L"V2") >= 0 || type.Find(L"V3") >= 0 ? 1 : N;
}
}  // namespace qenDuctLevels
