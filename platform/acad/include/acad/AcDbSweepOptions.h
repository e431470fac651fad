#pragma once
// Options of sweeping and extruding into solids. The defaults sweep straight, without draft
// or twist, and are the only ones the host's extrusions take here.
#include <acad/AcDb.h>

class ACAD_API AcDbSweepOptions {
public:
  AcDbSweepOptions() = default;

  double draftAngle() const { return mDraftAngle; }
  void setDraftAngle(double angle) { mDraftAngle = angle; }
  double twistAngle() const { return mTwistAngle; }
  void setTwistAngle(double angle) { mTwistAngle = angle; }

private:
  double mDraftAngle = 0.0;
  double mTwistAngle = 0.0;
};
