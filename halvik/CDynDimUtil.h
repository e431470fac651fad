#pragma once
// Dynamic dimensions shown while a grip is dragged. An entity describes the dimensions it
// wants as plain records (CQenAlignedDim, CQenAngleDim) created on the heap; CDynDimUtil turns
// them into host dimension data when the drag starts (createAcDbDimData), updates those
// dimensions from new descriptions on every drag step (setAcDbDimData, which deletes the
// descriptions) and hides them. Host main thread only.
#include "halvik/HalvikExport.h"

#include <acad/AcArray.h>
#include <acad/AcDbDimData.h>
#include <acad/AcDbObjectId.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>
#include <mfc/CString.h>

// A distance along a line.
struct CQenAlignedDim {
  AcGePoint3d firstPoint;
  AcGePoint3d secondPoint;
  // From the measured points toward the dimension line (not normalised).
  AcGeVector3d offset;
  // Shown but not editable.
  bool notEditable = false;
  CString text;
  bool constrain = false;
};

// An angle between two legs from a centre.
struct CQenAngleDim {
  AcGePoint3d center;
  // From the centre to the ends of the two legs.
  AcGeVector3d firstVector;
  AcGeVector3d secondVector;
  // Normal of the angle's plane.
  AcGeVector3d normal;
  // The arc lies beyond the legs' ends (else inside them).
  bool arcOutward = false;
  bool notEditable = false;
  bool constrain = false;
};

using CQenAlignedDimArray = AcArray<CQenAlignedDim*>;
using CQenAngleDimArray = AcArray<CQenAngleDim*>;

class HALVIK_API CDynDimUtil {
public:
  CDynDimUtil() = delete;

  // Appends one record per description to dimData, the aligned ones first: a new aligned or
  // two-line angular dimension with the database defaults and grey (index 8) lines and text,
  // the owner, the flags (8 when not editable, else 13 = editable, focal, hidden at zero; plus
  // 0x800 for constrain), the application data and the value function. The descriptions stay
  // the caller's; null entries are passed over.
  static void createAcDbDimData(AcDbDimDataPtrArray& dimData, const CQenAlignedDimArray& aligned,
                                const CQenAngleDimArray& angles, void* appData, DimDataSetValueFuncPtr setValue,
                                const AcDbObjectId& ownerId);
  // Updates the last aligned.length() + angles.length() records of dimData (the aligned ones
  // first) from the descriptions, seen in view direction viewDir with dimension lines
  // offsetDistance / 2 away (null entries count for nothing); then deletes the descriptions and
  // empties both arrays. Records that are missing or hold another kind of dimension are passed
  // over.
  static void setAcDbDimData(CQenAlignedDimArray& aligned, CQenAngleDimArray& angles, AcDbDimDataPtrArray& dimData,
                             const AcGeVector3d& viewDir, double offsetDistance);
  // Every record's flags become exactly "invisible".
  static void hideAcDbDimData(AcDbDimDataPtrArray& dimData);

  // The distance of the points divided by scale, rounded to whole units ("1235"); the empty
  // text for a scale of 0.
  static CString createMillimeterDimText(const AcGePoint3d& p1, const AcGePoint3d& p2, double scale);
  // The same with a leading '-' when p2 - p1 points against direction.
  static CString createMillimeterDimText(const AcGePoint3d& p1, const AcGePoint3d& p2,
                                         const AcGeVector3d& direction, double scale);

  // v in the frame with X axis c x b, Y axis c and Z axis b: true when its Y component is
  // below -1e-10, or, when Y is within 1e-10 of 0, when its X component is above 1e-10.
  static bool isVectorOnCorrectDimSide(const AcGeVector3d& v, const AcGeVector3d& b, const AcGeVector3d& c);
  // The same with c = b x (a vector perpendicular to b).
  static bool isVectorOnCorrectDimSide(const AcGeVector3d& v, const AcGeVector3d& b);
};
