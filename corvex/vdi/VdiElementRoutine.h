#pragma once
// The per-element routine of the VDI block builders: builds the entity of one geometry record
// (logo filter, reference-cycle guard, placement, builder by geometry code, prototype cache,
// boundary elements united or subtracted, colours when VDI colours are off).
#include "corvex/framework/CorvexExport.h"
#include "corvex/vdi/IVdi3805TableWrapper.h"
#include "corvex/vdi/Vdi3805GraphicsCreationObj.h"

#include <mfc/CMap.h>
#include <mfc/CString.h>

class AcDb3dSolid;
class AcDbDatabase;
class AcDbEntity;
class AcGeMatrix3d;

// Geometry key -> prototype body; the cache owns its prototypes (a null entry: the builder made
// no solid).
class CORVEX_API VdiPrototypeCache {
public:
    VdiPrototypeCache();
    ~VdiPrototypeCache();
    VdiPrototypeCache(const VdiPrototypeCache&) = delete;
    VdiPrototypeCache& operator=(const VdiPrototypeCache&) = delete;

    CMap<CString, const CString&, AcDb3dSolid*, AcDb3dSolid*> map;
};

// true exactly when an entity was built (not in any database; the caller owns it).
CORVEX_API bool createGestaltBaustein(AcDbEntity*& entity, int& nextElement, AcDbDatabase* database, Vdi3805TablePtr record,
                           Vdi3805GraphicsCreationObj& creation, const CString& contextText, VdiPrototypeCache* cache);
// A builder of a body the routine places (QUAD, ..., TOBU): the entity at the local origin.
using VdiShapeBuilder = bool (*)(AcDbEntity*& entity, const Vdi3805TablePtr& record, const CString& code, int id,
                                 const AcGeMatrix3d& placement);
// Puts the builder in place of the code's own and answers the one replaced (null, and nothing
// replaced, for a code without such a builder). For tests of the routine.
CORVEX_API VdiShapeBuilder replaceVdiShapeBuilder(const wchar_t* code, VdiShapeBuilder builder);
// The colour counter of the routine starts again at 1.
CORVEX_API void resetVdiColorCounter();
// The element number of a record (after the '-' of its key) and its 970 table's (its parent's;
// -1 without parent).
CORVEX_API int vdiElementNumber(const IVdi3805TableWrapper& record);
CORVEX_API int vdiTableNumber(const IVdi3805TableWrapper& record);
