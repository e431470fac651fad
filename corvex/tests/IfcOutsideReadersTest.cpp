// A file of the export's records (storeys, elements with breps, a mapped item, styles, ports, a
// system, property sets) read by two outside readers: web-ifc (node) and IFC++. Both must see
// the instances written, the names decoded and unique 22-character GlobalIds; web-ifc must
// give every element geometry.
#include "IfcExportFixture.h"
#include "IfcOutsideReaders.h"

#include "corvex/ifcexport/ifcCurveWriters.h"
#include "corvex/ifcexport/ifcDefinitionRecords.h"
#include "corvex/ifcexport/ifcElementRecords.h"
#include "corvex/ifcexport/ifcPlacementWriters.h"
#include "corvex/ifcexport/ifcPropertyValueRecords.h"
#include "corvex/ifcexport/ifcRelationRecords.h"
#include "corvex/ifcexport/ifcRepresentationWriters.h"
#include "corvex/ifcexport/ifcSolidWriters.h"
#include "corvex/ifcexport/ifcStyleWriters.h"

#include <acad/AcDbLine.h>

#include <filesystem>
#include <map>
#include <qentest/RunPath.h>

namespace {

using namespace ifcreaders;

// Both tests write the same model and differ in the reader that opens it. writeModel answers the
// element numbers, written counts what went into the file, and expectReport compares these with
// the reader's report, so writeModel has to run first.
class IfcOutsideReadersTest : public IfcExportTest {
protected:
    // Writes the model and answers the numbers of its elements.
    std::vector<int> writeModel(const fs::path& path)
    {
        file = std::make_unique<ifcOutputFile>(L"Haus S\u00FCd", L"Grundst\u00FCck", L"{7F3A}");
        EXPECT_TRUE(file->readTemplate(templatePath()));
        ifcOutputFile& f = *file;
        // Shared by both boxes, so that a corner point they have in common is written once.
        ifcSharedItemTable items;

        const double ground = 0.0;
        const double upper = 3000.0;
        const int s0 = ifcBuildingStorey(L"Erdgeschoss", L"S0", L"", &ground).write(f);
        const int s1 = ifcBuildingStorey(L"Obergescho\u00DF", L"S1", L"", &upper).write(f);
        ifcRelAggregates().write(f, {s0, s1});

        // A box of 1000 x 100 x 100 as a faceted brep, styled red.
        auto boxLoops = [&](double x0) {
            const AcGePoint3d p[8] = {{x0, 0, 0},          {x0 + 1000, 0, 0},     {x0 + 1000, 100, 0},
                                      {x0, 100, 0},        {x0, 0, 100},          {x0 + 1000, 0, 100},
                                      {x0 + 1000, 100, 100}, {x0, 100, 100}};
            // An answer of 0 means that the point has no instance yet. The first box ends at x =
            // 1000 where the second begins, so four corners are found again and the two boxes need
            // 12 points instead of 16.
            for (const AcGePoint3d& q : p)
                if (items.find(ifcSharedItemTable::pointKey(q)) == 0)
                    items.set(ifcSharedItemTable::pointKey(q), ifcCartesianPointArgs().write(f, q));
            // The corners of each face run counterclockwise seen from outside, so the normals
            // point outwards. The bottom, for example, goes 0, 3, 2, 1 while the top goes 4, 5, 6,
            // 7.
            const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
            std::vector<AcGePoint3dArray> loops(6);
            for (int i = 0; i < 6; ++i)
                for (int k : faces[i])
                    loops[static_cast<std::size_t>(i)].append(p[k]);
            return loops;
        };
        // Each record refers to the number of the one before, so they are written from the inside
        // out: rendering, style, assignment, and last the styled item that ties them to the
        // geometry.
        auto styled = [&](int item, int colour) {
            const int rendering = ifcSurfaceStyleRenderingArgs().write(f, colour);
            const int style = ifcSurfaceStyleArgs(L"Farbe").write(f, {rendering});
            const int assignment = ifcPresentationStyleAssignmentArgs().write(f, {style});
            ifcStyledItemArgs(L"").write(f, item, {assignment});
        };

        std::vector<int> elements;
        // Characters that need care in the file: a letter outside ASCII, the apostrophe that also
        // ends a string, and the euro sign, which lies beyond Latin-1.
        const wchar_t* const names[] = {L"Rohr \u00D8 20", L"Bogen 'A'", L"Ventil \u20AC"};
        // Two boxes end to end, from 0 to 1000 and from 1000 to 2000.
        for (int i = 0; i < 2; ++i) {
            // The argument boxLoops is evaluated before write runs, so the corner points are
            // already in the table when the brep is written.
            const int brep = ifcFacetedBrepArgs().write(f, boxLoops(i * 1000.0), items);
            styled(brep, i == 0 ? 0xFF0000 : 0x0000FF);
            const int shape = ifcShapeRepresentationArgs(L"'Body'", L"'Brep'").write(f, {brep});
            // An element is made from the id of a drawing object, so a line along the box is added
            // to the drawing for it.
            const AcDbObjectId id = addToModelSpace(new AcDbLine(AcGePoint3d(i * 1000.0, 0, 0), AcGePoint3d(i * 1000.0 + 1000, 0, 0)));
            elements.push_back(ifcElementObject(i == 0 ? L"IfcFlowSegment" : L"IfcFlowFitting", id, names[i], L"",
                                                L"Heizung", L"$")
                                   .write(f, shape, AcGeMatrix3d()));
        }
        // A valve as a mapped item of a block (an extruded cylinder) at (2500, 50, 50).
        {
            AcGeMatrix3d cylinder;
            // The axes are not unit vectors: their lengths 80, 80 and 200 carry the size of the
            // cylinder.
            cylinder.setCoordSystem(AcGePoint3d(0, 0, 0), AcGeVector3d(80, 0, 0), AcGeVector3d(0, 80, 0),
                                    AcGeVector3d(0, 0, 200));
            const int solid = ifcExtrudedAreaSolidArgs().write(f, cylinder, true, false);
            const int map = ifcRepresentationMapArgs().write(f, {solid}, L"'SweptSolid'");
            // The geometry is defined once at the origin, and the translation moves this use of it
            // to its place.
            const int mapped = ifcMappedItemArgs().write(f, map, AcGeMatrix3d::translation(AcGeVector3d(2500, 50, 50)));
            // The style is tied to the mapped item, not to the solid inside the map.
            styled(mapped, 0x00FF00);
            const int shape = ifcShapeRepresentationArgs(L"'Body'", L"'MappedRepresentation'").write(f, {mapped});
            const AcDbObjectId id = addToModelSpace(new AcDbLine(AcGePoint3d(2500, 0, 0), AcGePoint3d(2600, 0, 0)));
            elements.push_back(ifcElementObject(L"IfcFlowController", id, names[2], L"", L"$", L"$").write(f, shape, AcGeMatrix3d()));
        }
        // All three elements lie in the ground floor; the upper storey holds none.
        ifcRelContainedInSpatialStructure(L"EG", L"").write(f, elements, s0);
        // Links the elements in a row, first to second and second to third. Each connection brings
        // two ports, which makes the four expected in the report.
        ifcRelConnectsPorts(L"", L"", L"", L"").write(f, elements[0], elements[1]);
        ifcRelConnectsPorts(L"", L"", L"", L"").write(f, elements[1], elements[2]);
        ifcSystem(L"SYS", L"Heizkreis 1", L"").write(f, elements, L".PRODUCT.");

        // The same standard set for the two pipes' parts, a set of its own for the valve.
        std::vector<int> sets;
        // The first two rounds write equal values and must get the same set back. The third
        // differs only in DN 25 instead of DN 20, which is enough for a set of its own.
        for (int i = 0; i < 3; ++i) {
            const int p1 = ifcPropertySingleValueArgs(L"Nennweite", L"").write(f, L"20", 1);
            const int p2 = ifcPropertySingleValueArgs(L"Gr\u00F6\u00DFe", L"").write(f, i < 2 ? L"DN 20" : L"DN 25", 9);
            sets.push_back(ifcPropertySet(L"Pset_Qentar", L"").write(f, {p1, p2}));
        }
        EXPECT_EQ(sets[0], sets[1]);
        EXPECT_NE(sets[0], sets[2]);
        // One relation per set: the shared set is written once and names both elements.
        ifcRelDefinesByProperties().write(f, {elements[0], elements[1]}, sets[0]);
        ifcRelDefinesByProperties().write(f, {elements[2]}, sets[2]);
        const int type = ifcTypeObject(L"IfcPipeSegmentType", L"RIGIDSEGMENT", L"Stahlrohr", L"", L"").write(f);
        ifcRelDefinesByType().write(f, {elements[0]}, type);

        EXPECT_TRUE(f.writeToFile(CString(path.wstring().c_str()))) << CStringA(f.errorText).GetString();
        return elements;
    }

    // The counts of entities in the file's lines (the template's included), to compare with
    // what the readers saw.
    std::map<std::string, int> written() const
    {
        std::map<std::string, int> counts;
        std::wistringstream header(file->lines.GetHead().str());
        // The template is one entry with many lines, so it is split here. In "#29 = IFCBUILDING("
        // the equals sign is at 4 and the bracket at 17, so the name starts at 6 and has 17 - 4 -
        // 2 = 11 characters.
        for (std::wstring line; std::getline(header, line);)
            if (!line.empty() && line[0] == L'#')
                ++counts[ifcNarrow(line.substr(line.find(L"= ") + 2, line.find(L'(') - line.find(L"= ") - 2))];
        // The records written after the template are added to the same counts, since a reader sees
        // no difference between the two.
        for (const std::wstring& name : entities())
            ++counts[ifcNarrow(name)];
        return counts;
    }

    void expectReport(const Report& r, const std::vector<int>& elements, const char* reader)
    {
        // An entity the reader did not report counts as 0 and fails with its name, where at()
        // alone would throw.
        for (const auto& [name, count] : written())
            EXPECT_EQ(r.entities.count(name) ? r.entities.at(name) : 0, count) << reader << " " << name;
        EXPECT_EQ(r.entities.at("IFCBUILDINGSTOREY"), 2) << reader;
        EXPECT_EQ(r.entities.at("IFCPROJECT"), 1) << reader;
        EXPECT_EQ(r.entities.at("IFCDISTRIBUTIONPORT"), 4) << reader;
        // The report starts with -1 here, so 0 also shows that the "guids" line was there and was
        // read.
        EXPECT_EQ(r.bad, 0) << reader;
        EXPECT_EQ(r.unique, r.rooted) << reader;
        // Keeps the comparison above from passing with two zeros.
        EXPECT_GT(r.rooted, 20) << reader;
        EXPECT_EQ(r.names.at(elements[0]), "Rohr \xC3\x98 20") << reader;
        EXPECT_EQ(r.names.at(elements[1]), "Bogen 'A'") << reader;
        EXPECT_EQ(r.names.at(elements[2]), "Ventil \xE2\x82\xAC") << reader;
        // Number 29 is the building from the template, so this covers a name put in by a
        // placeholder. The literal is split because d is a hex digit.
        EXPECT_EQ(r.names.at(29), "Haus S\xC3\xBC" "d") << reader;
    }
};

}  // namespace

TEST_F(IfcOutsideReadersTest, WebIfcOpensTheFileWithItsCountsNamesAndGeometry)
{
    const std::string node = findNode();
    if (node.empty())
        GTEST_SKIP() << "node not found: web-ifc checks skipped";
    const fs::path modules = fs::path(QEN_BINARY_DIR) / "node" / "node_modules";
    if (!fs::exists(modules / "web-ifc" / "package.json"))
        GTEST_SKIP() << "web-ifc is missing in " << modules << " (scripts/setup.sh installs it)";
    const fs::path ifc = qentest::testPath("Haus.ifc");
    const std::vector<int> elements = writeModel(ifc);
    const RunResult result = run({node, std::string(QEN_SOURCE_DIR) + "/corvex/tests/ifc/check-ifc-file.js", ifc.string()},
                           {"NODE_PATH=" + modules.string(), "PATH=/usr/bin:/bin"});
    ASSERT_EQ(result.exitCode, 0) << result.out;
    const Report report = parse(result.out);
    expectReport(report, elements, "web-ifc");
    // An element missing from the report counts as 0 triangles and fails like one without
    // geometry.
    for (int e : elements)
        EXPECT_GT(report.geometry.count(e) ? report.geometry.at(e) : 0, 0) << "element #" << e << "\n" << result.out;
    EXPECT_EQ(report.geometry.at(elements[0]), 12) << "a box: six faces, two triangles each";
}

TEST_F(IfcOutsideReadersTest, IfcPlusPlusReadsTheSameCountsAndNames)
{
#ifndef QEN_IFCPP_COUNTS
    GTEST_SKIP() << "IFC++ (libifcplusplus-dev) was not found when the build was configured";
#else
    const fs::path ifc = qentest::testPath("Haus.ifc");
    const std::vector<int> elements = writeModel(ifc);
    const RunResult result = run({QEN_IFCPP_COUNTS, ifc.string()}, {"PATH=/usr/bin:/bin"});
    ASSERT_EQ(result.exitCode, 0) << result.out;
    // Only counts, GlobalIds and names are compared for this reader; the triangles are checked
    // with web-ifc alone.
    expectReport(parse(result.out), elements, "IFC++");
#endif
}
