// The parser driver: the relation passes, the voids warning, the true north, cancelling with
// Esc, and malformed aggregations.
#include "IfcReaderTestSupport.h"

#include "corvex/ifcimport/IfcCancelCheck.h"
#include "corvex/ifcimport/IfcElementRecords.h"
#include "corvex/ifcimport/IfcMaterialRecords.h"
#include "corvex/ifcimport/IfcParser.h"
#include "corvex/ifcimport/IfcSpatialRecords.h"
#include "corvex/ifcimport/IfcStyleRecords.h"

#include <win/MessageQueue.h>
#include <win/UiService.h>

#include <thread>

namespace {

constexpr UINT kOtherMessage = 0x0401;

// A project with site, building and one storey that holds a space by aggregation and a wall,
// a stair and a furniture element by containment.
std::vector<std::wstring> building(std::vector<std::wstring> more = {})
{
    // The tests rely on these numbers. The two contexts differ in their north direction, #28 is a
    // void in the furniture, and #40 and #41 give the same boundary twice. The project has to stay
    // first, because one test replaces lines[0].
    std::vector<std::wstring> lines = {
        L"#1=IFCPROJECT('p',$,'Projekt',$,$,$,$,(#2,#3),$)",
        L"#2=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#4,#6)",
        L"#3=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#4,#7)",
        L"#4=IFCAXIS2PLACEMENT3D(#5,$,$)",
        L"#5=IFCCARTESIANPOINT((0.,0.,0.))",
        L"#6=IFCDIRECTION((1.,0.))",
        L"#7=IFCDIRECTION((0.6,0.8))",
        L"#10=IFCSITE('si',$,'Grund',$,$,$,$,$,.ELEMENT.,$,$,$,$,$)",
        L"#11=IFCBUILDING('b',$,'Haus',$,$,$,$,$,.ELEMENT.,$,$,$)",
        L"#12=IFCBUILDINGSTOREY('s',$,'EG',$,$,$,$,$,.ELEMENT.,0.)",
        L"#13=IFCSPACE('r',$,'Raum',$,$,$,$,$,.ELEMENT.,.INTERNAL.,$)",
        L"#14=IFCWALL('w',$,'Wand',$,$,$,$,$)",
        L"#15=IFCSTAIR('st',$,'Treppe',$,$,$,$,$,.STRAIGHT_RUN_STAIR.)",
        L"#16=IFCMEMBER('sf',$,'Lauf',$,$,$,$,$)",
        L"#17=IFCFURNISHINGELEMENT('f',$,'Tisch',$,$,$,$,$)",
        L"#18=IFCOPENINGELEMENT('o1',$,$,$,$,$,$,$)",
        L"#19=IFCOPENINGELEMENT('o2',$,$,$,$,$,$,$)",
        L"#20=IFCRELAGGREGATES('a1',$,$,$,#1,(#10))",
        L"#21=IFCRELAGGREGATES('a2',$,$,$,#10,(#11))",
        L"#22=IFCRELAGGREGATES('a3',$,$,$,#11,(#12))",
        L"#23=IFCRELAGGREGATES('a4',$,$,$,#12,(#13))",
        L"#24=IFCRELAGGREGATES('a5',$,$,$,#15,(#16))",
        L"#25=IFCRELCONTAINEDINSPATIALSTRUCTURE('c',$,$,$,(#14,#15,#17),#12)",
        L"#26=IFCRELVOIDSELEMENT('v1',$,$,$,#14,#18)",
        L"#27=IFCRELVOIDSELEMENT('v2',$,$,$,#14,#19)",
        L"#28=IFCRELVOIDSELEMENT('vF',$,$,$,#17,#19)",
        L"#30=IFCMATERIAL('Beton')",
        L"#31=IFCPROPERTYSINGLEVALUE('Dichte',$,IFCREAL(2400.),$)",
        L"#32=IFCMATERIALPROPERTIES('Props',$,(#31),#30)",
        L"#33=IFCRELASSOCIATESMATERIAL('m',$,$,$,(#14,#31),#30)",
        L"#34=IFCPROPERTYSET('ps',$,'Pset_WallCommon',$,(#31))",
        L"#35=IFCRELDEFINESBYPROPERTIES('dp',$,$,$,(#14,#15),#34)",
        L"#36=IFCWALLTYPE('wt',$,'Typ',$,$,$,$,$,$,.SOLIDWALL.)",
        L"#37=IFCRELDEFINESBYTYPE('dt',$,$,$,(#14),#36)",
        L"#38=IFCZONE('z',$,'Zone',$,$)",
        L"#39=IFCRELASSIGNSTOGROUP('g',$,$,$,(#13),$,#38)",
        L"#40=IFCRELSPACEBOUNDARY('sb',$,$,$,#13,#14,$,.PHYSICAL.,.INTERNAL.)",
        L"#41=IFCRELSPACEBOUNDARY('sb2',$,$,$,#13,#14,$,.PHYSICAL.,.INTERNAL.)",
        L"#42=IFCCOLOURRGB($,1.,0.,0.)",
        L"#43=IFCSTYLEDITEM(#5,(),$)",
    };
    // Added lines must use free numbers; those up to 43 are partly taken here.
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

// The log is shared by the whole program and the message queue by the whole thread, so both
// outlive a test and are emptied before each one.
class IfcParserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        IfcWorkflowLogger::GetInstance().ClearEntries();
        MSG m;
        // Takes out whatever an earlier test left. An Esc still waiting would cancel the next
        // parse. The body is empty because removing the message is all that is needed.
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    IfcParser parser;
};

}  // namespace

TEST_F(IfcParserTest, PassesLinkTheBuildingFromTheProjectDown)
{
    // Only walls are requested, yet the storey, the stair and the space below are linked too: the
    // request is kept in requestedKinds and does not limit the records.
    IfcProject* project = parser.parseText(ifcText(L"IFC2X3", building()), {kIfcWall});
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(parser.status, 0);
    EXPECT_TRUE(parser.errorText.IsEmpty());
    EXPECT_EQ(parser.requestedKinds, (std::vector<enIfcInstance>{kIfcWall}));
    IfcFileModel& m = *parser.model();
    ASSERT_EQ(project->decomposedBy.size(), 1u);
    auto* storey = dynamic_cast<IfcBuildingStorey*>(m.getInstance(12));
    ASSERT_NE(storey, nullptr);
    ASSERT_EQ(storey->decomposedBy.size(), 1u);
    EXPECT_EQ(storey->decomposedBy[0]->Name, L"Raum");
    // Relation #25 names three elements, #14, #15 and #17, of which two arrive.
    ASSERT_EQ(storey->containedElements.size(), 2u);  // the furniture is no record

    auto* stair = dynamic_cast<IfcStairArguments*>(m.getInstance(15));
    ASSERT_NE(stair, nullptr);
    // The part of a stair comes by IFCRELAGGREGATES like the space of the storey, but it is filed
    // under the contained elements and not under decomposedBy.
    EXPECT_TRUE(stair->decomposedBy.empty());
    ASSERT_EQ(stair->containedElements.size(), 1u);
    EXPECT_EQ(stair->containedElements[0]->Name, L"Lauf");

    auto* wall = dynamic_cast<IfcWallArguments*>(m.getInstance(14));
    ASSERT_NE(wall, nullptr);
    // The openings come in the order of their relations. Relation #28 names the second opening
    // again, for the furniture, and must not add a third entry.
    ASSERT_EQ(wall->openings.size(), 2u);
    EXPECT_EQ(wall->openings[0]->GlobalId, L"o1");
    EXPECT_EQ(wall->openings[1]->GlobalId, L"o2");
    EXPECT_EQ(wall->materialIds, (std::vector<int>{30}));
    // This list holds the number of the relation, 35, and not of the set 34, while materials,
    // types and groups are kept by the number of the object itself: 30, 36 and 38.
    EXPECT_EQ(wall->propertyRelationIds, (std::vector<int>{35}));
    EXPECT_EQ(wall->typeIds, (std::vector<int>{36}));
    EXPECT_EQ(stair->propertyRelationIds, (std::vector<int>{35}));
    EXPECT_EQ(dynamic_cast<IfcMaterial&>(*m.getInstance(30)).propertyIds, (std::vector<int>{31}));
    auto* space = dynamic_cast<IfcSpaceArguments*>(m.getInstance(13));
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->groupIds, (std::vector<int>{38}));
    // Both relations name the same wall, and both are kept: boundaries are not merged.
    EXPECT_EQ(space->boundaryElements.size(), 2u);
    EXPECT_EQ(space->InteriorOrExteriorSpace, 0);

    // The furniture's void: one warning with its relation's GUID, nothing added.
    EXPECT_EQ(ifcLogCount(L"WARNING", L"No relating building element parsed for IfcRelVoidsElement-Instance with "
                                      L"GUID: vF. Might be irrelevant (e.g. Furniture)."),
              1);
    EXPECT_EQ(parser.kindNames.at(kIfcWall), L"IFCWALL()");
    EXPECT_EQ(parser.kindNames.size(), 25u);
    EXPECT_EQ(parser.kindNames.count(kIfcBuilding), 0u);
}

TEST_F(IfcParserTest, TheLastModelContextGivesTheTrueNorth)
{
    IfcProject* project = parser.parseText(ifcText(L"IFC2X3", building()), {});
    ASSERT_NE(project, nullptr);
    // The project lists #2 with (1, 0) and then #3 with (0.6, 0.8); the later one counts.
    const AcGeVector2d north = IfcParser::trueNorthOf(project);
    EXPECT_DOUBLE_EQ(north.x, 0.6);
    EXPECT_DOUBLE_EQ(north.y, 0.8);
    // Without a project the answer is the zero vector, which a caller can tell from any real
    // direction.
    EXPECT_EQ(IfcParser::trueNorthOf(nullptr), AcGeVector2d(0, 0));

    // Without true north the Y axis of the world coordinate system counts.
    IfcParser other;
    std::vector<std::wstring> lines = building();
    // Now #8 is the last context and has no north of its own, so its placement #9 decides. The X
    // axis there is #6 = (1, 0), which makes the Y axis (0, 1).
    lines[0] = L"#1=IFCPROJECT('p',$,'Projekt',$,$,$,$,(#3,#8),$)";
    lines.push_back(L"#8=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#9,$)");
    lines.push_back(L"#9=IFCAXIS2PLACEMENT3D(#5,$,#6)");
    // This context has a north of (1, 0) and stands last in the file, but the project does not
    // list it, so it must not change the result.
    lines.push_back(L"#44=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Plan',2,1.E-05,#4,#6)");
    IfcProject* second = other.parseText(ifcText(L"IFC2X3", lines), {});
    ASSERT_NE(second, nullptr);
    const AcGeVector2d y = IfcParser::trueNorthOf(second);
    EXPECT_NEAR(y.x, 0.0, 1e-12);
    EXPECT_NEAR(y.y, 1.0, 1e-12);
}

TEST_F(IfcParserTest, AMalformedAggregationIsSkippedAndTheRestLinked)
{
    // Relation #50 ends after the whole, #10, and lacks the list of parts. It costs one warning
    // with its number, and the parse still answers the project.
    IfcProject* project = parser.parseText(
        ifcText(L"IFC2X3", building({L"#50=IFCRELAGGREGATES('bad',$,$,$,#10)"})), {});
    ASSERT_NE(project, nullptr);
    EXPECT_TRUE(parser.errorText.IsEmpty());
    EXPECT_EQ(ifcLogCount(L"WARNING", L"IfcRelAggregates-Instance #50"), 1);
    // The other aggregations are linked.
    EXPECT_EQ(dynamic_cast<IfcStairArguments&>(*parser.model()->getInstance(15)).containedElements.size(), 1u);
}

TEST_F(IfcParserTest, StyledItemNamesItsItem)
{
    ASSERT_NE(parser.parseText(ifcText(L"IFC2X3", building()), {}), nullptr);
    // The list holds the number of the styled item itself, 43, not of the item #5 it names.
    EXPECT_EQ(parser.model()->relationIds(IfcFileModel::kStyledItems), (std::vector<int>{43}));
}

TEST_F(IfcParserTest, AFileWithoutProjectOrUnreadableGivesNull)
{
    EXPECT_EQ(parser.parseText(ifcText(L"IFC2X3", {L"#1=IFCWALL('w',$,$,$,$,$,$,$)"}), {}), nullptr);
    // Null with status 0 and no text means that there was nothing to import. A cancelled import
    // also answers null, but with another status and a text.
    EXPECT_EQ(parser.status, 0);
    IfcParser broken;
    // The text breaks off after the project, without ENDSEC; and the closing line, so even the
    // project that was there is not answered.
    EXPECT_EQ(broken.parseText(L"ISO-10303-21;\nDATA;\n#1=IFCPROJECT('p',$,$,$,$,$,$,$,$);\n", {}), nullptr);
    EXPECT_EQ(broken.status, 0);
    EXPECT_TRUE(broken.errorText.IsEmpty());
}

TEST_F(IfcParserTest, EscReleasedBeforeThePassesCancels)
{
    // Without a window the messages go into the queue of the calling thread and wait there until
    // the parser looks for them.
    PostMessageW(nullptr, WM_KEYDOWN, VK_ESCAPE, 0);
    PostMessageW(nullptr, WM_KEYUP, VK_ESCAPE, 0);
    EXPECT_EQ(parser.parseText(ifcText(L"IFC2X3", building()), {}), nullptr);
    EXPECT_NE(parser.status, 0);
    EXPECT_EQ(parser.errorText, L"Der IFC-Import wurde abgebrochen.");
}

TEST_F(IfcParserTest, EscReleasedDuringThePassesCancels)
{
    // Many aggregations, so that the passes are still running when the key arrives.
    std::vector<std::wstring> more;
    // The numbers run from 1000 to 40999 and so stay clear of those in building().
    for (int i = 0; i < 40000; ++i)
        more.push_back(L"#" + std::to_wstring(1000 + i) + L"=IFCRELAGGREGATES('x',$,$,$,#15,(#16))");
    // The text is built before the thread starts, so that the key does not arrive while it is
    // still being put together.
    const std::wstring text = ifcText(L"IFC2X3", building(more));
    // Taken here because the call inside the thread would answer that thread's own number, and the
    // key would never reach the queue the parser looks at.
    const DWORD mainThread = GetCurrentThreadId();
    std::thread releaser([mainThread] {
        PostThreadMessageW(mainThread, WM_KEYDOWN, VK_ESCAPE, 0);
        PostThreadMessageW(mainThread, WM_KEYUP, VK_ESCAPE, 0);
    });
    IfcProject* project = parser.parseText(text, {});
    // Joined before the checks: a thread object destroyed without a join ends the whole program.
    releaser.join();
    EXPECT_EQ(project, nullptr);
    EXPECT_NE(parser.status, 0);
    EXPECT_EQ(parser.errorText, L"Der IFC-Import wurde abgebrochen.");
    // More than 40000 statements show that the text had been read in when the import was
    // cancelled.
    EXPECT_GT(parser.model()->statementCount(), 40000);
}

TEST(IfcCancelCheckTest, OnlyAReleasedEscAsTheLastKeyMessageCancels)
{
    struct Case {
        std::vector<std::pair<UINT, WPARAM>> keys;
        bool cancels;
    };
    // What counts is the last key message: Esc pressed and released cancels, but a released Esc
    // followed by a pressed A does not, nor does an Esc that is still held down.
    const std::vector<Case> cases = {
        {{}, false},
        {{{WM_KEYDOWN, VK_ESCAPE}}, false},
        {{{WM_KEYDOWN, VK_ESCAPE}, {WM_KEYUP, VK_ESCAPE}}, true},
        {{{WM_KEYUP, VK_ESCAPE}, {WM_KEYDOWN, 'A'}}, false},
        {{{WM_KEYUP, 'A'}}, false},
    };
    for (const Case& c : cases) {
        for (const auto& [message, key] : c.keys)
            PostMessageW(nullptr, message, key, 0);
        PostMessageW(nullptr, kOtherMessage, 0, 0);  // not a key message: stays
        CString text = L"unchanged";
        EXPECT_EQ(IfcCancelCheck::checkCancel(text), c.cancels);
        // The text is set only on a cancel; otherwise the caller's text stays as it was.
        EXPECT_EQ(text, c.cancels ? L"Der IFC-Import wurde abgebrochen." : L"unchanged");
        // The check takes all key messages out of the queue, whatever it answers, so just the
        // other message is left.
        EXPECT_EQ(qenwin::pendingMessageCount(), 1);
        // Empties the queue, so that the next case starts without messages of this one.
        IfcCancelCheck::pumpMessages();
        EXPECT_EQ(qenwin::pendingMessageCount(), 0);
    }
}
