// Files of outside writers (web-ifc in IFC2X3 and IFC4, IFC++ in IFC4; see tests/ifc/make-*)
// read by the parser: our counts of walls, slabs, doors, openings, spaces, storeys and
// materials equal web-ifc's, and the names with umlauts read back as web-ifc reads them.
#include "IfcReaderTestSupport.h"
#include "OutsideProgram.h"

#include "corvex/ifcimport/IfcElementRecords.h"
#include "corvex/ifcimport/IfcMaterialRecords.h"
#include "corvex/ifcimport/IfcParser.h"
#include "corvex/ifcimport/IfcSpatialRecords.h"

#include <win/CodePage.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <qentest/RunPath.h>

namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = fs::path(QEN_SOURCE_DIR) / "corvex" / "tests" / "ifc" / "fixtures";

// Both sides are brought into this form, so that the maps can be compared directly, keys included.
struct Counts {
    std::map<std::string, int> byEntity;
    std::map<int, std::string> names;  // UTF-8
};

// Our records by the entity names web-ifc counts (walls under both wall names).
Counts ourCounts(IfcFileModel& model)
{
    // Kinds outside this table are left out of both the counts and the names.
    static const std::map<int, std::string> kEntity = {
        {kIfcWall, "IFCWALL"},   {kIfcSlab, "IFCSLAB"},   {kIfcDoor, "IFCDOOR"},         {kIfcOpeningElement, "IFCOPENINGELEMENT"},
        {kIfcSpace, "IFCSPACE"}, {kIfcBuildingStorey, "IFCBUILDINGSTOREY"}, {kIfcMaterial, "IFCMATERIAL"}};
    Counts c;
    // Each entity starts at zero, since map equality also compares the keys: an entity the file
    // lacks still has its entry.
    for (const auto& [kind, name] : kEntity)
        c.byEntity[name] = 0;
    for (const int id : model.instanceNumbers()) {
        IfcInstance* record = model.getInstance(id);
        if (record == nullptr || kEntity.count(record->kind) == 0)
            continue;
        ++c.byEntity[kEntity.at(record->kind)];
        CString name;
        // A material is no IfcRoot but has a Name of its own, hence the second cast. A record that
        // is neither keeps an empty name.
        if (auto* root = dynamic_cast<IfcRoot*>(record))
            name = root->Name;
        else if (auto* material = dynamic_cast<IfcMaterial*>(record))
            name = material->Name;
        // The expected names and the program's output are UTF-8, so the wide text is converted
        // before it is compared.
        c.names[id] = qenwin::wideToCodePage(name.str(), CP_UTF8);
    }
    return c;
}

// Reads lines such as "count IFCWALL 1" and "name #12 Raum". Lines that begin with another word
// are passed over.
Counts webIfcCounts(const std::string& out)
{
    Counts c;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string kind, what;
        words >> kind >> what;
        if (kind == "count") {
            int n = 0;
            words >> n;
            // Added, not assigned, because two entity names end up under IFCWALL: 1 IFCWALL and 2
            // IFCWALLSTANDARDCASE make 3.
            c.byEntity[what == "IFCWALLSTANDARDCASE" ? "IFCWALL" : what] += n;
        } else if (kind == "name") {
            std::string rest;
            std::getline(words, rest);
            // The # is cut from the number, and the blank that separates number and name from the
            // rest of the line. Further blanks belong to the name, and a missing name stays empty.
            c.names[std::stoi(what.substr(1))] = rest.empty() ? rest : rest.substr(1);
        }
    }
    return c;
}

// What the parser must find in one file. The counts must list the same seven entities as
// ourCounts, zeros included, or the maps differ.
struct Fixture {
    const char* file;
    // In the table below 1 goes with the IFC2X3 file and 0 with the IFC4 files.
    int schema;
    double lengthUnitFactor;
    std::map<std::string, int> counts;
    std::map<std::string, int> namesWithUmlauts;  // name -> kind
};

const std::vector<Fixture>& fixtures()
{
    // Some names are split into two literals because a hex escape takes every hex digit that
    // follows: without the split the c of "che" would become part of \xBC. The r after \xBC in the
    // door's name is no hex digit and needs none.
    static const std::vector<Fixture> all = {
        {"webifc-ifc2x3.ifc", 1, 1.0,
         {{"IFCWALL", 3}, {"IFCSLAB", 1}, {"IFCDOOR", 1}, {"IFCOPENINGELEMENT", 1}, {"IFCSPACE", 1},
          {"IFCBUILDINGSTOREY", 2}, {"IFCMATERIAL", 2}},
         {{"K\xC3\xBC" "che", kIfcSpace}, {"Erdgescho\xC3\x9F", kIfcBuildingStorey}}},
        {"webifc-ifc4.ifc", 0, 1.0,
         {{"IFCWALL", 3}, {"IFCSLAB", 1}, {"IFCDOOR", 1}, {"IFCOPENINGELEMENT", 1}, {"IFCSPACE", 1},
          {"IFCBUILDINGSTOREY", 2}, {"IFCMATERIAL", 2}},
         {{"T\xC3\xBCr", kIfcDoor}, {"Kalkputz \xC3\xA4u\xC3\x9F" "en", kIfcMaterial}}},
        {"ifcpp-ifc4.ifc", 0, 0.001,
         {{"IFCWALL", 4}, {"IFCSLAB", 1}, {"IFCDOOR", 1}, {"IFCOPENINGELEMENT", 1}, {"IFCSPACE", 2},
          {"IFCBUILDINGSTOREY", 2}, {"IFCMATERIAL", 2}},
         {{"B\xC3\xBCro", kIfcSpace}, {"D\xC3\xA4mmung", kIfcMaterial}}},
    };
    return all;
}

}  // namespace

TEST(IfcOutsideFixturesTest, OurRecordsOfEachFixture)
{
    for (const Fixture& f : fixtures()) {
        const fs::path path = kFixtures / f.file;
        ASSERT_TRUE(fs::exists(path)) << path;
        // A new parser for each file, so that no records of the file before are counted.
        IfcParser parser;
        IfcProject* project = parser.parse(CString(path.wstring().c_str()), {});
        ASSERT_NE(project, nullptr) << f.file;
        EXPECT_EQ(parser.model()->schema(), f.schema) << f.file;
        EXPECT_DOUBLE_EQ(project->lengthUnitFactor, f.lengthUnitFactor) << f.file;
        const Counts ours = ourCounts(*parser.model());
        EXPECT_EQ(ours.byEntity, f.counts) << f.file;
        for (const auto& [name, kind] : f.namesWithUmlauts) {
            // The name must belong to a record of the expected kind; the same name on another kind
            // does not count.
            bool found = false;
            for (const auto& [id, ourName] : ours.names)
                found = found || (ourName == name && parser.model()->getInstance(id)->kind == kind);
            EXPECT_TRUE(found) << f.file << ": " << name;
        }
        // The building is linked from the project down.
        ASSERT_EQ(project->decomposedBy.size(), 1u) << f.file;
        // One site, one building, two storeys. The sizes are asserted step by step because the
        // next line indexes into the lists.
        ASSERT_EQ(project->decomposedBy[0]->decomposedBy.size(), 1u) << f.file;
        EXPECT_EQ(project->decomposedBy[0]->decomposedBy[0]->decomposedBy.size(), 2u) << f.file;
    }
}

TEST(IfcOutsideFixturesTest, WebIfcCountsAndNamesEqualOurs)
{
    const std::string node = findNodeProgram();
    if (node.empty())
        GTEST_SKIP() << "node not found: web-ifc checks skipped";
    const fs::path modules = fs::path(QEN_BINARY_DIR) / "node" / "node_modules";
    if (!fs::exists(modules / "web-ifc" / "package.json"))
        GTEST_SKIP() << "web-ifc is missing in " << modules << " (scripts/setup.sh installs it)";
    for (const Fixture& f : fixtures()) {
        const fs::path path = kFixtures / f.file;
        // The environment is passed explicitly, and NODE_PATH lets the script find the web-ifc
        // module in the build folder.
        const OutsideRun run = runOutsideProgram({node, std::string(QEN_SOURCE_DIR) + "/corvex/tests/ifc/count-ifc-types.js", path.string()},
                                                 {"NODE_PATH=" + modules.string(), "PATH=/usr/bin:/bin"});
        // Checked before parsing, since the output of a failed run could read as a file with few
        // or no counts.
        ASSERT_EQ(run.exitCode, 0) << f.file << "\n" << run.out;
        const Counts theirs = webIfcCounts(run.out);
        IfcParser parser;
        ASSERT_NE(parser.parse(CString(path.wstring().c_str()), {}), nullptr) << f.file;
        const Counts ours = ourCounts(*parser.model());
        EXPECT_EQ(ours.byEntity, theirs.byEntity) << f.file;
        // Compares the names of all counted records by instance number, not just those with
        // umlauts.
        EXPECT_EQ(ours.names, theirs.names) << f.file;
    }
}
