// The analysis run: its warnings, the progress dialog, the process-wide analysis and what a
// cancelled run leaves.
#include "RoomContourFixture.h"

#include "corvex/spaceboundary/BoundaryExporter.h"

#include <acad/AcDbSubDMesh.h>
#include <halcore/CThreadWaitingDlg.h>
#include <halcore/CTranslationManager.h>
#include <halcore/CTranslationModule.h>
#include <win/Module.h>
#include <win/UiService.h>

#include <fstream>
#include <iterator>

namespace {

// Compared whole with the text of the box, so a single changed character fails the test. The
// translation test repeats the same sentence as the key of its table, so both places have to
// change together.
const wchar_t* const kNoSpaces =
    L"Die Analyse kann nicht erfolgen, da keine IfcSpaces in der Zeichnung gefunden wurden. Prüfen Sie, ob in der "
    L"IFC-Datei IfcSpace-Instanzen mit 3D-Darstellung vorhanden sind und ob Sie diese bei den Importeinstellungen "
    L"gewählt haben.";
// Expected once the drawing has a space but nothing to bound it.
const wchar_t* const kNoComponents =
    L"Es wurden keine relevanten Architekturbauteile für die Analyse in der Zeichnung gefunden. Prüfen Sie, ob in "
    L"der IFC-Datei Architekturbauteile mit 3D-Darstellung vorhanden sind und ob Sie diese bei den "
    L"Importeinstellungen gewählt haben.";

// Fixture for runs of BoundaryExporter::analyseRombex. The shown boxes, the dialog scripts and the
// cancel setting are held outside the test object, so SetUp and TearDown reset them; otherwise one
// test's boxes or cancel press would reach the next.
class AnalysisRunTest : public RoomContourTest {
protected:
    void SetUp() override
    {
        RoomContourTest::SetUp();
        // Emptied after the base set-up, so that shown() counts just the boxes of the test body.
        qenwin::UiService::instance().clear();
    }
    void TearDown() override
    {
        qenmfc::clearDialogScripts();
        // The setting is static: a 50 left over from the cancel test would otherwise reach the
        // dialogs of later tests.
        CThreadWaitingDlg::PressCancelAt(-1);
        RoomContourTest::TearDown();
    }

    // Copies the texts in the order the boxes came. The copy stays valid when the record is
    // cleared afterwards.
    static std::vector<std::wstring> shown()
    {
        std::vector<std::wstring> texts;
        for (const qenwin::MessageRecord& m : qenwin::UiService::instance().messages())
            texts.push_back(m.text);
        return texts;
    }

    // A 240 mm wall between rooms along y = 0.
    void wall()
    {
        // The box is 8000 long, 240 thick and 3000 high and ends at y = 0, where Raum_1 begins.
        // Raum_2 ends at y = -240, so both rooms touch the wall.
        const AcDbObjectId id = ifcBox(L"IFCWALLSTANDARDCASE()", L"Wand", {0, -240, 0}, {8000, 0, 3000});
        // The normal runs along y, through the 240 mm thickness, and points to the side of Raum_1.
        setVar(id, L"normal", L"0.000000;1.000000;0.000000;");
    }

    // The drawing as its file holds it.
    std::string bytes(const char* name)
    {
        const std::wstring file = qentest::testPath(name).wstring();
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function
        // returning a string cannot do.
        EXPECT_EQ(db->saveAs(file.c_str()), Acad::eOk);
        // Binary mode keeps line-end bytes as they are, so two results can be compared byte by
        // byte.
        std::ifstream in(qentest::testPath(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // A null wrapper becomes an empty string, so a missing partition differs from a present one
    // instead of crashing the comparison.
    static std::string jsonOf(const RBX::RombexWrapper* o) { return o ? json(*o) : std::string(); }

    // Presses OK (wait for the worker) and notes the percentage the dialog showed at the end.
    void watchProgress(int& last)
    {
        // The script is queued before analyseRombex opens the dialog and holds a reference to the
        // caller's variable, which must therefore live until that run is over.
        qenmfc::pushDialogScript(CThreadWaitingDlg::kTemplateId, [&last](CDialog& d) {
            auto& dialog = static_cast<CThreadWaitingDlg&>(d);
            // Comes before the percentage is read: pressing OK waits for the worker, so the value
            // noted is the final one.
            dialog.PressButton(IDOK);
            last = dialog.GetProgressBarPercentage();
        });
    }
};

}  // namespace

TEST_F(AnalysisRunTest, WithoutSpacesOrComponentsItWarnsUnlessToldNotTo)
{
    // Only a wall, then a space but no component: the one warning each, none with the flag.
    auto expectWarning = [&](const wchar_t* warning) {
        for (bool noMessages : {false, true}) {
            // Needed in each pass: the box of the first pass would otherwise still be there when
            // the second expects none.
            qenwin::UiService::instance().clear();
            RombexAnalyseResult result;
            BoundaryExporter exporter(1.0);
            EXPECT_FALSE(exporter.analyseRombex(result, noMessages));
            const std::vector<qenwin::MessageRecord> boxes = qenwin::UiService::instance().messages();
            EXPECT_TRUE(result.spaceIndexByGuid().empty());
            if (noMessages) {
                EXPECT_TRUE(boxes.empty());
                continue;
            }
            // Guards boxes[0]. A failure here leaves just the lambda, not the whole test.
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, warning);
            // The type holds button bits as well, so the icon is masked out before it is compared.
            EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
        }
    };
    // Built here and not with wall(), because the id is needed to erase the wall again.
    const AcDbObjectId id = ifcBox(L"IFCWALLSTANDARDCASE()", L"Wand", {0, -240, 0}, {8000, 0, 3000});
    expectWarning(kNoSpaces);
    AcDbObjectPointer<AcDbEntity> open(id, AcDb::kForWrite);
    ASSERT_EQ(open.openStatus(), Acad::eOk);
    open->erase();
    // Closed before the next run, since an entity still open for write could not be opened by
    // others.
    open.close();
    space(L"Raum_1", {0, 0, 0}, {4000, 5000, 3000});
    expectWarning(kNoComponents);
}

TEST_F(AnalysisRunTest, TwoExportersInTurnGiveTheirOwnAnalysesAndTheProgressReachesAHundred)
{
    space(L"Raum_1", {0, 0, 0}, {4000, 5000, 3000});
    wall();
    // Declared outside the block, so it outlives its exporter; the checks below then show that the
    // result stands without it.
    RombexAnalyseResult first;
    // No percentage is -1, so the 100 expected below also proves that the dialog script ran.
    int progress = -1;
    {
        BoundaryExporter exporter(1.0);
        watchProgress(progress);
        ASSERT_TRUE(exporter.analyseRombex(first, false));
    }
    EXPECT_EQ(progress, 100);
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(first.spaceIndexByGuid(), (std::map<CString, int>{{L"Raum_1", 0}}));
    EXPECT_EQ(RBX::lib::rombex_getTotalNumberOfSpaces(first.partition().get()), 1);

    // Reaches from y = -5240 to y = -240, the far side of the wall, so the wall now separates two
    // rooms.
    space(L"Raum_2", {0, -5240, 0}, {4000, -240, 3000});
    RombexAnalyseResult second;
    {
        BoundaryExporter exporter(1.0);
        ASSERT_TRUE(exporter.analyseRombex(second, true));
    }
    EXPECT_EQ(second.spaceIndexByGuid(), (std::map<CString, int>{{L"Raum_1", 0}, {L"Raum_2", 1}}));
    EXPECT_EQ(RBX::lib::rombex_getTotalNumberOfSpaces(second.partition().get()), 2);
    // The process-wide partition follows the latest run: it held one space after the first
    // exporter and holds two now.
    EXPECT_EQ(RBX::lib::rombex_getTotalNumberOfSpaces(BoundaryExporter::processPartition()->get()), 2);
    // The first result keeps its own copy.
    EXPECT_EQ(RBX::lib::rombex_getTotalNumberOfSpaces(first.partition().get()), 1);
    // Segments against the wall between the rooms: each room's face opposite the wall.
    std::vector<BoundaryExporterData::Boundary> boundaries;
    // Asked after the second exporter is gone, so the boundaries come from the result itself.
    ASSERT_TRUE(second.collectGeometryOfSpaceObject(L"Raum_2", {}, boundaries));
    EXPECT_FALSE(boundaries.empty());
}

TEST_F(AnalysisRunTest, ACancelledRunStoresNothing)
{
    storey(3000);
    // The slab lies from z = 3000 to 3200, directly on the 3000 high rooms, and reaches past both
    // in x and y.
    architecture([](auto add) { add(boxSolid({-1000, -6000, 3000}, {9000, 6000, 3200}), L"IFCSLAB()"); });
    space(L"Raum_1", {0, 0, 0}, {4000, 5000, 3000});
    wall();
    RombexAnalyseResult result;
    {
        BoundaryExporter exporter(1.0);
        ASSERT_TRUE(exporter.analyseRombex(result, true));
    }
    // Snapshots of a successful run. The cancelled run gets the same result object, so the test
    // can tell kept content from content that was emptied or replaced.
    const std::map<CString, int> indices = result.spaceIndexByGuid();
    const std::string partition = json(result.partition());
    const std::string process = jsonOf(BoundaryExporter::processPartition());
    // A second room and a contour room whose label does not carry its GUID yet.
    space(L"Raum_2", {0, -5240, 0}, {4000, -240, 3000});
    const AcDbObjectId room = contour(1, 4500, 500, 3000, 3000, 0, L"Raum_K");
    // The local variable hides the fixture's method of the same name within its own initializer,
    // hence this->.
    const AcDbObjectId label = this->label(L"Küche", L"");
    labelArea(room, label);
    const std::string before = bytes("vorher.dwg");
    // Saving twice without a change has to give equal bytes; otherwise the comparison after the
    // cancelled run would say nothing.
    ASSERT_EQ(bytes("nochmal.dwg"), before) << "a drawing file that differs unchanged";

    // Set before the run that opens the dialog. Nothing sets it back before the last run below,
    // which has to succeed, so the press must serve for one dialog.
    CThreadWaitingDlg::PressCancelAt(50);
    {
        BoundaryExporter exporter(1.0);
        EXPECT_FALSE(exporter.analyseRombex(result, false));
    }
    EXPECT_TRUE(shown().empty()) << "a cancelled run shows no box";
    EXPECT_EQ(result.spaceIndexByGuid(), indices);
    EXPECT_EQ(json(result.partition()), partition);
    EXPECT_EQ(jsonOf(BoundaryExporter::processPartition()), process);
    // EXPECT_TRUE on the comparison keeps a failure from printing two whole binary drawings, as
    // EXPECT_EQ would.
    EXPECT_TRUE(bytes("nachher.dwg") == before) << "the drawing changed";
    CRoomData data;
    ASSERT_TRUE(data.ReadFromBlockRef(label));
    // The label was created with an empty GUID; still empty means the cancelled run did not write
    // to it.
    EXPECT_EQ(data.m_ifcGuid, L"");

    // Not cancelled, the same run stores the analysis and the contour's GUID.
    {
        BoundaryExporter exporter(1.0);
        EXPECT_TRUE(exporter.analyseRombex(result, false));
    }
    // Raum_1, Raum_2 and the contour room Raum_K.
    EXPECT_EQ(result.spaceIndexByGuid().size(), 3u);
    // Read again, because data still holds the label as it was after the cancelled run.
    ASSERT_TRUE(data.ReadFromBlockRef(label));
    EXPECT_EQ(data.m_ifcGuid, L"Raum_K");
}

TEST_F(AnalysisRunTest, WhenNoSpaceCanBeAnalysedItSaysSoUntranslated)
{
    // A translation for both texts: the warnings go through it, the last box does not.
    const auto table = qentest::writeFile("corvex.trn",
                                          "Translation {\n"
                                          "    Text=Es konnte leider keine Analyse durchgeführt werden.:No analysis was possible.\n"
                                          "    Text=Die Analyse kann nicht erfolgen, da keine IfcSpaces in der Zeichnung "
                                          "gefunden wurden. Prüfen Sie, ob in der IFC-Datei IfcSpace-Instanzen mit "
                                          "3D-Darstellung vorhanden sind und ob Sie diese bei den Importeinstellungen "
                                          "gewählt haben.:No spaces.\n"
                                          "}\n");
    // The address of one of the exporter's own functions finds the module it was linked into, so
    // the table is loaded for the module that shows the boxes.
    const HMODULE corvex = qenwin::moduleFromAddress(reinterpret_cast<const void*>(&BoundaryExporter::processPartition));
    CTranslationModule* translation = CTranslationManager::GetInstance()->GetModule(corvex);
    ASSERT_NE(translation, nullptr);
    ASSERT_TRUE(translation->LoadTableFile(CString(table.c_str())));

    // Without a space the warning comes translated.
    wall();
    {
        RombexAnalyseResult result;
        BoundaryExporter exporter(1.0);
        EXPECT_FALSE(exporter.analyseRombex(result, false));
        ASSERT_EQ(shown().size(), 1u);
        // Proves that the table is loaded and in use; without this the untranslated box further
        // down would show nothing.
        EXPECT_EQ(shown()[0], L"No spaces.");
    }

    // The space is a single open face: it encloses no volume, so no space is analysed.
    AcGePoint3dArray points;
    for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 0), AcGePoint3d(4000, 0, 0), AcGePoint3d(4000, 5000, 0),
                                 AcGePoint3d(0, 5000, 0)})
        points.append(p);
    AcArray<std::int32_t> faceList;
    // A face in the list is its vertex count followed by the vertex indices: 4, then 0 to 3, which
    // is one quad.
    for (int v : {4, 0, 1, 2, 3})
        faceList.append(v);
    auto* mesh = new AcDbSubDMesh();
    ASSERT_EQ(mesh->setSubDMesh(points, faceList, 0), Acad::eOk);
    // With the wall from above the drawing now has a space and a component, so neither warning
    // applies and the run gets as far as the analysis.
    setIfc(addToModelSpace(mesh), L"IFCSPACE()", L"Raum_1");
    label(L"Raum_1", L"Raum_1");

    for (bool noMessages : {false, true}) {
        qenwin::UiService::instance().clear();
        RombexAnalyseResult result;
        BoundaryExporter exporter(1.0);
        EXPECT_FALSE(exporter.analyseRombex(result, noMessages));
        EXPECT_TRUE(result.spaceIndexByGuid().empty());
        const std::vector<qenwin::MessageRecord> boxes = qenwin::UiService::instance().messages();
        if (noMessages) {
            EXPECT_TRUE(boxes.empty());
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, L"Es konnte leider keine Analyse durchgeführt werden.");
        // MB_OK is 0, so the button bits are masked out and compared; a plain bit test could not
        // tell it from other buttons.
        EXPECT_EQ(boxes[0].type & MB_TYPEMASK, static_cast<UINT>(MB_OK));
    }
}
