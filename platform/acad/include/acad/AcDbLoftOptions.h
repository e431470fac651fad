#pragma once
// Options of lofting sections into solids. Only the ruled switch is taken here: ruled lofts join
// neighbouring sections by straight lines, smooth lofts pass one surface through all of them.
#include <acad/AcDb.h>

class ACAD_API AcDbLoftOptions {
public:
  AcDbLoftOptions() = default;

  bool ruled() const { return mRuled; }
  void setRuled(bool ruled) { mRuled = ruled; }

private:
  bool mRuled = false;
};
