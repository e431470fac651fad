#pragma once
// Level rules and dictionary tables of the branch, double-branch, Y-piece and collar family rows.
#include "dravik/catalog/qenDuctCatalogFamily.h"

namespace qenBranchFamilies {
inline int three(const CString&) { return 3; }
inline int four(const CString&) { return 4; }
// Flat (1) for a "V2" variant, else three levels.
inline int flatFromV2Else3(const CString& type) { return type.Find(L"V2") >= 0 ? 1 : 3; }
inline int flatFromV2Else2(const CString& type) { return type.Find(L"V2") >= 0 ? 1 : 2; }
// Flat (1) for a "V2" or "V3" variant, else the given count.
inline int flatFromV2V3Else3(const CString& type) { return type.Find(L"V2") >= 0 || type.Find(L"V3") >= 0 ? 1 : 3; }
inline int flatFromV2V3Else4(const CString& type) { return type.Find(L"V2") >= 0 || type.Find(L"V3") >= 0 ? 1 : 4; }
// Double branches: three levels for the one-size variants, four for "_2", flat for "V2".
inline int rundDoppelabzweigLoading(const CString& type)
{
    if (type == L"RundDoppelabzweig90" || type == L"RundDoppelabzweig45")
        return 3;
    return type == L"RundDoppelabzweigStandardV2" ? 1 : 4;
}
inline int ovalDoppelabzweigLoaded(const CString& type) { return type == L"OvalDoppelabzweig90" ? 3 : 4; }
inline int ovalDoppelabzweigLoading(const CString& type)
{
    return type.Find(L"V2") >= 0 || type.Find(L"V3") >= 0 ? 1 : ovalDoppelabzweigLoaded(type);
}

// A dictionary without fields of its own that reads the versions 1 to Current.
template <int Current>
const qenFieldTable::Table& versionsWithoutFields()
{
    static const qenFieldTable::Table table = [] {
        qenFieldTable::Table t;
        for (int v = Current; v >= 1; --v)
            t.versions.push_back({v, {}});
        return t;
    }();
    return table;
}
}  // namespace qenBranchFamilies
