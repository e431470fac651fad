// The side profile of bends, angles and transition bends: the mitred outline of an angle, the arcs
// of a transition bend with the centres it stores, the polyline at the bottom face of the part,
// the types that have none, and the body builder's current part.
#include "DuctGeometryTestSupport.h"

#include "dravik/bodies/qenDbDuctBodyUtils.h"
#include "dravik/duct/qenBogenProfil.h"

#include <acad/AcDbPolyline.h>

#include <cmath>
#include <numbers>

namespace {

const AcGePoint3d kS(100.0, 50.0, 10.0);
const AcGeVector3d kD(1.0, 0.0, 0.0);
const AcGeVector3d kU(0.0, 1.0, 0.0);

AcGePoint3d at(double x, double y) { return AcGePoint3d(x, y, 10.0); }

}  // namespace

class BendProfileTest : public DuctGeometryTest {
protected:
    void TearDown() override
    {
        qenDbDuctBodyUtils::s_duct = nullptr;
        qenDbDuctBodyUtils::s_segments = 0;
        DuctGeometryTest::TearDown();
    }

    // A rectangular bend of the type, 200 high, inner radius 100, placed at kS along kD without
    // record, made the body builder's current part.
    std::unique_ptr<qenDbDuct> currentBend(int typ, double angle, double inletWidth, double outletWidth,
                                           int segments = 16)
    {
        auto duct = bareDuct(typ, 2);
        for (auto [p, v] : {std::pair{1, 200.0}, std::pair{2, inletWidth}, std::pair{4, outletWidth},
                            std::pair{11, 100.0}, std::pair{15, angle}})
            duct->setParameterDouble(p, v);
        AcDbObjectId none;
        EXPECT_EQ(duct->setDataWithStartPoint(none, kS, kD, kU), 1);
        qenDbDuctBodyUtils::s_duct = duct.get();
        qenDbDuctBodyUtils::s_segments = segments;
        return duct;
    }

    static void expectPoints(const AcGePoint3dArray& actual, std::initializer_list<AcGePoint3d> expected)
    {
        ASSERT_EQ(actual.length(), static_cast<int>(expected.size()));
        int i = 0;
        for (const AcGePoint3d& p : expected)
            EXPECT_POINT_NEAR(actual[i++], p, 1e-9) << "point " << i - 1;
    }
};

TEST_F(BendProfileTest, AngleOutlineRunsRoundBothMitreCorners)
{
    // Inlet at (100, 50) across U, outlet at (400, -250) across -D.
    auto angle = currentBend(7, 90.0, 400.0, 400.0);
    AcGePoint3dArray points;
    ASSERT_TRUE(getBogenProfilPoints(nullptr, points, 0.0));
    expectPoints(points, {at(100, -150), at(100, 250), at(600, 250), at(600, -250), at(200, -250), at(200, -150)});

    // Widened by the offset on each side.
    ASSERT_TRUE(getBogenProfilPoints(nullptr, points, 10.0));
    expectPoints(points, {at(100, -160), at(100, 260), at(610, 260), at(610, -250), at(190, -250), at(190, -160)});

    // The polyline lies at the bottom face (half the height against the Y axis (0, 0, -1)), in
    // list order, closed, its normal along the Y axis for the extrusion.
    AcDbPolyline polyline;
    ASSERT_TRUE(createBogenProfilPolyline(nullptr, &polyline, 0.0));
    ASSERT_TRUE(getBogenProfilPoints(nullptr, points, 0.0));
    ASSERT_EQ(polyline.numVerts(), 6u);
    EXPECT_TRUE(polyline.isClosed());
    EXPECT_TRUE(polyline.normal().isParallelTo(AcGeVector3d::kZAxis));
    for (unsigned int i = 0; i < polyline.numVerts(); ++i) {
        AcGePoint3d vertex;
        ASSERT_EQ(polyline.getPointAt(i, vertex), Acad::eOk);
        EXPECT_POINT_NEAR(vertex, points[static_cast<int>(i)] + AcGeVector3d(0.0, 0.0, 100.0), 1e-9) << i;
        double bulge = 1.0;
        polyline.getBulgeAt(i, bulge);
        EXPECT_EQ(bulge, 0.0);
    }
}

TEST_F(BendProfileTest, TransitionBendSweepsBothSidesAboutTheirOwnCentres)
{
    // 400 to 300 at 90 degrees: legs 250 and 300, so the outlet sits at (350, -250) across -D.
    auto bend = currentBend(6, 90.0, 400.0, 300.0);
    AcGePoint3dArray points;
    ASSERT_TRUE(getBogenProfilPoints(nullptr, points, 0.0));
    // n = 4: three turned points on each side, twelve in all.
    ASSERT_EQ(points.length(), 12);
    const AcGePoint3d inner = at(100, -250);
    const AcGePoint3d outer = at(100, -150);
    EXPECT_POINT_NEAR(bend->arcCenter(), inner, 1e-9);
    EXPECT_POINT_NEAR(bend->arcCenter2(), outer, 1e-9);
    EXPECT_POINT_NEAR(points[0], at(100, -150), 1e-9);
    EXPECT_POINT_NEAR(points[1], at(100, -150), 1e-9);
    const double step = std::numbers::pi / 8.0;
    for (int i = 1; i <= 3; ++i) {
        EXPECT_POINT_NEAR(points[1 + i], inner + AcGeVector3d(std::sin(i * step), std::cos(i * step), 0.0) * 100.0,
                          1e-9);
        EXPECT_POINT_NEAR(points[10 - i],
                          outer + AcGeVector3d(std::sin(i * step), std::cos(i * step), 0.0) * 400.0, 1e-9);
    }
    EXPECT_POINT_NEAR(points[5], at(200, -250), 1e-9);
    EXPECT_POINT_NEAR(points[6], at(500, -250), 1e-9);
    EXPECT_POINT_NEAR(points[10], at(100, 250), 1e-9);
    EXPECT_POINT_NEAR(points[11], at(100, 250), 1e-9);

    // Too small an angle for one segment: the straight end points only.
    auto shallow = currentBend(6, 10.0, 400.0, 300.0);
    ASSERT_TRUE(getBogenProfilPoints(nullptr, points, 0.0));
    EXPECT_EQ(points.length(), 6);
}

TEST_F(BendProfileTest, PartsWithoutASideProfile)
{
    AcDbObjectId none;
    for (int typ : {4, 15, 16, 17, 20}) {
        auto duct = bareDuct(typ, 2);
        qenDbDuctBodyUtils::s_duct = duct.get();
        AcDbPolyline polyline;
        EXPECT_FALSE(createBogenProfilPolyline(nullptr, &polyline, 0.0)) << typ;
        EXPECT_EQ(polyline.numVerts(), 0u) << typ;
        EXPECT_FALSE(polyline.isClosed()) << typ;
    }
    // A symmetric bend has no outline points: an empty closed polyline.
    auto bend = currentBend(5, 90.0, 400.0, 400.0);
    AcDbPolyline empty;
    EXPECT_TRUE(createBogenProfilPolyline(nullptr, &empty, 0.0));
    EXPECT_EQ(empty.numVerts(), 0u);
    EXPECT_TRUE(empty.isClosed());
    AcGePoint3dArray points;
    points.append(kS);
    EXPECT_TRUE(getBogenProfilPoints(nullptr, points, 0.0));
    EXPECT_EQ(points.length(), 0);

    // Without its outlet, or without a current part, there is nothing to outline.
    auto lone = bareDuct(7, 1);
    qenDbDuctBodyUtils::s_duct = lone.get();
    AcDbPolyline polyline;
    EXPECT_FALSE(createBogenProfilPolyline(nullptr, &polyline, 0.0));
    EXPECT_FALSE(getBogenProfilPoints(nullptr, points, 0.0));
    qenDbDuctBodyUtils::s_duct = nullptr;
    EXPECT_FALSE(createBogenProfilPolyline(nullptr, &polyline, 0.0));
    EXPECT_EQ(polyline.numVerts(), 0u);
}

TEST_F(BendProfileTest, APartThatGoesAwayIsNoLongerTheCurrentPart)
{
    auto other = bareDuct(7, 2);
    {
        auto bend = currentBend(7, 90.0, 400.0, 400.0);
        qenDbDuctBodyUtils::s_duct = other.get();
    }
    EXPECT_EQ(qenDbDuctBodyUtils::s_duct, other.get()) << "another part stays current";
    {
        auto bend = currentBend(7, 90.0, 400.0, 400.0);
        EXPECT_EQ(qenDbDuctBodyUtils::s_duct, bend.get());
    }
    EXPECT_EQ(qenDbDuctBodyUtils::s_duct, nullptr);
    AcGePoint3dArray points;
    EXPECT_FALSE(getBogenProfilPoints(nullptr, points, 0.0));
}
