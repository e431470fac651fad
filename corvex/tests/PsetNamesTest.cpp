/*
 * Pins two static lookups against literal tables: an attribute key gives the name of its default
 * set, and a set name gives its place in the order. Keys with an entry of their own and keys
 * decided by how they begin are mixed in one table. The tests share no data of their own.
 */
#include "corvex/attributes/qenCadAttDefaultPsetNames.h"
#include "corvex/attributes/qenCadAttMan.h"

#include <gtest/gtest.h>

TEST(PsetNames, DefaultSetsByTableAndByPrefix)
{
    // QEN_3D_HEIGHT_TOP_TO_CEILING and QEN_3D_HEIGHT_AXIS_TO_BEC begin alike but belong to
    // different sets, so a common prefix can't decide them. An unknown QEN_ prefix falls back to
    // Produktinformationen. Case counts: qen_HT_X misses the set that QEN_HT_X gets.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"QEN_3D_WEIGHT", L"Produktinformationen"},
        {L"QEN_3D_LENGTH", L"3D Eigenschaften"},
        {L"QEN_3D_HEIGHT_TOP_TO_CEILING", L"3D Lage"},
        {L"QEN_3D_HEIGHT_AXIS_TO_BEC", L"QENTAR old"},
        {L"POSNR", L"Produktinformationen"},
        {L"QEN_PR_X", L"Produktinformationen"},
        {L"QEN_IN_X", L"QENTAR internal"},
        {L"QEN_HT_X", L"Analyse Heating"},
        {L"QEN_CO_X", L"Analyse Cooling"},
        {L"QEN_BA_X", L"Building Analyse"},
        {L"QEN_PW_X", L"Analyse Potable Water"},
        {L"QEN_WW_X", L"Analyse Waste Water"},
        {L"QEN_GS_X", L"Analyse Gas"},
        {L"QEN_VE_X", L"Analyse Ventilation"},
        {L"QEN_AN_X", L"Analyse Common"},
        {L"QEN_ZZ_X", L"Produktinformationen"},
        {L"ATT_ANYTHING", L"AutoCAD"},
        {L"qen_HT_X", L"Produktinformationen"},
        {L"IFC_GUID", L"ID"},
        {L"LAYER", L"AutoCAD"},
        {L"TYP", L"QENTAR internal"},
        {L"QEN_ROOM_NET_AREA", L"Building Analyse"},
        {L"QEN_DRAWING_UNIT", L"Allgemeines"},
        {L"QEN", L"Produktinformationen"},
    };
    for (const auto& [key, pset] : cases) {
        EXPECT_EQ(qenCadAttDefaultPsetNames::getPsetName(key), CString(pset)) << CStringA(CString(key)).GetString();
        // A derived answer is kept and answered again alike.
        EXPECT_EQ(qenCadAttDefaultPsetNames::getPsetName(key), CString(pset));
    }
}

TEST(PsetNames, OrderOfSets)
{
    // The named sets rank from 1 to 17 without a gap. 0 stands for an unknown name, which includes
    // the empty one and id, since ID ranks 7 in capitals.
    const std::pair<const wchar_t*, int> cases[] = {
        {L"Eigene", 1}, {L"Allgemeines", 2}, {L"Produktinformationen", 3}, {L"Building Analyse", 4},
        {L"3D Eigenschaften", 5}, {L"AutoCAD", 6}, {L"ID", 7}, {L"3D Lage", 8}, {L"Analyse Common", 9},
        {L"Analyse Ventilation", 10}, {L"Analyse Heating", 11}, {L"Analyse Cooling", 12},
        {L"Analyse Potable Water", 13}, {L"Analyse Waste Water", 14}, {L"Analyse Gas", 15},
        {L"QENTAR internal", 16}, {L"QENTAR old", 17}, {L"id", 0}, {L"", 0}, {L"Sonstiges", 0},
    };
    for (const auto& [name, order] : cases)
        EXPECT_EQ(qenCadAttMan::getPsetOrder(name), order) << CStringA(CString(name)).GetString();
}
