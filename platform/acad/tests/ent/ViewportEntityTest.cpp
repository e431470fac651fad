// Paper-space viewports: the frame, scale, lock and clipping, per-viewport layer freezing and its filing.
#include <acad/AcDbDxfMemoryFiler.h>
#include <acad/AcDbIdMapping.h>
#include <acad/AcDbViewport.h>
#include <acad/AcGiRecording.h>

#include "EntTestSupport.h"

using enttest::EntityTest;

namespace {

// Checks that a paper-space viewport keeps its own layer freezing, view, lock and clipping, and
// that its frame follows a scaling. addLayer and addViewport return ids, and the tests open the
// objects by id, change them, and close them before asking again. Each viewport from addViewport
// starts as a 200 by 100 frame around the given centre, which is the basis for the scales and
// corners expected below. State is also checked after a drawing file round trip, through DXF, and
// in a clone.
class ViewportEntity : public EntityTest {
protected:
  AcDbObjectId addLayer(const wchar_t* name) {
    AcDbLayerTable* table = nullptr;
    EXPECT_EQ(db->getLayerTable(table, AcDb::kForWrite), Acad::eOk);
    auto* layer = new AcDbLayerTableRecord();
    layer->setName(name);
    AcDbObjectId id;
    EXPECT_EQ(table->add(id, layer), Acad::eOk);
    layer->close();
    table->close();
    return id;
  }

  AcDbObjectId addViewport(const AcGePoint3d& center) {
    auto* viewport = new AcDbViewport();
    viewport->setCenterPoint(center);
    viewport->setWidth(200.0);
    viewport->setHeight(100.0);
    AcDbBlockTable* table = nullptr;
    EXPECT_EQ(db->getBlockTable(table, AcDb::kForRead), Acad::eOk);
    AcDbObjectId paperSpace;
    EXPECT_EQ(table->getAt(ACDB_PAPER_SPACE, paperSpace), Acad::eOk);
    table->close();
    return append(viewport, paperSpace);
  }

  // Answers false as well when the viewport cannot be opened for reading, so close it before
  // asking.
  static bool frozenIn(AcDbObjectId viewportId, AcDbObjectId layerId) {
    AcDbViewport* viewport = nullptr;
    if (acdbOpenObject(viewport, viewportId, AcDb::kForRead) != Acad::eOk) return false;
    const bool frozen = viewport->isLayerFrozenInViewport(layerId);
    viewport->close();
    return frozen;
  }
};

}  // namespace

TEST_F(ViewportEntity, FreezingInOneViewportLeavesTheOtherViewportsAlone) {
  const AcDbObjectId walls = addLayer(L"Walls"), pipes = addLayer(L"Pipes");
  const AcDbObjectId first = addViewport({100, 100, 0}), second = addViewport({400, 100, 0});

  AcDbViewport* viewport = nullptr;
  ASSERT_EQ(acdbOpenObject(viewport, first, AcDb::kForWrite), Acad::eOk);
  AcDbObjectIdArray layers;
  layers.append(walls);
  layers.append(pipes);
  layers.append(walls);  // twice: kept once
  // A null id is skipped without failing the call.
  layers.append(AcDbObjectId::kNull);
  EXPECT_EQ(viewport->freezeLayersInViewport(layers), Acad::eOk);
  viewport->close();

  EXPECT_TRUE(frozenIn(first, walls));
  EXPECT_TRUE(frozenIn(first, pipes));
  // The frozen list belongs to the viewport, not to the layer, so the second viewport still shows
  // both layers.
  EXPECT_FALSE(frozenIn(second, walls));
  EXPECT_FALSE(frozenIn(second, pipes));

  ASSERT_EQ(acdbOpenObject(viewport, first, AcDb::kForRead), Acad::eOk);
  AcDbObjectIdArray frozen;
  viewport->getFrozenLayerList(frozen);
  ASSERT_EQ(frozen.length(), 2);
  // Four ids went in and two are kept, in the order in which they were first given.
  EXPECT_EQ(frozen[0], walls);
  EXPECT_EQ(frozen[1], pipes);
  // Read access does not change the list.
  EXPECT_EQ(viewport->freezeLayersInViewport(layers), Acad::eNotOpenForWrite);
  viewport->close();

  ASSERT_EQ(acdbOpenObject(viewport, first, AcDb::kForWrite), Acad::eOk);
  AcDbObjectIdArray thaw;
  thaw.append(walls);
  // Thawing takes out just the listed layers; pipes stays frozen until thawAllLayersInViewport.
  EXPECT_EQ(viewport->thawLayersInViewport(thaw), Acad::eOk);
  viewport->close();
  EXPECT_FALSE(frozenIn(first, walls));
  EXPECT_TRUE(frozenIn(first, pipes));

  ASSERT_EQ(acdbOpenObject(viewport, first, AcDb::kForWrite), Acad::eOk);
  EXPECT_EQ(viewport->thawAllLayersInViewport(), Acad::eOk);
  viewport->close();
  EXPECT_FALSE(frozenIn(first, pipes));
}

TEST_F(ViewportEntity, KeepsFrameViewAndFrozenLayersThroughTheDrawingFile) {
  const AcDbObjectId walls = addLayer(L"Walls");
  const AcDbObjectId id = addViewport({100, 50, 0});
  AcDbViewport* viewport = nullptr;
  ASSERT_EQ(acdbOpenObject(viewport, id, AcDb::kForWrite), Acad::eOk);
  AcDbObjectIdArray layers;
  layers.append(walls);
  viewport->freezeLayersInViewport(layers);
  viewport->setViewTarget({10, 20, 0});
  viewport->setViewDirection({1, 1, 1});
  viewport->setViewCenter({5, 6});
  viewport->setViewHeight(500.0);
  viewport->setTwistAngle(0.5);
  viewport->setNumber(2);
  viewport->setOff();
  // Reading the initial values before each change shows that the lens, perspective and lock found
  // after the file are not merely defaults.
  EXPECT_DOUBLE_EQ(viewport->lensLength(), 50.0);
  EXPECT_FALSE(viewport->isPerspectiveOn());
  EXPECT_EQ(viewport->setLensLength(0.0), Acad::eInvalidInput);
  viewport->setLensLength(35.0);
  viewport->setPerspectiveOn();
  EXPECT_FALSE(viewport->isLocked());
  viewport->setLocked();
  EXPECT_FALSE(viewport->isFrontClipOn());
  EXPECT_FALSE(viewport->isBackClipOn());
  // An infinite distance is refused, but a negative one is accepted below.
  EXPECT_EQ(viewport->setBackClipDistance(HUGE_VAL), Acad::eInvalidInput);
  viewport->setBackClipOn();
  viewport->setBackClipDistance(-20.0);
  // The distance is set while front clipping stays off; the switch and the distance are
  // independent, and both must come back.
  viewport->setFrontClipDistance(30.0);
  viewport->close();

  const AcDbObjectId readId = saveAndRead(id);
  AcDbObjectId readWalls;
  // The layer has its own id in the reread drawing, and its handle leads there.
  ASSERT_EQ(reread->getAcDbObjectId(readWalls, false, walls.handle()), Acad::eOk);
  ASSERT_EQ(acdbOpenObject(viewport, readId, AcDb::kForRead), Acad::eOk);
  enttest::expectNear(viewport->centerPoint(), {100, 50, 0});
  EXPECT_DOUBLE_EQ(viewport->width(), 200.0);
  EXPECT_DOUBLE_EQ(viewport->height(), 100.0);
  enttest::expectNear(viewport->viewTarget(), {10, 20, 0});
  // Only the direction is compared; the length of the vector is left open.
  EXPECT_TRUE(viewport->viewDirection().isParallelTo(AcGeVector3d(1, 1, 1)));
  EXPECT_DOUBLE_EQ(viewport->viewCenter().y, 6.0);
  EXPECT_DOUBLE_EQ(viewport->customScale(), 0.2);  // 100 paper units show 500 model units
  EXPECT_DOUBLE_EQ(viewport->twistAngle(), 0.5);
  EXPECT_EQ(viewport->number(), 2);
  EXPECT_FALSE(viewport->isOn());
  EXPECT_TRUE(viewport->isLayerFrozenInViewport(readWalls));
  EXPECT_DOUBLE_EQ(viewport->lensLength(), 35.0);
  EXPECT_TRUE(viewport->isPerspectiveOn());
  EXPECT_TRUE(viewport->isLocked());
  EXPECT_FALSE(viewport->isFrontClipOn());
  EXPECT_TRUE(viewport->isBackClipOn());
  EXPECT_DOUBLE_EQ(viewport->frontClipDistance(), 30.0);
  EXPECT_DOUBLE_EQ(viewport->backClipDistance(), -20.0);
  viewport->close();
}

TEST_F(ViewportEntity, CustomScaleIsPaperPerModelUnit) {
  const AcDbObjectId id = addViewport({100, 50, 0});
  AcDbViewport* viewport = nullptr;
  ASSERT_EQ(acdbOpenObject(viewport, id, AcDb::kForWrite), Acad::eOk);
  ASSERT_EQ(viewport->setCustomScale(1.0 / 50.0), Acad::eOk);  // 1:50
  EXPECT_DOUBLE_EQ(viewport->customScale(), 0.02);
  // The scale is paper height over view height: 100 / 0.02 = 5000 model units. Setting it changes
  // the view height and leaves the frame alone.
  EXPECT_DOUBLE_EQ(viewport->viewHeight(), 5000.0);
  EXPECT_DOUBLE_EQ(viewport->height(), 100.0);
  // 1e-320 is positive and finite, yet 100 / 1e-320 would be about 1e322, beyond the largest
  // double of about 1.8e308, so the view height would become infinite.
  for (double bad : {0.0, -0.5, std::nan(""), HUGE_VAL, 1e-320})
    EXPECT_EQ(viewport->setCustomScale(bad), Acad::eInvalidInput) << bad;
  EXPECT_DOUBLE_EQ(viewport->customScale(), 0.02);
  viewport->setViewHeight(250.0);
  // The scale follows from the view height: 100 / 250 = 0.4.
  EXPECT_DOUBLE_EQ(viewport->customScale(), 0.4);
  viewport->setLocked();
  viewport->setFrontClipOn();
  viewport->setFrontClipDistance(12.5);
  viewport->close();

  // DXF keeps the lock and the clipping switches among the status bits.
  ASSERT_EQ(acdbOpenObject(viewport, id, AcDb::kForRead), Acad::eOk);
  AcDbDxfMemoryFiler filer;
  ASSERT_EQ(viewport->dxfOut(&filer), Acad::eOk);
  viewport->close();
  // The filer stands at the end after writing and must go back to the start before dxfIn reads it.
  filer.rewind();
  AcDbViewport copy;
  ASSERT_EQ(copy.dxfIn(&filer), Acad::eOk);
  EXPECT_TRUE(copy.isLocked());
  EXPECT_TRUE(copy.isFrontClipOn());
  EXPECT_FALSE(copy.isBackClipOn());
  EXPECT_DOUBLE_EQ(copy.frontClipDistance(), 12.5);
  EXPECT_DOUBLE_EQ(copy.customScale(), 0.4);
  copy.setUnlocked();
  EXPECT_FALSE(copy.isLocked());
}

TEST_F(ViewportEntity, DrawsItsFrameAndRefusesDegenerateValues) {
  const AcDbObjectId id = addViewport({100, 50, 0});
  AcDbViewport* viewport = nullptr;
  ASSERT_EQ(acdbOpenObject(viewport, id, AcDb::kForWrite), Acad::eOk);
  EXPECT_EQ(viewport->setWidth(0.0), Acad::eInvalidInput);
  EXPECT_EQ(viewport->setHeight(-1.0), Acad::eInvalidInput);
  EXPECT_EQ(viewport->setViewHeight(0.0), Acad::eInvalidInput);
  EXPECT_EQ(viewport->setViewDirection(AcGeVector3d(0, 0, 0)), Acad::eInvalidInput);

  AcGiRecording recording;
  EXPECT_TRUE(recording.draw(viewport));
  const auto polylines = recording.primitives(AcGiRecordedPrimitive::kPolyline);
  ASSERT_EQ(polylines.size(), 1u);
  EXPECT_EQ(polylines[0]->traits.layerId, db->layerZero());
  const auto& points = polylines[0]->points;
  // Four corners and the first one again close the frame. From the centre (100, 50), half of 200
  // by 100 gives the corners (0, 0) and (200, 100).
  ASSERT_EQ(points.size(), 5u);
  enttest::expectNear(points[0], {0, 0, 0});
  enttest::expectNear(points[2], {200, 100, 0});
  enttest::expectNear(points[4], points[0]);

  // Moving and scaling carry the frame; turning it is refused.
  EXPECT_EQ(viewport->transformBy(AcGeMatrix3d::scaling(2.0, AcGePoint3d(100, 50, 0))), Acad::eOk);
  EXPECT_DOUBLE_EQ(viewport->width(), 400.0);
  // The frame is given by a centre, a width and a height along the paper axes, so it cannot stand
  // at an angle.
  EXPECT_EQ(viewport->transformBy(AcGeMatrix3d::rotation(0.3, AcGeVector3d::kZAxis, AcGePoint3d::kOrigin)),
            Acad::eNotApplicable);
  viewport->close();
  // Half of 400 by 200 around (100, 50) gives these corners, which also shows that the refused
  // rotation changed nothing.
  enttest::expectExtents(enttest::extentsOf(id), {-100, -50, 0}, {300, 150, 0});
}

TEST_F(ViewportEntity, ANewViewportFreezesTheLayersFrozenInNewViewports) {
  const AcDbObjectId walls = addLayer(L"Walls"), pipes = addLayer(L"Pipes");
  AcDbLayerTableRecord* layer = nullptr;
  ASSERT_EQ(acdbOpenObject(layer, walls, AcDb::kForWrite), Acad::eOk);
  // The mark has to be on the layer before the viewport is made, since an existing viewport does
  // not pick it up later.
  layer->setVPDFLT(true);
  layer->close();
  const AcDbObjectId first = addViewport({100, 100, 0});
  EXPECT_TRUE(frozenIn(first, walls));
  EXPECT_FALSE(frozenIn(first, pipes));

  // Marking a layer later leaves the existing viewports alone.
  ASSERT_EQ(acdbOpenObject(layer, pipes, AcDb::kForWrite), Acad::eOk);
  layer->setVPDFLT(true);
  layer->close();
  EXPECT_FALSE(frozenIn(first, pipes));
  EXPECT_TRUE(frozenIn(addViewport({400, 100, 0}), pipes));

  // A copy takes the frozen layers of its original (here none), not the defaults.
  AcDbViewport* viewport = nullptr;
  ASSERT_EQ(acdbOpenObject(viewport, first, AcDb::kForWrite), Acad::eOk);
  // Both layers carry the mark by now and the original freezes none, so a copy that used the
  // defaults would show walls and pipes frozen.
  viewport->thawAllLayersInViewport();
  const AcDbObjectId paperSpace = viewport->ownerId();
  viewport->close();
  AcDbObjectIdArray originals;
  originals.append(first);
  AcDbIdMapping map;
  ASSERT_EQ(db->deepCloneObjects(originals, paperSpace, map), Acad::eOk);
  // The pair carries the original's id as its key; compute fills in the id of the clone.
  AcDbIdPair pair(first, AcDbObjectId::kNull, false);
  ASSERT_TRUE(map.compute(pair));
  EXPECT_FALSE(frozenIn(pair.value(), walls));
  EXPECT_FALSE(frozenIn(pair.value(), pipes));
}
