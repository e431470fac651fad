// The module as its callers bind it: found among the loaded modules, its functions resolved by
// their decorated names, answering from a fixture table.
#include <garvold/Garvold.h>

#include <halcore/ModuleLoading.h>
#include <halcore/qenStrUtil.h>
#include <qentest/TestEnv.h>
#include <qentest/RunPath.h>
#include <win/Module.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

using ResetFn = void (*)(CADWrapper::enModuletype);
using InsertNameFn = CString (*)(CADWrapper::enModuletype, const CString&);
using TecInfoFn = TecInfo* (*)(CADWrapper::enModuletype, const CString&);
using ExportFn = int (*)(const CString&, std::map<int, CArray<qenAttribute>*>&);

// Gives null both when the decorated name cannot be translated and when the module does not export
// the resulting symbol.
FARPROC resolve(HMODULE module, const char* decorated)
{
    const std::string symbol = qenStrUtil::translateDecoratedName(decorated);
    return symbol.empty() ? nullptr : GetProcAddress(module, symbol.c_str());
}

class GarvoldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fixture covers the forms the parser tells apart: a name for module type 0, escaped
        // colons (the file holds one backslash before the colon), an empty class key, and
        // parameters of 11 fields beside one of 15 with a unit setting. Group 10 stands before
        // group 3 on purpose of order: the export must sort them.
        table = qentest::writeFile("garvold.tree",
                                   "Garvold {\n"
                                   "    Insert=1:2A:Wandanschluß\n"
                                   "    Insert=0:3B:dwg|a\\:b;c\n"
                                   "    Insert=1:4C:Kessel 1\n"
                                   "    TecInfo=2:Wandanschluß:Wandanschluß:WA1:WA2:Wandanschluß:Leitungsbauteil:Anschlüsse:2\n"
                                   "    TecInfo=7:Kessel 1:K01:KL1::Heizkessel:Erzeuger:Kessel:7\n"
                                   "    Parameter=2A:10:QEN_AN_FLOW:1::2.5:0:1001:1004:1:1\n"
                                   "    Parameter=2A:10:QEN_AN_NAME:0:Strang\\: 1:0:0:0:1000001:0:0\n"
                                   "    Parameter=2A:3:QEN_AN_COUNT:2::0:12:0:1000002:0:0\n"
                                   "    Parameter=2A:3:QEN_AN_LENGTH:1::1.25:0:1001:1001:2:0:1001:1004:0:0\n"
                                   "}\n");
        ::setenv("QEN_GARVOLD_TABLE", table.c_str(), 1);
        module = LoadLibraryW(CString(GARVOLD_MODULE));
        ASSERT_NE(module, nullptr);
        // The casts are unchecked, so the aliases above must agree exactly with the signatures in
        // Garvold.h; a mismatch would show only as undefined behaviour at the call.
        reset = reinterpret_cast<ResetFn>(resolve(module, GarvoldNames::kResetProject));
        insertName = reinterpret_cast<InsertNameFn>(resolve(module, GarvoldNames::kGetInsertNameOrTecId));
        tecInfo = reinterpret_cast<TecInfoFn>(resolve(module, GarvoldNames::kGetTecInfoFor));
        exportParameter = reinterpret_cast<ExportFn>(resolve(module, GarvoldNames::kExportParameter));
        // Exported with C linkage, so the plain name is looked up without translation.
        callCount = reinterpret_cast<int (*)(const char*)>(GetProcAddress(module, "garvoldCallCount"));
        ASSERT_TRUE(reset && insertName && tecInfo && exportParameter && callCount);
    }
    void TearDown() override
    {
        // TearDown also runs after a failed assertion in SetUp, when the module may not have been
        // loaded.
        if (module)
            FreeLibrary(module);
        ::unsetenv("QEN_GARVOLD_TABLE");
    }

    // Kept after SetUp so that a test can derive the path of a missing file from it.
    std::filesystem::path table;
    HMODULE module = nullptr;
    ResetFn reset = nullptr;
    InsertNameFn insertName = nullptr;
    TecInfoFn tecInfo = nullptr;
    ExportFn exportParameter = nullptr;
    int (*callCount)(const char*) = nullptr;
};

}  // namespace

TEST_F(GarvoldTest, IsFoundAmongTheLoadedModulesByItsName)
{
    std::vector<QenLoadedModule> modules;
    GetModuleList(modules);
    HMODULE found = nullptr;
    // Takes the first module whose file name contains the text; Find gives the position, so 0 is a
    // match too.
    for (const auto& m : modules)
        if (!found && m.fileName.Find(L"Garvold") >= 0)
            found = m.handle;
    // Equal handles show that the list names the same loaded module that LoadLibraryW returned.
    EXPECT_EQ(found, module);
    // A well-formed decorated name of a function that does not exist must end in null, not in some
    // other symbol.
    EXPECT_EQ(resolve(module, "?noSuchFunction@TecUtils@@SAXXZ"), nullptr);
}

TEST_F(GarvoldTest, NamesAndTypeRecordsByModuleType)
{
    reset(CADWrapper::eHeating);
    EXPECT_EQ(insertName(CADWrapper::eHeating, L"2A"), L"Wandanschluß");
    EXPECT_EQ(insertName(CADWrapper::ePotableWater, L"2A"), L"");  // known for heating only
    // Nothing is listed for ventilation, so the lookup falls back to type 0. The escaped colon
    // arrives as a plain one.
    EXPECT_EQ(insertName(CADWrapper::eVentilation, L"3B"), L"dwg|a:b;c");  // any module type
    EXPECT_EQ(insertName(CADWrapper::eHeating, L"FF"), L"");

    // Heating does not know the boiler; cooling does, by name and by identifier.
    EXPECT_EQ(tecInfo(CADWrapper::eHeating, L"Kessel 1"), nullptr);
    const TecInfo* boiler = tecInfo(CADWrapper::eCooling, L"Kessel 1");
    ASSERT_NE(boiler, nullptr);
    // Compares addresses: both keys must lead to the same record, not to two equal ones.
    EXPECT_EQ(tecInfo(CADWrapper::eCooling, L"K01"), boiler);
    EXPECT_EQ(boiler->identifier, L"K01");
    EXPECT_EQ(boiler->classKey1, L"KL1");
    EXPECT_EQ(boiler->classKey2, L"");
    EXPECT_EQ(boiler->typeName, L"Heizkessel");
    EXPECT_EQ(boiler->group, L"Erzeuger");
    EXPECT_EQ(boiler->subgroup, L"Kessel");
    EXPECT_EQ(boiler->tradeNumber, 7);
    EXPECT_EQ(tecInfo(CADWrapper::ePotableWater, L"Wandanschluß")->identifier, L"Wandanschluß");
    // An empty name finds nothing, yet the call is counted.
    EXPECT_EQ(tecInfo(CADWrapper::eCooling, L""), nullptr);

    EXPECT_EQ(callCount("resetProject"), 1);
    // Two lookups of the boiler by name, one by identifier, one for potable water and the one with
    // the empty name. The counters are not cleared here, so the totals hold only if they stood at
    // zero when the test began.
    EXPECT_EQ(callCount("getTecInfoFor"), 5);
    // The last call with a module type was the empty-name lookup for cooling, whose value is 7.
    EXPECT_EQ(reinterpret_cast<int (*)()>(GetProcAddress(module, "garvoldLastModuleType"))(), 7);
}

TEST_F(GarvoldTest, ExportsTheModulesOwnArraysByGroup)
{
    std::map<int, CArray<qenAttribute>*> result;
    // Two parameters in group 10 and two in group 3; the answer counts parameters, not groups.
    EXPECT_EQ(exportParameter(L"2A", result), 4);
    ASSERT_EQ(result.size(), 2u);
    // The map orders by group number, so 3 comes first although the file lists 10 first.
    ASSERT_EQ(result.begin()->first, 3);
    const CArray<qenAttribute>& counts = *result[3];
    ASSERT_EQ(counts.GetSize(), 2);
    EXPECT_EQ(counts[0].key, L"QEN_AN_COUNT");
    EXPECT_EQ(counts[0].valueKind, qenAttribute::eInteger);
    EXPECT_EQ(counts[0].intValue, 12);
    EXPECT_EQ(counts[0].unit, eUnitInteger);
    // This line of the fixture has 11 fields, so no setting was made; the next one has 15.
    EXPECT_EQ(counts[0].unitSetting, nullptr);
    ASSERT_NE(counts[1].unitSetting, nullptr);
    CString shown;
    // The setting converts from its base unit to its display unit: 1.25 * 1000 = 1250, with
    // precision 0 and so no decimals.
    ASSERT_TRUE(counts[1].unitSetting->format(counts[1].numberValue, shown));
    EXPECT_EQ(shown, L"1250");  // 1.25 m in mm

    const CArray<qenAttribute>& flows = *result[10];
    ASSERT_EQ(flows.GetSize(), 2);
    EXPECT_EQ(flows[0].key, L"QEN_AN_FLOW");
    EXPECT_DOUBLE_EQ(flows[0].numberValue, 2.5);
    EXPECT_EQ(flows[0].numberUnit, eUnitM);
    EXPECT_EQ(flows[0].unit, eUnitMm);
    EXPECT_EQ(flows[0].precision, 1);
    EXPECT_EQ(flows[0].editHasImpact, 1);
    EXPECT_EQ(flows[1].textValue, L"Strang: 1");
    EXPECT_EQ(flows[1].editHasImpact, 0);

    // A second call hands out the same arrays; an unknown object adds nothing.
    std::map<int, CArray<qenAttribute>*> again;
    exportParameter(L"2A", again);
    // Equal pointers show that the arrays belong to the module and are not built anew for each
    // call.
    EXPECT_EQ(again[10], result[10]);
    EXPECT_EQ(exportParameter(L"FF", again), 0);
    EXPECT_EQ(again.size(), 2u);
}

TEST_F(GarvoldTest, ResetProjectReadsAChangedTableAgain)
{
    // Loads the first table and its stamp, against which the later reset compares.
    reset(CADWrapper::eHeating);
    EXPECT_EQ(insertName(CADWrapper::eHeating, L"5D"), L"");
    // Lets the clock move on, so that the rewritten file gets a later write time than the first.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    qentest::writeFile("garvold.tree", "Garvold {\n    Insert=1:5D:Neu\n}\n");
    EXPECT_EQ(insertName(CADWrapper::eHeating, L"5D"), L"");  // not before the reset
    reset(CADWrapper::eHeating);
    EXPECT_EQ(insertName(CADWrapper::eHeating, L"5D"), L"Neu");
    // The old handle is gone: a reload replaces the table and does not merge into it.
    EXPECT_EQ(insertName(CADWrapper::eHeating, L"2A"), L"");

    ::setenv("QEN_GARVOLD_TABLE", (table.string() + ".missing").c_str(), 1);
    // The changed path alone makes the stamp differ, so the reset loads again, finds no file and
    // leaves an empty table.
    reset(CADWrapper::eHeating);  // no table: the module knows nothing
    EXPECT_EQ(insertName(CADWrapper::eHeating, L"5D"), L"");
    std::map<int, CArray<qenAttribute>*> result;
    EXPECT_EQ(exportParameter(L"2A", result), 0);
}
