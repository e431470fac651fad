// Walking chains of connected parts through the partners of their connection ends.
#include "ConnectedTestFixture.h"

#include "corvex/framework/ConnectedLinksTraversal.h"

#include <vector>

using ConnectedLinksTraversal::kUndefined;

namespace {

// One call of the visitor. The defaulted comparison lets a whole walk be compared as a vector,
// order included.
struct Visit {
    AcDbObjectId id;
    int index;
    bool operator==(const Visit&) const = default;
};

}  // namespace

class TraversalTest : public ConnectedTest {
protected:
    // Three straight parts in a row, joined end 1 to end 0.
    void buildChain()
    {
        // Part i runs from 1000 * i to 1000 * (i + 1), so end 1 of each part lies on end 0 of the
        // next.
        for (int i = 0; i < 3; ++i)
            chain.push_back(addEntity(straight(AcGePoint3d(1000.0 * i, 0, 0), AcGePoint3d(1000.0 * (i + 1), 0, 0))));
        join(chain[0], 1, chain[1], 0);
        join(chain[1], 1, chain[2], 0);
    }

    // Returning false tells the walk to go on. It stores the id and not the pointer, as the object
    // may be closed after the call.
    ConnectedLinksTraversal::Visitor recorder()
    {
        return [this](qenDbConnectedObject* object, int index) {
            visits.push_back({object->objectId(), index});
            return false;
        };
    }

    std::vector<AcDbObjectId> chain;
    std::vector<Visit> visits;
};

TEST_F(TraversalTest, ChainReportsTheLastPartAndItsEntry)
{
    buildChain();
    const ConnectedLinksTraversal::Result result = ConnectedLinksTraversal::traversePath(chain[0], 1, recorder());
    // The index reported is the end by which the walk leaves a part; the last part is reported
    // too, although nothing follows it.
    EXPECT_EQ(visits, (std::vector<Visit>{{chain[0], 1}, {chain[1], 1}, {chain[2], 1}}));
    EXPECT_EQ(result.objectId, chain[2]);
    EXPECT_EQ(result.entryIndex, 0);
    EXPECT_EQ(result.exitIndex, 1);
    // The number of ends of the last part, not of the joints passed: the tee below gives 3.
    EXPECT_EQ(result.connectionCount, 2);
}

TEST_F(TraversalTest, TeeEndsTheWalkWithItsCount)
{
    const AcDbObjectId tee = addEntity(withEnds({{AcGePoint3d(0, 0, 0), AcGeVector3d(-1, 0, 0)},
                                                 {AcGePoint3d(200, 0, 0), AcGeVector3d(1, 0, 0)},
                                                 {AcGePoint3d(100, 100, 0), AcGeVector3d(0, 1, 0)}}));
    const AcDbObjectId next = addEntity(straight(AcGePoint3d(200, 0, 0), AcGePoint3d(1200, 0, 0)));
    join(tee, 1, next, 0);
    const auto result = ConnectedLinksTraversal::traversePath(tee, 1, recorder());
    // A tee offers no single way on, so the part joined to its end 1 is not visited.
    EXPECT_EQ(visits.size(), 1u);
    EXPECT_EQ(result.objectId, tee);
    EXPECT_EQ(result.connectionCount, 3);
    EXPECT_EQ(result.entryIndex, kUndefined);
}

TEST_F(TraversalTest, RingStopsAtTheStart)
{
    buildChain();
    // Closes the chain to a ring. Without a stop at the start the walk would go round for ever.
    join(chain[2], 1, chain[0], 0);
    ConnectedLinksTraversal::traversePathGeneral(chain[0], 1, recorder());
    EXPECT_EQ(visits.size(), 3u);
}

TEST_F(TraversalTest, NoStartOrAStoppingVisitorEndsAtOnce)
{
    buildChain();
    const auto none = ConnectedLinksTraversal::traversePath(AcDbObjectId::kNull, 1, recorder());
    EXPECT_TRUE(none.objectId.isNull());
    EXPECT_EQ(none.exitIndex, kUndefined);
    EXPECT_EQ(none.entryIndex, kUndefined);
    EXPECT_EQ(none.connectionCount, kUndefined);
    ConnectedLinksTraversal::traversePath(chain[0], kUndefined, recorder());
    // A straight part has two ends, so index 5 names none of them and the visitor is not called.
    ConnectedLinksTraversal::traversePath(chain[0], 5, recorder());
    EXPECT_TRUE(visits.empty());

    // Stopping at the first part: the partner is not opened, so holding it open for write
    // does not matter.
    AcDbObjectPointer<ConnTestPart> held(chain[1], AcDb::kForWrite);
    const auto first = ConnectedLinksTraversal::traversePath(chain[0], 1, [](qenDbConnectedObject*, int) { return true; });
    EXPECT_EQ(first.objectId, chain[0]);
    EXPECT_EQ(first.exitIndex, 1);
}
