// The part type and main sizes a duct part works out from its connection ends.
#include "DravikTestFixture.h"

#include <cmath>
#include <numbers>

// Builds parts from connection ends with set positions, axes, sizes and profiles, calls wasBinIch,
// and checks the type it returns and the parameters it writes. The ends must be complete before
// the call, since the result is worked out from them; the type given at the start is often a
// different one, to show that it gets replaced. Cases sit close to the limits that separate two
// types.
class DuctWasBinIch : public DravikTest {};

TEST_F(DuctWasBinIch, StraightRectangularDuctsByLength)
{
    struct Case {
        double length;
        int typ;
    };
    // The limit belongs to the shorter kind: 900 still gives type 3, 900.5 gives type 1. Both
    // start as type 5.
    for (const Case& c : {Case{900.0, 3}, Case{900.5, 1}}) {
        auto duct = straightDuct(5, c.length);
        // The value is set so that its reset can be seen; a straight duct keeps no extension.
        duct->setParameterDouble(17, 40.0);
        EXPECT_EQ(duct->wasBinIch(), c.typ) << c.length;
        EXPECT_DOUBLE_EQ(duct->getParameterDouble(17), 0.0);
        // The main sizes are read from the ends: width 400 goes to parameter 2, height 200 to
        // parameter 1.
        EXPECT_DOUBLE_EQ(duct->getParameterDouble(2), 400.0);
        EXPECT_DOUBLE_EQ(duct->getParameterDouble(1), 200.0);
    }
}

TEST_F(DuctWasBinIch, AnAngleBelowOneDegreeIsStraight)
{
    auto duct = straightDuct(1, 1500.0);
    qenDbDuctAnschluss& end = *duct->getKanalAnschluss(1);
    AcGeVector3d x = end.getXVec();
    AcGeVector3d y = end.getYVec();
    const double a = 0.9 * std::numbers::pi / 180.0;
    // Both axes are turned by the same 0.9 degrees, so they stay at right angles. They are copies
    // and take effect through setCoords.
    x.rotateBy(a, AcGeVector3d::kZAxis);
    y.rotateBy(a, AcGeVector3d::kZAxis);
    end.setCoords(x, y);
    duct->wasBinIch();
    // The angle is written as exactly 0, not as the measured 0.9.
    EXPECT_DOUBLE_EQ(duct->getParameterDouble(15), 0.0);
    EXPECT_TRUE(duct->isKanal());
}

TEST_F(DuctWasBinIch, RoundReducerKeepsItsExtensionRoundDuctLosesIt)
{
    // The starting types are crossed on purpose: this part begins as 100 and becomes 105 because
    // end 1 shrinks to 160, the one below begins as 105 and becomes 100 because its ends are
    // equal.
    auto reducer = straightDuct(100, 500.0, KanalflanschRund, 200.0, 200.0);
    reducer->getKanalAnschluss(1)->setBreite(160.0);
    reducer->getKanalAnschluss(1)->setDn(160.0);
    reducer->setParameterDouble(17, 50.0);
    EXPECT_EQ(reducer->wasBinIch(), 105);
    EXPECT_DOUBLE_EQ(reducer->getParameterDouble(17), 50.0);

    auto duct = straightDuct(105, 500.0, KanalflanschRund, 200.0, 200.0);
    duct->setParameterDouble(17, 50.0);
    EXPECT_EQ(duct->wasBinIch(), 100);
    EXPECT_DOUBLE_EQ(duct->getParameterDouble(17), 0.0);
}

TEST_F(DuctWasBinIch, OtherConnectionCountsKeepTheType)
{
    qenDbDuct single;
    single.setBauteilTyp(9);
    // A single end gives no second one to compare with, so type 9 stays.
    single.addAnschluss()->setVerbindungsTyp(KanalflanschRechteckig);
    EXPECT_EQ(single.wasBinIch(), 9);
    EXPECT_TRUE(single.isChanged());
}

TEST_F(DuctWasBinIch, AYPieceBranchDistanceIsAtLeastFifty)
{
    qenDbDuct y;
    y.setBauteilTyp(19);
    // Ends 1 and 2 lie just 10 apart, below the minimum, so parameter 9 becomes 50; the 500 along
    // X is kept as measured.
    const AcGePoint3d positions[3] = {{0.0, 0.0, 0.0}, {500.0, 0.0, 0.0}, {500.0, 10.0, 0.0}};
    for (int i = 0; i < 3; ++i) {
        qenDbDuctAnschluss* end = y.addAnschluss();
        end->setVerbindungsTyp(KanalflanschRechteckig);
        end->setBreite(100.0);
        end->setHoehe(100.0);
        end->setPosition(positions[i]);
        end->setCoords(i == 0 ? -AcGeVector3d::kYAxis : AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
    }
    EXPECT_EQ(y.wasBinIch(), 19);
    EXPECT_DOUBLE_EQ(y.getParameterDouble(9), 50.0);
    EXPECT_DOUBLE_EQ(y.getParameterDouble(0), 500.0);
}

// Rectangular ends on one axis or offset: the signed offsets tell a reducer from an offset.
TEST_F(DuctWasBinIch, CentredReducersAndSidewaysOffsets)
{
    struct Case {
        const char* what;
        double width1, shift;
        int typ;
    };
    // End 0 is 400 wide and reaches from -200 to 200. Width 300 centred leaves 50 on both sides, a
    // reducer; width 400 shifted by 100 leaves 100 on one side and -100 on the other, an offset.
    // Width 300 shifted by 200 spans 50 to 350, which is 150 past the edge.
    const Case cases[] = {
        {"a centred reducer", 300.0, 0.0, 9},
        {"equal ends offset to one side", 400.0, 100.0, 15},
        {"equal ends offset to the other side", 400.0, -100.0, 15},
        {"a smaller end offset past the edge", 300.0, 200.0, 16},
    };
    for (const Case& c : cases) {
        auto duct = straightDuct(9, 1000.0);
        qenDbDuctAnschluss& end = *duct->getKanalAnschluss(1);
        end.setBreite(c.width1);
        // Connection 0's X axis is world -Y.
        end.setPosition(AcGePoint3d(1000.0, -c.shift, 0.0));
        EXPECT_EQ(duct->wasBinIch(), c.typ) << c.what;
    }
}

// An oval tee stays oval: 61, or 62 when its outlet is offset.
TEST_F(DuctWasBinIch, AnOvalTeeStaysOval)
{
    for (const double shift : {0.0, 50.0}) {
        qenDbDuct tee;
        tee.setBauteilTyp(61);
        const AcGePoint3d positions[3] = {{0.0, 0.0, 0.0}, {1000.0, shift, 0.0}, {500.0, 400.0, 0.0}};
        // Each X axis crossed with Z gives the direction out of the part: -X at the start, +X at
        // the outlet and +Y at the branch.
        const AcGeVector3d xs[3] = {-AcGeVector3d::kYAxis, AcGeVector3d::kYAxis, -AcGeVector3d::kXAxis};
        for (int i = 0; i < 3; ++i) {
            qenDbDuctAnschluss* end = tee.addAnschluss();
            end->setVerbindungsTyp(KanalflanschOval);
            end->setBreite(400.0);
            end->setHoehe(200.0);
            end->setPosition(positions[i]);
            end->setCoords(xs[i], AcGeVector3d::kZAxis);
        }
        EXPECT_EQ(tee.wasBinIch(), shift == 0.0 ? 61 : 62) << shift;
        EXPECT_TRUE(tee.isOval());
    }
}

TEST_F(DuctWasBinIch, ProfilePredicatesOfAPartWithoutConnections)
{
    qenDbDuct empty;
    EXPECT_EQ(empty.isRund(), 1);
    EXPECT_EQ(empty.isOval(), 0);
}
