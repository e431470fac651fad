/*
 * Ranks property sets by a fixed list of names, compared one by one with the given name.
 */
#include "corvex/attributes/qenCadAttMan.h"

// The index is shifted by one to leave 0 for unknown names: "AutoCAD" sits at index 5 and yields
// 6.
int qenCadAttMan::getPsetOrder(const CString& name)
{
    static const wchar_t* const kOrder[] = {
        L"Eigene",          L"Allgemeines",           L"Produktinformationen", L"Building Analyse",
        L"3D Eigenschaften", L"AutoCAD",              L"ID",                   L"3D Lage",
        L"Analyse Common",  L"Analyse Ventilation",   L"Analyse Heating",      L"Analyse Cooling",
        L"Analyse Potable Water", L"Analyse Waste Water", L"Analyse Gas",      L"QENTAR internal",
        L"QENTAR old",
    };
    for (int i = 0; i < static_cast<int>(sizeof(kOrder) / sizeof(kOrder[0])); ++i)
        if (name == kOrder[i])
            return i + 1;
    return 0;
}
