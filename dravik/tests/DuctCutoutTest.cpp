// Cut-outs in a duct part: placement, position checks against the ends and the joints of a
// straight duct, erasing with and without compaction, setters.
#include "DravikTestFixture.h"

#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

}  // namespace

// Checks on cut-outs need a position that may be wrong, so the helper places with the last
// argument false, which keeps x as given. With true the corrected value would be stored and the
// checks would have nothing to find.
class DuctCutout : public DravikTest {
protected:
    // A rectangular straight duct 3000 long with section length 1250 and a 200 wide cut-out at x.
    static std::unique_ptr<qenDbDuct> ductWithCutout(double x)
    {
        auto duct = straightDuct(1, 3000.0);
        duct->setParameterDouble(16, 1250.0);
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function
        // returning a pointer cannot do.
        EXPECT_NE(duct->addAusschnitt(KanalflanschRechteckig, 200.0, 100.0, x, 100.0, 0.0, 0.0, false), nullptr);
        return duct;
    }
};

// Joints lie at 1250 and 2500, and a corrected cut-out keeps 25 clear of a joint or duct end. With
// a half width of 100 that gives 1250 - 125 = 1125 or 1250 + 125 = 1375, whichever side the centre
// is on, and 125 or 2875 at the ends. At 2600 the edge just touches the joint at 2500, which is
// allowed.
TEST_F(DuctCutout, XCheckAgainstTheJointsOfAStraightDuct)
{
    struct Case {
        double x;
        bool allowed;
        double adjusted;
    };
    for (const Case& c : {Case{1200.0, false, 1125.0}, Case{1300.0, false, 1375.0}, Case{2600.0, true, 2600.0},
                          Case{50.0, false, 125.0}, Case{2950.0, false, 2875.0}}) {
        SCOPED_TRACE(c.x);
        auto duct = ductWithCutout(c.x);
        // The stored position is what gets checked. The argument is output only, so -1.0 does not
        // influence the result.
        double x = -1.0;
        EXPECT_EQ(duct->checkAusschnittPositionX(0, false, x), c.allowed);
        EXPECT_EQ(x, -1.0) << "nothing is written without adjust";
        x = c.x;
        EXPECT_EQ(duct->checkAusschnittPositionX(0, true, x), c.allowed);
        EXPECT_DOUBLE_EQ(x, c.adjusted);
    }
}

TEST_F(DuctCutout, TheJointWalkOfAnExactMultipleEndsAtTheLength)
{
    // A 1210 wide cut-out right of the joint at 1250: on a 2500 duct the walk ends at 2500 and the
    // position stays; on a 2499 duct it ends at 1250 and the short remainder moves the cut-out left.
    struct Case {
        double unit;
        double length;
        bool allowed;
        double adjusted;
    };
    // The cut-out reaches from 1255 to 2465. The corrected position is 1250 - 605 - 25 = 620. The
    // third case repeats the first with unit 0.001, where the multiples of the section length are
    // no longer exact in binary.
    for (const Case& c : {Case{1.0, 2500.0, true, 1860.0}, Case{1.0, 2499.0, false, 620.0},
                          Case{0.001, 2500.0, true, 1860.0}}) {
        SCOPED_TRACE(testing::Message() << c.unit << " " << c.length);
        // Length and position are given in drawing units, while P16 and the cut-out's own size
        // stay unscaled. With unit 0.001 the duct is 2.5 long and the cut-out sits at 1.86.
        auto duct = straightDuct(1, c.length * c.unit);
        duct->setObjZeinh(c.unit);
        duct->updateGeometry();
        duct->setParameterDouble(16, 1250.0);
        ASSERT_NE(duct->addAusschnitt(KanalflanschRechteckig, 1210.0, 100.0, 1860.0 * c.unit, 100.0 * c.unit, 0.0, 0.0,
                                      false),
                  nullptr);
        double x = 1860.0 * c.unit;
        EXPECT_EQ(duct->checkAusschnittPositionX(0, true, x), c.allowed);
        EXPECT_NEAR(x, c.adjusted * c.unit, 1e-9);
    }
}

// With the last argument true the placement runs the correction itself: 1200 overlaps the joint at
// 1250 and becomes 1125, both in the local coordinates and in the world position.
TEST_F(DuctCutout, AdjustedPlacementStoresTheCorrectedPosition)
{
    auto duct = straightDuct(1, 3000.0);
    duct->setParameterDouble(16, 1250.0);
    qenDbDuctAusschnitt* cut = duct->addAusschnitt(KanalflanschRechteckig, 200.0, 100.0, 1200.0, 100.0, 0.0, 0.0, true);
    ASSERT_NE(cut, nullptr);
    double x = 0.0, y = 0.0;
    cut->getLocalCoordinatesIntern(x, y);
    EXPECT_DOUBLE_EQ(x, 1125.0);
    // Rotation 0 is the wall at +X of the inlet (world -Y here); the face runs across its height.
    EXPECT_NEAR(cut->getPosition().x, 1125.0, 1e-9);
    // Half the width of 400 leads to the wall at -200. The local y of 100 is the middle of the
    // height of 200, hence Z = 0.
    EXPECT_NEAR(cut->getPosition().y, -200.0, 1e-9);
    EXPECT_NEAR(cut->getPosition().z, 0.0, 1e-9);
    EXPECT_TRUE(cut->getXVec().isEqualTo(AcGeVector3d::kXAxis));
}

// On a round part the local y has one valid value, half the diameter: 400 / 2 = 200. The 30 is
// therefore replaced and not limited to a range.
TEST_F(DuctCutout, YCheckOfARoundPartAllowsOnlyHalfTheDiameter)
{
    auto duct = straightDuct(100, 2000.0, KanalflanschRund, 400.0, 400.0);
    ASSERT_NE(duct->addAusschnitt(100.0, 1000.0, 30.0, kPi / 2.0, 200.0, false), nullptr);
    double y = 0.0;
    EXPECT_FALSE(duct->checkAusschnittPositionY(0, true, y));
    EXPECT_DOUBLE_EQ(y, 200.0);
    duct->getKanalAusschnitt(0)->setLocalCoordinatesIntern(1000.0, 200.0);
    EXPECT_TRUE(duct->checkAusschnittPositionY(0, true, y));
}

// Half the cut-out height must fit between the wall's edges, without the extra 25 used along x. On
// the wall of extent 200 y may run from 50 to 150, so 20 becomes 50 and 180 becomes 150.
TEST_F(DuctCutout, YCheckOfARectangularWallByRotation)
{
    auto duct = straightDuct(1, 3000.0);  // width 400, height 200
    ASSERT_NE(duct->addAusschnitt(KanalflanschRechteckig, 200.0, 100.0, 1000.0, 20.0, 0.0, 0.0, false), nullptr);
    double y = 0.0;
    EXPECT_FALSE(duct->checkAusschnittPositionY(0, true, y));
    EXPECT_DOUBLE_EQ(y, 50.0);
    duct->getKanalAusschnitt(0)->setLocalCoordinatesIntern(1000.0, 180.0);
    EXPECT_FALSE(duct->checkAusschnittPositionY(0, true, y));
    EXPECT_DOUBLE_EQ(y, 150.0) << "height 200 is the extent at rotation 0";
    // The quarter turn moves the cut-out to a wall of extent 400, where 180 + 50 = 230 fits. The
    // same y is now valid, so the rotation must be set before y is judged.
    duct->setAusschnittRotation(kPi / 2.0, 0);
    EXPECT_TRUE(duct->checkAusschnittPositionY(0, true, y)) << "width 400 at a quarter turn";
}

// Every overload of addAusschnitt shares the limit and returns null once it is reached, leaving
// the count alone. Callers have to test the result before using it.
TEST_F(DuctCutout, AThirtyThirdCutoutIsNull)
{
    auto duct = straightDuct(1, 3000.0);
    // Cut-outs of DN 100 set 50 apart overlap, and are still added. The last one sits at 1650, so
    // the later tries at 2000 fail for the count and not for the place.
    for (int i = 0; i < qenDbDuct::kMaxAusschnitte; ++i)
        ASSERT_NE(duct->addAusschnitt(100.0, 100.0 + i * 50.0, 100.0, 0.0, 0.0, false), nullptr);
    EXPECT_EQ(duct->addAusschnitt(100.0, 2000.0, 100.0, 0.0, 0.0, false), nullptr);
    EXPECT_EQ(duct->addAusschnitt(KanalflanschRechteckig, 100.0, 100.0, 2000.0, 100.0, 0.0, 0.0, false), nullptr);
    EXPECT_EQ(duct->addAusschnitt(), nullptr);
    EXPECT_EQ(duct->getAusschnittCount(), qenDbDuct::kMaxAusschnitte);
    EXPECT_EQ(duct->getKanalAusschnitt(32), nullptr);
    EXPECT_EQ(duct->getKanalAusschnitt(-1), nullptr);
}

// The second argument of eraseAusschnitt chooses between compacting at once and only marking. Slot
// -1 stands for all cut-outs. Indices are valid only until the next compaction.
TEST_F(DuctCutout, ErasingAndCompaction)
{
    auto duct = straightDuct(1, 3000.0);
    EXPECT_EQ(duct->eraseAusschnitt(0, false), Acad::eInvalidInput) << "without cut-outs";
    for (double x : {500.0, 1500.0, 2500.0})
        duct->addAusschnitt(100.0, x, 100.0, 0.0, 0.0, false);
    // Compaction moves the pointers and not the objects, so this pointer stays valid while its
    // slot goes from 2 to 1 and then to 0.
    qenDbDuctAusschnitt* third = duct->getKanalAusschnitt(2);
    EXPECT_EQ(duct->eraseAusschnitt(3, true), Acad::eInvalidInput);
    EXPECT_EQ(duct->eraseAusschnitt(1, true), Acad::eOk);
    EXPECT_EQ(duct->getAusschnittCount(), 2);
    EXPECT_EQ(duct->getKanalAusschnitt(1), third);
    EXPECT_EQ(duct->getKanalAusschnitt(2), nullptr);
    EXPECT_TRUE(duct->isGraphicsDirty());

    // Marked but not compacted: the slot stays until the compaction.
    EXPECT_EQ(duct->eraseAusschnitt(0, false), Acad::eOk);
    EXPECT_EQ(duct->getAusschnittCount(), 2);
    EXPECT_TRUE(duct->getKanalAusschnitt(0)->isMarkedForRemoval());
    // Several cut-outs can be marked under stable indices and then removed together by this call.
    duct->reorgAusschnittIndices();
    EXPECT_EQ(duct->getAusschnittCount(), 1);
    EXPECT_EQ(duct->getKanalAusschnitt(0), third);

    duct->addAusschnitt(100.0, 500.0, 100.0, 0.0, 0.0, false);
    duct->addAusschnitt(100.0, 900.0, 100.0, 0.0, 0.0, false);
    EXPECT_EQ(duct->eraseAusschnitt(-1, true), Acad::eOk);
    EXPECT_EQ(duct->getAusschnittCount(), 0);
}

// Slot -1 applies a value to all cut-outs, and an empty slot is an error. A refused value must
// leave the old one in place.
TEST_F(DuctCutout, SettersCheckValueAndSlot)
{
    auto duct = straightDuct(1, 3000.0);
    duct->addAusschnitt(100.0, 500.0, 100.0, 0.0, 0.0, false);
    duct->addAusschnitt(100.0, 1500.0, 100.0, 0.0, 0.0, false);
    EXPECT_EQ(duct->setAusschnittRotation(2.0 * kPi, -1), Acad::eOk);
    // Both limits of the rotation range are valid, and a full turn is stored as given, not folded
    // back to 0.
    EXPECT_DOUBLE_EQ(duct->getKanalAusschnitt(1)->getRotation(), 2.0 * kPi);
    EXPECT_EQ(duct->setAusschnittRotation(0.0, 0), Acad::eOk);
    EXPECT_EQ(duct->setAusschnittRotation(-0.001, 0), Acad::eInvalidInput);
    EXPECT_EQ(duct->setAusschnittRotation(2.0 * kPi + 0.001, 0), Acad::eInvalidInput);
    EXPECT_DOUBLE_EQ(duct->getKanalAusschnitt(0)->getRotation(), 0.0);
    EXPECT_EQ(duct->setAusschnittBreite(0.0, 0), Acad::eInvalidInput);
    EXPECT_EQ(duct->setAusschnittBreite(250.0, 5), Acad::eInvalidInput) << "empty slot";
    EXPECT_EQ(duct->setAusschnittBreite(250.0, -1), Acad::eOk);
    EXPECT_DOUBLE_EQ(duct->getKanalAusschnitt(1)->getBreite(), 250.0);
    EXPECT_EQ(duct->setAusschnittDurchmesser(160.0, 1), Acad::eOk);
    EXPECT_DOUBLE_EQ(duct->getKanalAusschnitt(1)->getDn(), 160.0);
    EXPECT_EQ(duct->setAusschnittTyp(KanalflanschOval, 0), Acad::eOk);
    EXPECT_EQ(duct->getKanalAusschnitt(0)->getVerbindungsTyp(), KanalflanschOval);
}

// The check is not read-only: the cut-out asked about is removed when another has the same
// position, and the slots are compacted. A loop over the indices has to allow for that.
TEST_F(DuctCutout, TwoCutoutsAtOnePositionLoseOne)
{
    auto duct = straightDuct(1, 3000.0);
    duct->addAusschnitt(KanalflanschRechteckig, 200.0, 100.0, 1000.0, 100.0, 0.0, 0.0, false);
    duct->addAusschnitt(KanalflanschRechteckig, 200.0, 100.0, 1000.0, 100.0, 0.0, 0.0, false);
    duct->addAusschnitt(KanalflanschRechteckig, 200.0, 100.0, 2000.0, 100.0, 0.0, 0.0, false);
    qenDbDuctAusschnitt* second = duct->getKanalAusschnitt(1);
    // Slot 2 is asked first, because the removal of slot 0 shifts the later ones down.
    EXPECT_TRUE(duct->checkAusschnitt(2));
    EXPECT_FALSE(duct->checkAusschnitt(0));
    EXPECT_EQ(duct->getAusschnittCount(), 2);
    EXPECT_EQ(duct->getKanalAusschnitt(0), second);
    EXPECT_TRUE(duct->checkAusschnitt(0)) << "alone now";
}

// Recalculation derives the world position from the local coordinates and the current ends, so it
// follows the shift of 500 in Z.
TEST_F(DuctCutout, RecalculationFollowsTheMovedPart)
{
    auto duct = straightDuct(100, 2000.0, KanalflanschRund, 400.0, 400.0);
    qenDbDuctAusschnitt* cut = duct->addAusschnitt(100.0, 1000.0, 200.0, 0.0, 200.0, false);
    ASSERT_NE(cut, nullptr);
    duct->transformBy(AcGeMatrix3d::translation(AcGeVector3d(0.0, 0.0, 500.0)));
    duct->recalcAusschnitt(-1);
    // On the wall at +X of the inlet, the chord depth of a DN 100 cut-out on radius 200.
    const double depth = std::sqrt(200.0 * 200.0 - 50.0 * 50.0);
    EXPECT_NEAR(cut->getPosition().distanceTo(AcGePoint3d(1000.0, -depth, 500.0)), 0.0, 1e-9);
    cut->setTangential(true);
    duct->recalcAusschnitt(0);
    EXPECT_NEAR(cut->getPosition().distanceTo(AcGePoint3d(1000.0, -200.0, 500.0)), 0.0, 1e-9);
}

TEST_F(DuctCutout, CollarOnACutoutCountsAsStutzen)
{
    auto duct = straightDuct(1, 3000.0);
    auto collar = straightDuct(1, 300.0);
    EXPECT_FALSE(duct->hasStutzen());
    // The collar has to be in the database to have an id to connect to. release() gives up the
    // pointer, so collar is empty from here on.
    const AcDbObjectId collarId = addToModelSpace(collar.release());
    duct->addAusschnitt(100.0, 1000.0, 100.0, 0.0, 0.0, false)->setConnection(collarId, 0);
    EXPECT_TRUE(duct->hasStutzen());
}
