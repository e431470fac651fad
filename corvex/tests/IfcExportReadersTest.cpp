// A whole drawing exported and read by the outside readers: 20 connected parts on two storeys
// and two trades, a block placed 5 times and two openings. Both readers see what was written,
// two ports per connection, unique GlobalIds; web-ifc gives every element geometry; a second
// export of the same drawing writes the same GlobalIds.
#include "IfcExportDriverFixture.h"
#include "IfcOutsideReaders.h"

#include <acad/AcDbBlockReference.h>
#include <acad/AcDbBlockTableRecord.h>

#include <regex>
#include <set>
#include <qentest/RunPath.h>

namespace {

using namespace ifcreaders;

// Builds a drawing, exports it through the maker and compares what each outside reader reports
// with counts taken from the maker's own output. SetUp fills ids with the placed entities and sets
// the export options; the test then exports them, runs a reader on the target file and hands the
// parsed report to expectReport. The GlobalIds have to be collected before the second export,
// since the helpers read the current output.
class IfcExportReadersTest : public IfcExportDriverTest {
protected:
    void SetUp() override
    {
        IfcExportDriverTest::SetUp();
        // A failed ASSERT in the base SetUp leaves that function alone, so the failure is looked
        // up here before the fixture is used.
        if (HasFatalFailure())
            return;
        classification("IFCType_Rohre.csv", "IfcPipeSegmentType.RIGIDSEGMENT;IfcFlowSegment\n");
        // Three runs of joined parts: 10 heating supply parts on the ground floor, 5 heating
        // return parts upstairs, 5 ventilation parts on the ground floor.
        const std::pair<const wchar_t*, int> runs[] = {{L"E_H_ROHR_VL", 10}, {L"O_H_ROHR_RL", 5}, {L"E_L_ROHR_VL", 5}};
        double y = 0;
        for (const auto& [layer, length] : runs) {
            // Starts null for each run, so the last part of one run is not joined to the first of
            // the next.
            AcDbObjectId previous;
            for (int i = 0; i < length; ++i) {
                auto* part = new IfcBoxPart();
                // End 0 points back and end 1 forward. Part 0 ends at x = 1000, where part 1
                // begins, so neighbours share a point with opposite directions.
                part->addEnd(AcGePoint3d(1000.0 * i, y, 0), -AcGeVector3d::kXAxis);
                part->addEnd(AcGePoint3d(1000.0 * (i + 1), y, 0), AcGeVector3d::kXAxis);
                const AcDbObjectId id = place(part, layer, 1 + i % 7);
                text(id, L"QEN_CLASSIFICATION_IFC", L"IfcPipeSegmentType.RIGIDSEGMENT");
                text(id, L"QEN_IFC_ELEMENT_TYPE", L"Stahlrohr");
                text(id, L"QEN_IFC_ELEMENT_NAME", L"Rohr");
                text(id, L"QEN_MANUFACTURER", L"Qentar");
                // The lengths alternate between 1000 and 2000, which gives the two length property
                // sets counted in expectReport.
                ASSERT_TRUE(qenCadAttMan::setAttDef(id, qenCadAttDef(L"QEN_3D_LENGTH", 1000.0 * (1 + i % 2), 1004, false,
                                                                     false, eQenCadAttFmAttribs, 0, false, L"", false)));
                // The first part of a run has no predecessor: 10, 5 and 5 parts make 9 + 4 + 4 =
                // 17 joins.
                if (!previous.isNull())
                    join(previous, 1, id, 0);
                previous = id;
                ids.push_back(id);
            }
            y += 1000;
        }
        // A valve block placed 5 times, two openings.
        AcDbBlockTable* table = nullptr;
        ASSERT_EQ(db->getBlockTable(table, AcDb::kForWrite), Acad::eOk);
        for (const wchar_t* name : {L"VENTIL", L"dd-3d"}) {
            auto* record = new AcDbBlockTableRecord();
            record->setName(name);
            AcDbObjectId id;
            ASSERT_EQ(table->add(id, record), Acad::eOk);
            auto* part = new IfcBoxPart();
            part->addEnd(AcGePoint3d(0, 0, 0), -AcGeVector3d::kXAxis);
            part->addEnd(AcGePoint3d(200, 0, 0), AcGeVector3d::kXAxis);
            // Colour index 0 is ByBlock, so the part takes its colour from the reference that
            // shows it.
            part->setColorIndex(0);
            ASSERT_EQ(record->appendAcDbEntity(part), Acad::eOk);
            part->close();
            record->close();
            (CString(name) == L"VENTIL" ? valve : opening) = id;
        }
        // The table was opened for write and has to be closed before others can open it; the part
        // and the record were closed in the loop.
        table->close();
        for (int i = 0; i < 5; ++i)
            ids.push_back(place(new AcDbBlockReference(AcGePoint3d(500.0 + 1000 * i, 0, 300), valve), L"E_H_ROHR_VL", 3));
        for (int i = 0; i < 2; ++i) {
            auto* reference = new AcDbBlockReference(AcGePoint3d(2000.0 * i, 3000, 0), opening);
            reference->setScaleFactors(AcGeScale3d(300, 200, 400));
            ids.push_back(place(reference, L"E_H_DURC_VL", 256));
        }
        maker->includeBlockReferences = 1;
        maker->exportSystems = 1;
        maker->exportStandardPsets = 1;
        maker->selectedTrades.push_back(L"Schlitz- und Durchbruchsplanung");
    }

    // The counts of the entities written, the template's included.
    std::map<std::string, int> written() const
    {
        std::map<std::string, int> counts;
        std::wistringstream header(maker->outputFile()->lines.GetHead().str());
        // The head of the list is one string of many lines, so it is split first. In "#7=
        // IFCPERSON(" the '=' is at 2 and the bracket at 13, so 13 - 2 - 2 = 9 characters are cut
        // from position 4.
        for (std::wstring line; std::getline(header, line);)
            if (!line.empty() && line[0] == L'#')
                ++counts[ifcNarrow(line.substr(line.find(L"= ") + 2, line.find(L'(') - line.find(L"= ") - 2))];
        for (const std::wstring& line : lines())
            if (!line.empty() && line[0] == L'#')
                ++counts[ifcNarrow(line.substr(line.find(L"= ") + 2, line.find(L'(') - line.find(L"= ") - 2))];
        return counts;
    }

    // The numbers of the exported elements.
    std::vector<int> elements() const
    {
        std::vector<int> out;
        for (const auto& [key, number] : maker->elementTable())
            out.push_back(number);
        return out;
    }

    std::set<std::wstring> globalIds() const
    {
        std::set<std::wstring> out;
        // A GlobalId has 22 characters and is the first argument. The set merges duplicates, so
        // uniqueness is checked through the reader's report instead.
        const std::wregex rooted(L"^#\\d+ = IFC[A-Z]+\\('([^']{22})'");
        for (const std::wstring& line : lines()) {
            std::wsmatch m;
            if (std::regex_search(line, m, rooted))
                out.insert(m[1]);
        }
        return out;
    }

    void expectReport(const Report& r, const char* reader)
    {
        // An entity the reader did not report counts as 0; at() alone would throw.
        auto n = [&](const char* entity) { return r.entities.count(entity) ? r.entities.at(entity) : 0; };
        for (const auto& [name, count] : written())
            EXPECT_EQ(r.entities.count(name) ? r.entities.at(name) : 0, count) << reader << " " << name;
        EXPECT_EQ(n("IFCFLOWSEGMENT"), 20) << reader;
        EXPECT_EQ(n("IFCBUILDINGELEMENTPROXY"), 7) << reader << ": 5 valves, 2 openings";
        // One per join, 9 + 4 + 4; the 34 ports below are two for each of these.
        EXPECT_EQ(n("IFCRELCONNECTSPORTS"), 17) << reader;
        EXPECT_EQ(n("IFCDISTRIBUTIONPORT"), 34) << reader;
        EXPECT_EQ(n("IFCBUILDINGSTOREY"), 2) << reader;
        EXPECT_EQ(n("IFCSYSTEM"), 5) << reader;
        EXPECT_EQ(n("IFCPROPERTYSET"), 3) << reader << ": the maker's, two lengths";
        EXPECT_EQ(n("IFCRELDEFINESBYPROPERTIES"), 3) << reader;
        EXPECT_EQ(r.bad, 0) << reader;
        EXPECT_EQ(r.unique, r.rooted) << reader;
    }

    std::vector<AcDbObjectId> ids;
    AcDbObjectId valve;
    AcDbObjectId opening;
};

}  // namespace

TEST_F(IfcExportReadersTest, WebIfcAndIfcPlusPlusReadTheExport)
{
    ASSERT_EQ(exportTo(ids, "Haus.ifc"), 1) << CStringA(maker->lastError).GetString();
    // 20 parts, 5 valves and 2 openings.
    EXPECT_EQ(elements().size(), 27u);
    const std::set<std::wstring> first = globalIds();

    const std::string node = findNode();
    const fs::path modules = fs::path(QEN_BINARY_DIR) / "node" / "node_modules";
    // Without node or web-ifc this block is skipped, but the rest of the test still runs.
    if (node.empty() || !fs::exists(modules / "web-ifc" / "package.json")) {
        std::cout << "node or web-ifc missing (scripts/setup.sh installs them): web-ifc checks skipped\n";
    } else {
        // NODE_PATH lets the script in the source tree find the modules installed in the build
        // tree.
        const RunResult result = run({node, std::string(QEN_SOURCE_DIR) + "/corvex/tests/ifc/check-ifc-file.js", target.string()},
                                     {"NODE_PATH=" + modules.string(), "PATH=/usr/bin:/bin"});
        ASSERT_EQ(result.exitCode, 0) << result.out;
        const Report report = parse(result.out);
        expectReport(report, "web-ifc");
        for (int e : elements())
            EXPECT_GT(report.geometry.count(e) ? report.geometry.at(e) : 0, 0) << "element #" << e;
    }
#ifdef QEN_IFCPP_COUNTS
    const RunResult counted = run({QEN_IFCPP_COUNTS, target.string()}, {"PATH=/usr/bin:/bin"});
    ASSERT_EQ(counted.exitCode, 0) << counted.out;
    expectReport(parse(counted.out), "IFC++");
#endif

    // A second export of the same drawing: the same GlobalIds.
    maker = std::make_unique<ifcMaker>();
    // The assignment above destroyed the old maker, so the wrapper needs the pointer of the new
    // one before the export.
    IfcGiWrapper::setIfcMakerPtr(maker.get());
    // The new maker has none of the settings from SetUp, so trades and options are given again in
    // full.
    maker->selectedTrades = {L"Heizung", L"L\u00FCftung", L"Schlitz- und Durchbruchsplanung"};
    maker->includeBlockReferences = 1;
    maker->exportSystems = 1;
    maker->exportStandardPsets = 1;
    ASSERT_EQ(exportTo(ids, "Haus2.ifc"), 1);
    EXPECT_EQ(globalIds(), first);
    // Keeps the comparison above from passing on two empty sets; 27 elements and 34 ports alone
    // make 61.
    EXPECT_GT(first.size(), 60u);
}
