// Re-checking the connections of the parts a command modified.
#include "ConnectedTestFixture.h"

#include "corvex/framework/CorvexDbData.h"
#include "corvex/framework/ModifiedConstructionComponentsExaminer.h"

// Changes parts of a drawing, runs the examiner of modified parts over its database and checks
// which connections were kept, released or newly made. The fixture holds the two id arrays that
// examine() passes to the examiner and the tests read afterwards. A test builds and joins its
// parts first, then usually empties the database's list of modified ids so that its own change
// stands alone there, makes the change and calls examine(). The derived fixture adds a duct with a
// branch on a side opening, for the cases where an opening may slide instead of letting go.
class ExaminerTest : public ConnectedTest {
protected:
    void SetUp() override
    {
        ConnectedTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // asked for here before db is used.
        if (HasFatalFailure())
            return;
        CorvexDbData::instance(db)->removeAllModifiedObjectIds();
    }

    // Moves the part by offset (recorded as modified when closed).
    static void move(const AcDbObjectId& id, const AcGeVector3d& offset)
    {
        // The pointer object closes the part on leaving the function, so the move is recorded
        // before the caller goes on to examine(). A failed assertion ends this helper but not the
        // calling test.
        AcDbObjectPointer<ConnTestPart> part(id, AcDb::kForWrite);
        ASSERT_EQ(part.openStatus(), Acad::eOk);
        ASSERT_EQ(part->transformBy(AcGeMatrix3d::translation(offset)), Acad::eOk);
    }

    static int count(const AcDbObjectIdArray& ids, const AcDbObjectId& id)
    {
        int n = 0;
        for (const AcDbObjectId& each : ids)
            n += each == id ? 1 : 0;
        return n;
    }

    // The examiner is a local, so it is already destroyed when this returns; tests can look at the
    // list of modified ids straight afterwards.
    void examine()
    {
        ModifiedConstructionComponentsExaminer examiner(db);
        examiner.examineModifiedConstructionComponents(components, released);
    }

    // The same id may stand here more than once, so tests count entries or check positions.
    AcDbObjectIdArray components;
    // Holds the moved part whose connection was undone; the partner that became free through it is
    // not listed.
    AcDbObjectIdArray released;
};

TEST_F(ExaminerTest, NothingModifiedLeavesTheComponentsAsTheyWere)
{
    addEntity(straight(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0)));
    // The null ids are markers: the one in components must survive a run with nothing to do, while
    // the one in released must be gone, which shows that released is emptied even then.
    components.append(AcDbObjectId::kNull);
    released.append(AcDbObjectId::kNull);
    examine();
    EXPECT_EQ(components.length(), 1);
    EXPECT_TRUE(released.isEmpty());
}

TEST_F(ExaminerTest, MovedPipeIsReleasedOnBothSidesAndJoinsWhereItNowFits)
{
    const AcDbObjectId a = addEntity(straight(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0)));
    const AcDbObjectId b = addEntity(straight(AcGePoint3d(1000, 0, 0), AcGePoint3d(2000, 0, 0)));
    // Where a lands, its end 1 meets c's free end 0.
    const AcDbObjectId c = addEntity(straight(AcGePoint3d(1000, 500, 0), AcGePoint3d(2000, 500, 0)));
    join(a, 1, b, 0);
    CorvexDbData::instance(db)->removeAllModifiedObjectIds();
    // End 1 of a goes from (1000, 0, 0) to (1000, 500, 0), so it leaves b's end 0 and lands on c's
    // end 0.
    move(a, AcGeVector3d(0, 500, 0));

    examine();
    EXPECT_EQ(count(released, a), 1);
    EXPECT_EQ(released.length(), 1);
    expectFree(b, 0);
    expectJoined(a, 1, c, 0);
    expectFree(a, 0);
    // Model space first, then a once for each free connection it had while examined.
    ASSERT_GE(components.length(), 3);
    EXPECT_EQ(components[0], a);
    EXPECT_EQ(components[1], b);
    EXPECT_EQ(components[2], c);
    EXPECT_GE(count(components, a), 2);
    // The examiner empties the list when it goes.
    AcDbObjectIdArray* modified = nullptr;
    CorvexDbData::instance(db)->modifiedIds(modified);
    EXPECT_TRUE(modified->isEmpty());
}

TEST_F(ExaminerTest, ErasedPartFreesItsPartnersOnly)
{
    const AcDbObjectId a = addEntity(straight(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0)));
    const AcDbObjectId b = addEntity(straight(AcGePoint3d(1000, 0, 0), AcGePoint3d(2000, 0, 0)));
    join(a, 1, b, 0);
    CorvexDbData::instance(db)->removeAllModifiedObjectIds();
    {
        // The inner scope closes the part, so the erase is complete before examine() runs.
        AcDbObjectPointer<ConnTestPart> part(a, AcDb::kForWrite);
        ASSERT_EQ(part->erase(), Acad::eOk);
    }
    examine();
    expectFree(b, 0);
    EXPECT_TRUE(released.isEmpty());
    // The third argument allows an erased object to be opened; without it the open would fail.
    AcDbObjectPointer<ConnTestPart> erased(a, AcDb::kForRead, true);
    ASSERT_EQ(erased.openStatus(), Acad::eOk);
    EXPECT_EQ(erased->getAnschluss(1)->getConBauteilId(), b) << "the erased side is left as it was";
}

TEST_F(ExaminerTest, TemporaryOccupationIsClearedAndThreeEndsNeverShareOne)
{
    // The three single ends share one point; a faces +X, b and c face -X, so either of them would
    // fit a.
    const AcGePoint3d p(1000, 0, 0);
    const AcDbObjectId a = addEntity(withEnds({{p, AcGeVector3d(1, 0, 0)}}));
    const AcDbObjectId b = addEntity(withEnds({{p, AcGeVector3d(-1, 0, 0)}}));
    const AcDbObjectId c = addEntity(withEnds({{p, AcGeVector3d(-1, 0, 0)}}));
    {
        AcDbObjectPointer<ConnTestPart> part(c, AcDb::kForWrite);
        part->getAnschluss(0)->setTemporaryOccupied();
        part->setChanged();
    }
    join(a, 0, b, 0);
    CorvexDbData::instance(db)->removeAllModifiedObjectIds();
    // c was not moved, so it is entered by hand; after the clearing above it is the one part to be
    // examined.
    CorvexDbData::instance(db)->appendModifiedObjectId(c);
    examine();
    // c fits a's end geometrically, but a is taken: nothing is stolen from b.
    expectJoined(a, 0, b, 0);
    expectFree(c, 0);
}

class ExaminerOpeningTest : public ExaminerTest {
protected:
    void SetUp() override
    {
        ExaminerTest::SetUp();
        if (HasFatalFailure())
            return;
        // A duct from 0 to 1000 with a branch opening at 500 facing +Y; a branch pipe on it.
        auto* duct = straight(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0));
        duct->addEnd(AcGePoint3d(500, 0, 0), AcGeVector3d(0, 1, 0));
        duct->setConnections(2);
        ductId = addEntity(duct);
        branchId = addEntity(straight(AcGePoint3d(500, 0, 0), AcGePoint3d(500, 1000, 0)));
        // The straight part brings ends 0 and 1, so the added opening is end 2; it lies at (500,
        // 0, 0), where the branch has its end 0.
        join(ductId, 2, branchId, 0);
        CorvexDbData::instance(db)->removeAllModifiedObjectIds();
    }

    AcDbObjectId ductId;
    AcDbObjectId branchId;
};

TEST_F(ExaminerOpeningTest, BranchOpeningSlidesAlongTheDuctAxis)
{
    // The branch now starts at 600, still between the duct's ends at 0 and 1000, so the opening
    // can follow and nothing has to be released.
    move(branchId, AcGeVector3d(100, 0, 0));
    examine();
    EXPECT_TRUE(released.isEmpty());
    EXPECT_TRUE(positionOf(ductId, 2).isEqualTo(AcGePoint3d(600, 0, 0)));
    expectJoined(ductId, 2, branchId, 0);
}

TEST_F(ExaminerOpeningTest, BranchBeyondTheDuctIsReleased)
{
    // 500 + 800 = 1300 lies past the duct's end at 1000, so the opening cannot follow and stays at
    // 500.
    move(branchId, AcGeVector3d(800, 0, 0));
    examine();
    EXPECT_EQ(count(released, branchId), 1);
    expectFree(branchId, 0);
    expectFree(ductId, 2);
    EXPECT_TRUE(positionOf(ductId, 2).isEqualTo(AcGePoint3d(500, 0, 0)));
}

TEST_F(ExaminerOpeningTest, PartnerThatMayNotBeWrittenIsNeverMoved)
{
    // Table of refusals: a locked layer, a locked document and any other failure.
    for (const Acad::ErrorStatus refusal : {Acad::eOnLockedLayer, Acad::eHadMultipleReaders, Acad::eWasNotifying}) {
        SCOPED_TRACE(static_cast<int>(refusal));
        {
            AcDbObjectPointer<ConnTestPart> duct(ductId, AcDb::kForWrite);
            duct->refuseUpgrades(refusal);
        }
        // The branch itself can be written, but its partner cannot: the opening stays at 500 and
        // the two remain joined although the branch is now at 600.
        move(branchId, AcGeVector3d(100, 0, 0));
        examine();
        EXPECT_TRUE(positionOf(ductId, 2).isEqualTo(AcGePoint3d(500, 0, 0)));
        expectJoined(ductId, 2, branchId, 0);
        // Moving back and emptying the list gives the next refusal the same starting position.
        move(branchId, AcGeVector3d(-100, 0, 0));
        CorvexDbData::instance(db)->removeAllModifiedObjectIds();
    }
}

TEST_F(ExaminerTest, MovedPartThatCannotBeWrittenKeepsBothSides)
{
    const AcDbObjectId a = addEntity(straight(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0)));
    const AcDbObjectId b = addEntity(straight(AcGePoint3d(1000, 0, 0), AcGePoint3d(2000, 0, 0)));
    join(a, 1, b, 0);
    // The move comes before the refusal, so the part is already 500 away from b when the examiner
    // finds that it cannot write it.
    move(a, AcGeVector3d(0, 500, 0));
    {
        AcDbObjectPointer<ConnTestPart> part(a, AcDb::kForWrite);
        part->refuseUpgrades(Acad::eOnLockedLayer);
    }
    examine();
    EXPECT_TRUE(released.isEmpty());
    expectJoined(a, 1, b, 0);
}

TEST_F(ExaminerOpeningTest, BranchThatCannotBeWrittenKeepsTheOpeningWhereItWas)
{
    // Beyond the duct (released without a slide), and sideways (slid, then no longer fitting).
    for (const AcGeVector3d& offset : {AcGeVector3d(800, 0, 0), AcGeVector3d(100, 50, 0)}) {
        SCOPED_TRACE(offset.x);
        move(branchId, offset);
        {
            AcDbObjectPointer<ConnTestPart> branch(branchId, AcDb::kForWrite);
            branch->refuseUpgrades(Acad::eOnLockedLayer);
        }
        examine();
        EXPECT_TRUE(released.isEmpty());
        expectJoined(ductId, 2, branchId, 0);
        // With (100, 50, 0) the opening could slide to (600, 0, 0), yet the branch starts at (600,
        // 50, 0). As the branch cannot be released, the opening has to be back at 500 in the end.
        EXPECT_TRUE(positionOf(ductId, 2).isEqualTo(AcGePoint3d(500, 0, 0)));
        {
            // The refusal is lifted before the part is moved back for the next offset.
            AcDbObjectPointer<ConnTestPart> branch(branchId, AcDb::kForWrite);
            branch->refuseUpgrades(Acad::eOk);
        }
        move(branchId, -offset);
        CorvexDbData::instance(db)->removeAllModifiedObjectIds();
    }
}

TEST_F(ExaminerOpeningTest, BranchMovedSidewaysIsReleasedAfterTheSlide)
{
    // A slide along the duct's axis covers the 100 in X but not the 50 in Y, so the ends still do
    // not meet and the connection is undone.
    move(branchId, AcGeVector3d(100, 50, 0));
    examine();
    EXPECT_EQ(count(released, branchId), 1);
    expectFree(branchId, 0);
    expectFree(ductId, 2);
}
