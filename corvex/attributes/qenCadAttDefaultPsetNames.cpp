/*
 * Answers which property set an attribute key belongs to, first from a table and otherwise from
 * the start of the key. The first call fills the table with fixed keys, and a derived answer is
 * added to it, so a key is derived once and then looked up. Fixed rows win over the prefix rules
 * because the table is asked first.
 */
#include "corvex/attributes/qenCadAttDefaultPsetNames.h"

#include <string>
#include <unordered_map>

namespace {

using PsetTable = std::unordered_map<std::wstring, CString>;

PsetTable& psetTable()
{
    // Never deleted, so the table can still be used while static objects are destroyed at exit.
    static PsetTable* table = new PsetTable;
    return *table;
}

void fillDefaults(PsetTable& table)
{
    struct Row {
        const wchar_t* pset;
        std::initializer_list<const wchar_t*> keys;
    };
    // Some of these keys would get another set from their prefix: QEN_3D_WEIGHT would come out as
    // "3D Eigenschaften". Taking a row out therefore changes the answer instead of just slowing it
    // down.
    const Row rows[] = {
        {L"Produktinformationen",
         {L"QEN_MANUFACTURER", L"QEN_ARTICLE_NUMBER", L"QEN_SHORT_DESCRIPTION", L"QEN_LONG_DESCRIPTION",
          L"QEN_DIMENSIONS_DESCRIPTION", L"QEN_ITEM_NUMBER_DESCRIPTION", L"QEN_3D_WEIGHT"}},
        {L"Building Analyse",
         {L"QEN_ROOM_NAME", L"QEN_ROOM_NUMBER", L"QEN_FLOOR_NAME", L"QEN_FLOOR_NUMBER", L"QEN_APARTMENT_NAME",
          L"QEN_APARTMENT_NUMBER", L"QEN_BUILDING_PART", L"QEN_HT_ROOM_TEMPERATURE", L"QEN_CO_ROOM_TEMPERATURE",
          L"QEN_ROOM_NET_AREA"}},
        {L"Allgemeines",
         {L"QEN_STOREY", L"QEN_SYSTEM", L"QEN_SECTION", L"QEN_TRADE", L"QEN_COMPONENT", L"QEN_MEDIUM",
          L"QEN_VIEW_SCALE", L"QEN_DRAWING_UNIT"}},
        {L"ID",
         {L"QEN_ELEMENT_TYPE", L"QEN_IFC_ELEMENT_NAME", L"QEN_IFC_ELEMENT_TYPE", L"QEN_DATA_EXCHANGE_ID", L"IFC_GUID",
          L"QEN_CLASSIFICATION_IFC", L"QEN_POSITION_NUMBER_A", L"QEN_POSITION_NUMBER_B", L"QEN_POSITION_NUMBER_C"}},
        {L"AutoCAD", {L"ObjectHandle", L"LAYER", L"BLOCK_NAME"}},
        {L"QENTAR old",
         {L"QEN_3D_HEIGHT_AXIS_RELATIVE", L"QEN_3D_HEIGHT_AXIS_TO_UE-SS", L"QEN_3D_HEIGHT_AXIS_TO_BEC",
          L"QEN_3D_HEIGHT_AXIS_ABSOLUT", L"QEN_3D_HEIGHT_BOTTOM_EDGE_RELATIVE", L"QEN_3D_HEIGHT_BOTTOM_EDGE_TO_UEFF",
          L"QEN_3D_HEIGHT_BOTTOM_EDGE_TO_BEC", L"QEN_3D_HEIGHT_BOTTOM_EDGE_ABSOLUT",
          L"QEN_3D_HEIGHT_UPPER_EDGE_RELATIVE", L"QEN_3D_HEIGHT_UPPER_EDGE_TO_UEFF",
          L"QEN_3D_HEIGHT_UPPER_EDGE_TO_BEC", L"QEN_3D_HEIGHT_UPPER_EDGE_ABSOLUT", L"QEN_3D_HEIGHT_AXIS_TO_UEFF"}},
        {L"QENTAR internal", {L"TYP"}},
    };
    for (const Row& row : rows)
        for (const wchar_t* key : row.keys)
            table[key] = CString(row.pset);
}

CString derivePset(const CString& key)
{
    if (key.Left(4) == L"ATT_")
        return L"AutoCAD";
    if (key.Left(4) != L"QEN_")
        return L"Produktinformationen";
    // Two characters decide, with no test for an underscore after them. QEN_COMPONENT would read
    // as "CO" and land in "Analyse Cooling" if it had no row in the table, so a new key that
    // happens to start like a domain needs a row too.
    const CString domain = key.Mid(4, 2);
    if (domain == L"BA")
        return L"Building Analyse";
    if (domain == L"HT")
        return L"Analyse Heating";
    if (domain == L"CO")
        return L"Analyse Cooling";
    if (domain == L"3D")
        return key.Left(13) == L"QEN_3D_HEIGHT" ? L"3D Lage" : L"3D Eigenschaften";
    if (domain == L"PW")
        return L"Analyse Potable Water";
    if (domain == L"WW")
        return L"Analyse Waste Water";
    if (domain == L"GS")
        return L"Analyse Gas";
    if (domain == L"VE")
        return L"Analyse Ventilation";
    if (domain == L"AN")
        return L"Analyse Common";
    if (domain == L"IN")
        return L"QENTAR internal";
    return L"Produktinformationen";
}

}  // namespace

CString qenCadAttDefaultPsetNames::getPsetName(CString key)
{
    PsetTable& table = psetTable();
    // The presence of this one key stands for a filled table; without its row in the defaults,
    // later calls would fill the table again.
    if (table.find(L"QEN_MANUFACTURER") == table.end())
        fillDefaults(table);
    auto found = table.find(key.str());
    if (found != table.end())
        return found->second;
    CString pset = derivePset(key);
    table.emplace(key.str(), pset);
    return pset;
}
