#pragma once
// Duct and pipe bodies of VDI geometry: rectangular (REKA), trapezoidal (TRKA, TRKU) and oval
// ducts (OVKA, OVKB, OVKU and OVRU) and circular pipes, reducers, eccentric transitions and bends
// (RURO, RURR, RURU, RURB). Hollow by the wall thickness (field 14), full bodies when the wall
// is too thick; built at the local origin, the caller places them.
#include "corvex/framework/CorvexExport.h"
#include "corvex/vdi/IVdi3805TableWrapper.h"

#include <acad/AcGeMatrix3d.h>
#include <mfc/CString.h>

class AcDbEntity;

CORVEX_API bool createBausteinREKA(AcDbEntity*& entity, const Vdi3805TablePtr& record, const CString& code, int id,
                                   const AcGeMatrix3d& placement);
CORVEX_API bool createBausteinOVKA(AcDbEntity*& entity, const Vdi3805TablePtr& record, const CString& code, int id,
                                   const AcGeMatrix3d& placement);
CORVEX_API bool createBausteinOVKB(AcDbEntity*& entity, const Vdi3805TablePtr& record, const CString& code, int id,
                                   const AcGeMatrix3d& placement);
// OVKU and OVRU.
CORVEX_API bool createSolidOVKU(AcDbEntity*& entity, const Vdi3805TablePtr& record, const CString& code, int id,
                                const AcGeMatrix3d& placement);
CORVEX_API bool createBausteinTRKA(AcDbEntity*& entity, const Vdi3805TablePtr& record, const CString& code, int id,
                                   const AcGeMatrix3d& placement);
CORVEX_API bool createBausteinTRKU(AcDbEntity*& entity, const Vdi3805TablePtr& record, const CString& code, int id,
                                   const AcGeMatrix3d& placement);
CORVEX_API bool createBausteinRURO(AcDbEntity*& entity, const Vdi3805TablePtr& record, const CString& code, int id,
                                   const AcGeMatrix3d& placement);
CORVEX_API bool createBausteinRURR(AcDbEntity*& entity, const Vdi3805TablePtr& record, const CString& code, int id,
                                   const AcGeMatrix3d& placement);
CORVEX_API bool createBausteinRURU(AcDbEntity*& entity, const Vdi3805TablePtr& record, const CString& code, int id,
                                   const AcGeMatrix3d& placement);
CORVEX_API bool createBausteinRURB(AcDbEntity*& entity, const Vdi3805TablePtr& record, const CString& code, int id,
                                   const AcGeMatrix3d& placement);
