#pragma once
// An axis-aligned box. A box whose minimum exceeds its maximum on any axis is empty (the
// default box, and also (1,1,1)..(-1,-1,-1)); adding a point to an empty box makes the
// box that point.
#include <acad/AcGeMatrix3d.h>
#include <acad/AcadErrorStatus.h>

class ACAD_API AcDbExtents {
public:
  // The empty box.
  AcDbExtents() = default;
  AcDbExtents(const AcGePoint3d& minPoint, const AcGePoint3d& maxPoint) : mMin(minPoint), mMax(maxPoint) {}

  AcGePoint3d minPoint() const { return mMin; }
  AcGePoint3d maxPoint() const { return mMax; }
  // Stores both corners as given; an inverted pair makes the box empty.
  Acad::ErrorStatus set(const AcGePoint3d& minPoint, const AcGePoint3d& maxPoint) {
    mMin = minPoint;
    mMax = maxPoint;
    return Acad::eOk;
  }

  bool isEmpty() const { return mMin.x > mMax.x || mMin.y > mMax.y || mMin.z > mMax.z; }

  void addPoint(const AcGePoint3d& pt);
  // Adds the other box; an empty one adds nothing.
  void addExt(const AcDbExtents& src);
  // Moves the maximum corner by v where v is positive and the minimum where negative, per
  // axis. An empty box stays empty.
  void expandBy(const AcGeVector3d& v);
  // The box around the images of the eight corners. An empty box stays empty.
  void transformBy(const AcGeMatrix3d& mat);

  bool operator==(const AcDbExtents& other) const { return mMin == other.mMin && mMax == other.mMax; }
  bool operator!=(const AcDbExtents& other) const { return !(*this == other); }

  static constexpr double kBig = 1e20;

private:
  AcGePoint3d mMin{kBig, kBig, kBig};
  AcGePoint3d mMax{-kBig, -kBig, -kBig};
};
