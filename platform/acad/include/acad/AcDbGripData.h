#pragma once
// One grip an entity hands the host in the grip-data form of getGripPoints: its point, the
// entity's application data and the callbacks the host calls while the grip is shown and used
// (glyph drawing, hover and hot grip, right-click menu, tooltip, dynamic dimensions, status).
//
// Ownership: the grip data owns its alternate base point, and its application data when a
// deleter was given with it (setAppData); deleting the grip data deletes both. Not copyable.
#include <acad/AcDbEntityTypes.h>
#include <acad/AcDbGripOperations.h>
#include <acad/AcDbObjectId.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcRx.h>

class AcDbDimData;
class AcGiViewportDraw;
class AcGiWorldDraw;
class AcRxClass;

using AcDbDimDataPtrArray = AcArray<AcDbDimData*>;

// Draws the glyph through a world draw; true when it drew (else the host draws its own).
using GripWorldDrawPtr = bool (*)(AcDbGripData* grip, AcGiWorldDraw* worldDraw, const AcDbObjectId& entityId,
                                  AcDbGripOperations::DrawType type, AcGePoint3d* imageGripPoint, double gripSize);
// Draws the glyph through a viewport draw.
using GripViewportDrawPtr = void (*)(AcDbGripData* grip, AcGiViewportDraw* viewportDraw,
                                     const AcDbObjectId& entityId, AcDbGripOperations::DrawType type,
                                     AcGePoint3d* imageGripPoint, int gripSize);
// Hot-grip and hover functions.
using GripOperationPtr = AcDbGripOperations::ReturnValue (*)(AcDbGripData* grip, const AcDbObjectId& entityId,
                                                              int contextFlags);
// Called with the index of the chosen item of a grip's right-click menu.
using ContextMenuItemIndexPtr = void (*)(unsigned itemIndex);
// Right-click on hot grips: fills the menu's name, the menu (a host menu handle) and the
// function that receives the chosen item.
using GripRtClkHandler = AcDbGripOperations::ReturnValue (*)(AcDbGripDataPtrArray& hotGrips,
                                                             const AcDbObjectIdArray& entities, ACHAR*& menuName,
                                                             void*& menu, ContextMenuItemIndexPtr& callback);
// Status of the grip operation.
using GripOpStatusPtr = void (*)(AcDbGripData* grip, const AcDbObjectId& entityId,
                                 AcDbGripOperations::GripStatus status);
// The tooltip; the text stays the grip's.
using GripToolTipPtr = const ACHAR* (*)(AcDbGripData* grip);
// Hover and hot-grip dimensions: appends the dimension data to show.
using GripDimensionPtr = void (*)(AcDbGripData* grip, const AcDbObjectId& entityId, double dimScale,
                                  AcDbDimDataPtrArray& dimData);
// Input-point filter while the grip is dragged.
using GripInputPointPtr = AcDbGripOperations::ReturnValue (*)(AcDbGripData* grip, const AcDbObjectId& entityId,
                                                               bool& changedPoint, AcGePoint3d& newPoint,
                                                               const AcGePoint3d& lastPoint,
                                                               const AcGePoint3d& rawPoint,
                                                               const AcGePoint3d& grippedPoint,
                                                               const AcGePoint3d& cartesianSnappedPoint,
                                                               const AcGePoint3d& osnappedPoint, int osnapMask);

class ACAD_API AcDbGripData {
public:
  // Releases application data the grip owns.
  using AppDataDeleter = void (*)(void* appData);

  AcDbGripData();
  // The alternate base point, when given, becomes the grip's.
  AcDbGripData(const AcGePoint3d& point, void* appData, GripOperationPtr hotGrip = nullptr,
               GripOperationPtr hoverGrip = nullptr, GripRtClkHandler rightClick = nullptr,
               GripWorldDrawPtr worldDraw = nullptr, GripViewportDrawPtr viewportDraw = nullptr,
               GripOpStatusPtr status = nullptr, GripToolTipPtr toolTip = nullptr,
               GripDimensionPtr hoverDimension = nullptr, GripDimensionPtr hotGripDimension = nullptr,
               unsigned bitFlags = 0, AcGePoint3d* alternateBasePoint = nullptr,
               GripInputPointPtr inputPoint = nullptr);
  ~AcDbGripData();
  AcDbGripData(const AcDbGripData&) = delete;
  AcDbGripData& operator=(const AcDbGripData&) = delete;

  const AcGePoint3d& gripPoint() const { return mGripPoint; }
  void setGripPoint(const AcGePoint3d& point) { mGripPoint = point; }

  void* appData() const { return mAppData; }
  // The grip owns appData when a deleter is given; data it owned before is released first.
  void setAppData(void* appData, AppDataDeleter deleter = nullptr);
  AcRxClass* appDataAcRxClass() const { return mAppDataClass; }
  void setAppDataAcRxClass(AcRxClass* cls) { mAppDataClass = cls; }

  GripWorldDrawPtr worldDraw() const { return mWorldDraw; }
  void setWorldDraw(GripWorldDrawPtr function) { mWorldDraw = function; }
  GripViewportDrawPtr viewportDraw() const { return mViewportDraw; }
  void setViewportDraw(GripViewportDrawPtr function) { mViewportDraw = function; }
  GripOpStatusPtr gripOpStatFunc() const { return mStatus; }
  void setGripOpStatFunc(GripOpStatusPtr function) { mStatus = function; }
  GripToolTipPtr toolTipFunc() const { return mToolTip; }
  void setToolTipFunc(GripToolTipPtr function) { mToolTip = function; }
  GripDimensionPtr hoverDimensionFunc() const { return mHoverDimension; }
  void setHoverDimensionFunc(GripDimensionPtr function) { mHoverDimension = function; }
  GripDimensionPtr hotGripDimensionFunc() const { return mHotGripDimension; }
  void setHotGripDimensionFunc(GripDimensionPtr function) { mHotGripDimension = function; }
  GripOperationPtr hoverFunc() const { return mHover; }
  void setHoverFunc(GripOperationPtr function) { mHover = function; }
  GripOperationPtr hotGripFunc() const { return mHotGrip; }
  void setHotGripFunc(GripOperationPtr function) { mHotGrip = function; }
  GripRtClkHandler rtClk() const { return mRightClick; }
  void setRtClk(GripRtClkHandler function) { mRightClick = function; }
  GripInputPointPtr inputPointFunc() const { return mInputPoint; }
  void setInputPointFunc(GripInputPointPtr function) { mInputPoint = function; }

  // The point the grip operation measures from instead of the grip point; null for none.
  AcGePoint3d* alternateBasePoint() const { return mAlternateBasePoint; }
  // Takes the point; the one held before is deleted.
  void setAlternateBasePoint(AcGePoint3d* point);

  unsigned bitFlags() const { return mBitFlags; }
  void setBitFlags(unsigned flags) { mBitFlags = flags; }
  bool skipWhenShared() const { return hasFlag(AcDbGripOperations::kSkipWhenShared); }
  void setSkipWhenShared(bool on) { setFlag(AcDbGripOperations::kSkipWhenShared, on); }
  bool isRubberBandLineDisabled() const { return hasFlag(AcDbGripOperations::kDisableRubberBandLine); }
  void disableRubberBandLine(bool on) { setFlag(AcDbGripOperations::kDisableRubberBandLine, on); }
  bool areModeKeywordsDisabled() const { return hasFlag(AcDbGripOperations::kDisableModeKeywords); }
  void disableModeKeywords(bool on) { setFlag(AcDbGripOperations::kDisableModeKeywords, on); }
  bool drawAtDragImageGripPoint() const { return hasFlag(AcDbGripOperations::kDrawAtDragImageGripPoint); }
  void setDrawAtDragImageGripPoint(bool on) { setFlag(AcDbGripOperations::kDrawAtDragImageGripPoint, on); }
  bool triggerGrip() const { return hasFlag(AcDbGripOperations::kTriggerGrip); }
  void setTriggerGrip(bool on) { setFlag(AcDbGripOperations::kTriggerGrip, on); }
  bool forcedPickOn() const { return hasFlag(AcDbGripOperations::kTurnOnForcedPick); }
  void setForcedPickOn(bool on) { setFlag(AcDbGripOperations::kTurnOnForcedPick, on); }
  bool mapGripHotToRtClk() const { return hasFlag(AcDbGripOperations::kMapGripHotToRtClk); }
  void setMapGripHotToRtClk(bool on) { setFlag(AcDbGripOperations::kMapGripHotToRtClk, on); }
  bool gizmosEnabled() const { return hasFlag(AcDbGripOperations::kGizmosEnabled); }
  void setGizmosEnabled(bool on) { setFlag(AcDbGripOperations::kGizmosEnabled, on); }
  bool isPerViewport() const { return hasFlag(AcDbGripOperations::kGripIsPerViewport); }
  void setIsPerViewport(bool on) { setFlag(AcDbGripOperations::kGripIsPerViewport, on); }

private:
  bool hasFlag(unsigned flag) const { return (mBitFlags & flag) != 0; }
  void setFlag(unsigned flag, bool on) { mBitFlags = on ? (mBitFlags | flag) : (mBitFlags & ~flag); }
  void releaseAppData();

  AcGePoint3d mGripPoint;
  void* mAppData = nullptr;
  AppDataDeleter mAppDataDeleter = nullptr;
  AcRxClass* mAppDataClass = nullptr;
  GripOperationPtr mHotGrip = nullptr;
  GripOperationPtr mHover = nullptr;
  GripRtClkHandler mRightClick = nullptr;
  GripWorldDrawPtr mWorldDraw = nullptr;
  GripViewportDrawPtr mViewportDraw = nullptr;
  GripOpStatusPtr mStatus = nullptr;
  GripToolTipPtr mToolTip = nullptr;
  GripDimensionPtr mHoverDimension = nullptr;
  GripDimensionPtr mHotGripDimension = nullptr;
  GripInputPointPtr mInputPoint = nullptr;
  AcGePoint3d* mAlternateBasePoint = nullptr;
  unsigned mBitFlags = 0;
};
