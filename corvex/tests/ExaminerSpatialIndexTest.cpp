// The index of connection ends behind the examiner's partner search: it reaches as far as the
// fit test accepts (the two distance tolerances and the point tolerance) and hands out
// candidates in the order the search visits them.
#include "ConnectedTestFixture.h"

#include "corvex/framework/CorvexDbData.h"
#include "corvex/framework/ModifiedConstructionComponentsExaminer.h"
#include "corvex/framework/QenAnschlussSpatialIndex.h"

#include <cfloat>
#include <vector>

namespace {

AcDbObjectId fakeId(int n) { return AcDbObjectId().setFromOldId(16 * n); }

std::vector<std::pair<int, int>> orderOf(const std::vector<const QenAnschlussSpatialIndex::Entry*>& found)
{
    std::vector<std::pair<int, int>> order;
    for (const auto* entry : found)
        order.emplace_back(entry->order, entry->index);
    return order;
}

}  // namespace

TEST(ExaminerSpatialIndex, ReachWidensByBothTolerances)
{
    QenAnschlussSpatialIndex index(1.0);
    index.insert(fakeId(1), 0, 0, AcGePoint3d(0, 0, 0), 0.0);
    index.insert(fakeId(2), 1, 0, AcGePoint3d(1000, 0, 0), 50.0);
    index.insert(fakeId(3), 2, 0, AcGePoint3d(5000, 0, 0), -30.0);
    std::vector<const QenAnschlussSpatialIndex::Entry*> found;

    struct Case {
        AcGePoint3d at;
        double tolerance;
        std::size_t expected;
    };
    const Case cases[] = {
        {AcGePoint3d(1.5, 0, 0), 0.0, 1},      // within the point tolerance
        {AcGePoint3d(10, 0, 0), 0.0, 0},       // beyond it
        {AcGePoint3d(10, 0, 0), 8.5, 1},       // the query's own tolerance reaches
        {AcGePoint3d(1071, 0, 0), 20.0, 1},    // 50 + 20 and the point tolerance
        {AcGePoint3d(1075, 0, 0), 20.0, 0},
        {AcGePoint3d(1075, 0, 0), 0.0, 0},
        {AcGePoint3d(5000, 60, 0), 30.0, 1},   // a negative tolerance reaches as far
        {AcGePoint3d(5000, 65, 0), 30.0, 0},
    };
    for (const Case& c : cases) {
        index.query(c.at, c.tolerance, found);
        EXPECT_EQ(found.size(), c.expected) << c.at.x << "," << c.at.y << " tolerance " << c.tolerance;
    }
}

TEST(ExaminerSpatialIndex, CandidatesComeInObjectOrderThenByIndexAndFollowMoves)
{
    QenAnschlussSpatialIndex index(1.0);
    index.insert(fakeId(5), 2, 1, AcGePoint3d(0, 0, 0), 0.0);
    index.insert(fakeId(5), 2, 0, AcGePoint3d(0.5, 0, 0), 0.0);
    index.insert(fakeId(4), 0, 3, AcGePoint3d(0, 0.5, 0), 0.0);
    index.insert(fakeId(6), 1, 0, AcGePoint3d(0, 0, 0.5), 0.0);
    index.insert(fakeId(7), 3, 0, AcGePoint3d(DBL_MAX, DBL_MAX, DBL_MAX), 0.0);
    std::vector<const QenAnschlussSpatialIndex::Entry*> found;
    index.query(AcGePoint3d(0, 0, 0), 0.0, found);
    // An end no cell can hold is offered to every query.
    EXPECT_EQ(orderOf(found), (std::vector<std::pair<int, int>>{{0, 3}, {1, 0}, {2, 0}, {2, 1}, {3, 0}}));

    index.move(fakeId(6), 0, AcGePoint3d(0, 0, 0.5), AcGePoint3d(100, 0, 0));
    index.query(AcGePoint3d(0, 0, 0), 0.0, found);
    EXPECT_EQ(found.size(), 4u);
    index.query(AcGePoint3d(100, 0, 0), 0.0, found);
    EXPECT_EQ(orderOf(found), (std::vector<std::pair<int, int>>{{1, 0}, {3, 0}}));

    // A larger tolerance arriving later still reaches.
    index.insert(fakeId(8), 4, 0, AcGePoint3d(1000, 0, 0), 400.0);
    index.query(AcGePoint3d(1399, 0, 0), 0.0, found);
    EXPECT_EQ(orderOf(found), (std::vector<std::pair<int, int>>{{3, 0}, {4, 0}}));
}

TEST_F(ConnectedTest, ExaminerJoinsEndsApartWithinTheirDistanceTolerances)
{
    // a's end 1 stops 40 short of b's end 0; tolerances 25 and 20 accept that distance.
    auto* first = straight(AcGePoint3d(0, 0, 0), AcGePoint3d(960, 0, 0));
    first->getAnschluss(1)->setConnectionDistanceTolerance(25.0);
    auto* second = straight(AcGePoint3d(1000, 0, 0), AcGePoint3d(2000, 0, 0));
    second->getAnschluss(0)->setConnectionDistanceTolerance(20.0);
    const AcDbObjectId a = addEntity(first);
    const AcDbObjectId b = addEntity(second);
    CorvexDbData::instance(db)->removeAllModifiedObjectIds();
    CorvexDbData::instance(db)->appendModifiedObjectId(a);
    AcDbObjectIdArray components;
    AcDbObjectIdArray released;
    {
        ModifiedConstructionComponentsExaminer examiner(db);
        examiner.examineModifiedConstructionComponents(components, released);
    }
    expectJoined(a, 1, b, 0);
}

TEST_F(ConnectedTest, AxisPointQuestionEndsInARingOfStraightParts)
{
    std::vector<AcDbObjectId> ring;
    for (int i = 0; i < 3; ++i)
        ring.push_back(addEntity(straight(AcGePoint3d(1000.0 * i, 0, 0), AcGePoint3d(1000.0 * (i + 1), 0, 0))));
    join(ring[0], 1, ring[1], 0);
    join(ring[1], 1, ring[2], 0);
    join(ring[2], 1, ring[0], 0);
    AcDbObjectPointer<ConnTestPart> part(ring[0], AcDb::kForRead);
    const AcGePoint3d p = part->nextAxisPointToAnschluss(1);
    EXPECT_FALSE(qenDbConnectedObject::isUndefined(p));
    EXPECT_NEAR(p.y, 0.0, 1e-9);
}
