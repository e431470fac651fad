// The bend's five views, recorded: single-line cases, the lifted axis, reference edges, the
// segmented body, extensions, caches, the insulation grip, the explode solids and the extents.
#include "FittingViewTestSupport.h"
#include <qentest/OcctShellSewing.h>

#include "corvex/display/qenGeoCache.h"
#include "corvex/framework/CGripUtil.h"

#include <acad/AcDbGripData.h>

#include <cmath>

using pelmortest::BendLeaf;
using pelmortest::kPi;

namespace {

// Outer pipe radius, 57.15, for the bends whose leaf keeps the outer diameter 114.3.
constexpr double kR = 114.3 / 2.0;

// The distance of the point from the line through the origin point along the direction.
double distanceFromLine(const AcGePoint3d& p, const AcGePoint3d& origin, const AcGeVector3d& direction)
{
    // Normalised first, so callers may pass a direction of any length. Taking away the part of w
    // along d leaves the perpendicular, whose length is the distance.
    const AcGeVector3d d = direction.normal();
    const AcGeVector3d w = p - origin;
    return (w - d * w.dotProduct(d)).length();
}

}  // namespace

// Draws bends through the five display representations and inspects what reaches the recording. A
// test describes its bend in a BendLeaf, creates it with bend(), draws it with drawWith() and
// picks primitives by kind with of(). Parts are changed inside short blocks so that the write
// access ends before the next draw. The order of the recorded primitives matters, because tests
// address the bend first and the extensions after it.
class BendViewTest : public FittingViewTest {
protected:
    qenDbBogenAxisDispRep axis;
    qenDbBogenBezugDispRep bezug;
    qenDbBogenBodyDispRep body;
    qenDbBogenInsulationDispRep insulation;
    qenDbBogenSingleLineDispRep singleLine;
};

TEST_F(BendViewTest, SingleLineCasesDrawTheArcInTheBodyAndNothingInTheAxis)
{
    struct Case {
        const char* what;
        double dn;
        enBauteilDisplayMode mode;
        int rule, limit;
        bool singleLine;
    };
    // The second and third rows fix the limit as exclusive: DN 20 becomes a line under 25 but not
    // under 20. The last row would qualify by size, yet rule 0 switches the test off.
    const Case cases[] = {
        {"single-line mode", 100.0, eBauteilEinStrich, 0, 0, true},
        {"DN 20 under a limit of 25", 20.0, eBauteilVereinfacht, 1, 25, true},
        {"DN 20 under a limit of 20", 20.0, eBauteilVereinfacht, 1, 20, false},
        {"rule off", 20.0, eBauteilVereinfacht, 0, 25, false},
    };
    for (const Case& c : cases) {
        setConfiguration([&](qenVpDispCfg& cfg) {
            cfg.setBauteilDisplayMode(c.mode);
            cfg.set1StrichFuerKleineDimensionen(c.rule);
            cfg.setMaxMMFuerEinStrich(c.limit);
        });
        BendLeaf leaf;
        leaf.dn = c.dn;
        leaf.outer = c.dn * 1.1;
        // The extension moves the arc start to x = 40, which tells the arc's first point from the
        // origin, where the extension ends.
        leaf.extA = 40.0;
        const AcDbObjectId id = bend(leaf);
        ASSERT_TRUE(drawWith(body, id)) << c.what;
        EXPECT_EQ(of(AcGiRecordedPrimitive::kMesh).empty(), c.singleLine) << c.what;
        if (c.singleLine) {
            const auto lines = of(AcGiRecordedPrimitive::kPolyline);
            ASSERT_EQ(lines.size(), 2u) << c.what << ": the arc and the extension at A";
            EXPECT_GE(lines[0]->points.size(), 5u);
            EXPECT_TRUE(lines[0]->points.front().isEqualTo(AcGePoint3d(40, 0, 0))) << c.what << ": not lifted";
            EXPECT_TRUE(lines[1]->points[1].isEqualTo(AcGePoint3d::kOrigin)) << c.what;
        }
        ASSERT_TRUE(drawWith(axis, id)) << c.what;
        // Exactly one of the two views may draw the centre line. Where the body is already a
        // single line, the axis stays empty.
        EXPECT_EQ(recording.primitives().empty(), c.singleLine) << c.what;
    }
}

TEST_F(BendViewTest, TheAxisIsLiftedTowardTheViewerExceptForExplode)
{
    BendLeaf leaf;
    leaf.extA = leaf.extE = 50.0;
    const AcDbObjectId id = bend(leaf, 30.0);
    // 57.15 + 30 = 87.15 is the radius over the insulation. The lift must exceed or reach it so
    // that the axis is not hidden inside the part.
    const double c = kR + 30.0;
    struct Case {
        const char* what;
        AcGeVector3d view;
        AcGiRegenType regen;
        double arcLift, lineLiftA;
    };
    // In numbers: along the inlet the arc rises by 95.87 and the lines by 87.15, from above by
    // 105.45 and 95.87. For explode the arc stays on the true axis, while the extension lines keep
    // their lift.
    const Case cases[] = {
        // Along the inlet |sin| is 0: the arc by (r + t) x 1.1, the lines by (r + t).
        {"seen along the inlet", AcGeVector3d(1, 0, 0), kAcGiStandardDisplay, c * 1.1, c},
        // From above |sin| is 1: c / 1 x 1.1, for the arc with its factor 1.1 again.
        {"seen from above", AcGeVector3d(0, 0, 1), kAcGiStandardDisplay, c * 1.1 * 1.1, c * 1.1},
        {"explode", AcGeVector3d(0, 0, 1), kAcGiForExplode, 0.0, c * 1.1},
    };
    for (const Case& k : cases) {
        recording.view().setViewDirection(k.view);
        ASSERT_TRUE(drawWith(axis, id, k.regen)) << k.what;
        const auto lines = of(AcGiRecordedPrimitive::kPolyline);
        ASSERT_EQ(lines.size(), 3u) << k.what;
        // The arc starts 50 along X, after extension A. Both the arc and the first extension line
        // begin there, each with its own lift.
        const AcGePoint3d S(50, 0, 0);
        EXPECT_TRUE(lines[0]->points.front().isEqualTo(S + k.view * k.arcLift)) << k.what;
        EXPECT_TRUE(lines[1]->points[0].isEqualTo(S + k.view * k.lineLiftA)) << k.what;
        EXPECT_TRUE(lines[1]->points[1].isEqualTo(AcGePoint3d::kOrigin + k.view * k.lineLiftA)) << k.what;
    }
}

TEST_F(BendViewTest, ReferenceEdgesRunThroughTheReferencePointsUnlessCentredShadedOrExploded)
{
    const AcDbObjectId id = bend(BendLeaf());
    ASSERT_TRUE(drawWith(bezug, id));
    EXPECT_TRUE(recording.primitives().empty()) << "centre reference";
    {
        // The block ends the write access before the drawing below opens the bend again.
        AcDbObjectPointer<qenDbBogen> part(id, AcDb::kForWrite);
        part->setBezugAt(0, eUntenMitte);
    }
    // The reference is off centre by now, so an empty recording can only come from the
    // regeneration type.
    for (const AcGiRegenType regen : {kAcGiShadedDisplay, kAcGiForExplode}) {
        ASSERT_TRUE(drawWith(bezug, id, regen));
        EXPECT_TRUE(recording.primitives().empty()) << regen;
    }
    ASSERT_TRUE(drawWith(bezug, id));
    const auto lines = of(AcGiRecordedPrimitive::kPolyline);
    ASSERT_EQ(lines.size(), 1u);
    // One line through three points: the reference at A, the bend's own reference point and the
    // reference at E.
    ASSERT_EQ(lines[0]->points.size(), 3u);
    AcDbObjectPointer<qenDbBogen> part(id, AcDb::kForRead);
    EXPECT_TRUE(lines[0]->points[0].isEqualTo(part->getBezugPointAt(0)));
    EXPECT_TRUE(lines[0]->points[1].isEqualTo(part->getBezugPoint()));
    EXPECT_TRUE(lines[0]->points[2].isEqualTo(part->getBezugPointAt(1)));
    // Without this the three comparisons would also hold for a reference that had stayed on the
    // axis.
    EXPECT_FALSE(part->getBezugPointAt(0).isEqualTo(AcGePoint3d::kOrigin));
}

TEST_F(BendViewTest, AFixedRecordOfThreeSegmentsDrawsFiveSegmentsOfAQuarterAngle)
{
    BendLeaf leaf;
    leaf.segments = 3;
    const AcDbObjectId id = bend(leaf);
    ASSERT_TRUE(drawWith(body, id));
    const auto meshes = of(AcGiRecordedPrimitive::kMesh);
    ASSERT_FALSE(meshes.empty());
    const AcGiRecordedPrimitive& tube = *meshes[0];
    // Six rings bound five segments: three full ones of 22.5 degrees between two halves of 11.25,
    // together 90.
    ASSERT_EQ(tube.rows, 6u) << "five segments";
    // Ring centres at 0, 1/8, 3/8, 5/8, 7/8 and 1 of the angle: inner steps of angle / 4.
    const AcGePoint3d centre(0, 150, 0);
    std::vector<double> angles;
    for (std::uint32_t row = 0; row < tube.rows; ++row) {
        AcGePoint3d mid(0, 0, 0);
        // The last column repeats the first to close the ring. Counting it would pull the mean off
        // the centre.
        for (std::uint32_t col = 0; col < tube.columns - 1; ++col)
            mid += tube.points[row * tube.columns + col].asVector() / (tube.columns - 1);
        angles.push_back((AcGePoint3d::kOrigin - centre).angleTo(mid - centre));
    }
    EXPECT_NEAR(angles[1], kPi / 2.0 / 8.0, 1e-6);
    // The loop covers only the inner steps, i = 1 to 3. The first and last steps are half as long.
    for (int i = 1; i + 2 < static_cast<int>(angles.size()); ++i)
        EXPECT_NEAR(angles[i + 1] - angles[i], kPi / 2.0 / 4.0, 1e-6) << i;
    EXPECT_NEAR(angles.back(), kPi / 2.0, 1e-6);
}

TEST_F(BendViewTest, AnExtensionWithoutRecordDiameterIsDrawnWithTheBendDiameter)
{
    BendLeaf leaf;
    leaf.extA = 100.0;
    leaf.extE = 80.0;
    // Only E gets a diameter of its own, 130, so its points lie 65 from the axis. A has none and
    // falls back to the bend's 57.15.
    leaf.extDiameterE = 130.0;
    const AcDbObjectId id = bend(leaf);
    ASSERT_TRUE(drawWith(body, id));
    const auto meshes = of(AcGiRecordedPrimitive::kMesh);
    // Has to stop the test on failure, since meshes 1 and 2 are indexed below.
    ASSERT_GE(meshes.size(), 3u) << "bend tube and two extensions";
    // Extension A from the arc start (100, 0, 0) back to the origin.
    for (std::size_t i = 0; i < meshes[1]->points.size(); ++i)
        EXPECT_NEAR(distanceFromLine(meshes[1]->worldPoint(i), AcGePoint3d::kOrigin, AcGeVector3d::kXAxis), kR, 1e-6);
    AcDbObjectPointer<qenDbBogen> part(id, AcDb::kForRead);
    for (std::size_t i = 0; i < meshes[2]->points.size(); ++i)
        EXPECT_NEAR(distanceFromLine(meshes[2]->worldPoint(i), part->endpoint(), AcGeVector3d::kYAxis), 65.0, 1e-6);
}

TEST_F(BendViewTest, ExtentsHoldTheWholeArc)
{
    struct Case {
        double angle;
        double maxX, maxY;
    };
    // From the origin along X about the centre (0, 150): a half turn reaches x = 150 and y = 300.
    const Case cases[] = {{90.0, 150.0 + kR, 150.0 + kR}, {180.0, 150.0 + kR, 300.0 + kR}, {270.0, 150.0 + kR, 300.0 + kR}};
    for (const Case& c : cases) {
        BendLeaf leaf;
        leaf.angle = c.angle;
        leaf.radius = 150.0;
        const AcDbObjectId id = bend(leaf);
        AcDbObjectPointer<qenDbBogen> part(id, AcDb::kForRead);
        AcDbExtents extents;
        ASSERT_EQ(part->getGeomExtents(extents), Acad::eOk);
        EXPECT_GE(extents.maxPoint().x, c.maxX - 1e-6) << c.angle;
        EXPECT_GE(extents.maxPoint().y, c.maxY - 1e-6) << c.angle;
        // One further radius is allowed in x, so a loose box passes but a far too large one does
        // not.
        EXPECT_LE(extents.maxPoint().x, c.maxX + kR + 1e-6) << c.angle;
        // Past a half turn the arc comes round to the far side, at 270 degrees to (-150, 150).
        if (c.angle > 180.0) {
            EXPECT_LE(extents.minPoint().x, -150.0 + 1e-6) << c.angle;
        }
    }
}

TEST_F(BendViewTest, ASecondDrawReplaysTheCacheWhichMovesWithTheBendAndIsDroppedByARotation)
{
    const AcDbObjectId id = bend(BendLeaf(), 30.0);
    struct Case {
        QenDbDispRep* rep;
        int key2;  // the body keys by the regeneration type, the insulation by 0
    };
    const Case cases[] = {{&body, kAcGiStandardDisplay}, {&insulation, 0}};
    for (const Case& c : cases) {
        ASSERT_TRUE(drawWith(*c.rep, id));
        const auto meshes = of(AcGiRecordedPrimitive::kMesh);
        ASSERT_FALSE(meshes.empty());
        const std::size_t count = meshes.size();
        // A ring has one column more than segments, and the cache is keyed by the segments.
        const int segments = static_cast<int>(meshes[0]->columns) - 1;
        const AcGePoint3d point = meshes[0]->worldPoint(0);
        // Opens the bend afresh on each call and so reports the state after the latest change. The
        // class, display mode, segments, view direction and key2 must match those of the draw, or
        // no cache is found.
        const auto filled = [&] {
            AcDbObjectPointer<qenDbBogen> part(id, AcDb::kForRead);
            const qenGeoCache* cache =
                part->getGeoCacheFor(c.rep->isA(), eBauteilDetailliert, segments, AcGeVector3d::kZAxis, c.key2);
            return cache != nullptr && cache->m_bFilled;
        };
        EXPECT_TRUE(filled()) << c.rep->isA()->name();
        ASSERT_TRUE(drawWith(*c.rep, id));
        EXPECT_EQ(of(AcGiRecordedPrimitive::kMesh).size(), count);
        {
            AcDbObjectPointer<qenDbBogen> part(id, AcDb::kForWrite);
            part->transformBy(AcGeMatrix3d::translation(AcGeVector3d(10, 20, 30)));
        }
        EXPECT_TRUE(filled()) << "a translation moves the cache";
        ASSERT_TRUE(drawWith(*c.rep, id));
        // The point must move by exactly the translation, whether the mesh is replayed or built
        // again.
        EXPECT_TRUE(of(AcGiRecordedPrimitive::kMesh)[0]->worldPoint(0).isEqualTo(point + AcGeVector3d(10, 20, 30)));
        {
            AcDbObjectPointer<qenDbBogen> part(id, AcDb::kForWrite);
            part->transformBy(AcGeMatrix3d::rotation(kPi / 2.0, AcGeVector3d::kZAxis));
        }
        EXPECT_FALSE(filled()) << "a rotation drops it";
        {
            AcDbObjectPointer<qenDbBogen> part(id, AcDb::kForWrite);
            // Undoes both moves in reverse order, rotation first and then translation, which
            // brings the bend home. The new drawing must meet the very first point again, within
            // 1e-6 for the rounding of the rotations.
            part->transformBy(AcGeMatrix3d::rotation(-kPi / 2.0, AcGeVector3d::kZAxis));
            part->transformBy(AcGeMatrix3d::translation(AcGeVector3d(-10, -20, -30)));
        }
        ASSERT_TRUE(drawWith(*c.rep, id));
        EXPECT_TRUE(of(AcGiRecordedPrimitive::kMesh)[0]->worldPoint(0).isEqualTo(point, AcGeTol(1e-6, 1e-6)));
    }
}

TEST_F(BendViewTest, ThicknessSettersResetTheDrawingsAndTheReferenceVectors)
{
    const AcDbObjectId id = bend(BendLeaf(), 30.0);
    {
        AcDbObjectPointer<qenDbBogen> part(id, AcDb::kForWrite);
        // Off the centre the reference vector is as long as the insulated radius, so its length
        // shows whether it follows the thickness.
        part->setBezugAt(0, eUntenMitte);
    }
    ASSERT_TRUE(drawWith(insulation, id));
    const std::size_t before = of(AcGiRecordedPrimitive::kMesh).size();
    double outer = 0.0;
    {
        AcDbObjectPointer<qenDbBogen> part(id, AcDb::kForWrite);
        EXPECT_NEAR(part->getBezugVecAt(0).length(), kR + 30.0, 1e-9);
        part->setIsostaerke(50.0);
        // Read while the bend is still open: the setter itself must renew the vector, from 87.15
        // to 107.15.
        EXPECT_NEAR(part->getBezugVecAt(0).length(), kR + 50.0, 1e-9);
        outer = kR + 50.0;
    }
    ASSERT_TRUE(drawWith(insulation, id));
    ASSERT_EQ(of(AcGiRecordedPrimitive::kMesh).size(), before);
    const AcGiRecordedPrimitive& tube = *of(AcGiRecordedPrimitive::kMesh)[0];
    // Without an extension the first ring is centred on the origin, so its first point lies at the
    // outer radius. The old mesh would give 87.15.
    EXPECT_NEAR(tube.worldPoint(0).distanceTo(AcGePoint3d::kOrigin), outer, 1e-6) << "drawn anew";

    // The tee's setter that does not recompute drops its drawings too.
    const AcDbObjectId teeId = tee(pelmortest::teeLeafText({}, {}, {}), 20.0);
    qenDbTStueckInsulationDispRep teeInsulation;
    ASSERT_TRUE(drawWith(teeInsulation, teeId));
    {
        AcDbObjectPointer<qenDbTStueck> part(teeId, AcDb::kForWrite);
        part->setIsostaerken(40.0, 40.0, 40.0);
    }
    ASSERT_TRUE(drawWith(teeInsulation, teeId));
    const AcGiRecordedPrimitive& run = *of(AcGiRecordedPrimitive::kMesh)[0];
    EXPECT_NEAR(distanceFromLine(run.worldPoint(0), AcGePoint3d::kOrigin, AcGeVector3d::kXAxis), kR + 40.0, 1e-6);
}

TEST_F(BendViewTest, TheInsulationGripMovesInTenMillimetreStepsScaledByTheUnitFactor)
{
    struct Case {
        const char* what;
        double unit;
        double drag;  // millimetres beyond the current grip
        double thickness;
    };
    // Starting from 30, a drag of 17 gives 47 and rounds to 50, while 14 gives 44 and rounds to
    // 40. Dragging 60 inward would give -30 and stops at 0. The last row expects the same
    // millimetres although the drawing is a thousand times smaller.
    const Case cases[] = {
        {"47 mm beyond the surface", 1.0, 17.0, 50.0},
        {"44 mm beyond the surface", 1.0, 14.0, 40.0},
        {"into the pipe", 1.0, -60.0, 0.0},
        {"drawing in metres", 0.001, 17.0, 50.0},
    };
    for (const Case& c : cases) {
        const AcDbObjectId id = bend(BendLeaf(), 30.0);
        AcDbObjectPointer<qenDbBogen> part(id, AcDb::kForWrite);
        if (c.unit != 1.0)
            part->transformBy(AcGeMatrix3d::scaling(c.unit));
        AcDbGripDataPtrArray grips;
        ASSERT_EQ(insulation.getGripPoints(part.object(), grips, 1.0, 5, AcGeVector3d::kZAxis, 0), Acad::eOk);
        ASSERT_EQ(grips.length(), 1) << c.what;
        auto* grip = static_cast<CGripUtil*>(grips[0]->appData());
        EXPECT_EQ(grip->getGripName(), CString(L"qenDbBogenInsulationDispRep::std"));
        const AcGePoint3d mid = part->getPoint();
        // From the bend's middle point to the grip. Its length is the insulated radius in drawing
        // units, and it lies in the plane of the bend, square to Z.
        const AcGeVector3d out = grips[0]->gripPoint() - mid;
        EXPECT_NEAR(out.length(), (kR + 30.0) * c.unit, 1e-9) << c.what;
        EXPECT_NEAR(out.dotProduct(AcGeVector3d::kZAxis), 0.0, 1e-9) << c.what;
        AcDbVoidPtrArray data;
        data.append(grip);
        // The offset is passed in drawing units, so the millimetres of the case are multiplied by
        // the unit factor.
        ASSERT_EQ(insulation.moveGripPointsAt(part.object(), data, out.normal() * (c.drag * c.unit), 0), Acad::eOk);
        EXPECT_DOUBLE_EQ(part->isostaerke(), c.thickness) << c.what;
        // The drag point sits on the surface of the rounded thickness and not where the cursor
        // stopped: for the first case at 57.15 + 50 = 107.15.
        EXPECT_TRUE(grip->getDragPoint().isEqualTo(mid + out.normal() * ((kR + c.thickness) * c.unit))) << c.what;
        // The test received the grip data and has to free it. The grip is not used after this
        // point.
        for (AcDbGripData* g : grips)
            delete g;
    }
}

TEST_F(BendViewTest, AnUninsulatedBendHasNeitherInsulationNorGripAndOtherEntitiesAreRefused)
{
    const AcDbObjectId id = bend(BendLeaf());
    // Nothing to draw still counts as handled: the call succeeds and the recording is empty.
    ASSERT_TRUE(drawWith(insulation, id));
    EXPECT_TRUE(recording.primitives().empty());
    AcDbObjectPointer<qenDbBogen> part(id, AcDb::kForWrite);
    AcDbGripDataPtrArray grips;
    EXPECT_EQ(insulation.getGripPoints(part.object(), grips, 1.0, 5, AcGeVector3d::kZAxis, 0), Acad::eOk);
    EXPECT_TRUE(grips.isEmpty());
    part->close();

    const AcDbObjectId teeId = tee(pelmortest::teeLeafText({}, {}, {}));
    // Each view must turn down a tee by returning false instead of reading it as a bend.
    for (QenDbDispRep* rep : std::initializer_list<QenDbDispRep*>{&axis, &bezug, &body, &insulation, &singleLine})
        EXPECT_FALSE(drawWith(*rep, teeId)) << rep->isA()->name();
    AcDbObjectPointer<AcDbEntity> other(teeId, AcDb::kForWrite);
    EXPECT_EQ(insulation.getGripPoints(other.object(), grips, 1.0, 5, AcGeVector3d::kZAxis, 0), Acad::eWrongObjectType);
    // A grip named for the pipe's insulation. The bend's view answers eNotHandled and moves
    // nothing.
    CGripUtil foreign(L"qenDbRohrInsulationDispRep::std", teeId);
    AcDbVoidPtrArray data;
    data.append(&foreign);
    EXPECT_EQ(insulation.moveGripPointsAt(other.object(), data, AcGeVector3d(1, 0, 0), 0), Acad::eNotHandled);
}

TEST_F(BendViewTest, ExplodeGivesTheLoftedBendAndItsExtensionsOrTheTorusSectorOfATightBend)
{
    struct Case {
        const char* what;
        double outer, radius, angle, extA, extE;
        bool hiddenLine;
        double volume;
    };
    const double r = kR;
    // The volumes are pi r² times the axis length. The first row adds 40 + 60 of straight
    // extension to the arc. At R = r the same product becomes angle x pi r³, which the tight rows
    // use.
    const Case cases[] = {
        {"quarter bend with extensions", 114.3, 150.0, 90.0, 40.0, 60.0, false,
         kPi * r * r * 150.0 * kPi / 2.0 + kPi * r * r * 100.0},
        {"60 degrees for a hidden-line view", 114.3, 200.0, 60.0, 0.0, 0.0, true, kPi * r * r * 200.0 * kPi / 3.0},
        // r >= R: a horn torus of radius r about the arc centre, cut to the bend's sector.
        {"tight quarter bend", 114.3, r, 90.0, 0.0, 0.0, false, (kPi / 2.0) * kPi * r * r * r},
        {"tight 120 degrees", 114.3, r, 120.0, 0.0, 0.0, false, (2.0 * kPi / 3.0) * kPi * r * r * r},
    };
    for (const Case& c : cases) {
        BendLeaf leaf;
        leaf.outer = c.outer;
        leaf.radius = c.radius;
        leaf.angle = c.angle;
        leaf.extA = c.extA;
        leaf.extE = c.extE;
        const AcDbObjectId id = bend(leaf);
        // Solids are wanted in two situations: for explode, and in standard display when the
        // hidden-line flag is set.
        ASSERT_TRUE(drawWith(body, id, c.hiddenLine ? kAcGiStandardDisplay : kAcGiForExplode, c.hiddenLine));
        int count = 0;
        EXPECT_NEAR(solidVolume(&count), c.volume, c.volume * 1e-3) << c.what;
        EXPECT_TRUE(of(AcGiRecordedPrimitive::kMesh).empty()) << c.what;
        // The comparisons count as 0 or 1, so two extensions give three solids and a plain bend
        // one.
        EXPECT_EQ(count, 1 + (c.extA > 0.0) + (c.extE > 0.0)) << c.what;
    }
}

TEST_F(BendViewTest, TheRecordedBendTubeSewsToTheTorusArea)
{
    // 32 segments give 33 columns, the last lying on the first. Sewing joins that seam.
    setSegmentsPerCircle(32);
    const double angle = 90.0, radius = 150.0;
    BendLeaf leaf;
    leaf.angle = angle;
    leaf.radius = radius;
    const AcDbObjectId id = bend(leaf);
    ASSERT_TRUE(drawWith(body, id));
    const auto meshes = of(AcGiRecordedPrimitive::kMesh);
    ASSERT_FALSE(meshes.empty());
    const AcGiRecordedPrimitive& tube = *meshes[0];
    EXPECT_EQ(tube.columns, 33u);
    std::vector<AcGePoint3d> points;
    for (std::size_t i = 0; i < tube.points.size(); ++i)
        points.push_back(tube.worldPoint(i));
    std::vector<std::int32_t> faces;
    for (std::uint32_t row = 0; row + 1 < tube.rows; ++row)
        for (std::uint32_t col = 0; col + 1 < tube.columns; ++col) {
            const auto at = [&](std::uint32_t r, std::uint32_t c) { return static_cast<std::int32_t>(r * tube.columns + c); };
            // Each face is its corner count 4 followed by the corners in order round the quad.
            // Swapping the last two would make it cross itself.
            faces.insert(faces.end(), {4, at(row, col), at(row, col + 1), at(row + 1, col + 1), at(row + 1, col)});
        }
    const OcctSewnShell sewn = occtSewShell(points, faces);
    // Circumference times arc length, about 84,607. Flat facets cut the corners of the curved
    // surface, hence the tolerance of 2 percent.
    const double expected = 2.0 * kPi * kR * radius * angle * kPi / 180.0;
    EXPECT_NEAR(sewn.area, expected, expected * 0.02);
    EXPECT_EQ(sewn.multipleEdges, 0);
}

TEST_F(BendViewTest, AnInsulatedBendRendersAsSvg)
{
    BendLeaf leaf;
    leaf.extA = 60.0;
    leaf.extE = 60.0;
    leaf.wall = 20.0;
    const AcDbObjectId id = bend(leaf, 40.0);
    // A slanting view shows the bend, its extensions and its insulation in one picture.
    recording.view().setViewDirection(AcGeVector3d(-1.0, -1.5, 1.0));
    ASSERT_TRUE(drawWith(body, id));
    ASSERT_TRUE(drawWith(insulation, id, kAcGiStandardDisplay, false, false, false));
    ASSERT_TRUE(drawWith(axis, id, kAcGiStandardDisplay, false, false, false));
    // The three draws add up in one recording: bend and two extensions for the body, and the same
    // again for the insulation, make at least six meshes.
    EXPECT_GE(of(AcGiRecordedPrimitive::kMesh).size(), 6u);
    writeSvg("pelmor-insulated-bend");
}
