// The IFC export driver: which objects are exported, their storeys, systems, types and port
// connections, and the two roads with their failures.
#include "IfcExportDriverFixture.h"

#include "corvex/ifcexport/IfcGiCapture.h"

#include <halcore/CNode.h>

#include <regex>


// Checks the choice between skipping, exporting as an opening and exporting as another object. For
// a trade A opening only the selection of openings counts, so it is exported even when it is not
// in the list and skipped without the selection even when it is. Whatever is no opening follows
// the list alone, in both kinds of trade.
TEST(IfcExportDecisionTest, TradeComponentAndSelectionDecideWhatIsExported)
{
    struct Row {
        bool tradeA, opening, openingsSelected, inList;
        ifcMaker::Decision result;
    };
    // Columns are tradeA, opening, openingsSelected, inList. An opening of another trade must be
    // in the list in any case; the selection then decides only its form: {false, true, true, true}
    // gives eOpening, {false, true, false, true} gives eOtherObject.
    const Row rows[] = {
        {true, true, false, false, ifcMaker::eSkip},         {true, true, false, true, ifcMaker::eSkip},
        {true, true, true, false, ifcMaker::eOpening},       {true, true, true, true, ifcMaker::eOpening},
        {true, false, false, false, ifcMaker::eSkip},        {true, false, true, false, ifcMaker::eSkip},
        {true, false, false, true, ifcMaker::eOtherObject},  {true, false, true, true, ifcMaker::eOtherObject},
        {false, true, true, true, ifcMaker::eOpening},       {false, true, false, true, ifcMaker::eOtherObject},
        {false, true, true, false, ifcMaker::eSkip},         {false, false, true, false, ifcMaker::eSkip},
        {false, false, false, false, ifcMaker::eSkip},       {false, false, false, true, ifcMaker::eOtherObject},
        {false, false, true, true, ifcMaker::eOtherObject},
    };
    for (const Row& r : rows)
        EXPECT_EQ(ifcMaker::decide(r.tradeA, r.opening, r.openingsSelected, r.inList), r.result)
            << r.tradeA << r.opening << r.openingsSelected << r.inList;
}

// Block names are matched without regard to case, so "fd-3d" and "DD-3D" are both known. A name
// outside the set, the empty one included, must be answered with false.
TEST(IfcExportDecisionTest, OpeningBlocksByName)
{
    struct Row {
        const wchar_t* name;
        bool known, round, alongX, halfY;
    };
    const Row rows[] = {
        {L"DD-3D", true, false, false, false}, {L"fd-3d", true, false, false, false},
        {L"wd-3d", true, false, false, true},  {L"UD-3D", true, false, false, true},
        {L"ws-3d", true, false, false, true},  {L"ds-3d", true, false, false, true},
        {L"fs-3d", true, false, false, true},  {L"srh-3d", true, true, true, false},
        {L"SRV-3D", true, true, false, false}, {L"tuer-3d", false, false, false, false},
        {L"", false, false, false, false},
    };
    for (const Row& r : rows) {
        ifcMaker::OpeningShape shape;
        ASSERT_EQ(ifcMaker::openingShape(r.name, shape), r.known) << CStringA(r.name).GetString();
        // For an unknown name only the answer false is checked; the contents of the shape are left
        // open.
        if (!r.known)
            continue;
        EXPECT_EQ(shape.round, r.round) << CStringA(r.name).GetString();
        EXPECT_EQ(shape.alongX, r.alongX) << CStringA(r.name).GetString();
        EXPECT_EQ(shape.originByHalfY, r.halfY) << CStringA(r.name).GetString();
    }
}

// Runs one export over two storeys, two trades and two media, and then checks each kind of
// relation by counting lines and the references inside them.
TEST_F(IfcExportDriverTest, StoreysSystemsTypesAndOnePortConnectionPerJoint)
{
    // The part before the semicolon is the classification text that pipe() puts on the object, the
    // part after it is the entity to be written. The file has to exist before the export starts,
    // because the export loads it.
    classification("IFCType_Rohre.csv", "IfcPipeSegmentType.RIGIDSEGMENT;IfcFlowSegment\n");
    const AcDbObjectId a = pipe(L"E_H_ROHR_VL", 0);
    const AcDbObjectId b = pipe(L"E_H_ROHR_VL", 1000);
    // The joint is recorded on both parts, so the export meets it twice, once from a and once from
    // b. It must still write a single connection with two ports.
    join(a, 1, b, 0);
    // The empty element type keeps this pipe out of the type relation, while it still counts as a
    // flow segment on the upper storey.
    const AcDbObjectId c = pipe(L"O_H_ROHR_RL", 2000, L"");
    const AcDbObjectId d = pipe(L"E_L_ROHR_VL", 3000);
    // X is the layer key of no storey in the fixture, so this pipe has a valid trade but no storey
    // to go into.
    const AcDbObjectId loose = pipe(L"X_H_ROHR_VL", 4000);
    const AcDbObjectId other = box(AcGePoint3d(0, 500, 0), AcGePoint3d(100, 500, 0), L"E_A_ROHR_VL", 2);
    maker->exportSystems = 1;
    ASSERT_EQ(exportTo({a, b, c, d, loose, other}), 1) << CStringA(maker->lastError).GetString();
    ASSERT_TRUE(std::filesystem::exists(target));

    EXPECT_EQ(count(L"IFCFLOWSEGMENT"), 5u) << "the architecture trade is not selected";
    EXPECT_EQ(count(L"IFCRELCONNECTSPORTS"), 1u);
    // Two ports for five pipes: only the joined ends of a and b get one, the free ends get none.
    EXPECT_EQ(count(L"IFCDISTRIBUTIONPORT"), 2u);
    ASSERT_EQ(count(L"IFCBUILDINGSTOREY"), 2u);
    ASSERT_EQ(count(L"IFCRELAGGREGATES"), 1u);
    // The building, #29, is the whole of the aggregation and the storeys follow in the brackets.
    EXPECT_NE(linesOf(L"IFCRELAGGREGATES")[0].find(L"#29,("), std::wstring::npos);
    // The storeys hold their elements; the element without a storey goes into the building.
    const std::vector<std::wstring> containments = linesOf(L"IFCRELCONTAINEDINSPATIALSTRUCTURE");
    // One containment each for the ground floor (a, b, d), the upper floor (c) and the building
    // (loose). The checks below rely on this order, with the building last.
    ASSERT_EQ(containments.size(), 3u);
    EXPECT_TRUE(endsWith(containments[2], L", #29);")) << ifcNarrow(containments[2]);
    // The four references are the line's own number, the owner history, the one element and the
    // building. A second element would make it five.
    EXPECT_EQ(std::count(containments[2].begin(), containments[2].end(), L'#'), 4) << "one element";
    EXPECT_NE(containments[0].find(L"'Erdgeschoss'"), std::wstring::npos);
    // Systems: per trade and medium (Heizung VL, Heizung RL, Lüftung VL), and one per trade.
    const std::vector<std::wstring> systems = linesOf(L"IFCSYSTEM");
    ASSERT_EQ(systems.size(), 5u);
    int tradeSystems = 0;
    for (const std::wstring& line : systems)
        tradeSystems += line.find(L"'Heizung'") != std::wstring::npos ||
                        line.find(L"'L\\X2\\00FC\\X0\\ftung'") != std::wstring::npos;
    EXPECT_EQ(tradeSystems, 2);
    // One type for the four with an element type; the one without is skipped.
    ASSERT_EQ(count(L"IFCPIPESEGMENTTYPE"), 1u);
    EXPECT_NE(linesOf(L"IFCPIPESEGMENTTYPE")[0].find(L"'Stahlrohr'"), std::wstring::npos);
    ASSERT_EQ(count(L"IFCRELDEFINESBYTYPE"), 1u);
    const std::wstring byType = linesOf(L"IFCRELDEFINESBYTYPE")[0];
    // Seven references: the line's own number, the owner history, the four pipes a, b, d and
    // loose, and the type.
    EXPECT_EQ(std::count(byType.begin(), byType.end(), L'#'), 7) << ifcNarrow(byType);
}

TEST_F(IfcExportDriverTest, WithoutStoreysEverythingIsInTheBuilding)
{
    classification("IFCType_Rohre.csv", "IfcPipeSegmentType.RIGIDSEGMENT;IfcFlowSegment\n");
    const AcDbObjectId a = pipe(L"X_H_ROHR_VL", 0);
    const AcDbObjectId b = pipe(L"X_L_ROHR_VL", 1000);
    ASSERT_EQ(exportTo({a, b}), 1);
    EXPECT_EQ(count(L"IFCBUILDINGSTOREY"), 0u);
    EXPECT_EQ(count(L"IFCRELAGGREGATES"), 0u);
    const std::vector<std::wstring> containments = linesOf(L"IFCRELCONTAINEDINSPATIALSTRUCTURE");
    ASSERT_EQ(containments.size(), 1u);
    // Both pipes share one containment although their trades differ. Name and description stay
    // empty ($), and the relating structure is the building.
    EXPECT_TRUE(std::regex_search(containments[0], std::wregex(L", \\$, \\$, \\(#\\d+,#\\d+\\), #29\\);$")))
        << ifcNarrow(containments[0]);
    EXPECT_EQ(count(L"IFCSYSTEM"), 0u) << "systems only when asked for";
}

TEST_F(IfcExportDriverTest, CancelWritesNothingAndNoClassificationGivesProxies)
{
    const AcDbObjectId a = pipe(L"E_H_ROHR_VL", 0);
    AcArray<AcDbObjectId> list;
    list.append(a);
    // The text set beforehand shows that the classification is looked for before the cancel takes
    // effect: the message is replaced even though no file is chosen.
    maker->lastError = L"vorher";
    EXPECT_EQ(maker->createIfcFile(list), 0) << "no scripted path: cancelled";
    EXPECT_EQ(maker->outputFile(), nullptr);
    EXPECT_EQ(maker->lastError, L"IFC-Klassifizierungsdatei konnte nicht gefunden werden.");

    ifcMaker second;
    // Captured geometry goes to the registered maker, so the second one must be registered before
    // it exports.
    IfcGiWrapper::setIfcMakerPtr(&second);
    second.selectedTrades = maker->selectedTrades;
    target = qentest::testPath("proxies.ifc");
    qenmfc::pushFileDialogPath(CString(target.wstring().c_str()));
    // A missing classification is no failure: the export answers 1 and the message stays behind as
    // a notice.
    ASSERT_EQ(second.createIfcFile(list), 1);
    EXPECT_EQ(second.lastError, L"IFC-Klassifizierungsdatei konnte nicht gefunden werden.");
    const std::string written = qentest::readFile(target);
    EXPECT_NE(written.find("IFCBUILDINGELEMENTPROXY("), std::string::npos);
    EXPECT_EQ(written.find("IFCFLOWSEGMENT("), std::string::npos);
    EXPECT_EQ(written.find("IFCPIPESEGMENTTYPE("), std::string::npos) << "proxies have no type";
    // The fixture's maker is registered again while second still exists. The end of second then
    // leaves that registration alone.
    IfcGiWrapper::setIfcMakerPtr(maker.get());
}

TEST_F(IfcExportDriverTest, MissingTemplateAndUnwritableFileFail)
{
    const AcDbObjectId a = pipe(L"E_H_ROHR_VL", 0);
    // An install folder without base.ifc makes the export stop before the target file is created.
    std::filesystem::create_directories(qentest::testPath("empty"));
    ::setenv("QEN_INSTALL_FOLDER", qentest::testPath("empty").c_str(), 1);
    EXPECT_EQ(exportTo({a}), 0);
    EXPECT_EQ(maker->lastError,
              L"Support-Header (base.ifc) f\u00FCr IFC-Export nicht gefunden. Export abgebrochen.");
    EXPECT_FALSE(std::filesystem::exists(target));

    ::setenv("QEN_INSTALL_FOLDER", install.c_str(), 1);
    ifcMaker second;
    IfcGiWrapper::setIfcMakerPtr(&second);
    second.selectedTrades = maker->selectedTrades;
    // A directory under the target's name cannot be opened as a file for writing, which forces the
    // second failure.
    std::filesystem::create_directories(qentest::testPath("taken.ifc"));
    qenmfc::pushFileDialogPath(CString(qentest::testPath("taken.ifc").wstring().c_str()));
    AcArray<AcDbObjectId> none;
    // An empty list is enough here, since the failure concerns the file and not the objects. The
    // message about it replaces the one about the missing classification.
    EXPECT_EQ(second.createIfcFile(none), 0);
    EXPECT_EQ(second.lastError, L"Exportdatei konnte nicht geschrieben werden.");
    IfcGiWrapper::setIfcMakerPtr(maker.get());
}

TEST_F(IfcExportDriverTest, ProductRoadLoadsTheClassificationAndTakesTheNodesSets)
{
    // The second line has no semicolon and must be passed over, so the table ends up with one
    // entry.
    classification("IFCType_Rohre.csv", "IfcPipeSegmentType.RIGIDSEGMENT;IfcFlowSegment\nohne Semikolon\n");
    const AcDbObjectId a = pipe(L"E_H_ROHR_VL", 0);
    CNode node(L"Produkt");
    node.AddLeaf(L"HstName")->SetOnlyValue(L"Qentar");
    node.AddLeaf(L"Kurztext")->SetOnlyValue(L"Rohr DN 20");
    CNode* attribute = node.AddChild(L"Metadata")->AddChild(L"Attributes")->AddChild(L"BA_HOEHE");
    attribute->AddLeaf(L"unit")->SetOnlyValue(L"1000003");
    attribute->AddLeaf(L"value")->SetOnlyValue(L"2.5");
    const std::filesystem::path path = qentest::testPath("produkt.ifc");
    // The path comes as an argument, so no dialog is scripted. The second pair names the same
    // object without a node and must add neither an element nor a property set.
    ASSERT_EQ(maker->createIfcFileForProduct(CString(path.wstring().c_str()), {{&node, a}, {nullptr, a}}), 1)
        << CStringA(maker->lastError).GetString();
    EXPECT_EQ(maker->classificationTable().size(), 1u);
    EXPECT_EQ(count(L"IFCFLOWSEGMENT"), 1u);
    // The layer key names the storey E, yet this road writes no storey and puts the element
    // straight into the building.
    EXPECT_EQ(count(L"IFCBUILDINGSTOREY"), 0u);
    EXPECT_EQ(count(L"IFCRELCONNECTSPORTS"), 0u);
    const std::vector<std::wstring> containments = linesOf(L"IFCRELCONTAINEDINSPATIALSTRUCTURE");
    ASSERT_EQ(containments.size(), 1u);
    EXPECT_TRUE(endsWith(containments[0], L", #29);"));
    std::vector<std::wstring> sets;
    // Cuts out the quoted set name between the owner history "#2, " (four characters, hence the 4)
    // and ", $, (". From "#2, 'QENTAR Common', $, (" remains 'QENTAR Common' with its quotes.
    for (const std::wstring& line : linesOf(L"IFCPROPERTYSET"))
        sets.push_back(line.substr(line.find(L"#2, ") + 4, line.find(L", $, (") - line.find(L"#2, ") - 4));
    EXPECT_EQ(sets, (std::vector<std::wstring>{L"'QENTAR Building'", L"'QENTAR Common'"}));
    EXPECT_EQ(count(L"IFCRELDEFINESBYPROPERTIES"), 2u);
    EXPECT_TRUE(std::filesystem::exists(path));
}

// Every full export loads the classification first: a file that appears after a cancelled run
// classifies the objects of the next run of the same maker.
TEST_F(IfcExportDriverTest, EachFullExportLoadsTheClassification)
{
    const AcDbObjectId a = pipe(L"E_H_ROHR_VL", 0);
    AcArray<AcDbObjectId> list;
    list.append(a);
    EXPECT_EQ(maker->createIfcFile(list), 0) << "no scripted path: cancelled";
    EXPECT_EQ(maker->lastError, L"IFC-Klassifizierungsdatei konnte nicht gefunden werden.");
    // Emptied so that the message after the next run can only come from a new search.
    maker->lastError.Empty();
    EXPECT_EQ(maker->createIfcFile(list), 0);
    EXPECT_EQ(maker->lastError, L"IFC-Klassifizierungsdatei konnte nicht gefunden werden.") << "looked for again";

    classification("IFCType_Rohre.csv", "IfcPipeSegmentType.RIGIDSEGMENT;IfcFlowSegment\n");
    ASSERT_EQ(exportTo({a}), 1) << CStringA(maker->lastError).GetString();
    EXPECT_EQ(maker->classificationTable().size(), 1u);
    EXPECT_EQ(count(L"IFCFLOWSEGMENT"), 1u);
    EXPECT_EQ(count(L"IFCBUILDINGELEMENTPROXY"), 0u);
}

// A second export of the same maker writes a whole file of its own: its lines refer to no number
// of the first file (vertices, storeys, types and property sets are written again).
TEST_F(IfcExportDriverTest, ASecondExportOfOneMakerWritesAWholeFile)
{
    classification("IFCType_Rohre.csv", "IfcPipeSegmentType.RIGIDSEGMENT;IfcFlowSegment\n");
    const AcDbObjectId a = pipe(L"E_H_ROHR_VL", 0);
    text(a, L"QEN_MANUFACTURER", L"Qentar");
    maker->exportStandardPsets = 1;
    ASSERT_EQ(exportTo({a}, "first.ifc"), 1);
    ASSERT_EQ(count(L"IFCRELDEFINESBYPROPERTIES"), 1u);
    // A copy of the first file's lines is taken now, because lines() gives those of the second
    // file after the next export.
    const std::vector<std::wstring> first = lines();
    ASSERT_EQ(exportTo({a}, "second.ifc"), 1);
    EXPECT_EQ(lines().size(), first.size());
    // The search text includes " = " and the bracket, so it counts definitions of points and not
    // mentions of them. Vertices remembered from the first run would make the second count
    // smaller.
    EXPECT_EQ(count(L"IFCCARTESIANPOINT"), std::count_if(first.begin(), first.end(), [](const std::wstring& line) {
                  return line.find(L" = IFCCARTESIANPOINT(") != std::wstring::npos;
              }));
    const std::vector<std::wstring> containments = linesOf(L"IFCRELCONTAINEDINSPATIALSTRUCTURE");
    ASSERT_EQ(containments.size(), 1u);
    EXPECT_EQ(std::count(containments[0].begin(), containments[0].end(), L'#'), 4) << "one element";
    EXPECT_EQ(count(L"IFCRELDEFINESBYPROPERTIES"), 1u);
}

// A maker that goes leaves no registration behind: the capture finds no maker until one is set.
TEST_F(IfcExportDriverTest, AMakerThatGoesIsNoLongerRegistered)
{
    auto gone = std::make_unique<ifcMaker>();
    IfcGiWrapper::setIfcMakerPtr(gone.get());
    // The maker is destroyed while it is registered. Its end must clear the registration, or the
    // capture would follow a dangling pointer.
    gone.reset();
    EXPECT_EQ(IfcGiWrapper::ifcMakerPtr(), nullptr);
    // Without a registered maker the capture answers -1 instead of a result.
    EXPECT_EQ(captureObject(pipe(L"E_H_ROHR_VL", 0), false), -1);
    IfcGiWrapper::setIfcMakerPtr(maker.get());
    { ifcMaker other; }
    EXPECT_EQ(IfcGiWrapper::ifcMakerPtr(), maker.get()) << "another maker's end leaves it";
    maker.reset();
    EXPECT_EQ(IfcGiWrapper::ifcMakerPtr(), nullptr);
}
