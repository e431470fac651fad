#pragma once
// The duct trade's classification callbacks: duct parts, inline equipment and net components of
// the duct trade by trade, group, kind and IFC entity, type and predefined type; and the duct
// trade's keys ("LKANAL") to their codes. Other objects are left to the other modules' callbacks.
#include "dravik/duct/DravikExport.h"

#include <mfc/CString.h>

class AcDbEntity;

DRAVIK_API bool dravikTypeInfoFromEnt(const AcDbEntity* entity, CString* trade, CString* partGroup,
                                      CString* partType, CString* subType, CString* ifcEntity, CString* ifcType,
                                      CString* ifcPredefinedType);
DRAVIK_API bool dravikTypeInfoFromTags(const CString& trade, const CString& partGroup, const CString& partType,
                                       const CString& subType, int& tradeCode, int& group, int& kind,
                                       int& subTypeCode);

// The IFC row of an equipment or net-component code (null for codes without one): entity, type,
// predefined type (null for silencers, which take it from their profile) and kind text.
struct dravikIfcRow {
    int code;
    const wchar_t* ifcEntity;
    const wchar_t* ifcType;
    const wchar_t* predefinedType;
    const wchar_t* kindText;
};
DRAVIK_API const dravikIfcRow* dravikIfcRowFor(int code);
// Every row, for checks against the IFC schemas.
DRAVIK_API const dravikIfcRow* dravikIfcRows(int& count);
