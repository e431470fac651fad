// Reference positions: naming, stepping, turning, mirroring, frame changes and offset vectors.
#include "halvik/qenBezug.h"

#include <acad/AcGeMatrix3d.h>

#include <gtest/gtest.h>

#include <numbers>
#include <vector>

namespace {

// One row of a table test. Positions are plain integers so that values outside 0 to 8 can be
// listed too; arg is a direction flag or a number of steps, depending on the test.
struct Case {
    int in;
    int arg;
    int out;
};

// Compares by component with a small tolerance, because the expected vectors come from roots and
// normalised directions and need not match to the last bit.
void expectVec(const AcGeVector3d& v, double x, double y, double z)
{
    EXPECT_NEAR(v.x, x, 1e-9);
    EXPECT_NEAR(v.y, y, 1e-9);
    EXPECT_NEAR(v.z, z, 1e-9);
}

}  // namespace

TEST(qenBezug, NamesTheNinePositionsAndUndefinedOtherwise)
{
    EXPECT_EQ(qenBezug::bezeichnung(eObenLinks), CString(L"Oben-Links"));
    EXPECT_EQ(qenBezug::bezeichnung(eMitteMitte), CString(L"Mitte-Mitte"));
    EXPECT_EQ(qenBezug::bezeichnung(eUntenRechts), CString(L"Unten-Rechts"));
    // 9 and -1 are the nearest values outside the valid range 0 to 8, one at either end.
    EXPECT_EQ(qenBezug::bezeichnung(static_cast<enBezugType>(9)), CString(L"undefiniert"));
    EXPECT_EQ(qenBezug::bezeichnung(static_cast<enBezugType>(-1)), CString(L"undefiniert"));
    EXPECT_TRUE(qenBezug::isValid(eObenLinks));
    EXPECT_TRUE(qenBezug::isValid(eUntenRechts));
    EXPECT_FALSE(qenBezug::isValid(static_cast<enBezugType>(9)));
}

// The positions are numbered column by column from the top left: position / 3 is the column (0
// left, 2 right) and position % 3 the row (0 top, 2 bottom). Position 5 is therefore column 1, row
// 2, the middle of the bottom. The other tests rely on this numbering.
TEST(qenBezug, FixedSidesFollowColumnAndRow)
{
    std::vector<int> left, right, top, bottom, midRow, midCol;
    // The loop runs one past both ends, so the exact lists below also prove that invalid positions
    // fix no side.
    for (int p = -1; p <= 9; ++p) {
        const auto b = static_cast<enBezugType>(p);
        if (qenBezug::leftIsFix(b)) left.push_back(p);
        if (qenBezug::rightIsFix(b)) right.push_back(p);
        if (qenBezug::topIsFix(b)) top.push_back(p);
        if (qenBezug::bottomIsFix(b)) bottom.push_back(p);
        if (qenBezug::centerHorIsFix(b)) midRow.push_back(p);
        if (qenBezug::centerVerIsFix(b)) midCol.push_back(p);
    }
    EXPECT_EQ(left, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(right, (std::vector<int>{6, 7, 8}));
    EXPECT_EQ(top, (std::vector<int>{0, 3, 6}));
    EXPECT_EQ(bottom, (std::vector<int>{2, 5, 8}));
    EXPECT_EQ(midRow, (std::vector<int>{1, 4, 7}));
    EXPECT_EQ(midCol, (std::vector<int>{3, 4, 5}));
}

TEST(qenBezug, StepsStopAtTheBorder)
{
    // arg 1: right / up, 0: left / down
    const Case hor[] = {{7, 1, 7}, {7, 0, 4}, {0, 1, 3}, {0, 0, 0}, {4, 1, 7}, {9, 1, 9}};
    // A horizontal step changes the position by 3: 7 to the left is 4, and 7 to the right stays 7
    // as it is already in the last column. Invalid input such as 9 comes back unchanged.
    for (const Case& c : hor)
        EXPECT_EQ(qenBezug::stepHor(static_cast<enBezugType>(c.in), c.arg != 0), c.out) << c.in << " " << c.arg;
    // A vertical step changes the position by 1 within its column: 5 up is 4, while 2 down stays 2
    // and does not run on into the next column at 3.
    const Case ver[] = {{0, 1, 0}, {0, 0, 1}, {2, 0, 2}, {5, 1, 4}, {4, 0, 5}, {-1, 0, -1}};
    for (const Case& c : ver)
        EXPECT_EQ(qenBezug::stepVer(static_cast<enBezugType>(c.in), c.arg != 0), c.out) << c.in << " " << c.arg;
}

TEST(qenBezug, RotateWalksTheRing)
{
    // The outer positions form the ring 0, 1, 2, 5, 8, 7, 6, 3, counter-clockwise from the top
    // left. Steps count modulo 8 and may be negative: from 1 by -10 is the same as by -2, which
    // passes 0 and ends at 3. The centre 4 and invalid positions stay as they are.
    const Case cases[] = {{0, 8, 0}, {3, 1, 0}, {4, 3, 4}, {0, 1, 1}, {2, 1, 5}, {8, 2, 6},
                          {0, -1, 3}, {1, -10, 3}, {6, 17, 3}, {9, 1, 9}, {-1, 2, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(qenBezug::rotate(static_cast<enBezugType>(c.in), c.arg), c.out) << c.in << " by " << c.arg;
}

TEST(qenBezug, MirrorSwapsSides)
{
    // With arg 1 the columns are swapped and the row stays: 8 (right, bottom) becomes 2 (left,
    // bottom). With arg 0 the rows are swapped: 3 becomes 5. Positions on the mirror axis and
    // invalid ones do not change.
    const Case cases[] = {{0, 1, 6}, {0, 0, 2}, {4, 1, 4}, {4, 0, 4}, {1, 1, 7}, {8, 1, 2},
                          {3, 0, 5}, {7, 0, 7}, {5, 1, 5}, {12, 1, 12}};
    for (const Case& c : cases)
        EXPECT_EQ(qenBezug::spiegelbild(static_cast<enBezugType>(c.in), c.arg != 0), c.out) << c.in << " " << c.arg;
}

TEST(qenBezug, TranslateTurnsAndMirrorsIntoTheOtherFrame)
{
    // The first two vectors span the source frame and the next two the target frame. The normals
    // compared are their cross products: x, y and y, -x both give +Z, while -x, y gives -Z.
    const AcGeVector3d x = AcGeVector3d::kXAxis;
    const AcGeVector3d y = AcGeVector3d::kYAxis;
    // Same normal, Y turned +90 degrees: two steps.
    EXPECT_EQ(qenBezug::translate(x, y, y, -x, eObenLinks), eUntenLinks);
    // Opposite normal, same Y: mirrored left to right.
    EXPECT_EQ(qenBezug::translate(x, y, -x, y, eObenLinks), eObenRechts);
    // Same frame: unchanged; the centre always stays.
    EXPECT_EQ(qenBezug::translate(x, y, x, y, eUntenMitte), eUntenMitte);
    EXPECT_EQ(qenBezug::translate(x, y, y, -x, eMitteMitte), eMitteMitte);
    // Half a turn: four steps.
    EXPECT_EQ(qenBezug::translate(x, y, -x, -y, eObenLinks), eUntenRechts);
    // Normals that are not parallel: unchanged.
    EXPECT_EQ(qenBezug::translate(x, y, x, AcGeVector3d::kZAxis, eObenLinks), eObenLinks);
}

TEST(qenBezug, TranslateRoundsTheAngleToWholeSteps)
{
    const AcGeVector3d x = AcGeVector3d::kXAxis;
    const AcGeVector3d y = AcGeVector3d::kYAxis;
    const AcGeVector3d z = AcGeVector3d::kZAxis;
    const double deg = std::numbers::pi / 180.0;
    // Angle from b to d (degrees) and where position 0 lands (ring 0, 1, 2, 5, 8, 7, 6, 3).
    const struct {
        // One step is 45 degrees, so the result switches at the odd multiples of 22.5. 292 / 45 =
        // 6.49 gives six steps and lands on 6; 293 / 45 = 6.51 gives seven and lands on 3. 338
        // rounds to eight steps, a full turn back to 0.
        double angle;
        int out;
    } cases[] = {{22.0, 0}, {23.0, 1}, {67.0, 1}, {68.0, 2}, {180.0, 8}, {292.0, 6}, {293.0, 3}, {337.0, 3}, {338.0, 0}};
    for (const auto& c : cases) {
        AcGeVector3d c1 = x;
        AcGeVector3d d1 = y;
        // Both axes turn by the same angle about Z, so the normal stays the same and only the
        // rounding of the angle is tested.
        c1.rotateBy(c.angle * deg, z);
        d1.rotateBy(c.angle * deg, z);
        EXPECT_EQ(qenBezug::translate(x, y, c1, d1, eObenLinks), c.out) << c.angle;
    }
}

TEST(qenBezug, CalcBezugVecPointsFromTheCentre)
{
    // dir is the up direction of the position and dir x n = (1, 0, 0) its right. The sizes are
    // full width 100 and height 50, so the offsets from the centre are at most 50 sideways and 25
    // upwards.
    const AcGeVector3d dir(0, 1, 0);
    const AcGeVector3d n(0, 0, 1);
    expectVec(qenBezug::calcBezugVec(eObenMitte, dir, n, 100, 50), 0, 25, 0);
    expectVec(qenBezug::calcBezugVec(eMitteLinks, dir, n, 100, 50), -50, 0, 0);
    expectVec(qenBezug::calcBezugVec(eMitteMitte, dir, n, 100, 50), 0, 0, 0);
    expectVec(qenBezug::calcBezugVec(eUntenMitte, dir, n, 100, 50), 0, -25, 0);
    expectVec(qenBezug::calcBezugVec(eMitteRechts, dir, n, 100, 50), 50, 0, 0);
    // Corners at 45 degrees and half the diagonal, whatever the ratio.
    const double g = std::sqrt(50.0 * 50.0 + 25.0 * 25.0);
    // g is about 55.9 and h about 39.5, so the corner vector is (-39.5, 39.5) and not the
    // rectangle's own corner (-50, 25). Only its length matches the half diagonal.
    const double h = g / std::sqrt(2.0);
    expectVec(qenBezug::calcBezugVec(eObenLinks, dir, n, 100, 50), -h, h, 0);
    expectVec(qenBezug::calcBezugVec(eUntenRechts, dir, n, 100, 50), h, -h, 0);
    // A direction that is not unit length counts as its unit; invalid positions give zero.
    expectVec(qenBezug::calcBezugVec(eObenMitte, AcGeVector3d(0, 7, 0), n, 100, 50), 0, 25, 0);
    expectVec(qenBezug::calcBezugVec(static_cast<enBezugType>(11), dir, n, 100, 50), 0, 0, 0);
}

TEST(qenBezug, CalcBezugVecOfHalfSizeIsTheSquareCorner)
{
    const AcGeVector3d dir(0, 1, 0);
    const AcGeVector3d n(0, 0, 1);
    // The overload with one size takes half the side: 10 gives the corner (10, 10), which is about
    // 14.1 from the centre, and the side middle (0, 10).
    expectVec(qenBezug::calcBezugVec(eObenRechts, dir, n, 10.0), 10, 10, 0);
    expectVec(qenBezug::calcBezugVec(eUntenLinks, dir, n, 10.0), -10, -10, 0);
    expectVec(qenBezug::calcBezugVec(eObenMitte, dir, n, 10.0), 0, 10, 0);
}
