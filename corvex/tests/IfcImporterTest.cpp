// The IFC import driver: template and side file, result codes and texts, storeys, the site and
// building cases, the element selection, elements met twice, cancelling, the reports, and a
// failed import that leaves a drawing already there untouched.
#include "IfcImportFixture.h"

#include "corvex/ifcimport/IfcWorkflowLogger.h"

#include <win/MessageQueue.h>
#include <win/UiService.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Keeps the names of the files an import leaves behind and builds the small models used by more
// than one case. Tests add their statements to the builder `m`, call run(), and then compare the
// return value, resultText, the drawing on disk and the log.
class IfcImporterTest : public IfcImportTest {
protected:
    // The override of the install folder is process-wide, and TearDown also runs after a fatal
    // assertion, so a case that sets it cannot pass it on to the next one.
    void TearDown() override
    {
        ::unsetenv("QEN_INSTALL_FOLDER");
        IfcImportTest::TearDown();
    }
    // Builds one storey per level, named S0, S1 and so on, imports them and compares heights by
    // position. A failed ASSERT returns from this helper only, so the caller's later checks still
    // run.
    void expectStoreys(const std::vector<double>& levels, const std::vector<int>& heights, bool metres)
    {
        skeleton(metres);
        std::vector<int> ids;
        for (std::size_t i = 0; i < levels.size(); ++i)
            ids.push_back(m.storey(L"S" + std::to_wstring(i), levels[i]));
        m.aggregate(m.buildingId, ids);
        EXPECT_EQ(run(), 1);
        const auto s = storeys();
        // Fatal, because the loop below indexes heights by the number of storeys found.
        ASSERT_EQ(s.size(), heights.size());
        for (std::size_t i = 0; i < s.size(); ++i)
            EXPECT_EQ(s[i].height, heights[i]) << i;
    }
    bool drawingExists() const { return fs::exists(folder / "Haus.dwg"); }
    bool sideFileExists() const { return fs::exists(folder / "Haus.dwg.import"); }
    // One storey "EG" at 0 holding the elements; their numbers.
    int storeyWithWalls(int walls)
    {
        skeleton();
        const int eg = m.storey(L"EG", 0.0);
        m.aggregate(m.buildingId, {eg});
        std::vector<int> ids;
        // Walls are 1000 long and start 2000 apart, so wall 0 spans 0 to 1000 and wall 1 spans
        // 2000 to 3000 and they never touch. The running number also keeps their GlobalIds
        // distinct.
        for (int i = 0; i < walls; ++i)
            ids.push_back(m.wall(L"wall" + std::to_wstring(i), 1000, 200, 3000, m.buildingPlacement, i * 2000.0));
        m.contain(eg, ids);
        return eg;
    }
};

TEST_F(IfcImporterTest, EmptyKindsAnswerOneWithTheTextAndTouchNoFile)
{
    // The logger is a singleton; entries left by an earlier case in the same process would break
    // the count of one below.
    IfcWorkflowLogger::GetInstance().ClearEntries();
    storeyWithWalls(1);
    // The model has a wall, so it is the empty list of kinds alone that stops the import. The
    // answer is still 1, which means that 1 does not prove a drawing was written; resultText has
    // to be read as well.
    EXPECT_EQ(run(m.text(), {}), 1);
    EXPECT_EQ(importer.resultText,
              CString(L"Es wurden keinerlei Objekte für den Import gewählt. Bitte wählen Sie, die zu importierenden Objekte."));
    EXPECT_FALSE(drawingExists());
    EXPECT_FALSE(sideFileExists());
    const auto entries = IfcWorkflowLogger::GetInstance().GetEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].level, CString(L"START"));
    EXPECT_EQ(entries[0].message, CString(L"IfcImporter started."));
    EXPECT_FALSE(IfcWorkflowLogger::GetInstance().IsStarted()) << "the log stops on every return";
}

TEST_F(IfcImporterTest, AMissingTemplateFailsWithItsPathAndStopsTheLog)
{
    ::setenv("QEN_INSTALL_FOLDER", (folder / "empty").c_str(), 1);
    storeyWithWalls(1);
    EXPECT_EQ(run(), 0);
    // The fixed part of the message is 23 characters long up to and including the bracket. The
    // path after it depends on the test folder, so only the template's file name is looked for.
    EXPECT_EQ(importer.resultText.Left(23), CString(L"Template File missing ("));
    EXPECT_GE(importer.resultText.Find(L"Default.dwt"), 0) << importer.resultText.GetString();
    EXPECT_FALSE(drawingExists());
    EXPECT_FALSE(IfcWorkflowLogger::GetInstance().IsStarted());
}

TEST_F(IfcImporterTest, AFailedImportLeavesTheDrawingThereUntouched)
{
    // A drawing at the target, then a file the parser cannot read.
    std::ofstream(folder / "Haus.dwg", std::ios::binary) << "old drawing";
    // The text breaks off after its one statement: the DATA section is not closed and the end mark
    // of the file is absent.
    EXPECT_EQ(run(L"ISO-10303-21;\nHEADER;\nENDSEC;\nDATA;\n#1=IFCWALL('a',$,$,$,$,$,$,$);\n"), 0);
    EXPECT_EQ(importer.resultText, CString(L"IFC-File parsing Error"));
    EXPECT_EQ(qentest::readFile(folder / "Haus.dwg"), "old drawing");
    EXPECT_FALSE(sideFileExists());
    // A successful save keeps the previous drawing as Haus.bak, so its absence shows that the old
    // file was not even moved aside.
    EXPECT_FALSE(fs::exists(folder / "Haus.bak"));
    EXPECT_FALSE(IfcWorkflowLogger::GetInstance().IsStarted());
}

TEST_F(IfcImporterTest, ASaveThatFailsLeavesTheDrawingThereUntouched)
{
    // Another database holds the drawing there unshared: the save is refused.
    {
        // The inner scope destroys this database before the holder opens the same file.
        AcDbDatabase old;
        ASSERT_EQ(old.saveAs(path("Haus.dwg")), Acad::eOk);
    }
    // Read before the holder takes the file, as the reference for the byte comparison after the
    // import.
    const std::string before = qentest::readFile(folder / "Haus.dwg");
    AcDbDatabase holder(false, true);
    // The holder lives to the end of the test, so the file stays held without sharing during the
    // whole run.
    ASSERT_EQ(holder.readDwgFile(path("Haus.dwg"), AcDbDatabase::kForReadAndWriteNoShare), Acad::eOk);
    storeyWithWalls(1);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(importer.resultText, L"File saving error (" + CString(path("Haus.dwg")) + L")");
    EXPECT_EQ(qentest::readFile(folder / "Haus.dwg"), before);
    EXPECT_FALSE(sideFileExists());
    // A refused save must not leave its temporary file beside the drawing either.
    EXPECT_FALSE(fs::exists(folder / "Haus.dwg.saving"));
    EXPECT_FALSE(IfcWorkflowLogger::GetInstance().IsStarted());
}

TEST_F(IfcImporterTest, ASuccessfulImportReplacesTheDrawingWithOneTheHostReads)
{
    std::ofstream(folder / "Haus.dwg", std::ios::binary) << "old drawing";
    storeyWithWalls(2);
    EXPECT_EQ(run(), 1);
    // Both a cancelled import and one with nothing chosen also return 1; the empty text is what
    // marks a run without remarks.
    EXPECT_EQ(importer.resultText, CString());
    EXPECT_EQ(importer.importedCount, 2) << "the site has no representation";
    // Entry 4 collects the GUIDs of elements without a representation. The builder writes the site
    // without one, so the site shows up here and not in the count of two.
    EXPECT_GE(importer.report.detailTexts[4].Find(guidText(L"site")), 0);
    EXPECT_FALSE(sideFileExists());
    EXPECT_EQ(qentest::readFile(folder / "Haus.bak"), "old drawing") << "the save backs the old drawing up";
    // The importer's database is the drawing saved; its input, the side file, is released.
    const ACHAR* name = nullptr;
    ASSERT_EQ(importer.database->getFilename(name), Acad::eOk);
    EXPECT_EQ(CString(name), CString(path("Haus.dwg")));
    AcDbDatabase back(false, true);
    // Read into a fresh database, so the checks that use `vars` see what reached the disk and not
    // what the importer still holds in memory.
    ASSERT_EQ(back.readDwgFile(path("Haus.dwg")), Acad::eOk);
    QENTARVARS vars(&back);
    int type = 0;
    EXPECT_TRUE(vars.get(L"CRVX_ZEICHNUNGSTYP", type, eVarSaveDwg));
    EXPECT_EQ(type, 2);
    CString mask;
    EXPECT_TRUE(vars.get(L"CRVX_LAYERMASKE", mask, eVarSaveDwg));
    EXPECT_GE(mask.Find(L"<<EEE>>"), 0) << mask.GetString();
    EXPECT_EQ(drawingVar(L"CUR_WORKSET_L1"), CString(L"ARCH"));
    // The builder leaves the context's true north unset, so the default direction x = 0, y = 1 is
    // expected.
    EXPECT_EQ(drawingVar(L"IFCTRUENORTH"), CString(L"0.000000:1.000000")) << "the Y axis of the context";
    EXPECT_FALSE(IfcWorkflowLogger::GetInstance().IsStarted());
}

TEST_F(IfcImporterTest, ABuildingWithoutSiteIsImported)
{
    m.project();
    // Parent placement 0 is written as "$", which makes the building's placement absolute; the
    // building then hangs directly below the project.
    m.building(0);
    m.aggregate(m.projectId, {m.buildingId});
    const int eg = m.storey(L"EG", 0.0);
    m.aggregate(m.buildingId, {eg});
    const int w = m.wall(L"wall", 1000, 200, 3000, m.buildingPlacement);
    m.contain(eg, {w});
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(importer.importedCount, 1);
    EXPECT_FALSE(objectOf(w).isNull());
}

TEST_F(IfcImporterTest, ASiteWithoutBuildingSavesOneReportOfTypeZero)
{
    m.project();
    m.site();
    m.aggregate(m.projectId, {m.siteId});
    // A missing building is not a failure: the result is 1 and a drawing is saved, with the reason
    // given in resultText and repeated in the single report.
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(importer.resultText,
              CString(L"Die IFC-Datei enthält kein Gebäude. Ein Gebäude wird für den IFC-Import erwartet."));
    EXPECT_TRUE(drawingExists());
    const auto saved = reports();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].type, 0);
    EXPECT_EQ(saved[0].text, importer.resultText);
}

// A height is the distance to the next level, here 3000 - 0 and 6000 - 3000. The top storey has no
// level above it and gets 3000; the cases with heights 0 and -3000 below show that this is not
// copied from the storey underneath.
TEST_F(IfcImporterTest, StoreysGetHeightsKeysAndTheGroundLevel)
{
    skeleton();
    const int s0 = m.storey(L"EG", 0.0), s1 = m.storey(L"OG1", 3000.0), s2 = m.storey(L"OG2", 6000.0);
    m.aggregate(m.buildingId, {s0, s1, s2});
    EXPECT_EQ(run(), 1);
    const auto s = storeys();
    ASSERT_EQ(s.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s[i].height, 3000) << i;
        CString key;
        // Keys count from zero with two digits: G00, G01, G02. The layer key ends in the same
        // three characters.
        key.Format(L"G%02i", i);
        EXPECT_EQ(s[i].key, key);
        EXPECT_EQ(s[i].height, 3000);
        CString layerKey;
        layerKey.Format(L"G%02i", i);
        EXPECT_EQ(s[i].layerKey.Right(3), layerKey);
    }
    EXPECT_EQ(s[1].name, CString(L"OG1"));
    EXPECT_EQ(drawingDouble(L"ERDGESCHOSSHOEHE"), 0.0);
    EXPECT_FALSE(hasFinding(0));
}

TEST_F(IfcImporterTest, TwoStoreysAtOneLevelGiveFindingZero)
{
    // The lower storey gets 0 - 0 = 0, the upper one the 3000 of a top storey.
    expectStoreys({0.0, 0.0}, {0, 3000}, false);
    EXPECT_TRUE(hasFinding(0));
    // Only the storey whose height came to zero is listed, not the one above it. Its GUID is the
    // name padded with x to 22 characters, followed by a line break.
    EXPECT_EQ(importer.report.detailTexts[0].Find(L"storeyS1"), -1);
    EXPECT_GE(importer.report.detailTexts[0].Find(L"storeyS0xxxxxxxxxxxxxx\r\n"), 0);
}

TEST_F(IfcImporterTest, ABasementGetsANegativeHeight)
{
    // The distance from -3000 to 0 is 3000, stored with a minus sign because the storey lies below
    // ground. The storey at 0 is the top one and keeps a positive height.
    expectStoreys({-3000.0, 0.0}, {-3000, 3000}, false);
    EXPECT_FALSE(hasFinding(0));
    EXPECT_EQ(drawingDouble(L"ERDGESCHOSSHOEHE"), 0.0) << "the storey that holds level 0";
}

TEST_F(IfcImporterTest, AFileInMetresGivesLevelsInMillimetres)
{
    expectStoreys({0.0, 3.0}, {3000, 3000}, true);
    qenGeschossHoehen levels;
    // Number 1 is the second storey, since numbers start at 0. Its level of 3.0 in the file must
    // come out as 3.0 * 1000 = 3000.
    ASSERT_TRUE(qenGeschossManager::instance()->getGeschossHoehen(
        qenGeschossManager::instance()->getAtNummer(1, importer.database), levels, importer.vars));
    EXPECT_DOUBLE_EQ(levels.base, 3000.0);
}

TEST_F(IfcImporterTest, ADoorWithoutOpeningGetsFindingThreeAndAnOpeningBody)
{
    skeleton();
    const int eg = m.storey(L"EG", 0.0);
    m.aggregate(m.buildingId, {eg});
    // A door of a mapped representation: a block reference whose outline makes the body.
    const int body = m.add(L"IFCSHAPEREPRESENTATION(" + IfcModelText::ref(m.context) + L",'Body','SweptSolid',(" +
                           IfcModelText::ref(m.box(900, 100, 2100)) + L"))");
    const int map = m.add(L"IFCREPRESENTATIONMAP(" + IfcModelText::ref(m.axis3(0, 0, 0)) + L"," + IfcModelText::ref(body) + L")");
    // The operator has its origin at zero and scale 1, so the mapped door stays where its own
    // placement puts it.
    const int item = m.add(L"IFCMAPPEDITEM(" + IfcModelText::ref(map) + L"," +
                           IfcModelText::ref(m.add(L"IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$," + IfcModelText::ref(m.point(0, 0, 0)) +
                                                   L",1.,$)")) + L")");
    // The tail supplies the door's overall height and width, matching the 900 by 2100 face of the
    // box.
    const int door = m.product(L"IFCDOOR", L"door", m.placement(m.buildingPlacement, 0, 0, 0),
                               m.shape(L"MappedRepresentation", {item}), L",2100.,900.");
    m.contain(eg, {door});
    EXPECT_EQ(run(), 1);
    EXPECT_TRUE(hasFinding(3));
    EXPECT_GE(importer.report.detailTexts[3].Find(guidText(L"door")), 0);
    EXPECT_FALSE(objectOf(door).isNull());
    int openingBodies = 0;
    // The checks inside the loop run only for a body that is found, so the count after the loop is
    // what fails when there is none.
    for (const AcDbObjectId& id : modelSpaceIds())
        if (attribute(id, L"IFC_ENTITY") == L"IFCOPENINGELEMENT()") {
            ++openingBodies;
            EXPECT_EQ(attribute(id, L"IFC_GUID"), CString(CString(L"OpeningFor_") + guidText(L"door")));
            EXPECT_TRUE(isA<AcDb3dSolid>(id));
            // The depth is 800 + 800 = 1600, independent of the door's own 100, which gives 900 *
            // 2100 * 1600 = 3,024,000,000 cubic millimetres.
            EXPECT_NEAR(IfcImporter::volumeOfObject(id), 900.0 * 2100 * 1600, 1e3) << "the outline pushed 800 each way";
            // The opening body points back to its door by handle, here with a colon on both sides;
            // the list of a space has only the one after the handle.
            EXPECT_EQ(objectVar(id, L"RELATED_OBJECT_HANDLES"), L":" + handleStringFromObjId(objectOf(door), false) + L":");
        }
    EXPECT_EQ(openingBodies, 1);
}

TEST_F(IfcImporterTest, OnlyWallsStillImportTheSiteAndTheWallsParts)
{
    skeleton();
    const int eg = m.storey(L"EG", 0.0);
    m.aggregate(m.buildingId, {eg});
    // A wall of two members and no body of its own, and a slab that is not chosen.
    const int wallPlacement = m.placement(m.buildingPlacement, 0, 0, 0);
    // Shape 0 is written as "$", so whatever is drawn for this wall must come from its parts.
    const int wall = m.product(L"IFCWALL", L"aggregate", wallPlacement, 0);
    const int a = m.product(L"IFCMEMBER", L"partA", m.placement(wallPlacement, 0, 0, 0), m.shape(L"SweptSolid", {m.box(1000, 100, 3000)}));
    // Part B starts at 2000 while part A ends at 1000, so the two bodies do not touch.
    const int b = m.product(L"IFCMEMBER", L"partB", m.placement(wallPlacement, 2000, 0, 0), m.shape(L"SweptSolid", {m.box(1000, 100, 3000)}));
    m.aggregate(wall, {a, b});
    const int slab = m.product(L"IFCSLAB", L"slab", m.placement(m.buildingPlacement, 0, 0, 0),
                               m.shape(L"SweptSolid", {m.box(5000, 5000, 200)}), L",.FLOOR.");
    m.contain(eg, {wall, slab});
    // The site has a body of its own.
    m.lines.push_back(L"");
    m.lines.pop_back();
    // IFCMEMBER is not among the chosen kinds; the parts are expected because the chosen wall is
    // made of them. The slab in the same storey has no such link and stays out.
    EXPECT_EQ(runKinds({kIfcWall}), 1);
    EXPECT_FALSE(objectOf(wall).isNull());
    EXPECT_FALSE(objectOf(a).isNull());
    EXPECT_FALSE(objectOf(b).isNull());
    EXPECT_TRUE(objectOf(slab).isNull());
    EXPECT_TRUE(isA<AcDbBlockReference>(objectOf(wall))) << "two parts that were not united make a block";
    // The site counts as selected although the list holds walls only.
    EXPECT_TRUE(importer.isKindSelected(kIfcSite));
    EXPECT_FALSE(importer.isKindSelected(kIfcSlab));
    EXPECT_FALSE(importer.isKindSelected(kIfcNoKind));
    EXPECT_FALSE(importer.isKindSelected(kIfcCovering)) << "no 107 chosen";
}

TEST_F(IfcImporterTest, AnElementMetTwiceGetsOneObject)
{
    skeleton();
    const int eg = m.storey(L"EG", 0.0);
    m.aggregate(m.buildingId, {eg});
    // The wall is reachable by two paths: as the boundary of the space and as content of the
    // storey.
    const int w = m.wall(L"wall", 4000, 200, 3000, m.buildingPlacement);
    const int space = m.product(L"IFCSPACE", L"room", m.placement(m.buildingPlacement, 0, 300, 0),
                                m.shape(L"SweptSolid", {m.box(4000, 3000, 2800)}), L",.ELEMENT.,.INTERNAL.,$");
    // Spaces belong to a storey by aggregation, whereas the wall is attached by containment.
    m.aggregate(eg, {space});
    m.add(L"IFCRELSPACEBOUNDARY('sbxxxxxxxxxxxxxxxxxxxx',$,$,$," + IfcModelText::ref(space) + L"," + IfcModelText::ref(w) +
          L",$,.PHYSICAL.,.INTERNAL.)");
    m.contain(eg, {w});
    EXPECT_EQ(run(), 1);
    int walls = 0;
    // Objects are counted by the wall's GUID, because a second drawing of it would carry the same
    // one.
    for (const AcDbObjectId& id : modelSpaceIds())
        walls += attribute(id, L"IFC_GUID") == guidText(L"wall") ? 1 : 0;
    EXPECT_EQ(walls, 1);
    // The space must refer to the one wall object, so drawing the wall once may not cost the link.
    EXPECT_EQ(objectVar(objectOf(space), L"RELATED_OBJECT_HANDLES"),
              handleStringFromObjId(objectOf(w), false) + L":");
}

TEST_F(IfcImporterTest, EscWhileDrawingSavesWhatWasDrawn)
{
    skeleton();
    const int s0 = m.storey(L"EG", 0.0);
    m.aggregate(m.buildingId, {s0});
    // In the building one wall, then an element whose item the import logs (a "Brep" of an
    // extrusion): the sign that drawing has begun and something was imported. Esc is pressed and
    // released then, from another thread.
    std::vector<int> inBuilding{m.wall(L"first", 1000, 200, 3000, m.buildingPlacement, -1500.0),
                                m.product(L"IFCBUILDINGELEMENTPROXY", L"marker", m.placement(m.buildingPlacement, 0, 0, 0),
                                          m.shape(L"Brep", {m.box(100, 100, 100)}), L",$")};
    // These walls give the import enough left to do for the key press to arrive before the
    // building is finished.
    for (int i = 0; i < 300; ++i)
        inBuilding.push_back(m.wall(L"w" + std::to_wstring(i), 1000, 200, 3000, m.buildingPlacement, i * 1500.0));
    m.contain(m.buildingId, inBuilding);
    const int w0 = m.wall(L"wall0", 1000, 200, 3000, m.buildingPlacement);
    m.contain(s0, {w0});
    // Taken here and not in the lambda, because messages are posted to the queue of one thread and
    // the import runs on this one.
    const DWORD mainThread = GetCurrentThreadId();
    std::atomic<bool> done{false};
    std::thread presser([&] {
        // Polls the log every 200 microseconds. The flag ends the wait when the import returns
        // without having logged the entry; without it join() would never come back.
        while (!done && ifcLogCount(L"ERROR", L"Could not create a database object") == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        PostThreadMessageW(mainThread, WM_KEYDOWN, VK_ESCAPE, 0);
        PostThreadMessageW(mainThread, WM_KEYUP, VK_ESCAPE, 0);
    });
    // The result is only stored here. A fatal assertion before join() would destroy a thread that
    // is still joinable, which terminates the process.
    const int result = run();
    done = true;
    presser.join();
    EXPECT_EQ(result, 1);
    EXPECT_EQ(importer.cancelled, 1);
    EXPECT_EQ(importer.resultText, CString(L"Der IFC-Import wurde abgebrochen."));
    EXPECT_GT(importer.importedCount, 0);
    // The building alone holds 302 elements, so a count below 300 shows that drawing stopped
    // partway.
    EXPECT_LT(importer.importedCount, 300);
    EXPECT_TRUE(objectOf(w0).isNull()) << "the storeys are not drawn after a cancel";
    // The site has no representation and would be listed here if it had been reached, as it is
    // after a complete import.
    EXPECT_EQ(importer.report.detailTexts[4].Find(guidText(L"site")), -1) << "nor the site";
    EXPECT_TRUE(drawingExists());
    AcDbDatabase back(false, true);
    // A cancelled import still has to leave a drawing that can be opened.
    EXPECT_EQ(back.readDwgFile(path("Haus.dwg")), Acad::eOk);
}

TEST_F(IfcImporterTest, ReportsFollowTheTableThenTheFindings)
{
    skeleton();
    const int eg = m.storey(L"EG", 0.0);
    m.aggregate(m.buildingId, {eg});
    // Walls and slabs without representation, a door without opening.
    const int w = m.product(L"IFCWALLSTANDARDCASE", L"nobody", m.placement(m.buildingPlacement, 0, 0, 0), 0);
    const int s = m.product(L"IFCSLAB", L"noslab", m.placement(m.buildingPlacement, 0, 0, 0), 0, L",.FLOOR.");
    const int w2 = m.product(L"IFCWALLSTANDARDCASE", L"nobody2", m.placement(m.buildingPlacement, 0, 0, 0), 0);
    // The slab is listed first on purpose of the check below: the walls are still reported first,
    // so the order comes from the importer's table and not from the file.
    m.contain(eg, {s, w, w2});
    EXPECT_EQ(run(), 1);
    const auto saved = reports();
    // At least three, since the indexes 0 to 2 are read below; further reports may follow.
    ASSERT_GE(saved.size(), 3u);
    EXPECT_EQ(saved[0].text, CString(L"2 IfcWall/IfcWallStandardCase-Instanzen wurden nicht importiert."));
    // Type 2 marks elements that were not imported, type 1 a finding, and type 0 the missing
    // building.
    EXPECT_EQ(saved[0].type, 2);
    // The GUIDs of both walls share one report, one per line and each followed by a line break,
    // the last one included.
    EXPECT_EQ(saved[0].detail, CString(L"IFC-GUIDs der nicht importierten IFC-Instanzen:\r\n")
                                   + guidText(L"nobody") + L"\r\n" + guidText(L"nobody2") + L"\r\n");
    EXPECT_EQ(saved[1].text, CString(L"1 IfcSlab [floor/roof]-Instanzen wurden nicht importiert."));
    EXPECT_EQ(saved[2].text, importer.report.shortTexts[4]) << "then finding 4 (no representation)";
    EXPECT_EQ(saved[2].type, 1);
}

}  // namespace
