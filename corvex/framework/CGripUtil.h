#pragma once
// The grip object of the building-services entities: builds host grips (AcDbGripData) whose
// glyph is drawn in the grip's plane and direction, coloured by grip state, with optional
// tooltip, hot-grip, right-click and dynamic-dimension functions. Every grip's status function
// restores the host state that the grip operation changed through the static setters (UCS, UCS
// icon, ortho mode, object snap, connection object snap) when the operation ends or is
// aborted. Host main thread only: the saved host state is process-wide.
#include "corvex/framework/CorvexExport.h"

#include "halvik/CDynDimUtil.h"

#include <acad/AcCmEntityColor.h>
#include <acad/AcDbGripData.h>
#include <acad/AcDbObjectId.h>
#include <acad/AcGePlane.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>
#include <mfc/CString.h>

#include <memory>

class AcDbEntity;
class CGripUtil;

// A host variable setting kept for the span of a grip operation. Settings handed to
// CGripUtil::addAcadVarForDeletion are deleted when the library unloads.
struct CORVEX_API GETSETVAR {
  virtual ~GETSETVAR() = default;
};

// Fills the dimension descriptions of the grip (created on the heap); true to show them.
using GRIPDIMCALLBACK = bool (*)(CGripUtil* grip, AcDbEntity* entity, bool hover, CQenAlignedDimArray& aligned,
                                 CQenAngleDimArray& angles);
// Applies an edited value of the dimension with that index.
using GRIPDIMVALUEFUNC = void (*)(CGripUtil* grip, AcDbEntity* entity, int dimensionIndex, double newValue);
// Called for every status of the grip operation, after the host state was restored.
using GRIPSTATUSFUNC = void (*)(CGripUtil* grip, const AcDbObjectId& entityId, AcDbGripOperations::GripStatus status);

// The optional arguments of CGripUtil::createGripData, in order.
struct CREATEGRIPSTRUCT {
  AcGeVector3d secondVector = AcGeVector3d::kYAxis;
  GripToolTipPtr toolTip = nullptr;
  GripOperationPtr hotGrip = nullptr;
  GripRtClkHandler rightClick = nullptr;
  GRIPDIMCALLBACK dimensionCallback = nullptr;
  GRIPDIMVALUEFUNC dimensionValue = nullptr;
  GRIPSTATUSFUNC status = nullptr;
  AcCmEntityColor color{0, 255, 255};
};

class CORVEX_API CGripUtil {
public:
  // Glyph kinds; kinds from 8 on draw no glyph.
  enum enGripType {
    eSquare = 0,
    eTriangle = 1,
    eDoubleArrow = 2,
    eCross = 3,
    eNarrowRectangle = 4,
    eTriangleWithArc = 5,
    eBarWithArrow = 6,
    eThreeBars = 7
  };

  CGripUtil(const CString& gripName, const AcDbObjectId& entityId);
  virtual ~CGripUtil();
  CGripUtil(const CGripUtil&) = delete;
  CGripUtil& operator=(const CGripUtil&) = delete;

  // A new grip for the host with this grip object as its application data (which stays the
  // caller's): bit flags 14 for the kinds 0 to 2 and 6 for the others, a copy of the base point
  // as alternate base point, the glyph drawer of the kind, the status handler, and the
  // dimension functions when a dimension callback is given. N is the glyph plane's normal, D
  // the glyph's direction.
  AcDbGripData* createGripData(int gripType, const AcGePoint3d& gripPoint, const AcGePoint3d& basePoint,
                               const AcGeVector3d& N, const AcGeVector3d& D = AcGeVector3d::kYAxis,
                               GripToolTipPtr toolTip = nullptr, GripOperationPtr hotGrip = nullptr,
                               GripRtClkHandler rightClick = nullptr, GRIPDIMCALLBACK dimensionCallback = nullptr,
                               GRIPDIMVALUEFUNC dimensionValue = nullptr, GRIPSTATUSFUNC status = nullptr,
                               const AcCmEntityColor& color = AcCmEntityColor(0, 255, 255));
  AcDbGripData* createGripData(int gripType, const AcGePoint3d& gripPoint, const AcGePoint3d& basePoint,
                               const AcGeVector3d& N, const CREATEGRIPSTRUCT& options);
  // The same with a new grip object for the entity's id, owned by the grip (deleting the grip
  // deletes it). Null for a null entity.
  static AcDbGripData* createGripData(const AcDbEntity* entity, const CString& gripName, int gripType,
                                      const AcGePoint3d& gripPoint, const AcGePoint3d& basePoint,
                                      const AcGeVector3d& N, const AcGeVector3d& D = AcGeVector3d::kYAxis,
                                      GripToolTipPtr toolTip = nullptr, GripOperationPtr hotGrip = nullptr,
                                      GripRtClkHandler rightClick = nullptr,
                                      GRIPDIMCALLBACK dimensionCallback = nullptr,
                                      GRIPDIMVALUEFUNC dimensionValue = nullptr, GRIPSTATUSFUNC status = nullptr,
                                      const AcCmEntityColor& color = AcCmEntityColor(0, 255, 255));

  // Asks the dimension callback again (not hover) and updates the dimensions of the last
  // hot-grip dimension call from its descriptions.
  void updateDimensions(AcDbEntity* entity);
  // v in the plane with normal D: when its second coordinate is within 1e-10 of 0, true when
  // its first is above 1e-10; otherwise true when its second is below -1e-10.
  bool isVectorOnCorrectDimSide(const AcGeVector3d& v) const;

  const CString& getGripName() const { return m_gripName; }
  const AcDbObjectId& getEntityId() const { return m_entityId; }
  const AcGePoint3d& getBasePoint() const { return m_basePoint; }
  const AcGeVector3d& getN() const { return m_N; }
  const AcGeVector3d& getGlyphXAxis() const { return m_glyphX; }
  const AcGeVector3d& getD() const { return m_D; }
  // Where the glyph is drawn as drag image.
  const AcGePoint3d& getDragPoint() const { return m_dragPoint; }
  void setDragPoint(const AcGePoint3d& point) { m_dragPoint = point; }
  const AcCmEntityColor& getColor() const { return m_color; }
  void setColor(const AcCmEntityColor& color) { m_color = color; }
  double getDimScale() const { return m_dimScale; }
  // The dimension data of the last hot-grip dimension call (the host's records); null before.
  const AcDbDimDataPtrArray* getDimData() const { return m_dimData.get(); }

  // Glyph direction and plane normal that face the viewer best: normal c and direction b,
  // unless a or b faces the view clearly better (by more than 0.1), see the source.
  static void calcBestRichtAndNormVecForGlyph(const AcGeVector3d& a, const AcGeVector3d& b, const AcGeVector3d& c,
                                              const AcGeVector3d& viewDir, AcGeVector3d& direction,
                                              AcGeVector3d& normal);
  // Whether the user-interface module is bound.
  static bool arxFuncsAvailable();
  static AcGePlane getUcsPlane();

  // Host-state setters; what they change is restored when the grip operation ends.
  // The first call after a restore saves the current UCS.
  static void setUcs(const AcGePoint3d& origin, const AcGeVector3d& xAxis, const AcGeVector3d& yAxis);
  static void setUcsOrigin(const AcGePoint3d& origin);
  // The first call after a restore saves the current UCS-icon value; sets 3 (shown) or 0.
  static void setUcsIconVisibility(bool visible);
  // Every call saves the mode current at the call.
  static void setOrthomode(int mode);
  // Every call saves the object-snap value current at the call.
  static void setAcadOsnapVal(int value);
  // Switches the connection object snap on; its answer becomes the saved object-snap value.
  static void activateOsnapAns(bool activate);
  // Takes the setting; it is deleted when the library unloads.
  static void addAcadVarForDeletion(GETSETVAR* variable);

private:
  template <int Kind>
  friend struct GripGlyph;
  friend struct GripCallbacks;

  CString m_gripName;
  AcDbObjectId m_entityId;
  AcGePoint3d m_basePoint;
  AcGeVector3d m_N = AcGeVector3d::kZAxis;
  AcGeVector3d m_glyphX = AcGeVector3d::kXAxis;
  AcGeVector3d m_D = AcGeVector3d::kYAxis;
  AcGePoint3d m_dragPoint;
  AcCmEntityColor m_color{0, 255, 255};
  double m_dimScale = 1.0;
  GRIPDIMCALLBACK m_dimCallback = nullptr;
  GRIPDIMVALUEFUNC m_dimValueFunc = nullptr;
  GRIPSTATUSFUNC m_statusFunc = nullptr;
  std::unique_ptr<AcDbDimDataPtrArray> m_dimData;
};
