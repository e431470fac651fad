/*
 * Resolves colon-separated system keys to material tables and rows, and lists the manufacturer
 * tables among the loaded top-level ones. Resolution goes from the manufacturer table to the
 * system below it, then to that system's panel and pipe tables, and checks both row numbers before
 * it hands out a result. Both functions look tables up through CMatManager and keep no state of
 * their own, so the databases must be loaded first.
 */
#include <nuvrel/qenFhkMmdSysUtil.h>

#include <vorimo/CMatManager.h>
#include <vorimo/CMatTable.h>

#include <cwchar>

namespace {

constexpr const wchar_t* kSuffix = L"\\FHK";

// A row number: digits only, inside the table.
bool rowOf(const CString& text, const CMatTable* table, int& row)
{
    // Without the empty check wcstol would answer 0 and stop at the terminator, and a missing
    // number would pass as row 0.
    if (text.IsEmpty() || table == nullptr)
        return false;
    wchar_t* stop = nullptr;
    const long value = std::wcstol(text.GetString(), &stop, 10);
    if (*stop != 0 || value < 0 || value >= table->GetRowCount())
        return false;
    row = static_cast<int>(value);
    return true;
}

}  // namespace

bool qenFhkMmdSysUtil::setFromFhkSystemKeyForRohrverlegung(const CString& key, CMatTable*& manufacturerTable,
                                                            CMatTable*& systemTable, int& kind, int& systemRow,
                                                            int& pipeRow, int& flags, int& panelCount,
                                                            CMatTable*& pipeTable, unsigned int& pipeCount,
                                                            int& variant, CString& pipeName, double& outerDiameter,
                                                            double& wallThickness)
{
    // Cleared before the first check; the lookups below work on locals, so every early return
    // leaves the outputs in this state.
    manufacturerTable = systemTable = pipeTable = nullptr;
    kind = systemRow = pipeRow = flags = panelCount = variant = 0;
    pipeCount = 0;
    pipeName.Empty();
    outerDiameter = wallThickness = 0.0;

    CString parts[4];
    int start = 0;
    for (int i = 0; i < 4; ++i) {
        const int end = key.Find(L':', start);
        // The first three parts must end at a colon and the fourth must not: "a:b:c" fails at i =
        // 2, "a:b:c:d:e" at i = 3.
        if ((end < 0) != (i == 3))
            return false;
        parts[i] = end < 0 ? key.Mid(start) : key.Mid(start, end - start);
        start = end + 1;
    }
    CMatTable* manufacturer = nullptr;
    CMatTable* system = nullptr;
    if (CMatManager::FindTable(manufacturer, nullptr, parts[0] + kSuffix) != 0 ||
        CMatManager::FindTable(system, manufacturer, parts[1]) != 0)
        return false;
    CMatTable* panels = nullptr;
    int panelKind = 1;
    // The panel table wins when a system has both; the sets are tried only when it is not found.
    if (CMatManager::FindTable(panels, system, L"Systemplatten") != 0) {
        panelKind = 2;
        if (CMatManager::FindTable(panels, system, L"SystemSets") != 0)
            return false;
    }
    CMatTable* pipes = nullptr;
    int panelRow = 0, pipe = 0;
    if (CMatManager::FindTable(pipes, system, L"Rohrdaten") != 0 || !rowOf(parts[2], panels, panelRow) ||
        !rowOf(parts[3], pipes, pipe))
        return false;

    manufacturerTable = manufacturer;
    systemTable = system;
    kind = panelKind;
    systemRow = panelRow;
    pipeRow = pipe;
    panelCount = panels->GetRowCount();
    pipeTable = pipes;
    pipeCount = static_cast<unsigned int>(pipes->GetRowCount());
    CString field;
    CMatManager::GetStringValue(pipeName, pipes, pipe, 0, 1);
    // A field that can't be read leaves 0.0, and the key still counts as resolved.
    if (CMatManager::GetStringValue(field, pipes, pipe, 1, 1) == 0)
        outerDiameter = std::wcstod(field.GetString(), nullptr);
    if (CMatManager::GetStringValue(field, pipes, pipe, 2, 1) == 0)
        wallThickness = std::wcstod(field.GetString(), nullptr);
    return true;
}

int qenFhkMmdSysUtil::getFhkSystemHerstellerList(CStringArray& names, CArray<CMatTable*, CMatTable*>& tables,
                                                 CStringArray& infos, const CString& filter)
{
    names.RemoveAll();
    tables.RemoveAll();
    infos.RemoveAll();
    const CString suffix(kSuffix);
    for (CMatTable* table : CMatManager::GetTopTables()) {
        const CString& key = table->GetKey();
        // The key must be longer than the suffix, so a bare "\FHK" with no code is skipped;
        // "FH\FHK" leaves "FH".
        if (key.GetLength() <= suffix.GetLength() || key.Right(suffix.GetLength()).CompareNoCase(suffix) != 0)
            continue;
        const CString code = key.Left(key.GetLength() - suffix.GetLength());
        if (!filter.IsEmpty() && code.CompareNoCase(filter) != 0)
            continue;
        // One entry goes into each list per table, so the same index in all three means the same
        // manufacturer.
        names.Add(table->GetRow(0));
        tables.Add(table);
        infos.Add(table->GetRow(1));
    }
    return static_cast<int>(names.GetSize());
}
