// Derived geometry of duct parts: bends, branches, reference offsets, insulation and lengths.
#include "DuctGeometryTestSupport.h"

#include "dravik/catalog/qenDbKanalDataDict.h"
#include "dravik/duct/qenDuctSizing.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace {

// X and Y axes of a start connection. Their cross product is (-1, 0, 0), so the start faces away
// from a part running along +X; -kX0 with the same kY faces +X.
const AcGeVector3d kX0(0.0, 1.0, 0.0);
const AcGeVector3d kY(0.0, 0.0, -1.0);

}  // namespace

// Supplies a bend whose end positions are worked out by hand from its parameters, so that the
// derived points can be checked against plain numbers.
class DuctBendTest : public DuctGeometryTest {
protected:
    // A 90 degree bend from the origin along +X, turning to -Y, inner radius 100, extensions
    // 50 (start) and 30 (end); the end is widthOut wide.
    std::unique_ptr<qenDbDuct> bend(double widthOut)
    {
        auto duct = bareDuct(5, 2);
        duct->getKanalAnschluss(1)->setBreite(widthOut);
        // Parameter 15 holds the angle, 11 the inner radius, 6 the extension at the start and 5
        // the one at the end.
        duct->setParameterDouble(15, 90.0);
        duct->setParameterDouble(11, 100.0);
        duct->setParameterDouble(6, 50.0);
        duct->setParameterDouble(5, 30.0);
        // The axis radius is half the start width of 400 plus the inner radius. It does not depend
        // on widthOut, so both bends in the test have the same end positions.
        const double r = 200.0 + 100.0;
        place(duct->getKanalAnschluss(0), AcGePoint3d::kOrigin, kX0, kY);
        place(duct->getKanalAnschluss(1), AcGePoint3d(50.0 + r, -r - 30.0, 0.0), AcGeVector3d(-1.0, 0.0, 0.0), kY);
        // The derived points are computed here, so the parameters and both placements have to be
        // complete before this call.
        duct->updateGeometry();
        return duct;
    }
};

TEST_F(DuctBendTest, BendAxisArcCentresAndCornerPoint)
{
    auto duct = bend(400.0);
    EXPECT_TRUE(duct->hasMidpoint());
    // The midpoint is the corner where the two end axes cross: x = 50 + 300 from the start
    // extension and the radius, y = 0 from the start axis.
    EXPECT_POINT_NEAR(duct->midpoint(), AcGePoint3d(350.0, 0.0, 0.0), 1e-9);
    EXPECT_DOUBLE_EQ(duct->axisRadius(), 300.0);
    EXPECT_POINT_NEAR(duct->axisPoint1(), AcGePoint3d(50.0, 0.0, 0.0), 1e-9);
    EXPECT_POINT_NEAR(duct->arcCenter(), AcGePoint3d(50.0, -300.0, 0.0), 1e-9);
    EXPECT_POINT_NEAR(duct->axisPoint2(), AcGePoint3d(350.0, -300.0, 0.0), 1e-9);
    EXPECT_EQ(duct->arcCenter2(), duct->arcCenter()) << "equal ends share the centre";

    // A narrower end moves the second centre against connection 0's X axis.
    auto narrower = bend(300.0);
    // The widths differ by 400 - 300 = 100, which moves the second centre from y = -300 to -400.
    EXPECT_POINT_NEAR(narrower->arcCenter2(), AcGePoint3d(50.0, -400.0, 0.0), 1e-9);
    EXPECT_EQ(narrower->getAnlaengung(0), 50.0);
    EXPECT_EQ(narrower->getAnlaengung(1), 30.0);

    // The bend's reference point lies on the outer side lines (kind 6: top right).
    duct->setBauteilBezug(static_cast<enBezugType>(6));
    duct->updateGeometry();
    // The outer side of the start runs at y = 200 and that of the end at x = 350 + 200 = 550; they
    // cross at (550, 200), and half the height of 200 gives z = -100.
    EXPECT_POINT_NEAR(duct->getBauteilBezugspunkt(), AcGePoint3d(550.0, 200.0, -100.0), 1e-9);
}

TEST_F(DuctGeometryTest, OnlyBendsAndBranchesHaveAMidpoint)
{
    auto straight = straightDuct(1, 1000.0);
    EXPECT_FALSE(straight->hasMidpoint());
    EXPECT_TRUE(qenDbConnectedObject::isUndefined(straight->midpoint()));
    EXPECT_POINT_NEAR(straight->getPoint(), AcGePoint3d(500.0, 0.0, 0.0), 1e-12);
    // Even a tiny, negative or NaN angle counts as a bend. A check such as angle > 0 would fail
    // for -30 and NaN. There is no updateGeometry() call in the loop, so setting the parameter has
    // to be enough.
    for (double angle : {1e-6, 45.0, 90.0, 180.0, -30.0, std::numeric_limits<double>::quiet_NaN()}) {
        straight->setParameterDouble(15, angle);
        EXPECT_TRUE(straight->hasMidpoint()) << angle;
        EXPECT_FALSE(qenDbConnectedObject::isUndefined(straight->midpoint())) << angle;
    }
}

TEST_F(DuctGeometryTest, BranchCornerCentresTakeOneMillimetreForARadiusOfZero)
{
    auto branch = bareDuct(17, 3);
    // Widths and parameters are given unscaled and count double in the drawing, while the
    // connection positions below are already in drawing units: a length of 1000 puts the end at x
    // = 2000.
    branch->setObjZeinh(2.0);
    branch->getKanalAnschluss(2)->setBreite(300.0);
    branch->setParameterDouble(0, 1000.0);
    branch->setParameterDouble(10, 200.0);
    branch->setParameterDouble(11, 0.0);
    branch->setParameterDouble(12, 50.0);
    place(branch->getKanalAnschluss(0), AcGePoint3d::kOrigin, kX0, kY);
    place(branch->getKanalAnschluss(1), AcGePoint3d(2000.0, 0.0, 0.0), -kX0, kY);
    place(branch->getKanalAnschluss(2), AcGePoint3d(700.0, -600.0, 0.0), AcGeVector3d(-1.0, 0.0, 0.0), kY);
    branch->updateGeometry();
    // The branch axis meets the main axis at A + W2 / 2 = 400 + 300 = 700.
    EXPECT_POINT_NEAR(branch->getPoint(), AcGePoint3d(700.0, 0.0, 0.0), 1e-9);
    // r1 = 1 mm scaled (2); A = 400, W0 / 2 = 400.
    EXPECT_POINT_NEAR(branch->eckCenter(1), AcGePoint3d(398.0, -402.0, 0.0), 1e-9);
    // L = 2000, A + W2 + r2 = 400 + 600 + 100.
    EXPECT_POINT_NEAR(branch->eckCenter(2), AcGePoint3d(1100.0, -500.0, 0.0), 1e-9);
    // The largest width is returned unscaled, 400 and not 800. A part without connections gives 0,
    // and round parts are compared by their diameters.
    EXPECT_EQ(branch->getMaxAnschlussBreite(), 400.0);
    EXPECT_EQ(bareDuct(17, 0)->getMaxAnschlussBreite(), 0.0);
    auto round = bareDuct(100, 2, KanalflanschRund, 250.0);
    round->getKanalAnschluss(1)->setDn(315.0);
    EXPECT_EQ(round->getMaxAnschlussBreite(), 315.0);
}

TEST_F(DuctGeometryTest, DoubleBranchJunctionsAndCornerCentres)
{
    auto branch = bareDuct(20, 4);
    branch->getKanalAnschluss(2)->setBreite(300.0);
    branch->getKanalAnschluss(3)->setBreite(200.0);
    // Parameters 11 to 14 hold the radii of corners 1 to 4 in order.
    const double radii[] = {10.0, 20.0, 30.0, 0.0};
    for (int i = 0; i < 4; ++i)
        branch->setParameterDouble(11 + i, radii[i]);
    place(branch->getKanalAnschluss(0), AcGePoint3d::kOrigin, kX0, kY);
    place(branch->getKanalAnschluss(1), AcGePoint3d(2000.0, 0.0, 0.0), -kX0, kY);
    place(branch->getKanalAnschluss(2), AcGePoint3d(600.0, -700.0, 0.0), AcGeVector3d(-1.0, 0.0, 0.0), kY);
    place(branch->getKanalAnschluss(3), AcGePoint3d(1400.0, 700.0, 0.0), AcGeVector3d(1.0, 0.0, 0.0), kY);
    branch->updateGeometry();
    EXPECT_POINT_NEAR(branch->getPoint(), AcGePoint3d(600.0, 0.0, 0.0), 1e-9);
    EXPECT_POINT_NEAR(branch->basePoint2(), AcGePoint3d(1400.0, 0.0, 0.0), 1e-9);
    // Connection 2 is 300 wide around x = 600, so its edges lie at 450 and 750. Each centre is one
    // radius outside the edge and beyond the main side at y = -200: 450 - 10 = 440 and -200 - 10 =
    // -210, then 750 + 20 = 770 and -220.
    EXPECT_POINT_NEAR(branch->eckCenter(1), AcGePoint3d(440.0, -210.0, 0.0), 1e-9);
    EXPECT_POINT_NEAR(branch->eckCenter(2), AcGePoint3d(770.0, -220.0, 0.0), 1e-9);
    // Connection 3 lies on the other side with edges at 1300 and 1500. Corner 3 is at its far edge
    // and corner 4 at its near one, so the numbers run around the part.
    EXPECT_POINT_NEAR(branch->eckCenter(3), AcGePoint3d(1530.0, 230.0, 0.0), 1e-9);
    EXPECT_POINT_NEAR(branch->eckCenter(4), AcGePoint3d(1299.0, 201.0, 0.0), 1e-9) << "radius 0 counts as 1 mm";
}

TEST_F(DuctGeometryTest, YPieceAndCollarBasePoints)
{
    auto ypiece = bareDuct(19, 3);
    ypiece->setObjZeinh(0.5);
    ypiece->setParameterDouble(17, 300.0);
    place(ypiece->getKanalAnschluss(0), AcGePoint3d(10.0, 0.0, 0.0), kX0, kY);
    ypiece->updateGeometry();
    // The base point lies parameter 17 times the scale into the part: 10 + 300 * 0.5 = 160.
    EXPECT_POINT_NEAR(ypiece->getPoint(), AcGePoint3d(160.0, 0.0, 0.0), 1e-9);

    // A collar: half its length back from the end along the end's normal; its reference point
    // is the start point.
    auto collar = bareDuct(4, 2);
    // The length of 200 differs on purpose from the 500 between the ends: the base point at 500 -
    // 200 / 2 = 400 shows that the parameter counts and not the distance.
    collar->setParameterDouble(0, 200.0);
    place(collar->getKanalAnschluss(0), AcGePoint3d(0.0, 0.0, 0.0), kX0, kY);
    place(collar->getKanalAnschluss(1), AcGePoint3d(0.0, 0.0, 500.0), AcGeVector3d(1.0, 0.0, 0.0),
          AcGeVector3d(0.0, 1.0, 0.0));
    collar->setBauteilBezug(static_cast<enBezugType>(0));
    collar->updateGeometry();
    EXPECT_POINT_NEAR(collar->getPoint(), AcGePoint3d(0.0, 0.0, 400.0), 1e-9);
    EXPECT_EQ(collar->getBauteilBezugspunkt(), collar->startPoint());
}

TEST_F(DuctGeometryTest, ReferenceOffsetsOnTheSectionGrid)
{
    auto duct = straightDuct(1, 1000.0);
    // Connection 0: X = -Y axis, normal vector Z; half sizes 200 and 100.
    struct Case {
        int bezug;
        AcGeVector3d expected;
    };
    // The kinds form a 3 x 3 grid: kind / 3 picks +200, 0 or -200 in Y, and kind % 3 picks +100, 0
    // or -100 in Z. Kind 5 has row 1 and column 2, hence (0, 0, -100).
    for (const Case& c : {Case{4, AcGeVector3d(0, 0, 0)}, Case{0, AcGeVector3d(0, 200, 100)},
                          Case{1, AcGeVector3d(0, 200, 0)}, Case{5, AcGeVector3d(0, 0, -100)},
                          Case{8, AcGeVector3d(0, -200, -100)}}) {
        duct->setBauteilBezug(static_cast<enBezugType>(c.bezug));
        duct->updateGeometry();
        EXPECT_EQ(duct->bezugVec(), c.expected) << c.bezug;
        EXPECT_EQ(duct->getBezugVec(0), c.expected) << c.bezug;
        // At the end X and the normal vector are reversed; that end's own X axis is +Y already.
        EXPECT_EQ(duct->getBezugVec(1), AcGeVector3d(c.expected.x, c.expected.y, -c.expected.z)) << c.bezug;
        // The end's reference point uses the offset of the start and not getBezugVec(1), whose Z
        // is reversed. This keeps the line between both reference points parallel to the axis.
        EXPECT_EQ(duct->getBezugspunkt(1), duct->endPoint() + c.expected);
    }
    // An index past the two connections gives a zero offset and an undefined point.
    EXPECT_EQ(duct->getBezugVec(2), AcGeVector3d(0, 0, 0));
    EXPECT_TRUE(qenDbConnectedObject::isUndefined(duct->getBezugspunkt(2)));
    EXPECT_EQ(duct->getBauteilBezugspunkt(), duct->getPoint() + duct->bezugVec());
}

TEST_F(DuctGeometryTest, InsulationStartStopsAtACutOut)
{
    auto duct = straightDuct(1, 2000.0);
    qenDbDuctAusschnitt* cut = duct->addAusschnitt();
    cut->setVerbindungsTyp(KanalflanschRechteckig);
    cut->setBreite(200.0);
    cut->setHoehe(100.0);
    cut->setLocalCoordinatesIntern(300.0, 0.0);
    // The cut-out is 200 wide around position 300, so its near edge is at 200 and a start at 500
    // is pulled back to there. The result is also stored in parameter 22.
    EXPECT_EQ(duct->setStartpointIso(AcGePoint3d(500.0, 0.0, 0.0)), 200.0);
    EXPECT_EQ(duct->getParameterDouble(22), 200.0);
    // A point short of the cut-out is accepted, rounded to a whole number.
    EXPECT_EQ(duct->setStartpointIso(AcGePoint3d(120.4, 0.0, 0.0)), 120.0);
    EXPECT_POINT_NEAR(duct->startpointIso(), AcGePoint3d(120.0, 0.0, 0.0), 1e-12);
    // From the end: L - (size / 2 + position) = 1600.
    EXPECT_EQ(duct->setEndpointIso(AcGePoint3d(100.0, 0.0, 0.0)), 1600.0);
    // End values are distances measured back from the end, so x = 1900 gives 2000 - 1900 = 100,
    // well under the limit of 1600.
    EXPECT_EQ(duct->setEndpointIso(AcGePoint3d(1900.0, 0.0, 0.0)), 100.0);
    EXPECT_POINT_NEAR(duct->endpointIso(), AcGePoint3d(1900.0, 0.0, 0.0), 1e-12);
}

TEST_F(DuctGeometryTest, SectionLengthFromTheParameterOrTheRecord)
{
    const AcDbObjectId record = catalogRecord(L"RechteckKanalFix", L"  R=K1::250:350:0.8:5:2:1:1250:2:Z\n");
    auto duct = bareDuct(1, 2);
    AcDbObjectId id = record;
    duct->setParameterDouble(0, 1000.0);
    ASSERT_EQ(duct->setDataWithStartPointKanal(id, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis), 1);
    // A negative parameter 16 hands the question to the catalog record, which answers 1250 here.
    // Zero and positive values are answers in themselves.
    duct->setParameterDouble(16, -1.0);
    EXPECT_EQ(duct->getSchusslaenge(), 1250.0);
    duct->setParameterDouble(16, 0.0);
    {
        // The record open for write cannot be read: P16 = 0 answers without it.
        AcDbObjectPointer<qenDbKanalDataDictRecord> locked(record, AcDb::kForWrite);
        ASSERT_EQ(locked.openStatus(), Acad::eOk);
        locked->schussLaenge = 777.0;
        EXPECT_EQ(duct->getSchusslaenge(), 0.0);
        duct->setParameterDouble(16, -1.0);
        EXPECT_EQ(duct->getSchusslaenge(), 0.0) << "a record that does not open gives 0";
    }
    // Leaving the block closed the record, and parameter 16 is still -1. The answer 777 shows that
    // the record is read anew and the earlier 1250 is not kept.
    EXPECT_EQ(duct->getSchusslaenge(), 777.0);
    duct->setParameterDouble(16, 600.0);
    EXPECT_EQ(duct->getSchusslaenge(), 600.0);
}

TEST_F(DuctGeometryTest, ExtensionLengthsByPartType)
{
    struct Case {
        int typ;
        int index;
        eVerbindungsTyp profile;
        int parameter;
    };
    // The parameter depends on type, end and profile: type 103 takes 6 at the start and 5 at the
    // end, while type 11 takes 17 if rectangular and 18 if round. The value -1 marks combinations
    // without an extension, such as the unknown type 999, which must give 0.
    for (const Case& c : {Case{1, 0, KanalflanschRechteckig, -1}, Case{103, 0, KanalflanschRund, 6},
                          Case{103, 1, KanalflanschRund, 5}, Case{17, 2, KanalflanschRechteckig, 17},
                          Case{11, 0, KanalflanschRechteckig, 17}, Case{11, 0, KanalflanschRund, 18},
                          Case{57, 1, KanalflanschOval, 19}, Case{57, 1, KanalflanschRund, 18},
                          Case{52, 0, KanalflanschOval, -1}, Case{102, 1, KanalflanschRund, 17},
                          Case{999, 0, KanalflanschRund, -1}}) {
        auto duct = bareDuct(c.typ, 2, c.profile);
        // Each parameter holds 1000 plus its own index, so the returned value tells which one was
        // read.
        for (int p = 0; p < 32; ++p)
            duct->setParameterDouble(p, 1000.0 + p);
        EXPECT_EQ(duct->getAnlaengung(c.index), c.parameter < 0 ? 0.0 : 1000.0 + c.parameter) << c.typ;
    }
}

TEST_F(DuctGeometryTest, RoundReducerOffsetsByReference)
{
    // With radii 50 and 100, k is about -14.64. The corner kinds meet at the 45 degree points of
    // the circles and so give 14.64 or 85.36, where the side kinds give 0 or 100. The first offset
    // follows bezug / 3, the second bezug % 3.
    const double k = (50.0 - 100.0) * (1.0 - std::cos(std::numbers::pi / 4.0));
    const double expected[9][2] = {{-k, -k}, {0, 50}, {-k, 100 + k}, {50, 0}, {50, 50},
                                   {50, 100}, {100 + k, -k}, {100, 50}, {100 + k, 100 + k}};
    for (int bezug = 0; bezug < 9; ++bezug) {
        double e = -1.0, f = -1.0;
        recalcEFRund(bezug, 100.0, 200.0, e, f);
        EXPECT_DOUBLE_EQ(e, expected[bezug][0]) << bezug;
        EXPECT_DOUBLE_EQ(f, expected[bezug][1]) << bezug;
        // Equal diameters leave nothing to shift, so both outputs must be overwritten with 0 for
        // every kind.
        recalcEFRund(bezug, 160.0, 160.0, e, f);
        EXPECT_EQ(e, 0.0) << bezug;
        EXPECT_EQ(f, 0.0) << bezug;
    }
    double e = 7.0, f = 8.0;
    // A kind outside 0 to 8 leaves the outputs as they were, so a caller has to give them values
    // beforehand.
    recalcEFRund(9, 100.0, 200.0, e, f);
    EXPECT_EQ(e, 7.0);
    EXPECT_EQ(f, 8.0);
}

TEST_F(DuctGeometryTest, TransitionBendLegs)
{
    // Starting at -1 shows that an expected 0 was really written.
    double extra1 = -1, extra2 = -1, legStart = -1, legEnd = -1;
    // A right angle: e = round(100 tan 45) = 100, added once.
    checkEFRichtungsAenderung(400.0, 300.0, 90.0, 100.0, 0.0, extra1, extra2, legStart, legEnd);
    // Each leg is half the other end's width plus e: 300 / 2 + 100 = 250 and 400 / 2 + 100 = 300.
    EXPECT_EQ(legStart, 250.0);
    EXPECT_EQ(legEnd, 300.0);
    EXPECT_EQ(extra1, 0.0);
    EXPECT_EQ(extra2, 0.0);
    // 60 degrees: beta 30, m = round((400 - 600) tan 30) = -115, clamped to 0 after the halving.
    checkEFRichtungsAenderung(400.0, 300.0, 60.0, 0.0, 0.0, extra1, extra2, legStart, legEnd);
    // The start leg is half of 115, the size of m. The end leg is sqrt(160000 + 13225 - 90000) /
    // 2, about 144.2. The radius of 0 adds nothing to either.
    EXPECT_DOUBLE_EQ(legStart, 57.5);
    EXPECT_DOUBLE_EQ(legEnd, std::sqrt(400.0 * 400.0 + 115.0 * 115.0 - 300.0 * 300.0) / 2.0);
    EXPECT_EQ(extra1, 0.0);
    EXPECT_EQ(extra2, 0.0);
    // Exchanged widths exchange the legs; a positive m becomes the extra at the start.
    checkEFRichtungsAenderung(300.0, 400.0, 60.0, 0.0, 0.0, extra1, extra2, legStart, legEnd);
    EXPECT_DOUBLE_EQ(legEnd, 57.5);
    EXPECT_DOUBLE_EQ(legStart, std::sqrt(400.0 * 400.0 + 115.0 * 115.0 - 300.0 * 300.0) / 2.0);
    checkEFRichtungsAenderung(200.0, 1000.0, 30.0, 100.0, 0.0, extra1, extra2, legStart, legEnd);
    // A direction change of 30 degrees leaves beta = 60, so m = round((1000 - 230.94) * 1.732) =
    // 1332.
    const double m = std::round((1000.0 - 200.0 / std::sin(std::numbers::pi / 3.0)) * std::tan(std::numbers::pi / 3.0));
    // The tangent length uses half the direction change, 15 degrees: round(26.79) = 27. The end
    // leg is therefore 1332 / 2 + 27 = 693.
    const double e = std::round(100.0 * std::tan(std::numbers::pi / 12.0));
    EXPECT_EQ(extra1, m);
    EXPECT_EQ(extra2, 0.0);
    EXPECT_DOUBLE_EQ(legEnd, m / 2.0 + e);
}
