#pragma once
// The detail levels of a VDI block build and the creation context of one pass of it.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcDbObjectId.h>
#include <mfc/CMap.h>

#include <cstdint>

namespace EDetailMode {
enum Type : std::int32_t {
    e02_Coarse = 1,
    e03_Fine = 2,
    e05_Symbol = 3,
    e02_CoarseNoHrstDtl = 4,
    e03_FineNoHrstDtl = 5,
    e11_ProductSpace = 6,
    e12_OperatingSpace = 7,
    e13_PlacementSpace = 8,
    e14_InstallationSpace = 9,
    e20_Herstellerdetail = 10,
    eUndefined = 0,
};
// The level's name for the log ("e02_Coarse", ...; "eUndefined" for any other value).
CORVEX_API const wchar_t* name(Type mode);
}  // namespace EDetailMode

// Maps keyed by entity are keyed by the id's stub.
class CORVEX_API Vdi3805GraphicsCreationObj {
public:
    explicit Vdi3805GraphicsCreationObj(EDetailMode::Type mode = EDetailMode::eUndefined);
    Vdi3805GraphicsCreationObj(const Vdi3805GraphicsCreationObj&) = delete;
    Vdi3805GraphicsCreationObj& operator=(const Vdi3805GraphicsCreationObj&) = delete;

    EDetailMode::Type detailMode;
    CMap<int, int, AcDbObjectId, AcDbObjectId> elementEntities;
    CMap<int, int, AcDbObjectId, AcDbObjectId> referencedBlocks;
    CMap<AcDbStub*, AcDbStub*, int, int> entityMaterials;
    CMap<int, int, AcDbObjectId, AcDbObjectId> materialIds;
    CMap<AcDbStub*, AcDbStub*, double, double> materialAlpha;
};
