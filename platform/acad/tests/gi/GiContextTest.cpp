/*
 * Checks what a drawable can learn from its drawing context while a recording draws it. A test
 * sets up the recording and its view, hands over callbacks that copy the answers into local
 * variables, calls draw, and only then compares them. The callbacks run inside draw, so all
 * settings have to be in place before that call. The remaining tests question the traits and the
 * class descriptors directly, without drawing.
 */
#include "GiTestDrawable.h"

#include <acad/AcGiGlyph.h>
#include <acad/AcGiRecording.h>

#include <gtest/gtest.h>

namespace {

TEST(GiContext, ViewportDrawAnswersTheSettingsOfTheRecording) {
  AcGiRecording recording;
  recording.setRegenType(kAcGiHideOrShadeCommand);
  recording.setDeviation(0.5);
  // The general deviation is set first and the facet one after it, with different values, so the
  // checks can tell them apart: facets answer 0.02 while curves still answer 0.5.
  recording.setDeviation(kAcGiMaxDevForFacet, 0.02);
  recording.setNumberOfIsolines(7);
  recording.setDragging(true);
  recording.setPlotGeneration(true);
  AcGiRecordingView& view = recording.view();
  view.cameraTarget = AcGePoint3d(10, 0, 0);
  view.cameraLocation = AcGePoint3d(10, 0, 5);
  // The direction runs from the target to the camera and its length of 3 does not count. The
  // camera stood 5 units from the target, so it moves to (10, 0, 0) + 5 * (0, -1, 0) = (10, -5,
  // 0). Target and location are set first because they give that distance.
  view.setViewDirection(AcGeVector3d(0, -3, 0));
  view.cameraUpVector = AcGeVector3d(0, 0, 1);
  view.pixelsInUnitSquare = AcGePoint2d(4, 4);
  view.clipFront = true;
  view.frontClip = 2.5;
  view.viewportId = 42;

  // The checked fields start with values other than the expected ones, so a callback that never
  // ran would fail the test. That is why clipBack starts true: only the front clip is switched on.
  struct Seen {
    AcGiRegenType regen = eAcGiRegenTypeInvalid;
    double facet = 0, curve = 0;
    std::uint32_t isolines = 0;
    bool dragging = false, plot = false, clipFront = false, clipBack = true, hasClip = false;
    double front = 0, back = -1;
    AcGeVector3d viewDir;
    AcGePoint3d camera, target;
    AcGePoint2d pixels;
    std::uintptr_t id = 0;
    AcGeMatrix3d worldToEye;
  } seen;

  TestDrawable drawable;
  drawable.onViewportDraw = [&seen](AcGiViewportDraw* vd) {
    seen.regen = vd->regenType();
    seen.facet = vd->deviation(kAcGiMaxDevForFacet, AcGePoint3d());
    seen.curve = vd->deviation(kAcGiMaxDevForCurve, AcGePoint3d());
    seen.isolines = vd->numberOfIsolines();
    seen.dragging = vd->isDragging();
    seen.plot = vd->context()->isPlotGeneration();
    const AcGiViewport& vp = vd->viewport();
    seen.viewDir = vp.viewDir();
    vp.getCameraLocation(seen.camera);
    vp.getCameraTarget(seen.target);
    vp.getNumPixelsInUnitSquare(AcGePoint3d(), seen.pixels);
    seen.hasClip = vp.getFrontAndBackClipValues(seen.clipFront, seen.clipBack, seen.front, seen.back);
    seen.id = vp.viewportId();
    vp.getWorldToEyeTransform(seen.worldToEye);
  };
  // No onWorldDraw callback is set here, so the drawing goes on to the viewport draw and the
  // answer is false.
  EXPECT_FALSE(recording.draw(&drawable));
  EXPECT_EQ(drawable.viewportDraws, 1);

  EXPECT_EQ(seen.regen, kAcGiHideOrShadeCommand);
  EXPECT_DOUBLE_EQ(seen.facet, 0.02);
  EXPECT_DOUBLE_EQ(seen.curve, 0.5);
  EXPECT_EQ(seen.isolines, 7u);
  EXPECT_TRUE(seen.dragging);
  EXPECT_TRUE(seen.plot);
  EXPECT_TRUE(seen.viewDir.isEqualTo({0, -1, 0}));
  EXPECT_TRUE(seen.camera.isEqualTo({10, -5, 0}));  // the distance of 5 kept
  EXPECT_TRUE(seen.target.isEqualTo({10, 0, 0}));
  EXPECT_DOUBLE_EQ(seen.pixels.x, 4);
  EXPECT_TRUE(seen.hasClip);
  EXPECT_TRUE(seen.clipFront);
  EXPECT_FALSE(seen.clipBack);
  EXPECT_DOUBLE_EQ(seen.front, 2.5);
  EXPECT_EQ(seen.id, 42u);
  // Eye coordinates: target at the origin, the camera on +Z, world Z up.
  EXPECT_TRUE((seen.worldToEye * AcGePoint3d(10, 0, 0)).isEqualTo({0, 0, 0}));
  EXPECT_TRUE((seen.worldToEye * AcGePoint3d(10, -5, 0)).isEqualTo({0, 0, 5}));
  EXPECT_TRUE((seen.worldToEye * AcGePoint3d(10, 0, 1)).isEqualTo({0, 1, 0}));
  // Eye Z is the view direction (0, -1, 0) and eye Y the up vector (0, 0, 1); their cross product
  // Y x Z is (1, 0, 0), so world X stays eye X.
  EXPECT_TRUE((seen.worldToEye * AcGePoint3d(11, 0, 0)).isEqualTo({1, 0, 0}));
}

TEST(GiContext, ModelToEyeIncludesTheModelTransform) {
  AcGiRecording recording;
  AcGeMatrix3d modelToEye, eyeToModel;
  TestDrawable drawable;
  drawable.onViewportDraw = [&](AcGiViewportDraw* vd) {
    // The view keeps its default directions, in which eye and world axes agree, so the
    // model-to-eye matrix is expected to show just this translation.
    vd->geometry().pushModelTransform(AcGeMatrix3d::translation({1, 2, 3}));
    vd->viewport().getModelToEyeTransform(modelToEye);
    vd->viewport().getEyeToModelTransform(eyeToModel);
    // Eye and device primitives land in world coordinates through the view.
    const AcGePoint3d eye[2] = {{0, 0, 0}, {1, 0, 0}};
    // The pushed translation must not touch eye coordinates: the second point is expected at (1,
    // 0, 0), not at (2, 2, 3).
    vd->geometry().polylineEye(2, eye);
    const AcGePoint3d dc[2] = {{400, 300, 0}, {410, 300, 0}};
    vd->geometry().polylineDc(2, dc);
    vd->geometry().popModelTransform();
  };
  recording.view().pixelsInUnitSquare = AcGePoint2d(10, 10);
  recording.draw(&drawable);
  EXPECT_TRUE((modelToEye * AcGePoint3d(0, 0, 0)).isEqualTo({1, 2, 3}));
  EXPECT_TRUE((eyeToModel * AcGePoint3d(1, 2, 3)).isEqualTo({0, 0, 0}));
  const auto& p = recording.primitives();
  // Stops the test here if the count is wrong, since the lines below index into the list.
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].kind, AcGiRecordedPrimitive::kPolylineEye);
  EXPECT_TRUE(p[0].worldPoint(1).isEqualTo({1, 0, 0}));
  // The middle of the device corners is the target; 10 pixels are one unit.
  EXPECT_TRUE(p[1].worldPoint(0).isEqualTo({0, 0, 0}));
  EXPECT_TRUE(p[1].worldPoint(1).isEqualTo({1, 0, 0}));
}

TEST(GiContext, TraitsKeepWhatIsSetAndStartNeutral) {
  AcGiRecording recording;
  AcGiSubEntityTraits& traits = recording.traits();
  EXPECT_EQ(traits.color(), 7);
  EXPECT_EQ(traits.fillType(), kAcGiFillNever);
  EXPECT_EQ(traits.lineWeight(), AcDb::kLnWtByLayer);
  EXPECT_DOUBLE_EQ(traits.lineTypeScale(), 1.0);

  traits.setTrueColor(AcCmEntityColor(255, 0, 0));
  EXPECT_EQ(traits.color(), 1);  // the index of the true colour
  traits.setColor(256);
  EXPECT_TRUE(traits.trueColor().isByLayer());
  traits.setColor(300);  // not a colour index: ignored
  EXPECT_TRUE(traits.trueColor().isByLayer());
  traits.setLineTypeScale(2.5);
  EXPECT_DOUBLE_EQ(traits.lineTypeScale(), 2.5);
  // The id is only stored and compared, so any non-null pointer value will do.
  const AcDbObjectId style(reinterpret_cast<AcDbStub*>(0x40));
  traits.setPlotStyleName(AcDb::kPlotStyleNameById, style);
  AcDbObjectId id;
  EXPECT_EQ(traits.getPlotStyleNameId(id), AcDb::kPlotStyleNameById);
  EXPECT_EQ(id, style);
  EXPECT_EQ(traits.setDrawFlags(AcGiSubEntityTraits::kDrawSolidFill), Acad::eOk);
  EXPECT_EQ(traits.drawFlags(), std::uint32_t(AcGiSubEntityTraits::kDrawSolidFill));

  // The reference taken at the start stays valid over the reset and reads the default values
  // again.
  recording.resetTraits();
  EXPECT_EQ(traits.color(), 7);
  EXPECT_EQ(traits.drawFlags(), 0u);
}

TEST(GiContext, ClassesAreRegisteredWithTheirParents) {
  AcGiRecording recording;
  ASSERT_NE(AcGiWorldDraw::desc(), nullptr);
  EXPECT_TRUE(recording.worldDraw().isKindOf(AcGiWorldDraw::desc()));
  EXPECT_TRUE(recording.worldDraw().isKindOf(AcGiCommonDraw::desc()));
  EXPECT_FALSE(recording.worldDraw().isKindOf(AcGiViewportDraw::desc()));
  EXPECT_TRUE(recording.viewportDraw().geometry().isKindOf(AcGiGeometry::desc()));
  EXPECT_TRUE(recording.traits().isKindOf(AcGiDrawableTraits::desc()));
  EXPECT_NE(AcGiViewportDraw::cast(&recording.viewportDraw()), nullptr);
  EXPECT_TRUE(AcGiGlyph::desc()->isDerivedFrom(AcGiDrawable::desc()));
  EXPECT_EQ(std::wstring(AcGiSubEntityTraits::desc()->parentName()), L"AcRxObject");
}

}  // namespace
