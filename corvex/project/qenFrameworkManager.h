#pragma once
// The drawing's layer key: composing layer names from layer-part records, decomposing them back,
// and finding the layers whose names match a layer-name pattern.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcDbObjectId.h>
#include <mfc/CString.h>

class AcDbDatabase;

class CORVEX_API qenFrameworkManager {
public:
    qenFrameworkManager() = delete;

    // Empties ids, then adds every layer of the database (the working database when null) whose
    // name matches the wildcard pattern: the part of the name up to and including the first "|"
    // (the external-reference prefix) is cut, layer "0" and names longer than the pattern are
    // skipped, a shorter name is padded with "_" to the pattern's length before it is matched.
    // The array stays empty when the layer table cannot be opened.
    static void getAllMatchingLayers(AcDbObjectIdArray& ids, const CString& pattern, AcDbDatabase* db);
    // The same ids as a returned array.
    static AcDbObjectIdArray getMatchingLayers(const CString& pattern, AcDbDatabase* db);

    // Whether a layer name matches the pattern by the rule of getAllMatchingLayers.
    static bool layerNameMatches(const wchar_t* layerName, const CString& pattern);

    // Splits the layer name by the database's layer key into the records of its storey, plant,
    // trade, plan type, component and medium parts (null for a part without record). False, all
    // six null, when the name does not fit the layer key.
    static bool getObjectIds(const CString& layerName, AcDbObjectId& storey, AcDbObjectId& plant,
                             AcDbObjectId& trade, AcDbObjectId& planType, AcDbObjectId& component,
                             AcDbObjectId& medium, AcDbDatabase* db);
    // The layer name the layer key composes from six records: a null pointer takes the active
    // record of the part, a pointer to the null id leaves the part out. With wildcard the pattern
    // of matching names; with create a missing layer is added.
    static CString getLayername(const AcDbObjectId* storey, const AcDbObjectId* plant, const AcDbObjectId* trade,
                                const AcDbObjectId* planType, const AcDbObjectId* component,
                                const AcDbObjectId* medium, bool create, bool wildcard, AcDbDatabase* db);
};
