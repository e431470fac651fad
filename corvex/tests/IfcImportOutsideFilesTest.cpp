// The import on files of outside writers (the reader's fixtures of web-ifc and IFC++), checked
// against web-ifc's own geometry, on a file of our export, and on damaged files.
#include "IfcImportFixture.h"
#include "OutsideProgram.h"

#include "corvex/ifcimport/IfcElementRecords.h"
#include "corvex/ifcexport/ifcCurveWriters.h"
#include "corvex/ifcexport/ifcSharedItemTable.h"
#include "corvex/ifcexport/ifcElementRecords.h"
#include "corvex/ifcexport/ifcOutputFile.h"
#include "corvex/ifcexport/ifcPlacementWriters.h"
#include "corvex/ifcexport/ifcRelationRecords.h"
#include "corvex/ifcexport/ifcRepresentationWriters.h"
#include "corvex/ifcexport/ifcSolidWriters.h"

#include <acad/AcDbLine.h>

#include <map>
#include <random>
#include <sstream>
#include <qentest/RunPath.h>

namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = fs::path(QEN_SOURCE_DIR) / "corvex" / "tests" / "ifc" / "fixtures";

// Each byte becomes one wide character with no decoding, so positions in the text equal byte
// offsets in the file.
std::wstring readText(const fs::path& path)
{
    const std::string bytes = qentest::readFile(path);
    return std::wstring(bytes.begin(), bytes.end());
}

// The counterpart of readText, one byte per character; it holds only for text whose characters
// each fit in a byte.
std::string ifcNarrowText(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// Adds two helpers to the import fixture: one writes a file with the export's own record writers,
// the other asks web-ifc for reference volumes. The tests pair them with the importer through the
// instance numbers (#n) of the file.
class IfcImportOutsideFilesTest : public IfcImportTest {
protected:
    // A file of our export's records: two boxes as faceted breps and a valve of a mapped
    // extruded cylinder, as building element proxies on one storey.
    std::unordered_map<int, CString> writeExport(const fs::path& path)
    {
        ifcOutputFile f(L"Haus", L"Grundst\u00FCck", L"{FINGERPRINT}");
        EXPECT_TRUE(f.readTemplate(CString((std::string(QEN_SOURCE_DIR) + "/corvex/ifcexport/support/base.ifc").c_str())));
        ifcSharedItemTable items;
        const double ground = 0.0;
        // Each write returns the number of the instance it wrote, and later records refer to it by
        // that number. This sets the order here: shape before product, products before their
        // containment in the storey.
        const int s0 = ifcBuildingStorey(L"Erdgeschoss", L"S0", L"", &ground).write(f);
        ifcRelAggregates().write(f, {s0});
        std::vector<int> elements;
        for (int i = 0; i < 2; ++i) {
            const double x0 = i * 2000.0;
            // Corners 0 to 3 run round the bottom and 4 to 7 lie above them in the same order. The
            // second box starts at x = 2000, which leaves a gap of 1000 to the first.
            const AcGePoint3d p[8] = {{x0, 0, 0}, {x0 + 1000, 0, 0}, {x0 + 1000, 100, 0}, {x0, 100, 0},
                                      {x0, 0, 100}, {x0 + 1000, 0, 100}, {x0 + 1000, 100, 100}, {x0, 100, 100}};
            // A find result of 0 means the point has no instance yet. The table is filled before
            // the brep is written, since the brep writer gets it together with the loops.
            for (const AcGePoint3d& q : p)
                if (items.find(ifcSharedItemTable::pointKey(q)) == 0)
                    items.set(ifcSharedItemTable::pointKey(q), ifcCartesianPointArgs().write(f, q));
            // Each loop runs anticlockwise seen from outside, so the normals point outwards: 0, 3,
            // 2, 1 faces down and 4, 5, 6, 7 faces up. Keep this sense when changing corners.
            const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
            std::vector<AcGePoint3dArray> loops(6);
            for (int k = 0; k < 6; ++k)
                for (int c : faces[k])
                    loops[static_cast<std::size_t>(k)].append(p[c]);
            const int brep = ifcFacetedBrepArgs().write(f, loops, items);
            const int shape = ifcShapeRepresentationArgs(L"'Body'", L"'Brep'").write(f, {brep});
            // The line only gives the proxy a database object to belong to; the exported geometry
            // is the shape passed to write.
            const AcDbObjectId id = addToModelSpace(new AcDbLine(AcGePoint3d(x0, 0, 0), AcGePoint3d(x0 + 1000, 0, 0)));
            elements.push_back(ifcBuildingElementProxy(id, L"Kasten", L"", L"", L"").write(f, shape));
        }
        AcGeMatrix3d cylinder;
        // The axis lengths carry the cylinder's size: 80 in x and y, 200 along z. It sits at the
        // origin, and the mapped item below moves it to (5000, 50, 50).
        cylinder.setCoordSystem(AcGePoint3d(0, 0, 0), AcGeVector3d(80, 0, 0), AcGeVector3d(0, 80, 0), AcGeVector3d(0, 0, 200));
        const int solid = ifcExtrudedAreaSolidArgs().write(f, cylinder, true, false);
        const int map = ifcRepresentationMapArgs().write(f, {solid}, L"'SweptSolid'");
        const int mapped = ifcMappedItemArgs().write(f, map, AcGeMatrix3d::translation(AcGeVector3d(5000, 50, 50)));
        const int shape = ifcShapeRepresentationArgs(L"'Body'", L"'MappedRepresentation'").write(f, {mapped});
        const AcDbObjectId id = addToModelSpace(new AcDbLine(AcGePoint3d(5000, 0, 0), AcGePoint3d(5100, 0, 0)));
        elements.push_back(ifcBuildingElementProxy(id, L"Ventil", L"", L"", L"").write(f, shape));
        ifcRelContainedInSpatialStructure(L"EG", L"").write(f, elements, s0);
        EXPECT_TRUE(f.writeToFile(CString(path.wstring().c_str())));
        return f.guidTable;
    }

    // web-ifc's volume per product of the file (cubic metres); empty without node or web-ifc.
    std::map<int, double> webIfcVolumes(const fs::path& ifc, std::string& why)
    {
        std::map<int, double> volumes;
        const std::string node = findNodeProgram();
        const fs::path modules = fs::path(QEN_BINARY_DIR) / "node" / "node_modules";
        if (node.empty() || !fs::exists(modules / "web-ifc" / "package.json")) {
            why = "node or web-ifc missing (scripts/setup.sh installs them)";
            return volumes;
        }
        const OutsideRun r = runOutsideProgram({node, std::string(QEN_SOURCE_DIR) + "/corvex/tests/ifc/mesh-volumes.js", ifc.string()},
                                               {"NODE_PATH=" + modules.string(), "PATH=/usr/bin:/bin"});
        EXPECT_EQ(r.exitCode, 0) << r.out;
        std::istringstream in(r.out);
        // The output is read as triples of word, reference and number: "volume #12 0.01" stores
        // 0.01 under 12. Triples with another first word are read and dropped, but they too need a
        // number in third place, or the loop ends.
        for (std::string word, ref; in >> word >> ref;) {
            double v = 0;
            in >> v;
            if (word == "volume")
                volumes[std::stoi(ref.substr(1))] = v;
        }
        return volumes;
    }
};

TEST_F(IfcImportOutsideFilesTest, EveryProductWithWebIfcGeometryGetsAnObjectOfItsVolume)
{
    std::vector<fs::path> files;
    for (const char* name : {"webifc-ifc2x3.ifc", "webifc-ifc4.ifc", "ifcpp-ifc4.ifc"})
        files.push_back(kFixtures / name);
    files.push_back(folder / "export.ifc");
    writeExport(files.back());
    // A wall with an opening, a clipped box and a slab, written by the tests' builder.
    skeleton();
    const int eg = m.storey(L"EG", 0.0);
    m.aggregate(m.buildingId, {eg});
    const int w = m.wall(L"wall", 4000, 300, 3000, m.buildingPlacement);
    const int opening = m.product(L"IFCOPENINGELEMENT", L"opening", m.placement(m.buildingPlacement, 1000, -50, 500),
                                  m.shape(L"SweptSolid", {m.box(1000, 400, 1000)}));
    m.add(L"IFCRELVOIDSELEMENT('voidsxxxxxxxxxxxxxxxxx',$,$,$," + IfcModelText::ref(w) + L"," + IfcModelText::ref(opening) + L")");
    const int plane = m.add(L"IFCPLANE(" + IfcModelText::ref(m.axis3(0, 0, 400)) + L")");
    // With the flag .F. the plane's normal points into the half space, which is therefore
    // everything above z = 400. Subtracting it from the box of 1000 leaves 1000 x 1000 x 400, or
    // 0.4 cubic metres.
    const int half = m.add(L"IFCHALFSPACESOLID(" + IfcModelText::ref(plane) + L",.F.)");
    const int clip = m.add(L"IFCBOOLEANCLIPPINGRESULT(.DIFFERENCE.," + IfcModelText::ref(m.box(1000, 1000, 1000)) + L"," + IfcModelText::ref(half) + L")");
    const int clipped = m.product(L"IFCBUILDINGELEMENTPROXY", L"clipped", m.placement(m.buildingPlacement, 6000, 0, 0),
                                  m.shape(L"Clipping", {clip}), L",$");
    const int slab = m.product(L"IFCSLAB", L"slab", m.placement(m.buildingPlacement, 0, 0, 3000),
                               m.shape(L"SweptSolid", {m.box(5000, 5000, 200)}), L",.FLOOR.");
    m.contain(eg, {w, clipped, slab});
    files.push_back(folder / "built.ifc");
    // The temporary stream closes at the end of the statement, so the file is complete before node
    // opens it.
    std::ofstream(files.back(), std::ios::binary) << ifcNarrowText(m.text());

    int compared = 0;
    for (const fs::path& file : files) {
        std::string why;
        const std::map<int, double> volumes = webIfcVolumes(file, why);
        if (!why.empty())
            GTEST_SKIP() << why;
        // Instance numbers can repeat from file to file, so each file gets its own importer before
        // objectOf is asked.
        freshImporter();
        ASSERT_EQ(run(readText(file)), 1) << file << " " << importer.resultText.GetString();
        // web-ifc's list leads the comparison: an object the importer makes beyond that list is
        // not noticed here.
        for (const auto& [id, cubicMetres] : volumes) {
            const AcDbObjectId object = objectOf(id);
            EXPECT_FALSE(object.isNull()) << file << " #" << id;
            // Solids and meshes within 1%; the valve's cylinder is a reference, which web-ifc
            // meshes with a coarse polygon (some 5% less).
            const double ours = IfcImporter::volumeOfObject(object) * 1e-9;
            if (ours < 0.0)
                continue;
            // A polygon inscribed in a circle loses area: one with 12 sides covers about 95.5% of
            // it, which 1% would reject and 8% accepts.
            const bool faceted = isA<AcDb3dSolid>(object) || isA<AcDbSubDMesh>(object);
            EXPECT_NEAR(ours, cubicMetres, cubicMetres * (faceted ? 0.01 : 0.08)) << file << " #" << id;
            ++compared;
        }
    }
    // Two boxes, valve, wall, clipped box and slab make six. Without this bound the test would
    // pass even if every volume had been skipped.
    EXPECT_GE(compared, 6) << "the export's boxes and valve, the wall, the clipped box and the slab";
}

TEST_F(IfcImportOutsideFilesTest, OurExportReadsBackWithItsCountAndGlobalIds)
{
    const fs::path ifc = folder / "export.ifc";
    const std::unordered_map<int, CString> guids = writeExport(ifc);
    ASSERT_EQ(run(readText(ifc)), 1) << importer.resultText.GetString();
    int made = 0;
    for (const auto& [n, quoted] : guids) {
        // The table also holds instances that are not proxies, and the cast passes over them.
        const auto* product = dynamic_cast<const IfcBuildingElementProxyArguments*>(importer.instance(n));
        if (product == nullptr)
            continue;
        const AcDbObjectId id = objectOf(n);
        ASSERT_FALSE(id.isNull()) << "#" << n;
        ++made;
        // The table keeps the GUID with its quotes, as written in the file; Mid drops the first
        // and last character.
        EXPECT_EQ(attribute(id, L"IFC_GUID"), quoted.Mid(1, quoted.GetLength() - 2));
    }
    EXPECT_EQ(made, 3);
}

TEST_F(IfcImportOutsideFilesTest, DamagedFilesFailOrImportInPartWithoutCrash)
{
    const std::wstring whole = readText(kFixtures / "webifc-ifc2x3.ifc");
    std::vector<std::wstring> damaged;
    for (const double cut : {0.1, 0.5, 0.9, 0.999})
        damaged.push_back(whole.substr(0, static_cast<std::size_t>(whole.size() * cut)));
    // The fixed seed gives the same damage in every run, so a failing case number can be repeated.
    std::mt19937 random(7);
    for (int n = 0; n < 4; ++n) {
        std::wstring noisy = whole;
        // Characters are overwritten, not inserted, so the length stays the same. The set has 11
        // entries, mostly STEP punctuation, and the modulus must match their count.
        for (int k = 0; k < 40; ++k)
            noisy[random() % noisy.size()] = static_cast<wchar_t>(L"#(),;'$*.0\x01"[random() % 11]);
        damaged.push_back(noisy);
    }
    // A placement that refers to itself.
    std::wstring cyclic = whole;
    // The search text has 19 characters, so at + 19 is the first character of the arguments.
    const std::size_t at = cyclic.find(L"=IFCLOCALPLACEMENT(");
    ASSERT_NE(at, std::wstring::npos);
    // Searching backwards from the equals sign finds the instance's own number, "#12" in
    // "#12=IFCLOCALPLACEMENT(".
    const std::size_t hash = cyclic.rfind(L'#', at);
    cyclic.replace(at + 19, 1, cyclic.substr(hash, at - hash) + L",");
    damaged.push_back(cyclic);
    for (std::size_t i = 0; i < damaged.size(); ++i) {
        freshImporter();
        const int result = run(damaged[i]);
        // Either outcome is accepted, but a refusal must carry the parsing message. Cases 0 to 3
        // are the cuts, 4 to 7 the noise and 8 the cyclic placement.
        if (result == 0) {
            EXPECT_EQ(importer.resultText, CString(L"IFC-File parsing Error")) << "case " << i;
        } else {
            EXPECT_EQ(result, 1) << "case " << i;
        }
    }
}

}  // namespace
