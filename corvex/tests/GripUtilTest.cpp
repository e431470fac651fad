// Grip objects: the grips they make, glyphs drawn through a recording context, dynamic
// dimensions, and the host state restored when a grip operation ends.
#include "corvex/framework/CGripUtil.h"

#include "corvex/framework/CorvexUiWrapper.h"

#include "FakeUiRecord.h"

#include <acad/AcDbAlignedDimension.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcGiRecording.h>
#include <win/Module.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>
#include <qentest/RunPath.h>

namespace {

using Ops = AcDbGripOperations::GripStatus;

// The values saved for restoring belong to CGripUtil as a whole and not to one grip, so they would
// carry over from test to test. The fixture therefore clears them and the loaded modules around
// each test.
class GripUtilTest : public ::testing::Test {
protected:
  void SetUp() override { CorvexUiWrapper::unregister(); }

  // The order matters. Ending the grip operation may call into the fake modules to restore host
  // values, so it comes first; the wrapper then forgets its functions, and only after that are the
  // modules freed. The working database is reset last because a test may have set one that lived
  // on its own stack.
  void TearDown() override {
    // Ends any grip operation a test left open, then forgets the fake modules.
    CGripUtil scratch(L"scratch", AcDbObjectId::kNull);
    // The restore is reached through the status function of a grip, so a throwaway grip is made
    // just to have one to call.
    std::unique_ptr<AcDbGripData> grip(scratch.createGripData(0, AcGePoint3d::kOrigin, AcGePoint3d::kOrigin,
                                                              AcGeVector3d::kZAxis));
    grip->gripOpStatFunc()(grip.get(), AcDbObjectId::kNull, AcDbGripOperations::kGripEnd);
    CorvexUiWrapper::unregister();
    for (HMODULE module : loaded_) FreeLibrary(module);
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
  }

  // Loads a fake module and returns the record through which a test sets the module's answers and
  // reads the calls made to it. The record belongs to the module, so the reference is good until
  // TearDown frees the handle kept here.
  FakeUiRecord& load(const char* path) {
    const HMODULE module = LoadLibraryA(path);
    EXPECT_NE(module, nullptr) << path;
    loaded_.push_back(module);
    auto record = reinterpret_cast<FakeUiRecordFunction>(GetProcAddress(module, "fakeUiRecord"));
    EXPECT_NE(record, nullptr);
    return *record();
  }

  // Calls the status function the way the host does when a grip operation changes state.
  static void end(AcDbGripData* grip, Ops status = AcDbGripOperations::kGripEnd) {
    grip->gripOpStatFunc()(grip, AcDbObjectId::kNull, status);
  }

  std::vector<HMODULE> loaded_;
};

// The status callback is a plain function without a context of its own, so it reports through
// these globals; a test that uses them has to reset the counter first.
int statusCalls = 0;
Ops lastStatus = AcDbGripOperations::kGripStart;
void countStatus(CGripUtil*, const AcDbObjectId&, Ops status) {
  ++statusCalls;
  lastStatus = status;
}

}  // namespace

TEST_F(GripUtilTest, GripDataCarriesPointFlagsAndAlternateBasePoint) {
  CGripUtil owner(L"main", AcDbObjectId::kNull);
  // Types 0 and 2 carry 14 and the others 6, a difference of the single bit 8. Types 8 and -1 have
  // no glyph and so get no draw function, but they are still complete grips with points and a
  // status function.
  const struct {
    int type;
    unsigned flags;
    bool glyph;
  } cases[] = {{0, 14, true}, {2, 14, true}, {3, 6, true}, {7, 6, true}, {8, 6, false}, {-1, 6, false}};
  for (const auto& c : cases) {
    std::unique_ptr<AcDbGripData> grip(
        owner.createGripData(c.type, AcGePoint3d(1, 2, 3), AcGePoint3d(4, 5, 6), AcGeVector3d::kZAxis));
    EXPECT_EQ(grip->bitFlags(), c.flags) << c.type;
    EXPECT_EQ(grip->worldDraw() != nullptr, c.glyph) << c.type;
    EXPECT_EQ(grip->gripPoint(), AcGePoint3d(1, 2, 3));
    ASSERT_NE(grip->alternateBasePoint(), nullptr);
    EXPECT_EQ(*grip->alternateBasePoint(), AcGePoint3d(4, 5, 6));
    // The host passes back just the grip data, so the app data is how the callbacks find their
    // grip object. The owner must therefore outlive the grip data made from it.
    EXPECT_EQ(grip->appData(), &owner);
    EXPECT_NE(grip->gripOpStatFunc(), nullptr);
    // No dimension callback, no dimension functions.
    EXPECT_EQ(grip->hoverDimensionFunc(), nullptr);
    EXPECT_EQ(grip->hotGripDimensionFunc(), nullptr);
  }
  EXPECT_EQ(owner.getGripName(), CString(L"main"));
  EXPECT_EQ(owner.getBasePoint(), AcGePoint3d(4, 5, 6));
  // D = Y, N = Z: the glyph's X axis is D x N = X.
  EXPECT_EQ(owner.getGlyphXAxis(), AcGeVector3d::kXAxis);

  // The static form gives the grip its own grip object.
  AcDbLine line(AcGePoint3d::kOrigin, AcGePoint3d(1, 0, 0));
  std::unique_ptr<AcDbGripData> owned(CGripUtil::createGripData(&line, L"end", 1, AcGePoint3d(1, 0, 0),
                                                                AcGePoint3d::kOrigin, AcGeVector3d::kZAxis));
  ASSERT_NE(owned, nullptr);
  // No owner is passed to the static form, so the grip object it makes is reached through the app
  // data.
  const auto* ownedGrip = static_cast<CGripUtil*>(owned->appData());
  ASSERT_NE(ownedGrip, nullptr);
  EXPECT_EQ(ownedGrip->getGripName(), CString(L"end"));
  EXPECT_EQ(ownedGrip->getColor(), AcCmEntityColor(0, 255, 255));
  // Without an entity no grip is made, and the caller has to expect null.
  EXPECT_EQ(CGripUtil::createGripData(nullptr, L"none", 0, AcGePoint3d::kOrigin, AcGePoint3d::kOrigin,
                                      AcGeVector3d::kZAxis),
            nullptr);
}

TEST_F(GripUtilTest, GlyphsDrawThroughTheRecordingInTheGripsFrameAndStateColour) {
  CGripUtil owner(L"g", AcDbObjectId::kNull);
  // N = Z, D = X: the glyph's X axis is D x N = -Y, its Y axis X.
  CREATEGRIPSTRUCT options;
  // The vector has length 2 on purpose: the corners below come out the same as for a unit vector,
  // so just its direction counts.
  options.secondVector = AcGeVector3d(2, 0, 0);
  options.color = AcCmEntityColor(1, 2, 3);
  std::unique_ptr<AcDbGripData> grip(
      owner.createGripData(0, AcGePoint3d(10, 20, 0), AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, options));
  owner.setDragPoint(AcGePoint3d(-5, -5, 0));

  // The warm colour comes from the options, while hover and hot use fixed colours. The corner
  // (1,1) at size 2 runs 2 along -Y and 2 along X, so from the grip point (10,20) it lands on
  // (12,18), and from the drag point (-5,-5) on (-3,-7). Just the drag image starts from the drag
  // point.
  const struct {
    AcDbGripOperations::DrawType type;
    AcCmEntityColor fill;
    AcGePoint3d firstCorner;
  } cases[] = {
      {AcDbGripOperations::kWarmGrip, AcCmEntityColor(1, 2, 3), AcGePoint3d(12, 18, 0)},
      {AcDbGripOperations::kHoverGrip, AcCmEntityColor(0, 20, 230), AcGePoint3d(12, 18, 0)},
      {AcDbGripOperations::kHotGrip, AcCmEntityColor(220, 0, 0), AcGePoint3d(12, 18, 0)},
      {AcDbGripOperations::kDragImageGrip, AcCmEntityColor(220, 0, 0), AcGePoint3d(-3, -7, 0)},
  };
  for (const auto& c : cases) {
    AcGiRecording recording;
    EXPECT_TRUE(grip->worldDraw()(grip.get(), &recording.worldDraw(), AcDbObjectId::kNull, c.type, nullptr, 2.0));
    const auto polygons = recording.primitives(AcGiRecordedPrimitive::kPolygon);
    // A glyph is drawn twice, first filled in the state colour and then as an unfilled grey
    // outline on top.
    ASSERT_EQ(polygons.size(), 2u) << c.type;
    EXPECT_EQ(polygons[0]->traits.fillType, kAcGiFillAlways);
    EXPECT_EQ(polygons[0]->traits.color, c.fill) << c.type;
    EXPECT_EQ(polygons[1]->traits.fillType, kAcGiFillNever);
    EXPECT_EQ(polygons[1]->traits.color, AcCmEntityColor(91, 91, 91));
    // The corner (1, 1) scaled by the grip size 2.
    const AcGePoint3d corner = polygons[0]->worldPoint(0);
    EXPECT_NEAR(corner.x, c.firstCorner.x, 1e-9) << c.type;
    EXPECT_NEAR(corner.y, c.firstCorner.y, 1e-9) << c.type;
    EXPECT_NEAR(corner.z, c.firstCorner.z, 1e-9) << c.type;
    // The transform is popped again.
    EXPECT_TRUE(recording.modelToWorld().isEqualTo(AcGeMatrix3d::kIdentity));
  }
}

TEST_F(GripUtilTest, GlyphKindsHaveTheirOutlinesAndScale) {
  CGripUtil owner(L"g", AcDbObjectId::kNull);
  // The columns give the glyph type, the number of polygons including the outlines, the points of
  // the first polygon, the x of its first point and the number of arcs. At grip size 1 that x
  // shows the glyph's own scale, such as 0.7 for type 2, since the default frame leaves the
  // glyph's X axis along world X.
  const struct {
    int type;
    std::size_t polygons;
    std::size_t firstPoints;
    double firstX;  // x of the first outline point after scaling by size 1 x factor
    std::size_t arcs;
  } cases[] = {
      {1, 2, 3, 1.0, 0}, {2, 2, 10, 0.7, 0}, {3, 2, 12, 0.5, 0}, {4, 2, 4, 0.5, 0},
      {5, 2, 3, 0.5, 1}, {6, 4, 4, -1.2, 0}, {7, 6, 4, 2.0, 0},
  };
  for (const auto& c : cases) {
    std::unique_ptr<AcDbGripData> grip(
        owner.createGripData(c.type, AcGePoint3d::kOrigin, AcGePoint3d::kOrigin, AcGeVector3d::kZAxis));
    AcGiRecording recording;
    ASSERT_TRUE(grip->worldDraw()(grip.get(), &recording.worldDraw(), AcDbObjectId::kNull,
                                  AcDbGripOperations::kWarmGrip, nullptr, 1.0));
    const auto polygons = recording.primitives(AcGiRecordedPrimitive::kPolygon);
    ASSERT_EQ(polygons.size(), c.polygons) << c.type;
    EXPECT_EQ(polygons[0]->points.size(), c.firstPoints) << c.type;
    EXPECT_NEAR(polygons[0]->worldPoint(0).x, c.firstX, 1e-12) << c.type;
    EXPECT_EQ(recording.primitives(AcGiRecordedPrimitive::kCircularArc).size(), c.arcs) << c.type;
  }

  // The triangle with an arc is always cyan when warm, whatever the grip's colour.
  CREATEGRIPSTRUCT options;
  // An unusual colour is given so that the cyan found below cannot have come from the options.
  options.color = AcCmEntityColor(9, 9, 9);
  std::unique_ptr<AcDbGripData> grip(
      owner.createGripData(5, AcGePoint3d::kOrigin, AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, options));
  AcGiRecording recording;
  grip->worldDraw()(grip.get(), &recording.worldDraw(), AcDbObjectId::kNull, AcDbGripOperations::kWarmGrip,
                    nullptr, 1.0);
  EXPECT_EQ(recording.primitives(AcGiRecordedPrimitive::kPolygon)[0]->traits.color, AcCmEntityColor(0, 255, 255));
}

// The end gives back the mode that the second call replaced: from 0, the calls set 1 and then 2,
// and the end returns to 1. With a single call it returns to the mode from before it, as the
// status test further down shows with 0.
TEST_F(GripUtilTest, OrthoModeRestoresTheValueSetByTheFirstCall) {
  FakeUiRecord& ui = load(QEN_FAKE_CORVEXUI_MODULE);
  ui.orthomode = 0;
  CGripUtil owner(L"g", AcDbObjectId::kNull);
  std::unique_ptr<AcDbGripData> grip(
      owner.createGripData(0, AcGePoint3d::kOrigin, AcGePoint3d::kOrigin, AcGeVector3d::kZAxis));

  CGripUtil::setOrthomode(1);
  CGripUtil::setOrthomode(2);
  EXPECT_EQ(ui.orthomode, 2);
  // Starting a grip operation must not restore anything, or the mode set for the operation would
  // be lost at its beginning.
  end(grip.get(), AcDbGripOperations::kGripStart);
  EXPECT_EQ(ui.orthomode, 2);
  end(grip.get());
  EXPECT_EQ(ui.orthomode, 1);
  // Restored once: a later end changes nothing.
  ui.orthomode = 7;
  // The saved value is used up by the first end. The 7 stands for a mode the user chose
  // afterwards, which must survive.
  end(grip.get());
  EXPECT_EQ(ui.orthomode, 7);
}

// Here the earliest state counts, unlike with the ortho mode: several calls in a row save the UCS
// and the icon once, and the end goes back to what stood before the first of them.
TEST_F(GripUtilTest, UcsAndIconRestoreWhatWasThereBeforeTheFirstCall) {
  FakeUiRecord& ui = load(QEN_FAKE_CORVEXUI_MODULE);
  ui.ucsIcon = 1;
  CGripUtil owner(L"g", AcDbObjectId::kNull);
  std::unique_ptr<AcDbGripData> grip(
      owner.createGripData(9, AcGePoint3d::kOrigin, AcGePoint3d::kOrigin, AcGeVector3d::kZAxis));

  CGripUtil::setUcs(AcGePoint3d(5, 5, 5), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis);
  CGripUtil::setUcsOrigin(AcGePoint3d(6, 6, 6));
  CGripUtil::setUcsIconVisibility(false);
  CGripUtil::setUcsIconVisibility(true);
  EXPECT_EQ(ui.ucsIcon, 3);
  // Two calls so far, one from each setter; the restore below makes the third.
  EXPECT_EQ(ui.setUcsCalls, 2);
  // The origin form keeps the current axes (the fake answers Y and Z).
  EXPECT_EQ(AcGePoint3d(ui.ucs[0][0], ui.ucs[0][1], ui.ucs[0][2]), AcGePoint3d(6, 6, 6));
  EXPECT_EQ(AcGeVector3d(ui.ucs[1][0], ui.ucs[1][1], ui.ucs[1][2]), AcGeVector3d::kYAxis);

  // Aborting restores too, also for a grip without a glyph.
  end(grip.get(), AcDbGripOperations::kGripAbort);
  // The fake reports a current UCS at (1,2,3) with the axes Y and Z. That is what comes back, and
  // neither the origin (5,5,5) nor (6,6,6).
  EXPECT_EQ(ui.setUcsCalls, 3);
  EXPECT_EQ(AcGePoint3d(ui.ucs[0][0], ui.ucs[0][1], ui.ucs[0][2]), AcGePoint3d(1, 2, 3));
  EXPECT_EQ(AcGeVector3d(ui.ucs[1][0], ui.ucs[1][1], ui.ucs[1][2]), AcGeVector3d::kYAxis);
  EXPECT_EQ(AcGeVector3d(ui.ucs[2][0], ui.ucs[2][1], ui.ucs[2][2]), AcGeVector3d::kZAxis);
  EXPECT_EQ(ui.ucsIcon, 1);
}

// Two modules are loaded because the calls go to different ones: the connection snap reaches the
// first, the object snap value the second. Switching the connection snap off takes a mode as its
// argument, and that mode depends on whether an object snap value was saved as well.
TEST_F(GripUtilTest, ConnectionSnapAndObjectSnapShareTheSavedValue) {
  FakeUiRecord& ui = load(QEN_FAKE_CORVEXUI_MODULE);
  FakeUiRecord& fallback = load(QEN_FAKE_HALVIKUI_MODULE);
  fallback.osnapVal = 5;
  CGripUtil owner(L"g", AcDbObjectId::kNull);
  std::unique_ptr<AcDbGripData> grip(
      owner.createGripData(0, AcGePoint3d::kOrigin, AcGePoint3d::kOrigin, AcGeVector3d::kZAxis));

  CGripUtil::activateOsnapAns(true);
  EXPECT_TRUE(ui.activateArguments[0]);
  EXPECT_EQ(ui.activateEnd, nullptr);
  CGripUtil::setAcadOsnapVal(32);
  EXPECT_EQ(fallback.osnapVal, 32);
  // A value that neither path produces, so the check after the end proves that the switch-off was
  // really called.
  ui.deActivateMode = -7;

  end(grip.get());
  // The object snap value 5, saved when 32 was set, serves twice: it is passed to the switch-off
  // and written back as the object snap.
  EXPECT_EQ(ui.deActivateMode, 5);
  EXPECT_EQ(fallback.osnapVal, 5);

  // The connection snap alone is switched off with its own answer (the fake's 4); the object
  // snap is not touched.
  fallback.osnapVal = 11;
  // The first end has cleared the saved object snap, so this second round starts fresh and the 11
  // is left alone.
  CGripUtil::activateOsnapAns(true);
  end(grip.get());
  EXPECT_EQ(ui.deActivateMode, 4);
  EXPECT_EQ(fallback.osnapVal, 11);
}

// The callback sees the start as well as the end, with the status passed through unchanged, while
// the restore happens at the end alone: the ortho mode returns to the 0 from before the single
// call.
TEST_F(GripUtilTest, StatusFunctionRunsForEveryStatusAfterTheRestore) {
  FakeUiRecord& ui = load(QEN_FAKE_CORVEXUI_MODULE);
  ui.orthomode = 0;
  statusCalls = 0;
  CGripUtil owner(L"g", AcDbObjectId::kNull);
  std::unique_ptr<AcDbGripData> grip(owner.createGripData(0, AcGePoint3d::kOrigin, AcGePoint3d::kOrigin,
                                                          AcGeVector3d::kZAxis, AcGeVector3d::kYAxis, nullptr,
                                                          nullptr, nullptr, nullptr, nullptr, countStatus));
  CGripUtil::setOrthomode(1);
  end(grip.get(), AcDbGripOperations::kGripStart);
  EXPECT_EQ(statusCalls, 1);
  EXPECT_EQ(lastStatus, AcDbGripOperations::kGripStart);
  end(grip.get(), AcDbGripOperations::kGripEnd);
  EXPECT_EQ(statusCalls, 2);
  EXPECT_EQ(lastStatus, AcDbGripOperations::kGripEnd);
  EXPECT_EQ(ui.orthomode, 0);
}

// With no module loaded the setters have nothing to call and the getters answer with defaults: a
// UCS plane with normal Z and ortho mode 1, even after 0 was asked for. The end of the operation
// must cope with having nothing to restore.
TEST_F(GripUtilTest, WithoutUiModuleTheSettersChangeNothingAndRestoreIsHarmless) {
  EXPECT_FALSE(CGripUtil::arxFuncsAvailable());
  EXPECT_EQ(CGripUtil::getUcsPlane().normal(), AcGeVector3d::kZAxis);
  CGripUtil::setOrthomode(0);
  CGripUtil::setAcadOsnapVal(0);
  CGripUtil::activateOsnapAns(true);
  CGripUtil owner(L"g", AcDbObjectId::kNull);
  std::unique_ptr<AcDbGripData> grip(
      owner.createGripData(0, AcGePoint3d::kOrigin, AcGePoint3d::kOrigin, AcGeVector3d::kZAxis));
  end(grip.get());
  EXPECT_EQ(CorvexUiWrapper::getOrthomode(), 1);
  CGripUtil::addAcadVarForDeletion(new GETSETVAR());
  // A null entry is accepted as well as a real one.
  CGripUtil::addAcadVarForDeletion(nullptr);
}

namespace {

// These globals let a test see how the callback was called and make it decline, by clearing
// dimensionsWanted, without changing the entity.
int dimCallbackCalls = 0;
bool lastHover = false;
bool dimensionsWanted = true;
// Appends one aligned and one angular dimension for a line and answers true. For another entity,
// or when dimensions are not wanted, it answers false and leaves both arrays untouched. The new
// objects are handed over through the arrays and not deleted here.
bool dimensionsOf(CGripUtil* grip, AcDbEntity* entity, bool hover, CQenAlignedDimArray& aligned,
                  CQenAngleDimArray& angles) {
  ++dimCallbackCalls;
  lastHover = hover;
  auto* line = AcDbLine::cast(entity);
  if (line == nullptr || !dimensionsWanted) return false;
  aligned.append(new CQenAlignedDim{line->startPoint(), line->endPoint(), AcGeVector3d(0, 1, 0), false,
                                    CDynDimUtil::createMillimeterDimText(line->startPoint(), line->endPoint(), 1.0),
                                    false});
  angles.append(new CQenAngleDim{line->startPoint(), AcGeVector3d(1, 0, 0), AcGeVector3d(0, 1, 0),
                                 AcGeVector3d::kZAxis, true});
  return true;
}

// No dimension has the index -1, so a value callback that never ran can be told from one for the
// first dimension.
int valueIndex = -1;
double valueSet = 0.0;
void applyValue(CGripUtil*, AcDbEntity*, int index, double value) {
  valueIndex = index;
  valueSet = value;
}

}  // namespace

// Follows one grip through hover, hot grip, value entry and update. The line is put into a real
// database and closed, because the dimension functions receive its id and must be able to open it
// themselves.
TEST_F(GripUtilTest, DimensionFunctionsMakeAndUpdateDimensionData) {
  AcDbDatabase db(true, true);
  acdbHostApplicationServices()->setWorkingDatabase(&db);
  AcDbBlockTableRecord* model = nullptr;
  ASSERT_EQ(acdbOpenObject(model, db.currentSpaceId(), AcDb::kForWrite), Acad::eOk);
  auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1234.6, 0, 0));
  AcDbObjectId lineId;
  ASSERT_EQ(model->appendAcDbEntity(lineId, line), Acad::eOk);
  line->close();
  model->close();

  CGripUtil owner(L"len", lineId);
  std::unique_ptr<AcDbGripData> grip(owner.createGripData(1, AcGePoint3d(1234.6, 0, 0), AcGePoint3d::kOrigin,
                                                          AcGeVector3d::kZAxis, AcGeVector3d::kZAxis, nullptr,
                                                          nullptr, nullptr, dimensionsOf, applyValue));
  ASSERT_NE(grip->hoverDimensionFunc(), nullptr);
  ASSERT_NE(grip->hotGripDimensionFunc(), nullptr);

  // Hover: records for the host, nothing kept.
  AcDbDimDataPtrArray hover;
  // The hover records belong to the caller, which is why the test deletes them. The owner
  // remembers the scale of 10 but no records.
  grip->hoverDimensionFunc()(grip.get(), lineId, 10.0, hover);
  EXPECT_TRUE(lastHover);
  ASSERT_EQ(hover.length(), 2);
  EXPECT_EQ(owner.getDimData(), nullptr);
  EXPECT_DOUBLE_EQ(owner.getDimScale(), 10.0);
  for (AcDbDimData* record : hover) delete record;

  // Hot grip: the records are kept for value changes and updates.
  AcDbDimDataPtrArray hot;
  // A hot grip gives the caller its records and also keeps pointers to them in the owner, so that
  // later updates can reach the same dimensions.
  grip->hotGripDimensionFunc()(grip.get(), lineId, 4.0, hot);
  EXPECT_FALSE(lastHover);
  ASSERT_EQ(hot.length(), 2);
  ASSERT_NE(owner.getDimData(), nullptr);
  EXPECT_EQ(owner.getDimData()->length(), 2);
  auto* aligned = AcDbAlignedDimension::cast(hot[0]->dimension());
  ASSERT_NE(aligned, nullptr);
  // The length 1234.6 is shown rounded to whole millimetres, and at scale 4 the dimension line
  // lies 2 from the measured line, along the direction (0,1,0) given by the callback.
  EXPECT_STREQ(aligned->dimensionText(), L"1235");
  EXPECT_EQ(aligned->dimLinePoint(), AcGePoint3d(0, 2, 0));
  EXPECT_EQ(hot[0]->ownerId(), lineId);
  EXPECT_EQ(hot[0]->appData(), &owner);

  AcDbEntity* entity = nullptr;
  ASSERT_EQ(acdbOpenObject(entity, lineId, AcDb::kForWrite), Acad::eOk);
  // The record's position becomes the index passed on: hot[1], the angular dimension, reports
  // index 1 with the value 0.5. The returned vector is zero, not the offset (1,1,1) that was
  // passed in.
  EXPECT_EQ(hot[1]->dimValueFunc()(hot[1], entity, 0.5, AcGeVector3d(1, 1, 1)), AcGeVector3d::kIdentity);
  EXPECT_EQ(valueIndex, 1);
  EXPECT_DOUBLE_EQ(valueSet, 0.5);

  // A moved line gives new texts on update.
  static_cast<AcDbLine*>(entity)->setEndPoint(AcGePoint3d(2000, 0, 0));
  const int calls = dimCallbackCalls;
  // The update asks the callback once more and writes the result into the existing dimension
  // objects, so the pointer taken from hot[0] stays valid and shows the new text and end point.
  owner.updateDimensions(entity);
  entity->close();
  EXPECT_EQ(dimCallbackCalls, calls + 1);
  EXPECT_STREQ(aligned->dimensionText(), L"2000");
  EXPECT_EQ(aligned->xLine2Point(), AcGePoint3d(2000, 0, 0));
  // The host drops its records when the operation ends.
  for (AcDbDimData* record : hot) delete record;

  // A later hot grip that makes no dimensions keeps none of the dropped records.
  dimensionsWanted = false;
  AcDbDimDataPtrArray none;
  // Although the callback declines, the list from the earlier hot grip must be emptied, since its
  // records have just been deleted. The update that follows would otherwise write through dead
  // pointers.
  grip->hotGripDimensionFunc()(grip.get(), lineId, 4.0, none);
  // The flag is global, so it is set back before anything else relies on the callback.
  dimensionsWanted = true;
  EXPECT_TRUE(none.isEmpty());
  ASSERT_NE(owner.getDimData(), nullptr);
  EXPECT_TRUE(owner.getDimData()->isEmpty());
  ASSERT_EQ(acdbOpenObject(entity, lineId, AcDb::kForRead), Acad::eOk);
  owner.updateDimensions(entity);
  entity->close();
}

// First the side test with normal X and second vector Z: in the XY plane, +X and -Y count as the
// correct side, -X and +Y do not. The second part checks which of three axes becomes the glyph's
// normal.
TEST_F(GripUtilTest, DimensionSideAndBestGlyphVectors) {
  CGripUtil owner(L"g", AcDbObjectId::kNull);
  std::unique_ptr<AcDbGripData> grip(owner.createGripData(0, AcGePoint3d::kOrigin, AcGePoint3d::kOrigin,
                                                          AcGeVector3d::kXAxis, AcGeVector3d::kZAxis));
  // The plane with normal Z is the XY plane.
  EXPECT_TRUE(owner.isVectorOnCorrectDimSide(AcGeVector3d(0, -1, 0)));
  EXPECT_FALSE(owner.isVectorOnCorrectDimSide(AcGeVector3d(0, 1, 0)));
  EXPECT_TRUE(owner.isVectorOnCorrectDimSide(AcGeVector3d(1, 0, 0)));
  EXPECT_FALSE(owner.isVectorOnCorrectDimSide(AcGeVector3d(-1, 0, 0)));

  // The vector most nearly parallel to the view becomes the normal and one of the others the
  // direction, both with unit length: (0,0,2) gives (0,0,1). The sign of the view does not matter,
  // as the third case shows, where b points against the view and is still chosen unreversed.
  const struct {
    AcGeVector3d a, b, c, view;
    AcGeVector3d direction, normal;
  } cases[] = {
      // c faces the view: kept.
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 2}, {0, 0, 1}, {0, 1, 0}, {0, 0, 1}},
      // a faces the view clearly better.
      {{0, 0, 3}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 0, 1}},
      // b faces it: normal b, direction a.
      {{1, 0, 0}, {0, 0, 2}, {0, 1, 0}, {0, 0, -1}, {1, 0, 0}, {0, 0, 1}},
  };
  for (const auto& c : cases) {
    AcGeVector3d direction, normal;
    CGripUtil::calcBestRichtAndNormVecForGlyph(c.a, c.b, c.c, c.view, direction, normal);
    EXPECT_TRUE(direction.isEqualTo(c.direction)) << direction.x << " " << direction.y << " " << direction.z;
    EXPECT_TRUE(normal.isEqualTo(c.normal)) << normal.x << " " << normal.y << " " << normal.z;
  }
}
