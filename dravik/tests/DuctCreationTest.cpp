// Creating straight and flexible ducts: the frame, the records, the dispatchers.
#include "DuctGeometryTestSupport.h"

#include "dravik/duct/qenDuctSizing.h"

#include <acad/AcGeMatrix3d.h>

namespace {

// Shared start frame: the start point, the run direction +X and an up vector +Y. The start lies
// off the origin on all three axes, so a part left at its default place cannot pass for a placed
// one.
const AcGePoint3d kS(100.0, 50.0, 10.0);
const AcGeVector3d kD(1.0, 0.0, 0.0);
const AcGeVector3d kU(0.0, 1.0, 0.0);

const wchar_t* const kVariableItems = L"  R=x:0.8:1500:100:100:2000:2000:50:50\n";
// The tests read 250 and 350 back as height and width of both ends. Both differ from the P1 and P2
// set before, so the source of a size can be told apart.
const wchar_t* const kArticleItems = L"  R=K1::250:350:0.8:5:2:1:1250:2:Z\n";
// Carries DN 250 beside the diameter 252. The two values differ so that a mix-up of DN and
// diameter fails a test.
const wchar_t* const kRoundItems = L"  R=R1:250:252:0.6:1:0:3000:0:1:2:T\n";

}  // namespace

// A null record id is accepted: the part is placed from P0 and the frame alone. Both ends share
// the side vector as their Y axis. Their X axes are opposed, which turns the normals outward while
// both frames stay right-handed.
TEST_F(DuctGeometryTest, StraightDuctFrameAndEndPlacement)
{
    auto duct = bareDuct(1, 2);
    duct->setParameterDouble(0, 1000.0);
    AcDbObjectId none;
    ASSERT_EQ(duct->setDataWithStartPoint(none, kS, kD, kU), 1);
    // The side vector is up x direction: (0,1,0) x (1,0,0) = (0,0,-1). Swapping the factors would
    // flip it, and with it the walls.
    EXPECT_EQ(duct->seitenVec(), AcGeVector3d(0.0, 0.0, -1.0));
    const qenDbDuctAnschluss* start = duct->getKanalAnschluss(0);
    const qenDbDuctAnschluss* end = duct->getKanalAnschluss(1);
    EXPECT_EQ(start->getPosition(), kS);
    EXPECT_EQ(start->getXVec(), AcGeVector3d(0.0, 1.0, 0.0));
    EXPECT_EQ(start->getNormal(), AcGeVector3d(-1.0, 0.0, 0.0));
    EXPECT_EQ(end->getPosition(), kS + AcGeVector3d(1000.0, 0.0, 0.0));
    EXPECT_EQ(end->getXVec(), AcGeVector3d(0.0, -1.0, 0.0));
    // X x Y gives the outward normal: (0,-1,0) x (0,0,-1) = (1,0,0).
    EXPECT_EQ(end->getYVec(), AcGeVector3d(0.0, 0.0, -1.0));
    EXPECT_EQ(end->getNormal(), AcGeVector3d(1.0, 0.0, 0.0));
    EXPECT_EQ(duct->richtVec(), kD);
    EXPECT_EQ(duct->normal(), AcGeVector3d(0.0, 0.0, -1.0));
}

// Placement picks type 3 or 1 for rectangular ducts from P0, whatever of 1, 2 or 3 was set before.
// A length of 900 still gives 3, and 900.5 gives 1. Oval and round ducts keep their type at any
// length tried here.
TEST_F(DuctGeometryTest, StraightDuctTypeFollowsTheLengthOfRectangularDuctsOnly)
{
    struct Case {
        int typ;
        eVerbindungsTyp profile;
        double length;
        double unit;
        int expected;
    };
    // The case with unit 0.001 shows that the limit applies to the unscaled parameter: 1500 gives
    // type 1, although the duct is only 1.5 drawing units long.
    for (const Case& c : {Case{1, KanalflanschRechteckig, 900.0, 1.0, 3}, Case{1, KanalflanschRechteckig, 900.5, 1.0, 1},
                          Case{3, KanalflanschRechteckig, 1500.0, 0.001, 1}, Case{2, KanalflanschRechteckig, 500.0, 1.0, 3},
                          Case{50, KanalflanschOval, 500.0, 1.0, 50}, Case{100, KanalflanschRund, 2000.0, 1.0, 100}}) {
        auto duct = bareDuct(c.typ, 2, c.profile);
        duct->setObjZeinh(c.unit);
        duct->setParameterDouble(0, c.length);
        AcDbObjectId none;
        EXPECT_EQ(duct->setDataWithStartPointKanal(none, kS, kD, kU), 1);
        EXPECT_EQ(duct->getBauteilTyp(), c.expected) << c.typ << " " << c.length;
        EXPECT_NEAR(duct->length(), c.length * c.unit, 1e-9);
    }
    // The update also works on its own, without a new placement: 950 turns type 3 into 1.
    auto duct = straightDuct(3, 950.0);
    updateKanalTypFromLength(duct.get());
    EXPECT_EQ(duct->getBauteilTyp(), 1);
    auto oval = bareDuct(50, 2, KanalflanschOval);
    updateKanalTypFromLength(oval.get());
    EXPECT_EQ(oval->getBauteilTyp(), 50);
}

// The record's class decides where the end sizes come from: the parameters for a variable duct,
// the record for an article. The same duct goes through both in turn, so the second half starts
// from the values the first one left.
TEST_F(DuctGeometryTest, StraightDuctRecordsSizeTheEnds)
{
    // Not an article: P1 and P2 at both ends, connector kinds as they were, P17 cleared.
    AcDbObjectId variable = catalogRecord(L"RechteckKanalVariabel", kVariableItems);
    // The ends start at 10 x 10, so 300 and 500 can only have come from P1 and P2.
    auto duct = bareDuct(1, 2, KanalflanschRechteckig, 10.0, 10.0);
    // Only end 0 gets a connector kind, which shows below that a record that is not an article
    // leaves the kinds of both ends alone.
    duct->getKanalAnschluss(0)->setFlags(qenDbDuctAnschluss::kSchaftBit);
    duct->setParameterDouble(0, 1200.0);
    duct->setParameterDouble(1, 300.0);
    duct->setParameterDouble(2, 500.0);
    duct->setParameterDouble(17, 80.0);
    ASSERT_EQ(duct->setDataWithStartPoint(variable, kS, kD, kU), 1);
    EXPECT_EQ(duct->getPartRecId(), variable);
    EXPECT_FALSE(duct->getPartDictId().isNull());
    EXPECT_FALSE(duct->getPartsSetId().isNull());
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(duct->getAnschlussHoehe(i), 300.0);
        EXPECT_EQ(duct->getAnschlussBreite(i), 500.0);
    }
    EXPECT_EQ(duct->getKanalAnschluss(0)->getAnschlussTyp(), eSchaft);
    EXPECT_EQ(duct->getKanalAnschluss(1)->getAnschlussTyp(), eKeinVerbinder);
    EXPECT_EQ(duct->getParameterDouble(17), 0.0);

    // An article: the record's sizes and kinds at the ends, the parameters left.
    AcDbObjectId article = catalogRecord(L"RechteckKanalFix", kArticleItems);
    // End 1 went in without a connector, so its later eMuffe proves that the kinds were taken
    // over. End 0 was eSchaft already.
    ASSERT_EQ(duct->setDataWithStartPoint(article, kS, kD, kU), 1);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(duct->getAnschlussHoehe(i), 250.0);
        EXPECT_EQ(duct->getAnschlussBreite(i), 350.0);
    }
    EXPECT_EQ(duct->getParameterDouble(1), 300.0);
    EXPECT_EQ(duct->getParameterDouble(2), 500.0);
    EXPECT_EQ(duct->getKanalAnschluss(0)->getAnschlussTyp(), eSchaft);
    EXPECT_EQ(duct->getKanalAnschluss(1)->getAnschlussTyp(), eMuffe);

    // A record of another class: not read, the part still placed.
    AcDbObjectId round = catalogRecord(L"RundRohrStarrV2", kRoundItems);
    auto other = bareDuct(1, 2);
    other->setObjZeinh(2.0);
    other->setParameterDouble(0, 700.0);
    other->setParameterDouble(1, 150.0);
    other->setParameterDouble(2, 250.0);
    // The result is still 1 here, unlike for a flexible duct. The length is 700 * 2.0 = 1400, and
    // the width 250 comes from P2.
    ASSERT_EQ(other->setDataWithStartPoint(round, kS, kD, kU), 1);
    EXPECT_EQ(other->endPoint(), kS + kD * 1400.0);
    EXPECT_EQ(other->getAnschlussBreite(1), 250.0);

    // Round: DN and diameter from the record at every end.
    auto rund = bareDuct(100, 2, KanalflanschRund, 100.0);
    ASSERT_EQ(rund->setDataWithStartPoint(round, kS, kD, kU), 1);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(rund->getAnschlussDn(i), 250.0);
        EXPECT_EQ(rund->getAnschlussDurchmesser(i), 252.0);
    }
}

// A refusal must come before the first write: record id, type, insertion point and start point all
// stay as they were. The second call runs on the same part, so it also relies on the first having
// changed nothing.
TEST_F(DuctGeometryTest, DispatcherRefusesWithoutChangingThePart)
{
    // The record is a valid one, so the null id checked below shows a refusal and not merely an
    // empty input.
    AcDbObjectId record = catalogRecord(L"RechteckKanalVariabel", kVariableItems);
    struct Case {
        int typ;
        int ends;
    };
    // End cap, no type, and a bend, a branch, a straight duct and a flexible duct short of their
    // slots.
    for (const Case& c : {Case{25, 2}, Case{-1, 2}, Case{5, 1}, Case{17, 2}, Case{1, 1}, Case{1, 0}}) {
        auto duct = bareDuct(c.typ, c.ends);
        duct->setParameterDouble(0, 1000.0);
        const AcGePoint3d before = duct->getPoint();
        EXPECT_EQ(duct->setDataWithStartPoint(record, kS, kD, kU), 0) << c.typ;
        EXPECT_EQ(duct->setDataWithAxisPoint(record, kS, kD, kU), 0) << c.typ;
        EXPECT_TRUE(duct->getPartRecId().isNull()) << c.typ;
        EXPECT_EQ(duct->getBauteilTyp(), c.typ);
        EXPECT_EQ(duct->getPoint(), before);
        // A part without ends has no start point to compare.
        if (c.ends > 0) {
            EXPECT_EQ(duct->startPoint(), AcGePoint3d::kOrigin) << c.typ;
        }
    }
}

// For type 101 the start point, direction and up vector are accepted but not used: the ends keep
// their places, and only DN and diameter are taken from the record. The record id is not stored
// either, although the call returns 1.
TEST_F(DuctGeometryTest, FlexibleDuctTakesItsDiametersOnly)
{
    AcDbObjectId round = catalogRecord(L"RundRohrStarrV2", kRoundItems);
    auto flex = bareDuct(101, 2, KanalflanschRund, 100.0);
    // End 1 is put at 500 by hand, so that an unwanted placement at kS would show.
    place(flex->getKanalAnschluss(1), AcGePoint3d(500.0, 0.0, 0.0), AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
    ASSERT_EQ(flex->setDataWithStartPoint(round, kS, kD, kU), 1);
    EXPECT_EQ(flex->getAnschlussDn(0), 250.0);
    EXPECT_EQ(flex->getAnschlussDurchmesser(1), 252.0);
    EXPECT_EQ(flex->startPoint(), AcGePoint3d::kOrigin);
    EXPECT_EQ(flex->endPoint(), AcGePoint3d(500.0, 0.0, 0.0));
    EXPECT_TRUE(flex->getPartRecId().isNull());

    // Another record class: refused, nothing changed.
    AcDbObjectId rectangular = catalogRecord(L"RechteckKanalVariabel", kVariableItems);
    // A flexible duct takes nothing but the record's sizes, so a record of the wrong class leaves
    // nothing to do and gives 0.
    EXPECT_EQ(flex->setDataWithStartPoint(rectangular, kS, kD, kU), 0);
    EXPECT_EQ(flex->getAnschlussDn(0), 250.0);
}

// The axis point is the middle of the duct, so the start is moved back by half the scaled length:
// 1200 * 0.5 = 600, which puts the ends 300 before and 300 behind kS.
TEST_F(DuctGeometryTest, AxisPointPutsTheMidpointOfAStraightDuctOnThePoint)
{
    auto duct = bareDuct(1, 2);
    duct->setObjZeinh(0.5);
    duct->setParameterDouble(0, 1200.0);
    AcDbObjectId none;
    ASSERT_EQ(duct->setDataWithAxisPoint(none, kS, kD, kU), 1);
    EXPECT_POINT_NEAR(duct->startPoint(), kS - kD * 300.0, 1e-9);
    EXPECT_POINT_NEAR(duct->endPoint(), kS + kD * 300.0, 1e-9);
    EXPECT_POINT_NEAR(duct->getPoint(), kS, 1e-9);
    EXPECT_EQ(duct->getKanalAnschluss(0)->getNormal(), -kD);
}

// The matrix has to reach the ends, the flex control points and the flex curve points alike, or
// the curve would come loose from its ends. The steps build on each other: the scaling starts from
// the part already moved by 50 in Z.
TEST_F(DuctGeometryTest, TransformMovesTheEndsAndScalesTheDrawingUnit)
{
    auto duct = straightDuct(101, 1000.0, KanalflanschRund, 200.0);
    duct->setupFlexControlPoints();
    duct->setupFlexCurvePoints();
    ASSERT_EQ(duct->transformBy(AcGeMatrix3d::translation(AcGeVector3d(0.0, 0.0, 50.0))), Acad::eOk);
    EXPECT_EQ(duct->startPoint(), AcGePoint3d(0.0, 0.0, 50.0));
    // Control point 5 sits on the end point, as curve point 0 sits on the start point.
    EXPECT_EQ(duct->getFlexControlPoint(5), AcGePoint3d(1000.0, 0.0, 50.0));
    EXPECT_EQ(duct->flexCurvePoints()[0], AcGePoint3d(0.0, 0.0, 50.0));
    EXPECT_POINT_NEAR(duct->getPoint(), AcGePoint3d(500.0, 0.0, 50.0), 1e-9);

    ASSERT_EQ(duct->transformBy(AcGeMatrix3d::scaling(2.0)), Acad::eOk);
    // The scale factor goes into the drawing unit, 1.0 * 2.0 = 2.0. Scaling about the origin also
    // doubles the earlier shift, so Z goes from 50 to 100.
    EXPECT_EQ(duct->objZeinh(), 2.0);
    EXPECT_EQ(duct->endPoint(), AcGePoint3d(2000.0, 0.0, 100.0));
    EXPECT_EQ(duct->getKanalAnschluss(1)->getXVec(), AcGeVector3d::kYAxis) << "directions stay unscaled";
    EXPECT_EQ(duct->getFlexControlPoint(5), AcGePoint3d(2000.0, 0.0, 100.0));
}
