// The drawing stream's contexts, configurations, trait stacks, view direction and lines.
#include "DispRepTestFixture.h"

#include "corvex/display/QenStreamAcad.h"
#include "corvex/display/qenGeoCache.h"
#include "corvex/framework/CorvexDbData.h"

#include <acad/AcDbPolyline.h>
#include <acad/AcGeMatrix3d.h>

#include <cmath>
#include <numbers>

namespace {

using Kind = AcGiRecordedPrimitive::Kind;
using StreamDrawingTest = DispRepTest;

bool sameDirection(const AcGeVector3d& a, const AcGeVector3d& b) { return (a - b).length() < 1e-9; }

TEST_F(StreamDrawingTest, ContextsDatabaseAndConfigurationsOfBothKindsOfStream)
{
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
        EXPECT_EQ(stream.vpDispCfg()->objectId(), qenDispCfgManager::getVpDispCfg(db, viewport));
        EXPECT_TRUE(stream.vpDispCfg()->isReadEnabled());
    }
    {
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
    EXPECT_EQ(stream.popColor(), 1);
    EXPECT_EQ(recording.currentTraits().colorIndex(), 3);
    EXPECT_EQ(stream.colorDepth(), 1);
    EXPECT_EQ(stream.popColor(), 0);
    EXPECT_EQ(stream.popColor(), 0);  // empty: nothing happens

    stream.pushFillType(kAcGiFillAlways);
    stream.pushSelectionMarker(7);
    stream.setThickness(2.5);
    EXPECT_EQ(recording.currentTraits().fillType, kAcGiFillAlways);
    EXPECT_EQ(recording.currentTraits().selectionMarker, 7);
    EXPECT_DOUBLE_EQ(stream.thickness(), 2.5);
    EXPECT_EQ(stream.popFillType(), 0);
    EXPECT_EQ(stream.popSelectionMarker(), 0);
}

TEST_F(StreamDrawingTest, TraitsOfAnEntityArePushedAndPoppedAsFive)
{
    const AcDbObjectId layer = addLayer(L"Pipes");
    AcDbLine line(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
    line.setDatabaseDefaults(db);
    ASSERT_EQ(line.setLayer(layer), Acad::eOk);
    ASSERT_EQ(line.setColorIndex(5), Acad::eOk);
    ASSERT_EQ(line.setLineWeight(AcDb::kLnWt050), Acad::eOk);
    ASSERT_EQ(line.setLinetypeScale(2.0), Acad::eOk);

    QenStreamAcad stream(&recording.viewportDraw(), &line);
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
    EXPECT_EQ(stream.colorDepth(), 0);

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
    EXPECT_TRUE(sameDirection(stream.viewDirection(direction), AcGeVector3d(1, 1, 1).normal()));

    // Under a model transform the direction is given in the model's coordinates.
    const AcGeMatrix3d turn = AcGeMatrix3d::rotation(std::numbers::pi / 2, AcGeVector3d::kZAxis);
    recording.viewportDraw().rawGeometry()->pushModelTransform(turn);
    stream.viewDirection(direction);
    AcGeVector3d expected = AcGeVector3d(1, 1, 1).normal();
    expected.transformBy(turn.inverse());
    EXPECT_TRUE(sameDirection(direction, expected.normal()));
    recording.viewportDraw().rawGeometry()->popModelTransform();
}

TEST_F(StreamDrawingTest, ViewDirectionOfAWorldDrawIsTheWorldZAxisNotWhatAnotherStreamLeft)
{
    // A viewport stream first, looking along (1, 2, 3).
    recording.view().setViewDirection(AcGeVector3d(1, 2, 3));
    {
        QenStreamAcad viewportStream(&recording.viewportDraw(), nullptr);
        AcGeVector3d ignored;
        viewportStream.viewDirection(ignored);
    }
    const AcGeMatrix3d tilt = AcGeMatrix3d::rotation(std::numbers::pi / 2, AcGeVector3d::kXAxis);
    recording.worldDraw().rawGeometry()->pushModelTransform(tilt);
    QenStreamAcad stream(&recording.worldDraw(), nullptr);
    AcGeVector3d expected = AcGeVector3d::kZAxis;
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
    EXPECT_FALSE(stream.line(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 2, 3)));
    ASSERT_EQ(recording.primitives().size(), 1u);
    const AcGiRecordedPrimitive& line = recording.primitives()[0];
    EXPECT_EQ(line.kind, Kind::kPolyline);
    ASSERT_EQ(line.points.size(), 2u);
    EXPECT_EQ(line.points[1], AcGePoint3d(1, 2, 3));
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
    stream.m_pGeoCache = &cache;
    EXPECT_FALSE(stream.cachedLine(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 7, 0)));
    EXPECT_TRUE(cache.m_bFilled);
    EXPECT_EQ(cache.polylineCount(), 1u);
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
    pline.addVertexAt(2, AcGePoint2d(20, 0), 1.0);  // half circle to the next vertex
    pline.addVertexAt(3, AcGePoint2d(30, 0));
    pline.addVertexAt(4, AcGePoint2d(40, 0));
    QenStreamAcad stream(&recording.worldDraw(), &pline);

    EXPECT_FALSE(stream.pline(pline));
    const auto& all = recording.primitives();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].kind, Kind::kPolyline);
    EXPECT_EQ(all[0].points.size(), 3u);  // two straight segments in one run
    EXPECT_EQ(all[1].kind, Kind::kCircularArc);
    EXPECT_NEAR(all[1].radius, 5.0, 1e-9);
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
    EXPECT_FALSE(stream.pline(pline, 3, 0xFFFFFFFFu));
    EXPECT_EQ(recording.primitives().size(), 1u);
}

}  // namespace
