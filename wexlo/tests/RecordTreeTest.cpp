// The record tree: children kept in insertion order, the extents of a subtree and the marker a
// room component erases.
#include "WexloTestFixture.h"

#include "wexlo/records/WexloGeschossRecord.h"
#include "wexlo/records/WexloProjektRecord.h"
#include "wexlo/records/WexloRaumRecord.h"
#include "wexlo/records/WexloRaumbauteilRecord.h"
#include "wexlo/records/WexloWohnungRecord.h"

#include <acad/AcDbExtents.h>
#include <acad/AcDbFaultInjection.h>

TEST_F(WexloTest, ChildrenKeepInsertionOrderWithoutDuplicateCheck)
{
    WexloRaumRecord room;
    const AcDbObjectId a = db->currentSpaceId();
    const AcDbObjectId b = db->blockTableId();
    // The answer of addChild is the new number of children. Adding the first id again gives 3, as
    // duplicates are kept.
    EXPECT_EQ(room.addChild(a), 1);
    EXPECT_EQ(room.addChild(b), 2);
    EXPECT_EQ(room.addChild(a), 3);

    EXPECT_FALSE(room.removeChild(db->layerTableId()));
    // Takes out the first match only: of a, b, a there remain b, a.
    EXPECT_TRUE(room.removeChild(a));
    AcDbObjectIdArray ids;
    // The array is not empty on purpose: getChildIds replaces its content, so the length below is
    // 2 and not 3.
    ids.append(db->layerTableId());
    EXPECT_EQ(room.getChildIds(ids), 2);
    ASSERT_EQ(ids.length(), 2);
    EXPECT_EQ(ids[0], b);
    EXPECT_EQ(ids[1], a);

    AcDbObjectIdArray replaced;
    replaced.append(b);
    room.setChildIds(replaced);
    EXPECT_EQ(room.getChildIds(ids), 1);
    EXPECT_EQ(ids[0], b);
}

class RecordTreeTest : public WexloTest {
protected:
    // A project with one storey holding two rooms; the first room has two components, the
    // second one.
    void SetUp() override
    {
        WexloTest::SetUp();
        // A failed ASSERT in the base SetUp ends only that function; without this check the
        // records would be filed into a drawing that may not exist.
        if (HasFatalFailure())
            return;
        // Filed from the top down, because each record needs the id of its parent.
        projekt = file<WexloProjektRecord>(WexloProjektManager::instance(), L"P");
        geschoss = file<WexloGeschossRecord>(WexloGeschossManager::instance(), L"EG", projekt);
        raum1 = file<WexloRaumRecord>(WexloRaumManager::instance(), L"R1", geschoss);
        raum2 = file<WexloRaumRecord>(WexloRaumManager::instance(), L"R2", geschoss);
        teil1 = component(raum1, {{0, 0, 0}, {10, 5, 0}}, {{0, 0, 3}, {2, 1, 3}});
        teil2 = component(raum1, {{-4, 0, 0}}, {});
        teil3 = component(raum2, {{20, 30, 1}, {25, 31, 2}}, {{0, 0, 9}});
    }

    AcDbObjectId component(AcDbObjectId room, std::initializer_list<AcGePoint3d> first,
                           std::initializer_list<AcGePoint3d> second)
    {
        // The record is handed to the drawing by appendRec and must not be deleted here. No child
        // list is touched either, only the parent id is set; the walks down from the project still
        // have to find it.
        auto* record = new WexloRaumbauteilRecord();
        record->setParentId(room);
        record->setKonturPoints(points(first), false);
        record->setKonturPoints(points(second), true);
        return WexloRaumbauteilManager::instance()->appendRec(record, db);
    }

    // The box comes in by value and grows by the contours of the subtree; the default is an empty
    // one. This helper expects the walk to succeed, so a component without the chosen contour
    // cannot be asked through it.
    AcDbExtents extentsOf(AcDbObjectId id, bool second, AcDbExtents box = {})
    {
        AcDbObjectPointer<WexloBaseRecord> record(id, AcDb::kForRead);
        EXPECT_EQ(record.openStatus(), Acad::eOk);
        EXPECT_TRUE(record->getSubtreeExtents(box, second));
        return box;
    }

    void makeChild(AcDbObjectId parent, AcDbObjectId child)
    {
        // Enters the child in the parent's list only and leaves the child's own parent id alone.
        // The tests use it to build loops.
        AcDbObjectPointer<WexloBaseRecord> record(parent, AcDb::kForWrite);
        ASSERT_EQ(record.openStatus(), Acad::eOk);
        record->addChild(child);
    }

    AcDbObjectId projekt, geschoss, raum1, raum2, teil1, teil2, teil3;
};

TEST_F(RecordTreeTest, SubtreeExtentsAddTheFirstOrTheSecondContourOfTheComponents)
{
    // The first contours reach from x = -4 (second component) to (25, 31, 2) (third component).
    // With the second contours the second component adds nothing, and the single point (0, 0, 9)
    // lifts the top to 9.
    EXPECT_EQ(extentsOf(projekt, false), AcDbExtents(AcGePoint3d(-4, 0, 0), AcGePoint3d(25, 31, 2)));
    EXPECT_EQ(extentsOf(projekt, true), AcDbExtents(AcGePoint3d(0, 0, 3), AcGePoint3d(2, 1, 9)));
    EXPECT_EQ(extentsOf(raum1, true), AcDbExtents(AcGePoint3d(0, 0, 3), AcGePoint3d(2, 1, 3)));
    // A box with both corners at the origin starts as the unit box around it.
    EXPECT_EQ(extentsOf(raum1, true, AcDbExtents(AcGePoint3d::kOrigin, AcGePoint3d::kOrigin)),
              AcDbExtents(AcGePoint3d(-1, -1, -1), AcGePoint3d(2, 1, 3)));
    // A room without components adds nothing to an empty box.
    const AcDbObjectId empty = file<WexloRaumRecord>(WexloRaumManager::instance(), L"R3", geschoss);
    EXPECT_TRUE(extentsOf(empty, false).isEmpty());

    AcDbObjectPointer<WexloRaumbauteilRecord> leer(teil2, AcDb::kForRead);
    AcDbExtents box;
    // Asked directly, a component without the contour answers false and leaves the box empty,
    // whereas the room without components above answers true.
    EXPECT_FALSE(leer->getSubtreeExtents(box, true));
    EXPECT_TRUE(box.isEmpty());
}

TEST_F(RecordTreeTest, ARecordThatIsItsOwnAncestorEndsTheWalks)
{
    // Two loops: the first room leads back to its storey, and the second room is its own child.
    // The expected box is the same as without them.
    makeChild(raum1, geschoss);
    makeChild(raum2, raum2);
    EXPECT_EQ(extentsOf(projekt, false), AcDbExtents(AcGePoint3d(-4, 0, 0), AcGePoint3d(25, 31, 2)));
    // A second walk starts afresh.
    EXPECT_EQ(extentsOf(raum2, false), AcDbExtents(AcGePoint3d(20, 30, 1), AcGePoint3d(25, 31, 2)));

    AcDbObjectIdArray ids;
    // The storey can be reached twice here, but each component may be collected only once.
    EXPECT_TRUE(WexloBaseManager::collectRaumbauteilIds(projekt, ids));
    ASSERT_EQ(ids.length(), 3);
    EXPECT_EQ(ids[0], teil1);
    EXPECT_EQ(ids[1], teil2);
    EXPECT_EQ(ids[2], teil3);
}

TEST_F(RecordTreeTest, CollectionGathersTheComponentsOfATreeInChildOrder)
{
    AcDbObjectIdArray ids;
    // The collection appends and does not clear the array: the project stays at place 0 and the
    // components follow from 1.
    ids.append(projekt);
    EXPECT_TRUE(WexloBaseManager::collectRaumbauteilIds(projekt, ids));
    ASSERT_EQ(ids.length(), 4);
    EXPECT_EQ(ids[1], teil1);
    EXPECT_EQ(ids[2], teil2);
    EXPECT_EQ(ids[3], teil3);

    AcDbObjectIdArray fromRoom;
    EXPECT_TRUE(WexloBaseManager::collectRaumbauteilIds(raum2, fromRoom));
    EXPECT_EQ(fromRoom.length(), 1);
    AcDbObjectIdArray self;
    // A component as the starting point gives itself.
    EXPECT_TRUE(WexloBaseManager::collectRaumbauteilIds(teil3, self));
    EXPECT_EQ(self.length(), 1);

    // Not a record, a record of no kind, a record that does not open.
    AcDbObjectIdArray none;
    EXPECT_FALSE(WexloBaseManager::collectRaumbauteilIds(db->currentSpaceId(), none));
    AcDbObjectId base;
    {
        AcDbDictionaryPointer nod(db->namedObjectsDictionaryId(), AcDb::kForWrite);
        auto* record = new WexloBaseRecord();
        // The child is a valid component, so the refusal below comes from the record's missing
        // kind and not from an empty tree.
        record->addChild(teil1);
        ASSERT_EQ(nod->setAt(L"BASE", record, base), Acad::eOk);
        // A new object stays open after setAt; unless it is closed, the search below could not
        // open it.
        record->close();
    }
    EXPECT_FALSE(WexloBaseManager::collectRaumbauteilIds(base, none));
    AcDbFaultInjection::failOpen(projekt, Acad::eWasOpenForWrite);
    EXPECT_FALSE(WexloBaseManager::collectRaumbauteilIds(projekt, none));
    // None of the three refused calls may have left an id behind.
    EXPECT_TRUE(none.isEmpty());
    AcDbFaultInjection::reset();
}

TEST_F(RecordTreeTest, CollectionMakesTheManagerOfTheLevelBelow)
{
    // A flat filed without its manager, numbered 40: the walk from the storey makes the flat
    // manager, which takes the number as it is then.
    AcDbObjectId flat;
    {
        AcDbDictionaryPointer nod(db->namedObjectsDictionaryId(), AcDb::kForWrite);
        AcDbObjectId dictId;
        auto* flats = new AcDbDictionary();
        // The flat is entered in its dictionary by hand, so that no manager of flats is needed to
        // file it.
        ASSERT_EQ(nod->setAt(L"QEN_GE_WOHNUNGEN", flats, dictId), Acad::eOk);
        auto* record = new WexloWohnungRecord();
        record->setNumber(L"40");
        record->setParentId(geschoss);
        ASSERT_EQ(flats->setAt(L"40", record, flat), Acad::eOk);
        // Both new objects have to be closed, or the walk could not open them.
        record->close();
        flats->close();
    }
    AcDbObjectIdArray ids;
    EXPECT_TRUE(WexloBaseManager::collectRaumbauteilIds(geschoss, ids));
    {
        AcDbObjectPointer<WexloWohnungRecord> record(flat, AcDb::kForWrite);
        // Renumbered only after the walk. A manager made as late as the check below would find 99;
        // the 40 proves that the walk had made it already.
        record->setNumber(L"99");
    }
    EXPECT_EQ(WexloWohnungManager::instance()->laufnummer(), 40);
}

TEST_F(WexloTest, ComponentErasesItsMarker)
{
    // The drawing takes over the marker through release; the test keeps nothing but its id.
    const AcDbObjectId markerId = addToModelSpace(marker(points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})).release());
    WexloRaumbauteilRecord component;
    // Without a marker id there is nothing to erase, and the answer is false.
    EXPECT_FALSE(component.eraseMarker());
    component.setMarkerId(markerId);
    // The failure holds for one opening only: the first attempt answers false and leaves the
    // marker in place, and the second one erases it. The component must therefore keep the id
    // after a failed attempt.
    AcDbFaultInjection::failOpen(markerId, Acad::eWasOpenForRead);
    EXPECT_FALSE(component.eraseMarker());
    EXPECT_FALSE(markerId.isErased());
    EXPECT_TRUE(component.eraseMarker());
    EXPECT_TRUE(markerId.isErased());
    // An erased marker does not open again.
    EXPECT_FALSE(component.eraseMarker());
}
