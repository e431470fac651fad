// Creating branch fittings: branches (rectangular retyping, fallbacks, oval developed length and
// vertical outlets), the axis-point form, double branches, Y-pieces, collars, counterflow
// branches and parts short of their connection slots.
#include "DuctGeometryTestSupport.h"

#include <acad/AcGeMatrix3d.h>

#include <cmath>
#include <numbers>

namespace {

// The start point lies off the origin on three axes, so a result measured from the world origin by
// mistake differs from the expected one. kD and kU are unit vectors at right angles, so a dot
// product with either reads directly as a distance along it.
const AcGePoint3d kS(100.0, 50.0, 10.0);
const AcGeVector3d kD(1.0, 0.0, 0.0);
const AcGeVector3d kU(0.0, 1.0, 0.0);

// Distance of a point from the main axis through kS along kD.
double fromMainAxis(const AcGePoint3d& p)
{
    // Subtracting the projection on kD leaves the part of v across the axis, which holds only
    // because kD has length 1. For p = kS + (400, -350, 0) the projection is 400 and the result
    // 350.
    const AcGeVector3d v = p - kS;
    // A length has no sign, so this says how far off the axis a point lies but not on which side.
    // The double branch test uses dot products with kU for the side.
    return (v - kD * v.dotProduct(kD)).length();
}

}  // namespace

class BranchCreationTest : public DuctGeometryTest {};

// The type is an outcome of the creation, not an input: the first duct goes in as 18 and comes out
// as 17, the second goes the other way. What decides is whether the outlet is shifted against the
// main axis once rounded to whole millimetres.
TEST_F(BranchCreationTest, RectangularBranchTypeFollowsTheOutletOffset)
{
    // Made as 18, ends on one axis: 17.
    AcDbObjectId record =
        catalogRecord(L"KanalAbzweigStandard", L"  R=K1::200:500:500:300:0.7:0:1:2:4:0:800:400:100:90:150\n");
    auto flush = bareDuct(18, 3);
    // A creation call answers 1 when it placed the part. It is asserted because the checks that
    // follow would read unset geometry after a refusal.
    ASSERT_EQ(flush->setDataWithStartPoint(record, kS, kD, kU), 1);
    EXPECT_EQ(flush->getBauteilTyp(), 17);
    // The distances agree with the record: 500 / 2 + 100 = 350 from the main axis to the outlet,
    // and 400 - 300 / 2 = 250 from the start to the near edge of the outlet. The branch position
    // is therefore again P8 / 2 + P10 = 150 + 250 = 400 along kD.
    EXPECT_EQ(flush->getParameterDouble(29), 350.0);
    EXPECT_EQ(flush->getParameterDouble(10), 250.0);
    EXPECT_EQ(flush->getParameterDouble(11), 150.0);
    EXPECT_EQ(flush->getAnschlussBreite(2), 300.0);
    EXPECT_EQ(flush->getParameterDouble(17), 0.0);
    EXPECT_NEAR(fromMainAxis(flush->abzweigpoint()), 350.0, 1e-9);
    EXPECT_NEAR((flush->abzweigpoint() - kS).dotProduct(kD), 400.0, 1e-9);

    // Made as 17, the outlet 0.6 mm off (rounds to 1 mm): 18.
    auto shifted = bareDuct(17, 3);
    // P5 carries the offset that turns the type into 18; P4 equals P2, so the two main ends have
    // the same width and do not cause a shift themselves.
    for (auto [p, v] : {std::pair{0, 1000.0}, std::pair{1, 200.0}, std::pair{2, 400.0}, std::pair{4, 400.0},
                        std::pair{5, 0.6}, std::pair{8, 300.0}})
        shifted->setParameterDouble(p, v);
    // A null record id makes the creation work from the parameters already set on the duct, so
    // these have to be filled in before the call.
    AcDbObjectId none;
    ASSERT_EQ(shifted->setDataWithStartPoint(none, kS, kD, kU), 1);
    EXPECT_EQ(shifted->getBauteilTyp(), 18);

    // Without a record: right angle, P24 = P8 / 2 + P10, the outlet w1 / 2 + P9 off the main axis.
    auto duct = bareDuct(17, 3);
    for (auto [p, v] : {std::pair{0, 1000.0}, std::pair{1, 200.0}, std::pair{2, 400.0}, std::pair{4, 400.0},
                        std::pair{8, 300.0}, std::pair{9, 80.0}, std::pair{10, 350.0}})
        duct->setParameterDouble(p, v);
    // P24 and P25 are not among the values set above; the creation derives them. Here P24 = 300 /
    // 2 + 350 = 500, and the outlet lies 400 / 2 + 80 = 280 off the axis.
    ASSERT_EQ(duct->setDataWithStartPoint(none, kS, kD, kU), 1);
    EXPECT_EQ(duct->getParameterDouble(25), 90.0);
    EXPECT_EQ(duct->getParameterDouble(24), 500.0);
    EXPECT_NEAR(fromMainAxis(duct->abzweigpoint()), 280.0, 1e-9);
    EXPECT_NEAR((duct->abzweigpoint() - kS).dotProduct(kD), 500.0, 1e-9);
    EXPECT_EQ(duct->getBauteilTyp(), 17);
}

// Two sub-types share one fixture duct form: the oblique one follows its angle, the vertical one
// ignores it and uses the side vector instead.
TEST_F(BranchCreationTest, OvalBranchesDevelopTheirLengthAndStandUpWhenVertical)
{
    AcDbObjectId oblique =
        catalogRecord(L"OvalAbzweigStandardV2", L"  R=O1::200:500:500:300:0.8:0:1:1:2:0:900:200:250:45\n");
    auto duct = bareDuct(62, 3, KanalflanschOval);
    ASSERT_EQ(duct->setDataWithStartPoint(oblique, kS, kD, kU), 1);
    EXPECT_NEAR(duct->getParameterDouble(26), 900.0, 1e-9);
    // Measured from getPoint, where the branch leaves the main axis, the outlet vector splits into
    // 250 * cos 45° = 176.8 along kD and as much across it.
    const AcGeVector3d out = duct->abzweigpoint() - duct->getPoint();
    EXPECT_NEAR(out.length(), 250.0, 1e-9);
    EXPECT_NEAR(out.dotProduct(kD), 250.0 * std::cos(std::numbers::pi / 4.0), 1e-9);

    // The vertical sub-type puts the outlet along the side vector whatever the angle.
    AcDbObjectId vertical = catalogRecord(
        L"OvalAbzweig90Vertikal",
        L"  A=200:0.8:1:1:2:0\n  N2 {\n   B=500\n   N3 {\n    C=500\n    R {\n     L=O2:300:900:200:250:0:\n"
        L"    }\n   }\n  }\n");
    auto up = bareDuct(61, 3, KanalflanschOval);
    // The angle is set to 30 before the creation so that a wrong use of it would show: the outlet
    // would then lie 250 * cos 30° = 216.5 along the axis instead of 0.
    up->setParameterDouble(25, 30.0);
    ASSERT_EQ(up->setDataWithStartPoint(vertical, kS, kD, kU), 1);
    // The comparison is on the whole vector, so it fixes direction, sign and the length of 250
    // together.
    EXPECT_TRUE((up->abzweigpoint() - up->getPoint()).isEqualTo(up->seitenVec() * 250.0));
    EXPECT_EQ(up->getKanalAnschluss(2)->getXVec(), kU);
}

// The given point is taken as the branch position rather than the start. The start is found by
// going back 250 against kD, so with kS.x = 100 the duct begins at x = -150.
TEST_F(BranchCreationTest, AxisPointFormPutsTheBranchPositionOnThePoint)
{
    AcDbObjectId record =
        catalogRecord(L"RundAbzweigStandardV2", L"  R=R1::200:0:200:0:160:0:0.6:0:1:1:1:0:600:250:180:90\n");
    auto duct = bareDuct(109, 3, KanalflanschRund, 200.0);
    ASSERT_EQ(duct->setDataWithAxisPointAbzweig(record, kS, kD, kU), 1);
    // These two checks belong together: the first fixes the start relative to kS, the second that
    // getPoint, from which the outlet is measured, is kS itself.
    EXPECT_TRUE((duct->startPoint() + kD * 250.0).isEqualTo(kS));
    EXPECT_TRUE(duct->getPoint().isEqualTo(kS));
    EXPECT_NEAR(fromMainAxis(duct->abzweigpoint()), 180.0, 1e-9);
    EXPECT_EQ(duct->getAnschlussDurchmesser(2), 160.0);
    EXPECT_NEAR(duct->getParameterDouble(26), 500.0, 1e-9);
}

// One record feeds two outlets with different lengths, 180 and 150, and diameters 160 and 125, but
// a single angle of 60°. Different lengths keep the two outlets from being mistaken for one
// another.
TEST_F(BranchCreationTest, DoubleBranchLeavesOnOppositeSidesAtOneAngle)
{
    AcDbObjectId record = catalogRecord(
        L"RundDoppelabzweigStandardV2", L"  R=D1::200:0:200:0:160:0:125:0:0.6:0:1:1:2:2:0:600:250:180:150:60\n");
    auto duct = bareDuct(112, 4, KanalflanschRund, 200.0);
    ASSERT_EQ(duct->setDataWithStartPoint(record, kS, kD, kU), 1);
    // Both outlets are measured from one common centre 250 behind the start, the branch distance
    // given in the record.
    const AcGePoint3d centre = kS + kD * 250.0;
    const AcGeVector3d first = duct->abzweigpoint() - centre;
    const AcGeVector3d second = duct->abzweig2point() - centre;
    EXPECT_NEAR(first.length(), 180.0, 1e-9);
    EXPECT_NEAR(second.length(), 150.0, 1e-9);
    // After normalising, the dot product with kD is the cosine of the angle to the main axis, and
    // cos 60° = 0.5. Both outlets lean forward, since the sign is positive for both.
    EXPECT_NEAR(first.normal().dotProduct(kD), 0.5, 1e-9);
    EXPECT_NEAR(second.normal().dotProduct(kD), 0.5, 1e-9);
    // The product of the two projections on kU is negative only when their signs differ. An outlet
    // lying on the axis would give 0 and fail as well.
    EXPECT_LT(first.dotProduct(kU) * second.dotProduct(kU), 0.0) << "opposite sides";
    EXPECT_EQ(duct->getAnschlussDurchmesser(3), 125.0);
    EXPECT_EQ(duct->getParameterDouble(28), 60.0);

    // Without a record the rectangular double branch leaves at right angles w1 / 2 + P9 off.
    auto rect = bareDuct(20, 4);
    // P8, P9 and P10 give the same sums as for a single branch: 300 / 2 + 350 = 500 along the axis
    // and 400 / 2 + 50 = 250 off it.
    for (auto [p, v] : {std::pair{0, 1000.0}, std::pair{1, 200.0}, std::pair{2, 400.0}, std::pair{4, 400.0},
                        std::pair{5, 300.0}, std::pair{6, 400.0}, std::pair{8, 300.0}, std::pair{9, 50.0},
                        std::pair{10, 350.0}})
        rect->setParameterDouble(p, v);
    AcDbObjectId none;
    ASSERT_EQ(rect->setDataWithStartPoint(none, kS, kD, kU), 1);
    EXPECT_EQ(rect->getParameterDouble(27), 500.0);
    // The signed values fix the sides: the first outlet leaves along -kU and the second along +kU.
    EXPECT_NEAR((rect->abzweigpoint() - kS).dotProduct(kU), -250.0, 1e-9);
    EXPECT_NEAR((rect->abzweig2point() - kS).dotProduct(kU), 250.0, 1e-9);
}

// Covers parts whose free ends do not simply lie on the main axis at the given length: Y-piece
// legs, a shifted collar and saddle collars, whose length depends on the duct below them.
TEST_F(BranchCreationTest, YPiecesAndCollarsPlaceTheirFreeEnds)
{
    AcDbObjectId y = catalogRecord(L"RundHosenstueckV2", L"  R=Y1::200:0:160:0:160:0:0.6:0:1:1:1:500:200:30\n");
    auto round = bareDuct(111, 3, KanalflanschRund, 200.0);
    ASSERT_EQ(round->setDataWithStartPoint(y, kS, kD, kU), 1);
    // The fork lies so far back that legs of 200 at 30° end level with the total length of 500:
    // 500 - cos 30° * 200 = 326.8 from the start.
    const AcGePoint3d centre = kS + kD * (500.0 - std::cos(std::numbers::pi / 6.0) * 200.0);
    for (const AcGePoint3d& leg : {round->getKanalAnschluss(1)->getPosition(), round->abzweigpoint()}) {
        EXPECT_NEAR(leg.distanceTo(centre), 200.0, 1e-9);
        EXPECT_NEAR((leg - centre).normal().dotProduct(kD), std::cos(std::numbers::pi / 6.0), 1e-9);
    }

    // A rectangular collar with P11 = -40 shifts its free end 20 along -U.
    auto collar = bareDuct(4, 2);
    // P0 is the collar length and half of P11 the shift, so the free end comes to (100 + 150, 50 -
    // 20, 10) = (250, 30, 10).
    collar->setParameterDouble(0, 150.0);
    collar->setParameterDouble(11, -40.0);
    AcDbObjectId none;
    ASSERT_EQ(collar->setDataWithStartPoint(none, kS, kD, kU), 1);
    EXPECT_TRUE(collar->getKanalAnschluss(1)->getPosition().isEqualTo(kS + kD * 150.0 - kU * 20.0));

    // A round collar on a duct of 400: on-radius 200 and the extra length of the saddle.
    AcDbObjectId saddle = catalogRecord(L"RundSattelstutzenV2", L"  R=S1::160:0:0.6:0:2:0:100:400:90\n");
    auto roundCollar = bareDuct(102, 2, KanalflanschRund, 100.0);
    ASSERT_EQ(roundCollar->setDataWithStartPoint(saddle, kS, kD, kU), 1);
    EXPECT_EQ(roundCollar->getKanalAnschluss(0)->getOnRadius(), 200.0);
    // The extra length is the height of the arc that the collar, radius 80, cuts from the duct,
    // radius 200: 200 - sqrt(40000 - 6400) = 16.7. The free end therefore lies 116.7 from kS.
    EXPECT_NEAR((roundCollar->getKanalAnschluss(1)->getPosition() - kS).length(),
                100.0 + 200.0 - std::sqrt(200.0 * 200.0 - 80.0 * 80.0), 1e-9);

    // A collar wider than the duct it sits on gets no extra length (never a NaN position).
    AcDbObjectId wide = catalogRecord(L"RundSattelstutzenV2", L"  R=S2::160:0:0.6:0:2:0:100:100:90\n");
    auto wideCollar = bareDuct(102, 2, KanalflanschRund, 100.0);
    // Here the duct radius is 50 against a collar radius of 80, so the root would be taken of 2500
    // - 6400 = -3900. The length stays at the plain 100.
    ASSERT_EQ(wideCollar->setDataWithStartPoint(wide, kS, kD, kU), 1);
    EXPECT_TRUE(wideCollar->getKanalAnschluss(1)->getPosition().isEqualTo(kS + kD * 100.0));
}

// In counterflow the part is placed from its outlet: kS is the branch end, and kD leads from there
// into the main duct.
TEST_F(BranchCreationTest, CounterflowBranchStartsAtItsBranchEnd)
{
    AcDbObjectId record =
        catalogRecord(L"RundAbzweigStandardV2", L"  R=R1::200:0:200:0:160:0:0.6:0:1:1:1:0:600:250:180:90\n");
    auto duct = bareDuct(109, 3, KanalflanschRund, 200.0);
    ASSERT_EQ(duct->setDataWithGegenstromStartPointAbzweig(record, kS, kD, kU), 1);
    EXPECT_TRUE(duct->abzweigpoint().isEqualTo(kS));
    // The centre follows 180 behind the outlet. From there the start is 250 away and the other
    // main end 600 - 250 = 350, so the two distances add up to the length of 600.
    const AcGePoint3d centre = kS + kD * 180.0;
    EXPECT_NEAR(duct->startPoint().distanceTo(centre), 250.0, 1e-9);
    EXPECT_NEAR(duct->getKanalAnschluss(1)->getPosition().distanceTo(centre), 350.0, 1e-9);

    auto placed = bareDuct(109, 3, KanalflanschRund, 200.0);
    ASSERT_EQ(placed->setDataWithGegenstromAxisPointAbzweig(record, kS, kD, kU), 1);
    // The axis-point variant puts the branch position on kS instead of the outlet, as the form for
    // normal flow does.
    EXPECT_TRUE(placed->getPoint().isEqualTo(kS));
}

// A creation form addresses its connections by index, so it has to check their number before it
// writes anything. The test gives each form one connection too few, then the exact number.
TEST_F(BranchCreationTest, EveryFormRefusesAPartShortOfTheSlotsItAddresses)
{
    using Creation = int (qenDbDuct::*)(AcDbObjectId&, const AcGePoint3d&, const AcGeVector3d&, const AcGeVector3d&);
    struct Case {
        // A pointer to member lets one loop call eight different creation methods; they share the
        // signature named by Creation.
        Creation create;
        int typ;
        int slots;
    };
    for (const Case& c : {Case{&qenDbDuct::setDataWithStartPointAbzweig, 17, 3},
                          Case{&qenDbDuct::setDataWithAxisPointAbzweig, 17, 3},
                          Case{&qenDbDuct::setDataWithStartPointDoppelabzweig, 20, 4},
                          Case{&qenDbDuct::setDataWithAxisPointDoppelabzweig, 20, 4},
                          Case{&qenDbDuct::setDataWithStartPointHosenstueck, 19, 3},
                          Case{&qenDbDuct::setDataWithStartPointStutzen, 4, 2},
                          Case{&qenDbDuct::setDataWithGegenstromStartPointAbzweig, 17, 3},
                          Case{&qenDbDuct::setDataWithGegenstromAxisPointAbzweig, 17, 3}}) {
        auto duct = bareDuct(c.typ, c.slots - 1);
        AcDbObjectId none;
        // The brackets around the member access are needed because a call binds tighter than the
        // .* operator. The id is a named variable since the parameter is a non-const reference.
        EXPECT_EQ(((*duct).*c.create)(none, kS, kD, kU), 0) << c.typ;
        // The start point still at the origin shows that the refusal came before the position was
        // written, so a refused duct is not left half placed.
        EXPECT_EQ(duct->startPoint(), AcGePoint3d::kOrigin) << c.typ;
        auto full = bareDuct(c.typ, c.slots);
        // The second duct has the full number of connections and a length. Its success shows that
        // the refusal above came from the connection count and not from the null record.
        full->setParameterDouble(0, 500.0);
        EXPECT_EQ(((*full).*c.create)(none, kS, kD, kU), 1) << c.typ;
    }
}
