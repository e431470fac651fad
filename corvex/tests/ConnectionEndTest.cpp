// Connection ends: geometry, transforms, occupation, fit tests, arrows and records.
#include "corvex/framework/QenAnschluss.h"

#include "ConnectionTestSupport.h"

#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/AcDbDxfMemoryFiler.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGePlane.h>
#include <acad/AcGiRecording.h>

#include <qentest/TestEnv.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Allows 1e-9 because the points come out of matrix products and normalised axes, where exact
// equality cannot be expected.
void expectPoint(const AcGePoint3d& p, double x, double y, double z)
{
    EXPECT_NEAR(p.x, x, 1e-9);
    EXPECT_NEAR(p.y, y, 1e-9);
    EXPECT_NEAR(p.z, z, 1e-9);
}

// An end at position facing along normal, X the given axis.
QenAnschluss end(const AcGePoint3d& position, const AcGeVector3d& x, const AcGeVector3d& y,
                 eVerbindungsTyp typ = Schweissverbindung)
{
    // The normal is not passed in: it follows as X cross Y. So (X, Y) faces +Z and (-X, Y) faces
    // -Z, which is how the tests below build two ends that face each other.
    QenAnschluss e;
    e.setVerbindungsTyp(typ);
    e.setPosition(position);
    e.setCoords(x, y);
    return e;
}

const AcGeVector3d X = AcGeVector3d::kXAxis;
const AcGeVector3d Y = AcGeVector3d::kYAxis;
const AcGeVector3d Z = AcGeVector3d::kZAxis;

// For tests that need no drawing: the ends here are plain objects without a parent entity.
class ConnectionEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        loadConnectionTypes();
        // The tolerance is static and shared by all ends, so it is set again before each test. The
        // distance cases below step 0.1 outside a range and rely on 0.01 being smaller than that.
        QenAnschluss::setTol(AcGeTol(0.01, 0.14));
    }
};

// The same set-up with an open drawing, for tests that need entities, object ids or saving.
class ConnectionEndInDrawing : public ConnectionDocumentTest {
protected:
    void SetUp() override
    {
        // An override replaces the base version, so that one has to be called by hand, and first,
        // before anything uses the drawing.
        ConnectionDocumentTest::SetUp();
        loadConnectionTypes();
        QenAnschluss::setTol(AcGeTol(0.01, 0.14));
    }
};

}  // namespace

TEST_F(ConnectionEnd, GeometryDefaultsAndOutline)
{
    QenAnschluss e;
    EXPECT_TRUE(e.isFree());
    // -1 is the number of an end that is neither joined nor occupied.
    EXPECT_EQ(e.getConAnsNr(), -1);
    EXPECT_TRUE(e.getConBauteilId().isNull());
    EXPECT_EQ(e.getVersion(), 4);  // the data's version; the end's own is 2
    EXPECT_EQ(e.getCurrentVersion(), 2);
    EXPECT_EQ(e.getSystemDruck(), -1.0);
    EXPECT_EQ(e.getSystemWert2(), -1.0);
    EXPECT_EQ(e.getSystemWert3(), -1.0);
    // A new end counts as unchanged; the setters raise the flag, as checked after setPosition()
    // below.
    EXPECT_FALSE(e.isChanged());
    expectPoint(e.getPosition(), 0, 0, 0);
    EXPECT_TRUE(e.getNormal().isEqualTo(Z));

    e.setVerbindungsTyp(KanalflanschRechteckig);
    e.setBreite(40);
    e.setHoehe(20);
    e.setPosition(AcGePoint3d(1, 2, 3));
    EXPECT_TRUE(e.isChanged());
    // The outline lies around the position (1, 2, 3) at half the width and half the height: 1 - 20
    // = -19 and 1 + 20 = 21 across, 2 + 10 = 12 and 2 - 10 = -8 upwards.
    expectPoint(e.upperLeftPoint(), -19, 12, 3);
    expectPoint(e.upperMidPoint(), 1, 12, 3);
    expectPoint(e.upperRightPoint(), 21, 12, 3);
    expectPoint(e.midLeftPoint(), -19, 2, 3);
    expectPoint(e.midRightPoint(), 21, 2, 3);
    expectPoint(e.lowerLeftPoint(), -19, -8, 3);
    expectPoint(e.lowerMidPoint(), 1, -8, 3);
    expectPoint(e.lowerRightPoint(), 21, -8, 3);
    // A round section uses the width both ways.
    e.setVerbindungsTyp(KanalflanschRund);
    // 2 + 40 / 2 = 22; the height of 20, still set, is ignored.
    expectPoint(e.upperMidPoint(), 1, 22, 3);

    // The plane goes through the position at right angles to the normal, so any point with z = 3
    // is on it.
    EXPECT_TRUE(e.getPlane().isOn(AcGePoint3d(50, -7, 3)));
    e.setNormal(AcGeVector3d(1, 0, 0));
    EXPECT_TRUE(e.getNormal().isEqualTo(X));
    // With only a normal given, the end picks its own X axis. Just its length and right angle are
    // checked, so callers should not count on a certain direction.
    EXPECT_TRUE(e.getXVec().isUnitLength());
    EXPECT_TRUE(e.getXVec().isPerpendicularTo(X));
}

TEST_F(ConnectionEnd, MirrorKeepsTheNormalTransformed)
{
    QenAnschluss e = end(AcGePoint3d(5, 1, 0), X, Y);
    // Mirrors in the plane x = 0. X becomes -X and Y stays, so their cross product would turn to
    // -Z although the mirrored normal is still +Z. The end therefore also reverses Y: -X cross -Y
    // is +Z again.
    const AcGeMatrix3d mirror = AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d::kOrigin, X));
    // Both vectors are taken before the call, because doTransformBy() changes the end itself.
    const AcGeVector3d normalAfter = mirror * e.getNormal();
    const AcGeVector3d yAfter = mirror * e.getYVec();
    ASSERT_EQ(e.doTransformBy(mirror), Acad::eOk);
    expectPoint(e.getPosition(), -5, 1, 0);
    EXPECT_TRUE(e.getYVec().isEqualTo(-yAfter));
    EXPECT_TRUE(e.getNormal().isEqualTo(normalAfter));

    // A plain rotation with scaling: axes stay unit, no flip.
    const AcGeMatrix3d turn = AcGeMatrix3d::rotation(std::numbers::pi / 2, Z) * AcGeMatrix3d::scaling(3.0);
    ASSERT_EQ(e.doTransformBy(turn), Acad::eOk);
    EXPECT_TRUE(e.getXVec().isUnitLength());
    EXPECT_TRUE(e.getNormal().isEqualTo(Z));
}

TEST_F(ConnectionEnd, DistanceToleranceRanges)
{
    // Two facing ends; b lies d in front of a (and a d in front of b).
    const struct {
        // The signs of the tolerances set the range for d: it runs from the sum of the negative
        // ones to the sum of the positive ones. So 5 and 3 allow 0 to 8, 5 and -3 allow -3 to 5,
        // and -2 and -3 allow nothing above 0 and go down to -5.
        double ta, tb;
        double d;
        bool fits;
    } cases[] = {
        {5, 3, 0, true},   {5, 3, 8, true},    {5, 3, 4, true},     {5, 3, 8.1, false}, {5, 3, -0.1, false},
        {5, -3, -3, true}, {5, -3, 5, true},   {5, -3, -3.1, false}, {5, -3, 5.1, false},
        {-2, -3, -5, true}, {-2, -3, 0.5, false}, {-2, -3, -5.5, false},
    };
    for (const auto& c : cases) {
        QenAnschluss a = end(AcGePoint3d(0, 0, 0), X, Y);
        // b faces back along -Z, so a positive d is a gap between the ends and a negative one an
        // overlap.
        QenAnschluss b = end(AcGePoint3d(0, 0, c.d), -X, Y);
        a.setConnectionDistanceTolerance(c.ta);
        b.setConnectionDistanceTolerance(c.tb);
        // On the common axis all three checks have to agree; they differ only once an end is moved
        // sideways, as below.
        EXPECT_EQ(a.fitsConnectionDistance(&b), c.fits) << c.ta << " " << c.tb << " at " << c.d;
        EXPECT_EQ(a.fitsConnectionLineDistance(&b), c.fits) << c.ta << " " << c.tb << " at " << c.d;
        EXPECT_EQ(a.fitsLage(&b), c.fits) << c.ta << " " << c.tb << " at " << c.d;
    }
    QenAnschluss a = end(AcGePoint3d(0, 0, 0), X, Y);
    // Lies 2 ahead, which is within the 5 allowed, but also 1 to the side. The first check
    // measures along the normal only; the line check demands the same axis as well.
    QenAnschluss aside = end(AcGePoint3d(1, 0, 2), -X, Y);
    a.setConnectionDistanceTolerance(5);
    EXPECT_TRUE(a.fitsConnectionDistance(&aside));
    EXPECT_FALSE(a.fitsConnectionLineDistance(&aside)) << "off the axis line";
    EXPECT_FALSE(a.fitsConnectionDistance(nullptr));
}

TEST_F(ConnectionEnd, PositionFits)
{
    const QenAnschluss a = end(AcGePoint3d(1, 1, 1), X, Y);
    const QenAnschluss facing = end(AcGePoint3d(1, 1, 1), -X, Y);
    const QenAnschluss same = end(AcGePoint3d(1, 1, 1), X, Y);
    EXPECT_TRUE(a.fitsLage(&facing));
    EXPECT_FALSE(a.fitsLage(&same));
    EXPECT_FALSE(a.fitsLage(nullptr));
    // Types 5 and 27 join in any direction.
    for (const eVerbindungsTyp typ : {RohrEinschweissung, UndefinierteVerbindung}) {
        // Starts from the copy that faces the same way and was refused above, so the type alone
        // makes the difference. The rule must hold whichever of the two ends is asked.
        QenAnschluss free = same;
        free.setVerbindungsTyp(typ);
        EXPECT_TRUE(a.fitsLage(&free)) << typ;
        EXPECT_TRUE(free.fitsLage(&a)) << typ;
    }
    // Faces the right way but is 0.5 off. With no distance tolerance set, that gap is too large.
    const QenAnschluss apart = end(AcGePoint3d(1, 1, 1.5), -X, Y);
    EXPECT_FALSE(a.fitsLage(&apart));
}

TEST_F(ConnectionEnd, TurnedDuctSections)
{
    QenAnschluss a = end(AcGePoint3d(0, 0, 0), X, Y, KanalflanschRechteckig);
    a.setBreite(500);
    a.setHoehe(300);
    // The other end turned by 90 degrees about the common axis.
    QenAnschluss b = end(AcGePoint3d(0, 0, 0), Y, X, KanalflanschRechteckig);
    b.setBreite(300);
    b.setHoehe(500);
    // Set to false first, so that the true below can only come from the call.
    bool turned = false;
    EXPECT_TRUE(a.fitsLageUndWinkel(&b, turned));
    EXPECT_TRUE(turned);
    EXPECT_TRUE(a.fitsGeometric(&b));
    // Not turned: the sizes must match directly.
    QenAnschluss c = end(AcGePoint3d(0, 0, 0), -X, Y, KanalflanschRechteckig);
    c.setBreite(300);
    c.setHoehe(500);
    // Position and angle fit although the sizes do not: this check ignores the section, and
    // fitsGeometric() adds the comparison, here 500 with 300.
    EXPECT_TRUE(a.fitsLageUndWinkel(&c, turned));
    EXPECT_FALSE(turned);
    EXPECT_FALSE(a.fitsGeometric(&c));
    // 45 degrees: neither axis parallel.
    const AcGeVector3d d1 = AcGeVector3d(1, 1, 0).normal();
    // d1 cross d2 points to -Z, so the end still faces a and only the angle is left as a reason
    // for refusing it.
    const AcGeVector3d d2 = AcGeVector3d(1, -1, 0).normal();
    QenAnschluss skew = end(AcGePoint3d(0, 0, 0), d1, d2, KanalflanschRechteckig);
    EXPECT_FALSE(a.fitsLageUndWinkel(&skew, turned));
    // A round end only needs the position fit.
    QenAnschluss r1 = end(AcGePoint3d(0, 0, 0), X, Y, KanalflanschRund);
    r1.setBreite(400);
    // Turned by 45 degrees and 3 wider than r1, yet it fits: neither the angle nor the exact width
    // counts for round ends.
    QenAnschluss r2 = end(AcGePoint3d(0, 0, 0), d1, d2, KanalflanschRund);
    r2.setBreite(403);
    EXPECT_TRUE(r1.fitsGeometric(&r2));
    EXPECT_TRUE(r1.fitsAll(&r2, false));
    EXPECT_FALSE(r1.fitsGeometric(nullptr));
}

TEST_F(ConnectionEnd, RelationsAndAxisIntersections)
{
    const QenAnschluss a = end(AcGePoint3d(0, 0, 0), X, Y);
    const QenAnschluss b = end(AcGePoint3d(0, 0, 10), -X, Y);
    EXPECT_DOUBLE_EQ(a.distanceTo(AcGePoint3d(3, 4, 0)), 5.0);
    EXPECT_DOUBLE_EQ(a.distanceTo(b, false), 10.0);
    EXPECT_DOUBLE_EQ(a.distanceTo(b, true), 10.0);
    // With true the normals have to be opposite, with false being parallel is enough.
    EXPECT_TRUE(a.isParallelTo(b, true));
    EXPECT_TRUE(a.isParallelTo(b, false));
    EXPECT_TRUE(a.isFluchtendTo(b, true));
    // Opposite means equal to the negated normal: a facing normal of another length is only
    // parallel.
    const QenAnschluss longer = end(AcGePoint3d(0, 0, 10), -X, Y * 3.0);
    EXPECT_FALSE(a.isParallelTo(longer, true));
    EXPECT_FALSE(a.isFluchtendTo(longer, true));
    EXPECT_TRUE(a.isParallelTo(longer, false));
    EXPECT_TRUE(a.isGegenueber(b));
    // b lies at 10 and looks down, the other lies at 20 and looks up. Their normals are opposite,
    // but the ends turn their backs to each other.
    EXPECT_FALSE(b.isGegenueber(end(AcGePoint3d(0, 0, 20), X, Y)));
    // With true the point has to lie in front of the end, with false anywhere on its axis line.
    EXPECT_TRUE(a.isFluchtendTo(AcGePoint3d(0, 0, 3), true));
    EXPECT_FALSE(a.isFluchtendTo(AcGePoint3d(0, 0, -3), true));
    EXPECT_TRUE(a.isFluchtendTo(AcGePoint3d(0, 0, -3), false));
    const QenAnschluss side = end(AcGePoint3d(0, 0, 0), Y, Z);  // faces +X
    // The normals +Z and +X are not parallel, so the strict distance does not exist; -1 reports
    // that and must not be used as a length.
    EXPECT_EQ(a.distanceTo(side, true), -1.0);
    AcGePoint3d hit;
    EXPECT_TRUE(a.intersectWith(AcGePlane(AcGePoint3d(0, 0, 7), Z), hit));
    expectPoint(hit, 0, 0, 7);

    // A pipe end facing +Z at the origin and one facing -X at (10, 0, 10): the axes meet in
    // (0, 0, 10).
    const QenAnschluss elbow = end(AcGePoint3d(10, 0, 10), Y, -Z);
    ASSERT_TRUE(elbow.getNormal().isEqualTo(-X));
    AcGePoint3dArray points;
    EXPECT_TRUE(a.intersectWith(elbow, points));
    ASSERT_EQ(points.length(), 1);
    expectPoint(points[0], 0, 0, 10);
    // Skew axes give the two nearest crossings with the other's planes.
    points.setLogicalLength(0);
    // Runs along -X at y = 5, while the axis of a is the Z axis, so the two pass each other 5
    // apart and never meet.
    const QenAnschluss skew = end(AcGePoint3d(10, 5, 10), Y, -Z);
    EXPECT_TRUE(a.intersectWith(skew, points));
    EXPECT_EQ(points.length(), 2);
    // Parallel axes in a plane of the other's axes meet along its X axis; off those planes never.
    points.setLogicalLength(0);
    // The other end's plane through its X axis and normal is y = 0, which contains the axis of a;
    // its X axis then crosses that axis at the origin. In the next case the planes are y = 3 and x
    // = 5, and neither contains it.
    EXPECT_TRUE(a.intersectWith(end(AcGePoint3d(5, 0, 0), X, Y), points));
    ASSERT_EQ(points.length(), 1);
    expectPoint(points[0], 0, 0, 0);
    points.setLogicalLength(0);
    EXPECT_FALSE(a.intersectWith(end(AcGePoint3d(5, 3, 0), X, Y), points));
    EXPECT_TRUE(points.isEmpty());

    const QenAnschluss o = end(AcGePoint3d(3, 4, 0), X, Y, KanalflanschRechteckig);
    QenAnschluss p = o;
    // The offset runs from the middle to the reference point of p: half of 10 and half of 6 give
    // -5 and 3 for the upper left. The common position (3, 4, 0) does not enter.
    p.setBreite(10);
    p.setHoehe(6);
    EXPECT_TRUE(o.getPositionOffset(p, eMitteMitte).isZeroLength());
    // A value outside the known reference points is treated like the middle and gives no offset.
    EXPECT_TRUE(o.getPositionOffset(p, static_cast<enBezugType>(12)).isZeroLength());
    EXPECT_TRUE(o.getPositionOffset(p, eObenLinks).isEqualTo(AcGeVector3d(-5, 3, 0)));
    EXPECT_TRUE(o.getPositionOffset(p, eUntenMitte).isEqualTo(AcGeVector3d(0, -3, 0)));
}

TEST_F(ConnectionEndInDrawing, OccupationStates)
{
    auto* owner = new QenTestConnectedEntity();
    const AcDbObjectId ownerId = addToModelSpace(owner);
    auto* partner = new QenTestConnectedEntity();
    const AcDbObjectId partnerId = addToModelSpace(partner);
    auto* other = new QenTestConnectedEntity();
    const AcDbObjectId otherId = addToModelSpace(other);

    // Opened for writing, because the calls below change the end and with it the entity that owns
    // it.
    AcDbObjectPointer<QenTestConnectedEntity> ent(ownerId, AcDb::kForWrite);
    ASSERT_EQ(ent.openStatus(), Acad::eOk);
    QenAnschluss& e = ent->end(0);
    EXPECT_TRUE(e.isFree());

    // Changes this end only. The partner is neither opened nor told, so a joint of two ends needs
    // the call on both sides.
    e.setConnection(partnerId, 1);
    EXPECT_FALSE(e.isFree());
    e.setPermanentlyOccupied();
    EXPECT_EQ(e.getConAnsNr(), 1) << "a joined end is not occupied";
    e.removeConnection(otherId);
    EXPECT_EQ(e.getConBauteilId(), partnerId) << "another partner's id changes nothing";
    // A null id stands for any partner, so it clears the joint without knowing who is joined.
    e.removeConnection(AcDbObjectId::kNull);
    EXPECT_TRUE(e.isFree());
    EXPECT_EQ(e.getConAnsNr(), -1);

    e.setTemporaryOccupied();
    EXPECT_TRUE(e.isTemporaryOccupied());
    EXPECT_TRUE(e.isFree()) << "a temporary occupation counts as free";
    // Permanent occupation replaces a temporary one directly, without removing that first, and
    // unlike it makes the end count as not free.
    e.setPermanentlyOccupied();
    EXPECT_TRUE(e.isPermanentlyOccupied());
    EXPECT_FALSE(e.isFree());
    // Neither of these two calls may touch a permanent occupation: the first clears joints, the
    // second temporary marks.
    e.removeConnection(AcDbObjectId::kNull);
    e.removeTemporaryOccupation();
    EXPECT_TRUE(e.isPermanentlyOccupied()) << "only removePermanentlyOccupation frees it";
    e.removePermanentlyOccupation();
    EXPECT_EQ(e.getConAnsNr(), -1);

    e.setTemporaryOccupied();
    e.removeTemporaryOccupation();
    EXPECT_EQ(e.getConAnsNr(), -1);

    // A joined end whose partner is erased is free, its number kept.
    e.setConnection(partnerId, 0);
    {
        // The inner scope closes the erased partner before isFree() has to look at it.
        AcDbObjectPointer<QenTestConnectedEntity> p(partnerId, AcDb::kForWrite);
        ASSERT_EQ(p->erase(), Acad::eOk);
    }
    EXPECT_TRUE(e.isFree());
    // The number therefore does not tell whether an end is joined; only isFree() takes the erased
    // partner into account.
    EXPECT_EQ(e.getConAnsNr(), 0);
}

TEST_F(ConnectionEndInDrawing, UnchangedGeometryDoesNotAskTheParentForWriting)
{
    const AcDbObjectId id = addToModelSpace(new QenTestConnectedEntity());
    // Open for writing does not yet mean modified: that starts when an end reports a change to its
    // parent.
    AcDbObjectPointer<QenTestConnectedEntity> ent(id, AcDb::kForWrite);
    ASSERT_EQ(ent.openStatus(), Acad::eOk);
    QenAnschluss& e = ent->end(1);
    // 1e-12 is far below the point tolerance and the axes are the ones already set, so both calls
    // must return without touching the parent. Otherwise a mere recalculation would mark the
    // entity as modified.
    e.setPosition(AcGePoint3d(1e-12, 0, 0));
    e.setCoords(X, Y);
    EXPECT_FALSE(ent->isModified());
    EXPECT_FALSE(e.isChanged());
    e.setPosition(AcGePoint3d(1, 0, 0));
    EXPECT_TRUE(ent->isModified());
    EXPECT_TRUE(e.isChanged());
}

TEST_F(ConnectionEndInDrawing, ArrowOfAFreeEndInModelSpace)
{
    auto* entity = new QenTestConnectedEntity();
    QenAnschluss& e = entity->end(0);
    e.setPosition(AcGePoint3d(10, 0, 0));
    AcGiRecording recording;
    // Returns eOk although nothing is drawn: an end without a drawing is no error.
    EXPECT_EQ(e.draw(&recording.worldDraw(), 5, 2.0), Acad::eOk);
    EXPECT_TRUE(recording.primitives().empty()) << "no arrow outside a drawing";
    const AcDbObjectId id = addToModelSpace(entity);

    AcDbObjectPointer<QenTestConnectedEntity> ent(id, AcDb::kForRead);
    ASSERT_EQ(ent.openStatus(), Acad::eOk);
    QenAnschluss& placed = ent->end(0);
    ASSERT_EQ(placed.draw(&recording.worldDraw(), 5, 2.0), Acad::eOk);
    const auto polygons = recording.primitives(AcGiRecordedPrimitive::kPolygon);
    ASSERT_EQ(polygons.size(), 4U);
    // Two polygons in the fixed colours 1 and 3 come first, then the two heads in the colour
    // passed in, 5. Code that picks polygons by index relies on this order.
    EXPECT_EQ(polygons[0]->traits.colorIndex(), 1);
    EXPECT_EQ(polygons[1]->traits.colorIndex(), 3);
    EXPECT_EQ(polygons[2]->traits.colorIndex(), 5);
    EXPECT_EQ(polygons[3]->traits.colorIndex(), 5);
    EXPECT_EQ(polygons[0]->traits.lineWeight, AcDb::kLnWt025);
    EXPECT_EQ(polygons[0]->traits.fillType, kAcGiFillNever);
    EXPECT_EQ(polygons[0]->traits.materialId, db->globalMaterial());
    ASSERT_EQ(polygons[0]->points.size(), 4U);
    // With size 2 and the end at x = 10, the stem reaches 10 + 2 = 12 sideways and 0.2 * 2 = 0.4
    // along the normal. The tip of the head lies at 2 * 2 = 4.
    expectPoint(polygons[0]->points[0], 12, 0, 0);
    expectPoint(polygons[0]->points[1], 12, 0, 0.4);
    ASSERT_EQ(polygons[2]->points.size(), 3U);
    expectPoint(polygons[2]->points[1], 10, 0, 4);

    // Nothing for an occupied end, an insert point, no type or a proxy regeneration.
    const auto nothingDrawn = [&](auto change) {
        QenAnschluss probe;
        probe = placed;
        // The probe needs the parent that is in the drawing. Without one it would draw nothing
        // anyway, and the checks would pass whatever change() does.
        probe.setParent(placed.getParent());
        change(probe);
        AcGiRecording r;
        probe.draw(&r.worldDraw(), 5, 2.0);
        return r.primitives().empty();
    };
    // A temporarily occupied end counts as free in isFree() but still gets no arrow, so drawing
    // must not rely on isFree() alone.
    EXPECT_TRUE(nothingDrawn([](QenAnschluss& p) { p.setTemporaryOccupied(); }));
    EXPECT_TRUE(nothingDrawn([](QenAnschluss& p) { p.setPermanentlyOccupied(); }));
    EXPECT_TRUE(nothingDrawn([](QenAnschluss& p) { p.setVerwendung(L"SWP"); }));
    EXPECT_TRUE(nothingDrawn([](QenAnschluss& p) { p.setVerbindungsTyp(KeinVerbindungsTyp); }));
    // Still holds the four polygons of the first draw, which would spoil the check for an empty
    // recording.
    recording.clear();
    recording.setRegenType(kAcGiSaveWorldDrawForProxy);
    placed.draw(&recording.worldDraw(), 5, 2.0);
    EXPECT_TRUE(recording.primitives().empty());
}

TEST_F(ConnectionEnd, DwgRecordVersionsAndDxfRoundTrip)
{
    QenAnschluss e = end(AcGePoint3d(1, 2, 3), Y, -X, KanalflanschRund);
    e.setBreite(250);
    e.setSystemDruck(3.5);
    e.setSystemWert2(7);
    e.setSystemWert3(-2);
    // A number without a partner is enough here: the record keeps both apart, and the number has
    // to come back even though the id is null.
    e.setConnection(AcDbObjectId::kNull, 4);
    AcDbDwgMemoryFiler filer;
    ASSERT_EQ(e.writeDwgFields(&filer), Acad::eOk);
    filer.rewind();
    QenAnschluss back;
    ASSERT_EQ(back.readDwgFields(&filer), Acad::eOk);
    expectPoint(back.getPosition(), 1, 2, 3);
    EXPECT_TRUE(back.getXVec().isEqualTo(Y));
    EXPECT_TRUE(back.getYVec().isEqualTo(-X));
    EXPECT_EQ(back.getConAnsNr(), 4);
    EXPECT_EQ(back.getBreite(), 250.0);
    EXPECT_EQ(back.getSystemDruck(), 3.5);
    EXPECT_EQ(back.getSystemWert2(), 7.0);
    EXPECT_EQ(back.getSystemWert3(), -2.0);

    // Connection data first, then the end's version: 3 is refused with 301, 1 has no system values.
    for (const std::int32_t version : {3, 1}) {
        AcDbDwgMemoryFiler f;
        QenAnschlussBauteilData().writeDwgData(&f);
        f.writeInt32(version);
        f.writePoint3d(AcGePoint3d(4, 5, 6));
        f.writeVector3d(X);
        f.writeVector3d(Y);
        f.writeSoftPointerId(AcDbObjectId::kNull);
        // -3 is the stored number of a permanently occupied end, as the check below shows.
        f.writeInt32(-3);
        f.rewind();
        QenAnschluss r;
        const Acad::ErrorStatus es = r.readDwgFields(&f);
        if (version == 3) {
            // A newer end record is refused, unlike newer connection data, which is read with the
            // layout of 4. This status makes the host keep the object as a proxy instead of
            // misreading it.
            EXPECT_EQ(es, Acad::eMakeMeProxy);
            EXPECT_EQ(static_cast<int>(es), 301);
        } else {
            EXPECT_EQ(es, Acad::eOk);
            expectPoint(r.getPosition(), 4, 5, 6);
            EXPECT_TRUE(r.isPermanentlyOccupied());
            // Version 1 stops after the number, so the three system values stay at -1, the same as
            // for a new end.
            EXPECT_EQ(r.getSystemDruck(), -1.0);
            EXPECT_EQ(r.getSystemWert3(), -1.0);
        }
    }
    {  // a position that is not finite keeps position and axes
        AcDbDwgMemoryFiler f;
        QenAnschlussBauteilData().writeDwgData(&f);
        f.writeInt32(2);
        // Only the position is bad; the axes after it are valid. They are still not taken over, as
        // position and axes count as one unit.
        f.writePoint3d(AcGePoint3d(std::numeric_limits<double>::infinity(), 0, 0));
        f.writeVector3d(Z);
        f.writeVector3d(X);
        f.writeSoftPointerId(AcDbObjectId::kNull);
        f.writeInt32(-1);
        // Version 2 always carries the three system values. They have to be present even here, or
        // the read would run past the end of the record.
        for (int i = 0; i < 3; ++i)
            f.writeDouble(0.0);
        f.rewind();
        // Starts with a position and axes that differ from the record, so that kept values can be
        // told from read ones.
        QenAnschluss r = end(AcGePoint3d(9, 9, 9), X, Y);
        EXPECT_EQ(r.readDwgFields(&f), Acad::eOk);
        expectPoint(r.getPosition(), 9, 9, 9);
        EXPECT_TRUE(r.getXVec().isEqualTo(X));
    }

    AcDbDxfMemoryFiler dxf;
    ASSERT_EQ(e.writeDxfFields(&dxf), Acad::eOk);
    // Eleven items of connection data and six of the end: version, position, two axes, partner and
    // number. The system values are not part of the DXF record.
    EXPECT_EQ(dxf.itemCount(), 11 + 6);
    dxf.rewind();
    QenAnschluss fromDxf;
    ASSERT_EQ(fromDxf.readDxfFields(&dxf), Acad::eOk);
    expectPoint(fromDxf.getPosition(), 1, 2, 3);
    EXPECT_TRUE(fromDxf.getYVec().isEqualTo(-X));
    EXPECT_EQ(fromDxf.getConAnsNr(), 4);
    EXPECT_EQ(fromDxf.getVerbindungsTyp(), KanalflanschRund);
}

TEST_F(ConnectionEnd, RecordFieldOrderAfterTheConnectionData)
{
    QenAnschluss e = end(AcGePoint3d(1, 2, 3), Y, -X);
    e.setSystemDruck(3.5);
    e.setSystemWert2(7);
    e.setSystemWert3(-2);
    e.setConnection(AcDbObjectId::kNull, 4);

    AcDbDwgMemoryFiler filer;
    ASSERT_EQ(e.writeDwgFields(&filer), Acad::eOk);
    filer.rewind();
    // Reading the data with its own class uses up exactly its part and leaves the filer at the
    // version of the end.
    QenAnschlussBauteilData data;
    ASSERT_EQ(data.readDwgData(&filer), Acad::eOk);
    std::int32_t version = 0;
    AcGePoint3d position;
    AcGeVector3d x, y;
    AcDbSoftPointerId partner;
    std::int32_t number = 0;
    double values[3] = {};
    EXPECT_EQ(filer.readInt32(&version), Acad::eOk);
    EXPECT_EQ(filer.readPoint3d(&position), Acad::eOk);
    EXPECT_EQ(filer.readVector3d(&x), Acad::eOk);
    EXPECT_EQ(filer.readVector3d(&y), Acad::eOk);
    EXPECT_EQ(filer.readSoftPointerId(&partner), Acad::eOk);
    EXPECT_EQ(filer.readInt32(&number), Acad::eOk);
    for (double& v : values)
        EXPECT_EQ(filer.readDouble(&v), Acad::eOk);
    EXPECT_TRUE(filer.atEnd());
    EXPECT_EQ(version, 2);
    expectPoint(position, 1, 2, 3);
    EXPECT_TRUE(x.isEqualTo(Y));
    EXPECT_TRUE(y.isEqualTo(-X));
    EXPECT_EQ(number, 4);
    EXPECT_EQ(values[0], 3.5);
    EXPECT_EQ(values[1], 7.0);
    EXPECT_EQ(values[2], -2.0);

    // DXF: the data's 11 items, then 90 version, 10 position, 10 X, 10 Y, 330 partner, 90 number.
    AcDbDxfMemoryFiler dxf;
    ASSERT_EQ(e.writeDxfFields(&dxf), Acad::eOk);
    dxf.rewind();
    std::vector<int> codes;
    resbuf rb{};
    // Runs until the filer has no further item, so surplus items at the end would show up in the
    // comparison as well.
    while (dxf.readItem(&rb) == Acad::eOk)
        codes.push_back(rb.restype);
    EXPECT_EQ(codes, (std::vector<int>{90, 40, 40, 40, 90, 90, 90, 1, 1, 1, 90, 90, 10, 10, 10, 330, 90}));
}

TEST_F(ConnectionEndInDrawing, EveryFieldSurvivesSavingAndReadingTheDrawing)
{
    // A special type with a partner makes the file record as long as it can get: 1000, the key and
    // the partner list.
    const eVerbindungsTyp special = QenAnschlussBauteilData::getSpezialAnschlussVerbindungsTyp(L"RUSAVE-1");
    QenAnschlussBauteilData::addGueltigeVerbindung(special, Aussengewinde);
    auto* a = new QenTestConnectedEntity();
    const AcDbObjectId aId = addToModelSpace(a);
    auto* b = new QenTestConnectedEntity();
    const AcDbObjectId bId = addToModelSpace(b);
    {
        AcDbObjectPointer<QenTestConnectedEntity> ent(aId, AcDb::kForWrite);
        QenAnschluss& e = ent->end(0);
        e.setVerbindungsTyp(special);
        e.setDn(80);
        e.setBreite(88.9);
        e.setHoehe(4.5);
        e.setPn(25);
        e.setMinPn(10);
        e.setScrewCount(6);
        e.setVerwendung(L"VL");
        e.setDimensionBezeichnung(L"DN 80 press");
        e.setBerechnungsTyp(L"VOR");
        e.setSwpNr(7);
        e.setPosition(AcGePoint3d(100, 200, 300));
        e.setCoords(Y, Z);
        // Points to the second entity, so the test also covers the id that has to be translated
        // when the drawing is read.
        e.setConnection(bId, 1);
        e.setSystemDruck(2.5);
        e.setSystemWert2(60);
        e.setSystemWert3(45);
        // Covers the other kind of number: occupied, with no partner id at all.
        ent->end(1).setPermanentlyOccupied();
    }
    const std::wstring path = qentest::testPath("ends.dwg").wstring();
    ASSERT_EQ(db->saveAs(path.c_str()), Acad::eOk);

    // Built without default contents, which readDwgFile() requires, and not tied to a document.
    AcDbDatabase read(false, true);
    ASSERT_EQ(read.readDwgFile(path.c_str()), Acad::eOk);
    AcDbObjectId readA;
    AcDbObjectId readB;
    // Object ids are valid only within their own database. Handles are saved in the file, so they
    // lead to the same entities in the new one.
    ASSERT_EQ(read.getAcDbObjectId(readA, false, aId.handle()), Acad::eOk);
    ASSERT_EQ(read.getAcDbObjectId(readB, false, bId.handle()), Acad::eOk);
    AcDbObjectPointer<QenTestConnectedEntity> ent(readA, AcDb::kForRead);
    ASSERT_EQ(ent.openStatus(), Acad::eOk);
    const QenAnschluss& e = ent->end(0);
    EXPECT_EQ(e.getVerbindungsTyp(), special);
    EXPECT_EQ(e.getSpezialKennung(), CString(L"RUSAVE-1"));
    EXPECT_EQ(e.getDn(), 80.0);
    EXPECT_EQ(e.getBreite(), 88.9);
    EXPECT_EQ(e.getHoehe(), 4.5);
    EXPECT_EQ(e.getPn(), 25.0);
    EXPECT_EQ(e.getMinPn(), 10.0);
    EXPECT_EQ(e.getScrewCount(), 6);
    EXPECT_EQ(e.getVerwendung(), CString(L"VL"));
    EXPECT_EQ(e.getDimensionBezeichnung(), CString(L"DN 80 press"));
    EXPECT_EQ(e.getBerechnungsTyp(), CString(L"VOR"));
    EXPECT_EQ(e.getSwpNr(), 7);
    expectPoint(e.getPosition(), 100, 200, 300);
    EXPECT_TRUE(e.getXVec().isEqualTo(Y));
    EXPECT_TRUE(e.getYVec().isEqualTo(Z));
    // The soft pointer must have been translated to the entity of the database just read; the old
    // bId would point into the first drawing.
    EXPECT_EQ(e.getConBauteilId(), readB);
    EXPECT_EQ(e.getConAnsNr(), 1);
    EXPECT_EQ(e.getSystemDruck(), 2.5);
    EXPECT_EQ(e.getSystemWert2(), 60.0);
    EXPECT_EQ(e.getSystemWert3(), 45.0);
    EXPECT_TRUE(ent->end(1).isPermanentlyOccupied());
    EXPECT_TRUE(QenAnschlussBauteilData::fitsVerbindungstyp(special, Aussengewinde));
}
