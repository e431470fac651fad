// The geometry cache: keys, the composed replay transform, replay by kind, drawable records, and
// the recording operations with and without a cache.
#include "DispRepTestFixture.h"

#include "corvex/display/qenGeoCache.h"

#include <acad/AcGeMatrix3d.h>
#include <acad/AcGiWorldDraw.h>

#include <numbers>
#include <vector>

namespace {

using Kind = AcGiRecordedPrimitive::Kind;

// An entity that draws one line.
class GeoCacheTestEntity : public AcDbEntity {
public:
    ACRX_DECLARE_MEMBERS(GeoCacheTestEntity);

protected:
    // The single polyline is what a nested draw of this entity leaves in the recording, one level
    // below the draw call itself. The true returned here is the answer the drawable tests expect
    // back from the cache operation.
    bool subWorldDraw(AcGiWorldDraw* mode) override
    {
        const AcGePoint3d line[2] = {AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)};
        mode->geometry().polyline(2, line);
        return true;
    }
};
ACRX_CONS_DEFINE_MEMBERS(GeoCacheTestEntity, AcDbEntity, 0)

class GeoCacheTest : public DispRepTest {
protected:
    // The class has to be registered with rxInit before the hierarchy is rebuilt, since the
    // rebuild is what links the new class into the run-time class tree. The base set-up runs
    // first.
    void SetUp() override
    {
        DispRepTest::SetUp();
        GeoCacheTestEntity::rxInit();
        acrxBuildClassHierarchy();
    }

    // Appends a new test entity to the current space and returns its id, or a null id if the space
    // does not open. After the append the database owns the entity, so it is closed and not
    // deleted. Closing both objects lets the tests open the entity again in the mode they need.
    AcDbObjectId addDrawingEntity()
    {
        AcDbBlockTableRecord* space = nullptr;
        EXPECT_EQ(acdbOpenObject(space, db->currentSpaceId(), AcDb::kForWrite), Acad::eOk);
        AcDbObjectId id;
        if (space == nullptr)
            return id;
        auto* entity = new GeoCacheTestEntity;
        EXPECT_EQ(space->appendAcDbEntity(id, entity), Acad::eOk);
        entity->close();
        space->close();
        return id;
    }
};

// Copies the list into a heap array whose ownership moves into the recording operation, because
// those operations take their buffers over instead of copying from the caller.
qenPointBuffer points(std::initializer_list<AcGePoint3d> list)
{
    qenPointBuffer buffer(new AcGePoint3d[list.size()]);
    std::size_t i = 0;
    for (const AcGePoint3d& p : list)
        buffer[i++] = p;
    return buffer;
}

// An edge-data object owning a visibility array, as the drawing primitives make them.
qenGiEdgeDataPtr edgeVisibility(std::initializer_list<std::uint8_t> values)
{
    auto* visibility = new std::uint8_t[values.size()];
    std::size_t i = 0;
    for (std::uint8_t v : values)
        visibility[i++] = v;
    qenGiEdgeDataPtr data(new AcGiEdgeData);
    data->setVisibility(visibility);
    return data;
}

// Lists the kinds in drawing order for the top level only. What a drawable draws inside its own
// nested draw has a greater depth and is left out, so a drawable counts as one kDraw whatever it
// contains.
std::vector<Kind> kinds(const AcGiRecording& recording)
{
    std::vector<Kind> result;
    for (const AcGiRecordedPrimitive& p : recording.primitives())
        if (p.depth == 0)
            result.push_back(p.kind);
    return result;
}

TEST_F(GeoCacheTest, KeysAndReset)
{
    qenGeoCache cache;
    // A default cache carries the keys 0, zero vector and 0, so it matches them at once, yet it is
    // not filled: matching keys and having content are separate questions.
    EXPECT_TRUE(cache.check(0, AcGeVector3d(0, 0, 0), 0));
    EXPECT_FALSE(cache.m_bFilled);
    EXPECT_TRUE(cache.transform().isEqualTo(AcGeMatrix3d::kIdentity));

    qenGeoCache keyed(3, AcGeVector3d(0, 0, 1), 7);
    // The vector key is compared with a tolerance: a difference of 1e-13 still matches, 0.1 does
    // not. A change in any one of the three keys is enough to refuse the cache.
    EXPECT_TRUE(keyed.check(3, AcGeVector3d(0, 0, 1 + 1e-13), 7));
    EXPECT_FALSE(keyed.check(3, AcGeVector3d(0, 0.1, 1), 7));
    EXPECT_FALSE(keyed.check(4, AcGeVector3d(0, 0, 1), 7));
    EXPECT_FALSE(keyed.check(3, AcGeVector3d(0, 0, 1), 8));

    // Content and a transform are put in first so that the reset below has something to drop.
    qenGeoCache::circle(&keyed, *recording.worldDraw().rawGeometry(), AcGePoint3d(0, 0, 0), 1.0, AcGeVector3d::kZAxis);
    keyed.transformBy(AcGeMatrix3d::translation(AcGeVector3d(1, 0, 0)));
    EXPECT_TRUE(keyed.m_bFilled);
    // A reset does two things: it takes the new keys and discards the recorded primitives together
    // with the composed transform.
    keyed.reset(-1, AcGeVector3d(0, 0, 0), 0);
    EXPECT_FALSE(keyed.m_bFilled);
    EXPECT_EQ(keyed.circleCount(), 0u);
    EXPECT_TRUE(keyed.transform().isEqualTo(AcGeMatrix3d::kIdentity));
    // The key -1 is an ordinary value and not a wildcard: its neighbours and the former key 3 are
    // refused, and just -1 itself matches.
    for (int key1 : {0, 1, 3, -2})
        EXPECT_FALSE(keyed.check(key1, AcGeVector3d(0, 0, 0), 0)) << key1;
    EXPECT_TRUE(keyed.check(-1, AcGeVector3d(0, 0, 0), 0));
}

// Drawing with nothing recorded must still leave the transform stack balanced. The failing pop at
// the end proves it, because a push left behind would make that pop succeed.
TEST_F(GeoCacheTest, AnEmptyCachePushesAndPopsOneTransform)
{
    qenGeoCache cache;
    AcGiGeometry& geometry = *recording.worldDraw().rawGeometry();
    EXPECT_TRUE(cache.draw(geometry));
    EXPECT_TRUE(recording.primitives().empty());
    EXPECT_TRUE(recording.modelToWorld().isEqualTo(AcGeMatrix3d::kIdentity));
    EXPECT_FALSE(geometry.popModelTransform());  // nothing left pushed
}

TEST_F(GeoCacheTest, ReplayAppliesTheComposedTransformsAndReplaysByKind)
{
    AcGiGeometry& geometry = *recording.worldDraw().rawGeometry();
    qenGeoCache cache;
    // Recorded in an order other than the replay order; each draws at once.
    qenGeoCache::polygon(&cache, geometry, 3, points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    // The static operations take the cache as their first argument, draw into the geometry
    // immediately and record the same primitive for later.
    qenGeoCache::circle(&cache, geometry, AcGePoint3d(2, 0, 0), 0.5, AcGeVector3d::kZAxis);
    qenGeoCache::polyline(&cache, geometry, 2, points({{0, 0, 0}, {0, 0, 1}}),
                          std::make_unique<AcGeVector3d>(AcGeVector3d::kXAxis), 4);
    // A face list holds a vertex count followed by that many vertex indexes, so one triangle takes
    // four entries: 3, then 0, 1, 2. Its three edges need three visibility values.
    const std::int32_t faces[] = {3, 0, 1, 2};
    qenGeoCache::shell(&cache, geometry, 3, points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), 4,
                       std::unique_ptr<std::int32_t[]>(new std::int32_t[4]{faces[0], faces[1], faces[2], faces[3]}),
                       edgeVisibility({1, 0, 2}));
    // A mesh of 2 by 2 vertices has two edges along the rows and two along the columns, hence four
    // visibility values.
    qenGeoCache::mesh(&cache, geometry, 2, 2, points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}),
                      edgeVisibility({1, 1, 0, 0}));
    EXPECT_EQ(kinds(recording), (std::vector<Kind>{Kind::kPolygon, Kind::kCircle, Kind::kPolyline, Kind::kShell,
                                                   Kind::kMesh}));
    EXPECT_TRUE(cache.m_bFilled);

    // A translation and a rotation do not commute, so this pair shows the order of composition.
    // Under outer * m1 * m2 the point (1,0,0) is turned to (0,1,0), moved to (10,1,0) and lifted
    // to (10,1,5); with m1 and m2 exchanged it would end at (0,11,5).
    const AcGeMatrix3d m1 = AcGeMatrix3d::translation(AcGeVector3d(10, 0, 0));
    const AcGeMatrix3d m2 = AcGeMatrix3d::rotation(std::numbers::pi / 2, AcGeVector3d::kZAxis);
    cache.transformBy(m1);
    cache.transformBy(m2);
    const AcGeMatrix3d outer = AcGeMatrix3d::translation(AcGeVector3d(0, 0, 5));

    // The immediate draws are dropped here, so what follows sees the replay alone.
    recording.clear();
    geometry.pushModelTransform(outer);
    EXPECT_TRUE(cache.draw(geometry));
    geometry.popModelTransform();

    // Replay goes kind by kind, not in the order of recording: the mesh recorded last comes first
    // and the circle recorded second comes last.
    EXPECT_EQ(kinds(recording), (std::vector<Kind>{Kind::kMesh, Kind::kShell, Kind::kPolyline, Kind::kPolygon,
                                                   Kind::kCircle}));
    const AcGeMatrix3d expected = outer * m1 * m2;
    for (const AcGiRecordedPrimitive& p : recording.primitives())
        EXPECT_TRUE(p.modelToWorld.isEqualTo(expected)) << acgiPrimitiveKindName(p.kind);
    // The recorded buffers replay as they were handed over.
    const auto& all = recording.primitives();
    // The indexes follow the replay order: 0 is the mesh, 1 the shell, 2 the polyline, 3 the
    // polygon and 4 the circle.
    ASSERT_TRUE(all[0].edgeData.has_value());
    EXPECT_EQ(all[0].edgeData->visibility, (std::vector<std::uint8_t>{1, 1, 0, 0}));
    EXPECT_TRUE(all[0].autoGenerateNormals);
    EXPECT_EQ(all[1].faceList, (std::vector<std::int32_t>{3, 0, 1, 2}));
    ASSERT_TRUE(all[1].edgeData.has_value());
    EXPECT_EQ(all[1].edgeData->visibility, (std::vector<std::uint8_t>{1, 0, 2}));
    ASSERT_TRUE(all[2].normal.has_value());
    EXPECT_EQ(*all[2].normal, AcGeVector3d::kXAxis);
    EXPECT_EQ(all[2].baseSubEntMarker, 4);
    EXPECT_DOUBLE_EQ(all[4].radius, 0.5);
    EXPECT_TRUE(recording.modelToWorld().isEqualTo(AcGeMatrix3d::kIdentity));
}

// Two entities are recorded, one by id and one through an open object, and one is erased between
// recording and replay. The replay therefore has to find out at draw time which of them still
// exist.
TEST_F(GeoCacheTest, DrawableRecordsReplayUnderTheirTransformAndErasedOnesAreSkipped)
{
    AcGiGeometry& geometry = *recording.worldDraw().rawGeometry();
    const AcDbObjectId kept = addDrawingEntity();
    const AcDbObjectId erased = addDrawingEntity();
    const AcGeMatrix3d shift = AcGeMatrix3d::translation(AcGeVector3d(0, 3, 0));

    qenGeoCache cache;
    // Each answers the nested draw's answer (the entity's world draw, true here) and draws now.
    EXPECT_TRUE(qenGeoCache::drawable(&cache, geometry, kept, shift));
    AcDbObject* open = nullptr;
    ASSERT_EQ(acdbOpenObject(open, erased, AcDb::kForRead), Acad::eOk);
    EXPECT_TRUE(qenGeoCache::drawable(&cache, geometry, open, AcGeMatrix3d::kIdentity));
    open->close();
    EXPECT_EQ(recording.primitives(Kind::kDraw).size(), 2u);
    // The object itself was left open as it was: it opens for write now.
    ASSERT_EQ(acdbOpenObject(open, kept, AcDb::kForWrite), Acad::eOk);
    open->close();
    // The circle is recorded after both drawables but replays before them, which the list of kinds
    // below relies on.
    qenGeoCache::circle(&cache, geometry, AcGePoint3d(0, 0, 0), 1.0, AcGeVector3d::kZAxis);
    EXPECT_EQ(cache.drawableCount(), 2u);

    ASSERT_EQ(acdbOpenObject(open, erased, AcDb::kForWrite), Acad::eOk);
    ASSERT_EQ(open->erase(), Acad::eOk);
    open->close();

    recording.clear();
    EXPECT_TRUE(cache.draw(geometry));
    EXPECT_EQ(kinds(recording), (std::vector<Kind>{Kind::kCircle, Kind::kDraw}));
    std::size_t nested = 0;
    for (const AcGiRecordedPrimitive& p : recording.primitives()) {
        // Depth 1 holds what the entity drew inside the nested draw, and that must stand under the
        // transform recorded with it. The count of at least one keeps the check from passing on an
        // empty loop.
        if (p.depth == 1) {
            ++nested;
            EXPECT_TRUE(p.modelToWorld.isEqualTo(shift));
        }
    }
    EXPECT_GE(nested, 1u);

    // Without a cache an id that does not open answers false and draws nothing.
    recording.clear();
    EXPECT_FALSE(qenGeoCache::drawable(nullptr, geometry, erased, shift));
    EXPECT_TRUE(recording.primitives().empty());
}

// With a null cache the operations keep the order of the calls, since nothing is sorted by kind
// when there is no replay.
TEST_F(GeoCacheTest, WithoutACacheThePrimitivesOnlyDraw)
{
    AcGiGeometry& geometry = *recording.worldDraw().rawGeometry();
    // The buffers are released by the operations (the leak checker would tell otherwise).
    qenGeoCache::polyline(nullptr, geometry, 2, points({{0, 0, 0}, {1, 1, 1}}),
                          std::make_unique<AcGeVector3d>(AcGeVector3d::kZAxis));
    qenGeoCache::polygon(nullptr, geometry, 3, points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    qenGeoCache::mesh(nullptr, geometry, 2, 2, points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}),
                      edgeVisibility({1, 1, 1, 1}));
    qenGeoCache::shell(nullptr, geometry, 3, points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), 4,
                       std::unique_ptr<std::int32_t[]>(new std::int32_t[4]{3, 0, 1, 2}));
    qenGeoCache::circle(nullptr, geometry, AcGePoint3d(0, 0, 0), 2.0, AcGeVector3d::kZAxis);
    EXPECT_EQ(kinds(recording), (std::vector<Kind>{Kind::kPolyline, Kind::kPolygon, Kind::kMesh, Kind::kShell,
                                                   Kind::kCircle}));
    // An aborted regeneration is reported through.
    recording.abortAfter(0);
    // True from a primitive means the regeneration was aborted, so the caller should stop drawing.
    EXPECT_TRUE(qenGeoCache::circle(nullptr, geometry, AcGePoint3d(0, 0, 0), 2.0, AcGeVector3d::kZAxis));
    recording.cancelAbort();
}

}  // namespace
