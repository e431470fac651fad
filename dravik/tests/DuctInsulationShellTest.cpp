// The insulation shell's points: the body's vertices pushed outward ring by ring, in the body's
// order, for straight ducts, bends, tees with their quarter sweeps or saddle rings and flexible
// ducts (whose pass leaves the body's lists as they were).
#include "DuctBodyTestSupport.h"

#include <cmath>

namespace {

const AcGePoint3d kS(100.0, 50.0, 10.0);
const AcGeVector3d kD(1.0, 0.0, 0.0);
const AcGeVector3d kU(0.0, 1.0, 0.0);

// The part of q - p along d is taken away and the length of the rest is returned; d may have any
// length but zero. For q = (600, 0, 230) about the X axis (0, 0, 230) is left, so 230.
double fromLine(const AcGePoint3d& q, const AcGePoint3d& p, const AcGeVector3d& d)
{
    const AcGeVector3d v = q - p;
    const AcGeVector3d n = d.normal();
    return (v - n * v.dotProduct(n)).length();
}

// Over a full ring of evenly spaced points opposite ones cancel, so the mean is the ring's centre.
// count divides the sum and must not be zero.
AcGePoint3d centroid(const AcGePoint3dArray& points, int first, int count)
{
    AcGeVector3d sum;
    for (int i = first; i < first + count; ++i)
        sum += points[i].asVector();
    return AcGePoint3d::kOrigin + sum / count;
}

}  // namespace

class DuctInsulationShellTest : public DuctBodyTest {
protected:
    void SetUp() override
    {
        DuctBodyTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function; without this check
        // the set-up would go on with an unready fixture.
        if (HasFatalFailure())
            return;
        // The tests below index the lists in rings of 16, as in 7 * 16 or 48 + 16; another count
        // shifts those offsets.
        setSegmentsPerCircle(16);
    }

    // The body drawn, then its insulation points at t; the part stays open for read.
    void insulate(const AcDbObjectId& id, double t)
    {
        // The shell grows from the vertices the body pass leaves in the static lists, so the body
        // is drawn first. A failed ASSERT here leaves only this helper, and the calling test runs
        // on.
        ASSERT_TRUE(drawBody(id));
        duct = std::make_unique<AcDbObjectPointer<qenDbDuct>>(id, AcDb::kForRead);
        ASSERT_EQ(duct->openStatus(), Acad::eOk);
        // A plain pointer into the opened part, valid only while duct holds it.
        qenDbDuctBodyUtils::s_duct = duct->object();
        QenStreamAcad stream(&recording.viewportDraw(), duct->object());
        QenDispRepTData data;
        ASSERT_TRUE(body.buildIsoShellPoints(stream, data, t));
    }

    void TearDown() override
    {
        // The open part belongs to the test's drawing, so it is let go before the base teardown
        // runs.
        duct.reset();
        DuctBodyTest::TearDown();
    }

    static const AcGePoint3dArray& iso() { return qenDbDuctBodyUtils::s_isoVertices; }
    static const AcGePoint3dArray& vertices() { return qenDbDuctBodyUtils::s_vertices; }

    qenDbDuctBodyDispRep body;
    std::unique_ptr<AcDbObjectPointer<qenDbDuct>> duct;
};

TEST_F(DuctInsulationShellTest, StraightRectangularDuctMovesEveryCornerAlongBothSectionAxes)
{
    const AcDbObjectId id = addToModelSpace(straightDuct(1, 1000.0, KanalflanschRechteckig, 400.0, 200.0).release());
    insulate(id, 25.0);
    ASSERT_EQ(iso().length(), vertices().length()) << "the body's order: its face list draws the shell";
    ASSERT_EQ(iso().length(), 8);
    AcDbExtents grown;
    for (int k = 0; k < 8; ++k) {
        // Vertices 0 to 3 belong to connection 0 and 4 to 7 to connection 1.
        const qenDbDuctAnschluss& end = *(*duct)->getKanalAnschluss(k / 4);
        const AcGeVector3d move = iso()[k] - vertices()[k];
        EXPECT_NEAR(std::fabs(move.dotProduct(end.getXVec().normal())), 25.0, 1e-9) << k;
        EXPECT_NEAR(std::fabs(move.dotProduct(end.getYVec().normal())), 25.0, 1e-9) << k;
        EXPECT_NEAR(move.dotProduct(end.getNormal().normal()), 0.0, 1e-9) << k;
        // The checks above drop the sign. A corner at (200, 100) moved by (25, 25) gives 7500;
        // moved inward it gives -7500.
        EXPECT_GT(move.dotProduct(vertices()[k] - end.getPosition()), 0.0) << "outward";
        grown.addPoint(iso()[k]);
    }
    // The body's extents grown by 25 across the axis, not along it.
    EXPECT_NEAR(grown.minPoint().x, 0.0, 1e-9);
    EXPECT_NEAR(grown.maxPoint().x, 1000.0, 1e-9);
    EXPECT_NEAR(grown.maxPoint().y - grown.minPoint().y, 450.0, 1e-9);
    EXPECT_NEAR(grown.maxPoint().z - grown.minPoint().z, 250.0, 1e-9);
}

TEST_F(DuctInsulationShellTest, RoundBendGrowsItsEndAndIntermediateRings)
{
    insulate(roundBend(), 40.0);
    ASSERT_EQ(iso().length(), 7 * 16) << "four end rings and three intermediate ones";
    for (int ring = 0; ring < 7; ++ring) {
        // The centre comes from the body's ring, so a shell ring of the right radius about a
        // shifted centre fails too. The 140 is the ring's radius of 100 plus 40.
        const AcGePoint3d centre = centroid(vertices(), ring * 16, 16);
        for (int k = ring * 16; k < ring * 16 + 16; ++k)
            EXPECT_NEAR(iso()[k].distanceTo(centre), 140.0, 1e-6) << ring;
    }
}

TEST_F(DuctInsulationShellTest, ATeeSweepWhoseRadiusEqualsTheThicknessKeepsATenthOfAMillimetre)
{
    auto tee = bareDuct(17, 3);
    for (auto [p, v] : {std::pair{0, 1000.0}, std::pair{1, 200.0}, std::pair{2, 400.0}, std::pair{4, 400.0},
                        std::pair{8, 300.0}, std::pair{9, 150.0}, std::pair{10, 350.0}, std::pair{11, 100.0},
                        std::pair{12, 120.0}})
        tee->setParameterDouble(p, v);
    AcDbObjectId none;
    ASSERT_EQ(tee->setDataWithStartPoint(none, kS, kD, kU), 1);
    insulate(addToModelSpace(tee.release()), 100.0);
    // Three ends of four corners, then two sweeps of eight points each: 12 to 19 and 20 to 27.
    ASSERT_EQ(iso().length(), 12 + 16);
    const AcGeVector3d n = (*duct)->normal().normal();
    for (int k = 12; k < 28; ++k) {
        const AcGeVector3d move = iso()[k] - vertices()[k];
        EXPECT_NEAR(std::fabs(move.dotProduct(n)), 100.0, 1e-9) << k;
        // What is left of the move without its part along the normal. The sweep of radius 100
        // would shrink to nothing under a thickness of 100, so its move stops at 99.9; the one of
        // 120 has room for the full 100.
        const double across = (move - n * move.dotProduct(n)).length();
        EXPECT_NEAR(across, k < 20 ? 99.9 : 100.0, 1e-9) << "sweep " << (k < 20 ? 1 : 2);
    }
}

TEST_F(DuctInsulationShellTest, RoundTeeSaddleRingFollowsTheBranchOrTheRunReduction)
{
    struct Case {
        double d1, branch, run26;
        int saddle;
    };
    // Three end rings of 16 put the saddle at 48. The second case has a reduction ring before it,
    // which moves the saddle to 64.
    for (const Case c : {Case{400.0, 400.0, 0.0, 48}, Case{300.0, 200.0, 250.0, 64}}) {
        auto tee = bareDuct(109, 3, KanalflanschRund, 400.0);
        place(tee->getKanalAnschluss(0), AcGePoint3d(0, 0, 0), -AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
        place(tee->getKanalAnschluss(1), AcGePoint3d(1000, 0, 0), AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
        tee->setAnschlussDurchmesser(c.d1, c.d1, 1);
        qenDbDuctAnschluss* branch = tee->getKanalAnschluss(2);
        branch->setBreite(c.branch);
        branch->setDn(c.branch);
        place(branch, AcGePoint3d(500, 500, 0), -AcGeVector3d::kXAxis, AcGeVector3d::kZAxis);
        tee->setParameterDouble(26, c.run26);
        tee->updateGeometry();
        insulate(addToModelSpace(tee.release()), 30.0);
        ASSERT_EQ(iso().length(), c.saddle + 16);
        // The saddle ring grows with the branch in place: each point 30 away from its position.
        const AcGePoint3d branchAt(500, 500, 0);
        // The direction runs from the branch's end point, not from its axis, so a point also moves
        // along the branch: (600, 200, 0) lies (100, -300, 0) from it and goes to about (609.5,
        // 171.5, 0).
        for (int k = c.saddle; k < c.saddle + 16; ++k)
            EXPECT_POINT_NEAR(iso()[k], vertices()[k] + (vertices()[k] - branchAt).normal() * 30.0, 1e-9) << k;
        if (c.saddle == 64) {
            for (int k = 48; k < 64; ++k)
                EXPECT_NEAR(fromLine(iso()[k], AcGePoint3d::kOrigin, AcGeVector3d::kXAxis), 230.0, 1e-6)
                    << "the reduction ring about the run";
        }
        duct.reset();
    }
}

TEST_F(DuctInsulationShellTest, FlexibleDuctShellLeavesTheBodyListsAsTheyWere)
{
    const AcDbObjectId id = addToModelSpace(flexDuct().release());
    ASSERT_TRUE(drawBody(id));
    // Copies, since vertices() returns a reference to the static list, which would otherwise be
    // compared with itself.
    const AcGePoint3dArray bodyVertices = vertices();
    const AcArray<std::int32_t> bodyFaces = qenDbDuctBodyUtils::s_faceList;
    const AcArray<std::uint8_t> bodyEdges = qenDbDuctBodyUtils::s_edgeVisibility;
    insulate(id, 50.0);
    EXPECT_TRUE(vertices() == bodyVertices);
    EXPECT_TRUE(qenDbDuctBodyUtils::s_faceList == bodyFaces);
    EXPECT_TRUE(qenDbDuctBodyUtils::s_edgeVisibility == bodyEdges);
    // The flag is static, so left set it would still be there at the next part's draw.
    EXPECT_FALSE(qenDbDuctBodyUtils::s_isoPass);
    ASSERT_EQ(iso().length(), bodyVertices.length());
    EXPECT_FALSE(qenDbDuctBodyUtils::s_isoFaces.isEmpty());
    // The first ring about connection 0: radius 100 + 50.
    for (int k = 0; k < 16; ++k)
        EXPECT_NEAR(iso()[k].distanceTo(centroid(bodyVertices, 0, 16)), 150.0, 1e-6);
}
