#pragma once
// Curve chains of VDI geometry and the regions made of them (closing small gaps, turning wrongly
// oriented arcs, aligning to a common plane), the cut of a profile at a rotation axis and the
// shapes of duct and pipe pieces. Everything works on entities in no database; the caller owns
// what it gets.
#include "corvex/framework/CorvexExport.h"
#include "corvex/vdi/IVdi3805TableWrapper.h"
#include "corvex/vdi/Vdi3805GraphicsCreationObj.h"

#include <acad/AcArray.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>
#include <mfc/CString.h>

class AcDb3dSolid;
class AcDbCurve;
class AcDbDatabase;
class AcDbEntity;
class AcDbRegion;
class VdiPrototypeCache;

CORVEX_API bool createCurvesFromMatTable(AcArray<AcDbEntity*>& curves, const Vdi3805TablePtr& record, int startElement,
                              AcDbDatabase* database, const CString& name, int id,
                              Vdi3805GraphicsCreationObj& creation, const CString& contextText,
                              VdiPrototypeCache* cache);
CORVEX_API AcDbRegion* createRegionFromMatTable(const Vdi3805TablePtr& record, int startElement, AcDbDatabase* database,
                                     const CString& name, int id, Vdi3805GraphicsCreationObj& creation,
                                     const CString& contextText, VdiPrototypeCache* cache);
// A region of the curves (repaired where needed; the curves may be replaced); null when none.
CORVEX_API AcDbRegion* createRegionFromCurves(AcArray<AcDbEntity*>& curves);
CORVEX_API bool createCurvesFromPoints(AcArray<AcDbEntity*>& curves, const AcArray<AcGePoint3d>& points);
CORVEX_API AcDbCurve* rebuildCurveBetween(const AcGePoint3d& start, const AcGePoint3d& end, const AcDbCurve* curve);
CORVEX_API bool cutProfileAtAxis(AcDbRegion* profile, AcGePoint3d& axisPoint, const AcGeVector3d& axisDirection);

// Shapes; lengths in the table's units, angles in degrees.
CORVEX_API AcDbRegion* createOval(AcArray<AcGePoint3d>* samplePoints, double s1, double s2, double x);
CORVEX_API AcDb3dSolid* createSolidOVKA(double length, double width, double height);
CORVEX_API AcDb3dSolid* createOvalBendSolid(double angle, double width, double height, double outerRadius);
CORVEX_API AcDb3dSolid* createOvalTransitionSolid(double length, double width1, double width2, double height1, double height2,
                                       double offsetY, double offsetZ);
CORVEX_API AcDb3dSolid* createSolidTRKU(double extraLength, double lengthX, double bottomWidth1, double topWidth1,
                             double height1, double trapezeOffset, double bottomWidth2, double height2,
                             double sideOffsetY, double heightOffsetZ);
CORVEX_API AcDb3dSolid* createSolidRURR(double length, double radius1, double radius2, double transitionRadius,
                             const CString& name, int id);
CORVEX_API AcDb3dSolid* createTOBU(double angle, double midRadius, double startRadius, double endRadius);
CORVEX_API AcDb3dSolid* createRURB(double angle, double midRadius, double startRadius, double endRadius, double wall);

// Deletes the entities of the list that are in no database and empties it.
CORVEX_API void deleteCurves(AcArray<AcDbEntity*>& curves);
