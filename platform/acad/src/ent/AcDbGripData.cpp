/*
 * Bundles a grip's position, callbacks, flags and two pointers with ownership rules. The alternate
 * base point belongs to this object and is deleted with it, while application data is released
 * only through a deleter registered with it.
 */
#include <acad/AcDbGripData.h>

AcDbGripData::AcDbGripData() = default;

AcDbGripData::AcDbGripData(const AcGePoint3d& point, void* appData, GripOperationPtr hotGrip,
                           GripOperationPtr hoverGrip, GripRtClkHandler rightClick, GripWorldDrawPtr worldDraw,
                           GripViewportDrawPtr viewportDraw, GripOpStatusPtr status, GripToolTipPtr toolTip,
                           GripDimensionPtr hoverDimension, GripDimensionPtr hotGripDimension, unsigned bitFlags,
                           AcGePoint3d* alternateBasePoint, GripInputPointPtr inputPoint)
    : mGripPoint(point),
      mAppData(appData),
      mHotGrip(hotGrip),
      mHover(hoverGrip),
      mRightClick(rightClick),
      mWorldDraw(worldDraw),
      mViewportDraw(viewportDraw),
      mStatus(status),
      mToolTip(toolTip),
      mHoverDimension(hoverDimension),
      mHotGripDimension(hotGripDimension),
      mInputPoint(inputPoint),
      mAlternateBasePoint(alternateBasePoint),
      mBitFlags(bitFlags) {}

AcDbGripData::~AcDbGripData() {
  releaseAppData();
  delete mAlternateBasePoint;
}

// Clearing the deleter makes a repeated call do nothing, so the same data is not released twice.
void AcDbGripData::releaseAppData() {
  if (mAppDataDeleter != nullptr && mAppData != nullptr) mAppDataDeleter(mAppData);
  mAppDataDeleter = nullptr;
}

void AcDbGripData::setAppData(void* appData, AppDataDeleter deleter) {
  // Passing the pointer already held merely swaps the deleter; releasing here would destroy data
  // that stays in use.
  if (appData != mAppData) releaseAppData();
  mAppData = appData;
  mAppDataDeleter = deleter;
}

void AcDbGripData::setAlternateBasePoint(AcGePoint3d* point) {
  // Without this test, setting the same pointer again would delete the point and then keep its
  // address.
  if (point == mAlternateBasePoint) return;
  delete mAlternateBasePoint;
  mAlternateBasePoint = point;
}
