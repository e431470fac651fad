#pragma once
// What a drawable may ask about the drawing it is drawn in.
#include <acad/AcCmEntityColor.h>
#include <acad/AcDbEntityTypes.h>
#include <acad/AcDbObjectId.h>
#include <acad/AcRxObject.h>

class AcDbDatabase;
class AcGiGraphicsKernel;

class ACAD_API AcGiContext : public AcRxObject {
public:
  ACRX_DECLARE_MEMBERS(AcGiContext);

  // Output for PostScript, and generation for plotting.
  virtual bool isPsOut() const = 0;
  virtual bool isPlotGeneration() const = 0;
  // The database the drawable belongs to.
  virtual AcDbDatabase* database() const = 0;
  virtual bool isBoundaryClipping() const = 0;
  virtual void disableFastMoveDrag() const {}
  // Whether a nesting drawable (a block reference) is being drawn.
  virtual bool isNesting() const { return false; }
  // The colour, line weight, linetype and material that "by block" resolves to.
  virtual AcCmEntityColor effectiveColor() const { return AcCmEntityColor(); }
  virtual AcDb::LineWeight byBlockLineWeight() const { return AcDb::kLnWt000; }
  virtual AcDbObjectId byBlockLinetype() const { return AcDbObjectId(); }
  virtual AcDbObjectId byBlockMaterial() const { return AcDbObjectId(); }
  // The graphics system drawn for; null when there is none.
  virtual AcGiGraphicsKernel* graphicsKernel() const { return nullptr; }

protected:
  AcGiContext() = default;
};
