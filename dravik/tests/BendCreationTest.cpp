// Creating bends and angles: placement from the start point and from the corner point, the turn
// of a negative angle, the record values of the three profiles, transition-bend legs, and the
// refusals of a part that is no bend, lacks a slot or has no finite angle.
#include "DuctGeometryTestSupport.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace {

const AcGePoint3d kS(100.0, 50.0, 10.0);
const AcGeVector3d kD(1.0, 0.0, 0.0);
const AcGeVector3d kU(0.0, 1.0, 0.0);
// U x D: the side vector of a bend turning towards -U.
const AcGeVector3d kW(0.0, 0.0, -1.0);

// A rectangular bend of the type with the sizes its creation falls back to.
std::unique_ptr<qenDbDuct> rectBend(int typ, double angle, double inletWidth = 400.0, double outletWidth = 400.0)
{
    auto duct = std::make_unique<qenDbDuct>();
    duct->setBauteilTyp(typ);
    for (int i = 0; i < 2; ++i) {
        qenDbDuctAnschluss* end = duct->addAnschluss();
        end->setVerbindungsTyp(KanalflanschRechteckig);
    }
    for (auto [p, v] : {std::pair{1, 200.0}, std::pair{2, inletWidth}, std::pair{4, outletWidth},
                        std::pair{11, 100.0}, std::pair{15, angle}})
        duct->setParameterDouble(p, v);
    return duct;
}

}  // namespace

class BendCreationTest : public DuctGeometryTest {};

TEST_F(BendCreationTest, RightAngleBendWithoutRecordTurnsAboutItsCorner)
{
    auto bend = rectBend(5, 90.0);
    bend->setParameterDouble(0, 700.0);
    AcDbObjectId none;
    ASSERT_EQ(bend->setDataWithStartPoint(none, kS, kD, kU), 1);
    EXPECT_DOUBLE_EQ(bend->getTangentIn(), 300.0);
    EXPECT_DOUBLE_EQ(bend->getTangentOut(), 300.0);
    EXPECT_EQ(bend->getParameterDouble(0), 0.0);
    EXPECT_EQ(bend->getParameterInt(1), 0);
    const AcGePoint3d corner = kS + kD * 300.0;
    EXPECT_POINT_NEAR(bend->midpoint(), corner, 1e-9);
    const qenDbDuctAnschluss* in = bend->getKanalAnschluss(0);
    const qenDbDuctAnschluss* out = bend->getKanalAnschluss(1);
    EXPECT_EQ(in->getPosition(), kS);
    EXPECT_EQ(in->getXVec(), kU);
    EXPECT_EQ(in->getNormal(), -kD);
    EXPECT_EQ(bend->seitenVec(), kW);
    // D turned by 90 degrees about the side vector is -U.
    EXPECT_POINT_NEAR(out->getPosition(), corner - kU * 300.0, 1e-9);
    EXPECT_TRUE(out->getNormal().isEqualTo(-kU));
    EXPECT_TRUE(out->getXVec().isEqualTo(-kD));
    EXPECT_EQ(out->getBreite(), 400.0);
    EXPECT_EQ(out->getHoehe(), 200.0);
    // The derived axis arc ends where the creation put the outlet.
    EXPECT_POINT_NEAR(bend->axisPoint2(), out->getPosition(), 1e-9);
    EXPECT_POINT_NEAR(bend->arcCenter(), kS - kU * 300.0, 1e-9);

    // A negative angle turns to the other side and is stored as its absolute value.
    auto back = rectBend(5, -90.0);
    ASSERT_EQ(back->setDataWithStartPointRichtungsaenderung(none, kS, kD, kU), 1);
    EXPECT_EQ(back->getParameterDouble(15), 90.0);
    EXPECT_POINT_NEAR(back->getKanalAnschluss(1)->getPosition(), corner + kU * 300.0, 1e-9);
    EXPECT_EQ(back->getKanalAnschluss(0)->getPosition(), kS);
    EXPECT_EQ(back->getKanalAnschluss(0)->getNormal(), -kD);
    EXPECT_POINT_NEAR(back->axisPoint2(), back->getKanalAnschluss(1)->getPosition(), 1e-9);

    // The drawing-unit factor scales the legs; the tangent lengths stay millimetres.
    auto small = rectBend(7, 90.0);
    small->setObjZeinh(0.5);
    ASSERT_EQ(small->setDataWithStartPoint(none, kS, kD, kU), 1);
    EXPECT_DOUBLE_EQ(small->getTangentIn(), 300.0);
    EXPECT_POINT_NEAR(small->getKanalAnschluss(1)->getPosition(), kS + kD * 150.0 - kU * 150.0, 1e-9);
    EXPECT_EQ(small->getParameterInt(1), 2) << "an angle without record draws two segments";
}

TEST_F(BendCreationTest, CornerPointFormPutsTheCornerOnThePoint)
{
    AcDbObjectId none;
    auto bend = rectBend(5, 90.0);
    bend->setParameterDouble(6, 50.0);
    ASSERT_EQ(bend->setDataWithAxisPointRichtungsaenderung(none, kS, kD, kU), 1);
    EXPECT_POINT_NEAR(bend->midpoint(), kS, 1e-9);
    EXPECT_POINT_NEAR(bend->startPoint(), kS - kD * 350.0, 1e-9);
    EXPECT_POINT_NEAR(bend->endPoint(), kS - kU * 300.0, 1e-9);
    EXPECT_EQ(bend->getKanalAnschluss(0)->getNormal(), -kD);

    // The axis-point dispatcher hands a bend with an angle to the corner-point form.
    auto viaDispatcher = rectBend(5, -90.0);
    ASSERT_EQ(viaDispatcher->setDataWithAxisPoint(none, kS, kD, kU), 1);
    EXPECT_POINT_NEAR(viaDispatcher->midpoint(), kS, 1e-9);
    EXPECT_POINT_NEAR(viaDispatcher->endPoint(), kS + kU * 300.0, 1e-9);
}

TEST_F(BendCreationTest, RecordsOfTheThreeProfilesGiveSizesRadiusAndExtensions)
{
    // Rectangular: every value from the record, P17 cleared.
    AcDbObjectId rect = catalogRecord(L"KanalBogenStandard", L"  R=A1::200:400:0:0.8:3:1:2:90:100:50:60:2\n");
    auto bend = rectBend(5, 90.0, 600.0, 600.0);
    bend->setParameterDouble(17, 80.0);
    ASSERT_EQ(bend->setDataWithStartPoint(rect, kS, kD, kU), 1);
    EXPECT_EQ(bend->getPartRecId(), rect);
    EXPECT_FALSE(bend->getPartDictId().isNull());
    for (auto [p, v] : {std::pair{1, 200.0}, std::pair{2, 400.0}, std::pair{4, 400.0}, std::pair{5, 60.0},
                        std::pair{6, 50.0}, std::pair{11, 100.0}, std::pair{17, 0.0}})
        EXPECT_EQ(bend->getParameterDouble(p), v) << p;
    EXPECT_EQ(bend->getParameterInt(1), 2);
    EXPECT_EQ(bend->getKanalAnschluss(0)->getAnschlussTyp(), eMuffe);
    EXPECT_EQ(bend->getKanalAnschluss(1)->getAnschlussTyp(), eSchaft);
    const AcGePoint3d corner = kS + kD * 350.0;
    EXPECT_POINT_NEAR(bend->midpoint(), corner, 1e-9);
    EXPECT_POINT_NEAR(bend->endPoint(), corner - kU * 360.0, 1e-9);

    // Oval: radius 300 at the axis of a 400 wide bend leaves 100 inside, legs of 350 extend by 50.
    AcDbObjectId oval = catalogRecord(L"OvalBogenGlattV2", L"  R=A1::200:400:0.7:0:1:2:90:300:350:350:3\n");
    auto ovalBend = bareDuct(53, 2, KanalflanschOval, 600.0, 300.0);
    ovalBend->setParameterDouble(15, 90.0);
    ASSERT_EQ(ovalBend->setDataWithStartPoint(oval, kS, kD, kU), 1);
    EXPECT_DOUBLE_EQ(ovalBend->getParameterDouble(11), 100.0);
    EXPECT_NEAR(ovalBend->getParameterDouble(6), 50.0, 1e-9);
    EXPECT_NEAR(ovalBend->getParameterDouble(5), 50.0, 1e-9);
    EXPECT_EQ(ovalBend->getParameterInt(1), 3);
    EXPECT_EQ(ovalBend->getParameterDouble(1), 200.0);
    EXPECT_EQ(ovalBend->getParameterDouble(2), 400.0);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(ovalBend->getAnschlussBreite(i), 400.0) << i;
        EXPECT_EQ(ovalBend->getAnschlussHoehe(i), 200.0) << i;
    }
    EXPECT_EQ(ovalBend->getKanalAnschluss(0)->getAnschlussTyp(), eMuffe);
    EXPECT_EQ(ovalBend->getKanalAnschluss(1)->getAnschlussTyp(), eSchaft);
    EXPECT_NEAR(ovalBend->getTangentIn(), 300.0, 1e-9);
    EXPECT_POINT_NEAR(ovalBend->endPoint(), kS + kD * 350.0 - kU * 350.0, 1e-9);

    // Round 45 degrees, radius 200, legs of 100: extension 17.16, and leg plus tangent is 100.
    AcDbObjectId round = catalogRecord(L"RundBogenGlattV2", L"  R=A1::200:0:0.5:0:1:1:45:200:100:0:3\n");
    auto roundBend = bareDuct(103, 2, KanalflanschRund, 160.0);
    roundBend->setParameterDouble(15, 45.0);
    ASSERT_EQ(roundBend->setDataWithStartPoint(round, kS, kD, kU), 1);
    EXPECT_NEAR(roundBend->getParameterDouble(6), 17.16, 0.005);
    EXPECT_EQ(roundBend->getParameterDouble(4), 200.0);
    EXPECT_EQ(roundBend->getAnschlussDurchmesser(0), 200.0);
    EXPECT_NEAR(roundBend->getParameterDouble(6) + roundBend->getTangentIn(), 100.0, 1e-9);
    const AcGePoint3d roundCorner = kS + kD * 100.0;
    EXPECT_POINT_NEAR(roundBend->midpoint(), roundCorner, 1e-9);
    const AcGeVector3d leg = roundBend->endPoint() - roundCorner;
    EXPECT_NEAR(leg.length(), 100.0, 1e-9);
    EXPECT_NEAR(leg.normal().dotProduct(kD), std::cos(std::numbers::pi / 4.0), 1e-9);
    EXPECT_LT(leg.dotProduct(kU), 0.0);

    // An outer diameter apart from the DN: the ends take both, P4 the DN, and the tangent rule
    // the outer diameter (102 + 198 = 300, not 100 + 198).
    AcDbObjectId wide = catalogRecord(L"RundBogenGlattV2", L"  R=A1::200:204:0.5:0:2:1:90:300:400:0:4\n");
    auto wideBend = bareDuct(104, 2, KanalflanschRund, 160.0);
    wideBend->setParameterDouble(15, 90.0);
    ASSERT_EQ(wideBend->setDataWithStartPoint(wide, kS, kD, kU), 1);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(wideBend->getAnschlussDurchmesser(i), 204.0) << i;
        EXPECT_EQ(wideBend->getAnschlussDn(i), 200.0) << i;
    }
    EXPECT_EQ(wideBend->getParameterDouble(4), 200.0);
    EXPECT_EQ(wideBend->getParameterDouble(11), 198.0);
    EXPECT_NEAR(wideBend->getParameterDouble(6), 100.0, 1e-9);
    EXPECT_NEAR(wideBend->getParameterDouble(5), 100.0, 1e-9);
    EXPECT_EQ(wideBend->getParameterInt(1), 4);
    EXPECT_DOUBLE_EQ(wideBend->getTangentIn(), 300.0);
    EXPECT_DOUBLE_EQ(wideBend->getTangentOut(), 300.0);
    EXPECT_EQ(wideBend->getKanalAnschluss(0)->getAnschlussTyp(), eSchaft);
    EXPECT_EQ(wideBend->getKanalAnschluss(1)->getAnschlussTyp(), eMuffe);
    EXPECT_POINT_NEAR(wideBend->endPoint(), kS + kD * 400.0 - kU * 400.0, 1e-9);
}

TEST_F(BendCreationTest, TransitionBendKeepsBothWidthsAndTakesItsLegsFromTheTransitionRule)
{
    // 400 to 300 at 90 degrees, inner radius 100: legs b2 / 2 + 100 = 250 and b1 / 2 + 100 = 300.
    AcDbObjectId knee = catalogRecord(L"KanalBogenKnie", L"  R=A1::200:400:300:0.8:0:1:2:90:100:50:60:2\n");
    auto bend = rectBend(6, 90.0);
    ASSERT_EQ(bend->setDataWithStartPoint(knee, kS, kD, kU), 1);
    EXPECT_DOUBLE_EQ(bend->getTangentIn(), 250.0);
    EXPECT_DOUBLE_EQ(bend->getTangentOut(), 300.0);
    EXPECT_EQ(bend->getParameterDouble(4), 300.0);
    EXPECT_EQ(bend->getAnschlussBreite(0), 400.0);
    EXPECT_EQ(bend->getAnschlussBreite(1), 300.0) << "the outlet keeps the second width";
    EXPECT_POINT_NEAR(bend->midpoint(), kS + kD * 300.0, 1e-9);

    // The corner-point form with the record uses the symmetric rule on the record's width.
    auto placed = rectBend(6, 90.0);
    ASSERT_EQ(placed->setDataWithAxisPointRichtungsaenderung(knee, kS, kD, kU), 1);
    EXPECT_NEAR(placed->getTangentIn(), 300.0, 1e-9);
    EXPECT_NEAR(placed->getTangentOut(), 300.0, 1e-9);
    // Without a record it takes the transition rule on P2 and P4.
    AcDbObjectId none;
    auto fallback = rectBend(6, 90.0, 400.0, 300.0);
    ASSERT_EQ(fallback->setDataWithAxisPointRichtungsaenderung(none, kS, kD, kU), 1);
    EXPECT_DOUBLE_EQ(fallback->getTangentIn(), 250.0);
    EXPECT_EQ(fallback->getAnschlussBreite(1), 300.0);
}

TEST_F(BendCreationTest, OvalOrRoundBendWithoutItsRecordAnswersZeroAfterTheLink)
{
    AcDbObjectId rect = catalogRecord(L"KanalBogenStandard", L"  R=A1::200:400:0:0.8:3:1:2:90:100:50:60:2\n");
    for (auto [typ, profile] :
         {std::pair{53, KanalflanschOval}, std::pair{54, KanalflanschOval}, std::pair{104, KanalflanschRund}}) {
        auto bend = bareDuct(typ, 2, profile, 250.0);
        bend->setParameterDouble(0, 500.0);
        bend->setParameterDouble(15, -45.0);
        EXPECT_EQ(bend->setDataWithStartPointRichtungsaenderung(rect, kS, kD, kU), 0) << typ;
        EXPECT_EQ(bend->getPartRecId(), rect);
        EXPECT_EQ(bend->getParameterDouble(0), 0.0);
        EXPECT_EQ(bend->getParameterDouble(15), 45.0);
        EXPECT_EQ(bend->endPoint(), AcGePoint3d::kOrigin) << "the outlet is not placed";
        EXPECT_EQ(bend->getAnschlussBreite(0), 250.0);
    }
}

TEST_F(BendCreationTest, BendFormsRefuseOtherPartsBeforeWritingAnything)
{
    using Creation = int (qenDbDuct::*)(AcDbObjectId&, const AcGePoint3d&, const AcGeVector3d&, const AcGeVector3d&);
    AcDbObjectId rect = catalogRecord(L"KanalBogenStandard", L"  R=A1::200:400:0:0.8:3:1:2:90:100:50:60:2\n");
    struct Case {
        int typ;
        int slots;
        double angle;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (Creation create : {&qenDbDuct::setDataWithStartPointRichtungsaenderung,
                            &qenDbDuct::setDataWithAxisPointRichtungsaenderung}) {
        // A straight duct, a transition and an offset; a bend short of its outlet; no angle.
        for (const Case& c : {Case{1, 2, -90.0}, Case{9, 2, -90.0}, Case{15, 2, -90.0}, Case{5, 1, -90.0},
                              Case{5, 2, nan}}) {
            auto duct = rectBend(c.typ, c.angle);
            if (c.slots < 2)
                duct = bareDuct(c.typ, c.slots);
            duct->setParameterDouble(0, 500.0);
            duct->setParameterDouble(15, c.angle);
            EXPECT_EQ(((*duct).*create)(rect, kS, kD, kU), 0) << c.typ;
            EXPECT_TRUE(duct->getPartRecId().isNull()) << c.typ;
            EXPECT_EQ(duct->getParameterDouble(0), 500.0) << c.typ;
            EXPECT_EQ(duct->getParameterDouble(2), c.slots < 2 ? 0.0 : 400.0) << c.typ;
            if (!std::isnan(c.angle)) {
                EXPECT_EQ(duct->getParameterDouble(15), c.angle) << c.typ;
            }
            EXPECT_EQ(duct->startPoint(), AcGePoint3d::kOrigin) << c.typ;
        }
    }
}
