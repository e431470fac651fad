// Grip data and dynamic-dimension records: what they own, their flags and their callbacks.
#include <acad/AcDbAlignedDimension.h>
#include <acad/AcDbDimData.h>
#include <acad/AcDbGripData.h>

#include <gtest/gtest.h>

namespace {

// Counts calls of releaseCounter across tests, so a test sets it to 0 before it reads it.
int releasedAppData = 0;
void releaseCounter(void* data) {
  ++releasedAppData;
  // The deleter frees the value itself, so it fits memory from new int and nothing else.
  delete static_cast<int*>(data);
}

bool dimensionDeleted = false;
class WatchedDimension : public AcDbAlignedDimension {
public:
  ~WatchedDimension() override { dimensionDeleted = true; }
};

// Writes the context flags into the grip's x, so a caller can see that the stored pointer was
// reached with its arguments: flags 5 move the grip to (5, 0, 0).
AcDbGripOperations::ReturnValue hotGrip(AcDbGripData* grip, const AcDbObjectId&, int contextFlags) {
  grip->setGripPoint(AcGePoint3d(contextFlags, 0, 0));
  return AcDbGripOperations::eGetNewGripPoints;
}

AcGeVector3d setValue(AcDbDimData*, AcDbEntity*, double value, const AcGeVector3d& offset) {
  return offset * value;
}

}  // namespace

TEST(GripData, KeepsPointCallbacksAndFlags) {
  int appData = 0;
  AcDbGripData grip(AcGePoint3d(1, 2, 3), &appData, hotGrip, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr, 14);
  EXPECT_EQ(grip.gripPoint(), AcGePoint3d(1, 2, 3));
  EXPECT_EQ(grip.appData(), &appData);
  EXPECT_EQ(grip.hotGripFunc(), &hotGrip);
  EXPECT_EQ(grip.hoverFunc(), nullptr);
  EXPECT_EQ(grip.alternateBasePoint(), nullptr);
  EXPECT_EQ(grip.hotGripFunc()(&grip, AcDbObjectId::kNull, 5), AcDbGripOperations::eGetNewGripPoints);
  EXPECT_EQ(grip.gripPoint(), AcGePoint3d(5, 0, 0));

  // 14: no rubber band line, no mode keywords, drawn at the drag image point.
  EXPECT_TRUE(grip.isRubberBandLineDisabled());
  EXPECT_TRUE(grip.areModeKeywordsDisabled());
  EXPECT_TRUE(grip.drawAtDragImageGripPoint());
  EXPECT_FALSE(grip.skipWhenShared());
  grip.disableRubberBandLine(false);
  grip.setSkipWhenShared(true);
  // 14 is 8 + 4 + 2. Allowing the rubber band line again clears 2 and skipping when shared sets 1,
  // which leaves 8 + 4 + 1 = 13.
  EXPECT_EQ(grip.bitFlags(), 13u);
}

TEST(GripData, OwnsItsAlternateBasePointAndAppDataGivenWithADeleter) {
  releasedAppData = 0;
  {
    // The inner scope ends the grip's life before the count is read again, so its destructor has
    // run by then.
    AcDbGripData grip(AcGePoint3d::kOrigin, nullptr);
    grip.setAlternateBasePoint(new AcGePoint3d(4, 5, 6));
    grip.setAlternateBasePoint(new AcGePoint3d(7, 8, 9));  // the first one is deleted
    EXPECT_EQ(*grip.alternateBasePoint(), AcGePoint3d(7, 8, 9));

    grip.setAppData(new int(1), releaseCounter);
    // Setting new data runs the deleter stored with the old: one release here, and a second when
    // the grip goes.
    grip.setAppData(new int(2), releaseCounter);
    EXPECT_EQ(releasedAppData, 1);
    EXPECT_EQ(*static_cast<int*>(grip.appData()), 2);
  }
  EXPECT_EQ(releasedAppData, 2);

  // Application data given without a deleter stays the caller's.
  int mine = 3;
  { AcDbGripData grip(AcGePoint3d::kOrigin, &mine); }
  // The count stays at 2 because no deleter came with this pointer. The data is a local int, which
  // must not be deleted.
  EXPECT_EQ(releasedAppData, 2);
}

TEST(DimData, FlagsAndValueFunction) {
  AcDbDimData data(new AcDbAlignedDimension(), AcDbObjectId::kNull, 13);
  EXPECT_TRUE(data.isDimEditable());
  EXPECT_TRUE(data.isDimFocal());
  EXPECT_TRUE(data.isDimHideIfValueIsZero());
  EXPECT_FALSE(data.isDimInvisible());
  EXPECT_FALSE(data.isConstrain());
  data.setConstrain(true);
  EXPECT_EQ(data.bitFlags(), 13u | 0x800u);
  data.setDimEditable(false);
  // Editable is bit 1, so clearing it takes 13 to 12 and leaves the constrain bit 0x800 alone.
  EXPECT_EQ(data.bitFlags(), 12u | 0x800u);

  data.setDimValueFunc(setValue);
  // The null entity is fine here because setValue uses just the value and the offset: (1, 0, 0) *
  // 2 = (2, 0, 0).
  EXPECT_EQ(data.dimValueFunc()(&data, nullptr, 2.0, AcGeVector3d(1, 0, 0)), AcGeVector3d(2, 0, 0));
}

TEST(DimData, DeletingTheRecordDeletesItsDimension) {
  dimensionDeleted = false;
  auto* data = new AcDbDimData(new WatchedDimension());
  ASSERT_NE(data->dimension(), nullptr);
  EXPECT_FALSE(dimensionDeleted);
  delete data;
  EXPECT_TRUE(dimensionDeleted);

  dimensionDeleted = false;
  AcDbDimData replaced(new WatchedDimension());
  replaced.setDimension(new AcDbAlignedDimension());
  // The record is still alive here, so it was setDimension that deleted the old dimension, not the
  // destructor.
  EXPECT_TRUE(dimensionDeleted);
}
