// The connections of heating-circuit areas: pairs and occupation, placement on the contour,
// joining, chaining and parting areas, exchanging supply and return, circuit lengths, joint
// crossings and the default variants of a module block.
#include "ZandorTestFixture.h"

#include "corvex/framework/AcDbAnschluss.h"

#include <acad/AcDbPolyline.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcDbSymbolTableRecord.h>

using namespace zandortest;

namespace {

// Exercises how pipe areas connect through their four slots, from placing a slot on a contour edge
// to joining neighbours into a chain. A joint is stored on both sides, each slot holding the id
// and slot number of its partner, so chaining, parting and swapping must keep two areas in step.
// Several tests close the resident areas first, because the tested call opens the partners itself.
// Pipe lengths, joint crossings and variants of a module block are checked on the same areas.
std::unique_ptr<qenDbPipeArea> pipeArea(const AcGePoint3dArray& contour, const wchar_t* zone = L"A")
{
    auto area = std::make_unique<qenDbPipeArea>();
    area->setKontur(contour);
    area->setStrHtTyp(zone);
    return area;
}

// The place of a slot: the two vertex indices of its contour edge and the distance from the start
// vertex. The values of -1 make a description that was not filled in visible.
struct Desc {
    int start = -1, end = -1;
    double offset = -1.0;
};

Desc descOf(const qenDbPipeArea& area, int slot)
{
    Desc d;
    // The result is not looked at, so call this with the valid slots 0 to 3.
    area.getAnschlussDesc(slot, d.start, d.end, d.offset);
    return d;
}

}  // namespace

class PipeAreaConnectionTest : public ZandorTest {
protected:
    // A resident area of the contour, closed.
    AcDbObjectId addArea(const AcGePoint3dArray& contour, const wchar_t* zone = L"A")
    {
        // release gives up the smart pointer's ownership, since the database owns the area from
        // here on. The caller keeps the id and opens the area when needed.
        return addToModelSpace(pipeArea(contour, zone).release());
    }
};

TEST_F(PipeAreaConnectionTest, PairOneOnlyUsesSlotsZeroAndOneAndOccupiesTheOthers)
{
    auto area = pipeArea(rectangle(0, 0, 1000, 1000));
    EXPECT_EQ(area->getAnschluss(eVorlaufEingang), area->getAnschluss(0));
    EXPECT_EQ(area->getAnschluss(eRuecklaufAusgang), area->getAnschluss(1));
    // Without pair two the two onward roles have no slot and give null. Slots 2 and 3 still exist
    // but are marked as occupied, so that nothing can be joined to them.
    EXPECT_EQ(area->getAnschluss(eVorlaufWeiter), nullptr);
    EXPECT_EQ(area->getAnschluss(eRuecklaufZurueck), nullptr);
    EXPECT_TRUE(area->getAnschluss(2)->isPermanentlyOccupied());
    EXPECT_TRUE(area->getAnschluss(3)->isPermanentlyOccupied());
    // With one pair, end 1 leads to slot 1 and end 2 to no slot, shown as -1. With both pairs
    // below, end 1 leads on to slot 2 and end 3 back to slot 1.
    EXPECT_EQ(area->getRohrEndeAnschluss(1), 1);
    EXPECT_EQ(area->getRohrEndeAnschluss(2), -1);

    area->setAnschPaar2(true);
    EXPECT_FALSE(area->getAnschluss(2)->isPermanentlyOccupied());
    EXPECT_FALSE(area->getAnschluss(3)->isPermanentlyOccupied());
    EXPECT_EQ(area->getAnschluss(eVorlaufWeiter), area->getAnschluss(2));
    EXPECT_EQ(area->getRohrEndeAnschluss(1), 2);
    EXPECT_EQ(area->getRohrEndeAnschluss(3), 1);

    // Pass-through areas pair the slots the other way round.
    auto feed = pipeArea(rectangle(0, 0, 1000, 1000), L"Z");
    // Dropping pair two on an area of zone "Z" blocks slot 1 and leaves slot 2 usable, the reverse
    // of an ordinary area. The role eVorlaufEingang, slot 0 above, is slot 2 here.
    feed->setAnschPaar2(false);
    EXPECT_TRUE(feed->getAnschluss(1)->isPermanentlyOccupied());
    EXPECT_FALSE(feed->getAnschluss(2)->isPermanentlyOccupied());
    EXPECT_EQ(feed->getAnschluss(eVorlaufEingang), feed->getAnschluss(2));
    EXPECT_EQ(feed->getRohrEndeAnschluss(1), 2);

    // Out-of-range slots are checked.
    Desc d;
    // Valid slots run from 0 to 3. A bad number gives false here and null from getAnschlussAt.
    EXPECT_FALSE(area->getAnschlussDesc(4, d.start, d.end, d.offset));
    EXPECT_EQ(area->getAnschlussAt(-1), nullptr);
}

TEST_F(PipeAreaConnectionTest, DroppingPairOneRemovesThePartnersOnBothSides)
{
    const AcDbObjectId a = addArea(rectangle(0, 0, 1000, 1000));
    const AcDbObjectId b = addArea(rectangle(1000, 0, 2000, 1000));
    {
        AcDbObjectPointer<qenDbPipeArea> first(a, AcDb::kForWrite);
        AcDbObjectPointer<qenDbPipeArea> second(b, AcDb::kForWrite);
        // The areas share the edge x = 1000. The first area joins with its slots 2 and 3, the
        // second with its slots 0 and 1, and both sides record the other's id.
        ASSERT_EQ(first->openConnectionsTo(*second, AcGePoint3d(1000, 500, 0)), Acad::eOk);
        EXPECT_EQ(first->getAnschluss(2)->getConBauteilId(), b);
        EXPECT_EQ(second->getAnschluss(0)->getConBauteilId(), a);
        // Pair two goes first, so that after pair one is dropped below both pairs are off and
        // slots 0 and 2 are blocked.
        second->setAnschPaar2(false);
    }
    {
        // Both areas were closed at the end of the block above. Only the second is opened again,
        // because dropping the pair has to open the first area itself to clear its slot.
        AcDbObjectPointer<qenDbPipeArea> second(b, AcDb::kForWrite);
        second->setAnschPaar1(false);
        EXPECT_TRUE(second->getAnschluss(0)->isPermanentlyOccupied());
        EXPECT_TRUE(second->getAnschluss(2)->isPermanentlyOccupied());
        EXPECT_TRUE(second->getAnschluss(0)->getConBauteilId().isNull());
    }
    AcDbObjectPointer<qenDbPipeArea> first(a, AcDb::kForRead);
    EXPECT_TRUE(first->getAnschluss(2)->getConBauteilId().isNull());
    EXPECT_EQ(first->getAnschluss(3)->getConBauteilId(), b);
}

TEST_F(PipeAreaConnectionTest, PlacementStoresTheForwardEdgeAndKeepsJoinedConnections)
{
    // Edge 2 -> 3 of this contour has length 5.
    auto area = pipeArea(points({{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {5, 5, 0}, {0, 5, 0}}));
    // The edge is given backwards, from vertex 3 to 2, with the offset 1 measured from 3. It is
    // stored forwards as 2 to 3 with 5 - 1 = 4, and 4 from (10, 5) towards (5, 5) is (6, 5).
    ASSERT_TRUE(area->setAnschlussDesc(0, 3, 2, 1.0));
    Desc d = descOf(*area, 0);
    EXPECT_EQ(d.start, 2);
    EXPECT_EQ(d.end, 3);
    EXPECT_DOUBLE_EQ(d.offset, 4.0);
    EXPECT_TRUE(area->getAnschluss(0)->getPosition().isEqualTo(AcGePoint3d(6, 5, 0)));

    // The closing edge runs forwards from the last vertex 4 to vertex 0, although the index falls.
    // Offset 1 from vertex 0 becomes 5 - 1 = 4 from vertex 4.
    ASSERT_TRUE(area->setAnschlussDesc(0, 0, 4, 1.0));
    d = descOf(*area, 0);
    EXPECT_EQ(d.start, 4);
    EXPECT_EQ(d.end, 0);
    EXPECT_DOUBLE_EQ(d.offset, 4.0);
    EXPECT_FALSE(area->setAnschlussDesc(4, 0, 1, 1.0));
    // The contour has vertices 0 to 4, so 5 is refused. The point (0, 1) read below shows that
    // neither refused call moved the slot.
    EXPECT_FALSE(area->setAnschlussDesc(0, 0, 5, 1.0));
    EXPECT_TRUE(area->getEinAusTrittsPunkt(0).isEqualTo(AcGePoint3d(0, 1, 0)));

    // A joined connection keeps its position.
    area->getAnschluss(0)->setConnection(db->currentSpaceId(), 0);
    const AcGePoint3d kept = area->getAnschluss(0)->getPosition();
    // The description takes the new offset at once while the position stays, so the two may differ
    // on a joined slot until it is aligned.
    ASSERT_TRUE(area->setAnschlussDesc(0, 0, 1, 3.0));
    EXPECT_EQ(area->getAnschluss(0)->getPosition(), kept);
    EXPECT_DOUBLE_EQ(descOf(*area, 0).offset, 3.0);
}

TEST_F(PipeAreaConnectionTest, AligningMovesOnlyConnectionsJoinedToPipeAreas)
{
    const AcDbObjectId a = addArea(rectangle(0, 0, 1000, 1000));
    const AcDbObjectId b = addArea(rectangle(1000, 0, 2000, 1000));
    // A connection entity that is not a pipe area, as the partner for slot 1.
    auto* joint = new AcDbAnschluss();
    const AcDbObjectId other = addToModelSpace(joint);
    AcDbObjectPointer<qenDbPipeArea> first(a, AcDb::kForWrite);
    first->setAnschPaar2(true);
    first->setAnschlussDesc(2, 1, 2, 100.0);
    first->setAnschlussDesc(1, 0, 1, 100.0);
    first->getAnschluss(2)->setConnection(b, 0);
    first->getAnschluss(1)->setConnection(other, 0);
    // Both slots are already joined, so these calls change the descriptions to 300 and leave the
    // points at 100.
    first->setAnschlussDesc(2, 1, 2, 300.0);
    first->setAnschlussDesc(1, 0, 1, 300.0);
    EXPECT_TRUE(first->getAnschluss(2)->getPosition().isEqualTo(AcGePoint3d(1000, 100, 0)));
    // Slot 2 is joined to a pipe area and moves to its described place, (1000, 300). Slot 1 hangs
    // on the other entity and keeps (100, 0).
    first->alignAnschlusseOnKontur();
    EXPECT_TRUE(first->getAnschluss(2)->getPosition().isEqualTo(AcGePoint3d(1000, 300, 0)));
    EXPECT_TRUE(first->getAnschluss(1)->getPosition().isEqualTo(AcGePoint3d(100, 0, 0)));
}

TEST_F(PipeAreaConnectionTest, JoiningASlotTakesThePartnersPlaceAndRefusesUnusablePartners)
{
    const AcDbObjectId b = addArea(rectangle(1000, 0, 2000, 1000));
    {
        AcDbObjectPointer<qenDbPipeArea> second(b, AcDb::kForWrite);
        // Edge 3 to 0 of the second area runs down from (1000, 1000), so the offset 400 puts slot
        // 0 at (1000, 600).
        second->setAnschlussDesc(0, 3, 0, 400.0);
    }
    auto area = pipeArea(rectangle(0, 0, 1000, 1000));
    // Refused in turn: a partner slot that does not exist, a null partner and an own slot out of
    // range. The own slot 0 must still be free afterwards.
    EXPECT_FALSE(area->setAnschlussConnectTo(0, b, 7));
    EXPECT_FALSE(area->setAnschlussConnectTo(0, AcDbObjectId::kNull, 0));
    EXPECT_FALSE(area->setAnschlussConnectTo(5, b, 0));
    EXPECT_TRUE(area->getAnschluss(0)->isFree());
    ASSERT_TRUE(area->setAnschlussConnectTo(0, b, 0));
    // Opened only after the join, since the call gets an id and has to open the partner itself.
    AcDbObjectPointer<qenDbPipeArea> second(b, AcDb::kForRead);
    EXPECT_EQ(area->getAnschluss(0)->getConBauteilId(), b);
    EXPECT_TRUE(area->getAnschluss(0)->getPosition().isEqualTo(second->getAnschluss(0)->getPosition()));
    // The slots share one point and their X directions are opposite, so they face each other
    // across the common edge.
    EXPECT_TRUE(area->getAnschluss(0)->getXVec().isEqualTo(-second->getAnschluss(0)->getXVec()));
}

TEST_F(PipeAreaConnectionTest, ChainingPlacesTheCentreHalfASpacingFromANearVertex)
{
    const AcDbObjectId a = addArea(rectangle(0, 0, 1000, 1000));
    const AcDbObjectId b = addArea(rectangle(1000, 0, 2000, 1000));
    AcDbObjectPointer<qenDbPipeArea> first(a, AcDb::kForWrite);
    AcDbObjectPointer<qenDbPipeArea> second(b, AcDb::kForWrite);
    // Pick 10 mm from the vertex (1000, 0) on the common edge; spacing 100.
    ASSERT_EQ(first->openConnectionsTo(*second, AcGePoint3d(1000, 10, 0)), Acad::eOk);
    // The area had only pair one before; chaining switches pair two on to get the slots for the
    // onward pipes.
    EXPECT_TRUE(first->hasAnschPaar2());
    const AcGePoint3d s2 = first->getAnschluss(2)->getPosition(), s3 = first->getAnschluss(3)->getPosition();
    EXPECT_TRUE(s3.isEqualTo(AcGePoint3d(1000, 0, 0)));
    EXPECT_TRUE(s2.isEqualTo(AcGePoint3d(1000, 100, 0)));
    EXPECT_TRUE(((s2 + s3.asVector()) / 2.0).isEqualTo(AcGePoint3d(1000, 50, 0)));
    EXPECT_TRUE(second->getAnschluss(0)->getPosition().isEqualTo(s2));
    EXPECT_TRUE(second->getAnschluss(1)->getPosition().isEqualTo(s3));
    EXPECT_EQ(second->getAnschluss(0)->getConBauteilId(), a);
    // Slot 2 pairs with slot 0 and slot 3 with slot 1, each side holding the number of the other.
    EXPECT_EQ(second->getAnschluss(0)->getConAnsNr(), 2);
    EXPECT_EQ(first->getAnschluss(3)->getConAnsNr(), 1);

    // Parting clears both sides and switches pair two off again, while pair one stays. The first
    // area is then as it was before chaining.
    ASSERT_EQ(first->closeConnectionsTo(*second), Acad::eOk);
    EXPECT_TRUE(first->getAnschluss(2)->getConBauteilId().isNull());
    EXPECT_TRUE(second->getAnschluss(0)->getConBauteilId().isNull());
    EXPECT_FALSE(first->hasAnschPaar2());
    EXPECT_TRUE(first->hasAnschPaar1());
}

TEST_F(PipeAreaConnectionTest, ChainingRefusesNonParallelEdgesAndPartnersWithoutPairOne)
{
    auto area = pipeArea(rectangle(0, 0, 1000, 1000));
    // The triangle's left edge leans from (1000, 0) to (1500, 1500) and is not parallel to the
    // upright edge x = 1000.
    auto slanted = pipeArea(points({{1000, 0, 0}, {2000, 0, 0}, {1500, 1500, 0}}));
    // The record text is taken as a snapshot. Equal text after each refusal shows that the call
    // left no half-made change, such as a pair two already switched on.
    const std::string before = ownItems(*area);
    EXPECT_EQ(area->openConnectionsTo(*slanted, AcGePoint3d(1010, 10, 0)), Acad::eInvalidInput);
    EXPECT_EQ(ownItems(*area), before);

    auto withoutPair1 = pipeArea(rectangle(1000, 0, 2000, 1000));
    // The partner receives the pipes on slots 0 and 1, so it cannot be joined without pair one.
    withoutPair1->setAnschPaar1(false);
    EXPECT_EQ(area->openConnectionsTo(*withoutPair1, AcGePoint3d(1000, 500, 0)), Acad::eInvalidInput);
    EXPECT_EQ(ownItems(*area), before);
    // An area without a contour has no edge to join.
    qenDbPipeArea empty;
    EXPECT_EQ(area->openConnectionsTo(empty, AcGePoint3d(0, 0, 0)), Acad::eInvalidInput);
}

TEST_F(PipeAreaConnectionTest, DefaultPlacesOfPassThroughAndOrdinaryAreas)
{
    auto feed = pipeArea(rectangle(0, 0, 1000, 400), L"Z");
    for (int k = 0; k < 4; ++k)
        feed->setDefaultAnschlussPosOnKontur(k);
    const struct {
        int slot, start, end;
        double offset;
    } expected[] = {{0, 3, 0, 100.0}, {1, 1, 2, 300.0}, {2, 3, 0, 300.0}, {3, 1, 2, 100.0}};
    for (const auto& e : expected) {
        const Desc d = descOf(*feed, e.slot);
        EXPECT_EQ(d.start, e.start) << e.slot;
        EXPECT_EQ(d.end, e.end) << e.slot;
        EXPECT_DOUBLE_EQ(d.offset, e.offset) << e.slot;
    }
    auto area = pipeArea(rectangle(0, 0, 1000, 400));
    // On an ordinary area the places follow the spacing: slot 1 at one and a half times 120, which
    // is 180, and slot 2 at half of it, 60.
    area->setVerlegeAbstand(120.0);
    area->setDefaultAnschlussPosOnKontur(1);
    EXPECT_DOUBLE_EQ(descOf(*area, 1).offset, 180.0);
    area->setDefaultAnschlussPosOnKontur(2);
    EXPECT_EQ(descOf(*area, 2).start, 2);
    EXPECT_DOUBLE_EQ(descOf(*area, 2).offset, 60.0);
    // Placing slot 2 does not switch pair two on, so the slot stays blocked.
    EXPECT_TRUE(area->getAnschluss(2)->isPermanentlyOccupied());

    // A module block that cannot be opened places as without block.
    auto orphan = pipeArea(rectangle(0, 0, 1000, 400));
    orphan->setModulDisplayBtrId(db->currentSpaceId());
    {
        // Holding the block open for writing makes the placement fail to open it. The slot then
        // goes to half a spacing, 50, on the first edge, as if no block were set.
        AcDbObjectPointer<AcDbBlockTableRecord> held(db->currentSpaceId(), AcDb::kForWrite);
        orphan->setDefaultAnschlussPosOnKontur(0);
    }
    EXPECT_EQ(descOf(*orphan, 0).start, 0);
    EXPECT_DOUBLE_EQ(descOf(*orphan, 0).offset, 50.0);
}

TEST_F(PipeAreaConnectionTest, BlindAreasMeasureNothingAndAPassThroughAreaItsPipe)
{
    auto blind = pipeArea(rectangle(0, 0, 1000, 1000), L"BF");
    blind->setRohrPunkte(0, points({{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}, {0, 1000, 0}, {0, 0, 0}}));
    // The start values of -1 reveal a call that leaves its outputs unset, which zero would hide.
    double total = -1, feed = -1;
    blind->kreisRohrLaengeInMeter(total, feed, false);
    EXPECT_EQ(total, 0.0);
    EXPECT_EQ(feed, 0.0);
    EXPECT_EQ(blind->getAnschlussCount(false), 0);

    auto pass = pipeArea(rectangle(0, 0, 1000, 1000), L"ZD");
    // The pipe is 2500 mm long and results are in metres, so both the total and the feed share are
    // 2.5.
    pass->setRohrPunkte(0, points({{0, 500, 0}, {2500, 500, 0}}));
    pass->kreisRohrLaengeInMeter(total, feed, true);
    EXPECT_DOUBLE_EQ(total, 2.5);
    EXPECT_DOUBLE_EQ(feed, 2.5);

    // An ordinary area estimated from its area and spacing: 1 m² at 100 mm is 10 m.
    auto ordinary = pipeArea(rectangle(0, 0, 1000, 1000));
    // This area has no pipe points, so its length is estimated: 1000 x 1000 / 100 = 10000 mm. None
    // of it counts as feed, because the area is not a pass-through one.
    ordinary->kreisRohrLaengeInMeter(total, feed, true);
    EXPECT_DOUBLE_EQ(total, 10.0);
    EXPECT_DOUBLE_EQ(feed, 0.0);
}

TEST_F(PipeAreaConnectionTest, ChainOfThreeAreasItsLengthsAndAPropagatedSwap)
{
    const AcDbObjectId a = addArea(rectangle(0, 0, 1000, 1000));
    const AcDbObjectId b = addArea(rectangle(1000, 0, 2000, 1000), L"Z");
    const AcDbObjectId c = addArea(rectangle(2000, 0, 3000, 1000));
    const auto pipe = [](double length) { return points({{0, 0, 0}, {length, 0, 0}, {length, 1, 0}, {0, 1, 0}, {0, 2, 0}}); };
    {
        AcDbObjectPointer<qenDbPipeArea> first(a, AcDb::kForWrite);
        AcDbObjectPointer<qenDbPipeArea> second(b, AcDb::kForWrite);
        AcDbObjectPointer<qenDbPipeArea> third(c, AcDb::kForWrite);
        first->setRohrPunkte(0, pipe(1000));
        first->setRohrPunkte(1, pipe(500));
        second->setRohrPunkte(0, pipe(2000));
        second->setRohrPunkte(1, pipe(300));
        // The last area gets a single pipe, as it has only pair one.
        third->setRohrPunkte(0, pipe(4000));
        ASSERT_EQ(first->openConnectionsTo(*second, AcGePoint3d(1000, 500, 0)), Acad::eOk);
        ASSERT_EQ(second->openConnectionsTo(*third, AcGePoint3d(2000, 500, 0)), Acad::eOk);
    }
    AcDbObjectIdArray ids;
    AcDbIntArray kinds;
    // Starting at b and entering at slot 0, the walk lists b itself and then c. It runs away from
    // a, which is not collected.
    qenDbPipeArea::sammleFlaechenKette(b, 0, ids, kinds);
    ASSERT_EQ(ids.length(), 2);
    EXPECT_EQ(ids[1], c);
    EXPECT_EQ(kinds[1], 0);
    // A pipe of pipe(L) is 2 L + 2 mm long. b entered at 0: its pipe 1, then c: its pipe 1.
    EXPECT_NEAR(qenDbPipeArea::kettenRohrLaenge(b, 0), 4.002 + 8.002, 1e-9);
    // b entered at 1: its pipe 2 (both pairs), then c at 1: pipe 1 (c has one pair).
    EXPECT_NEAR(qenDbPipeArea::kettenRohrLaenge(b, 1), 0.602 + 8.002, 1e-9);
    AcGePoint3d slot2, slot3;
    {
        AcDbObjectPointer<qenDbPipeArea> first(a, AcDb::kForRead);
        double total = 0, feed = 0;
        first->kreisRohrLaengeInMeter(total, feed, false);
        // Each pipe counts once: both of a, both of b and the one of c, 15.61 in all. Adding the
        // two chain lengths from above would count c's 8.002 twice.
        EXPECT_NEAR(total, 2.002 + 1.002 + 4.002 + 0.602 + 8.002, 1e-9);
        // The feed share is made up of the two pipes of b, the only area of zone "Z".
        EXPECT_NEAR(feed, 4.002 + 0.602, 1e-9);
        slot2 = first->getAnschluss(2)->getPosition();
        slot3 = first->getAnschluss(3)->getPosition();
    }
    AcDbObjectIdArray done;
    {
        // Only a is open here. The swap reaches b and c by their ids and has to open them for
        // writing itself.
        AcDbObjectPointer<qenDbPipeArea> first(a, AcDb::kForWrite);
        // The list collects the areas already swapped. It keeps the walk from turning back along a
        // joint and swapping an area a second time, which would undo the change.
        first->swapAnschluesse(true, done);
        EXPECT_FALSE(first->clockwise());
        // Supply and return changed places; the chain's areas swapped too, so that the joints
        // run crosswise as before.
        EXPECT_TRUE(first->getAnschluss(2)->getPosition().isEqualTo(slot3));
        EXPECT_TRUE(first->getAnschluss(3)->getPosition().isEqualTo(slot2));
        // The slot numbers of the joints stay as they were, 2 with 0 and 3 with 1; only the
        // positions were exchanged.
        EXPECT_EQ(first->getAnschluss(2)->getConBauteilId(), b);
        EXPECT_EQ(first->getAnschluss(2)->getConAnsNr(), 0);
        EXPECT_EQ(first->getAnschluss(3)->getConAnsNr(), 1);
    }
    // Each of the three areas is entered once.
    EXPECT_EQ(done.length(), 3);
    AcDbObjectPointer<qenDbPipeArea> second(b, AcDb::kForRead);
    AcDbObjectPointer<qenDbPipeArea> third(c, AcDb::kForRead);
    EXPECT_FALSE(second->clockwise());
    EXPECT_FALSE(third->clockwise());
    EXPECT_EQ(second->getAnschluss(0)->getConBauteilId(), a);
    EXPECT_EQ(second->getAnschluss(0)->getConAnsNr(), 2);
    EXPECT_EQ(second->getAnschluss(1)->getConAnsNr(), 3);
    EXPECT_EQ(second->getAnschluss(2)->getConBauteilId(), c);
    EXPECT_EQ(third->getAnschluss(0)->getConBauteilId(), b);
    EXPECT_EQ(third->getAnschluss(0)->getConAnsNr(), 2);
}

TEST_F(PipeAreaConnectionTest, PipesCrossingTwoJointsCountEachCrossing)
{
    auto* iso = new qenDbIsoArea();
    iso->setKontur(rectangle(0, 0, 1000, 1000));
    qenTrennFuge one, two;
    // Joint one is a straight line at x = 300. Joint two bends at (600, 600), so its two parts
    // have to be tested separately. Both run 10 past the contour.
    one.setStMp(qenStreckeMitPunkten(points({{300, -10, 0}, {300, 1010, 0}})));
    two.setStMp(qenStreckeMitPunkten(points({{-10, 600, 0}, {600, 600, 0}, {600, 1010, 0}})));
    iso->addTrennFuge(one);
    iso->addTrennFuge(two);
    const AcDbObjectId isoId = addToModelSpace(iso);
    auto area = pipeArea(rectangle(0, 0, 1000, 1000));
    area->setRohrPunkte(0, points({{100, 100, 0}, {900, 100, 0}, {900, 900, 0}, {100, 900, 0}, {100, 500, 0}}));
    // Segment 0 crosses joint one, segment 2 crosses joint one and two, segment 3 crosses two.
    EXPECT_EQ(area->getAnzahlDurchfuehrungen(isoId), 4);
    // Without an insulation area there are no joints to cross.
    EXPECT_EQ(area->getAnzahlDurchfuehrungen(AcDbObjectId::kNull), 0);
}

TEST_F(PipeAreaConnectionTest, VariantsOfABlockWithFourPolylines)
{
    AcDbBlockTable* table = nullptr;
    ASSERT_EQ(db->getBlockTable(table, AcDb::kForWrite), Acad::eOk);
    auto* block = new AcDbBlockTableRecord();
    block->setName(L"MODUL");
    AcDbObjectId blockId;
    ASSERT_EQ(table->add(blockId, block), Acad::eOk);
    table->close();
    for (int i = 0; i < 4; ++i) {
        auto* line = new AcDbPolyline();
        // Each line starts on the bottom edge at (100 (i + 1), 0) and ends on the left edge at (0,
        // 100 (i + 1)), so the slot places found later show which line was used.
        line->addVertexAt(0, AcGePoint2d(100.0 * (i + 1), 0.0));
        line->addVertexAt(1, AcGePoint2d(100.0 * (i + 1), 300.0));
        line->addVertexAt(2, AcGePoint2d(0.0, 100.0 * (i + 1)));
        block->appendAcDbEntity(line);
        line->close();
    }
    // The block is closed before the area uses it, since placing the slots has to open it.
    block->close();

    auto area = pipeArea(rectangle(0, 0, 1000, 1000));
    area->setModulDisplayBtrId(blockId);
    area->setDefaultAnschlussPosOnKontur(0);
    // With one pair each polyline is a variant of its own.
    EXPECT_EQ(area->getAnzVorgabeAnschlussVarianten(), 4);
    // Read instead of assumed to be 0, because the starting variant carries over from earlier
    // areas and so depends on what ran before.
    const int first = area->getAktVorgabeAnschlussVariante();
    // Stepping also places the slots again, and after the last variant it starts over, so 3 is
    // followed by 0.
    area->stepAktVorgabeAnschlussVariante();
    const int v = area->getAktVorgabeAnschlussVariante();
    EXPECT_EQ(v, (first + 1) % 4);
    // Slot 0 at the first vertex of polyline v: on edge 0 -> 1 at 100 (v + 1).
    EXPECT_EQ(descOf(*area, 0).start, 0);
    EXPECT_DOUBLE_EQ(descOf(*area, 0).offset, 100.0 * (v + 1));
    // Slot 1 at the last vertex: on edge 3 -> 0.
    EXPECT_EQ(descOf(*area, 1).start, 3);
    // With both pairs two polylines make one variant.
    area->setAnschPaar2(true);
    area->setDefaultAnschlussPosOnKontur(0);
    // Four polylines taken in twos give two variants.
    EXPECT_EQ(area->getAnzVorgabeAnschlussVarianten(), 2);
    // New areas start with the variant of the last step.
    qenDbPipeArea next;
    EXPECT_EQ(next.getAktVorgabeAnschlussVariante(), v);
}
