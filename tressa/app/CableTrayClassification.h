#pragma once
// The cable-tray trade's classification callbacks: a cable-tray part by trade, group, part type
// and IFC entity, type and predefined type (fittings and segments). The tag callback knows no
// tags: other objects and tags are left to the other modules' callbacks.
#include "tressa/app/TressaExport.h"

#include <mfc/CString.h>

class AcDbEntity;

TRESSA_API bool tressaTypeInfoFromEnt(const AcDbEntity* entity, CString* trade, CString* partGroup,
                                      CString* partType, CString* subType, CString* ifcEntity, CString* ifcType,
                                      CString* ifcPredefinedType);
// Always false.
TRESSA_API bool tressaTypeInfoFromTags(const CString& trade, const CString& partGroup, const CString& partType,
                                       const CString& subType, int& tradeCode, int& group, int& kind,
                                       int& subTypeCode);
