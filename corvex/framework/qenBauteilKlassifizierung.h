#pragma once
// Classification of building-services objects by trade, part group, part type and IFC entity,
// type and predefined type. Each trade module contributes a pair of callbacks at its start; a
// question is put to the callbacks in registration order and the first that answers true wins.
#include "corvex/framework/CorvexExport.h"

#include <mfc/CString.h>
#include <win/WinTypes.h>

class AcDbEntity;

// Outputs: trade, part group, part type, sub-type, IFC entity, IFC type, IFC predefined type.
// Any output may be null; a callback fills only the outputs given. True when it classified the
// entity.
using qenTypeInfoFromEntFunc = bool (*)(const AcDbEntity* entity, CString* trade, CString* partGroup,
                                        CString* partType, CString* subType, CString* ifcEntity,
                                        CString* ifcType, CString* ifcPredefinedType);
// Tags (trade, part group, part type and sub-type keys) to the part-group kind and the group,
// kind and sub-type codes of the module's own numbering. True when it knew the tags.
using qenTypeInfoFromTagsFunc = bool (*)(const CString& trade, const CString& partGroup,
                                         const CString& partType, const CString& subType,
                                         int& partGroupKind, int& group, int& kind, int& subTypeCode);

class CORVEX_API qenBauteilKlassifizierung {
public:
    // Appends the entity callback and the tag callback to their lists (a null one is skipped).
    static void addTypeFunctions(qenTypeInfoFromEntFunc entityFunc, qenTypeInfoFromTagsFunc tagFunc);

    // The first callback in registration order that answers true decides; false when none does.
    // Outputs keep whatever the callbacks asked wrote.
    static bool getTypeInfoFromEnt(const AcDbEntity* entity, CString* trade, CString* partGroup,
                                   CString* partType, CString* subType, CString* ifcEntity,
                                   CString* ifcType, CString* ifcPredefinedType);
    static bool getTypeInfoFromTags(const CString& trade, const CString& partGroup,
                                    const CString& partType, const CString& subType,
                                    int& partGroupKind, int& group, int& kind, int& subTypeCode);

    static void removeAllTypeFunctions();
    // Removes the callbacks whose code lies in the module, so that no question reaches a module
    // that unloads. Every application calls this for its own module when it ends.
    static void removeTypeFunctionsOf(HMODULE module);
};
