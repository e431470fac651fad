// The connections of the parts a host command moved are re-checked when the command ends.
#include "ConnectedTestFixture.h"

#include "corvex/framework/CorvexDbData.h"
#include "corvex/framework/QenModifiedComponentsReactor.h"

#include <acad/AcEdCommand.h>

// Two straight parts are joined at (1000,0,0), a by its end 1 and b by its end 0. The tests move a
// inside simulated commands and check when the joint is released.
class ExaminerCommandTest : public ConnectedTest {
protected:
    void SetUp() override
    {
        ConnectedTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked before the drawing is used.
        if (HasFatalFailure())
            return;
        QenModifiedComponentsReactor::install();
        a = addEntity(straight(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0)));
        b = addEntity(straight(AcGePoint3d(1000, 0, 0), AcGePoint3d(2000, 0, 0)));
        join(a, 1, b, 0);
        // Building and joining the parts may leave ids behind; the tests should see the later
        // moves alone.
        CorvexDbData::instance(db)->removeAllModifiedObjectIds();
    }
    void TearDown() override
    {
        QenModifiedComponentsReactor::remove();
        ConnectedTest::TearDown();
    }

    static void move(const AcDbObjectId& id, const AcGeVector3d& offset)
    {
        // The pointer closes the part on leaving, so the change is complete before the command
        // ends.
        AcDbObjectPointer<ConnTestPart> part(id, AcDb::kForWrite);
        ASSERT_EQ(part.openStatus(), Acad::eOk);
        ASSERT_EQ(part->transformBy(AcGeMatrix3d::translation(offset)), Acad::eOk);
    }

    static bool modifiedIsEmpty(AcDbDatabase* of)
    {
        AcDbObjectIdArray* ids = nullptr;
        CorvexDbData::instance(of)->modifiedIds(ids);
        return ids->isEmpty();
    }

    AcDbObjectId a;
    AcDbObjectId b;
};

TEST_F(ExaminerCommandTest, MovedPartIsReleasedWhenTheOutermostCommandEnds)
{
    ASSERT_EQ(qenacad::beginCommand(L"MOVE", doc), Acad::eOk);
    move(a, AcGeVector3d(0, 300, 0));
    // A transparent command ending inside does not examine yet.
    ASSERT_EQ(qenacad::beginCommand(L"'ZOOM", doc), Acad::eOk);
    ASSERT_EQ(qenacad::endCommand(doc), Acad::eOk);
    expectJoined(a, 1, b, 0);
    ASSERT_EQ(qenacad::endCommand(doc), Acad::eOk);
    expectFree(a, 1);
    expectFree(b, 0);
    EXPECT_TRUE(modifiedIsEmpty(db));
}

TEST_F(ExaminerCommandTest, OutsideCommandModulesExamineTheirOwnChanges)
{
    // While this mark is set, the end of a command leaves the joint and the recorded ids alone.
    CorvexDbData::instance(db)->setCommandStarted();
    ASSERT_EQ(qenacad::beginCommand(L"MOVE", doc), Acad::eOk);
    move(a, AcGeVector3d(0, 300, 0));
    ASSERT_EQ(qenacad::endCommand(doc), Acad::eOk);
    expectJoined(a, 1, b, 0);
    EXPECT_FALSE(modifiedIsEmpty(db));
    CorvexDbData::instance(db)->setCommandEnded();

    // Cancelled commands keep what they did: their parts are examined too.
    ASSERT_EQ(qenacad::beginCommand(L"STRETCH", doc), Acad::eOk);
    // STRETCH itself moves nothing. The ids left from MOVE are examined now that the mark is gone.
    ASSERT_EQ(qenacad::cancelCommand(doc), Acad::eOk);
    expectFree(a, 1);
    expectFree(b, 0);
}
