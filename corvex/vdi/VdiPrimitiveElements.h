#pragma once
// Primitive bodies of VDI geometry: box (QUAD), triangular prism (DREI), cylinder (ZYLI), cone
// (KEGL), sphere (KUGL, placed at the element origin), regular prism (VKNT), the cutting
// half-space (EBEN) and torus segments (TOBO, TOBU). All but KUGL build at the local origin
// along +X (-X for a negative length); the caller places them.
#include "corvex/framework/CorvexExport.h"
#include "corvex/vdi/IVdi3805TableWrapper.h"

#include <acad/AcGeMatrix3d.h>
#include <mfc/CString.h>

class AcDb3dSolid;
class AcDbEntity;

CORVEX_API bool createBausteinQUAD(AcDbEntity*& entity, const Vdi3805TablePtr& record, const CString& code, int id,
                                   const AcGeMatrix3d& placement);
CORVEX_API bool createBausteinDREI(AcDbEntity*& entity, const Vdi3805TablePtr& record, const CString& code, int id,
                                   const AcGeMatrix3d& placement);
CORVEX_API bool createBausteinZYLI(AcDbEntity*& entity, const Vdi3805TablePtr& record, const CString& code, int id,
                                   const AcGeMatrix3d& placement);
CORVEX_API bool createBausteinKEGL(AcDbEntity*& entity, const Vdi3805TablePtr& record, const CString& code, int id,
                                   const AcGeMatrix3d& placement);
CORVEX_API bool createBausteinKUGL(AcDbEntity*& entity, const Vdi3805TablePtr& record, const CString& code, int id,
                                   const AcGeMatrix3d& placement);
// The most edges of a regular prism (VKNT); a data set asking for more is refused.
constexpr int kMaxVdiPrismEdges = 1000;
CORVEX_API bool createBausteinVKNT(AcDbEntity*& entity, const Vdi3805TablePtr& record, const CString& code, int id,
                                   const AcGeMatrix3d& placement);
CORVEX_API bool createBausteinEBEN(AcDbEntity*& entity, const Vdi3805TablePtr& record, const CString& code, int id,
                                   const AcGeMatrix3d& placement);
// TOBO (one tube radius) and TOBU (start and end radius).
CORVEX_API bool createBausteinTOBO(AcDbEntity*& entity, const Vdi3805TablePtr& record, const CString& code, int id,
                                   const AcGeMatrix3d& placement);

// Frames shared by the body builders: the local axes X, Y, Z mapped onto the three given ones.
CORVEX_API AcGeMatrix3d vdiAxesOnto(const AcGeVector3d& x, const AcGeVector3d& y, const AcGeVector3d& z);
CORVEX_API void vdiMoveBy(AcDbEntity* entity, double x, double y, double z);
