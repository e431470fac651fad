// The drawing stream's contexts, configurations, trait stacks, view direction and lines.
#include "DispRepTestFixture.h"
#include "VirtualSlot.h"

#include "corvex/display/QenStreamAcad.h"
#include "corvex/display/qenGeoCache.h"
#include "corvex/framework/CorvexDbData.h"

#include <acad/AcDbPolyline.h>
#include <acad/AcGeMatrix3d.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <numbers>

namespace {

using Kind = AcGiRecordedPrimitive::Kind;
using StreamDrawingTest = DispRepTest;

// This compares the vectors themselves, so their lengths count too. Callers pass a unit vector as
// the expected value, which makes the check cover normalization as well.
bool sameDirection(const AcGeVector3d& a, const AcGeVector3d& b) { return (a - b).length() < 1e-9; }

TEST_F(StreamDrawingTest, ContextsDatabaseAndConfigurationsOfBothKindsOfStream)
{
    // The line is never added to a database, so the stream cannot learn one from it.
    AcDbLine line(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
    {
        QenStreamAcad stream(&recording.viewportDraw(), &line);
        EXPECT_EQ(stream.viewportDraw(), &recording.viewportDraw());
        EXPECT_EQ(stream.worldDraw(), nullptr);
        EXPECT_EQ(stream.commonDraw(), &recording.viewportDraw());
        EXPECT_EQ(stream.m_pDb, db);
        EXPECT_EQ(stream.m_pObject, &line);
        EXPECT_EQ(stream.m_pGeoCache, nullptr);
        EXPECT_EQ(stream.spare(), nullptr);
        EXPECT_FALSE(stream.m_bHlrActive);
        ASSERT_NE(stream.dbDispCfg(), nullptr);
        ASSERT_NE(stream.vpDispCfg(), nullptr);
        // Without an open mode getVpDispCfg yields the configuration's id. With one, as at the end
        // of this test, it yields the opened object, which the caller has to close.
        EXPECT_EQ(stream.vpDispCfg()->objectId(), qenDispCfgManager::getVpDispCfg(db, viewport));
        EXPECT_TRUE(stream.vpDispCfg()->isReadEnabled());
    }
    {
        // The command counts as running only while the stream is constructed. The flag is still
        // true after the command has ended, which shows that the stream takes the state once, in
        // its constructor, and does not ask again.
        CorvexDbData::instance(db)->setHlrCommandStarted();
        QenStreamAcad stream(&recording.worldDraw(), &line);
        CorvexDbData::instance(db)->setHlrCommandEnded();
        EXPECT_EQ(stream.viewportDraw(), nullptr);
        EXPECT_EQ(stream.worldDraw(), &recording.worldDraw());
        EXPECT_EQ(stream.commonDraw(), &recording.worldDraw());
        EXPECT_EQ(stream.m_pDb, db);  // the object has none: the working database
        EXPECT_TRUE(stream.m_bHlrActive);
        EXPECT_EQ(stream.vpDispCfg()->objectId(), qenDispCfgManager::getVpDispCfg(db, viewport));
    }
    // Both configurations were closed with the streams: they open for write again.
    qenVpDispCfg* cfg = qenDispCfgManager::getVpDispCfg(db, viewport, AcDb::kForWrite);
    // A null pointer here would mean that the object could not be opened for write, for example
    // because a stream had left it open for read.
    ASSERT_NE(cfg, nullptr);
    cfg->close();
    qenDbDispCfg* dbCfg = qenDispCfgManager::getDbDispCfg(db, AcDb::kForWrite);
    ASSERT_NE(dbCfg, nullptr);
    dbCfg->close();
}

TEST_F(StreamDrawingTest, APopShrinksItsStackAndLeavesTheTraitAsItIs)
{
    QenStreamAcad stream(&recording.viewportDraw(), nullptr);
    stream.pushColor(1);
    stream.pushColor(3);
    // A pop returns the depth that remains, not a colour: two pushes and one pop give 1. The trait
    // stays at 3, since the pop does not bring back the earlier colour 1. Code that needs the old
    // colour has to set it again.
    EXPECT_EQ(stream.popColor(), 1);
    EXPECT_EQ(recording.currentTraits().colorIndex(), 3);
    EXPECT_EQ(stream.colorDepth(), 1);
    EXPECT_EQ(stream.popColor(), 0);
    EXPECT_EQ(stream.popColor(), 0);  // empty: nothing happens

    stream.pushFillType(kAcGiFillAlways);
    stream.pushSelectionMarker(7);
    // Thickness has no stack here: it is set and read back as a plain value, so there is no pop
    // for it below.
    stream.setThickness(2.5);
    EXPECT_EQ(recording.currentTraits().fillType, kAcGiFillAlways);
    EXPECT_EQ(recording.currentTraits().selectionMarker, 7);
    EXPECT_DOUBLE_EQ(stream.thickness(), 2.5);
    EXPECT_EQ(stream.popFillType(), 0);
    EXPECT_EQ(stream.popSelectionMarker(), 0);
}

TEST_F(StreamDrawingTest, StacksDeeperThanTheStreamHoldsInPlaceCountEveryPushAndPop)
{
    QenStreamAcad stream(&recording.viewportDraw(), nullptr);
    // The weights run from 5 to 100 in steps of 5, so the twentieth push leaves 20 * 5 = 100 in
    // the traits.
    for (int i = 1; i <= 20; ++i)
        stream.pushLineWeight(static_cast<AcDb::LineWeight>(i * 5));
    EXPECT_EQ(stream.lineWeightDepth(), 20);
    EXPECT_EQ(recording.currentTraits().lineWeight, static_cast<AcDb::LineWeight>(100));
    // The returned depths run from 19 down to 0, one step per pop. A push lost while the stack
    // grew would break this sequence.
    for (int i = 19; i >= 0; --i)
        EXPECT_EQ(stream.popLineWeight(), i);
    EXPECT_EQ(stream.popLineWeight(), 0);
    // A pop on the empty stack must not take the depth below zero, or this push would not bring it
    // to 1.
    stream.pushLineWeight(AcDb::kLnWt025);
    EXPECT_EQ(stream.lineWeightDepth(), 1);
}

TEST_F(StreamDrawingTest, TraitsOfAnEntityArePushedAndPoppedAsFive)
{
    const AcDbObjectId layer = addLayer(L"Pipes");
    AcDbLine line(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
    // The defaults come first because they write the same properties. Called after the setters,
    // this would overwrite the layer, colour and other values chosen below.
    line.setDatabaseDefaults(db);
    ASSERT_EQ(line.setLayer(layer), Acad::eOk);
    ASSERT_EQ(line.setColorIndex(5), Acad::eOk);
    ASSERT_EQ(line.setLineWeight(AcDb::kLnWt050), Acad::eOk);
    ASSERT_EQ(line.setLinetypeScale(2.0), Acad::eOk);

    QenStreamAcad stream(&recording.viewportDraw(), &line);
    // One call sets layer, colour, linetype, lineweight and linetype scale, and pushes one level
    // on the stack of each.
    stream.setTraitsFromEntity(&line);
    const AcGiRecordedTraits& traits = recording.currentTraits();
    EXPECT_EQ(traits.layerId, layer);
    EXPECT_EQ(traits.colorIndex(), 5);
    EXPECT_EQ(traits.lineTypeId, line.linetypeId());
    EXPECT_EQ(traits.lineWeight, AcDb::kLnWt050);
    EXPECT_DOUBLE_EQ(traits.lineTypeScale, 2.0);
    for (int depth : {stream.layerDepth(), stream.trueColorDepth(), stream.linetypeDepth(), stream.lineWeightDepth(),
                      stream.linetypeScaleDepth()})
        EXPECT_EQ(depth, 1);
    // The entity's colour goes on the true colour stack even when it was set by index, as with 5
    // here. The stack behind pushColor stays empty, so popColor is not the match for this call.
    EXPECT_EQ(stream.colorDepth(), 0);

    // The counterpart takes one level off each of the same five stacks, so the two calls have to
    // be used as a pair.
    stream.popTraitsFromEntity();
    for (int depth : {stream.layerDepth(), stream.trueColorDepth(), stream.linetypeDepth(), stream.lineWeightDepth(),
                      stream.linetypeScaleDepth()})
        EXPECT_EQ(depth, 0);
}

TEST_F(StreamDrawingTest, ViewDirectionOfAViewportDrawFollowsTheCameraInModelCoordinates)
{
    recording.view().setViewDirection(AcGeVector3d(1, 1, 1));
    QenStreamAcad stream(&recording.viewportDraw(), nullptr);
    AcGeVector3d direction;
    // The direction comes back both as the return value and in the argument. It has unit length:
    // (1, 1, 1) becomes about (0.577, 0.577, 0.577).
    EXPECT_TRUE(sameDirection(stream.viewDirection(direction), AcGeVector3d(1, 1, 1).normal()));

    // Under a model transform the direction is given in the model's coordinates.
    const AcGeMatrix3d turn = AcGeMatrix3d::rotation(std::numbers::pi / 2, AcGeVector3d::kZAxis);
    // The transform is pushed after the stream was made and after a first query, so viewDirection
    // has to look at the current transform on each call and cannot keep its earlier answer.
    recording.viewportDraw().rawGeometry()->pushModelTransform(turn);
    stream.viewDirection(direction);
    AcGeVector3d expected = AcGeVector3d(1, 1, 1).normal();
    // World directions reach model coordinates through the inverse. A quarter turn about Z undone
    // takes (1, 1, 1) to (1, -1, 1) before normalizing.
    expected.transformBy(turn.inverse());
    EXPECT_TRUE(sameDirection(direction, expected.normal()));
    // Each pushed transform is popped again, so that the recorder's geometry does not stay
    // transformed.
    recording.viewportDraw().rawGeometry()->popModelTransform();
}

TEST_F(StreamDrawingTest, ViewDirectionOfAWorldDrawIsTheWorldZAxisNotWhatAnotherStreamLeft)
{
    // A viewport stream first, looking along (1, 2, 3).
    recording.view().setViewDirection(AcGeVector3d(1, 2, 3));
    {
        // This stream is gone before the world draw is queried. If its direction lived in shared
        // state, (1, 2, 3) would show up in the result below.
        QenStreamAcad viewportStream(&recording.viewportDraw(), nullptr);
        AcGeVector3d ignored;
        viewportStream.viewDirection(ignored);
    }
    const AcGeMatrix3d tilt = AcGeMatrix3d::rotation(std::numbers::pi / 2, AcGeVector3d::kXAxis);
    recording.worldDraw().rawGeometry()->pushModelTransform(tilt);
    QenStreamAcad stream(&recording.worldDraw(), nullptr);
    AcGeVector3d expected = AcGeVector3d::kZAxis;
    // Undoing the quarter turn about X takes the Z axis (0, 0, 1) to (0, 1, 0). A second transform
    // of the same vector would give (0, 0, -1), which the repeated call below would catch.
    expected.transformBy(tilt.inverse());
    AcGeVector3d direction;
    for (int call = 0; call < 2; ++call) {  // the same every time, never transformed twice
        stream.viewDirection(direction);
        EXPECT_TRUE(sameDirection(direction, expected.normal())) << call;
    }
    recording.worldDraw().rawGeometry()->popModelTransform();
}

TEST_F(StreamDrawingTest, LinesAndCachedLines)
{
    QenStreamAcad stream(&recording.viewportDraw(), nullptr);
    // The return value tells whether to abort the draw, so false is the normal result of a line
    // that was drawn.
    EXPECT_FALSE(stream.line(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 2, 3)));
    ASSERT_EQ(recording.primitives().size(), 1u);
    const AcGiRecordedPrimitive& line = recording.primitives()[0];
    EXPECT_EQ(line.kind, Kind::kPolyline);
    ASSERT_EQ(line.points.size(), 2u);
    EXPECT_EQ(line.points[1], AcGePoint3d(1, 2, 3));
    // A plain line is recorded as a two-point polyline with no normal, and its marker of -1 means
    // that no subentity marker was given.
    EXPECT_FALSE(line.normal.has_value());
    EXPECT_EQ(line.baseSubEntMarker, -1);
    recording.clear();

    // Two equal points draw nothing and report true.
    EXPECT_TRUE(stream.cachedLine(AcGePoint3d(1, 1, 1), AcGePoint3d(1, 1, 1)));
    EXPECT_TRUE(recording.primitives().empty());

    // Without a cache the line is drawn at once; with one it is also recorded for replay.
    EXPECT_FALSE(stream.cachedLine(AcGePoint3d(0, 0, 0), AcGePoint3d(5, 0, 0)));
    EXPECT_EQ(recording.primitives(Kind::kPolyline).size(), 1u);
    qenGeoCache cache;
    // The cache is attached from outside through a plain pointer. Until this assignment the
    // pointer is null, and cachedLine draws without recording.
    stream.m_pGeoCache = &cache;
    EXPECT_FALSE(stream.cachedLine(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 7, 0)));
    EXPECT_TRUE(cache.m_bFilled);
    EXPECT_EQ(cache.polylineCount(), 1u);
    // The recorder is emptied first, so the polyline found after the replay can only come from the
    // cache and not from the direct draw above.
    recording.clear();
    cache.draw(*recording.viewportDraw().rawGeometry());
    ASSERT_EQ(recording.primitives(Kind::kPolyline).size(), 1u);
    EXPECT_EQ(recording.primitives(Kind::kPolyline)[0]->points[1], AcGePoint3d(0, 7, 0));
}

TEST_F(StreamDrawingTest, LightweightPolylineSegmentsDrawAsRunsAndArcs)
{
    AcDbPolyline pline;
    pline.addVertexAt(0, AcGePoint2d(0, 0));
    pline.addVertexAt(1, AcGePoint2d(10, 0));
    // A bulge belongs to the segment that starts at its vertex and is the tangent of a quarter of
    // the sweep. With 1.0 the sweep is 4 * atan(1) = pi, and the chord of 10 makes the radius 5.
    pline.addVertexAt(2, AcGePoint2d(20, 0), 1.0);  // half circle to the next vertex
    pline.addVertexAt(3, AcGePoint2d(30, 0));
    pline.addVertexAt(4, AcGePoint2d(40, 0));
    QenStreamAcad stream(&recording.worldDraw(), &pline);

    EXPECT_FALSE(stream.pline(pline));
    const auto& all = recording.primitives();
    // Four segments give three primitives: segments 0 and 1 join into one run of three points,
    // segment 2 is the arc, and segment 3 is a run of two points.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].kind, Kind::kPolyline);
    EXPECT_EQ(all[0].points.size(), 3u);  // two straight segments in one run
    EXPECT_EQ(all[1].kind, Kind::kCircularArc);
    EXPECT_NEAR(all[1].radius, 5.0, 1e-9);
    // The sign of the sweep depends on the direction of the arc, so only its size is compared.
    EXPECT_NEAR(std::fabs(all[1].sweepAngle), std::numbers::pi, 1e-9);
    EXPECT_EQ(all[2].kind, Kind::kPolyline);
    EXPECT_EQ(all[2].points.size(), 2u);
    recording.clear();

    // A range of segments; a start beyond the end draws nothing.
    EXPECT_FALSE(stream.pline(pline, 2, 1));
    ASSERT_EQ(recording.primitives().size(), 1u);
    EXPECT_EQ(recording.primitives()[0].kind, Kind::kCircularArc);
    recording.clear();
    EXPECT_FALSE(stream.pline(pline, 9, 0));
    // The count runs far past the end and has to be cut to the segments that remain. Adding it to
    // the start in 32 bits would wrap: 3 + 0xFFFFFFFF gives 2, which lies before the start.
    EXPECT_FALSE(stream.pline(pline, 3, 0xFFFFFFFFu));
    // The recorder is not cleared between the two calls, so this one primitive covers both: none
    // from start 9 and the last straight segment from start 3.
    EXPECT_EQ(recording.primitives().size(), 1u);
}

TEST_F(StreamDrawingTest, WithoutADrawContextNothingIsDrawnAndTheDrawIsAborted)
{
    AcDbLine line(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
    const AcGePoint3d points[3] = {AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0), AcGePoint3d(1, 1, 0)};
    // A face list holds a vertex count followed by that many indices: one triangle over points 0,
    // 1 and 2. The 4 passed to shell is the length of this list, not a number of faces.
    const std::int32_t faces[4] = {3, 0, 1, 2};
    AcDbPolyline pline;
    pline.addVertexAt(0, AcGePoint2d(0, 0));
    pline.addVertexAt(1, AcGePoint2d(1, 0));
    for (int kind = 0; kind < 2; ++kind) {
        SCOPED_TRACE(kind == 0 ? "viewport draw" : "world draw");
        // The casts are needed because a bare nullptr would not say which of the two constructors
        // is meant.
        auto stream = kind == 0 ? std::make_unique<QenStreamAcad>(static_cast<AcGiViewportDraw*>(nullptr), &line)
                                : std::make_unique<QenStreamAcad>(static_cast<AcGiWorldDraw*>(nullptr), &line);
        // Calls through this const reference pick the const overloads of shell, mesh, text and
        // pline, while calls through the pointer pick the non-const ones. Both sets have to cope
        // with a missing context.
        const QenStreamAcad& first = *stream;
        EXPECT_TRUE(first.shell(3, points, 4, faces));
        EXPECT_TRUE(first.mesh(1, 3, points));
        EXPECT_TRUE(first.text(points[0], AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, 1.0, 1.0, 0.0, L"x"));
        EXPECT_TRUE(first.pline(pline));
        EXPECT_TRUE(stream->shell(3, points, 4, faces));
        EXPECT_TRUE(stream->mesh(1, 3, points));
        EXPECT_TRUE(stream->text(points[0], AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, 1.0, 1.0, 0.0, L"x"));
        EXPECT_TRUE(stream->pline(pline));
        EXPECT_TRUE(stream->circle(points[0], points[1], points[2]));
        EXPECT_TRUE(stream->circle(points[0], 1.0, AcGeVector3d::kZAxis));
        EXPECT_TRUE(stream->circularArc(points[0], points[1], points[2]));
        EXPECT_TRUE(stream->circularArc(points[0], 1.0, AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, 1.0));
        EXPECT_TRUE(stream->polyline(3, points));
        EXPECT_TRUE(stream->polygon(3, points));
        EXPECT_TRUE(stream->xline(points[0], points[1]));
        EXPECT_TRUE(stream->ray(points[0], points[1]));
        EXPECT_TRUE(stream->line(points[0], points[1]));
        EXPECT_TRUE(stream->cachedLine(points[0], points[1]));
        stream->setTraitsFromEntity(&line);
        stream->pushColor(3);
        stream->pushFillType(kAcGiFillAlways);
        stream->pushSelectionMarker(4);
        // The push is counted although there are no traits to write to, so pushes and pops stay
        // balanced without a context. The setTraitsFromEntity call above adds nothing here, as it
        // uses the true colour stack.
        EXPECT_EQ(stream->colorDepth(), 1);
        stream->setThickness(2.0);
        // Without a context the value just set is not kept, and reading it gives 0.
        EXPECT_EQ(stream->thickness(), 0.0);
        AcGeVector3d direction;
        stream->viewDirection(direction);
        // A new vector is (0, 0, 0), so unit length proves that viewDirection wrote a usable
        // direction even without a context.
        EXPECT_TRUE(direction.isUnitLength());
        EXPECT_EQ(stream->commonDraw(), nullptr);
    }
    // This check stands after the loop, so it covers the calls of both kinds of stream.
    EXPECT_TRUE(recording.primitives().empty());
}

// The destructor takes slots 0 and 1.
TEST(StreamSlots, VirtualOperationsStandInTheTablesOrder)
{
    using S = QenStreamAcad;
    using Mesh = bool (S::*)(std::uint32_t, std::uint32_t, const AcGePoint3d*, const AcGiEdgeData*,
                             const AcGiFaceData*, const AcGiVertexData*);
    using MeshC = bool (S::*)(std::uint32_t, std::uint32_t, const AcGePoint3d*, const AcGiEdgeData*,
                              const AcGiFaceData*, const AcGiVertexData*) const;
    using Shell = bool (S::*)(std::uint32_t, const AcGePoint3d*, std::uint32_t, const std::int32_t*,
                              const AcGiEdgeData*, const AcGiFaceData*, const AcGiVertexData*, const resbuf*);
    using ShellC = bool (S::*)(std::uint32_t, const AcGePoint3d*, std::uint32_t, const std::int32_t*,
                               const AcGiEdgeData*, const AcGiFaceData*, const AcGiVertexData*, const resbuf*) const;
    using Text = bool (S::*)(const AcGePoint3d&, const AcGeVector3d&, const AcGeVector3d&, double, double, double,
                             const wchar_t*);
    using TextC = bool (S::*)(const AcGePoint3d&, const AcGeVector3d&, const AcGeVector3d&, double, double, double,
                              const wchar_t*) const;
    using Text2 = bool (S::*)(const AcGePoint3d&, const AcGeVector3d&, const AcGeVector3d&, const wchar_t*,
                              std::int32_t, bool, const AcGiTextStyle&) const;
    using Pline = bool (S::*)(const AcDbPolyline&, std::uint32_t, std::uint32_t);
    using PlineC = bool (S::*)(const AcDbPolyline&, std::uint32_t, std::uint32_t) const;
    using Circle3 = bool (S::*)(const AcGePoint3d&, const AcGePoint3d&, const AcGePoint3d&) const;
    using CircleC = bool (S::*)(const AcGePoint3d&, double, const AcGeVector3d&) const;
    using Arc3 = bool (S::*)(const AcGePoint3d&, const AcGePoint3d&, const AcGePoint3d&, AcGiArcType) const;
    using ArcC = bool (S::*)(const AcGePoint3d&, double, const AcGeVector3d&, const AcGeVector3d&, double,
                             AcGiArcType) const;
    // Each pair holds the expected slot and the one the compiler assigned. Overloaded names need a
    // cast to one exact signature, const included, because their address alone is ambiguous. Slots
    // 26 to 39 are not listed, but a virtual function added or removed among them would shift
    // popSelectionMarker away from 40 and the entries after it too.
    const std::pair<std::ptrdiff_t, std::ptrdiff_t> slots[] = {
        {2, slotOf(&S::deviation)},
        {3, slotOf(&S::setObject)},
        {4, slotOf(static_cast<ShellC>(&S::shell))},
        {5, slotOf(static_cast<TextC>(&S::text))},
        {6, slotOf(static_cast<MeshC>(&S::mesh))},
        {7, slotOf(static_cast<PlineC>(&S::pline))},
        {8, slotOf(static_cast<Circle3>(&S::circle))},
        {9, slotOf(static_cast<CircleC>(&S::circle))},
        {10, slotOf(static_cast<Arc3>(&S::circularArc))},
        {11, slotOf(static_cast<ArcC>(&S::circularArc))},
        {12, slotOf(&S::polyline)},
        {13, slotOf(&S::polygon)},
        {14, slotOf(static_cast<Mesh>(&S::mesh))},
        {15, slotOf(static_cast<Shell>(&S::shell))},
        {16, slotOf(static_cast<Text>(&S::text))},
        {17, slotOf(static_cast<Text2>(&S::text))},
        {18, slotOf(&S::xline)},
        {19, slotOf(&S::ray)},
        {20, slotOf(static_cast<Pline>(&S::pline))},
        {21, slotOf(&S::line)},
        {22, slotOf(&S::cachedLine)},
        {23, slotOf(&S::setTraitsFromEntity)},
        {24, slotOf(&S::popTraitsFromEntity)},
        {25, slotOf(&S::pushLayer)},
        {40, slotOf(&S::popSelectionMarker)},
        {41, slotOf(&S::viewDirection)},
        {42, slotOf(&S::spare)},
        {43, slotOf(&S::dbDispCfg)},
        {44, slotOf(&S::vpDispCfg)},
        {45, slotOf(&S::thickness)},
        {46, slotOf(&S::setThickness)},
        {47, slotOf(&S::viewportDraw)},
        {48, slotOf(&S::worldDraw)},
        {49, slotOf(&S::commonDraw)},
    };
    // A mismatch does not stop the loop, so one run shows how far a shift reaches: a function
    // inserted early moves the later entries by one.
    for (const auto& [expected, actual] : slots)
        EXPECT_EQ(actual, expected) << "slot " << expected;
}

}  // namespace
