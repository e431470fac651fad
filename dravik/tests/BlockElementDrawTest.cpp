// The blocks of block references and symbol pipes drawn for inline equipment: scale modes,
// visibility modes, the four faces of the rectangular symbol pipe, the round symbol pipe, the
// air-direction mirror and the failures.
#include "EquipmentTestSupport.h"

#include "dravik/drawelements/CBlockRefDrawElement.h"
#include "dravik/drawelements/qenDrawElementState.h"

#include "corvex/display/QenDispRepTData.h"
#include "corvex/display/QenStreamAcad.h"

#include <acad/AcGiRecording.h>
#include <win/CRuntime.h>

#include <cmath>

#include <algorithm>
#include <memory>
#include <utility>

using namespace equipmenttest;

// Each test parses an element from its text line, draws it for an equipment item in model space
// and reads the result from the transforms of the recorded blocks. A block axis sent through such
// a transform shows both its direction and its stretch.
class BlockElementDrawTest : public DravikTest {
protected:
    void SetUp() override
    {
        DravikTest::SetUp();
        // A fatal failure in the base set-up only leaves that function, so without this check the
        // lines below would go on without a usable database.
        if (HasFatalFailure())
            return;
        setStaticZeinh(1.0);
        recording.setDatabase(db);
        // The view looks from +Z; all visibility expectations below rest on this direction.
        recording.view().setViewDirection(AcGeVector3d(0.0, 0.0, 1.0));
        symbol = addBlock(db, L"Sym");
        variantId = addToModelSpace(new qenDbVariant());
    }

    void TearDown() override
    {
        // The switch is static and would outlast the test. It is reset here because a failed
        // ASSERT leaves a test body before any reset at its end.
        qenDbMediumObject::setDisplayAll(0);
        DravikTest::TearDown();
    }

    std::unique_ptr<CBasicDrawElement> parse(const wchar_t* line)
    {
        // _wtoi stops at the first semicolon, so the leading field picks the kind of element: 1 a
        // block reference, 103 a rectangular and 203 a round symbol pipe.
        std::unique_ptr<CBasicDrawElement> element(createDrawElement(_wtoi(line)));
        EXPECT_TRUE(element && element->setDataFromLine(line, nullptr)) << CStringA(line).GetString();
        // The block is given by id, so the drawing does not depend on finding the name in the
        // line.
        element->setBlockId(symbol);
        return element;
    }

    // drawBlock of the element for the entity (the equipment unless given); the transforms of
    // the blocks it drew.
    std::vector<AcGeMatrix3d> draw(CBasicDrawElement& element, int& status, AcDbObjectId id = AcDbObjectId::kNull)
    {
        // Without this, the blocks of an earlier draw would be counted again.
        recording.clear();
        // Open for read only until the function returns, which lets setAirDirection open the same
        // equipment for write between two draws.
        AcDbObjectPointer<AcDbEntity> entity(id.isNull() ? variantId : id, AcDb::kForRead);
        EXPECT_EQ(entity.openStatus(), Acad::eOk);
        QenStreamAcad stream(&recording.viewportDraw(), entity.object());
        QenDispRepTData data;
        status = element.drawBlock(stream, data, 0);
        std::vector<AcGeMatrix3d> blocks;
        // Depth 0 keeps the blocks the element draws itself and leaves out what is nested in them.
        for (const AcGiRecordedPrimitive* p : recording.primitives(AcGiRecordedPrimitive::kDraw))
            if (p->depth == 0)
                blocks.push_back(p->modelToWorld);
        return blocks;
    }

    std::vector<AcGeMatrix3d> draw(CBasicDrawElement& element)
    {
        // Starts at a value other than eOk, so a status that is never set fails the check.
        int status = -1;
        std::vector<AcGeMatrix3d> blocks = draw(element, status);
        EXPECT_EQ(status, Acad::eOk);
        return blocks;
    }

    void setAirDirection(int direction)
    {
        // The write access ends with this function; the next draw can then open the equipment for
        // read.
        AcDbObjectPointer<qenDbVariant> variant(variantId, AcDb::kForWrite);
        ASSERT_EQ(variant.openStatus(), Acad::eOk);
        variant->setAirDirection(direction);
    }

    // The stretch of block X and block Y, sorted.
    static std::vector<std::pair<double, double>> stretches(const std::vector<AcGeMatrix3d>& blocks)
    {
        // Rounding to whole units lets the pairs be compared exactly, and sorting makes the result
        // independent of the order in which the faces are drawn.
        std::vector<std::pair<double, double>> out;
        for (const AcGeMatrix3d& m : blocks)
            out.emplace_back(std::round((m * AcGeVector3d::kXAxis).length()),
                             std::round((m * AcGeVector3d::kYAxis).length()));
        std::sort(out.begin(), out.end());
        return out;
    }

    AcGiRecording recording;
    AcDbObjectId symbol;
    AcDbObjectId variantId;
};

TEST_F(BlockElementDrawTest, BlockReferenceScaleModes)
{
    // In a line the position starts at the third field, and the turns about Y and X are the
    // seventh and eighth. After EXT come the block name, the scale mode, three scale values, the
    // visibility mode and the air-direction mark.
    struct Case {
        const wchar_t* line;
        AcGeVector3d blockX, blockY, blockZ;
    };
    const Case cases[] = {
        // The block's Y runs along the element's X: mode 2 with 2, 1, 1 stretches 2 along X.
        {L"1;;0;0;0;0;0;0;1;;;;;;EXT;Sym;2;2;1;1;0;0", {0, 1, 0}, {2, 0, 0}, {0, 0, 1}},
        {L"1;;0;0;0;0;0;0;1;;;;;;EXT;Sym;3;100;50;1;0;0", {0, 40, 0}, {40, 0, 0}, {0, 0, 40}},
        // Size from the magnitudes, signs by the rule: block X 40, block Y -40.
        {L"1;;0;0;0;0;0;0;1;;;;;;EXT;Sym;3;-100;50;1;0;0", {0, 40, 0}, {-40, 0, 0}, {0, 0, 40}},
    };
    for (const Case& c : cases) {
        const auto element = parse(c.line);
        const std::vector<AcGeMatrix3d> blocks = draw(*element);
        ASSERT_EQ(blocks.size(), 1u) << CStringA(c.line).GetString();
        EXPECT_TRUE((blocks[0] * AcGeVector3d::kXAxis).isEqualTo(c.blockX)) << CStringA(c.line).GetString();
        EXPECT_TRUE((blocks[0] * AcGeVector3d::kYAxis).isEqualTo(c.blockY)) << CStringA(c.line).GetString();
        EXPECT_TRUE((blocks[0] * AcGeVector3d::kZAxis).isEqualTo(c.blockZ)) << CStringA(c.line).GetString();
    }
    // The equipment's transform places the frame.
    const auto moved = parse(L"1;;100;0;0;0;0;0;1;;;;;;EXT;Sym;0");
    moved->transformBy(AcGeMatrix3d::translation(AcGeVector3d(0.0, 0.0, 50.0)));
    const std::vector<AcGeMatrix3d> blocks = draw(*moved);
    ASSERT_EQ(blocks.size(), 1u);
    // The 100 along X comes from the line, the 50 along Z from the transform.
    EXPECT_TRUE((blocks[0] * AcGePoint3d::kOrigin).isEqualTo(AcGePoint3d(100.0, 0.0, 50.0)));
    EXPECT_TRUE(moved->position.isEqualTo(AcGePoint3d(100.0, 0.0, 0.0))) << "the position stays";
}

TEST_F(BlockElementDrawTest, VisibilityModesOfTheBlockReference)
{
    // Facing the viewer, facing away (turned about X), and standing sideways (turned about Y).
    const auto facing = parse(L"1;;0;0;0;0;0;0;1;;;;;;EXT;Sym;0;1;1;1;3;0");
    const auto away = parse(L"1;;0;0;0;0;0;180;1;;;;;;EXT;Sym;0;1;1;1;3;0");
    // Turned by 30 degrees, the block's Z is neither along the view nor square to it, which mode 2
    // does not draw.
    const auto oblique = parse(L"1;;0;0;0;0;30;0;1;;;;;;EXT;Sym;0;1;1;1;2;0");
    const auto sideways = parse(L"1;;0;0;0;0;90;0;1;;;;;;EXT;Sym;0;1;1;1;2;0");
    EXPECT_EQ(draw(*facing).size(), 1u);
    EXPECT_EQ(draw(*away).size(), 0u);
    EXPECT_EQ(draw(*oblique).size(), 0u);
    EXPECT_EQ(draw(*sideways).size(), 1u) << "Z along a fixed perpendicular of the view";
    // The regeneration type belongs to the recording, so the same two elements that were hidden
    // above are drawn now.
    recording.setRegenType(kAcGiSaveWorldDrawForProxy);
    EXPECT_EQ(draw(*away).size(), 1u) << "no visibility test for proxy graphics";
    EXPECT_EQ(draw(*oblique).size(), 1u);
    // Back to the normal display, since the turning in mode 1 depends on the view.
    recording.setRegenType(kAcGiStandardDisplay);

    // Mode 1: a block whose Y axis runs along the view is turned to face the viewer.
    const auto lying = parse(L"1;;0;0;0;0;0;90;1;;;;;;EXT;Sym;0;1;1;1;1;0");
    const std::vector<AcGeMatrix3d> turned = draw(*lying);
    ASSERT_EQ(turned.size(), 1u);
    EXPECT_TRUE((turned[0] * AcGeVector3d::kZAxis).isEqualTo(-lying->yAxis));
}

TEST_F(BlockElementDrawTest, FailuresAnswerInvalidInput)
{
    const auto element = parse(L"1;;0;0;0;0;0;0;1;;;;;;EXT;Sym;0");
    // A duct is a valid entity but no equipment item, which is enough for the refusal. release()
    // hands it over to the database.
    auto duct = straightDuct(1, 1000.0);
    const AcDbObjectId ductId = addToModelSpace(duct.release());
    // Starts as eOk, so the invalid-input answer must come from the call.
    int status = 0;
    EXPECT_TRUE(draw(*element, status, ductId).empty());
    EXPECT_EQ(status, Acad::eInvalidInput);
    element->setBlockId(AcDbObjectId::kNull);
    EXPECT_TRUE(draw(*element, status).empty());
    EXPECT_EQ(status, Acad::eInvalidInput);
    // A block that does not open draws nothing and answers 0.
    element->setBlockId(variantId);
    // The status still holds eInvalidInput from the call before, so eOk here is a real answer. The
    // id is valid but belongs to an entity, not to a block.
    EXPECT_TRUE(draw(*element, status).empty());
    EXPECT_EQ(status, Acad::eOk);
}

TEST_F(BlockElementDrawTest, RectangularSymbolPipeFaces)
{
    using Sizes = std::vector<std::pair<double, double>>;
    // Two faces take the 200 side and two the 400 side, each drawn out over the length of 1000.
    const auto stretched = parse(L"103;;0;0;0;0;0;0;1;;;;;;EXT;200;400;1000;Sym;0;1;1;1;0");
    EXPECT_EQ(stretches(draw(*stretched)), (Sizes{{200, 1000}, {200, 1000}, {400, 1000}, {400, 1000}}));
    // Mode 3 gives all four faces one square size, whatever their own width: 160 is 0.8 of the
    // smaller side 200, as 40 is 0.8 of 50 for the block reference.
    const auto fixedSize = parse(L"103;;0;0;0;0;0;0;1;;;;;;EXT;200;400;1000;Sym;3;1;1;1;0");
    EXPECT_EQ(stretches(draw(*fixedSize)), (Sizes{{160, 160}, {160, 160}, {160, 160}, {160, 160}}));

    // Seen from +Z the bottom faces away; the sides stand edge-on (not hidden).
    const auto modeThree = parse(L"103;;0;0;0;0;0;0;1;;;;;;EXT;200;400;1000;Sym;0;1;1;1;3");
    const std::vector<AcGeMatrix3d> seen = draw(*modeThree);
    ASSERT_EQ(seen.size(), 3u);
    // The small tolerance admits the two sides, whose Z lies square to the view and may come out
    // just below 0.
    for (const AcGeMatrix3d& m : seen)
        EXPECT_GE((m * AcGeVector3d::kZAxis).z, -1e-9);
    const auto oblique = parse(L"103;;0;0;0;0;30;0;1;;;;;;EXT;200;400;1000;Sym;0;1;1;1;2");
    EXPECT_EQ(draw(*oblique).size(), 0u);
    // The switch overrides both visibility modes: three faces become four, and none becomes four.
    qenDbMediumObject::setDisplayAll(1);
    EXPECT_EQ(draw(*modeThree).size(), 4u);
    EXPECT_EQ(draw(*oblique).size(), 4u);
}

TEST_F(BlockElementDrawTest, RoundSymbolPipeFacesTheViewer)
{
    const auto pipe = parse(L"203;;0;0;0;0;0;0;1;;;;;;EXT;250;800;Sym;0;1;1;1;0");
    const std::vector<AcGeMatrix3d> blocks = draw(*pipe);
    ASSERT_EQ(blocks.size(), 1u);
    // The pipe starts at the origin and runs 800 along X, so its middle lies at 400. Block X takes
    // the diameter and block Y the length.
    EXPECT_TRUE((blocks[0] * AcGePoint3d::kOrigin).isEqualTo(AcGePoint3d(400.0, 0.0, 0.0))) << "middle of the pipe";
    EXPECT_NEAR((blocks[0] * AcGeVector3d::kXAxis).length(), 250.0, 1e-9);
    EXPECT_NEAR((blocks[0] * AcGeVector3d::kYAxis).length(), 800.0, 1e-9);
    EXPECT_TRUE((blocks[0] * AcGeVector3d::kZAxis).normal().isParallelTo(AcGeVector3d::kZAxis)) << "turned to the view";
    const auto modeThree = parse(L"203;;0;0;0;0;0;0;1;;;;;;EXT;250;800;Sym;3;1;1;1;3");
    const std::vector<AcGeMatrix3d> sized = draw(*modeThree);
    ASSERT_EQ(sized.size(), 1u) << "-Y is perpendicular to the view: not facing away";
    // With scale mode 3 the block's Y takes the diameter 250 instead of the length 800.
    EXPECT_NEAR((sized[0] * AcGeVector3d::kYAxis).length(), 250.0, 1e-9);
}

TEST_F(BlockElementDrawTest, AirDirectionMirrorsSymbolPipesAndMarkedBlockReferences)
{
    // Visibility mode 0 in all four lines, so no block drops out and the draws before and after
    // can be compared one by one. The last two lines differ only in the final field, the mark.
    const auto pipe = parse(L"103;;0;0;0;0;0;0;1;;;;;;EXT;200;400;1000;Sym;0;1;1;1;0");
    const auto round = parse(L"203;;0;0;0;0;0;0;1;;;;;;EXT;250;800;Sym;0;1;1;1;0");
    const auto marked = parse(L"1;;0;0;0;0;0;0;1;;;;;;EXT;Sym;0;1;1;1;0;1");
    const auto plain = parse(L"1;;0;0;0;0;0;0;1;;;;;;EXT;Sym;0;1;1;1;0;0");
    // Must be filled before the direction changes; the elements stay the same, so any difference
    // later comes from the equipment.
    std::vector<std::vector<AcGeMatrix3d>> before;
    for (CBasicDrawElement* e : {pipe.get(), round.get(), marked.get(), plain.get()})
        before.push_back(draw(*e));
    setAirDirection(1);
    // In the order of the element lists in both loops, which have to stay alike.
    const bool mirrors[] = {true, true, true, false};
    int i = 0;
    for (CBasicDrawElement* e : {pipe.get(), round.get(), marked.get(), plain.get()}) {
        const std::vector<AcGeMatrix3d> after = draw(*e);
        // Fatal on purpose: the loop below indexes both lists with the same k.
        ASSERT_EQ(after.size(), before[i].size());
        for (std::size_t k = 0; k < after.size(); ++k) {
            // Only Y may reverse while X stays; a half turn in the block's plane would reverse
            // both.
            const AcGeVector3d y0 = before[i][k] * AcGeVector3d::kYAxis, y1 = after[k] * AcGeVector3d::kYAxis;
            EXPECT_TRUE(y1.isEqualTo(mirrors[i] ? -y0 : y0)) << i << " " << k;
            EXPECT_TRUE((after[k] * AcGeVector3d::kXAxis).isEqualTo(before[i][k] * AcGeVector3d::kXAxis));
        }
        ++i;
    }
}
