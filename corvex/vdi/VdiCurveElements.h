#pragma once
// Curve elements of VDI geometry (STRE line, KREI circle, BOGN arc: each names the next link of
// its chain in field 14), the bodies made from profiles and paths (TRAN extrusion, ROTA
// revolution, ALBK loft) and the small curve utilities of the chain functions.
#include "corvex/framework/CorvexExport.h"
#include "corvex/vdi/IVdi3805TableWrapper.h"
#include "corvex/vdi/Vdi3805GraphicsCreationObj.h"

#include <acad/AcArray.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGePoint2d.h>
#include <acad/AcGePoint3d.h>
#include <mfc/CString.h>

#include <stdexcept>

class AcDbArc;
class AcDbCurve;
class AcDbDatabase;
class AcDbEntity;
class AcDbRegion;
class AcGeLine2d;
class VdiPrototypeCache;

// Curve builders: the curve, placed; the next element of the chain.
CORVEX_API bool createBausteinSTRE(AcDbEntity*& entity, int& nextElement, const Vdi3805TablePtr& record,
                        const AcGeMatrix3d& placement);
CORVEX_API bool createBausteinKREI(AcDbEntity*& entity, int& nextElement, const Vdi3805TablePtr& record,
                        const AcGeMatrix3d& placement);
CORVEX_API bool createBausteinBOGN(AcDbEntity*& entity, int& nextElement, const Vdi3805TablePtr& record,
                        const AcGeMatrix3d& placement);
// Profile builders: the body at the local origin (the caller places it).
CORVEX_API bool createBausteinTRAN(AcDbEntity*& entity, const Vdi3805TablePtr& record, const CString& code, int id,
                        AcDbDatabase* database, Vdi3805GraphicsCreationObj& creation, const CString& contextText,
                        VdiPrototypeCache* cache);
CORVEX_API bool createBausteinROTA(AcDbEntity*& entity, const Vdi3805TablePtr& record, const CString& code, int id,
                        AcDbDatabase* database, Vdi3805GraphicsCreationObj& creation, const CString& contextText,
                        VdiPrototypeCache* cache);
CORVEX_API bool createBausteinALBK(AcDbEntity*& entity, const Vdi3805TablePtr& record, const CString& code, int id,
                        AcDbDatabase* database, Vdi3805GraphicsCreationObj& creation, const CString& contextText,
                        VdiPrototypeCache* cache);

// The error closeCurveChain raises for an arc it cannot rebuild.
class CORVEX_API VdiCurveChainError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Moves the line along its normal by distance towards the point's side.
CORVEX_API void offsetLine2d(const AcGePoint2d& reference, double distance, AcGeLine2d& line);
// A new line or arc running the other way (the old one stays); false for another curve.
CORVEX_API bool reverseCurve(AcDbCurve* curve, AcDbCurve*& reversed);
// Rebuilds lines and arcs into a closed chain (output emptied first); the curves it makes go to
// created as well, for the caller to delete. Answers the total of the gaps bridged. Throws
// VdiCurveChainError ("ERROR: Cannot close curve: full circle not implemented").
CORVEX_API double closeCurveChain(const AcArray<AcDbEntity*>& source, AcArray<AcDbEntity*>& output,
                       AcArray<AcDbEntity*>& created, bool reverseFirst);
// The region's centroid in the plane system; the status of the area properties.
CORVEX_API bool regionCentroid(const AcDbRegion* region, const AcGePoint3d& origin, const AcGeVector3d& xAxis,
                    const AcGeVector3d& yAxis, AcGePoint2d& centroid);
// The arc from start through a point to end (Halvik's arc conversion); null for points on one
// line.
CORVEX_API AcDbArc* threePointArc(const AcGePoint3d& start, const AcGePoint3d& through, const AcGePoint3d& end);
CORVEX_API void appendEntity(AcArray<AcDbEntity*>& list, AcDbEntity* entity);
