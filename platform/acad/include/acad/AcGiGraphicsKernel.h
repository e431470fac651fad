#pragma once
// The graphics system a context draws for; drawables only pass it on.
#include <acad/AcRx.h>

class ACAD_API AcGiGraphicsKernel {
public:
  AcGiGraphicsKernel() = default;
  virtual ~AcGiGraphicsKernel() = default;
  AcGiGraphicsKernel(const AcGiGraphicsKernel&) = delete;
  AcGiGraphicsKernel& operator=(const AcGiGraphicsKernel&) = delete;
};
