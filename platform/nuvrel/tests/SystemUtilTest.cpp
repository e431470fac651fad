// Surface-heating systems over the tables of a material database: the manufacturer list and the
// resolution of system keys.
#include <nuvrel/qenFhkMmdSysUtil.h>

#include <vorimo/CMatManager.h>
#include <vorimo/CMatTable.h>

#include <gtest/gtest.h>
#include <qentest/RunPath.h>

namespace {

// Gives each test a freshly loaded database. The tables belong to CMatManager's shared state, so
// they are unloaded before and after, and no test sees what another one loaded.
class SystemUtilTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CMatManager::UnloadAll();
        ASSERT_EQ(CMatManager::loadMMDFileAndGetKuerzel(CString((std::string(QEN_NUVREL_TEST_DATA) + "/fhk.mmd").c_str()), false),
                  CString(L"FH"));
    }
    void TearDown() override { CMatManager::UnloadAll(); }
};

// Collects the outputs of one resolution. The numbers mostly start at -1, a value the resolver
// never leaves after a failure, so a cleared 0 can be told from an output that was not touched.
struct Resolved {
    bool found = false;
    CMatTable* manufacturer = nullptr;
    CMatTable* system = nullptr;
    int kind = -1, systemRow = -1, pipeRow = -1, flags = -1, panels = -1, variant = -1;
    CMatTable* pipes = nullptr;
    unsigned int pipeCount = 0;
    CString pipeName;
    double outer = -1, wall = -1;
};

Resolved resolve(const wchar_t* key)
{
    Resolved r;
    r.found = qenFhkMmdSysUtil::setFromFhkSystemKeyForRohrverlegung(CString(key), r.manufacturer, r.system, r.kind,
                                                                     r.systemRow, r.pipeRow, r.flags, r.panels,
                                                                     r.pipes, r.pipeCount, r.variant, r.pipeName,
                                                                     r.outer, r.wall);
    return r;
}

}  // namespace

TEST_F(SystemUtilTest, ManufacturersComeWithTheirTablesAndFilter)
{
    CStringArray names, infos;
    CArray<CMatTable*, CMatTable*> tables;
    ASSERT_EQ(qenFhkMmdSysUtil::getFhkSystemHerstellerList(names, tables, infos, CString()), 1);
    EXPECT_EQ(names[0], CString(L"Flächen-Heizungen GmbH"));
    EXPECT_EQ(infos[0], CString(L"Katalog 2026"));
    EXPECT_EQ(tables[0]->GetKey(), CString(L"FH\\FHK"));
    // The lower-case filter still finds "FH", and the count stays 1 because the lists are emptied
    // before they are filled again.
    EXPECT_EQ(qenFhkMmdSysUtil::getFhkSystemHerstellerList(names, tables, infos, CString(L"fh")), 1);
    EXPECT_EQ(qenFhkMmdSysUtil::getFhkSystemHerstellerList(names, tables, infos, CString(L"XX")), 0);
    EXPECT_EQ(tables.GetSize(), 0);
}

TEST_F(SystemUtilTest, KeysResolveToTablesAndRows)
{
    // Panel row 1 and pipe row 0 differ on purpose to the test's benefit: swapped outputs would
    // show up in the checks below.
    const Resolved panel = resolve(L"FH:Noppensystem:1:0");
    ASSERT_TRUE(panel.found);
    EXPECT_EQ(panel.manufacturer->GetKey(), CString(L"FH\\FHK"));
    EXPECT_EQ(panel.system->GetKey(), CString(L"Noppensystem"));
    EXPECT_EQ(panel.kind, 1);
    EXPECT_EQ(panel.systemRow, 1);
    EXPECT_EQ(panel.pipeRow, 0);
    EXPECT_EQ(panel.panels, 2);
    EXPECT_EQ(panel.pipeCount, 2u);
    EXPECT_EQ(panel.pipeName, CString(L"PE-Xa 17x2"));
    EXPECT_EQ(panel.outer, 17.0);
    EXPECT_EQ(panel.wall, 2.0);

    // This system resolves through "SystemSets", the fallback when "Systemplatten" is not found,
    // hence kind 2.
    const Resolved set = resolve(L"FH:Tackersystem:0:0");
    ASSERT_TRUE(set.found);
    EXPECT_EQ(set.kind, 2);
    EXPECT_EQ(set.pipeName, CString(L"MV 16x2"));

    // Covers too few parts, row 2 in tables of two rows, a negative row, an unknown system and
    // manufacturer, a fifth part and a row that is no number.
    for (const wchar_t* bad : {L"", L"FH", L"FH:Noppensystem:2:0", L"FH:Noppensystem:0:2", L"FH:Noppensystem:-1:0",
                               L"FH:Other:0:0", L"XX:Noppensystem:0:0", L"FH:Noppensystem:0:0:9", L"FH:Noppensystem:a:0"}) {
        const Resolved r = resolve(bad);
        EXPECT_FALSE(r.found) << CStringA(bad).GetString();
        // Null even for keys whose manufacturer exists, because the outputs are written only after
        // every part has resolved.
        EXPECT_EQ(r.manufacturer, nullptr);
        EXPECT_EQ(r.kind, 0);
    }
}

TEST_F(SystemUtilTest, TableValuesByRowAndColumn)
{
    CMatTable* manufacturer = nullptr;
    ASSERT_EQ(CMatManager::FindTable(manufacturer, nullptr, L"FH\\FHK"), 0);
    CMatTable* system = nullptr;
    ASSERT_EQ(CMatManager::FindTable(system, manufacturer, L"Noppensystem"), 0);
    EXPECT_EQ(system->GetOwner(), manufacturer);
    CMatTable* plates = nullptr;
    ASSERT_EQ(CMatManager::FindTable(plates, system, L"Systemplatten"), 0);
    CString text;
    EXPECT_EQ(CMatManager::GetStringValue(text, plates, 0, 0, 1), 0);
    EXPECT_EQ(text, CString(L"Noppenplatte 30-2"));
    // With 0 as the last argument the field keeps its leading blank.
    EXPECT_EQ(CMatManager::GetStringValue(text, plates, 1, 0, 0), 0);
    EXPECT_EQ(text, CString(L" Noppenplatte 11"));
    CMatTable* pipes = nullptr;
    ASSERT_EQ(CMatManager::FindTable(pipes, system, L"Rohrdaten"), 0);
    EXPECT_EQ(CMatManager::GetStringValue(text, pipes, 1, 0, 0), 0);
    EXPECT_EQ(text, CString(L"PE-RT 16x2"));
    EXPECT_EQ(CMatManager::GetStringValue(text, pipes, 1, 1, 0), 0);
    EXPECT_EQ(text, CString(L"16"));
    // Columns 0 to 2 hold name, outer diameter and wall thickness, so column 3 is the first one
    // missing; row 2 is likewise one past the last.
    EXPECT_EQ(CMatManager::GetStringValue(text, pipes, 1, 3, 0), 1);
    EXPECT_EQ(CMatManager::GetStringValue(text, pipes, 2, 0, 0), 1);
    // The text held "16" before, so a failed read empties it instead of leaving the old value.
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(CMatManager::GetStringValue(text, nullptr, 0, 0, 0), 1);
    // Starts non-null so that the check below proves a failed lookup clears the pointer. Table
    // names are matched by case here, unlike the manufacturer filter.
    CMatTable* none = plates;
    EXPECT_EQ(CMatManager::FindTable(none, system, L"systemplatten"), 1);
    EXPECT_EQ(none, nullptr);

    // A reload replaces the tables; those handed out stay readable.
    ASSERT_EQ(CMatManager::loadMMDFileAndGetKuerzel(CString((std::string(QEN_NUVREL_TEST_DATA) + "/fhk.mmd").c_str()), true), CString(L"FH"));
    CMatTable* again = nullptr;
    ASSERT_EQ(CMatManager::FindTable(again, nullptr, L"FH\\FHK"), 0);
    // The old table still exists, so the new one can't have its address and the comparison is
    // meaningful.
    EXPECT_NE(again, manufacturer);
    EXPECT_EQ(CMatManager::GetStringValue(text, plates, 0, 0, 1), 0);
    CMatManager::UnloadAll();
    EXPECT_EQ(CMatManager::FindTable(again, nullptr, L"FH\\FHK"), 1);
    // The pointer from before the reload remains readable even after UnloadAll, when the lookup by
    // name already fails.
    EXPECT_EQ(manufacturer->GetRow(0), CString(L"Flächen-Heizungen GmbH"));
}
