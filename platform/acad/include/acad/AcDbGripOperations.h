#pragma once
// Enumerations of the grip protocol: what a grip callback answers, how a grip is drawn, the
// stages of a grip operation and the bit flags of a grip.
#include <win/Export.h>

namespace AcDbGripOperations {

// Answers of hot-grip, hover and right-click functions.
enum ReturnValue { eOk = 0, eFailure = 1, eNoRedrawGrip = 2, eGripHotToWarm = 3, eGetNewGripPoints = 4 };

// The state a grip glyph is drawn for.
enum DrawType { kWarmGrip = 0, kHoverGrip = 1, kHotGrip = 2, kDragImageGrip = 3 };

// Stages of a grip operation reported to the grip's status function.
enum GripStatus {
  kGripStart = 0,
  kGripEnd = 1,
  kGripAbort = 2,
  kStretch = 3,
  kMove = 4,
  kRotate = 5,
  kScale = 6,
  kMirror = 7,
  kDimFocusChanged = 8,
  kPopUpMenu = 9
};

// Bit flags of a grip (AcDbGripData::bitFlags).
enum GripFlags {
  kSkipWhenShared = 0x1,
  kDisableRubberBandLine = 0x2,
  kDisableModeKeywords = 0x4,
  kDrawAtDragImageGripPoint = 0x8,
  kTriggerGrip = 0x10,
  kTurnOnForcedPick = 0x20,
  kMapGripHotToRtClk = 0x40,
  kGizmosEnabled = 0x80,
  kGripIsPerViewport = 0x100,
  kGripEditTip = 0x200,
  kGripIsDisabled = 0x400,
  kGripRightClickIsNewStyle = 0x800,
  kGripSynergyPrompt = 0x1000
};

// Context of a hot-grip or hover call (the contextFlags argument).
enum GripContextFlags { kSharedGrip = 0x1, kMultiHotGrip = 0x2 };

// Bit flags of the grip-data form of AcDbEntity::getGripPoints.
enum GetGripPointsFlags { kGripPointsOnly = 0x1, kCyclableGripsOnly = 0x2, kDynamicDimMode = 0x4, kNoMultiModesGrip = 0x8 };

// Bit flags of the grip-data form of AcDbEntity::moveGripPointsAt.
enum MoveGripPointsFlags {
  kOsnapped = 0x1,
  kPolar = 0x2,
  kOtrack = 0x4,
  kZdir = 0x8,
  kKeyboard = 0x10,
  kDragging = 0x20
};

}  // namespace AcDbGripOperations
