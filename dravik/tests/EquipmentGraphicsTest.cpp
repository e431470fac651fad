// Graphics input of inline equipment (header, element, connection and insert-alignment lines,
// block ids), the air direction with its flow symbol, and the generated insulation graphics.
#include "EquipmentTestSupport.h"

#include "dravik/drawelements/CBasicDrawBuffer.h"
#include "dravik/drawelements/qenDrawElementState.h"

#include <halcore/qenStrUtil.h>

#include <cmath>
#include <memory>
#include <set>
#include <utility>

using namespace equipmenttest;

namespace {

// Field numbers start at 1. In "202;Rohr;0;0;0;0;0;0;1;;;;;;EXT;250;1000" field 1 is the code, 2
// the name, 3 to 5 the position, 15 the marker, and the values from 16 on depend on the code.
CString field(const CString& line, int number) { return qenStrUtil::GetSubStr(line, number, L';'); }

// Copies the texts out of the elements, so generated geometry can be checked by field number.
std::vector<CString> typeLines(qenDbVariant& variant, int type)
{
    std::vector<CString> lines;
    for (int k = 0; k < elementCount(variant, type); ++k)
        lines.push_back(element(variant, type, k)->lineText);
    return lines;
}

}  // namespace

class EquipmentGraphicsTest : public DravikTest {
protected:
    void SetUp() override
    {
        DravikTest::SetUp();
        // A fatal failure in the base fixture leaves only that function, so this one has to stop
        // by itself.
        if (HasFatalFailure())
            return;
        // The value is static and would carry over between tests; setting it here keeps the plain
        // numbers below independent of what ran before.
        setStaticZeinh(1.0);
    }
};

TEST_F(EquipmentGraphicsTest, HeaderElementAndConnectionLines)
{
    qenDbVariant variant;
    // The three lines after the header differ in one point each: marker "ext" in lower case, field
    // 15 empty, and a code that is not known although its marker is right.
    std::vector<CString> lines = {L"99;Fan;M1;Maker;C1;4711;12.5;first;second;;third",
                                  L"202;Rohr;0;0;0;0;0;0;1;;;;;;ext;250;1000",
                                  L"202;Ohne;0;0;0;0;0;0;1;;;;;;;250;1000",
                                  L"777;Unbekannt;0;0;0;0;0;0;1;;;;;;EXT;250;1000"};
    // Five connection lines along x, one more than the entity holds.
    for (double x : {0.0, 100.0, 200.0, 300.0, 400.0})
        lines.emplace_back(qenmfc::format(L"2;;%g;0;0;0;0;0;1;;;;;;EXT;2;;250", x));
    // The call reports 1 although two element lines and one connection line are dropped, so the
    // result does not tell that input was ignored.
    EXPECT_EQ(variant.inputGraphics(lines, eDispRepBody), 1);
    EXPECT_EQ(variant.getName(), L"Fan");
    EXPECT_EQ(variant.getMMDKuerzel(), L"M1");
    EXPECT_EQ(variant.getHerstellerName(), L"Maker");
    EXPECT_EQ(variant.getCatalogKuerzel(), L"C1");
    EXPECT_EQ(variant.getArtikelNummer(), L"4711");
    EXPECT_EQ(variant.getGewicht(), 12.5);
    // The short text starts at field 8 and joins its parts with a line break. Field 10 is empty,
    // and "third" behind it does not appear.
    EXPECT_EQ(variant.getKurztext(), L"first\nsecond");
    // The marker in lower case is read; a line without it and an unknown code are not.
    ASSERT_EQ(elementCount(variant, eDispRepBody), 1);
    EXPECT_EQ(element(variant, eDispRepBody, 0)->name, L"Rohr");
    // The fifth connection line finds the entity full.
    EXPECT_EQ(variant.getAnschlussCount(true), 4);
    // Ends are kept in input order, so index 3 is the one at x = 300 and the one at 400 is lost.
    EXPECT_TRUE(variant.getKanalAnschluss(3)->getPosition().isEqualTo(AcGePoint3d(300.0, 0.0, 0.0)));

    // Type 0 replaces the ends and keeps no element; the body graphics stay.
    variant.inputGraphics({roundEnds(800.0, 160.0)[0], roundEnds(800.0, 160.0)[1],
                           L"202;Rohr;0;0;0;0;0;0;1;;;;;;EXT;250;1000"},
                          eDispRepNone);
    EXPECT_EQ(variant.getAnschlussCount(true), 2);
    EXPECT_EQ(variant.getKanalAnschluss(1)->getDurchmesser(), 160.0);
    EXPECT_EQ(elementCount(variant, eDispRepBody), 1);
    CBasicDrawElementList* elements = nullptr;
    CBasicDrawBuffer* buffer = nullptr;
    // Type 0 is accepted as input but has no graphics to hand out, so both pointers are null
    // afterwards.
    EXPECT_FALSE(variant.getGraphics(eDispRepNone, elements, buffer));
    EXPECT_EQ(elements, nullptr);
    EXPECT_EQ(buffer, nullptr);

    // A new input of a type replaces its elements and sets its rebuild flag.
    ASSERT_TRUE(variant.getGraphics(eDispRepBody, elements, buffer));
    // The buffer belongs to the entity and stays the same object across the next input. Clearing
    // its flag here makes sure that a set flag comes from that input.
    buffer->needsRebuild = false;
    variant.inputGraphics({L"104;Kasten;0;0;0;0;0;0;1;;;;;;EXT;100;100;100"}, eDispRepBody);
    EXPECT_TRUE(buffer->needsRebuild);
    EXPECT_EQ(element(variant, eDispRepBody, 0)->code, 104);
}

TEST_F(EquipmentGraphicsTest, BlockIdsAreLookedUpForEveryInput)
{
    const AcDbObjectId a = addBlock(db, L"Luefter_A");
    const AcDbObjectId b = addBlock(db, L"Luefter_B");
    qenDbVariant variant;
    // The first name differs from the block "Luefter_A" only in case and must still find it. The
    // last line is code 202 and names no block.
    variant.inputGraphics({L"1;;0;0;0;0;0;0;1;;;;;;EXT;luefter_a;0", L"1;;0;0;0;0;0;0;1;;;;;;EXT;Fehlt;0",
                           L"202;;0;0;0;0;0;0;1;;;;;;EXT;250;1000"},
                          eDispRepBody);
    const AcDbObjectIdArray* ids = variant.getBlockIds(eDispRepBody);
    // Three lines give two ids: only block lines take a slot. A block that is not found keeps its
    // slot with a null id, so the ids stay in line order.
    ASSERT_EQ(ids->length(), 2);
    EXPECT_EQ((*ids)[0], a);
    EXPECT_TRUE((*ids)[1].isNull()) << "a block the drawing lacks";
    // New block names on the same type take their ids.
    variant.inputGraphics({L"1;;0;0;0;0;0;0;1;;;;;;EXT;Luefter_B;0"}, eDispRepBody);
    // The array fetched before is refilled in place, going from two ids to one.
    ASSERT_EQ(ids->length(), 1);
    EXPECT_EQ((*ids)[0], b);
    // Graphics types run from 1 to 7; the values just outside that range give a null pointer, not
    // an empty array.
    EXPECT_EQ(variant.getBlockIds(0), nullptr);
    EXPECT_EQ(variant.getBlockIds(8), nullptr);
}

TEST_F(EquipmentGraphicsTest, ModifyAngleTurnsTheNamedElements)
{
    qenDbVariant variant;
    // Without graphics of this type the result is false. It reports whether there were elements to
    // look through, not whether one of them had the name.
    EXPECT_FALSE(variant.modifyAngle(eDispRepBody, L"Klappe", L"xy", 1.0));
    variant.inputGraphics({L"101;Klappe;0;0;0;0;0;0;1;;;;;;EXT;100;100", L"101;klappe;0;0;0;0;0;0;1;;;;;;EXT;100;100"},
                          eDispRepBody);
    // The angle is in radians: a quarter turn in the xy plane takes the x axis (1, 0, 0) to (0, 1,
    // 0).
    EXPECT_TRUE(variant.modifyAngle(eDispRepBody, L"Klappe", L"xy", 3.141592653589793 / 2.0));
    EXPECT_TRUE(element(variant, eDispRepBody, 0)->xAxis.isEqualTo(AcGeVector3d::kYAxis));
    EXPECT_TRUE(element(variant, eDispRepBody, 1)->xAxis.isEqualTo(AcGeVector3d::kXAxis)) << "exact case";
    EXPECT_TRUE(variant.modifyAngle(eDispRepBody, L"None", L"xy", 1.0)) << "true when nothing matched";
}

TEST_F(EquipmentGraphicsTest, AirDirectionExchangesTheFlowSymbol)
{
    const AcDbObjectId abluft = addBlock(db, L"Pfeil_Abluft");
    const AcDbObjectId zuluft = addBlock(db, L"pfeil_zuluft");
    const AcDbObjectId other = addBlock(db, L"Ventilator");
    // Holds the block name given, the direction to set, the expected new name, the symbol's id
    // before and after, and the direction read from the symbol before the change: 0 for "abluft",
    // 1 for "zuluft", -1 for neither.
    struct Case {
        const wchar_t* block;
        int direction;
        const wchar_t* name;
        AcDbObjectId before, after;
        int symbolBefore;
    };
    const Case cases[] = {
        {L"Pfeil_Abluft", 1, L"pfeil_zuluft", abluft, zuluft, 0},
        {L"pfeil_zuluft", 0, L"pfeil_abluft", zuluft, abluft, 1},
        // Only the words change.
        {L"Labor_Abluft", 1, L"labor_zuluft", AcDbObjectId::kNull, AcDbObjectId::kNull, 0},
        // "abluft" is tested first.
        {L"Zuluft_Abluft", 1, L"zuluft_zuluft", AcDbObjectId::kNull, AcDbObjectId::kNull, 0},
        // Neither word: the same block, its name lower case.
        {L"Ventilator", 1, L"ventilator", other, other, -1},
    };
    for (const Case& c : cases) {
        qenDbVariant variant;
        // The body is input only to have a second buffer, which shows that a new air direction
        // also marks graphics other than the symbol for rebuilding.
        variant.inputGraphics({L"202;;0;0;0;0;0;0;1;;;;;;EXT;250;1000"}, eDispRepBody);
        // The block name stands twice in the line, as element name in field 2 and as block in
        // field 16; both have to follow the exchange.
        const CString line = CString(L"1;") + c.block + L";0;0;0;0;0;0;1;;;;;;EXT;" + c.block + L";0";
        variant.inputGraphics({line}, eDispRepDirection);
        EXPECT_EQ(variant.symbolDirection(), c.symbolBefore) << CStringA(c.block).GetString();
        CBasicDrawElementList* elements = nullptr;
        CBasicDrawBuffer* body = nullptr;
        ASSERT_TRUE(variant.getGraphics(eDispRepBody, elements, body));
        body->needsRebuild = false;
        // The reference is used again after the change, so the element has to be altered in place
        // and not replaced.
        CBasicDrawElement& symbol = *element(variant, eDispRepDirection, 0);
        // Gives the symbol a known starting id, so that for Pfeil_Abluft the step from one block
        // to the other is visible.
        symbol.setBlockId(c.before);

        variant.setAirDirection(c.direction);
        EXPECT_EQ(variant.getAirDirection(), c.direction);
        EXPECT_TRUE(body->needsRebuild);
        EXPECT_EQ(symbol.blockName, c.name) << CStringA(c.block).GetString();
        EXPECT_EQ(field(symbol.lineText, 2), c.name);
        EXPECT_EQ(field(symbol.lineText, 16), c.name);
        EXPECT_EQ(symbol.getBlockId(), c.after) << CStringA(c.block).GetString();
        // The id is kept in the element and in the array of its type; the two must agree, and the
        // exchange must not add a second entry.
        const AcDbObjectIdArray& ids = *variant.getBlockIds(eDispRepDirection);
        ASSERT_EQ(ids.length(), 1);
        EXPECT_EQ(ids[0], c.after) << CStringA(c.block).GetString();
    }
    qenDbVariant none;
    EXPECT_EQ(none.symbolDirection(), -1);
}

TEST_F(EquipmentGraphicsTest, InsulationGraphicsOfStraightEquipment)
{
    qenDbVariant round;
    round.inputGraphics(roundEnds(1000.0, 250.0), eDispRepNone);
    round.inputGraphics({L"202;Koerper;0;0;0;0;0;0;1;;;;;;EXT;250;1000"}, eDispRepBody);
    round.setIsoDicke(50.0);
    // The result 1 means that graphics were made; it is not their number, which is three.
    ASSERT_EQ(round.generateIsoEntry(), 1);
    const std::vector<CString> lines = typeLines(round, eDispRepIso);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(field(lines[0], 1), L"202");
    // The jacket is the body's diameter plus the thickness on both sides: 250 + 2 * 50 = 350, over
    // the full length of 1000.
    EXPECT_EQ(field(lines[0], 16), L"350");
    EXPECT_EQ(field(lines[0], 17), L"1000");
    // The rings that close the jacket sit 2 inside each end, at 2 and 1000 - 2 = 998. They start
    // at the end's diameter of 250 and are 50 wide, which reaches the jacket's 350.
    for (int k : {1, 2}) {
        EXPECT_EQ(field(lines[k], 1), L"205");
        EXPECT_EQ(field(lines[k], 3), k == 1 ? L"2" : L"998");
        EXPECT_EQ(field(lines[k], 16), L"250");
        EXPECT_EQ(field(lines[k], 17), L"50");
    }
    // Without insulation record: the colour of a default colour value, no material.
    EXPECT_FALSE(field(lines[0], 9).IsEmpty());
    EXPECT_TRUE(field(lines[0], 11).IsEmpty());

    qenDbVariant rect;
    rect.inputGraphics(rectEnds(800.0, 400.0, 200.0), eDispRepNone);
    rect.inputGraphics({L"102;Koerper;0;0;0;0;0;0;1;;;;;;EXT;300;500;800"}, eDispRepBody);
    rect.setIsoDicke(20.0);
    ASSERT_EQ(rect.generateIsoEntry(), 1);
    const std::vector<CString> box = typeLines(rect, eDispRepIso);
    ASSERT_EQ(box.size(), 3u);
    // The box grows by 20 on each side: 300 becomes 340 and 500 becomes 540. Its origin lies half
    // of that off the axis, at y = 540 / 2 = 270 and z = -340 / 2 = -170.
    EXPECT_EQ(field(box[0], 4), L"270");
    EXPECT_EQ(field(box[0], 5), L"-170");
    EXPECT_EQ(field(box[0], 16), L"340");
    EXPECT_EQ(field(box[0], 17), L"540");
    EXPECT_EQ(field(box[0], 18), L"800");
    EXPECT_EQ(field(box[2], 3), L"798");
    EXPECT_EQ(field(box[2], 17), L"400");
    // The margin from end section to box is (540 - 400) / 2 = 70 across and (340 - 200) / 2 = 70
    // in height, so one number serves both here.
    EXPECT_EQ(field(box[2], 18), L"70");

    // Not straight: nothing made, the insulation graphics stay.
    qenDbVariant bent;
    // The second end lies off the first one's axis and is turned by 90 degrees, so no straight
    // jacket fits.
    bent.inputGraphics({roundEnds(1000.0, 250.0)[0], L"2;;500;500;0;90;0;0;1;;;;;;EXT;2;;250"}, eDispRepNone);
    bent.inputGraphics({L"202;Alt;0;0;0;0;0;0;1;;;;;;EXT;300;1000"}, eDispRepIso);
    EXPECT_EQ(bent.generateIsoEntry(), 0);
    ASSERT_EQ(elementCount(bent, eDispRepIso), 1);
    EXPECT_EQ(element(bent, eDispRepIso, 0)->name, L"Alt");
}

TEST_F(EquipmentGraphicsTest, RectangularEndPlatesCloseTheInsulationBoxAroundTheEndSection)
{
    // A body 500 x 300 between ends 400 wide, 20 of insulation: the box is 540 x 340, each plate
    // fills it up to the end's section, centred on the axis, with equal or unequal margins.
    for (const double endHeight : {200.0, 250.0}) {
        // With height 200 both margins are 70; with 250 the one in height is (340 - 250) / 2 = 45
        // against 70 across.
        SCOPED_TRACE(endHeight);
        qenDbVariant rect;
        rect.inputGraphics(rectEnds(800.0, 400.0, endHeight), eDispRepNone);
        rect.inputGraphics({L"102;Koerper;0;0;0;0;0;0;1;;;;;;EXT;300;500;800"}, eDispRepBody);
        rect.setIsoDicke(20.0);
        ASSERT_EQ(rect.generateIsoEntry(), 1);
        CBasicDrawElementList* elements = nullptr;
        CBasicDrawBuffer* buffer = nullptr;
        ASSERT_TRUE(rect.getGraphics(eDispRepIso, elements, buffer));
        // Empties the buffer first, so the vertices examined below come only from the elements
        // added here.
        buffer->clear();
        for (int k = 0; k < elements->length(); ++k)
            (*elements)[k]->addToBuffer(*buffer, 0);
        // Four outer corners from the box, 540 / 2 and 340 / 2, and four inner ones from the end
        // section, 400 / 2 and half its height.
        const std::set<std::pair<double, double>> corners{
            {-270.0, -170.0}, {-270.0, 170.0}, {270.0, -170.0}, {270.0, 170.0},
            {-200.0, -endHeight / 2.0}, {-200.0, endHeight / 2.0}, {200.0, -endHeight / 2.0}, {200.0, endHeight / 2.0}};
        for (const double x : {2.0, 798.0}) {
            // A set drops vertices shared by several faces. Rounding to six decimals makes
            // computed values equal to the expected ones, and the x filter picks out one plate.
            std::set<std::pair<double, double>> plate;
            for (int i = 0; i < buffer->vertices.length(); ++i)
                if (std::fabs(buffer->vertices[i].x - x) < 1e-9)
                    plate.insert({std::round(buffer->vertices[i].y * 1e6) / 1e6,
                                  std::round(buffer->vertices[i].z * 1e6) / 1e6});
            EXPECT_EQ(plate, corners) << "plate at " << x;
        }
    }
}
